/*
 * Checks how outside programs are located and how their launch records (program, arguments,
 * working folder, environment changes) are built, without starting any of them. The tests lay out
 * small trees in temporary folders and pass a made-up environment as a lookup function, so results
 * do not hang on the variables of the machine. The fixtures hold the tree or context that their
 * tests share, and tests that change it rely on the order of their steps. Expected values are
 * written out by hand and compared as whole lists or records, so order and exact spelling count.
 * File masks and the cell volume are checked here too.
 */
#include "velinor/mainwindow/outside_programs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "temporary_folder.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/refinement.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::TTemporaryFolder;
using testing::WriteText;

// Leaves the owner's read, write and execute bits and clears those of group and others, as
// fs::permissions replaces the mode by default. The content is a bare script because the searches
// are only to find the file, not run it.
void WriteExecutable(const fs::path& path) {
    WriteText(path, "#!/bin/sh\n");
    fs::permissions(path, fs::perms::owner_all);
}

// The returned function owns its copy of the map, so it may outlive the caller's variables. A name
// that is not in the map gives an empty string, which makes an unset variable and an empty one
// look the same to the code under test.
TEnvironmentLookup Environment(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](const std::string& name) {
        const auto found = variables.find(name);
        return found == variables.end() ? std::string() : found->second;
    };
}

// Gives the searches a folder with lower, upper and mixed case extensions, a hidden file, a hidden
// subfolder and a link that forms a cycle.
class FindFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.pcr", "B.PCR", "c.Pcr", ".h.pcr", "f.123", "g.txt"})
            WriteText(folder.Path() / name, "");
        // The file e.pcr inside the hidden folder must stay out of the recursive result, which
        // lists only sub/d.pcr from below.
        fs::create_directories(folder.Path() / "sub" / ".hid");
        WriteText(folder.Path() / "sub" / "d.pcr", "");
        WriteText(folder.Path() / "sub" / ".hid" / "e.pcr", "");
        // The target is relative to sub, so loop leads back to the top folder. A recursive search
        // that followed it would list a.pcr again as sub/loop/a.pcr, and could go round without
        // end.
        fs::create_directory_symlink("..", folder.Path() / "sub" / "loop");
    }
    std::string Dir() const { return folder.Path().string() + "/"; }
    // Keeps the given order, so comparing with its result also checks the order in which FindFiles
    // returns the paths.
    std::vector<std::string> Names(const std::vector<std::string>& names) const {
        std::vector<std::string> paths;
        for (const std::string& name : names) paths.push_back(Dir() + name);
        return paths;
    }
    TTemporaryFolder folder;
};

