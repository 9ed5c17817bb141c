// Planes, barycentres, centroids and polyhedron volumes. Small cases are the
// documented examples worked by hand; sphere and circle centres come from
// numpy least squares (data/math_3d_sphere_reference.txt) and convex-hull
// volumes from scipy (data/math_3d_volume_reference.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "math_3d_reference.hpp"
#include "orbilab/mathematics/planes.hpp"

using namespace zorb_math_3d;
using orbilab::Matrix;

namespace {

// The routines report failure through err_math3d and err_math3d_mess, which outlive a call.
// Resetting them after each test keeps a failure provoked in one test from showing up in the
// EXPECT_FALSE checks of the next.
class Planes : public ::testing::Test {
protected:
    void TearDown() override { init_err_math3d(); }
};

// Points as the columns of a 3 x n matrix.
Matrix<float> columns(const std::vector<Vec3<float>>& points) {
    // get_centroid_coord takes its points in this layout, one per column, while get_baricentre and
    // polyhedron_volume take one per row from rows(). Swapping the two helpers would exchange
    // point and coordinate indices.
    Matrix<float> m(3, static_cast<int>(points.size()));
    for (int i = 0; i < m.cols(); ++i)
        for (int r = 0; r < 3; ++r) m(r, i) = points[i][r];
    return m;
}

// Points as the rows of an n x 3 matrix, the transpose of what columns() builds.
Matrix<float> rows(const std::vector<Vec3<float>>& points) {
    Matrix<float> m(static_cast<int>(points.size()), 3);
    for (int i = 0; i < m.rows(); ++i)
        for (int r = 0; r < 3; ++r) m(i, r) = points[i][r];
    return m;
}

// The tolerance is absolute and applies to each component separately, not to the distance between
// the two vectors.
void expect_vec_near(const Vec3<float>& a, const Vec3<float>& b, float tol, const std::string& what) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tol) << what << " component " << k;
}

TEST_F(Planes, PlaneThroughThreePoints) {
    float a, b, c, d;
    // The plane is 6x + 3y + 2z = 6. Its normal (6, 3, 2) has length 7, so the unit form a*x + b*y
    // + c*z + d = 0 has d = -6/7.
    get_plane_from_3points({1, 0, 0}, {0, 2, 0}, {0, 0, 3}, a, b, c, d);
    EXPECT_FLOAT_EQ(a, 6.0f / 7.0f);
    EXPECT_FLOAT_EQ(b, 3.0f / 7.0f);
    EXPECT_FLOAT_EQ(c, 2.0f / 7.0f);
    EXPECT_FLOAT_EQ(d, -6.0f / 7.0f);
    EXPECT_FALSE(err_math3d);
    // The normal follows the order of the points.
    get_plane_from_3points({0, 0, 1}, {0, 1, 1}, {1, 0, 1}, a, b, c, d);
    // The edges from the first point are (0, 1, 0) and (1, 0, 0), and their cross product is (0,
    // 0, -1). With z = 1 on the plane, -z + d = 0 gives d = 1.
    EXPECT_EQ((Vec3<float>{a, b, c}), (Vec3<float>{0, 0, -1}));
    EXPECT_FLOAT_EQ(d, 1.0f);
}

