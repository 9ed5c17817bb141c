// Least-squares plane with error estimates. Exact planes are worked by hand;
// weighted fits are checked against numpy's weighted total least squares
// (data/math_3d_plane_fit_reference.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "math_3d_reference.hpp"
#include "orbilab/mathematics/plane_fit.hpp"
#include "orbilab/mathematics/planes.hpp"

using namespace zorb_math_3d;
using orbilab::Matrix;

namespace {

using Plane = std::array<float, 4>;

class PlaneFit : public ::testing::Test {
protected:
    void SetUp() override { saved_state_ = plane_shift_state; }
    void TearDown() override {
        plane_shift_state = saved_state_;
        set_eps_default();
        init_err_math3d();
    }

private:
    std::array<float, 3> saved_state_{};
};

Matrix<float> rows(const std::vector<Vec3<float>>& points) {
    Matrix<float> m(static_cast<int>(points.size()), 3);
    for (int i = 0; i < m.rows(); ++i)
        for (int r = 0; r < 3; ++r) m(i, r) = points[i][r];
    return m;
}

Matrix<float> uniform(int n, float sigma) { return Matrix<float>(n, 3, sigma); }

// The plane, its sign chosen so that the largest normal component is positive.
Plane oriented(Plane p) {
    int k = 0;
    for (int r = 1; r < 3; ++r)
        if (std::abs(p[r]) > std::abs(p[k])) k = r;
    if (p[k] < 0)
        for (float& v : p) v = -v;
    return p;
}

void expect_plane_near(const Plane& got, const Plane& expected, float tol, const std::string& what) {
    const Plane a = oriented(got), b = oriented(expected);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(a[k], b[k], tol) << what << " coefficient " << k;
}

TEST_F(PlaneFit, TooFewPointsAndMissingConversionFail) {
    Plane plane{9, 9, 9, 9}, sigma{9, 9, 9, 9};
    const Matrix<float> points = rows({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}});
    get_plane_from_points(2, points, uniform(3, 0.1f), plane, &sigma);
    EXPECT_TRUE(err_math3d);
    EXPECT_EQ(err_math3d_mess, "The number of Points is less than 3!");
    EXPECT_EQ(plane, (Plane{0, 0, 0, 0}));
    EXPECT_EQ(sigma, (Plane{0, 0, 0, 0}));
    get_plane_from_points(3, points, uniform(3, 0.1f), plane, &sigma, "  f");
    EXPECT_EQ(err_math3d_mess, "You need pass the Metric array to convert Fractional to Orthogonal coordinates!");
    get_plane_from_points(3, points, uniform(2, 0.1f), plane, &sigma);
    EXPECT_EQ(err_math3d_mess, detail::too_few_points);
    EXPECT_EQ(plane, (Plane{0, 0, 0, 0}));
}

TEST_F(PlaneFit, ThreePointsWithoutDeviations) {
    Plane plane, sigma{9, 9, 9, 9};
    get_plane_from_points(3, rows({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}), uniform(3, 0.0f), plane, &sigma);
    EXPECT_FALSE(err_math3d);
    EXPECT_FLOAT_EQ(plane[0], 6.0f / 7);
    EXPECT_FLOAT_EQ(plane[1], 3.0f / 7);
    EXPECT_FLOAT_EQ(plane[2], 2.0f / 7);
    EXPECT_FLOAT_EQ(plane[3], -6.0f / 7);
    EXPECT_EQ(sigma, (Plane{0, 0, 0, 0})) << "every shifted refit repeats the first";
}

TEST_F(PlaneFit, FractionalCoordinatesAreConverted) {
    const Mat3<float> m{{2, 0, 0, 0, 3, 0, 0, 0, 4}};
    Plane plane;
    // Cartesian (1, 0, 0), (0, 1.5, 0), (0, 0, 2): the plane 6x + 4y + 3z = 6.
    get_plane_from_points(3, rows({{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}}), uniform(3, 0.0f), plane, nullptr,
                          "  f", &m);
    EXPECT_FALSE(err_math3d);
    const float s = std::sqrt(61.0f);
    expect_plane_near(plane, {6 / s, 4 / s, 3 / s, -6 / s}, 1.0e-6f, "fractional");
    // Any other mode means Cartesian, the matrix unused.
    get_plane_from_points(3, rows({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}), uniform(3, 0.0f), plane, nullptr, "Cart", &m);
    expect_plane_near(plane, {6.0f / 7, 3.0f / 7, 2.0f / 7, -6.0f / 7}, 1.0e-6f, "cartesian");
}

