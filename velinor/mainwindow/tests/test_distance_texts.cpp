/*
 * Checks the texts that describe the distance between two measured points, and the unit written
 * after an x value. DistanceTexts gets a mode, two points and two unit strings; its result is
 * optional, and when present holds a label column, a value column in the same row order and one
 * chart label. The other cases check the labels shown at the start and how the x unit follows from
 * axis state and pattern unit together.
 */
#include "velinor/mainwindow/distance_texts.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velinor {
namespace {

using TColumn = std::array<std::string, DistanceRowCount>;

// From (20, 100) to (10, 300) on a 2θ pattern with intensities as read.
constexpr TMeasurePoint Start{20, 100}, End{10, 300};
constexpr std::string_view TwoTheta = "° 2θ", ArbitraryUnits = "arb. u.";

// Each axis is ordered for itself: Start has the larger x and the smaller y, so Xmin = 10 comes
// from End while Ymin = 100 comes from Start. Rows of the axis that a mode leaves out hold "-",
// and the last row changes its label and its meaning with the mode.
TEST(DistanceTexts, EachModeFromTheWorkedExample) {
    struct TCase {
        int Mode;
        std::string LastLabel;
        TColumn Values;
        std::string ChartLabel;
    };
    // √(10² + 200²) = 200.2498439…; 10 / 20 = 0.5; 100 / 300 = 0.3333…. Only the
    // x-only mode writes the unit without a blank.
    const TCase cases[] = {
        {mmXAndY, "Δ general",
         {"10.000000 ° 2θ", "20.000000 ° 2θ", "100.000000 arb. u.", "300.000000 arb. u.",
          "10.000000 ° 2θ", "200.000000 arb. u.", "200.249844"},
         "Δ general: 200.249844"},
        {mmX, "X ratio",
         {"10.000000° 2θ", "20.000000° 2θ", "-", "-", "10.000000° 2θ", "-", "0.500000"},
         "Δ X: 10.000000° 2θ"},
        {mmY, "Y ratio",
         {"-", "-", "100.000000 arb. u.", "300.000000 arb. u.", "-", "200.000000 arb. u.", "0.333333"},
         "Δ Y: 200.000000 arb. u."},
    };
    for (const TCase& c : cases) {
        const auto texts = DistanceTexts(c.Mode, Start, End, TwoTheta, ArbitraryUnits);
        // Stops on an empty result, because the next lines dereference it.
        ASSERT_TRUE(texts) << "mode " << c.Mode;
        EXPECT_EQ(texts->Labels, (TColumn{"Xmin", "Xmax", "Ymin", "Ymax", "Δ X", "Δ Y", c.LastLabel}))
            << "mode " << c.Mode;
        EXPECT_EQ(texts->Values, c.Values) << "mode " << c.Mode;
        EXPECT_EQ(texts->ChartLabel, c.ChartLabel) << "mode " << c.Mode;
    }
}

// The ratio divides the smaller value by the larger, so a larger value of 0 leaves nothing to
// divide by, even when the smaller one is negative.
TEST(DistanceTexts, RatioToAMaximumOfZeroIsADash) {
    struct TCase {
        int Mode;
        TMeasurePoint A, B;
    };
    const TCase cases[] = {
        {mmX, {-5, 1}, {0, 2}},  // -5 / 0
        {mmX, {0, 1}, {0, 2}},   // 0 / 0
        {mmY, {1, -3}, {2, 0}},
        {mmY, {1, 0}, {2, 0}},
    };
    for (const TCase& c : cases) {
        const auto texts = DistanceTexts(c.Mode, c.A, c.B, TwoTheta, ArbitraryUnits);
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->Values[6], "-") << "mode " << c.Mode << " from " << c.A.X << ", " << c.A.Y;
    }
}

TEST(DistanceTexts, PointsInEitherOrderGiveTheSameTexts) {
    const auto forward = DistanceTexts(mmXAndY, Start, End, TwoTheta, ArbitraryUnits);
    const auto backward = DistanceTexts(mmXAndY, End, Start, TwoTheta, ArbitraryUnits);
    ASSERT_TRUE(forward && backward);
    EXPECT_EQ(forward->Values, backward->Values);
}

// The mode is a plain int, so a number that names no mode can be passed; the result is then empty,
// not a column of dashes.
TEST(DistanceTexts, AnotherModeGivesNothing) {
    EXPECT_FALSE(DistanceTexts(-1, Start, End, TwoTheta, ArbitraryUnits));
    EXPECT_FALSE(DistanceTexts(3, Start, End, TwoTheta, ArbitraryUnits));
}

TEST(DistanceTexts, InitialLabelsEndWithTheGeneralDistance) {
    const auto labels = InitialDistanceLabels();
    EXPECT_EQ(labels[0], "Xmin");
    EXPECT_EQ(labels[5], "Δ Y");
    EXPECT_EQ(labels[6], "Δ general");
}

// The units other than "° 2θ" and the empty one bring their own leading blank, so they can be put
// straight after a number. Kind 7 names no unit and gives an empty text.
TEST(DistanceTexts, XUnitFollowsTheModeShownAndThePatternUnit) {
    struct TCase {
        TXAxisState State;
        int Kind;
        std::string_view Unit;
    };
    const TCase cases[] = {
        {xasT, UnitTwoTheta, "° 2θ"},
        {xasT, UnitTimeOfFlight, " μs"},
        {xasT, UnitEnergy, " keV"},
        {xasT, 7, ""},
        {xasQ, UnitTwoTheta, " Åˉ¹"},
        {xasQ, UnitTimeOfFlight, " Åˉ¹"},
        {xasD, UnitTwoTheta, " Å"},
        {xasD, UnitTimeOfFlight, " Å"},
        // An energy pattern is drawn in its own unit whatever mode is chosen.
        {xasQ, UnitEnergy, " keV"},
        {xasD, UnitEnergy, " keV"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MeasureXUnit(c.State, c.Kind), c.Unit) << "state " << c.State << " kind " << c.Kind;
}

}  // namespace
}  // namespace velinor
