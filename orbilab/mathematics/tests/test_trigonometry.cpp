// Degree trigonometry, angle of a point and hypotenuse; expected values are
// the documented edge cases and hand-computed angles of exact points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "orbilab/mathematics/trigonometry.hpp"

using namespace zorb_math_general;

namespace {

constexpr double pi = 3.141592653589793;

TEST(Trigonometry, DirectFunctionsInDegrees) {
    EXPECT_EQ(cosd_sp(60.0f), 0.5f);  // double cosine rounded to single
    EXPECT_EQ(sind_sp(30.0f), 0.5f);
    EXPECT_EQ(tand_sp(45.0f), 1.0f);
    EXPECT_NEAR(cosd_dp(60.0), 0.5, 1e-15);
    EXPECT_NEAR(sind_dp(-90.0), -1.0, 1e-15);
    EXPECT_NEAR(tand_dp(135.0), -1.0, 1e-15);
    // The tangent at 90 degrees is that of the rounded radian value: large but finite.
    EXPECT_TRUE(std::isfinite(tand_dp(90.0)));
    EXPECT_GT(tand_dp(90.0), 1e15);
}

TEST(Trigonometry, CosSinAreTheLibrarysBitForBit) {
    // The reference: std::cos and std::sin of the same angle, the signed zeros included.
    for (const double x : {0.0, -0.0, 1e-300, -1e-300, 0.5 * pi, pi, -pi, 2.0 * pi, 0.3, -7.25}) {
        const Cos_Sin cs = cos_sin(x);
        EXPECT_EQ(cs.cos, std::cos(x)) << x;
        EXPECT_EQ(cs.sin, std::sin(x)) << x;
        EXPECT_EQ(std::signbit(cs.sin), std::signbit(std::sin(x))) << x;
    }
}

TEST(Trigonometry, InverseFunctionsGuardTheirDomain) {
    struct Case {
        double x, acos_deg, asin_deg;
    };
    const Case cases[] = {
        {1.0000001, 0.0, 90.0}, {-1.5, 180.0, -90.0}, {2.0, 0.0, 90.0}, {-2.0, 180.0, -90.0},
        {0.5, 60.0, 30.0},      {1.0, 0.0, 90.0},     {-1.0, 180.0, -90.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(acosd_dp(c.x), c.acos_deg, 1e-12) << c.x;
        EXPECT_NEAR(asind_dp(c.x), c.asin_deg, 1e-12) << c.x;
        EXPECT_NEAR(acosd_sp(static_cast<float>(c.x)), c.acos_deg, 2e-5) << c.x;
        EXPECT_NEAR(asind_sp(static_cast<float>(c.x)), c.asin_deg, 2e-5) << c.x;
    }
    EXPECT_TRUE(std::isnan(acosd_dp(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(asind_sp(2.0f), 90.0f);
    EXPECT_EQ(asind_sp(-2.0f), -90.0f);
}

TEST(Trigonometry, ArcTangents) {
    EXPECT_NEAR(atan2d_dp(1.0, -1.0), 135.0, 1e-12);
    EXPECT_NEAR(atan2d_sp(-1.0f, -1.0f), -135.0f, 1e-4f);
    EXPECT_NEAR(atand_dp(1.0), 45.0, 1e-12);
    EXPECT_NEAR(atand_sp(-1.0f), -45.0f, 1e-5f);
}

TEST(Trigonometry, AngleOfAPoint) {
    struct Case {
        double y, x;
        bool degrees;
        double expected;
    };
    const Case cases[] = {
        {1.0, 0.000001, false, pi / 2}, {-1.0, 0.0, false, -pi / 2},
        {0.000001, 0.000001, true, 0.0},  // near the origin: 0, not converted
        {0.0, -1.0, false, pi},           {1.0, 1.0, true, 45.0},
        {-1.0, -1.0, true, -135.0},       {1.0, -2.0, false, pi - std::atan(0.5)},
        {2.0, -1.0, false, pi / 2 + std::atan(0.5)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(rtan_dp(c.y, c.x, c.degrees), c.expected, 1e-12) << c.y << ' ' << c.x;
        EXPECT_NEAR(rtan_sp(static_cast<float>(c.y), static_cast<float>(c.x), c.degrees), c.expected,
                    c.degrees ? 2e-5 : 4e-7)
            << c.y << ' ' << c.x;
    }
    // Single precision keeps pi/2 as a single-precision value.
    EXPECT_EQ(rtan_sp(1.0f, 0.0f), static_cast<float>(pi / 2));
}

TEST(Trigonometry, HypotenuseDoesNotOverflow) {
    EXPECT_EQ(pythag_sp(3.0f, 4.0f), 5.0f);
    EXPECT_EQ(pythag_sp(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(pythag_dp(-3.0, 4.0), 5.0);
    EXPECT_NEAR(pythag_sp(3.0e37f, 4.0e37f), 5.0e37f, 1e31f);
    EXPECT_NEAR(pythag_dp(3.0e300, -4.0e300), 5.0e300, 1e285);
    EXPECT_EQ(pythag_dp(0.0, -2.0), 2.0);
}

}  // namespace
