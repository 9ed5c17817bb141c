/*
 * Re-expresses a space group in another basis and origin, giving a record with real-valued
 * rotations. Matrix, origin and operator list are checked first; P and its inverse then travel
 * through the later steps in one Setting_Change. The new lattice is worked out next and passes
 * through shared state (lat_ch, nlat, ltr, inlat) into the record. Operators follow as reduced
 * ones, inversion partners and centring copies, and the generalised symbol is derived from that
 * list last. Failures are signalled through err_symm.
 */
#include "orbilab/symmetry/setting_transformation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/three_vectors.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/generator_symbols.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/seitz_symbols.hpp"
#include "orbilab/tables/symmetry_tables.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

namespace zmg = zorb_math_general;
namespace zsu = zorb_string_utilities;

constexpr float null_vector_sum = 0.0002f;
constexpr float inversion_at_origin_sum = 0.0006f;
constexpr std::size_t symbol_length = 20;
constexpr std::size_t hall_length = 16;
constexpr std::size_t setting_length = 90;
constexpr std::size_t generalised_symbol_length = 90;

float abs_sum(const Vec3<float>& v) { return std::abs(v[0]) + std::abs(v[1]) + std::abs(v[2]); }

float abs_difference_sum(const Vec3<float>& a, const Vec3<float>& b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The plain sum serves as a size because reduced components lie in [0, 1) and cannot cancel; an
// unreduced (1/2, -1/2, 0) would look null.
bool is_null(const Vec3<float>& reduced) { return reduced[0] + reduced[1] + reduced[2] < null_vector_sum; }

bool is_listed(const std::vector<Vec3<float>>& list, const Vec3<float>& v) {
  for (const auto& u : list)
    if (abs_difference_sum(u, v) < null_vector_sum) return true;
  return false;
}

void append_if_not_null(std::vector<Vec3<float>>& list, const Vec3<float>& v) {
  const Vec3<float> reduced = reduced_to_cell(v);
  if (!is_null(reduced)) list.push_back(reduced);
}

// The lattice points P^-1.(i, j, k) of the old lattice that fall inside the new
// cell; stops once n - 1 new vectors have been added.
void append_lattice_points(std::vector<Vec3<float>>& list, const Mat3<float>& p_inv, int n) {
  // Counted from the length at entry: with 3 vectors listed and n = 2 the search ends at 4. If
  // fewer new points exist, the loops run through their n^3 triples.
  const std::size_t target = list.size() + static_cast<std::size_t>(n) - 1;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        if (i == 0 && j == 0 && k == 0) continue;
        const Vec3<float> v = reduced_to_cell(
            orbilab::matvec(p_inv, Vec3<float>{static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)}));
        if (is_null(v) || is_listed(list, v)) continue;
        list.push_back(v);
        if (list.size() >= target) return;
      }
}

// Reduced operators of the new setting: the first of each transformed rotation.
void keep_reduced_operators(const Space_Group_Type& spg_in, const Setting_Change& change,
                            std::vector<NS_Sym_Oper_Type>& kept) {
  kept.push_back({orbilab::converted<float>(spg_in.Operators[0].Rotation), spg_in.Operators[0].Translation});
  for (int i = 1; i < spg_in.Reduced_Ops; ++i) {
    const Sym_Oper_Type& op = spg_in.Operators[static_cast<std::size_t>(i)];
    const Mat3<float> rot = change.rotation(op.Rotation);
    bool repeated = false;
    for (const auto& k : kept) repeated = repeated || zmg::equal_matrix_r(rot, k.Rotation, 3);
    // A rotation met again is dropped with its translation, so the result may have fewer reduced
    // operators than the input.
    if (!repeated) kept.push_back({rot, change.translation(op.Rotation, op.Translation)});
  }
}

