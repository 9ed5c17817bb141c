// LU decomposition, substitution, determinants and inverses; expected values
// are the documented edge cases, worked by hand, and numpy determinants,
// inverses and solutions from tools/make_linear_algebra_reference.py, with
// L·U checked against the interchanged matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "linear_algebra_reference.hpp"
#include "orbilab/mathematics/lu_decomposition.hpp"
#include "orbilab/mathematics/tolerances.hpp"

using namespace zorb_math_general;
using linear_algebra_reference::complex_matrix;
using linear_algebra_reference::converted;
using linear_algebra_reference::matrix;
using linear_algebra_reference::reference_case;

namespace {

constexpr complex_sp i_unit{0.0f, 1.0f};

// Dispatches on T so that the templated checks below can run one body in both precisions. Any T
// other than float goes to the double routine, so a further element type needs a branch of its
// own.
template <class T>
void lu_decomp(Matrix<T>& a, T& d, bool& singular, std::vector<int>* indx) {
    // The branch not taken is discarded at instantiation. A plain if would compile both calls and
    // fail on the matrix type that does not match.
    if constexpr (std::is_same_v<T, float>)
        lu_decomp_sp(a, d, singular, indx);
    else
        lu_decomp_dp(a, d, singular, indx);
}

// b holds the right-hand side on entry and the solution on return; a and indx must be the factors
// and interchanges of one and the same lu_decomp call.
template <class T>
void lu_backsub(const Matrix<T>& a, const std::vector<int>& indx, std::vector<T>& b) {
    if constexpr (std::is_same_v<T, float>)
        lu_backsub_sp(a, indx, b);
    else
        lu_backsub_dp(a, indx, b);
}

// n is the order of the leading block to use, which may be smaller than the matrix, as the calls
// with n = 1 below show.
template <class T>
T determinant(const Matrix<T>& a, int n) {
    if constexpr (std::is_same_v<T, float>)
        return determinant_sp(a, n);
    else
        return determinant_dp(a, n);
}

// a is left as it is and the result is returned by value; perm may be null when the interchanges
// are not wanted.
template <class T>
Matrix<T> invert(const Matrix<T>& a, bool& singular, std::vector<int>* perm) {
    if constexpr (std::is_same_v<T, float>)
        return invert_matrix_sp(a, singular, perm);
    else
        return invert_matrix_dp(a, singular, perm);
}

// L·U equals a with the interchanges of indx applied in order.
template <class T>
void expect_factors_of(const Matrix<T>& a, const Matrix<T>& lu, const std::vector<int>& indx, double tol) {
    // indx is a sequence of swaps, not a permutation vector: step j exchanges rows j and indx[j]
    // of what the earlier steps left. With indx {1, 1}, step 0 swaps rows 0 and 1 and step 1 does
    // nothing; read as a permutation it would take row 1 twice.
    Matrix<T> pa = a;
    const int n = a.rows();
    for (int j = 0; j < n; ++j)
        for (int c = 0; c < n; ++c) std::swap(pa(j, c), pa(indx[j], c));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Summing in double keeps the rounding of the check itself well below the
            // single-precision tolerance.
            double sum = 0.0;
            // Both factors share one matrix. The unit diagonal of L is not stored, hence the 1.0
            // at k == i, and the sum ends at min(i, j) because L is zero above the diagonal and U
            // below it. For lu {{1, 2}, {2, u}}, element (1, 1) is 2·2 + 1·u.
            for (int k = 0; k <= std::min(i, j); ++k) sum += (k == i ? 1.0 : double{lu(i, k)}) * lu(k, j);
            EXPECT_NEAR(sum, pa(i, j), tol) << i << ", " << j;
        }
}

// Takes one reference system through factors, solution, determinant and inverse. The factors of
// the first step are reused for the solution, while determinant and invert start again from a.
template <class T>
void check_against_numpy(const std::string& name, double tol) {
    const auto& ref = reference_case(name);
    const Matrix<T> a = converted<T>(matrix(ref, "a"));
    const int n = a.rows();
    Matrix<T> lu = a;
    T d = 0;
    // Starts at the wrong answer, so the decomposition has to clear it.
    bool singular = true;
    std::vector<int> indx;
    lu_decomp(lu, d, singular, &indx);
    // Leaves this helper at once, since substitution with singular factors would mean nothing; the
    // calling test still goes on to its next matrix.
    ASSERT_FALSE(singular) << name;
    expect_factors_of(a, lu, indx, tol);

    std::vector<T> x(n);
    for (int i = 0; i < n; ++i) x[i] = static_cast<T>(ref["b"][i]);
    lu_backsub(lu, indx, x);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], ref["x"][i], tol) << name << " x " << i;

    // The determinant is a product whose size depends on the matrix, so its tolerance is relative;
    // those for x and the inverse are absolute.
    EXPECT_NEAR(determinant(a, n), ref.scalar("det"), tol * std::abs(ref.scalar("det"))) << name;
    const Matrix<double> inverse_ref = matrix(ref, "inverse");
    const Matrix<T> inverse = invert(a, singular, nullptr);
    EXPECT_FALSE(singular) << name;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) EXPECT_NEAR(inverse(i, j), inverse_ref(i, j), tol) << name << " inverse";
    // matinv is called with a single-precision matrix and works in place, so it gets a copy and is
    // left out of the double run.
    if constexpr (std::is_same_v<T, float>) {
        Matrix<float> gauss_jordan = a;
        // The error flag is shared state that an earlier call may have left raised.
        init_err_mathgen();
        matinv(gauss_jordan, n);
        EXPECT_FALSE(err_mathgen) << name;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) EXPECT_NEAR(gauss_jordan(i, j), inverse_ref(i, j), tol) << name << " matinv";
    }
}

