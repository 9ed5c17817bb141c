// Rank and linear dependence; expected values are the documented edge cases,
// worked by hand, and numpy ranks from tools/make_linear_algebra_reference.py.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "linear_algebra_reference.hpp"
#include "orbilab/mathematics/rank.hpp"
#include "orbilab/mathematics/tolerances.hpp"

using namespace zorb_math_general;
using linear_algebra_reference::converted;
using linear_algebra_reference::matrix;
using linear_algebra_reference::reference_case;
using orbilab::complex_dp;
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

// A NaN or an infinity gives rank 0 with the flag raised, whatever the shape
// (a column or a 1 x 1 matrix went through the decomposition unnoticed, and
// diag(NaN, 1) had rank 1); a call that succeeds after it clears the flag.
TEST(Rank, NonFiniteElementsGiveZeroWithTheFlag) {
    struct Case {
        Matrix<double> a;
        const char* position;
    };
    for (const double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
        const Case cases[] = {
            {Matrix<double>{{v}}, "(1,1)"},
            {Matrix<double>{{1.0}, {v}, {2.0}}, "(2,1)"},
            {Matrix<double>{{1.0, v, 2.0}}, "(1,2)"},
            {Matrix<double>{{v, 0.0}, {0.0, 1.0}}, "(1,1)"},
            {Matrix<double>{{1.0, 0.0}, {0.0, v}}, "(2,2)"},
            {Matrix<double>{{1.0, v}, {2.0, 3.0}}, "(1,2)"},
        };
        for (const Case& c : cases) {
            const std::string where = std::to_string(v) + " at " + c.position;
            EXPECT_EQ(rank_dp(c.a, 1.0e-6), 0) << where;
            EXPECT_EQ(err_mathgen_mess, std::string(" Rank_DP: element ") + c.position + " of the matrix is not finite")
                << where;
            EXPECT_EQ(rank_sp(converted<float>(c.a), 1.0e-4f), 0) << where;
            EXPECT_EQ(err_mathgen_mess, std::string(" Rank_SP: element ") + c.position + " of the matrix is not finite")
                << where;
            EXPECT_TRUE(err_mathgen) << where;
        }
        // The dependence tests answer true, the flag telling a failed call.
        EXPECT_TRUE(linear_dependentr(std::vector<float>{1.0f, static_cast<float>(v)}, 2,
                                      Matrix<float>{{1.0f}, {0.0f}}, 2, 1))
            << v;
        EXPECT_TRUE(err_mathgen) << v;
    }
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

// The complex test scales each vector to unit length and compares the
// singular values with 1e-4 of the largest: a complex multiple carrying
// rounding noise of 1e-6 of its size is dependent at any scale, and two
// directions 1e-3 apart stay independent however short the vectors are.
TEST(Rank, ComplexDependenceIsRelativeToTheLengthOfTheVectors) {
    const complex_sp omega{-0.5f, 0.8660254f};  // exp(2 pi i / 3)
    const auto scaled = [](float f, std::vector<complex_sp> v) {
        for (complex_sp& z : v) z *= f;
        return v;
    };
    const auto column_of = [](const std::vector<complex_sp>& v) {
        Matrix<complex_sp> m(static_cast<int>(v.size()), 1);
        for (int k = 0; k < m.rows(); ++k) m(k, 0) = v[static_cast<std::size_t>(k)];
        return m;
    };
    // b = (3, 3 omega, 0); omega b = (3 omega, 3 omega^2, 0), its second element off by 1e-6.
    const std::vector<complex_sp> b{3.0f, 3.0f * omega, 0.0f};
    const std::vector<complex_sp> omega_b{3.0f * omega, 3.0f * omega * omega * (1.0f + 1.0e-6f), 0.0f};
    const std::vector<complex_sp> small_b{1.0e-4f, 0.0f, 0.0f};
    struct Case {
        const char* name;
        std::vector<complex_sp> set, a;
        bool dependent;
    };
    const std::vector<Case> cases = {
        {"omega times b with noise", b, omega_b, true},
        {"the same, 10^4 times longer", scaled(1.0e4f, b), scaled(1.0e4f, omega_b), true},
        {"i times b with noise, 10^-3 as long", scaled(1.0e-3f, b),
         {3.0e-3f * i_unit, 3.0e-3f * i_unit * omega * (1.0f + 1.0e-6f), 0.0f}, true},
        {"short vectors 5e-3 apart in angle", small_b, {1.0e-4f, 5.0e-7f, 0.0f}, false},
        {"directions 1e-3 apart", {1.0f, 0.0f, 0.0f}, {1.0f, 1.0e-3f, 0.0f}, false},
        {"set vector no longer than 1e-6", {5.0e-7f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, true},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(linear_dependentc(t.a, 3, column_of(t.set), 3, 1), t.dependent) << t.name;
        EXPECT_FALSE(err_mathgen) << t.name;
    }
    // The same test with the vectors as rows.
    Matrix<complex_sp> row(1, 3);
    for (int k = 0; k < 3; ++k) row(0, k) = b[static_cast<std::size_t>(k)];
    EXPECT_TRUE(linear_dependentc(omega_b, 3, row, 1, 3));
}

// The real and integer members keep the absolute bound 1e-6 on vectors as
// given: a difference of 1e-5 makes a real vector independent, while the
// complex test of the same numbers sees noise.
TEST(Rank, RealMembersKeepTheAbsoluteBound) {
    const Matrix<float> rows{{1.0f, 2.0f, 3.0f}};
    EXPECT_FALSE(linear_dependentr(std::vector<float>{1.0f, 2.0f, 3.00001f}, 3, rows, 1, 3));
    const Matrix<complex_sp> complex_rows{{1.0f, 2.0f, 3.0f}};
    EXPECT_TRUE(linear_dependentc(std::vector<complex_sp>{1.0f, 2.0f, 3.00001f}, 3, complex_rows, 1, 3));
    const Matrix<float> short_column{{1.0e-4f}, {0.0f}};
    EXPECT_TRUE(linear_dependentr(std::vector<float>{1.0e-4f, 5.0e-7f}, 2, short_column, 2, 1));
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

namespace {

std::vector<complex_sp> row_of(const Matrix<complex_sp>& m, int i) {
    std::vector<complex_sp> v(static_cast<std::size_t>(m.cols()));
    for (int k = 0; k < m.cols(); ++k) v[static_cast<std::size_t>(k)] = m(i, k);
    return v;
}

// Each vector is tested against those kept before it and kept when the set
// stays independent; numpy's singular values decide (the cases near the
// bound, 3e-5 to 3e-2 of the largest, among them).
TEST(ComplexDependenceTest, GrowingSetsAgainstNumpy) {
    const auto cases = general_reference::read_cases("linear_algebra");
    int sets = 0;
    for (const auto& c : cases) {
        if (c.name.rfind("dependence_", 0) != 0) continue;
        ++sets;
        const Matrix<complex_sp> vectors = linear_algebra_reference::complex_matrix<float>(c, "vectors");
        const std::vector<double>& expected = c["dependent"];
        Complex_Dependence_Test test(vectors.cols());
        for (int v = 0; v < vectors.rows(); ++v) {
            const std::vector<complex_sp> a = row_of(vectors, v);
            const bool dependent = test.dependent(a);
            EXPECT_EQ(dependent, expected.at(static_cast<std::size_t>(v)) != 0) << c.name << ", vector " << v + 1;
            EXPECT_FALSE(err_mathgen) << c.name;
            if (!dependent) test.keep(a);
        }
    }
    EXPECT_EQ(sets, 11);
}

// v less its projection on the orthonormal vectors of basis.
std::vector<complex_dp> off_the_span(std::vector<complex_dp> v, const std::vector<std::vector<complex_dp>>& basis) {
    for (const auto& q : basis) {
        complex_dp projection = 0;
        for (std::size_t k = 0; k < v.size(); ++k) projection += std::conj(q[k]) * v[k];
        for (std::size_t k = 0; k < v.size(); ++k) v[k] -= projection * q[k];
    }
    return v;
}

double length_of(const std::vector<complex_dp>& v) {
    double sum = 0;
    for (const complex_dp& z : v) sum += std::norm(z);
    return std::sqrt(sum);
}

// Random sets that grow by random vectors, combinations of the kept ones and
// such combinations off their span by 1e-7 to 1e-1: at every step the same
// answer as linear_dependentc on the matrix of the kept vectors.
TEST(ComplexDependenceTest, SameAnswersAsTheWholeSetDecomposition) {
    std::mt19937 random(35);
    std::uniform_real_distribution<float> element(-1.0f, 1.0f);
    std::uniform_real_distribution<double> exponent(-7.0, -1.0);
    const auto random_vector = [&](int p) {
        std::vector<complex_dp> v(static_cast<std::size_t>(p));
        for (complex_dp& z : v) z = {element(random), element(random)};
        return v;
    };
    int near_the_bound = 0;
    for (int trial = 0; trial < 120; ++trial) {
        const int p = 2 + trial % 23;
        Complex_Dependence_Test test(p);
        Matrix<complex_sp> kept(p, p);
        std::vector<std::vector<complex_dp>> basis;  // orthonormal, of the kept vectors' span
        int count = 0;
        for (int step = 0; step < 2 * p; ++step) {
            std::vector<complex_dp> v = random_vector(p);
            if (count > 0 && step % 3 != 0) {
                // v is made a combination of the kept vectors, moved off their span by off of its length.
                const std::vector<complex_dp> outside = off_the_span(v, basis);
                const double norm = length_of(outside);
                const double off = step % 3 == 1 ? std::pow(10.0, exponent(random)) : 0.0;
                const std::vector<complex_dp> coefficients = random_vector(count);
                for (int k = 0; k < p; ++k) {
                    complex_dp inside = 0;
                    for (int j = 0; j < count; ++j) inside += complex_dp(kept(k, j)) * coefficients[j];
                    v[k] = inside + (norm > 0 ? off * outside[k] / norm : 0.0);
                }
                near_the_bound += off > 1.0e-5 && off < 1.0e-3;
            }
            const std::vector<complex_sp> a(v.begin(), v.end());
            const bool expected = linear_dependentc(a, p, kept, p, count);
            ASSERT_EQ(test.dependent(a), expected) << "trial " << trial << ", step " << step;
            if (expected || count == p) continue;
            test.keep(a);
            for (int k = 0; k < p; ++k) kept(k, count) = a[static_cast<std::size_t>(k)];
            ++count;
            std::vector<complex_dp> q = off_the_span({a.begin(), a.end()}, basis);
            const double norm = length_of(q);
            for (complex_dp& z : q) z /= norm;
            basis.push_back(q);
        }
    }
    EXPECT_GT(near_the_bound, 100);
}

// What linear_dependentc answers, flag and message included, where the
// factors cannot: a full set, a short candidate, a non-finite one, a null
// vector kept.
TEST(ComplexDependenceTest, EdgeCasesAnswerAsLinearDependentC) {
    const std::vector<complex_sp> e1{1.0f, 0.0f}, e2{0.0f, i_unit};
    Complex_Dependence_Test full(2);
    full.keep(e1);
    full.keep(e2);
    EXPECT_TRUE(full.dependent(std::vector<complex_sp>{1.0f, 1.0f}));
    EXPECT_FALSE(err_mathgen);

    Complex_Dependence_Test test(2);
    test.keep(e1);
    EXPECT_TRUE(test.dependent(std::vector<complex_sp>{1.0f}));
    EXPECT_EQ(err_mathgen_mess, " Linear_DependentC: Error in dimension of input matrix or vector");
    const std::vector<complex_sp> not_finite{1.0f, std::numeric_limits<float>::quiet_NaN()};
    EXPECT_TRUE(linear_dependentc(not_finite, 2, Matrix<complex_sp>{{1.0f}, {0.0f}}, 2, 1));
    const std::string message = err_mathgen_mess;
    EXPECT_TRUE(test.dependent(not_finite));
    EXPECT_TRUE(err_mathgen);
    EXPECT_EQ(err_mathgen_mess, message);
    EXPECT_FALSE(test.dependent(e2));
    EXPECT_FALSE(err_mathgen);

    Complex_Dependence_Test after_null(2);
    after_null.keep(std::vector<complex_sp>{5.0e-7f, 0.0f});
    EXPECT_TRUE(after_null.dependent(e2));
    EXPECT_TRUE(linear_dependentc(e2, 2, Matrix<complex_sp>{{5.0e-7f}, {0.0f}}, 2, 1));
}

}  // namespace
