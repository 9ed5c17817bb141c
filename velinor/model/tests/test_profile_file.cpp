#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "refinement_setups.hpp"
#include "velinor/model/control_file.hpp"
#include "velinor/model/profile_file.hpp"
#include "velinor/model/text_file.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

using namespace std::string_view_literals;

const std::filesystem::path Data = TEST_DATA_DIR;
const std::filesystem::path Real = REAL_DATA_DIR;

TRefinementFiles Files(const std::filesystem::path& folder, const std::string& name) {
    return {folder, name};
}

struct TTwoPatterns : ::testing::Test {
    TRefinement Refinement;
    TProfilePreferences Preferences;
    TProfileChart Chart;
    TUserMessages Messages;
    TRefinementFiles TwoPat = Files(Data / "new-layout", "twopat");
    void SetUp() override {
        testing::SetUpTwoPatterns(Refinement);
        Preferences.PhaseColours = DefaultPhaseColours();
        Preferences.ExcludeColor = {255, 0, 0};
    }
    bool Read(int pattern) {
        return ReadPRFTarvik(Refinement, TwoPat, pattern, Preferences, Chart, Messages);
    }
};

// twopat_1.prf: 21 points from 8 to 48, 6 reflections of phase 1, regions
// 0-10 and 140-180, zero 0.0152, SyCos 0.0021, SySin -0.0013.
TEST_F(TTwoPatterns, FormThreeFillsCurvesMarksAndRange) {
    ASSERT_TRUE(Read(0));
    EXPECT_EQ(Chart.sRawData.Points.size(), 21u);
    EXPECT_EQ(Chart.sExclude.Points.size(), 2u);  // x = 8 and 10
    EXPECT_EQ(Chart.sData.Points.size(), 19u);
    EXPECT_EQ(Chart.sBragg.Points.size(), 6u);
    // Hand calculation: 8 - (0.0152 - 0.0013 sin 8° + 0.0021 cos 4°).
    EXPECT_NEAR(Chart.sRawData.Points.front().X, 7.98288604, 1e-8);
    // The reflection's own position gives its shift: 22.7522 - 0.01675596.
    EXPECT_NEAR(Chart.sBragg.Points.front().X, 22.73544403, 1e-8);
    EXPECT_EQ(Chart.sBragg.Label(0), "0:1:1:0:0");
    ASSERT_EQ(Chart.BraggSeries.size(), 1u);  // MnO does not contribute to pattern 1
    EXPECT_EQ(Chart.BraggSeries[0].Name, "d_Braggs0");
    EXPECT_EQ(Chart.BraggSeries[0].Points.size(), 6u);
    // Lowest and highest Yobs of the lines with x >= 12 in the file.
    EXPECT_EQ(Refinement.GetPattern(0).Min, 100.0);
    EXPECT_EQ(Refinement.GetPattern(0).Max, 1277.2);
    EXPECT_EQ(Chart.sExclude.Colour, (TColor{255, 0, 0}));
    EXPECT_TRUE(Chart.sExclude.Active);
    EXPECT_FALSE(Chart.sRawData.Active);
    EXPECT_FALSE(Chart.sBragg.Active);
}

TEST_F(TTwoPatterns, RedrawAddsNoExcludedRegionTwice) {
    ASSERT_TRUE(Read(0));
    ASSERT_TRUE(Read(0));
    EXPECT_EQ(Refinement.GetPattern(0).ExcludedCount(), 2);
}

TEST_F(TTwoPatterns, MissingReflectionOfSecondWavelengthAsksForIoc2) {
    ASSERT_TRUE(Read(0));
    const std::string_view kAlpha2 = Chart.BraggSeries[0].Label(1);
    EXPECT_NE(kAlpha2.find("<font color=\"red\">Add <b>Ioc = 2</b> for more info for "
                           "λ<sub>2</sub>!</font>"),
              std::string_view::npos);
    EXPECT_EQ(Chart.BraggSeries[0].Label(0).find("Ioc = 2"), std::string_view::npos);
}

// twopat1_1.sub: grid 8 to 48 step 2, 21 values, the last one at x = End.
TEST_F(TTwoPatterns, IprAboveOneDrawsTheContributionFiles) {
    ASSERT_TRUE(Read(0));
    ASSERT_EQ(Chart.SubSeries.size(), 1u);
    EXPECT_EQ(Chart.SubSeries[0].Name, "d_Sub1");
    EXPECT_EQ(Chart.SubSeries[0].Points.size(), 21u);
    EXPECT_EQ(Chart.SubSeries[0].Points.back().Y, 90.0);
    EXPECT_EQ(Chart.sCalc.LineStyle, TLineStyle::Dotted);
}

