/*
 * Checks the arithmetic behind a plot's axes: positions, ranges and whole series taken between a
 * pattern's own unit, Q and d, intensities between four scales, sizes for a screen's resolution,
 * and the choice of axis marks. Most checks run over tables of hand-calculated rows, and the loops
 * name the failing row in their message. The expected numbers are rounded, so the tolerances
 * follow the digits written in the tables. Exact comparison is kept for values that must come
 * through untouched or are plainly representable. The tests share constants and tables but no
 * changing state, so they can run in any order.
 */
#include "velinor/mainwindow/axis_units.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace velinor {
namespace {

// The wavelength λ of the 2θ rows; d comes out in the same unit as λ.
constexpr double Cu = 1.54056;

// P is λ for 2θ and Dtt1 for time of flight. Q, D and Native are the three results expected for
// the same X; -1 in all three marks a kind that has no conversion, even where X is already in the
// pattern's own unit.
struct TConversionCase {
    // Plain integers, so that a row can hold a kind such as 7, which must give -1 as energy does.
    int Kind, AxisUnit;
    double X, P;
    double Q, D, Native;
};

// Hand calculations: d = λ/(2 sin θ), Q = 4π sin θ/λ = 2π/d; for time of
// flight d = t/Dtt1 and Q = 2π·Dtt1/t; the 2θ 20 and 40 rows are the worked
// range of the profile viewer (d 4.43587 and 2.25215, Q 1.41645 and 2.78986).
const std::vector<TConversionCase> ConversionCases = {
    {UnitTwoTheta, xasT, 30, Cu, 2.111191, 2.976133, 30},
    {UnitTwoTheta, xasT, 20, Cu, 1.416451, 4.435866, 20},
    {UnitTwoTheta, xasT, 40, Cu, 2.789863, 2.252148, 40},
    {UnitTwoTheta, xasQ, 2.5, Cu, 2.5, 2.513274, 35.695016},  // 2π/2.5; 2·asin(2.5·λ/4π)
    {UnitTwoTheta, xasD, 3.0, Cu, 2.094395, 3.0, 29.755797},  // 2π/3; 2·asin(λ/6)
    {UnitTimeOfFlight, xasT, 5000, 1000, 1.256637, 5, 5000},
    {UnitTimeOfFlight, xasQ, 1.256637, 1000, 1.256637, 5, 5000},
    {UnitTimeOfFlight, xasD, 5, 1000, 1.256637, 5, 5000},
    {UnitEnergy, xasT, 30, Cu, -1, -1, -1},
    {UnitEnergy, xasD, 3, Cu, -1, -1, -1},
    {7, xasQ, 3, Cu, -1, -1, -1},
};

TEST(AxisUnits, ConvertsPositionsBetweenTheThreeUnits) {
    for (const TConversionCase& c : ConversionCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.Kind << " unit " << c.AxisUnit << " x " << c.X);
        EXPECT_NEAR(AxisValueToQ(c.Kind, c.AxisUnit, c.X, c.P), c.Q, 2e-6);
        EXPECT_NEAR(AxisValueToD(c.Kind, c.AxisUnit, c.X, c.P), c.D, 2e-6);
        // Looser than the two above because the table's rounding grows on the way back: Q 1.256637
        // with Dtt1 1000 gives t of about 5000.0002, not 5000.
        EXPECT_NEAR(AxisValueToNative(c.Kind, c.AxisUnit, c.X, c.P), c.Native, 2e-3);
    }
}

TEST(AxisUnits, PositionsComeBackFromEveryUnit) {
    // 2θ 30 -> d 2.976 -> 2θ 30 and t -> d = t/P -> t, the round trips of the conversions.
    for (const auto& [kind, x, p] : {std::tuple{UnitTwoTheta, 30.0, Cu},
                                     std::tuple{UnitTimeOfFlight, 12646.28, 7456.12}}) {
        for (int unit : {xasQ, xasD}) {
            // The start is converted at full precision instead of being read from the table, so
            // the way back can be held to one part in 1e9: 3e-8 for 2θ 30, about 1.3e-5 for t
            // 12646.28.
            const double converted = AxisValueTo(static_cast<TXAxisState>(unit), kind, xasT, x, p);
            EXPECT_NEAR(AxisValueToNative(kind, unit, converted, p), x, 1e-9 * x) << kind << unit;
        }
    }
}

