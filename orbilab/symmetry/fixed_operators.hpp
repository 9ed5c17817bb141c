#pragma once
// A complete operator list given by the user: classified, never changed.

#include <string>
#include <vector>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Finds the lattice among the identity-rotation operators and sets it up in the
// module (latsym), the centre among the inversions, and the crystal system and
// Bravais symbol of the num_ops operators of rots/translations (counting each
// rotation once, and only one of each pair related by the inversion). A
// given_letter other than blank (or '\0') selects the explicit centring: every
// identity operator after the first gives a centring vector ("Z"), none gives
// "P". Only raises err_symm.
void get_so_from_fix(int& system_code, int& centric_code, int& lattice_code, int num_ops,
                     const std::vector<Mat3<int>>& rots, const std::vector<Vec3<float>>& translations,
                     std::string& lattice_symbol, Vec3<float>& centre, std::string& lattice_text,
                     char given_letter = ' ');

}  // namespace zorb_crystallographic_symmetry
