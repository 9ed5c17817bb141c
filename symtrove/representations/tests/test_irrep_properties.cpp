// Properties that every set of irreps from Zak's method must have, checked on
// the representation tables that karep fills: the matrices multiply like the
// little group (with the phase of the lattice translation), are unitary, and
// the characters are their traces, orthogonal and of norm |G_k/T|.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <fstream>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/propagation_vectors.hpp"
#include "symtrove/representations/karep_driver.hpp"
#include "symtrove/representations/pir_decoding.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace {

namespace kp = karep_proc;
namespace zpv = zorb_propagation_vectors;
using Complex = std::complex<double>;
using Rotation = kp::Mat3<int>;
using Vector = kp::Vec3<double>;

constexpr double two_pi = 2.0 * std::numbers::pi;
constexpr double tolerance = 1e-3;

// ---- The irreps as karep left them, turned into complex matrices ----

struct Zak_Irreps {
  std::vector<Rotation> rotations;
  std::vector<Vector> translations;
  std::vector<double> ph;
  std::vector<int> dims;
  // [irrep][operator], each matrix d x d row by row
  std::vector<std::vector<std::vector<Complex>>> matrices;
  std::vector<std::vector<Complex>> characters;
};

Complex from_polar(float modulus, float turns) { return std::polar(double(modulus), two_pi * double(turns)); }

bool within_zak_limits() {
  if (kp::ngk < 1 || kp::ngk > kp::max_group_elements) return false;
  if (kp::nreps < 1 || kp::nreps > kp::zak_max_irreps) return false;
  for (int r = 0; r < kp::nreps; ++r)
    if (kp::idim[r] < 1 || kp::idim[r] > kp::zak_max_dimension) return false;
  return true;
}

Zak_Irreps tables_of_karep() {
  Zak_Irreps z;
  for (int i = 0; i < kp::ngk; ++i) {
    const std::size_t u = static_cast<std::size_t>(i);
    z.rotations.push_back(kp::ir[u]);
    z.translations.push_back({kp::t[u][0], kp::t[u][1], kp::t[u][2]});
    z.ph.push_back(kp::ph[u]);
  }
  for (int r = 0; r < kp::nreps; ++r) {
    const int d = kp::idim[static_cast<std::size_t>(r)];
    z.dims.push_back(d);
    z.matrices.emplace_back();
    z.characters.emplace_back();
    for (int i = 0; i < kp::ngk; ++i) {
      std::vector<Complex> m;
      for (int a = 0; a < d; ++a)
        for (int b = 0; b < d; ++b) m.push_back(from_polar(kp::repr(a, b, r, i), kp::repi(a, b, r, i)));
      z.matrices.back().push_back(std::move(m));
      z.characters.back().push_back(from_polar(kp::chr(r, i), kp::chi(r, i)));
    }
  }
  return z;
}

// ---- Lattices ----

