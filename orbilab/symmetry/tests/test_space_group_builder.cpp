// set_spacegroup: choice of route and setting, the labels of the record, the
// expansion by the inversion and the centring, and the Wyckoff positions.
// Expected values: International Tables for Crystallography, Vol. A (symbols,
// operators, asymmetric units, Wyckoff positions) unless a line says otherwise.

#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/mathematics/integer_arithmetic.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"
#include "orbilab/tables/symmetry_tables.hpp"
#include "orbilab/tables/wyckoff_table.hpp"
#include "settings_reference.hpp"

namespace zcs = zorb_crystallographic_symmetry;

namespace {

zcs::Space_Group_Type build(const std::string& text) {
  zcs::Space_Group_Type g;
  zcs::set_spacegroup(text, g);
  return g;
}

zcs::Space_Group_Type build_with_mode(const std::string& text, const std::string& mode) {
  zcs::Space_Group_Type g;
  zcs::set_spacegroup(text, g, nullptr, std::nullopt, mode);
  return g;
}

zcs::Space_Group_Type build_from_operators(const std::string& label, const std::vector<std::string>& ops,
                                           const std::string& mode) {
  zcs::Space_Group_Type g;
  zcs::set_spacegroup(label, g, &ops, static_cast<int>(ops.size()), mode);
  return g;
}

void expect_reset(const zcs::Space_Group_Type& g) {
  EXPECT_EQ(g.Number, 0);
  EXPECT_EQ(g.Multiplicity, 0);
  EXPECT_TRUE(g.Operators.empty());
  EXPECT_TRUE(g.HM_Symbol.empty());
  EXPECT_EQ(g.Wyckoff.Num_Positions, 0);
}

}  // namespace

TEST(SpaceGroupBuilder, FillsTheRecordOfPTwoOneOverC) {
  zcs::Space_Group_Type g = build("  p 21/C");
  ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(g.Number, 14);
  EXPECT_EQ(g.HM_Symbol, "P 21/c");
  EXPECT_EQ(g.Hall_Symbol, "-P 2ybc");
  EXPECT_EQ(g.Crystal_System, "Monoclinic");
  EXPECT_EQ(g.Laue_Class, "2/m");
  EXPECT_EQ(g.Point_Group, "2/m");
  EXPECT_EQ(g.Table_Setting, "b1");
  EXPECT_EQ(g.Setting_Type, "IT (Generated from Hermann-Mauguin symbol)");
  EXPECT_EQ(g.Lattice_Letter, "P");
  EXPECT_EQ(g.Lattice_Symbol, "mP");
  EXPECT_EQ(g.Num_Centring, 1);
  EXPECT_EQ(g.Bravais_Lattice, "  P: { 000 }");
  EXPECT_EQ(g.Centric_Code, zcs::centre_at_origin);
  EXPECT_EQ(g.Centrosymmetry, "Centric (-1 at origin)");
  EXPECT_EQ(g.Reduced_Ops, 2);
  EXPECT_EQ(g.Multiplicity, 4);
  EXPECT_EQ(g.Num_Generators, 1);
  EXPECT_FALSE(g.Hexagonal);
  EXPECT_FLOAT_EQ(g.Asym_Unit(1, 1), 0.25f);
  EXPECT_FLOAT_EQ(g.Asym_Unit(0, 1), 1.0f);
  EXPECT_EQ(g.Wyckoff.Num_Positions, 4);
  std::vector<std::string> texts = g.Operator_Texts;
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"-x,-y,-z", "-x,y+1/2,-z+1/2", "x,-y+1/2,z+1/2", "x,y,z"}));
}

// A number names the standard setting (origin choice 2, hexagonal axes); its
// suffix names another one where the number has one, and is ignored elsewhere.
TEST(SpaceGroupBuilder, NumberAndSuffixChooseTheSetting) {
  struct Case {
    const char* text;
    int number;
    const char* hm;
  };
  const Case cases[] = {{"14", 14, "P 1 21/c 1"},   {"227", 227, "F d -3 m"},   {"227:1", 227, "F d -3 m:1"},
                        {"227:2", 227, "F d -3 m"}, {"227:", 227, "F d -3 m"},  {"48", 48, "P n n n"},
                        {"48:1", 48, "P n n n:1"},  {"146", 146, "R 3"},        {"146:R", 146, "R 3:R"},
                        {"146:h", 146, "R 3"},      {" 14 P", 14, "P 1 21/c 1"}, {"230", 230, "I a -3 d"},
                        {"146:1", 146, "R 3"},      {"3:2", 3, "P 1 2 1"},      {"48:R", 48, "P n n n"}};
  for (const Case& c : cases) {
    zcs::Space_Group_Type g = build(c.text);
    EXPECT_FALSE(zcs::err_symm) << c.text << ": " << zcs::err_symm_mess;
    EXPECT_EQ(g.Number, c.number) << c.text;
    EXPECT_EQ(g.HM_Symbol, c.hm) << c.text;
    EXPECT_EQ(g.Setting_Type, "Generated from Hall symbol") << c.text;
  }
}

