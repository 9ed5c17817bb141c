#include "velinor/model/summary_file.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "velinor/model/number_texts.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/text_file.hpp"
#include "refinement_setups.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

using velinor::testing::SetUpAtomNames;

const std::filesystem::path Data = TEST_DATA_DIR;
const std::filesystem::path Real = REAL_DATA_DIR;


bool Read(TRefinement& r, const std::filesystem::path& dir, const std::string& base) {
    TUserMessages messages;
    return ReadSUM(r, {dir, base}, messages);
}

// Expected values: the numbers printed in tests/data/new-layout/twopat.sum.
TEST(SummaryFile, ReadsTheTwoPatternSet) {
    TRefinement r;
    SetUpAtomNames(r, 2, {{"Sr1", "Ti1", "O1"}, {"Mn1", "O1"}});
    ASSERT_TRUE(Read(r, Data / "new-layout", "twopat"));
    const TPhase& st = r.Phases[0];
    const TPhase& mn = r.Phases[1];
    EXPECT_EQ(r.ParamsCount, 12);
    EXPECT_DOUBLE_EQ(r.GlobalChi2, 3.412);
    EXPECT_DOUBLE_EQ(st.CellA.GetError(0), 0.00011);
    EXPECT_DOUBLE_EQ(st.CellC.GetError(1), 0.00009);
    EXPECT_DOUBLE_EQ(mn.CellB.GetError(1), 0.00021);
    EXPECT_DOUBLE_EQ(st.Shape1.GetError(0), 0.011);
    EXPECT_DOUBLE_EQ(st.W.GetError(0), 0.00031);
    EXPECT_DOUBLE_EQ(st.Y.GetError(0), 0.0018);
    EXPECT_DOUBLE_EQ(st.Bov.GetError(1), 0.005);
    EXPECT_DOUBLE_EQ(mn.Y.GetError(1), 0.0033);
    EXPECT_EQ(st.Atoms[2].Mult, 3);
    EXPECT_EQ(mn.Atoms[0].Mult, 4);
    EXPECT_DOUBLE_EQ(r.Patterns[0].Zero_e, 0.0021);
    EXPECT_DOUBLE_EQ(r.Patterns[1].Zero_e, 0.0035);
    EXPECT_DOUBLE_EQ(r.Patterns[1].Rwp, 5.22);
    EXPECT_DOUBLE_EQ(r.Patterns[1].cRexp, 5.48);
    EXPECT_DOUBLE_EQ(r.Patterns[0].Chi2, 3.41);
    EXPECT_DOUBLE_EQ(st.Density, 5.116);
    EXPECT_DOUBLE_EQ(mn.Density, 5.364);
}

// Phase 1 has no "X and y parameters" for pattern 2; phase 2 has. The block
// of phase 1 must not take phase 2's values.
TEST(SummaryFile, ProfileSectionIsTakenFromItsOwnBlockOnly) {
    TRefinement r;
    SetUpAtomNames(r, 2, {{"Sr1", "Ti1", "O1"}, {"Mn1", "O1"}});
    Read(r, Data / "new-layout", "twopat");
    EXPECT_EQ(r.Phases[0].X.GetError(1), 0.0);
    EXPECT_EQ(r.Phases[0].Y.GetError(1), 0.0);
    EXPECT_EQ(r.Phases[0].U.GetError(1), 0.0);
}

// twopat.sum prints one "Scor:" line for two patterns.
TEST(SummaryFile, PatternsWithoutScorLineGetOne) {
    TRefinement r;
    SetUpAtomNames(r, 2, {{"Sr1"}, {"Mn1"}});
    Read(r, Data / "new-layout", "twopat");
    EXPECT_DOUBLE_EQ(r.Patterns[0].Scor, 1.842);
    EXPECT_DOUBLE_EQ(r.Patterns[1].Scor, 1.0);
}

