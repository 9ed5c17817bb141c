#include "orbilab/symmetry/crystal_classes.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <vector>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/three_vectors.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/operator_labels.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/tables/symmetry_tables.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

namespace tables = zorb_symmetry_tables;
using zorb_string_utilities::trimmed;
using zorb_string_utilities::without_leading_blanks;

// Table entries that are other spellings of an earlier entry, and the code they stand for.
struct Alias {
  int entry;
  int code;
};
constexpr std::array<Alias, 2> laue_aliases{{{15, 13}, {16, 14}}};
constexpr std::array<Alias, 3> point_group_aliases{{{40, 36}, {41, 39}, {42, 23}}};

template <std::size_t N, std::size_t M>
int code_of_symbol(std::string_view symbol, const std::array<std::string_view, N>& table,
                   const std::array<Alias, M>& aliases) {
  for (std::size_t i = 0; i < N; ++i) {
    if (symbol != table[i]) continue;
    const int entry = static_cast<int>(i) + 1;
    for (const Alias& alias : aliases)
      if (alias.entry == entry) return alias.code;
    return entry;
  }
  return 0;
}

// Counts of the rotation kinds -6..6, indexed by kind + 6.
class Kind_Counts {
 public:
  void add(int kind) { ++n_[static_cast<std::size_t>(kind + 6)]; }
  int operator()(int kind) const { return n_[static_cast<std::size_t>(kind + 6)]; }
  int axes(int order) const { return (*this)(order) + (*this)(-order); }
  int total() const {
    int sum = 0;
    for (const int n : n_) sum += n;
    return sum;
  }

 private:
  std::array<int, 13> n_{};
};

// The label-table row of a rotation: the entry for a proper match, the row of
// minus the entry (24 + e cubic, e - 12 hexagonal) for an improper one, 0 when
// the look-up fails.
int label_number(const Mat3<int>& rot, bool hexagonal_range) {
  const int first = hexagonal_range ? first_hexagonal_entry : first_cubic_entry;
  const int last = hexagonal_range ? last_hexagonal_entry : last_cubic_entry;
  int entry = 0;
  searchop(rot, first, last, entry);
  if (entry >= 0) return entry;
  return hexagonal_range ? -entry - 12 : 24 - entry;
}

// The label number of the first operator of the given kind, -1 when there is none.
int first_label_of_kind(const Space_Group_Type& group, int count, int kind, bool hexagonal_range) {
  for (int i = 0; i < count; ++i) {
    const Mat3<int>& rot = group.Operators[static_cast<std::size_t>(i)].Rotation;
    if (axes_rotation(rot) == kind) return label_number(rot, hexagonal_range);
  }
  return -1;
}

// Whether the first operator of the given kind has a label number in [low, high].
// The range holds every equivalent axis of one orientation, so the answer does
// not depend on which of them the list gives first.
bool first_of_kind_in(const Space_Group_Type& group, int count, int kind, bool hexagonal_range, int low, int high) {
  const int number = first_label_of_kind(group, count, kind, hexagonal_range);
  return number >= low && number <= high;
}

struct Classes {
  std::string_view laue;
  std::string_view pg;
};

constexpr int kind_two_fold = 2;
constexpr int kind_mirror = -2;

Classes cubic(const Kind_Counts& n, int total, bool no_centre) {
  if (total == 12) return {"m-3", no_centre ? "23" : "m-3"};
  if (total != 24) return {};
  if (!no_centre) return {"m-3m", "m-3m"};
  if (n(4) == 6) return {"m-3m", "432"};
  if (n(-4) == 6) return {"m-3m", "-43m"};
  return {"m-3m", ""};
}

// Every basis vector goes onto plus or minus another one.
bool permutes_basis(const Mat3<int>& rot) {
  for (int column = 0; column < 3; ++column) {
    int non_zero = 0;
    for (int row = 0; row < 3; ++row) non_zero += rot(row, column) != 0;
    if (non_zero != 1) return false;
  }
  return true;
}

