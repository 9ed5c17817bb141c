/*
 * These tests check the text of the Tabulon input written for each phase, the files made from it,
 * the launch description and the counting of prompts in program output. Most build the same
 * two-pattern, two-phase refinement, change one field, and look at whole lines of the text that
 * QvlText returns. The file tests then compare what CreateQvlFiles leaves in a temporary folder
 * with that text, or check how it stops and what it reports. The console tests feed output in
 * pieces to a fresh TTabulonConsole, whose state carries over from one Add to the next.
 */
#include "velinor/mainwindow/tabulon_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "temporary_folder.hpp"
#include "velinor/model/read_driver.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TTemporaryFolder;
using testing::WriteText;

// The six entries are taken in the order a, b, c, alpha, beta, gamma, each a value with its
// uncertainty. The cell is indexed without a check, so a shorter vector would be read past its
// end. The pattern index counts from 0.
void SetCell(TPhase& phase, int pattern, const std::vector<TErrorDouble>& cell) {
    TErrorArray* parameters[] = {&phase.CellA, &phase.CellB, &phase.CellC,
                                 &phase.CellAlpha, &phase.CellBeta, &phase.CellGamma};
    for (int i = 0; i < 6; ++i) parameters[i]->SetItem(pattern, cell[i].Value, cell[i].Error);
}

// The five entries stand for x, y, z, Biso and occupancy, in the order of the params array below,
// and are read without a size check. The atom is filled through the reference that AddAtom
// returns, so nothing has to be stored back.
void AddAtom(TPhase& phase, const std::string& name, const std::string& type,
             const std::vector<TErrorDouble>& xyzBOcc) {
    TAtom& atom = phase.AddAtom();
    atom.Name = name;
    atom.aType = type;
    const TAtomParam params[] = {apX, apY, apZ, apBiso, apOcc};
    for (int i = 0; i < 5; ++i) atom.Params[params[i]] = xyzBOcc[i];
}

// Two patterns, X-rays and time of flight; phase 1 in "C 1" with two atoms,
// phase 2 in group 14 without atoms.
void BuildRefinement(TRefinement& refinement) {
    refinement.SetPatternsCount(2);
    refinement.Patterns[0].DatFile = "first.dat";
    // Job 0 gives the X-ray beam line, and the -1 of the second pattern gives the neutron beam
    // line together with the time-of-flight remark. One refinement thus covers both forms.
    refinement.Patterns[0].Job = 0;
    refinement.Patterns[0].Lambda1 = 1.54056;
    refinement.Patterns[1].DatFile = "second.dat";
    refinement.Patterns[1].Job = -1;
    refinement.Patterns[1].Lambda1 = 0;
    refinement.SetPhasesCount(2);

    TPhase& first = refinement.Phases[0];
    first.Name = "Fe oxide";
    first.SPGNumber = 1;
    first.SPG = "C 1";
    // With the multiplicity and Z both 2, the amount in the formula equals the occupancy: 0.5 x 2
    // / 2 gives Fe0.50 and 1 x 2 / 2 gives O1.00.
    first.GenMult = 2;
    first.Z = 2;
    // An uncertainty of 0 means a text without parentheses. The others follow the digit rule:
    // 0.0012 has 2 zeros, so n = 4, and 12 >= 10 lowers it to 3, which gives 7.123(1).
    SetCell(first, 0, {{5.4321, 0.0002}, {7.123, 0.0012}, {9.87, 0}, {90, 0}, {101.5, 0.02}, {90, 0}});
    SetCell(first, 1, {{5.433, 0}, {7.1, 0}, {9.87, 0.05}, {90, 0}, {101.5, 0}, {120, 0}});
    AddAtom(first, "Fe1", "Fe", {{0.125, 0}, {-0.25, 0.0031}, {0.5, 0}, {1.2, 0.13}, {0.5, 0}});
    AddAtom(first, "O1", "O", {{0.3, 0.002}, {0, 0}, {1, 0}, {0.8, 0}, {1, 0}});

    TPhase& second = refinement.Phases[1];
    second.Name = "Empty";
    second.SPGNumber = 14;
    second.SPG = "P 21/c";
    second.Z = 4;
}

