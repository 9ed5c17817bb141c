#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>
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

// The reduced set, the inversion set (through Centre_At) of a centric group,
// then one block per further centring vector: block operators a block, all
// formed within the multiplicity (operators beyond keep the reset value).
struct Expansion {
  std::size_t reduced;
  std::size_t block;
  std::size_t blocks;
};

Expansion expansion_of(const Space_Group_Type& g, Build_Route route) {
  const auto r = static_cast<std::size_t>(g.Reduced_Ops);
  const auto total = static_cast<std::size_t>(g.Multiplicity);
  if (route == Build_Route::FIX) return {r, r, r <= total ? 1u : 0u};
  const std::size_t m = g.Centric_Code != acentric ? 2 * r : r;
  return {r, m, m == 0 ? 0 : std::min(g.Centring_Vectors.size(), total / m)};
}

// visit(p, k, inverted, lattice) for every formed operator p: reduced
// operator k, through the centre or not, shifted by centring vector lattice
// (0 for none).
template <class Visit>
void for_each_formed(const Expansion& e, Visit visit) {
  std::size_t p = 0;
  for (std::size_t lattice = 0; lattice < e.blocks; ++lattice)
    for (std::size_t b = 0; b < e.block; ++b) {
      const bool inverted = b >= e.reduced;
      visit(p++, inverted ? b - e.reduced : b, inverted, lattice);
    }
}

// The formed operators are appended in their order, each made whole at once
// (the translation set later), rather than reset one by one and then set.
void expand_rotations(Space_Group_Type& g, std::span<const Mat3<int>> rots, const Expansion& e) {
  g.Operators.clear();
  g.Operators.reserve(static_cast<std::size_t>(g.Multiplicity));
  for_each_formed(e, [&](std::size_t, std::size_t k, bool inverted, std::size_t) {
    g.Operators.push_back({inverted ? negated(rots[k]) : rots[k], {}});
  });
  g.Operators.resize(static_cast<std::size_t>(g.Multiplicity));
}

// Every translation reduced into [0, 1) in single precision.
void expand_translations_in_reals(Space_Group_Type& g, std::span<const Vec3<float>> trs, const Expansion& e,
                                  Build_Route route) {
  const Reduction reduce = reduction_of(route);
  const Vec3<float> twice_centre{2 * g.Centre_At[0], 2 * g.Centre_At[1], 2 * g.Centre_At[2]};
  for_each_formed(e, [&](std::size_t p, std::size_t k, bool inverted, std::size_t lattice) {
    const Vec3<float>& t = trs[k];
    Vec3<float>& image = g.Operators[p].Translation;
    image = inverted ? reduce({twice_centre[0] - t[0], twice_centre[1] - t[1], twice_centre[2] - t[2]}) : reduce(t);
    if (lattice == 0) return;
    const Vec3<float>& v = g.Centring_Vectors[lattice];
    image = reduce({image[0] + v[0], image[1] + v[1], image[2] + v[2]});
  });
}

// Every builder but FIX's gives its translations, centre and centring vectors
// on twelfths of the cell. Where each lies within on_twelfths_within of one,
// and below largest_in_twelfths in size, the single-precision sums of the
// expansion round to the twelfths of the sums of their twelfths: the
// expansion is formed in integers, and its texts and Wyckoff orbits then come
// from them, without reading the twelfths back from the reals.
constexpr float on_twelfths_within = 1.0e-4f;
constexpr float largest_in_twelfths = 1024.0f;

// The 24ths (0, 2, ..., 22) of the twelfths that to_twelfths gives each
// component, when each lies on twelfths.
std::optional<Vec3<int>> on_twelfths(const Vec3<float>& t) {
  Vec3<int> n{};
  for (std::size_t i = 0; i < 3; ++i) {
    const float x = 12.0f * t[i];
    if (!(std::abs(x) < 12.0f * largest_in_twelfths)) return std::nullopt;
    const auto nearest = static_cast<int>(x >= 0 ? x + 0.5f : x - 0.5f);
    if (std::abs(x - static_cast<float>(nearest)) > 12.0f * on_twelfths_within) return std::nullopt;
    const int r = nearest % 12;
    n[i] = 2 * (r < 0 ? r + 12 : r);
  }
  return n;
}

// a + b for a and b in 0..23, and a - b, taken into 0..23.
Vec3<int> sum_in_24ths(const Vec3<int>& a, const Vec3<int>& b) {
  Vec3<int> s{};
  for (std::size_t i = 0; i < 3; ++i) s[i] = a[i] + b[i] - (a[i] + b[i] >= 24 ? 24 : 0);
  return s;
}
Vec3<int> difference_in_24ths(const Vec3<int>& a, const Vec3<int>& b) {
  Vec3<int> d{};
  for (std::size_t i = 0; i < 3; ++i) d[i] = a[i] - b[i] + (a[i] < b[i] ? 24 : 0);
  return d;
}

