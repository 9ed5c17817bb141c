#pragma once
// The reference expansion of the 612 tabulated settings (data/settings_reference.txt,
// made by tools/make_symmetry_reference.py), read once for the tests that sweep it.
// Tests of another folder name the file as SETTINGS_REFERENCE.

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace settings_reference {

// r11 r12 r13 r21 r22 r23 r31 r32 r33 t1 t2 t3, translations in 24ths in 0..23.
using Operator_Key = std::array<int, 12>;

struct Row {
  int position = 0;
  int number = 0;
  std::string hall;
  int order = 0;
  int num_centring = 0;
  int centric_code = 0;  // 2 centre at the origin, 0 centre elsewhere, 1 acentric
  std::string point_group;
  std::string laue_class;
  std::vector<int> wyckoff;             // multiplicities of the special positions
  std::vector<Operator_Key> operators;  // the full group, sorted
};

inline std::string trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

inline std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  for (std::string part; std::getline(in, part, sep);) parts.push_back(trimmed(part));
  return parts;
}

inline std::vector<Operator_Key> parse_operators(const std::string& field) {
  std::vector<Operator_Key> ops;
  for (const std::string& op : split(field, ';')) {
    std::istringstream in(op);
    Operator_Key key{};
    for (int& v : key) in >> v;
    ops.push_back(key);
  }
  std::sort(ops.begin(), ops.end());
  return ops;
}

#ifndef SETTINGS_REFERENCE
#define SETTINGS_REFERENCE TEST_DATA_DIR "/settings_reference.txt"
#endif

inline std::vector<Row> read_rows() {
  std::ifstream in(SETTINGS_REFERENCE);
  std::vector<Row> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = split(line, '|');
    if (f.size() != 10) continue;
    Row r;
    r.position = std::stoi(f[0]);
    r.number = std::stoi(f[1]);
    r.hall = f[2];
    r.order = std::stoi(f[3]);
    r.num_centring = std::stoi(f[4]);
    r.centric_code = std::stoi(f[5]);
    r.point_group = f[6];
    r.laue_class = f[7];
    if (f[8] != "-") {
      std::istringstream w(f[8]);
      for (int m; w >> m;) r.wyckoff.push_back(m);
    }
    r.operators = parse_operators(f[9]);
    rows.push_back(std::move(r));
  }
  return rows;
}

inline const std::vector<Row>& rows() {
  static const std::vector<Row> all = read_rows();
  return all;
}

// ---- Our operators as keys, to compare with the reference.

inline int twenty_fourths(float t) {
  const int v = static_cast<int>(std::lround(t * 24.0f)) % 24;
  return v < 0 ? v + 24 : v;
}

// The rotation rounded (the caller checks integrality), the translation in 24ths.
template <class Rotation, class Translation>
Operator_Key operator_key(const Rotation& rotation, const Translation& translation) {
  Operator_Key key{};
  for (std::size_t i = 0; i < 9; ++i) key[i] = static_cast<int>(std::lround(rotation.e[i]));
  for (std::size_t i = 0; i < 3; ++i) key[9 + i] = twenty_fourths(translation[i]);
  return key;
}

// Sorted keys of the operators.
template <class Operator>
std::vector<Operator_Key> operator_keys(const std::vector<Operator>& ops) {
  std::vector<Operator_Key> keys;
  for (const auto& op : ops) keys.push_back(operator_key(op.Rotation, op.Translation));
  std::sort(keys.begin(), keys.end());
  return keys;
}

// ---- The reference operators as the texts a user types, for the routes that
// take operator lists. Written and closed here, never by the library.

inline std::string translation_text(int twenty_fourths) {
  if (twenty_fourths == 0) return {};
  int num = twenty_fourths, den = 24;
  for (int d : {2, 2, 2, 3})
    if (num % d == 0) {
      num /= d;
      den /= d;
    }
  return "+" + std::to_string(num) + "/" + std::to_string(den);
}

// "-x+y,y,-z+1/3" from the 12 integers of a key.
inline std::string operator_text(const Operator_Key& key) {
  static const char* const axes = "xyz";
  std::string text;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) text += ',';
    std::string row;
    for (int j = 0; j < 3; ++j) {
      const int c = key[static_cast<std::size_t>(3 * i + j)];
      if (c == 0) continue;
      if (c < 0) row += '-';
      else if (!row.empty()) row += '+';
      if (c != 1 && c != -1) row += std::to_string(c < 0 ? -c : c);
      row += axes[j];
    }
    text += row + translation_text(key[static_cast<std::size_t>(9 + i)]);
  }
  return text;
}

inline Operator_Key identity_key() { return {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}; }