// The largest Q that λ allows is 4π/λ, about 8.157 here. Beyond it the arcsine has no value, and
// the result must be 2·90 = 180 and not NaN, which would spoil any range built from it.
TEST(AxisUnits, UnreachableQGivesTheEndOfTheAngleRange) {
    // Q = 10 needs sin θ = 10·λ/4π > 1.
    EXPECT_DOUBLE_EQ(AxisValueToNative(UnitTwoTheta, xasQ, 10, Cu), 180);
}

TEST(AxisUnits, ConversionConstantIsTheResolutionFilesDtt1WhenThereIsOne) {
    TPattern pattern;
    pattern.Lambda1 = 7456.12;  // the fixture tof/bank: the control file and .irf carry the same Dtt1
    EXPECT_DOUBLE_EQ(ConversionConstant(pattern), 7456.12);
    pattern.Lambda1IRF = 7456.12;
    EXPECT_DOUBLE_EQ(ConversionConstant(pattern), 7456.12);
    pattern.Lambda1 = Cu;
    // A Lambda1IRF of 0 stands for no value from the resolution file, so Lambda1 counts again.
    pattern.Lambda1IRF = 0;
    EXPECT_DOUBLE_EQ(ConversionConstant(pattern), Cu);
}

// Range is in the unit From and Expected in the unit To, both with the smaller number as Min.
struct TRangeCase {
    int Kind;
    TXAxisState From, To;
    TAxisRange Range, Expected;
};

// The viewer's worked examples: 2θ 20…40 as d 2.25215…4.43587 and Q
// 1.41645…2.78986; t 5000…10000 with Dtt1 1000 as Q 0.62832…1.25664.
const std::vector<TRangeCase> RangeCases = {
    {UnitTwoTheta, xasT, xasD, {20, 40}, {2.25215, 4.43587}},
    {UnitTwoTheta, xasT, xasQ, {20, 40}, {1.41645, 2.78986}},
    {UnitTwoTheta, xasD, xasQ, {2.25215, 4.43587}, {1.41645, 2.78986}},
    {UnitTwoTheta, xasD, xasT, {2.25215, 4.43587}, {20, 40}},
    {UnitTwoTheta, xasT, xasT, {20, 40}, {20, 40}},
    {UnitTimeOfFlight, xasT, xasQ, {5000, 10000}, {0.62832, 1.25664}},
    {UnitTimeOfFlight, xasT, xasD, {5000, 10000}, {5, 10}},
    {UnitTimeOfFlight, xasQ, xasD, {0.62832, 1.25664}, {5, 10}},
    // No Q or d for energy: the range stays in keV.
    {UnitEnergy, xasT, xasD, {20, 40}, {20, 40}},
    {UnitEnergy, xasQ, xasT, {20, 40}, {20, 40}},
};

// Where the units run in opposite directions the ends must change places: 2θ 20 is d 4.43587 and
// 2θ 40 is d 2.25215, so the old Min supplies the new Max. Between 2θ and Q, or t and d, they keep
// their places.
TEST(AxisUnits, ZoomedRangeShowsTheSamePartInTheNewUnit) {
    for (const TRangeCase& c : RangeCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.Kind << " " << c.From << "->" << c.To);
        const double p = c.Kind == UnitTimeOfFlight ? 1000 : Cu;
        const TAxisRange r = ConvertXRange(c.Range, c.From, c.To, c.Kind, p);
        EXPECT_NEAR(r.Min, c.Expected.Min, 2e-3);
        EXPECT_NEAR(r.Max, c.Expected.Max, 2e-3);
    }
    // With From and To alike the range must come back to the last bit, hence the exact comparison;
    // a detour through another unit could change the final digits.
    const TAxisRange same = ConvertXRange({20.25, 40.5}, xasQ, xasQ, UnitTwoTheta, Cu);
    EXPECT_EQ(same, (TAxisRange{20.25, 40.5}));
}

