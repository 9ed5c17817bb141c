/*
 * Checks two readings of a microstructure file: its closing summary lines, which set a phase's
 * average size and strain, and its table, which fills the three plots of a chart with points and
 * labels. The fixture gives each test a refinement with two patterns, and some tests build a
 * second one with a single pattern. The averages stored in the phase are quoted in the labels, so
 * the table tests set them before loading.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "refinement_setups.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/microstructure_file.hpp"
#include "velinor/model/resolution_files.hpp"

namespace velinor {
namespace {

const std::filesystem::path Data = TEST_DATA_DIR;

// GoogleTest builds a new fixture for each test, so changes to Refinement never reach the next
// one. The base class needs its leading colons, because inside velinor plain testing means the
// project's own helper namespace, which SetUp uses.
struct TMicrostructure : ::testing::Test {
    TRefinement Refinement;
    std::filesystem::path File = Data / "new-layout" / "twopat1_1.mic";
    void SetUp() override { testing::SetUpTwoPatterns(Refinement); }
};

TEST_F(TMicrostructure, FileNameOfPhaseAndPattern) {
    // Phase and pattern are passed counting from 0 and written counting from 1; with a single
    // pattern the name has no pattern part.
    EXPECT_EQ(PhaseFileName(Refinement, {Data / "new-layout", "twopat"}, 0, 0, ".mic").Path, File);
    TRefinement single;
    testing::SetUpOnePattern(single, 1, 3);
    EXPECT_EQ(PhaseFileName(single, {Data / "old-layout", "single"}, 0, 0, ".mic").Path,
              Data / "old-layout" / "single1.mic");
}

// The two summary lines at the end of twopat1_1.mic.
TEST_F(TMicrostructure, SummaryGoesToThePhase) {
    LoadMicrostructureInfo(Refinement, File, 0, 0);
    const TPhase& phase = Refinement.GetPhase(0);
    EXPECT_EQ(phase.MicSize.GetItem(0), TErrorDouble(610.5412, 96.1203));
    EXPECT_EQ(phase.MicStrain.GetItem(0), TErrorDouble(9.4650, 1.1712));
    // Only the item asked for is set; the other keeps its default.
    EXPECT_EQ(phase.MicSize.GetItem(1), TErrorDouble());
}

TEST_F(TMicrostructure, CannotBeCalculatedKeepsTheValue) {
    TRefinement single;
    testing::SetUpOnePattern(single, 1, 3);
    // Set beforehand so that a kept value can be told from one never set. The size that cannot be
    // calculated does not stop the strain from being read.
    single.GetPhase(0).MicSize.SetItem(0, 5, 6);
    LoadMicrostructureInfo(single, Data / "old-layout" / "single1.mic", 0, 0);
    EXPECT_EQ(single.GetPhase(0).MicSize.GetItem(0), TErrorDouble(5, 6));
    EXPECT_EQ(single.GetPhase(0).MicStrain.GetItem(0), TErrorDouble(12.1606, 0.0404));
}

TEST_F(TMicrostructure, OnlyTheLastTwentyLinesAreSearched) {
    // The summary line comes first and 20 lines follow it, which puts it just outside the part
    // searched, so the size stays 0.
    std::string text = " Average apparent size (A): 100.0 (1.0)\n";
    for (int i = 0; i < 20; ++i) text += "x\n";
    const TMicrostructureContext context{Refinement, "m", 0, 0};
    LoadMicrostructureInfoLines(context, TTextLines::FromText(text));
    EXPECT_EQ(Refinement.GetPhase(0).MicSize.GetValue(0), 0.0);
    // A size line whose numbers cannot be read does change the phase: value and error both become
    // -999.
    ReadSizeLine(context, " Average apparent size (A): nan (x)");
    EXPECT_EQ(Refinement.GetPhase(0).MicSize.GetItem(0), TErrorDouble(-999, -999));
}

// Table of twopat1_1.mic: rows 1-4 drawn, the NaN row and the "<-" row
// skipped, the row after the blank line not read.
TEST_F(TMicrostructure, TableFillsTheThreePlots) {
    Refinement.GetPhase(0).MicStrain.SetValue(0, 9.465);
    Refinement.GetPhase(0).MicSize.SetValue(0, 610.5412);
    TMicrostructureChart chart;
    LoadMicrostructure(Refinement, File, {0, 0}, chart);
    // Breadths: row 1 word 8, row 2 word 6 (word 8 is 0), row 3 none, row 4 word 7.
    ASSERT_EQ(chart.sWHPlot.Points.size(), 3u);
    // Row 3 gives no point here, so index 1 is row 2 and index 2 is row 4.
    EXPECT_EQ(chart.sWHPlot.Points[1].Y, 1.3310);
    EXPECT_EQ(chart.sWHPlot.Points[2].Y, 0.6203);
    EXPECT_EQ(chart.sStrain.Points.size(), 3u);  // row 4 has no strain
    EXPECT_EQ(chart.sSize.Points.size(), 3u);    // row 3 has size 99999
    EXPECT_EQ(chart.sWHPlot.Label(0),
              "1 0 0#d*: <b>0.2561 Åˉ¹</b> β*: <b>1.3520x1000 Åˉ¹</b> <br>"
              "<i>Max-strain:</i> <b>8.1203x10<sup>-4</sup></b> <br>"
              "<i>Average strain:</i> <b>9.4650x10<sup>-4</sup></b> <br>"
              "<i>App-size:</i> <b>739.6400 Å</b> <br><i>Average size:</i> <b>610.5412 Å</b> <br>");
}

// Rows of twopat1_1.mic with numbers printed as asterisks: no plot takes a
// point at the readers' mark. Row 1 has no d*, row 2 no size, row 3 no
// breadth 8 and no strain; the averages that are not read say so in the hints.
TEST_F(TMicrostructure, NumbersOfAsterisksAreDrawnNowhere) {
    Refinement.GetPhase(0).MicStrain.SetValue(0, MissingReal);
    Refinement.GetPhase(0).MicSize.SetValue(0, 610.5412);
    // Row 1 has a breadth, a strain and a size but no d*, and so enters no plot. Row 2 has 0 as
    // word 8 and falls back to word 6, 1.3310.
    const std::string text =
        "  ********   22.7522  0.0812  0.0701   0.0212   1.2034    0.4412   1.3520   0.2810   739.64    8.1203    1   0   0\n"
        "  0.362144   32.3953  0.0875  0.0742   0.0240   1.3310    0.5121   0.0000   0.3011   *******   9.0311    1   1   0\n"
        "  0.443534   39.9542  0.0920  0.0770   0.0271   0.0000    0.0000   *******  0.3240   541.92    *******   1   1   1\n";
    TMicrostructureChart chart;
    LoadMicrostructureLines(Refinement, TTextLines::FromText(text), {0, 0}, chart);
    ASSERT_EQ(chart.sWHPlot.Points.size(), 1u);  // row 2, breadth 6
    EXPECT_EQ(chart.sWHPlot.Points[0].Y, 1.3310);
    ASSERT_EQ(chart.sStrain.Points.size(), 1u);  // row 2
    EXPECT_EQ(chart.sStrain.Points[0].Y, 9.0311);
    ASSERT_EQ(chart.sSize.Points.size(), 1u);  // row 3
    // A missing breadth keeps row 3 out of the first plot but not out of this one.
    EXPECT_EQ(chart.sSize.Points[0].Y, 541.92);
    // Row 2 has no size, so its hint leaves out both size lines although the average size is
    // known. A missing average strain, by contrast, keeps its line and says so.
    EXPECT_EQ(chart.sStrain.Label(0),
              "1 1 0#d*: <b>0.3621 Åˉ¹</b> β*: <b>1.3310x1000 Åˉ¹</b> <br>"
              "<i>Max-strain:</i> <b>9.0311x10<sup>-4</sup></b> <br>"
              "<i>Average strain:</i> <b>not read</b> <br>");
    EXPECT_EQ(chart.sSize.Label(0),
              "1 1 1#d*: <b>0.4435 Åˉ¹</b> β*: <b>not read</b> <br>"
              "<i>App-size:</i> <b>541.9200 Å</b> <br><i>Average size:</i> <b>610.5412 Å</b> <br>");
}

TEST_F(TMicrostructure, ErrorsPassToTheCaller) {
    TMicrostructureChart chart;
    EXPECT_THROW(LoadMicrostructure(Refinement, Data / "missing.mic", {0, 0}, chart),
                 EVelinorError);
    // The file exists here, so the error comes from the index 5, which the two-pattern setup does
    // not have.
    EXPECT_THROW(LoadMicrostructure(Refinement, File, {5, 0}, chart), EVelinorError);
    EXPECT_THROW(LoadMicrostructureInfo(Refinement, File, 7, 0), EVelinorError);
}

}  // namespace
}  // namespace velinor
