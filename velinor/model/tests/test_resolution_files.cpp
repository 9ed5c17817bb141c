#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

#include "refinement_setups.hpp"
#include "velinor/model/control_file.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/profile_file.hpp"
#include "velinor/model/resolution_files.hpp"
#include "velinor/model/text_file.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

const std::filesystem::path Data = TEST_DATA_DIR;
const std::filesystem::path Real = REAL_DATA_DIR;

// twopat.irf, pattern 2 of twopat: the U V W X Y line of the file.
TEST(ResolutionFiles, AngleFileSetsEveryPhase) {
    TRefinement refinement;
    testing::SetUpTwoPatterns(refinement);
    ASSERT_TRUE(ReadResFile(refinement, 1, {Data / "new-layout", "twopat"}));
    for (const TPhase& phase : refinement.Phases) {
        EXPECT_EQ(phase.U.GetValue(1), -0.0412);  // a first value with a minus sign
        EXPECT_EQ(phase.V.GetValue(1), 0.1325);
        EXPECT_EQ(phase.W.GetValue(1), 0.0981);
        EXPECT_EQ(phase.X.GetValue(1), 0.0);
        EXPECT_EQ(phase.Y.GetValue(1), 0.0716);
        EXPECT_EQ(phase.U.GetValue(0), 0.0);
    }
}

// DRXH57.irf: the "U V W X Y Z" line after the keyword lines.
TEST(ResolutionFiles, RealAngleFile) {
    SKIP_WITHOUT_REAL_DATA();
    TRefinement refinement;
    testing::SetUpOnePattern(refinement, 1, 3);
    refinement.GetPattern(0).Res = 1;
    refinement.GetPattern(0).ResFile = (Real / "cw-resolution-file" / "DRXH57.irf").string();
    ASSERT_TRUE(ReadResFile(refinement, 0, {"/nonexistent", "x"}));
    const TPhase& phase = refinement.GetPhase(0);
    EXPECT_EQ(phase.U.GetValue(0), 0.006872);
    EXPECT_EQ(phase.V.GetValue(0), -0.019632);
    EXPECT_EQ(phase.W.GetValue(0), 0.017920);
    EXPECT_EQ(phase.Y.GetValue(0), 0.046185);
}

TEST(ResolutionFiles, PatternsThatTakeNoFile) {
    struct TCase {
        int Uni, Res;
    };
    for (const TCase c : {TCase{0, 0}, TCase{0, 2}, TCase{1, -2}, TCase{1, -6}, TCase{2, 1}}) {
        TRefinement refinement;
        testing::SetUpTwoPatterns(refinement);
        refinement.GetPattern(1).Uni = c.Uni;
        refinement.GetPattern(1).Res = c.Res;
        EXPECT_FALSE(ReadResFile(refinement, 1, {Data / "new-layout", "twopat"})) << c.Uni << c.Res;
        EXPECT_EQ(refinement.GetPhase(0).U.GetValue(1), 0.0);
    }
}

// A file the control file names but the folder lacks is told, with the name
// looked for; where the flags or the name take no file, nothing is looked for.
TEST(ResolutionFiles, ANamedFileThatIsAbsentIsTold) {
    const std::filesystem::path folder = Data / "tof";  // holds bank.irf only
    const struct {
        int Uni, Res;
        const char* ResFile;
        bool Told;  // else nothing is read, and nothing told
    } cases[] = {
        {0, 1, "twopat.irf", true},
        {1, 1, "sub/bank.irf", true},
        {0, 1, "", false},
        {0, 2, "twopat.irf", false},
        {1, -2, "missing.irf", false},
        {1, -6, "missing.irf", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Uni << " " << c.Res << " " << c.ResFile);
        TRefinement refinement;
        testing::SetUpTwoPatterns(refinement);
        TPattern& pattern = refinement.GetPattern(1);
        pattern.Uni = c.Uni;
        pattern.Res = c.Res;
        pattern.ResFile = c.ResFile;
        if (!c.Told) {
            EXPECT_FALSE(ReadResFile(refinement, 1, {folder, "twopat"}));
            continue;
        }
        try {
            ReadResFile(refinement, 1, {folder, "twopat"});
            ADD_FAILURE() << "nothing told";
        } catch (const EUnreadableFile& absent) {
            EXPECT_EQ(absent.what(), fmt::format("File \"{}\" doesn't exist.", (folder / c.ResFile).string()));
        }
        EXPECT_EQ(refinement.GetPhase(0).U.GetValue(1), 0.0);
    }
}