TEST_F(Planes, CollinearPointsDefineNoPlane) {
    // The starting value 9 shows that the failing call itself writes the zeros.
    float a = 9, b = 9, c = 9, d = 9;
    get_plane_from_3points({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, a, b, c, d);
    EXPECT_EQ((std::array<float, 4>{a, b, c, d}), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(err_math3d);
    EXPECT_EQ(err_math3d_mess, "Imposible to define a Plane with the three given points");
    // A success leaves the flag as it was.
    get_plane_from_3points({1, 0, 0}, {0, 2, 0}, {0, 0, 3}, a, b, c, d);
    EXPECT_TRUE(err_math3d);
    EXPECT_FLOAT_EQ(a, 6.0f / 7.0f);
}

TEST_F(Planes, BaricentreWithAndWithoutDeviations) {
    // The third row is bait: with n = 2 it must not enter the mean or the deviations, even though
    // the matrices hold it.
    const Matrix<float> points = rows({{1, 2, 3}, {3, 4, 5}, {100, 100, 100}});
    const Matrix<float> sigma = rows({{0.1f, -0.2f, 0.3f}, {-0.3f, 0.2f, 0.1f}, {9, 9, 9}});
    Vec3<float> mean, mean_sigma;
    get_baricentre(2, points, sigma, mean, mean_sigma);
    EXPECT_FALSE(err_math3d);
    EXPECT_EQ(mean, (Vec3<float>{2, 3, 4}));
    // In x the magnitudes give (0.1 + 0.3) / 2 = 0.2, where the signed values would give -0.1.
    expect_vec_near(mean_sigma, {0.2f, 0.2f, 0.2f}, 1.0e-7f, "deviations count by magnitude");
    get_baricentre(3, points, mean);
    // The coordinate sums 104, 106 and 108 are exact in single precision, so one division gives
    // exactly the expected values and EXPECT_EQ can be used.
    EXPECT_EQ(mean, (Vec3<float>{104.0f / 3.0f, 106.0f / 3.0f, 108.0f / 3.0f}));
}

TEST_F(Planes, BaricentreFailures) {
    const Matrix<float> points = rows({{1, 2, 3}, {3, 4, 5}});
    Vec3<float> mean{7, 7, 7}, mean_sigma{7, 7, 7};
    get_baricentre(0, points, points, mean, mean_sigma);
    EXPECT_TRUE(err_math3d);
    EXPECT_EQ(err_math3d_mess, "Number of Points for Baricenter calculations was zero or negative!");
    EXPECT_EQ(mean, (Vec3<float>{0, 0, 0}));
    EXPECT_EQ(mean_sigma, (Vec3<float>{0, 0, 0}));
    // Here n exceeds the two rows supplied; the next call has enough points but just one row of
    // deviations. Both end in the same message.
    get_baricentre(3, points, mean);
    EXPECT_EQ(err_math3d_mess, detail::too_few_points);
    get_baricentre(2, points, Matrix<float>(1, 3), mean, mean_sigma);
    EXPECT_EQ(err_math3d_mess, detail::too_few_points);
    EXPECT_EQ(mean, (Vec3<float>{0, 0, 0}));
}

TEST_F(Planes, CentroidOfThreePointsAndOfASphere) {
    Vec3<float> centre, mean;
    get_centroid_coord(3, columns({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}), centre, mean);
    EXPECT_FALSE(err_math3d);
    // The centre is equidistant from the three points. For this right triangle it is the midpoint
    // of the hypotenuse, (1, 1, 0), and so differs from the mean (2/3, 2/3, 0).
    expect_vec_near(centre, {1, 1, 0}, 1.0e-6f, "circle");
    expect_vec_near(mean, {2.0f / 3, 2.0f / 3, 0}, 1.0e-7f, "mean");
    get_centroid_coord(6, columns({{6, 5, 5}, {4, 5, 5}, {5, 6, 5}, {5, 4, 5}, {5, 5, 6}, {5, 5, 4}}), centre, mean);
    EXPECT_FALSE(err_math3d);
    expect_vec_near(centre, {5, 5, 5}, 1.0e-5f, "octahedron");
    expect_vec_near(mean, {5, 5, 5}, 1.0e-6f, "octahedron mean");
}

TEST_F(Planes, CentroidsMatchNumpy) {
    for (const auto& c : math_3d_reference::read_cases("sphere")) {
        const Matrix<float> by_rows = math_3d_reference::matrix(c["points"], 3);
        const int n = by_rows.rows();
        Matrix<float> points(3, n);
        Vec3<float> expected_mean{};
        for (int i = 0; i < n; ++i)
            for (int r = 0; r < 3; ++r) {
                // The reference data hold one point per row, so they are transposed here for
                // get_centroid_coord.
                points(r, i) = by_rows(i, r);
                expected_mean[r] += by_rows(i, r) / static_cast<float>(n);
            }
        const Vec3<float> expected = math_3d_reference::vec3<float>(c["centre"]);
        Vec3<float> centre, mean;
        get_centroid_coord(n, points, centre, mean);
        EXPECT_FALSE(err_math3d) << c.name << ": " << err_math3d_mess;
        expect_vec_near(centre, expected, 2.0e-4f, c.name);
        expect_vec_near(mean, expected_mean, 1.0e-5f, c.name);
    }
}

struct CentroidFailure {
    std::vector<Vec3<float>> points;
    std::string message;
};

TEST_F(Planes, CentroidFailures) {
    // Points 0.00005 apart already count as equal. When the second and third points coincide, the
    // report comes from the plane construction instead. The last case has four points on a circle:
    // points on the axis through its centre are all equidistant from them, so no single sphere
    // centre exists.
    const CentroidFailure cases[] = {
        {{{0, 0, 0}, {1, 0, 0}}, "Centroid calculation needs 3 vertives as minimum"},
        {{{0, 0, 0}, {0, 0, 0}, {2, 1, 0}}, "Check your points! Seems that two of them are equal"},
        {{{0, 0, 0}, {0.00005f, 0, 0}, {0, 10, 0}}, "Check your points! Seems that two of them are equal"},
        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, "Imposible to define a Plane with the three given points"},
        {{{0, 0, 0}, {2, 1, 0}, {2, 1, 0}}, "Imposible to define a Plane with the three given points"},
        {{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, "Determinant is singular to calculate Centroid point"},
    };
    for (const CentroidFailure& c : cases) {
        // Both results start at 7, so the zero checks prove that a failure overwrites them.
        Vec3<float> centre{7, 7, 7}, mean{7, 7, 7};
        get_centroid_coord(static_cast<int>(c.points.size()), columns(c.points), centre, mean);
        EXPECT_TRUE(err_math3d) << c.message;
        EXPECT_EQ(err_math3d_mess, c.message);
        EXPECT_EQ(centre, (Vec3<float>{0, 0, 0})) << c.message;
        EXPECT_EQ(mean, (Vec3<float>{0, 0, 0})) << c.message;
    }
    Vec3<float> centre, mean;
    get_centroid_coord(4, columns({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), centre, mean);
    EXPECT_EQ(err_math3d_mess, detail::too_few_points);
}

TEST_F(Planes, VolumesOfOctahedronAndCube) {
    const Matrix<float> octahedron = rows({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}});
    EXPECT_FLOAT_EQ(polyhedron_volume(6, octahedron, {0, 0, 0}), 4.0f / 3.0f);
    // The volume must not depend on which interior point is passed. This one is inside because 0.2
    // + 0.1 + 0.3 = 0.6 is below 1.
    EXPECT_FLOAT_EQ(polyhedron_volume(6, octahedron, {0.2f, -0.1f, 0.3f}), 4.0f / 3.0f);
    std::vector<Vec3<float>> corners;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f}) corners.push_back({x, y, z});
    // Each square face contains four vertex triples in one plane but must contribute once for the
    // side-2 cube to give 8.
    EXPECT_FLOAT_EQ(polyhedron_volume(8, rows(corners), {0, 0, 0}), 8.0f);
    EXPECT_FALSE(err_math3d);
}