// Rows: a basis of the reciprocal lattice of the centred lattice, in the
// reciprocal basis of the conventional cell (R in hexagonal axes, obverse).
struct Reciprocal_Basis {
  char letter;
  std::array<Vector, 3> rows;
};
const std::array<Reciprocal_Basis, 7> reciprocal_bases{{
    {'P', {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {'A', {{{1, 0, 0}, {0, 1, 1}, {0, 1, -1}}}},
    {'B', {{{1, 0, 1}, {0, 1, 0}, {1, 0, -1}}}},
    {'C', {{{1, 1, 0}, {1, -1, 0}, {0, 0, 1}}}},
    {'I', {{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}}},
    {'F', {{{-1, 1, 1}, {1, -1, 1}, {1, 1, -1}}}},
    {'R', {{{1, 1, 0}, {0, 1, 2}, {0, 0, 3}}}},
}};

const Reciprocal_Basis& reciprocal_basis(char letter) {
  for (const auto& b : reciprocal_bases)
    if (b.letter == letter) return b;
  return reciprocal_bases[0];
}

bool integral(double x) { return std::fabs(x - std::round(x)) < tolerance; }

// An integer vector n is in the reciprocal lattice of the centred lattice
// when n.L is an integer for every centring vector L.
bool in_reciprocal_lattice(const Vector& n, const std::vector<kp::Vec3<float>>& centrings) {
  for (int c = 0; c < 3; ++c)
    if (!integral(n[c])) return false;
  return std::all_of(centrings.begin(), centrings.end(), [&](const kp::Vec3<float>& l) {
    return integral(n[0] * l[0] + n[1] * l[1] + n[2] * l[2]);
  });
}

bool is_lattice_translation(const Vector& v, const std::vector<kp::Vec3<float>>& centrings) {
  return std::any_of(centrings.begin(), centrings.end(), [&](const kp::Vec3<float>& l) {
    return integral(v[0] - l[0]) && integral(v[1] - l[1]) && integral(v[2] - l[2]);
  });
}

// k.R, k a row vector
Vector image(const Vector& k, const Rotation& r) {
  Vector out{};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 3; ++i) out[c] += k[i] * r(i, c);
  return out;
}

Rotation product(const Rotation& a, const Rotation& b) {
  Rotation p{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int l = 0; l < 3; ++l) p(i, j) += a(i, l) * b(l, j);
  return p;
}

double dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// ---- The properties ----

using Matrix_C = std::vector<Complex>;

Matrix_C multiply(const Matrix_C& a, const Matrix_C& b, int d) {
  Matrix_C p(a.size());
  for (int i = 0; i < d; ++i)
    for (int j = 0; j < d; ++j)
      for (int l = 0; l < d; ++l) p[i * d + j] += a[i * d + l] * b[l * d + j];
  return p;
}

double distance(const Matrix_C& a, const Matrix_C& b) {
  double worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

Matrix_C unit_matrix(int d) {
  Matrix_C m(static_cast<std::size_t>(d * d));
  for (int i = 0; i < d; ++i) m[i * d + i] = 1.0;
  return m;
}

Matrix_C adjoint(const Matrix_C& a, int d) {
  Matrix_C h(a.size());
  for (int i = 0; i < d; ++i)
    for (int j = 0; j < d; ++j) h[j * d + i] = std::conj(a[i * d + j]);
  return h;
}

struct Case_Context {
  std::string group;
  Vector k;
  std::vector<kp::Vec3<float>> centrings;
};

class Failure_List {
public:
  Failure_List(const Case_Context& c) : c_(c) {}
  void add(const std::string& property) {
    std::ostringstream s;
    s << c_.group << " k=(" << c_.k[0] << "," << c_.k[1] << "," << c_.k[2] << "): " << property;
    items_.push_back(s.str());
  }
  const std::vector<std::string>& items() const { return items_; }

private:
  const Case_Context& c_;
  std::vector<std::string> items_;
};

void check_group_of_k(const Zak_Irreps& z, const Case_Context& c, Failure_List& f) {
  std::set<std::array<int, 9>> seen;
  for (const Rotation& r : z.rotations) {
    if (!seen.insert(r.e).second) f.add("a rotation occurs twice");
    const Vector kr = image(c.k, r);
    if (!in_reciprocal_lattice({kr[0] - c.k[0], kr[1] - c.k[1], kr[2] - c.k[2]}, c.centrings))
      f.add("an operator does not keep k");
  }
}

std::optional<int> operator_with_rotation(const Zak_Irreps& z, const Rotation& r) {
  for (std::size_t i = 0; i < z.rotations.size(); ++i)
    if (z.rotations[i] == r) return static_cast<int>(i);
  return std::nullopt;
}

// (a.b) = {E|L}.c with c of the same rotation: D(a)D(b) = exp(2 pi i k.L) D(c).
void check_multiplication(const Zak_Irreps& z, const Case_Context& c, Failure_List& f) {
  const int n = static_cast<int>(z.rotations.size());
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) {
      const Rotation rab = product(z.rotations[a], z.rotations[b]);
      const auto found = operator_with_rotation(z, rab);
      if (!found) {
        f.add("not closed: the product of operators " + std::to_string(a + 1) + " and " + std::to_string(b + 1));
        return;
      }
      const int ci = *found;
      Vector l = z.translations[a];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) l[i] += z.rotations[a](i, j) * z.translations[b][j];
      for (int i = 0; i < 3; ++i) l[i] -= z.translations[ci][i];
      if (!is_lattice_translation(l, c.centrings)) {
        f.add("no lattice translation between a product and its representative");
        return;
      }
      const Complex factor = std::polar(1.0, two_pi * dot(c.k, l));
      for (std::size_t r = 0; r < z.dims.size(); ++r) {
        const int d = z.dims[r];
        Matrix_C expected = z.matrices[r][ci];
        for (Complex& x : expected) x *= factor;
        if (distance(multiply(z.matrices[r][a], z.matrices[r][b], d), expected) > tolerance) {
          f.add("multiplication: irrep " + std::to_string(r + 1) + ", operators " + std::to_string(a + 1) +
                " x " + std::to_string(b + 1));
          return;
        }
      }
    }
}