struct TTimeOfFlight : ::testing::Test {
    TRefinement Refinement;
    void SetUp() override {
        Refinement.SetPatternsCount(2);
        Refinement.SetPhasesCount(1);
        for (TPattern& pattern : Refinement.Patterns) {
            pattern.Uni = 1;
            pattern.Res = 1;
            pattern.ResFile = "bank.irf";
        }
        TPhase& phase = Refinement.GetPhase(0);
        phase.U.SetValue(1, 10.0);
        phase.Gam0.SetValue(1, 1.0);
    }
};

// bank.irf: bank 1 D2TOF 7456.12 -1.25 -3.512, SIGMA 77.68 2.01 0.5; bank 2
// ZD2TOF 1.8 5210.44 -0.81, SIGMA 41.2 1.15 0.25, GAMMA 0 1.02 0.05.
TEST_F(TTimeOfFlight, SecondBankGivesPatternTwoItsOwnTerms) {
    ASSERT_TRUE(ReadResFile(Refinement, 1, {Data / "tof", "bank"}));
    const TPattern& pattern = Refinement.GetPattern(1);
    EXPECT_EQ(pattern.ZeroIRF, 1.8);
    EXPECT_EQ(pattern.Lambda1IRF, 5210.44);
    EXPECT_EQ(pattern.Lambda2IRF, -0.81);
    const TPhase& phase = Refinement.GetPhase(0);
    EXPECT_EQ(phase.U.GetValue(1), 10.0 + 41.2);  // the control file's value plus bank 2's
    EXPECT_EQ(phase.V.GetValue(1), 1.15);
    EXPECT_EQ(phase.Y.GetValue(1), 1.02);
    EXPECT_EQ(phase.Gam0.GetValue(1), 1.0 + 0.05);
    EXPECT_EQ(phase.U.GetValue(0), 0.0);
}

TEST_F(TTimeOfFlight, FirstBankWithZeroAsFourthWord) {
    ASSERT_TRUE(ReadResFile(Refinement, 0, {Data / "tof", "bank"}));
    const TPattern& pattern = Refinement.GetPattern(0);
    EXPECT_EQ(pattern.ZeroIRF, -3.512);
    EXPECT_EQ(pattern.Lambda1IRF, 7456.12);
    EXPECT_EQ(pattern.Lambda2IRF, -1.25);
    EXPECT_EQ(Refinement.GetPhase(0).U.GetValue(0), 77.68);
    EXPECT_EQ(Refinement.GetPhase(0).W.GetValue(0), 0.5);
}

TEST_F(TTimeOfFlight, ConstantsStayFromEarlierBankAndThreeWordsKeepZero) {
    const auto lines = TTextLines::FromText(
        "t\nD2TOF 100.0 -1.0 5.0\nEND\nSIGMA 1 2 3\nD2TOF 200.0 -2.0\nEND\n");
    ASSERT_TRUE(ReadResFileLines(Refinement, 1, lines));
    EXPECT_EQ(Refinement.GetPattern(1).Lambda1IRF, 200.0);
    EXPECT_EQ(Refinement.GetPattern(1).ZeroIRF, 5.0);
    const auto noSecond = TTextLines::FromText("t\nZD2TOF 4.0 300.0 -3.0\nEND\nSIGMA 1 2 3\nEND\n");
    ASSERT_TRUE(ReadResFileLines(Refinement, 1, noSecond));
    EXPECT_EQ(Refinement.GetPattern(1).Lambda1IRF, 300.0);
}

