// Symmetric and Hermitian eigenproblems; expected values are the documented
// edge cases, worked by hand, and numpy eigenvalues and eigenvectors from
// tools/make_linear_algebra_reference.py, with A·z = λ·z checked.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "linear_algebra_reference.hpp"
#include "orbilab/mathematics/eigen_problems.hpp"
#include "orbilab/mathematics/tolerances.hpp"

using namespace zorb_math_general;
using linear_algebra_reference::complex_matrix;
using linear_algebra_reference::converted;
using linear_algebra_reference::matrix;
using linear_algebra_reference::reference_case;
using orbilab::Matrix;

namespace {

// The imaginary unit, used as the off-diagonal entry of the 2x2 Hermitian examples and as the
// expected phase in OrderOne.
constexpr complex_sp i_unit{0.0f, 1.0f};

class EigenProblems : public ::testing::Test {
protected:
    // The tolerance and the error state belong to the library and outlive a test.
    // NonConvergenceStillCompletesTheResults sets a tolerance of -1 and leaves an error set, so
    // both are put back here, which also happens when an ASSERT ends a test early.
    void TearDown() override {
        set_epsg_dp(1.0e-12);
        init_err_mathgen();
    }
};

// A·z_k = λ_k·z_k and the columns orthonormal, for real or complex z.
template <class T>
void expect_eigenpairs(const Matrix<T>& a, const std::vector<float>& values, const Matrix<T>& z, double tol,
                       const std::string& name) {
    using Wide = std::complex<double>;
    // The order comes from a alone; values and z must have room for at least that many eigenvalues
    // and columns.
    const int n = a.rows();
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i) {
            // The sums run in double precision, so that the check adds next to no rounding of its
            // own to the single-precision results.
            Wide az = 0.0;
            for (int j = 0; j < n; ++j) az += Wide(a(i, j)) * Wide(z(j, k));
            // tol is an absolute bound on one component of the residual. It is not scaled by λ, so
            // it suits matrices whose entries are of order one.
            EXPECT_NEAR(std::abs(az - double{values[k]} * Wide(z(i, k))), 0.0, tol) << name << " pair " << k;
        }
    for (int k = 0; k < n; ++k)
        for (int l = 0; l < n; ++l) {
            Wide dot = 0.0;
            // The left factor is conjugated to form the Hermitian product. Without that the unit
            // column (1, i)/sqrt 2 would give 1/2 + i²/2 = 0 with itself instead of 1.
            for (int i = 0; i < n; ++i) dot += std::conj(Wide(z(i, k))) * Wide(z(i, l));
            // This check catches what the residual cannot: two parallel columns for a repeated
            // eigenvalue both satisfy A·z = λ·z. Its bound is fixed and does not follow tol.
            EXPECT_NEAR(std::abs(dot - (k == l ? 1.0 : 0.0)), 0.0, 1.0e-5) << name << " columns " << k << ", " << l;
        }
}

TEST_F(EigenProblems, SymmetricAgainstNumpy) {
    for (const char* name : {"symmetric_4x4", "symmetric_6x6"}) {
        const auto& ref = reference_case(name);
        const Matrix<float> a = converted<float>(matrix(ref, "a"));
        const int n = a.rows();
        std::vector<float> values(n), values_only(n);
        Matrix<float> vectors(n, n);
        diagonalize_symm(a, n, values, vectors);
        ASSERT_FALSE(err_mathgen) << name;
        // The overload without eigenvectors is held to the result of the full one, which has
        // itself just been compared with the reference.
        diagonalize_symm(a, n, values_only);
        const Matrix<double> expected_vectors = matrix(ref, "vectors");
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(values[k], ref["values"][k], 1.0e-5) << name << " value " << k;
            EXPECT_NEAR(values_only[k], values[k], 1.0e-5) << name << " value " << k;
            // An eigenvector is fixed only up to its sign, so the first components decide whether
            // to flip: 0.5 against -0.5 gives a negative product and a sign of -1. This needs
            // reference vectors whose first component is clearly different from zero.
            const double sign = vectors(0, k) * expected_vectors(0, k) < 0 ? -1.0 : 1.0;
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR(sign * vectors(i, k), expected_vectors(i, k), 1.0e-4) << name << " vector " << k;
        }
        expect_eigenpairs(a, values, vectors, 2.0e-5, name);
    }
}

