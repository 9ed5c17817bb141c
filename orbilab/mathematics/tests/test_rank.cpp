// Rank and linear dependence; expected values are the documented edge cases,
// worked by hand, and numpy ranks from tools/make_linear_algebra_reference.py.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "linear_algebra_reference.hpp"
#include "orbilab/mathematics/rank.hpp"
#include "orbilab/mathematics/tolerances.hpp"

using namespace zorb_math_general;
using linear_algebra_reference::converted;
using linear_algebra_reference::matrix;
using linear_algebra_reference::reference_case;
using orbilab::Matrix;

namespace {

constexpr complex_sp i_unit{0.0f, 1.0f};

TEST(Rank, AgainstNumpyInBothPrecisions) {
    for (const char* name : {"rank_5x4_rank3", "rank_3x6_rank2", "rank_6x6_rank5", "rank_4x5_full"}) {
        const auto& ref = reference_case(name);
        const int expected = static_cast<int>(ref.scalar("rank"));
        EXPECT_EQ(rank_dp(matrix(ref, "a"), 1.0e-6), expected) << name;
        EXPECT_FALSE(err_mathgen) << name;
        EXPECT_EQ(rank_sp(converted<float>(matrix(ref, "a")), 1.0e-4f), expected) << name;
    }
}

TEST(Rank, ValueEqualToTheToleranceIsNotCounted) {
    const Matrix<double> half{{0.5}};
    EXPECT_EQ(rank_dp(half, 0.5), 0);
    EXPECT_EQ(rank_dp(half, 0.25), 1);
    EXPECT_EQ(rank_sp(Matrix<float>{{-0.5f}}, 0.25f), 1);  // singular values are never negative
    EXPECT_EQ(rank_dp(Matrix<double>(3, 0), 1.0e-6), 0);
    EXPECT_EQ(rank_dp(Matrix<double>{{1.0, 0.0, 0.0}, {0.0, 2.0e-6, 0.0}, {0.0, 0.0, 5.0e-7}}, 1.0e-6), 2);
}

TEST(Rank, FailedDecompositionGivesZeroWithItsMessage) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(rank_dp(Matrix<double>{{1.0, nan}, {2.0, 3.0}}, 1.0e-6), 0);
    EXPECT_TRUE(err_mathgen);
    EXPECT_EQ(err_mathgen_mess, " => SVDcmp_dp: convergence not reached ! ");
    EXPECT_EQ(rank_dp(Matrix<double>{{1.0, 0.0}, {0.0, 3.0}}, 1.0e-6), 2);
    EXPECT_FALSE(err_mathgen);
    EXPECT_TRUE(err_mathgen_mess.empty());
}

struct ComplexCase {
    const char* name;
    std::vector<complex_sp> a;
    Matrix<complex_sp> b;
    int r, c;
    bool dependent;
};

TEST(Rank, ComplexDependenceOfTheDocumentedCases) {
    const Matrix<complex_sp> column{{1.0f}, {i_unit}};
    const Matrix<complex_sp> row{{1.0f, i_unit}};
    const Matrix<complex_sp> none(2, 0);
    const std::vector<ComplexCase> cases = {
        {"empty set, small candidate", {{5.0e-7f, 0.0f}, {0.0f, 0.0f}}, none, 2, 0, true},
        {"empty set, zero candidate", {0.0f, 0.0f}, none, 2, 0, true},
        {"empty set, candidate above 1e-6", {{1.2e-6f, 0.0f}, {0.0f, 1.6e-6f}}, none, 2, 0, false},
        {"i times the column", {i_unit, -1.0f}, column, 2, 1, true},
        {"outside the column", {1.0f, 0.0f}, column, 2, 1, false},
        {"i times the row", {i_unit, -1.0f}, row, 1, 2, true},
        {"outside the row", {1.0f, 0.0f}, row, 1, 2, false},
        {"square block", {1.0f, 0.0f}, Matrix<complex_sp>{{1.0f, 0.0f}, {0.0f, 0.0f}}, 2, 2, true},
        {"as many rows as columns", {1.0f, 0.0f}, Matrix<complex_sp>{{1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}}, 3, 2,
         true},
        {"dependent set", {0.0f, 0.0f, 1.0f}, Matrix<complex_sp>{{1.0f, 2.0f}, {i_unit, 2.0f * i_unit}, {0.0f, 0.0f}},
         3, 2, true},
    };
    for (const auto& t : cases) {
        set_err_mathgen("earlier failure");
        EXPECT_EQ(linear_dependentc(t.a, static_cast<int>(t.a.size()), t.b, t.r, t.c), t.dependent) << t.name;
        EXPECT_FALSE(err_mathgen) << t.name;
        EXPECT_TRUE(err_mathgen_mess.empty()) << t.name;
    }
}

