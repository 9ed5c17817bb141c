// Every tabulated setting built by every route that reaches it gives one record,
// and the generators it names make the whole group.
//
// The record of a row built from its Hermann-Mauguin symbol (default route) is
// the base; the routes compared with it are the number with its suffix, the
// symbol route forced by mode "HMS", the Hall symbol, the International Tables
// generators (standard settings), generators and the complete operator list
// taken from settings_reference.txt (made by tools/make_symmetry_reference.py
// with an independent library). That the base itself is the reference group is
// checked by test_settings_sweep.cpp.
//
// Compared: the fields that describe the group. Operators (with their texts and
// exact translations) and centring vectors are compared as sets, since each
// route lists them in the order it builds them; the points of each orbit are
// compared as sets of points, each named by the least of its translates by the
// lattice (centring included), since which translate a route writes follows
// from its operators. Not compared: Setting_Type, Num_Generators and
// Gen_Hall_Symbol, which name the route. The labels taken from the table
// (number, symbols, setting code, Laue class, point group, asymmetric unit) are
// compared with the base of the row that the route names: a Hall symbol or an
// operator set names the first row that holds it. The complete-list route names
// no row: it derives its classes from the operators, keeps the given list whole
// (Reduced_Ops), writes every centring as Z, leaves the crystal system blank and
// lets the last inversion of the list give the centre, as its builder is meant
// to; for it the operators, centring vectors, multiplicity, axes and whether it
// is centrosymmetric are compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "orbilab/symmetry/space_group_builder.hpp"
#include "orbilab/tables/symmetry_tables.hpp"
#include "settings_reference.hpp"

namespace zcs = zorb_crystallographic_symmetry;
namespace tab = zorb_symmetry_tables;

namespace {

using Reference_Row = settings_reference::Row;
using R = const Reference_Row&;

// The shortest text that reads back as the same float.
std::string exact(float v) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

std::string exact(const zcs::Vec3<float>& v) { return exact(v[0]) + " " + exact(v[1]) + " " + exact(v[2]); }

std::string sorted_joined(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  std::string text;
  for (const std::string& s : items) text += s + "; ";
  return text;
}

std::string operator_set(const zcs::Space_Group_Type& g) {
  std::vector<std::string> items;
  for (std::size_t i = 0; i < g.Operators.size(); ++i) {
    std::string item = i < g.Operator_Texts.size() ? g.Operator_Texts[i] : std::string("(no text)");
    item += " [";
    char rotation[9 * 3];
    char* end = rotation;
    for (int e : g.Operators[i].Rotation.e) {
      end = std::to_chars(end, rotation + sizeof rotation - 1, e).ptr;
      *end++ = ' ';
    }
    items.push_back(item.append(rotation, end) + exact(g.Operators[i].Translation) + "]");
  }
  return sorted_joined(items);
}

std::string centring_set(const zcs::Space_Group_Type& g) {
  std::vector<std::string> items;
  for (const zcs::Vec3<float>& v : g.Centring_Vectors) items.push_back(exact(v));
  return sorted_joined(items);
}

// An orbit point "-x+1/2,2x,z+1/4" as the coefficients of x, y, z and the
// constant (in 24ths) of each coordinate; nothing for a text it cannot read.
std::optional<std::array<int, 12>> read_point(const std::string& text) {
  std::array<int, 12> p{};
  std::size_t i = 0;
  for (int row = 0; row < 3; ++row) {
    if (row > 0 && (i >= text.size() || text[i++] != ',')) return std::nullopt;
    do {
      int sign = 1;
      if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1 : 1;
      int number = 0, digits = 0;
      for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits)
        number = 10 * number + (text[i] - '0');
      if (i < text.size() && text[i] >= 'x' && text[i] <= 'z') {
        p[static_cast<std::size_t>(3 * row + text[i++] - 'x')] += sign * (digits > 0 ? number : 1);
      } else if (digits > 0) {
        int den = 1;
        if (i < text.size() && text[i] == '/') {
          den = 0;
          for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) den = 10 * den + (text[i] - '0');
        }
        if (den == 0 || 24 % den != 0) return std::nullopt;
        p[static_cast<std::size_t>(9 + row)] += sign * number * (24 / den);
      } else {
        return std::nullopt;
      }
    } while (i < text.size() && (text[i] == '+' || text[i] == '-'));
  }
  if (i != text.size()) return std::nullopt;
  return p;
}

