#pragma once
// Texts between the core's UTF-8 std::string and the toolkit's QString.
#include <QString>

#include <string>
#include <string_view>

namespace velinor {

inline QString ToQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToStd(const QString& text) { return text.toStdString(); }

}  // namespace velinor
