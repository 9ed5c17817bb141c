// Singular value decomposition; expected values are the documented edge
// cases, worked by hand, and numpy singular values from
// tools/make_linear_algebra_reference.py, with the factors checked by
// reconstruction and orthogonality.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "linear_algebra_reference.hpp"
#include "orbilab/mathematics/svd.hpp"
#include "orbilab/mathematics/tolerances.hpp"

using namespace zorb_math_general;
using linear_algebra_reference::converted;
using linear_algebra_reference::matrix;
using linear_algebra_reference::reference_case;
using orbilab::Matrix;

namespace {

// Decomposes a matrix into u, w and v and checks the factors in both precisions through one set of
// templates. svd copies its input, since the routines overwrite the matrix with u, and decompose
// picks svdcmp_sp or svdcmp_dp by element type. The factors are then multiplied back, tested for
// orthogonality and compared with numpy's singular values. Success or failure is left in the
// shared err_mathgen and err_mathgen_mess, which the next decomposition renews, so they have to be
// read before it.
template <class T>
struct Svd {
    Matrix<T> u;
    // One value for each column of the input, in no particular order; w[k] belongs to column k of
    // u and of v.
    std::vector<T> w;
    // Holds V itself, not its transpose.
    Matrix<T> v;
};

// The general template has no body, so only the two specialisations below can be used.
template <class T>
void decompose(MatrixView<T> a, std::span<T> w, MatrixView<T> v);
template <>
void decompose<float>(MatrixView<float> a, std::span<float> w, MatrixView<float> v) {
    svdcmp_sp(a, w, v);
}
template <>
void decompose<double>(MatrixView<double> a, std::span<double> w, MatrixView<double> v) {
    svdcmp_dp(a, w, v);
}

template <class T>
Svd<T> svd(const Matrix<T>& a) {
    // The fill of -7 makes an element the routine forgot to write visible: in w it would fail the
    // sign check, in v the orthogonality check.
    Svd<T> s{a, std::vector<T>(a.cols(), T(-7)), Matrix<T>(a.cols(), a.cols(), T(-7))};
    decompose<T>(s.u, s.w, s.v);
    return s;
}

template <class T>
void expect_reconstruction(const Matrix<T>& a, const Svd<T>& s, double tol) {
    const int m = a.rows(), n = a.cols();
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            // A = U diag(w) V^T, hence v is indexed (j, k). Widening to double keeps the summation
            // from adding single-precision rounding of its own.
            for (int k = 0; k < n; ++k) sum += double{s.u(i, k)} * s.w[k] * s.v(j, k);
            EXPECT_NEAR(sum, a(i, j), tol) << i << ", " << j;
        }
    for (int k = 0; k < n; ++k)
        for (int l = 0; l < n; ++l) {
            double vv = 0.0, uu = 0.0;
            for (int i = 0; i < n; ++i) vv += double{s.v(i, k)} * s.v(i, l);
            for (int i = 0; i < m; ++i) uu += double{s.u(i, k)} * s.u(i, l);
            EXPECT_NEAR(vv, k == l ? 1.0 : 0.0, tol) << k << ", " << l;
            // With fewer rows than columns, u has n columns of only m elements, which cannot all
            // be orthonormal; v is square and is checked for every shape.
            if (m >= n) {
                EXPECT_NEAR(uu, k == l ? 1.0 : 0.0, tol) << k << ", " << l;
            }
        }
}

template <class T>
void check_against_numpy(const std::string& name, double tol) {
    const auto& ref = reference_case(name);
    const Matrix<T> a = converted<T>(matrix(ref, "a"));
    const Svd<T> s = svd(a);
    // A failed assertion leaves only this helper, so the caller's loop goes on with the next case.
    ASSERT_FALSE(err_mathgen) << name;
    // The comparison is false for a NaN as well, so it rejects those too.
    for (T x : s.w) EXPECT_GE(x, T(0)) << name;
    std::vector<double> sorted(s.w.begin(), s.w.end()), expected(a.cols(), 0.0);
    // Reverse iterators sort in descending order, to line up with the reference values whatever
    // order the routine produced.
    std::sort(sorted.rbegin(), sorted.rend());
    for (std::size_t k = 0; k < ref["s"].size(); ++k) expected[k] = ref["s"][k];  // m < n: the rest are 0
    for (int k = 0; k < a.cols(); ++k) EXPECT_NEAR(sorted[k], expected[k], tol) << name << " value " << k;
    expect_reconstruction(a, s, tol);
}

const char* const numpy_cases[] = {"svd_4x3", "svd_3x4",  "svd_5x5",      "svd_6x2",
                                   "svd_1x4", "svd_4x1",  "svd_rank2_4x4"};

TEST(Svd, DoublePrecisionAgainstNumpy) {
    for (const char* name : numpy_cases) check_against_numpy<double>(name, 1.0e-12);
}

TEST(Svd, SinglePrecisionAgainstNumpy) {
    for (const char* name : numpy_cases) check_against_numpy<float>(name, 2.0e-5);
}