void check_unitarity_and_traces(const Zak_Irreps& z, Failure_List& f) {
  for (std::size_t r = 0; r < z.dims.size(); ++r) {
    const int d = z.dims[r];
    for (std::size_t i = 0; i < z.rotations.size(); ++i) {
      const Matrix_C& m = z.matrices[r][i];
      if (distance(multiply(m, adjoint(m, d), d), unit_matrix(d)) > tolerance)
        f.add("unitarity: irrep " + std::to_string(r + 1) + ", operator " + std::to_string(i + 1));
      Complex trace = 0;
      for (int a = 0; a < d; ++a) trace += m[a * d + a];
      if (std::abs(trace - z.characters[r][i]) > tolerance)
        f.add("character is not the trace: irrep " + std::to_string(r + 1) + ", operator " +
              std::to_string(i + 1));
    }
  }
}

void check_characters(const Zak_Irreps& z, Failure_List& f) {
  const double order = static_cast<double>(z.rotations.size());
  int squares = 0;
  for (int d : z.dims) squares += d * d;
  if (squares != static_cast<int>(order)) f.add("sum of squared dimensions " + std::to_string(squares));
  for (std::size_t r = 0; r < z.dims.size(); ++r)
    for (std::size_t s = r; s < z.dims.size(); ++s) {
      Complex sum = 0;
      for (std::size_t i = 0; i < z.rotations.size(); ++i) sum += std::conj(z.characters[r][i]) * z.characters[s][i];
      const double expected = r == s ? order : 0.0;
      if (std::abs(sum - expected) > tolerance * order)
        f.add((r == s ? "norm of the characters of irrep " : "characters not orthogonal: irrep ") +
              std::to_string(r + 1) + (r == s ? "" : " and " + std::to_string(s + 1)));
    }
}

// ph(i) = k.(tau_i - tau_1) as a fraction of a turn, the identity having tau = 0.
void check_phase_factors(const Zak_Irreps& z, const Case_Context& c, Failure_List& f) {
  for (std::size_t i = 0; i < z.rotations.size(); ++i) {
    const double turns = dot(c.k, z.translations[i]) - z.ph[i];
    if (!integral(turns) || z.ph[i] < 0 || z.ph[i] >= 1) f.add("phase factor of operator " + std::to_string(i + 1));
  }
}

std::ostream& discarded() {
  static std::ostream sink(nullptr);
  return sink;
}

// The properties of the irreps now in the tables that do not hold, none when all hold.
std::vector<std::string> table_failures(const std::string& group, const Vector& k) {
  const Case_Context c{group, k, kp::spg.Centring_Vectors};
  Failure_List f(c);
  if (kp::err_karep) {
    f.add("err_karep: " + kp::err_karep_mess);
    return f.items();
  }
  if (!within_zak_limits()) {
    f.add("counts outside the limits of Zak's method");
    return f.items();
  }
  const Zak_Irreps z = tables_of_karep();
  check_group_of_k(z, c, f);
  check_multiplication(z, c, f);
  check_unitarity_and_traces(z, f);
  check_characters(z, f);
  check_phase_factors(z, c, f);
  return f.items();
}

