#include "orbilab/symmetry/fixed_operators.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "orbilab/symmetry/axis_symbols.hpp"
#include "orbilab/symmetry/crystal_classes.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/operator_table_closure.hpp"
#include "orbilab/symmetry/operator_text.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

Vec3<int> unreduced_twelfths(const Vec3<float>& t) {
  Vec3<int> tt{};
  for (int i = 0; i < 3; ++i) tt[i] = static_cast<int>(std::lround(12.0f * t[i]));
  return tt;
}

// Explicit centring: every identity operator after the first is a centring
// vector as it stands.
char explicit_centring(std::span<const Mat3<int>> rots, std::span<const Vec3<float>> translations,
                       std::vector<Vec3<float>>& latc) {
  for (std::size_t i = 1; i < rots.size(); ++i)
    if (rots[i] == Mat3<int>::identity()) latc.push_back(translations[i]);
  return latc.empty() ? 'P' : 'Z';
}

// Automatic centring: the non-null identity operators named by the rows of
// `lattice`, each later rule overriding the earlier: P, A, B, C, I (none of
// them once two of A, B, C make F), R, F, Z.
char automatic_centring(std::span<const Mat3<int>> rots, std::span<const Vec3<float>> translations,
                        std::vector<Vec3<float>>& latc) {
  std::array<bool, 6> given{};
  bool unconventional = false;
  for (std::size_t i = 0; i < rots.size(); ++i) {
    const Vec3<int> t = unreduced_twelfths(translations[i]);
    if (rots[i] != Mat3<int>::identity() || t == Vec3<int>{}) continue;
    std::size_t row = 0;
    while (row < lattice.size() && lattice[row] != t) ++row;
    if (row < lattice.size())
      given[row] = true;
    else
      unconventional = true;
    latc.push_back(translations[i]);
  }
  const bool f = int(given[0]) + int(given[1]) + int(given[2]) >= 2;
  char letter = f ? ' ' : 'P';
  for (std::size_t row = 0; row < 4 && !f; ++row)
    if (given[row]) letter = "ABCI"[row];
  if (given[4] || given[5]) letter = 'R';
  if (f) letter = 'F';
  if (unconventional) letter = 'Z';
  return letter;
}

// The inversions set the centric code, the last one deciding; each one away
// from the origin sets the centre.
void find_centre(std::span<const Mat3<int>> rots, std::span<const Vec3<float>> translations, int& centric_code,
                 Vec3<float>& centre) {
  for (std::size_t i = 0; i < rots.size(); ++i) {
    if (rots[i] != negated(Mat3<int>::identity())) continue;
    if (unreduced_twelfths(translations[i]) == Vec3<int>{}) {
      centric_code = centre_at_origin;
    } else {
      centric_code = centre_off_origin;
      for (int k = 0; k < 3; ++k) centre[k] = translations[i][k] / 2.0f;
    }
  }
}

bool contains(const std::vector<Mat3<int>>& list, const Mat3<int>& r) {
  for (const Mat3<int>& d : list)
    if (d == r) return true;
  return false;
}

// The distinct rotations and, when the inversion is among them, only the first
// of each pair it relates: the reduced point-group part that the
// classification counts.
std::vector<Mat3<int>> reduced_rotations(std::span<const Mat3<int>> rots) {
  const bool centrosymmetric = contains(std::vector<Mat3<int>>(rots.begin(), rots.end()),
                                        negated(Mat3<int>::identity()));
  std::vector<Mat3<int>> reduced;
  for (const Mat3<int>& r : rots)
    if (!contains(reduced, r) && !(centrosymmetric && contains(reduced, negated(r)))) reduced.push_back(r);
  return reduced;
}

std::string text_of(const Twelfths_Op& op) {
  const Sym_Oper_Type o = from_twelfths_op(op);
  return get_symsymbi(o.Rotation, o.Translation);
}

bool in_order(const Twelfths_Op& a, const Twelfths_Op& b) { return a.e < b.e; }

// Position of the first operator equal to an earlier one, or none.
std::optional<std::size_t> first_repeat(std::span<const Twelfths_Op> ops) {
  for (std::size_t i = 1; i < ops.size(); ++i) {
    const std::span<const Twelfths_Op> earlier = ops.first(i);
    if (std::find(earlier.begin(), earlier.end(), ops[i]) != earlier.end()) return i;
  }
  return std::nullopt;
}