// Expected values: tests/data/old-layout/single.sum (analysis block, one
// anisotropic atom whose beta esds are printed times 1E4).
TEST(SummaryFile, ReadsTheAnalysisBlockAndBetas) {
    TRefinement r;
    SetUpAtomNames(r, 1, {{"Ba1", "Ti1", "O1", "O2"}});
    r.Patterns[0].Ana = 1;
    r.Phases[0].Atoms[1].Isotropic = false;
    ASSERT_TRUE(Read(r, Data / "old-layout", "single"));
    const TPattern& p = r.Patterns[0];
    const TPhase& ph = r.Phases[0];
    EXPECT_EQ(ph.Atoms[3].Mult, 2);
    EXPECT_DOUBLE_EQ(ph.Atoms[1].Params[apB33].Error, 4.5 * 0.0001);
    EXPECT_DOUBLE_EQ(ph.Atoms[1].Params[apB11].Error, 3.0 * 0.0001);
    EXPECT_EQ(p.IndependentReflections, 58);
    EXPECT_DOUBLE_EQ(p.EffReflP100, 41.5);
    EXPECT_DOUBLE_EQ(p.EffReflP025, 52.8);
    EXPECT_EQ(p.NPGlobal, 8);
    EXPECT_EQ(p.NPProfile, 6);
    EXPECT_EQ(p.NPIntensity, 7);
    EXPECT_DOUBLE_EQ(p.EffRatioP025, 7.5);
    EXPECT_DOUBLE_EQ(p.EffRatioP100, 5.9);
    EXPECT_DOUBLE_EQ(p.EffRatioP050, 6.7);
    EXPECT_EQ(ph.GetSharpReflection(0), (TSharpReflection{22.24, 0.0812, 0.363}));
    EXPECT_EQ(ph.NPIntensity[0], 7);
    EXPECT_EQ(ph.NPProfile[0], 6);
    EXPECT_EQ(ph.GetRefni(0), (TRefni{7.54, 6.74, 5.93}));
    ASSERT_EQ(p.CorrelationAnalysis.size(), 2U);
    EXPECT_EQ(p.CorrelationAnalysis[1], " => Z_Ti1_ph1 and Z_O1_ph1 correlated at  55.0%");
}

TEST(SummaryFile, AnalysisIsSkippedWithoutAna) {
    TRefinement r;
    SetUpAtomNames(r, 1, {{"Ba1", "Ti1", "O1", "O2"}});
    Read(r, Data / "old-layout", "single");
    EXPECT_EQ(r.Patterns[0].IndependentReflections, 0);
    EXPECT_TRUE(r.Patterns[0].CorrelationAnalysis.empty());
}

// Expected values: tests/data/tof/bank.sum, the layout with Gaussian variances.
TEST(SummaryFile, ReadsTimeOfFlightProfileRows) {
    TRefinement r;
    SetUpAtomNames(r, 1, {{"La1", "B1"}});
    ASSERT_TRUE(Read(r, Data / "tof", "bank"));
    const TPhase& ph = r.Phases[0];
    EXPECT_DOUBLE_EQ(ph.U.GetError(0), 0.11);
    EXPECT_DOUBLE_EQ(ph.W.GetError(0), 0.27);
    EXPECT_DOUBLE_EQ(ph.Y.GetError(0), 0.019);
    EXPECT_DOUBLE_EQ(ph.Gam0.GetError(0), 0.004);
    EXPECT_EQ(ph.Atoms[1].Mult, 6);
    EXPECT_DOUBLE_EQ(r.Patterns[0].Zero_e, 0.214);
}

TEST(SummaryFile, MissingFileGivesAReportLine) {
    TRefinement r;
    SetUpAtomNames(r, 1, {{"Ba1"}});
    TUserMessages messages;
    EXPECT_FALSE(ReadSUM(r, {Data / "bad", "absent"}, messages));
    EXPECT_EQ(messages.PhasesReportLines, std::vector<std::string>{"File absent.sum doesn't exist!"});
    EXPECT_EQ(r.Patterns[0].Scor, 0.0);
    EXPECT_TRUE(r.SummaryNotRead);
}

// No line of the atom block begins with the atom's name: its multiplicity is
// not read, nothing is taken from the unrelated lines; unreadable numbers
// become -999.
TEST(SummaryFile, UnknownAtomNameKeepsDefaults) {
    TRefinement r;
    SetUpAtomNames(r, 1, {{"Ba1"}});
    Read(r, Data / "bad", "names-not-found");
    EXPECT_EQ(r.Phases[0].Atoms[0].Mult, MissingInt);
    EXPECT_EQ(r.ParamsCount, -999);
    EXPECT_EQ(r.Patterns[0].Rp, -999.0);
    EXPECT_DOUBLE_EQ(r.Patterns[0].Rwp, 8.44);
    EXPECT_DOUBLE_EQ(r.Patterns[0].Scor, 1.5);
}

// The atom block of dsmo.sum cut down to three anisotropic atoms, each line
// damaged as stated; the values are those printed, the betas' esds times 1E-4.
const char* const DamagedAtomBlocks =
    " => Phase No.  1   DSMO\n"
    " ==> ATOM PARAMETERS:\n"
    "\n"
    "  Name      x     sx       y     sy       z      sz      B   sB   occ. socc.  Mult\n"
    " Mn1     0.00000(   0)  0.50000(   0)  0.00000(   0)  0.000(  0)  0.500(  0)    4\n"
    " O2      0.26770(   0)  0.27740(   0)  0.03510(   0)  0.000(  0)  1.063(  0)    8\n"
    "\n"
    " =>   Anisotropic Betas*1E04\n"
    "\n"
    " Name        B11     B22     B33     B12     B13     B23  \n"
    "            sB11    sB22    sB33    sB12    sB13    sB23  \n"
    "\n"
    " Mn1       -13.5    -5.1    24.4   -35.7    -7.6     5.5\n"
    " Dy1        46.4   125.6     6.7    82.7     0.0     0.0\n"
    "             1.0     2.0     3.0     4.0     5.0     6.0\n"
    " O2        -29.6   165.6   -13.0    21.4    53.2   -20.8\n"
    "             1.5     x.y     3.5     4.5     5.5     6.5\n"
    "\n"
    " ==> PROFILE PARAMETERS FOR PATTERN#  1\n";