TEST(LuDecomposition, AgainstNumpyInBothPrecisions) {
    for (const char* name : {"lu_3x3", "lu_4x4", "lu_6x6"}) {
        // The tolerances follow the precisions: a rounding unit is near 1e-16 in double and 1e-7
        // in single, and both leave room for the growth of errors over up to six elimination
        // steps.
        check_against_numpy<double>(name, 1.0e-11);
        check_against_numpy<float>(name, 5.0e-4);
    }
}

// Results of one decomposition. The starting values of d and indx are ones a 2x2 decomposition
// cannot give, so an output left unwritten shows up in the comparison.
template <class T>
struct Decomposed {
    Matrix<T> lu;
    T d = 0;
    bool singular = false;
    std::vector<int> indx{7, 7};
};

template <class T>
Decomposed<T> decomposed(const Matrix<T>& a) {
    // Only lu is given a value here; the other members keep their defaults until the call fills
    // them.
    Decomposed<T> f{a};
    lu_decomp(f.lu, f.d, f.singular, &f.indx);
    return f;
}

struct DocumentedCase {
    const char* name;
    Matrix<float> a;
    Matrix<float> lu;
    float d;
    bool singular;
    std::vector<int> indx;
    float determinant;
    // True for two different reasons: the interchange matrix is its own inverse, and the matrix
    // with a zero row comes back untouched.
    bool inverse_is_a;  // else the inversion returns the factors
};

TEST(LuDecomposition, DocumentedCases) {
    // In the first case row 1 supplies the first pivot, so d turns to -1 and the factors are the
    // identity: determinant -1·1·1. In the last the multiplier is 2/1 = 2 and the second pivot 4 -
    // 2·2 = 0. All numbers are exact in binary, so the comparisons need no tolerance.
    const std::vector<DocumentedCase> cases = {
        {"one interchange", {{0.0f, 1.0f}, {1.0f, 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}}, -1.0f, false, {1, 1}, -1.0f,
         true},
        {"zero row stops before any change", {{1.0f, 2.0f}, {0.0f, 0.0f}}, {{1.0f, 2.0f}, {0.0f, 0.0f}}, 1.0f, true,
         {0, 1}, 0.0f, true},
        // The scaled candidates tie at 0.5: no interchange; the zero pivot becomes +tiny.
        {"tiny pivot replaced", {{1.0f, 2.0f}, {2.0f, 4.0f}}, {{1.0f, 2.0f}, {2.0f, lu_tiny_sp}}, 1.0f, true, {0, 1},
         0.0f, false},
    };
    for (const auto& c : cases) {
        const Decomposed<float> f = decomposed(c.a);
        EXPECT_EQ(f.lu, c.lu) << c.name;
        EXPECT_EQ(f.d, c.d) << c.name;
        EXPECT_EQ(f.singular, c.singular) << c.name;
        EXPECT_EQ(f.indx, c.indx) << c.name;
        EXPECT_EQ(determinant_sp(c.a, 2), c.determinant) << c.name;
        // Begins as the opposite of the expected flag, so the inversion must set it in either
        // direction.
        bool singular = !c.singular;
        std::vector<int> perm;
        EXPECT_EQ(invert_matrix_sp(c.a, singular, &perm), c.inverse_is_a ? c.a : c.lu) << c.name;
        EXPECT_EQ(singular, c.singular) << c.name;
        EXPECT_EQ(perm, c.indx) << c.name;

        // The expected factors contain the single-precision lu_tiny_sp, so the double run compares
        // just the interchanges and the determinant.
        const Matrix<double> a_dp = converted<double>(c.a);
        EXPECT_EQ(decomposed(a_dp).indx, c.indx) << c.name;
        EXPECT_EQ(determinant_dp(a_dp, 2), double{c.determinant}) << c.name;
    }
}

