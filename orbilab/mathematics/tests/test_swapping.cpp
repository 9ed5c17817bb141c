// Element swapping; the expected contents are the documented edge cases.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "orbilab/mathematics/swapping.hpp"

using namespace zorb_math_general;
using orbilab::Matrix;

namespace {

// Exchanges the contents of two arguments in place, for scalars, vectors and matrices of several
// element types, and, in the masked forms, only where a mask is true. Vectors and matrices can be
// handed over as views, so a row or a block of a larger matrix is exchanged in its own storage.
// Arguments or masks whose shapes do not match leave both sides as they were.
TEST(Swapping, ScalarsKeepEveryBit) {
    double a = 0.1, b = 1.0 / 3.0;
    swap_dp(a, b);
    // Bit patterns are compared because == takes -0.0 and 0.0 as equal, and would miss a lost
    // sign.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(1.0 / 3.0));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(b), std::bit_cast<std::uint64_t>(0.1));
    // 1.0e-45f becomes the smallest subnormal float, which would turn into 0 if the exchange went
    // through arithmetic that flushes such values.
    float x = -0.0f, y = 1.0e-45f;
    swap_sp(x, y);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(1.0e-45f));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(y), std::bit_cast<std::uint32_t>(-0.0f));
    int i = 3, j = -4;
    swap_i(i, j);
    EXPECT_EQ(i, -4);
    EXPECT_EQ(j, 3);
    complex_sp c(1, 2), d(3, 4);
    swap_c(c, d);
    EXPECT_EQ(c, complex_sp(3, 4));
    EXPECT_EQ(d, complex_sp(1, 2));
}

TEST(Swapping, VectorsAndEmptyOnes) {
    std::vector<double> a = {1, 2, 3}, b = {4, 5, 6};
    swap_dpv(a, b);
    EXPECT_EQ(a, (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(b, (std::vector<double>{1, 2, 3}));
    std::vector<int> none_a, none_b;
    swap_iv(none_a, none_b);
    EXPECT_TRUE(none_a.empty());
    std::vector<complex_sp> ca = {{1, 1}}, cb = {{2, 2}};
    swap_cv(ca, cb);
    EXPECT_EQ(ca[0], complex_sp(2, 2));
    std::vector<float> self = {1, 2};
    // Both arguments are the same storage; an exchange built on sums or exclusive-or would destroy
    // the values here.
    swap_spv(self, self);
    EXPECT_EQ(self, (std::vector<float>{1, 2}));
}

TEST(Swapping, RowsOfOneMatrixExchangeInPlace) {
    Matrix<float> m{{1, 2}, {3, 4}, {5, 6}};
    // Each span starts at the first element of a row and covers 2 elements, which relies on a row
    // being contiguous in memory.
    swap_spv(std::span<float>(&m(0, 0), 2), std::span<float>(&m(2, 0), 2));
    EXPECT_EQ(m, (Matrix<float>{{5, 6}, {3, 4}, {1, 2}}));
}

TEST(Swapping, Matrices) {
    Matrix<int> a{{1, 2}, {3, 4}}, b{{5, 6}, {7, 8}};
    swap_im(a, b);
    EXPECT_EQ(a, (Matrix<int>{{5, 6}, {7, 8}}));
    EXPECT_EQ(b, (Matrix<int>{{1, 2}, {3, 4}}));
    // Leading blocks of larger matrices are views of their own shape.
    Matrix<double> big{{1, 2, 3}, {4, 5, 6}}, small{{9, 9}, {9, 9}};
    // The block's second row starts after the full row of three, so 4 and 5 are exchanged, and the
    // third column keeps its 3 and 6.
    swap_dpm(MatrixView<double>(big).block(2, 2), small);
    EXPECT_EQ(big, (Matrix<double>{{9, 9, 3}, {9, 9, 6}}));
    EXPECT_EQ(small, (Matrix<double>{{1, 2}, {4, 5}}));
    Matrix<complex_sp> ca(1, 1, {1, 0}), cb(1, 1, {0, 1});
    swap_cm(ca, cb);
    EXPECT_EQ(ca(0, 0), complex_sp(0, 1));
    Matrix<float> fa(1, 2, 1.0f), fb(1, 2, 2.0f);
    swap_spm(fa, fb);
    EXPECT_EQ(fa, Matrix<float>(1, 2, 2.0f));
}

TEST(Swapping, DifferentShapesAreNotExchanged) {
    std::vector<float> a = {1, 2, 3}, b = {4, 5};
    // Not even the two positions both vectors have are exchanged.
    swap_spv(a, b);
    EXPECT_EQ(a, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(b, (std::vector<float>{4, 5}));
    // Both matrices hold six elements: the shape decides, not the number of elements.
    Matrix<int> m23(2, 3, 1), m32(3, 2, 2);
    swap_im(m23, m32);
    EXPECT_EQ(m23, Matrix<int>(2, 3, 1));
    EXPECT_EQ(m32, Matrix<int>(3, 2, 2));
    const std::array<bool, 2> short_mask = {true, true};
    std::vector<float> c = {1, 2, 3}, d = {4, 5, 6};
    // A mask that is too short stops the whole exchange, including the two positions it covers.
    masked_swap_rv(c, d, short_mask);
    EXPECT_EQ(c, (std::vector<float>{1, 2, 3}));
    Matrix<float> ma(2, 2, 1.0f), mb(2, 2, 2.0f);
    // A single mask row is not repeated for the second row of the matrices.
    const orbilab::FixedMatrix<bool, 1, 2> wrong_mask{{true, true}};
    masked_swap_rm(ma, mb, wrong_mask);
    EXPECT_EQ(ma, Matrix<float>(2, 2, 1.0f));
}

TEST(Swapping, MaskedSwaps) {
    float x = 1, y = 2;
    masked_swap_r(x, y, false);
    EXPECT_EQ(x, 1);
    masked_swap_r(x, y, true);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);

    std::vector<float> a = {1, 2, 3}, b = {4, 5, 6};
    const std::array<bool, 3> some = {true, false, true}, none = {false, false, false}, all = {true, true, true};
    masked_swap_rv(a, b, none);
    EXPECT_EQ(a, (std::vector<float>{1, 2, 3}));
    // Positions 0 and 2 change sides, giving {4, 2, 6} and {1, 5, 3}.
    masked_swap_rv(a, b, some);
    EXPECT_EQ(a, (std::vector<float>{4, 2, 6}));
    EXPECT_EQ(b, (std::vector<float>{1, 5, 3}));
    // Works on the result of the partial exchange, so a receives the mixed {1, 5, 3} and not the
    // original b.
    masked_swap_rv(a, b, all);
    EXPECT_EQ(a, (std::vector<float>{1, 5, 3}));

    Matrix<float> ma{{1, 2}, {3, 4}}, mb{{5, 6}, {7, 8}};
    // As a bool matrix the identity is true on the diagonal only: 1 and 5 change places, and so do
    // 4 and 8.
    const orbilab::FixedMatrix<bool, 2, 2> diagonal = orbilab::FixedMatrix<bool, 2, 2>::identity();
    masked_swap_rm(ma, mb, diagonal);
    EXPECT_EQ(ma, (Matrix<float>{{5, 2}, {3, 8}}));
    EXPECT_EQ(mb, (Matrix<float>{{1, 6}, {7, 4}}));
}

}  // namespace