TEST(AxisUnits, EnergyPatternsStayInTheirOwnUnit) {
    EXPECT_TRUE(HasUnitConversion(UnitTwoTheta));
    EXPECT_TRUE(HasUnitConversion(UnitTimeOfFlight));
    EXPECT_FALSE(HasUnitConversion(UnitEnergy));
    // A unit that an energy pattern cannot have falls back to xasT, and the title follows: asked
    // for Q, the axis still says keV.
    EXPECT_EQ(EffectiveXAxisState(xasD, UnitEnergy), xasT);
    EXPECT_EQ(EffectiveXAxisState(xasD, UnitTimeOfFlight), xasD);
    EXPECT_EQ(BottomAxisTitle(xasQ, UnitEnergy), "Energy (keV)");
}

TEST(AxisUnits, ExclusionIsTestedInThePatternsOwnUnit) {
    TPattern pattern;
    pattern.Uni = UnitTwoTheta;
    pattern.AddExcluded(0, 15);  // the region of the fixture old-layout/single
    // d 6 is 2θ 14.75 (2·asin(λ/12)), inside; d 5 is 2θ 17.72, outside.
    EXPECT_TRUE(IsExcludedX(pattern, xasD, 6, Cu));
    EXPECT_FALSE(IsExcludedX(pattern, xasD, 5, Cu));
    // 15 is the upper end of the region 0…15, and the end itself counts as excluded.
    EXPECT_TRUE(IsExcludedX(pattern, xasT, 15, Cu));
    // The region's numbers stay 0…15 but are now energies, and so are the positions, whatever axis
    // state is passed: 10 lies inside and 16 outside.
    pattern.Uni = UnitEnergy;
    EXPECT_TRUE(IsExcludedX(pattern, xasQ, 10, Cu));  // 10 keV, not Q 10
    EXPECT_FALSE(IsExcludedX(pattern, xasQ, 16, Cu));
}

TEST(AxisUnits, AxisTitlesByMode) {
    // An empty optional means that there is no title to show, as for kind 5 in xasT.
    const std::vector<std::tuple<TXAxisState, int, std::optional<std::string>>> xCases = {
        {xasT, UnitTwoTheta, "Angle 2θ (°)"}, {xasT, UnitTimeOfFlight, "TOF (μs)"},
        {xasT, UnitEnergy, "Energy (keV)"},   {xasT, 5, std::nullopt},
        {xasQ, UnitTwoTheta, "Q (Å ˉ¹)"},    {xasD, UnitTimeOfFlight, "d (Å)"}};
    for (const auto& [state, kind, title] : xCases) EXPECT_EQ(BottomAxisTitle(state, kind), title);
    EXPECT_EQ(LeftAxisTitle(yasO), "Intensity (arb.u.)");
    EXPECT_EQ(LeftAxisTitle(yasR), "Relative (%)");
    EXPECT_EQ(LeftAxisTitle(yasZero), "Relative - zero = Min(Y) (%)");
    EXPECT_EQ(LeftAxisTitle(yasSqR), "Intensity ^½ (arb.u. ^½)");
}

// The y values are ten times x and the labels carry x, so a test can tell which original point
// stands at an index after the order has changed.
TProfileChart TwoThetaChart() {
    TProfileChart chart;
    for (double x : {20.0, 30.0, 40.0}) {
        chart.sData.Add(x, x * 10);
        chart.sRawBGR.Add(x, 1);
        chart.sBragg.Add(x, -5, "label " + std::to_string(int(x)));
    }
    return chart;
}

