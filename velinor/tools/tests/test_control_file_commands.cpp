/*
 * Tests the functions that read a control file held as lines and work out edits to it: the Aut
 * flag, the dummy run, the Chi2 line and the list of phases. The edit functions return TLineChange
 * values, a line index and its new text, and leave the given lines as they are. Line indexes count
 * from 0. An absent optional means that the line or word looked for was not found. Most tests
 * start from the small two-phase file that ControlFile builds; the last two read files from disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "velinor/tools/control_file_commands.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

// Aut is the 19th word here and its value the 19th word of AutOn and AutOff, which differ in that
// last character alone. The values are found by counting words, so a column added to the header
// needs a value in both lines.
const std::string AutHeader = "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut";
const std::string AutOn = "   1   0   2  -1   0   0   0   1   0   0   1   0   1   0   0   0   0   0   1";
const std::string AutOff = "   1   0   2  -1   0   0   0   1   0   0   1   0   1   0   0   0   0   0   0";
const std::string Parameters = "      12    !Number of refined parameters";

// The tests rely on the positions in this list: the Chi2 line is 1, the Aut header 3, its values
// 4, the refined parameters 6 and the phase headers 7 and 10. A line inserted above any of these
// shifts the expected indexes.
TControlLines ControlFile(const std::string& values) {
    return {"COMM two phases",
            "! Current global Chi2 (Bragg contrib.) =     0.4005",
            "! Files => DAT-file: full,  PCR-file: full",
            AutHeader,
            values,
            "!",
            Parameters,
            "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00",
            "!-------------------------------------------------------------------------------",
            " PbSO4                       VARY xyz b          BKG blue",
            "!  Data for PHASE number:   2  ==> Current R_Bragg for Pattern#  1:   2.1138",
            "!-------------------------------------------------------------------------------",
            "  Na2Ca3Al2F14"};
}

// Lines of a file as the editor holds them, without their line ends.
TControlLines ReadLines(const std::string& path) {
    // The file is read in binary mode, so the '\r' of a CRLF line end stays in the line and is cut
    // off by hand. A file that does not open fails the test and gives no lines.
    TControlLines lines;
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << path;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST(ControlFileCommands, FindLineOfIgnoresCaseAndTakesTheFirst) {
    const TControlLines lines = {"abc", "! current GLOBAL chi2 = 1", "! Current global Chi2 = 2"};
    EXPECT_EQ(FindLineOf("! Current global Chi2", lines), 1);
    EXPECT_EQ(FindLineOf("Opt Aut", lines), std::nullopt);
    EXPECT_EQ(FindLineOf("Opt Aut", {}), std::nullopt);
}

TEST(ControlFileCommands, AutStateReadsTheValueUnderTheColumn) {
    struct TCase {
        TControlLines Lines;
        bool Expected;
    };
    // The value must be exactly the word "1" at the place of the column "Aut", whose name matches
    // in any case. Each case where the column or its value is not found reads as off, just like a
    // 0.
    const TCase cases[] = {
        {ControlFile(AutOn), true},
        {ControlFile(AutOff), false},
        {{"!Nph Dum Ias Nre Cry Opt Aut", "   1   0   0   0   0   0   1"}, true},
        {{"!Nph Dum Ias Nre Cry opt aut", "   1   0   0   0   0   0   1"}, true},
        {{"!Nph Dum Ias Nre Cry Opt Aut", "   1   0   0   0   0   0   10"}, false},  // not exactly "1"
        {{"!Nph Dum Ias Nre Cry Opt Aut"}, false},                                    // no value line
        {{"!Nph Dum Ias Nre Cry Opt Aut", "   1   0   0"}, false},                    // value line too short
        {{"!Nph Dum Ias Nre Cry Opt Auto", "   1   0   0   0   0   0   1"}, false},   // no column "Aut"
        {{"COMM nothing here"}, false},
        {{}, false},
    };
    for (const TCase& c : cases) EXPECT_EQ(AutState(c.Lines), c.Expected) << c.Lines.size();
}

TEST(ControlFileCommands, ToggleAutWritesZeroThenOneInPlace) {
    const TControlLines on = ControlFile(AutOn);
    EXPECT_EQ(ToggleAutChange(on), (TLineChange{4, AutOff}));

    const TControlLines off = ControlFile(AutOff);
    EXPECT_EQ(ToggleAutChange(off), (TLineChange{4, AutOn}));
}

TEST(ControlFileCommands, SetAutKeepsTheBlanksOfTheLine) {
    // The lone "!" does not count as a column, so Aut is the second name and the "1" is its value.
    // In "!Nph Dum" the mark is joined to the first name, which does count.
    const TControlLines lines = {"! Opt Aut", "  0    1   ! flags"};
    EXPECT_EQ(SetAutChange(lines, "0"), (TLineChange{1, "  0    0   ! flags"}));
}

TEST(ControlFileCommands, AutWithoutItsWordChangesNothing) {
    // ReplaceWord would put the value in front of a short line and spoil the file.
    const TControlLines shortValues = {"!Nph Dum Ias Nre Cry Opt Aut", "   1   0   0"};
    EXPECT_EQ(ToggleAutChange(shortValues), std::nullopt);
    EXPECT_EQ(SetAutChange({"!Nph Dum Ias Nre Cry Opt Aut"}, "1"), std::nullopt);
    EXPECT_EQ(SetAutChange({"!Nph Opt Auto", "1 0 1"}, "1"), std::nullopt);
    EXPECT_EQ(ToggleAutChange({"COMM nothing"}), std::nullopt);
}

TEST(ControlFileCommands, DummyRunSetsAutAndRefinedParametersToZero) {
    const auto changes = DummyRunChanges(ControlFile(AutOn));
    ASSERT_TRUE(changes);
    EXPECT_EQ(*changes,
              (std::vector<TLineChange>{{4, AutOff}, {6, "      0    !Number of refined parameters"}}));
}

TEST(ControlFileCommands, DummyRunWithoutRefinedParametersLineStillSetsAut) {
    TControlLines lines = ControlFile(AutOn);
    lines.erase(lines.begin() + 6);
    EXPECT_EQ(DummyRunChanges(lines), (std::vector<TLineChange>{{4, AutOff}}));
}

TEST(ControlFileCommands, DummyRunLeavesALineWithoutTheNumberAlone) {
    TControlLines lines = ControlFile(AutOff);
    lines[6] = "!Number of refined parameters";
    const auto changes = DummyRunChanges(lines);
    EXPECT_EQ(changes, (std::vector<TLineChange>{{4, AutOff}}));
}

TEST(ControlFileCommands, DummyRunWithoutAutHeaderDoesNothing) {
    EXPECT_EQ(DummyRunChanges({"COMM x", Parameters}), std::nullopt);
    EXPECT_EQ(DummyRunChanges({}), std::nullopt);
    // The header alone is enough for the run; only the lines that exist change.
    EXPECT_EQ(DummyRunChanges({AutHeader}), std::vector<TLineChange>{});
}

TEST(ControlFileCommands, ChiLineIsTheFirstMatchingLine) {
    EXPECT_EQ(ChiLine(ControlFile(AutOn)), 1);
    EXPECT_EQ(ChiLine({"x", "! CURRENT GLOBAL CHI2 = 3", "! Current global Chi2 = 4"}), 1);
    EXPECT_EQ(ChiLine({"! Current Chi2"}), std::nullopt);
}

TEST(ControlFileCommands, PhaseListTakesHeadersInOrderWithTheirNames) {
    // An entry holds the phase number, the index of its header line and the name. The name comes
    // from the first line from the header on that does not start with "!", so the dashes are
    // skipped; it is trimmed and cut before "VARY".
    EXPECT_EQ(PhaseList(ControlFile(AutOn)),
              (std::vector<TPhaseEntry>{{1, 7, "PbSO4"}, {2, 10, "Na2Ca3Al2F14"}}));
}

TEST(ControlFileCommands, PhaseListNeedsPhaseOneFirst) {
    const TControlLines onlyTwo = {"!  Data for PHASE number:   2  ==>", "Fe2O3"};
    EXPECT_TRUE(PhaseList(onlyTwo).empty());
    // Phase 2 before phase 1 is not seen again after phase 1.
    const TControlLines swapped = {"!  Data for PHASE number:   2", "B", "!  Data for PHASE number:   1", "A"};
    // The phases are looked for in the order 1, 2 and so on, each search going on from the place
    // of the last find. Phase 1 is found at 2, and the header of phase 2 at 0 already lies behind
    // it.
    EXPECT_EQ(PhaseList(swapped), (std::vector<TPhaseEntry>{{1, 2, "A"}}));
}

TEST(ControlFileCommands, PhaseListCountsThreeHeadersAndTwoDigitNumbers) {
    TControlLines lines;
    for (int n = 1; n <= 10; ++n) {
        // The number is right-aligned, with three blanks before one digit and two before two
        // digits. Each phase takes two lines, so the header of phase n is at 2(n - 1): 4 for phase
        // 3 and 18 for phase 10.
        lines.push_back("!  Data for PHASE number:  " + std::string(n < 10 ? " " : "") + std::to_string(n));
        lines.push_back("Phase" + std::to_string(n));
    }
    const auto phases = PhaseList(lines);
    ASSERT_EQ(phases.size(), 10U);
    EXPECT_EQ(phases[2], (TPhaseEntry{3, 4, "Phase3"}));
    EXPECT_EQ(phases[9], (TPhaseEntry{10, 18, "Phase10"}));
}

TEST(ControlFileCommands, PhaseListHeaderIsCaseSensitiveAndNeedsTwoBlanks) {
    EXPECT_TRUE(PhaseList({"!  data for phase number:   1", "A"}).empty());
    EXPECT_TRUE(PhaseList({"!  Data for PHASE number: 1", "A"}).empty());
}

TEST(ControlFileCommands, PhaseNameDropsRefinementCodes) {
    struct TCase {
        std::string Line;
        std::string Name;
    };
    // The name ends at the first refinement code, here "VARY", "FIX", "Z=" or "magph", and is then
    // trimmed. A line that starts with a code leaves an empty name. For the blank line the name is
    // empty too, and the line "later" is not tried in its place.
    const TCase cases[] = {
        {"Fe2O3   VARY xyz", "Fe2O3"},
        {"  Fe2O3   FIX xyz  ", "Fe2O3"},
        {"Ca Z=2", "Ca"},
        {"Mn magph", "Mn"},
        {"Mn vary xyz", "Mn vary xyz"},  // case-sensitive
        {"   ", ""},                     // an empty line ends the search
        {"VARY all", ""},
    };
    for (const TCase& c : cases) {
        const auto phases = PhaseList({"!  Data for PHASE number:   1", "! comment", c.Line, "later"});
        ASSERT_EQ(phases.size(), 1U) << c.Line;
        EXPECT_EQ(phases[0].Name, c.Name) << c.Line;
    }
}

TEST(ControlFileCommands, PhaseNameMayBeTheHeaderLineOrMissing) {
    // The search for the name starts at the header line itself. It usually passes over that line
    // because of its leading "!"; without the mark the whole header becomes the name.
    EXPECT_EQ(PhaseList({"Data for PHASE number:   1 XX"})[0].Name, "Data for PHASE number:   1 XX");
    EXPECT_EQ(PhaseList({"!  Data for PHASE number:   1", "! only comments"})[0].Name, "");
}

TEST(ControlFileCommands, PhaseCaptionFormat) {
    // The line index, here 30, is not part of the caption; it just says where to go.
    EXPECT_EQ(PhaseCaption({2, 30, "Fe2O3"}), "GoTo Phase 2 - Fe2O3");
    EXPECT_EQ(PhaseCaption({1, 0, ""}), "GoTo Phase 1 - ");
}

TEST(ControlFileCommands, RealControlFileWithTwoPhases) {
    SKIP_WITHOUT_REAL_DATA();
    const TControlLines lines = ReadLines(REAL_DATA_DIR "/two-phases-sub-list/full.pcr");
    // The checks below index into lines directly, so a short or unreadable file has to stop the
    // test here.
    ASSERT_GT(lines.size(), 80U);
    // Values read from the file itself: Aut 1 on line 5, 0 refined parameters on
    // line 17, phase headers on lines 30 and 74 (1-based).
    EXPECT_TRUE(AutState(lines));
    EXPECT_EQ(ChiLine(lines), 1);
    const auto phases = PhaseList(lines);
    // "BKG" is not among the codes that end a name, so the second name keeps "BKG brown" and the
    // blanks before it.
    EXPECT_EQ(phases, (std::vector<TPhaseEntry>{{1, 29, "PbSO4"}, {2, 73, "Na2Ca3Al2F14                  BKG brown"}}));
    const auto toggled = ToggleAutChange(lines);
    ASSERT_TRUE(toggled);
    EXPECT_EQ(toggled->Line, 4);
    EXPECT_EQ(toggled->Text, lines[4].substr(0, lines[4].size() - 1) + "0");
    const auto dummy = DummyRunChanges(lines);
    ASSERT_TRUE(dummy);
    ASSERT_EQ(dummy->size(), 2U);
    EXPECT_EQ((*dummy)[1], (TLineChange{16, lines[16]}));  // already 0
}

TEST(ControlFileCommands, EmptyControlFileGivesNothing) {
    // The check in ReadLines that the file opened matters here: without it, a wrong path would
    // also give no lines and every expectation below would still hold.
    const TControlLines lines = ReadLines(MODEL_DATA_DIR "/empty-control-file/empty.pcr");
    EXPECT_FALSE(AutState(lines));
    EXPECT_EQ(ToggleAutChange(lines), std::nullopt);
    EXPECT_EQ(DummyRunChanges(lines), std::nullopt);
    EXPECT_EQ(ChiLine(lines), std::nullopt);
    EXPECT_TRUE(PhaseList(lines).empty());
}

}  // namespace
}  // namespace velinor
