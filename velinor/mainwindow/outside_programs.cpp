/*
 * Locates files, the Tarvik folder and a terminal, and describes which programs to start and how;
 * nothing is started here. The folder search tries the stored preference, then the environment,
 * then one shell startup file. A terminal is picked by name from PATH, resolved through the
 * alternatives folder, and its resolved name decides how it is told the folder to open in. Suite
 * programs take their folder, arguments and TARVIK entry from the context passed in. Environment
 * values arrive through a lookup function, so these searches can run on values other than the
 * process's own.
 */
#include "velinor/mainwindow/outside_programs.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <numbers>
#include <set>
#include <system_error>

#include "velinor/mainwindow/folder_listing.hpp"
#include "velinor/model/companion_files.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/file_utilities.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/text_file.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

namespace fs = std::filesystem;

namespace {

// Works on A to Z only, whatever the locale, so the bytes of accented UTF-8 letters pass through
// unchanged.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

template <typename Convert>
std::string Converted(std::string_view s, Convert convert) {
    std::string result(s);
    std::transform(result.begin(), result.end(), result.begin(), convert);
    return result;
}

// Names that differ only in case are ordered by their exact bytes, so "A.txt" comes before
// "a.txt". Two different names therefore never count as equal, and the sorted order does not
// depend on the input order.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const std::string la = Converted(a, LowerAscii);
    const std::string lb = Converted(b, LowerAscii);
    return la != lb ? la < lb : a < b;
}

// Both tests are needed: folders usually carry the execute bit too, so access alone would accept
// them. Links are followed, and an error while looking counts as "not executable".
bool IsExecutableFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// Adds matches to found, which all recursion levels share. Paths are built by plain joining, so
// dir must end with "/".
void SearchFolder(const std::string& dir, const std::string& mask, int attr, bool recurse,
                  std::set<std::string>& found) {
    std::error_code error;
    fs::directory_iterator entries(dir, error);
    if (error) return;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        // Skipping here comes before the recursion below, so without faHidden the contents of
        // hidden folders are left out as well.
        if (name.starts_with('.') && (attr & faHidden) == 0) continue;
        const bool folder = entry.is_directory(error);
        // The mask decides only what is reported. A folder whose name does not match, or that is
        // not wanted itself, is still searched when recurse is set.
        if (MatchesWildcards(mask, name) && (!folder || (attr & faDirectory) != 0)) found.insert(dir + name);
        // is_directory follows links, so a linked folder can be reported above, but it is not
        // entered; a link to a parent folder would otherwise make the recursion go round in
        // circles.
        if (recurse && folder && !entry.is_symlink(error))
            SearchFolder(dir + name + "/", mask, attr, recurse, found);
    }
}

// Drops one matching pair only. The length test keeps a lone quote from being taken as both ends,
// and a text such as "abc' with unlike ends stays as it is.
std::string WithoutQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return std::string(value.substr(1, value.size() - 2));
    return std::string(value);
}

// Only the first existing file is used: when .zshrc exists but has no TARVIK line, .bashrc is not
// consulted. An empty home is refused because the names would then be looked up in the current
// directory.
fs::path ShellStartupFile(const std::string& home) {
    if (home.empty()) return {};
    for (const char* name : {".zshrc", ".bashrc"}) {
        const fs::path file = fs::path(home) / name;
        std::error_code error;
        if (fs::exists(file, error)) return file;
    }
    return {};
}

// The value of the first TARVIK=value line; the key before the first "=" must
// be the bare name, so "export TARVIK=..." does not count.
std::string TarvikFromShellFile(const fs::path& file) {
    DebugLog(fmt::format("Loading \"{}\"", file.string()));
    const TLoadedText text = LoadTextFile(file);
    DebugLog("Searching for TARVIK in path");
    for (int i = 0; i < text.Lines.Count(); ++i) {
        const std::string_view line = text.Lines[i];
        const std::size_t equals = line.find('=');
        // The key is compared untrimmed, so an indented line does not match, while its case is
        // ignored. Only the first "=" splits the line, so the value may hold more of them. Blanks
        // are trimmed before the quotes go, which keeps blanks inside the quotes:
        // TARVIK="/opt/tvk" gives /opt/tvk/.
        if (equals != std::string_view::npos && SameTextIgnoringCase(line.substr(0, equals), "TARVIK"))
            return EnsureTrailingChar('/', WithoutQuotes(TrimBlanks(line.substr(equals + 1))));
    }
    return {};
}

