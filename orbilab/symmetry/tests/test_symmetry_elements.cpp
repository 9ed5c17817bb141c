#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/symmetry_elements.hpp"

namespace zcs = zorb_crystallographic_symmetry;

namespace {

std::string symbol_of(const std::string& triplet, const zcs::Vec3<float>& extra_shift = {}) {
  zcs::Mat3<int> rot{};
  zcs::Vec3<float> tr{};
  zcs::read_xsym(triplet, 0, rot, &tr);
  EXPECT_FALSE(zcs::err_symm) << triplet;
  for (int i = 0; i < 3; ++i) tr[i] += extra_shift[i];
  return zcs::symmetry_symbol_str(rot, tr);
}

struct Case {
  const char* triplet;
  const char* symbol;
};

float fraction_value(const std::string& text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return std::stof(text);
  return std::stof(text.substr(0, slash)) / std::stof(text.substr(slash + 1));
}

// The element word that the rotation type, sense and intrinsic part call for;
// glide letters other than m are told apart by the rules tested above.
std::string expected_word(int type, int sense, bool has_intrinsic) {
  switch (type) {
    case 1: return has_intrinsic ? "t" : "1";
    case -1: return "-1";
    case -2: return has_intrinsic ? "glide" : "m";
    case 2: return "2";
    default: return std::to_string(type) + (sense > 0 ? "+" : "-");
  }
}

// The lines of a reference file of TEST_DATA_DIR, comments and blank lines left out.
std::vector<std::string> data_lines(const std::string& name) {
  std::ifstream file(std::string(TEST_DATA_DIR) + "/" + name);
  EXPECT_TRUE(file.good()) << name;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(file, line))
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

// The location of a symbol: what follows its intrinsic part, or its word.
std::string location_part(const std::string& symbol) {
  const std::size_t close = symbol.find(") ");
  return symbol.substr(close != std::string::npos ? close + 2 : symbol.find(' ') + 1);
}

bool is_rotoinversion(int type) { return type == -3 || type == -4 || type == -6; }

}  // namespace

// Symbols of the operator listings of the International Tables (space groups
// P-1, P2/m, P21/c, Pmmn, P4, P-4, P3, P-3, P6, P23, Fd-3m).
TEST(SymmetryElements, SymbolsOfTabulatedOperators) {
  const std::vector<Case> cases{
      {"x+1/2,y+1/2,z", "t (1/2,1/2,0)"},
      {"-x,-y,-z", "-1 0,0,0"},
      {"-x+1/2,-y,-z", "-1 1/4,0,0"},
      {"-x,-y,z", "2 0,0,z"},
      {"-x,-y,z+1/2", "2 (0,0,1/2) 0,0,z"},
      {"-x+1/2,-y,z+1/2", "2 (0,0,1/2) 1/4,0,z"},
      {"-x+1/2,y+1/2,-z", "2 (0,1/2,0) 1/4,y,0"},
      {"y,x,-z", "2 x,x,0"},
      {"-y,x,z", "4+ 0,0,z"},
      {"y,-x,z", "4- 0,0,z"},
      {"-y,x,z+1/4", "4+ (0,0,1/4) 0,0,z"},
      {"-y,x-y,z+1/3", "3+ (0,0,1/3) 0,0,z"},
      {"-x+y,-x,z", "3- 0,0,z"},
      {"x-y,x,z", "6+ 0,0,z"},
      {"y,-x+y,z", "6- 0,0,z"},
      {"z,x,y", "3+ x,x,x"},
      {"y,z,x", "3- x,x,x"},
      {"-z,-x,-y", "-3+ x,x,x; 0,0,0"},
      {"y,-x+y,-z", "-3+ 0,0,z; 0,0,0"},
      {"x-y,x,-z", "-3- 0,0,z; 0,0,0"},
      {"y,-x,-z", "-4+ 0,0,z; 0,0,0"},
      {"-y,x,-z", "-4- 0,0,z; 0,0,0"},
      {"x,y,-z+1/2", "m x,y,1/4"},
      {"x+1/2,y,-z", "a x,y,0"},
      {"x,-y+1/2,z+1/2", "c x,1/4,z"},
      {"x+1/2,y+1/2,-z+1/2", "n (1/2,1/2,0) x,y,1/4"},
      {"x+1/4,y+1/4,-z", "d (1/4,1/4,0) x,y,0"},
  };
  for (const Case& c : cases) EXPECT_EQ(symbol_of(c.triplet), c.symbol) << c.triplet;
}