TEST_F(FindFilesTest, FindsBothCasesOfTheExtensionWithAWildcardName) {
    // With a wildcard name the extension is tried in lower and in upper case but not in mixed
    // case: "*.pcr" gives a.pcr and B.PCR, while c.Pcr is in none of the lists. The hidden .h.pcr
    // needs faAnyFile, and files of a subfolder come after those of the folder itself.
    const struct {
        std::string_view Mask;
        int Attr;
        bool Recurse;
        std::vector<std::string> Expected;
    } cases[] = {
        {"*.pcr", faAnyFileButHidden, false, {"a.pcr", "B.PCR"}},
        {"*.pcr", faAnyFile, false, {".h.pcr", "a.pcr", "B.PCR"}},
        {"*.pcr", faAnyFileButHidden, true, {"a.pcr", "B.PCR", "sub/d.pcr"}},
        {"*.PCR", faAnyFileButHidden, false, {"a.pcr", "B.PCR"}},
        {"a.PCR", faAnyFileButHidden, false, {"a.pcr"}},  // without "*" only lower case
        {"?.pcr", faAnyFileButHidden, false, {"a.pcr"}},
        {"*.123", faAnyFileButHidden, false, {"f.123"}},  // no letters: each entry once
        {"*.xyz", faAnyFile, true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindFiles(Dir(), c.Mask, c.Attr, c.Recurse), Names(c.Expected)) << c.Mask;
}

// A folder whose name fits the mask counts as a match while faDirectory is set. faAnyFileButHidden
// contains that bit, so z.pcr appears at first and drops out once the bit is cleared.
TEST_F(FindFilesTest, FoldersOnlyWithTheirAttribute) {
    fs::create_directory(folder.Path() / "z.pcr");
    EXPECT_EQ(FindFiles(Dir(), "*.pcr", faAnyFileButHidden, false), Names({"a.pcr", "B.PCR", "z.pcr"}));
    EXPECT_EQ(FindFiles(Dir(), "*.pcr", faAnyFileButHidden & ~faDirectory, false),
              Names({"a.pcr", "B.PCR"}));
}

// A folder that cannot be found is an empty result, not an exception, even when recursion is asked
// for.
TEST(FindFiles, AMissingFolderGivesNothing) {
    EXPECT_TRUE(FindFiles("/nonexistent/velinor/", "*.pcr", faAnyFile, true).empty());
}

// A file with the execute bit is replaced by its folder, and that keeps its delimiter even when
// NoDelimiter is set. Other paths are taken as folders as they stand: the plain file notes comes
// back unchanged.
TEST(GetExecutableDir, FolderOfAnExecutableOrThePathItself) {
    // The worked cases: folder paths come back with or without the delimiter.
    TTemporaryFolder folder;
    const std::string dir = folder.Path().string();
    WriteExecutable(folder.Path() / "tvkrun");
    WriteText(folder.Path() / "notes", "");
    const struct {
        std::string Path;
        bool NoDelimiter;
        std::string Expected;
    } cases[] = {
        {"/opt/tvk/bin/", false, "/opt/tvk/bin/"}, {"/opt/tvk/bin/", true, "/opt/tvk/bin"},
        {"/opt/tvk/bin", false, "/opt/tvk/bin/"},  {"", false, ""},
        {dir + "/tvkrun", false, dir + "/"},       {dir + "/tvkrun", true, dir + "/"},
        {dir + "/notes", true, dir + "/notes"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetExecutableDir(c.Path, c.NoDelimiter), c.Expected) << c.Path;
}

// One trailing delimiter makes no difference: "/opt/tvk/bin/" and "/opt/tvk/bin" both give
// "/opt/tvk/". The doubled delimiters and the empty path fix the edge cases.
TEST(GetParentDir, CutsTheLastFolder) {
    const struct {
        std::string_view Path, Parent;
    } cases[] = {{"/opt/tvk/bin/", "/opt/tvk/"}, {"/opt/tvk/bin", "/opt/tvk/"},
                 {"/opt//", "/"}, {"tvk//", "tvk"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(GetParentDir(c.Path), c.Parent) << c.Path;
}

// Path carries the trailing delimiter, ready for a file name to be added, and TVKPath is the same
// folder without it.
TEST(SearchForExecutablePath, TarvikVariableFirst) {
    const TTarvikSearch search = SearchForExecutablePath(Environment({{"TARVIK", "/opt/tvk"}}));
    EXPECT_EQ(search.Path, "/opt/tvk/");
    EXPECT_EQ(search.TVKPath, "/opt/tvk");
}

TEST(SearchForExecutablePath, ShellStartupFiles) {
    // The marker "-" keeps a missing file apart from one that lacks the line. That matters for
    // .zshrc: if it exists, .bashrc is not consulted, even when .zshrc holds only a comment. In
    // the export case /x is skipped, /opt/tvk is taken as the first plain line, and /y comes too
    // late.
    const struct {
        std::string_view Name;
        std::string Zshrc, Bashrc;  // "-": no such file
        std::string Expected;
    } cases[] = {
        {"plain line", "-", "PATH=/bin\nTARVIK=/opt/tvk\n", "/opt/tvk/"},
        {"export does not count", "-", "export TARVIK=/opt/tvk\n", ""},
        {"first plain line after export", "-", "export TARVIK=/x\nTARVIK=/opt/tvk\nTARVIK=/y\n", "/opt/tvk/"},
        {"key without regard to case", "-", "tarvik=/opt/tvk\n", "/opt/tvk/"},
        {"double quotes dropped", "-", "TARVIK=\"/opt/tvk\"\n", "/opt/tvk/"},
        {"single quotes dropped", "-", "TARVIK='/opt/my tvk/'\n", "/opt/my tvk/"},
        {"only zshrc read", "TARVIK=/z\n", "TARVIK=/b\n", "/z/"},
        {"zshrc without the line", "# none\n", "TARVIK=/b\n", ""},
        {"no file", "-", "-", ""},
    };
    for (const auto& c : cases) {
        // A new home for every case, since a .zshrc left by an earlier one would hide the .bashrc
        // of the next.
        TTemporaryFolder home;
        if (c.Zshrc != "-") WriteText(home.Path() / ".zshrc", c.Zshrc);
        if (c.Bashrc != "-") WriteText(home.Path() / ".bashrc", c.Bashrc);
        // TARVIK is left out of this environment, otherwise it would win before the startup files
        // are read.
        const TTarvikSearch search = SearchForExecutablePath(Environment({{"HOME", home.Path().string()}}));
        EXPECT_EQ(search.Path, c.Expected) << c.Name;
        EXPECT_EQ(search.TVKPath, GetExecutableDir(c.Expected, true)) << c.Name;
    }
}

TEST(FindRefinementDir, PreferenceBeforeTheSearch) {
    // The variable stays set during both calls, so the first result shows that the preference
    // overrides it and the second that an empty preference falls back to it.
    const TEnvironmentLookup environment = Environment({{"TARVIK", "/opt/env"}});
    const TTarvikSearch fromPreference = FindRefinementDir("/opt/pref", environment);
    EXPECT_EQ(fromPreference.Path, "/opt/pref/");
    EXPECT_EQ(fromPreference.TVKPath, "/opt/pref");
    const TTarvikSearch searched = FindRefinementDir("", environment);
    EXPECT_EQ(searched.Path, "/opt/env/");
    EXPECT_EQ(searched.TVKPath, "/opt/env");
    // With neither a preference nor any variable the result is an empty path, which callers have
    // to expect.
    EXPECT_EQ(FindRefinementDir("", Environment({})).Path, "");
}

// The steps build on one another: files are added to the same two folders, and the layout becomes
// 1 only when an executable zxt stands in the parent folder.
TEST(DetectSuiteLayout, ToolbarInTheParentFolder) {
    TTemporaryFolder folder;
    const fs::path tvk = folder.Path() / "tvk";
    fs::create_directory(tvk);
    const std::string refinementDir = tvk.string() + "/";
    EXPECT_EQ(DetectSuiteLayout(refinementDir), 0);
    // A toolbar inside the refinement folder itself does not change the layout.
    WriteExecutable(tvk / "zxt");
    EXPECT_EQ(DetectSuiteLayout(refinementDir), 0);
    WriteText(folder.Path() / "zxt", "");
    EXPECT_EQ(DetectSuiteLayout(refinementDir), 0);  // not executable
    WriteExecutable(folder.Path() / "zxt");
    EXPECT_EQ(DetectSuiteLayout(refinementDir), 1);
}

// Holds stub terminals in a private bin folder and an empty alternatives folder, so the outcome
// does not depend on the terminals installed on the machine.
class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(bin());
        fs::create_directories(alternatives());
        for (const char* name : {"konsole", "xterm", "gnome-terminal"}) WriteExecutable(bin() / name);
    }
    fs::path bin() const { return folder.Path() / "bin"; }
    fs::path alternatives() const { return folder.Path() / "alternatives"; }
    TEnvironmentLookup Desktop(const std::string& desktop) const {
        // The folder that does not exist comes first in PATH, so the search must go on past it to
        // reach bin.
        return Environment({{"PATH", "/nonexistent:" + bin().string()}, {"XDG_CURRENT_DESKTOP", desktop}});
    }
    TTemporaryFolder folder;
};

TEST_F(TerminalTest, DesktopTerminalThenCommonOnes) {
    EXPECT_EQ(DetectTerminal(Desktop("KDE")), "konsole");
    // XDG_CURRENT_DESKTOP may be a list separated by colons; here the second entry decides.
    EXPECT_EQ(DetectTerminal(Desktop("ubuntu:GNOME")), "gnome-terminal");
    EXPECT_EQ(DetectTerminal(Desktop("XFCE")), "gnome-terminal");  // first common one present
    // With gnome-terminal and konsole gone only xterm is left, so an empty desktop name must still
    // lead to it through the common terminals.
    fs::remove(bin() / "gnome-terminal");
    fs::remove(bin() / "konsole");
    EXPECT_EQ(DetectTerminal(Desktop("")), "xterm");
    EXPECT_EQ(DetectTerminal(Environment({})), "");
}

// The link's own target text is used, and the target need not exist. The ".wrapper" ending is cut
// from the file name, but the dot in the folder my.apps must survive: cutting at the first dot of
// the whole path would leave "/opt/my".
TEST_F(TerminalTest, AlternativesLinkCutInTheFileNameOnly) {
    fs::create_symlink("/usr/bin/gnome-terminal.wrapper", alternatives() / "x-terminal-emulator");
    fs::create_symlink("/opt/my.apps/konsole", alternatives() / "konsole");
    EXPECT_EQ(ResolveTerminal("x-terminal-emulator", alternatives()), "/usr/bin/gnome-terminal");
    EXPECT_EQ(ResolveTerminal("konsole", alternatives()), "/opt/my.apps/konsole");
    EXPECT_EQ(ResolveTerminal("xterm", alternatives()), "xterm");  // no link
    EXPECT_EQ(ResolveTerminal("xterm", folder.Path() / "missing"), "xterm");
    EXPECT_EQ(ResolveTerminal("", alternatives()), "");
}

TEST_F(TerminalTest, WorkingFolderArguments) {
    // Every terminal starts in the folder; the options are those of each
    // terminal's manual page, and xterm has none.
    const std::string dir = "/w/my dir/";
    // The options follow the program that a link resolves to, not the name found in PATH:
    // x-terminal-emulator linked to lxterminal gets the folder option, while linked to the unknown
    // myterm it gets none. Even without an option the launch record carries the folder as its
    // working folder.
    const struct {
        const char* Present;  // the one terminal in PATH
        const char* Desktop;
        const char* Link;     // the alternatives link of x-terminal-emulator, if any
        std::string Program;
        std::vector<std::string> Arguments;
    } cases[] = {
        {"gnome-terminal", "GNOME", nullptr, "gnome-terminal", {"--working-directory=" + dir}},
        {"konsole", "KDE", nullptr, "konsole", {"--workdir", dir}},
        {"qterminal", "LXQT", nullptr, "qterminal", {"--workdir", dir}},
        {"xfce4-terminal", "XFCE", nullptr, "xfce4-terminal", {"--working-directory=" + dir}},
        {"xterm", "", nullptr, "xterm", {}},
        {"x-terminal-emulator", "", nullptr, "x-terminal-emulator", {}},
        {"x-terminal-emulator", "", "/usr/bin/lxterminal", "/usr/bin/lxterminal", {"--working-directory=" + dir}},
        {"x-terminal-emulator", "", "/opt/other/myterm", "/opt/other/myterm", {}},
    };
    // Before any folder is open the terminal starts in Velinor's own folder, without an option.
    const TTerminalStart noFolder = OpenTerminal("", Desktop("GNOME"), alternatives());
    ASSERT_TRUE(noFolder.Launch);
    EXPECT_EQ(*noFolder.Launch, (TProgramLaunch{"gnome-terminal", {}, {}, {}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Present) + " " + (c.Link ? c.Link : ""));
        // The three terminals from SetUp and the link of the previous case have to go first, or
        // one of them could be picked instead of c.Present.
        fs::remove_all(bin());
        fs::remove_all(alternatives());
        fs::create_directories(bin());
        fs::create_directories(alternatives());
        WriteExecutable(bin() / c.Present);
        if (c.Link) fs::create_symlink(c.Link, alternatives() / c.Present);
        const TTerminalStart start = OpenTerminal(dir, Desktop(c.Desktop), alternatives());
        ASSERT_TRUE(start.Launch);
        EXPECT_EQ(*start.Launch, (TProgramLaunch{c.Program, c.Arguments, dir, {}}));
    }
}

TEST_F(TerminalTest, NoTerminalGivesTheWarning) {
    // An empty environment has no PATH, so nothing can be found; Launch then stays empty and the
    // warning takes its place.
    const TTerminalStart start = OpenTerminal("/w/", Environment({}), alternatives());
    EXPECT_FALSE(start.Launch);
    EXPECT_EQ(start.Warning,
              "Not able to find the proper terminal. Please, open it manually and navigate to the "
              "working direcyory before pasting the command.");
}

// Describes one open structure file with a single pattern; the tests alter the context to reach
// the other cases.
class SuiteLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        context.RefinementDir = "/opt/tvk/";
        context.WorkingDir = folder.Path().string() + "/";
        // The dot inside the name shows that only the last extension is replaced: the profile is
        // a.b.prf, not a.prf.
        context.StructureFile = "a.b.pcr";
        context.PatternsCount = 1;
    }
    // Builds the expected record with the parts common to the suite's programs: the working
    // folder, and TARVIK set to the refinement folder with its delimiter.
    TProgramLaunch Launch(const std::string& program, std::vector<std::string> arguments) const {
        return {program, std::move(arguments), context.WorkingDir, {{"TARVIK", "/opt/tvk/"}}};
    }
    TTemporaryFolder folder;
    TSuiteContext context;
};

