#pragma once
// The texts the program carries built in, and the user copies in the
// configuration folder that replace them once they exist.
#include <QByteArray>

#include <string>

namespace velinor {

enum class TBuiltInText {
    TVKHints,      // "tvk-hints.txt", the keyword hints of the control file
    AutoComplete,  // "auto-complete.txt", the completion templates
    SXYScript,     // "sxy-plotter.py"
    MICScript,     // "mic-plotter.py"
    SXYHints,      // the help text of the profile-plotting script
    MICHints,      // the help text of the microstructure-plotting script
    License,       // the program's licence
};

// The built-in bytes, unchanged.
QByteArray BuiltInText(TBuiltInText text);
// The name of the user copy in the configuration folder; empty for the texts
// that have none (the help texts and the licence).
std::string UserCopyName(TBuiltInText text);
// configDir + the user copy's name.
std::string UserCopyPath(const std::string& configDir, TBuiltInText text);
// The user copy when it exists and can be read, else the built-in text.
QByteArray CurrentText(const std::string& configDir, TBuiltInText text);
// Writes the built-in text as the user copy when there is none yet; false
// with the reason in failure when it cannot be written. An existing copy is
// never touched.
[[nodiscard]] bool WriteUserCopyWhenMissing(const std::string& configDir, TBuiltInText text, std::string& failure);

}  // namespace velinor