TEST_F(EigenProblems, HermitianAgainstNumpy) {
    for (const char* name : {"hermitian_3x3", "hermitian_double_eigenvalue_3x3"}) {
        const auto& ref = reference_case(name);
        const Matrix<complex_sp> a = complex_matrix<float>(ref, "a");
        std::vector<float> values(3), values_only(3);
        Matrix<complex_sp> vectors(3, 3);
        diagonalize_herm(a, 3, values, vectors);
        ASSERT_FALSE(err_mathgen) << name;
        // The last argument asks for the values in iteration order, so they cannot be compared
        // index by index until they are sorted below.
        diagonalize_herm(a, 3, values_only, true);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(values[k], ref["values"][k], 1.0e-5) << name << " value " << k;
        // An ascending sort through reverse iterators leaves the largest value first, as in the
        // sorted overload: 1, 3, 2 becomes 3, 2, 1.
        std::sort(values_only.rbegin(), values_only.rend());
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(values_only[k], values[k], 1.0e-5) << name << " value " << k;
        // The complex vectors are not compared with reference vectors: a column may carry any
        // phase of modulus one, and a double eigenvalue allows any orthonormal basis of its plane.
        // The defining equations hold for all such choices.
        expect_eigenpairs(a, values, vectors, 2.0e-5, name);
    }
}

TEST_F(EigenProblems, OrderOne) {
    std::vector<float> value(1);
    Matrix<float> vector(1, 1);
    diagonalize_symm(Matrix<float>{{-2.5f}}, 1, value, vector);
    EXPECT_EQ(value[0], -2.5f);
    EXPECT_EQ(vector(0, 0), 1.0f);

    // The two equal eigenvalues of the real form change places when sorted.
    Matrix<complex_sp> z(1, 1);
    // The real form of (4) is diag(4, 4) with eigenvectors (1, 0) and (0, 1), whose lower half is
    // the imaginary part. Sorting takes the later of the equal values first, so (0, 1) is read as
    // i, an equally valid eigenvector.
    diagonalize_herm(Matrix<complex_sp>{{4.0f}}, 1, value, z);
    EXPECT_EQ(value[0], 4.0f);
    EXPECT_EQ(z(0, 0), i_unit);
    // Without the sort the first copy stays in front, and (1, 0) is read as 1.
    diagonalize_herm(Matrix<complex_sp>{{4.0f}}, 1, value, z, true);
    EXPECT_EQ(z(0, 0), complex_sp(1.0f));
}

TEST_F(EigenProblems, TwoByTwoExamples) {
    // The trace is 4 and the determinant 3, so λ² - 4λ + 3 = 0 gives 3 and 1.
    const Matrix<float> a{{2.0f, 1.0f}, {1.0f, 2.0f}};
    std::vector<float> values(2);
    Matrix<float> vectors(2, 2);
    diagonalize_symm(a, 2, values, vectors);
    EXPECT_NEAR(values[0], 3.0f, 1.0e-6f);
    EXPECT_NEAR(values[1], 1.0f, 1.0e-6f);
    const float h = std::sqrt(0.5f);
    EXPECT_NEAR(std::abs(vectors(0, 0)), h, 1.0e-6f);
    EXPECT_NEAR(vectors(1, 0), vectors(0, 0), 1.0e-6f);  // (1, 1)/sqrt 2 up to sign
    EXPECT_NEAR(vectors(1, 1), -vectors(0, 1), 1.0e-6f);  // (1, -1)/sqrt 2 up to sign

    // The product of the off-diagonal entries is i·(-i) = 1, so the determinant is again 4 - 1 = 3
    // and the eigenvalues are those of the real example.
    const Matrix<complex_sp> h2{{2.0f, i_unit}, {-i_unit, 2.0f}};
    Matrix<complex_sp> z(2, 2);
    diagonalize_herm(h2, 2, values, z);
    EXPECT_NEAR(values[0], 3.0f, 1.0e-6f);
    EXPECT_NEAR(values[1], 1.0f, 1.0e-6f);
    expect_eigenpairs(h2, values, z, 1.0e-6, "hermitian 2x2");
}