// The primitive lattice vector along the axis of a proper two-fold rotation:
// each column of I + R lies along it.
Vec3<int> two_fold_axis(const Mat3<int>& rot) {
  for (int column = 0; column < 3; ++column) {
    Vec3<int> v{rot(0, column), rot(1, column), rot(2, column)};
    v[static_cast<std::size_t>(column)] += 1;
    const int g = std::gcd(std::gcd(v[0], v[1]), v[2]);
    if (g == 0) continue;
    for (int& c : v) c /= g;
    return v;
  }
  return {};
}

// A three-fold rotation or rotoinversion along a body diagonal of the cell.
bool three_fold_along_body_diagonal(const Mat3<int>& rot) {
  return std::abs(axes_rotation(rot)) == 3 && permutes_basis(proper_part(rot));
}

// The first rotation of the list whose kind has the given order, in its proper form.
std::optional<Mat3<int>> first_proper_of_order(const Space_Group_Type& group, int count, int order) {
  for (int i = 0; i < count; ++i) {
    const Mat3<int>& rot = group.Operators[static_cast<std::size_t>(i)].Rotation;
    if (std::abs(axes_rotation(rot)) == order) return proper_part(rot);
  }
  return std::nullopt;
}

// How the two-fold axes (or mirror normals) of a trigonal group of six rotations
// lie. With the three-fold along a body diagonal the group is on rhombohedral
// axes. Otherwise a two-fold along v and its image under the three-fold span
// the whole lattice plane normal to the axis when v is a shortest vector of it
// (a, b, a+b: the class -3m1), a sublattice of index 3 when v is along a-b,
// a+2b or 2a+b (-31m); the index is the content of the cross product.
enum class Trigonal_Axes { rhombohedral, two_folds_along_a, two_folds_along_a_minus_b };

Trigonal_Axes trigonal_axes(const Space_Group_Type& group, int count) {
  const Mat3<int> three_fold = first_proper_of_order(group, count, 3).value_or(Mat3<int>{});
  if (three_fold_along_body_diagonal(three_fold)) return Trigonal_Axes::rhombohedral;
  const Vec3<int> v = two_fold_axis(first_proper_of_order(group, count, 2).value_or(Mat3<int>{}));
  const Vec3<int> span = zorb_math_3d::cross_product_in(v, orbilab::matvec(three_fold, v));
  const int index = std::gcd(std::gcd(span[0], span[1]), span[2]);
  return index == 3 ? Trigonal_Axes::two_folds_along_a_minus_b : Trigonal_Axes::two_folds_along_a;
}

// Trigonal with six rotations: the Laue class names the axes, the point group
// marks only the orientation along a-b ("312", "31m", "-31m").
Classes trigonal_six(const Space_Group_Type& group, int count, const Kind_Counts& n, bool no_centre) {
  struct Orientation {
    Classes rotations, mirrors, centric;
  };
  // In the order of Trigonal_Axes.
  static constexpr std::array<Orientation, 3> orientations{{
      {{"-3m R", "32"}, {"-3m R", "3m"}, {"-3m R", "-3m"}},
      {{"-3m1", "32"}, {"-3m1", "3m"}, {"-3m1", "-3m"}},
      {{"-31m", "312"}, {"-31m", "31m"}, {"-31m", "-31m"}},
  }};
  const Orientation& o = orientations[static_cast<std::size_t>(trigonal_axes(group, count))];
  if (!no_centre) return o.centric;
  if (n(2) == 3) return o.rotations;
  if (n(-2) == 3) return o.mirrors;
  return {o.centric.laue, ""};
}

Classes trigonal(const Space_Group_Type& group, int count, const Kind_Counts& n, int total, bool no_centre) {
  if (total == 3) {
    const bool on_rhombohedral_axes =
        three_fold_along_body_diagonal(first_proper_of_order(group, count, 3).value_or(Mat3<int>{}));
    return {on_rhombohedral_axes ? "-3 R" : "-3", no_centre ? "3" : "-3"};
  }
  if (total == 6) return trigonal_six(group, count, n, no_centre);
  return {};
}

