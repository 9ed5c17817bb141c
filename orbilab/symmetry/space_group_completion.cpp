#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/crystal_classes.hpp"
#include "orbilab/symmetry/hall_from_generators.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/setting_lookup.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"
#include "orbilab/symmetry/wyckoff_orbits.hpp"
#include "orbilab/tables/symmetry_tables.hpp"
#include "orbilab/tables/wyckoff_table.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

namespace tab = zorb_symmetry_tables;

// Some operator other than the identity maps the a or the b axis onto a
// combination of axes.
bool uses_hexagonal_axes(std::span<const Mat3<int>> rots) {
  for (std::size_t i = 1; i < rots.size(); ++i)
    for (int col = 0; col < 2; ++col)
      if (std::abs(rots[i](0, col)) + std::abs(rots[i](1, col)) + std::abs(rots[i](2, col)) > 1) return true;
  return false;
}

int general_multiplicity(const Space_Group_Type& g, Build_Route route) {
  if (route == Build_Route::FIX) return g.Reduced_Ops;
  switch (g.Centric_Code) {
    case centre_off_origin:
    case centre_at_origin: return g.Reduced_Ops * g.Num_Centring * 2;
    case acentric: return g.Reduced_Ops * g.Num_Centring;
    default: return 0;
  }
}

using Reduction = Vec3<float> (*)(const Vec3<float>&);

// Every route but FIX builds its operators in twelfths.
Reduction reduction_of(Build_Route route) { return route == Build_Route::FIX ? reduced_to_cell : reduced_to_twelfths; }

// A complete list given by the user holds every centring copy and inversion
// partner; its classes are those of its distinct rotations, each taken with
// the positive determinant when the group has a centre.
Space_Group_Type distinct_rotations(const Space_Group_Type& g) {
  Space_Group_Type folded;
  folded.Centric_Code = g.Centric_Code;
  folded.Hexagonal = g.Hexagonal;
  const bool centric = g.Centric_Code != acentric;
  for (const Sym_Oper_Type& op : g.Operators) {
    const Mat3<int> rot = centric ? proper_part(op.Rotation) : op.Rotation;
    const bool held = std::any_of(folded.Operators.begin(), folded.Operators.end(),
                                  [&rot](const Sym_Oper_Type& kept) { return kept.Rotation == rot; });
    if (!held) folded.Operators.push_back({rot, {}});
  }
  folded.Reduced_Ops = static_cast<int>(folded.Operators.size());
  return folded;
}

void classify_operators(Space_Group_Type& g, Build_Route route) {
  if (route == Build_Route::FIX)
    get_laue_pg(distinct_rotations(g), g.Laue_Class, g.Point_Group);
  else
    get_laue_pg(g, g.Laue_Class, g.Point_Group);
}

// Reduced set, inversion set (through Centre_At), then one block per further
// centring vector, every translation reduced into [0, 1).
void expand_operators(Space_Group_Type& g, std::span<const Mat3<int>> rots, std::span<const Vec3<float>> trs,
                      Build_Route route) {
  auto r = static_cast<std::size_t>(g.Reduced_Ops);
  auto total = static_cast<std::size_t>(g.Multiplicity);
  const Reduction reduce = reduction_of(route);
  g.Operators.resize(total);
  for (std::size_t k = 0; k < r; ++k) g.Operators[k] = {rots[k], reduce(trs[k])};
  if (route == Build_Route::FIX) return;
  std::size_t m = r;
  if (g.Centric_Code != acentric) {
    Vec3<float> twice_centre{2 * g.Centre_At[0], 2 * g.Centre_At[1], 2 * g.Centre_At[2]};
    for (std::size_t k = 0; k < r; ++k) {
      Vec3<float> t{twice_centre[0] - trs[k][0], twice_centre[1] - trs[k][1], twice_centre[2] - trs[k][2]};
      g.Operators[r + k] = {negated(rots[k]), reduce(t)};
    }
    m = 2 * r;
  }
  for (std::size_t lat = 1; lat < g.Centring_Vectors.size() && m * (lat + 1) <= total; ++lat)
    for (std::size_t k = 0; k < m; ++k) {
      const Vec3<float>& t = g.Operators[k].Translation;
      const Vec3<float>& v = g.Centring_Vectors[lat];
      g.Operators[m * lat + k] = {g.Operators[k].Rotation, reduce({t[0] + v[0], t[1] + v[1], t[2] + v[2]})};
    }
}

