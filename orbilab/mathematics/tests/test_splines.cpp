// Cubic splines and smoothing. Spline values come from scipy's CubicSpline
// (tools/make_math_general_reference.py); the small tables and the smoothing
// values are the documented examples, worked by hand.
#include <gtest/gtest.h>

#include <vector>

#include "general_reference.hpp"
#include "orbilab/mathematics/splines.hpp"

using namespace zorb_math_general;

namespace {

// Turns small tables into second derivatives with spline, evaluates them with splint, and smooths
// vectors with smoothingvec. The derivatives that spline returns go back into splint with the same
// table and count, so an error in the first step also shows in the interpolated values. Reference
// cases come first, then tables small enough to solve by hand, then lengths and counts that do not
// fit the arrays. The smoothing tests cover work in place, work into a second vector, and input
// that is left as it is.
TEST(Splines, ClampedAndNaturalSplinesMatchTheReference) {
    const auto cases = general_reference::read_cases("splines");
    ASSERT_EQ(cases.size(), 2u);
    for (const auto& c : cases) {
        const std::vector<float> x = c.single("x"), y = c.single("y");
        const int n = static_cast<int>(x.size());
        const std::vector<float> y2 =
            spline(x, y, n, static_cast<float>(c.scalar("yp1")), static_cast<float>(c.scalar("ypn")));
        ASSERT_EQ(y2.size(), x.size());
        for (int i = 0; i < n; ++i) EXPECT_NEAR(y2[i], c["y2"][i], 2e-5) << c.name << " knot " << i;
        for (std::size_t k = 0; k < c["t"].size(); ++k)
            EXPECT_NEAR(splint(x, y, y2, n, static_cast<float>(c["t"][k])), c["v"][k], 2e-6)
                << c.name << " at " << c["t"][k];
    }
}

TEST(Splines, SmallTables) {
    // A parabola with its own end slopes: y'' = 2 everywhere.
    const std::vector<float> x = {0, 1, 2}, parabola = {0, 1, 4};
    // The slopes 0 and 4 are those of x*x at 0 and 2, so a constant second derivative of 2 solves
    // the system without rounding and exact comparison is possible.
    EXPECT_EQ(spline(x, parabola, 3, 0.0f, 4.0f), (std::vector<float>{2, 2, 2}));
    // A straight line with natural ends interpolates linearly.
    const std::vector<float> line = {1, 3, 5};
    // A slope above 1e30 is not used as a slope: it selects the natural end, where the second
    // derivative is 0.
    const std::vector<float> y2 = spline(x, line, 3, 2.0e30f, 2.0e30f);
    EXPECT_EQ(y2, (std::vector<float>{0, 0, 0}));
    EXPECT_FLOAT_EQ(splint(x, line, y2, 3, 0.25f), 1.5f);
    // Outside the table the first interval's cubic is extended: 1 + 2 * (-1) = -1.
    EXPECT_FLOAT_EQ(splint(x, line, y2, 3, -1.0f), -1.0f);
    // At the table points the ordinates come back, the last through the last interval.
    const std::vector<float> curvature = {2, 2, 2};
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(splint(x, parabola, curvature, 3, x[i]), parabola[i]);
    // Two points: only the end conditions.
    const std::vector<float> two_x = {0, 2}, two_y = {0, 4};
    // With step 2 and chord slope 2 the end conditions are 2a + b = 6 and a + 2b = 6, so a = b =
    // 2.
    const std::vector<float> two = spline(two_x, two_y, 2, 0.0f, 4.0f);
    EXPECT_EQ(two, (std::vector<float>{2, 2}));
    EXPECT_FLOAT_EQ(splint(two_x, two_y, two, 2, 1.0f), 1.0f);
}

TEST(Splines, DerivativeOfExactlyOneE30IsAGivenDerivative) {
    const std::vector<float> x = {0, 1, 2}, y = {0, 1, 4};
    // The limit is strict: 1e30 itself still counts as a slope, and 1.1e30 gives the natural end
    // with its 0.
    EXPECT_NE(spline(x, y, 3, 1.0e30f, 4.0f)[0], 0.0f);
    EXPECT_EQ(spline(x, y, 3, 1.1e30f, 4.0f)[0], 0.0f);
    EXPECT_EQ(spline(x, y, 3, 0.0f, 1.1e30f)[2], 0.0f);
}

TEST(Splines, TooShortTablesAreHandledWithoutReadingOutside) {
    const std::vector<float> one = {3.0f};
    EXPECT_EQ(spline(one, one, 1, 0.0f, 0.0f), (std::vector<float>{0.0f}));
    // The count of 5 is cut to the empty arrays, so the result is empty too.
    EXPECT_TRUE(spline({}, {}, 5, 0.0f, 0.0f).empty());
    // A single point gives its ordinate wherever it is evaluated, and an empty table gives 0.
    EXPECT_EQ(splint(one, one, one, 1, 9.0f), 3.0f);
    EXPECT_EQ(splint({}, {}, {}, 0, 9.0f), 0.0f);
    // A count beyond the arrays is cut to them.
    const std::vector<float> x = {0, 1, 2}, y = {0, 1, 4};
    EXPECT_EQ(spline(x, y, 10, 0.0f, 4.0f), (std::vector<float>{2, 2, 2}));
}

TEST(Splines, SmoothingWeightsTheNeighbours) {
    std::vector<float> ramp = {1, 2, 3, 4, 5, 6, 7, 8};
    smoothingvec(ramp, 8, 1);
    // The neighbours at distance 1, 2 and 3 weigh 10, 5 and 1, the element itself 0, and the sum
    // is divided by the weights that fall inside the vector. The first value is (10*2 + 5*3 + 1*4)
    // / 16 = 39/16. The second, (10*1 + 10*3 + 5*4 + 1*5) / 26, still uses the unsmoothed 1 before
    // it.
    const std::vector<float> ramp_expected = {39.0f / 16, 65.0f / 26, 96.0f / 31, 4, 5, 183.0f / 31, 169.0f / 26, 105.0f / 16};
    for (std::size_t i = 0; i < ramp.size(); ++i) EXPECT_FLOAT_EQ(ramp[i], ramp_expected[i]) << i;

    std::vector<float> spike = {0, 0, 0, 1, 0, 0, 0, 0};
    smoothingvec(spike, 8, 1);
    // The spike spreads its weights to both sides and vanishes at its own place, since an element
    // does not count towards itself.
    const std::vector<float> spike_expected = {1.0f / 16, 5.0f / 26, 10.0f / 31, 0, 10.0f / 32, 5.0f / 31, 1.0f / 26, 0};
    for (std::size_t i = 0; i < spike.size(); ++i) EXPECT_FLOAT_EQ(spike[i], spike_expected[i]) << i;

    std::vector<float> constant(9, 2.5f);
    smoothingvec(constant, 9, 4);
    // Dividing by the weights actually used keeps a constant unchanged up to the ends, for any
    // number of passes.
    EXPECT_EQ(constant, std::vector<float>(9, 2.5f));
}

TEST(Splines, SmoothingIntoASeparateVector) {
    const std::vector<float> spike = {0, 0, 0, 1, 0, 0, 0, 0};
    // The fill of -1 cannot come out of smoothing these values, so an element that was not written
    // would show.
    std::vector<float> once(8, -1.0f), twice(8, -1.0f), none(8, -1.0f);
    smoothingvec(spike, 8, 1, once);
    smoothingvec(spike, 8, 2, twice);
    smoothingvec(spike, 8, 0, none);
    EXPECT_FLOAT_EQ(once[4], 10.0f / 32);
    std::vector<float> again = once;
    smoothingvec(again, 8, 1);  // the second pass smooths the first pass's result
    for (std::size_t i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(twice[i], again[i]) << i;
    // Zero passes still copy the input to the output.
    EXPECT_EQ(none, spike);
    EXPECT_EQ(spike, (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST(Splines, SmoothingLeavesShortVectorsAlone) {
    std::vector<float> five = {1, 0, 9, 0, 1};
    smoothingvec(five, 5, 3);
    EXPECT_EQ(five, (std::vector<float>{1, 0, 9, 0, 1}));
    std::vector<float> eight = {0, 0, 0, 1, 0, 0, 0, 0}, out(3, 7.0f);
    smoothingvec(eight, 8, 1, out);  // room for three values only
    // An output that is too short is left whole, not filled as far as it reaches.
    EXPECT_EQ(out, std::vector<float>(3, 7.0f));
    smoothingvec(eight, 8, -2);
    EXPECT_EQ(eight[3], 1.0f);
}

}  // namespace
