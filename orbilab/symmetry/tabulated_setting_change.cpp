#include "orbilab/symmetry/tabulated_setting_change.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/crystal_classes.hpp"
#include "orbilab/symmetry/exact_fraction.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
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

Fraction cofactor(const std::array<Frac3, 3>& m, int i, int j) {
  const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
  return m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
}

Fraction determinant(const std::array<Frac3, 3>& m) {
  return m[0][0] * cofactor(m, 0, 0) + m[0][1] * cofactor(m, 0, 1) + m[0][2] * cofactor(m, 0, 2);
}

// Cofactor inverse; nothing for a singular rotation.
std::optional<Exact_Op> exact_inverse(const Exact_Op& op) {
  const Fraction det = determinant(op.rot);
  if (det.is_zero()) return std::nullopt;
  Exact_Op inv;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) inv.rot[i][j] = cofactor(op.rot, j, i) / det;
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

// Each component taken into [0, 1), whatever its size.
Frac3 reduced(const Frac3& v) {
  Frac3 r;
  for (int i = 0; i < 3; ++i) r[i] = v[i] - v[i].floor();
  return r;
}

Frac3 sum(const Frac3& a, const Frac3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

Vec3<float> to_float(const Frac3& v) { return {v[0].to_float(), v[1].to_float(), v[2].to_float()}; }

// Integer rotation, translation reduced into [0, 1).
Sym_Oper_Type reduced_operator(const Exact_Op& op) { return {integer_rotation(op), to_float(reduced(op.tr))}; }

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
std::optional<std::vector<Exact_Op>> conjugated_operators(const Space_Group_Type& spg, const Exact_Op& s,
                                                          const Exact_Op& s_inverse) {
  const std::size_t count = operator_count(spg);
  std::vector<Exact_Op> ops;
  ops.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const Sym_Oper_Type& w = spg.Operators[k];
    ops.push_back(product(product(s, exact_of(w.Rotation, w.Translation)), s_inverse));
    if (!integral_rotation(ops.back())) return std::nullopt;
  }
  return ops;
}

// An integral rotation of determinant +1 or -1 maps whole cells onto whole
// cells: the lattice keeps its description (up to the order of the axes).
bool changes_cell(const Exact_Op& s) {
  return !integral_rotation(s) || (determinant(s.rot) != Fraction(1) && determinant(s.rot) != Fraction(-1));
}

bool is_identity(const std::array<Frac3, 3>& rot) { return rot == identity_op().rot; }

bool is_inversion(const std::array<Frac3, 3>& rot) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (rot[i][j] != Fraction(i == j ? -1 : 0)) return false;
  return true;
}

std::array<Frac3, 3> negated(std::array<Frac3, 3> rot) {
  for (auto& row : rot)
    for (auto& x : row) x = Fraction(0) - x;
  return rot;
}