TEST(Svd, SmallCasesGiveTheDocumentedFactors) {
    const Svd<double> diag = svd(Matrix<double>{{-2.0, 0.0}, {0.0, 3.0}});
    EXPECT_EQ(diag.w, (std::vector<double>{2.0, 3.0}));  // not sorted
    // The signs are pinned as well as the values: -2 = (-1) * 2 * 1 and 3 = (-1) * 3 * (-1).
    // Flipping a column in both u and v would be an equally valid decomposition but would fail
    // here.
    EXPECT_EQ(diag.u, (Matrix<double>{{-1.0, 0.0}, {0.0, -1.0}}));
    EXPECT_EQ(diag.v, (Matrix<double>{{1.0, 0.0}, {0.0, -1.0}}));

    const Svd<float> one = svd(Matrix<float>{{-5.0f}});
    EXPECT_EQ(one.w, std::vector<float>{5.0f});
    EXPECT_EQ(one.u, Matrix<float>{{-1.0f}});
    EXPECT_EQ(one.v, Matrix<float>{{1.0f}});

    const Svd<double> zero = svd(Matrix<double>(3, 2));
    EXPECT_EQ(zero.w, (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(zero.v, Matrix<double>::identity(2));
    // Even with both singular values 0, the columns of u are still orthonormal.
    EXPECT_EQ(zero.u, (Matrix<double>{{1.0, 0.0}, {0.0, 1.0}, {0.0, 0.0}}));

    const Svd<double> no_rows = svd(Matrix<double>(0, 2));
    EXPECT_FALSE(err_mathgen);
    // Without rows there is nothing to decompose, but w and v are still filled, replacing the -7
    // they start with.
    EXPECT_EQ(no_rows.w, (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(no_rows.v, Matrix<double>::identity(2));
}

TEST(Svd, NoColumnsWritesNothing) {
    // Sets the flag beforehand, to show that a call with nothing to do still clears it.
    set_err_mathgen("earlier failure");
    Matrix<double> a(3, 0), v(0, 0);
    std::vector<double> w;
    svdcmp_dp(a, w, v);
    EXPECT_FALSE(err_mathgen);
    EXPECT_TRUE(err_mathgen_mess.empty());
}

TEST(Svd, IncompatibleDimensionsLeaveEverythingUntouched) {
    struct Shapes {
        int v_rows, v_cols, w_size;
    };
    // For the 2x2 matrix, v must be 2x2 and w must have 2 elements. The first two entries break v,
    // the last two w; a w that is too long is refused like one that is too short.
    const Shapes bad[] = {{3, 2, 2}, {2, 3, 2}, {2, 2, 1}, {2, 2, 3}};
    const Matrix<float> a_start{{1.0f, 2.0f}, {3.0f, 4.0f}};
    for (const auto& shape : bad) {
        // The 9s and the copy of a_start reveal any write made before the shapes are checked.
        Matrix<float> a = a_start, v(shape.v_rows, shape.v_cols, 9.0f);
        std::vector<float> w(shape.w_size, 9.0f);
        svdcmp_sp(a, w, v);
        EXPECT_TRUE(err_mathgen);
        EXPECT_EQ(err_mathgen_mess, " => Physical dimensions of arguments in SVDcmp_sp are not compatible ");
        EXPECT_EQ(a, a_start);
        EXPECT_EQ(v, Matrix<float>(shape.v_rows, shape.v_cols, 9.0f));
        EXPECT_EQ(w, std::vector<float>(shape.w_size, 9.0f));
    }
    // Three columns call for a 3x3 v; w has the right length, so v alone causes the failure.
    Matrix<double> a(2, 3), v(2, 2);
    std::vector<double> w(3);
    svdcmp_dp(a, w, v);
    EXPECT_EQ(err_mathgen_mess, " => Physical dimensions of arguments in SVDcmp_dp are not compatible ");

    // More columns than rows is no dimension failure, and clears the earlier one.
    const Svd<double> wide = svd(Matrix<double>{{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}});
    EXPECT_FALSE(err_mathgen);
    EXPECT_TRUE(err_mathgen_mess.empty());
    expect_reconstruction(Matrix<double>{{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}}, wide, 1.0e-12);
}

TEST(Svd, NonConvergenceIsReported) {
    // A NaN makes every negligibility test fail, so no singular value converges.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The factors are dropped, as only the flag and the message matter here.
    svd(Matrix<double>{{1.0, nan}, {2.0, 3.0}});
    EXPECT_TRUE(err_mathgen);
    EXPECT_EQ(err_mathgen_mess, " => SVDcmp_dp: convergence not reached ! ");
    svd(Matrix<float>{{1.0f, std::numeric_limits<float>::quiet_NaN()}, {2.0f, 3.0f}});
    EXPECT_EQ(err_mathgen_mess, " => SVDcmp_sp: convergence not reached ! ");
    // The flag is global and would otherwise stay set for the tests that run afterwards.
    init_err_mathgen();
}

}  // namespace
