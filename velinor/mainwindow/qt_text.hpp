#pragma once
// Texts between the core's UTF-8 std::string and the toolkit's QString, and
// the toolkit's byte arrays as the core's views.
#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace velinor {

inline QString ToQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToStd(const QString& text) { return text.toStdString(); }
// The bytes as they stand, for the core's writers and readers.
inline std::string_view ByteView(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace velinor
