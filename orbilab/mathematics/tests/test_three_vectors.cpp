// Three-vectors and 3x3 matrices. Small cases are the documented examples,
// worked by hand; inverses and eigenproblems are checked against numpy values
// (data/math_3d_inverse_reference.txt, data/math_3d_eigen_reference.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "math_3d_reference.hpp"
#include "orbilab/mathematics/math_3d.hpp"

using namespace zorb_math_3d;
using orbilab::Matrix;

namespace {

class ThreeVectors : public ::testing::Test {
protected:
    void TearDown() override {
        set_eps_default();
        init_err_math3d();
    }
};

Mat3<float> rows(Vec3<float> r0, Vec3<float> r1, Vec3<float> r2) {
    Mat3<float> m;
    for (int j = 0; j < 3; ++j) {
        m(0, j) = r0[j];
        m(1, j) = r1[j];
        m(2, j) = r2[j];
    }
    return m;
}

TEST_F(ThreeVectors, ModuleToleranceAndErrorFlag) {
    EXPECT_EQ(eps, 1.0e-5f);
    set_eps(0.01f);
    EXPECT_EQ(eps, 0.01f);
    set_eps_default();
    EXPECT_EQ(eps, 1.0e-5f);
    set_err_math3d(std::string(160, 'e'));
    EXPECT_TRUE(err_math3d);
    EXPECT_EQ(err_math3d_mess.size(), 150u);
    init_err_math3d();
    EXPECT_FALSE(err_math3d);
    EXPECT_TRUE(err_math3d_mess.empty());
}

TEST_F(ThreeVectors, CrossProductsOfEveryType) {
    EXPECT_EQ(cross_product_in({1, 2, 3}, {4, 5, 7}), (Vec3<int>{-1, 5, -3}));
    EXPECT_EQ(cross_product_sp({1, 2, 3}, {4, 5, 7}), (Vec3<float>{-1, 5, -3}));
    EXPECT_EQ(cross_product_dp({1, 0, 0}, {0, 1, 0}), (Vec3<double>{0, 0, 1}));
    // Nothing is conjugated: i x-hat times i y-hat is i*i z-hat.
    const complex_sp i(0, 1);
    EXPECT_EQ(cross_product_cmpl_sp({i, 0, 0}, {0, i, 0}), (Vec3<complex_sp>{0, 0, -1.0f}));
    EXPECT_EQ(cross_product_cmpl_dp({complex_dp(0, 1), 0, 0}, {0, complex_dp(1, 1), 0}),
              (Vec3<complex_dp>{0, 0, complex_dp(-1, 1)}));
    // 2^16 * 2^16 wraps to 0; (2^31 - 1) * 2 wraps to -2.
    EXPECT_EQ(cross_product_in({65536, 0, 0}, {0, 65536, 0}), (Vec3<int>{0, 0, 0}));
    EXPECT_EQ(cross_product_in({2147483647, 0, 0}, {0, 2, 0}), (Vec3<int>{0, 0, -2}));
}

TEST_F(ThreeVectors, Determinants) {
    const Mat3<int> swap_xy{{0, 1, 0, 1, 0, 0, 0, 0, 1}};
    EXPECT_EQ(determ_a_i(swap_xy), -1);
    EXPECT_EQ(determ_a_i(Mat3<int>{{2, 0, 1, 1, 3, 0, 0, 1, 4}}), 2 * 12 - 0 + 1 * 1);
    EXPECT_EQ(determ_a_r(rows({1, 2, 3}, {2, 4, 6}, {1, 0, 1})), 0.0f);
    EXPECT_EQ(determ_a_r(rows({0, 0, 2}, {0, 3, 0}, {1, 0, 0})), -6.0f);
    EXPECT_EQ(determ_v_i({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1);
    EXPECT_EQ(determ_v_i({0, 1, 0}, {1, 0, 0}, {0, 0, 1}), -1);
    EXPECT_EQ(determ_v_r({1, 2, 3}, {0, 1, 4}, {5, 6, 0}), 1.0f);
}

TEST_F(ThreeVectors, MatrixInverseOfIdentityAndSingularMatrix) {
    Mat3<float> b;
    int ifail = -1;
    matrix_inverse(Mat3<float>::identity(), b, ifail);
    EXPECT_EQ(ifail, 0);
    EXPECT_FALSE(err_math3d);
    EXPECT_EQ(b, Mat3<float>::identity());

    matrix_inverse(rows({1, 2, 3}, {2, 4, 6}, {1, 0, 1}), b, ifail);
    EXPECT_EQ(ifail, 1);
    EXPECT_TRUE(err_math3d);
    EXPECT_EQ(err_math3d_mess, "Singular Matrix: inversion imposible");
    EXPECT_EQ(b, rows({4, -2, 0}, {4, -2, 0}, {-4, 2, 0}));

    // A later success clears the flag.
    matrix_inverse(rows({2, 0, 0}, {0, 4, 0}, {0, 0, 8}), b, ifail);
    EXPECT_EQ(ifail, 0);
    EXPECT_FALSE(err_math3d);
    EXPECT_EQ(b, rows({0.5f, 0, 0}, {0, 0.25f, 0}, {0, 0, 0.125f}));
}

TEST_F(ThreeVectors, MatrixInverseRefusesWhatIsNotAFiniteNumber) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Mat3<float> b;
    int ifail = -1;
    // The middle cofactor of each is 1 * 4 = 4, finite: b holds it undivided.
    for (const Mat3<float>& a : {rows({1, 0, 0}, {0, nan, 0}, {0, 0, 4}), rows({1, 0, 0}, {0, inf, 0}, {0, 0, 4}),
                                 rows({1, 0, 0}, {0, -inf, 0}, {0, 0, 4}), rows({1, inf, 0}, {0, 2, 0}, {0, 0, 4})}) {
        SCOPED_TRACE(a(1, 1));
        ifail = 0;
        matrix_inverse(a, b, ifail);
        EXPECT_EQ(ifail, 1);
        EXPECT_TRUE(err_math3d);
        EXPECT_EQ(err_math3d_mess, "Matrix element not a finite number: inversion impossible");
        EXPECT_EQ(b(1, 1), 4.0f);
    }
    // Finite, determinant 1e10 * 1e10 * 1e-39 = 1e-19, but 1 / 1e-39 exceeds the
    // largest float: b holds the adjugate, diag(1e-29, 1e-29, 1e20).
    ifail = 0;
    matrix_inverse(rows({1e10f, 0, 0}, {0, 1e10f, 0}, {0, 0, 1e-39f}), b, ifail);
    EXPECT_EQ(ifail, 1);
    EXPECT_TRUE(err_math3d);
    EXPECT_EQ(err_math3d_mess, "Matrix inversion overflows single precision");
    EXPECT_FLOAT_EQ(b(2, 2), 1e20f);
    EXPECT_FLOAT_EQ(b(0, 0), 1e10f * 1e-39f);
    // The largest inverse that fits is still given.
    matrix_inverse(rows({1e10f, 0, 0}, {0, 1e10f, 0}, {0, 0, 1e-38f}), b, ifail);
    EXPECT_EQ(ifail, 0);
    EXPECT_FALSE(err_math3d);
    EXPECT_FLOAT_EQ(b(2, 2), 1e38f);
}

TEST_F(ThreeVectors, InversionThresholds) {
    // Determinant 1e-21: below the 1e-20 of matrix_inverse, above the smallest normal float.
    const Mat3<float> tiny = rows({1.0e-7f, 0, 0}, {0, 1.0e-7f, 0}, {0, 0, 1.0e-7f});
    Mat3<float> b;
    int ifail = 0;
    matrix_inverse(tiny, b, ifail);
    EXPECT_EQ(ifail, 1);
    init_err_math3d();
    const Mat3<float> inverse = invert_sp(tiny);
    EXPECT_NEAR(inverse(0, 0), 1.0e7f, 10.0f);
    EXPECT_EQ(inverse(0, 1), 0.0f);
    EXPECT_FALSE(err_math3d) << "invert_sp reports nothing";

    EXPECT_EQ(invert_sp(rows({1, 2, 3}, {2, 4, 6}, {1, 0, 1})), Mat3<float>{});
    EXPECT_EQ(invert_dp(Mat3<double>{}), Mat3<double>{});
    Mat3<double> small_dp = Mat3<double>::identity();
    small_dp(0, 0) = 1.0e-300;
    EXPECT_DOUBLE_EQ(invert_dp(small_dp)(0, 0), 1.0e300);
}

TEST_F(ThreeVectors, InversesMatchNumpy) {
    for (const auto& c : math_3d_reference::read_cases("inverse")) {
        const Mat3<double> a = math_3d_reference::mat3<double>(c["a"]);
        const Mat3<double> expected = math_3d_reference::mat3<double>(c["inverse"]);
        const double det = c.scalar("det");
        const Mat3<float> a_sp = [&] {
            Mat3<float> m;
            std::transform(a.e.begin(), a.e.end(), m.e.begin(), [](double x) { return float(x); });
            return m;
        }();
        EXPECT_NEAR(determ_a_r(a_sp), det, 1.0e-4 * std::max(1.0, std::abs(det))) << c.name;
        const Mat3<double> inv_dp = invert_dp(a);
        const Mat3<float> inv_sp = invert_sp(a_sp);
        Mat3<float> inv_mi;
        int ifail = 1;
        matrix_inverse(a_sp, inv_mi, ifail);
        EXPECT_EQ(ifail, 0) << c.name;
        for (int k = 0; k < 9; ++k) {
            const double scale = std::max(1.0, std::abs(expected.e[k]));
            EXPECT_NEAR(inv_dp.e[k], expected.e[k], 1.0e-12 * scale) << c.name;
            EXPECT_NEAR(inv_sp.e[k], expected.e[k], 1.0e-4 * scale) << c.name;
            EXPECT_NEAR(inv_mi.e[k], expected.e[k], 1.0e-4 * scale) << c.name;
        }
    }
}

TEST_F(ThreeVectors, CrossProductMatrixAndTensorProduct) {
    const Mat3<float> m = mat_cross_sp({1, 2, 3});
    const Vec3<float> v{4, 5, 7};
    Vec3<float> mv{}, vm{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            mv[i] += m(i, j) * v[j];
            vm[j] += v[i] * m(i, j);
        }
    EXPECT_EQ(mv, (Vec3<float>{1, -5, 3}));  // v x u
    EXPECT_EQ(vm, cross_product_sp({1, 2, 3}, v));
    EXPECT_EQ(mat_cross_in({1, 2, 3}), (Mat3<int>{{0, 3, -2, -3, 0, 1, 2, -1, 0}}));
    EXPECT_EQ(mat_cross_dp({1, 2, 3})(2, 1), -1.0);
    EXPECT_EQ(mat_cross_cmpl_sp({complex_sp(1, 2), 0, 0})(2, 1), complex_sp(-1, -2));
    EXPECT_EQ(mat_cross_cmpl_dp({0, complex_dp(3, -4), 0})(0, 2), complex_dp(-3, 4));
    EXPECT_EQ(mat_cross_in({-2147483647 - 1, 0, 0})(2, 1), -2147483647 - 1);  // wraps

    const Mat3<float> t = tensor_product_sp({1, 2, 3}, v);
    EXPECT_EQ((Vec3<float>{t(0, 0), t(0, 1), t(0, 2)}), v);
    EXPECT_EQ((Vec3<float>{t(0, 0), t(1, 0), t(2, 0)}), (Vec3<float>{4, 8, 12}));
    EXPECT_EQ(tensor_product_in({1, 2, 3}, {4, 5, 7})(2, 2), 21);
    EXPECT_EQ(tensor_product_dp({1, 2, 3}, {4, 5, 7})(1, 2), 14.0);
    EXPECT_EQ(tensor_product_cmpl_sp({complex_sp(0, 1), 0, 0}, {complex_sp(0, 1), 0, 0})(0, 0), complex_sp(-1, 0));
    EXPECT_EQ(tensor_product_cmpl_dp({0, complex_dp(1, 1), 0}, {complex_dp(1, -1), 0, 0})(1, 0), complex_dp(2, 0));
}

TEST_F(ThreeVectors, VectorLengthThroughConversionMatrix) {
    EXPECT_FLOAT_EQ(veclength(Mat3<float>::identity(), {3, 4, 12}), 13.0f);
    // Hexagonal cell a = b = 2, c = 5: the fractional vector (1, 1, 0) has length 2.
    const float h = std::sqrt(3.0f);
    const Mat3<float> hex = rows({2, -1, 0}, {0, h, 0}, {0, 0, 5});
    EXPECT_NEAR(veclength(hex, {1, 1, 0}), 2.0f, 1.0e-6f);
    EXPECT_NEAR(veclength(hex, {0, 0, 0.5f}), 2.5f, 1.0e-6f);
}

TEST_F(ThreeVectors, RotationsAboutTheAxes) {
    struct Case {
        Vec3<float> (*rotate)(const Vec3<float>&, float);
        Vec3<float> x;
        float angle;
        Vec3<float> expected;
    };
    const Case cases[] = {
        {rotate_oz, {1, 0, 0}, 90, {0, 1, 0}},   {rotate_ox, {0, 1, 0}, 90, {0, 0, 1}},
        {rotate_oy, {0, 0, 1}, 90, {1, 0, 0}},   {rotate_oy, {1, 0, 0}, 90, {0, 0, -1}},
        {rotate_oz, {1, 1, 5}, 180, {-1, -1, 5}}, {rotate_ox, {7, 0, 2}, -90, {7, 2, 0}},
        {rotate_oz, {2, 0, 0}, 30, {std::sqrt(3.0f), 1, 0}},
    };
    for (const Case& c : cases) {
        const Vec3<float> r = c.rotate(c.x, c.angle);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(r[k], c.expected[k], 1.0e-6f) << c.angle << " component " << k;
    }
}

TEST_F(ThreeVectors, DiagonalisationOfDiagonalIdentityAndZeroMatrices) {
    Vec3<float> values;
    Mat3<float> vectors;
    matrix_diageigen(rows({3, 0, 0}, {0, -1, 0}, {0, 0, 7}), values, vectors);
    EXPECT_EQ(values, (Vec3<float>{3, -1, 7}));
    EXPECT_EQ(vectors, Mat3<float>::identity());
    EXPECT_FALSE(err_math3d);

    // Pairs with equal diagonal elements are always transformed.
    matrix_diageigen(Mat3<float>::identity(), values, vectors);
    for (float v : values) EXPECT_NEAR(v, 1.0f, 1.0e-6f);
    EXPECT_NE(vectors, Mat3<float>::identity());
    EXPECT_FALSE(err_math3d);

    // The zero matrix is returned at once instead of running 50 sweeps on 0/0.
    set_err_math3d("left over");
    matrix_diageigen(Mat3<float>{}, values, vectors);
    EXPECT_EQ(values, (Vec3<float>{0, 0, 0}));
    EXPECT_EQ(vectors, Mat3<float>::identity());
    EXPECT_FALSE(err_math3d);
    EXPECT_TRUE(err_math3d_mess.empty());
}

// A diagonal matrix is its own eigensystem: distinct elements come back
// exactly, with the identity as eigenvectors, however small they are beside
// the largest; a pair of equal elements is still turned by 45 degrees. By hand.
TEST_F(ThreeVectors, DiagonalisationOfADiagonalMatrixKeepsItsSmallDistinctElements) {
    struct Case {
        Vec3<float> diagonal;
        bool turned;  // a pair of equal elements: the eigenvectors are not the identity
    };
    const Case cases[] = {
        {{1e6f, 0.05f, -0.04f}, false}, {{0.05f, 1e6f, -0.04f}, false}, {{-0.04f, 0.05f, 1e6f}, false},
        {{-3e5f, 2e-3f, 1e-3f}, false}, {{1, 1e-8f, -1e-8f}, false},    {{1e6f, 0.05f, 0.05f}, true},
        {{0.05f, 1e6f, 0.05f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.diagonal[0] << ", " << c.diagonal[1] << ", " << c.diagonal[2]);
        Vec3<float> values;
        Mat3<float> vectors;
        matrix_diageigen(rows({c.diagonal[0], 0, 0}, {0, c.diagonal[1], 0}, {0, 0, c.diagonal[2]}), values, vectors);
        EXPECT_FALSE(err_math3d) << err_math3d_mess;
        if (c.turned) {
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(values[k], c.diagonal[k], 1e-6f * std::abs(c.diagonal[k])) << k;
            EXPECT_NE(vectors, Mat3<float>::identity());
        } else {
            EXPECT_EQ(values, c.diagonal);
            EXPECT_EQ(vectors, Mat3<float>::identity());
        }
    }
}

TEST_F(ThreeVectors, DiagonalisationReadsOnlyTheUpperTriangle) {
    Vec3<float> values, garbage_values;
    Mat3<float> vectors, garbage_vectors;
    const Mat3<float> a = rows({2, 1, 0}, {1, 2, 0}, {0, 0, 5});
    matrix_diageigen(a, values, vectors);
    matrix_diageigen(rows({2, 1, 0}, {99, 2, 0}, {-7, 42, 5}), garbage_values, garbage_vectors);
    EXPECT_EQ(values, garbage_values);
    EXPECT_EQ(vectors, garbage_vectors);
    Vec3<float> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted[0], 1.0f, 1.0e-6f);
    EXPECT_NEAR(sorted[1], 3.0f, 1.0e-6f);
    EXPECT_NEAR(sorted[2], 5.0f, 1.0e-6f);
}

// The symmetric matrix of an upper triangle given row by row.
Mat3<float> symmetric_from_upper(const std::vector<float>& upper) {
    Mat3<float> a;
    for (int i = 0, k = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j, ++k) a(i, j) = a(j, i) = upper[static_cast<std::size_t>(k)];
    return a;
}

TEST_F(ThreeVectors, DiagonalisationMatchesNumpy) {
    for (const auto& c : math_3d_reference::read_cases("eigen")) {
        const Mat3<float> a = symmetric_from_upper(c.single("upper"));
        const Vec3<double> expected = math_3d_reference::vec3<double>(c["values"]);
        const Matrix<float> expected_vectors = math_3d_reference::matrix(c["vectors"], 3);
        Vec3<float> values;
        Mat3<float> vectors;
        matrix_diageigen(a, values, vectors);
        EXPECT_FALSE(err_math3d) << c.name;
        const float scale = std::max({std::abs(values[0]), std::abs(values[1]), std::abs(values[2]), 1.0f});
        std::array<int, 3> order{0, 1, 2};
        std::sort(order.begin(), order.end(), [&](int p, int q) { return values[p] < values[q]; });
        for (int k = 0; k < 3; ++k) {
            const int col = order[k];
            EXPECT_NEAR(values[col], expected[k], 2.0e-6 * scale) << c.name;
            const Vec3<double> v{expected_vectors(k, 0), expected_vectors(k, 1), expected_vectors(k, 2)};
            // Each column is a unit eigenvector; where the eigenvalue is single, it is numpy's up to sign.
            double along = 0.0;
            for (int i = 0; i < 3; ++i) {
                float av = 0.0f;
                for (int j = 0; j < 3; ++j) av += a(i, j) * vectors(j, col);
                EXPECT_NEAR(av, values[col] * vectors(i, col), 1.0e-5f * scale) << c.name;
                along += v[i] * vectors(i, col);
            }
            if (c.name != "sym6") {
                EXPECT_NEAR(std::abs(along), 1.0, 1.0e-5) << c.name;
            }
        }
        for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q) {
                float pq = 0.0f;
                for (int i = 0; i < 3; ++i) pq += vectors(i, p) * vectors(i, q);
                EXPECT_NEAR(pq, p == q ? 1.0f : 0.0f, 1.0e-6f) << c.name;
            }
    }
}

// Two close diagonal elements split by an off-diagonal one beside a third of
// another size: each eigenvalue lies within 1e-5 of itself from numpy's, not
// merely within a fraction of the matrix's norm. Thresholds taken against
// the largest element dropped the splitting element: [[1, 1e-3, 0],
// [1e-3, 1.000001, 0], [0, 0, 1e5]] gave 1 and 1.000001 for 0.999 and 1.001.
TEST_F(ThreeVectors, DiagonalisationKeepsCloseEigenvaluesApart) {
    for (const auto& c : math_3d_reference::read_cases("close_eigen")) {
        const Mat3<float> a = symmetric_from_upper(c.single("upper"));
        const Vec3<double> expected = math_3d_reference::vec3<double>(c["values"]);
        Vec3<float> values;
        Mat3<float> vectors;
        matrix_diageigen(a, values, vectors);
        EXPECT_FALSE(err_math3d) << c.name;
        Vec3<float> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(sorted[k], expected[k], 1.0e-5 * std::abs(expected[k])) << c.name;
    }
}

// Elements whose squares exceed single precision, with the diagonal's sum of
// squares still within it. By hand: diag(1e19, 1, -1e19) with 1 at (1,3) has
// the eigenvalues +-sqrt(1e38 + 1), that is +-1e19 in single precision, and 1;
// (3e18, 2, -3e18) with 1e19 at (1,3) has +-sqrt(9e36 + 1e38) = +-1.0440307e19 and 2.
TEST_F(ThreeVectors, DiagonalisationOfElementsWhoseSquaresOverflow) {
    struct Case {
        Mat3<float> a;
        Vec3<double> sorted_values;
    };
    const Case cases[] = {
        {rows({1e19f, 0, 1}, {0, 1, 0}, {1, 0, -1e19f}), {-1e19, 1, 1e19}},
        {rows({3e18f, 0, 1e19f}, {0, 2, 0}, {1e19f, 0, -3e18f}), {-1.044030650891055e19, 2, 1.044030650891055e19}},
    };
    for (const Case& c : cases) {
        Vec3<float> values;
        Mat3<float> vectors;
        matrix_diageigen(c.a, values, vectors);
        EXPECT_FALSE(err_math3d) << err_math3d_mess;
        Vec3<float> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(sorted[k], c.sorted_values[k], 1.0e-6 * std::abs(c.sorted_values[k])) << k;
        // Each column an eigenvector of its value, and the columns orthonormal, in double precision.
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i) {
                double av = 0.0;
                for (int j = 0; j < 3; ++j) av += static_cast<double>(c.a(i, j)) * vectors(j, k);
                EXPECT_NEAR(av, static_cast<double>(values[k]) * vectors(i, k), 1.0e13) << i << "," << k;
            }
        for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q) {
                double pq = 0.0;
                for (int i = 0; i < 3; ++i) pq += static_cast<double>(vectors(i, p)) * vectors(i, q);
                EXPECT_NEAR(pq, p == q ? 1.0 : 0.0, 1.0e-6) << p << "," << q;
            }
    }
}

