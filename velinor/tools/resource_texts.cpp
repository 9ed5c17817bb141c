/*
 * Serves the texts built into the program and finds or creates their user copies. One table,
 * indexed by the TBuiltInText value, gives the resource path and the user copy's name, and the
 * other functions look both up there. Nothing is kept between calls, so a changed user copy is
 * seen at the next read.
 */
#include "velinor/tools/resource_texts.hpp"

#include <QFile>
#include <QFileInfo>

#include <array>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/mainwindow/qt_text.hpp"

namespace velinor {

namespace {

struct TBuiltInFile {
    const char* Resource;  // in the program's resources
    const char* UserCopy;  // empty: none
};

// The rows stand in the order of TBuiltInText: License, value 6, picks the seventh row. A new
// enumerator needs its row at the same place.
constexpr std::array<TBuiltInFile, 7> BuiltInFiles{{
    {":/resources/tvk-hints.txt", "tvk-hints.txt"},
    {":/resources/auto-complete.txt", "auto-complete.txt"},
    {":/resources/sxy-plotter.py", "sxy-plotter.py"},
    {":/resources/mic-plotter.py", "mic-plotter.py"},
    {":/resources/sxy-hints.txt", ""},
    {":/resources/mic-hints.txt", ""},
    {":/resources/license.txt", ""},
}};

const TBuiltInFile& FileOf(TBuiltInText text) { return BuiltInFiles.at(static_cast<std::size_t>(text)); }

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // A resource that cannot be opened gives empty bytes, not an error.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

QByteArray BuiltInText(TBuiltInText text) { return ReadAll(FileOf(text).Resource); }

std::string UserCopyName(TBuiltInText text) { return FileOf(text).UserCopy; }

std::string UserCopyPath(const std::string& configDir, TBuiltInText text) {
    return configDir + UserCopyName(text);
}

QByteArray CurrentText(const std::string& configDir, TBuiltInText text) {
    if (!UserCopyName(text).empty()) {
        QFile copy(QString::fromStdString(UserCopyPath(configDir, text)));
        if (copy.open(QIODevice::ReadOnly)) return copy.readAll();
    }
    return BuiltInText(text);
}

bool WriteUserCopyWhenMissing(const std::string& configDir, TBuiltInText text, std::string& failure) {
    if (UserCopyName(text).empty()) {
        failure = "this text has no user copy";
        return false;
    }
    const std::string path = UserCopyPath(configDir, text);
    // A copy that exists but cannot be read counts as present here, while CurrentText falls back
    // to the built-in text for it.
    if (QFileInfo::exists(QString::fromStdString(path))) return true;
    const QByteArray bytes = BuiltInText(text);
    return WriteFileAtomically(path, ByteView(bytes), failure);
}

}  // namespace velinor