// Hand-worked cases of the element rules: tolerances of the identity, the
// signed glide vector and diamond glides recognised after reduction.
TEST(SymmetryElements, EdgeCasesOfTheRules) {
  EXPECT_EQ(symbol_of("x,y,z", {0.0f, 0.0f, 0.0005f}), "1");
  EXPECT_EQ(symbol_of("x,y,z"), "1");
  EXPECT_EQ(symbol_of("x-1/2,y,-z"), "g (-1/2,0,0) x,y,0");
  EXPECT_EQ(symbol_of("x+3/4,y+3/4,-z"), "d (3/4,3/4,0) x,y,0");
}

TEST(SymmetryElements, NonCrystallographicRotationGivesEmptySymbol) {
  zcs::Mat3<int> twice_identity{};
  for (int i = 0; i < 3; ++i) twice_identity(i, i) = 2;
  EXPECT_EQ(zcs::symmetry_symbol_str(twice_identity, {}), "");
  EXPECT_EQ(zcs::symmetry_symbol_str(zcs::Mat3<int>{}, {0.5f, 0.0f, 0.0f}), "");
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_EQ(zcs::symmetry_symbol_xyz("2x,2y,2z"), "");
  EXPECT_FALSE(zcs::err_symm);
}

TEST(SymmetryElements, ClearsTheErrorState) {
  zcs::set_err_symm(" earlier failure");
  zcs::symmetry_symbol_str(zcs::Mat3<int>::identity(), {});
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_TRUE(zcs::err_symm_mess.empty());
}

namespace {

// The point of a location text ("x,-x+1/4,z") at the free parameters u.
zcs::Vec3<float> point_on(const std::string& locus, const zcs::Vec3<float>& u) {
  zcs::Mat3<int> rot{};
  zcs::Vec3<float> fixed{};
  zcs::read_xsym(locus, 0, rot, &fixed, false);
  EXPECT_FALSE(zcs::err_symm) << locus;
  return zcs::applyso({rot, fixed}, u);
}

// Every point of the location is moved by the operator (applied `times` times) by `shift`.
void expect_location(const zcs::Sym_Oper_Type& op, int times, const std::string& locus, const zcs::Vec3<float>& shift,
                     const std::string& symbol) {
  for (const zcs::Vec3<float>& u : {zcs::Vec3<float>{0.f, 0.f, 0.f}, zcs::Vec3<float>{0.3f, 0.7f, 0.11f}}) {
    const zcs::Vec3<float> p = point_on(locus, u);
    zcs::Vec3<float> image = p;
    for (int k = 0; k < times; ++k) image = zcs::applyso(op, image);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(image[i] - p[i], shift[i], 1e-4f) << symbol;
  }
}

// Checks the location part of a symbol: a point, plane or axis that the
// operator maps onto itself, moved by its intrinsic part.
void check_location(const std::string& triplet, int type, const zcs::Vec3<float>& intrinsic,
                    const std::string& symbol) {
  zcs::Sym_Oper_Type op;
  zcs::read_xsym(triplet, 0, op.Rotation, &op.Translation);
  const std::string locus = location_part(symbol);
  if (type == 1) return;
  if (is_rotoinversion(type)) {
    const std::size_t semicolon = locus.find("; ");
    expect_location(op, 2, locus.substr(0, semicolon), {}, symbol);
    expect_location(op, 1, locus.substr(semicolon + 2), {}, symbol);
    return;
  }
  expect_location(op, 1, locus, intrinsic, symbol);
}

}  // namespace