std::string TarvikFromShellResources(const std::string& home) {
    DebugLog("No path was found in local variables");
    DebugLog("Trying to find path in SHELL resources");
    const fs::path file = ShellStartupFile(home);
    if (file.empty()) {
        DebugLog("===> Resource file (.bashrc or .zshrc) doesn't exists!");
        return {};
    }
    std::string path = TarvikFromShellFile(file);
    if (path.empty())
        DebugLog("No path was found in the shell resource file");
    else
        DebugLog(fmt::format("Path to TARVKI was found in the shell resource file: {}", path));
    return path;
}

// Walks the PATH folders in order, counting words from 1 as ExtractWord expects, and stops at the
// first that holds an executable of this name.
bool FoundInPath(const std::string& program, const TEnvironmentLookup& environment) {
    const std::string path = environment("PATH");
    const int count = WordCount(path, ":");
    for (int i = 1; i <= count; ++i)
        if (IsExecutableFile(fs::path(ExtractWord(i, path, ":")) / program)) return true;
    return false;
}

std::string WithFileNameCutAtFirstDot(std::string_view program) {
    // Without a "/" rfind gives npos, and adding 1 wraps it round to 0. Starting the dot search
    // here protects dots in folder names: "/opt/a.b/term.wrapper" becomes "/opt/a.b/term".
    const std::size_t start = program.rfind('/') + 1;  // 0 without a folder
    const std::size_t dot = program.find('.', start);
    return TrimBlanks(program.substr(0, dot));
}

std::string FileNameOf(std::string_view path) { return std::string(path.substr(path.rfind('/') + 1)); }

// How a terminal is told the folder to open in.
enum class TFolderOption { None, WorkingDirectoryEquals, WorkdirAndFolder };

struct TCommonTerminal {
    std::string_view Name;
    TFolderOption Option;
};

// The terminals looked for in PATH, in this order. "x-terminal-emulator" may
// stand for any terminal and xterm has no folder option: they, like every
// terminal not listed, start in the folder as their working directory only.
constexpr std::array<TCommonTerminal, 8> CommonTerminals{{
    {"x-terminal-emulator", TFolderOption::None},
    {"gnome-terminal", TFolderOption::WorkingDirectoryEquals},
    {"konsole", TFolderOption::WorkdirAndFolder},
    {"xfce4-terminal", TFolderOption::WorkingDirectoryEquals},
    {"mate-terminal", TFolderOption::WorkingDirectoryEquals},
    {"qterminal", TFolderOption::WorkdirAndFolder},
    {"lxterminal", TFolderOption::WorkingDirectoryEquals},
    {"xterm", TFolderOption::None},
}};

// The name must be the bare file name and is compared exactly, case included. An empty result
// means the terminal relies on its working directory alone.
std::vector<std::string> WorkingFolderArguments(std::string_view terminal, std::string_view dir) {
    const auto known = std::find_if(CommonTerminals.begin(), CommonTerminals.end(),
                                    [terminal](const TCommonTerminal& t) { return t.Name == terminal; });
    // The end test must come first, since known may be read only when an entry was found. An empty
    // dir also gives no option, which avoids passing one without a value.
    const TFolderOption option = known == CommonTerminals.end() || dir.empty() ? TFolderOption::None : known->Option;
    switch (option) {
        case TFolderOption::WorkingDirectoryEquals: return {fmt::format("--working-directory={}", dir)};
        // Option and folder are two separate arguments here, unlike the joined form above. No
        // shell splits them, so a folder with blanks needs no quoting.
        case TFolderOption::WorkdirAndFolder: return {"--workdir", std::string(dir)};
        case TFolderOption::None: break;
    }
    return {};
}

enum class TSuiteArgument { None, ControlFile, ProfileFile };

struct TSuiteProgram {
    int Tag;
    std::string_view Name;
    TSuiteArgument Argument;
};

