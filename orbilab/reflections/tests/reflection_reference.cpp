/*
 * Turns the text tables of the test data into records that tests compare the library's answers
 * with, and builds the groups and cells fed to the library. Every table passes through data_lines,
 * which drops comments and splits lines at '|', and then through a parser for its kind of line.
 * The parsed result sits in a function-local static, so a file is read at the first request and
 * later callers share the same const object. Index triples are not written in the tables: they
 * follow from the place of a token or letter in its line, so the order of the data matters.
 */
#include "reflection_reference.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string_view>

#include "orbilab/mathematics/three_vectors.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"

namespace reflection_reference {

namespace zcs = zorb_crystallographic_symmetry;

namespace {

// Token "p48,48": letter (a/p, upper case when centric), then the
// multiplicities with and without Friedel pairs.
Reference_Reflection parse_token(const std::string& token, int index) {
  Reference_Reflection r;
  // The index is read as three base-9 digits, each moved down by 4: 0 gives (-4,-4,-4), 364 = 4*81
  // + 4*9 + 4 gives (0,0,0) and 728 gives (4,4,4).
  r.h = {index / 81 - 4, (index / 9) % 9 - 4, index % 9 - 4};
  const char letter = token.at(0);
  r.absent = letter == 'a' || letter == 'A';
  r.centric = letter == 'A' || letter == 'P';
  const auto comma = token.find(',');
  r.mult_friedel = std::stoi(token.substr(1, comma - 1));
  r.mult_anomalous = std::stoi(token.substr(comma + 1));
  return r;
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream split(line);
  // An empty field between two bars is kept, so later fields hold their positions, but nothing is
  // added after a bar that ends the line.
  for (std::string field; std::getline(split, field, '|');) fields.push_back(field);
  return fields;
}

// The data lines of a file of tests/data, comments left out.
std::vector<std::vector<std::string>> data_lines(const std::string& name) {
  // A file that cannot be opened gives an empty list, not an exception.
  std::ifstream file(std::string(TEST_DATA_DIR "/") + name);
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(file, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(fields_of(line));
  return lines;
}

std::array<int, 3> three_counts(const std::string& field) {
  // Zeroed first, so that a field with fewer than three numbers leaves the rest at 0.
  std::array<int, 3> counts{};
  std::istringstream(field) >> counts[0] >> counts[1] >> counts[2];
  return counts;
}

std::string trimmed(const std::string& field) {
  const auto first = field.find_first_not_of(' ');
  // Only outer blanks go: "  P 1 " has first 2 and last 4, so three characters "P 1" remain. A
  // field of blanks alone becomes empty.
  return first == std::string::npos ? "" : field.substr(first, field.find_last_not_of(' ') + 1 - first);
}

Reference_Group parse_line(const std::vector<std::string>& fields) {
  Reference_Group group;
  group.position = std::stoi(fields.at(0));
  group.number = std::stoi(fields.at(1));
  group.hall = trimmed(fields.at(2));
  std::istringstream tokens(fields.at(3));
  // The number of reflections already stored is the index of the next token, so a skipped token
  // would shift the triples of all that follow.
  for (std::string token; tokens >> token;)
    group.reflections.push_back(parse_token(token, static_cast<int>(group.reflections.size())));
  return group;
}

std::vector<Reference_Group> read_reference() {
  std::vector<Reference_Group> groups;
  for (const auto& fields : data_lines("reflection_reference.txt")) groups.push_back(parse_line(fields));
  return groups;
}

struct Count_Lines {
  std::vector<Unique_Counts> unique;
  std::vector<Benchmark_Counts> benchmark;
};

const Count_Lines& count_lines() {
  static const Count_Lines lines = [] {
    Count_Lines read;
    for (const auto& f : data_lines("unique_counts.txt")) {
      // A benchmark line starts with the marker B, which moves its numbers one field to the right;
      // other lines start directly with the position.
      if (trimmed(f.at(0)) == "B") {
        const std::array<int, 3> counts = three_counts(f.at(4));
        read.benchmark.push_back({trimmed(f.at(1)), std::stoi(f.at(2)), std::stoi(f.at(3)), counts[0], counts[1]});
      } else {
        read.unique.push_back({std::stoi(f.at(0)), std::stoi(f.at(1)), trimmed(f.at(2)), three_counts(f.at(3)),
                               three_counts(f.at(4))});
      }
    }
    return read;
  }();
  return lines;
}

// Letter of an M line: multiplicity without Friedel pairs, upper case when centric.
Reference_Reflection decode_letter(char letter, const orbilab::Vec3<int>& h) {
  static constexpr std::string_view letters = "abcdefghij";
  static constexpr std::array<int, 10> multiplicities{1, 2, 3, 4, 6, 8, 12, 16, 24, 48};
  Reference_Reflection r;
  r.h = h;
  r.centric = std::isupper(static_cast<unsigned char>(letter)) != 0;
  // An unknown letter makes find return npos, and at() then throws instead of reading past the
  // array.
  r.mult_anomalous = multiplicities.at(letters.find(static_cast<char>(std::tolower(static_cast<unsigned char>(letter)))));
  // For a centric reflection -h is already among the images, so joining Friedel pairs adds
  // nothing; otherwise it doubles the count. 'C' gives 3 and 3, 'c' gives 3 and 6.
  r.mult_friedel = r.centric ? r.mult_anomalous : 2 * r.mult_anomalous;
  return r;
}

std::vector<orbilab::Vec3<int>> half_cube() {
  std::vector<orbilab::Vec3<int>> triples;
  // Of the 343 triples, the origin and one of each pair h, -h fall out, leaving 171: (1,-3,-3)
  // stays and (-1,3,3) goes. The loop order must match the order of the letters in an M line.
  for (int h = -3; h <= 3; ++h)
    for (int k = -3; k <= 3; ++k)
      for (int l = -3; l <= 3; ++l)
        if (orbilab::Vec3<int>{h, k, l} > orbilab::Vec3<int>{0, 0, 0}) triples.push_back({h, k, l});
  return triples;
}

struct Multiplicity_Lines {
  std::vector<Setting_Multiplicities> settings;
  std::vector<Sphere_Counts> spheres;
};

const Multiplicity_Lines& multiplicity_lines() {
  static const Multiplicity_Lines lines = [] {
    Multiplicity_Lines read;
    const std::vector<orbilab::Vec3<int>> triples = half_cube();
    for (const auto& f : data_lines("setting_multiplicities.txt")) {
      if (trimmed(f.at(0)) == "M") {
        Setting_Multiplicities s{std::stoi(f.at(1)), trimmed(f.at(2)), std::stoi(f.at(3)), {}};
        const std::string letters = trimmed(f.at(4));
        for (std::size_t i = 0; i < letters.size() && i < triples.size(); ++i)
          s.reflections.push_back(decode_letter(letters[i], triples[i]));
        read.settings.push_back(std::move(s));
      } else {
        read.spheres.push_back({std::stoi(f.at(1)), std::stoi(f.at(2)), trimmed(f.at(3)), three_counts(f.at(4))});
      }
    }
    return read;
  }();
  return lines;
}

double cosine_of(double degrees) { return std::cos(degrees * std::numbers::pi / 180.0); }

}  // namespace

const std::vector<Reference_Group>& reference_groups() {
  static const std::vector<Reference_Group> groups = read_reference();
  return groups;
}

zcs::Space_Group_Type built(const std::string& symbol) {
  zcs::Space_Group_Type group;
  // Failure is reported through the global err_symm, read straight after the call. The check is a
  // non-fatal one because the function returns a value, so the caller still receives the group
  // after a failure.
  zcs::set_spacegroup(symbol, group);
  EXPECT_FALSE(zcs::err_symm) << symbol << ": " << zcs::err_symm_mess;
  return group;
}

zcs::Magnetic_Space_Group_Type magnetic_group(int type, const std::vector<zcs::Sym_Oper_Type>& operators) {
  zcs::Magnetic_Space_Group_Type group;
  group.Mag_Type = type;
  group.Num_Centring = 1;
  group.Centring_Vectors = {orbilab::Vec3<float>{}};
  group.Operators = operators;
  group.Reduced_Ops = group.Multiplicity = static_cast<int>(operators.size());
  for (const zcs::Sym_Oper_Type& op : operators) group.Mag_Operators.push_back({op.Rotation, 1.0f});
  return group;
}

orbilab::Vec3<float> as_real(const orbilab::Vec3<int>& h) {
  return {static_cast<float>(h[0]), static_cast<float>(h[1]), static_cast<float>(h[2])};
}

zorb_reflections_utilities::Unit_Cell_Type cell_of(const Cell_Parameters& p) {
  const double ca = cosine_of(p.alpha), cb = cosine_of(p.beta), cg = cosine_of(p.gamma);
  // The metric tensor holds the dot products of the cell edges, such as a*b*cos(gamma); it is
  // symmetric, so row or column storage gives the same matrix.
  const orbilab::Mat3<double> g{{p.a * p.a, p.a * p.b * cg, p.a * p.c * cb, p.a * p.b * cg, p.b * p.b,
                                 p.b * p.c * ca, p.a * p.c * cb, p.b * p.c * ca, p.c * p.c}};
  // The inversion runs in double and only its result is narrowed to float, which keeps rounding
  // out of the intermediate steps.
  const orbilab::Mat3<double> g_star = zorb_math_3d::invert_dp(g);
  zorb_reflections_utilities::Unit_Cell_Type cell;
  cell.Lengths = {static_cast<float>(p.a), static_cast<float>(p.b), static_cast<float>(p.c)};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) cell.Recip_Metric(i, j) = static_cast<float>(g_star(i, j));
  return cell;
}

float cell_volume(const Cell_Parameters& p) {
  const double ca = cosine_of(p.alpha), cb = cosine_of(p.beta), cg = cosine_of(p.gamma);
  // The root is 1 for right angles. With a = b = 5.1, c = 7.3 and gamma = 120 it is sqrt(0.75),
  // giving a volume of about 164.4.
  return static_cast<float>(p.a * p.b * p.c * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg));
}