bool holds(const std::vector<Frac3>& list, const Frac3& v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// The translations of the group's lattice seen from the new cell, modulo whole
// new cells: the old basis vectors (columns of S) and the translations of the
// operators without rotation, closed under addition, the null vector first.
// Nothing when they outnumber the lattice capacity.
std::optional<std::vector<Frac3>> lattice_in_new_cell(const Exact_Op& s, const std::vector<Exact_Op>& ops) {
  std::vector<Frac3> generators;
  for (int j = 0; j < 3; ++j) generators.push_back(reduced({s.rot[0][j], s.rot[1][j], s.rot[2][j]}));
  for (const Exact_Op& op : ops)
    if (is_identity(op.rot)) generators.push_back(reduced(op.tr));
  std::vector<Frac3> lattice{Frac3{}};
  for (std::size_t i = 0; i < lattice.size(); ++i)
    for (const Frac3& g : generators) {
      const Frac3 v = reduced(sum(lattice[i], g));
      if (holds(lattice, v)) continue;
      if (lattice.size() == static_cast<std::size_t>(max_lattice_vectors)) return std::nullopt;
      lattice.push_back(v);
    }
  return lattice;
}

// The lattice letter of the new cell and its centring vectors in the order of
// the operators' centring blocks: those of the letter when it is a
// conventional one, the closure's own (lattice Z) otherwise.
std::string name_lattice(std::vector<Frac3>& lattice) {
  std::vector<Vec3<float>> vectors;
  for (std::size_t k = 1; k < lattice.size(); ++k) vectors.push_back(to_float(lattice[k]));
  int count = static_cast<int>(vectors.size());
  const std::string letter = get_centring_vectors(count, vectors);
  if (letter != "Z") {
    lattice.resize(1);
    for (const Vec3<float>& v : conventional_centring_vectors(letter[0]))
      lattice.push_back({in_24ths(v[0]), in_24ths(v[1]), in_24ths(v[2])});
  }
  return letter;
}

struct Centre {
  int code = acentric;
  Frac3 twice{};  // twice the centre: the translation of the inversion through it
};

// The inversion among the operators: at the origin when some lattice
// translation takes it there.
Centre centre_of(const std::vector<Exact_Op>& ops, const std::vector<Frac3>& lattice) {
  const auto inversion = std::find_if(ops.begin(), ops.end(), [](const Exact_Op& op) { return is_inversion(op.rot); });
  if (inversion == ops.end()) return {};
  const Frac3 t = reduced(inversion->tr);
  if (holds(lattice, t)) return {centre_at_origin, {}};
  return {centre_off_origin, t};
}

// The operators in the record's order: one of each rotation (and of each pair
// that the inversion relates), their inversion partners through the centre,
// then a block for each centring vector after the null vector.
std::vector<Exact_Op> operators_in_record_order(const std::vector<Exact_Op>& ops, const Centre& centre,
                                                const std::vector<Frac3>& lattice, std::size_t& reduced_count) {
  std::vector<Exact_Op> list;
  for (const Exact_Op& op : ops) {
    const bool held = std::any_of(list.begin(), list.end(), [&](const Exact_Op& k) {
      return k.rot == op.rot || (centre.code != acentric && k.rot == negated(op.rot));
    });
    if (!held) list.push_back({op.rot, reduced(op.tr)});
  }
  reduced_count = list.size();
  if (centre.code != acentric)
    for (std::size_t k = 0; k < reduced_count; ++k) {
      Frac3 t;
      for (int i = 0; i < 3; ++i) t[i] = centre.twice[i] - list[k].tr[i];
      list.push_back({negated(list[k].rot), reduced(t)});
    }
  const std::size_t base = list.size();
  for (std::size_t l = 1; l < lattice.size(); ++l)
    for (std::size_t e = 0; e < base; ++e) list.push_back({list[e].rot, reduced(sum(list[e].tr, lattice[l]))});
  return list;
}

void write_operators(const std::vector<Exact_Op>& ops, Space_Group_Type& spg) {
  spg.Operators.clear();
  spg.Operator_Texts.clear();
  for (const Exact_Op& op : ops) {
    spg.Operators.push_back(reduced_operator(op));
    spg.Operator_Texts.push_back(get_symsymbi(spg.Operators.back().Rotation, spg.Operators.back().Translation));
  }
}

// The record in the new cell: one operator of each coset of its translations,
// its lattice and its centre, laid out as the builders lay out theirs.
// False when the new cell needs more centring vectors than a lattice holds.
bool rewrite_in_new_cell(const Exact_Op& s, const std::vector<Exact_Op>& ops, Space_Group_Type& spg) {
  std::optional<std::vector<Frac3>> lattice = lattice_in_new_cell(s, ops);
  if (!lattice) return false;
  const std::string letter = name_lattice(*lattice);
  const Centre centre = centre_of(ops, *lattice);
  std::size_t reduced_count = 0;
  write_operators(operators_in_record_order(ops, centre, *lattice, reduced_count), spg);
  spg.Reduced_Ops = static_cast<int>(reduced_count);
  spg.Multiplicity = static_cast<int>(spg.Operators.size());

  std::vector<Mat3<int>> rotations;
  for (std::size_t k = 0; k < reduced_count; ++k) rotations.push_back(spg.Operators[k].Rotation);
  const char family = spg.Lattice_Symbol.empty() ? ' ' : spg.Lattice_Symbol.front();
  spg.Lattice_Letter = letter;
  spg.Lattice_Symbol = lattice_symbol_of(family, letter[0], rotations);
  spg.Num_Centring = static_cast<int>(lattice->size());
  spg.Centring_Vectors.clear();
  for (const Frac3& v : *lattice) spg.Centring_Vectors.push_back(to_float(v));
  const std::size_t code = lattice_table_letters.find(letter[0]);
  spg.Bravais_Lattice = std::string(zorb_string_utilities::trimmed(zorb_symmetry_tables::latt[code]));

  spg.Centric_Code = centre.code;
  spg.Centre_At = {};
  for (int i = 0; i < 3; ++i) spg.Centre_At[i] = (centre.twice[i] / Fraction(2)).to_float();
  spg.Centrosymmetry = centrosymmetry_text(centre.code, centre.code == centre_off_origin
                                                            ? std::string_view(spg.Operator_Texts[reduced_count])
                                                            : std::string_view());
  return true;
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
  if (!ops) return set_err_symm(" The changed rotations are not integral: " + shown(transformation_text));
  if (!changes_cell(s)) {
    if (spg.Operator_Texts.size() < ops->size()) spg.Operator_Texts.resize(ops->size());
    for (std::size_t k = 0; k < ops->size(); ++k) {
      spg.Operators[k] = reduced_operator((*ops)[k]);
      spg.Operator_Texts[k] = get_symsymbi(spg.Operators[k].Rotation, spg.Operators[k].Translation);
    }
    return;
  }
  if (!rewrite_in_new_cell(s, *ops, spg))
    set_err_symm(" The new cell needs more centring vectors than a lattice holds (191): " +
                 shown(transformation_text));
}

}  // namespace zorb_crystallographic_symmetry