// The 1 is the current pattern counted from 0, so the second pattern's BEAM, WAVE and CELL lines
// are the active ones. The last 2 is the ErrorLength. File names are formed right behind the
// folder, so workingDir has to end with a slash.
TQvlContext Context(const std::string& workingDir = "/w/") { return {workingDir, "sample", 1, "", 2}; }

// Only text closed by a line end counts as a line: "a\nb" gives just "a". Empty lines are kept, so
// positions in the result match those in the text.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The whole line must be equal, not just contained. That is how the tests tell an active command
// from a commented one: looking for "WAVE 0.00000" does not find "!WAVE 0.00000".
bool HasLine(const std::string& text, const std::string& line) {
    for (const std::string& l : Lines(text))
        if (l == line) return true;
    return false;
}

// The value(esd) texts worked by hand from the digit rule with ErrorLength 2,
// e.g. 5.4321(0.0002): zeros 3, n = 5, 20 >= 10 so n = 4: " 5.4321(2)".
TEST(TabulonFiles, PhaseWithAtomsMatchesTheHandWrittenFile) {
    TRefinement refinement;
    BuildRefinement(refinement);
    // The full text pins the column widths and the space after the last element of CHEM. The first
    // pattern's commands carry "!" because Context() makes the second one current.
    const std::string expected =
        "! QVL created by Velinor from sample.pcr for Phase: \"Fe oxide\"\n"
        "! See sll options on progs/tabulon/tabulon_main.htm\n"
        "! Uncomment (remove \"!\")/adjust/add commands and rerun Tabulon as needed\n"
        "! Info for Pattern #1 - data file: first.dat\n"
        "!BEAM X\n"
        "!WAVE 1.54056\n"
        "! Cell parameters calculated for Pattern #1\n"
        "!CELL  5.4321(2)   7.123(1)       9.87      90.00  101.50(2)      90.00\n"
        "! Info for Pattern #2 - data file: second.dat\n"
        "BEAM NEUT\n"
        "! TOF neutron data has no wavelength; so there will be some limitation in the output\n"
        "WAVE 0.00000\n"
        "! Cell parameters calculated for Pattern #2\n"
        "CELL      5.433        7.1    9.87(5)      90.00      101.5    120.000\n"
        "! Space group - number is used instead of text due to the formating\n"
        "SG C 1\n"
        "! More information about the space group\n"
        "!SG_INFO\n"
        "! All atoms info - Name Type x y z Biso Occ\n"
        "ATOM    Fe1   Fe        0.125    -0.250(3)          0.5     1.2(1)        0.5\n"
        "ATOM     O1    O     0.300(2)          0.0          1.0        0.8        1.0\n"
        "! Number of formula units\n"
        "Z 2\n"
        "! Molecular information and also the absorption for particular radiation defined above\n"
        "CHEM Fe0.50 O1.00 \n"
        "! Detailed info about each atoms - positions / Baniso constrains / occupations / ...\n"
        "WYCKOFF\n"
        "! Atomic scattering information (example for the first atom)\n"
        "!MENDEL Fe\n"
        "! Shannon radii information for atoms\n"
        "!SHANNON Fe\n"
        "! Calculation of the scattering factor for a particular reflection\n"
        "!SF_HKL 1 0 1\n"
        "! All commands and help\n"
        "!MAN\n";
    EXPECT_EQ(QvlText(refinement, Context(), 0), expected);
}