// Each atom takes its multiplicity from the line of the atom block that begins
// with its name, and its beta esds from the line below its line of the
// anisotropic block: Dy1 has no line in the atom block, Mn1 no esd line, O2 an
// unreadable esd. What is missing is not read, and never shifts to another atom.
TEST(SummaryFile, AtomBlocksAreReadByName) {
    TRefinement r;
    SetUpAtomNames(r, 1, {{"Mn1", "Dy1", "O2"}});
    for (TAtom& atom : r.Phases[0].Atoms) atom.Isotropic = false;
    ASSERT_TRUE(GetAtomsSUM(r, DecodeText(DamagedAtomBlocks)));
    const std::vector<TAtom>& atoms = r.Phases[0].Atoms;
    EXPECT_EQ(atoms[0].Mult, 4);
    EXPECT_EQ(atoms[1].Mult, MissingInt);
    EXPECT_EQ(atoms[2].Mult, 8);
    for (int b = apB11; b <= apB23; ++b) EXPECT_EQ(atoms[0].Params[b].Error, MissingReal) << b;
    const double dy1[] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    const double o2[] = {1.5, MissingReal, 3.5, 4.5, 5.5, 6.5};
    for (int b = 0; b < 6; ++b) {
        EXPECT_DOUBLE_EQ(atoms[1].Params[apB11 + b].Error, dy1[b] * 1e-4) << b;
        EXPECT_DOUBLE_EQ(atoms[2].Params[apB11 + b].Error, o2[b] == MissingReal ? MissingReal : o2[b] * 1e-4) << b;
    }
}

// Two atoms of one label, as a block pasted twice leaves them: the first takes
// the first line of that label in each block, the second the next one, which
// the summary does not print. Expected values from DamagedAtomBlocks.
TEST(SummaryFile, AtomsOfOneLabelTakeTheirLinesInTurn) {
    TRefinement r;
    SetUpAtomNames(r, 1, {{"Dy1", "O2", "O2"}});
    for (TAtom& atom : r.Phases[0].Atoms) atom.Isotropic = false;
    ASSERT_TRUE(GetAtomsSUM(r, DecodeText(DamagedAtomBlocks)));
    const std::vector<TAtom>& atoms = r.Phases[0].Atoms;
    EXPECT_EQ(atoms[1].Mult, 8);
    EXPECT_EQ(atoms[2].Mult, MissingInt);
    EXPECT_DOUBLE_EQ(atoms[1].Params[apB11].Error, 1.5e-4);
    EXPECT_EQ(atoms[2].Params[apB11].Error, MissingReal);
    EXPECT_DOUBLE_EQ(atoms[0].Params[apB11].Error, 1.0e-4);
}

// A summary whose phase has no atom block gives no multiplicity and no esds.
TEST(SummaryFile, PhaseWithoutAtomBlockReadsNoMultiplicity) {
    TRefinement r;
    SetUpAtomNames(r, 1, {{"Mn1"}});
    r.Phases[0].Atoms[0].Isotropic = false;
    ASSERT_TRUE(GetAtomsSUM(r, DecodeText(" => Phase No.  1   DSMO\n ==> PROFILE PARAMETERS FOR PATTERN#  1\n")));
    EXPECT_EQ(r.Phases[0].Atoms[0].Mult, MissingInt);
    EXPECT_EQ(r.Phases[0].Atoms[0].Params[apB11].Error, MissingReal);
}

TEST(SummaryFile, StrictAnalysisNumberStopsTheAnalysis) {
    TRefinement r;
    SetUpAtomNames(r, 1, {{"Ba1"}});
    r.Patterns[0].Ana = 1;
    EXPECT_FALSE(Read(r, Data / "bad", "truncated-analysis"));
    EXPECT_EQ(r.Patterns[0].NPGlobal, 0);
    EXPECT_DOUBLE_EQ(r.Patterns[0].Scor, 1.5);
    EXPECT_FALSE(r.SummaryNotRead);  // read, if not to its end
}

