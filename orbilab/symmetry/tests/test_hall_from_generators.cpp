// Expected values: the composed symbols of the module's documentation for
// operator lists in the standard settings; for the 230 International Tables
// generator lists, the tabulated setting whose operators cctbx finds equal
// (data/generator_closures.txt, tools/make_generator_reference.py); for every
// tabulated setting, its operators in data/settings_reference.txt (cctbx,
// tools/make_symmetry_reference.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "generator_cases.hpp"
#include "orbilab/symmetry/hall_from_generators.hpp"
#include "orbilab/symmetry/hall_symbols.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"
#include "orbilab/tables/symmetry_tables.hpp"
#include "settings_reference.hpp"

namespace zcs = zorb_crystallographic_symmetry;
using generator_cases::close_generators;
using generator_cases::record_of;

namespace {

std::string compose(zcs::Space_Group_Type& g) {
  std::string hall;
  zcs::get_hallsymb_from_gener(g, &hall);
  return hall;
}

// A record holding the given reduced operators, as a caller may build it.
zcs::Space_Group_Type record_by_hand(const std::string& operators, int centric_code, const char* letter,
                                     zcs::Vec3<float> centre = {}) {
  zcs::Space_Group_Type g;
  std::stringstream list(operators);
  std::string text;
  while (std::getline(list, text, ';')) {
    zcs::Sym_Oper_Type op;
    zcs::read_xsym(text, 0, op.Rotation, &op.Translation);
    g.Operators.push_back(op);
  }
  g.Reduced_Ops = static_cast<int>(g.Operators.size());
  g.Centric_Code = centric_code;
  g.Centre_At = centre;
  g.Lattice_Letter = letter;
  return g;
}

std::string it_generators(int number) {
  std::string gener;
  zorb_symmetry_tables::get_generators(std::to_string(number), gener);
  gener.erase(std::remove(gener.begin(), gener.end(), ' '), gener.end());
  return gener;
}

}  // namespace

TEST(HallFromGenerators, ComposedFromInternationalTablesGenerators) {
  struct Case {
    int number;
    const char* hall;
  };
  const std::vector<Case> cases{
      {1, " P 1"},         {2, "-P 1"},         {3, " P 2y"},       {14, "-P 2ybc"},     {15, "-C 2yc"},
      {19, " P 2ac 2ab"},  {62, "-P 2ac 2n"},   {96, " P 4nw 2abw"}, {115, " P -4 -2"},  {149, " P 3 2"},
      {194, "-P 6c 2c"},   {168, " P 6"},       {195, " P 2 2 3"},  {207, " P 4 2 3"},
  };
  for (const Case& c : cases) {
    zcs::Space_Group_Type g = record_of(close_generators(it_generators(c.number)));
    EXPECT_EQ(compose(g), c.hall) << c.number;
    EXPECT_EQ(g.Number, c.number) << c.number;
  }
}

TEST(HallFromGenerators, ComposedFromOperatorLists) {
  struct Case {
    const char* operators;
    int centric_code;
    const char* letter;
    const char* hall;
  };
  const std::vector<Case> cases{
      {"x,y,z", 1, "P", " P 1"},
      {"x,y,z", 2, "P", "-P 1"},
      {"x,y,z; -x,y,-z", 1, "P", " P 2y"},
      {"x,y,z; -x,-y,z", 1, "P", " P 2"},
      {"x,y,z; -x,y+1/2,-z+1/2", 2, "P", "-P 2ybc"},
      {"x,y,z; -x,y,-z+1/2", 2, "C", "-C 2yc"},
      {"x,y,z; x,y,-z; -x,y,-z; -x,y,z", 1, "P", " P -2 -2"},
      {"x,y,z; -y+1/4,x+3/4,z+1/4; x,-y,-z+1/2; z,x,y", 2, "I", "-I 4bd 2c 3"},
      {"x,y,z; -y,x+1/4,z+1/4; x,-y+1/4,-z+1/4; z,x,y", 2, "F", "-F 4vw 2vw 3"},
      {"x,y,z; z,x,y; y,z,x", 1, "P", " P 3*"},
      {"x,y,z", 5, "P", " P 1"},  // an unknown centric code counts as acentric
  };
  for (const Case& c : cases) {
    zcs::Space_Group_Type g = record_by_hand(c.operators, c.centric_code, c.letter);
    EXPECT_EQ(compose(g), c.hall) << c.operators;
  }
}

TEST(HallFromGenerators, InversionAwayFromTheOrigin) {
  zcs::Space_Group_Type g =
      record_by_hand("x,y,z; -x,-y,z; -x,y,-z; x,-y,-z", 0, "P", {0.25f, 0.25f, 0.25f});
  EXPECT_EQ(compose(g), " P 2 2 -1n");
  EXPECT_EQ(g.Number, 48);
}

TEST(HallFromGenerators, CentredRepresentativeIsRecognised) {
  zcs::Space_Group_Type g = record_by_hand("x,y,z; -x+1/2,y+1/2,-z+1/2", 2, "C");
  EXPECT_EQ(compose(g), "-C 2yc");
  EXPECT_EQ(g.Number, 15);
}