// Entries are found by their Tag, not by their position in the table. Argument tells which file,
// if any, the program is given to open.
constexpr std::array<TSuiteProgram, 8> SuitePrograms{{
    {0, "tvkgui", TSuiteArgument::ControlFile},
    {1, "formwick", TSuiteArgument::ControlFile},
    {2, "graphelle", TSuiteArgument::ProfileFile},
    {3, "graphelle-2006", TSuiteArgument::ProfileFile},
    {4, "twirlex", TSuiteArgument::None},
    {5, "Mag_Twirlex", TSuiteArgument::None},
    {6, "dustline", TSuiteArgument::None},
    {7, "zxt", TSuiteArgument::None},
}};
// Must stay equal to the tag of "zxt" above, the one program whose folder depends on the suite
// layout.
constexpr int ToolbarTag = 7;

TCompanionFile ProfileFile(const TSuiteContext& context) {
    const std::string base = ControlFileBaseName(context.StructureFile);
    // Patterns count from 0 but file names from 1: with three patterns, pattern 0 gives "_1.prf".
    // With fewer than two patterns the name carries no number.
    const std::string suffix = context.PatternsCount < 2 ? ".prf" : fmt::format("_{}.prf", context.CurrentPattern + 1);
    return FindCompanionFile({context.WorkingDir, base}, {suffix});
}

// An empty list lets the program start without a document. That happens when it takes none, when
// no control file is set, or when the profile file is not found.
std::vector<std::string> SuiteArguments(TSuiteArgument argument, const TSuiteContext& context) {
    if (argument == TSuiteArgument::None || context.StructureFile.empty()) return {};
    if (argument == TSuiteArgument::ControlFile) return {context.WorkingDir + context.StructureFile};
    const TCompanionFile profile = ProfileFile(context);
    return profile.Found ? std::vector<std::string>{profile.Path.string()} : std::vector<std::string>{};
}

}  // namespace

std::string UpperCaseAscii(std::string_view text) { return Converted(text, UpperAscii); }

// Backtracks to the last "*" only, so a mask costs at most name length times
// its own length.
bool MatchesWildcards(std::string_view mask, std::string_view name) {
    // star is the place of the last "*" met in the mask, and starName the first character of the
    // name that this "*" has not taken up yet.
    std::size_t m = 0, n = 0, star = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            // The "*" first stands for nothing; it grows only when the rest of the mask fails to
            // match.
            star = m++;
            starName = n;
        } else if (star != std::string_view::npos) {
            // Lets the "*" take one more character and retries the mask after it. With mask "*ab"
            // and name "aab", the "b" fails against the second "a", so matching restarts there and
            // succeeds.
            m = star + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    // The name is used up, so the mask matches only if nothing but "*" was left of it: "a*"
    // matches "a", "a?" does not.
    return m == mask.size();
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    return Converted(a, LowerAscii) == Converted(b, LowerAscii);
}

std::vector<std::string> FindFiles(const std::string& dir, std::string_view mask, int attr,
                                   bool recurse) {
    const std::size_t firstDot = mask.find('.');
    const std::size_t lastDot = mask.rfind('.');
    // One set serves all the searches below, so an entry found twice is listed once.
    std::set<std::string> found;
    if (firstDot == std::string_view::npos) {
        SearchFolder(dir, std::string(mask), attr, recurse, found);
    } else {
        const std::string name(mask.substr(0, firstDot));
        const std::string_view ext = mask.substr(lastDot + 1);
        // The extension is searched in lower case whatever the mask says: "*.Cif" looks for
        // "*.cif" and "*.CIF", but not for mixed case. Being a set, it holds one entry when both
        // forms are equal, as for "*", and the folder is then read once.
        std::set<std::string> extensions{Converted(ext, LowerAscii)};
        if (Contains(name, "*")) extensions.insert(Converted(ext, UpperAscii));
        for (const std::string& extension : extensions)
            SearchFolder(dir, name + "." + extension, attr, recurse, found);
    }
    std::vector<std::string> files(found.begin(), found.end());
    // The set is in byte order, with capitals before small letters, hence this second sort.
    std::sort(files.begin(), files.end(), LessIgnoringCase);
    return files;
}

std::string GetExecutableDir(std::string_view path, bool noDelimiter) {
    if (path.empty()) return {};
    // Removed before the test, because a file path ending in "/" would not be recognised as a
    // file.
    if (path.ends_with('/')) path.remove_suffix(1);
    if (IsExecutableFile(fs::path(path))) return std::string(path.substr(0, path.rfind('/') + 1));
    return noDelimiter ? std::string(path) : std::string(path) + "/";
}