// The first product a b (b first) that the list lacks, as "a * b = ab".
std::optional<std::string> missing_product(std::span<const Twelfths_Op> ops) {
  std::vector<Twelfths_Op> sorted(ops.begin(), ops.end());
  std::sort(sorted.begin(), sorted.end(), in_order);
  for (const Twelfths_Op& a : ops)
    for (const Twelfths_Op& b : ops) {
      const Twelfths_Op ab = twelfths_product(a, b);
      if (!std::binary_search(sorted.begin(), sorted.end(), ab, in_order))
        return text_of(a) + " * " + text_of(b) + " = " + text_of(ab);
    }
  return std::nullopt;
}

// Moves entry k to the front, the entries before it keeping their order.
template <class T>
void move_to_front(std::vector<T>& list, std::size_t k) {
  const auto at = list.begin() + static_cast<std::ptrdiff_t>(k);
  std::rotate(list.begin(), at, at + 1);
}

}  // namespace

bool check_fixed_list(int num_ops, std::vector<Mat3<int>>& rots, std::vector<Vec3<float>>& translations) {
  const auto n = static_cast<std::size_t>(std::max(num_ops, 0));
  if (n > rots.size() || n > translations.size()) {
    set_err_symm(" Number of operators larger than the lists holding them");
    return false;
  }
  // A rotation of no finite order belongs to no finite group (and keeps the products below exact).
  if (const auto fault = twelfths_fault(std::span(rots).first(n), std::span(translations).first(n), "An operator")) {
    set_err_symm(*fault);
    return false;
  }
  std::vector<Twelfths_Op> ops(n);
  for (std::size_t i = 0; i < n; ++i) ops[i] = to_twelfths_op(rots[i], translations[i]);
  if (const auto repeat = first_repeat(ops)) {
    set_err_symm(" An operator is given twice (modulo whole cells): " +
                 get_symsymbi(rots[*repeat], translations[*repeat]));
    return false;
  }
  const auto identity = std::find(ops.begin(), ops.end(), Twelfths_Op::identity());
  if (identity == ops.end()) {
    set_err_symm(" The operators hold no identity (x,y,z)");
    return false;
  }
  const auto k = static_cast<std::size_t>(identity - ops.begin());
  move_to_front(ops, k);
  move_to_front(rots, k);
  move_to_front(translations, k);
  if (const auto product = missing_product(ops)) {
    set_err_symm(" The operators are no group: " + *product + " is not among them");
    return false;
  }
  return true;
}

void get_so_from_fix(int& system_code, int& centric_code, int& lattice_code, int num_ops,
                     const std::vector<Mat3<int>>& rots, const std::vector<Vec3<float>>& translations,
                     std::string& lattice_symbol, Vec3<float>& centre, std::string& lattice_text,
                     char given_letter) {
  system_code = 1;
  centric_code = acentric;
  lattice_code = 0;
  centre = {};
  lattice_symbol.clear();
  lattice_text.clear();
  if (num_ops < 0 || static_cast<std::size_t>(num_ops) > rots.size() ||
      static_cast<std::size_t>(num_ops) > translations.size()) {
    set_err_symm(" Number of operators larger than the lists holding them");
    return;
  }
  const std::span<const Mat3<int>> ops(rots.data(), static_cast<std::size_t>(num_ops));
  const std::span<const Vec3<float>> trs(translations.data(), static_cast<std::size_t>(num_ops));
  std::vector<Vec3<float>> latc;
  const bool explicit_letter = given_letter != ' ' && given_letter != '\0';
  const char letter = explicit_letter ? explicit_centring(ops, trs, latc) : automatic_centring(ops, trs, latc);
  if (latc.size() >= static_cast<std::size_t>(max_lattice_vectors)) {
    set_err_symm(" Too many pure translations among the operators");
    return;
  }
  lattice_text = std::string(1, letter);
  lattice_code = static_cast<int>(lattice_table_letters.find(letter)) + 1;
  latsym(lattice_text, static_cast<int>(latc.size()), latc);
  find_centre(ops, trs, centric_code, centre);
  const std::vector<Mat3<int>> classified = reduced_rotations(ops);
  char family = ' ';
  get_crystal_system_r_op(classified, system_code, family);
  lattice_symbol = lattice_symbol_of(family, letter, classified);
}

}  // namespace zorb_crystallographic_symmetry