// twopat_2.prf: 30 points from 2 to 60, zero -0.0431, region 0-5, three
// reflections at level 0 (SrTiO3) and four at level -40 (MnO).
TEST_F(TTwoPatterns, FormMinusThreeGivesEachPhaseItsLevel) {
    // h k l Mult Code WaveID IVK, X Yobs Ycalc Sigma d Ymag H1 H2 H3.
    const TBraggReflection satellite{1, 0, 0, 8, 1, 1, 1, 0, 140.2, 150, 0, 2.6806, 150,
                                     1.5, 0.5, 0.5};
    Refinement.GetPhase(1).GetHKL(1).Add(satellite);
    ASSERT_TRUE(Read(1));
    EXPECT_EQ(Chart.sRawData.Points.size(), 30u);
    EXPECT_EQ(Chart.sExclude.Points.size(), 2u);
    EXPECT_NEAR(Chart.sRawData.Points.front().X, 2.0431, 1e-12);
    EXPECT_EQ(Refinement.GetPattern(1).Min, 48.0);
    EXPECT_EQ(Refinement.GetPattern(1).Max, 1139.1);
    ASSERT_EQ(Chart.BraggSeries.size(), 2u);
    EXPECT_EQ(Chart.BraggSeries[0].Points.size(), 3u);
    ASSERT_EQ(Chart.BraggSeries[1].Points.size(), 4u);
    EXPECT_EQ(Chart.BraggSeries[1].Points[0].Y, -40.0);
    // The hint pieces of the formats, with the row's values by hand.
    EXPECT_EQ(Chart.BraggSeries[1].Label(1),
              "<i>Phase name:</i> <font color=\"#2CA02C\"><b>MnO</b></font><br>"
              "<i>Reflection:</i> <b>1 0 0</b> <i>Multiplicity:</i> <b>8</b><br>"
              "<i>Modulation HKL:</i> (<b>1.5 0.5 0.5</b>) "
              "<i>k<sub><b>1</b></sub></i> = (<b>0.5 0.5 0.5</b>)<br>"
              "I<sub>obs</sub>: <b>140.2</b> I<sub>calc</sub>: <b>150.0</b> "
              "I<sub>mag</sub>: <b>150.0</b> (100.0%)<br>"
              "<i>Type:</i> <b>pure magnetic</b>; <i> λ<sub>ID</sub>:</i> <b>1</b><br>"
              "<i>2θ(°)/TOF(μs):</i> <b>34.6365</b> <i>d:</i> <b>2.6806</b> Å<br>");
    // d_Sub1 (list), then MnO's nuclear part and its magnetic part (grid).
    ASSERT_EQ(Chart.SubSeries.size(), 3u);
    EXPECT_EQ(Chart.SubSeries[1].Name, "d_Sub2_nuc");
    EXPECT_EQ(Chart.SubSeries[1].Title, "MnO - nuclear");
    EXPECT_EQ(Chart.SubSeries[1].Points.size(), 29u);  // the profile's last point has none
    EXPECT_EQ(Chart.SubSeries[2].Title, "MnO - magnetic");
    EXPECT_EQ(Chart.SubSeries[2].LineStyle, TLineStyle::Dotted);
}

// A phase colour that has a name ("clRed") is written as the HTML colour too.
TEST_F(TTwoPatterns, NamedPhaseColourIsWrittenAsHtml) {
    Preferences.PhaseColours.Entries[0] = {255, 0, 0};
    ASSERT_TRUE(Read(0));
    EXPECT_TRUE(Chart.BraggSeries[0].Label(0).starts_with(
        "<i>Phase name:</i> <font color=\"#FF0000\"><b>SrTiO3</b></font><br>"));
}

TEST_F(TTwoPatterns, UnsupportedPrfIsRefused) {
    Refinement.GetPattern(0).Prf = 1;
    EXPECT_FALSE(Read(0));
    EXPECT_EQ(Messages.StatusText, "At the moment supprot just for Prf=3/-3 (You have 1).");
    EXPECT_EQ(Chart.Title, Messages.StatusText);
}

