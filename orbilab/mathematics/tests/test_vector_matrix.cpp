// Vector and matrix helpers; expected values are the documented edge cases
// and small products worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "orbilab/mathematics/vector_matrix.hpp"

using namespace zorb_math_general;

namespace {

constexpr float nan_sp = std::numeric_limits<float>::quiet_NaN();

TEST(VectorMatrix, TracesSumTheDiagonalOfTheSquarePart) {
    // The 2x3 matrix has a square part of 2x2, so the sum is 1 + 5 = 6 and the third column takes
    // no part.
    EXPECT_EQ(trace_i(Matrix<int>{{1, 2, 3}, {4, 5, 6}}), 6);
    EXPECT_EQ(trace_i(Matrix<int>(0, 3)), 0);
    // A surplus row is left out in the same way: 1.5 - 0.5 = 1, with the nines unread.
    EXPECT_EQ(trace_r(Matrix<float>{{1.5f, 0.0f}, {0.0f, -0.5f}, {9.0f, 9.0f}}), 1.0f);
    EXPECT_EQ(trace_c(Matrix<complex_sp>{{{1, 2}, {7, 7}}, {{7, 7}, {3, -1}}}), complex_sp(4, 1));
    // The integer sum wraps instead of overflowing.
    const int big = std::numeric_limits<int>::max();
    // The largest int plus 1 comes back as the smallest; plain signed addition would be undefined
    // behaviour here.
    EXPECT_EQ(trace_i(Matrix<int>{{big, 0}, {0, 1}}), std::numeric_limits<int>::min());
}

TEST(VectorMatrix, ScalarProductsAndNormsWithAMetric) {
    const Matrix<float> identity2 = Matrix<float>::identity(2);
    const float ones[] = {1.0f, 1.0f};
    EXPECT_FLOAT_EQ(norm_r(ones, identity2), std::sqrt(2.0f));
    // Metric of a hexagonal cell with a = b = 1, gamma = 120 degrees.
    const Matrix<float> hexagonal{{1.0f, -0.5f, 0.0f}, {-0.5f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    const int x[] = {1, 0, 0}, s[] = {0, 1, 0}, xs[] = {1, 1, 0};
    // With unit vectors along the first two axes the product picks out one metric element, G(0,1)
    // = -0.5.
    EXPECT_EQ(scalar_i(x, s, hexagonal), -0.5f);
    // The squared norm is 1 + 1 - 0.5 - 0.5 = 1, because the off-diagonal element enters twice; a
    // Euclidean norm would give sqrt(2).
    EXPECT_FLOAT_EQ(norm_i(xs, hexagonal), 1.0f);
    const float xr[] = {2.0f, 1.0f, 0.0f}, sr[] = {0.0f, 0.0f, 3.0f};
    EXPECT_EQ(scalar_r(xr, sr, hexagonal), 0.0f);
    // The terms are 4 + 1 for the diagonal and 2 * (2 * 1 * -0.5) = -2 for the cross terms, which
    // makes 3.
    EXPECT_FLOAT_EQ(scalar_r(xr, xr, hexagonal), 3.0f);
}

TEST(VectorMatrix, MetricFormsAnswerSizeMismatchWithTheSmallestNormal) {
    const float ones[] = {1.0f, 1.0f}, three[] = {1.0f, 1.0f, 1.0f};
    const int ione[] = {1, 1};
    EXPECT_EQ(metric_size_mismatch, 1.1754944e-38f);
    // The norms must return the marker itself: its square root, about 1.1e-19, would no longer
    // compare equal to the constant.
    EXPECT_EQ(norm_r(ones, Matrix<float>::identity(3)), metric_size_mismatch);
    EXPECT_EQ(norm_i(ione, Matrix<float>::identity(3)), metric_size_mismatch);
    // The metric fits the first vector here, so the second vector's length has to be checked
    // separately.
    EXPECT_EQ(scalar_r(ones, three, Matrix<float>::identity(2)), metric_size_mismatch);
    // Four elements for a vector of two, but not square: rejected, not read out of bounds.
    EXPECT_EQ(norm_r(ones, Matrix<float>(1, 4, 1.0f)), metric_size_mismatch);
    EXPECT_EQ(scalar_i(ione, ione, Matrix<float>(4, 1, 1.0f)), metric_size_mismatch);
}

// The squares of the first two cases, about 1e61 and 1e-49, lie outside the range of float, so a
// plain single-precision sum would give infinity or zero.
TEST(VectorMatrix, EuclideanNormAvoidsOverflowAndUnderflow) {
    struct Case {
        std::vector<float> x;
        int n;
        float expected;
    };
    const Case cases[] = {
        {{3.0e30f, 4.0e30f}, 2, 5.0e30f},  {{3.0e-25f, 4.0e-25f}, 2, 5.0e-25f},
        {{3.0f, 4.0f}, 2, 5.0f},           {{3.0f, 4.0f}, 0, 0.0f},
        {{3.0f, 4.0f, 12.0f}, 3, 13.0f},   {{3.0f, 4.0f, 12.0f}, 2, 5.0f},
        {{1.0e30f, 1.0f, 0.0f}, 3, 1.0e30f}, {{1.0e-25f, 1.0f}, 2, 1.0f},
        {{3.0f, 4.0f}, 7, 5.0f},  // a count beyond the vector is cut to its size
    };
    // The count selects a leading part: {3, 4, 12} gives sqrt(169) = 13 with n = 3 but 5 with n =
    // 2, and n = 0 gives 0.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(euclidean_norm(c.n, c.x), c.expected) << c.x[0] << " n=" << c.n;
}

TEST(VectorMatrix, OuterProducts) {
    const double a[] = {1.0, 2.0}, b[] = {3.0, 4.0, 5.0};
    // Element (i, j) is a[i] * b[j], so the second row is 2 * {3, 4, 5}. The extra parentheses
    // keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(outerprod_dp(a, b), (Matrix<double>{{3.0, 4.0, 5.0}, {6.0, 8.0, 10.0}}));
    const float af[] = {-1.0f}, bf[] = {0.5f, 2.0f};
    EXPECT_EQ(outerprod_sp(af, bf), (Matrix<float>{{-0.5f, -2.0f}}));
    const Matrix<float> no_columns = outerprod_sp(af, {});
    EXPECT_EQ(no_columns.rows(), 1);
    EXPECT_EQ(no_columns.cols(), 0);
}

TEST(VectorMatrix, TrianglesIncludeTheDiagonalAndPadWithZeros) {
    const Matrix<float> a{{1, 2}, {3, 4}};
    // The order asked for may exceed the matrix: the third row and column do not exist in a and
    // are filled with zeros.
    EXPECT_EQ(upper_triangular_r(a, 3), (Matrix<float>{{1, 2, 0}, {0, 4, 0}, {0, 0, 0}}));
    EXPECT_EQ(lower_triangular_r(a, 2), (Matrix<float>{{1, 0}, {3, 4}}));
    const Matrix<int> b{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // An order below the matrix's own takes the leading block, here rows and columns 0 and 1.
    EXPECT_EQ(lower_triangular_i(b, 2), (Matrix<int>{{1, 0}, {4, 5}}));
    EXPECT_EQ(upper_triangular_i(b, 3), (Matrix<int>{{1, 2, 3}, {0, 5, 6}, {0, 0, 9}}));
    EXPECT_TRUE(upper_triangular_i(b, -1).empty());
}

TEST(VectorMatrix, ExtremePositionsKeepTheFirstAndSkipNans) {
    const int ints[] = {3, 7, 7, 1};
    EXPECT_EQ(imaxloc_i(ints), 1);
    EXPECT_EQ(iminloc_i(ints), 3);
    const float floats[] = {2.0f, 1.0f, 1.0f};
    EXPECT_EQ(iminloc_sp(floats), 1);
    EXPECT_EQ(imaxloc_sp(floats), 0);
    // An empty input answers 0, the same as a first-place extreme, so a caller that must tell them
    // apart has to test for emptiness itself.
    EXPECT_EQ(imaxloc_dp(std::span<const double>{}), 0);
    EXPECT_EQ(iminloc_i(std::span<const int>{}), 0);
    const float with_nan[] = {nan_sp, 5.0f, nan_sp, -1.0f};
    // Every ordered comparison with a NaN is false, so a search that took element 0 as its
    // starting best would stay there and miss the 5.
    EXPECT_EQ(imaxloc_sp(with_nan), 1);
    EXPECT_EQ(iminloc_sp(with_nan), 3);
    const float only_nan[] = {nan_sp, nan_sp};
    EXPECT_EQ(imaxloc_sp(only_nan), 0);
    const double infinite[] = {1.0, std::numeric_limits<double>::infinity(), -2.0};
    EXPECT_EQ(imaxloc_dp(infinite), 1);
    EXPECT_EQ(iminloc_dp(infinite), 2);
    const int extremes[] = {0, std::numeric_limits<int>::lowest(), std::numeric_limits<int>::max()};
    EXPECT_EQ(iminloc_i(extremes), 1);
    EXPECT_EQ(imaxloc_i(extremes), 2);
}

}  // namespace