// Lists that no symbol builds again: a translation off the lattice, no
// operators at all, more generators than a symbol holds. The Hall field stays
// blank, the result says so and the error state is left alone.
TEST(HallFromGenerators, ListsThatNoSymbolBuildsGetNone) {
  struct Case {
    const char* operators;
    const char* letter;
  };
  const Case cases[] = {
      {"x,y,z; x+1/2,y,z", "P"},
      {"", "I"},
      {"x,y,z; -x,-y,z; -x,-y,z+1/2; x,-y,-z; x,-y,-z+1/2; -x,-y,z+1/4", "P"},
  };
  for (const Case& c : cases) {
    zcs::Space_Group_Type g = record_by_hand(c.operators, 1, c.letter);
    g.Hall_Symbol = "earlier";
    std::string hall = "untouched";
    zcs::init_err_symm();
    EXPECT_FALSE(zcs::get_hallsymb_from_gener(g, &hall)) << c.operators;
    EXPECT_FALSE(zcs::err_symm) << c.operators;
    EXPECT_EQ(hall, "") << c.operators;
    EXPECT_EQ(g.Hall_Symbol, "") << c.operators;
    EXPECT_EQ(g.HM_Symbol, "Unknown") << c.operators;
    EXPECT_EQ(g.Setting_Type, "Non-standard Setting") << c.operators;
  }
}

// P 1 2 1 with its two-fold axis at x = 1/4 is no tabulated setting; its
// symbol, with the translation a written after the axis, builds it again.
TEST(HallFromGenerators, UntabulatedGroupTakesTheComposedSymbol) {
  zcs::Space_Group_Type g = record_by_hand("x,y,z; -x+1/2,y,-z", 1, "P");
  std::string hall;
  EXPECT_TRUE(zcs::get_hallsymb_from_gener(g, &hall));
  EXPECT_EQ(hall, " P 2ya");
  EXPECT_EQ(g.Hall_Symbol, "P 2ya");
  EXPECT_EQ(g.HM_Symbol, "Unknown");
}

TEST(HallFromGenerators, EveryInternationalTablesListIsRecognised) {
  const auto cases = generator_cases::read_reference_cases();
  int checked = 0;
  for (const auto& c : cases) {
    if (c.number == 0) continue;
    zcs::Space_Group_Type g = record_of(close_generators(c.generators));
    compose(g);
    std::string hm = c.hm_symbol;
    std::replace(hm.begin(), hm.end(), '_', ' ');
    EXPECT_EQ(g.Number, c.number) << c.label;
    EXPECT_EQ(g.HM_Symbol, hm) << c.label;
    EXPECT_EQ(g.Setting_Type, "Tabulated Setting") << c.label;
    ++checked;
  }
  EXPECT_EQ(checked, 230);
}

// Every tabulated setting built through its own Hall symbol is recognised as a
// setting of its number, the origin-choice and rhombohedral ones included.
TEST(HallFromGenerators, EveryTabulatedSettingIsRecognised) {
  namespace zst = zorb_symmetry_tables;
  zst::set_spgr_info();
  for (const zst::Spgr_Info_Type& entry : zst::spgr_info) {
    generator_cases::Closed c;
    zcs::init_err_symm();
    zcs::get_so_from_hall(c.system_code, c.centric_code, c.lattice_code, c.num_ops, c.rots, c.translations,
                          c.lattice_symbol, c.centre, c.num_gen_kept, entry.hall_symbol);
    ASSERT_FALSE(zcs::err_symm) << entry.hall_symbol << ": " << zcs::err_symm_mess;
    zcs::Space_Group_Type g = record_of(c);
    compose(g);
    EXPECT_EQ(g.Number, entry.number) << entry.hall_symbol;
    EXPECT_EQ(g.Setting_Type, "Tabulated Setting") << entry.hall_symbol;
  }
}

TEST(HallFromGenerators, InversionLastAmongFourGenerators) {
  generator_cases::Closed c;
  zcs::get_so_from_hall(c.system_code, c.centric_code, c.lattice_code, c.num_ops, c.rots, c.translations,
                        c.lattice_symbol, c.centre, c.num_gen_kept, "F 4d 2 3 -1d");
  zcs::Space_Group_Type g = record_of(c);
  EXPECT_EQ(compose(g), " F 4d 2 3 -1d");
  EXPECT_EQ(g.Number, 227);
  EXPECT_EQ(g.HM_Symbol, "F D -3 M:1");
}

// The group of every tabulated setting, closed from a few of its reference
// operators: a symbol is given for each (the table's when the setting is
// tabulated, the R settings on rhombohedral axes and those tabulated with an
// origin shift included) and builds the reference group through the Hall route.
TEST(HallFromGenerators, EverySymbolGivenBuildsTheGroupAgain) {
  std::vector<std::string> mismatches;
  for (const settings_reference::Row& ref : settings_reference::rows()) {
    std::string generators;
    for (const std::string& text : settings_reference::generator_texts(ref)) generators += text + ";";
    zcs::Space_Group_Type g = record_of(close_generators(generators));
    zcs::init_err_symm();
    std::string hall = "untouched";
    const bool given = zcs::get_hallsymb_from_gener(g, &hall);
    const std::string where = "p " + std::to_string(ref.position) + " " + ref.hall + ": ";
    if (zcs::err_symm) mismatches.push_back(where + "error '" + zcs::err_symm_mess + "'");
    if (!given) {
      if (!hall.empty() || !g.Hall_Symbol.empty()) mismatches.push_back(where + "no symbol, yet '" + hall + "'");
      mismatches.push_back(where + "no symbol given");
      continue;
    }
    zcs::Space_Group_Type back;
    zcs::set_spacegroup(hall, back, nullptr, std::nullopt, "HAL");
    if (zcs::err_symm || settings_reference::operator_keys(back.Operators) != ref.operators)
      mismatches.push_back(where + "'" + hall + "' builds another group" +
                           (zcs::err_symm ? " (" + zcs::err_symm_mess + ")" : std::string()));
  }
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " mismatches\n"
                                  << std::accumulate(mismatches.begin(), mismatches.end(), std::string(),
                                                     [](std::string a, const std::string& b) { return a + b + "\n"; });
}