TEST_F(SuiteLaunchTest, EveryActionTag) {
    const std::string controlFile = context.WorkingDir + "a.b.pcr";
    const std::string profile = context.WorkingDir + "a.b.prf";
    // The profile must exist on disk, since tags 2 and 3 pass it as an argument only then.
    WriteText(profile, "");
    const struct {
        int Tag;
        TProgramLaunch Expected;
    } cases[] = {
        {0, Launch("/opt/tvk/tvkgui", {controlFile})},
        {1, Launch("/opt/tvk/formwick", {controlFile})},
        {2, Launch("/opt/tvk/graphelle", {profile})},
        {3, Launch("/opt/tvk/graphelle-2006", {profile})},
        {4, Launch("/opt/tvk/twirlex", {})},
        {5, Launch("/opt/tvk/Mag_Twirlex", {})},
        {6, Launch("/opt/tvk/dustline", {})},
        {7, Launch("/opt/tvk/zxt", {})},
    };
    for (const auto& c : cases) {
        const std::optional<TProgramLaunch> launch = SuiteProgramLaunch(c.Tag, context);
        ASSERT_TRUE(launch) << c.Tag;
        EXPECT_EQ(*launch, c.Expected) << c.Tag;
    }
    // Tags run from 0 to 7; the neighbours on both sides give no launch.
    EXPECT_FALSE(SuiteProgramLaunch(8, context));
    EXPECT_FALSE(SuiteProgramLaunch(-1, context));
}

