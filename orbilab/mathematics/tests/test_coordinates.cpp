// Cylindrical and spherical coordinates; expected values are the documented
// edge cases and exact angles, worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "orbilab/mathematics/coordinates.hpp"

using namespace zorb_math_3d;

namespace {

class Coordinates : public ::testing::Test {
protected:
    // set_eps changes a tolerance shared by the coordinate functions; restoring it keeps a test
    // that sets 0 or 0.1 from changing the results of later ones.
    void TearDown() override { set_eps_default(); }
};

constexpr double pi = std::numbers::pi;

// One row serves the double and the float function; its angles are in the unit that its mode
// selects.
struct Polar {
    Vec3<double> xo;
    const char* mode;
    double a, b, c;  // (r, theta, phi) or (rho, phi, zeta)
};

TEST_F(Coordinates, SphericalCoordinatesOfDocumentedPoints) {
    // Only the first character of the mode counts: D or d gives degrees, anything else radians.
    // Theta is measured from the positive z axis, so (-1, 0, 1) has r = sqrt(2), theta = 45 and
    // phi = 180 degrees.
    const Polar cases[] = {
        {{0, 0, 5}, "", 5, 0, 0},
        {{0, 0, -5}, "", 5, pi, 0},
        {{0, 0, -5}, "D", 5, 180, 0},
        {{0, 0, 0}, "d", 0, 0, 0},
        {{1, 1, 0}, "D", std::sqrt(2.0), 90, 45},
        {{1, 1, 0}, " D", std::sqrt(2.0), pi / 2, pi / 4},  // a blank first means radians
        {{-1, 0, 1}, "Degrees", std::sqrt(2.0), 45, 180},
        {{1.0e-6, 1.0e-6, 1}, "", 1, std::sqrt(2.0) * 1.0e-6, 0},  // theta below eps: phi forced to 0
        {{0, -3, 0}, "", 3, pi / 2, -pi / 2},
    };
    for (const Polar& c : cases) {
        const std::string what = std::string("mode '") + c.mode + "' z " + std::to_string(c.xo[2]);
        double r, theta, phi;
        get_spheric_coord_dp(c.xo, r, theta, phi, c.mode);
        EXPECT_NEAR(r, c.a, 1.0e-12) << what;
        EXPECT_NEAR(theta, c.b, 1.0e-10) << what;
        EXPECT_NEAR(phi, c.c, 1.0e-10) << what;
        float rs, thetas, phis;
        get_spheric_coord_sp({float(c.xo[0]), float(c.xo[1]), float(c.xo[2])}, rs, thetas, phis, c.mode);
        EXPECT_NEAR(rs, c.a, 1.0e-6) << what;
        EXPECT_NEAR(thetas, c.b, 1.0e-5) << what;
        EXPECT_NEAR(phis, c.c, 1.0e-5) << what;
    }
    double r, theta, phi;
    get_spheric_coord_dp({0, 0, 5}, r, theta, phi);  // no mode: radians
    EXPECT_EQ(theta, 0.0);
}

TEST_F(Coordinates, CylindricalCoordinatesOfDocumentedPoints) {
    // Phi is signed: (1, -1) gives -45 degrees, not 315. The point (1e-6, -1e-6) would give the
    // same angle, but it lies within the default eps of the axis, so phi becomes 0 while rho keeps
    // its small value.
    const Polar cases[] = {
        {{0, 0, 3}, "", 0, 0, 3},
        {{-1, 0, 2}, "", 1, pi, 2},
        {{-1, 0, 2}, "d", 1, 180, 2},
        {{1.0e-6, -1.0e-6, 0}, "", std::sqrt(2.0) * 1.0e-6, 0, 0},
        {{1, -1, -4}, "D", std::sqrt(2.0), -45, -4},
        {{0, 2, 1}, "x", 2, pi / 2, 1},
    };
    for (const Polar& c : cases) {
        const std::string what = std::string("mode '") + c.mode + "' z " + std::to_string(c.xo[2]);
        double rho, phi, zeta;
        get_cylindr_coord_dp(c.xo, rho, phi, zeta, c.mode);
        EXPECT_NEAR(rho, c.a, 1.0e-12) << what;
        EXPECT_NEAR(phi, c.b, 1.0e-10) << what;
        // Zeta is z passed through without arithmetic, so it is compared exactly.
        EXPECT_EQ(zeta, c.c) << what;
        float rhos, phis, zetas;
        get_cylindr_coord_sp({float(c.xo[0]), float(c.xo[1]), float(c.xo[2])}, rhos, phis, zetas, c.mode);
        EXPECT_NEAR(rhos, c.a, 1.0e-6) << what;
        EXPECT_NEAR(phis, c.b, 1.0e-5) << what;
        EXPECT_EQ(zetas, float(c.c)) << what;
    }
}

TEST_F(Coordinates, CartesianFromCylindricalAndSpherical) {
    const Vec3<double> a = get_cart_from_cylin_dp(2, 90, 1, "D");
    // The cosine of the rounded pi/2 is about 6e-17 instead of 0, so x comes out near 1.2e-16 and
    // needs a tolerance.
    EXPECT_NEAR(a[0], 0, 1.0e-15);
    EXPECT_NEAR(a[1], 2, 1.0e-15);
    EXPECT_EQ(a[2], 1);
    const Vec3<float> b = get_cart_from_cylin_sp(2, float(pi), -1);
    EXPECT_NEAR(b[0], -2, 1.0e-6);
    EXPECT_NEAR(b[1], 0, 1.0e-6);
    const Vec3<double> c = get_cart_from_spher_dp(2, 90, 180, "d");
    EXPECT_NEAR(c[0], -2, 1.0e-15);
    EXPECT_NEAR(c[1], 0, 1.0e-15);
    EXPECT_NEAR(c[2], 0, 1.0e-15);
    // By hand: x = 4 sin 60 cos 90 = 0, y = 4 sin 60 sin 90 = 2 sqrt(3), z = 4 cos 60 = 2.
    const Vec3<float> d = get_cart_from_spher_sp(4, 60, 90, "D");
    EXPECT_NEAR(d[0], 0, 1.0e-6);
    EXPECT_NEAR(d[1], 2 * std::sqrt(3.0), 1.0e-6);
    EXPECT_NEAR(d[2], 2, 1.0e-6);
}

TEST_F(Coordinates, RoundTripsReturnThePoint) {
    // The points take one from each quadrant of the xy plane, so a lost sign in the azimuth shows
    // up. All lie well away from the z axis, where phi is forced to 0 and the trip back would not
    // return x and y.
    const Vec3<double> points[] = {{1, 2, 3}, {-0.5, 0.25, -7}, {3, -4, 0}, {-2, -2, 1}};
    for (const char* mode : {"", "D"}) {
        for (const Vec3<double>& p : points) {
            double a, b, c;
            get_spheric_coord_dp(p, a, b, c, mode);
            const Vec3<double> s = get_cart_from_spher_dp(a, b, c, mode);
            // a, b and c are reused for the cylindrical values, so the spherical trip back has to
            // be finished before this call.
            get_cylindr_coord_dp(p, a, b, c, mode);
            const Vec3<double> y = get_cart_from_cylin_dp(a, b, c, mode);
            float as, bs, cs;
            const Vec3<float> pf{float(p[0]), float(p[1]), float(p[2])};
            get_spheric_coord_sp(pf, as, bs, cs, mode);
            const Vec3<float> ss = get_cart_from_spher_sp(as, bs, cs, mode);
            get_cylindr_coord_sp(pf, as, bs, cs, mode);
            const Vec3<float> ys = get_cart_from_cylin_sp(as, bs, cs, mode);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(s[k], p[k], 1.0e-13) << mode;
                EXPECT_NEAR(y[k], p[k], 1.0e-13) << mode;
                EXPECT_NEAR(ss[k], p[k], 5.0e-6) << mode;
                EXPECT_NEAR(ys[k], p[k], 5.0e-6) << mode;
            }
        }
    }
}

TEST_F(Coordinates, AzimuthForcedToZeroOnlyWithinEps) {
    double rho, phi, zeta, r, theta;
    // With eps 0 even a point 1e-9 off the axis keeps its true azimuth of 45 degrees; only the
    // axis itself still gives 0.
    set_eps(0.0f);
    get_cylindr_coord_dp({1.0e-9, 1.0e-9, 1}, rho, phi, zeta);
    EXPECT_NEAR(phi, pi / 4, 1.0e-12);
    get_cylindr_coord_dp({0, 0, 1}, rho, phi, zeta);
    EXPECT_EQ(phi, 0.0);
    get_spheric_coord_dp({1.0e-6, 1.0e-6, 1}, r, theta, phi);
    EXPECT_NEAR(phi, pi / 4, 1.0e-12) << "the strict test cannot hold with eps 0";
    set_eps(0.1f);
    // Unforced, phi would be about -0.46 here. Rho is about 0.112, more than eps, so the zero also
    // shows that x and y are each compared with eps, not their distance from the axis.
    get_cylindr_coord_dp({0.1, -0.05, 1}, rho, phi, zeta);
    EXPECT_EQ(phi, 0.0) << "the cylindrical test is not strict";
}

}  // namespace
