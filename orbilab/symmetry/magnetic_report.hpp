#pragma once
// The readable report of a magnetic (Shubnikov) space group.

#include <iostream>

#include "orbilab/symmetry/magnetic_groups.hpp"

namespace zorb_crystallographic_symmetry {

// Numbers and symbols in the three notations, parent group, transformations,
// lattice, centring and anti-centring vectors, centrosymmetry, then the
// operators with their Shubnikov symbols and the symbols of their symmetry
// elements: every operator with full, else the reduced set.
void write_magnetic_space_group(const Magnetic_Space_Group_Type& group,
                                std::ostream& out = std::cout, bool full = false);

}  // namespace zorb_crystallographic_symmetry
