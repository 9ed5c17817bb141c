#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbilab/symmetry/generator_symbols.hpp"

namespace {

using namespace zorb_crystallographic_symmetry;

struct Case {
  std::vector<std::string> gen_list;
  const char* symbol;
};

// Worked cases of the generator symbol, with the element symbols of the
// International Tables for the generators.
TEST(GeneratorSymbols, LatticeGeneratorsAndCentre) {
  const Case cases[] = {
      {{"C", "-x,-y,z", "x,-y,z"}, "C 2 m"},
      {{"x+1/2,y+1/2,z", "-x,-y,-z", "-x,y,-z"}, "-C 2"},
      {{"-x+1/2,-y+1/2,-z+1/2", "x,-y,z"}, "P m -1(1/4,1/4,1/4)"},
      {{"C", "x+1/2,y+1/2,z"}, "C t(1/2,1/2,0)"},
      {{"P", "-x,-y,z+1/2"}, "P 2(0,0,1/2)"},
      {{"x+1/2,y+1/2,z", "-x,-y,-z", "-x,-y,z"}, "-C 2"},
      {{"P"}, "P"},
      {{}, "P"},
      {{"-I"}, "-I"},
      {{"-C", "-x,-y,-z", "-x,-y,z"}, "-C 2"},
      {{"C", "-x,-y,-z", "-x,-y,z"}, "-C 2"},
      {{"  F  ", "z,x,y"}, "F 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(get_gensymb_from_gener(c.gen_list), c.symbol) << c.symbol;
}

TEST(GeneratorSymbols, ElementTokens) {
  const Case cases[] = {
      {{"P", "-y,x,z"}, "P 4"},
      {{"P", "y,-x,z"}, "P 4-"},
      {{"P", "-y,x-y,z+1/3"}, "P 3(0,0,1/3)"},
      {{"P", "-y,x,z+1/4"}, "P 4(0,0,1/4)"},
      {{"P", "-z,-x,-y"}, "P -3"},
      {{"P", "x,y,-z+1/2"}, "P m"},
      {{"P", "x,-y,z+1/2"}, "P c"},
      {{"P", "-x+1/2,y+1/2,-z"}, "P 2(0,1/2,0)"},
      {{"P", "x,y,z"}, "P 1"},
      {{"P", "2x,y,z"}, "P 0[]"},
  };
  for (const Case& c : cases) EXPECT_EQ(get_gensymb_from_gener(c.gen_list), c.symbol) << c.gen_list.back();
}

// Pure translations fold into the lattice only when no lattice symbol is given;
// the identity alone names no centring.
TEST(GeneratorSymbols, TranslationsAndTheIdentity) {
  const Case cases[] = {
      {{"x,y+1/2,z+1/2", "x+1/2,y,z+1/2", "-x,-y,z"}, "F 2"},
      {{"x+1/2,y+1/2,z+1/2", "-y,x,z"}, "I 4"},
      {{"x,y,z", "-x,-y,z"}, "P 2"},
      {{"x,y,z"}, "P"},
      {{"x+1/2,y,z", "-x,-y,z"}, "Z 2"},
      {{"I", "x+1/2,y+1/2,z+1/2"}, "I t(1/2,1/2,1/2)"},
  };
  for (const Case& c : cases) EXPECT_EQ(get_gensymb_from_gener(c.gen_list), c.symbol) << c.symbol;
}

// Only the first inversion goes to the lattice or the centre.
TEST(GeneratorSymbols, SecondInversion) {
  EXPECT_EQ(get_gensymb_from_gener(std::vector<std::string>{"P", "-x,-y,-z", "-x+1/2,-y,-z"}), "-P -1");
  EXPECT_EQ(get_gensymb_from_gener(std::vector<std::string>{"-x+1/2,-y,-z", "-x,-y,-z"}), "P -1 -1(1/4,0,0)");
}

// A first text is a lattice symbol only when it is one; an operator in capitals
// is read as an operator, and an unreadable text gives no element.
TEST(GeneratorSymbols, FirstTextThatIsNoLatticeSymbol) {
  const Case cases[] = {
      {{"X,Y,Z", "-x,-y,z"}, "P 2"},
      {{"-X,-Y,Z"}, "P 2"},
      {{"-x,-y,z", "C"}, "P 2"},
      {{"CC", "-x,-y,z"}, "P 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(get_gensymb_from_gener(c.gen_list), c.symbol) << c.gen_list[0];
}

TEST(GeneratorSymbols, MoreThanTwentyFourGenerators) {
  std::vector<std::string> list(24, "-x,-y,z");
  EXPECT_FALSE(get_gensymb_from_gener(list).empty());
  list.insert(list.begin(), "P");
  EXPECT_FALSE(get_gensymb_from_gener(list).empty());
  list.push_back("-x,-y,z");
  EXPECT_EQ(get_gensymb_from_gener(list), "");
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Too many generators for a generator symbol: at most 24 are accepted");
}

}  // namespace
