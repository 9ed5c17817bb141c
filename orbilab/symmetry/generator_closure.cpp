#include "orbilab/symmetry/generator_closure.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "orbilab/mathematics/expressions.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/three_vectors.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/mathematics/vector_matrix.hpp"
#include "orbilab/symmetry/axis_symbols.hpp"
#include "orbilab/symmetry/crystal_classes.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/operator_table_closure.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

constexpr float generator_tolerance = 0.0002f;

bool has_letter(std::string_view text) { return text.find_first_of("xyz") != std::string_view::npos; }

// Drops one translation term: a trailing one ("x+1/2", "x-1/2") or a leading
// one ("1/2+x", "1/2-x"), "+" tried before "-".
std::string without_translation(std::string expr) {
  const std::size_t length = expr.size();
  for (const char sign : {'+', '-'}) {
    if (expr.size() != length) break;
    const std::size_t last = expr.rfind(sign);
    if (last == std::string::npos) continue;
    if (!has_letter(std::string_view(expr).substr(last + 1))) {
      expr.erase(last);
      continue;
    }
    const std::size_t first = expr.find(sign);
    if (first >= 1 && !has_letter(std::string_view(expr).substr(0, first)))
      expr.erase(0, sign == '+' ? first + 1 : first);
  }
  return expr;
}

// The three expressions: before the first comma, between the first and the
// last, after the last (with no comma only the third).
std::array<std::string, 3> split_triplet(std::string_view text) {
  const std::size_t first = text.find(',');
  const std::size_t last = text.rfind(',');
  if (first == std::string_view::npos) return {"", "", std::string(text)};
  return {std::string(text.substr(0, first)),
          first == last ? std::string() : std::string(text.substr(first + 1, last - first - 1)),
          std::string(text.substr(last + 1))};
}

struct Kind_Label {
  int trace;
  int determinant;
  std::string_view label;
};
constexpr std::array<Kind_Label, 10> kind_labels{{{3, 1, "1"},
                                                  {2, 1, "6 or 61,62,..."},
                                                  {1, 1, "4 or 41,42..."},
                                                  {1, -1, "m or g"},
                                                  {0, 1, "3 or 31/32"},
                                                  {0, -1, "-3"},
                                                  {-1, 1, "2 or 21"},
                                                  {-1, -1, "-4"},
                                                  {-2, -1, "-6"},
                                                  {-3, -1, "-1"}}};

void write_kind_label(const Mat3<float>& m, float determinant, std::string& label) {
  const int t = static_cast<int>(std::lround(zorb_math_general::trace_r(m)));
  const int s = static_cast<int>(std::lround(determinant));
  for (const Kind_Label& k : kind_labels)
    if (k.trace == t && k.determinant == s) label = k.label;
  label.erase(label.find_last_not_of(' ') + 1);
  label += "  [undet. loc.]";
}

}  // namespace

bool check_generator(std::string_view generator, std::string* label) {
  init_err_symm();
  Mat3<float> m{};
  const auto expressions = split_triplet(generator);
  for (int i = 0; i < 3; ++i) {
    const std::string expr =
        without_translation(zorb_string_utilities::l_case(zorb_string_utilities::pack_string(expressions[i])));
    const Vec3<float> row = zorb_string_utilities::get_num_string(expr, "xyz");
    for (int j = 0; j < 3; ++j) m(i, j) = row[j];
  }
  const float determinant = zorb_math_3d::determ_a_r(m);
  if (label != nullptr) write_kind_label(m, determinant, *label);
  float off_integer = 0.0f;
  for (const float e : m.e) off_integer += std::fabs(std::round(e) - e);
  if (!(off_integer <= generator_tolerance)) {
    set_err_symm("The matrix corresponding to a generator has non-integer values!");
    return false;
  }
  if (!(std::fabs(std::fabs(determinant) - 1.0f) <= generator_tolerance)) {
    set_err_symm("The matrix corresponding to a generator has a determinant with absolute value different of 1.0");
    return false;
  }
  return true;
}