TEST(TabulonFiles, PhaseWithoutAtomsGetsCommentedExamples) {
    TRefinement refinement;
    BuildRefinement(refinement);
    const std::vector<std::string> lines = Lines(QvlText(refinement, Context(), 1));
    // The lines before this heading describe the patterns and the cell, which BuildRefinement does
    // not set for this phase, so they are left out. Should the heading be missing, the range is
    // empty and the comparison fails.
    const auto group = std::find(lines.begin(), lines.end(),
                                 "! Space group - number is used instead of text due to the formating");
    const std::vector<std::string> expected = {
        "! Space group - number is used instead of text due to the formating",
        "SG 14",
        "! More information about the space group",
        "!SG_INFO",
        "! All atoms info - Name Type x y z Biso Occ",
        "! Number of formula units",
        "Z 4",
        "! Molecular information and also the absorption for particular radiation defined above",
        "!CHEM H2 S1 O4",
        "! Detailed info about each atoms - positions / Baniso constrains / occupations / ...",
        "!WYCKOFF",
        "! Atomic scattering information (example for the first atom)",
        "!MENDEL Mn",
        "! Shannon radii information for atoms",
        "!SHANNON Mn",
        "! Calculation of the scattering factor for a particular reflection",
        "!SF_HKL 1 0 1",
        "! All commands and help",
        "!MAN",
    };
    // Comparing up to the end also catches an ATOM line that should not be there, or anything
    // written after "!MAN".
    EXPECT_EQ(std::vector<std::string>(group, lines.end()), expected);
}

// old-layout/single without its listing has no general multiplicity: the
// formula is left to the user like the example of a phase without atoms; the
// default number 1 writes the group by its symbol. With the listing (no-sum)
// the amounts are 8 x 0.125 for Ba, Ti and O1, 8 x 0.25 for O2.
TEST(TabulonFiles, FormulaNeedsTheListingsMultiplicity) {
    const struct {
        const char *base, *spaceGroup, *chem;
    } cases[] = {{"no-out", "SG P 4 m m", "!CHEM H2 S1 O4"}, {"no-sum", "SG 99", "CHEM Ba1.00 Ti1.00 O3.00 "}};
    for (const auto& c : cases) {
        TRefinement refinement;
        TUserMessages messages;
        ReadTVK(refinement, {fs::path(MODEL_DATA_DIR) / "unread", c.base}, messages, {});
        const std::string text = QvlText(refinement, {"/w/", c.base, 0, "", 2}, 0);
        EXPECT_TRUE(HasLine(text, c.spaceGroup)) << c.base;
        EXPECT_TRUE(HasLine(text, c.chem)) << c.base;
        // Atoms are present in both cases, so WYCKOFF stays active even where the formula is only
        // an example.
        EXPECT_TRUE(HasLine(text, "WYCKOFF")) << c.base;
    }
}

TEST(TabulonFiles, SpaceGroupLineBySymbolAndNumber) {
    struct TCase {
        int Number;
        std::string Symbol, Line;
    };
    // A number above 1 is preferred to the symbol. Number 1 may be just the default, so the symbol
    // is written instead, unless it is only a lattice letter such as "P". Without a number the
    // symbol has to serve, and a lone letter or "-" is not enough for that.
    const TCase cases[] = {
        {1, "C 1", "SG C 1"}, {1, "P1", "SG P1"}, {1, "P", "SG 1"}, {2, "P -1", "SG 2"}, {14, "P 21/c", "SG 14"},
        // a number or a symbol that is not read
        {MissingInt, "P 21/c", "SG P 21/c"}, {14, "-", "SG 14"}, {MissingInt, "-", "!SG not read"},
        {MissingInt, "P", "!SG not read"},
    };
    for (const TCase& c : cases) {
        TRefinement refinement;
        BuildRefinement(refinement);
        refinement.Phases[1].SPGNumber = c.Number;
        refinement.Phases[1].SPG = c.Symbol;
        EXPECT_TRUE(HasLine(QvlText(refinement, Context(), 1), c.Line)) << c.Symbol;
    }
}

