// Every tabulated Hall symbol with a change of origin appended, built by
// set_spacegroup, against tests/data/shifted_hall_reference.txt (made by
// tools/make_shifted_hall_reference.py with cctbx): the whole group moves,
// its centre of symmetry included, and the record keeps its usual layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/reflections/reflection_arithmetic.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"
#include "settings_reference.hpp"

namespace zcs = zorb_crystallographic_symmetry;
namespace zru = zorb_reflections_utilities;

namespace {

// r11 .. r33, then the translation in twelfths in 0..11.
using Key = std::array<int, 12>;
using Twelfths = std::array<int, 3>;

// One S line of the reference, with its operators already expanded. The group has to stay sorted,
// since faults_of compares it with a sorted list and searches it by bisection; multiplicities run
// parallel to the reflections of Shifted_Reference.
struct Shifted_Symbol {
  int position = 0;
  std::string symbol;
  int centric_code = 0;
  Twelfths inversion{};   // translation of -1, when centrosymmetric
  std::vector<Key> group; // sorted
  std::vector<int> multiplicities;
};

// The reflections are shared by all symbols: entry i of each symbol's multiplicities belongs to
// reflection i.
struct Shifted_Reference {
  std::vector<zcs::Vec3<int>> reflections;
  std::vector<Shifted_Symbol> symbols;
};

// "8a0": three base-12 digits.
Twelfths read_twelfths(const std::string& digits) {
  Twelfths t{};
  // The digit's place in the string is its value, so "8a0" gives 8, 10, 0. A text shorter than
  // three characters makes at throw.
  for (std::size_t i = 0; i < 3; ++i) t[i] = static_cast<int>(std::string_view("0123456789ab").find(digits.at(i)));
  return t;
}

std::vector<std::string> words(const std::string& field) {
  std::istringstream in(field);
  std::vector<std::string> all;
  for (std::string w; in >> w;) all.push_back(w);
  return all;
}

// In C++ the remainder takes the sign of the dividend, so -1 % 12 is -1; adding 12 and reducing
// again gives 11, while 12 gives 0.
int mod12(int n) { return ((n % 12) + 12) % 12; }

// The operators, one per rotation, with every lattice translation added.
std::vector<Key> expanded(const std::string& ops, const std::string& lattice,
                          const std::map<int, std::array<int, 9>>& rotations) {
  std::vector<Key> group;
  // Each operator is written as rotation number, colon, translation. Only sums with a lattice
  // vector are stored, so the lattice field has to list 000 itself for the operator as written to
  // appear. For example, "a00" with the vector "600" gives 10 + 6 = 16, stored as 4.
  for (const std::string& op : words(ops)) {
    const std::size_t colon = op.find(':');
    const std::array<int, 9>& r = rotations.at(std::stoi(op.substr(0, colon)));
    const Twelfths t = read_twelfths(op.substr(colon + 1));
    for (const std::string& v : words(lattice)) {
      const Twelfths l = read_twelfths(v);
      Key key{};
      std::copy(r.begin(), r.end(), key.begin());
      for (std::size_t i = 0; i < 3; ++i) key[9 + i] = mod12(t[i] + l[i]);
      group.push_back(key);
    }
  }
  std::sort(group.begin(), group.end());
  return group;
}

// Dispatches on the first field of each line: R defines a numbered rotation, H lists reflections,
// S describes a symbol. The R lines must come before the S lines that use them, because expanded
// looks rotations up with at, which throws for an unknown number. A file that cannot be opened
// gives an empty reference, which the size assertions of the test catch.
Shifted_Reference read_reference() {
  std::ifstream in(TEST_DATA_DIR "/shifted_hall_reference.txt");
  Shifted_Reference ref;
  std::map<int, std::array<int, 9>> rotations;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = settings_reference::split(line, '|');
    if (f[0] == "R") {
      std::istringstream values(f.at(2));
      std::array<int, 9>& r = rotations[std::stoi(f.at(1))];
      for (int& e : r) values >> e;
    } else if (f[0] == "H") {
      for (const std::string& h : settings_reference::split(f.at(1), ';')) {
        std::istringstream values(h);
        zcs::Vec3<int> v{};
        values >> v[0] >> v[1] >> v[2];
        ref.reflections.push_back(v);
      }
    } else if (f[0] == "S") {
      Shifted_Symbol s;
      s.position = std::stoi(f.at(1));
      s.symbol = f.at(2);
      s.centric_code = std::stoi(f.at(3));
      // A dash stands for a group without inversion and leaves the translation at zero.
      if (f.at(4) != "-") s.inversion = read_twelfths(f.at(4));
      s.group = expanded(f.at(6), f.at(5), rotations);
      for (const std::string& m : words(f.at(7))) s.multiplicities.push_back(std::stoi(m));
      ref.symbols.push_back(std::move(s));
    }
  }
  return ref;
}