namespace {

const Mat3<int> identity_rotation = Mat3<int>::identity();

const Mat3<int> inversion_rotation = negated(identity_rotation);

bool is_removed(const Sym_Oper_Type& g) { return g.Rotation == Mat3<int>{}; }
bool is_unit_or_inversion(const Mat3<int>& r) { return r == identity_rotation || r == inversion_rotation; }

Vec3<int> twelfths(const Vec3<float>& t) { return {to_twelfths(t[0]), to_twelfths(t[1]), to_twelfths(t[2])}; }
Vec3<float> from_twelfths(const Vec3<int>& t) {
  return {static_cast<float>(t[0]) / 12.0f, static_cast<float>(t[1]) / 12.0f, static_cast<float>(t[2]) / 12.0f};
}
bool is_null(const Vec3<int>& t) { return t == Vec3<int>{}; }

// Translation of gi^-1 gj, in twelfths of the cell edges, 0..11.
Vec3<int> relative_translation(const Sym_Oper_Type& gi, const Sym_Oper_Type& gj) {
  return twelfths((inverse(gi) * gj).Translation);
}

// A pair of generators with equal or opposite rotations is replaced by the
// first and gi^-1 gj: a pure translation or the inversion. Two inversions
// are a pair too, so the translation between them is kept.
void rewrite_pairs(std::vector<Sym_Oper_Type>& gens) {
  const std::size_t n = gens.size();
  for (std::size_t i = 0; i + 1 < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      Sym_Oper_Type& gi = gens[i];
      Sym_Oper_Type& gj = gens[j];
      if (is_removed(gi) || is_removed(gj)) continue;
      const bool both_inversions = gi.Rotation == inversion_rotation && gj.Rotation == inversion_rotation;
      if (!both_inversions && (is_unit_or_inversion(gi.Rotation) || is_unit_or_inversion(gj.Rotation))) continue;
      if (gi.Rotation == gj.Rotation) {
        const Vec3<int> d = relative_translation(gi, gj);
        gj = is_null(d) ? Sym_Oper_Type{} : Sym_Oper_Type{identity_rotation, from_twelfths(d)};
      } else if (gi.Rotation == negated(gj.Rotation)) {
        gj = {inversion_rotation, from_twelfths(relative_translation(gi, gj))};
      }
    }
}

// Pure translations leave the list; the non-null ones, taken into the cell,
// are collected as centring vectors. False when they exceed the room of ltr.
bool collect_pure_translations(std::vector<Sym_Oper_Type>& gens, std::vector<Vec3<float>>& latc) {
  for (Sym_Oper_Type& g : gens) {
    if (g.Rotation != identity_rotation) continue;
    const Vec3<int> t = twelfths(g.Translation);
    g = {};
    if (is_null(t)) continue;
    if (latc.size() + 1 >= static_cast<std::size_t>(max_lattice_vectors)) {
      set_err_symm(" Too many pure translations among the generators");
      return false;
    }
    latc.push_back(from_twelfths(t));
  }
  return true;
}

// The inversion generators set the centric code and leave the list; they are
// returned in their order.
std::vector<Sym_Oper_Type> take_inversions(std::vector<Sym_Oper_Type>& gens, int& centric_code,
                                           Vec3<float>& centre) {
  std::vector<Sym_Oper_Type> inversion;
  for (Sym_Oper_Type& g : gens) {
    if (g.Rotation != inversion_rotation) continue;
    Vec3<int> unreduced{};
    for (int i = 0; i < 3; ++i) unreduced[i] = static_cast<int>(std::lround(12.0f * g.Translation[i]));
    if (is_null(unreduced)) {
      centric_code = centre_at_origin;
    } else if (centric_code != centre_at_origin) {
      centric_code = centre_off_origin;
      for (int i = 0; i < 3; ++i) centre[i] = g.Translation[i] / 2.0f;
    }
    inversion.push_back(g);
    g = {};
  }
  return inversion;
}

// Completes the collected vectors, names the lattice and makes it the module's
// current lattice; latc then holds its centring vectors (the null one left out).
bool set_up_lattice(std::vector<Vec3<float>>& latc, int& lattice_code, std::string& lattice_text) {
  std::string letter = "P";
  if (!latc.empty()) {
    const bool raised_before = err_symm;
    int count = static_cast<int>(latc.size());
    letter = get_centring_vectors(count, latc);
    if (err_symm && !raised_before) return false;
    latc.resize(static_cast<std::size_t>(count));
  }
  const std::size_t code = letter.empty() ? std::string_view::npos : lattice_table_letters.find(letter[0]);
  lattice_code = code == std::string_view::npos ? 8 : static_cast<int>(code) + 1;
  lattice_text = letter;
  if (code == std::string_view::npos) {
    set_err_symm(" Lattice Type couldn't be determined");
    return false;
  }
  if (lattice_code == 8) {
    latsym("Z", static_cast<int>(latc.size()), latc);
  } else {
    latsym(letter);
    latc.assign(ltr.begin() + 1, ltr.begin() + nlat);
  }
  return !err_symm;
}

bool close_table(std::span<const Sym_Oper_Type> gens, const Closure_Lattice& lattice, Operator_Table& table) {
  std::vector<Mat3<int>> rots;
  std::vector<Vec3<float>> trans;
  for (const Sym_Oper_Type& g : gens) {
    rots.push_back(g.Rotation);
    trans.push_back(g.Translation);
  }
  table.capacity = max_closure_table_size;
  return fill_operator_table(table, rots, trans, &lattice) && close_by_powers(table, lattice) &&
         close_by_products(table, lattice, Overflow_Report::with_count);
}

// Translations the closed table implies outside the lattice: between entries
// with the same rotation that the lattice does not relate, and the images of
// the centring vectors under the rotations.
std::vector<Vec3<float>> implied_translations(const Operator_Table& table, const std::vector<Vec3<float>>& latc) {
  std::vector<Vec3<int>> held{Vec3<int>{}};
  for (const Vec3<float>& v : latc) held.push_back(twelfths(v));
  std::vector<Vec3<float>> found;
  const auto note = [&](const Vec3<int>& d) {
    if (std::find(held.begin(), held.end(), d) != held.end()) return;
    held.push_back(d);
    found.push_back(from_twelfths(d));
  };
  const auto count = static_cast<std::size_t>(table.count);
  for (std::size_t e = 0; e < count; ++e) {
    const Twelfths_Op& a = table.entries[e];
    // Rotations compared in twelfths: converting every pair would cost more
    // than the closure itself.
    for (std::size_t f = e + 1; f < count; ++f)
      if (same_rotation(a, table.entries[f]))
        note(relative_translation(from_twelfths_op(a), from_twelfths_op(table.entries[f])));
    if (latc.empty()) continue;
    const Mat3<int> rotation = from_twelfths_op(a).Rotation;
    for (const Vec3<float>& v : latc) note(twelfths(applyso({rotation, {}}, v)));
  }
  return found;
}

// The translation from the entry of the same rotation to op (op s^-1), when
// the table has such an entry.
std::optional<Vec3<float>> translation_beyond_entry(const Operator_Table& table, const Twelfths_Op& op) {
  const int e = find_rotation(table, from_twelfths_op(op).Rotation);
  if (e < 0) return std::nullopt;
  const Vec3<int> a = translation_twelfths(op);
  const Vec3<int> b = translation_twelfths(table.entries[static_cast<std::size_t>(e)]);
  return from_twelfths({reduce_twelfths(a[0] - b[0]), reduce_twelfths(a[1] - b[1]), reduce_twelfths(a[2] - b[2])});
}

// What a table leaves out of the group of its generators and the other
// inversions: the translations it implies beyond the lattice, else an operator
// it does not hold. Of a table whose closure was cut short (closed false) only
// the translations tell something.
struct Left_Out {
  std::vector<Vec3<float>> translations;
  std::optional<Sym_Oper_Type> product;
};

Left_Out left_out(const Operator_Table& table, const std::vector<Vec3<float>>& latc,
                  std::span<const Twelfths_Op> other_inversions, const Closure_Lattice& lattice, bool closed) {
  Left_Out missing{implied_translations(table, latc), std::nullopt};
  if (!missing.translations.empty()) return missing;
  if (const auto outside = product_not_held(table, other_inversions, lattice, closed)) {
    if (const auto t = translation_beyond_entry(table, *outside))
      missing.translations.push_back(*t);
    else
      missing.product = from_twelfths_op(*outside);
  }
  return missing;
}

// One operator of each pair related by the inversion: the identity and the
// kept generators as given (entries 0..num_kept), so that with the inversion
// they generate the group, proper or not; of every other pair the proper one.
void keep_generators_and_proper_representatives(Operator_Table& table, int num_kept,
                                                const Closure_Lattice& lattice) {
  auto others = table.entries.begin() + 1 + num_kept;
  std::stable_partition(others, table.entries.begin() + table.count, [](const Twelfths_Op& m) {
    return zorb_math_3d::determ_a_i(from_twelfths_op(m).Rotation) > 0;
  });
  keep_inversion_representatives(table, find_inversion(table), lattice);
}

void write_table(const Operator_Table& table, int count, std::vector<Mat3<int>>& rots,
                 std::vector<Vec3<float>>& translations) {
  rots.resize(static_cast<std::size_t>(count));
  translations.resize(static_cast<std::size_t>(count));
  for (int e = 0; e < count; ++e) {
    const Sym_Oper_Type op = from_twelfths_op(table.entries[static_cast<std::size_t>(e)]);
    rots[static_cast<std::size_t>(e)] = op.Rotation;
    translations[static_cast<std::size_t>(e)] = op.Translation;
  }
}

// After a failed closure the lists hold the kept generators, the tail zeroed.
void write_generators(std::span<const Sym_Oper_Type> kept, std::size_t size, std::vector<Mat3<int>>& rots,
                      std::vector<Vec3<float>>& translations) {
  rots.assign(size, Mat3<int>{});
  translations.assign(size, Vec3<float>{});
  for (std::size_t g = 0; g < kept.size() && g < size; ++g) {
    rots[g] = kept[g].Rotation;
    translations[g] = kept[g].Translation;
  }
}

}  // namespace