// The tetragonal and hexagonal classes, told apart by the order of their principal axis.
struct Principal_Axis_Family {
  int order;
  std::string_view laue_cyclic;       // "4/m"
  std::string_view laue_dihedral;     // "4/mmm"
  std::string_view pg_rotation;       // "4"
  std::string_view pg_rotoinversion;  // "-4"
  std::string_view pg_axes;           // "422", with dihedral_two_folds two-fold rotations
  int dihedral_two_folds;
  std::string_view pg_mirrors;        // "4mm", with polar_mirrors mirrors
  int polar_mirrors;
  // With the rotoinversion, the first operator of this kind whose label number
  // lies in [low, high] gives pg_oriented, any other pg_other.
  int orientation_kind;
  bool hexagonal_range;
  int low;
  int high;
  std::string_view pg_oriented;
  std::string_view pg_other;
};

// Mirrors normal to a and b (rows 27, 28) make -4m2; two-folds along a, b and
// a+b (entries 31-33) make -62m.
constexpr Principal_Axis_Family tetragonal_family{4, "4/m", "4/mmm", "4", "-4", "422", 5, "4mm", 4,
                                                  kind_mirror, false, 27, 28, "-4m2", "-42m"};
constexpr Principal_Axis_Family hexagonal_family{6, "6/m", "6/mmm", "6", "-6", "622", 7, "6mm", 6,
                                                 kind_two_fold, true, 31, 33, "-62m", "-6m2"};

Classes principal_axis(const Space_Group_Type& group, int count, const Kind_Counts& n, int total, bool no_centre,
                       const Principal_Axis_Family& f) {
  const int k = f.order;
  if (total == k) {
    if (!no_centre) return {f.laue_cyclic, f.laue_cyclic};
    return {f.laue_cyclic, n(k) == 2 ? f.pg_rotation : n(-k) == 2 ? f.pg_rotoinversion : ""};
  }
  if (total != 2 * k) return {};
  if (!no_centre) return {f.laue_dihedral, f.laue_dihedral};
  std::string_view pg;
  if (n(-k) == 2)
    pg = first_of_kind_in(group, count, f.orientation_kind, f.hexagonal_range, f.low, f.high) ? f.pg_oriented
                                                                                             : f.pg_other;
  if (n(k) == 2 && n(2) == f.dihedral_two_folds) pg = f.pg_axes;
  if (n(k) == 2 && n(-2) == f.polar_mirrors) pg = f.pg_mirrors;
  return {f.laue_dihedral, pg};
}

Classes monoclinic(const Kind_Counts& n, bool no_centre) {
  return {"2/m", !no_centre ? "2/m" : n(2) == 1 ? "2" : n(-2) == 1 ? "m" : ""};
}

// With two mirrors the single two-fold names the orientation: along a 2mm, along b m2m.
Classes orthorhombic(const Space_Group_Type& group, int count, const Kind_Counts& n, bool no_centre) {
  if (!no_centre) return {"mmm", "mmm"};
  if (n(2) == 3) return {"mmm", "222"};
  if (n(-2) != 2) return {"mmm", ""};
  if (first_of_kind_in(group, count, kind_two_fold, false, 4, 4)) return {"mmm", "2mm"};
  if (first_of_kind_in(group, count, kind_two_fold, false, 3, 3)) return {"mmm", "m2m"};
  return {"mmm", "mm2"};
}

