// Eigenproblem of a real symmetric single-precision matrix in two stages:
// Householder reduction to tridiagonal form (tred1, tred2), then QL
// iterations with implicit shifts (tqli1, tqli2).
//
// Layout of the tridiagonal form: d(i) is the diagonal of row i, e(i) for
// i >= 1 couples rows i-1 and i, and e(0) = 0. Only the leading n x n block
// of a matrix and the first n elements of d and e are used; with n <= 0, or
// with arrays smaller than that, no array is changed.
//
// Every negligibility test widens the single-precision magnitude to double
// and compares it with ep_ss; all other arithmetic is single precision.
#pragma once

#include <span>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_math_general {

using orbilab::MatrixView;

// Reads the diagonal and lower triangle of a, then leaves it as work space.
void tred1(MatrixView<float> a, int n, std::span<float> d, std::span<float> e);
// As tred1, and replaces a by the orthogonal Q with Qt·A·Q tridiagonal.
void tred2(MatrixView<float> a, int n, std::span<float> d, std::span<float> e);

// Eigenvalues into d, in no particular order; e is destroyed. Clears
// err_mathgen on entry; an eigenvalue still not isolated after 200 iterations
// raises it (" Too many iterations in TQLI1") and the next one is taken.
void tqli1(std::span<float> d, std::span<float> e, int n);
// As tqli1, rotating the columns of z (Q from tred2, or the identity) so that
// column k becomes the unit eigenvector of d(k); " ... in TQLI2" on failure.
void tqli2(std::span<float> d, std::span<float> e, int n, MatrixView<float> z);

}  // namespace zorb_math_general
