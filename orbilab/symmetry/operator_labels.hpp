#pragma once
// Labels of point operations read from the fixed tables of the 24 proper
// rotations of m-3m (mod6 entries 1-24, cubic axes) and the 12 of 6/mmm
// (entries 25-36, hexagonal axes). The module flag hexa chooses the table.
//
// Entry numbers stay 1-based: their sign tells a proper rotation (+e) from
// minus a proper rotation (-e), and 0 means not found.

#include <string>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

inline constexpr int first_cubic_entry = 1;
inline constexpr int last_cubic_entry = 24;
inline constexpr int first_hexagonal_entry = 25;
inline constexpr int last_hexagonal_entry = 36;

// entry := the mod6 entry first..last equal to rot (positive), or equal to
// -rot (negative), the lowest entry winning; proper matches are tried first.
// Not found: entry 0 and err_symm raised. An empty range (last < first)
// leaves a non-zero entry as it was.
void searchop(const Mat3<int>& rot, int first, int last, int& entry);

// The number of the operation in the tables of the current axes (m-3m 1..48,
// or 6/mmm 1..24 while hexa is set): the proper rotations, then the same
// times the inversion; 0 (err_symm raised) for a rotation not in the table.
int operation_number(const Mat3<int>& rot);

// International Tables symbol with the element's location, such as
// "  2 ( 0, 0, z)"; blank (err_symm raised) for a rotation not in the table.
std::string get_symel(const Mat3<int>& rot);
// The symbol in its 14 columns, " -> " and the Kovalev label: 21 characters,
// such as "  2 ( 0, 0, z) ->  h4"; blank for a rotation not in the table.
std::string get_symkov(const Mat3<int>& rot);
// How the operation acts on a magnetic moment, such as "(-Mx,-My, Mz)";
// blank (err_symm raised) for a rotation not in the tables, or found only among
// the hexagonal entries while hexa is false.
std::string decodmatmag(const Mat3<int>& rot);

}  // namespace zorb_crystallographic_symmetry