// Rotation type, sense and intrinsic part of every operator of fourteen space
// groups, from cctbx (tools/make_symmetry_element_reference.py); the location
// written must be fixed by the operator up to that intrinsic part.
TEST(SymmetryElements, KindSenseAndIntrinsicPartMatchTheReference) {
  int checked = 0;
  for (const std::string& line : data_lines("symmetry_elements.txt")) {
    std::istringstream fields(line);
    std::string triplet, bar;
    int type = 0, sense = 0;
    fields >> triplet >> bar >> type >> bar >> sense >> bar;
    zcs::Vec3<float> intrinsic{};
    bool has_intrinsic = false;
    for (float& c : intrinsic) {
      std::string f;
      fields >> f;
      c = fraction_value(f);
      has_intrinsic = has_intrinsic || c != 0.0f;
    }
    const std::string symbol = symbol_of(triplet);
    const std::string word = symbol.substr(0, symbol.find(' '));
    check_location(triplet, type, intrinsic, symbol);
    const std::string expected = expected_word(type, sense, has_intrinsic);
    if (expected == "glide")
      EXPECT_NE(std::string("abcndg").find(word), std::string::npos) << triplet << " gives " << symbol;
    else
      EXPECT_EQ(word, expected) << triplet << " gives " << symbol;
    const std::size_t axial_glide = std::string("abc").find(word);
    if (axial_glide != std::string::npos) {  // the letter alone tells the glide part
      for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(intrinsic[i], i == axial_glide ? 0.5f : 0.0f, 1e-4f) << triplet << " gives " << symbol;
      ++checked;
      continue;
    }
    const std::size_t open = symbol.find('(');
    ASSERT_EQ(open != std::string::npos, has_intrinsic) << triplet << " gives " << symbol;
    if (has_intrinsic) {
      std::istringstream parts(symbol.substr(open + 1, symbol.find(')') - open - 1));
      for (const float c : intrinsic) {
        std::string part;
        std::getline(parts, part, ',');
        EXPECT_NEAR(fraction_value(part), c, 1e-4f) << triplet << " gives " << symbol;
      }
    }
    ++checked;
  }
  EXPECT_EQ(checked, 437);
}

namespace {

using Columns = std::vector<zcs::Vec3<float>>;

// Rank of the 3 x n matrix of the given columns, by elimination with a tolerance.
int rank_of(Columns cols) {
  int rank = 0;
  for (int row = 0; row < 3 && rank < static_cast<int>(cols.size()); ++row) {
    std::size_t pivot = static_cast<std::size_t>(rank);
    while (pivot < cols.size() && std::fabs(cols[pivot][row]) < 1e-4f) ++pivot;
    if (pivot == cols.size()) continue;
    std::swap(cols[pivot], cols[static_cast<std::size_t>(rank)]);
    const zcs::Vec3<float> p = cols[static_cast<std::size_t>(rank)];
    for (std::size_t c = static_cast<std::size_t>(rank) + 1; c < cols.size(); ++c) {
      const float f = cols[c][row] / p[row];
      for (int i = 0; i < 3; ++i) cols[c][i] -= f * p[i];
    }
    ++rank;
  }
  return rank;
}

// A location text ("x,-x+1/4,z") as the set point + span(directions): true when
// it holds the reference point and is spanned by the reference directions.
bool locus_is(const std::string& locus, const zcs::Vec3<float>& point, const Columns& directions) {
  zcs::Mat3<int> rot{};
  zcs::Vec3<float> fixed{};
  zcs::read_xsym(locus, 0, rot, &fixed, false);
  if (zcs::err_symm) return false;
  Columns span;
  for (int j = 0; j < 3; ++j) span.push_back({float(rot(0, j)), float(rot(1, j)), float(rot(2, j))});
  const int r = rank_of(span);
  if (r != static_cast<int>(directions.size())) return false;
  Columns with = span;
  with.push_back({point[0] - fixed[0], point[1] - fixed[1], point[2] - fixed[2]});
  if (rank_of(with) != r) return false;
  for (const zcs::Vec3<float>& d : directions) {
    with = span;
    with.push_back(d);
    if (rank_of(with) != r) return false;
  }
  return true;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) {
    const std::size_t first = part.find_first_not_of(' ');
    const std::size_t last = part.find_last_not_of(' ');
    parts.push_back(first == std::string::npos ? std::string() : part.substr(first, last - first + 1));
  }
  return parts;
}

zcs::Vec3<float> vector_of(const std::string& text) {
  std::istringstream in(text);
  zcs::Vec3<float> v{};
  for (float& c : v) {
    std::string f;
    in >> f;
    c = fraction_value(f);
  }
  return v;
}

}  // namespace