TEST_F(PlaneFit, ReversedRefitNormalsAreAlignedBeforeDifferencing) {
    // The points share x, so the first fit takes the normal (1, 0, 0); the
    // shifted copies are fitted through the eigenvector, whose sign is free.
    Plane plane, sigma;
    get_plane_from_points(4, rows({{5, 0, 0}, {5, 1, 0}, {5, 0, 1}, {5, 1, 1}}), uniform(4, 0.01f), plane, &sigma);
    EXPECT_FALSE(err_math3d);
    EXPECT_EQ(plane, (Plane{1, 0, 0, -5}));
    // Shifts of 1e-5 tilt the normal by about 1e-5: deviations of the order of
    // the coordinates' 0.01, not the ~100 that reversed normals would add.
    for (int k = 0; k < 4; ++k) {
        EXPECT_GE(sigma[k], 0.0f) << k;
        EXPECT_LT(sigma[k], 0.05f) << k;
    }
}

TEST_F(PlaneFit, WeightedFitsMatchNumpy) {
    for (const auto& c : math_3d_reference::read_cases("plane_fit")) {
        const Matrix<float> points = math_3d_reference::matrix(c["points"], 3);
        const std::vector<float> point_sigma = c.single("sigma");
        const int n = points.rows();
        Matrix<float> sigma(n, 3);
        for (int i = 0; i < n; ++i)
            for (int r = 0; r < 3; ++r) sigma(i, r) = point_sigma[i];
        const std::vector<float> plane_values = c.single("plane");
        const Plane expected{plane_values[0], plane_values[1], plane_values[2], plane_values[3]};
        Plane plane, deviations;
        get_plane_from_points(n, points, sigma, plane, &deviations);
        EXPECT_FALSE(err_math3d) << c.name << ": " << err_math3d_mess;
        expect_plane_near(plane, expected, 2.0e-4f, c.name);
        for (int k = 0; k < 4; ++k) {
            EXPECT_TRUE(std::isfinite(deviations[k])) << c.name;
            EXPECT_LT(deviations[k], 1.0f) << c.name;
        }
    }
}

TEST_F(PlaneFit, EstimatesDependOnTheGeneratorState) {
    const Matrix<float> points = rows({{0, 0, 0.01f}, {2, 0, -0.02f}, {0, 2, 0.03f}, {2, 2, 0.0f}, {1, 1, 0.01f}});
    const std::array<float, 3> start = plane_shift_state;
    Plane first, second, again, first_sigma, second_sigma, again_sigma;
    get_plane_from_points(5, points, uniform(5, 0.05f), first, &first_sigma);
    EXPECT_NE(plane_shift_state, start);
    get_plane_from_points(5, points, uniform(5, 0.05f), second, &second_sigma);
    EXPECT_EQ(first, second);
    EXPECT_NE(first_sigma, second_sigma);
    plane_shift_state = start;  // a new run starts from the same state
    get_plane_from_points(5, points, uniform(5, 0.05f), again, &again_sigma);
    EXPECT_EQ(again_sigma, first_sigma);
}

TEST_F(PlaneFit, GeneratorAdvancesThroughEveryShiftedRefit) {
    // The states after one call, from numpy single-precision arithmetic.
    for (const auto& c : math_3d_reference::read_cases("generator")) {
        const Vec3<float> expected = math_3d_reference::vec3<float>(c["state"]);
        plane_shift_state = {32007780.0f, 23717810.0f, 52636372.0f};
        const Matrix<float> points = rows({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {0.5f, 0.5f, 0.75f}});
        Plane plane;
        get_plane_from_points(c.name == "points3" ? 3 : 4, points, uniform(4, 0.01f), plane, nullptr);
        EXPECT_FALSE(err_math3d) << c.name;
        EXPECT_EQ(plane_shift_state, expected) << c.name;
    }
    // A call that fails before the refits leaves the generator alone.
    const std::array<float, 3> before = plane_shift_state;
    Plane plane;
    get_plane_from_points(2, uniform(2, 1.0f), uniform(2, 1.0f), plane, nullptr);
    EXPECT_EQ(plane_shift_state, before);
}

TEST_F(PlaneFit, CubeCornersHaveNoPlane) {
    std::vector<Vec3<float>> corners;
    for (float x : {0.0f, 1.0f})
        for (float y : {0.0f, 1.0f})
            for (float z : {0.0f, 1.0f}) corners.push_back({x, y, z});
    Plane plane{9, 9, 9, 9}, sigma{9, 9, 9, 9};
    get_plane_from_points(8, rows(corners), uniform(8, 0.01f), plane, &sigma);
    EXPECT_TRUE(err_math3d);
    EXPECT_EQ(err_math3d_mess, "Error in Get_Plane_From_Points Procedure!");
    EXPECT_EQ(plane, (Plane{0, 0, 0, 0}));
    EXPECT_EQ(sigma, (Plane{0, 0, 0, 0}));
}