void set_centre(const Space_Group_Type& spg_in, const Setting_Change& change, NS_Space_Group_Type& spg_out) {
  spg_out.Centric_Code = spg_in.Centric_Code;
  spg_out.Centre_At = spg_in.Centre_At;
  if (spg_in.Centric_Code != acentric) {
    const Sym_Oper_Type& inversion = spg_in.Operators[static_cast<std::size_t>(spg_in.Reduced_Ops)];
    const Vec3<float> t = change.translation(inversion.Rotation, inversion.Translation);
    if (abs_sum(t) > inversion_at_origin_sum) {
      spg_out.Centric_Code = centre_off_origin;
      spg_out.Centre_At = {t[0] / 2, t[1] / 2, t[2] / 2};
    } else {
      spg_out.Centric_Code = centre_at_origin;
      spg_out.Centre_At = {};
    }
  }
  spg_out.Centrosymmetry = spg_out.Centric_Code == acentric
                               ? std::string("Acentric")
                               : "Centric, -1 at " + zsu::frac_trans_2dig(spg_out.Centre_At);
}

// The kept operators, their inversion partners, then every centring copy.
void expand_operators(const std::vector<NS_Sym_Oper_Type>& kept, NS_Space_Group_Type& spg_out) {
  std::vector<NS_Sym_Oper_Type>& ops = spg_out.Operators;
  ops = kept;
  if (spg_out.Centric_Code != acentric) {
    const Vec3<float>& c = spg_out.Centre_At;
    // The product (-I, 2c)(R, t) is (-R, 2c - t): c = (1/4, 0, 0) and t = (0, 0, 1/2) give (1/2,
    // 0, 1/2) once reduced. With the identity first in kept, the inversion itself lands at index
    // Reduced_Ops, where generalised_symbol_generators looks for it.
    for (const auto& k : kept) {
      NS_Sym_Oper_Type inv{};
      for (int i = 0; i < 9; ++i)
        inv.Rotation.e[static_cast<std::size_t>(i)] = -k.Rotation.e[static_cast<std::size_t>(i)];
      inv.Translation = reduced_to_cell(
          Vec3<float>{2 * c[0] - k.Translation[0], 2 * c[1] - k.Translation[1], 2 * c[2] - k.Translation[2]});
      ops.push_back(inv);
    }
  }
  // Fixed before the list grows, so that centring copies are not copied again: 8 operators and 2
  // centring vectors give 16.
  const std::size_t base = ops.size();
  for (int l = 1; l < spg_out.Num_Centring; ++l) {
    const Vec3<float>& lv = spg_out.Centring_Vectors[static_cast<std::size_t>(l)];
    for (std::size_t e = 0; e < base; ++e) {
      // This reference points into ops: the new operator is complete before push_back can move the
      // storage, and t must not be read afterwards.
      const Vec3<float>& t = ops[e].Translation;
      ops.push_back({ops[e].Rotation, reduced_to_cell(Vec3<float>{t[0] + lv[0], t[1] + lv[1], t[2] + lv[2]})});
    }
  }
  spg_out.Multiplicity = static_cast<int>(ops.size());
  spg_out.Operator_Texts.clear();
  for (const auto& op : ops) spg_out.Operator_Texts.push_back(get_symsymbr(op.Rotation, op.Translation));
}

// An origin shift alone keeps the packed input symbol, since the flag concerns P and not the
// origin. The Hall symbol gets its prefix in both cases, which takes 5 of its 16 characters.
void set_symbols(const Space_Group_Type& spg_in, bool p_is_identity, NS_Space_Group_Type& spg_out) {
  const std::string packed = zsu::pack_string(spg_in.HM_Symbol);
  std::string hm = "From:" + std::string(zsu::trimmed(spg_in.HM_Symbol));
  if (p_is_identity)
    hm = packed;
  else if (spg_in.Number == 0)
    hm = "From:" + packed;
  spg_out.HM_Symbol = zsu::cut_to(hm, symbol_length);
  spg_out.Hall_Symbol = zsu::cut_to("From:" + std::string(zsu::trimmed(spg_in.Hall_Symbol)), hall_length);
}

Mat3<float> inversion_matrix() {
  Mat3<float> inversion{};
  for (int k = 0; k < 3; ++k) inversion(k, k) = -1.0f;
  return inversion;
}

