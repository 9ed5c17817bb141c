// Integer echelon and diagonal forms; expected matrices are the documented
// edge cases, worked by hand, and the identities T·M = E, D = P·M·Q checked
// by integer multiplication.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "orbilab/mathematics/echelon_forms.hpp"
#include "orbilab/mathematics/tolerances.hpp"

using namespace zorb_math_general;

namespace {

// Needs a.cols() equal to b.rows(). The sums run in long long so that large terms can cancel, but
// each final element has to fit an int.
Matrix<int> product(const Matrix<int>& a, const Matrix<int>& b) {
    Matrix<int> c(a.rows(), b.cols());
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < b.cols(); ++j) {
            long long sum = 0;
            for (int k = 0; k < a.cols(); ++k) sum += static_cast<long long>(a(i, k)) * b(k, j);
            c(i, j) = static_cast<int>(sum);
        }
    return c;
}

// Determinant by cofactor expansion, for the small unimodular checks.
long long determinant(const Matrix<int>& a) {
    const int n = a.rows();
    if (n == 0) return 1;
    if (n == 1) return a(0, 0);
    long long det = 0;
    for (int j = 0; j < n; ++j) {
        Matrix<int> minor(n - 1, n - 1);
        // The minor leaves out row 0 and column j; col moves on only when an element is copied,
        // which closes the gap at column j.
        for (int i = 1; i < n; ++i)
            for (int k = 0, col = 0; k < n; ++k)
                if (k != j) minor(i - 1, col++) = a(i, k);
        // Signs alternate along row 0. For {{-1, 1}, {3, -2}} the sum is (-1)(-2) - (1)(3) = -1.
        det += (j % 2 ? -1 : 1) * a(0, j) * determinant(minor);
    }
    return det;
}

// Accepts a matrix whose pivots are positive and move strictly to the right, with zero rows last;
// elements above a pivot are not looked at. {{0, 5}, {0, 0}} passes, while {{0, 5}, {1, 0}} fails
// because the second pivot, in column 0, is not right of column 1.
bool is_row_echelon(const Matrix<int>& m) {
    int last_pivot = -1;
    bool zero_rows = false;
    for (int i = 0; i < m.rows(); ++i) {
        int p = 0;
        while (p < m.cols() && m(i, p) == 0) ++p;
        // Has to come before the pivot test, which would otherwise read m(i, p) one past the last
        // column of a zero row.
        if (p == m.cols()) {
            zero_rows = true;
            continue;
        }
        if (zero_rows || p <= last_pivot || m(i, p) <= 0) return false;
        last_pivot = p;
    }
    return true;
}

struct EchelonCase {
    const char* name;
    Matrix<int> m;
    Matrix<int> expected_m;
    Matrix<int> expected_t;
};

TEST(EchelonForms, RowEchelonFormOfTheDocumentedCases) {
    // For the column (4, 6) the record gives -4 + 6 = 2 and 12 - 12 = 0. Other records would reach
    // the same form, so these rows also fix the order of the row operations: changing it can fail
    // the test with a valid result.
    const std::vector<EchelonCase> cases = {
        {"gcd of a column", {{4}, {6}}, {{2}, {0}}, {{-1, 1}, {3, -2}}},
        {"negative pivot", {{-3}}, {{3}}, {{-1}}},
        {"empty column", {{0, 5}, {0, 10}}, {{0, 5}, {0, 0}}, {{1, 0}, {-2, 1}}},
        {"above the pivot left alone", {{1, 5}, {0, 2}}, {{1, 5}, {0, 2}}, {{1, 0}, {0, 1}}},
        {"zero matrix", {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}, {{1, 0}, {0, 1}}},
    };
    for (const auto& c : cases) {
        // Starting t as the identity makes it end as the product of all row operations, which the
        // T·M check relies on.
        Matrix<int> m = c.m, t = Matrix<int>::identity(c.m.rows());
        rowechelonformt(m, t);
        EXPECT_EQ(m, c.expected_m) << c.name;
        EXPECT_EQ(t, c.expected_t) << c.name;
        EXPECT_EQ(product(t, c.m), m) << c.name;
        Matrix<int> alone = c.m;
        rowechelonformm(alone);
        EXPECT_EQ(alone, c.expected_m) << c.name;
    }
}

TEST(EchelonForms, RecordsOperationsOnAnyMatrixWithTheSameRows) {
    const Matrix<int> start{{6, 4, 2}, {9, 3, 0}, {-3, 7, 5}, {12, 8, 4}};
    Matrix<int> m = start, t = Matrix<int>::identity(4);
    rowechelonformt(m, t);
    EXPECT_TRUE(is_row_echelon(m));
    EXPECT_EQ(m(0, 0), 3);  // gcd of the first column
    EXPECT_EQ(product(t, start), m);
    // A determinant of 1 or -1 means that T has an integer inverse, so no step scaled a row or
    // lost information.
    EXPECT_EQ(std::abs(determinant(t)), 1);

    // Row operations multiply from the left, so the record needs only as many rows as m, and any
    // number of columns. It ends as T times its starting value.
    Matrix<int> m2 = start, rectangular_t{{1, 0}, {0, 1}, {2, 2}, {0, 3}};
    const Matrix<int> t_start = rectangular_t;
    rowechelonformt(m2, rectangular_t);
    EXPECT_EQ(m2, m);
    EXPECT_EQ(rectangular_t, product(t, t_start));
}