std::vector<std::string> property_failures(const std::string& group, const Vector& k) {
  kp::karep(discarded(), {float(k[0]), float(k[1]), float(k[2])}, 1, "KP", group, 0, false);
  return table_failures(group, k);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// ---- The sweep ----

// Gamma, the points k with 2k in the reciprocal lattice of the centred
// lattice (half sums of its basis rows), a line point and a general point,
// and the points with three-fold or four-fold phases of the lattice.
std::vector<Vector> sweep_vectors(char letter, const std::string& crystal_system) {
  const auto& b = reciprocal_basis(letter).rows;
  std::vector<Vector> ks;
  for (int n = 0; n < 8; ++n) {
    Vector k{};
    for (int i = 0; i < 3; ++i)
      if (n & (1 << i))
        for (int c = 0; c < 3; ++c) k[c] += 0.5 * b[i][c];
    ks.push_back(k);
  }
  ks.push_back({0.3, 0, 0});
  ks.push_back({0, 0, 0.3});
  ks.push_back({0.123, 0.271, 0.377});
  if (crystal_system == "Hexagonal" || crystal_system == "Trigonal") {
    ks.push_back({1.0 / 3, 1.0 / 3, 0});
    ks.push_back({1.0 / 3, 1.0 / 3, 0.5});
  }
  if (letter == 'I') ks.push_back({0.5, 0.5, 0.5});
  if (letter == 'F') ks.push_back({1, 0.5, 0});
  return ks;
}

TEST(IrrepProperties, HoldForEverySpaceGroupAtSpecialAndGeneralPoints) {
  std::vector<std::string> failures;
  for (int number = 1; number <= 230; ++number) {
    const std::string group = std::to_string(number);
    auto gamma = property_failures(group, {0, 0, 0});
    failures.insert(failures.end(), gamma.begin(), gamma.end());
    const char letter = kp::spg.Lattice_Letter.empty() ? 'P' : kp::spg.Lattice_Letter[0];
    const auto ks = sweep_vectors(letter, kp::spg.Crystal_System);
    for (std::size_t i = 1; i < ks.size(); ++i) {
      auto found = property_failures(group, ks[i]);
      failures.insert(failures.end(), found.begin(), found.end());
    }
  }
  EXPECT_TRUE(failures.empty()) << failures.size() << " failures:\n" << joined(failures);
}

// The checks are not blind: the identity's matrix with one diagonal entry
// turned by a quarter turn, or a character one larger, is noticed.
TEST(IrrepProperties, CheckerNoticesABrokenEntry) {
  ASSERT_TRUE(property_failures("14", {0, 0, 0.5}).empty());
  kp::repi(0, 0, 0, 0) += 0.25f;
  const auto failures = table_failures("14", {0, 0, 0.5});
  EXPECT_FALSE(failures.empty());
  ASSERT_TRUE(property_failures("221", {0, 0, 0}).empty());
  kp::chr(3, 5) += 1.0f;
  EXPECT_FALSE(table_failures("221", {0, 0, 0}).empty());
}

// ---- Cases with known answers ----

Rotation rotation_of_triplet(const std::string& triplet) {
  Rotation r{};
  zorb_crystallographic_symmetry::read_xsym(triplet, 0, r);
  return r;
}

// Every expected value matched by a distinct actual value.
bool same_values(std::vector<Complex> actual, const std::vector<Complex>& expected) {
  if (actual.size() != expected.size()) return false;
  for (const Complex& e : expected) {
    const auto hit = std::find_if(actual.begin(), actual.end(), [&](Complex a) { return std::abs(a - e) < tolerance; });
    if (hit == actual.end()) return false;
    actual.erase(hit);
  }
  return true;
}

struct Character_Column {
  std::string triplet;  // names the operator of G_k by its rotation
  std::vector<Complex> values;  // one per irrep, in any order
};

struct Known_Case {
  std::string group;
  Vector k;
  std::vector<int> dims;  // sorted
  std::vector<Character_Column> columns;
};

const Complex i1{0, 1};
const Complex w = std::polar(1.0, two_pi / 3);

// Worked by hand: P1 and P-1 from the point groups 1 and -1; P2_1 at (0,1/2,0):
// {2y|0,1/2,0}^2 = {E|0,1,0}, whose factor exp(i pi) = -1 gives D = +-i; P3 at
// Gamma: the cube roots of unity; P4mm and Pm-3m at Gamma and Fm-3m at X
// (symmorphic): the irreps of 4mm, m-3m and 4/mmm; P2_1/c at (0,0,1/2): with
// A = {2y|0,1/2,1/2}, I.A = {E|0,-1,-1}.A.I gives D(I)D(A) = -D(A)D(I), so no
// irrep of dimension 1 and one of dimension 2 with zero characters off E;
// Fd-3m at X: only irreps of dimension 2 (the screw and the glide of the
// diamond structure anticommute with their partners there).
const std::vector<Known_Case> known_cases{
    {"1", {0, 0, 0}, {1}, {{"x,y,z", {1}}}},
    {"2", {0, 0, 0}, {1, 1}, {{"-x,-y,-z", {1, -1}}}},
    {"4", {0, 0.5, 0}, {1, 1}, {{"-x,y,-z", {i1, -i1}}}},
    {"143", {0, 0, 0}, {1, 1, 1}, {{"-y,x-y,z", {1, w, w * w}}}},
    {"99", {0, 0, 0}, {1, 1, 1, 1, 2}, {{"-y,x,z", {1, 1, -1, -1, 0}}, {"-x,-y,z", {1, 1, 1, 1, -2}}}},
    {"221",
     {0, 0, 0},
     {1, 1, 1, 1, 2, 2, 3, 3, 3, 3},
     {{"-x,-y,-z", {1, 1, 2, 3, 3, -1, -1, -2, -3, -3}}, {"z,x,y", {1, 1, -1, 0, 0, 1, 1, -1, 0, 0}}}},
    {"225", {1, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 2, 2}, {{"-x,-y,-z", {1, 1, 1, 1, -1, -1, -1, -1, 2, -2}}}},
    {"14", {0, 0, 0.5}, {2}, {{"-x,y,-z", {0}}, {"-x,-y,-z", {0}}, {"x,-y,z", {0}}}},
    {"227", {1, 0, 0}, {2, 2, 2, 2}, {}},
};

TEST(IrrepProperties, KnownIrrepsOfSmallCases) {
  for (const Known_Case& c : known_cases) {
    SCOPED_TRACE("group " + c.group);
    const auto failures = property_failures(c.group, c.k);
    ASSERT_TRUE(failures.empty()) << joined(failures);
    const Zak_Irreps z = tables_of_karep();
    std::vector<int> dims = z.dims;
    std::sort(dims.begin(), dims.end());
    EXPECT_EQ(dims, c.dims);
    for (const Character_Column& column : c.columns) {
      const auto op = operator_with_rotation(z, rotation_of_triplet(column.triplet));
      ASSERT_TRUE(op) << column.triplet << " is not in G_k";
      std::vector<Complex> values;
      for (const auto& irrep : z.characters) values.push_back(irrep[*op]);
      EXPECT_TRUE(same_values(values, column.values)) << "characters of " << column.triplet;
    }
  }
}

// ---- The little group of karep against that of k_star and the reference ----

using Rotation_Set = std::set<std::array<int, 9>>;

Rotation_Set karep_rotations() {
  Rotation_Set s;
  for (int i = 0; i < kp::ngk; ++i) s.insert(kp::ir[static_cast<std::size_t>(i)].e);
  return s;
}

// k_star counts every operator of G_k, centring translations included.
Rotation_Set k_star_rotations(const Vector& k) {
  zpv::Group_k_Type gk;
  zpv::k_star({float(k[0]), float(k[1]), float(k[2])}, kp::spg, gk);
  Rotation_Set s;
  for (int i = 0; i < gk.ngk; ++i)
    s.insert(gk.sg.Operators[static_cast<std::size_t>(gk.iop[static_cast<std::size_t>(i)] - 1)].Rotation.e);
  return s;
}

struct Little_Group_Case {
  std::string group;  // Hall symbol
  Vector k;
  Rotation_Set rotations;
};

std::vector<std::string> fields(const std::string& line, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(line);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

Vector vector_of(const std::string& text) {
  std::istringstream in(text);
  Vector v{};
  for (double& x : v) {
    std::string word;
    in >> word;
    x = zorb_string_utilities::read_fract(word);
  }
  return v;
}

// The cctbx cases of the group of k (made by tools/make_little_group_reference.py).
std::vector<Little_Group_Case> little_group_cases() {
  std::ifstream file(TEST_DATA_DIR "/../../../../orbilab/symmetry/tests/data/little_groups.txt");
  std::vector<Little_Group_Case> cases;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto f = fields(line, '|');
    Little_Group_Case c{f.at(1).substr(1, f.at(1).size() - 2), vector_of(f.at(3)), {}};
    std::istringstream triplets(f.at(7));
    for (std::string triplet; triplets >> triplet;) c.rotations.insert(rotation_of_triplet(triplet).e);
    cases.push_back(std::move(c));
  }
  return cases;
}

std::string k_text(const Vector& k) {
  std::ostringstream s;
  s << "(" << k[0] << "," << k[1] << "," << k[2] << ")";
  return s.str();
}

double distance_of(const Vector& a, const Vector& b) {
  return std::max({std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]), std::fabs(a[2] - b[2])});
}

