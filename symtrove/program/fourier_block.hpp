#pragma once
// The Fourier coefficients Sk(j) of the atoms of a site's orbit as linear
// combinations of one irrep's basis functions, written to the listing, and
// the block of lines for a Tarvik control file that carries the same basis
// functions, written to the control-block file. Runs inside
// projection_operators once per irrep handled, after that irrep's basis
// functions have been listed; epss is 0.002 there.

#include <span>

#include "orbilab/mathematics/arrays.hpp"

namespace mod_symtrove {

// site: the site (0-based); its orbit gives the atoms j = 0 .. mult - 1.
// basisf: 3 * mult rows (component 3 * j + q for atom j, axis q = 0, 1, 2),
//   column n (n < count) the scaled basis function n; columns from count on
//   are not read.
// count: the basis-function count N; function n gets the coefficient
//   symbol coefficient_symbol(n).
// realnum: the distinct magnitudes of the parts that are not whole numbers
//   (closer than 0.001 count as one), in order of first appearance; value c
//   is named constant_name(c).
// Arguments that do not fit each other set err_symtrove and write nothing.
void fourier_coefficients(int site, const orbilab::Matrix<orbilab::complex_sp>& basisf, int count,
                          std::span<const float> realnum);

}  // namespace mod_symtrove