// The text of the inversion through the centre: the first inverted operator
// of an expanded group, the given inversion of a user-fixed list.
const std::string* inversion_text(const Space_Group_Type& g, Build_Route route) {
  if (route != Build_Route::FIX) return &g.Operator_Texts[static_cast<std::size_t>(g.Reduced_Ops)];
  const Mat3<int> minus_identity = negated(Mat3<int>::identity());
  for (std::size_t k = g.Operators.size(); k-- > 0;)
    if (g.Operators[k].Rotation == minus_identity) return &g.Operator_Texts[k];
  return nullptr;
}

void write_centrosymmetry(Space_Group_Type& g, Build_Route route) {
  if (g.Centric_Code != centre_off_origin) return;
  const std::string* text = inversion_text(g, route);
  g.Centrosymmetry = centrosymmetry_text(g.Centric_Code, text != nullptr ? std::string_view(*text) : std::string_view());
}

// A tabulated setting's row is known; a group built otherwise is looked up by its names.
void attach_wyckoff_positions(Space_Group_Type& g, int entry) {
  const int row = entry >= 0 ? wyckoff_row_of_setting(entry)
                             : wyckoff_row_of_setting(g.HM_Symbol, g.Hall_Symbol, g.Number);
  if (row < 0) return;
  const tab::Wyckoff_Info_Type& info = wyckoff_row(row);
  int count = std::clamp(info.num_positions, 0, max_wyckoff_positions);
  g.Wyckoff.Num_Positions = count;
  std::vector<std::vector<std::string>> orbits =
      wyckoff_orbits(g, std::span(info.positions).first(static_cast<std::size_t>(count)));
  for (std::size_t l = 0; l < orbits.size(); ++l) {
    Wyckoff_Site_Type& site = g.Wyckoff.Positions[l];
    site.Orbit = std::move(orbits[l]);
    site.Num_Orbit = static_cast<int>(site.Orbit.size());
    site.Multiplicity = g.Num_Centring * site.Num_Orbit;
  }
}

// The table's upper-case symbol in its printed case: lattice letter and
// setting suffix kept, the rest in lower case ("P 1 21/c 1", "R -3 m:R").
void print_case(std::string& symbol) {
  std::size_t stop = std::min(symbol.find(':'), symbol.size());
  for (std::size_t i = 1; i < stop; ++i)
    if (symbol[i] >= 'A' && symbol[i] <= 'Z') symbol[i] = static_cast<char>(symbol[i] - 'A' + 'a');
}

}  // namespace

void complete_spacegroup(Space_Group_Type& sp_group, std::span<const Mat3<int>> rots,
                         std::span<const Vec3<float>> translations, Build_Route route, int entry) {
  if (err_symm) {
    if (err_symm_mess.empty()) err_symm_mess = "Error in the provided symbol/number of the space group";
    return;
  }
  auto r = std::min({static_cast<std::size_t>(std::max(sp_group.Reduced_Ops, 0)), rots.size(), translations.size()});
  sp_group.Reduced_Ops = static_cast<int>(r);
  rots = rots.first(r);
  translations = translations.first(r);
  sp_group.Hexagonal = uses_hexagonal_axes(rots);
  hexa = sp_group.Hexagonal;

  sp_group.Multiplicity = general_multiplicity(sp_group, route);
  expand_operators(sp_group, rots, translations, route);
  sp_group.Operator_Texts.clear();
  sp_group.Operator_Texts.reserve(sp_group.Operators.size());
  for (const Sym_Oper_Type& op : sp_group.Operators)
    sp_group.Operator_Texts.push_back(get_symsymbi(op.Rotation, op.Translation));

  if (entry < 0) classify_operators(sp_group, route);
  write_centrosymmetry(sp_group, route);
  if (route == Build_Route::GEN) get_hallsymb_from_gener(sp_group);
  if (sp_group.HM_Symbol.empty()) return;
  attach_wyckoff_positions(sp_group, entry);
  print_case(sp_group.HM_Symbol);
}

}  // namespace zorb_crystallographic_symmetry