TEST_F(SuiteLaunchTest, ProfileFileOfTheShownPatternWhenItExists) {
    context.PatternsCount = 2;
    // The index counts from 0 but the file name counts from 1, so index 1 of two patterns looks
    // for a.b_2.prf. With a single pattern the name has no number. Until the file exists the
    // program is still launched, just without an argument.
    context.CurrentPattern = 1;
    EXPECT_EQ(*SuiteProgramLaunch(3, context), Launch("/opt/tvk/graphelle-2006", {}));
    WriteText(context.WorkingDir + "a.b_2.prf", "");
    EXPECT_EQ(*SuiteProgramLaunch(3, context),
              Launch("/opt/tvk/graphelle-2006", {context.WorkingDir + "a.b_2.prf"}));
}

// Tarvik on a case-blind disk wrote the profile of Abc_G41.pcr as abc_g41.prf.
TEST_F(SuiteLaunchTest, ProfileFileInAnotherLetterCase) {
    context.StructureFile = "Abc_G41.pcr";
    WriteText(context.WorkingDir + "abc_g41.prf", "");
    EXPECT_EQ(*SuiteProgramLaunch(3, context),
              Launch("/opt/tvk/graphelle-2006", {context.WorkingDir + "abc_g41.prf"}));
    context.PatternsCount = 2;
    context.CurrentPattern = 1;
    // The number is part of the name to be matched, so abc_g41.prf, still present, is not taken
    // for the second pattern. The argument keeps the spelling found on disk, which a
    // case-sensitive file system needs to open it.
    WriteText(context.WorkingDir + "ABC_G41_2.PRF", "");
    EXPECT_EQ(*SuiteProgramLaunch(2, context), Launch("/opt/tvk/graphelle", {context.WorkingDir + "ABC_G41_2.PRF"}));
}

