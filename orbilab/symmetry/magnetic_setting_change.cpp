/*
 * Rewrites a magnetic space group for new axes and a new origin. The setting text becomes a matrix
 * P, its inverse Q and an origin shift, and may be turned into its inverse before use. Q then
 * carries over the centring vectors, P and Q together carry over the operators, and vectors gained
 * by a larger cell multiply the operators. The result counts only if the number of distinct
 * operators equals the old multiplicity times the determinant. Every refusal raises err_symm and
 * hands back a reset record.
 */
#include "orbilab/symmetry/magnetic_setting_change.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orbilab/mathematics/expressions.hpp"
#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/three_vectors.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/operator_text.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

using zorb_math_general::equal_matrix_r;
using zorb_math_general::equal_vector_r;

// Sums of components (or of component differences) below this are null.
constexpr float null_sum = 0.0002f;
// New centring vectors the lattice state can hold besides the null vector.
constexpr std::size_t max_new_centring = max_lattice_vectors - 1;

// An operator of the new setting before its rotation is rounded.
struct Collected_Operator {
  // The rotation stays real so that it can be tested for integrality and compared before
  // store_operators rounds it. The sign is the time reversal, +1 or -1, and multiplies the moment
  // matrix later.
  Mat3<float> rotation{};
  Vec3<float> translation{};
  int sign = 1;
};

Mat3<int> rounded(const Mat3<float>& a) {
  Mat3<int> r{};
  // A plain cast would cut 0.99999 down to 0; rounding to the nearest integer absorbs the error of
  // the matrix products.
  for (std::size_t k = 0; k < a.e.size(); ++k) r.e[k] = static_cast<int>(std::lround(a.e[k]));
  return r;
}

// This serves as a null test only for vectors without negative components, which is why callers
// reduce to the cell first: (0.5, -0.5, 0) sums to 0 but is not null.
float component_sum(const Vec3<float>& v) { return v[0] + v[1] + v[2]; }

// The components are compared as they stand, without wrapping around the cell, so both vectors
// must have been reduced in the same way.
float distance_sum(const Vec3<float>& a, const Vec3<float>& b) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

Vec3<float> column(const Mat3<float>& a, int j) { return {a(0, j), a(1, j), a(2, j)}; }

// The setting as read: P has the new basis vectors as columns, Q = P^-1,
// origin the shift in the old coordinates.
struct Setting {
  // The members depend on each other: whoever replaces p must also replace q, origin and det, as
  // record_transformations does.
  Mat3<float> p{};
  Mat3<float> q{};
  Vec3<float> origin{};
  float det = 0.0f;
};

