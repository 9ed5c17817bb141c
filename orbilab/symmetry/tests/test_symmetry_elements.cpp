#include <gtest/gtest.h>

#include <string>
#include <vector>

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