// Tabulon computes with what it is given: a number that could not be read
// never reaches it. A command that needs one is commented out and says "not
// read"; an uncertainty that is not read leaves the value alone.
TEST(TabulonFiles, NumbersThatCouldNotBeReadAreNotGivenToTabulon) {
    TRefinement refinement;
    BuildRefinement(refinement);
    TPhase& phase = refinement.Phases[0];
    // Only the uncertainty is lost here: the atom stays active and 1.2(1) becomes 1.2.
    phase.Atoms[0].Params[apBiso].Error = MissingReal;
    phase.Atoms[1].Params[apOcc].Value = MissingReal;  // and with it the formula
    // Index 1 is the current pattern, whose CELL line would otherwise be active, so the "!"
    // expected below comes from the missing value alone. The lost uncertainty of b leaves its 7.1
    // unchanged.
    phase.CellC.SetValue(1, MissingReal);
    phase.CellB.SetError(1, MissingReal);
    refinement.Patterns[1].Lambda1 = MissingReal;
    const std::string text = QvlText(refinement, Context(), 0);
    for (const char* line : {"!WAVE not read",
                             "!CELL      5.433        7.1   not read      90.00      101.5    120.000",
                             "ATOM    Fe1   Fe        0.125    -0.250(3)          0.5        1.2        0.5",
                             "!ATOM     O1    O     0.300(2)          0.0          1.0        0.8   not read",
                             "!CHEM H2 S1 O4"})
        EXPECT_TRUE(HasLine(text, line)) << line << "\n" << text;
    // The search covers the whole text, so the marker may not turn up in a commented line either.
    EXPECT_EQ(text.find("-999"), std::string::npos);
}

TEST(TabulonFiles, BeamLineAndTimeOfFlightCommentByJob) {
    struct TCase {
        int Job;
        std::string Beam;  // empty: no beam line
        bool Tof;
    };
    // The beam line and the remark are chosen independently: job 4 gets neither, while -2 gets the
    // remark without a beam line.
    const TCase cases[] = {
        {0, "BEAM X", false}, {2, "BEAM X", false}, {1, "BEAM NEUT", false}, {3, "BEAM NEUT", false},
        {-1, "BEAM NEUT", true}, {-3, "BEAM NEUT", true}, {4, "", false}, {-2, "", true},
    };
    const std::string tof = "! TOF neutron data has no wavelength; so there will be some limitation in the output";
    for (const TCase& c : cases) {
        TRefinement refinement;
        BuildRefinement(refinement);
        refinement.Patterns[1].Job = c.Job;
        const std::vector<std::string> lines = Lines(QvlText(refinement, Context(), 0));
        const auto info = std::find(lines.begin(), lines.end(), "! Info for Pattern #2 - data file: second.dat");
        // The range compared below starts one past this position, so the test has to end here if
        // the line was not found.
        ASSERT_NE(info, lines.end());
        std::vector<std::string> expected;
        if (!c.Beam.empty()) expected.push_back(c.Beam);
        if (c.Tof) expected.push_back(tof);
        expected.push_back("WAVE 0.00000");
        // The range starts right after the info line and is as long as the expected lines, so an
        // unwanted line pushes WAVE out of it and fails. Job -1 compares three lines, job 4 only
        // one.
        EXPECT_EQ(std::vector<std::string>(info + 1, info + 1 + static_cast<long>(expected.size())), expected)
            << "Job " << c.Job;
    }
}

TEST(TabulonFiles, OnlyTheCurrentPatternsInstrumentLinesAreActive) {
    TRefinement refinement;
    BuildRefinement(refinement);
    TQvlContext context = Context();
    // Both patterns are still written in full; only the "!" moves from the first one's commands to
    // the second one's.
    context.CurrentPattern = 0;
    const std::string text = QvlText(refinement, context, 0);
    EXPECT_TRUE(HasLine(text, "BEAM X"));
    EXPECT_TRUE(HasLine(text, "WAVE 1.54056"));
    EXPECT_TRUE(HasLine(text, "!BEAM NEUT"));
    EXPECT_TRUE(HasLine(text, "!WAVE 0.00000"));
    EXPECT_TRUE(HasLine(text, "!CELL      5.433        7.1    9.87(5)      90.00      101.5    120.000"));
}

TEST(TabulonFiles, DocumentationAddressOfTheContext) {
    TRefinement refinement;
    BuildRefinement(refinement);
    TQvlContext context = Context();
    context.DocumentationAddress = "https://docs.example/tabulon.htm";
    EXPECT_EQ(Lines(QvlText(refinement, context, 0))[1], "! See sll options on https://docs.example/tabulon.htm");
}