std::string GetParentDir(std::string_view path) {
    while (path.ends_with('/')) path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(0, slash + 1));
}

// An unset variable is turned into an empty text, since a string must not be built from a null
// pointer. Callers thus cannot tell unset from empty.
TEnvironmentLookup SystemEnvironment() {
    return [](const std::string& name) {
        const char* value = std::getenv(name.c_str());
        return value ? std::string(value) : std::string();
    };
}

TTarvikSearch SearchForExecutablePath(const TEnvironmentLookup& environment) {
    DebugLog("START ---> SearchForExecutablePath - Tarvik");
    TTarvikSearch search;
    search.Path = EnsureTrailingChar('/', environment("TARVIK"));
    if (!search.Path.empty())
        DebugLog(fmt::format("Path to TARVTIK was found in the environment variable: {}", search.Path));
    else
        search.Path = TarvikFromShellResources(environment("HOME"));
    // search.Path keeps its trailing "/" for joining names to it, while this one is asked for
    // without: "/opt/tvk/" gives "/opt/tvk".
    search.TVKPath = GetExecutableDir(search.Path, true);
    DebugLog("END ---> SearchForExecutablePath");
    return search;
}

TTarvikSearch FindRefinementDir(std::string_view tvkPathPreference,
                                const TEnvironmentLookup& environment) {
    // The preference may name the folder or an executable in it, so "/opt/tvk/tvkgui" gives
    // "/opt/tvk/". When it is usable, it is handed back unchanged as TVKPath.
    const std::string fromPreference = GetExecutableDir(tvkPathPreference, false);
    if (!fromPreference.empty()) return {fromPreference, std::string(tvkPathPreference)};
    TTarvikSearch search = SearchForExecutablePath(environment);
    search.Path = GetExecutableDir(search.Path, false);
    return search;
}

int DetectSuiteLayout(std::string_view refinementDir) {
    return IsExecutableFile(fs::path(GetParentDir(refinementDir)) / "zxt") ? 1 : 0;
}

std::string DetectTerminal(const TEnvironmentLookup& environment) {
    struct TDesktopTerminal {
        std::string_view Desktop;
        std::string_view Terminal;
    };
    static constexpr std::array<TDesktopTerminal, 7> DesktopTerminals{{
        {"GNOME", "gnome-terminal"}, {"KDE", "konsole"}, {"XFCE", "xfce4-terminal"},
        {"MATE", "mate-terminal"}, {"LXQT", "qterminal"}, {"LXDE", "lxterminal"},
        {"X-CINNAMON", "gnome-terminal"},
    }};
    std::vector<std::string> candidates;
    // The variable may list several desktops, such as "ubuntu:GNOME". Each is looked up in turn,
    // and unknown ones add no candidate.
    const std::string desktops = environment("XDG_CURRENT_DESKTOP");
    for (int i = 1; i <= WordCount(desktops, ":"); ++i)
        for (const TDesktopTerminal& entry : DesktopTerminals)
            if (SameTextIgnoringCase(ExtractWord(i, desktops, ":"), entry.Desktop))
                candidates.emplace_back(entry.Terminal);
    // The common terminals follow as a fallback for a desktop that is unknown or whose own
    // terminal is not installed. A terminal may appear twice, which costs only a second look
    // through PATH.
    for (const TCommonTerminal& terminal : CommonTerminals) candidates.emplace_back(terminal.Name);
    for (const std::string& terminal : candidates)
        if (FoundInPath(terminal, environment)) return terminal;
    return {};
}

std::string ResolveTerminal(std::string_view terminal, const fs::path& alternativesDir) {
    if (terminal.empty()) return {};
    std::string program(terminal);
    std::error_code error;
    if (fs::is_directory(alternativesDir, error)) {
        DebugLog(fmt::format("==> Terminal app: {}", terminal));
        // Reads one link level only. When there is no such link the error is set and the plain
        // name is kept, to be found through PATH.
        const fs::path target = fs::read_symlink(alternativesDir / terminal, error);
        // Joining leaves an absolute target as it is and places a relative one under the
        // alternatives folder.
        if (!error) program = TrimBlanks((alternativesDir / target).string());
    }
    return WithFileNameCutAtFirstDot(program);
}

