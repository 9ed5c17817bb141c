#pragma once
// The little group G_k: the coset representatives whose rotation keeps k
// modulo the reciprocal lattice of the centred lattice, ordered along a chain
// of generators in which each group is normal in the next, as Zak's method
// needs it.

#include <ostream>
#include <span>
#include <string_view>

#include "symtrove/representations/zak_tables.hpp"

namespace karep_proc {

// BL: the crystal-family letter and the lattice letter in upper case ("CF",
// "HR", "OP", "MZ"; "HP" for a primitive cell on rhombohedral axes); label: the
// label of the k point (2 characters). SUP holds the coset representatives,
// SUP[0] the identity; centring holds the group's centring vectors, read for
// the unconventional lattice Z only. Lists the generators on lun. iinv of the
// result is the index, among the kept representatives (identity 0), of the
// inversion or of the improper generator chosen, -1 when there is none. More
// than 48 elements or 5 generators set err_karep.
Little_Group_Chain little_group(std::ostream& lun, std::string_view BL, std::string_view label,
                                const Vec3<float>& k, const Operator_List& SUP,
                                std::span<const Vec3<float>> centring = {});

}  // namespace karep_proc