inline bool is_inversion(const Operator_Key& k) {
  return k[0] == -1 && k[4] == -1 && k[8] == -1 && k[1] == 0 && k[2] == 0 && k[3] == 0 && k[5] == 0 && k[6] == 0 &&
         k[7] == 0;
}
inline bool same_rotation(const Operator_Key& a, const Operator_Key& b) {
  return std::equal(a.begin(), a.begin() + 9, b.begin());
}
inline bool opposite_rotation(const Operator_Key& a, const Operator_Key& b) {
  for (std::size_t i = 0; i < 9; ++i)
    if (a[i] != -b[i]) return false;
  return true;
}

// a * b (b applied first), translations in 24ths reduced into 0..23.
inline Operator_Key product(const Operator_Key& a, const Operator_Key& b) {
  Operator_Key p{};
  for (std::size_t i = 0; i < 3; ++i) {
    int t = a[9 + i];
    for (std::size_t j = 0; j < 3; ++j) {
      int r = 0;
      for (std::size_t k = 0; k < 3; ++k) r += a[3 * i + k] * b[3 * k + j];
      p[3 * i + j] = r;
      t += a[3 * i + j] * b[9 + j];
    }
    p[9 + i] = ((t % 24) + 24) % 24;
  }
  return p;
}

// The group that the keys generate, the identity included; the search stops
// once it holds more than limit operators (a group without end stops there).
inline std::set<Operator_Key> closure(const std::vector<Operator_Key>& generators,
                                      std::size_t limit = std::numeric_limits<std::size_t>::max()) {
  std::set<Operator_Key> group{identity_key()};
  std::vector<Operator_Key> pending{identity_key()};
  while (!pending.empty() && group.size() <= limit) {
    const Operator_Key a = pending.back();
    pending.pop_back();
    for (const Operator_Key& g : generators)
      if (const Operator_Key p = product(g, a); group.insert(p).second) pending.push_back(p);
  }
  return group;
}

// A few operators of the row that generate its group: each one taken in turn
// when the ones before do not yet give it.
inline std::vector<Operator_Key> generator_keys(const Row& row) {
  std::vector<Operator_Key> chosen;
  std::set<Operator_Key> group = closure(chosen);
  for (const Operator_Key& op : row.operators) {
    if (group.count(op) > 0) continue;
    chosen.push_back(op);
    group = closure(chosen);
  }
  return chosen;
}

inline std::vector<std::string> texts_of(const std::vector<Operator_Key>& keys) {
  std::vector<std::string> texts;
  for (const Operator_Key& op : keys) texts.push_back(operator_text(op));
  return texts;
}

inline std::vector<std::string> generator_texts(const Row& row) { return texts_of(generator_keys(row)); }

// The generators of the row with members it does not need (at most five in
// all): the operators with the rotation of the first generator or its
// negative, then the product of the second and the first. Nothing for a row
// of more than four generators.
inline std::vector<Operator_Key> with_repeated_members(const Row& row) {
  std::vector<Operator_Key> generators = generator_keys(row);
  if (generators.empty() || generators.size() > 4) return {};
  const Operator_Key first = generators.front();  // a copy: the appends below may move the vector
  for (const Operator_Key& op : row.operators) {
    if (generators.size() == 5) break;
    if (op != first && (same_rotation(op, first) || opposite_rotation(op, first))) generators.push_back(op);
  }
  if (generators.size() < 5 && generators.size() >= 2) generators.push_back(product(generators[1], generators[0]));
  return generators;
}

// The group that a record names as generated by its generators: operators 2
// .. Num_Generators + 1, with the inversion through Centre_At (operator
// Reduced_Ops + 1 of a complete record) when the group is centrosymmetric
// (Centric_Code other than 1) and the centring vectors; closed here, with the
// limit of a record (48 rotations on 192 lattice points).
template <class Record>
std::set<Operator_Key> group_of_generators(const Record& g) {
  std::vector<Operator_Key> generators;
  const std::size_t last = std::min(static_cast<std::size_t>(std::max(g.Num_Generators, 0)) + 1, g.Operators.size());
  for (std::size_t i = 1; i < last; ++i)
    generators.push_back(operator_key(g.Operators[i].Rotation, g.Operators[i].Translation));
  if (g.Centric_Code != 1) {
    Operator_Key inversion = identity_key();
    for (std::size_t i = 0; i < 3; ++i) {
      inversion[4 * i] = -1;
      inversion[9 + i] = twenty_fourths(2 * g.Centre_At[i]);
    }
    generators.push_back(inversion);
  }
  for (const auto& v : g.Centring_Vectors) {
    Operator_Key centring = identity_key();
    for (std::size_t i = 0; i < 3; ++i) centring[9 + i] = twenty_fourths(v[i]);
    generators.push_back(centring);
  }
  return closure(generators, 48 * 192);
}

// Every operator of the row, the identity first as a complete list starts.
inline std::vector<std::string> full_list_texts(const Row& row) {
  std::vector<std::string> texts{operator_text(identity_key())};
  for (const Operator_Key& op : row.operators)
    if (op != identity_key()) texts.push_back(operator_text(op));
  return texts;
}

}  // namespace settings_reference