TEST(SpaceGroupBuilder, RefusesNumbersOutOfRange) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {{"0", " Number of Space Group out of limits"},
                        {"231", " Number of Space Group out of limits"},
                        {"-1", " Number of Space Group out of limits"},
                        {"-1:1", " Number of Space Group out of limits"},
                        {"1e9", " Number of Space Group out of limits"},
                        {"14.5", " Number of Space Group out of limits"}};
  for (const Case& c : cases) {
    zcs::Space_Group_Type g = build(c.text);
    EXPECT_TRUE(zcs::err_symm) << c.text;
    EXPECT_EQ(zcs::err_symm_mess, c.message) << c.text;
    expect_reset(g);
  }
}

TEST(SpaceGroupBuilder, AsymmetricUnitComesFromTheTableInTwentyFourths) {
  zcs::Space_Group_Type g = build("227");
  const float lower[] = {-0.125f, -0.125f, -0.25f};
  const float upper[] = {0.375f, 0.0f, 0.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(g.Asym_Unit(i, 0), lower[i]);
    EXPECT_FLOAT_EQ(g.Asym_Unit(i, 1), upper[i]);
  }
}

TEST(SpaceGroupBuilder, ChoosesTheRouteFromTheText) {
  struct Case {
    const char* text;
    bool force_hall;
    int number;
    const char* hm;
    const char* setting_type;
  };
  const Case cases[] = {
      {"P 21/c", true, 14, "P 21/c", "Generated from Hall symbol"},
      {"-P 2ybc", false, 14, "P 1 21/c 1", "Generated from Hall symbol"},
      {"P N M 21", false, 31, "P n m 21", "Generated from Hall symbol"},
      {"F D -3 M:1", false, 227, "F d -3 m:1", "Generated from Hall symbol"},
      {"P 6/M M M", false, 191, "P 6/m m m", "IT (Generated from Hermann-Mauguin symbol)"},
      // A text that is both a symbol and a Hall symbol is read as the symbol.
      {"P 2", false, 3, "P 2", "IT (Generated from Hermann-Mauguin symbol)"},
  };
  for (const Case& c : cases) {
    zcs::Space_Group_Type g;
    zcs::set_spacegroup(c.text, g, nullptr, std::nullopt, std::nullopt, c.force_hall);
    EXPECT_FALSE(zcs::err_symm) << c.text << ": " << zcs::err_symm_mess;
    EXPECT_EQ(g.Number, c.number) << c.text;
    EXPECT_EQ(g.HM_Symbol, c.hm) << c.text;
    EXPECT_EQ(g.Setting_Type, c.setting_type) << c.text;
  }
}

TEST(SpaceGroupBuilder, ModeChoosesTheRoute) {
  zcs::Space_Group_Type g = build_with_mode("P 21/C", "hms");
  EXPECT_EQ(g.Setting_Type, "IT (Generated from Hermann-Mauguin symbol)");
  g = build_with_mode("-p 2ybc", "HAL");
  EXPECT_EQ(g.Number, 14);
  EXPECT_EQ(g.Setting_Type, "Generated from Hall symbol");
  g = build_with_mode("P 2", "HAL");
  EXPECT_EQ(g.HM_Symbol, "P 1 1 2");
  g = build_with_mode("P 21/C", "ITC");
  EXPECT_EQ(g.Number, 14);
  EXPECT_EQ(g.Setting_Type, "Generated from explicit IT generators");
  EXPECT_EQ(g.Multiplicity, 4);
  g = build_with_mode("15:2", "ITC");
  EXPECT_EQ(g.Number, 15);
  EXPECT_EQ(g.Multiplicity, 8);
}

