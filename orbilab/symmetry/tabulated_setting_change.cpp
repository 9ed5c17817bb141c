#include "orbilab/symmetry/tabulated_setting_change.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/exact_fraction.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/tables/symmetry_tables.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

using Frac3 = std::array<Fraction, 3>;

// x -> rot x + tr with exact coefficients.
struct Exact_Op {
  std::array<Frac3, 3> rot{};
  Frac3 tr{};
};

Exact_Op identity_op() {
  Exact_Op op;
  for (int i = 0; i < 3; ++i) op.rot[i][i] = 1;
  return op;
}

// a after b.
Exact_Op product(const Exact_Op& a, const Exact_Op& b) {
  Exact_Op ab;
  for (int i = 0; i < 3; ++i) {
    ab.tr[i] = a.tr[i];
    for (int k = 0; k < 3; ++k) {
      ab.tr[i] = ab.tr[i] + a.rot[i][k] * b.tr[k];
      for (int j = 0; j < 3; ++j) ab.rot[i][j] = ab.rot[i][j] + a.rot[i][k] * b.rot[k][j];
    }
  }
  return ab;
}

// Cofactor inverse; nothing for a singular rotation.
std::optional<Exact_Op> exact_inverse(const Exact_Op& op) {
  const auto& m = op.rot;
  const auto cofactor = [&m](int i, int j) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
    return m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
  };
  const Fraction det = m[0][0] * cofactor(0, 0) + m[0][1] * cofactor(0, 1) + m[0][2] * cofactor(0, 2);
  if (det.is_zero()) return std::nullopt;
  Exact_Op inv;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) inv.rot[i][j] = cofactor(j, i) / det;
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) inv.tr[i] = inv.tr[i] - inv.rot[i][k] * op.tr[k];
  return inv;
}

Fraction in_24ths(float u) { return Fraction::of(std::lround(24.0 * static_cast<double>(u)), 24); }

// The translation rounded to 24ths, the working precision of the change.
Exact_Op exact_of(const Mat3<int>& rot, const Vec3<float>& tr) {
  Exact_Op op;
  for (int i = 0; i < 3; ++i) {
    op.tr[i] = in_24ths(tr[i]);
    for (int j = 0; j < 3; ++j) op.rot[i][j] = rot(i, j);
  }
  return op;
}

bool integral_rotation(const Exact_Op& op) {
  for (const auto& row : op.rot)
    for (const auto& x : row)
      if (!x.is_integer()) return false;
  return true;
}

