/*
 * Compares values within tolerances and holds the tolerances, error flag and message that the
 * module shares. The public functions mostly choose a tolerance and pass the work to templates in
 * the unnamed namespace, whose loops end at the first element that decides the answer. Tests based
 * on epss or ep_ss read it when called, so a setter changes the results of later calls, while the
 * null-vector and diagonal tests have fixed tolerances. Of the checks here, only the non-finite
 * one raises the flag, and it does not clear it first.
 */
#include "orbilab/mathematics/tolerances.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "orbilab/mathematics/error_flags.hpp"
#include "orbilab/mathematics/module_state.hpp"

namespace zorb_math_general {

// The module state that tolerances.hpp declares, in place before other files' start-up code runs.
constinit float epss = default_epss;
constinit double ep_ss = 1.0e-12;
constinit bool err_mathgen = false;
// A constructor builds this string at start-up, unlike the constinit variables above. The priority
// puts that ahead of objects with no priority of their own, whose constructors could otherwise
// raise an error into an unbuilt string.
[[gnu::init_priority(orbilab::module_state_priority)]] std::string err_mathgen_mess;

using orbilab::complex_dp;

namespace {

template <class T>
bool within(T d, T tol) {
    return std::abs(d) <= tol;  // false for a NaN difference
}

using detail::all_integral;
using detail::integral;

template <class T>
bool all_integral(MatrixView<const T> a, T tol) {
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j)
            if (!integral(a(i, j), tol)) return false;
    return true;
}

// Integers are compared directly, as a - b could overflow. For floats the tolerance is absolute:
// from 128 up neighbouring values lie at least 1.5e-5 apart, so with the default epss only
// identical ones pass. Two equal infinities differ, their difference being NaN.
template <class T>
bool same(T a, T b) {
    if constexpr (std::is_integral_v<T>)
        return a == b;
    else
        return within(a - b, static_cast<T>(epss));
}

template <class T>
bool equal_blocks(MatrixView<const T> a, MatrixView<const T> b, int rows, int cols) {
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            if (!same(a(i, j), b(i, j))) return false;
    return true;
}

template <class T>
bool equal_leading(std::span<const T> a, std::span<const T> b, int n) {
    for (int i = 0; i < n; ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

template <class T>
bool equal_sized(std::span<const T> a, std::span<const T> b) {
    // The size test must come first: it stops equal_leading from indexing past the end of the
    // shorter span.
    return a.size() == b.size() && equal_leading(a, b, static_cast<int>(a.size()));
}

template <class T>
bool in_limits(int n, MatrixView<const T> limits, std::span<const T> v) {
    // Both ends are inclusive. The condition is written as a negated "inside" so that a NaN
    // component or limit fails; testing for "outside" would let it through.
    for (int i = 0; i < n; ++i)
        if (!(limits(0, i) <= v[i] && v[i] <= limits(1, i))) return false;
    return true;
}

template <class T>
bool negligible_fixed(T x, T tol) {
    if constexpr (std::is_integral_v<T>)
        return x == 0;
    else
        return within(x, tol);
}

template <class T>
bool null_vector(std::span<const T> v, T tol) {
    for (T x : v)
        if (!negligible_fixed(x, tol)) return false;
    return true;
}

template <class T>
bool diagonal(MatrixView<const T> a, T tol) {
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j)
            if (i != j && !negligible_fixed(a(i, j), tol)) return false;
    return true;
}

// Modulus taken in double precision and rounded to single, as the complex
// tests of the module have always done.
float modulus(complex_sp z) {
    // The square of any finite float fits in a double: 1e-30 squared is 1e-60, which single
    // precision would turn into zero.
    const double re = z.real(), im = z.imag();
    return static_cast<float>(std::sqrt(re * re + im * im));
}

template <class Significant>
int first_significant(int n, Significant significant) {
    for (int i = 0; i < n; ++i)
        if (significant(i)) return i;
    return -1;
}

// Common steps of the co-linearity tests: the first significant components
// of a and b must sit at the same place p, then a must equal b * a(p)/b(p).
// A null a counts as sitting at the last place. With a null b, only a null a
// is a multiple of it.
template <class Significant, class Deviates>
bool co_linear(int n, Significant a_significant, Significant b_significant, Deviates deviates) {
    if (n < 1) return true;
    const int first_a = first_significant(n, a_significant);
    const int p = first_significant(n, b_significant);
    if (p < 0) return first_a < 0;
    if (p != (first_a < 0 ? n - 1 : first_a)) return false;
    // Here b is significant at p, so deviates may divide by b[p]. With a = (0, 2, 4) and b = (0,
    // 1, 2), p is 1, the factor is 2 and each component agrees.
    for (int i = 0; i < n; ++i)
        if (deviates(i, p)) return false;
    return true;
}

}  // namespace

void set_epsg_sp(float e) { epss = e; }
void set_epsg_dp(double e) { ep_ss = e; }
void set_epsg_default() { epss = default_epss; }
float epss_val() { return epss; }
double ep_ss_val() { return ep_ss; }

void init_err_mathgen() { orbilab::clear_error(err_mathgen, err_mathgen_mess); }

void set_err_mathgen(std::string_view message) { orbilab::raise_error(err_mathgen, err_mathgen_mess, message); }

namespace {
template <class T>
bool report_non_finite(std::string_view routine, MatrixView<const T> a) {
    // Positions are zero-based but the message counts from 1, so an element at row 0, column 2 is
    // reported as (1,3).
    const auto at = orbilab::first_non_finite(a);
    if (at)
        set_err_mathgen(
            fmt::format(" {}: element ({},{}) of the matrix is not finite", routine, (*at)[0] + 1, (*at)[1] + 1));
    return at.has_value();
}
}  // namespace

bool non_finite_reported(std::string_view routine, MatrixView<const float> a) { return report_non_finite(routine, a); }
bool non_finite_reported(std::string_view routine, MatrixView<const double> a) { return report_non_finite(routine, a); }

bool negligibler(float x) { return within(x, epss); }
bool negligiblec(complex_sp z) { return within(modulus(z), epss); }

bool zbelongn_dp(double x) { return integral(x, ep_ss); }
bool zbelongv_dp(std::span<const double> v) { return all_integral(v, ep_ss); }
bool zbelongm(MatrixView<const float> a) { return all_integral(a, epss); }
bool zbelongm_dp(MatrixView<const double> a) { return all_integral(a, ep_ss); }

bool equal_matrix_i(MatrixView<const int> a, MatrixView<const int> b, int n) { return equal_blocks(a, b, n, n); }
bool equal_matrix_r(MatrixView<const float> a, MatrixView<const float> b, int n) { return equal_blocks(a, b, n, n); }
bool equal_vector_i(std::span<const int> a, std::span<const int> b, int n) { return equal_leading(a, b, n); }
bool equal_vector_r(std::span<const float> a, std::span<const float> b, int n) { return equal_leading(a, b, n); }
bool equal_matrix_ind(MatrixView<const int> a, MatrixView<const int> b) {
    return equal_blocks(a, b, a.rows(), a.cols());
}
bool equal_matrix_rnd(MatrixView<const float> a, MatrixView<const float> b) {
    return equal_blocks(a, b, a.rows(), a.cols());
}
bool equal_vector_ind(std::span<const int> a, std::span<const int> b) { return equal_sized(a, b); }
bool equal_vector_rnd(std::span<const float> a, std::span<const float> b) { return equal_sized(a, b); }

bool in_limits_int(int n, MatrixView<const int> limits, std::span<const int> v) { return in_limits(n, limits, v); }
bool in_limits_sp(int n, MatrixView<const float> limits, std::span<const float> v) { return in_limits(n, limits, v); }
bool in_limits_dp(int n, MatrixView<const double> limits, std::span<const double> v) {
    return in_limits(n, limits, v);
}

bool is_null_vector_i(std::span<const int> v) { return null_vector(v, 0); }
bool is_null_vector_r(std::span<const float> v) { return null_vector(v, 1.0e-5f); }
bool is_null_vector_dp(std::span<const double> v) { return null_vector(v, 1.0e-8); }
bool is_diagonal_matrix_i(MatrixView<const int> a) { return diagonal(a, 0); }
bool is_diagonal_matrix_r(MatrixView<const float> a) { return diagonal(a, 1.0e-5f); }
bool is_diagonal_matrix_dp(MatrixView<const double> a) { return diagonal(a, 1.0e-8); }

bool co_linear_r(std::span<const float> a, std::span<const float> b, int n) {
    // One factory makes both tests, so they have the same closure type, as co_linear's single
    // Significant parameter requires.
    auto significant = [](std::span<const float> v) { return [v](int i) { return std::abs(v[i]) > epss; }; };
    return co_linear(n, significant(a), significant(b), [&](int i, int p) {
        const float inv_bp = 1.0f / b[p];
        return std::abs(a[i] - b[i] * a[p] * inv_bp) > epss;
    });
}

bool co_linear_i(std::span<const int> a, std::span<const int> b, int n) {
    auto significant = [](std::span<const int> v) { return [v](int i) { return v[i] != 0; }; };
    return co_linear(n, significant(a), significant(b), [&](int i, int p) {
        // The work is done in floating point because the factor need not be whole and an integer
        // product could overflow. For a = (2, 4) and b = (3, 6) the factor is 2/3, and 6 * 2/3
        // gives 4, so they are co-linear.
        const float inv_bp = 1.0f / static_cast<float>(b[p]);
        const float d = static_cast<float>(a[i]) - static_cast<float>(b[i]) * static_cast<float>(a[p]) * inv_bp;
        return std::abs(d) > epss;
    });
}

bool co_linear_c(std::span<const complex_sp> a, std::span<const complex_sp> b, int n) {
    auto significant = [](std::span<const complex_sp> v) { return [v](int i) { return modulus(v[i]) > epss; }; };
    return co_linear(n, significant(a), significant(b), [&](int i, int p) {
        const complex_dp ap(a[p]), bp(b[p]);
        // Dividing by b(p) becomes multiplying by its conjugate over its squared modulus, which is
        // what std::norm returns. For a(p) = 2i and b(p) = 1+i this is 2i(1-i)/2 = 1+i.
        const complex_sp factor(ap * std::conj(bp) / std::norm(bp));
        return modulus(a[i] - b[i] * factor) > epss;
    });
}

int nint(double x) {
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (std::isnan(x)) return 0;   // converting a NaN to int is undefined
    // The range is checked on the rounded double, before the cast, because casting an out-of-range
    // value is undefined. Thus 2.5 gives 3, -2.5 gives -3, and 1e12 or infinity gives 2147483647.
    const double r = std::round(x);
    return r <= lo ? std::numeric_limits<int>::min() : r >= hi ? std::numeric_limits<int>::max() : static_cast<int>(r);
}

}  // namespace zorb_math_general
