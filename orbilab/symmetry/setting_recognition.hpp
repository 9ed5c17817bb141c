#pragma once
// Recognising a tabulated setting from a composed Hall symbol or its operators.

#include <string_view>
#include <vector>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Row (0-based) of spgr_info whose Hall symbol is the first 16 characters of
// hall, -1 when there is none or when the first such row belongs to a family
// that needs another number of reduced operators.
int find_hall_setting(std::string_view hall, int reduced_ops);

// Row (0-based) of the first tabulated setting whose complete operator set
// (modulo lattice translations) is that of spacegroup, -1 when none is.
int find_setting_by_operators(const Space_Group_Type& spacegroup);

// The Hall symbol builds the group that the operators of spacegroup generate
// (its reduced operators with the centre and the centring vectors), modulo
// lattice translations. False when the symbol does not read or the record's
// operators are not held in twelfths. Leaves the module state as it was.
bool hall_reads_back(std::string_view hall, const Space_Group_Type& spacegroup);

// Completes spacegroup from the tabulated setting of the composed Hall symbol
// (Number, symbols, classes, setting, asymmetric unit) and returns true. When
// the symbol is not tabulated, the setting with the same operators is taken;
// when there is none the record is marked "Unknown" / "Non-standard Setting"
// and the result is false. err_symm is only touched when a setting is taken.
bool set_tabulated_setting(std::string_view hall, Space_Group_Type& spacegroup);

// The centring vectors of spacegroup in twelfths (the null vector included):
// those of Centring_Vectors held exactly in twelfths, or the conventional
// vectors of Lattice_Letter when the record holds none.
std::vector<Vec3<int>> centring_twelfths(const Space_Group_Type& spacegroup);

}  // namespace zorb_crystallographic_symmetry
