/*
 * Checks the text table made from a profile chart and the file it is saved to. MakeRefinement and
 * ThreePointChart supply the input, Options the choices, and Line puts the expected rows together
 * from numbers worked by hand, so the formatter is not tested against itself. SXYFileText is
 * compared as one whole string, header included. The tests of WriteSXYFile then look at the folder
 * as well: the name chosen, the old content kept or replaced, and no second file left behind.
 */
#include "velinor/mainwindow/sxy_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "temporary_folder.hpp"
#include "write_failures.hpp"
#include "velinor/model/errors.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TTemporaryFolder;
using testing::WriteText;

// The numbers of the fixtures as the file writes them (worked by hand:
// a blank or "-", the digits padded to 17, a three-digit exponent).
const std::string k1 = " 1.0000000000000000E+000";
const std::string k2 = " 2.0000000000000000E+000";
const std::string k3 = " 3.0000000000000000E+000";
const std::string k4 = " 4.0000000000000000E+000";
const std::string k10 = " 1.0000000000000000E+001";
const std::string k20 = " 2.0000000000000000E+001";
const std::string k30 = " 3.0000000000000000E+001";
const std::string k50 = " 5.0000000000000000E+001";
const std::string k100 = " 1.0000000000000000E+002";
const std::string k200 = " 2.0000000000000000E+002";
const std::string k300 = " 3.0000000000000000E+002";
const std::string kHalf = " 5.0000000000000000E-001";
// The minus takes the place of the leading blank, so negative and positive numbers have the same
// width of 24 characters.
const std::string kMinusHalf = "-5.0000000000000000E-001";
const std::string kMinus1 = "-1.0000000000000000E+000";
const std::string kMinus2 = "-2.0000000000000000E+000";
const std::string k10_5 = " 1.0500000000000000E+001";
const std::string k29_5 = " 2.9500000000000000E+001";
const std::string k31 = " 3.1000000000000000E+001";
const std::string k32 = " 3.2000000000000000E+001";

// Joins the tokens with one blank each. As a positive number brings its own leading blank, two
// blanks stand before it in the row. A token may also cover several columns, such as "0 0 0 0".
std::string Line(std::initializer_list<std::string_view> tokens) {
    std::string line;
    for (std::string_view token : tokens) {
        if (!line.empty()) line += ' ';
        line += token;
    }
    return line + "\n";
}

// The first line carries the Title set by MakeRefinement, the second the PatternHint set by
// Options; a change to either must be made here too.
const std::string kHead = "! Profile file of refinement: Test run\n! X-ray - a.dat\n";

TChartSeries Series(std::string name, std::vector<TChartPoint> points) {
    TChartSeries series = NamedSeries(std::move(name));
    series.Points = std::move(points);
    return series;
}

// The defaults describe an ordinary phase that takes part in the pattern, so most tests give only
// a name.
struct TPhaseSetUp {
    std::string Name;
    int Jbt = 0;
    int Contributes = 1;
};

// One 2θ pattern (λ 2, excluded 15..25) and the phases given.
void MakeRefinement(TRefinement& refinement, const std::vector<TPhaseSetUp>& phases) {
    refinement.Title = "Test run";
    refinement.SetPatternsCount(1);
    TPattern& pattern = refinement.GetPattern(0);
    pattern.Lambda1 = 2;
    // Of the points at 10, 20 and 30 only 20 falls into this range, so leaving out excluded points
    // turns three rows into two.
    pattern.AddExcluded(15, 25);
    refinement.SetPhasesCount(static_cast<int>(phases.size()));
    for (std::size_t i = 0; i < phases.size(); ++i) {
        TPhase& phase = refinement.GetPhase(static_cast<int>(i));
        phase.Name = phases[i].Name;
        phase.Jbt = phases[i].Jbt;
        // Contributes has one entry per pattern; index 0 is the single pattern made above.
        phase.Contributes[0] = phases[i].Contributes;
    }
}

