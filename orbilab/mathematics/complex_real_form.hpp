// The real matrix of order 2n that stands for a complex one of order n.
#pragma once

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_math_general::detail {

// [[Re a, -Im a], [Im a, Re a]] from the leading n x n block of a: its
// determinant is |det a|², and a Hermitian a gives a symmetric matrix with
// each eigenvalue of a twice.
inline orbilab::Matrix<float> real_form(orbilab::MatrixView<const orbilab::complex_sp> a, int n) {
    orbilab::Matrix<float> m(2 * n, 2 * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            m(i, j) = m(n + i, n + j) = a(i, j).real();
            m(n + i, j) = a(i, j).imag();
            m(i, n + j) = -a(i, j).imag();
        }
    return m;
}

}  // namespace zorb_math_general::detail