bool is_blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// Only trailing blanks are removed. The npos case returns an empty string for a text of blanks.
std::string trimmed(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

// The inverse change as a setting text: the inverse of M, then the shift -Q.p.
std::string inverse_setting_text(const Setting& s) {
  // For P = diag(2, 1, 1) and an origin of (1/2, 0, 0), Q halves the first component, so the way
  // back has the shift (-1/4, 0, 0).
  Vec3<float> shift = orbilab::matvec(s.q, s.origin);
  for (float& c : shift) c = -c;
  std::string origin = zorb_string_utilities::frac_trans_2dig(shift);
  // The first and last characters enclose the fraction text and are dropped, because the setting
  // text puts the bare shift after the ";".
  origin = origin.substr(1, origin.size() - 2);
  origin.erase(0, origin.find_first_not_of(' '));
  // Setting texts hold the new axes as rows, the transpose of P, so the inverse is also written
  // from the transpose of Q.
  return zorb_string_utilities::get_symb_from_mat(orbilab::transposed(s.q), "abc") + ";" + origin;
}

std::string with_determinant(std::string_view text, float det) {
  return trimmed(text) + " -> det: " + zorb_string_utilities::fixed_field(det, 8, 4);
}

// Reads the setting text; fails through err_symm with the call's message.
std::optional<Setting> read_setting(std::string_view text) {
  if (is_blank(text)) {
    set_err_symm(" => The string containing the setting change is empty!");
    return std::nullopt;
  }
  Setting s;
  Mat3<float> m{};
  zorb_string_utilities::get_transf(text, m, s.origin);
  s.det = zorb_math_3d::determ_a_r(m);
  // A negative determinant would change the handedness of the axes. Zero passes this test and is
  // left to the inversion below, which reports failure through ifail.
  if (s.det < 0.0f) {
    set_err_symm(" => The transformation matrix should have a positive determinant!");
    return std::nullopt;
  }
  s.p = orbilab::transposed(m);
  int ifail = 0;
  zorb_math_3d::matrix_inverse(s.p, s.q, ifail);
  if (ifail != 0) {
    set_err_symm(" => Wrong setting! Inversion Matrix Failed in Setting_Change_MagGroup!");
    return std::nullopt;
  }
  return s;
}

// Records the transformation texts; with inverse true the setting becomes
// the way back.
void record_transformations(std::string_view text, const std::optional<bool>& inverse, Setting& s,
                            Magnetic_Space_Group_Type& g) {
  // The way back is written from s before anything is swapped, since the last branch below
  // overwrites s.
  const std::string back = with_determinant(inverse_setting_text(s), 1.0f / s.det);
  // In each case the change that is applied belongs to Trans_From_Standard and its inverse to
  // Trans_To_Standard. Without a direction from the caller, only the latter is recorded and the
  // former stays empty.
  if (!inverse) {
    g.Trans_To_Standard = back;
    return;
  }
  const std::string given = with_determinant(text, s.det);
  if (!*inverse) {
    g.Trans_To_Standard = back;
    g.Trans_From_Standard = given;
    return;
  }
  g.Trans_From_Standard = back;
  g.Trans_To_Standard = given;
  // The shift needs the old Q, so it is computed before the swap. The determinant turns over with
  // the matrices: 4 becomes 0.25.
  const Vec3<float> shift = orbilab::matvec(s.q, s.origin);
  std::swap(s.p, s.q);
  s.origin = {-shift[0], -shift[1], -shift[2]};
  s.det = 1.0f / s.det;
}

// The vector must already be reduced to the cell. Duplicates are not looked for here.
void append_if_not_null(std::vector<Vec3<float>>& list, const Vec3<float>& v) {
  if (component_sum(v) >= null_sum) list.push_back(v);
}

bool already_listed(const std::vector<Vec3<float>>& list, const Vec3<float>& v) {
  return std::any_of(list.begin(), list.end(), [&](const Vec3<float>& w) { return distance_sum(v, w) < null_sum; });
}

// The lattice points that a larger cell adds, as Q.(i, j, k) modulo 1.
void append_cell_points(const Setting& s, std::vector<Vec3<float>>& list) {
  const long m = std::lround(s.det);
  // A cell m times as large holds m points for each old one, and one of these is the null vector,
  // hence m - 1 additions at most. Points that the columns of Q already gave are skipped, so the
  // grid may run out before the target is reached.
  const std::size_t target = list.size() + static_cast<std::size_t>(m) - 1;
  for (long i = 0; i < m; ++i)
    for (long j = 0; j < m; ++j)
      for (long k = 0; k < m; ++k) {
        if (list.size() >= target) return;
        // For an integral P, det times Q is integral too, so indices from 0 to m - 1 reach every
        // point modulo 1. With P = diag(2, 2, 1) the columns of Q have given (1/2, 0, 0) and (0,
        // 1/2, 0), and the grid adds (1/2, 1/2, 0).
        const Vec3<float> v = reduced_to_cell(orbilab::matvec(s.q, {float(i), float(j), float(k)}));
        if (component_sum(v) < null_sum || already_listed(list, v)) continue;
        list.push_back(v);
      }
}

// The centring vectors of the new cell, made the current lattice; nullopt
// when they do not fit the lattice state.
std::optional<std::vector<Vec3<float>>> new_centring(const Setting& s, const Magnetic_Space_Group_Type& old,
                                                     std::string& letter) {
  std::vector<Vec3<float>> list;
  const std::size_t old_count =
      std::min(old.Centring_Vectors.size(), static_cast<std::size_t>(std::max(old.Num_Centring, 0)));
  // Index 0 is the null vector and is skipped. The origin shift plays no part, since a pure
  // translation does not depend on the origin. These vectors go in first because new_operators
  // counts on the old ones leading the list.
  for (std::size_t i = 1; i < old_count; ++i)
    append_if_not_null(list, reduced_to_cell(orbilab::matvec(s.q, old.Centring_Vectors[i])));
  // The columns of Q are the old basis vectors in the new axes. In a larger cell some become
  // fractional and so turn into centring vectors; whole ones reduce to null and are dropped.
  for (int j = 0; j < 3; ++j) append_if_not_null(list, reduced_to_cell(column(s.q, j)));
  if (s.det > 1.0f) {
    // This bound comes before the grid search, whose work grows with the cube of the determinant.
    if (s.det > static_cast<float>(max_lattice_vectors)) return std::nullopt;
    append_cell_points(s, list);
  }
  int n = static_cast<int>(list.size());
  letter = get_centring_vectors(n, list);
  if (err_symm || list.size() > max_new_centring) return std::nullopt;
  // The current lattice is set here, before the operators are checked, so a change refused later
  // has already replaced it.
  latsym(letter, n, list);
  return list;
}

// The sign is part of the comparison: a translation and the same translation with time reversal
// are two operators.
bool same_operator(const Collected_Operator& a, const Collected_Operator& b) {
  return a.sign == b.sign && equal_matrix_r(a.rotation, b.rotation, 3) &&
         equal_vector_r(a.translation, b.translation, 3);
}

// Appends unless already collected; false when the collection would outgrow capacity.
bool collect(std::vector<Collected_Operator>& ops, const Collected_Operator& op, std::size_t capacity) {
  // The search for a duplicate comes before the capacity test, so a full collection still accepts
  // a repeat. With a capacity of 8, a ninth distinct operator is what returns false.
  if (std::any_of(ops.begin(), ops.end(), [&](const Collected_Operator& o) { return same_operator(o, op); }))
    return true;
  if (ops.size() >= capacity) return false;
  ops.push_back(op);
  return true;
}

// The phase must be near +1 or -1. A phase of 0 would give sign 0 and a null moment matrix in
// store_operators.
int sign_of(float phase) { return static_cast<int>(std::lround(phase)); }

// Old operator i in the new setting, (Q.W.P, Q.(w + (W - E).p)) modulo 1.
Collected_Operator transformed(const Setting& s, const Magnetic_Space_Group_Type& old, std::size_t i) {
  // This follows from x' = Q.(x - p). For an inversion at the old origin with unchanged axes and p
  // = (1/4, 0, 0), (W - E).p is (-1/2, 0, 0), which reduces to (1/2, 0, 0).
  const Mat3<float> w = orbilab::converted<float>(old.Operators[i].Rotation);
  Mat3<float> w_minus_e = w;
  for (int k = 0; k < 3; ++k) w_minus_e(k, k) -= 1.0f;
  Vec3<float> shifted = orbilab::matvec(w_minus_e, s.origin);
  for (std::size_t k = 0; k < 3; ++k) shifted[k] += old.Operators[i].Translation[k];
  return {orbilab::matmul(orbilab::matmul(s.q, w), s.p), reduced_to_cell(orbilab::matvec(s.q, shifted)),
          sign_of(old.Mag_Operators[i].Phase)};
}

// A rotation that is not integral in the new setting has no place in the
// record; rounding it would give an operator that is no symmetry of the group.
bool has_integral_rotations(const Setting& s, const Magnetic_Space_Group_Type& old) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(old.Multiplicity); ++i) {
    // A fourfold axis along c fails with P = diag(2, 1, 1): the new rotation holds the element
    // -1/2, because the two axes it exchanges no longer have the same length.
    if (zorb_math_general::zbelongm(transformed(s, old, i).rotation)) continue;
    set_err_symm(" => Error! Operator " + std::to_string(i + 1) + " (" +
                 get_symsymbi(old.Operators[i].Rotation, old.Operators[i].Translation) +
                 ") has no integral rotation in the new setting");
    return false;
  }
  return true;
}