TEST(ResolutionFiles, BadNumberRaises) {
    TRefinement refinement;
    testing::SetUpTwoPatterns(refinement);
    refinement.GetPattern(1).ResFile = "bad-number.irf";
    EXPECT_THROW(ReadResFile(refinement, 1, {Data / "bad", "x"}), EVelinorError);
}

TEST(ResolutionFiles, AbsoluteNames) {
    TPattern pattern;
    const TRefinementFiles files{"/work/run", "x"};
    pattern.ResFile = "C:\\data\\inst.irf";
    EXPECT_EQ(ResolutionFileName(pattern, files).Path, std::filesystem::path("C:\\data\\inst.irf"));
    pattern.ResFile = "/srv/inst.irf";
    EXPECT_EQ(ResolutionFileName(pattern, files).Path, std::filesystem::path("/srv/inst.irf"));
    pattern.ResFile = "inst.irf";
    EXPECT_EQ(ResolutionFileName(pattern, files).Path, std::filesystem::path("/work/run/inst.irf"));
}

// The real cecual folder's look-up table (Res 5): its ZD2TOF line is read.
TEST(ResolutionFiles, RealTimeOfFlightTable) {
    SKIP_WITHOUT_REAL_DATA();
    TRefinement refinement;
    testing::SetUpOnePattern(refinement, 1, -3, 1);
    refinement.GetPattern(0).Res = 5;
    refinement.GetPattern(0).ResFile = "TOF_irf_file.irf";
    ASSERT_TRUE(ReadResFile(refinement, 0, {Real / "cecual-tof", "cecual"}));
    EXPECT_EQ(refinement.GetPattern(0).ZeroIRF, 2.921);
    EXPECT_EQ(refinement.GetPattern(0).Lambda1IRF, 6167.24707);
    EXPECT_EQ(refinement.GetPattern(0).Lambda2IRF, -2.28);
}

// ---- phase-contribution files --------------------------------------------

// full1.sub and full2.sub: list form, 1091 lines of x and intensity.
TEST(SubFiles, RealListFiles) {
    SKIP_WITHOUT_REAL_DATA();
    TRefinement refinement;
    testing::SetUpOnePattern(refinement, 2, -3);
    TProfileChart chart;
    TUserMessages messages;
    ASSERT_TRUE(ReadSub(refinement, {Real / "two-phases-sub-list", "full"}, 0,
                        DefaultPhaseColours(), chart, messages));
    ASSERT_EQ(chart.SubSeries.size(), 2u);
    EXPECT_EQ(chart.SubSeries[0].Name, "d_Sub1");
    EXPECT_EQ(chart.SubSeries[0].Points.size(), 1091u);
    EXPECT_EQ(chart.SubSeries[0].Points.front().X, 17.7892);
    EXPECT_EQ(chart.SubSeries[0].Points.front().Y, 2693.7268);
    EXPECT_EQ(chart.SubSeries[0].Colour, DefaultPhaseColours().PhaseColour(0));
    EXPECT_EQ(chart.SubSeries[1].Colour, DefaultPhaseColours().PhaseColour(1));
    EXPECT_EQ(chart.sCalc.LineStyle, TLineStyle::Dotted);
}

// The grid 2 to 130 step 0.02 holds 6401 values, as many as the .prf's points.
TEST(SubFiles, RealGridFileOfMagneticPhase) {
    SKIP_WITHOUT_REAL_DATA();
    TRefinement refinement;
    testing::SetUpOnePattern(refinement, 1, 3);
    refinement.GetPhase(0).Jbt = -10;
    TProfileChart chart;
    TUserMessages messages;
    ASSERT_TRUE(ReadSub(refinement, {Real / "uru2si2-magnetic", "1.0.2_URu0.96Rh0.04Si2"}, 0,
                        DefaultPhaseColours(), chart, messages));
    ASSERT_EQ(chart.SubSeries.size(), 2u);
    EXPECT_TRUE(chart.SubSeries[0].Points.empty());  // no profile drawn: no nuclear part
    ASSERT_EQ(chart.SubSeries[1].Points.size(), 6401u);
    EXPECT_NEAR(chart.SubSeries[1].Points.back().X, 130.0, 1e-9);
}