// d falls as 2θ rises, so converting x alone would leave the series descending. The points are
// reversed as wholes: the first is now the one from 2θ 40, with its y of 40·10 = 400 and its own
// label.
TEST(AxisUnits, DSeriesOf2ThetaAreRebuiltAscending) {
    TProfileChart chart = TwoThetaChart();
    ConvertProfileX(chart, xasD, UnitTwoTheta, Cu);
    // d of 40, 30, 20 by the hand values above, with the y and labels that went with them.
    ASSERT_EQ(chart.sData.Points.size(), 3u);
    EXPECT_NEAR(chart.sData.Points[0].X, 2.252148, 1e-6);
    EXPECT_NEAR(chart.sData.Points[2].X, 4.435866, 1e-6);
    EXPECT_EQ(chart.sData.Points[0].Y, 400);
    EXPECT_EQ(chart.sBragg.Label(0), "label 40");
    EXPECT_EQ(chart.sRawBGR.Points[0].X, 20);  // kept in the file's unit
}

TEST(AxisUnits, QSeriesOfTimeOfFlightAreRebuiltAscending) {
    TProfileChart chart;
    chart.sCalc.Add(5000, 1);
    chart.sCalc.Add(10000, 2);
    ConvertProfileX(chart, xasQ, UnitTimeOfFlight, 1000);
    EXPECT_NEAR(chart.sCalc.Points[0].X, 0.628319, 1e-6);  // 2π·1000/10000
    // The point from t 10000 comes first, because Q falls as t grows, and it brings its y of 2
    // along.
    EXPECT_EQ(chart.sCalc.Points[0].Y, 2);
    EXPECT_NEAR(chart.sCalc.Points[1].X, 1.256637, 1e-6);
}

TEST(AxisUnits, EnergySeriesAreNotConverted) {
    TProfileChart chart = TwoThetaChart();
    ConvertProfileX(chart, xasQ, UnitEnergy, Cu);
    EXPECT_EQ(chart.sData.Points[0].X, 20);
}

struct TYCase {
    TYaxisState From, To;
    double Y, Expected;
};

// The viewer's worked examples (maximum 1000: 250 is 25 %; √|−16| = 4) and
// hand values with maximum 1000 and minimum 200.
const std::vector<TYCase> YCases = {
    {yasO, yasR, 250, 25},        {yasO, yasSqR, -16, 4},      {yasO, yasZero, 600, 50},
    {yasR, yasO, 25, 250},        {yasZero, yasO, 50, 600},    {yasSqR, yasO, 4, 16},
    {yasZero, yasR, 50, 60},      {yasR, yasZero, 60, 50},     {yasSqR, yasR, 20, 40},
    {yasSqR, yasZero, 20, 25},    {yasR, yasSqR, 40, 20},      {yasZero, yasSqR, 25, 20},
    {yasR, yasR, 33, 33},
};

// The last two arguments are the maximum and the minimum. The expected values agree with going
// through the plain intensity: yasZero 50 is 200 + 0.5·800 = 600, which is 60 % of 1000; yasSqR 20
// is 400, which is (400 − 200)/800 = 25 %. The root drops the sign, so −16 becomes 4 but 4 returns
// as 16.
TEST(AxisUnits, ConvertsIntensitiesBetweenTheFourScales) {
    for (const TYCase& c : YCases) {
        EXPECT_NEAR(ConvertYValue(c.Y, c.From, c.To, 1000, 200), c.Expected, 1e-9)
            << c.From << "->" << c.To << " of " << c.Y;
    }
}