// The old operators in the new setting; the identity that leads the list
// stays the identity and stays first.
bool collect_transformed(const Setting& s, const Magnetic_Space_Group_Type& old, std::size_t capacity,
                         std::vector<Collected_Operator>& ops) {
  // The capacity is the expected multiplicity, so an excess stops the collection at once and a
  // shortfall is left to the size test in new_operators.
  for (std::size_t i = 0; i < static_cast<std::size_t>(old.Multiplicity); ++i)
    if (!collect(ops, transformed(s, old, i), capacity)) return false;
  return true;
}

// Combines the collected operators with the centring vectors that the new cell adds.
bool add_new_translations(const std::vector<Vec3<float>>& list, std::size_t first_new, std::size_t capacity,
                          std::vector<Collected_Operator>& ops) {
  // The size is fixed before the loops so that only the operators collected so far are combined,
  // not those appended on the way.
  const std::size_t base = ops.size();
  for (std::size_t t = first_new; t < list.size(); ++t)
    for (std::size_t j = 0; j < base; ++j) {
      // A copy is needed, since collect may append to ops and so move its elements in memory.
      Collected_Operator op = ops[j];
      for (std::size_t k = 0; k < 3; ++k) op.translation[k] += list[t][k];
      op.translation = reduced_to_cell(op.translation);
      if (!collect(ops, op, capacity)) return false;
    }
  return true;
}