TEST(EchelonForms, MismatchedRecordAndEmptyMatricesChangeNothing) {
    // The record has three rows against two in m, so the call has to refuse before it changes
    // either.
    Matrix<int> m{{4}, {6}}, t = Matrix<int>::identity(3);
    rowechelonformt(m, t);
    EXPECT_EQ(m, (Matrix<int>{{4}, {6}}));
    EXPECT_EQ(t, Matrix<int>::identity(3));

    Matrix<int> empty(0, 3);
    rowechelonformm(empty);
    EXPECT_EQ(empty.rows(), 0);
    // With no columns, d keeps its 2 x 0 shape, p is still 2 x 2 and q is 0 x 0, so the product
    // P·M·Q stays defined.
    const SmithForm s = smithnormalform(Matrix<int>(2, 0));
    EXPECT_EQ(s.d, Matrix<int>(2, 0));
    EXPECT_EQ(s.p, Matrix<int>::identity(2));
    EXPECT_EQ(s.q, Matrix<int>(0, 0));
}

// Here d = p·m·q, with p square in the rows of m and q square in its columns.
struct SmithCase {
    const char* name;
    Matrix<int> m;
    Matrix<int> d, p, q;
};

TEST(EchelonForms, SmithFormOfTheDocumentedCases) {
    // The diagonal elements need not divide one another: diag(2, 3) stays, where the textbook
    // Smith form is diag(1, 6). For the row (2, 3), q gives -2 + 3 = 1 and 6 - 6 = 0.
    const std::vector<SmithCase> cases = {
        {"already diagonal, not made to divide", {{2, 0}, {0, 3}}, {{2, 0}, {0, 3}}, {{1, 0}, {0, 1}}, {{1, 0}, {0, 1}}},
        {"one row", {{2, 3}}, {{1, 0}}, {{1}}, {{-1, 3}, {1, -2}}},
        {"zero matrix", {{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}, Matrix<int>::identity(2),
         Matrix<int>::identity(3)},
    };
    for (const auto& c : cases) {
        const SmithForm s = smithnormalform(c.m);
        EXPECT_EQ(s.d, c.d) << c.name;
        EXPECT_EQ(s.p, c.p) << c.name;
        EXPECT_EQ(s.q, c.q) << c.name;
    }
}

TEST(EchelonForms, SmithFormIsDiagonalWithUnimodularFactors) {
    // A square, a wide and a tall matrix, then a diagonal one whose negative elements still have
    // to be made positive, with the sign change recorded in p or q.
    const std::vector<Matrix<int>> inputs = {
        {{2, 4, 4}, {-6, 6, 12}, {10, -4, -16}},
        {{1, 2, 3, 4}, {5, 6, 7, 8}},
        {{0, 3}, {7, 0}, {5, 5}},
        {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
    };
    for (const auto& m : inputs) {
        const SmithForm s = smithnormalform(m);
        EXPECT_EQ(product(product(s.p, m), s.q), s.d);
        EXPECT_EQ(std::abs(determinant(s.p)), 1);
        EXPECT_EQ(std::abs(determinant(s.q)), 1);
        for (int i = 0; i < s.d.rows(); ++i)
            for (int j = 0; j < s.d.cols(); ++j) EXPECT_TRUE(i == j ? s.d(i, j) >= 0 : s.d(i, j) == 0);
    }
}

TEST(EchelonForms, OverflowStopsTheReductionAndRaisesTheFlag) {
    // These tests have no fixture to reset the flag, so it is cleared by hand before each part and
    // once more at the end for later tests.
    init_err_mathgen();
    // A pivot has to be positive, but -INT_MIN does not fit an int, so the sign change is refused.
    Matrix<int> m{{INT_MIN}}, t{{1}};
    rowechelonformt(m, t);
    EXPECT_TRUE(err_mathgen);
    EXPECT_EQ(err_mathgen_mess, " RowEchelonFormT: integer overflow in a row operation");
    EXPECT_EQ(m(0, 0), INT_MIN);
    EXPECT_EQ(t(0, 0), 1);

    // The record would need 2e9 + 1: the reduction stops with T·M_in = M still true.
    init_err_mathgen();
    const Matrix<int> start{{1, 0}, {2000000000, 1}};
    Matrix<int> big = start, record{{1, 2000000000}, {0, 1}};
    const Matrix<int> record_start = record;
    rowechelonformt(big, record);
    EXPECT_TRUE(err_mathgen);
    // The matrix row alone would fit, becoming (0, 1). That it stays unchanged shows the record is
    // checked before either row is written.
    EXPECT_EQ(big, start);
    EXPECT_EQ(record, record_start);

    init_err_mathgen();
    const Matrix<int> too_big{{INT_MIN, 1}};
    const SmithForm s = smithnormalform(too_big);
    EXPECT_TRUE(err_mathgen);
    // After an overflow d may be unfinished, but the factors still describe exactly the steps that
    // were carried out.
    EXPECT_EQ(product(product(s.p, too_big), s.q), s.d);
    EXPECT_EQ(err_mathgen_mess, " SmithNormalForm: integer overflow in a row operation");
    init_err_mathgen();
}

}  // namespace