// The real magnetic phase with its profile: its grid starts at 2.0 as the
// profile's 6401 points do (both files' first lines), so the nuclear part,
// one point short of the profile, lies on the magnetic part's own x values
// and keeps no copy of them. Both are drawn in the phase's colour.
TEST(SubFiles, RealNuclearPartSharesTheMagneticX) {
    SKIP_WITHOUT_REAL_DATA();
    TRefinement refinement;
    TUserMessages messages;
    const TRefinementFiles files{Real / "uru2si2-magnetic", "1.0.2_URu0.96Rh0.04Si2"};
    ASSERT_TRUE(ReadPCR(refinement, files, messages));
    TProfilePreferences preferences;
    preferences.PhaseColours = DefaultPhaseColours();
    TProfileChart chart;
    ASSERT_TRUE(ReadPRFTarvik(refinement, files, 0, preferences, chart, messages));
    ASSERT_EQ(chart.SubSeries.size(), 2u);
    const TChartSeries& nuclear = chart.SubSeries[0];
    const TChartSeries& magnetic = chart.SubSeries[1];
    EXPECT_EQ(nuclear.Name, "d_Sub1_nuc");
    ASSERT_EQ(magnetic.Points.size(), 6401u);
    ASSERT_EQ(nuclear.Points.size(), 6400u);
    EXPECT_TRUE(nuclear.Points.SharesXWith(magnetic.Points));
    EXPECT_EQ(nuclear.Points.back().X, magnetic.Points[6399].X);
    for (const TChartSeries* series : {&nuclear, &magnetic})
        EXPECT_EQ(series->Colour, DefaultPhaseColours().PhaseColour(0)) << series->Name;
    EXPECT_EQ(magnetic.LineStyle, TLineStyle::Dotted);
}

// Nuclear part: Ycalc + offset - magnetic + background, on the profile's x;
// the offset is magnetic - background at the last point outside 0-2.5.
TEST(SubFiles, NuclearPartOfMagneticPhase) {
    TRefinement refinement;
    testing::SetUpOnePattern(refinement, 1, 3);
    refinement.GetPhase(0).Jbt = 10;
    refinement.GetPattern(0).AddExcluded(2.5, 10);
    TProfileChart chart;
    for (double x : {1.0, 2.0, 3.0, 4.0}) {
        chart.sRawCalc.Add(x + 0.5, 100 + x);
        chart.sRawBGR.Add(x + 0.5, 20);
    }
    ReadSubLines(refinement, TTextLines::FromText(" 1.0 1.0 4.0 ! grid\n 30 31 32 33\n"), 0, 0,
                 DefaultPhaseColours(), chart);
    ASSERT_EQ(chart.SubSeries.size(), 2u);
    const TChartSeries& nuclear = chart.SubSeries[0];
    ASSERT_EQ(nuclear.Points.size(), 3u);
    // offset = 31 - 20 (x = 2); point 1: 102 + 11 - 31 + 20 = 102 at x 2.5.
    EXPECT_EQ(nuclear.Points[1].X, 2.5);
    EXPECT_EQ(nuclear.Points[1].Y, 102.0);
    // Half a step off the magnetic part's x, so on x values of its own.
    EXPECT_FALSE(nuclear.Points.SharesXWith(chart.SubSeries[1].Points));
    EXPECT_EQ(chart.SubSeries[1].Points[1].X, 2.0);
}

TEST(SubFiles, GridLineBeyondEndCountsWhole) {
    TRefinement refinement;
    testing::SetUpOnePattern(refinement, 1, 3);
    TProfileChart chart;
    ReadSubLines(refinement, TTextLines::FromText(" 0 1 2 ! g\n 1 2\n 3 4 5 6\n 7\n"), 0, 0,
                 DefaultPhaseColours(), chart);
    EXPECT_EQ(chart.SubSeries[0].Points.size(), 6u);
}

