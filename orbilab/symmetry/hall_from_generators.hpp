#pragma once
// The Hall symbol of a group held as an operator list.

#include <string>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Composes the Hall symbol from the axis operators of the reduced set of
// spacegroup (Reduced_Ops, Operators, Centric_Code, Centre_At, Lattice_Letter)
// and completes the record from the tabulated setting it names (see
// set_tabulated_setting). hall_out receives the composed symbol, a leading blank
// when it does not begin with "-". Raises " Error in generators" when more than
// four generators would be needed; never clears err_symm itself.
void get_hallsymb_from_gener(Space_Group_Type& spacegroup, std::string* hall_out = nullptr);

}  // namespace zorb_crystallographic_symmetry
