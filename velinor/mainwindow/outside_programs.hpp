#pragma once
// Finding files, Tarvik's directory and the desktop's terminal, and what to
// start for every outside program: a program, its arguments, its working
// directory and the environment entries that differ from Velinor's own. The
// process runner starts them without a shell.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velinor {

class TRefinement;

// Equal texts when A to Z and a to z are taken for the same letters.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);
// The text with a to z made capitals.
std::string UpperCaseAscii(std::string_view text);
// A name matching a file mask: "*" stands for any run of characters, "?" for
// one character, everything else for itself.
bool MatchesWildcards(std::string_view mask, std::string_view name);

// Attribute masks of FindFiles.
inline constexpr int faHidden = 2;      // names beginning with "."
inline constexpr int faDirectory = 16;  // folders
inline constexpr int faAnyFile = 511;
inline constexpr int faAnyFileButHidden = faAnyFile & ~faHidden;  // 509

// Entries of dir (which ends with "/") matching mask ("*" and "?" wildcards in
// its name part), each once, as dir + name, sorted without regard to case. A
// mask whose name holds "*" finds the upper-case extension too. Recurse
// searches sub-folders, not following links to folders. A missing folder
// gives an empty list.
std::vector<std::string> FindFiles(const std::string& dir, std::string_view mask, int attr,
                                   bool recurse);

// The folder of an executable file with trailing "/"; any other path with a
// trailing "/", or without one when noDelimiter is set. Empty stays empty.
std::string GetExecutableDir(std::string_view path, bool noDelimiter);
// "/opt/tvk/bin/" gives "/opt/tvk/".
std::string GetParentDir(std::string_view path);

// Looks up one environment variable; empty when unset.
using TEnvironmentLookup = std::function<std::string(const std::string& name)>;
TEnvironmentLookup SystemEnvironment();

// Tarvik's directory from TARVIK, else from the first TARVIK=path line of
// ~/.zshrc when present, else of ~/.bashrc ("export" lines do not count,
// surrounding quotes are dropped); with trailing "/", empty when not found.
struct TTarvikSearch {
    std::string Path;
    std::string TVKPath;  // the new TVKPath preference: the folder, no trailing "/"
};
TTarvikSearch SearchForExecutablePath(const TEnvironmentLookup& environment);

// RefinementDir at start: the TVKPath preference, else the search above (whose
// TVKPath then replaces the preference).
TTarvikSearch FindRefinementDir(std::string_view tvkPathPreference,
                                const TEnvironmentLookup& environment);

// 1 when an executable "zxt" lies in the parent of refinementDir, else 0.
int DetectSuiteLayout(std::string_view refinementDir);

// A change of one environment entry of the started program.
struct TEnvironmentChange {
    std::string Name;
    std::string Value;
    bool AppendToList = false;  // Value joined with ":" to the entry's present value
    bool operator==(const TEnvironmentChange&) const = default;
};

struct TProgramLaunch {
    std::string Program;
    std::vector<std::string> Arguments;
    std::string WorkingDirectory;  // empty: Velinor's own
    std::vector<TEnvironmentChange> Environment;
    bool operator==(const TProgramLaunch&) const = default;
};

// The terminal of the desktop in use (XDG_CURRENT_DESKTOP), else the first
// common terminal found in PATH; empty when none.
std::string DetectTerminal(const TEnvironmentLookup& environment);
// The program behind an alternatives link named terminal, its file name cut at
// its first "." ("gnome-terminal.wrapper" is started as "gnome-terminal").
std::string ResolveTerminal(std::string_view terminal,
                            const std::filesystem::path& alternativesDir = "/etc/alternatives/");

struct TTerminalStart {
    std::optional<TProgramLaunch> Launch;
    std::string Warning;  // the warning box when no terminal was found
};
// OpenTerminal: the resolved terminal started in dir as its working directory;
// a known terminal also gets its own option naming dir.
TTerminalStart OpenTerminal(std::string_view dir, const TEnvironmentLookup& environment,
                            const std::filesystem::path& alternativesDir = "/etc/alternatives/");

// What acTvkguiExecute starts from the main window's state.
struct TSuiteContext {
    std::string RefinementDir;  // with trailing "/"
    int SuiteLayout = 0;
    std::string WorkingDir;     // with trailing "/"
    std::string StructureFile;  // the control file, without folder
    int PatternsCount = 0;
    int CurrentPattern = 0;
};
// The suite program of action tag 0 to 7 (acTvkgui ... acTVKToolbar), run in
// WorkingDir with TARVIK set to RefinementDir; empty for any other tag.
std::optional<TProgramLaunch> SuiteProgramLaunch(int tag, const TSuiteContext& context);

// The files of EditFiles that exist: baseName + i + "." + ext for i = 1 to
// count when numbered, else baseName + "." + ext.
std::vector<std::string> ExistingEditFiles(int count, bool numbered, std::string_view baseName,
                                           std::string_view ext);
// The outside editor (the EditorAppName preference) opening files.
TProgramLaunch OutsideEditorLaunch(std::string_view editorAppName,
                                   const std::vector<std::string>& files);

// Dysnomia on its condition file in workingDir, with dysPath added to PATH.
TProgramLaunch DysnomiaLaunch(std::string_view dysPath, std::string_view workingDir,
                              std::string_view inputFile);

// Cell volume of phase in pattern (both from 0) from its cell parameters,
// angles in degrees; the not-read mark when one of them is not read. Raises
// "Invalid Phase index!" / "Invalid Pattern index!".
double CalcCellVolume(const TRefinement& refinement, int phase, int pattern);

}  // namespace velinor
