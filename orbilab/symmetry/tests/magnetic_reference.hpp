/*
 * Loads the reference table for tests to compare against: read_reference takes the data file line
 * by line, cuts each line with fields_of and parses the numeric columns through string streams.
 * Nothing is cached, so each call opens and reads the file again.
 */
#pragma once
// The magnetic operators of tests/data/magnetic_reference.txt (made by
// tools/make_magnetic_reference.py), one record per line of the file.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/symmetry/space_group_record.hpp"

namespace magnetic_reference {

using zorb_crystallographic_symmetry::Mat3;
using zorb_crystallographic_symmetry::Vec3;

struct Reference_Operator {
  std::string uni, bns;
  Mat3<int> rotation{}, moment{};
  Vec3<float> translation{};
  bool time_reversal = false;
  std::string triplet, moment_triplet;
};

inline Mat3<int> read_matrix(std::istringstream& in) {
  Mat3<int> m{};
  for (int& v : m.e) in >> v;
  return m;
}

// A separator is a bar with a blank on both sides; any other bar stays inside its field. At the
// last field bar is npos, so the length passed to substr exceeds what is left and the rest of the
// line is taken.
inline std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  for (std::size_t start = 0;;) {
    const auto bar = line.find(" | ", start);
    fields.push_back(line.substr(start, bar - start));
    if (bar == std::string::npos) break;
    start = bar + 3;
  }
  return fields;
}

// Columns: uni | BNS | rotation rows | translation in 24ths | time reversal |
// moment matrix rows | coordinate triplet | moment triplet.
inline std::vector<Reference_Operator> read_reference() {
  std::ifstream file(std::string(TEST_DATA_DIR) + "/magnetic_reference.txt");
  std::vector<Reference_Operator> ops;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = fields_of(line);
    // A line without exactly eight fields is dropped silently, so a caller that needs the complete
    // table must check the number of records.
    if (fields.size() != 8) continue;
    Reference_Operator op;
    op.uni = fields[0];
    op.bns = fields[1];
    std::istringstream rot(fields[2]), tr(fields[3]), mom(fields[5]);
    op.rotation = read_matrix(rot);
    for (float& t : op.translation) {
      int t24 = 0;
      tr >> t24;
      // A file value of 8 becomes 8/24, about 0.33333334.
      t = static_cast<float>(t24) / 24.f;
    }
    op.time_reversal = fields[4] == "1";
    op.moment = read_matrix(mom);
    op.triplet = fields[6];
    op.moment_triplet = fields[7];
    ops.push_back(op);
  }
  return ops;
}

}  // namespace magnetic_reference
