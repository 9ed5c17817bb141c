// Numerical rank from the singular values, and whether one more vector is
// linearly dependent on a set of vectors held in a matrix.
#pragma once

#include <span>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_math_general {

using orbilab::complex_sp;
using orbilab::MatrixView;

// Absolute bound on the singular values of the real and integer dependence
// tests; a complex vector no longer than it counts as null.
inline constexpr double dependence_tolerance = 1.0e-6;
// The complex test scales every vector to unit length and counts a singular
// value as zero below this fraction of the largest one, so that the rounding
// of a complex multiple held in single precision reads as dependence.
inline constexpr double relative_dependence_tolerance = 1.0e-4;

// Number of singular values strictly greater than tol; 0 when a holds a NaN
// or an infinity or the decomposition fails (err_mathgen then tells why).
int rank_sp(MatrixView<const float> a, float tol);
int rank_dp(MatrixView<const double> a, double tol);

// Whether a(0..p-1) and the vectors of the leading r x c block of b are
// together linearly dependent: the rows of the block when p == c, else its
// columns when p == r. Complex vectors count as dependent when one is a
// complex combination of the others. Clears err_mathgen on entry; answers
// true (with the flag raised) when a count is negative or exceeds its array,
// or when p fits neither orientation. Only err_mathgen tells a failed call
// from a dependent vector.
bool linear_dependentc(std::span<const complex_sp> a, int p, MatrixView<const complex_sp> b, int r, int c);
bool linear_dependentr(std::span<const float> a, int p, MatrixView<const float> b, int r, int c);
bool linear_dependenti(std::span<const int> a, int p, MatrixView<const int> b, int r, int c);

}  // namespace zorb_math_general