// The location that each symbol names is the element of cctbx's analysis
// (tools/make_symmetry_element_locus_reference.py): it holds the reference point
// and has the reference directions; a rotoinversion names its inversion point.
TEST(SymmetryElements, LocationMatchesTheReferenceElement) {
  int checked = 0;
  for (const std::string& line : data_lines("symmetry_element_loci.txt")) {
    const std::vector<std::string> f = split(line, '|');
    ASSERT_EQ(f.size(), 8u) << line;
    const int type = std::stoi(f[1]);
    if (type == 1) continue;
    const zcs::Vec3<float> point = vector_of(f[6]);
    Columns directions;
    if (f[7] != "-")
      for (const std::string& d : split(f[7], ';')) directions.push_back(vector_of(d));
    const std::string symbol = symbol_of(f[0]);
    const std::string locus = location_part(symbol);
    if (is_rotoinversion(type)) {
      const std::size_t semicolon = locus.find("; ");
      ASSERT_NE(semicolon, std::string::npos) << symbol;
      EXPECT_TRUE(locus_is(locus.substr(0, semicolon), point, directions)) << f[0] << " gives " << symbol;
      EXPECT_TRUE(locus_is(locus.substr(semicolon + 2), point, {})) << f[0] << " gives " << symbol;
    } else {
      EXPECT_TRUE(locus_is(locus, point, directions)) << f[0] << " gives " << symbol;
    }
    ++checked;
  }
  EXPECT_EQ(checked, 442);
  EXPECT_FALSE(locus_is("x,y,1/4", {0.f, 0.f, 0.f}, {{1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}}));
  EXPECT_FALSE(locus_is("x,x,0", {0.f, 0.f, 0.f}, {{1.f, -1.f, 0.f}}));
}

// A glide by a quarter of two face diagonals is a diamond glide whatever the
// signs: d glides by -(a+b)/4, (a-c)/4 or -(b+c)/4 (worked by hand).
TEST(SymmetryElements, DiamondGlidesOfEverySign) {
  const std::vector<Case> cases{
      {"x-1/4,y-1/4,-z", "d (-1/4,-1/4,0) x,y,0"},
      {"x+1/4,-y,z-1/4", "d (1/4,0,-1/4) x,0,z"},
      {"-x,y-1/4,z-1/4", "d (0,-1/4,-1/4) 0,y,z"},
      {"-x+1/4,y+1/4,z+1/4", "d (0,1/4,1/4) 1/8,y,z"},
  };
  for (const Case& c : cases) EXPECT_EQ(symbol_of(c.triplet), c.symbol) << c.triplet;
}

// The operator and triplet entry points name the same element as the
// rotation and translation do; the triplet's translation is reduced first.
TEST(SymmetryElements, OperatorAndTripletEntryPoints) {
  const std::vector<Case> reduced{
      {"-x+1/2,y+1/2,-z", "2 (0,1/2,0) 1/4,y,0"},
      {"-z,-x,-y", "-3+ x,x,x; 0,0,0"},
      {"x+1/2,y+1/2,-z+1/2", "n (1/2,1/2,0) x,y,1/4"},
      {"x,y,z", "1"},
  };
  for (const Case& c : reduced) {
    zcs::Sym_Oper_Type op;
    zcs::read_xsym(c.triplet, 0, op.Rotation, &op.Translation);
    EXPECT_EQ(zcs::symmetry_symbol_op(op), c.symbol) << c.triplet;
    EXPECT_EQ(zcs::symmetry_symbol_xyz(c.triplet), c.symbol) << c.triplet;
    EXPECT_FALSE(zcs::err_symm);
  }
  // Hand-worked: the same elements with a lattice translation added.
  const std::vector<Case> shifted{
      {"x,y-1/2,-z-1/2", "b x,y,1/4"},
      {"x-1/2,y,-z", "a x,y,0"},
      {"X,Y,Z+1", "1"},
      {"-x+1,-y,-z", "-1 0,0,0"},
      {"-y,x,z-3/4", "4+ (0,0,1/4) 0,0,z"},
  };
  for (const Case& c : shifted) EXPECT_EQ(zcs::symmetry_symbol_xyz(c.triplet), c.symbol) << c.triplet;
}

TEST(SymmetryElements, UnreadableTripletGivesEmptySymbolAndError) {
  for (const char* text : {"x,y,q", "", "x,y", "x,x,z", "x,y,z+1/0,,,,"}) {
    EXPECT_EQ(zcs::symmetry_symbol_xyz(text), "") << text;
    EXPECT_TRUE(zcs::err_symm) << text;
  }
  EXPECT_EQ(zcs::symmetry_symbol_xyz(std::string(5000, 'x')), "");
  EXPECT_TRUE(zcs::err_symm);
}