Mat3<int> integer_rotation(const Exact_Op& op) {
  Mat3<int> rot{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rot(i, j) = static_cast<int>(op.rot[i][j].num);
  return rot;
}

// Integer rotation, translation reduced into [0, 1) whatever its size.
Sym_Oper_Type reduced_operator(const Exact_Op& op) {
  Sym_Oper_Type out;
  out.Rotation = integer_rotation(op);
  for (int i = 0; i < 3; ++i) out.Translation[i] = (op.tr[i] - op.tr[i].floor()).to_float();
  return out;
}

std::string triplet_of(const Exact_Op& op) {
  Vec3<float> tr{};
  for (int i = 0; i < 3; ++i) tr[i] = op.tr[i].to_float();
  if (integral_rotation(op)) return get_symsymbi(integer_rotation(op), tr);
  Mat3<float> rot{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rot(i, j) = op.rot[i][j].to_float();
  return get_symsymbr(rot, tr);
}

// Position in the list IT, ML, KO, BC, ZA; -1 for another code.
int setting_index(std::string_view code) {
  constexpr std::array<std::string_view, 5> codes{"IT", "ML", "KO", "BC", "ZA"};
  for (std::size_t k = 0; k < codes.size(); ++k)
    if (codes[k] == code) return static_cast<int>(k);
  return -1;
}

// The table text of setting index 1..4 for the group's number.
std::string tabulated_text(int number, int setting) {
  const auto& entry = zorb_symmetry_tables::system_equiv[static_cast<std::size_t>(number - 1)];
  const std::array<std::string_view, 4> texts{entry.ml, entry.kov, entry.bc, entry.zak};
  return std::string(texts[static_cast<std::size_t>(setting - 1)]);
}

// Two characters, upper-cased, blank-padded.
std::string code_field(std::string_view code) {
  std::string field(code.substr(0, 2));
  field.resize(2, ' ');
  zorb_string_utilities::ucase(field);
  return field;
}

// A table text for a message, without the leading blank some entries keep.
std::string shown(const std::string& text) {
  const auto start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

struct Transformation {
  Exact_Op forward, backward;
};

// The transformation and its exact inverse; a singular one raises
// "Inversion Matrix Failed", an unreadable one keeps the reader's error.
std::optional<Transformation> read_transformation(std::string_view text) {
  Mat3<int> rot{};
  Vec3<float> tr{};
  read_xsym(text, 0, rot, &tr);
  const bool unreadable = err_symm;
  const Exact_Op forward = exact_of(rot, tr);
  const auto backward = exact_inverse(forward);
  if (!backward) {
    set_err_symm("Inversion Matrix Failed");
    return std::nullopt;
  }
  if (unreadable) return std::nullopt;
  return Transformation{forward, *backward};
}

// Operators held, never more than the multiplicity says.
std::size_t operator_count(const Space_Group_Type& spg) {
  return std::min(static_cast<std::size_t>(std::max(spg.Multiplicity, 0)), spg.Operators.size());
}

// The group's own lattice: the translations of its operators without rotation
// (the record's centring vectors may belong to the setting before a change).
bool is_lattice_translation(const Frac3& v, const Space_Group_Type& spg) {
  const Mat3<int> identity{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
  const std::size_t count = operator_count(spg);
  for (std::size_t k = 0; k < count; ++k) {
    if (spg.Operators[k].Rotation != identity) continue;
    bool integral = true;
    for (int i = 0; i < 3; ++i) integral = integral && (v[i] - in_24ths(spg.Operators[k].Translation[i])).is_integer();
    if (integral) return true;
  }
  return false;
}

// The new basis vectors, in the old coordinates, are the columns of the inverse.
bool keeps_lattice(const Exact_Op& inverse, const Space_Group_Type& spg) {
  for (int j = 0; j < 3; ++j) {
    const Frac3 column{inverse.rot[0][j], inverse.rot[1][j], inverse.rot[2][j]};
    if (!is_lattice_translation(column, spg)) return false;
  }
  return true;
}

// S W S^-1 for every operator, or nothing when a rotation is not integral.
std::optional<std::vector<Sym_Oper_Type>> conjugated_operators(const Space_Group_Type& spg, const Exact_Op& s,
                                                               const Exact_Op& s_inverse) {
  const std::size_t count = operator_count(spg);
  std::vector<Sym_Oper_Type> ops;
  ops.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const Sym_Oper_Type& w = spg.Operators[k];
    const Exact_Op changed = product(product(s, exact_of(w.Rotation, w.Translation)), s_inverse);
    if (!integral_rotation(changed)) return std::nullopt;
    ops.push_back(reduced_operator(changed));
  }
  return ops;
}

}  // namespace

void setting_change_conv(std::string_view code1, std::string_view code2, Space_Group_Type& spg,
                         std::string& transformation_text, std::string& inverse_text) {
  init_err_symm();
  zorb_symmetry_tables::set_system_equiv();
  const std::string from = code_field(code1), to = code_field(code2);
  transformation_text.clear();
  inverse_text.clear();
  if (from == "  " || to == "  ") return set_err_symm(" Blank Option");
  if (spg.Number < 1 || spg.Number > 230) return set_err_symm(" Space Group Not Defined...");
  const std::string description = ("Changed from " + from + " to " + to).substr(0, 90);
  spg.Setting_Type = std::string(zorb_string_utilities::trimmed(description));
  if (from == to) return;

  const int from_index = setting_index(from), to_index = setting_index(to);
  Transformation first{identity_op(), identity_op()}, second = first;
  if (from_index == 0) {
    if (to_index > 0) transformation_text = tabulated_text(spg.Number, to_index);
    const auto t = read_transformation(transformation_text);
    if (!t) return;
    first = *t;
  } else if (from_index > 0 && to_index >= 0) {
    transformation_text = tabulated_text(spg.Number, from_index);
    const auto t = read_transformation(transformation_text);
    if (!t) return;
    first = {t->backward, t->forward};
    if (to_index > 0) {
      transformation_text = tabulated_text(spg.Number, to_index);
      const auto u = read_transformation(transformation_text);
      if (!u) return;
      second = *u;
    }
  }
  inverse_text = triplet_of(second.backward);

  const Exact_Op s = product(second.forward, first.forward);
  const Exact_Op s_inverse = product(first.backward, second.backward);
  if (!keeps_lattice(s_inverse, spg))
    return set_err_symm(" The new basis vectors are not lattice translations of the group: " +
                        shown(transformation_text));
  const auto ops = conjugated_operators(spg, s, s_inverse);
  if (!ops) return set_err_symm(" The changed rotations are not integral: " +
                        shown(transformation_text));
  if (spg.Operator_Texts.size() < ops->size()) spg.Operator_Texts.resize(ops->size());
  for (std::size_t k = 0; k < ops->size(); ++k) {
    spg.Operators[k] = (*ops)[k];
    spg.Operator_Texts[k] = get_symsymbi((*ops)[k].Rotation, (*ops)[k].Translation);
  }
}

}  // namespace zorb_crystallographic_symmetry
