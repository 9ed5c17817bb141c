#pragma once
// Recognising a tabulated setting from a composed Hall symbol.

#include <string_view>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Row (0-based) of spgr_info whose Hall symbol is the first 16 characters of
// hall and whose family accepts reduced_ops operators; -1 when there is none.
int find_hall_setting(std::string_view hall, int reduced_ops);

// Completes spacegroup from the tabulated setting of the composed Hall symbol
// (Number, symbols, classes, setting, asymmetric unit). When the symbol is not
// tabulated, the group's operators are compared with the tabulated settings; a
// setting with the same operators is taken, else the record is marked
// "Unknown" / "Non-standard Setting". spacegroup's Reduced_Ops, Operators,
// Centric_Code, Centre_At and Centring_Vectors are read. err_symm is only
// touched when a setting is taken.
void set_tabulated_setting(std::string_view hall, Space_Group_Type& spacegroup);

}  // namespace zorb_crystallographic_symmetry
