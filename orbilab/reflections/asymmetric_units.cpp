#include "orbilab/reflections/asymmetric_units.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/reflections/reflection_arithmetic.hpp"

namespace zorb_reflections_utilities {

// One region: how h is normalised (with the index order that decides the
// sign), the test of the normalised triple (none: every one is accepted), the
// printed rule. Where a region differs from its printed text, the region is
// the one that holds exactly one member of every set of equivalents, inside
// the box hkl_gen walks for the class.
struct Laue_Region {
  enum class Normalisation { first_nonzero_positive, absolute_values };
  std::string_view symbol;
  Normalisation normalisation;
  Vec3<int> sign_order;
  bool (*accepts)(int h, int k, int l);
  std::string_view rule;
};

namespace {

using Normalisation = Laue_Region::Normalisation;
using zorb_string_utilities::l_case;
using zorb_string_utilities::trimmed;
using zorb_string_utilities::without_leading_blanks;

enum class Laue_Row : int {
  triclinic, monoclinic_b, monoclinic_c, monoclinic_a, orthorhombic, tetragonal_low,
  tetragonal_high, trigonal_low, trigonal_m1, trigonal_1m, hexagonal_low, hexagonal_high,
  cubic_low, cubic_high, rhombohedral_low, rhombohedral_high
};

// The rows of the Laue classes on their conventional axes; the two of the
// rhombohedral axes follow them.
constexpr std::size_t named_rows = 14;

constexpr Vec3<int> hkl_order{0, 1, 2};
constexpr auto by_sign = Normalisation::first_nonzero_positive;

constexpr std::string_view rule_3 = "hkl: h+k>0, l>0    hk0: h>0, k>=0";
constexpr std::string_view rule_3m = "hkl: h >=0  h >=k  and   hhl: h >=0, l >=0";

// In rhombohedral axes the threefold axis permutes h, k and l cyclically (the
// twofold axes of -3m swap two of them): h is the representative when it is
// the lexicographic maximum of those permutations of h and -h.
template <std::size_t N>
bool largest_permutation(const Vec3<int>& h, const std::array<Vec3<int>, N>& permutations) {
  for (const Vec3<int>& p : permutations)
    if (p > h || Vec3<int>{-p[0], -p[1], -p[2]} > h) return false;
  return true;
}
bool largest_cyclic(int h, int k, int l) {
  return largest_permutation({h, k, l}, std::array<Vec3<int>, 2>{{{k, l, h}, {l, h, k}}});
}
bool largest_any_order(int h, int k, int l) {
  const std::array<Vec3<int>, 5> others{{{k, l, h}, {l, h, k}, {k, h, l}, {h, l, k}, {l, k, h}}};
  return largest_permutation({h, k, l}, others);
}

constexpr std::array<Laue_Region, named_rows + 2> laue_regions{{
    {"-1", by_sign, {2, 0, 1}, nullptr,  //
     "hkl: l >=0    hk0: h >=0    0k0: k >=0"},
    {"2/m", by_sign, {2, 1, 0},
     [](int h, int k, int l) { return (l != 0 && k >= 0) || (l == 0 && h >= 0); },
     "hkl: k >=0, l >=0   hk0: h >=0"},
    {"2/m", by_sign, {2, 1, 0},
     [](int h, int k, int l) { return (k > 0 && l >= 0) || (k == 0 && h >= 0); },
     "hkl: k >=0, l >=0   h0l: h >=0"},
    // Not the text: k >= 0 on l = 0, since (h, k, 0) and (h, -k, 0) are equivalent.
    {"2/m", by_sign, {0, 2, 1},  //
     [](int, int k, int l) { return l > 0 || (l == 0 && k >= 0); },
     "hkl: h >=0, l >=0   0kl: l >=0"},
    {"mmm", Normalisation::absolute_values, hkl_order, nullptr,  //
     "hkl: h >=0, k >=0, l >=0"},
    {"4/m", by_sign, hkl_order,
     [](int h, int k, int l) { return l >= 0 && ((h == 0 && k >= 0) || (h > 0 && k > 0)); },
     "hkl: h >=0, l >=0 with k >=0 if h =0 and k >0 if h >0"},
    {"4/mmm", by_sign, hkl_order,  //
     [](int h, int k, int l) { return h >= k && k >= 0 && l >= 0; },
     "hkl: h >=0, k >=0, l >=0 and h >=k"},
    {"-3", by_sign, hkl_order,
     [](int h, int k, int l) {
       return (h == 0 && k == 0 && l > 0) || (h + k > 0 && l > 0) || (h > 0 && k >= 0 && l == 0);
     },
     rule_3},
    // Not the text: (h, h, l) and (h, h, -l) are equivalent, and so are (h, k, l)
    // and (h, -h-k, -l); l > 0 takes the whole 60-degree sector, hk0 half of it.
    {"-3m", by_sign, hkl_order,
     [](int h, int k, int l) { return (l > 0 && h >= 0 && k >= 0) || (l == 0 && h >= k && k >= 0); },
     rule_3m},
    {"-31m", by_sign, hkl_order,
     [](int h, int k, int l) { return (h >= k && k > 0) || (k == 0 && h >= 0 && l >= 0); },
     "hkl: h >=0, h >=k >0   and  h0l: h >=0, l >=0"},
    {"6/m", by_sign, hkl_order,
     [](int h, int k, int l) { return l >= 0 && ((h > 0 && k > 0) || (h == 0 && k >= 0)); },
     "hkl: h > 0, k > 0, l >=0   and  0kl: k >=0, l >=0"},
    {"6/mmm", by_sign, hkl_order,  //
     [](int h, int k, int l) { return h >= k && k >= 0 && l >= 0; },
     "hkl: h >=0, k >=0, l >=0 with h >=k"},
    {"m-3", by_sign, hkl_order,
     [](int h, int k, int l) { return (k == l && l >= 0 && h >= l) || (h > l && k > l && l >= 0); },
     "hkl: h > l, k > l, l >=0  and   hkk: k >=0, h >=k"},
    {"m-3m", by_sign, hkl_order,  //
     [](int h, int k, int l) { return h >= k && k >= l && l >= 0; },
     "hkl: h >=0, k >=0, l >=0 with h >=k  and k >=l"},
    // Rhombohedral axes, reached by number with the setting "R"; they print the
    // rule of the hexagonal axes, as stored.
    {"-3 R", by_sign, hkl_order, largest_cyclic, rule_3},
    {"-3m R", by_sign, hkl_order, largest_any_order, rule_3m},
}};

const Laue_Region& region(Laue_Row row) { return laue_regions[static_cast<std::size_t>(row)]; }

Vec3<int> absolute_values(const Vec3<int>& h) { return {std::abs(h[0]), std::abs(h[1]), std::abs(h[2])}; }

Vec3<int> sign_normalised(const Vec3<int>& h, const Vec3<int>& order) {
  for (int i : order) {
    if (h[i] > 0) return h;
    if (h[i] < 0) return {-h[0], -h[1], -h[2]};
  }
  return h;
}

Vec3<int> representative(const Vec3<int>& h, const Laue_Region& rule) {
  // An index of the lowest integer has no negative: no representative.
  if (std::find(h.begin(), h.end(), std::numeric_limits<int>::min()) != h.end()) return {};
  if (rule.normalisation == Normalisation::absolute_values) return absolute_values(h);
  const Vec3<int> normalised = sign_normalised(h, rule.sign_order);
  if (rule.accepts == nullptr || rule.accepts(normalised[0], normalised[1], normalised[2])) return normalised;
  return {};
}

// The first region of the symbol, as the Laue-text route chooses; 2/m
// thereby takes unique axis b. The space-group record names -3m on
// hexagonal axes "-3m1" and the rhombohedral axes by their rows' symbols.
const Laue_Region* region_of_symbol(std::string_view symbol) {
  if (symbol == "-3m1") return &region(Laue_Row::trigonal_m1);
  for (const Laue_Region& r : laue_regions)
    if (r.symbol == symbol) return &r;
  return nullptr;
}

Laue_Row monoclinic_row(char axis) {
  if (axis == 'a') return Laue_Row::monoclinic_a;
  if (axis == 'c') return Laue_Row::monoclinic_c;
  return Laue_Row::monoclinic_b;
}

// The Laue row of a tabulated number.
Laue_Row row_of_number(int number, std::string_view table_setting) {
  const bool rhombohedral = has_rhombohedral_axes(table_setting);
  if (number <= 2) return Laue_Row::triclinic;
  if (number <= 15)
    return monoclinic_row(unique_axis_letter(table_setting, Setting_Text_Reading::past_leading_blank));
  if (number <= 74) return Laue_Row::orthorhombic;
  if (number <= 88) return Laue_Row::tetragonal_low;
  if (number <= 142) return Laue_Row::tetragonal_high;
  if (number <= 148) return rhombohedral ? Laue_Row::rhombohedral_low : Laue_Row::trigonal_low;
  if (number <= 167) {
    if (rhombohedral) return Laue_Row::rhombohedral_high;
    return is_trigonal_31m(number) ? Laue_Row::trigonal_1m : Laue_Row::trigonal_m1;
  }
  if (number <= 176) return Laue_Row::hexagonal_low;
  if (number <= 194) return Laue_Row::hexagonal_high;
  if (number <= 206) return Laue_Row::cubic_low;
  return Laue_Row::cubic_high;
}

constexpr int number_without_region = 231;

// The region of the group: by number for 1..230, none for 231, else by the
// Laue-class text.
const Laue_Region* region_of_group(const Space_Group_Type& spg) {
  if (spg.Number >= 1 && spg.Number <= 230) return &region(row_of_number(spg.Number, spg.Table_Setting));
  if (spg.Number == number_without_region) return nullptr;
  return region_of_symbol(trimmed(spg.Laue_Class));
}

// The class procedures' reading of a Laue text, accepted only among its rows.
Vec3<int> class_representative(const Vec3<int>& h, std::string_view laue, std::size_t width,
                               std::initializer_list<Laue_Row> rows) {
  const std::string symbol = l_case(trimmed(without_leading_blanks(laue).substr(0, width)));
  for (Laue_Row row : rows)
    if (region(row).symbol == symbol) return representative(h, region(row));
  return {};
}

}  // namespace

bool has_rhombohedral_axes(std::string_view table_setting) {
  return unique_axis_letter(table_setting, Setting_Text_Reading::past_leading_blank) == 'R';
}

bool is_trigonal_31m(int number) {
  for (int n : {149, 151, 153, 157, 159, 162, 163})
    if (n == number) return true;
  return false;
}

char unique_axis_letter(std::string_view table_setting, Setting_Text_Reading reading) {
  std::string_view text = table_setting;
  if (reading == Setting_Text_Reading::past_leading_blank) {
    text = text.substr(0, 2);
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return text.empty() ? ' ' : text.front();
}

Vec3<int> asu_hkl(const Vec3<int>& h, const Space_Group_Type& spg) { return Group_Asu(spg)(h); }

Group_Asu::Group_Asu(const Space_Group_Type& spg) : region_(region_of_group(spg)) {}

Vec3<int> Group_Asu::operator()(const Vec3<int>& h) const {
  return region_ ? representative(h, *region_) : Vec3<int>{};
}

bool Group_Asu::chooses_sign() const {
  return region_ == nullptr || region_->normalisation == Normalisation::first_nonzero_positive;
}

Vec3<int> asu_hkl_triclinic(const Vec3<int>& h) { return representative(h, region(Laue_Row::triclinic)); }

Vec3<int> asu_hkl_monoclinic(const Vec3<int>& h, std::string_view axis) {
  const std::string letter = l_case(without_leading_blanks(axis).substr(0, 1));
  if (letter.empty()) return representative(h, region(Laue_Row::monoclinic_b));
  if (letter != "a" && letter != "b" && letter != "c") return {};
  return representative(h, region(monoclinic_row(letter.front())));
}

Vec3<int> asu_hkl_orthorhombic(const Vec3<int>& h) {
  return representative(h, region(Laue_Row::orthorhombic));
}

Vec3<int> asu_hkl_tetragonal(const Vec3<int>& h, std::string_view laue) {
  return class_representative(h, laue, 5, {Laue_Row::tetragonal_low, Laue_Row::tetragonal_high});
}

Vec3<int> asu_hkl_trigonal(const Vec3<int>& h, std::string_view laue) {
  return class_representative(h, laue, 4,
                              {Laue_Row::trigonal_low, Laue_Row::trigonal_m1, Laue_Row::trigonal_1m});
}

Vec3<int> asu_hkl_hexagonal(const Vec3<int>& h, std::string_view laue) {
  return class_representative(h, laue, 5, {Laue_Row::hexagonal_low, Laue_Row::hexagonal_high});
}

Vec3<int> asu_hkl_cubic(const Vec3<int>& h, std::string_view laue) {
  return class_representative(h, laue, 4, {Laue_Row::cubic_low, Laue_Row::cubic_high});
}

Vec3<int> get_hequiv_asu(const Vec3<int>& h, const Space_Group_Type& spg) {
  const int n = std::min<int>(spg.Reduced_Ops, static_cast<int>(spg.Operators.size()));
  const Group_Asu asu(spg);
  Vec3<int> image = h;
  for (int i = 0; i < n; ++i) {
    image = hr_i(h, spg.Operators[static_cast<std::size_t>(i)].Rotation);
    const Vec3<int> r = asu(image);
    if (r != Vec3<int>{}) return r;
  }
  return image;
}

void write_asu(const Space_Group_Type& spg, std::ostream& out) {
  const Laue_Region* rule = region_of_group(spg);
  if (rule == nullptr && spg.Number != number_without_region) {
    set_err_refl(" SpaceGroup Laue Wrong");
    return;
  }
  const std::string line = fmt::format(" [{:<5.5}]  {}", spg.Laue_Class, rule ? rule->rule : "");
  out << " => Reciprocal Asymmetric Unit \n" << fmt::format("   {:<120.120}\n", line);
}

}  // namespace zorb_reflections_utilities
