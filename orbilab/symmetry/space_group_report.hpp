#pragma once
// The readable report of a space group: numbers, symbols, classification,
// asymmetric unit, centre, and its operators.

#include <iostream>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// The short form lists the reduced operators two to a line; the full form
// lists the centring vectors, every operator with the symbol of its symmetry
// element, and the special Wyckoff positions. Reports no errors.
void write_spacegroup(const Space_Group_Type& group, std::ostream& out = std::cout,
                      bool full = false);

}  // namespace zorb_crystallographic_symmetry