// A translation in twelfths reduced into 0..11; false when it is none.
bool twelfths_of(const zcs::Vec3<float>& t, Twelfths& out) {
  for (std::size_t i = 0; i < 3; ++i) {
    // Works in twelfths with a tolerance for float rounding: 1/3 becomes 4, and -1/4 becomes -3,
    // reduced to 9. An eighth is 1.5 twelfths and is refused; out may then be partly written, so
    // callers use it only on success.
    const float x = 12.0f * t[i];
    if (std::fabs(x - std::round(x)) > 1e-3f) return false;
    out[i] = mod12(static_cast<int>(std::lround(x)));
  }
  return true;
}

Key key_of(const zcs::Mat3<int>& rot, const Twelfths& t) {
  Key key{};
  std::copy(rot.e.begin(), rot.e.end(), key.begin());
  std::copy(t.begin(), t.end(), key.begin() + 9);
  return key;
}

zcs::Mat3<int> negated(zcs::Mat3<int> r) {
  for (int& e : r.e) e = -e;
  return r;
}

// Twelfths of a + sign * b, for translations that are twelfths.
Twelfths combined(const Twelfths& a, int sign, const Twelfths& b) {
  // With sign -1, a component 2 minus 5 gives -3, stored as 9.
  return {mod12(a[0] + sign * b[0]), mod12(a[1] + sign * b[1]), mod12(a[2] + sign * b[2])};
}

// The reduced set first (the identity leading), then each one's partner
// through the centre, (-R, 2c - t), then the copies shifted by each centring
// vector: what every reader of the record relies on.
std::string layout_fault(const zcs::Space_Group_Type& g) {
  const int r = g.Reduced_Ops;
  const bool centric = g.Centric_Code != zcs::acentric;
  const int m = centric ? 2 * r : r;
  // The counts come first because the loops below index Operators by them. With 4 reduced
  // operators, a centre and 2 lattice points, m is 8 and the multiplicity 16: 0 to 3 are the
  // reduced set, 4 to 7 the partners, 8 to 15 the centring copies.
  if (r < 1 || g.Multiplicity != m * g.Num_Centring || g.Operators.size() != static_cast<std::size_t>(g.Multiplicity) ||
      g.Centring_Vectors.size() != static_cast<std::size_t>(g.Num_Centring))
    return "operator counts";
  std::vector<Twelfths> t(g.Operators.size());
  for (std::size_t i = 0; i < t.size(); ++i)
    if (!twelfths_of(g.Operators[i].Translation, t[i])) return "translation of operator " + std::to_string(i + 1);
  if (g.Operators[0].Rotation != zcs::Mat3<int>::identity() || t[0] != Twelfths{}) return "operator 1 is no identity";
  Twelfths twice_centre{};
  // An inversion through c sends x to 2c - x, so its translation is 2c. Doubling before the
  // conversion also lets a centre at 1/8 through: it gives 1/4, or 3 twelfths.
  if (!twelfths_of({2 * g.Centre_At[0], 2 * g.Centre_At[1], 2 * g.Centre_At[2]}, twice_centre)) return "centre";
  for (int k = 0; centric && k < r; ++k) {
    const auto p = static_cast<std::size_t>(r + k), q = static_cast<std::size_t>(k);
    if (g.Operators[p].Rotation != negated(g.Operators[q].Rotation) || t[p] != combined(twice_centre, -1, t[q]))
      return "inversion partner " + std::to_string(p + 1);
  }
  // Starts at 1, since block 0 is the unshifted set that the copies are compared with.
  for (int l = 1; l < g.Num_Centring; ++l) {
    Twelfths v{};
    if (!twelfths_of(g.Centring_Vectors[static_cast<std::size_t>(l)], v)) return "centring vector";
    for (int k = 0; k < m; ++k) {
      const auto p = static_cast<std::size_t>(m * l + k), q = static_cast<std::size_t>(k);
      if (g.Operators[p].Rotation != g.Operators[q].Rotation || t[p] != combined(t[q], 1, v))
        return "centring copy " + std::to_string(p + 1);
    }
  }
  return {};
}