// The eigenvalues of a symmetric matrix in double precision, ascending, by
// the trigonometric solution of its characteristic cubic: the test's own
// reference, independent of the Jacobi sweeps.
std::array<double, 3> symmetric_eigenvalues(const std::array<std::array<double, 3>, 3>& a) {
    const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    std::array<double, 3> values{a[0][0], a[1][1], a[2][2]};
    if (off != 0.0) {
        const double q = (a[0][0] + a[1][1] + a[2][2]) / 3.0;
        const double p = std::sqrt(((a[0][0] - q) * (a[0][0] - q) + (a[1][1] - q) * (a[1][1] - q) +
                                    (a[2][2] - q) * (a[2][2] - q) + 2.0 * off) / 6.0);
        std::array<std::array<double, 3>, 3> b{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) b[i][j] = (a[i][j] - (i == j ? q : 0.0)) / p;
        const double det = b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
                           b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                           b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
        const double phi = std::acos(std::clamp(det / 2.0, -1.0, 1.0)) / 3.0;
        const double pi = std::acos(-1.0);
        values[0] = q + 2.0 * p * std::cos(phi);
        values[2] = q + 2.0 * p * std::cos(phi + 2.0 * pi / 3.0);
        values[1] = 3.0 * q - values[0] - values[2];
    }
    std::sort(values.begin(), values.end());
    return values;
}