// Points at 10, 20 and 30 (20 excluded) and two reflections.
TProfileChart ThreePointChart() {
    TProfileChart chart;
    chart.sRawData = Series("sRawData", {{10, 100}, {20, 200}, {30, 300}});
    chart.sRawCalc = Series("sRawCalc", {{10, 1}, {20, 2}, {30, 3}});
    chart.sRawObsCalc = Series("sRawObsCalc", {{10, -0.5}, {20, -0.5}, {30, -0.5}});
    // The same two reflections are given twice: sBragg is the joint list for the single column
    // pair, BraggSeries holds one list per phase for the separate pairs.
    chart.sBragg = Series("sBragg", {{10.5, -1}, {29.5, -1}});
    chart.BraggSeries.push_back(Series("d_Braggs0", {{10.5, -1}, {29.5, -1}}));
    return chart;
}

// With saveBragg 0 the table gets one joint pair of reflection columns, with 1 a pair for each
// phase, and with 2 none at all.
TSXYOptions Options(bool saveExcluded, int saveBragg = 0, TXAxisState state = xasT) {
    TSXYOptions options;
    options.XAxisState = state;
    options.SaveExcluded = saveExcluded;
    options.SaveBragg = saveBragg;
    // The hint is optional; a test that resets it gets a refusal instead of a table.
    options.PatternHint = "X-ray - a.dat";
    return options;
}

