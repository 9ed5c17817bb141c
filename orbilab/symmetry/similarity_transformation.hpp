#pragma once
// Similarity transformation of a space group: the operators that stay integral
// in the new setting and whose translations fit the crystal system are offered
// as generators, and the group is built anew from them.

#include <optional>
#include <string_view>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// spg_out is reset, then built from the generators of spg_in in the setting
// (trans_matrix, origin); the kind of matrix is that of setting_change_nonconv.
// lattice_letter, when given, imposes the centring by its first character.
// Operators whose rotations are not integral in the new setting are left out,
// so that the result is the subgroup the others generate.
// A non-finite or singular P, an operator list shorter than its counts, a new
// basis vector that is no lattice translation of spg_in, or a new cell of more
// lattice points than the lattice state holds raises err_symm and leaves
// spg_out at its default value.
void similar_transf_sg(const Mat3<float>& trans_matrix, const Vec3<float>& origin, const Space_Group_Type& spg_in,
                       Space_Group_Type& spg_out, std::string_view matrix_kind = {},
                       std::optional<std::string_view> lattice_letter = std::nullopt);

}  // namespace zorb_crystallographic_symmetry