// The seven symbols that the symbol builder reads at another origin are built
// from their rows' Hall symbols in mode "HMS" as without a mode: operators
// (settings_reference.txt, cctbx), Hall symbol, Wyckoff part and box all of the row.
TEST(SpaceGroupBuilder, ModeHmsBuildsTheSevenSymbolsFromTheirHallSymbols) {
  zorb_symmetry_tables::set_spgr_info();
  for (const int position : {211, 213, 215, 375, 429, 457, 463}) {
    const settings_reference::Row& ref = settings_reference::rows().at(static_cast<std::size_t>(position - 1));
    const std::string symbol(zorb_symmetry_tables::spgr_info[static_cast<std::size_t>(position - 1)].hm_symbol);
    const zcs::Space_Group_Type g = build_with_mode(symbol, "HMS");
    ASSERT_FALSE(zcs::err_symm) << symbol << ": " << zcs::err_symm_mess;
    const zcs::Space_Group_Type by_default = build(symbol);
    EXPECT_EQ(g.Setting_Type, "Generated from Hall symbol") << symbol;
    EXPECT_EQ(g.Hall_Symbol, ref.hall) << symbol;
    EXPECT_TRUE(settings_reference::operator_keys(g.Operators) == ref.operators) << symbol;
    EXPECT_EQ(g.Operator_Texts, by_default.Operator_Texts) << symbol;
    EXPECT_EQ(g.Wyckoff.Num_Positions, by_default.Wyckoff.Num_Positions) << symbol;
    EXPECT_EQ(g.Asym_Unit, by_default.Asym_Unit) << symbol;
  }
}

