// Expected values: the rows of the setting table (orbilab/tables/data) and the
// edge cases of the recognition of a tabulated setting in the module's
// documentation.
#include <gtest/gtest.h>

#include <string>

#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/setting_recognition.hpp"
#include "orbilab/tables/symmetry_tables.hpp"

namespace zcs = zorb_crystallographic_symmetry;

// The symbol alone does not decide: "P 2y" is found with 2 and missed with 4. Results are
// zero-based rows, -1 for none.
TEST(SettingRecognition, FirstEntryWithTheSymbolAndFamily) {
  EXPECT_EQ(zcs::find_hall_setting("P 2y", 2), 14);
  EXPECT_EQ(zcs::find_hall_setting("-P 1", 1), 7);
  EXPECT_EQ(zcs::find_hall_setting("P 3 2", 99), 502);
  EXPECT_EQ(zcs::find_hall_setting("P 4 2", 4), -1);
  EXPECT_EQ(zcs::find_hall_setting("P 2y", 4), -1);
  // Text after the 16 characters of the symbol is ignored. The check that follows keeps two equal
  // failures of -1 from passing as agreement.
  EXPECT_EQ(zcs::find_hall_setting("P 32 2c (0 0 -1) and more", 6), 
            zcs::find_hall_setting("P 32 2c (0 0 -1)", 6));
  EXPECT_GE(zcs::find_hall_setting("P 32 2c (0 0 -1)", 6), 0);
  EXPECT_EQ(zcs::find_hall_setting("", 1), -1);
  // The case of the letters counts.
  EXPECT_EQ(zcs::find_hall_setting("p 2y", 2), -1);
}

TEST(SettingRecognition, TabulatedSettingFillsTheRecord) {
  zcs::Space_Group_Type g;
  g.Reduced_Ops = 2;
  g.Crystal_System = "Monoclinic";
  // Raised beforehand to show that a successful look-up clears it.
  zcs::err_symm = true;
  zcs::set_tabulated_setting("-P 2ybc", g);
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_EQ(g.Number, 14);
  EXPECT_EQ(g.HM_Symbol, "P 1 21/C 1");
  EXPECT_EQ(g.Hall_Symbol, "-P 2ybc");
  EXPECT_EQ(g.Laue_Class, "2/m");
  EXPECT_EQ(g.Point_Group, "2/m");
  EXPECT_EQ(g.Table_Setting, "b1");
  EXPECT_EQ(g.Setting_Type, "Tabulated Setting");
  EXPECT_EQ(g.Crystal_System, "Monoclinic");
  // Rows of Asym_Unit are the axes and column 1 holds the upper limits, here y up to 1/4 and x up
  // to 1.
  EXPECT_FLOAT_EQ(g.Asym_Unit(1, 1), 0.25f);
  EXPECT_FLOAT_EQ(g.Asym_Unit(0, 1), 1.0f);
}

// A symbol without a row changes the three descriptive fields only. Number, Hall_Symbol and an
// earlier error stay as they were, so a caller must look at Setting_Type and not at err_symm.
TEST(SettingRecognition, UntabulatedSettingIsMarked) {
  zcs::Space_Group_Type g;
  g.Reduced_Ops = 4;
  g.Number = 3;
  g.Hall_Symbol = "kept";
  zcs::set_err_symm("earlier");
  zcs::set_tabulated_setting("P 4 2", g);
  EXPECT_EQ(g.HM_Symbol, "Unknown");
  EXPECT_EQ(g.Table_Setting, "Gen.");
  EXPECT_EQ(g.Setting_Type, "Non-standard Setting");
  EXPECT_EQ(g.Number, 3);
  EXPECT_EQ(g.Hall_Symbol, "kept");
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_EQ(zcs::err_symm_mess, "earlier");
}

// P 31 1 2 is tabulated with an origin shift in its Hall symbol; its operators
// (International Tables, Vol. A, No. 151) are recognised all the same.
TEST(SettingRecognition, SettingWithOriginShiftFoundByItsOperators) {
  zcs::Space_Group_Type g;
  for (const char* text : {"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3", "-y,-x,-z+2/3", "-x+y,y,-z+1/3", "x,x-y,-z"}) {
    zcs::Sym_Oper_Type op;
    zcs::read_xsym(text, 0, op.Rotation, &op.Translation);
    g.Operators.push_back(op);
  }
  // The search needs these fields beside the operators: how many of them are reduced, whether
  // there is a centre, and the lattice.
  g.Reduced_Ops = 6;
  g.Centric_Code = 1;
  g.Lattice_Letter = "P";
  EXPECT_GE(zcs::find_setting_by_operators(g), 0);
  // This text lacks the origin shift of the tabulated symbol, so the row has to come from the
  // operators.
  zcs::set_tabulated_setting("P 31 2", g);
  EXPECT_EQ(g.Number, 151);
  EXPECT_EQ(g.HM_Symbol, "P 31 1 2");
}

TEST(SettingRecognition, OperatorsOffTheTwelfthsMatchNothing) {
  zcs::Space_Group_Type g;
  zcs::Sym_Oper_Type op;
  op.Rotation = zcs::Mat3<int>::identity();
  // 0.1 is 1.2 twelfths, not a whole number, so no tabulated translation can equal it.
  op.Translation = {0.1f, 0, 0};
  g.Operators = {op};
  g.Reduced_Ops = 1;
  g.Centric_Code = 1;
  EXPECT_EQ(zcs::find_setting_by_operators(g), -1);
  // An empty reduced list matches nothing, rather than the first row.
  g.Reduced_Ops = 0;
  EXPECT_EQ(zcs::find_setting_by_operators(g), -1);
  // With the translation gone the identity alone is row 0, which shows that the earlier misses
  // came from the inputs changed here.
  g.Operators[0].Translation = {};
  g.Reduced_Ops = 1;
  EXPECT_EQ(zcs::find_setting_by_operators(g), 0);
  // Centring vectors are held to twelfths too: 0.3 is 3.6 of them.
  g.Centring_Vectors = {{0, 0, 0}, {0.3f, 0, 0}};
  EXPECT_EQ(zcs::find_setting_by_operators(g), -1);
}