// 1/3 as 0.3333 with 4 decimals, 2/3 as 0.6667: what a user types.
Vector typed_with_decimals(const Vector& k, int decimals) {
  const double scale = std::pow(10.0, decimals);
  Vector v{};
  for (int i = 0; i < 3; ++i) v[i] = std::round(k[i] * scale) / scale;
  return v;
}

// The rotations of G_k from karep and from k_star, for the group given by its Hall symbol.
std::pair<Rotation_Set, Rotation_Set> both_little_groups(const std::string& group, const Vector& k,
                                                         std::vector<std::string>& failures) {
  kp::karep(discarded(), {float(k[0]), float(k[1]), float(k[2])}, 1, "KP", group, 0, false);
  const std::string where = "group " + group + " k=" + k_text(k) + ": ";
  if (kp::err_karep) failures.push_back(where + "err_karep: " + kp::err_karep_mess);
  const Rotation_Set from_karep = karep_rotations();
  if (from_karep.size() != static_cast<std::size_t>(kp::ngk)) failures.push_back(where + "karep repeats a rotation");
  return {from_karep, k_star_rotations(k)};
}

std::string set_sizes(const std::string& what, const Rotation_Set& a, const Rotation_Set& b) {
  return what + " " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " rotations";
}

TEST(IrrepProperties, LittleGroupsOfKarepAndKStarMatchTheReference) {
  const auto cases = little_group_cases();
  ASSERT_GT(cases.size(), 800u);
  std::vector<std::string> failures;
  for (const auto& c : cases) {
    const auto [from_karep, from_k_star] = both_little_groups(c.group, c.k, failures);
    const std::string where = "group " + c.group + " k=" + k_text(c.k) + ": ";
    if (from_karep != c.rotations) failures.push_back(where + set_sizes("karep and reference:", from_karep, c.rotations));
    if (from_k_star != c.rotations)
      failures.push_back(where + set_sizes("k_star and reference:", from_k_star, c.rotations));
  }
  EXPECT_TRUE(failures.empty()) << failures.size() << " disagreements:\n" << joined(failures);
}