const std::vector<Setting_Multiplicities>& setting_multiplicities() { return multiplicity_lines().settings; }

const std::vector<Sphere_Counts>& origin_choice_1_counts() { return multiplicity_lines().spheres; }

const std::vector<Unique_Counts>& unique_counts() { return count_lines().unique; }

const std::vector<Benchmark_Counts>& benchmark_counts() { return count_lines().benchmark; }

const Cell_Parameters& reference_cell(const std::string& system) {
  // Keys must match the system names in the data files exactly, as at() throws for others. The map
  // is static, so the returned reference stays valid after the call.
  static const std::map<std::string, Cell_Parameters> cells = {
      {"triclinic", {5.1, 6.2, 7.3, 80, 95, 105}},  {"monoclinic", {5.1, 6.2, 7.3, 90, 105, 90}},
      {"orthorhombic", {5.1, 6.2, 7.3, 90, 90, 90}}, {"tetragonal", {5.1, 5.1, 7.3, 90, 90, 90}},
      {"trigonal", {5.1, 5.1, 7.3, 90, 90, 120}},    {"hexagonal", {5.1, 5.1, 7.3, 90, 90, 120}},
      {"cubic", {6.2, 6.2, 6.2, 90, 90, 90}}};
  return cells.at(system);
}

}  // namespace reflection_reference
