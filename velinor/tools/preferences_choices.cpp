/*
 * Holds the checks and tables behind the preferences controls. The log functions find, measure and
 * delete the "*.log" files of the configuration folder and word the outcome. ChooseFolder and
 * ChooseProgramFile test what the user picked and return either the values to store or a message,
 * both empty when the text was cleared. The tables pair control names with pointers to
 * TPreferences members, so that code can walk over them instead of naming each control.
 */
#include "velinor/tools/preferences_choices.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <system_error>

#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/mainwindow/refinement_files.hpp"
#include "velinor/model/file_utilities.hpp"

namespace velinor {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view LogMask = "*.log";

// The file test is needed beside access, because on a folder X_OK means permission to search it
// and would succeed.
bool IsExecutableRegularFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// Asks the file system whether both paths lead to the same file, so a relative path or a link to
// it is recognised too. An empty path, or one that cannot be looked up, matches nothing.
bool SamePath(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return !a.empty() && !b.empty() && fs::equivalent(a, b, error);
}

}  // namespace

// ---------------------------------------------------------------- debug logs

TLogFiles FindDebugLogs(const std::string& configDir) {
    TLogFiles logs;
    logs.Files = FindFiles(configDir, LogMask, faAnyFile, false);
    for (const std::string& file : logs.Files) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(file, error);
        // A log whose size cannot be read, for instance because it has just vanished, adds nothing
        // to the total but stays in Files and in the count that LogSizeText shows.
        if (!error) logs.TotalSize += static_cast<std::int64_t>(size);
    }
    return logs;
}

std::string LogSizeText(const TLogFiles& logs) {
    return fmt::format("Size of {} LOG files: {}", logs.Files.size(), FormatFileSize(logs.TotalSize));
}

// Searches the folder anew, so logs created since FindDebugLogs are included. The log named by
// openLog is left in place and counted as Kept: of three logs, one of them open, two can go and
// the result is 2 deleted, 1 kept.
TLogDeletion DeleteDebugLogs(const std::string& configDir, const fs::path& openLog) {
    TLogDeletion deletion;
    for (const std::string& file : FindFiles(configDir, LogMask, faAnyFile, false)) {
        std::error_code error;
        // remove returns false without an error for a file that is already gone, so that file
        // counts as Kept.
        if (!SamePath(file, openLog) && fs::remove(file, error) && !error)
            ++deletion.Deleted;
        else
            ++deletion.Kept;
    }
    return deletion;
}

std::string LogDeletionText(const TLogDeletion& deletion) {
    return fmt::format("{} of log file(s) was(were) succesfully deleted. {} is not possible to delete.",
                       deletion.Deleted, deletion.Kept);
}

// ---------------------------------------------------------------- folders and programs

std::string ExecutableFolder(TExecutableKind kind, std::string_view path) {
    // Both branches have to end the folder with "/", because DirHoldsExecutable appends the
    // program name directly and ChooseFolder cuts that last character off for Tarvik. For Dysnomia
    // "/opt/d" becomes "/opt/d/".
    return kind == TExecutableKind::Tarvik ? GetExecutableDir(path, false) : EnsureTrailingChar('/', path);
}

// The view points to a string literal and so stays valid for the whole run.
std::string_view ExpectedExecutable(TExecutableKind kind) {
    return kind == TExecutableKind::Tarvik ? "tvkrun" : "Dysnomia";
}

bool DirHoldsExecutable(TExecutableKind kind, std::string_view path) {
    return IsExecutableRegularFile(ExecutableFolder(kind, path) + std::string(ExpectedExecutable(kind)));
}

// Shows the folder that was searched, which can differ from the text the user entered.
std::string MissingExecutableMessage(TExecutableKind kind, std::string_view path) {
    return fmt::format("Selected path \"{}\" doesn't contain expected executable \"{}\". Try again!",
                       ExecutableFolder(kind, path), ExpectedExecutable(kind));
}

TFolderChoice ChooseFolder(TExecutableKind kind, std::string_view text) {
    // Clearing the field is a valid choice: no folder and no message. A failed check fills the
    // message alone, so the caller can tell the two apart.
    if (text.empty()) return {};
    if (!DirHoldsExecutable(kind, text)) return {{}, {}, MissingExecutableMessage(kind, text)};
    const std::string dir = ExecutableFolder(kind, text);
    // TVKPath names the same folder without its trailing "/", also when the
    // text named tvkrun itself.
    return {dir, kind == TExecutableKind::Tarvik ? DropLastChar(dir) : dir, {}};
}

TProgramChoice ChooseProgramFile(std::string_view text) {
    const std::string program(text);
    // A name ending in ".app" is accepted by that ending, since a macOS bundle is a folder and
    // would fail the test for a regular file.
    if (IsExecutableRegularFile(program) || program.ends_with(".app")) return {program, {}};
    // Comes after the check, which an empty name fails, and gives an empty choice without a
    // message.
    if (program.empty()) return {};
    return {{}, fmt::format("Selected file \"{}\" doesn't exist or is not executable. Try again!", program)};
}