void get_so_from_gener(int& system_code, int& centric_code, int& lattice_code, int& num_ops,
                       std::vector<Mat3<int>>& rots, std::vector<Vec3<float>>& translations,
                       std::string& lattice_symbol, Vec3<float>& centre, int& num_gen_kept,
                       std::string& lattice_text, int* num_centring, std::vector<Vec3<float>>* centring) {
  if (centring != nullptr) centring->clear();
  system_code = 1;
  centric_code = acentric;
  lattice_code = 0;
  centre = {};
  lattice_symbol.clear();
  lattice_text.clear();
  num_gen_kept = 0;
  nlat = 0;
  ltr.fill(Vec3<float>{});
  if (num_ops < 0 || static_cast<std::size_t>(num_ops) > rots.size() ||
      static_cast<std::size_t>(num_ops) > translations.size()) {
    set_err_symm(" Number of generators larger than the lists holding them");
    return;
  }
  const std::size_t n = static_cast<std::size_t>(num_ops);
  // The closure holds translations in twelfths: any other would be snapped to
  // one and the generator lost; a rotation of no finite order never closes.
  if (const auto fault = twelfths_fault(std::span(rots).first(n), std::span(translations).first(n), "A generator")) {
    set_err_symm(*fault);
    return;
  }
  std::vector<Sym_Oper_Type> gens(n);
  for (std::size_t g = 0; g < n; ++g) gens[g] = {rots[g], translations[g]};

  rewrite_pairs(gens);
  std::vector<Vec3<float>> latc;
  if (!collect_pure_translations(gens, latc)) return;
  const std::vector<Sym_Oper_Type> inversions = take_inversions(gens, centric_code, centre);
  std::vector<Sym_Oper_Type> kept;
  for (const Sym_Oper_Type& g : gens)
    if (!is_removed(g)) kept.push_back(g);
  num_gen_kept = static_cast<int>(kept.size());
  // The first inversion enters the closure; the table must hold the others.
  std::vector<Sym_Oper_Type> closure_generators = kept;
  std::vector<Twelfths_Op> other_inversions;
  if (!inversions.empty()) {
    closure_generators.push_back(inversions.front());
    for (std::size_t i = 1; i < inversions.size(); ++i) other_inversions.push_back(to_twelfths_op(inversions[i]));
  }

  // The cleaning and the closure may pass over what the generators imply: a
  // translation that only a product reveals (the two inversions of two
  // generators whose rotations are opposite, for instance), or a product that
  // the closure did not form. The closure is made again, on the lattice that
  // the translations complete or with the product as one generator more, until
  // the table holds every product of every generator. Each round makes the
  // lattice larger or adds a rotation that the table lacked, so that the
  // rounds end within the room of ltr and of the table.
  Operator_Table table;
  Closure_Lattice lattice;
  for (;;) {
    if (!set_up_lattice(latc, lattice_code, lattice_text)) return;
    lattice = closure_lattice(lattice_code, latc);
    const bool closed = close_table(closure_generators, lattice, table);
    const Left_Out missing = left_out(table, latc, other_inversions, lattice, closed);
    if (!missing.translations.empty()) {
      // A closure that overflowed may have done so for want of these alone.
      init_err_symm();
      latc.insert(latc.end(), missing.translations.begin(), missing.translations.end());
    } else if (!closed) {
      write_generators(kept, n, rots, translations);
      return;
    } else if (missing.product) {
      closure_generators.push_back(*missing.product);
    } else {
      break;
    }
  }
  if (num_centring != nullptr && centring != nullptr) {
    *num_centring = static_cast<int>(latc.size());
    *centring = latc;
  }

  const int inversion_entry = find_inversion(table);
  if (inversion_entry >= 0) {
    const Sym_Oper_Type inv = from_twelfths_op(table.entries[static_cast<std::size_t>(inversion_entry)]);
    if (centric_code == acentric) {
      centric_code = is_null(twelfths(inv.Translation)) ? centre_at_origin : centre_off_origin;
      if (centric_code == centre_off_origin)
        for (int i = 0; i < 3; ++i) centre[i] = inv.Translation[i] / 2.0f;
    }
    keep_generators_and_proper_representatives(table, num_gen_kept, lattice);
  }
  num_ops = table.count;
  write_table(table, num_ops, rots, translations);

  char family = ' ';
  get_crystal_system_r_op(std::span<const Mat3<int>>(rots.data(), rots.size()), system_code, family);
  lattice_symbol = lattice_symbol_of(family, lattice_table_letters[static_cast<std::size_t>(lattice_code - 1)], rots);
}

}  // namespace zorb_crystallographic_symmetry