TEST_F(TTwoPatterns, MissingFileIsReported) {
    TwoPat.CurrentFileName = "nothing";
    EXPECT_FALSE(Read(1));
    EXPECT_EQ(Messages.StatusText, "File nothing_2.prf doesn't exist!");
}

// With one pattern the profile is "<name>.prf", or "<name>_1.prf" in its
// absence: the file missing is the one that a one-pattern run writes.
TEST_F(TTwoPatterns, TheMissingProfileOfOnePatternIsNamedAsTheRunWritesIt) {
    Refinement.SetPatternsCount(1);
    TwoPat.CurrentFileName = "nothing";
    EXPECT_FALSE(Read(0));
    EXPECT_EQ(Messages.StatusText, "File nothing.prf doesn't exist!");
}

TEST(ProfileFile, OnePatternPrefersTheUnnumberedFile) {
    SKIP_WITHOUT_REAL_DATA();
    TRefinement refinement;
    testing::SetUpOnePattern(refinement, 1, 3);
    const auto files = Files(Real / "dsmo-xray", "dsmo");
    EXPECT_EQ(ProfileFileName(refinement, files, 0).Path, Real / "dsmo-xray" / "dsmo.prf");
    refinement.SetPatternsCount(2);
    EXPECT_EQ(ProfileFileName(refinement, files, 0).Path, Real / "dsmo-xray" / "dsmo_1.prf");
}

struct TInlineProfile {
    TRefinement Refinement;
    TProfileChart Chart;
    TUserMessages Messages;
    bool Read(const char* text, int phases = 1) {
        testing::SetUpOnePattern(Refinement, phases, 3);
        return ReadPRFLines(Refinement, TTextLines::FromText(text), {"/nonexistent", "x"}, 0,
                            {true, {}, DefaultPhaseColours()}, Chart, Messages);
    }
};

// Line 3 ends in a blank; the next line's number is no region count.
TEST(ProfileFile, TrailingBlankOnCountsLine) {
    TInlineProfile profile;
    ASSERT_TRUE(profile.Read("t\n 1 2 1.0 1.0 0.0 0.0 0.0 0\n 0 0 1 \n 0.0 12.0\n h\n"
                             " 10 1 1 0 1\n 12 2 2 0 1\n"));
    ASSERT_EQ(profile.Refinement.GetPattern(0).ExcludedCount(), 1);
    EXPECT_EQ(profile.Refinement.GetPattern(0).GetExcluded(0).High, 12.0);
    EXPECT_EQ(profile.Chart.sExclude.Points.size(), 2u);
    EXPECT_EQ(profile.Chart.sObsCalc.Tag, 0);  // every point excluded: the mean of nothing
}

// Two reflections at one position share one mark; the type piece is the first's.
TEST(ProfileFile, ReflectionsAtOnePositionShareAMark) {
    TInlineProfile profile;
    ASSERT_TRUE(profile.Read("t\n 1 2 1.0 1.0 0.0 0.0 0.0 0\n 2 0 0\n h\n"
                             " 10 1 1 0 1\n 12 2 2 0 1\n"
                             " 20.0 0 \t(  1  0  0)\t  0  1\n 20.0 0 \t(  0 -1  0)\t  0  2\n"));
    ASSERT_EQ(profile.Chart.BraggSeries.size(), 1u);
    ASSERT_EQ(profile.Chart.BraggSeries[0].Points.size(), 1u);
    EXPECT_EQ(profile.Chart.BraggSeries[0].Label(0),
              "<i>Phase name:</i> <font color=\"#1F77B4\"><b>Phase1</b></font><br>"
              "<i>Reflection:</i> <b>1 0 0</b> <br><i>Reflection:</i> <b>0 -1 0</b> <br>"
              "<i>Type:</i> <b>pure nuclear</b>; <i> λ<sub>ID</sub>:</i> <b>1</b><br>"
              "<i>2θ(°)/TOF(μs):</i> <b>20.0000</b> <br>"
              "<font color=\"red\">Add Ioc = 1 or 2 for more info!</font>");
}