void store_operators(const std::vector<Collected_Operator>& ops, Magnetic_Space_Group_Type& g) {
  for (const Collected_Operator& op : ops) {
    const Mat3<int> rotation = rounded(op.rotation);
    // The determinant is +1 or -1 and enters because moments are axial vectors. Inversion with
    // time reversal has d = -1 and sign = -1, so the factor is +1 and the moment matrix equals the
    // rotation.
    const int d = static_cast<int>(std::lround(zorb_math_3d::determ_a_r(op.rotation)));
    Mat3<int> moment = rotation;
    for (int& e : moment.e) e *= d * op.sign;
    g.Operators.push_back({rotation, op.translation});
    g.Mag_Operators.push_back({moment, static_cast<float>(op.sign)});
    // Identity with time reversal is an anti-translation. It is listed whatever its translation, a
    // null one included.
    if (rotation == Mat3<int>::identity() && op.sign == -1) g.Anti_Centring_Vectors.push_back(op.translation);
  }
  g.Num_Anti_Centring = static_cast<int>(g.Anti_Centring_Vectors.size());
}

void set_centrosymmetry(Magnetic_Space_Group_Type& g) {
  Mat3<int> minus_e{};
  for (int k = 0; k < 3; ++k) minus_e(k, k) = -1;
  for (std::size_t i = 0; i < g.Operators.size(); ++i) {
    // Inversion combined with time reversal does not count as a centre here. The first plain
    // inversion in the list decides, and the search stops there.
    if (g.Operators[i].Rotation != minus_e || g.Mag_Operators[i].Phase <= 0.0f) continue;
    const Vec3<float>& t = g.Operators[i].Translation;
    if (std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]) < 0.001f) {
      g.Centric_Code = centre_at_origin;
      g.Centrosymmetry = "Centrosymmetric, -1@the origin";
    } else {
      g.Centric_Code = centre_off_origin;
      g.Centrosymmetry = "Centrosymmetric, -1 not @the origin";
      // The centre is the point that x -> -x + t leaves in place, which is t/2: a translation of
      // (1/2, 0, 0) puts it at (1/4, 0, 0).
      g.Centre_At = {0.5f * t[0], 0.5f * t[1], 0.5f * t[2]};
    }
    return;
  }
  g.Centric_Code = acentric;
  g.Centrosymmetry = "Non-Centrosymmetric";
}

