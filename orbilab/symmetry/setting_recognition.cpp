/*
 * Finds which tabulated setting a space-group record describes and copies that row's data into it.
 * The Hall symbol is looked up first; failing that, the record's complete operator set is compared
 * with the set built from each tabulated Hall symbol. Operators are compared as integer keys in
 * sorted lists without duplicates, so two groups are equal when their lists are. Building
 * operators from a Hall symbol goes through module-wide lattice and error variables, so a
 * Saved_Module_State must be alive around each such call.
 */
#include "orbilab/symmetry/setting_recognition.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/axis_symbols.hpp"
#include "orbilab/symmetry/hall_symbols.hpp"
#include "orbilab/symmetry/operator_table_closure.hpp"
#include "orbilab/symmetry/setting_lookup.hpp"
#include "orbilab/tables/symmetry_tables.hpp"

namespace zorb_crystallographic_symmetry {

namespace zst = zorb_symmetry_tables;

namespace {

// Rows of the settings table whose settings need a given number of reduced operators.
struct Family_Requirement {
  int first_row;
  int last_row;
  int reduced_ops;
};
// Row ranges are 0-based and include both ends. A row after 501 is in no range, so
// find_hall_setting accepts it with any number of reduced operators.
constexpr std::array<Family_Requirement, 5> family_requirements{
    {{0, 13, 1}, {14, 161, 2}, {162, 425, 4}, {426, 493, 8}, {494, 501, 3}}};

constexpr std::size_t hall_length = 16;
// The tolerance 0.0002 of a cell edge, scaled to twelfths: 0.0024.
constexpr float twelfth_tolerance = 12.0f * 0.0002f;

using zorb_string_utilities::trimmed;

// The remainder of a negative number is negative in C++, hence the second step: -1 gives -1, then
// 11.
int mod12(int n) { return ((n % 12) + 12) % 12; }

// An operator (rotation entries -3..3, translation in twelfths 0..11) as one key.
using Operator_Key = std::uint64_t;
// Nine base-8 digits for the rotation, then three base-12 digits for the translation, about 38
// bits in all. Entries must be checked to lie in -3..3 beforehand, or a digit would spill into its
// neighbour and two operators could share a key; translations are reduced here.
Operator_Key key_of(const Mat3<int>& r, const Vec3<int>& t) {
  Operator_Key key = 0;
  for (const int e : r.e) key = key * 8 + static_cast<Operator_Key>(e + 3);
  for (const int c : t) key = key * 12 + static_cast<Operator_Key>(mod12(c));
  return key;
}

// a b (b first) of two keyed operators; nothing when the product's rotation
// leaves the range of a key.
std::optional<Operator_Key> product_of(Operator_Key a, Operator_Key b) {
  const auto unpack = [](Operator_Key key, Mat3<int>& r, Vec3<int>& t) {
    // The digits come off in the reverse order of key_of: translation first, last component first,
    // then the rotation from its last entry.
    for (int i = 2; i >= 0; --i, key /= 12) t[i] = static_cast<int>(key % 12);
    for (int i = 8; i >= 0; --i, key /= 8) r.e[static_cast<std::size_t>(i)] = static_cast<int>(key % 8) - 3;
  };
  Mat3<int> ra{}, rb{};
  Vec3<int> ta{}, tb{};
  unpack(a, ra, ta);
  unpack(b, rb, tb);
  Mat3<int> r{};
  Vec3<int> t{};
  for (int i = 0; i < 3; ++i) {
    t[i] = ta[i];
    for (int j = 0; j < 3; ++j) {
      // Applying b and then a gives the translation ta + Ra tb. It may leave 0..11 here, as key_of
      // reduces it.
      t[i] += ra(i, j) * tb[j];
      for (int k = 0; k < 3; ++k) r(i, j) += ra(i, k) * rb(k, j);
      // Tested once the sum over k is complete, since a partial sum may leave the range and come
      // back.
      if (r(i, j) < -3 || r(i, j) > 3) return std::nullopt;
    }
  }
  return key_of(r, t);
}

// The operators lie in the group (sorted keys) and their products fill it.
bool generate_exactly(const std::vector<Operator_Key>& operators, const std::vector<Operator_Key>& group) {
  const auto in = [](const std::vector<Operator_Key>& set, Operator_Key k) {
    return std::binary_search(set.begin(), set.end(), k);
  };
  // Both lists must be sorted, and operators free of duplicates: held starts as a copy of it, is
  // searched by halving and is compared with group by size.
  if (operators.empty() || !std::all_of(operators.begin(), operators.end(), [&](Operator_Key k) { return in(group, k); }))
    return false;
  std::vector<Operator_Key> held = operators;
  std::vector<Operator_Key> pending = operators;
  while (held.size() < group.size() && !pending.empty()) {
    const Operator_Key a = pending.back();
    pending.pop_back();
    // Multiplying each new element by the starting operators alone is enough to reach every
    // product of them. A product outside group ends the search at once.
    for (const Operator_Key g : operators) {
      const std::optional<Operator_Key> p = product_of(g, a);
      if (!p || !in(group, *p)) return false;
      if (in(held, *p)) continue;
      held.insert(std::upper_bound(held.begin(), held.end(), *p), *p);
      pending.push_back(*p);
    }
  }
  // Only members of group ever enter held, so equal sizes mean equal sets. A smaller held means
  // the operators generate just a part of the group.
  return held.size() == group.size();
}

std::optional<Vec3<int>> exact_twelfths(const Vec3<float>& t) {
  Vec3<int> tt{};
  for (int i = 0; i < 3; ++i) {
    // Reduces to one cell before scaling, so -0.25 becomes 0.75 and then 9. A value of 0.3333
    // gives 3.9996 and is taken as 4, while 0.333 gives 3.996 and is refused.
    const float x = 12.0f * (t[i] - std::floor(t[i]));
    if (!std::isfinite(x) || std::fabs(x - std::round(x)) > twelfth_tolerance) return std::nullopt;
    // A value just under 1 rounds to 12, which mod12 brings back to 0.
    tt[i] = mod12(static_cast<int>(std::lround(x)));
  }
  return tt;
}

// The sorted keys of every operator of the group that the reduced operators,
// the centre of symmetry and the centring vectors generate; empty when an
// operator is not held exactly in twelfths.
std::vector<Operator_Key> complete_operator_set(std::span<const Sym_Oper_Type> reduced, int centric_code,
                                                const Vec3<float>& centre, std::span<const Vec3<int>> centring) {
  std::vector<Operator_Key> keys;
  const bool centric = centric_code == centre_at_origin || centric_code == centre_off_origin;
  // Inversion through a centre c sends x to 2c - x, so its translation is twice the centre: a
  // centre at 1/4 gives 1/2, or 6 twelfths.
  Vec3<float> doubled{2.0f * centre[0], 2.0f * centre[1], 2.0f * centre[2]};
  if (centric_code == centre_at_origin) doubled = {};
  const std::optional<Vec3<int>> inversion = exact_twelfths(doubled);
  if (!inversion) return {};
  for (const Sym_Oper_Type& op : reduced) {
    const std::optional<Vec3<int>> t = exact_twelfths(op.Translation);
    if (!t) return {};
    // Only R is tested, because the range -3..3 is symmetric and -R then lies in it too.
    for (const int e : op.Rotation.e)
      if (e < -3 || e > 3) return {};
    const Mat3<int> minus_r = negated(op.Rotation);
    for (const Vec3<int>& c : centring) {
      keys.push_back(key_of(op.Rotation, {(*t)[0] + c[0], (*t)[1] + c[1], (*t)[2] + c[2]}));
      // The operator followed by the inversion has rotation -R and translation 2c - t; each
      // centring vector is then added to it.
      if (centric)
        keys.push_back(key_of(minus_r, {(*inversion)[0] - (*t)[0] + c[0], (*inversion)[1] - (*t)[1] + c[1],
                                        (*inversion)[2] - (*t)[2] + c[2]}));
    }
  }
  // Sorted order and single entries let callers compare whole sets with == and search them by
  // halving.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

// The lattice's own vectors are added after the null vector, so that the uncentred operators are
// also produced.
std::vector<Vec3<int>> with_null_vector(const Closure_Lattice& lattice) {
  std::vector<Vec3<int>> vectors{Vec3<int>{}};
  for (int l = 0; l < lattice.num_vectors; ++l) vectors.push_back(lattice.vectors[static_cast<std::size_t>(l)]);
  return vectors;
}

// The module lattice and error state, kept while the tabulated settings are
// built through the Hall route.
struct Saved_Module_State {
  // The initialisers read the module variables when the object is made, and the destructor writes
  // them back on every way out of the scope. The qualified names are needed because the members
  // hide the variables.
  char lat_ch = zorb_crystallographic_symmetry::lat_ch;
  int inlat = zorb_crystallographic_symmetry::inlat;
  int nlat = zorb_crystallographic_symmetry::nlat;
  std::array<Vec3<float>, max_lattice_vectors> ltr = zorb_crystallographic_symmetry::ltr;
  bool err = err_symm;
  std::string mess = err_symm_mess;
  ~Saved_Module_State() {
    zorb_crystallographic_symmetry::lat_ch = lat_ch;
    zorb_crystallographic_symmetry::inlat = inlat;
    zorb_crystallographic_symmetry::nlat = nlat;
    zorb_crystallographic_symmetry::ltr = ltr;
    err_symm = err;
    err_symm_mess = mess;
  }
};

// The operator set that the Hall symbol builds; empty when it does not read.
std::vector<Operator_Key> hall_operator_set(std::string_view hall) {
  int system_code = 0, centric_code = 0, lattice_code = 0, num_ops = 0, num_gen = 0;
  std::vector<Mat3<int>> rots;
  std::vector<Vec3<float>> translations;
  std::string lattice_symbol;
  Vec3<float> centre{};
  get_so_from_hall(system_code, centric_code, lattice_code, num_ops, rots, translations, lattice_symbol, centre,
                   num_gen, hall);
  // Failure is reported through err_symm, so it has to be read here, before the caller's
  // Saved_Module_State restores the old value.
  if (err_symm || num_ops < 1 || static_cast<std::size_t>(num_ops) > rots.size()) return {};
  std::vector<Sym_Oper_Type> reduced;
  for (std::size_t i = 0; i < static_cast<std::size_t>(num_ops); ++i) reduced.push_back({rots[i], translations[i]});
  return complete_operator_set(reduced, centric_code, centre, with_null_vector(closure_lattice(lattice_code)));
}

// The operator sets of all tabulated settings, built once when first needed.
const std::vector<std::vector<Operator_Key>>& tabulated_operator_sets() {
  static std::vector<std::vector<Operator_Key>> sets;
  if (sets.empty()) {
    const Saved_Module_State saved;
    // A symbol that does not read still adds an empty set, which keeps position k equal to row k
    // of the settings table.
    for (const zst::Spgr_Info_Type& entry : zst::spgr_info_entries) sets.push_back(hall_operator_set(entry.hall_symbol));
  }
  return sets;
}

// The complete operator set of the record; empty when its operators or
// centring vectors are not held in twelfths.
std::vector<Operator_Key> record_operator_set(const Space_Group_Type& spacegroup) {
  const std::size_t m = std::min(static_cast<std::size_t>(std::max(spacegroup.Reduced_Ops, 0)),
                                 spacegroup.Operators.size());
  const std::vector<Vec3<int>> centring = centring_twelfths(spacegroup);
  // centring_twelfths leaves out vectors that are not held in twelfths, so a count other than the
  // stored vectors plus the null one shows that some were lost.
  if (!spacegroup.Centring_Vectors.empty() && centring.size() != spacegroup.Centring_Vectors.size() + 1) return {};
  return complete_operator_set(std::span<const Sym_Oper_Type>(spacegroup.Operators.data(), m),
                               spacegroup.Centric_Code, spacegroup.Centre_At, centring);
}

void take_setting(const zst::Spgr_Info_Type& entry, Space_Group_Type& spacegroup) {
  spacegroup.Number = entry.number;
  spacegroup.HM_Symbol = std::string(trimmed(entry.hm_symbol));
  spacegroup.Hall_Symbol = std::string(trimmed(entry.hall_symbol));
  // Clears the error state before the class look-ups, so an error present afterwards comes from
  // this row's point group index. An index out of range leaves the record's former class text in
  // place.
  init_err_symm();
  if (entry.laue_index >= 0 && static_cast<std::size_t>(entry.laue_index) < zst::laue_class.size())
    spacegroup.Laue_Class = std::string(trimmed(zst::laue_class[static_cast<std::size_t>(entry.laue_index)]));
  if (entry.point_group_index >= 0 && entry.point_group_index < 41)
    spacegroup.Point_Group = std::string(trimmed(zst::point_group[static_cast<std::size_t>(entry.point_group_index)]));
  else
    set_err_symm(" Point Group Number Incorrect");
  spacegroup.Table_Setting = std::string(trimmed(entry.setting_code));
  spacegroup.Setting_Type = "Tabulated Setting";
  for (int i = 0; i < 3; ++i) {
    // The box is stored in 24ths: its first three values fill column 0 and its last three column
    // 1, so 12 becomes 0.5.
    spacegroup.Asym_Unit(i, 0) = static_cast<float>(entry.asu_box[static_cast<std::size_t>(i)]) / 24.0f;
    spacegroup.Asym_Unit(i, 1) = static_cast<float>(entry.asu_box[static_cast<std::size_t>(i + 3)]) / 24.0f;
  }
}

}  // namespace

int find_hall_setting(std::string_view hall, int reduced_ops) {
  const int row = setting_of_hall_symbol(hall.substr(0, std::min(hall.size(), hall_length)));
  if (row < 0) return -1;
  // A match of the symbol alone is not enough: row 20 needs 2 reduced operators, so a record with
  // 4 gets -1, and set_tabulated_setting goes on to compare operators.
  for (const Family_Requirement& f : family_requirements)
    if (row >= f.first_row && row <= f.last_row && reduced_ops != f.reduced_ops) return -1;
  return row;
}

std::vector<Vec3<int>> centring_twelfths(const Space_Group_Type& spacegroup) {
  if (spacegroup.Centring_Vectors.empty()) {
    // The position in this string plus 1 is the lattice code, so P is 1 and F is 7; the order must
    // not change. A missing or unknown letter counts as P.
    constexpr std::string_view letters = "PABCIRF";
    const std::size_t code = spacegroup.Lattice_Letter.empty() ? 0 : letters.find(spacegroup.Lattice_Letter[0]);
    return with_null_vector(closure_lattice(code == std::string_view::npos ? 1 : static_cast<int>(code) + 1));
  }
  std::vector<Vec3<int>> vectors{Vec3<int>{}};
  for (const Vec3<float>& v : spacegroup.Centring_Vectors)
    if (const auto t = exact_twelfths(v)) vectors.push_back(*t);
  return vectors;
}

bool hall_reads_back(std::string_view hall, const Space_Group_Type& spacegroup) {
  const std::vector<Operator_Key> keys = record_operator_set(spacegroup);
  if (keys.empty()) return false;
  // Named, so that it lives until the function returns; a temporary would restore the state before
  // the Hall symbol is read.
  const Saved_Module_State saved;
  return generate_exactly(keys, hall_operator_set(hall));
}

int find_setting_by_operators(const Space_Group_Type& spacegroup) {
  const std::vector<Operator_Key> keys = record_operator_set(spacegroup);
  if (keys.empty()) return -1;
  const auto& sets = tabulated_operator_sets();
  // Whole sets must be equal here, so the reduced operators have to be complete and not merely
  // generate the group. Empty sets cannot match, as keys is not empty.
  for (std::size_t k = 0; k < sets.size(); ++k)
    if (sets[k] == keys) return static_cast<int>(k);
  return -1;
}

bool set_tabulated_setting(std::string_view hall, Space_Group_Type& spacegroup) {
  // The symbol look-up comes first because it is a quick search, whereas the first comparison of
  // operators builds the sets of the whole table.
  int row = find_hall_setting(hall, spacegroup.Reduced_Ops);
  if (row < 0) row = find_setting_by_operators(spacegroup);
  if (row >= 0) {
    take_setting(setting_row(row), spacegroup);
    return true;
  }
  // Number, Hall_Symbol, the classes and the asymmetric unit keep what the record held before.
  spacegroup.HM_Symbol = "Unknown";
  spacegroup.Table_Setting = "Gen.";
  spacegroup.Setting_Type = "Non-standard Setting";
  return false;
}

}  // namespace zorb_crystallographic_symmetry
