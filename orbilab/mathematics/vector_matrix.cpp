/*
 * Computes traces, metric products, norms, outer products, triangles and extreme positions. Typed
 * entry points forward to templates in the unnamed namespace, so the integer and floating forms
 * share one body. The Euclidean norm stands apart: it sorts elements by size into three running
 * sums and combines them at the end. No state is kept between calls, and the views and spans
 * passed in are only read.
 */
#include "orbilab/mathematics/vector_matrix.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace zorb_math_general {

namespace {

template <class T>
T trace(MatrixView<const T> a) {
    // Integers are summed in 64 bits and wrapped to 32 on return.
    using Sum = std::conditional_t<std::is_integral_v<T>, std::int64_t, T>;
    Sum sum{};
    // The shorter side ends the diagonal, so a 2 x 5 matrix sums two elements and an empty one
    // gives zero.
    for (int i = 0; i < std::min(a.rows(), a.cols()); ++i) sum += a(i, i);
    // Two diagonal elements of 2147483647 sum to 4294967294 and come back as -2.
    return static_cast<T>(sum);
}

bool fits_metric(std::size_t n, MatrixView<const float> g) {
    return static_cast<std::size_t>(g.rows()) == n && static_cast<std::size_t>(g.cols()) == n;
}

// Forms g s row by row and weights each row with x. For x = (1, 2), s = (3, 4) and g = diag(2, 2)
// the rows give 6 and 8, so the result is 1 * 6 + 2 * 8 = 22. Integers are converted to float
// first, so magnitudes above 2^24 may be rounded.
template <class T>
float metric_product(std::span<const T> x, std::span<const T> s, MatrixView<const float> g) {
    // The indexing below relies on this check: it ties both sides of g to the lengths of x and s.
    if (x.size() != s.size() || !fits_metric(x.size(), g)) return metric_size_mismatch;
    float sum = 0.0f;
    for (int i = 0; i < g.rows(); ++i) {
        float w = 0.0f;
        for (int j = 0; j < g.cols(); ++j) w += g(i, j) * static_cast<float>(s[static_cast<std::size_t>(j)]);
        sum += static_cast<float>(x[static_cast<std::size_t>(i)]) * w;
    }
    return sum;
}

template <class T>
float metric_norm(std::span<const T> x, MatrixView<const float> g) {
    // The size is tested here as well because the root of metric_size_mismatch would be about
    // 1.08e-19, which a caller could not recognise as the mismatch value.
    return fits_metric(x.size(), g) ? std::sqrt(metric_product(x, x, g)) : metric_size_mismatch;
}

// Running sum of squares scaled by the largest term so far: 1 + s * (old/new)^2
// when the term is a new largest, s + (term/largest)^2 otherwise.
void add_scaled_square(float a, float& sum, float& largest) {
    // The sum of squares so far equals sum * largest^2. Terms 3 and then 4 give sum 1 with largest
    // 3, then 1 + 9/16 = 1.5625 with largest 4, and 4 * sqrt(1.5625) = 5. Zero terms are skipped
    // because largest may still be 0, which would make the quotient 0/0.
    if (a > largest) {
        sum = 1.0f + sum * (largest / a) * (largest / a);
        largest = a;
    } else if (a != 0.0f) {
        sum += (a / largest) * (a / largest);
    }
}

template <class T>
Matrix<T> outer_product(std::span<const T> a, std::span<const T> b) {
    Matrix<T> m(static_cast<int>(a.size()), static_cast<int>(b.size()));
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.cols(); ++j) m(i, j) = a[static_cast<std::size_t>(i)] * b[static_cast<std::size_t>(j)];
    return m;
}

template <class T, class Keep>
Matrix<T> triangle(MatrixView<const T> a, int n, Keep keep) {
    Matrix<T> m(std::max(n, 0), std::max(n, 0));
    // The copy stays inside both matrices: n = 3 with a 2 x 5 source copies from the leading 2 x 2
    // block. A negative n makes k negative and neither loop runs.
    const int k = std::min({n, a.rows(), a.cols()});
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            if (keep(i, j)) m(i, j) = a(i, j);
    return m;
}

bool in_lower(int i, int j) { return j <= i; }
bool in_upper(int i, int j) { return i <= j; }

// The start values no element can beat: the extreme integers, -inf and +inf.
template <class T>
constexpr T below_all() {
    // Starting at -inf rather than the lowest finite value lets that lowest value still win over
    // an earlier -inf.
    if constexpr (std::numeric_limits<T>::has_infinity) return -std::numeric_limits<T>::infinity();
    return std::numeric_limits<T>::lowest();
}