// A change of origin moves the whole group, its centre included (operators:
// cctbx, sgtbx). A Hall symbol is read to its end, past 20 characters, and is
// never taken for the row that its first characters spell; the record keeps
// 16 characters of it.
TEST(SpaceGroupBuilder, ShiftedHallSymbolsMoveTheCentre) {
  zcs::Space_Group_Type g = build("-P 2ybc (0 0 1)");
  ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(g.Operator_Texts,
            (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z+2/3", "-x,-y,-z+1/6", "x,-y+1/2,z+1/2"}));
  EXPECT_EQ(g.Centric_Code, zcs::centre_off_origin);
  EXPECT_EQ(g.Centrosymmetry, "Centric (-1 not at origin)  Gen(-1):-x,-y,-z+1/6");

  g = build("-P 1 (0 6 6)");
  EXPECT_EQ(g.Operator_Texts, (std::vector<std::string>{"x,y,z", "-x,-y,-z"}));
  EXPECT_EQ(g.Centric_Code, zcs::centre_at_origin);

  g = build_with_mode("P 2ac 2ac -1ac (-1 0 5)", "HAL");
  ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(g.Multiplicity, 8);
  EXPECT_EQ(g.Hall_Symbol, "P 2AC 2AC -1AC (");
  EXPECT_NE(std::find(g.Operator_Texts.begin(), g.Operator_Texts.end(), "-x+1/3,-y,-z+1/3"), g.Operator_Texts.end());

  g = build("P 64 2c (0 0 -1) (1 2 3)");
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_EQ(g.Multiplicity, 0);
  EXPECT_NE(g.Number, 181);
}

TEST(SpaceGroupBuilder, ModeErrorsLeaveTheRecordReset) {
  struct Case {
    const char* text;
    const char* mode;
    const char* message;
  };
  const Case cases[] = {
      {"P 21/c", "xyz", " Problems in SpaceGroup"},
      {"231", "ITC", " The number of the space group should be in the interval [1,230]"},
      {"48:1", "ITC", " The IT generators give the standard setting only: 48:1"},
      {"146:R", "ITC", " The IT generators give the standard setting only: 146:R"},
      {"Q 9", "ITC", " Problems in SpaceGroup: Q 9 => the HM symbol or the number is incorrect "},
      {"x", "FIX", " Generators should be provided if FIX option is Used"},
      {"x", "GEN", " Generators should be provided in GEN calling Set_SpaceGroup"},
  };
  for (const Case& c : cases) {
    zcs::Space_Group_Type g = build_with_mode(c.text, c.mode);
    EXPECT_TRUE(zcs::err_symm) << c.mode << " " << c.text;
    EXPECT_EQ(zcs::err_symm_mess, c.message) << c.mode << " " << c.text;
    expect_reset(g);
  }
}

TEST(SpaceGroupBuilder, UnknownSymbolTakesTheGeneratorsOrFails) {
  const std::vector<std::string> ops{"-x,y,-z", "-x,-y,-z"};
  zcs::Space_Group_Type g;
  zcs::set_spacegroup("my group", g, &ops, 2);
  EXPECT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(g.Multiplicity, 4);
  EXPECT_EQ(g.Number, 10);

  g = build("Q 9 9");
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_FALSE(zcs::err_symm_mess.empty());
  EXPECT_EQ(g.Multiplicity, 0);
}

TEST(SpaceGroupBuilder, GeneratorModeWithBlankLabel) {
  const std::vector<std::string> ops{"x+1/2,y+1/2,z", "-x,y,-z", "-x,-y,-z"};
  zcs::Space_Group_Type g = build_from_operators("", ops, " gen");
  ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(g.Number, 12);
  EXPECT_EQ(g.Multiplicity, 8);
  EXPECT_EQ(g.Num_Centring, 2);
}

// No generator closes to P 1; a complete list of no operator is no group.
TEST(SpaceGroupBuilder, NoGeneratorGivesTheTrivialGroup) {
  const std::vector<std::string> none;
  zcs::Space_Group_Type g;
  zcs::set_spacegroup("", g, &none, 0, std::string_view("GEN"));
  ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(g.Multiplicity, 1);
  EXPECT_EQ(g.Operator_Texts, std::vector<std::string>{"x,y,z"});
  EXPECT_EQ(g.Number, 1);
  zcs::set_spacegroup("", g, &none, 0, std::string_view("FIX"));
  EXPECT_TRUE(zcs::err_symm);
  expect_reset(g);
}

TEST(SpaceGroupBuilder, GivenOperatorsBeyondTheTextsOrTheCapacityAreRefused) {
  const std::vector<std::string> ops{"x,y,z", "-x,-y,-z"};
  for (const char* mode : {"FIX", "GEN"}) {
    zcs::Space_Group_Type g;
    zcs::set_spacegroup("P", g, &ops, 3, std::string_view(mode));
    EXPECT_TRUE(zcs::err_symm) << mode;
    expect_reset(g);
    const std::vector<std::string> many(385, "x,y,z");
    zcs::set_spacegroup("P", g, &many, 385, std::string_view(mode));
    EXPECT_TRUE(zcs::err_symm) << mode;
    expect_reset(g);
  }
}

TEST(SpaceGroupBuilder, FixedOperatorsAreKeptAsGiven) {
  const std::vector<std::string> ops{"x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z"};
  zcs::Space_Group_Type g = build_from_operators("P", ops, "FIX");
  ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(g.Multiplicity, 4);
  EXPECT_EQ(g.Reduced_Ops, 4);
  EXPECT_EQ(g.Num_Generators, 3);
  EXPECT_EQ(g.HM_Symbol, "unknown");
  EXPECT_EQ(g.Hall_Symbol, "unknown");
  EXPECT_EQ(g.Table_Setting, "Fixed");
  EXPECT_EQ(g.Operator_Texts, ops);
  EXPECT_EQ(g.Centric_Code, zcs::centre_at_origin);
}

// Translations given outside the cell, or a residue below a whole period,
// are reduced into [0, 1) (worked by hand; a group of order 4 modulo whole cells).
TEST(SpaceGroupBuilder, FixedOperatorsAreReducedIntoTheCell) {
  const std::vector<std::string> ops{"x,y,z", "-x,-y,z+1", "-x+3/2,y,-z-1/4", "x+0.499999,-y,-z+3/4"};
  zcs::Space_Group_Type g = build_from_operators("P", ops, "FIX");
  ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(g.Operator_Texts, (std::vector<std::string>{"x,y,z", "-x,-y,z", "-x+1/2,y,-z+3/4", "x+1/2,-y,-z+3/4"}));
  const std::vector<std::string> whole{"x,y,z", "-x+2,-y,z", "x+0.999999,-y,-z", "-x,y-1,-z"};
  g = build_from_operators("P", whole, "FIX");
  ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(g.Operator_Texts, (std::vector<std::string>{"x,y,z", "-x,-y,z", "x,-y,-z", "-x,y,-z"}));
  EXPECT_EQ(g.Operators[2].Translation[0], 0.0f);
}

// Every reader takes operator 1 as the identity: a complete list that holds it
// elsewhere gets it first, the others keeping their order; it is no centring
// vector (C 2 by hand: one centring vector, 1/2,1/2,0).
TEST(SpaceGroupBuilder, FixedOperatorsGetTheirIdentityFirst) {
  const struct {
    std::vector<std::string> ops, texts;
    int num_centring;
  } cases[] = {
      {{"-x,-y,z", "x,y,z"}, {"x,y,z", "-x,-y,z"}, 1},
      {{"-x,-y,z", "x+1/2,y+1/2,z", "x,y,z", "-x+1/2,-y+1/2,z"},
       {"x,y,z", "-x,-y,z", "x+1/2,y+1/2,z", "-x+1/2,-y+1/2,z"}, 2},
  };
  for (const auto& c : cases) {
    const zcs::Space_Group_Type g = build_from_operators("", c.ops, "FIX");
    ASSERT_FALSE(zcs::err_symm) << c.ops[0] << ": " << zcs::err_symm_mess;
    EXPECT_EQ(g.Operator_Texts, c.texts) << c.ops[1];
    ASSERT_EQ(g.Num_Centring, c.num_centring) << c.ops[1];
    for (int k = 1; k < g.Num_Centring; ++k)
      EXPECT_EQ(g.Centring_Vectors[static_cast<std::size_t>(k)], (zcs::Vec3<float>{0.5f, 0.5f, 0.0f})) << c.ops[1];
  }
}

// A complete list classes by its distinct rotations, whatever centring copies
// and inversion partners it lists (P 2/m and C 2 by hand: 2/m and 2).
TEST(SpaceGroupBuilder, FixedOperatorsAreClassifiedByTheirDistinctRotations) {
  const struct {
    const char* lattice;
    std::vector<std::string> ops;
    const char* laue;
    const char* point_group;
  } cases[] = {
      {"P", {"x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z"}, "2/m", "2/m"},
      {"C", {"x,y,z", "-x,y,-z", "x+1/2,y+1/2,z", "-x+1/2,y+1/2,-z"}, "2/m", "2"},
  };
  for (const auto& c : cases) {
    zcs::Space_Group_Type g = build_from_operators(c.lattice, c.ops, "FIX");
    ASSERT_FALSE(zcs::err_symm) << c.lattice << ": " << zcs::err_symm_mess;
    EXPECT_EQ(g.Laue_Class, c.laue) << c.lattice;
    EXPECT_EQ(g.Point_Group, c.point_group) << c.lattice;
    EXPECT_EQ(g.Multiplicity, static_cast<int>(c.ops.size())) << c.lattice;
  }
}

// The centre of a user-fixed list comes from the given inversion, the only
// one there is.
TEST(SpaceGroupBuilder, FixedOperatorsWithCentreAwayFromOriginNameTheirInversion) {
  const std::vector<std::string> ops{"x,y,z", "-x+1/2,-y,-z+1/2"};
  zcs::Space_Group_Type g = build_from_operators("", ops, "FIX");
  ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(g.Centric_Code, zcs::centre_off_origin);
  EXPECT_EQ(g.Centrosymmetry, "Centric (-1 not at origin)  Gen(-1):-x+1/2,-y,-z+1/2");
}

TEST(SpaceGroupBuilder, UnreadableOperatorTextIsReported) {
  const std::vector<std::string> ops{"x,y,z", "-x,q,-z", "-x,-y,-z"};
  for (const char* mode : {"FIX", "GEN"}) {
    zcs::Space_Group_Type g = build_from_operators("", ops, mode);
    EXPECT_TRUE(zcs::err_symm) << mode;
    EXPECT_EQ(g.Multiplicity, 0) << mode;
  }
}

TEST(SpaceGroupBuilder, ExpandsByInversionAndCentring) {
  zcs::Space_Group_Type g = build("P -1");
  EXPECT_EQ(g.Multiplicity, 2);
  EXPECT_EQ(g.Operator_Texts, (std::vector<std::string>{"x,y,z", "-x,-y,-z"}));

  g = build("I m -3 m");
  ASSERT_EQ(g.Multiplicity, 96);
  EXPECT_EQ(g.Reduced_Ops, 24);
  for (int k = 0; k < 48; ++k) {
    const auto& base = g.Operators[static_cast<std::size_t>(k)];
    const auto& shifted = g.Operators[static_cast<std::size_t>(48 + k)];
    EXPECT_EQ(shifted.Rotation, base.Rotation);
    orbilab::Vec3<float> expected = zorb_math_general::modulo_lat(
        orbilab::Vec3<float>{base.Translation[0] + 0.5f, base.Translation[1] + 0.5f, base.Translation[2] + 0.5f});
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(shifted.Translation[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)]);
  }
}

TEST(SpaceGroupBuilder, OriginChoiceOneHasItsCentreAwayFromTheOrigin) {
  zcs::Space_Group_Type g = build("P N N N:1");
  ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(g.Centric_Code, zcs::centre_off_origin);
  for (float c : g.Centre_At) EXPECT_FLOAT_EQ(c, 0.25f);
  EXPECT_EQ(g.Multiplicity, 8);
  EXPECT_EQ(g.Centrosymmetry, "Centric (-1 not at origin)  Gen(-1):-x+1/2,-y+1/2,-z+1/2");
}

// A centre at half a centring vector ("B 2ab 2c -1ac", "C 2bc 2n -1ab", or an
// inversion generator through 1/4,0,1/4 in a B cell) has a partner at the
// origin (expected centric code of the two settings from the reference
// expansion, settings_reference.txt).
TEST(SpaceGroupBuilder, CentreOnAHalfCentringVectorMeansCentricAtTheOrigin) {
  const std::vector<std::string> ops{"x+1/2,y,z+1/2", "-x+1/2,-y,-z+1/2", "-x,-y,z"};
  const zcs::Space_Group_Type built[] = {build("B M M B:1"), build("C C M B:1"), build_from_operators("", ops, "GEN")};
  const int multiplicity[] = {16, 16, 8};
  for (int k = 0; k < 3; ++k) {
    const zcs::Space_Group_Type& g = built[k];
    const std::string text = std::to_string(k);
    EXPECT_EQ(g.Centric_Code, zcs::centre_at_origin) << text;
    EXPECT_EQ(g.Centrosymmetry, "Centric (-1 at origin)") << text;
    for (float c : g.Centre_At) EXPECT_EQ(c, 0.0f) << text;
    EXPECT_EQ(g.Multiplicity, multiplicity[k]) << text;
  }
}

TEST(SpaceGroupBuilder, HexagonalAxesSetTheModuleFlag) {
  struct Case {
    const char* text;
    bool hexagonal;
  };
  const Case cases[] = {{"P 6/M M M", true}, {"R -3 M", true}, {"P 3 2 1", true}, {"P M -3 M", false},
                        {"P 1", false},      {"P 4/M M M", false}};
  for (const Case& c : cases) {
    zcs::Space_Group_Type g = build(c.text);
    EXPECT_EQ(g.Hexagonal, c.hexagonal) << c.text;
    EXPECT_EQ(zcs::hexa, c.hexagonal) << c.text;
  }
}

// Trigonal labels follow the axes, by hand from the operators: two-folds or
// mirror normals along a, b, a+b give -3m1, along a-b, a+2b, 2a+b -31m, and a
// three-fold along a body diagonal puts the group on rhombohedral axes (-3m R,
// and the lattice symbol hR of a primitive cell). The tabulated settings fix
// that convention; cctbx gives the same Laue groups for the untabulated ones.
TEST(SpaceGroupBuilder, TrigonalLabelsFollowTheAxes) {
  const struct {
    const char* mode;  // empty for a symbol, else the route of the ';'-separated operators
    const char* text;
    int number;
    const char* laue;
    const char* point_group;
    const char* lattice_symbol;
    const char* lattice_letter;
  } cases[] = {
      {"", "P -3 m 1", 164, "-3m1", "-3m", "hP", "P"},
      {"", "P -3 1 m", 162, "-31m", "-31m", "hP", "P"},
      {"", "R -3 m", 166, "-3m1", "-3m", "hR", "R"},
      {"", "R -3 m:R", 166, "-3m R", "-3m", "hR", "P"},
      {"", "R -3 c:R", 167, "-3m R", "-3m", "hR", "P"},
      {"", "R 3:R", 146, "-3 R", "3", "hR", "P"},
      {"", "148:R", 148, "-3 R", "-3", "hR", "P"},
      {"", "P 6/m m m", 191, "6/mmm", "6/mmm", "hP", "P"},
      {"", "P m -3 m", 221, "m-3m", "m-3m", "cP", "P"},
      // P 3 2 1 and P 3 1 2 with the origin on z = 1/4
      {"GEN", "-y,x-y,z; y,x,-z+1/2", 0, "-3m1", "32", "hP", "P"},
      {"GEN", "-y,x-y,z; -y,-x,-z+1/2", 0, "-31m", "312", "hP", "P"},
      {"FIX", "x,y,z; -y,x-y,z; -x+y,-x,z; -y,-x,-z+1/2; -x+y,y,-z+1/2; x,x-y,-z+1/2", 0, "-31m", "312", "hP", "P"},
      // P 3 m 1 and P 3 1 m with the origin at (1/4,0,0)
      {"GEN", "-y+1/4,x-y-1/4,z; -y+1/4,-x+1/4,z", 0, "-3m1", "3m", "hP", "P"},
      {"GEN", "-y+1/4,x-y-1/4,z; y+1/4,x-1/4,z", 0, "-31m", "31m", "hP", "P"},
      // P 3 2 1 with the three-fold along a: the two-fold along b
      {"GEN", "x,-z,y-z; -x,y-z,-z", 0, "-3m1", "32", "hP", "P"},
      // R 3 2 on hexagonal axes, reverse centring
      {"GEN", "x+1/3,y+2/3,z+1/3; -y,x-y,z; y,x,-z", 0, "-3m1", "32", "hZ", "Z"},
      // R 3 2, R 3 m and R -3 m on rhombohedral axes, origin at (1/4,0,0) or (1/4,1/4,1/4)
      {"GEN", "z+1/4,x-1/4,y; -y+1/4,-x+1/4,-z", 0, "-3m R", "32", "hR", "P"},
      // R 3 and R -3 on rhombohedral axes, origin at (1/4,0,0) or (1/4,1/4,1/4)
      {"GEN", "z+1/4,x-1/4,y", 0, "-3 R", "3", "hR", "P"},
      {"GEN", "z,x,y; -x+1/2,-y+1/2,-z+1/2", 0, "-3 R", "-3", "hR", "P"},
      {"FIX", "x,y,z; z+1/4,x-1/4,y; y+1/4,z,x-1/4; y+1/4,x-1/4,z; x,z,y; z+1/4,y,x-1/4", 0, "-3m R", "3m", "hR", "P"},
      {"FIX",
       "x,y,z; z,x,y; y,z,x; -y+1/2,-x+1/2,-z+1/2; -x+1/2,-z+1/2,-y+1/2; -z+1/2,-y+1/2,-x+1/2; -x+1/2,-y+1/2,-z+1/2; "
       "-z+1/2,-x+1/2,-y+1/2; -y+1/2,-z+1/2,-x+1/2; y,x,z; x,z,y; z,y,x",
       0, "-3m R", "-3m", "hR", "P"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> ops;
    std::stringstream in(c.text);
    for (std::string op; std::getline(in, op, ';');) ops.push_back(op.substr(op.find_first_not_of(' ')));
    const zcs::Space_Group_Type g = *c.mode == '\0' ? build(c.text) : build_from_operators("", ops, c.mode);
    ASSERT_FALSE(zcs::err_symm) << c.text << ": " << zcs::err_symm_mess;
    EXPECT_EQ(g.Number, c.number) << c.text;
    EXPECT_EQ(g.Laue_Class, c.laue) << c.text;
    EXPECT_EQ(g.Point_Group, c.point_group) << c.text;
    EXPECT_EQ(g.Lattice_Symbol, c.lattice_symbol) << c.text;
    EXPECT_EQ(g.Lattice_Letter, c.lattice_letter) << c.text;
  }
}

// Every name of a setting gets the positions of that setting.
TEST(SpaceGroupBuilder, AttachesTheWyckoffPositionsOfTheSetting) {
  struct Case {
    const char* text;
    int positions;
    int first_multiplicity;
  };
  const Case cases[] = {{"P 21/c", 4, 2}, {"14", 4, 2},   {"P 1 21/C 1", 4, 2}, {"P 1", 0, 0},
                        {"P M M M", 26, 1}, {"R 3 2:R", 5, 1}, {"F D -3 M", 8, 8}, {"227", 8, 8}};
  for (const Case& c : cases) {
    zcs::Space_Group_Type g = build(c.text);
    EXPECT_EQ(g.Wyckoff.Num_Positions, c.positions) << c.text;
    if (c.positions > 0) {
      EXPECT_EQ(g.Wyckoff.Positions[0].Multiplicity, c.first_multiplicity) << c.text;
    }
  }
}

TEST(SpaceGroupBuilder, PrintsTheSymbolInItsCase) {
  struct Case {
    const char* text;
    const char* hm;
  };
  const Case cases[] = {{"P 1 21/C 1", "P 1 21/c 1"}, {"R -3 M:R", "R -3 m:R"}, {"F D -3 M:1", "F d -3 m:1"},
                        {"R 3:R", "R 3:R"}};
  for (const Case& c : cases) EXPECT_EQ(build(c.text).HM_Symbol, c.hm) << c.text;
}

TEST(SpaceGroupBuilder, MalformedTextsFailThroughTheErrorState) {
  const std::string texts[] = {"", "      ", ":", "::::", ":1", std::string(300, 'P'), std::string(40, '-'),
                               "\x01\xff\x7f", "1e9", "14.5", "14.5.6"};
  for (const std::string& text : texts) {
    zcs::Space_Group_Type g = build(text);
    EXPECT_TRUE(zcs::err_symm) << "'" << text << "'";
    EXPECT_FALSE(zcs::err_symm_mess.empty()) << "'" << text << "'";
    EXPECT_EQ(g.Multiplicity, 0) << "'" << text << "'";
    for (const char* mode : {"HMS", "ITC", "HAL"}) {
      build_with_mode(text, mode);
      EXPECT_TRUE(zcs::err_symm) << mode << " '" << text << "'";
    }
  }
}

namespace {

// Every field of the record, operators, texts and orbits in their order.
std::string record_text(const zcs::Space_Group_Type& g) {
  std::ostringstream out;
  out << std::setprecision(9);
  out << g.Number << '|' << g.HM_Symbol << '|' << g.Hall_Symbol << '|' << g.Gen_Hall_Symbol << '|'
      << g.Crystal_System << '|' << g.Laue_Class << '|' << g.Point_Group << '|' << g.Table_Setting << '|'
      << g.Setting_Type << '|' << g.Hexagonal << '|' << g.Lattice_Letter << '|' << g.Lattice_Symbol << '|'
      << g.Num_Centring << '|' << g.Bravais_Lattice << '|' << g.Centrosymmetry << '|' << g.Centric_Code << '|'
      << g.Reduced_Ops << '|' << g.Multiplicity << '|' << g.Num_Generators << '\n';
  const auto vector_text = [&out](const zcs::Vec3<float>& v) { out << v[0] << ' ' << v[1] << ' ' << v[2] << ';'; };
  vector_text(g.Centre_At);
  for (const auto& v : g.Centring_Vectors) vector_text(v);
  for (const auto& op : g.Operators) {
    for (const int e : op.Rotation.e) out << e << ' ';
    vector_text(op.Translation);
  }
  for (const std::string& t : g.Operator_Texts) out << t << ';';
  out << '\n' << g.Wyckoff.Num_Positions << '\n';
  for (const zcs::Wyckoff_Site_Type& site : g.Wyckoff.Positions) {
    out << site.Multiplicity << ' ' << site.Num_Orbit << ' ' << site.Representative << ':';
    for (const std::string& t : site.Orbit) out << t << ';';
    out << '\n';
  }
  for (int i = 0; i < 3; ++i) out << g.Asym_Unit(i, 0) << ' ' << g.Asym_Unit(i, 1) << ';';
  return out.str();
}

struct Build_Request {
  const char* text;
  const char* mode;  // nullptr: the text picks the route
};

std::string built_text(const Build_Request& r, zcs::Space_Group_Type& g) {
  if (r.mode == nullptr)
    zcs::set_spacegroup(r.text, g);
  else
    zcs::set_spacegroup(r.text, g, nullptr, std::nullopt, r.mode);
  return record_text(g);
}

}  // namespace

// Nothing that one build leaves behind (tables, indexes, texts written, the
// storage of a reused record) may show in the next: each group built again,
// in another order, into a used record or a fresh one, is the same record.
TEST(SpaceGroupBuilder, BuildingAgainGivesTheSameRecord) {
  const Build_Request requests[] = {{"P 21/c", nullptr}, {"F d -3 m:1", nullptr}, {"-P 2ybc", "HAL"},
                                    {"R -3 m:R", nullptr}, {"P 4/n b m:1", "HMS"},  {"229", nullptr},
                                    {"P 1", nullptr},      {"-C 2yc", "HAL"},      {"123", "ITC"}};
  std::vector<std::string> first;
  for (const Build_Request& r : requests) {
    zcs::Space_Group_Type fresh;
    first.push_back(built_text(r, fresh));
    EXPECT_FALSE(zcs::err_symm) << r.text << ": " << zcs::err_symm_mess;
  }
  zcs::Space_Group_Type reused;
  for (int round = 0; round < 2; ++round)
    for (std::size_t k = std::size(requests); k-- > 0;) EXPECT_EQ(built_text(requests[k], reused), first[k]) << requests[k].text;
  for (std::size_t k = 0; k < std::size(requests); ++k) {
    zcs::Space_Group_Type fresh;
    EXPECT_EQ(built_text(requests[k], fresh), first[k]) << requests[k].text;
  }
}

// The settings and Wyckoff tables that a caller removes are filled again by
// the next build, which gives the record it gave before.
TEST(SpaceGroupBuilder, RemovedTablesAreFilledAgain) {
  namespace tab = zorb_symmetry_tables;
  const Build_Request requests[] = {{"P m m m", nullptr}, {"-P 2ybc", "HAL"}, {"F d -3 m", "HMS"}};
  for (const Build_Request& r : requests) {
    zcs::Space_Group_Type before;
    const std::string expected = built_text(r, before);
    tab::remove_spgr_info();
    tab::remove_wyckoff_info();
    zcs::Space_Group_Type after;
    EXPECT_EQ(built_text(r, after), expected) << r.text;
    EXPECT_EQ(tab::spgr_info.size(), 612u) << r.text;
    EXPECT_EQ(tab::wyckoff_info.size(), 273u) << r.text;
  }
}

// A record built under another tolerance does not carry over into the
// record built once the tolerance is back.
TEST(SpaceGroupBuilder, ToleranceChangesBetweenBuildsLeaveNoTrace) {
  const Build_Request requests[] = {{"P 21/c", nullptr}, {"P 61 2 2", nullptr}, {"I a -3 d", nullptr}};
  for (const Build_Request& r : requests) {
    zcs::Space_Group_Type g;
    const std::string expected = built_text(r, g);
    for (const float eps : {0.0f, 0.3f}) {
      zorb_math_general::set_epsg_sp(eps);
      built_text(r, g);
    }
    zorb_math_general::set_epsg_default();
    EXPECT_EQ(built_text(r, g), expected) << r.text;
  }
}
