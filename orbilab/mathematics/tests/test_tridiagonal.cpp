// Tridiagonal reduction and QL iterations; expected values are the documented
// edge cases, worked by hand, and numpy/scipy eigenvalues from
// tools/make_linear_algebra_reference.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "linear_algebra_reference.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/mathematics/tridiagonal.hpp"

using namespace zorb_math_general;
using linear_algebra_reference::converted;
using linear_algebra_reference::matrix;
using linear_algebra_reference::reference_case;
using orbilab::Matrix;

namespace {

class Tridiagonal : public ::testing::Test {
protected:
    void TearDown() override {
        // NoConvergenceRaisesTheFlagAndGoesOn sets a negative tolerance, under which later
        // iterations would not converge.
        set_epsg_dp(1.0e-12);
        init_err_mathgen();
    }
};

// The solvers return eigenvalues in no sorted order, so comparisons with the reference go by rank.
// The vector is taken by value because the caller still needs d in its original order, matched to
// the columns of z.
std::vector<float> descending(std::vector<float> v) {
    std::sort(v.begin(), v.end(), std::greater<>());
    return v;
}

// Largest |A·z_k - d_k·z_k| and largest |Zt·Z - I| over the columns of z.
void expect_eigenpairs(const Matrix<float>& a, const std::vector<float>& d, const Matrix<float>& z, double tol) {
    const int n = a.rows();
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i) {
            double az = 0.0;
            // The braces widen the float to double before multiplying, so rounding in the check
            // itself does not use up the tolerance.
            for (int j = 0; j < n; ++j) az += double{a(i, j)} * z(j, k);
            EXPECT_NEAR(az, double{d[k]} * z(i, k), tol) << "pair " << k << " row " << i;
        }
    for (int k = 0; k < n; ++k)
        for (int l = 0; l < n; ++l) {
            double dot = 0.0;
            for (int i = 0; i < n; ++i) dot += double{z(i, k)} * z(i, l);
            // Orthonormality has its own fixed bound; tol applies to the eigenvalue equation
            // alone.
            EXPECT_NEAR(dot, k == l ? 1.0 : 0.0, 1.0e-5) << k << ", " << l;
        }
}