// s M for every power of ten s at which each non-zero element of s M is a
// normal single-precision number: the eigenvalues are within 16 epsilon of
// the norm of s M, and no failure is reported. The first matrix is the one
// whose eigenvalues came out as 1.875e-8, 1.875e-8 and 2.25e-8 at s = 1e-8,
// under absolute thresholds; at large s its squares overflowed.
TEST_F(ThreeVectors, DiagonalisationDoesNotDependOnTheScaleOfTheMatrix) {
    const Mat3<float> matrices[] = {
        rows({1, 1e-8f, 0}, {1e-8f, 2, 0}, {0, 0, 3}),
        rows({2, -1, 0.5f}, {-1, 3, 0.25f}, {0.5f, 0.25f, 1}),
        rows({3, 1, 0}, {1, 2, 1}, {0, 1, 1}),
        rows({1, 1, 1}, {1, 1, 1}, {1, 1, 1}),
    };
    const float epsilon = std::numeric_limits<float>::epsilon();
    for (const Mat3<float>& m : matrices) {
        for (int power = -45; power <= 38; ++power) {
            const double s = std::pow(10.0, power);
            Mat3<float> a;
            std::array<std::array<double, 3>, 3> exact{};
            bool normal = true;
            double norm = 0.0;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const double scaled = s * m(i, j);
                    a(i, j) = static_cast<float>(scaled);
                    exact[i][j] = a(i, j);
                    norm += exact[i][j] * exact[i][j];
                    if (m(i, j) != 0.0f && !std::isnormal(a(i, j))) normal = false;
                }
            norm = std::sqrt(norm);
            if (!normal || 3.0 * norm > std::numeric_limits<float>::max()) continue;
            SCOPED_TRACE(testing::Message() << "s = 1e" << power << ", a(1,1) = " << a(0, 0));
            Vec3<float> values;
            Mat3<float> vectors;
            matrix_diageigen(a, values, vectors);
            EXPECT_FALSE(err_math3d) << err_math3d_mess;
            Vec3<float> sorted = values;
            std::sort(sorted.begin(), sorted.end());
            const std::array<double, 3> expected = symmetric_eigenvalues(exact);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(sorted[k], expected[k], 16.0 * epsilon * norm) << k;
        }
    }
}

