#pragma once
// The orbit of a special Wyckoff position under the operators of a space group.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// The distinct images of the representative position ("x,1/4,z") under the
// operators of group without centring translations, images whose constants
// differ by a lattice translation (centring included, within epss) counted
// once, as coordinate texts with constants in [0, 1).
// The first point is position itself, left-justified; a blank position gives
// no points. group must hold Operators, Multiplicity and Num_Centring. At most
// max_orbit_points points are kept. Clears the error state; reports nothing.
std::vector<std::string> wyckoff_orbit(const Space_Group_Type& group, std::string_view position);
// The orbits of several positions of one group, as wyckoff_orbit gives each:
// what the group's operators give every orbit is prepared once.
std::vector<std::vector<std::string>> wyckoff_orbits(const Space_Group_Type& group,
                                                     std::span<const std::string_view> positions);
// The orbits of wyckoff_orbits written over orbits[k] for positions[k], whose
// storage is used again, for a caller that may hold the translations of the
// group's operators in 24ths of the cell (in_24ths[k], each component in
// 0..23, for Operators[k], the operators without centring translations at
// least; empty otherwise): they are then not read back from the reals.
void write_wyckoff_orbits(const Space_Group_Type& group, std::span<const std::string_view> positions,
                          std::span<const Vec3<int>> in_24ths, std::span<std::vector<std::string>> orbits);

}  // namespace zorb_crystallographic_symmetry
