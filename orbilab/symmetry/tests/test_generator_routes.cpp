// The 230 groups closed from their International Tables generators (the
// generator table of the library, read by get_generators) against the same
// groups built from the Hall symbols of their standard settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/symmetry/space_group_builder.hpp"
#include "orbilab/tables/symmetry_tables.hpp"

namespace zcs = zorb_crystallographic_symmetry;
namespace tab = zorb_symmetry_tables;

namespace {

// Cuts the semicolon-separated generator string of one group into single operator texts. Blank
// pieces are dropped, so a trailing semicolon adds no entry and the vector's size can serve as the
// generator count.
std::vector<std::string> generator_texts(int number) {
  std::string gener;
  tab::get_generators(std::to_string(number), gener);
  std::vector<std::string> texts;
  std::stringstream in(gener);
  for (std::string piece; std::getline(in, piece, ';');) {
    std::size_t a = piece.find_first_not_of(' ');
    // Trims outer blanks only: for " -x,-y,z " the first kept index is 1 and the last is 7, so 7 -
    // 1 + 1 = 7 characters are copied.
    if (a != std::string::npos) texts.push_back(piece.substr(a, piece.find_last_not_of(' ') - a + 1));
  }
  return texts;
}

// Builds the reference group from its number alone, with no mode argument. The call goes through
// the library's shared error state, so a caller that wants the outcome of another build has to
// read err_symm before calling this.
zcs::Space_Group_Type by_hall(int number) {
  zcs::Space_Group_Type g;
  zcs::set_spacegroup(std::to_string(number), g);
  return g;
}

// Builds the group from operator texts alone: the symbol is empty and mode "GEN" takes the list
// with its count. The outcome is left in err_symm and err_symm_mess for the caller to read before
// the next build.
zcs::Space_Group_Type by_generators(int number) {
  std::vector<std::string> texts = generator_texts(number);
  zcs::Space_Group_Type g;
  zcs::set_spacegroup("", g, &texts, static_cast<int>(texts.size()), "GEN");
  return g;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

}  // namespace

TEST(GeneratorRoutes, TableGeneratorsGiveTheTabulatedGroups) {
  // Mismatches are collected instead of asserted one by one, so a single run names every group and
  // route that fails.
  std::vector<std::string> mismatches;
  for (int n = 1; n <= 230; ++n) {
    zcs::Space_Group_Type expected = by_hall(n);
    zcs::Space_Group_Type itc;
    zcs::set_spacegroup(std::to_string(n), itc, nullptr, std::nullopt, "ITC");
    // The message is copied at once because by_generators below runs set_spacegroup again on the
    // same error state.
    std::string itc_error = zcs::err_symm ? zcs::err_symm_mess : std::string();
    // A reported error short-circuits the comparison, so operators are compared only after a build
    // without error.
    if (!itc_error.empty() || !zcs::spgr_equal(itc, expected))
      mismatches.push_back("No. " + std::to_string(n) + " [ITC]: " + (itc_error.empty() ? "operators differ" : itc_error));
    zcs::Space_Group_Type gen = by_generators(n);
    std::string gen_error = zcs::err_symm ? zcs::err_symm_mess : std::string();
    if (!gen_error.empty() || !zcs::spgr_equal(gen, expected))
      mismatches.push_back("No. " + std::to_string(n) + " [GEN]: " + (gen_error.empty() ? "operators differ" : gen_error));
  }
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " mismatches\n" << joined(mismatches);
}

// The Hall symbol composed from the generators names the standard setting.
TEST(GeneratorRoutes, ComposedHallSymbolNamesTheTabulatedSetting) {
  std::vector<std::string> mismatches;
  for (int n = 1; n <= 230; ++n) {
    zcs::Space_Group_Type expected = by_hall(n);
    zcs::Space_Group_Type gen = by_generators(n);
    // The Hall text is compared character by character, so the right number with a differently
    // written symbol still counts as a mismatch. The Hermann-Mauguin symbol only helps to read the
    // message.
    if (gen.Number != n || gen.Hall_Symbol != expected.Hall_Symbol)
      mismatches.push_back("No. " + std::to_string(n) + ": " + std::to_string(gen.Number) + " '" + gen.Hall_Symbol +
                           "' (" + gen.HM_Symbol + ") vs '" + expected.Hall_Symbol + "'");
  }
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " mismatches\n" << joined(mismatches);
}

// Screw-axis groups whose composed symbol needs the tabulated operator sets.
TEST(GeneratorRoutes, ScrewAxisGroupsAreRecognised) {
  struct Case {
    int number;
    const char* hm;
  };
  // These are three enantiomorphic pairs (151/153, 178/179, 180/181). Partners differ only in the
  // hand of the screw axis, so mixing up the translation, 1/3 for 2/3 say, would yield the
  // partner's number.
  const Case cases[] = {{151, "P 31 1 2"}, {153, "P 32 1 2"}, {178, "P 61 2 2"},
                        {179, "P 65 2 2"}, {180, "P 62 2 2"}, {181, "P 64 2 2"}};
  for (const Case& c : cases) {
    zcs::Space_Group_Type gen = by_generators(c.number);
    // The error state is read here, before by_hall in the last check runs another build.
    EXPECT_FALSE(zcs::err_symm) << c.hm << ": " << zcs::err_symm_mess;
    EXPECT_EQ(gen.Number, c.number) << c.hm;
    EXPECT_EQ(gen.HM_Symbol, c.hm) << c.hm;
    EXPECT_EQ(gen.Wyckoff.Num_Positions, by_hall(c.number).Wyckoff.Num_Positions) << c.hm;
  }
}

// Generators whose translations only their products show (worked by hand
// beside the closure's tests): every order of them gives the same complete
// group, with all its operators.
TEST(GeneratorRoutes, EveryOrderOfTheGeneratorsGivesOneGroup) {
  struct Case {
    std::vector<std::string> generators;
    int multiplicity;
  };
  // In the first case "-x,-y,z" followed by "x,y,-z" gives -x,-y,-z, and "-x+1/2,-y,-z" after that
  // gives x+1/2,y,z. This hidden translation doubles the 4 operators of 2/m to 8. In the second
  // the same route yields (1/6,1/6,0), of order 6, hence 4 * 6 = 24.
  const std::vector<Case> cases{{{"-x+1/2,-y,-z", "-x,-y,z", "x,y,-z"}, 8},
                                {{"-x+1/6,-y+1/6,-z", "-x+1/2,-y+1/2,z", "x+1/2,y+1/2,-z"}, 24},
                                {{"-x+5/6,-y+7/12,-z+5/6", "x,y,-z", "-x,-y,z"}, 144},
                                {{"-y,x,z", "z,x,y", "x,y,-z+1/2"}, 192}};
  for (const Case& c : cases) {
    std::vector<std::string> texts = c.generators;
    // next_permutation stops after the last arrangement in sorted order, so only a sorted start
    // visits all 3! = 6 orders.
    std::sort(texts.begin(), texts.end());
    zcs::Space_Group_Type first;
    zcs::set_spacegroup("", first, &texts, static_cast<int>(texts.size()), "GEN");
    do {
      zcs::Space_Group_Type g;
      zcs::set_spacegroup("", g, &texts, static_cast<int>(texts.size()), "GEN");
      // The current order goes into each failure message, since the expected group is the same for
      // all orders.
      const std::string where = joined(texts);
      EXPECT_FALSE(zcs::err_symm) << where << zcs::err_symm_mess;
      EXPECT_EQ(g.Multiplicity, c.multiplicity) << where;
      EXPECT_TRUE(zcs::spgr_equal(g, first)) << where;
    } while (std::next_permutation(texts.begin(), texts.end()));
  }
}