// Gives the folder that holds the bundle, with its "/" at the end. Trailing slashes are dropped
// first, since otherwise "/a/b.app/" would return itself instead of "/a/". A name without a slash,
// and "/" alone, give an empty text.
std::string ExtractBundlePath(std::string_view programPath) {
    while (programPath.ends_with('/')) programPath.remove_suffix(1);
    const std::size_t slash = programPath.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(programPath.substr(0, slash + 1));
}

bool IsAcceptedUpdateAddress(std::string_view address) {
    return address.empty() || address.starts_with("https://");
}

std::string RefusedUpdateAddressMessage(std::string_view address) {
    return fmt::format("The update address \"{}\" does not begin with \"https://\" and is not stored.", address);
}

std::string MissingWebAddressMessage(std::string_view site) {
    return fmt::format("No web address is set for {}.", site);
}

// ---------------------------------------------------------------- controls and preferences

const std::array<TCheckBoxField, 14> CheckBoxFields{{
    {"cbSaveWindowsPosition", &TPreferences::SaveWindowsPosition, TStoredBy::Close},
    {"cbSaveSettings", &TPreferences::SaveSettings, TStoredBy::Close},
    {"cbApplyScor", &TPreferences::ApplyScor, TStoredBy::ApplyAndClose},
    {"cbCheckForUpdate", &TPreferences::CheckForUpdate, TStoredBy::Close},
    {"cbBackupRename", &TPreferences::BackupRename, TStoredBy::Close},
    {"cbPRFTitleShow", &TPreferences::ShowTitle, TStoredBy::Apply},
    {"cbPRFLegendShow", &TPreferences::ShowLegend, TStoredBy::Apply},
    {"cbShowExcluded", &TPreferences::ShowExclude, TStoredBy::Apply},
    {"cbSaveExcluded", &TPreferences::SaveExcluded, TStoredBy::Apply},
    {"cbShowHL", &TPreferences::ShowBraggHL, TStoredBy::Apply},
    {"cbMICTitleShow", &TPreferences::MICShowTitle, TStoredBy::Apply},
    {"cbShowMarks", &TPreferences::ShowMarks, TStoredBy::Apply},
    {"cbShowMarksFrame", &TPreferences::ShowMarksFrame, TStoredBy::Apply},
    {"cbDoColorBackground", &TPreferences::DoColorBackground, TStoredBy::Apply},
}};

// "Label size" is the axis title's font, which the charts take from the
// *LabelSize fields; "Number size", the marks' font, from *FontSize.
const std::array<TSpinField, 15> SpinFields{{
    {"seErrorLength", &TPreferences::ErrorLength},
    {"sePRFTitle", &TPreferences::TitleFontSize},
    {"sePRFLegend", &TPreferences::LegendFontSize},
    {"sePRFXAxisTitle", &TPreferences::BottomAxisLabelSize},
    {"sePRFXAxis", &TPreferences::BottomAxisFontSize},
    {"sePRFYAxisTitle", &TPreferences::LeftAxisLabelSize},
    {"sePRFYAxis", &TPreferences::LeftAxisFontSize},
    {"seHLWidth", &TPreferences::BraggHLWidth},
    {"seMICXAxisTitle", &TPreferences::MICBottomAxisLabelSize},
    {"seMICXAxis", &TPreferences::MICBottomAxisFontSize},
    {"seMICYAxisTitle", &TPreferences::MICLeftAxisLabelSize},
    {"seMICYAxis", &TPreferences::MICLeftAxisFontSize},
    {"seMICTitle", &TPreferences::MICTitleFontSize},
    {"seMarks", &TPreferences::MarksFontSize},
    {"seHintSize", &TPreferences::HintSize},
}};

// The row count is part of the type, so it has to grow with a new row; a count above the number of
// rows compiles and leaves empty rows at the end.
const std::array<TColourField, 3> ColourFields{{
    {"shExcluded", &TPreferences::ExcludeColor},
    {"shHLColour", &TPreferences::BraggHLColour},
    {"shMarksColor", &TPreferences::MarksColor},
}};

const std::array<TTextField, 3> WebAddressFields{{
    {"edtUpdateAddress", &TPreferences::UpdateAddress},
    {"edtTarvikWebPage", &TPreferences::TarvikWebPage},
    {"edtDysnomiaWebPage", &TPreferences::DysnomiaWebPage},
}};

// A stored value outside the list selects the first entry: with count 3, the value 2 stays 2,
// while 3 and -1 become 0. A count of 0 gives 0 as well.
int ComboIndex(std::int32_t value, int count) { return value >= 0 && value < count ? value : 0; }

// The constants keep red in the lowest byte, so the bytes are passed on from the lowest up:
// 0xF0CAA6 becomes TColor{0xA6, 0xCA, 0xF0}. The last shift needs no mask, because the entries
// have nothing above 24 bits. Their order is the order of the returned colours.
std::vector<TColor> CustomDialogColours() {
    constexpr std::array<std::uint32_t, 20> BlueGreenRed{
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x0000FF,
        0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};
    std::vector<TColor> colours;
    for (const std::uint32_t bgr : BlueGreenRed)
        colours.push_back(TColor{static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
                                 static_cast<std::uint8_t>(bgr >> 16)});
    return colours;
}

}  // namespace velinor