TEST_F(PlaneFit, DegenerateInputsGiveAPlaneOrAReportNotNan) {
    Plane plane, sigma;
    // Zero deviations give infinite weights: such steps are fitted unweighted.
    get_plane_from_points(4, rows({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}), uniform(4, 0.0f), plane, &sigma);
    EXPECT_FALSE(err_math3d);
    expect_plane_near(plane, {0, 0, 1, -1}, 1.0e-6f, "zero deviations");
    EXPECT_EQ(sigma, (Plane{0, 0, 0, 0}));
    // A plane holding the z direction makes the first two rows of the scatter
    // matrix parallel; the normal comes from another pair of rows.
    get_plane_from_points(5, rows({{0, 0, 0}, {1, 1, 0}, {0, 0, 1}, {1, 1, 1}, {2, 2, 0.5f}}), uniform(5, 0.01f),
                          plane, &sigma);
    EXPECT_FALSE(err_math3d) << err_math3d_mess;
    const float h = std::sqrt(0.5f);
    expect_plane_near(plane, {h, -h, 0, 0}, 1.0e-5f, "x = y");
    // Points on a line define no plane.
    get_plane_from_points(4, rows({{0, 0, 0}, {1, 2, 3}, {2, 4, 6}, {3, 6, 9}}), uniform(4, 0.01f), plane, &sigma);
    EXPECT_TRUE(err_math3d);
    EXPECT_EQ(err_math3d_mess, "The points lie on a line: no plane is defined");
    EXPECT_EQ(plane, (Plane{0, 0, 0, 0}));
    get_plane_from_points(3, rows({{0, 0, 0}, {1, 2, 3}, {2, 4, 6}}), uniform(3, 0.01f), plane, &sigma);
    EXPECT_EQ(err_math3d_mess, "Imposible to define a Plane with the three given points");
}

// A NaN or an infinity among the coordinates, their deviations or the
// conversion matrix is named, not taken for points on a line.
TEST_F(PlaneFit, NonFiniteInputIsNamed) {
    for (const float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()}) {
        for (const int n : {3, 4}) {
            const std::string what = std::to_string(v) + " with " + std::to_string(n) + " points";
            const Matrix<float> points = rows({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1.1f}});
            Plane plane{9, 9, 9, 9}, sigma{9, 9, 9, 9};
            Matrix<float> bad_points = points;
            bad_points(2, 1) = v;
            get_plane_from_points(n, bad_points, uniform(4, 0.01f), plane, &sigma);
            EXPECT_TRUE(err_math3d) << what;
            EXPECT_EQ(err_math3d_mess, "Coordinate 2 of point 3 is not finite") << what;
            EXPECT_EQ(plane, (Plane{0, 0, 0, 0})) << what;
            EXPECT_EQ(sigma, (Plane{0, 0, 0, 0})) << what;

            Matrix<float> bad_deviations = uniform(4, 0.01f);
            bad_deviations(1, 2) = v;
            get_plane_from_points(n, points, bad_deviations, plane, &sigma);
            EXPECT_EQ(err_math3d_mess, "The deviation of coordinate 3 of point 2 is not finite") << what;
            EXPECT_EQ(plane, (Plane{0, 0, 0, 0})) << what;

            Mat3<float> conversion = Mat3<float>::identity();
            conversion(0, 1) = v;
            get_plane_from_points(n, points, uniform(4, 0.01f), plane, &sigma, "F", &conversion);
            EXPECT_EQ(err_math3d_mess, "Element (1,2) of the conversion matrix is not finite") << what;
            EXPECT_EQ(plane, (Plane{0, 0, 0, 0})) << what;
        }
    }
    // Rows beyond n are not read.
    Plane plane;
    Matrix<float> points = rows({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}});
    points(3, 0) = std::numeric_limits<float>::quiet_NaN();
    get_plane_from_points(3, points, uniform(4, 0.01f), plane, nullptr);
    EXPECT_FALSE(err_math3d) << err_math3d_mess;
    expect_plane_near(plane, {0, 0, 1, -1}, 1.0e-6f, "three of four rows");
}

TEST_F(PlaneFit, LargeCoordinatesEndTheNewtonSteps) {
    // With coordinates of a few hundred, q(lambda) cannot fall to eps in single
    // precision; the bounded Newton refinement still ends with the plane.
    std::vector<Vec3<float>> points;
    const float noise[] = {0.25f, -0.5f, 0.25f, -0.25f, 0.5f, -0.25f};  // no trend in x or y
    for (int i = 0; i < 6; ++i) {
        const float x = 300.0f * static_cast<float>(i % 3), y = 250.0f * static_cast<float>(i / 3);
        points.push_back({x, y, 0.5f * x - 0.25f * y + 40.0f + noise[i]});
    }
    Plane plane;
    get_plane_from_points(6, rows(points), uniform(6, 0.1f), plane, nullptr);
    EXPECT_FALSE(err_math3d) << err_math3d_mess;
    const float s = std::sqrt(1.0f + 0.25f + 0.0625f);
    expect_plane_near(plane, {0.5f / s, -0.25f / s, -1.0f / s, 40.0f / s}, 1.0e-3f, "large");
}

}  // namespace