// An orbit point named the same way whichever lattice translation (centring
// included) a route's operators carried to it: the least of its translates.
// A constant written outside [0, 1) is named as such.
std::string point_name(const std::string& text, const zcs::Space_Group_Type& g) {
  const std::optional<std::array<int, 12>> p = read_point(text);
  if (!p) return "unreadable " + text;
  std::optional<std::array<int, 12>> least;
  for (const zcs::Vec3<float>& v : g.Centring_Vectors) {
    std::array<int, 12> q = *p;
    for (std::size_t i = 0; i < 3; ++i) q[9 + i] = (q[9 + i] + settings_reference::twenty_fourths(v[i])) % 24;
    if (!least || q < *least) least = q;
  }
  const std::string name = settings_reference::operator_text(least.value_or(*p));
  for (std::size_t i = 9; i < 12; ++i)
    if ((*p)[i] < 0 || (*p)[i] >= 24) return name + " (constant outside the cell: " + text + ")";
  return name;
}

std::string wyckoff_positions(const zcs::Space_Group_Type& g) {
  std::string text = std::to_string(g.Wyckoff.Num_Positions) + " positions";
  for (int l = 0; l < g.Wyckoff.Num_Positions; ++l) {
    const zcs::Wyckoff_Site_Type& site = g.Wyckoff.Positions[static_cast<std::size_t>(l)];
    std::vector<std::string> points;
    for (const std::string& point : site.Orbit) points.push_back(point_name(point, g));
    text += " | " + std::to_string(site.Multiplicity) + " " + std::to_string(site.Num_Orbit) + ": " +
            sorted_joined(points);
  }
  return text;
}

std::string asymmetric_unit(const zcs::Space_Group_Type& g) {
  std::string text;
  for (int i = 0; i < 3; ++i) text += exact(g.Asym_Unit(i, 0)) + ".." + exact(g.Asym_Unit(i, 1)) + " ";
  return text;
}

// label: taken from the table, compared with the base of the row the route
// names; group: compared with the row's base for every route; with_table: the
// same, except for the complete-list route, whose builder sets them its own way.
enum class Kind { label, group, with_table };

struct Field {
  const char* name;
  Kind kind;
  std::function<std::string(const zcs::Space_Group_Type&)> value;
};

const std::vector<Field>& fields() {
  using G = const zcs::Space_Group_Type&;
  static const std::vector<Field> all{
      {"number", Kind::label, [](G g) { return std::to_string(g.Number); }},
      {"HM symbol", Kind::label, [](G g) { return g.HM_Symbol; }},
      {"Hall symbol", Kind::label, [](G g) { return g.Hall_Symbol; }},
      {"table setting", Kind::label, [](G g) { return g.Table_Setting; }},
      {"asymmetric unit", Kind::label, asymmetric_unit},
      {"Laue class", Kind::label, [](G g) { return g.Laue_Class; }},
      {"point group", Kind::label, [](G g) { return g.Point_Group; }},
      {"crystal system", Kind::with_table, [](G g) { return g.Crystal_System; }},
      {"hexagonal axes", Kind::group, [](G g) { return std::to_string(g.Hexagonal); }},
      {"lattice letter", Kind::with_table, [](G g) { return g.Lattice_Letter; }},
      {"lattice symbol", Kind::with_table, [](G g) { return g.Lattice_Symbol; }},
      {"Bravais lattice", Kind::with_table, [](G g) { return g.Bravais_Lattice; }},
      {"lattice points", Kind::group, [](G g) { return std::to_string(g.Num_Centring); }},
      {"centring vectors", Kind::group, centring_set},
      {"centrosymmetric", Kind::group, [](G g) { return std::to_string(g.Centric_Code != zcs::acentric); }},
      {"centric code", Kind::with_table, [](G g) { return std::to_string(g.Centric_Code); }},
      {"centre", Kind::with_table, [](G g) { return exact(g.Centre_At); }},
      {"centrosymmetry", Kind::with_table, [](G g) { return g.Centrosymmetry; }},
      {"reduced operators", Kind::with_table, [](G g) { return std::to_string(g.Reduced_Ops); }},
      {"multiplicity", Kind::group, [](G g) { return std::to_string(g.Multiplicity); }},
      {"operators", Kind::group, operator_set},
      {"Wyckoff positions", Kind::with_table, wyckoff_positions},
  };
  return all;
}

// The row whose labels a route gives: its own, the first row holding the same
// Hall symbol or operator set, or none.
enum class Names { own_row, first_of_hall, first_of_operators, no_row };

struct Route {
  const char* name;
  Names names;
  // false: the route does not reach this row.
  std::function<bool(const Reference_Row&, zcs::Space_Group_Type&)> build;
};

const tab::Spgr_Info_Type& entry_of(const Reference_Row& ref) {
  return tab::spgr_info[static_cast<std::size_t>(ref.position - 1)];
}

std::string hm_symbol_of(const Reference_Row& ref) { return std::string(entry_of(ref).hm_symbol); }