TEST(ProfileFile, PhaseWithoutTickLevelGetsNoMarks) {
    TInlineProfile profile;
    ASSERT_TRUE(profile.Read("t\n 2 1 1.0 1.0 0.0 0.0 0.0 0\n 1 0 0 0 0\n h\n 10 1 1 0 1\n"
                             " 20.0 0 \t(  1  0  0)\t  0  1\n",
                             2));
    ASSERT_EQ(profile.Chart.BraggSeries.size(), 2u);
    EXPECT_EQ(profile.Chart.BraggSeries[0].Points.size(), 1u);
    EXPECT_TRUE(profile.Chart.BraggSeries[1].Points.empty());
}

// A file whose header cannot be read draws nothing; one whose points stop
// making sense draws those before. Both say so. bad-number.prf: its third
// point reads "1O5.0"; its header announces 21 points and 6 reflections.
TEST(ProfileFile, DamagedFilesAreDrawnForWhatTheyHold) {
    const struct {
        const char* Name;
        bool Drawn;
        std::size_t Points;
        const char* Note;
    } cases[] = {
        {"empty.prf", false, 0, "its header cannot be read, nothing is drawn"},
        {"truncated-header.prf", false, 0, "its header cannot be read, nothing is drawn"},
        {"bad-number.prf", true, 2, "2 of its 21 points and 0 of its 6 reflections are drawn"},
    };
    for (const auto& c : cases) {
        TInlineProfile profile;
        testing::SetUpOnePattern(profile.Refinement, 2, 3);
        const TLoadedText loaded = LoadTextFile(Data / "bad" / c.Name);
        EXPECT_EQ(ReadPRFLines(profile.Refinement, loaded.Lines, {"/nonexistent", "x"}, 0, {}, profile.Chart,
                               profile.Messages),
                  c.Drawn)
            << c.Name;
        EXPECT_EQ(profile.Chart.sRawData.Points.size(), c.Points) << c.Name;
        const std::string note = IncompleteFileNote("x.prf", c.Note);  // one pattern's name
        EXPECT_EQ(profile.Messages.StatusText, note) << c.Name;
        EXPECT_EQ(profile.Chart.Title, note) << c.Name;
    }
    TInlineProfile oversized;
    EXPECT_FALSE(oversized.Read("t\n 2000000000 2000000000 1 1 0 0 0\n 1 0 0\n"));
}

// One phase, three points with the zero 0.5 and no 2θ terms, the first in
// the region 0..11; CR LF line ends, a NUL inside a number and a reflection
// text with "é" in Windows-1252, as the title has it, so the whole file is
// Windows-1252. By hand: the points at 10, 12 and 14, the mark at 20.
constexpr std::string_view SmallProfile =
    "t\xE9tre\r\n 1 3 1.0 1.0 0.5 0.0 0.0 0\r\n 1 0 1\r\n 0.0 11.0\r\n h\r\n"
    " 10.5 1 2 3 4\r\n 12.5 5 6 7 8\r\n 14.5 9\0 10 11 12\r\n"
    " 20.5 0 \t(  1  0  0)\t  0  1\xE9\r\n"sv;

void ExpectSmallProfile(const TInlineProfile& profile, const std::string& how) {
    const TProfileChart& chart = profile.Chart;
    const auto points = [](const TChartSeries& series) {
        std::vector<std::pair<double, double>> xy;
        for (const TChartPoint& p : series.Points) xy.emplace_back(p.X, p.Y);
        return xy;
    };
    using TPoints = std::vector<std::pair<double, double>>;
    EXPECT_EQ(points(chart.sRawData), (TPoints{{10, 1}, {12, 5}, {14, 9}})) << how;
    EXPECT_EQ(points(chart.sRawBGR), (TPoints{{10, 4}, {12, 8}, {14, 12}})) << how;
    EXPECT_EQ(points(chart.sExclude), (TPoints{{10, 1}})) << how;
    EXPECT_EQ(points(chart.sData), (TPoints{{12, 5}, {14, 9}})) << how;
    EXPECT_EQ(points(chart.sCalc), (TPoints{{12, 6}, {14, 10}})) << how;
    EXPECT_EQ(points(chart.sObsCalc), (TPoints{{12, 7}, {14, 11}})) << how;
    EXPECT_EQ(points(chart.sBGR), (TPoints{{12, 8}, {14, 12}})) << how;
    EXPECT_EQ(chart.sObsCalc.Tag, 9) << how;  // the mean of 7 and 11
    EXPECT_EQ(points(chart.sBragg), (TPoints{{20, 0}})) << how;
    EXPECT_EQ(chart.sBragg.Label(0), "0:1\xC3\xA9:1:0:0") << how;
    EXPECT_EQ(profile.Refinement.GetPattern(0).Min, 5) << how;
    EXPECT_EQ(profile.Refinement.GetPattern(0).Max, 9) << how;
}