TEST(AxisUnits, IntensitiesThatWouldDivideByZeroStay) {
    // The divisor for yasR is the maximum, here 0; for yasZero it is maximum less minimum, 80 − 80
    // = 0 in the next two lines.
    EXPECT_EQ(ConvertYValue(250, yasO, yasR, 0, -5), 250);
    EXPECT_EQ(ConvertYValue(250, yasO, yasZero, 80, 80), 250);
    // What stays is the value passed in, 250, and not its square 62500 from the step back to plain
    // intensity.
    EXPECT_EQ(ConvertYValue(250, yasSqR, yasZero, 80, 80), 250);
    TProfileChart flat;
    flat.sData.Add(1, 0);
    flat.sData.Add(2, 0);
    ConvertProfileY(flat, yasR);
    EXPECT_EQ(flat.sData.Points[1].Y, 0);
    EXPECT_TRUE(std::isfinite(flat.sData.Points[0].Y));
}

TEST(AxisUnits, ProfileIntensitiesAreRelativeToTheObservedCurve) {
    TProfileChart chart;
    chart.sData.Add(1, 200);
    chart.sData.Add(2, 1000);
    chart.sCalc.Add(1, 600);
    chart.sBragg.Add(1, -5);
    // The limits come from sData, 200 and 1000, and serve sCalc too. They have to be taken before
    // sData itself becomes 0 and 100; with those as limits, 600 would stay 600 instead of becoming
    // 50.
    ConvertProfileY(chart, yasZero);
    // (600 − 200)/(1000 − 200)·100; every series of the profile chart, not the marks.
    EXPECT_DOUBLE_EQ(chart.sCalc.Points[0].Y, 50);
    EXPECT_DOUBLE_EQ(chart.sData.Points[1].Y, 100);
    EXPECT_DOUBLE_EQ(chart.sBragg.Points[0].Y, -5);
}

TEST(ScreenScale, SizesAtThreeScreens) {
    // 96 changes nothing; 144 (f 1.5): 2, 9 (4·2.25), size 4 -> 6; 120 (f 1.25): 1, 6 (6.25), 5.
    struct {
        double Ppi;
        bool Changes;
        // With f = Ppi/96 these are f, 4·f² and 4·f, rounded to whole numbers.
        int Pen, Tick, Pointer4;
    } cases[] = {{96, false, 1, 4, 4}, {144, true, 2, 9, 6}, {120, true, 1, 6, 5}};
    for (const auto& c : cases) {
        const TScreenScale scale{c.Ppi};
        EXPECT_EQ(scale.ChangesSizes(), c.Changes) << c.Ppi;
        EXPECT_EQ(scale.PenWidth(), c.Pen) << c.Ppi;
        EXPECT_EQ(scale.InnerTickLength(), c.Tick) << c.Ppi;
        EXPECT_EQ(scale.PointerSize(4), c.Pointer4) << c.Ppi;
    }
    // A tie goes to the even neighbour: 2.5 gives 2, where std::round would give 3, while 3.5
    // gives 4 either way.
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
}

TEST(AxisLabelSource, SplitsIntoMantissaAndExponent) {
    const std::vector<std::tuple<double, double, int>> cases = {
        {0.0064, 6.4, -3}, {20, 2, 1}, {1.4, 1.4, 0}, {-250, -2.5, 2}, {0, 0, 0}};
    for (const auto& [value, mantissa, exponent] : cases) {
        double m = 0;
        // Starts at a value that no row expects, so an exponent left unwritten fails the rows
        // whose answer is 0.
        int e = 99;
        SplitMantissaExponent(value, m, e);
        EXPECT_DOUBLE_EQ(m, mantissa) << value;
        EXPECT_EQ(e, exponent) << value;
    }
}

struct TMarksCase {
    double Min, Max;
    double First, Step;
    std::size_t Count;
};

// The source's worked examples: 0…7 gives 0, 1, …, 8; 0…100 gives 0, 20,
// …, 120; 0…0.032 gives 0, 0.005, …, 0.035; and by hand: 13…27 (2.8 -> 2)
// gives 12, 14, …, 28.
const std::vector<TMarksCase> MarksCases = {
    {0, 7, 0, 1, 9}, {0, 100, 0, 20, 7}, {0, 0.032, 0, 0.005, 8}, {13, 27, 12, 2, 9}};

