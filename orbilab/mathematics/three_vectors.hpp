// Three-vectors and 3x3 matrices: the base of zorb_math_3d.
//
// The module's tolerance, error flag and message live here; the other files
// of the module (linear systems, coordinates, planes, plane fit) report
// through them. Routines that can fail clear the flag on entry, set it with
// a message on failure and return normally; all others leave it alone.
// Integer members wrap like 32-bit two's-complement arithmetic.
#pragma once

#include <string>
#include <string_view>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_math_3d {

using orbilab::complex_dp;
using orbilab::complex_sp;
using orbilab::Mat3;
using orbilab::Vec3;

inline constexpr float default_eps = 1.0e-5f;

extern float eps;
extern bool err_math3d;
extern std::string err_math3d_mess;  // empty: the blank message

void init_err_math3d();
// Raises err_math3d with its message (cut to 150 characters).
void set_err_math3d(std::string_view message);
void set_eps(float e);
void set_eps_default();

Vec3<int> cross_product_in(const Vec3<int>& u, const Vec3<int>& v);
Vec3<float> cross_product_sp(const Vec3<float>& u, const Vec3<float>& v);
Vec3<double> cross_product_dp(const Vec3<double>& u, const Vec3<double>& v);
Vec3<complex_sp> cross_product_cmpl_sp(const Vec3<complex_sp>& u, const Vec3<complex_sp>& v);
Vec3<complex_dp> cross_product_cmpl_dp(const Vec3<complex_dp>& u, const Vec3<complex_dp>& v);

int determ_a_i(const Mat3<int>& a);
float determ_a_r(const Mat3<float>& a);
// The triple product a . (b x c).
int determ_v_i(const Vec3<int>& a, const Vec3<int>& b, const Vec3<int>& c);
float determ_v_r(const Vec3<float>& a, const Vec3<float>& b, const Vec3<float>& c);

// The inverse, or the zero matrix when the determinant is not above the
// smallest normalised value of the type. Reports nothing.
Mat3<float> invert_sp(const Mat3<float>& a);
Mat3<double> invert_dp(const Mat3<double>& a);
// b = inverse of a, ifail 0. A determinant below 1e-20 in magnitude, an
// element that is not a finite number or an inversion that overflows single
// precision gives ifail 1, the error flag, and b holding the undivided adjugate.
void matrix_inverse(const Mat3<float>& a, Mat3<float>& b, int& ifail);

// The matrix M with M v = v x u (so that v^T M = (u x v)^T).
Mat3<int> mat_cross_in(const Vec3<int>& u);
Mat3<float> mat_cross_sp(const Vec3<float>& u);
Mat3<double> mat_cross_dp(const Vec3<double>& u);
Mat3<complex_sp> mat_cross_cmpl_sp(const Vec3<complex_sp>& u);
Mat3<complex_dp> mat_cross_cmpl_dp(const Vec3<complex_dp>& u);

// T(i, j) = u(i) v(j), nothing conjugated.
Mat3<int> tensor_product_in(const Vec3<int>& u, const Vec3<int>& v);
Mat3<float> tensor_product_sp(const Vec3<float>& u, const Vec3<float>& v);
Mat3<double> tensor_product_dp(const Vec3<double>& u, const Vec3<double>& v);
Mat3<complex_sp> tensor_product_cmpl_sp(const Vec3<complex_sp>& u, const Vec3<complex_sp>& v);
Mat3<complex_dp> tensor_product_cmpl_dp(const Vec3<complex_dp>& u, const Vec3<complex_dp>& v);

// The length of a x; with a the fractional-to-Cartesian matrix, the length
// of the fractional vector x.
float veclength(const Mat3<float>& a, const Vec3<float>& x);

// x rotated counter-clockwise, seen from the positive axis, by angle degrees.
Vec3<float> rotate_ox(const Vec3<float>& x, float angle);
Vec3<float> rotate_oy(const Vec3<float>& x, float angle);
Vec3<float> rotate_oz(const Vec3<float>& x, float angle);

// Jacobi diagonalisation of a symmetric matrix (only its upper triangle is
// read), in single precision. Eigenvalue k goes with column k of the
// orthogonal eigenvector matrix; the eigenvalues are not sorted. Sets the
// error flag when an element it reads is not finite (naming the first) or
// when 50 sweeps do not converge; the outputs are then the last sweep's.
void matrix_diageigen(const Mat3<float>& a, Vec3<float>& eigenvalues, Mat3<float>& eigenvectors);

namespace detail {
// Cramer's rule: component c is the determinant of m with column c replaced
// by rhs, divided by det (the determinant of m, computed by the caller).
Vec3<float> cramer_sp(const Mat3<float>& m, const Vec3<float>& rhs, float det);
}  // namespace detail

}  // namespace zorb_math_3d