TEST_F(Planes, RepeatedVertexAddsNoNan) {
    // A triangle of two copies of one vertex has no area; it is passed over
    // instead of adding 0/0. Each face at the repeated vertex is then found
    // twice, as a face of four coplanar vertices, and counted once.
    const Matrix<float> octahedron =
        rows({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}});
    // Counting the four faces at (1, 0, 0) twice would add 4/6 and give 2 instead of 4/3.
    EXPECT_FLOAT_EQ(polyhedron_volume(7, octahedron, {0, 0, 0}), 4.0f / 3.0f);
}

TEST_F(Planes, VolumesMatchScipyConvexHulls) {
    for (const auto& c : math_3d_reference::read_cases("volume")) {
        const Matrix<float> vertices = math_3d_reference::matrix(c["vertices"], 3);
        const int n = vertices.rows();
        const Vec3<float> inner = math_3d_reference::vec3<float>(c["inner"]);
        const double expected = c.scalar("volume");
        // The tolerance is relative, so large and small hulls are held to the same precision; it
        // needs a positive reference volume.
        EXPECT_NEAR(polyhedron_volume(n, vertices, inner), expected, 1.0e-5 * expected) << c.name;
        EXPECT_FALSE(err_math3d) << c.name;
    }
}

TEST_F(Planes, VolumeNeedsFourVertices) {
    const Matrix<float> three = rows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    // A failure returns 0, so a caller has to look at err_math3d to tell it from a computed
    // volume.
    EXPECT_EQ(polyhedron_volume(3, three, {0, 0, 0}), 0.0f);
    EXPECT_TRUE(err_math3d);
    EXPECT_EQ(err_math3d_mess, "The number of vertices for polyhedron volume is less than 4");
    // The count of 4 passes the minimum, but the matrix has three rows, which gives a different
    // message.
    EXPECT_EQ(polyhedron_volume(4, three, {0, 0, 0}), 0.0f);
    EXPECT_EQ(err_math3d_mess, detail::too_few_points);
}

}  // namespace