// The number with the suffix that names the row: "227:1" for origin choice 1,
// "146:R" for rhombohedral axes, the bare number for the standard setting.
// Only the first rows of a number are reached so; the others get nothing.
std::optional<std::string> number_text(const Reference_Row& ref) {
  const std::size_t own = static_cast<std::size_t>(ref.position - 1);
  std::size_t first = own;
  while (first > 0 && tab::spgr_info[first - 1].number == ref.number) --first;
  const std::string hm = hm_symbol_of(ref);
  const std::size_t colon = hm.find(':');
  const bool second = own == first + 1 && (tab::spgr_info[first].hm_symbol.find(':') != std::string_view::npos ||
                                           hm.ends_with(":R"));
  if (own != first && !second) return std::nullopt;
  return std::to_string(ref.number) + (colon == std::string::npos ? std::string() : hm.substr(colon));
}

bool build_from_list(const std::string& label, std::vector<std::string> texts, const char* mode,
                     zcs::Space_Group_Type& g) {
  zcs::set_spacegroup(label, g, &texts, static_cast<int>(texts.size()), mode);
  return true;
}

const std::vector<Route>& routes() {
  using G = zcs::Space_Group_Type&;
  static const std::vector<Route> all{
      {"number", Names::own_row,
       [](R ref, G g) {
         const std::optional<std::string> text = number_text(ref);
         if (text) zcs::set_spacegroup(*text, g);
         return text.has_value();
       }},
      {"HMS", Names::own_row,
       [](R ref, G g) {
         zcs::set_spacegroup(hm_symbol_of(ref), g, nullptr, std::nullopt, "HMS");
         return true;
       }},
      {"Hall", Names::first_of_hall,
       [](R ref, G g) {
         zcs::set_spacegroup(ref.hall, g, nullptr, std::nullopt, "HAL");
         return true;
       }},
      {"ITC", Names::own_row,
       [](R ref, G g) {
         const std::optional<std::string> text = number_text(ref);
         if (!text || text->find(':') != std::string::npos) return false;
         zcs::set_spacegroup(*text, g, nullptr, std::nullopt, "ITC");
         return true;
       }},
      {"GEN", Names::first_of_operators,
       [](R ref, G g) { return build_from_list("", settings_reference::generator_texts(ref), "GEN", g); }},
      {"FIX", Names::no_row,
       [](R ref, G g) { return build_from_list("", settings_reference::full_list_texts(ref), "FIX", g); }},
  };
  return all;
}

std::size_t first_row(auto same) {
  const auto& rows = settings_reference::rows();
  return static_cast<std::size_t>(std::find_if(rows.begin(), rows.end(), same) - rows.begin());
}

std::size_t named_row(Names names, std::size_t own) {
  const Reference_Row& ref = settings_reference::rows()[own];
  switch (names) {
    case Names::first_of_hall: return first_row([&](R r) { return r.hall == ref.hall; });
    case Names::first_of_operators: return first_row([&](R r) { return r.operators == ref.operators; });
    default: return own;
  }
}

// The value of every field of fields(), in that order.
std::vector<std::string> values_of(const zcs::Space_Group_Type& g) {
  std::vector<std::string> values;
  for (const Field& f : fields()) values.push_back(f.value(g));
  return values;
}

void compare_records(const std::vector<std::string>& ours, const std::vector<std::string>& base,
                     const std::vector<std::string>& named_base, const Route& route, const std::string& where,
                     std::vector<std::string>& mismatches) {
  for (std::size_t i = 0; i < fields().size(); ++i) {
    const Field& f = fields()[i];
    if (route.names == Names::no_row && f.kind != Kind::group) continue;
    const std::string& expected = f.kind == Kind::label ? named_base[i] : base[i];
    if (ours[i] != expected) mismatches.push_back(where + f.name + ": '" + ours[i] + "' vs '" + expected + "'");
  }
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// Builds every row by each route that reaches it and hands check the row's
// position in the table, the route, the record and where it was built; a
// build that fails is a fault. Gives the number of builds.
using Build_Check = std::function<void(std::size_t, const Route&, const zcs::Space_Group_Type&, const std::string&)>;

int build_every_row(const std::vector<Route>& routes, std::vector<std::string>& faults, const Build_Check& check) {
  const auto& rows = settings_reference::rows();
  int builds = 0;
  for (std::size_t p = 0; p < rows.size(); ++p) {
    for (const Route& route : routes) {
      zcs::Space_Group_Type g;
      if (!route.build(rows[p], g)) continue;
      ++builds;
      const std::string where = "p " + std::to_string(rows[p].position) + " " + hm_symbol_of(rows[p]) + " [" +
                                route.name + "]: ";
      if (zcs::err_symm)
        faults.push_back(where + "error '" + zcs::err_symm_mess + "'");
      else
        check(p, route, g, where);
    }
  }
  return builds;
}

}  // namespace