template <class T>
constexpr T above_all() {
    if constexpr (std::numeric_limits<T>::has_infinity) return std::numeric_limits<T>::infinity();
    return std::numeric_limits<T>::max();
}

// The comparison is strict, so the first of equal elements is kept: the maximum of (2, 7, 7) is at
// 1. A NaN compares false and is passed over.
template <class T, class Better>
int extreme_location(std::span<const T> v, T start, Better better) {
    T chosen = start;
    int location = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (better(v[i], chosen)) {
            chosen = v[i];
            location = static_cast<int>(i);
        }
    return location;
}

template <class T>
int max_location(std::span<const T> v) {
    return extreme_location(v, below_all<T>(), std::greater<>{});
}

template <class T>
int min_location(std::span<const T> v) {
    return extreme_location(v, above_all<T>(), std::less<>{});
}

}  // namespace

int trace_i(MatrixView<const int> a) { return trace(a); }
float trace_r(MatrixView<const float> a) { return trace(a); }
complex_sp trace_c(MatrixView<const complex_sp> a) { return trace(a); }

float scalar_i(std::span<const int> x, std::span<const int> s, MatrixView<const float> g) {
    return metric_product(x, s, g);
}
float scalar_r(std::span<const float> x, std::span<const float> s, MatrixView<const float> g) {
    return metric_product(x, s, g);
}
float norm_i(std::span<const int> x, MatrixView<const float> g) { return metric_norm(x, g); }
float norm_r(std::span<const float> x, MatrixView<const float> g) { return metric_norm(x, g); }

float euclidean_norm(int n, std::span<const float> x) {
    // The square of rgiant, about 1.7e38, still fits a float, while the square of rdwarf, about
    // 1.5e-39, is already below the smallest normal float.
    constexpr float rdwarf = 3.834e-20f, rgiant = 1.304e19f;
    n = std::min(n, static_cast<int>(x.size()));
    if (n <= 0) return 0.0f;
    // Dividing by n keeps the plain sum s2 in range: n squares below (rgiant / n)^2 add up to less
    // than rgiant^2 / n.
    const float agiant = rgiant / static_cast<float>(n);
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, x1max = 0.0f, x3max = 0.0f;
    for (float xi : x.first(static_cast<std::size_t>(n))) {
        const float a = std::abs(xi);
        if (a > rdwarf && a < agiant)
            s2 += xi * xi;
        else if (a > rdwarf)
            add_scaled_square(a, s1, x1max);
        else
            add_scaled_square(a, s3, x3max);
    }
    // Once a large element exists, s3 is left out: its terms are too small to alter a
    // single-precision result.
    if (s1 != 0.0f) return x1max * std::sqrt(s1 + s2 / (x1max * x1max));
    // The larger of s2 and x3max is the divisor. For x = (1e-19, 1e-20), s2 = 1e-38 is below x3max
    // = 1e-20, so the second form gives sqrt((1e-20 + 1e-18) * 1e-20), about 1.005e-19.
    if (s2 != 0.0f)
        return s2 >= x3max ? std::sqrt((x3max * x3max * s3 / s2 + 1.0f) * s2)
                           : std::sqrt((s3 * x3max + s2 / x3max) * x3max);
    return x3max * std::sqrt(s3);
}

Matrix<float> outerprod_sp(std::span<const float> a, std::span<const float> b) { return outer_product(a, b); }
Matrix<double> outerprod_dp(std::span<const double> a, std::span<const double> b) { return outer_product(a, b); }

Matrix<int> lower_triangular_i(MatrixView<const int> a, int n) { return triangle(a, n, in_lower); }
Matrix<float> lower_triangular_r(MatrixView<const float> a, int n) { return triangle(a, n, in_lower); }
Matrix<int> upper_triangular_i(MatrixView<const int> a, int n) { return triangle(a, n, in_upper); }
Matrix<float> upper_triangular_r(MatrixView<const float> a, int n) { return triangle(a, n, in_upper); }

int imaxloc_i(std::span<const int> v) { return max_location(v); }
int imaxloc_sp(std::span<const float> v) { return max_location(v); }
int imaxloc_dp(std::span<const double> v) { return max_location(v); }
int iminloc_i(std::span<const int> v) { return min_location(v); }
int iminloc_sp(std::span<const float> v) { return min_location(v); }
int iminloc_dp(std::span<const double> v) { return min_location(v); }

}  // namespace zorb_math_general