// The range is divided by the step count, 5 by default, and the mantissa goes down to the nearest
// nice step: 7/5 = 1.4 gives 1, 0.032/5 = 0.0064 gives 0.005. Marks run from the last multiple not
// above Min to the first one above Max, so 0…100 ends at 120 although 100 is itself a mark.
TEST(AxisLabelSource, MarksAtNiceSteps) {
    const TAxisLabelSource source;
    for (const TMarksCase& c : MarksCases) {
        const std::vector<double> marks = source.ValuesInRange(c.Min, c.Max);
        // Stops the test on a wrong count, since the loop below compares mark by mark.
        ASSERT_EQ(marks.size(), c.Count) << c.Max;
        for (std::size_t i = 0; i < marks.size(); ++i)
            EXPECT_NEAR(marks[i], c.First + double(i) * c.Step, 1e-12) << c.Max << " mark " << i;
    }
    EXPECT_TRUE(source.ValuesInRange(5, 5).empty());
    EXPECT_TRUE(source.ValuesInRange(6, 5).empty());
}

TEST(AxisLabelSource, ParsesNiceSteps) {
    TAxisLabelSource source;
    EXPECT_EQ(source.Steps(), (std::vector<double>{1, 2, 5}));
    // Pieces are reduced to their mantissas, as the power of ten is chosen later from the range:
    // 25 becomes 2.5.
    source.SetNiceSteps("10|25|50");
    EXPECT_EQ(source.Steps(), (std::vector<double>{1, 2.5, 5}));
    source.SetNiceSteps("");
    EXPECT_EQ(source.Steps(), (std::vector<double>{1, 2, 5}));
    // Pieces that are no positive number are left out; with none, 1|2|5.
    source.SetNiceSteps("2|x|-5|0");
    EXPECT_EQ(source.Steps(), (std::vector<double>{2}));
    source.SetNiceSteps("x|");
    EXPECT_EQ(source.Steps(), (std::vector<double>{1, 2, 5}));
    // The same 9 marks as 0…7 has in MarksCases, so the steps fallen back to are also the ones
    // used.
    EXPECT_EQ(source.ValuesInRange(0, 7).size(), 9u);
}

TEST(AxisLabelSource, StepCountAndInterval) {
    TAxisLabelSource source;
    // 0 brings back the default of 5, and a negative count loses its sign.
    source.SetStepCount(0);
    EXPECT_EQ(source.StepCount(), 5);
    source.SetStepCount(-10);
    EXPECT_EQ(source.StepCount(), 10);
    EXPECT_DOUBLE_EQ(source.StepFor(0, 7), 0.5);  // 0.7 -> 7·0.1 -> 5·0.1
    source.SetInterval(-3);
    EXPECT_EQ(source.Interval(), 3);
    // A set interval replaces the calculated step: the marks are multiples of 3 from 0, below 1,
    // to 12, the first above 10.
    EXPECT_EQ(source.ValuesInRange(1, 10), (std::vector<double>{0, 3, 6, 9, 12}));
}

TEST(AxisLabelSource, TooManyMarksGiveNone) {
    TAxisLabelSource source;
    // 1e-9 over 0…100 would need about 1e11 marks; the answer is an empty list, not a shortened
    // one.
    source.SetInterval(1e-9);
    EXPECT_TRUE(source.ValuesInRange(0, 100).empty());
    source.SetInterval(0);
    EXPECT_TRUE(source.ValuesInRange(0, std::numeric_limits<double>::infinity()).empty());
    // Doubles near 1e20 lie 16384 apart, more than the step of 10000 that this range works out to,
    // so marks cannot fall where they should. What matters here is that the list stays within
    // MaxMarks.
    EXPECT_LE(source.ValuesInRange(1e20, 1e20 + 1e5).size(), TAxisLabelSource::MaxMarks);
}

}  // namespace
}  // namespace velinor
