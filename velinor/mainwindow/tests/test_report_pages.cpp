#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "velinor/mainwindow/report_pages.hpp"
#include "velinor/mainwindow/summary_export.hpp"
#include "velinor/model/number_texts.hpp"
#include "velinor/model/read_driver.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

struct TReports {
    std::array<TReportDocument, 3> Documents;
    TPhaseKinds Kinds;

    TReports()
        : Kinds(CreatePhaseAttributes({&Documents[0].Highlighter, &Documents[1].Highlighter,
                                       &Documents[2].Highlighter},
                                      DefaultPhaseColours(), false, {255, 255, 255})) {}

    void Print(const TRefinement& refinement, const TReportPreferences& preferences = {}) {
        PrintInfoPhases(refinement, preferences, Kinds, Documents[0]);
        PrintInfoProfile(refinement, preferences, Kinds, Documents[1]);
        PrintInfoRefinement(refinement, preferences, Kinds, Documents[2]);
    }
    const std::vector<std::string>& Lines(int report) const { return Documents[report].Lines; }
};

void ReadFixture(TRefinement& refinement, const std::string& folder, const std::string& base,
                 const TReportPreferences& preferences = {}) {
    TUserMessages messages;
    ReadTVK(refinement, {std::filesystem::path(MODEL_DATA_DIR) / folder, base}, messages, preferences);
    ASSERT_GT(refinement.PhasesCount(), 0) << base;
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The golden reports of the fixtures; every value in them was checked by hand
// against the fixture's control file, summary and listing. bank has no listing,
// no-out and no-sum are single without its listing or its summary: what only the
// missing file gives reads "not read".
TEST(ReportPages, GoldenTextsOfTheFixtures) {
    const struct {
        const char* Folder;
        const char* Base;
    } fixtures[] = {{"old-layout", "single"}, {"new-layout", "twopat"}, {"tof", "bank"},
                    {"unread", "no-out"},     {"unread", "no-sum"}};
    const char* reportNames[] = {"phases", "profile", "refinement"};
    for (const auto& fixture : fixtures) {
        TRefinement refinement;
        ReadFixture(refinement, fixture.Folder, fixture.Base);
        TReports reports;
        reports.Print(refinement);
        for (int r = 0; r < 3; ++r) {
            const auto golden = std::filesystem::path(TEST_DATA_DIR) / "reports" /
                                (std::string(fixture.Base) + "-" + reportNames[r] + ".txt");
            EXPECT_EQ(reports.Documents[r].Text() + "\n", FileText(golden)) << golden;
        }
    }
}

// Kinds of the pieces of the first phase's heading line of single.pcr: the
// heading (13 bytes), the name "BaTiO3", the reflection count, ")".
TEST(ReportPages, PiecesOfAPhaseLineCarryThePhaseKinds) {
    TRefinement refinement;
    ReadFixture(refinement, "old-layout", "single");
    TReports reports;
    reports.Print(refinement);
    const TReportDocument& phases = reports.Documents[0];
    ASSERT_EQ(phases.Lines[2], "Phase N. 1: BaTiO3 (number of refl.: 3 <-Pat#1)");
    const TPhaseKinds& k = reports.Kinds;
    const TLineRanges expected = {{k.PhaseKinds[0], 12}, {k.BoldPhaseKinds[0], 18},
                                  {k.PhaseKinds[0], 36}, {k.PhaseKinds[0], 46}, {k.PhaseKinds[0], 47}};
    EXPECT_EQ(phases.Highlighter.GetLineRanges(2), expected);
    const TLineRanges title = {{TextKind, 7}, {k.BoldKind, 7 + static_cast<std::int32_t>(refinement.Title.size())}};
    EXPECT_EQ(phases.Highlighter.GetLineRanges(0), title);
    // The atom header is italic in the phase colour.
    EXPECT_EQ(phases.Highlighter.GetLineRanges(8).front().Kind, k.ItalicPhaseKinds[0]);
}

// Lines of twopat.pcr: MnO contributes to pattern 2 only.
TEST(ReportPages, PhaseWithoutContributionToAPattern) {
    TRefinement refinement;
    ReadFixture(refinement, "new-layout", "twopat");
    TReports reports;
    reports.Print(refinement);
    const auto& phases = reports.Lines(0);
    EXPECT_TRUE(HasLine(phases, "No contribution from this phase <- Pat#1"));
    EXPECT_TRUE(HasLine(phases, "Unit volume:NA <-#1 87.843(9)Å³ <-#2"));
    // The profile report leaves pattern 1 out for MnO.
    const auto& profile = reports.Lines(1);
    const auto mno = std::find(profile.begin(), profile.end(), "Phase name: MnO");
    ASSERT_NE(mno, profile.end());
    EXPECT_EQ(*(mno + 1), "For pattern #2");
}

// Scor of single.sum is 2.3310: the cell's 0.00004 becomes 0.0000932 and
// Biso's 0.021 of Ba1 0.0490; values stay as read. Without a summary (no-sum)
// no Scor was read: the listing's uncertainties stay as they are (Ba1's Biso
// 0.35(2)), and the cell that no-sum.pcr refines (codes 181.00 181.00 191.00)
// has none, as in no-sum-phases.txt.
TEST(ReportPages, ApplyScorScalesUncertaintiesOnly) {
    const struct {
        const char *folder, *base, *cell, *ba1, *rFactors;
    } cases[] = {
        {"old-layout", "single",
         "a = 3.99410(9)Å, b = 3.99410(9)Å, c = 4.0338(1)Å, α = 90.00° β = 90.00° γ = 90.00° <- Pat#1",
         "Ba1     0.0          0.0          0.0          0.35(5)     0.125      1    1.00     1.00      ",
         "R-factors (NOT corrected for background) -> Rp: 6.31 Rwp: 8.44 Rexp: 4.98 Chi2: 2.87 Scor: 2.3310 (applied!)"},
        {"unread", "no-sum",
         "a = 3.9941(not read)Å, b = 3.9941(not read)Å, c = 4.0338(not read)Å, α = 90.00° β = 90.00° γ = 90.00° <- "
         "Pat#1",
         "Ba1     0.0          0.0          0.0          0.35(2)     0.125      not read 1.00     not read  ",
         "R-factors (NOT corrected for background) -> Rp: not read Rwp: not read Rexp: not read Chi2: not read "
         "Scor: not read"},
    };
    const TReportPreferences preferences{2, true};
    for (const auto& c : cases) {
        TRefinement refinement;
        ReadFixture(refinement, c.folder, c.base, preferences);
        TReports reports;
        reports.Print(refinement, preferences);
        const auto& phases = reports.Lines(0);
        EXPECT_EQ(phases[6], c.cell);
        EXPECT_EQ(phases[10], c.ba1);
        EXPECT_TRUE(HasLine(reports.Lines(2), c.rFactors)) << c.base;
    }
}

// The magnetic folder has no listing; its control file names the parent group
// "Parent Space Group:      IT_number:  139" and the BNS number 71.536.
TEST(ReportPages, ParentGroupNumberOfTheControlFileNeedsNoListing) {
    SKIP_WITHOUT_REAL_DATA();
    TRefinement refinement;
    TUserMessages messages;
    ReadTVK(refinement, {std::filesystem::path(REAL_DATA_DIR) / "uru2si2-magnetic", "1.0.2_URu0.96Rh0.04Si2"},
            messages, {});
    TReports reports;
    reports.Print(refinement);
    const auto& phases = reports.Lines(0);
    EXPECT_TRUE(HasLine(phases, "Space group: Im'm'm (71.536); general multiplicity: not read"));
    EXPECT_TRUE(HasLine(phases, "Parent group:  (139)"));
}


// Agreement factors and correlations keep the digits of their files' texts
// (dsmo.sum: "Rp:  74.5  Rwp:  82.0  Rexp:  5.28 Chi2:  241.", dsmo.out:
// "Bragg R-factor:   35.5", "Rf-factor=  34.8"; full.sum: "Rexp:  1.80 Chi2: 0.381E+04", "Rwp:  111.";
// pbso4.sum: "Chi2 (Bragg contrib.):   4.20"), and a composition without
// uncertainty has at most two decimals: dsmo Dy 8 x 0.24522 = 1.96, O 8 x
// (0.50003 + 1.06274) = 12.50, Mn 8 x 0.5 = 4.
TEST(ReportPages, RealFoldersShowTheDigitsOfTheirFiles) {
    SKIP_WITHOUT_REAL_DATA();
    const struct {
        const char *Folder, *Base;
        int Report;
        const char* Line;
    } cases[] = {
        {"dsmo-xray", "dsmo", 2,
         "R-factors (NOT corrected for background) -> Rp: 74.5 Rwp: 82.0 Rexp: 5.28 Chi2: 241 Scor: 6.1347"},
        {"dsmo-xray", "dsmo", 0, "Phase fraction: 100.000% Bragg R-factor: 35.5 RF-factor: 34.8 <- Pat#1"},
        {"dsmo-xray", "dsmo", 0, "Composition: Mn4 Dy1.96 Sr1.96 O12.5  Theoretical density: 6.775 g/cm3"},
        {"two-phases-sub-list", "full", 2,
         "R-factors (NOT corrected for background) -> Rp: 73.8 Rwp: 111 Rexp: 1.80 Chi2: 3810 Scor: 10.7792"},
        {"two-phases-sub-list", "full", 2, "Global user-weigthed Chi2 (Bragg contrib.): 3810"},
        {"pbso4-neutron-crlf-nul", "pbso4", 2, "Global user-weigthed Chi2 (Bragg contrib.): 4.20"},
    };
    for (const auto& c : cases) {
        TRefinement refinement;
        TUserMessages messages;
        ReadTVK(refinement, {std::filesystem::path(REAL_DATA_DIR) / c.Folder, c.Base}, messages, {});
        TReports reports;
        reports.Print(refinement);
        EXPECT_TRUE(HasLine(reports.Lines(c.Report), c.Line)) << c.Base << ": " << c.Line;
    }
}
// A magnetic phase (Jbt 10) whose control file gives no BNS number: nothing
// follows the symbol; with one, it stands in parentheses.
TEST(ReportPages, MagneticSpaceGroupWithoutBNSNumber) {
    for (const auto& [bns, expected] : {std::pair{"", "Space group: F d -3 m; general multiplicity: 48"},
                                        std::pair{"227.131", "Space group: F d -3 m (227.131); general multiplicity: 48"}}) {
        TRefinement refinement;
        refinement.SetPatternsCount(1);
        refinement.SetPhasesCount(1);
        TPhase& phase = refinement.GetPhase(0);
        phase.Jbt = 10;
        phase.SPG = "F d -3 m";
        phase.BNSNumber = bns;
        phase.GenMult = 48;
        TReports reports;
        reports.Print(refinement);
        EXPECT_EQ(reports.Lines(0)[3], expected);
    }
}

// pbso4.pcr holds other values than its run (Pb and S x and z, cell c and W,
// see RunValues.SharedFoldersChangedAfterTheirRuns): the note says so once,
// above the phases, and so once in INFO; each such value is shown with its
// uncertainty not read, every other one with its run's (Pb Biso 1.41663 with
// the listing's 0.02467, cell a with pbso4.sum's 0.00015). Cells padded by
// hand to the table's widths.
TEST(ReportPages, AControlFileChangedAfterItsRunIsSaidOnceAboveThePhases) {
    SKIP_WITHOUT_REAL_DATA();
    TRefinement refinement;
    TUserMessages messages;
    ReadTVK(refinement, {std::filesystem::path(REAL_DATA_DIR) / "pbso4-neutron-crlf-nul", "pbso4"}, messages, {});
    TReports reports;
    reports.Print(refinement);
    const std::string note =
        "The control file \"pbso4.pcr\" holds other values than the run that wrote \"pbso4.sum\" (11/05/2014 "
        "23:29:14): a value that differs from that run's is shown without its uncertainty; the R-factors, volumes, "
        "densities and fractions are that run's.";
    const auto& phases = reports.Lines(0);
    ASSERT_GE(phases.size(), 2u);
    EXPECT_EQ(phases[0], note);
    EXPECT_TRUE(phases[1].starts_with("Title: "));
    const std::string info = InfoFileText(reports.Documents[0].Text(), reports.Documents[1].Text(),
                                          reports.Documents[2].Text());
    EXPECT_EQ(info.find(note), info.rfind(note));
    EXPECT_TRUE(HasLine(phases, "Pb      0.19749(not read) 0.25         0.15719(not read) 1.42(2)     0.5        "
                                "not read 4.00     not read  "));
    EXPECT_TRUE(HasLine(phases, "a = 8.4788(2)Å, b = 5.3967(1)Å, c = 6.998399(not read)Å, α = 90.00° β = 90.00° "
                                "γ = 90.00° <- Pat#1"));
    EXPECT_TRUE(HasLine(reports.Lines(1), "U: 0.156(3) V:-0.456(7) W: 0.409174(not read) X: 0.0 Y: 0.092(2)"));
}

// cecual has no listing: its atoms are shown with the uncertainties of the
// summary's rows ("Cu1 0.00000(   0)  0.00000(   0)  0.63224(   8)  0.655( 11)
// 0.925(  8)    2"), x and y without, as cecual.pcr keeps them fixed.
TEST(ReportPages, AtomsOfARunWithoutListingShowTheSummarysUncertainties) {
    SKIP_WITHOUT_REAL_DATA();
    TRefinement refinement;
    TUserMessages messages;
    ReadTVK(refinement, {std::filesystem::path(REAL_DATA_DIR) / "cecual-tof", "cecual"}, messages, {});
    TReports reports;
    reports.Print(refinement);
    EXPECT_TRUE(HasLine(reports.Lines(0), "Cu1     0.0          0.0          0.63224(8)   0.66(1)     0.925(8)   2    "
                                          "not read not read  "));
    EXPECT_TRUE(refinement.RunDifferenceNote.empty());
}

// An atom whose line the summary's atom block lacks, and a beta esd that the
// summary does not give (GetAtomsSUM): "not read" in their cells, after the
// value whose uncertainty it is, never -999 or a fraction computed with it.
// Cells padded by hand to the table's widths.
TEST(ReportPages, AtomValuesThatTheSummaryDoesNotGive) {
    TRefinement refinement;
    refinement.SetPatternsCount(1);
    refinement.SetPhasesCount(1);
    TPhase& phase = refinement.GetPhase(0);
    phase.GenMult = 8;
    TAtom& atom = phase.AddAtom();
    atom.Name = "Mn1";
    atom.Params[apX] = {0.5, 0};
    atom.Params[apOcc] = {0.5, 0};
    atom.Mult = MissingInt;
    atom.Isotropic = false;
    atom.Params[apB11] = {0.01, 0.001};
    atom.Params[apB22] = {0.02, MissingReal};
    TReports reports;
    reports.Print(refinement);
    const auto& phases = reports.Lines(0);
    EXPECT_TRUE(HasLine(phases, "Mn1     0.5          0.0          0.0          0.0         0.5        not read 4.00     not read  "));
    EXPECT_TRUE(HasLine(phases, "        0.010(1)     0.02(not read) 0.0          0.0          0.0          0.0"
                                "                  "));
}

// A refinement as the control-file reader leaves it when the file lacks the
// blocks of one pattern and one phase: every value of theirs is the readers'
// mark, and the reports write "not read" for it, never -999.
void SetUpNotRead(TRefinement& refinement) {
    refinement.SetPatternsCount(1);
    refinement.SetPhasesCount(1);
    TPattern& pattern = refinement.GetPattern(0);
    for (TReadReal* value : {&pattern.Lambda1, &pattern.Lambda2, &pattern.Ratio, &pattern.Wdt, &pattern.Cthm,
                          &pattern.muR, &pattern.AsyLim, &pattern.Zero})
        *value = MissingReal;
    pattern.Nex = 2;
    pattern.AddExcluded(0, 15);
    pattern.Res = 1;
    pattern.Nor = 1;
    TPhase& phase = refinement.GetPhase(0);
    phase.Name = "-";
    phase.SPG = "-";
    phase.Nvk = 1;
    phase.Contributes[0] = MissingInt;
    phase.ProfileFunction[0] = MissingInt;
    for (TErrorArray* values : {&phase.CellA, &phase.CellB, &phase.CellC, &phase.CellAlpha, &phase.CellBeta,
                                &phase.CellGamma, &phase.Bov, &phase.Shape1, &phase.U, &phase.V, &phase.W,
                                &phase.X, &phase.Y})
        values->SetItem(0, MissingReal, 0.001);  // an esd of the summary beside a value not read
    phase.SetPrefOrientation(0, -1, 1, 0, 0, 0, 0);
    phase.SetPrefOrientation(0, 0, MissingReal, MissingReal, MissingReal, MissingReal, MissingReal);
    phase.SetPropagationVector(-1, MissingReal, MissingReal, MissingReal);
}

TEST(ReportPages, ValuesThatTheControlFileLacksAreNotRead) {
    TRefinement refinement;
    SetUpNotRead(refinement);
    TReports reports;
    reports.Print(refinement);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(reports.Documents[r].Text().find("-999"), std::string::npos) << r;
    const auto& phases = reports.Lines(0);
    EXPECT_EQ(phases[2], "Phase N. 1: not read (number of refl.: not read <-Pat#1)");  // no table listed
    EXPECT_EQ(phases[4], "not read <- Pat#1");  // contribution
    EXPECT_EQ(phases[6], "not read <- Pat#1");  // cell
    EXPECT_EQ(phases[7], "Unit volume:not read <-#1");
    EXPECT_EQ(phases[8], "Overall temp. factor: not read <-#1");
    EXPECT_EQ(phases[9], "Propagation vector 1: [k] = (not read not read not read)");
    const std::vector<std::string> profile = {
        "Phase name: not read",
        "For pattern #1",
        "Using resolution file: not read",
        "Resulotion file type: 1",
        "Profile: not read",
        "Eta(p-v) or m(p-vii): not read",
        "U: not read V: not read W: not read X: not read Y: not read",
        "B-overall: not read",
        "Preferred orientation \"Modified March's model\" -> HKL: not read Coeff: not read Fraction: not read",
    };
    EXPECT_EQ(std::vector<std::string>(reports.Lines(1).begin() + 2, reports.Lines(1).begin() + 11), profile);
    for (const char* line : {"DAT file: not read ", "Lambda1: not read; Lambda2: not read; Ration (L2/L1): not read",
                             "Cut-off of the peak profile tails: not read", "Absorption correction: not read",
                             "Zero shift: not read", "Excluded regions: 0.000 -> 15.000; not read"})
        EXPECT_TRUE(HasLine(reports.Lines(2), line)) << line;
}

// Two atoms as the control-file reader leaves them: a magnetic one of a Jbt 0
// phase, whose atom line holds no Vek, and one of a purely magnetic phase
// whose block was not read, which keeps only its label. Their vector number
// and the second one's MType read "not read", never -999. Rows by hand from
// the cell widths of the moment row (7, 10, 10, 11, 5, 8, 43) and of the
// purely magnetic table (7, 13, 13, 13, 6, 6, 12, 12, 12).
TEST(ReportPages, AMagneticAtomsVectorNumberThatIsNotReadSaysSo) {
    TRefinement refinement;
    refinement.SetPatternsCount(1);
    refinement.SetPhasesCount(2);
    TAtom& fe = refinement.GetPhase(0).AddAtom();
    fe.Name = "Fe1";
    fe.mType = "MFE3";
    fe.N_t = 1;
    fe.Magnetic = true;
    fe.MVec = MissingInt;
    fe.Params[apR1] = {2.5, 0};
    TPhase& magnetic = refinement.GetPhase(1);
    magnetic.Jbt = 1;
    magnetic.PureMagnetic = true;
    TAtom& mn = magnetic.AddAtom();
    mn.Name = "Mn1";
    mn.N_t = mn.MVec = mn.Mult = MissingInt;
    mn.Params.fill({MissingReal, MissingReal});
    TReports reports;
    reports.Print(refinement);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(reports.Documents[r].Text().find("-999"), std::string::npos) << r;
    const auto& phases = reports.Lines(0);
    EXPECT_TRUE(HasLine(phases, "        2.5       0.0       0.0       MFE3   not read" + std::string(43, ' ')))
        << reports.Documents[0].Text();
    const std::string notRead13 = " not read    ", notRead12 = " not read   ";
    EXPECT_TRUE(HasLine(phases, "Mn1    " + notRead13 + notRead13 + notRead13 + "not read" + " not read" + notRead12 +
                                    notRead12 + notRead12))
        << reports.Documents[0].Text();
}

// Integrated intensities whose section is missing: no ratios, no extinctions.
TEST(ReportPages, ScalesThatTheControlFileLacksAreNotRead) {
    TRefinement refinement;
    refinement.SetPatternsCount(1);
    refinement.SetPhasesCount(1);
    refinement.GetPattern(0).Int = 1;
    TPhase& phase = refinement.GetPhase(0);
    phase.Contributes[0] = 1;
    phase.Scales[0].fill(TErrorDouble(MissingReal));
    phase.Extinctions[0].fill(TErrorDouble(MissingReal));
    TReports reports;
    reports.Print(refinement);
    const auto& profile = reports.Lines(1);
    const auto ratios = std::find(profile.begin(), profile.end(),
                                  "Twin/cluster ratio:    Twin1   Twin2   Twin3   Twin4   Twin5   Twin6");
    ASSERT_NE(ratios, profile.end());
    EXPECT_EQ(*(ratios + 1), std::string(20, ' ') + "not read");
    std::string extinctions(23, ' ');
    for (int k = 0; k < 7; ++k) extinctions += "   not read";  // " not read" right-aligned in 11
    EXPECT_EQ(*(ratios + 3), extinctions);
}

// A hand-made refinement of one integrated-intensity pattern.
void SetUpIntegrated(TRefinement& refinement, const TScale& scales) {
    refinement.SetPatternsCount(1);
    refinement.SetPhasesCount(1);
    refinement.GetPattern(0).Int = 1;
    TPhase& phase = refinement.GetPhase(0);
    phase.Name = "CaF2";
    phase.Contributes[0] = 1;
    phase.Scales[0] = scales;
}

std::string TwinRatioLine(const TRefinement& refinement) {
    TReports reports;
    reports.Print(refinement);
    const auto& profile = reports.Lines(1);
    const auto heading = std::find(profile.begin(), profile.end(),
                                   "Twin/cluster ratio:    Twin1   Twin2   Twin3   Twin4   Twin5   Twin6");
    return heading == profile.end() || heading + 1 == profile.end() ? "" : *(heading + 1);
}

// Percentages by hand: 1, 1, 2 of a sum of 4 are 25, 25 and 50 %.
TEST(ReportPages, TwinRatiosArePercentagesOfTheirSum) {
    TRefinement refinement;
    SetUpIntegrated(refinement, {1.0, 1.0, 2.0, 0.0, 0.0, 0.0});
    EXPECT_EQ(TwinRatioLine(refinement), std::string(20, ' ') + "  25.00%  25.00%  50.00%   0.00%   0.00%   0.00%");
}

// Six zero scales: the missing-value mark instead of a division by zero.
TEST(ReportPages, TwinRatiosOfZeroScalesShowTheMissingValue) {
    TRefinement refinement;
    SetUpIntegrated(refinement, {});
    const std::string line = TwinRatioLine(refinement);
    std::string expected(20, ' ');
    for (int k = 0; k < 6; ++k) expected += "-999.00%";
    EXPECT_EQ(line, expected);
}

// Phase 16 (index 15) takes the colour entry of phase 1 again.
TEST(ReportPages, PhasesBeyondTheFifteenthWrapAroundTheColours) {
    TRefinement refinement;
    refinement.SetPatternsCount(1);
    refinement.SetPhasesCount(16);
    TReports reports;
    reports.Print(refinement);
    const TReportDocument& phases = reports.Documents[0];
    const auto heading = std::find_if(phases.Lines.begin(), phases.Lines.end(),
                                      [](const std::string& line) { return line.starts_with("Phase N. 16: "); });
    ASSERT_NE(heading, phases.Lines.end());
    const int line = static_cast<int>(heading - phases.Lines.begin());
    EXPECT_EQ(phases.Highlighter.GetLineRanges(line).front().Kind, reports.Kinds.PhaseKinds[0]);
}

// A volume missing from the listing is computed from the cell: 2 x 3 x 4
// right angles give 24 with ErrorLength decimals and no uncertainty.
TEST(ReportPages, VolumeComputedWhenTheListingHasNone) {
    TRefinement refinement;
    refinement.SetPatternsCount(1);
    refinement.SetPhasesCount(1);
    TPhase& phase = refinement.GetPhase(0);
    phase.Contributes[0] = 1;
    phase.CellA.SetItem(0, 2, 0);
    phase.CellB.SetItem(0, 3, 0);
    phase.CellC.SetItem(0, 4, 0);
    for (TErrorArray* angle : {&phase.CellAlpha, &phase.CellBeta, &phase.CellGamma}) angle->SetItem(0, 90, 0);
    TReports reports;
    reports.Print(refinement, {3, false});
    EXPECT_TRUE(HasLine(reports.Lines(0), "Unit volume: 24.000Å³ <-#1"));
}

// One contributing phase of general multiplicity 8: a cell of a = 5.4311(2) Å,
// a weight fraction of 62.5(3) % and an O1 of occupancy 0.5(15) on a site of
// multiplicity 4.
void SetUpSite(TRefinement& refinement) {
    refinement.SetPatternsCount(1);
    refinement.SetPhasesCount(1);
    refinement.GetPattern(0).Scor = 2;
    TPhase& phase = refinement.GetPhase(0);
    phase.Name = "PbSO4";
    phase.GenMult = 8;
    phase.Contributes[0] = 1;
    phase.WeightFraction.SetItem(0, 62.5, 0.3);
    phase.CellA.SetItem(0, 5.4311, 0.0002);
    TAtom& atom = phase.AddAtom();
    atom.Name = "O1";
    atom.Params[apOcc] = {0.5, 0.0015};
    atom.Mult = 4;
}

std::string AtomRow(const std::vector<std::string>& lines, const std::string& name) {
    const auto row = std::find_if(lines.begin(), lines.end(),
                                  [&](const std::string& line) { return line.starts_with(name + " "); });
    return row == lines.end() ? "" : *row;
}

// Compos. (8 x occupancy) and Frac. (Compos. / 4) by hand: a number that could
// not be read never enters them. An unread uncertainty leaves the value alone,
// an unread value or multiplicity leaves "not read", and so does a row none of
// whose values is read. An occupancy whose uncertainty is not read says so
// after it, "0.5(not read)", which shifts the cells after it.
TEST(ReportPages, SiteCompositionOfNumbersThatCouldNotBeRead) {
    const struct {
        const char* Name;
        std::function<void(TPhase&)> Mark;
        const char* Cells;  // Compos. in 9 characters, Frac. in 11
    } cases[] = {
        {"occupancy uncertainty", [](TPhase& p) { p.Atoms[0].Params[apOcc].Error = MissingReal; },
         " 4.00     1.00      "},
        {"occupancy", [](TPhase& p) { p.Atoms[0].Params[apOcc].Value = MissingReal; }, " not read not read  "},
        {"general multiplicity", [](TPhase& p) { p.GenMult = MissingInt; }, " not read not read  "},
        // A row of which no value is read, as a copy of a block that no row of the listing gives.
        {"every uncertainty of its row",
         [](TPhase& p) {
             for (TAtomParam param : {apX, apY, apZ, apBiso, apOcc}) p.Atoms[0].Params[param].Error = MissingReal;
         },
         " not read not read  "},
        {"site multiplicity 0 and no uncertainty",
         [](TPhase& p) {
             p.Atoms[0].Mult = 0;
             p.Atoms[0].Params[apOcc].Error = MissingReal;
         },
         " 4.00     not read  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRefinement refinement;
        SetUpSite(refinement);
        c.Mark(refinement.GetPhase(0));
        TReports reports;
        reports.Print(refinement);
        const std::string row = AtomRow(reports.Lines(0), "O1");
        ASSERT_GE(row.size(), 94u) << row;
        EXPECT_EQ(row.substr(row.size() - 20), c.Cells);
    }
}

// The readers' mark is never written as a number, nor multiplied: a weight
// fraction and a microstructure average that are not read say so, an
// anisotropy that is not read is left out, and a Scor that is not read is not
// applied (a keeps its 0.0002) and is not said to be.
TEST(ReportPages, ReadValuesThatCouldNotBeReadEnterNoArithmetic) {
    TRefinement refinement;
    SetUpSite(refinement);
    TPhase& phase = refinement.GetPhase(0);
    phase.WeightFraction.SetItem(0, MissingReal, 0.3);
    phase.MicSize.SetItem(0, 1234.5678, MissingReal);
    phase.MicStrain.SetItem(0, MissingReal, 0.5);
    refinement.GetPattern(0).Scor = MissingReal;
    TReports reports;
    reports.Print(refinement, {2, true});
    for (int r = 0; r < 2; ++r) EXPECT_EQ(reports.Documents[r].Text().find("-99"), std::string::npos) << r;
    EXPECT_TRUE(HasLine(reports.Lines(0), "Phase fraction: not read Bragg R-factor: 0 RF-factor: 0 <- Pat#1"));
    EXPECT_NE(reports.Documents[0].Text().find("a = 5.4311(2)Å"), std::string::npos);
    EXPECT_TRUE(HasLine(reports.Lines(1), "Average apparent size (anisotropy): 1234.5678 [Å]"));
    EXPECT_TRUE(HasLine(reports.Lines(1), "Average maximum strain (anisotropy): not read"));
    EXPECT_EQ(reports.Documents[2].Text().find("(applied!)"), std::string::npos);
}

// Fold levels of the phases report of twopat.pcr: "Phase N." opens, the atom
// header nests, the blank line before the next phase closes both.
constexpr TFoldLine PhaseHeading{0, true};
constexpr TFoldLine AtomHeader{1, true};
constexpr TFoldLine InAtomTable{2, false};

TEST(ReportPages, PhasesReportFoldsAtItsHeadings) {
    TRefinement refinement;
    ReadFixture(refinement, "new-layout", "twopat");
    TReports reports;
    reports.Print(refinement);
    TReportDocument& phases = reports.Documents[0];
    phases.Highlighter.SetSections(PhasesSections);
    const std::vector<TFoldLine> folds = phases.Highlighter.FoldLines(phases.Lines);
    ASSERT_EQ(folds.size(), phases.Lines.size());
    for (std::size_t i = 0; i < folds.size(); ++i) {
        const std::string& line = phases.Lines[i];
        const TFoldLine* expected = line.starts_with("Phase N.")  ? &PhaseHeading
                                    : line.starts_with("Name   ") ? &AtomHeader
                                    : line.starts_with("Sr1") || (line == " " && i > 1) ? &InAtomTable
                                                                                        : nullptr;
        if (expected != nullptr) {
            EXPECT_EQ(folds[i], *expected) << i << ": " << line;
        }
    }
}

TEST(ReportPages, RefinementReportWithCorrelationsAndNone) {
    TRefinement refinement;
    refinement.SetPatternsCount(1);
    refinement.SetPhasesCount(1);
    refinement.Mat = 1;
    TReports reports;
    reports.Print(refinement);
    const auto& lines = reports.Lines(2);
    const auto heading = std::find(lines.begin(), lines.end(), "Parameters with Correlation greater that 50%");
    ASSERT_NE(heading, lines.end());
    EXPECT_EQ(*(heading + 1), "NONE");
    EXPECT_EQ(lines.back(), "List of negative FWHM points (0):");
}

// A listing without a cycle line: its count is not read, its convergence is.
TEST(ReportPages, CyclesNotReadFromAListingWithoutCycleLines) {
    TRefinement refinement;
    refinement.SetPatternsCount(1);
    refinement.SetPhasesCount(1);
    refinement.LastCycles = MissingInt;
    refinement.ConvergenceReached = true;
    TReports reports;
    reports.Print(refinement);
    const auto& lines = reports.Lines(2);
    EXPECT_EQ(lines[4], "Last run cycles: not read");
    EXPECT_EQ(lines[5], "Convergence was reached at the last cycle.");
}

// ---- The document, its writer and highlighter ----

// A 12-byte text in k1 extended by 6 bytes in k2: bytes 1-12 in k1, 13-18 in k2.
TEST(ReportDocument, AppendedPiecesEndAtTheLineLength) {
    TReportDocument document;
    TReportWriter writer(document);
    writer.AddInfoLine("Phase N. 1: ", -1);
    writer.AppendInfoText("BaTiO3", -2);
    EXPECT_EQ(document.Highlighter.GetLineRanges(0), (TLineRanges{{-1, 12}, {-2, 18}}));
    const std::vector<TLineToken> tokens = {{0, 12, -1}, {12, 6, -2}};
    EXPECT_EQ(document.Highlighter.ScanLine(0, document.Lines[0]), tokens);
}

TEST(ReportDocument, ScanningCutsAndSkipsRanges) {
    TInfoHighlighter highlighter;
    highlighter.AddRange(0, 4, -1);
    highlighter.AddRange(0, 4, -2);   // empty: ends where the previous one ends
    highlighter.AddRange(0, 30, -3);  // beyond the line's end
    EXPECT_EQ(highlighter.ScanLine(0, "abcdefgh"), (std::vector<TLineToken>{{0, 4, -1}, {4, 4, -3}}));
    highlighter.AddRange(1, 3, -1);
    EXPECT_EQ(highlighter.ScanLine(1, "abcdefgh"), (std::vector<TLineToken>{{0, 3, -1}, {3, 5, TextKind}}));
    EXPECT_EQ(highlighter.ScanLine(5, "plain"), (std::vector<TLineToken>{{0, 5, TextKind}}));
}

TEST(ReportDocument, RangesStaySortedAndEqualEndsKeepTheirOrder) {
    TInfoHighlighter highlighter;
    highlighter.AddRange(2, 9, -1);
    highlighter.AddRange(2, 3, -2);
    highlighter.AddRange(2, 9, -3);
    highlighter.AddRange(2, 0, -4);   // ignored
    highlighter.AddRange(2, -5, -4);  // ignored
    EXPECT_EQ(highlighter.GetLineRanges(2), (TLineRanges{{-2, 3}, {-1, 9}, {-3, 9}}));
    EXPECT_TRUE(highlighter.GetLineRanges(0).empty());
    EXPECT_TRUE(highlighter.GetLineRanges(-1).empty());
    EXPECT_TRUE(highlighter.GetLineRanges(99).empty());
    highlighter.ClearLineRanges(2);
    highlighter.ClearLineRanges(99);
    EXPECT_TRUE(highlighter.GetLineRanges(2).empty());
}

TEST(ReportDocument, CopiedAttributesAreSharedByLook) {
    TInfoHighlighter highlighter;
    const TColor red{255, 0, 0};
    const TTokenKind first = highlighter.CreateTokenID("Phase1", red, std::nullopt, {});
    EXPECT_EQ(first, -1);
    EXPECT_EQ(highlighter.CreateTokenID("Phase2", red, std::nullopt, {}), first);
    EXPECT_EQ(highlighter.CreateTokenID("bold_Phase1", red, std::nullopt, {.Bold = true}), -2);
    EXPECT_EQ(highlighter.CopiedAttributeCount(), 2);
    ASSERT_NE(highlighter.GetCopiedAttribute(-2), nullptr);
    EXPECT_TRUE(highlighter.GetCopiedAttribute(-2)->Style.Bold);
    for (TTokenKind kind : {0, 1, 5, -3, NoAttributeKind}) EXPECT_EQ(highlighter.GetCopiedAttribute(kind), nullptr) << kind;
}

// 15 colours in five styles, and plain bold and italic: 77 attributes, the
// same after a second call.
TEST(ReportDocument, CreatePhaseAttributesReplacesTheOldAttributes) {
    std::array<TReportDocument, 3> documents;
    const std::array<TInfoHighlighter*, 3> highlighters = {&documents[0].Highlighter, &documents[1].Highlighter,
                                                            &documents[2].Highlighter};
    TReportWriter(documents[1]).AddInfoLine("text", -1);
    const TPhaseKinds first = CreatePhaseAttributes(highlighters, DefaultPhaseColours(), false, {255, 255, 255});
    EXPECT_TRUE(documents[1].Highlighter.GetLineRanges(0).empty());
    TSubColors grey = DefaultPhaseColours();
    grey.Entry(1) = {128, 128, 128};
    const TPhaseKinds second = CreatePhaseAttributes(highlighters, grey, true, {255, 255, 255});
    for (const TReportDocument& document : documents) EXPECT_EQ(document.Highlighter.CopiedAttributeCount(), 77);
    EXPECT_EQ(first.BoldKind, -76);
    EXPECT_EQ(second.BoldKind, -76);
    const TTextAttribute* phase1 = documents[2].Highlighter.GetCopiedAttribute(second.PhaseKinds[0]);
    ASSERT_NE(phase1, nullptr);
    // 2*128 + 5*128 + 128 = 1024: black text on the grey background.
    EXPECT_EQ(phase1->Foreground, (TColor{0, 0, 0}));
    EXPECT_EQ(phase1->Background, (TColor{128, 128, 128}));
}

TEST(ReportDocument, SameColourForTwoPhasesSharesTheKind) {
    std::array<TInfoHighlighter, 3> h;
    TSubColors colours = DefaultPhaseColours();
    colours.Entry(2) = colours.Entry(1);
    const TPhaseKinds kinds = CreatePhaseAttributes({&h[0], &h[1], &h[2]}, colours, false, {255, 255, 255});
    EXPECT_EQ(kinds.PhaseKinds[0], kinds.PhaseKinds[1]);
    EXPECT_EQ(kinds.BoldPhaseKinds[0], kinds.BoldPhaseKinds[1]);
    EXPECT_NE(kinds.PhaseKinds[0], kinds.PhaseKinds[2]);
}

// Weights 2R + 5G + B against 1024: yellow 1785 black, blue 255 white.
TEST(ReportDocument, ContrastTextColour) {
    const struct {
        TColor Background, Text;
    } cases[] = {{{255, 255, 0}, {0, 0, 0}}, {{0, 0, 255}, {255, 255, 255}},
                 {{128, 128, 128}, {0, 0, 0}}, {{127, 128, 128}, {255, 255, 255}}};
    for (const auto& c : cases) EXPECT_EQ(ContrastTextColour(c.Background), c.Text);
}

TEST(ReportDocument, SectionsNestTwoDeepAndBlankLinesCloseThem) {
    TInfoHighlighter highlighter;
    highlighter.SetSections(ProfileSections);
    highlighter.SetSections({});  // keeps the headings
    EXPECT_EQ(highlighter.Sections(), ProfileSections);
    const std::vector<std::string> lines = {"Phase name: A", "For pattern #1", "U:", "For pattern #2",
                                            "For dataset #3", " ", "text", "Phase name: B", "", "x"};
    const std::vector<TFoldLine> expected = {{0, true}, {1, true},  {2, false}, {1, true}, {1, true},
                                             {2, false}, {0, false}, {0, true}, {1, false}, {0, false}};
    EXPECT_EQ(highlighter.FoldLines(lines), expected);
}

TEST(ReportDocument, AppendToAnEmptyDocumentStartsALine) {
    TReportDocument document;
    TReportWriter writer(document);
    writer.AppendPlainText("abc");
    ASSERT_EQ(document.Lines, std::vector<std::string>{"abc"});
    EXPECT_EQ(document.Highlighter.GetLineRanges(0), (TLineRanges{{NoAttributeKind, 3}}));
    writer.AddInfoLine("", -1);
    EXPECT_TRUE(document.Highlighter.GetLineRanges(1).empty());
    EXPECT_EQ(document.Text(), "abc\n");
    document.Clear();
    EXPECT_TRUE(document.Lines.empty());
    EXPECT_TRUE(document.Highlighter.GetLineRanges(0).empty());
}

}  // namespace
}  // namespace velinor