// The translations of the formed operators in 24ths of the cell: the reduced
// and the inverted set from the builder's, each block of centring copies from
// them. False, with in_24ths empty, when an input is off twelfths.
bool expand_translations_in_24ths(const Space_Group_Type& g, std::span<const Vec3<float>> trs, const Expansion& e,
                                  std::vector<Vec3<int>>& in_24ths) {
  in_24ths.resize(e.block * e.blocks);
  if (in_24ths.empty()) return true;
  const std::optional<Vec3<int>> centre = on_twelfths({2 * g.Centre_At[0], 2 * g.Centre_At[1], 2 * g.Centre_At[2]});
  bool on = centre.has_value();
  for (std::size_t k = 0; on && k < e.reduced; ++k) {
    const std::optional<Vec3<int>> t = on_twelfths(trs[k]);
    if (!(on = t.has_value())) break;
    in_24ths[k] = *t;
    if (e.block > e.reduced) in_24ths[e.reduced + k] = difference_in_24ths(*centre, *t);
  }
  for (std::size_t lattice = 1; on && lattice < e.blocks; ++lattice) {
    const std::optional<Vec3<int>> v = on_twelfths(g.Centring_Vectors[lattice]);
    if (!(on = v.has_value())) break;
    for (std::size_t b = 0; b < e.block; ++b) in_24ths[lattice * e.block + b] = sum_in_24ths(in_24ths[b], *v);
  }
  if (!on) in_24ths.clear();
  return on;
}

void set_translations(Space_Group_Type& g, std::span<const Vec3<int>> in_24ths) {
  for (std::size_t p = 0; p < in_24ths.size(); ++p) {
    const Vec3<int>& t = in_24ths[p];
    g.Operators[p].Translation = twelfths_translation({t[0] / 2, t[1] / 2, t[2] / 2});
  }
}

// The texts of the operators, from the translations in 24ths where they are
// held, written over those storage holds.
void write_operator_texts(Space_Group_Type& g, std::span<const Vec3<int>> in_24ths,
                          std::vector<std::string>& storage) {
  g.Operator_Texts = std::move(storage);
  g.Operator_Texts.resize(g.Operators.size());
  for (std::size_t p = 0; p < g.Operators.size(); ++p) {
    const Sym_Oper_Type& op = g.Operators[p];
    if (p < in_24ths.size())
      write_symsymbi_24ths(op.Rotation, in_24ths[p], g.Operator_Texts[p]);
    else
      g.Operator_Texts[p] = get_symsymbi(op.Rotation, op.Translation);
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
void attach_wyckoff_positions(Space_Group_Type& g, int entry, std::span<const Vec3<int>> in_24ths,
                              Text_Storage& storage) {
  const int row = entry >= 0 ? wyckoff_row_of_setting(entry)
                             : wyckoff_row_of_setting(g.HM_Symbol, g.Hall_Symbol, g.Number);
  if (row < 0) return;
  const tab::Wyckoff_Info_Type& info = wyckoff_row(row);
  const std::size_t count = static_cast<std::size_t>(std::clamp(info.num_positions, 0, max_wyckoff_positions));
  g.Wyckoff.Num_Positions = static_cast<int>(count);
  const std::span<std::vector<std::string>> orbits = std::span(storage.orbits).first(count);
  write_wyckoff_orbits(g, std::span(info.positions).first(count), in_24ths, orbits);
  for (std::size_t l = 0; l < count; ++l) {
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
                         std::span<const Vec3<float>> translations, Build_Route route, int entry,
                         Text_Storage& storage) {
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
  const Expansion expansion = expansion_of(sp_group, route);
  expand_rotations(sp_group, rots, expansion);
  std::vector<Vec3<int>> in_24ths;  // of the formed operators, where they are expanded in integers
  if (route != Build_Route::FIX && expand_translations_in_24ths(sp_group, translations, expansion, in_24ths))
    set_translations(sp_group, in_24ths);
  else
    expand_translations_in_reals(sp_group, translations, expansion, route);
  write_operator_texts(sp_group, in_24ths, storage.operator_texts);

  if (entry < 0) classify_operators(sp_group, route);
  write_centrosymmetry(sp_group, route);
  if (route == Build_Route::GEN) get_hallsymb_from_gener(sp_group);
  if (sp_group.HM_Symbol.empty()) return;
  attach_wyckoff_positions(sp_group, entry, in_24ths, storage);
  print_case(sp_group.HM_Symbol);
}

}  // namespace zorb_crystallographic_symmetry
