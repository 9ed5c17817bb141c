#include "reflection_reference.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "orbilab/symmetry/space_group_builder.hpp"

namespace reflection_reference {

namespace zcs = zorb_crystallographic_symmetry;

namespace {

// Token "p48,48": letter (a/p, upper case when centric), then the
// multiplicities with and without Friedel pairs.
Reference_Reflection parse_token(const std::string& token, int index) {
  Reference_Reflection r;
  r.h = {index / 81 - 4, (index / 9) % 9 - 4, index % 9 - 4};
  const char letter = token.at(0);
  r.absent = letter == 'a' || letter == 'A';
  r.centric = letter == 'A' || letter == 'P';
  const auto comma = token.find(',');
  r.mult_friedel = std::stoi(token.substr(1, comma - 1));
  r.mult_anomalous = std::stoi(token.substr(comma + 1));
  return r;
}

Reference_Group parse_line(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream split(line);
  for (std::string field; std::getline(split, field, '|');) fields.push_back(field);
  Reference_Group group;
  group.position = std::stoi(fields.at(0));
  group.number = std::stoi(fields.at(1));
  group.hall = fields.at(2).substr(1, fields.at(2).size() - 2);
  std::istringstream tokens(fields.at(3));
  for (std::string token; tokens >> token;)
    group.reflections.push_back(parse_token(token, static_cast<int>(group.reflections.size())));
  return group;
}

std::vector<Reference_Group> read_reference() {
  std::ifstream file(TEST_DATA_DIR "/reflection_reference.txt");
  std::vector<Reference_Group> groups;
  for (std::string line; std::getline(file, line);)
    if (!line.empty() && line[0] != '#') groups.push_back(parse_line(line));
  return groups;
}

}  // namespace

const std::vector<Reference_Group>& reference_groups() {
  static const std::vector<Reference_Group> groups = read_reference();
  return groups;
}

zcs::Space_Group_Type built(const std::string& symbol) {
  zcs::Space_Group_Type group;
  zcs::set_spacegroup(symbol, group);
  EXPECT_FALSE(zcs::err_symm) << symbol << ": " << zcs::err_symm_mess;
  return group;
}

}  // namespace reflection_reference