// Read in pieces of every size, the file gives what it gives loaded whole.
TEST(ProfileFile, PiecesOfAnySizeGiveTheWholeFile) {
    TInlineProfile whole;
    testing::SetUpOnePattern(whole.Refinement, 1, 3);
    ASSERT_TRUE(ReadPRFLines(whole.Refinement, DecodeText(SmallProfile), {"/nonexistent", "x"}, 0,
                             {true, {}, DefaultPhaseColours()}, whole.Chart, whole.Messages));
    ExpectSmallProfile(whole, "whole");
    for (std::size_t piece = TTextFilePieces::MinPieceBytes; piece <= SmallProfile.size() + 1; ++piece) {
        TInlineProfile profile;
        testing::SetUpOnePattern(profile.Refinement, 1, 3);
        TTextFilePieces pieces = TTextFilePieces::FromBytes(SmallProfile, piece);
        ASSERT_TRUE(ReadPRFPieces(profile.Refinement, pieces, {"/nonexistent", "x"}, 0,
                                  {true, {}, DefaultPhaseColours()}, profile.Chart, profile.Messages));
        ExpectSmallProfile(profile, "pieces of " + std::to_string(piece));
    }
}

// A file whose points stop making sense keeps those read, recoded as the
// whole file would be: the byte 0xE9 after the damage still decides.
TEST(ProfileFile, APieceReadStaysWhenALineCannotBeRead) {
    const std::string damaged = std::string(SmallProfile.substr(0, SmallProfile.find(" 12.5"))) +
                                " 12.5 x 6 7 8\r\n 20.5 0 \t(  1  0  0)\t  0  1\xE9\r\n";
    TInlineProfile profile;
    testing::SetUpOnePattern(profile.Refinement, 1, 3);
    TTextFilePieces pieces = TTextFilePieces::FromBytes(damaged, 8);
    EXPECT_TRUE(ReadPRFPieces(profile.Refinement, pieces, {"/nonexistent", "x"}, 0, {}, profile.Chart,
                              profile.Messages));
    EXPECT_EQ(profile.Chart.sRawData.Points.size(), 1u);
    EXPECT_EQ(profile.Chart.sExclude.Points.size(), 1u);
    EXPECT_TRUE(profile.Chart.sData.Points.empty());
    EXPECT_EQ(profile.Messages.StatusText,
              IncompleteFileNote("x.prf", "1 of its 3 points and 0 of its 1 reflections are drawn"));
}

// A file read while a run writes it, stopped inside its last line: nothing of
// that line is drawn, read whole or in pieces, and the note says what is. A
// last line of blanks alone loses nothing. Counts by hand from the texts.
TEST(ProfileFile, ALastLineWithoutItsLineEndIsNotDrawn) {
    constexpr std::string_view minusThree =
        "t\n 1 2 1.0 1.0 0.0 0.0 0.0 0\n 1 0 0\n 2Theta Yobs Ycal Yobs-Ycal Backg Bragg Posr (hkl) K\n"
        " 10 1 2 3 4 20.0 0 (  1  0  0) 0 1\n 12 5 6 7 8"sv;
    const std::string minusThreeWhole = std::string(minusThree) + "\n  ";
    const std::string smallCut(SmallProfile.substr(0, SmallProfile.size() - 2));
    const struct {
        std::string_view Text;
        std::size_t Points, Reflections;
        const char* Drawn;  // nullptr: all of it, and no note
    } cases[] = {
        {smallCut, 3, 0, "3 of its 3 points and 0 of its 1 reflections are drawn"},  // form 3, in the reflection
        {"t\n 1 2 1.0 1.0 0.0 0.0 0.0 0\n 0 0 0\n h\n 10 1 2 3 4\n 12 5 6 7 8"sv, 1, 0,
         "1 of its 2 points and 0 of its 0 reflections are drawn"},  // form 3, in the last point
        {minusThree, 1, 1, "1 of its 2 points and 1 of its 1 reflections are drawn"},
        {minusThreeWhole, 2, 1, nullptr},
    };
    for (const auto& c : cases) {
        const std::string note = c.Drawn ? IncompleteFileNote("x.prf", c.Drawn) : "";
        const auto expect = [&](const TInlineProfile& profile, const std::string& how) {
            EXPECT_EQ(profile.Chart.sRawData.Points.size(), c.Points) << how << c.Text;
            EXPECT_EQ(profile.Chart.sBragg.Points.size(), c.Reflections) << how << c.Text;
            EXPECT_EQ(profile.Messages.StatusText, note) << how << c.Text;
            EXPECT_EQ(profile.Chart.Title, note) << how << c.Text;
        };
        TInlineProfile whole;
        testing::SetUpOnePattern(whole.Refinement, 1, 3);
        EXPECT_TRUE(ReadPRFLines(whole.Refinement, DecodeText(c.Text), {"/nonexistent", "x"}, 0, {}, whole.Chart,
                                 whole.Messages));
        expect(whole, "whole: ");
        for (std::size_t piece = TTextFilePieces::MinPieceBytes; piece <= c.Text.size() + 1; piece += 7) {
            TInlineProfile profile;
            testing::SetUpOnePattern(profile.Refinement, 1, 3);
            TTextFilePieces pieces = TTextFilePieces::FromBytes(c.Text, piece);
            EXPECT_TRUE(ReadPRFPieces(profile.Refinement, pieces, {"/nonexistent", "x"}, 0, {}, profile.Chart,
                                      profile.Messages));
            expect(profile, "pieces of " + std::to_string(piece) + ": ");
        }
    }
}

