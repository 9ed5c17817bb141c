/*
 * Checks the integer and matrix arithmetic of the pir routines against small results worked by
 * hand. Fractions and operators carry integer numerators over one common denominator, and sums and
 * products come back reduced by their common factor. The matrix products take explicit sizes,
 * write only the block these select, and must give the right result even when the output is also
 * an operand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "symtrove/representations/pir_algebra.hpp"

namespace {

using namespace pir_data_module;
using orbilab::Matrix;

// Values: the document's reduction examples.
TEST(PirAlgebra, FactorReducesWithoutChangingSigns) {
    const std::pair<std::vector<int>, std::vector<int>> cases[] = {
        {{0, 0, 0, 6}, {0, 0, 0, 1}},
        {{3, 6, 0, 9}, {1, 2, 0, 3}},
        {{2, 3, 5, 7}, {2, 3, 5, 7}},
        {{0, 0, 0, -4}, {0, 0, 0, -1}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{-6, 4, 2, -8}, {-3, 2, 1, -4}},
        {{}, {}},
    };
    // Each pair is copied because pir_data_factor changes its argument in place. Zeros and an
    // empty vector have no factor to divide by and stay as they are.
    for (auto [v, expected] : cases) {
        pir_data_factor(v);
        EXPECT_EQ(v, expected);
    }
}

// Values: the document's fraction-vector examples and hand sums.
TEST(PirAlgebra, FractionVectorSumsDifferencesAndProducts) {
    struct Case {
        const char* what;
        Fraction_Vector result, expected;
    };
    const Mat3<int> f_centring{{-1, 1, 1, 1, -1, 1, 1, 1, -1}};
    // The fourth number is the denominator: 1/3 and 1/2 in different components become (2,3,0)/6.
    // The F matrix takes (0,1/2,1/2) to (1,0,0), so a denominator of 1 marks a lattice vector,
    // while (1/2,0,0) keeps its 2.
    const Case cases[] = {
        {"half plus half", pir_data_vadd({1, 0, 0, 2}, {1, 0, 0, 2}), {1, 0, 0, 1}},
        {"thirds and halves", pir_data_vadd({1, 0, 0, 3}, {0, 1, 0, 2}), {2, 3, 0, 6}},
        {"all-zero operand", pir_data_vadd({0, 0, 0, 0}, {1, 2, 3, 4}), {0, 0, 0, 0}},
        {"equal vectors", pir_data_vsub({1, 2, 3, 4}, {1, 2, 3, 4}), {0, 0, 0, 1}},
        {"difference", pir_data_vsub({1, 0, 0, 2}, {0, 1, 0, 4}), {2, -1, 0, 4}},
        {"F centring", pir_data_vmlt(f_centring, {0, 1, 1, 2}), {1, 0, 0, 1}},
        {"F centring, not a lattice vector", pir_data_vmlt(f_centring, {1, 0, 0, 2}), {-1, 1, 1, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
    Fraction_Vector t{1, 0, 0, 2};
    t = pir_data_vadd(t, t);
    EXPECT_EQ(t, (Fraction_Vector{1, 0, 0, 1}));
}

// Values: hand products of scaled operators (2_1 along y twice; a glide and an inversion).
TEST(PirAlgebra, OperatorProductIsReducedToTheSmallestDenominator) {
    const Scaled_Operator screw{{-2, 0, 0, 0, 0, 2, 0, 1, 0, 0, -2, 0, 0, 0, 0, 2}};
    // Before reduction the diagonal, the denominator and the y translation are all 4; dividing by
    // 4 leaves y + 1, which is not brought back into the cell.
    EXPECT_EQ(pir_data_opmlt(screw, screw), (Scaled_Operator{{1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1}}));
    const Scaled_Operator glide{{2, 0, 0, 1, 0, -2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2}};
    const Scaled_Operator inversion{{-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}};
    // The right-hand operator acts first: -(x + 1/2) = -x - 1/2. The other order would give +1/2.
    EXPECT_EQ(pir_data_opmlt(inversion, glide), (Scaled_Operator{{-2, 0, 0, -1, 0, 2, 0, 0, 0, 0, -2, 0, 0, 0, 0, 2}}));
    Scaled_Operator s = screw;
    s = pir_data_opmlt(s, s);
    EXPECT_EQ(s(1, 3), 1);
    EXPECT_EQ(s(3, 3), 1);
}

// Values: hand products of 2 x 2 matrices.
TEST(PirAlgebra, RealMatrixProductsMayShareStorage) {
    const Matrix<double> a{{1, 2}, {3, 4}};
    const Matrix<double> b{{0, 1}, {1, 0}};
    Matrix<double> c(2, 2, -5);
    ASSERT_TRUE(pir_data_dmatmlt(a, b, c, 2, 2, 2));
    EXPECT_EQ(c, (Matrix<double>{{2, 1}, {4, 3}}));
    Matrix<double> m = a;
    // Writing straight into m would spoil operands still needed: with 7 already in m(0,0), the
    // next element would be 7*2 + 2*4 = 22 instead of 10.
    ASSERT_TRUE(pir_data_dmatmlt(m, m, m, 2, 2, 2));
    EXPECT_EQ(m, (Matrix<double>{{7, 10}, {15, 22}}));
    m = a;
    ASSERT_TRUE(pir_data_dmatmlt(b, m, m, 2, 2, 2));
    EXPECT_EQ(m, (Matrix<double>{{3, 4}, {1, 2}}));
}

// Values: the document's edge cases of the sizes, on the leading blocks of 4 x 4 storage.
TEST(PirAlgebra, SizesSelectTheLeadingBlock) {
    Matrix<double> a(4, 4, 1.0);
    Matrix<double> c(4, 4, 9.0);
    // With no rows or no columns there is nothing to write, and the call still succeeds.
    ASSERT_TRUE(pir_data_dmatmlt(a, a, c, 0, 3, 3));
    ASSERT_TRUE(pir_data_dmatmlt(a, a, c, 3, 3, 0));
    EXPECT_EQ(c, Matrix<double>(4, 4, 9.0));
    // An inner size of 0 is an empty sum, so the 2 x 3 block becomes zero while the elements just
    // outside it keep their 9.
    ASSERT_TRUE(pir_data_dmatmlt(a, a, c, 2, 0, 3));
    EXPECT_EQ(c(1, 2), 0.0);
    EXPECT_EQ(c(2, 2), 9.0);
    EXPECT_EQ(c(1, 3), 9.0);
    ASSERT_TRUE(pir_data_dmatmlt(a, a, c, 2, 3, 1));
    EXPECT_EQ(c(0, 0), 3.0);
    // Still 0 from the call before, since this one writes column 0 alone.
    EXPECT_EQ(c(0, 1), 0.0);
    const std::tuple<int, int, int> too_large[] = {{5, 1, 1}, {1, 5, 1}, {1, 1, 5}, {-1, 1, 1}};
    for (const auto& [nrow, ninner, ncol] : too_large) {
        EXPECT_FALSE(pir_data_dmatmlt(a, a, c, nrow, ninner, ncol));
        EXPECT_TRUE(err_pir);
    }
    EXPECT_EQ(c(3, 3), 9.0);
}

// Values: hand complex products, (a + ib)(c + id) = (ac - bd) + i(ad + bc).
TEST(PirAlgebra, ComplexMatrixProducts) {
    using z = complex_dp;
    const Matrix<z> a{{z(0, 1), z(1, 0)}, {z(0, 0), z(1, 0)}};
    Matrix<z> b{{z(1, 0), z(0, 1)}, {z(0, 1), z(0, 0)}};
    Matrix<z> c(2, 2);
    ASSERT_TRUE(pir_data_zmatmlt(a, b, c, 2, 2, 2));
    // The first row tests the sign of i*i: i*1 + 1*i = 2i, then i*i + 1*0 = -1.
    EXPECT_EQ(c, (Matrix<z>{{z(0, 2), z(-1, 0)}, {z(0, 1), z(0, 0)}}));
    ASSERT_TRUE(pir_data_zmatmlt(a, b, b, 2, 2, 2));
    EXPECT_EQ(b, c);
    const Matrix<z> u{{z(1, 1)}};
    const Matrix<z> v{{z(1, -1)}};
    Matrix<z> w(1, 1);
    ASSERT_TRUE(pir_data_zmatmlt(u, v, w, 1, 1, 1));
    // (1 + i)(1 - i) = 2; conjugating either factor would give an imaginary result.
    EXPECT_EQ(w(0, 0), z(2, 0));
}

}  // namespace