TEST_F(SuiteLaunchTest, ToolbarOfTheParentLayoutAndNoFileShown) {
    // Layout 1 moves only the toolbar to the parent of the refinement folder; tvkgui is still
    // taken from the folder itself.
    context.SuiteLayout = 1;
    EXPECT_EQ(SuiteProgramLaunch(7, context)->Program, "/opt/zxt");
    EXPECT_EQ(SuiteProgramLaunch(0, context)->Program, "/opt/tvk/tvkgui");
    // Without a structure file the program still starts, with no argument.
    context.StructureFile.clear();
    EXPECT_TRUE(SuiteProgramLaunch(0, context)->Arguments.empty());
}

TEST(EditFiles, ExistingFilesInOrder) {
    TTemporaryFolder folder;
    const std::string base = (folder.Path() / "run").string();
    for (const char* name : {"run1.sum", "run3.sum", "run.out"}) WriteText(folder.Path() / name, "");
    // With numbering on, the count 3 tries run1.sum to run3.sum, and the missing run2.sum is
    // skipped without ending the search. With numbering off only the plain name is tried, whatever
    // the count.
    EXPECT_EQ(ExistingEditFiles(3, true, base, "sum"), (std::vector<std::string>{base + "1.sum", base + "3.sum"}));
    EXPECT_EQ(ExistingEditFiles(3, false, base, "out"), std::vector<std::string>{base + ".out"});
    EXPECT_TRUE(ExistingEditFiles(2, false, base, "pcr").empty());
    EXPECT_EQ(OutsideEditorLaunch("/usr/bin/kate", {base + ".out"}),
              (TProgramLaunch{"/usr/bin/kate", {base + ".out"}, {}, {}}));
}

