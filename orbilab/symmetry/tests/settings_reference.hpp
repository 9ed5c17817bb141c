#pragma once
// The reference expansion of the 612 tabulated settings (data/settings_reference.txt,
// made by tools/make_symmetry_reference.py), read once for the tests that sweep it.

#include <algorithm>
#include <array>
#include <fstream>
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

inline std::vector<Row> read_rows() {
  std::ifstream in(TEST_DATA_DIR "/settings_reference.txt");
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

}  // namespace settings_reference