TTerminalStart OpenTerminal(std::string_view dir, const TEnvironmentLookup& environment,
                            const fs::path& alternativesDir) {
    const std::string program = ResolveTerminal(DetectTerminal(environment), alternativesDir);
    if (program.empty())
        return {std::nullopt,
                "Not able to find the proper terminal. Please, open it manually and navigate to the "
                "working direcyory before pasting the command."};
    // The option is chosen by the resolved name, so "x-terminal-emulator" leading to
    // gnome-terminal gets the option of gnome-terminal.
    return {TProgramLaunch{program, WorkingFolderArguments(FileNameOf(program), dir), std::string(dir), {}}, {}};
}

std::optional<TProgramLaunch> SuiteProgramLaunch(int tag, const TSuiteContext& context) {
    const auto program = std::find_if(SuitePrograms.begin(), SuitePrograms.end(),
                                      [tag](const TSuiteProgram& p) { return p.Tag == tag; });
    if (program == SuitePrograms.end()) return std::nullopt;
    // In layout 1 the toolbar program lies one level above the others: "/opt/tvk/bin/" gives
    // "/opt/tvk/". TARVIK below still names RefinementDir itself.
    const std::string dir = tag == ToolbarTag && context.SuiteLayout == 1
                                ? GetParentDir(context.RefinementDir)
                                : context.RefinementDir;
    return TProgramLaunch{dir + std::string(program->Name),
                          SuiteArguments(program->Argument, context),
                          context.WorkingDir,
                          {{"TARVIK", context.RefinementDir}}};
}

// Missing files are skipped, so the numbers in the result may have gaps; a numbered call with
// count 0 gives an empty list.
std::vector<std::string> ExistingEditFiles(int count, bool numbered, std::string_view baseName,
                                           std::string_view ext) {
    std::vector<std::string> files;
    for (int i = 1; i <= (numbered ? count : 1); ++i) {
        const std::string file = numbered ? fmt::format("{}{}.{}", baseName, i, ext)
                                          : fmt::format("{}.{}", baseName, ext);
        std::error_code error;
        if (fs::exists(file, error)) files.push_back(file);
    }
    return files;
}

TProgramLaunch OutsideEditorLaunch(std::string_view editorAppName,
                                   const std::vector<std::string>& files) {
    return {std::string(editorAppName), files, {}, {}};
}

TProgramLaunch DysnomiaLaunch(std::string_view dysPath, std::string_view workingDir,
                              std::string_view inputFile) {
    // The program path needs the trailing "/" of dysPath, the PATH entry goes without it. A single
    // "/" is kept, since an empty PATH entry would mean the current directory.
    std::string_view folder = dysPath;
    while (folder.size() > 1 && folder.ends_with('/')) folder.remove_suffix(1);
    return {std::string(dysPath) + "Dysnomia",
            {std::string(inputFile)},
            std::string(workingDir),
            {{"PATH", std::string(folder), true}}};
}

double CalcCellVolume(const TRefinement& refinement, int phase, int pattern) {
    const TPhase& p = refinement.GetPhase(phase);
    // Only CellA is measured, so the other five parameters must hold as many patterns.
    if (pattern < 0 || pattern >= p.CellA.Count())
        throw EVelinorError("Invalid Pattern index!");
    // Checked before any arithmetic, because the not-read mark would otherwise enter the product
    // as if it were a length or an angle.
    for (const TErrorArray* parameter : {&p.CellA, &p.CellB, &p.CellC, &p.CellAlpha, &p.CellBeta, &p.CellGamma})
        if (IsNotRead(parameter->GetValue(pattern))) return MissingReal;
    const auto cosine = [pattern](const TErrorArray& angle) {
        return std::cos(angle.GetValue(pattern) * std::numbers::pi / 180.0);
    };
    const double ca = cosine(p.CellAlpha), cb = cosine(p.CellBeta), cg = cosine(p.CellGamma);
    // The general formula for any cell. With three right angles the root is 1 and the volume is
    // a*b*c; for a = b = 4, c = 6 and gamma = 120 it is 96 * sqrt(0.75), about 83.1.
    return p.CellA.GetValue(pattern) * p.CellB.GetValue(pattern) * p.CellC.GetValue(pattern) *
           std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
}

}  // namespace velinor