// The reading steps on the lines of a file that ends inside its correlation lines.
TEST(SummaryFile, CorrelationLinesWithoutEmptyLineKeepWhatWasRead) {
    TRefinement r;
    SetUpAtomNames(r, 1, {{"Ba1"}});
    r.Patterns[0].Ana = 1;
    EXPECT_FALSE(ReadSUMLines(r, LoadTextFile(Data / "bad" / "no-terminator.sum").Lines));
    EXPECT_EQ(r.Patterns[0].IndependentReflections, 58);
    EXPECT_EQ(r.Patterns[0].CorrelationAnalysis.size(), 1U);
}

TEST(SummaryFile, NumberAfterKey) {
    const std::string line = " => Rp:  74.5     Rwp:  82.0     Rexp:    5.28 Chi2:  241.      L.S.";
    EXPECT_DOUBLE_EQ(NumberAfterKey(line, "Rp:"), 74.5);
    EXPECT_DOUBLE_EQ(NumberAfterKey(line, "Chi2:"), 241.0);
    EXPECT_EQ(NumberAfterKey(line, "Dev:"), -999.0);
    EXPECT_EQ(NumberAfterKey("Rp: x", "Rp:"), -999.0);
}

TEST(SummaryFile, EmptyAndGarbageLinesDoNotThrow) {
    TRefinement r;
    SetUpAtomNames(r, 2, {{"A"}, {}});
    r.Patterns[1].Ana = 1;
    for (const char* text : {"", "\n\n", "=> Phase No.  1\nATOM PARAMETERS\nA 1", "Scor:\nScor:\nScor:"})
        EXPECT_NO_THROW(ReadSUMLines(r, DecodeText(text)));
}

struct TRealSum {
    const char* Folder;
    const char* Base;
    std::vector<std::string> Atoms;
    double Rp, Rwp, Chi2, Density, Scor, CellAError;
};

// Expected values: the numbers printed in each real summary.
TEST(SummaryFile, RealFolders) {
    SKIP_WITHOUT_REAL_DATA();
    const std::vector<TRealSum> cases = {
        {"dsmo-xray", "dsmo", {"Mn1", "Dy1", "Sr1", "O1", "O2"}, 74.5, 82.0, 241.0, 6.775, 6.1347, 0.0},
        {"pbso4-neutron-crlf-nul", "pbso4", {"Pb", "S", "O1", "O2", "O3"}, 3.23, 3.87, 4.01, 6.326, 2.9637, 0.00015},
    };
    for (const TRealSum& c : cases) {
        SCOPED_TRACE(c.Folder);
        TRefinement r;
        SetUpAtomNames(r, 1, {c.Atoms});
        r.Patterns[0].Ana = 1;
        Read(r, Real / c.Folder, c.Base);
        EXPECT_DOUBLE_EQ(r.Patterns[0].Rp, c.Rp);
        EXPECT_DOUBLE_EQ(r.Patterns[0].Rwp, c.Rwp);
        EXPECT_DOUBLE_EQ(r.Patterns[0].Chi2, c.Chi2);
        if (c.Density > 0) {
            EXPECT_DOUBLE_EQ(r.Phases[0].Density, c.Density);
        }
        if (c.Scor > 0) {
            EXPECT_DOUBLE_EQ(r.Patterns[0].Scor, c.Scor);
        }
        EXPECT_DOUBLE_EQ(r.Phases[0].CellA.GetError(0), c.CellAError);
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Real)) {
        if (entry.path().extension() != ".sum") continue;
        TRefinement r;
        SetUpAtomNames(r, 1, {{"X1"}});
        r.Patterns[0].Ana = 1;
        EXPECT_NO_THROW(Read(r, entry.path().parent_path(), entry.path().stem().string()));
    }
}

TEST(SummaryFile, RealAnalysisBlock) {
    SKIP_WITHOUT_REAL_DATA();
    TRefinement r;
    SetUpAtomNames(r, 1, {{"Pb", "S", "O1", "O2", "O3"}});
    r.Patterns[0].Ana = 1;
    Read(r, Real / "pbso4-neutron-crlf-nul", "pbso4");
    // pbso4.sum: 198 independent reflections, 102.6 at p=1.00, 7/11/16 parameters.
    EXPECT_EQ(r.Patterns[0].IndependentReflections, 198);
    EXPECT_DOUBLE_EQ(r.Patterns[0].EffReflP100, 102.6);
    EXPECT_EQ(r.Patterns[0].NPGlobal, 7);
    EXPECT_EQ(r.Patterns[0].NPIntensity, 16);
    EXPECT_DOUBLE_EQ(r.Patterns[0].EffRatioP025, 9.9);
    EXPECT_DOUBLE_EQ(r.Phases[0].GetSharpReflection(0).Position, 107.60);
}

}  // namespace
}  // namespace velinor
