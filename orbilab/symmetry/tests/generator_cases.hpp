#pragma once
// Test helpers shared by the generator-route tests: the reference closures of
// data/generator_closures.txt, a closure of generator texts, the complete
// operator set of a closed group and a record built from it.

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/symmetry/generator_closure.hpp"
#include "orbilab/symmetry/operator_text.hpp"

namespace generator_cases {

namespace zcs = zorb_crystallographic_symmetry;

// An operator as its nine rotation entries and its translation in twelfths.
using Op_Key = std::array<int, 12>;

struct Reference_Case {
  int number = 0;              // space-group number, 0 for the lists that are no IT list
  std::string hm_symbol;       // the tabulated setting, blanks as "_"
  std::string label;
  std::string generators;      // triplets separated by ";"
  std::vector<Op_Key> ops;     // every operator of the complete group, sorted
};

inline std::vector<Reference_Case> read_reference_cases() {
  std::ifstream in(std::string(TEST_DATA_DIR) + "/generator_closures.txt");
  std::vector<Reference_Case> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("case ", 0) == 0) {
      Reference_Case c;
      std::istringstream words(line.substr(5));
      words >> c.number >> c.hm_symbol;
      c.label = line.substr(line.find('|') + 2);
      std::getline(in, line);
      c.generators = line.substr(4);
      std::getline(in, line);
      const int count = std::stoi(line.substr(4));
      for (int k = 0; k < count && std::getline(in, line); ++k) {
        std::istringstream values(line);
        Op_Key op{};
        for (int& v : op) values >> v;
        c.ops.push_back(op);
      }
      cases.push_back(std::move(c));
    }
  }
  return cases;
}

struct Closed {
  int system_code = 0, centric_code = 0, lattice_code = 0, num_ops = 0, num_gen_kept = 0;
  std::vector<zcs::Mat3<int>> rots;
  std::vector<zcs::Vec3<float>> translations;
  std::string lattice_symbol, lattice_text;
  zcs::Vec3<float> centre{};
};

inline Closed close_generators(const std::string& generators) {
  Closed c;
  std::stringstream list(generators);
  std::string text;
  while (std::getline(list, text, ';')) {
    zcs::Mat3<int> rot{};
    zcs::Vec3<float> tr{};
    zcs::read_xsym(text, 0, rot, &tr);
    c.rots.push_back(rot);
    c.translations.push_back(tr);
  }
  zcs::init_err_symm();
  c.num_ops = static_cast<int>(c.rots.size());
  zcs::get_so_from_gener(c.system_code, c.centric_code, c.lattice_code, c.num_ops, c.rots, c.translations,
                         c.lattice_symbol, c.centre, c.num_gen_kept, c.lattice_text);
  return c;
}

inline int twelfths(float t) { return static_cast<int>(std::lround(12.0f * (t - std::floor(t)))) % 12; }

inline Op_Key key_of(const zcs::Mat3<int>& r, const zcs::Vec3<float>& t) {
  Op_Key k{};
  for (int i = 0; i < 9; ++i) k[static_cast<std::size_t>(i)] = r.e[static_cast<std::size_t>(i)];
  for (int i = 0; i < 3; ++i) k[static_cast<std::size_t>(9 + i)] = twelfths(t[static_cast<std::size_t>(i)]);
  return k;
}

// The reduced operators, their products with the centre of symmetry and the
// centring vectors of the module lattice, as the space-group completion adds them.
inline std::vector<Op_Key> complete_group(const Closed& c) {
  std::vector<Op_Key> ops;
  const bool centric = c.centric_code != zcs::acentric;
  for (int e = 0; e < c.num_ops; ++e) {
    const auto& r = c.rots[static_cast<std::size_t>(e)];
    const auto& t = c.translations[static_cast<std::size_t>(e)];
    zcs::Mat3<int> minus_r = r;
    for (int& v : minus_r.e) v = -v;
    for (int l = 0; l < std::max(zcs::nlat, 1); ++l) {
      const auto& v = zcs::ltr[static_cast<std::size_t>(l)];
      ops.push_back(key_of(r, {t[0] + v[0], t[1] + v[1], t[2] + v[2]}));
      if (centric)
        ops.push_back(key_of(minus_r, {2 * c.centre[0] - t[0] + v[0], 2 * c.centre[1] - t[1] + v[1],
                                       2 * c.centre[2] - t[2] + v[2]}));
    }
  }
  std::sort(ops.begin(), ops.end());
  ops.erase(std::unique(ops.begin(), ops.end()), ops.end());
  return ops;
}

// A record as the space-group completion leaves it for the Hall-symbol builder.
inline zcs::Space_Group_Type record_of(const Closed& c) {
  zcs::Space_Group_Type g;
  g.Reduced_Ops = c.num_ops;
  g.Num_Generators = c.num_gen_kept;
  for (int e = 0; e < c.num_ops; ++e)
    g.Operators.push_back({c.rots[static_cast<std::size_t>(e)], c.translations[static_cast<std::size_t>(e)]});
  g.Centric_Code = c.centric_code;
  g.Centre_At = c.centre;
  g.Lattice_Letter = std::string(1, zcs::lat_ch);
  g.Num_Centring = zcs::nlat;
  g.Centring_Vectors.assign(zcs::ltr.begin(), zcs::ltr.begin() + zcs::nlat);
  return g;
}

}  // namespace generator_cases
