// Tolerances, the error flag of zorb_math_general and the tolerance predicates.
//
// Every comparison of real values in Orbilab goes through these tests: a
// difference d is within a tolerance tol when |d| <= tol. A NaN difference is
// never within tolerance, so a NaN is neither negligible, nor integral, nor
// equal to anything.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_math_general {

using orbilab::complex_sp;
using orbilab::MatrixView;

inline constexpr float default_epss = 1.0e-5f;

extern float epss;    // single-precision tolerance
extern double ep_ss;  // double-precision tolerance
extern bool err_mathgen;
extern std::string err_mathgen_mess;

void set_epsg_sp(float e);
void set_epsg_dp(double e);
void set_epsg_default();  // resets epss only
float epss_val();
double ep_ss_val();
void init_err_mathgen();
// Raises err_mathgen with its message (cut to 150 characters).
void set_err_mathgen(std::string_view message);
// Raises err_mathgen when a holds a NaN or an infinity, naming the routine
// and the first such element; true when it does.
bool non_finite_reported(std::string_view routine, MatrixView<const float> a);
bool non_finite_reported(std::string_view routine, MatrixView<const double> a);

bool negligibler(float x);
bool negligiblec(complex_sp z);

namespace detail {
// From 2^(digits - 1) up every value of T is an integer. Below it adding and
// taking away that power (with x's sign) rounds x to an integer next to it,
// exactly and without a library call (to the nearest one in the default
// rounding mode, to the one on the mode's side otherwise).
template <class T>
inline constexpr T integral_from = static_cast<T>(1ull << (std::numeric_limits<T>::digits - 1));

template <class T>
T integer_next_to(T x) {
    const T shift = std::copysign(integral_from<T>, x);
    return (x + shift) - shift;
}

// Distance to the nearest integer, exact in the argument's precision: for an
// integer n next to x, x - n is exact, and so is 1 minus it, and the smaller
// of the two is the distance whichever way n was rounded; below 1 in size the
// integers next to x are 0 and 1 (with x's sign). From integral_from up x is
// an integer (distance x - x = 0); NaN and infinities give NaN, as x - x does.
template <class T>
T integer_distance(T x) {
    const T size = std::abs(x);
    if (size < 1) return std::min(size, 1 - size);
    const T behind_point = std::abs(x - integer_next_to(x));
    const T nearest = std::min(behind_point, 1 - behind_point);
    return size < integral_from<T> ? nearest : x - x;
}

template <class T>
bool integral(T x, T tol) {
    return integer_distance(x) <= tol;  // false for a NaN distance
}

// Every component is tested: without a branch per component the tests of a
// short vector run side by side.
template <class T>
bool all_integral(std::span<const T> v, T tol) {
    bool ok = true;
    for (const T x : v) ok &= integral(x, tol);
    return ok;
}
}  // namespace detail

// In line: lattice and orbit tests call them in their innermost loops.
inline bool zbelongn(float x) { return detail::integral(x, epss); }
bool zbelongn_dp(double x);
inline bool zbelongv(std::span<const float> v) { return detail::all_integral(v, epss); }
bool zbelongv_dp(std::span<const double> v);
bool zbelongm(MatrixView<const float> a);
bool zbelongm_dp(MatrixView<const double> a);

// Leading n x n blocks / first n components.
bool equal_matrix_i(MatrixView<const int> a, MatrixView<const int> b, int n);
bool equal_matrix_r(MatrixView<const float> a, MatrixView<const float> b, int n);
bool equal_vector_i(std::span<const int> a, std::span<const int> b, int n);
bool equal_vector_r(std::span<const float> a, std::span<const float> b, int n);
// Over the whole shape of a (b at least as large); vectors also need equal sizes.
bool equal_matrix_ind(MatrixView<const int> a, MatrixView<const int> b);
bool equal_matrix_rnd(MatrixView<const float> a, MatrixView<const float> b);
bool equal_vector_ind(std::span<const int> a, std::span<const int> b);
bool equal_vector_rnd(std::span<const float> a, std::span<const float> b);

// limits(0, i) <= v(i) <= limits(1, i) for i < n; limits has 2 rows.
bool in_limits_int(int n, MatrixView<const int> limits, std::span<const int> v);
bool in_limits_sp(int n, MatrixView<const float> limits, std::span<const float> v);
bool in_limits_dp(int n, MatrixView<const double> limits, std::span<const double> v);

bool is_null_vector_i(std::span<const int> v);
bool is_null_vector_r(std::span<const float> v);    // fixed 1.0e-5
bool is_null_vector_dp(std::span<const double> v);  // fixed 1.0e-8
bool is_diagonal_matrix_i(MatrixView<const int> a);
bool is_diagonal_matrix_r(MatrixView<const float> a);    // fixed 1.0e-5
bool is_diagonal_matrix_dp(MatrixView<const double> a);  // fixed 1.0e-8

// The first n components of a are a multiple of those of b.
bool co_linear_r(std::span<const float> a, std::span<const float> b, int n);
bool co_linear_i(std::span<const int> a, std::span<const int> b, int n);
bool co_linear_c(std::span<const complex_sp> a, std::span<const complex_sp> b, int n);

// Nearest integer, halves away from zero, as a 32-bit integer (held at its
// range; 0 for a value that is not a number).
int nint(double x);

}  // namespace zorb_math_general