// Builds one symbol by the default route and gathers all its faults; a failed build gives just its
// error.
std::vector<std::string> faults_of(const Shifted_Symbol& ref, const std::vector<zcs::Vec3<int>>& reflections) {
  zcs::Space_Group_Type g;
  zcs::set_spacegroup(ref.symbol, g);
  if (zcs::err_symm) return {"error '" + zcs::err_symm_mess + "'"};
  std::vector<std::string> faults;
  std::vector<Key> ours;
  for (const zcs::Sym_Oper_Type& op : g.Operators) {
    Twelfths t{};
    // An operator whose translation is not in twelfths is left out, which makes the list too short
    // and so shows up as a difference below. Repeated operators show too, as these are vectors and
    // not sets.
    if (twelfths_of(op.Translation, t)) ours.push_back(key_of(op.Rotation, t));
  }
  std::sort(ours.begin(), ours.end());
  if (ours != ref.group) faults.push_back("operators differ");
  if (g.Centric_Code != ref.centric_code)
    faults.push_back("centric code " + std::to_string(g.Centric_Code) + " vs " + std::to_string(ref.centric_code));
  Twelfths twice_centre{};
  const bool centre_in_twelfths = twelfths_of({2 * g.Centre_At[0], 2 * g.Centre_At[1], 2 * g.Centre_At[2]}, twice_centre);
  const Key inversion = key_of(negated(zcs::Mat3<int>::identity()), twice_centre);
  // Any inversion of the reference group is accepted as the centre, since a group holds several
  // when its lattice is centred. The bisection relies on the sorting done by expanded.
  if (ref.centric_code != zcs::acentric &&
      (!centre_in_twelfths || !std::binary_search(ref.group.begin(), ref.group.end(), inversion)))
    faults.push_back("no inversion through the centre " + std::to_string(g.Centre_At[0]) + " " +
                     std::to_string(g.Centre_At[1]) + " " + std::to_string(g.Centre_At[2]));
  if (ref.centric_code == zcs::centre_at_origin && g.Centre_At != zcs::Vec3<float>{})
    faults.push_back("centre not at the origin");
  if (const std::string layout = layout_fault(g); !layout.empty()) faults.push_back("layout: " + layout);
  for (std::size_t i = 0; i < reflections.size(); ++i)
    if (const int m = zru::hkl_multi(reflections[i], g, false); m != ref.multiplicities.at(i))
      faults.push_back("multiplicity of reflection " + std::to_string(i + 1) + " without Friedel pairs " +
                       std::to_string(m) + " vs " + std::to_string(ref.multiplicities[i]));
  return faults;
}

}  // namespace

TEST(ShiftedHallSymbols, EveryTabulatedSymbolWithAChangeOfOriginMatchesTheReference) {
  const Shifted_Reference ref = read_reference();
  // These sizes also guard against a missing or shortened file, with which the loop below would
  // find no fault.
  ASSERT_EQ(ref.symbols.size(), 4u * 553u);
  ASSERT_EQ(ref.reflections.size(), 6u);
  std::vector<std::string> mismatches;
  for (const Shifted_Symbol& s : ref.symbols)
    for (const std::string& fault : faults_of(s, ref.reflections))
      mismatches.push_back("p " + std::to_string(s.position) + " " + s.symbol + ": " + fault);
  std::string first;
  // At most 40 faults are printed, but the message gives the full count.
  for (std::size_t i = 0; i < mismatches.size() && i < 40; ++i) first += mismatches[i] + "\n";
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " faults, the first:\n" << first;
}
