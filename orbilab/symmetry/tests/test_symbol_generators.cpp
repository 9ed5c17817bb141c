/*
 * Checks get_generators_from_spgsymbol, which splits a Hermann-Mauguin symbol into parts and picks
 * an operator of the group for each. The tests call it through a small wrapper and judge its
 * choice by deriving the element symbol of an operator text themselves. Ordinary groups come
 * first, then records whose symbol or texts are altered after building, so that symbol and
 * operators no longer match.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "built_groups.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/symbol_generators.hpp"
#include "orbilab/symmetry/symmetry_elements.hpp"

namespace {

using namespace zorb_crystallographic_symmetry;

// texts and index run in parallel, one entry per part of the symbol. num_gen starts at -1, which
// no test expects, so a call that leaves it unset shows up.
struct Chosen {
  std::vector<std::string> texts;
  std::vector<int> index;
  int num_gen = -1;
};

Chosen choose(const Space_Group_Type& group) {
  Chosen c;
  get_generators_from_spgsymbol(group, c.texts, c.index, c.num_gen);
  return c;
}

// Keeps the element symbol up to its first blank: "-x+1/2,y+1/2,-z" has the symbol "2 (0,1/2,0)
// 1/4,y,0" and gives "2". A symbol without a blank comes back whole.
std::string element_word(const std::string& text) {
  Mat3<int> rot{};
  Vec3<float> tr{};
  read_xsym(text, 0, rot, &tr);
  const std::string symbol = symmetry_symbol_str(rot, tr);
  return symbol.substr(0, symbol.find(' '));
}

// Every part is served by the first operator after the identity whose element
// symbol contains it, one part per operator.
TEST(SymbolGenerators, PartsServedInOperatorOrder) {
  struct Case {
    const char* symbol;
    std::vector<std::string> words;
  };
  // The words are sought as substrings, so "4" also matches "4+" and "4-". Screw subscripts are
  // left out, as 21 and 41 appear in element symbols as plain 2 and 4.
  const Case cases[] = {
      {"P -1", {"-1"}},
      {"P 21/c", {"2", "c"}},
      {"P 1 21 1", {"2"}},
      {"I 41/a m d", {"4", "a", "m", "d"}},
      {"P n n n:1", {"n", "n", "n"}},
      {"P 4 2 2", {"4", "2", "2"}},
      {"F m -3 m", {"m", "-3", "m"}},
  };
  for (const Case& c : cases) {
    const Space_Group_Type group = built_groups::built(c.symbol);
    const Chosen chosen = choose(group);
    ASSERT_EQ(chosen.num_gen, static_cast<int>(c.words.size())) << c.symbol;
    ASSERT_EQ(chosen.index.size(), c.words.size()) << c.symbol;
    for (std::size_t j = 0; j < c.words.size(); ++j) {
      const int i = chosen.index[j];
      // Rejects the identity, 0, and an unserved part, -1, before i is used as a subscript.
      ASSERT_GT(i, 0) << c.symbol << " part " << j;
      EXPECT_EQ(chosen.texts[j], group.Operator_Texts[static_cast<std::size_t>(i)]) << c.symbol;
      EXPECT_NE(element_word(chosen.texts[j]).find(c.words[j]), std::string::npos)
          << c.symbol << " " << chosen.texts[j];
      // An operator passed over must not contain the word, or it should have been chosen. Those
      // taken by any part are exempt: in "P 4 2 2" the second 2 has to go past the operator that
      // serves the first.
      for (int earlier = 1; earlier < i; ++earlier) {
        const bool taken = std::find(chosen.index.begin(), chosen.index.end(), earlier) != chosen.index.end();
        if (!taken) {
          EXPECT_EQ(element_word(group.Operator_Texts[static_cast<std::size_t>(earlier)]).find(c.words[j]),
                    std::string::npos)
              << c.symbol << " part " << j << " skipped operator " << earlier;
        }
      }
    }
  }
}

// Worked examples: P 21/c with the operators x,y,z; -x,y+1/2,-z+1/2;
// -x,-y,-z; x,-y+1/2,z+1/2, the inversion of P -1, the screw axis of P 1 21 1.
TEST(SymbolGenerators, SmallGroupsExactly) {
  struct Case {
    const char* symbol;
    std::vector<int> index;
    std::vector<std::string> texts;
  };
  // In P 21/c the search for c passes operator 2, the inversion, whose word is "-1", and stops at
  // the glide, operator 3.
  const Case cases[] = {
      {"P 21/c", {1, 3}, {"-x,y+1/2,-z+1/2", "x,-y+1/2,z+1/2"}},
      {"P -1", {1}, {"-x,-y,-z"}},
      {"P 1 21 1", {1}, {"-x,y+1/2,-z"}},
  };
  for (const Case& c : cases) {
    const Chosen chosen = choose(built_groups::built(c.symbol));
    EXPECT_EQ(chosen.num_gen, static_cast<int>(c.index.size())) << c.symbol;
    EXPECT_EQ(chosen.index, c.index) << c.symbol;
    EXPECT_EQ(chosen.texts, c.texts) << c.symbol;
  }
}

// A 1 in the symbol requests no operator, which is also why "P 1 21 1" yields a single part.
TEST(SymbolGenerators, TriclinicP1AsksForNothing) {
  const Chosen chosen = choose(built_groups::built("P 1"));
  EXPECT_EQ(chosen.num_gen, 0);
  EXPECT_TRUE(chosen.texts.empty());
  EXPECT_TRUE(chosen.index.empty());
}

// Three words that all hold "/" give six parts; every one is served (P m n a).
TEST(SymbolGenerators, FullSymbolWithSixParts) {
  Space_Group_Type group = built_groups::built("P m n a");
  // Only the symbol changes; the operators stay those of P m n a. The parts are 2, m, 2, n, 2, a,
  // so the planes sit at 1, 3 and 5. Three axes and three planes use up every operator but the
  // identity and the inversion.
  group.HM_Symbol = "P 2/m 2/n 21/a";
  const Chosen chosen = choose(group);
  ASSERT_EQ(chosen.num_gen, 6);
  for (int i : chosen.index) EXPECT_GT(i, 0);
  EXPECT_EQ(element_word(chosen.texts[1]), "m");
  EXPECT_EQ(element_word(chosen.texts[3]), "n");
  EXPECT_EQ(element_word(chosen.texts[5]), "a");
}

// A part that no operator serves keeps index -1 and a blank text, also for a
// record without operators or with fewer texts than its multiplicity.
TEST(SymbolGenerators, UnservedPartsStayBlank) {
  // The only operator here is the identity, which the search leaves out, so the 4 finds nothing.
  Space_Group_Type p1 = built_groups::built("P 1");
  p1.HM_Symbol = "P 4";
  Chosen chosen = choose(p1);
  EXPECT_EQ(chosen.num_gen, 1);
  EXPECT_EQ(chosen.index, (std::vector<int>{-1}));
  EXPECT_EQ(chosen.texts, (std::vector<std::string>{""}));

  // The parts are counted from the symbol alone, so a record without operators still reports two.
  Space_Group_Type reset;
  reset.HM_Symbol = "P 2/m";
  chosen = choose(reset);
  EXPECT_EQ(chosen.num_gen, 2);
  EXPECT_EQ(chosen.index, (std::vector<int>{-1, -1}));

  Space_Group_Type short_texts = built_groups::built("P 21/c");
  // Operator 1 remains for the 2, but the glide, operator 3, loses its text and the c goes
  // unserved.
  short_texts.Operator_Texts.resize(2);
  chosen = choose(short_texts);
  EXPECT_EQ(chosen.index, (std::vector<int>{1, -1}));

  reset.HM_Symbol.clear();
  EXPECT_EQ(choose(reset).num_gen, 0);
}

}  // namespace
