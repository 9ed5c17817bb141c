#pragma once
// Look-ups in the fixed tables of space-group settings and Wyckoff positions
// by number and symbol. The tables are constant data: their indexes are built
// once, and each look-up gives the first row that a scan in table order would.

#include <span>
#include <string_view>

#include "orbilab/tables/symmetry_tables.hpp"
#include "orbilab/tables/wyckoff_table.hpp"

namespace zorb_crystallographic_symmetry {

// Fills the module tables spgr_info and wyckoff_info unless they are filled
// already; the rows are fixed, so filling them again changes nothing.
void fill_fixed_tables();

// Row of the settings table, 0-based; entry must be a row.
const zorb_symmetry_tables::Spgr_Info_Type& setting_row(int entry);
int setting_rows();

// First row (0-based) with this Hermann-Mauguin symbol, spelt as the table
// does ("P 1 21/C 1"), or -1.
int setting_of_hm_symbol(std::string_view hm_symbol);
// First row whose Hall symbol, trailing blanks ignored, is hall exactly.
int setting_of_hall_symbol(std::string_view hall);
// First row whose Hall symbol in upper case is upper_hall.
int setting_of_upper_hall_symbol(std::string_view upper_hall);
// The rows of a space-group number in table order; none outside 1..230.
std::span<const int> settings_of_number(int number);

// Row (0-based) of the Wyckoff table whose symbol is hm_symbol exactly, or -1.
int wyckoff_row_of_symbol(std::string_view hm_symbol);
// The Wyckoff row of a group of these names: the one of its own symbol (its
// first 12 characters, blanks around them ignored), else the one of another
// tabulated name of the same setting (the same Hall symbol and number), so
// that "14", "P 1 21/c 1" and "P 21/c" get the same positions; or -1. The
// second form gives it for a row of the settings table, found once.
int wyckoff_row_of_setting(std::string_view hm_symbol, std::string_view hall_symbol, int number);
int wyckoff_row_of_setting(int entry);
const zorb_symmetry_tables::Wyckoff_Info_Type& wyckoff_row(int row);

}  // namespace zorb_crystallographic_symmetry