// The true in the PATH entry marks a value to be appended after the existing PATH instead of
// replacing it. The folder is added there without its trailing delimiter.
TEST(DysnomiaLaunch, ConditionFileInTheWorkingFolderWithDysPathOnPath) {
    EXPECT_EQ(DysnomiaLaunch("/opt/dys/", "/w/", "/w/run_dys_01.prf"),
              (TProgramLaunch{"/opt/dys/Dysnomia", {"/w/run_dys_01.prf"}, "/w/", {{"PATH", "/opt/dys", true}}}));
}

TEST(CalcCellVolume, FromTheCellParameters) {
    // BaTiO3 of the old-layout fixture: 3.9941^2 * 4.0338 by hand; the 60° rhombohedral
    // unit cell: sqrt(1 - 3/4 + 2/8) = sqrt(1/2).
    TRefinement refinement;
    refinement.SetPatternsCount(2);
    refinement.SetPhasesCount(1);
    TPhase& phase = refinement.GetPhase(0);
    // Sets the three lengths one by one and all three angles to the same value, which is enough
    // for the right-angled and the rhombohedral cell.
    const auto set = [&phase](int pattern, double a, double b, double c, double angle) {
        phase.CellA.SetValue(pattern, a);
        phase.CellB.SetValue(pattern, b);
        phase.CellC.SetValue(pattern, c);
        for (TErrorArray* cell : {&phase.CellAlpha, &phase.CellBeta, &phase.CellGamma})
            cell->SetValue(pattern, angle);
    };
    set(0, 3.9941, 3.9941, 4.0338, 90);
    set(1, 1, 1, 1, 60);
    EXPECT_NEAR(CalcCellVolume(refinement, 0, 0), 64.35054506, 1e-7);
    EXPECT_NEAR(CalcCellVolume(refinement, 0, 1), std::sqrt(0.5), 1e-12);
    // There is one phase and there are two patterns, so phase 1 and pattern 2 are the first
    // indexes past the end; both must throw rather than give a missing value.
    EXPECT_THROW(CalcCellVolume(refinement, 1, 0), EVelinorError);
    EXPECT_THROW(CalcCellVolume(refinement, 0, 2), EVelinorError);
    // Any one of the six not read: no volume.
    for (TErrorArray* cell : {&phase.CellA, &phase.CellB, &phase.CellC, &phase.CellAlpha, &phase.CellBeta,
                              &phase.CellGamma}) {
        // The value is put back at the end of the pass, so that exactly one parameter is missing
        // at a time and each of the six is shown to matter on its own.
        const double kept = cell->GetValue(1);
        cell->SetValue(1, MissingReal);
        EXPECT_EQ(CalcCellVolume(refinement, 0, 1), MissingReal);
        cell->SetValue(1, kept);
    }
}

}  // namespace
}  // namespace velinor

namespace velinor {
namespace {

// Masks worked by hand: "*" any run, "?" one character, the rest literal.
TEST(MatchesWildcards, StarsAndQuestionMarks) {
    struct Case {
        std::string_view Mask, Name;
        bool Matches;
    };
    // A mask must cover the whole name, so "*.pcr" rejects single.pcr.bak. A star may match
    // nothing, but "?" needs a character, so "a?c" rejects "ac". The long run of a without any b
    // makes a matcher that retries every split of every star go through a great many combinations
    // before it can say no.
    const Case cases[] = {
        {"*.pcr", "single.pcr", true},   {"*.pcr", "single.pcr.bak", false}, {"a?c", "abc", true},
        {"a?c", "ac", false},            {"*_*.scn", "name_2.scn", true},    {"*", "", true},
        {"", "x", false},                {"a*a*a*a*b", std::string_view("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"), false},
        {"**x", "x", true},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesWildcards(c.Mask, c.Name), c.Matches) << c.Mask << " " << c.Name;
}

}  // namespace
}  // namespace velinor