bool holds_rotation(const std::vector<Mat3<float>>& rotations, const Mat3<float>& r) {
  return std::any_of(rotations.begin(), rotations.end(),
                     [&](const Mat3<float>& q) { return zmg::equal_matrix_r(q, r, 3); });
}

// The point group generated by the rotations; no crystallographic point group
// has more than 48, which also bounds a closure that rounding keeps open.
std::vector<Mat3<float>> rotation_closure(const std::vector<Mat3<float>>& generators) {
  constexpr std::size_t max_point_group = 48;
  std::vector<Mat3<float>> group{Mat3<float>::identity()};
  for (std::size_t i = 0; i < group.size() && group.size() < max_point_group; ++i)
    for (const Mat3<float>& g : generators) {
      const Mat3<float> product = orbilab::matmul(group[i], g);
      if (!holds_rotation(group, product)) group.push_back(product);
    }
  return group;
}

// Reduced operators that, with the lattice and the inversion of a centric
// group, generate the whole group: each time the one whose rotation enlarges
// the point group most, until every reduced rotation is in it.
std::vector<const NS_Sym_Oper_Type*> generating_operators(const NS_Space_Group_Type& spg) {
  const std::size_t m = static_cast<std::size_t>(spg.Reduced_Ops);
  std::vector<Mat3<float>> rotations;
  // Seeding with the inversion avoids choosing an operator that differs from a group member by -I
  // alone.
  if (spg.Centric_Code != acentric) rotations.push_back(inversion_matrix());
  std::vector<Mat3<float>> group = rotation_closure(rotations);
  // These pointers refer into spg.Operators and hold until that vector changes.
  std::vector<const NS_Sym_Oper_Type*> chosen;
  // Each further turn brings in a rotation from outside the group, so at most m - 1 operators are
  // chosen. For 222 without a centre the group grows from 1 to 2 to 4 with two operators; on a tie
  // the lowest index wins.
  while (true) {
    std::size_t best = m;
    std::vector<Mat3<float>> best_group;
    for (std::size_t i = 1; i < m; ++i) {
      if (holds_rotation(group, spg.Operators[i].Rotation)) continue;
      rotations.push_back(spg.Operators[i].Rotation);
      std::vector<Mat3<float>> candidate = rotation_closure(rotations);
      rotations.pop_back();
      if (candidate.size() > best_group.size()) best = i, best_group = std::move(candidate);
    }
    if (best == m) break;
    chosen.push_back(&spg.Operators[best]);
    rotations.push_back(spg.Operators[best].Rotation);
    group = std::move(best_group);
  }
  return chosen;
}

void set_generalised_symbol(NS_Space_Group_Type& spg_out) {
  const std::vector<std::string> gens = generalised_symbol_generators(spg_out);
  if (gens.empty()) return;
  const std::string symbol = get_gensymb_from_gener(gens);
  spg_out.Gen_Hall_Symbol = zsu::cut_to(symbol, generalised_symbol_length);
}

std::string setting_text(const Mat3<float>& trans_matrix, const Vec3<float>& origin, std::string_view matrix_kind) {
  const float det = zorb_math_3d::determ_a_r(trans_matrix);
  return std::string(zsu::cut_to(
      get_setting_info(trans_matrix, origin, matrix_kind) + " det: " + zsu::fixed_field(det, 6, 2), setting_length));
}

// Checked before the arithmetic because a NaN fails ordered comparisons: is_null would take it for
// a real vector.
bool is_finite_setting(const Mat3<float>& trans_matrix, const Vec3<float>& origin) {
  const auto finite = [](float v) { return std::isfinite(v); };
  if (std::all_of(trans_matrix.e.begin(), trans_matrix.e.end(), finite) &&
      std::all_of(origin.begin(), origin.end(), finite))
    return true;
  set_err_symm("Non-finite number in the change of setting");
  return false;
}

