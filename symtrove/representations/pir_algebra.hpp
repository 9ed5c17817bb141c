#pragma once
// Exact arithmetic on the translations and operators of the PIR table, and
// the products of its real and complex matrices.
//
// Fraction vectors and scaled operators are reduced to lowest terms by the
// greatest common divisor of all their elements; signs are left as they are
// (a negative denominator stays negative) and an all-zero value is kept.
// Every result is formed before it is returned, so an operand may be the
// variable that receives it.

#include <span>

#include "orbilab/mathematics/arrays.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace pir_data_module {

using orbilab::complex_dp;
using orbilab::Mat3;
using orbilab::MatrixView;

// a + b by cross-multiplication of the denominators, then reduced.
Fraction_Vector pir_data_vadd(const Fraction_Vector& a, const Fraction_Vector& b);
// a - b, as a + (-b1, -b2, -b3, b4).
Fraction_Vector pir_data_vsub(const Fraction_Vector& a, const Fraction_Vector& b);
// m applied to the numerators of v, the denominator kept, then reduced.
Fraction_Vector pir_data_vmlt(const Mat3<int>& m, const Fraction_Vector& v);
// The integer product a b of two scaled operators, reduced over its 16 elements.
Scaled_Operator pir_data_opmlt(const Scaled_Operator& a, const Scaled_Operator& b);
// v divided in place by the greatest common divisor of its elements.
void pir_data_factor(std::span<int> v);

// c(0:nrow, 0:ncol) = a(0:nrow, 0:ninner) b(0:ninner, 0:ncol), formed in a
// temporary so c may share storage with a or b. nrow or ncol 0 leaves c
// unchanged; ninner 0 zeroes the block. Sizes beyond a view, or negative,
// give false with err_pir set and c unchanged.
bool pir_data_dmatmlt(MatrixView<const double> a, MatrixView<const double> b, MatrixView<double> c, int nrow,
                      int ninner, int ncol);
bool pir_data_zmatmlt(MatrixView<const complex_dp> a, MatrixView<const complex_dp> b, MatrixView<complex_dp> c,
                      int nrow, int ninner, int ncol);

}  // namespace pir_data_module