TEST(TabulonFiles, ErrorLengthOfTheContext) {
    TRefinement refinement;
    BuildRefinement(refinement);
    TQvlContext context = Context();
    // Biso follows the same rule: 0.13 has no zeros, so n = 3, and 130 >= 10 lowers it to 2, which
    // gives 1.20(13) where two digits gave 1.2(1).
    context.ErrorLength = 3;  // 0.0031 with three digits: n = 5, 310 >= 10 so n = 4: -0.2500(31)
    EXPECT_TRUE(HasLine(QvlText(refinement, context, 0),
                        "ATOM    Fe1   Fe        0.125  -0.2500(31)          0.5   1.20(13)        0.5"));
}

TEST(TabulonFiles, FileNames) {
    EXPECT_EQ(QvlFileName(Context(), 0), "/w/sample_tu_1.qvl");
    // The phase index counts from 0, the number in the name from 1 and without padding.
    EXPECT_EQ(QvlFileName(Context(), 11), "/w/sample_tu_12.qvl");
    EXPECT_EQ(TabulonOutputFileName("/w/sample_tu_1.qvl"), "/w/sample_tu_1.tui");
    // A dot in a folder name starts no extension: ".tui" is appended here, and "/w.d" stays whole.
    EXPECT_EQ(TabulonOutputFileName("/w.d/sample"), "/w.d/sample.tui");
}

TEST(TabulonFiles, CreateWritesEveryPhaseReplacingOldFiles) {
    TTemporaryFolder folder;
    const std::string dir = folder.Path().string() + "/";
    // The old content must be gone completely, since the file is later compared as a whole with
    // the new text.
    WriteText(dir + "sample_tu_1.qvl", "old text\n");
    TRefinement refinement;
    BuildRefinement(refinement);
    std::string failure;
    ASSERT_TRUE(CreateQvlFiles(refinement, Context(dir), failure)) << failure;
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ReadText(dir + "sample_tu_1.qvl"), QvlText(refinement, Context(dir), 0));
    EXPECT_EQ(ReadText(dir + "sample_tu_2.qvl"), QvlText(refinement, Context(dir), 1));
    EXPECT_FALSE(fs::exists(dir + "sample_tu_3.qvl"));
}

TEST(TabulonFiles, CreateStopsAtTheFirstFileThatCannotBeWritten) {
    TTemporaryFolder folder;
    const std::string dir = folder.Path().string() + "/";
    fs::create_directory(dir + "sample_tu_2.qvl");  // a folder cannot be replaced by the file
    TRefinement refinement;
    BuildRefinement(refinement);
    // A third phase is needed to see the stop: without it, the absence of sample_tu_3.qvl would
    // prove nothing.
    refinement.Phases.push_back(refinement.Phases[1]);
    std::string failure;
    EXPECT_FALSE(CreateQvlFiles(refinement, Context(dir), failure));
    EXPECT_NE(failure.find("Unable to write the Tabulon file \"" + dir + "sample_tu_2.qvl\""), std::string::npos)
        << failure;
    // Files written before the failure stay in place; nothing is rolled back.
    EXPECT_TRUE(fs::is_regular_file(dir + "sample_tu_1.qvl"));
    EXPECT_FALSE(fs::exists(dir + "sample_tu_3.qvl"));
}

TEST(TabulonFiles, CreateInAMissingFolderFails) {
    TTemporaryFolder folder;
    // The folder is not created on demand, so the very first file fails and is the one named in
    // the message.
    const std::string dir = folder.Path().string() + "/missing/";
    TRefinement refinement;
    BuildRefinement(refinement);
    std::string failure;
    EXPECT_FALSE(CreateQvlFiles(refinement, Context(dir), failure));
    EXPECT_NE(failure.find(dir + "sample_tu_1.qvl"), std::string::npos) << failure;
}

TEST(TabulonFiles, CreateReportsACompositionThatCannotBeCalculated) {
    TTemporaryFolder folder;
    const std::string dir = folder.Path().string() + "/";
    TRefinement refinement;
    BuildRefinement(refinement);
    refinement.Phases[0].Z = 0;  // atoms in no formula unit
    std::string failure;
    EXPECT_FALSE(CreateQvlFiles(refinement, Context(dir), failure));
    EXPECT_NE(failure.find("Problem during composition calculation for phase 1"), std::string::npos) << failure;
    // The composition fails before the file of that phase is created, so no partial input is left
    // behind.
    EXPECT_FALSE(fs::exists(dir + "sample_tu_1.qvl"));
}