// A chart read into again without being cleared holds both files' points.
TEST(ProfileFile, ReadingIntoAFilledChartAppends) {
    TInlineProfile profile;
    testing::SetUpOnePattern(profile.Refinement, 1, 3);
    for (int read = 0; read < 2; ++read)
        ASSERT_TRUE(ReadPRFLines(profile.Refinement, DecodeText(SmallProfile), {"/nonexistent", "x"}, 0, {},
                                 profile.Chart, profile.Messages));
    EXPECT_EQ(profile.Chart.sRawData.Points.size(), 6u);
    ASSERT_EQ(profile.Chart.sData.Points.size(), 4u);
    EXPECT_EQ(profile.Chart.sData.Points[2].X, 12);
    EXPECT_EQ(profile.Chart.sBGR.Points[3].Y, 12);
    EXPECT_EQ(profile.Chart.sExclude.Points.size(), 2u);
}

// The drawn curves, the excluded points among them, are rows of the raw
// curves and no copies: a long profile is held once. SmallProfile by hand:
// row 0 lies in the excluded region, rows 1 and 2 outside it.
TEST(ProfileFile, DrawnCurvesAreRowsOfTheRawCurves) {
    TInlineProfile profile;
    testing::SetUpOnePattern(profile.Refinement, 1, 3);
    ASSERT_TRUE(ReadPRFLines(profile.Refinement, DecodeText(SmallProfile), {"/nonexistent", "x"}, 0, {},
                             profile.Chart, profile.Messages));
    const TProfileChart& chart = profile.Chart;
    const std::vector<std::size_t> kept{1, 2}, excluded{0};
    const std::tuple<const TChartSeries&, const TChartSeries&, const std::vector<std::size_t>&> cases[] = {
        {chart.sData, chart.sRawData, kept},       {chart.sCalc, chart.sRawCalc, kept},
        {chart.sObsCalc, chart.sRawObsCalc, kept}, {chart.sBGR, chart.sRawBGR, kept},
        {chart.sExclude, chart.sRawData, excluded}};
    for (const auto& [drawn, raw, rows] : cases) {
        ASSERT_EQ(drawn.Points.size(), rows.size()) << drawn.Name;
        EXPECT_TRUE(drawn.Points.SharesPointsWith(raw.Points)) << drawn.Name;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(drawn.Points[i].X, raw.Points[rows[i]].X) << drawn.Name << " " << i;
            EXPECT_EQ(drawn.Points[i].Y, raw.Points[rows[i]].Y) << drawn.Name << " " << i;
        }
    }
    // The four raw curves hold their positions once.
    for (const TChartSeries* raw : {&chart.sRawCalc, &chart.sRawObsCalc, &chart.sRawBGR})
        EXPECT_TRUE(raw->Points.SharesXWith(chart.sRawData.Points)) << raw->Name;
}

