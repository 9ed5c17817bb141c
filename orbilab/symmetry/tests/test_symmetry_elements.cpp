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
  const std::size_t close = symbol.find(") ");
  const std::string locus = symbol.substr(close != std::string::npos ? close + 2 : symbol.find(' ') + 1);
  if (type == 1) return;
  if (type == -3 || type == -4 || type == -6) {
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
  std::ifstream file(std::string(TEST_DATA_DIR) + "/symmetry_elements.txt");
  ASSERT_TRUE(file.good());
  std::string line;
  int checked = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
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
