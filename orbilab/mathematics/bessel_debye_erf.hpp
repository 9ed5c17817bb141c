// Bessel functions of the first kind, Debye functions, Chebyshev series
// and the error function.
//
// Debye functions: Dn(x) = (n / x^n) * integral from 0 to x of t^n / (e^t - 1).
// The Debye routines report through err_mathgen; debye_sp, debye_dp and
// debyen clear it on entry, debye1 to debye4 only set it.
#pragma once

#include <span>

namespace zorb_math_general {

// J0, J1 and Jn in single precision (rational approximations evaluated in
// double precision; Jn by recurrence). A negative order gives (-1)^n J-n.
float bessj0(float x);
float bessj1(float x);
float bessj(int n, float x);

// c(0)/2 + sum of c(k) T_k(t) for k = 1 .. n (Clenshaw's method with
// Reinsch's modification for |t| >= 0.6); n is cut to the coefficients given.
double cheval(int n, std::span<const double> c, double t);

// Dn(x) for x >= 0; a negative x sets the error and gives 0.
double debye1(double x);
double debye2(double x);
double debye3(double x);
double debye4(double x);
// Dn(x) for |x| <= 2 pi and n >= 1: the power series near 0, further out
// debye1 to debye4 or, for n >= 5, a quadrature.
double debyen(int n, double x);
// Dn(x) for any order n >= 1: x >= 0 through debye1 to debye4 for n <= 4,
// otherwise (and for -2 pi <= x < 0) as debyen, which needs |x| <= 2 pi.
float debye_sp(int n, float x);
double debye_dp(int n, double x);

// Error function of a single-precision argument, by rational
// approximations evaluated in double precision; exactly +-1 from |x| = 5.8.
float erf(float x);

}  // namespace zorb_math_general