Classes classify(const Space_Group_Type& group, int count, const Kind_Counts& n) {
  const bool no_centre = group.Centric_Code == Centric_Codes::acentric;
  const int total = n.total();
  if (n.axes(3) == 8) return cubic(n, total, no_centre);
  if (n.axes(6) == 2) return principal_axis(group, count, n, total, no_centre, hexagonal_family);
  if (n.axes(3) == 2) return trigonal(group, count, n, total, no_centre);
  if (n.axes(4) == 2) return principal_axis(group, count, n, total, no_centre, tetragonal_family);
  if (n.axes(2) == 1) return monoclinic(n, no_centre);
  if (n.axes(2) == 3) return orthorhombic(group, count, n, no_centre);
  if (total == 1) return {"-1", no_centre ? "1" : "-1"};
  return {};
}

}  // namespace

int get_laue_num(std::string_view text) {
  return code_of_symbol(trimmed(without_leading_blanks(text)), tables::laue_class, laue_aliases);
}

void get_laue_str(int number, std::string& text) {
  init_err_symm();
  if (number < 1 || number > static_cast<int>(tables::laue_class.size())) {
    set_err_symm(" Laue Number Incorrect");
    return;
  }
  text = tables::laue_class[static_cast<std::size_t>(number - 1)];
}

int get_pointgroup_num(std::string_view text) {
  const std::string_view symbol = without_leading_blanks(text).substr(0, 5);
  return code_of_symbol(trimmed(symbol), tables::point_group, point_group_aliases);
}

void get_pointgroup_str(int number, std::string& text) {
  init_err_symm();
  // The last entry, "-3m1", is a look-up alias only.
  if (number < 1 || number > static_cast<int>(tables::point_group.size()) - 1) {
    set_err_symm(" Point Group Number Incorrect");
    return;
  }
  text = tables::point_group[static_cast<std::size_t>(number - 1)];
}

void get_laue_pg(const Space_Group_Type& group, std::string& laue, std::string& pg) {
  laue.clear();
  pg.clear();
  init_err_symm();
  const int count = std::min(group.Reduced_Ops, static_cast<int>(group.Operators.size()));
  if (count <= 0) {
    set_err_symm(" No symmetry operators are given");
    return;
  }
  Kind_Counts n;
  for (int i = 0; i < count; ++i) {
    const int kind = axes_rotation(group.Operators[static_cast<std::size_t>(i)].Rotation);
    if (kind == 0) {
      set_err_symm(" Rotation Not Determined");
      return;
    }
    n.add(kind);
  }
  const Classes classes = classify(group, count, n);
  laue = classes.laue;
  pg = classes.pg;
}

void get_crystal_system_r_op(std::span<const Mat3<int>> rots, int& system_code, char& family_letter) {
  system_code = 1;
  Kind_Counts n;
  for (const Mat3<int>& rot : rots) {
    const int kind = axes_rotation(rot);
    if (kind == 0) {
      set_err_symm(" Axes rotation wrong");
      return;
    }
    n.add(kind);
  }
  struct Rule {
    int order;
    int axes;
    int code;
    char letter;
  };
  static constexpr std::array<Rule, 6> rules{
      {{3, 8, 7, 'c'}, {6, 2, 6, 'h'}, {3, 2, 5, 'h'}, {4, 2, 4, 't'}, {2, 1, 2, 'm'}, {2, 3, 3, 'o'}}};
  for (const Rule& rule : rules) {
    if (n.axes(rule.order) != rule.axes) continue;
    system_code = rule.code;
    family_letter = rule.letter;
    return;
  }
  family_letter = 'a';
}

void get_crystal_system_r_st(std::span<const std::string> texts, int& system_code, char& family_letter) {
  std::vector<Mat3<int>> rots(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) read_xsym(texts[i], 0, rots[i]);
  get_crystal_system_r_op(rots, system_code, family_letter);
}

std::string lattice_symbol_of(char family_letter, char lattice_letter, std::span<const Mat3<int>> rots) {
  if (family_letter == 'h' && lattice_letter == 'P' &&
      std::any_of(rots.begin(), rots.end(), three_fold_along_body_diagonal))
    return "hR";
  return {family_letter, lattice_letter};
}

}  // namespace zorb_crystallographic_symmetry