TEST_F(Tridiagonal, OrderOneAndDiagonalMatricesAreLeftAsTheyAre) {
    Matrix<float> one{{4.5f}};
    // The 7 is a marker: tred2 must overwrite e[0] with 0 even though order 1 has no off-diagonal
    // element.
    std::vector<float> d(1), e(1, 7.0f);
    tred2(one, 1, d, e);
    EXPECT_EQ(d[0], 4.5f);
    EXPECT_EQ(e[0], 0.0f);
    // The input matrix is replaced by the transformation, which is the identity when there is
    // nothing to reduce; tqli2 then takes it as its starting vectors.
    EXPECT_EQ(one(0, 0), 1.0f);
    tqli2(d, e, 1, one);
    EXPECT_EQ(d[0], 4.5f);
    EXPECT_FALSE(err_mathgen);

    const Matrix<float> diagonal{{1.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 2.0f}};
    Matrix<float> q = diagonal;
    std::vector<float> d3(3), e3(3);
    tred2(q, 3, d3, e3);
    EXPECT_EQ(q, Matrix<float>::identity(3));
    EXPECT_EQ(e3, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    tqli2(d3, e3, 3, q);
    // The values stay as 1, 3, 2: the iteration does not sort them.
    EXPECT_EQ(d3, (std::vector<float>{1.0f, 3.0f, 2.0f}));
    EXPECT_EQ(q, Matrix<float>::identity(3));
}

TEST_F(Tridiagonal, TwoByTwoGivesTheDocumentedPairsWithTheirSigns) {
    Matrix<float> a{{2.0f, 1.0f}, {1.0f, 2.0f}};
    std::vector<float> d(2), e(2);
    tred2(a, 2, d, e);
    EXPECT_EQ(d, (std::vector<float>{2.0f, 2.0f}));
    // e[i] couples rows i-1 and i, so the off-diagonal 1 lands in e[1] and e[0] is 0.
    EXPECT_EQ(e, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(a, Matrix<float>::identity(2));
    tqli2(d, e, 2, a);
    EXPECT_NEAR(d[0], 1.0f, 1.0e-6f);
    EXPECT_NEAR(d[1], 3.0f, 1.0e-6f);
    // The eigenvalues are 2 - 1 and 2 + 1. Column 0 is (h, -h), which the matrix maps to itself,
    // and column 1 is (h, h), mapped to three times itself. The negated columns would be
    // eigenvectors as well, so these checks also pin the signs.
    const float h = std::sqrt(0.5f);
    EXPECT_NEAR(a(0, 0), h, 1.0e-6f);
    EXPECT_NEAR(a(1, 0), -h, 1.0e-6f);
    EXPECT_NEAR(a(0, 1), h, 1.0e-6f);
    EXPECT_NEAR(a(1, 1), h, 1.0e-6f);
}

TEST_F(Tridiagonal, EigenvaluesComeOutUnsortedAndBothRoutesAgree) {
    const Matrix<float> a{{2.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}, {0.0f, 1.0f, 2.0f}};
    // Both reductions overwrite their matrix, so each gets a copy and a stays intact for the
    // residual check at the end.
    Matrix<float> work1 = a, work2 = a;
    std::vector<float> d1(3), e1(3), d2(3), e2(3);
    tred1(work1, 3, d1, e1);
    tred2(work2, 3, d2, e2);
    // Exact equality is intended: the reduction with and without the transformation must yield the
    // same d and e bit for bit.
    EXPECT_EQ(d1, d2);
    EXPECT_EQ(e1, e2);
    tqli1(d1, e1, 3);
    tqli2(d2, e2, 3, work2);
    const float expected[] = {2.0f + std::sqrt(2.0f), 2.0f, 2.0f - std::sqrt(2.0f)};  // 3.4142, 2, 0.5858
    for (int k = 0; k < 3; ++k) {
        // Compared place by place without sorting, so the order in which the iteration leaves the
        // values is tested too.
        EXPECT_NEAR(d1[k], expected[k], 2.0e-6f) << k;
        EXPECT_NEAR(d2[k], d1[k], 1.0e-6f) << k;
    }
    expect_eigenpairs(a, d2, work2, 2.0e-6);
}

TEST_F(Tridiagonal, TridiagonalMatrixAgainstScipy) {
    const auto& ref = reference_case("tridiagonal_6");
    const int n = 6;
    std::vector<float> d(n), e(n);
    // tqli2 overwrites d and e, so the same numbers are also kept as a full matrix for checking
    // the eigenpairs.
    Matrix<float> a(n, n);
    for (int i = 0; i < n; ++i) {
        d[i] = a(i, i) = static_cast<float>(ref["d"][i]);
        // The reference lists only the n-1 off-diagonal elements, hence the shift: its element 0
        // goes to e[1], and e[0] stays 0.
        if (i > 0) e[i] = a(i, i - 1) = a(i - 1, i) = static_cast<float>(ref["e"][i - 1]);
    }
    // Starting from the identity makes the columns of z the eigenvectors of the tridiagonal matrix
    // itself.
    Matrix<float> z = Matrix<float>::identity(n);
    tqli2(d, e, n, z);
    // Stops here on failure, since values that have not converged would only add misleading
    // mismatches below.
    ASSERT_FALSE(err_mathgen);
    const std::vector<float> sorted = descending(d);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(sorted[k], ref["values"][k], 1.0e-5) << k;
    expect_eigenpairs(a, d, z, 1.0e-5);
}

TEST_F(Tridiagonal, FullMatrixAgainstNumpyWithItsReduction) {
    const auto& ref = reference_case("tridiagonal_full_5x5");
    const Matrix<float> a = converted<float>(matrix(ref, "a"));
    const int n = a.rows();
    Matrix<float> q = a;
    std::vector<float> d(n), e(n);
    tred2(q, n, d, e);
    // Qt·A·Q is the tridiagonal matrix of d and e.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double t = 0.0;
            for (int k = 0; k < n; ++k)
                for (int l = 0; l < n; ++l) t += double{q(k, i)} * a(k, l) * q(l, j);
            // Both neighbours of the diagonal come from one element of e: positions (2, 1) and (1,
            // 2) both expect e[2].
            const double expected = i == j ? d[i] : j == i - 1 ? e[i] : i == j - 1 ? e[j] : 0.0;
            EXPECT_NEAR(t, expected, 1.0e-5) << i << ", " << j;
        }
    // Passing the q from tred2 instead of the identity turns the result into eigenvectors of a,
    // not of its tridiagonal form.
    tqli2(d, e, n, q);
    const std::vector<float> sorted = descending(d);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(sorted[k], ref["values"][k], 1.0e-5) << k;
    expect_eigenpairs(a, d, q, 1.0e-5);
}

TEST_F(Tridiagonal, NoConvergenceRaisesTheFlagAndGoesOn) {
    set_epsg_dp(-1.0);  // nothing is ever negligible
    std::vector<float> d{1.0f, 2.0f}, e{0.0f, 0.5f};
    tqli1(d, e, 2);
    EXPECT_TRUE(err_mathgen);
    EXPECT_EQ(err_mathgen_mess, " Too many iterations in TQLI1");
    // Giving up must still leave usable numbers, not NaN or infinity.
    EXPECT_TRUE(std::isfinite(d[0]) && std::isfinite(d[1]));

    std::vector<float> d2{1.0f, 2.0f}, e2{0.0f, 0.5f};
    Matrix<float> z = Matrix<float>::identity(2);
    tqli2(d2, e2, 2, z);
    EXPECT_EQ(err_mathgen_mess, " Too many iterations in TQLI2");

    set_epsg_dp(1.0e-12);
    std::vector<float> d3{1.0f, 2.0f}, e3{0.0f, 0.5f};
    // The flag is still up from the two runs before; a run that converges clears both flag and
    // message.
    tqli1(d3, e3, 2);
    EXPECT_FALSE(err_mathgen);
    EXPECT_TRUE(err_mathgen_mess.empty());
}

TEST_F(Tridiagonal, EmptyOrTooSmallArraysChangeNothing) {
    Matrix<float> a{{1.0f, 2.0f}, {2.0f, 1.0f}};
    const Matrix<float> a_start = a;
    // The 9s are markers that show whether a rejected call wrote anything.
    std::vector<float> d{9.0f, 9.0f}, e{9.0f};
    tred2(a, 2, d, e);  // e too short
    // Order 0 is rejected in the same way as arrays that are too small.
    tred1(a, 0, d, e);
    tred1(a, 3, d, d);  // matrix too small
    EXPECT_EQ(a, a_start);
    EXPECT_EQ(d, (std::vector<float>{9.0f, 9.0f}));
    set_err_mathgen("earlier failure");
    // e has one element where two are needed, so nothing is computed, yet the earlier error is
    // cleared all the same.
    tqli1(d, e, 2);
    EXPECT_FALSE(err_mathgen);
    std::vector<float> e2{0.0f, 0.5f};
    Matrix<float> small_z(1, 1);
    // d and e2 are long enough this time; the 1x1 matrix alone must keep tqli2 from changing d.
    tqli2(d, e2, 2, small_z);
    EXPECT_EQ(d, (std::vector<float>{9.0f, 9.0f}));
}

}  // namespace
