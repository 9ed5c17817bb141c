#pragma once
// One symmetry operator in every notation of the library, for a reader: the
// International Tables symbol and Kovalev label of its point operation, its
// triplet and Seitz symbol, and for magnetic work how it turns a moment.
// (The site-symmetry code n_klm is write_symtrans_code in operator_text.hpp.)

#include <ostream>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Writes "   3 :: <symbol> :: <Kovalev> :: <triplet> :: <Seitz>" and, when
// magnetic, "      ( 3): <moment action> MPhas: <phase>": the action on an
// axial moment, that of det(R) R (the inversion keeps it), time reversal being
// the phase alone. The tables are those of m-3m, or of 6/mmm when hexa is set. A rotation in neither table leaves
// err_symm raised by searchop; the table columns and the moment action are
// then left out.
void write_sym(std::ostream& out, int index, const Mat3<int>& rot, const Vec3<float>& tr, float phase,
               bool magnetic);

}  // namespace zorb_crystallographic_symmetry