bool has_operator_list(const Space_Group_Type& spg) {
  // The max keeps a negative count from becoming a huge size_t. A centric group with 4 reduced
  // operators needs 5, the fifth being the inversion that set_centre reads.
  const std::size_t needed =
      static_cast<std::size_t>(std::max(spg.Reduced_Ops, 0)) + (spg.Centric_Code != acentric ? 1 : 0);
  if (spg.Reduced_Ops >= 1 && spg.Operators.size() >= needed) return true;
  set_err_symm("The space group holds " + std::to_string(spg.Operators.size()) + " operators for " +
               std::to_string(spg.Reduced_Ops) + " reduced ones");
  return false;
}

}  // namespace

std::vector<std::string> generalised_symbol_generators(const NS_Space_Group_Type& spg) {
  // The minus sign expresses an inversion at the origin; one elsewhere is added below as an
  // operator of its own, the partner of the identity.
  std::vector<std::string> gens{spg.Centric_Code == centre_at_origin ? "-" + spg.Lattice_Letter : spg.Lattice_Letter};
  std::vector<const NS_Sym_Oper_Type*> used;
  if (spg.Centric_Code == centre_off_origin) used.push_back(&spg.Operators[static_cast<std::size_t>(spg.Reduced_Ops)]);
  for (const NS_Sym_Oper_Type* op : generating_operators(spg)) used.push_back(op);
  for (const NS_Sym_Oper_Type* op : used) {
    // One non-integral rotation gives up the whole list, lattice symbol included, so that no
    // partial symbol is formed.
    if (!zmg::zbelongm(op->Rotation)) return {};
    gens.push_back(get_symsymbr(op->Rotation, op->Translation));
  }
  return gens;
}

// Other kinds, the empty default included, mean that the rows of M are the new basis vectors: a
// first row (1, 1, 0) becomes the first column of P.
Mat3<float> setting_p_matrix(const Mat3<float>& trans_matrix, std::string_view matrix_kind) {
  if (matrix_kind == "IT" || matrix_kind == "it") return trans_matrix;
  Mat3<float> p{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) p(i, j) = trans_matrix(j, i);
  return p;
}

Mat3<float> Setting_Change::rotation(const Mat3<int>& rot) const {
  return orbilab::matmul(p_inv, orbilab::matmul(orbilab::converted<float>(rot), p));
}

// The shift is added in the old basis and the sum then carried over by P^-1. A twofold axis along
// z with w = 0, origin (1/4, 0, 0) and a doubled gives -1/2, then -1/4, reduced to 3/4.
Vec3<float> Setting_Change::translation(const Mat3<int>& rot, const Vec3<float>& tr) const {
  Mat3<float> w_minus_i = orbilab::converted<float>(rot);
  for (int i = 0; i < 3; ++i) w_minus_i(i, i) -= 1.0f;
  const Vec3<float> shift = orbilab::matvec(w_minus_i, origin);
  return reduced_to_cell(orbilab::matvec(p_inv, Vec3<float>{tr[0] + shift[0], tr[1] + shift[1], tr[2] + shift[2]}));
}

std::optional<Setting_Change> prepare_setting_change(const Mat3<float>& trans_matrix, const Vec3<float>& origin,
                                                     const Space_Group_Type& spg, std::string_view matrix_kind,
                                                     std::string_view singular_message) {
  if (!is_finite_setting(trans_matrix, origin) || !has_operator_list(spg)) return std::nullopt;
  Setting_Change change;
  change.p = setting_p_matrix(trans_matrix, matrix_kind);
  change.origin = origin;
  change.det_m = zorb_math_3d::determ_a_r(trans_matrix);
  int ifail = 0;
  zorb_math_3d::matrix_inverse(change.p, change.p_inv, ifail);
  if (ifail == 0) return change;
  set_err_symm(singular_message);
  return std::nullopt;
}

