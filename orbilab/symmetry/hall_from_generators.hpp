#pragma once
// The Hall symbol of a group held as an operator list.

#include <string>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Composes the Hall symbol from the axis operators of the reduced set of
// spacegroup (Reduced_Ops, Operators, Centric_Code, Centre_At, Lattice_Letter,
// Centring_Vectors) and completes the record from the tabulated setting of its
// group (see set_tabulated_setting), whose Hall symbol it then takes. An
// untabulated group gets the composed symbol when that builds the group again,
// else a blank Hall_Symbol and the result false: every symbol given reads back
// to the group. hall_out receives the symbol, a leading blank when it does not
// begin with "-", or a blank text. Never sets err_symm.
bool get_hallsymb_from_gener(Space_Group_Type& spacegroup, std::string* hall_out = nullptr);

}  // namespace zorb_crystallographic_symmetry
