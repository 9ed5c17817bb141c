/*
 * Checks the functions behind the microstructure page without any widget: a refinement built in
 * memory goes in, and the corrected selection, button states, file name, titles and axis ranges
 * come out. A phase has data in a pattern when its strain or its size there is not zero, and this
 * rule decides both which buttons are enabled and where the selection moves. Selections are
 * written as phase, pattern and plot kind with indices from 0, while file names and pattern
 * captions count from 1. The choice of the file depends on what exists on disk, so that test alone
 * writes files.
 */
#include "velinor/mainwindow/microstructure_page.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "temporary_folder.hpp"

namespace velinor {
namespace {

using testing::TTemporaryFolder;
using testing::WriteText;

// phases × patterns; strain and size given per phase and pattern (0: no model).
struct TMicValues {
    double Strain, Size;
};

// The first row gives the number of patterns, so there must be at least one phase and the other
// rows must be as long as the first. Both counts are set before the values, which need their
// phases and patterns to exist. {{{3, 0}, {0, 0}}, {{0, 0}, {0, 90}}} makes Phase1 and Phase2 with
// two patterns each.
void FillRefinement(TRefinement& refinement, const std::vector<std::vector<TMicValues>>& values) {
    refinement.SetPatternsCount(static_cast<int>(values.front().size()));
    refinement.SetPhasesCount(static_cast<int>(values.size()));
    for (int i = 0; i < refinement.PhasesCount(); ++i) {
        TPhase& phase = refinement.GetPhase(i);
        phase.Name = "Phase" + std::to_string(i + 1);
        for (int j = 0; j < refinement.PatternsCount(); ++j) {
            phase.MicStrain.SetValue(j, values[i][j].Strain);
            phase.MicSize.SetValue(j, values[i][j].Size);
        }
    }
}

TEST(MicrostructurePage, ValuesOutsideTheRefinementCountAsNoModel) {
    TRefinement refinement;
    FillRefinement(refinement, {{{12.1, 600}}});
    EXPECT_EQ(MicStrainOf(refinement, 0, 0), 12.1);
    EXPECT_EQ(MicSizeOf(refinement, 0, 0), 600);
    // The refinement has one phase and one pattern, so index 1 is just past the end in both
    // directions. Such an index and a negative one read as 0, the same as a missing model.
    EXPECT_EQ(MicStrainOf(refinement, 1, 0), 0);
    EXPECT_EQ(MicSizeOf(refinement, 0, 1), 0);
    EXPECT_EQ(MicSizeOf(refinement, -1, 0), 0);
}

// After is the whole selection, so a case also shows that the plot kind is left as it was.
struct TSelectionCase {
    const char* Name;
    TMicSelection Before, After;
};

TEST(MicrostructurePage, SelectionTakesTheFirstPhaseAndPatternWithData) {
    TRefinement refinement;
    // Phase 1 has no data, phase 2 in patterns 2 and 3, phase 3 in pattern 1.
    FillRefinement(refinement, {{{0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {5, 0}, {0, 80}}, {{1, 1}, {0, 0}, {0, 0}}});
    // A phase with data in some pattern is kept, otherwise the first phase with data is taken; the
    // pattern then becomes the first one with data for that phase. From {0, 0, 1}, phase 0 has
    // nothing, phase 1 is the first with data and its pattern 1 has strain 5, which gives {1, 1,
    // 1}. From {2, 2, 0}, phase 2 stays and goes back to its pattern 0.
    const std::vector<TSelectionCase> cases = {
        {"phase without data", {0, 0, 1}, {1, 1, 1}},
        {"pattern already the first with data", {1, 1, 2}, {1, 1, 2}},
        {"a later pattern with data goes back to the first", {1, 2, 0}, {1, 1, 0}},
        {"pattern without data", {2, 2, 0}, {2, 0, 0}},
        {"phase left over from a larger refinement", {7, 4, 0}, {1, 1, 0}},
    };
    for (const TSelectionCase& c : cases) {
        TMicSelection selection = c.Before;
        CorrectMicSelection(refinement, selection);
        EXPECT_EQ(selection, c.After) << c.Name;
    }
}

TEST(MicrostructurePage, PhaseButtonsAreEnabledByTheCurrentPattern) {
    TRefinement refinement;
    // Phase1 has a strain in the first pattern only and Phase2 a size in the second only, so each
    // is enabled in just one of them.
    FillRefinement(refinement, {{{3, 0}, {0, 0}}, {{0, 0}, {0, 90}}});
    const TMicSelection selection{0, 0, 0};
    const TMicButton first = MicPhaseButton(refinement, selection, 0);
    EXPECT_EQ(first.Caption, "Phase1");
    EXPECT_EQ(first.Hint, "Phase1");
    EXPECT_TRUE(first.Enabled);
    EXPECT_TRUE(first.Down);
    const TMicButton second = MicPhaseButton(refinement, selection, 1);
    EXPECT_FALSE(second.Enabled);
    EXPECT_FALSE(second.Down);
    EXPECT_EQ(second.Hint, "No size/strain model used in the refinement for this phase!");
    // The same phase with the second pattern selected: its size of 90 is enough, although its
    // strain is 0.
    EXPECT_TRUE(MicPhaseButton(refinement, {1, 1, 0}, 1).Enabled);
}

TEST(MicrostructurePage, PatternButtonsCarryTheProfileHintOrTheMissingModel) {
    TRefinement refinement;
    FillRefinement(refinement, {{{3, 0}, {0, 0}}});
    // Only the first pattern gets a job, a wavelength and a data file, since a pattern without a
    // model shows the message in place of the profile hint.
    TPattern& pattern = refinement.GetPattern(0);
    pattern.Job = 1;
    pattern.Lambda1 = 1.54056;
    pattern.DatFile = "data.dat";
    const TMicButton first = MicPatternButton(refinement, {0, 0, 0}, 0);
    EXPECT_EQ(first.Caption, "Pattern #1");
    EXPECT_EQ(first.Hint, "Neutrons (λ = 1.54056Å) - data.dat");
    EXPECT_TRUE(first.Enabled);
    EXPECT_TRUE(first.Down);
    const TMicButton second = MicPatternButton(refinement, {0, 0, 0}, 1);
    EXPECT_EQ(second.Caption, "Pattern #2");
    EXPECT_EQ(second.Hint, "No size/strain model used in the refinement for this pattern!");
    EXPECT_FALSE(second.Enabled);
    EXPECT_FALSE(second.Down);
}

TEST(MicrostructurePage, OnePatternPrefersTheFileWithoutPatternNumber) {
    TTemporaryFolder folder;
    const TRefinementFiles files{folder.Path(), "N"};
    TRefinement one;
    // Two phases and a single pattern, so both forms of the name are possible: N1.mic and
    // N1_1.mic.
    FillRefinement(one, {{{1, 0}}, {{1, 0}}});
    WriteText(folder.Path() / "N1_1.mic", "x");
    EXPECT_EQ(MicrostructureFileName(one, files, {0, 0, 0}).Path, folder.Path() / "N1_1.mic");
    // Now both files exist, and the one without a pattern number wins.
    WriteText(folder.Path() / "N1.mic", "x");
    EXPECT_EQ(MicrostructureFileName(one, files, {0, 0, 0}).Path, folder.Path() / "N1.mic");
    // Phase 2 has neither: the name that a run of one pattern writes is the one missing.
    EXPECT_EQ(MicrostructureFileName(one, files, {1, 0, 0}).Path, folder.Path() / "N2.mic");

    TRefinement two;
    // N1.mic is still in the folder, but with two patterns the number is always part of the name.
    // N1_2.mic was not written and is returned all the same, so the caller has to check that the
    // file exists.
    FillRefinement(two, {{{1, 0}, {1, 0}}});
    EXPECT_EQ(MicrostructureFileName(two, files, {0, 1, 0}).Path, folder.Path() / "N1_2.mic");
    EXPECT_EQ(MicrostructureFileName(two, files, {0, 0, 0}).Path, folder.Path() / "N1_1.mic");
}

TEST(MicrostructurePage, MissingFileTitleNamesTheFileWithoutFolder) {
    EXPECT_EQ(MissingMicrostructureTitle("/data/run/N1_2.mic"), "File N1_2.mic deosn't exist!");
}

// Kind is a plain int, so that a case can hold a number that is no plot kind.
struct TPlotKindCase {
    const char* Name;
    TMicValues Values;
    int Kind, Expected;
    bool StrainEnabled, SizeEnabled;
};

TEST(MicrostructurePage, PlotWithoutItsModelFallsBackToWilliamsonHall) {
    const std::vector<TPlotKindCase> cases = {
        {"size without strain: strain plot falls back", {0, 600}, mpkStrain, mpkWilliamsonHall, false, true},
        {"size without strain: size plot stays", {0, 600}, mpkSize, mpkSize, false, true},
        {"strain without size: size plot falls back", {12, 0}, mpkSize, mpkWilliamsonHall, true, false},
        {"both: strain plot stays", {12, 600}, mpkStrain, mpkStrain, true, true},
        {"unknown kind", {12, 600}, 7, mpkWilliamsonHall, true, true},
    };
    for (const TPlotKindCase& c : cases) {
        TRefinement refinement;
        FillRefinement(refinement, {{c.Values}});
        TMicSelection selection{0, 0, c.Kind};
        // One call does two things: it corrects the plot kind in the selection and returns which
        // of the two plot buttons may be used. With {0, 600} and the strain plot chosen, the kind
        // becomes Williamson-Hall, the strain button is off and the size button on.
        const TMicPlotButtons buttons = CorrectPlotKind(refinement, selection);
        EXPECT_EQ(selection.MicPlotKind, c.Expected) << c.Name;
        EXPECT_EQ(buttons.StrainEnabled, c.StrainEnabled) << c.Name;
        EXPECT_EQ(buttons.SizeEnabled, c.SizeEnabled) << c.Name;
    }
}

TEST(MicrostructurePage, WilliamsonHallRangeFromTheLargestPoint) {
    TRefinement refinement;
    FillRefinement(refinement, {{{1, 0}, {1, 0}}});
    TMicrostructureChart chart;
    // The largest point is added second, so a range taken from the last point would fail.
    chart.sWHPlot.Add(0.1, 2);
    chart.sWHPlot.Add(0.4, 5);
    chart.sWHPlot.Add(0.25, 3);
    const TMicPlot plot = MicPlot(refinement, {0, 1, mpkWilliamsonHall}, chart);
    EXPECT_EQ(plot.Title, "Williamson-Hall plot for Phase1 from pattern #2");
    EXPECT_EQ(plot.LeftAxisTitle, "β* x 1000 (Åˉ¹)");
    EXPECT_EQ(plot.BottomAxisTitle, "d* (Åˉ¹)");
    // 1.05 × 0.4 and 1.1 × 5.
    EXPECT_DOUBLE_EQ(plot.XMin, 0);
    EXPECT_DOUBLE_EQ(plot.XMax, 0.42);
    EXPECT_DOUBLE_EQ(plot.YMin, 0);
    EXPECT_DOUBLE_EQ(plot.YMax, 5.5);
}

TEST(MicrostructurePage, StrainAndSizeRangesStartBelowTheSmallestPoint) {
    TRefinement refinement;
    FillRefinement(refinement, {{{12, 600}}});
    TMicrostructureChart chart;
    chart.sStrain.Add(0.2, 10);
    chart.sStrain.Add(0.5, 20);
    chart.sSize.Add(0.3, 500);
    chart.sSize.Add(0.6, 700);
    const TMicPlot strain = MicPlot(refinement, {0, 0, mpkStrain}, chart);
    EXPECT_EQ(strain.Title, "Maximum strain for Phase1 from pattern #1");
    EXPECT_EQ(strain.LeftAxisTitle, "ε (x10ˉ⁴)");
    EXPECT_DOUBLE_EQ(strain.XMax, 0.525);  // 1.05 × 0.5
    EXPECT_DOUBLE_EQ(strain.YMin, 9);      // 0.9 × 10
    EXPECT_DOUBLE_EQ(strain.YMax, 22);     // 1.1 × 20
    const TMicPlot size = MicPlot(refinement, {0, 0, mpkSize}, chart);
    EXPECT_EQ(size.Title, "Apparent size for Phase1 from pattern #1");
    EXPECT_EQ(size.LeftAxisTitle, "L-app (Å)");
    // The range comes from the points of the plot shown, not from those of the strain series: 1.05
    // × 0.6, 0.9 × 500 and 1.1 × 700.
    EXPECT_DOUBLE_EQ(size.XMax, 0.63);
    EXPECT_DOUBLE_EQ(size.YMin, 450);
    EXPECT_DOUBLE_EQ(size.YMax, 770);
}

TEST(MicrostructurePage, RangesStayDrawableWithoutPointsOrWithNegativeValues) {
    TRefinement refinement;
    FillRefinement(refinement, {{{12, 600}}});
    TMicrostructureChart chart;
    // With no points there is no largest value to scale, so both axes run from 0 to 1.
    const TMicPlot empty = MicPlot(refinement, {0, 0, mpkWilliamsonHall}, chart);
    EXPECT_DOUBLE_EQ(empty.XMin, 0);
    EXPECT_DOUBLE_EQ(empty.XMax, 1);
    EXPECT_DOUBLE_EQ(empty.YMin, 0);
    EXPECT_DOUBLE_EQ(empty.YMax, 1);
    // An unreadable breadth is drawn as -999: the range still opens upwards.
    chart.sWHPlot.Add(-999, -999);
    const TMicPlot negative = MicPlot(refinement, {0, 0, mpkWilliamsonHall}, chart);
    // Scaling alone would give an upper limit of 1.05 × -999 = -1048.95, which lies below 0. Only
    // the order of the limits is checked, not their values.
    EXPECT_LT(negative.XMin, negative.XMax);
    EXPECT_LT(negative.YMin, negative.YMax);
}

TEST(MicrostructurePage, CoordinateTextNamesTheQuantityOfThePlot) {
    // Both numbers are rounded to four decimals whatever their size: 0.123456 becomes 0.1235 and
    // 605.33 becomes 605.3300.
    EXPECT_EQ(MicCoordinateText(mpkWilliamsonHall, 0.25, 1.5), "d* = 0.2500 Åˉ¹ β* = 1.5000 x 1000 Åˉ¹");
    EXPECT_EQ(MicCoordinateText(mpkStrain, 0.123456, 12.34567), "d* = 0.1235 Åˉ¹ ε = 12.3457 x 10ˉ⁴");
    EXPECT_EQ(MicCoordinateText(mpkSize, 0.5, 605.33), "d* = 0.5000 Åˉ¹ L-app = 605.3300 Å");
}

TEST(MicrostructurePage, MarkIsTheReflectionBeforeTheFirstHash) {
    EXPECT_EQ(MicPointMark("1 1 0#more"), "1 1 0");
    // A second "#" belongs to the rest of the label and does not move the cut.
    EXPECT_EQ(MicPointMark("1 1 0#a#b"), "1 1 0");
    EXPECT_EQ(MicPointMark("no hash"), "");
    EXPECT_EQ(MicPointMark(""), "");
}

TEST(MicrostructurePage, HintShowsPhaseReflectionAndTheRest) {
    // The label is cut at its first "#": the part before is the reflection, the part after goes on
    // the last line. The colour is written as two hex digits per channel, so 255, 0, 0 gives
    // #FF0000.
    EXPECT_EQ(MicPointHint("1 1 0#more", "BaTiO3", TColor{255, 0, 0}),
              "<i>Phase name:</i> <font color=\"#FF0000\"><b>BaTiO3</b></font><br>"
              "<i>Reflection:</i> <b>1 1 0</b> <br>more");
}

TEST(MicrostructurePage, HintEscapesThePhaseNameAndPlainLabels) {
    // The phase name is free text shown inside HTML, so its <, > and & must be escaped or they
    // would act as markup in the hint.
    const std::string hint = MicPointHint("1 0 0#d*: <b>0.25</b>", "<b>Fe</b> & <img src=x>", TColor{0, 0, 255});
    EXPECT_NE(hint.find("<b>&lt;b&gt;Fe&lt;/b&gt; &amp; &lt;img src=x&gt;</b>"), std::string::npos) << hint;
    // The reader's own HTML after "#" stays as it is.
    EXPECT_NE(hint.find("<br>d*: <b>0.25</b>"), std::string::npos) << hint;
    // Without a "#" the reflection is empty and the whole label goes to the last line, this time
    // escaped.
    const std::string plain = MicPointHint("<i>odd</i>", "P", TColor{0, 0, 0});
    EXPECT_NE(plain.find("<b></b> <br>&lt;i&gt;odd&lt;/i&gt;"), std::string::npos) << plain;
}

TEST(MicrostructurePage, PhasesBeyondTheFifteenthTakeTheColourTableAgain) {
    TSubColors colours;
    // Entries count from 1. Each gets its own number as the red channel, so a colour tells which
    // entry it came from.
    for (int n = 1; n <= TSubColors::EntryCount; ++n)
        colours.Entry(n) = TColor{static_cast<std::uint8_t>(n), 0, 0};
    // Phase 17 (index 16) uses entry (16 mod 15) + 1 = 2.
    EXPECT_EQ(colours.PhaseColour(16), (TColor{2, 0, 0}));
    EXPECT_NE(MicPointHint("1 1 1#", "P17", colours.PhaseColour(16)).find("color=\"#020000\""), std::string::npos);
}

}  // namespace
}  // namespace velinor
