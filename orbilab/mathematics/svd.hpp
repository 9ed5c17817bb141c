// Singular value decomposition a = U·diag(w)·Vt of a real m x n matrix (any
// m and n), by Householder reduction to bidiagonal form and implicitly
// shifted QR sweeps.
//
// a is overwritten by U (m x n; column j belongs to w(j)), w receives the n
// singular values, each >= 0, in the order the diagonal ends (not sorted),
// and v receives V itself (n x n; column j belongs to w(j)). Every call
// clears err_mathgen first. When v is not n x n or w does not hold exactly n
// values, nothing is written and the flag is raised; when a singular value
// has not converged within 500 tests the flag is raised and the outputs are
// left part-way (only w(k+1..) and their columns are final).
#pragma once

#include <span>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_math_general {

using orbilab::MatrixView;

void svdcmp_sp(MatrixView<float> a, std::span<float> w, MatrixView<float> v);
void svdcmp_dp(MatrixView<double> a, std::span<double> w, MatrixView<double> v);

}  // namespace zorb_math_general