// The zero alone when there are no 2θ terms; a zero of -0 takes the sum,
// whose terms of +0 make it +0.
TEST(ProfileFile, ShiftWithoutTwoThetaTerms) {
    const TPositionShift shift{false, true, 0.5, 0, 0};
    EXPECT_EQ(shift(12.5), 0.5);
    const TPositionShift none{false, true, 0.0, 0, 0};
    EXPECT_EQ(none(12.5), 0.0);
    EXPECT_FALSE(std::signbit(none(-12.5)));
    const TPositionShift negativeZero{false, true, -0.0, 0, 0};
    EXPECT_FALSE(std::signbit(negativeZero(30)));
    const TPositionShift withSin{false, true, 0.5, 0, 0.25};
    EXPECT_DOUBLE_EQ(withSin(30), 0.5 + 0.25 * std::sin(30 * std::numbers::pi / 180));
}

// The real folders: point and reflection counts are the file's own header
// numbers, first points its first data line less the zero of its line 2.
struct TRealCase {
    const char* Folder;
    const char* Name;
    std::size_t Points, Reflections;
    double FirstX;
    int Excluded;
};

TEST(ProfileFile, RealFoldersRead) {
    SKIP_WITHOUT_REAL_DATA();
    const TRealCase cases[] = {
        {"y2o3-xray-new-layout", "Y2O3", 7345, 416, 3.12, 2},
        {"dsmo-xray", "dsmo", 5495, 362, 10.12, 2},
        {"cvo-xray-prf-minus3", "CVOSc", 4145, 448, 15.123 + 0.00642, 0},
        {"cecual-tof", "cecual", 3693, 393, 3001.5891 - 2.921, 2},
        {"two-phases-sub-list", "full", 1091, 946, 17.47 + 0.3192, 0},
        {"uru2si2-magnetic", "1.0.2_URu0.96Rh0.04Si2", 6401, 286, 2.0, 2},
    };
    for (const TRealCase& c : cases) {
        TRefinement refinement;
        TUserMessages messages;
        const auto files = Files(Real / c.Folder, c.Name);
        ASSERT_TRUE(ReadPCR(refinement, files, messages)) << c.Folder;
        refinement.GetPattern(0).Excluded.clear();
        TProfileChart chart;
        ASSERT_TRUE(ReadPRFTarvik(refinement, files, 0, {}, chart, messages)) << c.Folder;
        EXPECT_EQ(chart.sRawData.Points.size(), c.Points) << c.Folder;
        EXPECT_EQ(chart.sBragg.Points.size(), c.Reflections) << c.Folder;
        EXPECT_NEAR(chart.sRawData.Points.front().X, c.FirstX, 1e-9) << c.Folder;
        EXPECT_EQ(refinement.GetPattern(0).ExcludedCount(), c.Excluded) << c.Folder;
    }
}

TEST(ProfileFile, PrfOneFileIsNotRead) {
    SKIP_WITHOUT_REAL_DATA();
    TRefinement refinement;
    TUserMessages messages;
    TProfileChart chart;
    const auto files = Files(Real / "pbso4-neutron-crlf-nul", "pbso4");
    ASSERT_TRUE(ReadPCR(refinement, files, messages));
    EXPECT_FALSE(ReadPRFTarvik(refinement, files, 0, {}, chart, messages));
    EXPECT_EQ(messages.StatusText, "At the moment supprot just for Prf=3/-3 (You have 1).");
}

TEST(ProfileFile, QuickSortIntegersSortsTheRange) {
    std::vector<int> values{9, 5, 7, 1, 5, 3, 8};
    QuickSortIntegers(values, 1, 5);
    EXPECT_EQ(values, (std::vector<int>{9, 1, 3, 5, 5, 7, 8}));
}

TEST(ProfileFile, FindReflectionTakesTheFirstMatchingRow) {
    TRefinement refinement;
    testing::SetUpOnePattern(refinement, 1, 3);
    THKL& hkl = refinement.GetPhase(0).GetHKL(0);
    TBraggReflection r;
    r.h = 1;
    r.WaveID = 1;
    hkl.Add(r);
    hkl.Add(r);
    int index = -1;
    EXPECT_TRUE(FindReflection(refinement, 0, 0, r, index));
    EXPECT_EQ(index, 0);
    r.WaveID = 2;
    EXPECT_FALSE(FindReflection(refinement, 0, 0, r, index));
}

}  // namespace
}  // namespace velinor
