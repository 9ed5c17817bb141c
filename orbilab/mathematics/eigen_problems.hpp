// Eigenvalues, and on request eigenvectors, of a real symmetric and of a
// complex Hermitian single-precision matrix: Householder reduction and QL
// iterations (tridiagonal.hpp), then a sort into descending order.
//
// Only the leading n x n block of a is read; symmetry is assumed, not tested.
// Every entry of e_val is set to 0, then e_val(0..n-1) receives the
// eigenvalues and column k of e_vect (rows 0..n-1) the unit eigenvector of
// e_val(k). With norder true the eigenvalues keep the order the iterations
// leave them in; otherwise they are sorted into descending order.
// err_mathgen is cleared on entry and raised when a, e_val or e_vect is
// smaller than n (or n < 0), and by the iterations when they do not converge
// (the results are completed all the same).
#pragma once

#include <span>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_math_general {

using orbilab::complex_sp;
using orbilab::MatrixView;

void diagonalize_symm(MatrixView<const float> a, int n, std::span<float> e_val, bool norder = false);
void diagonalize_symm(MatrixView<const float> a, int n, std::span<float> e_val, MatrixView<float> e_vect,
                      bool norder = false);

// Solved as the real symmetric matrix [[U, -V], [V, U]] of order 2n for
// A = U + i·V, whose eigenvalues are those of A, each twice. Each eigenvalue
// of A is returned once (with norder, in the order of its first occurrence);
// the eigenvectors of a repeated eigenvalue are made an orthonormal complex
// basis of its eigenspace.
void diagonalize_herm(MatrixView<const complex_sp> a, int n, std::span<float> e_val, bool norder = false);
void diagonalize_herm(MatrixView<const complex_sp> a, int n, std::span<float> e_val, MatrixView<complex_sp> e_vect,
                      bool norder = false);

// Selection sort of d(0..n-1) into descending order; among equal values the
// later one is taken, so equal values change places. With itype 1 the
// columns of v (rows 0..n-1) follow their values; any other itype leaves v.
// Arrays smaller than n are left unchanged.
void eigsrt(std::span<float> d, MatrixView<float> v, int n, int itype);

}  // namespace zorb_math_general