// Every element that is read and not a finite number raises the flag, named
// by its row and column from 1; a NaN off the diagonal is no longer taken as 0.
// The lower triangle is not read: a NaN there changes nothing.
TEST_F(ThreeVectors, DiagonalisationNamesAnElementThatIsNotFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        int row, column;  // from 0
        float value;
        const char* message;
    };
    const Case cases[] = {
        {0, 1, nan, " Matrix element (1,2) not a finite number in diagonalization"},
        {0, 2, nan, " Matrix element (1,3) not a finite number in diagonalization"},
        {1, 2, nan, " Matrix element (2,3) not a finite number in diagonalization"},
        {1, 1, nan, " Matrix element (2,2) not a finite number in diagonalization"},
        {0, 0, inf, " Matrix element (1,1) not a finite number in diagonalization"},
        {2, 2, -inf, " Matrix element (3,3) not a finite number in diagonalization"},
        {0, 1, -inf, " Matrix element (1,2) not a finite number in diagonalization"},
        {1, 2, inf, " Matrix element (2,3) not a finite number in diagonalization"},
        {1, 0, nan, ""},
        {2, 1, inf, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at (" << c.row << "," << c.column << ")");
        Mat3<float> a = rows({1, 0.5f, 0}, {0.5f, 2, 0}, {0, 0, 3});
        a(c.row, c.column) = c.value;
        Vec3<float> values;
        Mat3<float> vectors;
        matrix_diageigen(a, values, vectors);
        EXPECT_EQ(err_math3d, *c.message != '\0');
        EXPECT_EQ(err_math3d_mess, c.message);
    }
    // The first element in the order of the rows is named.
    Vec3<float> values;
    Mat3<float> vectors;
    matrix_diageigen(rows({1, 0, nan}, {0, nan, 0}, {0, 0, inf}), values, vectors);
    EXPECT_EQ(err_math3d_mess, " Matrix element (1,3) not a finite number in diagonalization");
}

}  // namespace