std::vector<Vec3<float>> transformed_centring_candidates(const Space_Group_Type& spg, const Setting_Change& change) {
  // A determinant of 3 with 4 centring vectors counts as 12 points. Working in double and testing
  // the limit before the cast to int below keeps a huge determinant from overflowing.
  const double n = change.det_m > 1.0f ? std::round(static_cast<double>(change.det_m)) : 1.0;
  const double points = n * std::max(spg.Num_Centring, 1);
  if (points > max_lattice_vectors) {
    set_err_symm("The new cell would hold more than " + std::to_string(max_lattice_vectors) + " lattice points");
    // An empty list is also a valid answer for a primitive lattice, so callers must test err_symm
    // to tell the two apart.
    return {};
  }
  std::vector<Vec3<float>> list;
  const int old_vectors = std::min(spg.Num_Centring, static_cast<int>(spg.Centring_Vectors.size()));
  for (int l = 1; l < old_vectors; ++l)
    append_if_not_null(list, orbilab::matvec(change.p_inv, spg.Centring_Vectors[static_cast<std::size_t>(l)]));
  // Column j of P^-1 is the old basis vector j in the new basis. With a doubled, the first gives
  // (1/2, 0, 0) and the others reduce to zero and are left out. Repeats are not tested here.
  for (int j = 0; j < 3; ++j)
    append_if_not_null(list, Vec3<float>{change.p_inv(0, j), change.p_inv(1, j), change.p_inv(2, j)});
  if (n > 1) append_lattice_points(list, change.p_inv, static_cast<int>(n));
  return list;
}

void setting_change_nonconv(const Mat3<float>& trans_matrix, const Vec3<float>& origin, const Space_Group_Type& spg_in,
                            NS_Space_Group_Type& spg_out, std::string_view matrix_kind) {
  init_err_symm();
  spg_out = NS_Space_Group_Type{};
  const std::optional<Setting_Change> change = prepare_setting_change(
      trans_matrix, origin, spg_in, matrix_kind, "Inversion Matrix Failed on: Setting_Change_NonConv");
  if (!change) return;
  std::vector<Vec3<float>> centring = transformed_centring_candidates(spg_in, *change);
  if (err_symm) return;
  int count = static_cast<int>(centring.size());
  const std::string letter = get_centring_vectors(count, centring);
  if (err_symm) return;
  // latsym sets the shared lattice read below through lat_ch, nlat, ltr and inlat, so no other
  // lattice call may come between.
  latsym(letter, count, centring);
  if (err_symm) return;

  // Gathered in a local record and moved out at the end, so that the early returns leave spg_out
  // at its default.
  NS_Space_Group_Type result;
  result.Number = spg_in.Number;
  result.Crystal_System = spg_in.Crystal_System;
  result.Laue_Class = spg_in.Laue_Class;
  result.Point_Group = spg_in.Point_Group;
  result.Num_Generators = spg_in.Num_Generators;
  result.Setting_Type = setting_text(trans_matrix, origin, matrix_kind);
  result.Lattice_Letter = std::string(1, lat_ch);
  result.Lattice_Symbol =
      (spg_in.Lattice_Symbol.empty() ? std::string(" ") : spg_in.Lattice_Symbol.substr(0, 1)) + lat_ch;
  result.Num_Centring = nlat;
  result.Centring_Vectors.assign(ltr.begin(), ltr.begin() + nlat);
  result.Bravais_Lattice = std::string(zsu::trimmed(zorb_symmetry_tables::latt[static_cast<std::size_t>(inlat - 1)]));
  std::vector<NS_Sym_Oper_Type> kept;
  keep_reduced_operators(spg_in, *change, kept);
  // The order matters: set_centre settles the centre that expand_operators uses for the partners,
  // and the generalised symbol needs the expanded list together with Reduced_Ops.
  result.Reduced_Ops = static_cast<int>(kept.size());
  set_centre(spg_in, *change, result);
  expand_operators(kept, result);
  set_symbols(spg_in, zmg::equal_matrix_r(change->p, Mat3<float>::identity(), 3), result);
  set_generalised_symbol(result);
  spg_out = std::move(result);
}

}  // namespace zorb_crystallographic_symmetry