// karep and k_star test kR - k against the one tolerance of k (1e-4). With
// thirds and sixths typed with a few decimals both must still find the same
// group, the reference's or one of its subgroups.
std::vector<std::string> typed_thirds_disagreements(int decimals) {
  std::vector<std::string> failures;
  int tried = 0;
  for (const auto& c : little_group_cases()) {
    const Vector typed = typed_with_decimals(c.k, decimals);
    if (distance_of(typed, c.k) < 1e-7) continue;
    ++tried;
    const auto [from_karep, from_k_star] = both_little_groups(c.group, typed, failures);
    const std::string where = "group " + c.group + " k=" + k_text(typed) + ": ";
    if (from_karep != from_k_star) failures.push_back(where + set_sizes("karep and k_star:", from_karep, from_k_star));
    if (!std::includes(c.rotations.begin(), c.rotations.end(), from_karep.begin(), from_karep.end()))
      failures.push_back(where + "karep's group is not in the reference's");
  }
  if (tried < 20) failures.push_back("only " + std::to_string(tried) + " cases with thirds");
  return failures;
}

// 0.3333 leaves kR - k about 1e-4 from an integer (both drop the three-fold
// rotations), 0.33333 and 0.333333 well within 1e-4 (both keep them):
// whatever the tolerance decides, karep and k_star must decide alike.
TEST(IrrepProperties, LittleGroupsOfThirdsTypedWithFourToSixDecimalsAgree) {
  for (int decimals : {4, 5, 6}) {
    const auto failures = typed_thirds_disagreements(decimals);
    EXPECT_TRUE(failures.empty()) << decimals << " decimals, " << failures.size() << " disagreements:\n"
                                  << joined(failures);
  }
}

