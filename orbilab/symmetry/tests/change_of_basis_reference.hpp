/*
 * Turns each data line of a text file into a Case holding a change of basis and the lattice and
 * operators expected from it. read_cases splits a line at the bars, then fractions parses the
 * numeric fields and centring_key puts centring vectors into the same key form as operators. Keys
 * are integers, so results compare exactly, without a float tolerance.
 */
#pragma once
// The reference changes of basis of data/change_of_basis.txt (made by
// tools/make_change_of_basis_reference.py), read once by the tests of the
// setting change and of the similarity transformation.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/symmetry/space_group_record.hpp"
#include "settings_reference.hpp"

namespace change_of_basis_reference {

namespace zcs = zorb_crystallographic_symmetry;
using settings_reference::Operator_Key;
using settings_reference::operator_keys;
using settings_reference::twenty_fourths;

struct Case {
  std::string hall;
  std::string setting;
  zcs::Mat3<float> matrix{};
  zcs::Vec3<float> origin{};
  std::string letter;
  std::vector<Operator_Key> centring;  // translations in 24ths, as the keys
  std::vector<Operator_Key> operators;
};

inline zcs::Mat3<float> diagonal(float a, float b, float c) {
  zcs::Mat3<float> m{};
  m(0, 0) = a;
  m(1, 1) = b;
  m(2, 2) = c;
  return m;
}

inline std::vector<float> fractions(const std::string& field) {
  std::istringstream in(field);
  std::vector<float> values;
  for (std::string word; in >> word;) values.push_back(zorb_string_utilities::read_fract(word));
  return values;
}

// Writes a centring vector as an operator with identity rotation: nine rotation entries, then the
// translation, so (1/2, 1/2, 0) ends in 12, 12, 0.
inline Operator_Key centring_key(const zcs::Vec3<float>& v) {
  Operator_Key key{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < 3; ++i) key[static_cast<std::size_t>(9 + i)] = twenty_fourths(v[static_cast<std::size_t>(i)]);
  return key;
}

inline std::vector<Case> read_cases() {
  std::ifstream in(TEST_DATA_DIR "/change_of_basis.txt");
  std::vector<Case> cases;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // Fields are taken by position up to f[10], so a line needs at least eleven; 4, 5, 7 and 9 are
    // not read.
    const std::vector<std::string> f = settings_reference::split(line, '|');
    Case c;
    c.hall = f[0];
    c.setting = f[1];
    const std::vector<float> m = fractions(f[2]);
    // The copy has no bound of its own: the field must not hold more numbers than the matrix has
    // entries.
    std::copy(m.begin(), m.end(), c.matrix.e.begin());
    const std::vector<float> p = fractions(f[3]);
    std::copy(p.begin(), p.end(), c.origin.begin());
    c.letter = f[6];
    for (const std::string& v : settings_reference::split(f[8], ';')) {
      const std::vector<float> t = fractions(v);
      c.centring.push_back(centring_key({t[0], t[1], t[2]}));
    }
    // Sorting makes a comparison independent of the order in the file; the list to compare must be
    // sorted too.
    std::sort(c.centring.begin(), c.centring.end());
    c.operators = settings_reference::parse_operators(f[10]);
    cases.push_back(c);
  }
  return cases;
}

}  // namespace change_of_basis_reference