TEST(Rank, LeadingBlockOfALargerMatrix) {
    // Only the first column of b and the first two elements of a are read.
    const Matrix<complex_sp> b{{1.0f, 9.0f}, {i_unit, 9.0f}, {9.0f, 9.0f}};
    const std::vector<complex_sp> a{i_unit, -1.0f, 9.0f};
    EXPECT_TRUE(linear_dependentc(a, 2, b, 2, 1));
    const std::vector<complex_sp> outside{1.0f, 0.0f, 9.0f};
    EXPECT_FALSE(linear_dependentc(outside, 2, b, 2, 1));
}

struct FailureCase {
    const char* name;
    int p, r, c;
    const char* message;
};

TEST(Rank, BadCountsAnswerDependentWithTheMessage) {
    const Matrix<complex_sp> b(3, 2);
    const std::vector<complex_sp> a(3);
    const std::vector<FailureCase> cases = {
        {"p fits neither", 1, 3, 2, " Linear_DependentC: input dimension of vector incompatible with matrix"},
        {"c above the columns", 3, 3, 3, " Linear_DependentC: Error in dimension of input matrix or vector"},
        {"r above the rows", 2, 4, 2, " Linear_DependentC: Error in dimension of input matrix or vector"},
        {"p above the vector", 4, 4, 2, " Linear_DependentC: Error in dimension of input matrix or vector"},
        {"negative count", 2, -1, 2, " Linear_DependentC: Error in dimension of input matrix or vector"},
    };
    for (const auto& t : cases) {
        EXPECT_TRUE(linear_dependentc(a, t.p, b, t.r, t.c)) << t.name;
        EXPECT_TRUE(err_mathgen) << t.name;
        EXPECT_EQ(err_mathgen_mess, t.message) << t.name;
    }
    const std::vector<float> ar(2);
    EXPECT_TRUE(linear_dependentr(ar, 1, Matrix<float>(3, 2), 3, 2));
    EXPECT_EQ(err_mathgen_mess, " Linear_DependentR: input dimension of vector incompatible with matrix");
    const std::vector<int> ai(2);
    EXPECT_TRUE(linear_dependenti(ai, 2, Matrix<int>(3, 2), 3, 3));
    EXPECT_EQ(err_mathgen_mess, " Linear_DependentI: Error in dimension of input matrix or vector");
    init_err_mathgen();
}

TEST(Rank, RealAndIntegerMembersTestRowsOrColumns) {
    const Matrix<int> columns{{1, 0}, {0, 1}, {0, 0}};  // e1 and e2 as columns
    EXPECT_TRUE(linear_dependenti(std::vector<int>{2, -3, 0}, 3, columns, 3, 2));
    EXPECT_FALSE(linear_dependenti(std::vector<int>{0, 0, 1}, 3, columns, 3, 2));
    const Matrix<float> rows{{1.0f, 2.0f, 3.0f}};
    EXPECT_TRUE(linear_dependentr(std::vector<float>{-0.5f, -1.0f, -1.5f}, 3, rows, 1, 3));
    EXPECT_FALSE(linear_dependentr(std::vector<float>{1.0f, 2.0f, 3.5f}, 3, rows, 1, 3));
    // A real test treats i as a number of its own: (1, 0) and (0, 1) stay independent.
    EXPECT_FALSE(linear_dependentr(std::vector<float>{0.0f, 1.0f}, 2, Matrix<float>{{1.0f}, {0.0f}}, 2, 1));
    EXPECT_FALSE(err_mathgen);
}

}  // namespace