TEST(SettingsRoutes, EveryRouteGivesTheRecordOfTheSymbolRoute) {
  tab::set_spgr_info();
  const auto& rows = settings_reference::rows();
  ASSERT_EQ(rows.size(), 612u);
  std::vector<std::vector<std::string>> base;
  for (const Reference_Row& ref : rows) {
    zcs::Space_Group_Type g;
    zcs::set_spacegroup(hm_symbol_of(ref), g);
    base.push_back(values_of(g));
  }

  std::vector<std::string> mismatches;
  const int builds = build_every_row(routes(), mismatches, [&](std::size_t p, const Route& route,
                                                                const zcs::Space_Group_Type& g, const std::string& where) {
    compare_records(values_of(g), base[p], base[named_row(route.names, p)], route, where, mismatches);
  });
  std::cout << "note: " << builds << " builds compared\n";
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " mismatches\n" << joined(mismatches);
}

// ---- The generators that each route names.
//
// Symtrove takes operators 2 .. Num_Generators + 1 of a record, with the
// inversion of a centrosymmetric group and the centring vectors, as the
// generators of the group. Every route by which it builds a group gives such
// generators: the number, the Hall symbol, the International Tables
// generators, generators as a user types them (the tabulated ones, and with
// members that they do not need, in several orders), a symbol by its Hall
// symbol (Symtrove's way for a symbol without International Tables
// generators), and the complete list. Closed by the tests' own closure
// (settings_reference.hpp) and compared with the multiplicity and with the
// reference group of the row. The Hermann-Mauguin builder (route HMS, the
// default for a symbol) counts the generators by the space-group number alone;
// Symtrove never builds a group by it.

namespace {

using Keys = std::vector<settings_reference::Operator_Key>;

// The row's generators with repeated members, in the order that arrange leaves them.
Route redundant_generators(const char* name, void (*arrange)(Keys&)) {
  return {name, Names::no_row, [arrange](R ref, zcs::Space_Group_Type& g) {
            Keys keys = settings_reference::with_repeated_members(ref);
            if (keys.empty()) return false;
            arrange(keys);
            return build_from_list("", settings_reference::texts_of(keys), "GEN", g);
          }};
}

std::vector<Route> every_route() {
  using G = zcs::Space_Group_Type&;
  std::vector<Route> all;
  for (const Route& r : routes())
    if (std::string_view(r.name) != "HMS") all.push_back(r);
  all.push_back({"symbol by its Hall symbol", Names::own_row, [](R ref, G g) {
                   zcs::set_spacegroup(hm_symbol_of(ref), g, nullptr, std::nullopt, std::nullopt, true);
                   return true;
                 }});
  all.push_back(redundant_generators("GEN repeated members", [](Keys&) {}));
  all.push_back(redundant_generators("GEN repeated members reversed", [](Keys& k) { std::reverse(k.begin(), k.end()); }));
  all.push_back(redundant_generators("GEN repeated members rotated",
                                     [](Keys& k) { std::rotate(k.begin(), k.begin() + 1, k.end()); }));
  return all;
}

}  // namespace

TEST(SettingsRoutes, NamedGeneratorsWithTheCentreAndTheCentringGiveTheWholeGroup) {
  tab::set_spgr_info();
  const auto& rows = settings_reference::rows();
  ASSERT_EQ(rows.size(), 612u);
  std::vector<std::string> faults;
  const int builds = build_every_row(every_route(), faults, [&](std::size_t p, const Route&,
                                                               const zcs::Space_Group_Type& g, const std::string& where) {
    const std::set<settings_reference::Operator_Key> generated = settings_reference::group_of_generators(g);
    const std::set<settings_reference::Operator_Key> reference(rows[p].operators.begin(), rows[p].operators.end());
    if (static_cast<int>(generated.size()) == g.Multiplicity && generated == reference) return;
    const std::string first =
        g.Num_Generators >= 1 && g.Operator_Texts.size() > 1 ? g.Operator_Texts[1] + "..." : std::string("none");
    faults.push_back(where + "operators 2 to " + std::to_string(g.Num_Generators + 1) + " (" + first + ") generate " +
                     std::to_string(generated.size()) + " operators; multiplicity " + std::to_string(g.Multiplicity) +
                     ", reference " + std::to_string(reference.size()));
  });
  std::cout << "note: " << builds << " builds closed\n";
  EXPECT_GE(builds, 4500);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults\n" << joined(faults);
}
