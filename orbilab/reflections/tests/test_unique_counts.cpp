// Unique-reflection counts of the 230 standard settings against cctbx
// (tests/data/unique_counts.txt, made by tools/make_reflection_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/reflections/reflection_lists.hpp"
#include "orbilab/reflections/unique_reflections.hpp"
#include "reflection_reference.hpp"

namespace {

namespace zru = zorb_reflections_utilities;

struct Cell_Parameters {
  double a, b, c, alpha, beta, gamma;   // Angstrom and degrees
};

// The cells of the file's header, by crystal system.
const std::map<std::string, Cell_Parameters>& cells_by_system() {
  static const std::map<std::string, Cell_Parameters> cells = {
      {"triclinic", {5.1, 6.2, 7.3, 80, 95, 105}},  {"monoclinic", {5.1, 6.2, 7.3, 90, 105, 90}},
      {"orthorhombic", {5.1, 6.2, 7.3, 90, 90, 90}}, {"tetragonal", {5.1, 5.1, 7.3, 90, 90, 90}},
      {"trigonal", {5.1, 5.1, 7.3, 90, 90, 120}},    {"hexagonal", {5.1, 5.1, 7.3, 90, 90, 120}},
      {"cubic", {6.2, 6.2, 6.2, 90, 90, 90}}};
  return cells;
}

// Lengths and G* = G^-1, G(i, j) = a_i . a_j from the six parameters.
zru::Unit_Cell_Type cell_from_parameters(const Cell_Parameters& p) {
  const double to_radians = std::numbers::pi / 180.0;
  const double ca = std::cos(p.alpha * to_radians), cb = std::cos(p.beta * to_radians),
               cg = std::cos(p.gamma * to_radians);
  const double g[3][3] = {{p.a * p.a, p.a * p.b * cg, p.a * p.c * cb},
                          {p.a * p.b * cg, p.b * p.b, p.b * p.c * ca},
                          {p.a * p.c * cb, p.b * p.c * ca, p.c * p.c}};
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  zru::Unit_Cell_Type cell;
  cell.Lengths = {static_cast<float>(p.a), static_cast<float>(p.b), static_cast<float>(p.c)};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const double cofactor = g[j1][i1] * g[j2][i2] - g[j1][i2] * g[j2][i1];
      cell.Recip_Metric(i, j) = static_cast<float>(cofactor / det);
    }
  return cell;
}

float cell_volume(const Cell_Parameters& p) {
  const double to_radians = std::numbers::pi / 180.0;
  const double ca = std::cos(p.alpha * to_radians), cb = std::cos(p.beta * to_radians),
               cg = std::cos(p.gamma * to_radians);
  return static_cast<float>(p.a * p.b * p.c *
                            std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg));
}

std::vector<std::vector<std::string>> data_lines() {
  std::ifstream file(TEST_DATA_DIR "/unique_counts.txt");
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '|');) {
      const auto first = field.find_first_not_of(' ');
      fields.push_back(first == std::string::npos ? "" : field.substr(first, field.find_last_not_of(' ') + 1 - first));
    }
    lines.push_back(fields);
  }
  return lines;
}

std::vector<int> counts_of(const std::string& field) {
  std::istringstream numbers(field);
  std::vector<int> counts;
  for (int n; numbers >> n;) counts.push_back(n);
  return counts;
}

std::string hall_at(int position) {
  for (const auto& group : reflection_reference::reference_groups())
    if (group.position == position) return group.hall;
  ADD_FAILURE() << "no standard setting at position " << position;
  return {};
}

// The unique reflections with sin(theta)/lambda <= smax, in a list sized by
// the estimate of get_maxnumref; fails the test when the list is cut.
int unique_count(const std::string& hall, const Cell_Parameters& p, bool friedel, float smax) {
  const auto group = reflection_reference::built(hall);
  const int capacity = zru::get_maxnumref(smax, cell_volume(p), std::nullopt, group.Multiplicity);
  bool complete = false;
  zru::Reflection_List_Type list;
  zru::hkl_uni_refllist(cell_from_parameters(p), group, friedel, 0.0f, smax, "S", capacity, list,
                        {.complete = &complete});
  EXPECT_TRUE(complete) << hall << ": capacity " << capacity;
  return list.NumRef;
}

TEST(UniqueCounts, EqualTheFriedelCountsOfCctbxForEveryStandardSetting) {
  int checked = 0;
  for (const auto& fields : data_lines()) {
    if (fields.at(0) == "B") continue;
    const int position = std::stoi(fields.at(0));
    const Cell_Parameters& p = cells_by_system().at(fields.at(2));
    const std::string hall = hall_at(position);
    for (const auto& [field, d_min] : {std::pair{3, 2.0f}, std::pair{4, 1.0f}}) {
      const int expected = counts_of(fields.at(static_cast<std::size_t>(field))).at(0);
      for (bool friedel : {true, false})
        EXPECT_EQ(unique_count(hall, p, friedel, 0.5f / d_min), expected)
            << "position " << position << " (" << hall << "), d_min " << d_min << ", Friedel " << friedel;
    }
    ++checked;
  }
  EXPECT_EQ(checked, 230);
}

// A single-precision test of the sphere through h^2+k^2+l^2 = 1600 may keep
// any part of that surface: the count lies between the open and closed counts.
TEST(UniqueCounts, BenchmarkCasesLieBetweenOpenAndClosedSpheres) {
  int checked = 0;
  for (const auto& fields : data_lines()) {
    if (fields.at(0) != "B") continue;
    const std::vector<int> counts = counts_of(fields.at(4));
    const int found = unique_count(hall_at(std::stoi(fields.at(2))), {20, 20, 20, 90, 90, 90}, true, 1.0f);
    EXPECT_GE(found, counts.at(1)) << fields.at(1);
    EXPECT_LE(found, counts.at(0)) << fields.at(1);
    ++checked;
  }
  EXPECT_EQ(checked, 2);
}

}  // namespace