TEST(SXYFile, NumberFormTable) {
    // The digits are those of the short decimal form, filled up with zeros. For 0.1 a plain
    // conversion to 17 digits would end in ...01, while the table expects zeros to the end.
    // Exponents have three digits even when small, as in E+001.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, " 0.0000000000000000E+000"},
        {12.345, " 1.2345000000000000E+001"},
        {-0.001, "-1.0000000000000000E-003"},
        {1e-300, " 1.0000000000000000E-300"},
        {1e300, " 1.0000000000000000E+300"},
        {2.5, " 2.5000000000000000E+000"},
        {-7, "-7.0000000000000000E+000"},
        {0.1, " 1.0000000000000000E-001"},
        {123456789.125, " 1.2345678912500000E+008"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(SXYNumber(value), text) << value;
}

TEST(SXYFile, EveryPointWhenExcludedPointsAreSaved) {
    TRefinement refinement;
    MakeRefinement(refinement, {{"Si"}});
    EXPECT_EQ(SXYFileText(ThreePointChart(), refinement, Options(true)),
              kHead + "2Theta(deg) Yobs Ycalc Ycalc-Yobs Bragg_X Bragg_Y\n" +
                  Line({k10, k100, k1, kMinusHalf, k10_5, kMinus1}) +
                  Line({k20, k200, k2, kMinusHalf, k29_5, kMinus1}) +
                  Line({k30, k300, k3, kMinusHalf, "0", "0"}));
}

// With the row at 20 gone, the second reflection moves up into the row of 30. The reflection index
// must therefore advance with the rows written, not with the points read; otherwise 29.5 would be
// lost along with the excluded row.
TEST(SXYFile, ExcludedRowsLeftOutAndReflectionsRunOnWithoutGaps) {
    TRefinement refinement;
    MakeRefinement(refinement, {{"Si"}});
    EXPECT_EQ(SXYFileText(ThreePointChart(), refinement, Options(false)),
              kHead + "2Theta(deg) Yobs Ycalc Ycalc-Yobs Bragg_X Bragg_Y\n" +
                  Line({k10, k100, k1, kMinusHalf, k10_5, kMinus1}) +
                  Line({k30, k300, k3, kMinusHalf, k29_5, kMinus1}));
}

TEST(SXYFile, RemainingReflectionsInRowsOfZeros) {
    TRefinement refinement;
    MakeRefinement(refinement, {{"Si"}});
    TProfileChart chart = ThreePointChart();
    // Four reflections now meet two written rows, so 31 and 32 need rows of their own after the
    // last point.
    chart.sBragg.Points.push_back({31, -1});
    chart.sBragg.Points.push_back({32, -1});
    // Adding a phase curve brings in the pair "X_Ph_1 Si". The extra rows must fill it too: four
    // zeros for the curves, two for the phase, then the reflection.
    chart.SubSeries.push_back(Series("d_Sub1", {{10, 50}, {20, 50}, {30, 50}}));
    EXPECT_EQ(SXYFileText(chart, refinement, Options(false)),
              kHead + "2Theta(deg) Yobs Ycalc Ycalc-Yobs X_Ph_1 Si Bragg_X Bragg_Y\n" +
                  Line({k10, k100, k1, kMinusHalf, k10, k50, k10_5, kMinus1}) +
                  Line({k30, k300, k3, kMinusHalf, k30, k50, k29_5, kMinus1}) +
                  Line({"0 0 0 0", "0 0", k31, kMinus1}) +
                  Line({"0 0 0 0", "0 0", k32, kMinus1}));
}

TEST(SXYFile, DSpacingWithRelativeIntensities) {
    TRefinement refinement;
    MakeRefinement(refinement, {{"Si"}});
    // λ 2: d = 2 lies at 2θ 60 (excluded here), d = 4 at 2θ 28.96.
    refinement.GetPattern(0).Excluded = {{59, 61}};
    // The points are given in d but the excluded range in 2θ, so each x has to be converted before
    // it is compared. Taken as they are, 2 and 4 both lie outside 59..61 and no row would be
    // dropped; converted, d = 2 goes and only the row of 4 remains. The chart has no reflections,
    // yet their two columns stay, filled with zeros.
    TProfileChart chart;
    chart.sRawData = Series("sRawData", {{2, 0.5}, {4, 1}});
    chart.sRawCalc = Series("sRawCalc", {{2, 0.5}, {4, 1}});
    chart.sRawObsCalc = Series("sRawObsCalc", {{2, 0}, {4, -0.5}});
    EXPECT_EQ(SXYFileText(chart, refinement, Options(false, 0, xasD)),
              kHead + "d(AA) Yobs Ycalc Ycalc-Yobs Bragg_X Bragg_Y\n" +
                  Line({k4, k1, k1, kMinusHalf, "0", "0"}));
}

TEST(SXYFile, EnergyPatternExcludesInItsOwnUnit) {
    TRefinement refinement;
    MakeRefinement(refinement, {{"Si"}});
    // The range 15..25 is compared with x directly here. If the chosen Q mode were applied, the
    // points would be converted first and the row at 20 might not be the one left out.
    refinement.GetPattern(0).Uni = UnitEnergy;
    // An energy pattern is always drawn in its own unit, whatever mode is chosen.
    EXPECT_EQ(SXYFileText(ThreePointChart(), refinement, Options(false, 0, xasQ)),
              kHead + "TOF(us) Yobs Ycalc Ycalc-Yobs Bragg_X Bragg_Y\n" +
                  Line({k10, k100, k1, kMinusHalf, k10_5, kMinus1}) +
                  Line({k30, k300, k3, kMinusHalf, k29_5, kMinus1}));
}

TEST(SXYFile, XHeadingByModeAndUnit) {
    // Pairs each unit with a mode. Q and d replace the heading of the 2θ and time-of-flight
    // patterns, while the energy pattern keeps its heading even with d chosen.
    const struct {
        int Uni;
        TXAxisState State;
        std::string Heading;
    } cases[] = {
        {UnitTwoTheta, xasT, "2Theta(deg)"}, {UnitTimeOfFlight, xasT, "TOF(us)"},
        {UnitTwoTheta, xasQ, "Q(AA-1)"},     {UnitTimeOfFlight, xasD, "d(AA)"},
        {UnitEnergy, xasT, "TOF(us)"},       {UnitEnergy, xasD, "TOF(us)"},
    };
    for (const auto& c : cases) {
        TRefinement refinement;
        // Without phases and with an empty chart the text ends after the heading line, so the
        // comparison covers the heading alone.
        MakeRefinement(refinement, {});
        refinement.GetPattern(0).Uni = c.Uni;
        EXPECT_EQ(SXYFileText(TProfileChart{}, refinement, Options(true, 0, c.State)),
                  kHead + c.Heading + " Yobs Ycalc Ycalc-Yobs Bragg_X Bragg_Y\n")
            << c.Uni << " " << c.State;
    }
}

TEST(SXYFile, ColumnPairPerPhaseWithNuclearAndMagneticPhase) {
    TRefinement refinement;
    // Jbt -10 splits the first phase into a nuclear and a magnetic part, each with its own
    // columns. The blank in its name becomes an underscore, since a blank separates columns. The
    // third phase has Contributes 0 and must not appear, although the chart below holds d_Sub3 and
    // d_Braggs2 for it.
    MakeRefinement(refinement, {{"Fe oxide", -10}, {"Si", 0}, {"Not here", 0, 0}});
    TProfileChart chart;
    chart.sRawData = Series("sRawData", {{10, 100}, {30, 300}});
    chart.sRawCalc = Series("sRawCalc", {{10, 1}, {30, 3}});
    chart.sRawObsCalc = Series("sRawObsCalc", {{10, -0.5}, {30, -0.5}});
    chart.sBragg = Series("sBragg", {{10.5, -1}, {29.5, -1}, {31, -2}});
    // The nuclear curve comes before the curve named d_Sub1, which fills the magnetic columns: 1
    // and 3 in the first row, 2 and 4 in the second.
    chart.SubSeries = {Series("d_Sub1_nuc", {{10, 1}, {30, 2}}),
                       Series("d_Sub1", {{10, 3}, {30, 4}}),
                       Series("d_Sub2", {{10, 50}, {30, 50}}),
                       Series("d_Sub3", {{10, 100}, {30, 100}})};
    // The lists are numbered from 0 by phase. The first one is written twice, under the nuclear
    // and the magnetic heading; Si has a single reflection at 31, so its pair in the second row is
    // "0 0".
    chart.BraggSeries = {Series("d_Braggs0", {{10.5, -1}, {29.5, -1}}),
                         Series("d_Braggs1", {{31, -2}}), Series("d_Braggs2", {{20, -3}})};
    EXPECT_EQ(SXYFileText(chart, refinement, Options(true, 1)),
              kHead +
                  "2Theta(deg) Yobs Ycalc Ycalc-Yobs X_Ph_1_nuc Fe_oxide-nuclear X_Ph_1_mag "
                  "Fe_oxide-magnetic X_Ph_2 Si Bragg_X_Ph_1_nuc Fe_oxide Bragg_X_Ph_1_mag "
                  "Fe_oxide Bragg_X_Ph_2_nuc Si\n" +
                  Line({k10, k100, k1, kMinusHalf, k10, k1, k10, k3, k10, k50, k10_5, kMinus1,
                        k10_5, kMinus1, k31, kMinus2}) +
                  Line({k30, k300, k3, kMinusHalf, k30, k2, k30, k4, k30, k50, k29_5, kMinus1,
                        k29_5, kMinus1, "0 0"}));
}

// The chart has curves and reflections for phase A only. B still gets its headings, so each row
// must fill B's pairs with zeros, or the reflections of A would slide under the columns of B.
// Header and row both come to twelve columns.
TEST(SXYFile, MissingSeriesKeepTheColumnsOfTheHeader) {
    TRefinement refinement;
    MakeRefinement(refinement, {{"A"}, {"B"}});
    TProfileChart chart;
    chart.sRawData = Series("sRawData", {{10, 100}});
    chart.sRawCalc = Series("sRawCalc", {{10, 1}});
    chart.sRawObsCalc = Series("sRawObsCalc", {{10, -0.5}});
    chart.SubSeries = {Series("d_Sub1", {{10, 50}})};
    chart.BraggSeries = {Series("d_Braggs0", {{10.5, -1}})};
    EXPECT_EQ(SXYFileText(chart, refinement, Options(true, 1)),
              kHead +
                  "2Theta(deg) Yobs Ycalc Ycalc-Yobs X_Ph_1 A X_Ph_2 B Bragg_X_Ph_1_nuc A "
                  "Bragg_X_Ph_2_nuc B\n" +
                  Line({k10, k100, k1, kMinusHalf, k10, k50, "0 0", k10_5, kMinus1, "0 0"}));
}

// With choice 2 neither the headings nor the values of the reflections are written, although the
// chart contains them.
TEST(SXYFile, NoReflectionColumnsForOtherChoices) {
    TRefinement refinement;
    MakeRefinement(refinement, {{"Si"}});
    EXPECT_EQ(SXYFileText(ThreePointChart(), refinement, Options(false, 2)),
              kHead + "2Theta(deg) Yobs Ycalc Ycalc-Yobs\n" + Line({k10, k100, k1, kMinusHalf}) +
                  Line({k30, k300, k3, kMinusHalf}));
}

TEST(SXYFile, ShortCurvesWriteZero) {
    TRefinement refinement;
    MakeRefinement(refinement, {});
    TProfileChart chart;
    chart.sRawData = Series("sRawData", {{10, 100}, {30, 300}});
    // The calculated curve stops after one point and the difference curve is missing altogether.
    // The observed points alone decide the number of rows, and each value that is not there
    // becomes a single 0.
    chart.sRawCalc = Series("sRawCalc", {{10, 1}});
    EXPECT_EQ(SXYFileText(chart, refinement, Options(true)),
              kHead + "2Theta(deg) Yobs Ycalc Ycalc-Yobs Bragg_X Bragg_Y\n" +
                  Line({k10, k100, k1, "0", "0 0"}) + Line({k30, k300, "0", "0", "0 0"}));
}

TEST(SXYFile, NoButtonOrNoPatternIsRefused) {
    TRefinement refinement;
    MakeRefinement(refinement, {{"Si"}});
    TSXYOptions noButton = Options(true);
    // Without a hint there is no text for the second header line, and the request is refused.
    noButton.PatternHint.reset();
    EXPECT_THROW(SXYFileText(ThreePointChart(), refinement, noButton), EVelinorError);
    TSXYOptions secondPattern = Options(true);
    // Patterns are counted from 0 and the refinement has just one, so index 1 is already past the
    // end.
    secondPattern.CurrentPattern = 1;
    EXPECT_THROW(SXYFileText(ThreePointChart(), refinement, secondPattern), EVelinorError);

    TTemporaryFolder folder;
    std::string failure;
    // The same two refusals now go through the writer, which must turn the exception into false
    // and a message. The folder has to stay empty, so no file may be left from the attempt.
    EXPECT_FALSE(WriteSXYFile(folder.Path() / "a.sxy", ThreePointChart(), refinement, noButton, failure));
    EXPECT_FALSE(failure.empty());
    EXPECT_FALSE(
        WriteSXYFile(folder.Path() / "a.sxy", ThreePointChart(), refinement, secondPattern, failure));
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

TEST(SXYFile, NameWithoutExtensionGetsSxy) {
    TRefinement refinement;
    MakeRefinement(refinement, {{"Si"}});
    const TProfileChart chart = ThreePointChart();
    const std::string text = SXYFileText(chart, refinement, Options(true));
    // Only a name without any extension is completed. "profile.dat" keeps its own, and "a.b.sxy"
    // does not get a second ".sxy".
    const struct {
        std::string Typed, Written;
    } cases[] = {{"profile", "profile.sxy"}, {"profile.dat", "profile.dat"},
                 {"a.b.sxy", "a.b.sxy"}};
    for (const auto& c : cases) {
        TTemporaryFolder folder;
        std::string failure;
        EXPECT_TRUE(WriteSXYFile(folder.Path() / c.Typed, chart, refinement, Options(true), failure)) << failure;
        EXPECT_EQ(ReadText(folder.Path() / c.Written), text) << c.Typed;
        // Exactly one entry may exist, so neither a file under the typed name nor a temporary one
        // may remain beside the result.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
    }
}

// The names from the control files' own: the base name whole, its dots
// included, then "-Pattern_" and the pattern counted from 1.
TEST(SXYFile, PatternFileNameKeepsTheWholeBaseName) {
    // Taking the part after the last dot for an extension would cut "1.0.2_URu0.96Rh0.04Si2" to
    // "1.0.2_URu0.96Rh0". The pattern index starts at 0 and the name at 1, so 11 gives
    // "Pattern_12".
    const struct {
        const char* Base;
        int Pattern;
        const char* Name;
    } cases[] = {
        {"sample", 0, "sample-Pattern_1.sxy"},
        {"sample", 11, "sample-Pattern_12.sxy"},
        {"1.0.2_URu0.96Rh0.04Si2", 0, "1.0.2_URu0.96Rh0.04Si2-Pattern_1.sxy"},
        {"a.b", 1, "a.b-Pattern_2.sxy"},
    };
    for (const auto& c : cases) EXPECT_EQ(PatternSXYFileName(c.Base, c.Pattern), c.Name) << c.Base;
}

TEST(SXYFile, ExistingFileReplaced) {
    TRefinement refinement;
    MakeRefinement(refinement, {{"Si"}});
    TTemporaryFolder folder;
    WriteText(folder.Path() / "a.sxy", "old");
    std::string failure;
    EXPECT_TRUE(WriteSXYFile(folder.Path() / "a.sxy", ThreePointChart(), refinement, Options(true), failure))
        << failure;
    // Comparing the whole content shows that the old text is replaced and not appended to.
    EXPECT_EQ(ReadText(folder.Path() / "a.sxy"),
              SXYFileText(ThreePointChart(), refinement, Options(true)));
}

TEST(SXYFile, FolderThatCannotBeWrittenFails) {
    TRefinement refinement;
    MakeRefinement(refinement, {{"Si"}});
    TTemporaryFolder folder;
    // Two different causes are tested: a parent folder that does not exist, which must not be
    // created, and a parent that is a plain file. The messages expected are those of the system
    // for each case.
    WriteText(folder.Path() / "plain", "a file, not a folder");
    std::string failure;
    EXPECT_FALSE(WriteSXYFile(folder.Path() / "missing" / "a.sxy", ThreePointChart(), refinement,
                              Options(true), failure));
    EXPECT_EQ(failure, "No such file or directory");
    EXPECT_FALSE(WriteSXYFile(folder.Path() / "plain" / "a.sxy", ThreePointChart(), refinement,
                              Options(true), failure));
    EXPECT_EQ(failure, "Not a directory");
    EXPECT_EQ(ReadText(folder.Path() / "plain"), "a file, not a folder");
}

TEST(SXYFile, WriteThatFailsPartWayKeepsTheOldFile) {
    TRefinement refinement;
    MakeRefinement(refinement, {{"Si"}});
    TTemporaryFolder folder;
    const fs::path path = folder.Path() / "a.sxy";
    WriteText(path, "old profile\n");
    // Starts as true, so that the check after the block can hold only through the value returned
    // by the call.
    bool written = true;
    std::string failure;
    {
        // The limit lives only in this block, so the checks after it run without it.
        testing::TFileSizeLimit limit;
        // If the limit were not in force, the write would succeed and the test would say nothing
        // about a failure part way.
        ASSERT_TRUE(limit.IsSet());
        written = WriteSXYFile(path, ThreePointChart(), refinement, Options(true), failure);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(failure, "File too large");
    EXPECT_EQ(ReadText(path), "old profile\n");
    // The old file must be the only entry: whatever was written before the failure has to be
    // removed again.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace velinor
