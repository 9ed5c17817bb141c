#include "orbilab/symmetry/propagation_vectors.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/reflections/reflection_arithmetic.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"

namespace zorb_propagation_vectors {

namespace zcs = zorb_crystallographic_symmetry;
using zorb_reflections_utilities::hkl_equalr;
using zorb_reflections_utilities::hr_r;

namespace {

// A reciprocal vector (p, q, r) belongs to the centred lattice when every
// condition's combination c·(p, q, r) is a multiple of the modulus.
struct Reciprocal_Rule {
  char letter;
  int modulus;
  std::vector<Vec3<int>> conditions;
};

const std::vector<Reciprocal_Rule>& reciprocal_rules() {
  static const std::vector<Reciprocal_Rule> rules = {
      {'P', 1, {}},
      {'A', 2, {{0, 1, 1}}},
      {'B', 2, {{1, 0, 1}}},
      {'C', 2, {{1, 1, 0}}},
      {'I', 2, {{1, 1, 1}}},
      {'F', 2, {{1, 1, 0}, {0, 1, 1}, {1, 0, 1}}},
      {'R', 3, {{-1, 1, 1}}},
  };
  return rules;
}

char letter_of(std::string_view lattice) {
  const auto first = lattice.find_first_not_of(' ');
  if (first == std::string_view::npos) return ' ';
  const char letter = lattice[first];
  return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

const Reciprocal_Rule* rule_of(char letter) {
  for (const auto& rule : reciprocal_rules())
    if (rule.letter == letter) return &rule;
  return nullptr;
}

bool integral(double x, float tolerance) { return std::fabs(std::round(x) - x) <= tolerance; }

// An unconventional centring: g·c integral for every centring vector c.
bool in_centred_lattice(const Vec3<double>& g, std::span<const Vec3<float>> centring, float tolerance) {
  return !centring.empty() && std::all_of(centring.begin(), centring.end(), [&](const Vec3<float>& c) {
    return integral(g[0] * c[0] + g[1] * c[1] + g[2] * c[2], tolerance);
  });
}

bool in_reciprocal_lattice(const Vec3<float>& v, std::string_view lattice, std::span<const Vec3<float>> centring,
                           float tolerance) {
  if (!std::all_of(v.begin(), v.end(), [&](float x) { return integral(x, tolerance); })) return false;
  // Whole numbers in double precision: no integer overflow for any float input.
  const Vec3<double> g{std::round(v[0]), std::round(v[1]), std::round(v[2])};
  const char letter = letter_of(lattice);
  if (letter == 'Z') return in_centred_lattice(g, centring, tolerance);
  const Reciprocal_Rule* rule = rule_of(letter);
  if (rule == nullptr) return false;
  for (const auto& c : rule->conditions)
    if (std::fmod(c[0] * g[0] + c[1] * g[1] + c[2] * g[2], rule->modulus) != 0.0) return false;
  return true;
}

std::span<const Vec3<float>> centring_of(const Space_Group_Type& G) {
  return orbilab::leading(G.Centring_Vectors, G.Num_Centring);
}

Vec3<float> negated(const Vec3<float>& v) { return {-v[0], -v[1], -v[2]}; }

// Operators of G that can change k: the reduced set, with the inversion
// partners when G is centric; centring translations leave k·R unchanged.
int examined_operators(const Space_Group_Type& G) {
  return G.Centric_Code == zcs::acentric ? G.Reduced_Ops : 2 * G.Reduced_Ops;
}

bool counts_fit_operators(const Space_Group_Type& G) {
  const int m = examined_operators(G);
  return G.Reduced_Ops >= 1 && m <= static_cast<int>(G.Operators.size());
}

void start_star(Vec3<float> k, const Space_Group_Type& G, Group_k_Type& gk) {
  gk.sg = G;  // G may be gk.sg itself
  // Cleared in place: a fresh record would be made on the stack first (13 KB).
  gk.iop.fill(0);
  gk.coset.e.fill(0);
  gk.star.fill({});
  gk.minusk_in_star = false;
  gk.iop[max_gk_operators - 1] = 1;
  gk.nstar = 1;
  gk.star[0] = k;
  gk.ngk = 1;
  gk.k_eq_minus_k = true;
  gk.iop[0] = 1;
}

void set_minus_k_flags(const Vec3<float>& k, Group_k_Type& gk) {
  const auto& G = gk.sg;
  if (G.Centric_Code == zcs::acentric) {
    for (int i = 1; i < G.Reduced_Ops; ++i)
      if (k_equiv(hr_r(k, G.Operators[i].Rotation), negated(k), G)) gk.minusk_in_star = true;
    if (!k_equiv(k, negated(k), G)) gk.k_eq_minus_k = false;
  } else {
    gk.minusk_in_star = true;
    if (!k_equiv(hr_r(k, G.Operators[G.Reduced_Ops].Rotation), k, G)) gk.k_eq_minus_k = false;
  }
}

// Places operator number op (1-based) whose image of k is h; false when a
// table would overflow, which only a record that is not a group can cause.
bool place_operator(const Vec3<float>& h, int op, std::array<int, max_star_arms>& filled,
                    Group_k_Type& gk) {
  if (k_equiv(h, gk.star[0], gk.sg)) {
    if (gk.ngk >= max_star_arms) return false;
    gk.iop[gk.ngk] = op;
    gk.coset(gk.ngk, 0) = op;
    ++gk.ngk;
    return true;
  }
  for (int j = 0; j < gk.nstar; ++j) {
    if (!k_equiv(h, gk.star[j], gk.sg)) continue;
    if (filled[j] >= max_star_arms) return false;
    gk.coset(filled[j]++, j) = op;
    return true;
  }
  if (gk.nstar >= max_star_arms) return false;
  gk.star[gk.nstar] = h;
  gk.iop[max_gk_operators - 1 - gk.nstar] = op;
  gk.coset(0, gk.nstar) = op;
  ++gk.nstar;
  return true;
}

// Appends to G_k in iop the coset of the first arm equivalent to -k.
void append_minus_k_coset(const Vec3<float>& k, Group_k_Type& gk) {
  for (int j = 1; j < gk.nstar; ++j) {
    if (!k_equiv(gk.star[j], negated(k), gk.sg)) continue;
    for (int row = 0; row < max_star_arms && gk.coset(row, j) != 0; ++row)
      gk.iop[gk.ngk + row] = gk.coset(row, j);
    return;
  }
}

struct Centring_Generators {
  char letter;
  std::vector<std::string> texts;
};

const std::vector<Centring_Generators>& centring_generators() {
  static const std::vector<Centring_Generators> table = {
      {'A', {"x,y+1/2,z+1/2"}},
      {'B', {"x+1/2,y,z+1/2"}},
      {'C', {"x+1/2,y+1/2,z"}},
      {'I', {"x+1/2,y+1/2,z+1/2"}},
      {'R', {"x+2/3,y+1/3,z+1/3"}},
      {'F', {"x+1/2,y+1/2,z", "x+1/2,y,z+1/2"}},
  };
  return table;
}

// The translations of an unconventional centring, null vector (the first) excepted.
void add_centring_texts(const Space_Group_Type& G, std::vector<std::string>& texts) {
  const std::span<const Vec3<float>> centring = centring_of(G);
  for (std::size_t i = 1; i < centring.size(); ++i)
    texts.push_back(zcs::get_symsymbi(zcs::Mat3<int>::identity(), centring[i]));
}

void add_operator_text(const Space_Group_Type& G, int op, std::vector<std::string>& texts) {
  if (op >= 1 && op <= static_cast<int>(G.Operator_Texts.size())) texts.push_back(G.Operator_Texts[op - 1]);
}

}  // namespace

bool k_equiv(const Vec3<float>& h, const Vec3<float>& k, std::string_view lattice,
             std::span<const Vec3<float>> centring, float tolerance) {
  return in_reciprocal_lattice({h[0] - k[0], h[1] - k[1], h[2] - k[2]}, lattice, centring, tolerance);
}

bool k_equiv(const Vec3<float>& h, const Vec3<float>& k, std::string_view lattice) {
  return k_equiv(h, k, lattice, {}, zorb_math_general::epss);
}

bool k_equiv_minus_k(const Vec3<float>& k, std::string_view lattice) {
  return in_reciprocal_lattice({2.0f * k[0], 2.0f * k[1], 2.0f * k[2]}, lattice, {}, zorb_math_general::epss);
}

bool k_equiv(const Vec3<float>& h, const Vec3<float>& k, const Space_Group_Type& G) {
  return k_equiv(h, k, G.Lattice_Letter, centring_of(G), k_tolerance);
}

bool hk_equiv(const Vec3<float>& h, const Vec3<float>& k, const Group_k_Type& gk, bool friedel) {
  const bool with_minus = friedel && gk.k_eq_minus_k && gk.sg.Centric_Code != zcs::centre_at_origin;
  const int n = std::min(gk.ngk, max_gk_operators);
  for (int i = 0; i < n; ++i) {
    const int op = gk.iop[i];
    if (op < 1 || op > static_cast<int>(gk.sg.Operators.size())) continue;
    const Vec3<float> hh = hr_r(h, gk.sg.Operators[op - 1].Rotation);
    if (hkl_equalr(hh, k)) return true;
    if (with_minus && hkl_equalr(negated(hh), k)) return true;
  }
  return false;
}

void k_star(const Vec3<float>& k, const Space_Group_Type& G, Group_k_Type& gk, bool extended) {
  zcs::init_err_symm();
  start_star(k, G, gk);
  // From here on only the copies in gk: k and G may have been parts of gk.
  const Vec3<float> k_vector = gk.star[0];
  const Space_Group_Type& group = gk.sg;
  if (!counts_fit_operators(group)) {
    zcs::set_err_symm(" Group of k: the operator counts of the space group exceed its list of " +
                      std::to_string(group.Operators.size()) + " operators");
    return;
  }
  set_minus_k_flags(k_vector, gk);
  std::array<int, max_star_arms> filled{};
  filled.fill(1);
  const int m = examined_operators(group);
  for (int i = 1; i < m; ++i) {
    if (!place_operator(hr_r(k_vector, group.Operators[i].Rotation), i + 1, filled, gk)) {
      zcs::set_err_symm(" Group of k: the star or a coset of k exceeds 48 entries; the record is not a group");
      return;
    }
  }
  if (extended && !gk.k_eq_minus_k && gk.minusk_in_star && gk.nstar >= 2) append_minus_k_coset(k_vector, gk);
}

void set_gk(const Group_k_Type& gk, Space_Group_Type& H, bool extended) {
  H = Space_Group_Type{};
  const auto& G = gk.sg;
  const int ngk = std::min(gk.ngk, max_star_arms);
  std::vector<std::string> texts;
  // Every operator of G_k is passed: the closure of a part of them need not be G_k.
  for (int j = 1; j < ngk; ++j) add_operator_text(G, gk.iop[j], texts);
  if (extended && !gk.k_eq_minus_k)
    for (int j = ngk; j < 2 * ngk; ++j) add_operator_text(G, gk.iop[j], texts);
  const char letter = G.Lattice_Letter.empty() ? ' ' : G.Lattice_Letter[0];
  for (const auto& centring : centring_generators())
    if (centring.letter == letter) texts.insert(texts.end(), centring.texts.begin(), centring.texts.end());
  if (letter == 'Z') add_centring_texts(G, texts);
  zcs::set_spacegroup(" ", H, &texts, static_cast<int>(texts.size()), "GEN");
}

}  // namespace zorb_propagation_vectors