TEST_F(EigenProblems, DiagonalMatrixSortedOrInIterationOrder) {
    const Matrix<float> a{{1.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 2.0f}};
    std::vector<float> values(3);
    Matrix<float> vectors(3, 3);
    diagonalize_symm(a, 3, values, vectors);
    EXPECT_EQ(values, (std::vector<float>{3.0f, 2.0f, 1.0f}));
    // The columns move with their values: 3 stood at index 1, so the first column is (0, 1, 0),
    // followed by (0, 0, 1) for 2 and (1, 0, 0) for 1.
    EXPECT_EQ(vectors, (Matrix<float>{{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}));
    diagonalize_symm(a, 3, values, vectors, true);
    EXPECT_EQ(values, (std::vector<float>{1.0f, 3.0f, 2.0f}));
    EXPECT_EQ(vectors, Matrix<float>::identity(3));
}

TEST_F(EigenProblems, HermitianInIterationOrderKeepsEveryEigenvalue) {
    // The real form diag(1, 3, 1, 3) does not hold the two copies of 1 side by side.
    const Matrix<complex_sp> a{{1.0f, 0.0f}, {0.0f, 3.0f}};
    std::vector<float> values(2);
    Matrix<complex_sp> z(2, 2);
    // Taking every second of the unsorted values 1, 3, 1, 3 would return 1 twice and lose the 3.
    diagonalize_herm(a, 2, values, z, true);
    EXPECT_EQ(values, (std::vector<float>{1.0f, 3.0f}));
    EXPECT_EQ(z, (Matrix<complex_sp>{{1.0f, 0.0f}, {0.0f, 1.0f}}));
    diagonalize_herm(a, 2, values, true);
    EXPECT_EQ(values, (std::vector<float>{1.0f, 3.0f}));
}

TEST_F(EigenProblems, RepeatedHermitianEigenvalueGetsABasis) {
    // Without the basis the two chosen copies were (1, 0) and i·(1, 0).
    for (bool norder : {false, true}) {
        // The columns (1, 0, 0) and i·(1, 0, 0) would both pass the residual check for the value
        // 2, but their product has modulus 1 instead of 0, so the orthonormality check decides
        // this test.
        const Matrix<complex_sp> a{{2.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 5.0f}};
        std::vector<float> values(3);
        Matrix<complex_sp> z(3, 3);
        diagonalize_herm(a, 3, values, z, norder);
        expect_eigenpairs(a, values, z, 1.0e-6, norder ? "in iteration order" : "sorted");
    }
}

TEST_F(EigenProblems, EigsrtTakesTheLaterOfEqualValues) {
    std::vector<float> d{1.0f, 2.0f, 2.0f};
    Matrix<float> v{{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}};
    Matrix<float> square{{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {7.0f, 8.0f, 9.0f}};
    eigsrt(d, square, 3, 1);
    EXPECT_EQ(d, (std::vector<float>{2.0f, 2.0f, 1.0f}));
    // The later 2, at index 2, changes places with the 1 at index 0, which reverses the columns.
    // Taking the earlier 2 first would have given the column order 2, 3, 1.
    EXPECT_EQ(square, (Matrix<float>{{3.0f, 2.0f, 1.0f}, {6.0f, 5.0f, 4.0f}, {9.0f, 8.0f, 7.0f}}));

    std::vector<float> pair{5.0f, 5.0f};
    Matrix<float> columns{{1.0f, 2.0f}, {3.0f, 4.0f}};
    // The values are already in order, yet the columns change places because the later of two
    // equal values is taken.
    eigsrt(pair, columns, 2, 1);
    EXPECT_EQ(columns, (Matrix<float>{{2.0f, 1.0f}, {4.0f, 3.0f}}));
    // With 0 as last argument the matrix is left alone; with 1 the columns would have changed
    // back.
    eigsrt(pair, columns, 2, 0);
    EXPECT_EQ(columns, (Matrix<float>{{2.0f, 1.0f}, {4.0f, 3.0f}}));

    eigsrt(d, v, 3, 1);  // v has too few rows: nothing changes
    EXPECT_EQ(d, (std::vector<float>{2.0f, 2.0f, 1.0f}));
    // d was already sorted, so the columns carry the proof: a sort that did run would have
    // exchanged the first two for their equal values.
    EXPECT_EQ(v, (Matrix<float>{{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}}));
}

TEST_F(EigenProblems, LongerOutputAndTooSmallArguments) {
    std::vector<float> values(4, 9.0f);
    // The list is longer than the order, and the entries behind the two eigenvalues are set to
    // zero rather than keeping their 9.
    diagonalize_symm(Matrix<float>{{2.0f, 1.0f}, {1.0f, 2.0f}}, 2, values);
    EXPECT_EQ(values[2], 0.0f);
    EXPECT_EQ(values[3], 0.0f);

    Matrix<float> vectors(2, 2, 9.0f);
    // The matrix has two rows but one column, too few for order 2. The whole list of values is
    // zeroed, while the eigenvector matrix keeps its old contents.
    diagonalize_symm(Matrix<float>{{2.0f}, {1.0f}}, 2, values, vectors);
    EXPECT_TRUE(err_mathgen);
    EXPECT_EQ(err_mathgen_mess, " Diagonalize_SYMM: Error in dimension of input matrix: A(m,m) with m < n ");
    EXPECT_EQ(values, std::vector<float>(4, 0.0f));
    EXPECT_EQ(vectors, Matrix<float>(2, 2, 9.0f));

    std::vector<float> short_values(1, 9.0f);
    Matrix<complex_sp> z(1, 1);
    // Here the matrix is large enough and the list of values is too short; the same message
    // reports it.
    diagonalize_herm(Matrix<complex_sp>(2, 2), 2, short_values);
    EXPECT_EQ(err_mathgen_mess, " Diagonalize_HERM: Error in dimension of input matrix: A(m,m) with m < n ");
    EXPECT_EQ(short_values[0], 0.0f);
    // This time the eigenvector matrix is the argument that is too small.
    diagonalize_herm(Matrix<complex_sp>(2, 2), 2, values, z);
    EXPECT_TRUE(err_mathgen);
    diagonalize_symm(Matrix<float>(2, 2), -1, values);
    EXPECT_TRUE(err_mathgen);

    // A successful call clears the flag and the message of the one before, so a caller must look
    // at them before calling again.
    diagonalize_symm(Matrix<float>{{1.0f}}, 1, values);
    EXPECT_FALSE(err_mathgen);
    EXPECT_TRUE(err_mathgen_mess.empty());
}

TEST_F(EigenProblems, NonConvergenceStillCompletesTheResults) {
    set_epsg_dp(-1.0);  // nothing is ever negligible
    std::vector<float> values(2);
    Matrix<float> vectors(2, 2);
    diagonalize_symm(Matrix<float>{{2.0f, 1.0f}, {1.0f, 2.0f}}, 2, values, vectors);
    EXPECT_TRUE(err_mathgen);
    EXPECT_EQ(err_mathgen_mess, " Too many iterations in TQLI2");
    // The exact values are not promised after a failure, but the sort still runs, so their order
    // is.
    EXPECT_GE(values[0], values[1]);
    // The message tells the two paths apart: with eigenvectors the limit is met in TQLI2, with
    // values alone in TQLI1.
    diagonalize_herm(Matrix<complex_sp>{{2.0f, i_unit}, {-i_unit, 2.0f}}, 2, values);
    EXPECT_EQ(err_mathgen_mess, " Too many iterations in TQLI1");
}

}  // namespace
