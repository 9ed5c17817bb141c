#pragma once
// What the preferences window works out without widgets: the debug logs of
// the configuration folder, the checks of the Tarvik and Dysnomia folders and
// of the outside programs, and the tables that tie its controls to the
// preferences.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "velinor/mainwindow/preferences.hpp"

namespace velinor {

// ---------------------------------------------------------------- debug logs

struct TLogFiles {
    std::vector<std::string> Files;  // full names, sorted
    std::int64_t TotalSize = 0;      // bytes; logs of several GiB add up without wrapping
};
// The "*.log" files of configDir (trailing "/").
TLogFiles FindDebugLogs(const std::string& configDir);
// "Size of %d LOG files: %s".
std::string LogSizeText(const TLogFiles& logs);

struct TLogDeletion {
    int Deleted = 0;
    int Kept = 0;  // could not be deleted, or the log this run is writing
};
// Deletes every "*.log" of configDir except openLog, the log still being
// written, which is counted as kept.
TLogDeletion DeleteDebugLogs(const std::string& configDir, const std::filesystem::path& openLog);
std::string LogDeletionText(const TLogDeletion& deletion);
inline constexpr std::string_view CleanLogQuestion = "Do you really want to delete all log files?";

// ---------------------------------------------------------------- folders and programs

enum class TExecutableKind { Tarvik = 0, Dysnomia = 1 };

// The folder checked for the kind's executable: for Tarvik GetExecutableDir of
// the path with its trailing "/", for Dysnomia the path with a trailing "/".
std::string ExecutableFolder(TExecutableKind kind, std::string_view path);
// "tvkrun" or "Dysnomia".
std::string_view ExpectedExecutable(TExecutableKind kind);
// The folder holds the executable as a regular file the user may execute.
bool DirHoldsExecutable(TExecutableKind kind, std::string_view path);
// The warning of ReportMissingExecutable.
std::string MissingExecutableMessage(TExecutableKind kind, std::string_view path);

// A folder typed or chosen: Tarvik's gives RefinementDir (trailing "/") and
// TVKPath (none); Dysnomia's gives DysnomiaDir and DysPath, both with "/".
// An empty or refused text gives empty folders; a refused one a warning.
struct TFolderChoice {
    std::string Dir;
    std::string Path;
    std::string Warning;
};
TFolderChoice ChooseFolder(TExecutableKind kind, std::string_view text);

// An outside program typed or chosen: an executable file or an ".app"
// bundle is taken; any other non-empty text is refused with a warning.
struct TProgramChoice {
    std::string Program;
    std::string Warning;
};
TProgramChoice ChooseProgramFile(std::string_view text);
// The folder a program's find dialog starts in; an ".app" bundle counts as
// one program. Empty for a path without folder.
std::string ExtractBundlePath(std::string_view programPath);

// Only addresses that begin with "https://" are used for updates; empty
// clears the setting.
bool IsAcceptedUpdateAddress(std::string_view address);
std::string RefusedUpdateAddressMessage(std::string_view address);

// What a web link says when its address is not set.
std::string MissingWebAddressMessage(std::string_view site);
inline constexpr std::string_view VestaWebPage = "https://jp-minerals.org/vesta/en/";

// ---------------------------------------------------------------- controls and preferences

// When a control's value reaches the preferences.
enum class TStoredBy { Apply, Close, ApplyAndClose };

struct TCheckBoxField {
    std::string_view Name;
    bool TPreferences::*Field;
    TStoredBy StoredBy;
};
extern const std::array<TCheckBoxField, 14> CheckBoxFields;

// Each edits a field of SpinBoxRanges, within its range.
struct TSpinField {
    std::string_view Name;
    std::int32_t TPreferences::*Field;
};
extern const std::array<TSpinField, 15> SpinFields;

// The swatches of the chart pages; the phase swatches are "sColour1" to "sColour15".
struct TColourField {
    std::string_view Name;
    TColor TPreferences::*Field;
};
extern const std::array<TColourField, 3> ColourFields;

// The line edits of the web addresses.
struct TTextField {
    std::string_view Name;
    std::string TPreferences::*Field;
};
extern const std::array<TTextField, 3> WebAddressFields;

// An item index of a combo box of count items; any other value as 0.
int ComboIndex(std::int32_t value, int count);

// "Reset" of the Bragg highlighter and of the marks.
inline constexpr TColor DefaultBraggHLColour = clRed;
inline constexpr int DefaultBraggHLWidth = 2;
inline constexpr TColor DefaultMarksColour = clInfoBk;
inline constexpr int DefaultMarksFontSize = 9;

// The custom colours of the colour dialog, from "ColorA=000000" to
// "ColorT=A4A0A0": blue, green and red bytes, as in the settings file.
std::vector<TColor> CustomDialogColours();

}  // namespace velinor
