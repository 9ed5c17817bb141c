#pragma once
// Module zorb_symmetry_tables: the table of space-group settings, the
// International Tables generator texts and the fixed tables of crystal systems,
// point groups, Laue classes, lattices and of the point operations of m-3m and
// 6/mmm in their several notations.

#include <array>
#include <string>
#include <string_view>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/tables/fixed_rows.hpp"

namespace zorb_symmetry_tables {

// Schoenflies symbol of a space group and the coordinate transformations from
// its International Tables setting to the Miller-Love, Kovalev,
// Bradley-Cracknell and Zak settings (x' = S(x)).
struct System_Equiv_Type {
  std::string_view schoenflies;
  std::string_view ml;
  std::string_view kov;
  std::string_view bc;
  std::string_view zak;
};

// One setting of a space group. Row positions are part of the table: readers
// scan it in order and take the first match by number, Hermann-Mauguin symbol
// or Hall symbol.
struct Spgr_Info_Type {
  int number;
  std::string_view hm_symbol;    // upper case, ":1" or ":R" for origin 1 or rhombohedral axes
  std::string_view hall_symbol;  // mixed case as published
  int laue_index;                // row of laue_class
  int point_group_index;         // row of point_group
  std::array<int, 6> asu_box;    // lower x y z, upper x y z of a box holding an asymmetric unit, in 24ths
  std::string_view setting_code;
};

#include "orbilab/tables/symmetry_tables_data.inc"

// spgr_info[p-1] is the setting at position p; empty until set_spgr_info,
// which fills it with the rows (again the same ones when it is filled).
extern Fixed_Rows<Spgr_Info_Type> spgr_info;

void set_spgr_info();
// Releases spgr_info; nothing happens when it is not filled.
void remove_spgr_info();

extern bool err_symtab;
extern std::string err_symtab_mess;

// spg_gen[n-1] is the entry of space group n: the symbol padded to 10
// characters, ": ", then the generator triplets. Empty until set_it_gen.
extern std::array<std::string_view, 230> spg_gen;
extern bool it_set;

void set_it_gen();

// Generators of a space group given by number ("62") or by symbol written
// with the table's spacing ("P 21/c", any case). On success gener receives
// the entry from the blank behind the colon on, without trailing blanks. An
// out-of-range number gives " x,y,z" and an unknown symbol leaves gener as
// it was; both raise err_symtab. err_symtab_mess is only ever written.
void get_generators(std::string_view space_group, std::string& gener);

// The Laue class of a space-group number in hexagonal axes; "-1" for a
// number outside 1..230.
std::string_view get_laue_class(int number);

// system_equiv[n-1] belongs to space group n; empty until set_system_equiv,
// which fills it with the entries (again the same ones when it is filled).
extern Fixed_Rows<System_Equiv_Type> system_equiv;

void set_system_equiv();
// Releases system_equiv; nothing happens when it is not filled.
void remove_system_equiv();

}  // namespace zorb_symmetry_tables