TEST(TabulonFiles, PhaseWithoutCellsOfEveryPatternIsRefused) {
    TTemporaryFolder folder;
    const std::string dir = folder.Path().string() + "/";
    TRefinement refinement;
    BuildRefinement(refinement);
    // SetPhasesCount in BuildRefinement gives phases that accept a cell for both patterns; this
    // one does not, and asking for its cell raises the index error. Its index 2 gives the name
    // sample_tu_3.qvl.
    refinement.AddNewPhase();  // per-pattern data not sized
    std::string failure;
    EXPECT_FALSE(CreateQvlFiles(refinement, Context(dir), failure));
    EXPECT_NE(failure.find("sample_tu_3.qvl\": Invalid Pattern index!"), std::string::npos) << failure;
}

TEST(TabulonFiles, CreateWithoutPhasesWritesNothing) {
    TTemporaryFolder folder;
    const std::string dir = folder.Path().string() + "/";
    TRefinement refinement;
    refinement.SetPatternsCount(1);
    std::string failure;
    // Having nothing to write counts as success.
    EXPECT_TRUE(CreateQvlFiles(refinement, Context(dir), failure));
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

TEST(TabulonFiles, LaunchPassesThePlainFileNameInItsFolder) {
    // The file name is a single argument, so its space needs no quoting, and the working folder
    // loses its final slash. The true marks PATH as extended: the folder is added behind the
    // existing value after a colon, while TARVIK is simply set.
    const TProgramLaunch expected{"/opt/tvk/tabulon",
                                  {"sample one_tu_1.qvl"},
                                  "/data/run 1",
                                  {{"PATH", "/opt/tvk/", true}, {"TARVIK", "/opt/tvk/"}}};
    EXPECT_EQ(TabulonLaunch("/opt/tvk/", "/data/run 1/sample one_tu_1.qvl"), expected);
}

// Add returns how many prompts the new piece completes, not a running total. The caller can thus
// send one answer for each, and a prompt already reported is not counted again by later output.
TEST(TabulonConsole, CountsEachPromptOnce) {
    TTabulonConsole console;
    EXPECT_EQ(console.Add("Cell volume 123.4\nPress <Enter> key to continue.\n"), 1);
    EXPECT_EQ(console.Add("more\n"), 0);
    EXPECT_EQ(console.Add("Press <Enter> key to continue.Press <Enter> key to continue.\n"), 2);
    EXPECT_EQ(console.Add(""), 0);
}

TEST(TabulonConsole, FindsAPromptSplitAtAnyPlace) {
    const std::string prompt(TabulonPrompt);
    // The split runs from 1 to one less than the prompt's length, so neither piece is empty. A new
    // console for each split keeps one round from affecting the next.
    for (std::size_t split = 1; split < prompt.size(); ++split) {
        TTabulonConsole console;
        EXPECT_EQ(console.Add("text " + prompt.substr(0, split)), 0) << split;
        EXPECT_EQ(console.Add(prompt.substr(split) + "\n"), 1) << split;
    }
}

TEST(TabulonConsole, FindsAPromptArrivingByteByByte) {
    TTabulonConsole console;
    int prompts = 0;
    // With one character per call, the console has to remember a partial prompt over many calls,
    // and must start afresh after the first match to find the second.
    for (char c : "x" + std::string(TabulonPrompt) + "y" + std::string(TabulonPrompt)) prompts += console.Add({&c, 1});
    EXPECT_EQ(prompts, 2);
}

TEST(TabulonConsole, IncompletePromptIsNoPrompt) {
    TTabulonConsole console;
    EXPECT_EQ(console.Add("Press <Enter> key to continue"), 0);
    // The "!" arrives where the final "." was due, so the beginning kept from the first piece must
    // not count. The new beginning stays incomplete too, and an empty piece does not complete it.
    EXPECT_EQ(console.Add("!\nPress <Enter> key"), 0);
    EXPECT_EQ(console.Add(""), 0);
}

}  // namespace
}  // namespace velinor
