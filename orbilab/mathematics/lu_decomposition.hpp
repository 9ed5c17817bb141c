// LU decomposition with partial pivoting and implicit row scaling, back
// substitution, determinants and inversion of square matrices; and an
// independent in-place inversion by Gauss-Jordan elimination (matinv).
//
// Singular matrices are reported through `singular` or a zero determinant,
// not through err_mathgen. A matrix that holds a NaN or an infinity counts as
// singular and also raises err_mathgen, naming the element; matinv uses the
// flag for its failures too. The flag is only raised, never cleared. The tiny
// values below are absolute, not relative to the size of the elements.
#pragma once

#include <span>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_math_general {

using orbilab::complex_sp;
using orbilab::Matrix;
using orbilab::MatrixView;

inline constexpr float lu_tiny_sp = 1.0e-7f;
inline constexpr double lu_tiny_dp = 1.0e-35;
// Below this modulus of the determinant no inverse is formed (the single
// constant serves both precisions).
inline constexpr float invert_tiny_determinant = 1.0e-36f;

// a (order n = its row count) is replaced by L below the diagonal (unit
// diagonal not stored) and U on and above it, both of the row-interchanged
// matrix. d is the parity of the interchanges; indx(j) is the row exchanged
// with row j at step j, to be applied in the order j = 0, 1, ... A row
// whose largest modulus is <= tiny (or fewer columns than rows) stops at
// once: singular, a unchanged, d = 1, indx the identity; so does a NaN or an
// infinity, with err_mathgen. A pivot <= tiny is replaced by +tiny, flagged
// singular, and the decomposition goes on.
void lu_decomp_sp(MatrixView<float> a, float& d, bool& singular, std::vector<int>* indx = nullptr);
void lu_decomp_dp(MatrixView<double> a, double& d, bool& singular, std::vector<int>* indx = nullptr);

// b is replaced by the solution x of A·x = b from the factors and indx of
// one lu_decomp call. Nothing changes when the sizes or indx do not fit.
void lu_backsub_sp(MatrixView<const float> a, std::span<const int> indx, std::span<float> b);
void lu_backsub_dp(MatrixView<const double> a, std::span<const int> indx, std::span<double> b);

// Determinant of the leading n x n block from its LU factors, as
// parity·exp(sum of log|u(i,i)|); 0 when the decomposition is singular or n
// does not fit the matrix, 1 for n = 0.
float determinant_sp(MatrixView<const float> a, int n);
double determinant_dp(MatrixView<const double> a, int n);
// |det a|², the determinant of the real form [[Re a, -Im a], [Im a, Re a]].
float determinant_c(MatrixView<const complex_sp> a, int n);

// Inverse of the leading n x n block (n = row count of a). When singular,
// from the decomposition or a determinant of modulus <= 1e-36, the result
// holds the factors instead (or the copy of a when a row scale was tiny).
// perm receives the interchange vector whatever the outcome.
Matrix<float> invert_matrix_sp(MatrixView<const float> a, bool& singular, std::vector<int>* perm = nullptr);
Matrix<double> invert_matrix_dp(MatrixView<const double> a, bool& singular, std::vector<int>* perm = nullptr);

// a(0..n-1, 0..n-1) replaced by its inverse, full pivoting. When the
// remaining block is all zero (a singular matrix), the block holds a NaN or
// an infinity, or a is smaller than n, err_mathgen is raised and a is left
// unchanged.
void matinv(MatrixView<float> a, int n);

}  // namespace zorb_math_general