// ---- The PIR table's representations against Zak's irreps ----

namespace pir = pir_data_module;

// Parameter values for records whose k has free parameters.
const pir::K_Parameters parameter_values{0.11, 0.12, 0.13};

pir::Scaled_Operator scaled_operator(const Rotation& r, const Vector& t) {
  pir::Scaled_Operator s{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) s(i, j) = kp::translation_scale * r(i, j);
    s(i, 3) = static_cast<int>(std::lround(kp::translation_scale * t[i]));
  }
  s(3, 3) = kp::translation_scale;
  return s;
}

// The trace of the first arm's block of the record's matrix of each operator
// of G_k; where the arms hold one row each and join k with -k, of the first
// two rows, which hold k and -k together.
std::optional<std::vector<Complex>> first_arm_characters(int record, const Zak_Irreps& z) {
  const pir::Pir_Record& rec = pir::pir_record(record);
  const bool joined_on_one_row = rec.pmkcount == 2 * rec.kcount && rec.irdimension == rec.pmkcount;
  const int block = joined_on_one_row ? 2 : rec.irdimension / rec.pmkcount;
  std::vector<Complex> traces;
  for (std::size_t i = 0; i < z.rotations.size(); ++i) {
    orbilab::Matrix<double> m;
    if (!pir::pir_data_get_irmatrix(record, parameter_values, scaled_operator(z.rotations[i], z.translations[i]), m))
      return std::nullopt;
    double trace = 0;
    for (int a = 0; a < block; ++a) trace += m(a, a);
    traces.push_back(trace);
  }
  return traces;
}

bool same_characters(const std::vector<Complex>& a, const std::vector<Complex>& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  return true;
}

// The Zak irrep whose characters (real type) or whose characters plus their
// conjugates (complex type, a pair in one physical irrep) the record has.
std::optional<int> matching_zak_irrep(const std::vector<Complex>& traces, const Zak_Irreps& z) {
  for (std::size_t r = 0; r < z.characters.size(); ++r) {
    std::vector<Complex> doubled;
    for (const Complex& x : z.characters[r]) doubled.push_back(x + std::conj(x));
    if (same_characters(traces, z.characters[r]) || same_characters(traces, doubled)) return static_cast<int>(r);
  }
  return std::nullopt;
}

TEST(IrrepProperties, PirRecordsRestrictToZakIrreps) {
  std::ifstream file(TEST_DATA_DIR "/pir_fixture.txt");
  ASSERT_TRUE(pir::pir_data_read(file, "pir_fixture.txt")) << pir::err_pir_mess;
  int checked = 0;
  for (int n = 1; n <= pir::pir_records; ++n) {
    if (!pir::valid_record(n) || pir::pir_record(n).irdimension == 0) continue;
    const pir::Pir_Record& rec = pir::pir_record(n);
    SCOPED_TRACE("record " + std::to_string(n) + " " + rec.irsymbol);
    const auto k = pir::evaluate_kvector(rec.kvector.at(0), parameter_values);
    ASSERT_TRUE(property_failures(std::to_string(rec.spacegroupnumber), {k[0], k[1], k[2]}).empty());
    const Zak_Irreps z = tables_of_karep();
    const auto traces = first_arm_characters(n, z);
    ASSERT_TRUE(traces) << pir::err_pir_mess;
    EXPECT_TRUE(matching_zak_irrep(*traces, z)) << "no Zak irrep has the record's characters";
    ++checked;
  }
  EXPECT_EQ(checked, 26 + 28);  // and the stars that join k with -k: P3, P-6, P-6c2, I23 and P23
}

}  // namespace