// "(x,y,z;u,v,w)" splits at the ";"; the moment form "x,y,z mx,my,mz +1" at
// its first blank, the moment text keeping the time-reversal sign.
void set_texts(Magnetic_Space_Group_Type& g) {
  for (std::size_t i = 0; i < g.Operators.size(); ++i) {
    const std::string symbol = get_shubnikov_operator_symbol(g.Operators[i].Rotation, g.Mag_Operators[i].Rotation,
                                                             g.Operators[i].Translation, g.Moment_Notation);
    if (g.Moment_Notation) {
      // The bounds by symbol.size() keep substr in range if the separator is not found.
      const std::size_t blank = std::min(symbol.find(' '), symbol.size());
      g.Operator_Texts.push_back(symbol.substr(0, blank));
      g.Mag_Operator_Texts.push_back(symbol.substr(std::min(blank + 1, symbol.size())));
    } else {
      const std::size_t semicolon = std::min(symbol.find(';'), symbol.size());
      const std::string moment = trimmed(symbol.substr(std::min(semicolon + 1, symbol.size())));
      // In "(x,y,z;u,v,w)" the semicolon is at position 6, so 5 characters from position 1 give
      // "x,y,z". The last character of the rest, the closing bracket, is cut on the next line.
      // This form carries no time-reversal sign, which then stands only in Mag_Operators.
      g.Operator_Texts.push_back(symbol.substr(1, semicolon - std::min<std::size_t>(1, semicolon)));
      g.Mag_Operator_Texts.push_back(moment.substr(0, moment.empty() ? 0 : moment.size() - 1));
    }
  }
}

// Trans_To_Parent, Trans_From_Parent, Unified_Symbol and Laue_Class are not carried over, so they
// stay empty in the new record.
void copy_identity(const Magnetic_Space_Group_Type& old, Magnetic_Space_Group_Type& g) {
  g.Shubnikov_Number = old.Shubnikov_Number;
  g.BNS_Number = old.BNS_Number;
  g.OG_Number = old.OG_Number;
  g.BNS_Symbol = old.BNS_Symbol;
  g.OG_Symbol = old.OG_Symbol;
  g.Mag_Type = old.Mag_Type;
  g.Parent_Number = old.Parent_Number;
  g.Parent_Symbol = old.Parent_Symbol;
  g.Moment_Notation = old.Moment_Notation;
  g.Crystal_System = old.Crystal_System;
  g.Setting_Flag = false;
}

// Later loops index both lists up to Multiplicity without a test of their own, so this must pass
// before they run. Longer lists are allowed; the surplus is ignored.
bool holds_its_operators(const Magnetic_Space_Group_Type& g) {
  const auto m = static_cast<std::size_t>(std::max(g.Multiplicity, 0));
  return m >= 1 && g.Operators.size() >= m && g.Mag_Operators.size() >= m;
}

// The operators of the new setting, or nullopt when they are not exactly
// the expected multiplicity.
std::optional<std::vector<Collected_Operator>> new_operators(const Setting& s, const Magnetic_Space_Group_Type& old,
                                                             const std::vector<Vec3<float>>& list,
                                                             std::size_t expected) {
  std::vector<Collected_Operator> ops;
  if (!collect_transformed(s, old, expected, ops)) return std::nullopt;
  // The count includes the null vector, which list leaves out. The minimum of 1 keeps old_centring
  // - 1 from wrapping below zero.
  const std::size_t old_centring = static_cast<std::size_t>(std::max(old.Num_Centring, 1));
  // With no added centring vector there is nothing to multiply by, so the old multiplicity must
  // already be the expected one.
  if (list.size() + 1 <= old_centring) {
    // Otherwise the first old_centring - 1 entries are skipped, since the old operators already
    // contain those translations: 0 entries for a primitive cell, 1 for a cell with one centring
    // vector.
    if (static_cast<std::size_t>(old.Multiplicity) != expected) return std::nullopt;
  } else if (!add_new_translations(list, old_centring - 1, expected, ops)) {
    return std::nullopt;
  }
  if (ops.size() != expected) return std::nullopt;
  return ops;
}

