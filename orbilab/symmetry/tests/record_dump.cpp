/*
 * Turns a built space-group record into labelled text, one line for a simple field and a counted
 * block for a list. setting_text takes a row of the settings table, builds the record from one of
 * its two symbols and passes it to record_text. That function also prints the builder module's
 * global state, so it must run right after the build it describes, before another call changes
 * those globals. fingerprint condenses such a text to 64 bits.
 */
#include "record_dump.hpp"

#include <cstdio>

#include "orbilab/symmetry/space_group_builder.hpp"
#include "orbilab/tables/symmetry_tables.hpp"

namespace record_dump {

namespace zcs = zorb_crystallographic_symmetry;
namespace tab = zorb_symmetry_tables;

namespace {

// The longest finite result, such as -1.17549435e-38, has 15 characters, well within the buffer.
// Negative zero comes out as "-0", so a dump tells it from "0".
std::string real(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
  return buffer;
}

std::string vector_text(const zcs::Vec3<float>& v) { return real(v[0]) + " " + real(v[1]) + " " + real(v[2]); }

// The quotes make an empty text and leading or trailing blanks visible; quotes inside the text are
// not escaped.
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

void add_field(std::string& out, std::string_view name, const std::string& value) {
  out += std::string(name) + " " + value + "\n";
}

// Both list sizes are written because they may differ; an operator beyond the end of the texts is
// printed without one. The rotation goes out row by row, so the identity reads [1 0 0 0 1 0 0 0
// 1].
void add_operators(std::string& out, const zcs::Space_Group_Type& g) {
  out += "Operators " + std::to_string(g.Operators.size()) + ", texts " + std::to_string(g.Operator_Texts.size()) + "\n";
  for (std::size_t k = 0; k < g.Operators.size(); ++k) {
    const zcs::Sym_Oper_Type& op = g.Operators[k];
    out += "  " + std::to_string(k + 1) + " [";
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out += (i + j > 0 ? " " : "") + std::to_string(op.Rotation(i, j));
    out += "] (" + vector_text(op.Translation) + ")";
    if (k < g.Operator_Texts.size()) out += " " + quoted(g.Operator_Texts[k]);
    out += "\n";
  }
}

void add_wyckoff(std::string& out, const zcs::Wyckoff_List_Type& w) {
  out += "Wyckoff " + std::to_string(w.Num_Positions) + "\n";
  for (std::size_t l = 0; l < w.Positions.size(); ++l) {
    const zcs::Wyckoff_Site_Type& site = w.Positions[l];
    // Only a slot with all four members unset is left out. The number printed is the slot's place
    // in the array, not a running count, so skipped slots show as gaps.
    if (site.Multiplicity == 0 && site.Num_Orbit == 0 && site.Representative.empty() && site.Orbit.empty()) continue;
    out += "  site " + std::to_string(l + 1) + " multiplicity " + std::to_string(site.Multiplicity) + " orbit " +
           std::to_string(site.Num_Orbit) + " representative " + quoted(site.Representative) + "\n";
    for (const std::string& point : site.Orbit) out += "    " + quoted(point) + "\n";
  }
}

}  // namespace

std::string record_text(const zcs::Space_Group_Type& g) {
  std::string out;
  add_field(out, "Number", std::to_string(g.Number));
  add_field(out, "HM_Symbol", quoted(g.HM_Symbol));
  add_field(out, "Hall_Symbol", quoted(g.Hall_Symbol));
  add_field(out, "Gen_Hall_Symbol", quoted(g.Gen_Hall_Symbol));
  add_field(out, "Crystal_System", quoted(g.Crystal_System));
  add_field(out, "Laue_Class", quoted(g.Laue_Class));
  add_field(out, "Point_Group", quoted(g.Point_Group));
  add_field(out, "Table_Setting", quoted(g.Table_Setting));
  add_field(out, "Setting_Type", quoted(g.Setting_Type));
  add_field(out, "Hexagonal", g.Hexagonal ? "true" : "false");
  add_field(out, "Lattice_Letter", quoted(g.Lattice_Letter));
  add_field(out, "Lattice_Symbol", quoted(g.Lattice_Symbol));
  add_field(out, "Num_Centring", std::to_string(g.Num_Centring));
  out += "Centring_Vectors " + std::to_string(g.Centring_Vectors.size()) + "\n";
  for (const zcs::Vec3<float>& v : g.Centring_Vectors) out += "  " + vector_text(v) + "\n";
  add_field(out, "Bravais_Lattice", quoted(g.Bravais_Lattice));
  add_field(out, "Centrosymmetry", quoted(g.Centrosymmetry));
  add_field(out, "Centric_Code", std::to_string(g.Centric_Code));
  add_field(out, "Centre_At", vector_text(g.Centre_At));
  add_field(out, "Reduced_Ops", std::to_string(g.Reduced_Ops));
  add_field(out, "Multiplicity", std::to_string(g.Multiplicity));
  add_field(out, "Num_Generators", std::to_string(g.Num_Generators));
  add_operators(out, g);
  add_wyckoff(out, g.Wyckoff);
  out += "Asym_Unit";
  // The column index is the outer loop: the three values of column 0 come first, then the three of
  // column 1.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) out += " " + real(g.Asym_Unit(i, j));
  out += "\n";
  add_field(out, "err_symm", (zcs::err_symm ? "true " : "false ") + quoted(zcs::err_symm_mess));
  out += "lattice " + quoted(std::string(1, zcs::lat_ch)) + " inlat " + std::to_string(zcs::inlat) + " nlat " +
         std::to_string(zcs::nlat) + "\n";
  // nlat is printed unchanged above, but the loop also stops at max_lattice_vectors, so a larger
  // count cannot lengthen the list.
  for (int k = 0; k < zcs::nlat && k < zcs::max_lattice_vectors; ++k)
    out += "  " + vector_text(zcs::ltr[static_cast<std::size_t>(k)]) + "\n";
  add_field(out, "hexa", zcs::hexa ? "true" : "false");
  return out;
}

std::string_view route_name(Route route) { return route == Route::hall ? "HAL" : "HMS"; }

std::string setting_text(int position, Route route) {
  zcs::Space_Group_Type g;
  return setting_text(position, route, g);
}

// The position must lie between 1 and the size of the table, as it is not checked here: position 1
// reads row 0. The table is filled before the row is taken from it.
std::string setting_text(int position, Route route, zcs::Space_Group_Type& g) {
  tab::set_spgr_info();
  const tab::Spgr_Info_Type& row = tab::spgr_info[static_cast<std::size_t>(position - 1)];
  const std::string symbol(route == Route::hall ? row.hall_symbol : row.hm_symbol);
  // The error flag is not tested after the build. A refused symbol still yields a dump, whose
  // err_symm line carries the flag and the message.
  zcs::set_spacegroup(symbol, g, nullptr, std::nullopt, route_name(route));
  return "== setting " + std::to_string(position) + " " + quoted(row.hall_symbol) + " " + quoted(row.hm_symbol) +
         " by " + std::string(route_name(route)) + " from " + quoted(symbol) + "\n" + record_text(g);
}

// Each byte is mixed in before the multiplication, so the order of the characters matters. The
// cast to unsigned char keeps bytes above 127 from being sign-extended into the upper bits, and
// the unsigned product wraps modulo 2^64 by definition. An empty text returns the starting
// constant.
std::uint64_t fingerprint(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  return hash;
}

}  // namespace record_dump
