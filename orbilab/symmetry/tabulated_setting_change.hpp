#pragma once
// Change of a space group between the setting of the International Tables
// ("IT") and the four other tabulated settings of the 230 groups ("ML", "KO",
// "BC", "ZA"), whose transformations the table system_equiv holds.

#include <string>
#include <string_view>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Re-expresses the operators of spg, given in setting code1, in setting
// code2 (codes in either case), rewrites their texts and the setting
// description. transformation_text receives the table text used (the second
// one for a change between two non-IT settings), inverse_text the inverse of
// that second transformation ("x,y,z" otherwise). Every transformation is
// applied exactly: a cell change whose new basis vectors are not translations
// of the group's lattice, or that gives a non-integer rotation, raises
// err_symm and leaves the operators unchanged. A transformation that keeps
// the cell (an integral rotation of determinant +1 or -1) changes only the
// operators, their texts and the description. One that changes the cell
// keeps one operator of each coset of the new cell's translations, laid out
// as set_spacegroup lays out its operators, and takes the new cell's
// Reduced_Ops, Multiplicity, lattice letter and symbol, centring vectors,
// Bravais lattice and centre (centric code, Centre_At, Centrosymmetry).
// Symbols, Wyckoff part and asymmetric unit keep their values.
void setting_change_conv(std::string_view code1, std::string_view code2, Space_Group_Type& spg,
                         std::string& transformation_text, std::string& inverse_text);

}  // namespace zorb_crystallographic_symmetry