// The group in the new setting, or nothing with err_symm raised.
std::optional<Magnetic_Space_Group_Type> changed_group(std::string_view setting,
                                                       const Magnetic_Space_Group_Type& group,
                                                       const std::optional<bool>& inverse) {
  std::optional<Setting> s = read_setting(setting);
  if (!s) return std::nullopt;
  Magnetic_Space_Group_Type new_group;
  // This may replace s by its inverse, so it has to come before every use of P, Q or the
  // determinant.
  record_transformations(setting, inverse, *s, new_group);

  std::string letter;
  const std::optional<std::vector<Vec3<float>>> list = new_centring(*s, group, letter);
  if (!list) {
    // Each failure of new_centring ends in this message, including an error raised while the
    // centring vectors were worked out.
    set_err_symm(" => Error! The new cell needs more centring vectors than the lattice can hold (191)");
    return std::nullopt;
  }
  new_group.Lattice_Type = letter;
  new_group.Lattice_Symbol = letter;
  new_group.Num_Centring = static_cast<int>(list->size()) + 1;
  new_group.Centring_Vectors.push_back({0.0f, 0.0f, 0.0f});
  new_group.Centring_Vectors.insert(new_group.Centring_Vectors.end(), list->begin(), list->end());
  new_group.Mag_Point_Group = group.Mag_Point_Group;
  // A determinant of 2 and 8 operators give 16. The product is rounded because the determinant is
  // real and may come from a division.
  const long expected = std::lround(s->det * static_cast<float>(group.Multiplicity));
  new_group.Multiplicity = static_cast<int>(expected);

  if (!holds_its_operators(group)) {
    set_err_symm(" => Error! The magnetic group holds fewer operators than its multiplicity");
    return std::nullopt;
  }
  if (!has_integral_rotations(*s, group)) return std::nullopt;
  // An expected count of 0 leaves no capacity, so the first operator is already refused.
  const auto ops = new_operators(*s, group, *list, static_cast<std::size_t>(std::max(expected, 0L)));
  if (!ops) {
    set_err_symm(" => Error! The total multiplicity has not been recovered");
    return std::nullopt;
  }
  // The order matters from here on: the centrosymmetry and the texts are read from the stored
  // operators, and set_texts also needs the Moment_Notation that copy_identity brings over.
  store_operators(*ops, new_group);
  copy_identity(group, new_group);
  set_centrosymmetry(new_group);
  new_group.Reduced_Ops = group.Reduced_Ops;
  set_texts(new_group);
  return new_group;
}

// A refused change leaves new_group as reset: a multiplicity or lattice
// without the operators would describe no group.
void change_setting(std::string_view setting, const Magnetic_Space_Group_Type& group,
                    Magnetic_Space_Group_Type& new_group, const std::optional<bool>& inverse) {
  // The flag is cleared first because new_centring tests it, and an error left from an earlier
  // call would refuse a valid change.
  init_err_symm();
  std::optional<Magnetic_Space_Group_Type> changed = changed_group(setting, group, inverse);
  // The result is complete before it is assigned, so group and new_group may be the same object.
  new_group = changed ? std::move(*changed) : Magnetic_Space_Group_Type{};
}

}  // namespace

// The setting is applied as given, and only the way back is recorded, in Trans_To_Standard.
void setting_change_maggroup(std::string_view setting, const Magnetic_Space_Group_Type& group,
                             Magnetic_Space_Group_Type& new_group) {
  change_setting(setting, group, new_group, std::nullopt);
}

// With inverse true the setting text describes the way back, so its inverse is what gets applied.
// Both standard transformations are recorded in either case.
void setting_change_maggroup(std::string_view setting, const Magnetic_Space_Group_Type& group,
                             Magnetic_Space_Group_Type& new_group, bool inverse) {
  change_setting(setting, group, new_group, inverse);
}

}  // namespace zorb_crystallographic_symmetry