TEST(LuDecomposition, TinyValuesAreAbsolute) {
    // A multiple of the identity is perfectly conditioned, yet single precision calls it singular:
    // pivots are judged by their size, not relative to the matrix.
    const Matrix<float> small_sp{{1.0e-8f, 0.0f}, {0.0f, 1.0e-8f}};
    Matrix<float> lu = small_sp;
    float d = 0.0f;
    bool singular = false;
    lu_decomp_sp(lu, d, singular);
    EXPECT_TRUE(singular);
    EXPECT_EQ(determinant_sp(small_sp, 2), 0.0f);
    invert_matrix_sp(small_sp, singular);
    EXPECT_TRUE(singular);

    const Matrix<double> small_dp{{1.0e-8, 0.0}, {0.0, 1.0e-8}};
    // Both tolerances amount to a relative 1e-12, of 1e-16 here and of 1e8 for the inverse
    // element.
    EXPECT_NEAR(determinant_dp(small_dp, 2), 1.0e-16, 1.0e-28);
    // singular is still true from the single-precision part, so this call has to reset it.
    EXPECT_NEAR(invert_matrix_dp(small_dp, singular)(0, 0), 1.0e8, 1.0e-4);
    EXPECT_FALSE(singular);

    // The decomposition succeeds, but |det| = 1e-40 is below 1e-36: b holds the factors.
    const Matrix<double> tiny = [] {
        Matrix<double> m(4, 4);
        for (int i = 0; i < 4; ++i) m(i, i) = 1.0e-10;
        return m;
    }();
    // A diagonal matrix is its own factorisation, with L the identity, so the returned factors
    // equal the input; a real inverse would have 1e10 on the diagonal.
    EXPECT_EQ(invert_matrix_dp(tiny, singular), tiny);
    EXPECT_TRUE(singular);
}

TEST(LuDecomposition, DeterminantsOfTheDocumentedCases) {
    // An empty matrix has the empty product, 1, as its determinant.
    EXPECT_EQ(determinant_dp(Matrix<double>(0, 0), 0), 1.0);
    EXPECT_NEAR(determinant_dp(Matrix<double>{{2.0, 9.0}, {9.0, 9.0}}, 1), 2.0, 1.0e-15);  // leading block
    EXPECT_EQ(determinant_sp(Matrix<float>{{2.0f}}, 2), 0.0f);                              // n too large
    EXPECT_NEAR(determinant_c(Matrix<complex_sp>{{i_unit}}, 1), 1.0f, 1.0e-6f);
    // determinant_c returns the squared modulus as a real number: 2·(-3) = -6 gives 36, and i
    // above gives 1.
    EXPECT_NEAR(determinant_c(Matrix<complex_sp>{{2.0f, 0.0f}, {0.0f, -3.0f}}, 2), 36.0f, 1.0e-4f);
    const auto& ref = reference_case("lu_complex_3x3");
    const Matrix<complex_sp> a = complex_matrix<float>(ref, "a");
    const double expected = ref.scalar("det_modulus_squared");
    EXPECT_NEAR(determinant_c(a, 3), expected, 1.0e-5 * expected);
}

TEST(LuDecomposition, BackSubstitutionIgnoresArgumentsThatDoNotFit) {
    const Matrix<double> lu{{2.0, 0.0}, {0.0, 4.0}};
    std::vector<double> b{2.0, 8.0};
    // L is the identity here, so only the divisions by the diagonal remain: 2/2 = 1 and 8/4 = 2.
    lu_backsub_dp(lu, std::vector<int>{0, 1}, b);
    EXPECT_EQ(b, (std::vector<double>{1.0, 2.0}));
    // One list is too short, one points past the last row and one is negative. Each must leave the
    // right-hand side as it was.
    for (const std::vector<int>& bad : {std::vector<int>{0}, std::vector<int>{0, 2}, std::vector<int>{-1, 1}}) {
        std::vector<double> c{2.0, 8.0};
        lu_backsub_dp(lu, bad, c);
        EXPECT_EQ(c, (std::vector<double>{2.0, 8.0}));
    }
}

TEST(LuDecomposition, MatinvPivotsOnTheLastOfEqualModuli) {
    // All diagonal elements tie in modulus, so whichever is taken first, the interchanges must be
    // undone properly for the identity to come back.
    Matrix<float> identity = Matrix<float>::identity(2);
    init_err_mathgen();
    matinv(identity, 2);
    EXPECT_EQ(identity, Matrix<float>::identity(2));
    Matrix<float> diagonal{{2.0f, 0.0f}, {0.0f, 4.0f}};
    matinv(diagonal, 2);
    EXPECT_EQ(diagonal, (Matrix<float>{{0.5f, 0.0f}, {0.0f, 0.25f}}));
    Matrix<float> block{{2.0f, 7.0f}, {7.0f, 7.0f}};
    // With n = 1 only the leading element is inverted; the sevens outside the block must survive.
    matinv(block, 1);
    EXPECT_EQ(block, (Matrix<float>{{0.5f, 7.0f}, {7.0f, 7.0f}}));
    EXPECT_FALSE(err_mathgen);
}

