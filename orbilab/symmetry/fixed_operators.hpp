#pragma once
// A complete operator list given by the user: checked to be a group, then
// classified.

#include <string>
#include <vector>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Checks that the first num_ops operators of rots/translations form a group
// as a complete list, modulo whole cells (the list holds its centring
// translations as operators): every rotation crystallographic and every
// translation a multiple of 1/12, no operator twice, the identity among them
// and every product of two of them in the list. The identity is moved to the
// front, the others keeping their order. False, with err_symm raised naming
// the operator or the missing product, when the list is no group.
bool check_fixed_list(int num_ops, std::vector<Mat3<int>>& rots, std::vector<Vec3<float>>& translations);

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