// A file read while a run writes it, stopped inside its last line: none of
// that line is drawn, in the grid form not even the values before the cut,
// and the read is not whole. A last line of blanks alone loses nothing. By
// hand: the grid 0 to 5 step 1 holds six values; the list as many points as
// the profile, three.
TEST(SubFiles, ALastLineWithoutItsLineEndIsNotDrawn) {
    const struct {
        const char* Text;
        std::int64_t Points;
        double LastY;
        bool Whole;
    } cases[] = {
        {" 0 1 5 ! g\n 1 2 3\n 4 5 6", 3, 3, false},
        {" 0 1 5 ! g\n 1 2 3\n 4 5 6\n", 6, 6, true},
        {" 0 1 5 ! g\n 1 2 3\n 4 5 6\n  ", 6, 6, true},
        {" title\n 2 10\n 4 11\n 6 1", 2, 11, false},
        {" title\n 2 10\n 4 11\n 6 12\n", 3, 12, true},
    };
    for (const auto& c : cases) {
        TRefinement refinement;
        testing::SetUpOnePattern(refinement, 1, 3);
        TProfileChart chart;
        for (double x : {2.0, 4.0, 6.0}) chart.sRawCalc.Add(x, 1);
        const TSubRead read = ReadSubLines(refinement, TTextLines::FromText(c.Text), 0, 0, DefaultPhaseColours(), chart);
        EXPECT_EQ(read.Whole, c.Whole) << c.Text;
        EXPECT_EQ(read.Points, c.Points) << c.Text;
        ASSERT_EQ(chart.SubSeries.size(), 1u);
        const TPointList& points = chart.SubSeries[0].Points;
        ASSERT_EQ(points.size(), static_cast<std::size_t>(c.Points)) << c.Text;
        EXPECT_EQ(points[points.size() - 1].Y, c.LastY) << c.Text;
    }
}

// bad-number.sub: a list whose second point reads "abc"; an empty file holds none.
TEST(SubFiles, DamagedFileIsDrawnForWhatItHolds) {
    TRefinement refinement;
    testing::SetUpOnePattern(refinement, 1, 3);
    TProfileChart chart;
    for (double x : {2.0, 4.0, 6.0}) chart.sRawCalc.Add(x, 1);
    TLoadedText bad = LoadTextFile(Data / "bad" / "bad-number.sub");
    const TSubRead damaged = ReadSubLines(refinement, std::move(bad.Lines), 0, 0, DefaultPhaseColours(), chart);
    EXPECT_FALSE(damaged.Whole);
    EXPECT_EQ(damaged.Points, 1);
    EXPECT_EQ(damaged.Expected, 3);
    ASSERT_EQ(chart.SubSeries.size(), 1u);
    EXPECT_EQ(chart.SubSeries[0].Points.size(), 1u);
    const TSubRead empty = ReadSubLines(refinement, TTextLines{}, 0, 0, DefaultPhaseColours(), chart);
    EXPECT_FALSE(empty.Whole);
    EXPECT_EQ(empty.Points, 0);
}

// endless-grid.sub: a step of 1e-300 from 0 to 1 asks for 1e300 points, far more
// than can be counted; a negative step from 0 to 1 never reaches its end.
TEST(SubFiles, GridsThatCannotEndAreDrawnForWhatTheyHold) {
    TRefinement refinement;
    testing::SetUpOnePattern(refinement, 1, 3);
    TProfileChart chart;
    TLoadedText endless = LoadTextFile(Data / "bad" / "endless-grid.sub");
    const TSubRead tiny = ReadSubLines(refinement, std::move(endless.Lines), 0, 0, DefaultPhaseColours(), chart);
    EXPECT_FALSE(tiny.Whole);
    EXPECT_EQ(tiny.Points, 3);
    EXPECT_GT(tiny.Expected, tiny.Points);
    const TSubRead backwards =
        ReadSubLines(refinement, TTextLines::FromText(" 0 -3e-77 1 ! g\n 1 2 3\n"), 0, 0, DefaultPhaseColours(), chart);
    EXPECT_EQ(backwards.Points, 0);
    EXPECT_EQ(backwards.Expected, 0);
}

}  // namespace
}  // namespace velinor