TEST(LuDecomposition, MatinvOfASingularMatrixReportsAndKeepsTheMatrix) {
    // Without the zero test the second step divided by zero and filled a with non-finite values.
    const Matrix<float> singular{{1.0f, 2.0f}, {2.0f, 4.0f}};
    // The largest element, 4, is a valid first pivot and leaves 1 - 2·2/4 = 0. The failure thus
    // appears after a step has been done, and a must still equal the input.
    Matrix<float> a = singular;
    init_err_mathgen();
    matinv(a, 2);
    EXPECT_TRUE(err_mathgen);
    EXPECT_EQ(err_mathgen_mess, " MatInv: singular matrix, the remaining block is zero ");
    EXPECT_EQ(a, singular);

    // Cleared again so that the next message can only come from the dimension test, where n = 3
    // exceeds the 2x2 matrix.
    init_err_mathgen();
    matinv(a, 3);
    EXPECT_TRUE(err_mathgen);
    EXPECT_EQ(err_mathgen_mess, " MatInv: Error in dimension of input matrix: A(m,m) with m < n ");
    EXPECT_EQ(a, singular);
    init_err_mathgen();
}

// Element for element, NaN included.
template <class T>
bool same_elements(const Matrix<T>& a, const Matrix<T>& b) {
    // The sizes are compared first, so memcmp reads the same number of bytes from both. Bytes are
    // compared because NaN is unequal to itself under ==; this also tells -0 from 0.
    return a.rows() == b.rows() && a.cols() == b.cols() &&
           std::memcmp(a.data(), b.data(), sizeof(T) * static_cast<std::size_t>(a.rows() * a.cols())) == 0;
}

// A NaN or an infinity is reported, never passed on: singular with the flag
// raised, a unchanged (d 1, indx the identity), determinant 0, and the copy
// of a in place of an inverse.
template <class T>
void expect_non_finite_reported(T value) {
    // The message counts from one, so its (2,3) is a(1, 2) here.
    const Matrix<T> a{{1, 2, 0}, {3, 4, value}, {0, 1, 5}};
    const std::string what = std::to_string(value);
    const std::string message = " LU_Decomp: element (2,3) of the matrix is not finite";
    Matrix<T> lu = a;
    T d = 0;
    bool singular = false;
    std::vector<int> indx;
    init_err_mathgen();
    lu_decomp(lu, d, singular, &indx);
    EXPECT_TRUE(singular) << what;
    EXPECT_TRUE(err_mathgen) << what;
    EXPECT_EQ(err_mathgen_mess, message) << what;
    EXPECT_TRUE(same_elements(lu, a)) << what;
    EXPECT_EQ(d, T(1)) << what;
    EXPECT_EQ(indx, (std::vector<int>{0, 1, 2})) << what;

    // The flag and message are cleared before each call, so every message checked belongs to the
    // call just made.
    init_err_mathgen();
    EXPECT_EQ(determinant(a, 3), T(0)) << what;
    EXPECT_EQ(err_mathgen_mess, message) << what;
    init_err_mathgen();
    singular = false;
    EXPECT_TRUE(same_elements(invert(a, singular, nullptr), a)) << what;
    EXPECT_TRUE(singular) << what;
    EXPECT_EQ(err_mathgen_mess, message) << what;
    // The leading block that is decomposed is finite.
    init_err_mathgen();
    EXPECT_EQ(determinant(a, 1), T(1)) << what;
    EXPECT_FALSE(err_mathgen) << what;
}

TEST(LuDecomposition, NonFiniteElementsAreReported) {
    for (const double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
        expect_non_finite_reported<double>(v);
        expect_non_finite_reported<float>(static_cast<float>(v));

        const float f = static_cast<float>(v);
        init_err_mathgen();
        // The bad value sits in the imaginary part alone, so both parts of a complex element have
        // to be examined.
        EXPECT_EQ(determinant_c(Matrix<complex_sp>{{1.0f, {0.0f, f}}, {i_unit, 2.0f}}, 2), 0.0f) << v;
        EXPECT_TRUE(err_mathgen) << v;
        const Matrix<float> held{{1.0f, 2.0f}, {f, 4.0f}};
        Matrix<float> a = held;
        init_err_mathgen();
        matinv(a, 2);
        EXPECT_EQ(err_mathgen_mess, " MatInv: element (2,1) of the matrix is not finite") << v;
        EXPECT_TRUE(same_elements(a, held)) << v;
    }
    // Leaves the shared flag down for the tests that follow.
    init_err_mathgen();
}

}  // namespace
