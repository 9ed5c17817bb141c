/*
 * Checks get_generators by number and by symbol, its error state, and the 230 generator entries as
 * algebra. For the last, the text of a look-up is split at semicolons, each triplet is parsed into
 * a matrix with translations in twelfths, and the size of the group they build is compared with
 * the expected order. The error flag, its message and the generator table are globals shared by
 * the tests, so the flag is read right after the call it belongs to.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>

#include "orbilab/tables/symmetry_tables.hpp"

namespace zst = zorb_symmetry_tables;

namespace {

// The leading blank belongs to the compared text.
const std::string error_text = " Error in the symbol or number of the space group";

// A seitz operation with translations in twelfths of the cell edges, reduced modulo 1.
using Operation = std::pair<std::array<int, 9>, std::array<int, 3>>;

// Parses one triplet such as "-x+1/2,y-x,z+3/4"; false when malformed.
bool parse_triplet(const std::string& text, Operation& op) {
  op = {};
  std::size_t row = 0;
  std::size_t i = 0;
  int terms = 0;
  // Running one step past the last character lets the end of the text close the third component as
  // a comma closes the first two.
  while (i <= text.size()) {
    if (i == text.size() || text[i] == ',') {
      // An empty component, as in "x,,z", and an empty text are refused.
      if (terms == 0) return false;
      ++row;
      terms = 0;
      if (i == text.size()) break;
      ++i;
      continue;
    }
    // Keeps the indices below inside the nine matrix and three translation entries when a fourth
    // component follows.
    if (row > 2) return false;
    int sign = 1;
    if (text[i] == '+' || text[i] == '-') sign = text[i++] == '-' ? -1 : 1;
    if (i >= text.size()) return false;
    const char c = text[i];
    if (c >= 'x' && c <= 'z') {
      op.first[3 * row + static_cast<std::size_t>(c - 'x')] += sign;
      ++i;
    } else if (c >= '1' && c <= '9' && i + 2 < text.size() && text[i + 1] == '/') {
      const int den = text[i + 2] - '0';
      if (den != 2 && den != 3 && den != 4) return false;
      // Adding 12 before the remainder wraps a negative fraction: -1/4 gives -3 + 12 = 9, while
      // 1/2 gives 18 % 12 = 6.
      op.second[row] = (sign * (c - '0') * (12 / den) + 12) % 12;
      i += 3;
    } else {
      return false;
    }
    ++terms;
  }
  return row == 3;
}

// Applies b first, then a: the rotation is the product of both, the translation is a's plus a's
// rotation applied to b's. The double remainder brings a negative sum into 0..11; without it one
// operation could enter a set under two translations.
Operation compose(const Operation& a, const Operation& b) {
  Operation c{};
  for (int i = 0; i < 3; ++i) {
    int t = a.second[i];
    for (int j = 0; j < 3; ++j) {
      t += a.first[3 * i + j] * b.second[j];
      for (int k = 0; k < 3; ++k) c.first[3 * i + j] += a.first[3 * i + k] * b.first[3 * k + j];
    }
    c.second[i] = ((t % 12) + 12) % 12;
  }
  return c;
}

// Starts from the identity and multiplies by the generators until a pass adds nothing. The limit
// of 192 is the largest expected order, 48 times 4, and ends the loop for generators that build
// too many operations.
std::size_t closure_size(const std::vector<Operation>& generators) {
  std::set<Operation> group{Operation{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}}};
  bool grown = true;
  while (grown && group.size() <= 192) {
    grown = false;
    // The copy fixes the elements of this pass while new ones go into the set.
    for (const auto& g : std::vector<Operation>(group.begin(), group.end())) {
      for (const auto& h : generators) grown |= group.insert(compose(g, h)).second;
    }
  }
  return group.size();
}

// Point-group orders of the crystal classes by space-group number ranges
// (International Tables), and the centring count by lattice letter.
std::size_t point_group_order(int n) {
  // Each pair holds the last number of a range and its order, so the pairs must stay ascending: 62
  // passes 46 and stops at 74, giving 8.
  constexpr std::array<std::pair<int, std::size_t>, 22> ranges{{
      {1, 1},   {2, 2},    {9, 2},    {15, 4},   {46, 4},   {74, 8},   {82, 4},  {88, 8},
      {122, 8}, {142, 16}, {146, 3},  {148, 6},  {161, 6},  {167, 12}, {174, 6}, {176, 12},
      {190, 12}, {194, 24}, {199, 12}, {206, 24}, {220, 24}, {230, 48}}};
  for (const auto& [last, order] : ranges) {
    if (n <= last) return order;
  }
  return 0;
}

std::size_t centrings(char lattice) {
  switch (lattice) {
    case 'P': return 1;
    case 'R': return 3;
    case 'F': return 4;
    default: return 2;
  }
}

// Splits at semicolons and strips blanks, since some entries have a blank after the semicolon and
// others none. A trailing semicolon would give an empty part, which parse_triplet refuses.
std::vector<std::string> split_generators(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto end = std::min(text.find(';', start), text.size());
    auto part = text.substr(start, end - start);
    part.erase(0, part.find_first_not_of(' '));
    part.erase(part.find_last_not_of(' ') + 1);
    parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

}  // namespace

// Expected texts: the International Tables generator entries of these groups.
TEST(Generators, LookUpsByNumberAndSymbol) {
  struct Case {
    const char* argument;
    const char* expected;
  };
  const Case cases[] = {
      {"62", " -x+1/2,-y,z+1/2; -x,y+1/2,-z; -x,-y,-z"},
      {"  62", " -x+1/2,-y,z+1/2; -x,y+1/2,-z; -x,-y,-z"},
      {"14 P 21/c more", " -x,y+1/2,-z+1/2; -x,-y,-z"},
      {"14,2", " -x,y+1/2,-z+1/2; -x,-y,-z"},
      {"P 21/C", " -x,y+1/2,-z+1/2; -x,-y,-z"},
      {"p 21/c", " -x,y+1/2,-z+1/2; -x,-y,-z"},
      {"P n n n", " -x+1/2,-y+1/2,z; -x+1/2,y,-z+1/2; -x,-y,-z"},
      {"R 3", " x+1/3,y+2/3,z+2/3; -y,x-y,z"},
      {"F d -3 m            ",
       " x+1/2,y+1/2,z; x+1/2,y,z+1/2;-x+3/4,-y+1/4,z+1/2;-x+1/4,y+1/2,-z+3/4;z,x,y;"
       "y+3/4,x+1/4,-z+1/2;-x,-y,-z"},
      {"P 4", " -x,-y,z; -y,x,z"},
      {"P 41", " -x,-y,z+1/2; -y,x,z+1/4"},
      {"P 1", " x,y,z"},
      {"P 2 2 2", " -x,-y,z; -x,y,-z"},
  };
  for (const auto& c : cases) {
    std::string gener = "old";
    zst::get_generators(c.argument, gener);
    EXPECT_FALSE(zst::err_symtab) << c.argument;
    EXPECT_EQ(gener, c.expected) << c.argument;
  }
  EXPECT_TRUE(zst::it_set);
}

// A short argument is an exact symbol, not a prefix: "P" and "P 2 2" name no group.
TEST(Generators, UnknownSymbolKeepsOutput) {
  for (const char* argument : {"Pnma", "P 1 21/C 1", "A e m 2", "A e a 2", "C m c e", "C m m e",
                               "C c c e", "P", "P 2 2", "", "   ", " P 21/c", "x", "+-5"}) {
    // Successful look-ups leave the message as it is, so it is emptied here to show that this very
    // call wrote it.
    zst::err_symtab_mess.clear();
    std::string gener = "unchanged";
    zst::get_generators(argument, gener);
    EXPECT_TRUE(zst::err_symtab) << argument;
    EXPECT_EQ(zst::err_symtab_mess, error_text);
    EXPECT_EQ(gener, "unchanged") << argument;
  }
}

TEST(Generators, NumberOutOfRangeGivesIdentity) {
  for (const char* argument : {"0", "231", "-5", "99999999999"}) {
    std::string gener;
    zst::get_generators(argument, gener);
    EXPECT_TRUE(zst::err_symtab) << argument;
    EXPECT_EQ(zst::err_symtab_mess, error_text);
  }
  std::string gener;
  zst::get_generators("231", gener);
  EXPECT_EQ(gener, " x,y,z");
  zst::get_generators("+5", gener);
  // Success lowers the flag but keeps the message of the failed call before it.
  EXPECT_FALSE(zst::err_symtab);
  EXPECT_EQ(gener, " x+1/2,y+1/2,z; -x,y,-z");
  EXPECT_EQ(zst::err_symtab_mess, error_text);
}

// Every entry is well formed and its generators build a group whose order modulo
// lattice translations is the point-group order times the number of centrings.
TEST(Generators, EveryEntryGeneratesItsGroup) {
  zst::set_it_gen();
  for (int n = 1; n <= 230; ++n) {
    const auto entry = zst::spg_gen[static_cast<std::size_t>(n - 1)];
    // The padded symbol and ": " take 12 characters, so a longer entry has generator text.
    ASSERT_GT(entry.size(), 12u);
    EXPECT_EQ(entry.substr(10, 2), ": ") << n;
    std::string gener;
    zst::get_generators(std::to_string(n), gener);
    ASSERT_FALSE(zst::err_symtab);
    std::vector<Operation> generators;
    for (const auto& triplet : split_generators(gener)) {
      Operation op;
      ASSERT_TRUE(parse_triplet(triplet, op)) << n << ": " << triplet;
      generators.push_back(op);
    }
    // For 227 this is 48 * 4 = 192 and for 146 it is 3 * 3 = 9; the lattice letter is the first
    // character of the entry.
    EXPECT_EQ(closure_size(generators), point_group_order(n) * centrings(entry[0])) << n;
    std::string by_symbol;
    // The symbol is passed with its padding to 10 characters, so trailing blanks must not hinder
    // the match.
    zst::get_generators(std::string(entry.substr(0, 10)), by_symbol);
    EXPECT_EQ(by_symbol, gener) << n;
  }
}
