#pragma once
// Module zorb_symmetry_tables: the special Wyckoff positions of 273 space-group
// settings as International Tables list them, looked up by the setting's
// Hermann-Mauguin symbol.

#include <array>
#include <string_view>

#include "orbilab/tables/fixed_rows.hpp"

namespace zorb_symmetry_tables {

// The special positions of one setting. hm_symbol spells the setting as
// spgr_info does ("P N N N:1", "R 3:R"); positions[0 .. num_positions-1] hold
// one representative each of positions a, b, c, ... (general position left
// out) in canonical triplet form (terms in the order x, y, z, unit
// coefficients bare, the constant last and in [0, 1)); the rest are empty.
struct Wyckoff_Info_Type {
  std::string_view hm_symbol;
  int num_positions;
  std::array<std::string_view, 26> positions;
};

#include "orbilab/tables/wyckoff_table_data.inc"

// wyckoff_info[k-1] is entry k, rows in ascending space-group number; empty
// until set_wyckoff_info, which fills it with the entries (again the same
// ones when it is filled).
extern Fixed_Rows<Wyckoff_Info_Type> wyckoff_info;

void set_wyckoff_info();
// Releases wyckoff_info; nothing happens when it is not filled.
void remove_wyckoff_info();

}  // namespace zorb_symmetry_tables
