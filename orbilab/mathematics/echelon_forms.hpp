// Integer row echelon and diagonal forms, by unimodular row operations only:
// exchanging two rows, negating a row, subtracting an integer multiple of one
// row from another. Every operation acts on whole rows.
//
// The arithmetic is 32-bit. A row operation whose result would leave that
// range is not made: the reduction stops there, with the matrices left as the
// operations before it made them, and err_mathgen is raised. These routines
// only raise the flag; clear it before the call to test it afterwards.
#pragma once

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_math_general {

using orbilab::Matrix;
using orbilab::MatrixView;

// Row echelon form in place: nonzero rows first, each pivot (first nonzero
// element of its row) positive and strictly right of the pivot above, zeros
// below every pivot. Elements above a pivot are not reduced. Each pivot is
// the greatest common divisor of its column from the pivot's row down.
void rowechelonformm(MatrixView<int> m);

// The same, applying every row operation to t as well, so t becomes E·t
// with m_out = E·m_in; pass the identity to receive E. t needs as many rows
// as m (any number of columns); otherwise neither matrix is changed.
void rowechelonformt(MatrixView<int> m, MatrixView<int> t);

struct SmithForm {
    Matrix<int> d;  // shape of m, diagonal, elements >= 0
    Matrix<int> p;  // rows of m, square, unimodular
    Matrix<int> q;  // columns of m, square, unimodular
};

// D = P·M·Q by alternating row and column echelon passes until D is
// diagonal. The diagonal is neither sorted nor made to divide along:
// diag(2, 3) comes back unchanged.
SmithForm smithnormalform(MatrixView<const int> m);

}  // namespace zorb_math_general
