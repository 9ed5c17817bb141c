// Expected values: the edge cases of the space-group record documentation
// (reset record, error state, comparison of two groups by their operator texts).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zcs = zorb_crystallographic_symmetry;

namespace {

// Sets just the two fields the comparison tests vary; everything else keeps its default. The count
// is read before the move, because the vector may be empty afterwards.
zcs::Space_Group_Type group_of(std::vector<std::string> texts) {
  zcs::Space_Group_Type g;
  g.Multiplicity = static_cast<int>(texts.size());
  g.Operator_Texts = std::move(texts);
  return g;
}

}  // namespace

TEST(Record, ResetRecord) {
  const zcs::Space_Group_Type g;
  EXPECT_EQ(g.Number, 0);
  for (const std::string* text : {&g.HM_Symbol, &g.Hall_Symbol, &g.Gen_Hall_Symbol, &g.Crystal_System, &g.Laue_Class,
                                  &g.Point_Group, &g.Table_Setting, &g.Setting_Type, &g.Lattice_Letter,
                                  &g.Lattice_Symbol, &g.Bravais_Lattice, &g.Centrosymmetry})
    EXPECT_TRUE(text->empty());
  EXPECT_FALSE(g.Hexagonal);
  EXPECT_EQ(g.Multiplicity, 0);
  EXPECT_EQ(g.Num_Centring, 0);
  EXPECT_EQ(g.Centric_Code, 0);
  EXPECT_TRUE(g.Operators.empty());
  EXPECT_TRUE(g.Operator_Texts.empty());
  EXPECT_TRUE(g.Centring_Vectors.empty());
  EXPECT_EQ(g.Wyckoff.Num_Positions, 0);
  for (const auto& site : g.Wyckoff.Positions) EXPECT_EQ(site.Num_Orbit, 0);
  EXPECT_EQ(g.Asym_Unit, (orbilab::FixedMatrix<float, 3, 2>{}));
}

TEST(Record, InitErrSymmClearsAFailure) {
  // The text is 24 + 300 = 324 characters long, so the 150 expected below shows that the message
  // is cut at the end and its beginning survives.
  zcs::set_err_symm(std::string(" Problems in SpaceGroup ") + std::string(300, '#'));
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_EQ(zcs::err_symm_mess.size(), 150u);
  EXPECT_EQ(zcs::err_symm_mess.substr(0, 24), " Problems in SpaceGroup ");
  zcs::init_err_symm();
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_TRUE(zcs::err_symm_mess.empty());
}

TEST(Record, SpgrEqualComparesOperatorSets) {
  const auto p21c = group_of({"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"});
  const auto reordered = group_of({"-x,-y,-z", "x,-y+1/2,z+1/2", "x,y,z", "-x,y+1/2,-z+1/2"});
  // Differs from p21c in the first text alone, so three matching texts out of four must not be
  // enough.
  const auto one_translation = group_of({"x,y,z+1/2", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"});
  const auto p1 = group_of({"x,y,z"});
  struct Case {
    const zcs::Space_Group_Type& a;
    const zcs::Space_Group_Type& b;
    bool equal;
  };
  // Two default records hold no operators and compare as different, even a record with itself:
  // equality needs at least one operator.
  const zcs::Space_Group_Type reset;
  const Case cases[] = {
      {p21c, p21c, true},  {p21c, reordered, true}, {p21c, one_translation, false},
      {p21c, p1, false},   {reset, reset, false},   {p1, reset, false},
  };
  for (const auto& c : cases) EXPECT_EQ(zcs::spgr_equal(c.a, c.b), c.equal) << "case " << (&c - cases);
}

TEST(Record, SpgrEqualWithFewerTextsThanOperators) {
  auto short_texts = group_of({"x,y,z"});
  // The count now promises a second text that the list lacks. The answer must be false even for a
  // record compared with itself, so Multiplicity alone cannot be relied on as the length of
  // Operator_Texts.
  short_texts.Multiplicity = 2;
  EXPECT_FALSE(zcs::spgr_equal(short_texts, short_texts));
}
