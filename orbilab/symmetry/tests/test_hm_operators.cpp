// Operators derived from Hermann-Mauguin symbols. The expected operators are the
// documented worked examples of the symbol route; every tabulated symbol is
// compared with the reference groups by the settings sweep (test_settings_sweep).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/symmetry/hm_operators.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zs = zorb_crystallographic_symmetry;
using orbilab::Mat3;
using orbilab::Vec3;

namespace {

// Result of one call. The codes start at -1, which no test expects, so a value the call did not
// write shows up in a comparison. The lists start as zeros, which lets same_result and
// initial_list compare whole arrays, unused tail included. They have max_hm_operators entries
// because shorter lists are refused.
struct Built {
  int system = -1, centric = -1, lattice = -1, num_ops = -1;
  std::string bravais;
  std::array<Mat3<int>, zs::max_hm_operators> rots{};
  std::array<Vec3<float>, zs::max_hm_operators> trs{};
};

// Runs the symbol route on a fresh Built. Success or failure is not part of the result: it stays
// in the module's err_symm and err_symm_mess, so a test must read them before its next build. No
// test here resets them, so a good symbol after a refused one is also expected to clear the error.
Built build(std::string_view symbol) {
  Built b;
  zs::get_so_from_hms(b.system, b.centric, b.lattice, b.num_ops, b.rots, b.trs, b.bravais, symbol);
  return b;
}

// Operator k (1-based) of the list equals the triplet, translations modulo 1.
::testing::AssertionResult has_operator(const Built& b, int k, std::string_view triplet) {
  Mat3<int> rot{};
  Vec3<float> tr{};
  zs::read_xsym(triplet, 0, rot, &tr);
  // The tables count operators from 1 as the symbol tables do, so k must lie in 1 to
  // max_hm_operators; it is not checked against num_ops.
  const auto& got_rot = b.rots[static_cast<std::size_t>(k - 1)];
  const auto& got_tr = b.trs[static_cast<std::size_t>(k - 1)];
  bool same = got_rot == rot;
  for (std::size_t i = 0; i < 3; ++i) {
    const float d = got_tr[i] - tr[i];
    // Taking off the nearest integer compares modulo 1: 0.9999 against 0 gives d = 0.9999, rounded
    // to 1, and a remainder of 0.0001 that passes. The tolerance also admits thirds cut to four
    // decimals. The range test is separate, so a translation of exactly 1 fails although it is
    // equivalent to 0.
    same = same && std::abs(d - std::round(d)) < 2e-4f && got_tr[i] >= 0.0f && got_tr[i] < 1.0f;
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "operator " << k << " is " << zs::get_symsymbi(got_rot, got_tr)
                                       << ", expected " << triplet;
}

// One worked example: the expected codes and a choice of operators, each with its 1-based place in
// the list. Operators that are not listed are not compared.
struct Example {
  std::string_view symbol;
  int system, centric, lattice, num_ops;
  std::string_view bravais;
  std::vector<std::pair<int, std::string_view>> operators;
};

// The places matter: the same group in another operator order fails. num_ops counts neither the
// images under the inversion nor the lattice centring. P -1 therefore has one operator and centric
// code 2, and F d -3 m has 24, which the inversion and the four lattice points turn into 192 per
// cell.
const std::vector<Example> examples = {
    {"P 21/c", 2, 2, 1, 2, "mP", {{1, "x,y,z"}, {2, "-x,y+1/2,-z+1/2"}}},
    {"C 2/c", 2, 2, 4, 2, "mC", {{2, "-x,y,-z+1/2"}}},
    {"P 1 1 21", 2, 1, 1, 2, "mP", {{2, "-x,-y,z+1/2"}}},
    {"P 2 1 1", 2, 1, 1, 2, "mP", {{2, "x,-y,-z"}}},
    {"P -1", 1, 2, 1, 1, "aP", {{1, "x,y,z"}}},
    {"P 1", 1, 1, 1, 1, "aP", {{1, "x,y,z"}}},
    {"P m", 2, 1, 1, 2, "mP", {{2, "x,-y,z"}}},
    {"P n m a", 3, 2, 1, 4, "oP", {{2, "x+1/2,-y+1/2,-z+1/2"}, {3, "-x,y+1/2,-z"}, {4, "-x+1/2,-y,z+1/2"}}},
    {"P 21 21 21", 3, 1, 1, 4, "oP", {{2, "x+1/2,-y+1/2,-z"}, {3, "-x,y+1/2,-z+1/2"}, {4, "-x+1/2,-y,z+1/2"}}},
    {"P 21 21 2", 3, 1, 1, 4, "oP", {{2, "x+1/2,-y+1/2,-z"}, {3, "-x+1/2,y+1/2,-z"}, {4, "-x,-y,z"}}},
    {"P c a 21", 3, 1, 1, 4, "oP", {{2, "-x+1/2,y,z+1/2"}, {3, "x+1/2,-y,z"}, {4, "-x,-y,z+1/2"}}},
    {"P m n 21", 3, 1, 1, 4, "oP", {{4, "-x+1/2,-y,z+1/2"}}},
    {"F d d 2", 3, 1, 7, 4, "oF", {{2, "-x+1/4,y+1/4,z+1/4"}, {3, "x+1/4,-y+1/4,z+1/4"}}},
    {"F d d d", 3, 2, 7, 4, "oF", {{2, "x,-y+1/4,-z+1/4"}, {3, "-x+1/4,y,-z+1/4"}, {4, "-x+1/4,-y+1/4,z"}}},
    {"C m c a", 3, 2, 4, 4, "oC",
     {{2, "x+1/2,-y+1/2,-z"}, {3, "-x+1/2,y,-z+1/2"}, {4, "-x,-y+1/2,z+1/2"}}},
    {"C m c m", 3, 2, 4, 4, "oC", {{2, "x,-y,-z"}, {3, "-x,y,-z+1/2"}, {4, "-x,-y,z+1/2"}}},
    {"I m m a", 3, 2, 5, 4, "oI", {{2, "x+1/2,-y+1/2,-z+1/2"}, {3, "-x+1/2,y,-z+1/2"}, {4, "-x,-y+1/2,z"}}},
    {"P m m m", 3, 2, 1, 4, "oP", {{2, "x,-y,-z"}, {3, "-x,y,-z"}, {4, "-x,-y,z"}}},
    {"P 2 2 2", 3, 1, 1, 4, "oP", {{2, "x,-y,-z"}, {3, "-x,y,-z"}, {4, "-x,-y,z"}}},
    {"P 4/n", 4, 2, 1, 4, "tP", {{2, "-y+1/2,x,z"}}},
    {"P 42/n", 4, 2, 1, 4, "tP", {{2, "-y,x+1/2,z+1/2"}}},
    {"P 42/n b c", 4, 2, 1, 8, "tP", {{2, "-y+1/2,x,z+1/2"}}},
    {"I 41/a", 4, 2, 5, 4, "tI", {{2, "-y+3/4,x+1/4,z+1/4"}}},
    {"I 41/a m d", 4, 2, 5, 8, "tI", {{2, "-y+1/4,x+3/4,z+1/4"}}},
    {"I 41", 4, 1, 5, 4, "tI", {{2, "-y,x+1/2,z+1/4"}}},
    {"P 4 21 2", 4, 1, 1, 8, "tP", {{2, "-y+1/2,x+1/2,z"}, {5, "y,x,-z"}}},
    {"P 41 2 2", 4, 1, 1, 8, "tP", {{5, "y,x,-z+3/4"}}},
    {"P 41 21 2", 4, 1, 1, 8, "tP", {{2, "-y+1/2,x+1/2,z+1/4"}}},
    {"P -4 21 m", 4, 1, 1, 8, "tP", {{2, "y,-x,-z"}, {5, "x+1/2,-y+1/2,-z"}}},
    {"I -4 2 d", 4, 1, 5, 8, "tI", {{5, "x,-y+1/2,-z+1/4"}}},
    {"P 42 n m", 4, 1, 1, 8, "tP", {{2, "-y+1/2,x+1/2,z+1/2"}, {5, "-x+1/2,y+1/2,z+1/2"}}},
    {"P 4/n b m", 4, 2, 1, 8, "tP", {{5, "-x,y+1/2,z"}}},
    {"P 4 m", 4, 1, 1, 4, "tP", {{2, "-y,x,z"}, {3, "-x,-y,z"}, {4, "y,-x,z"}}},
    {"P 31 2 1", 5, 1, 1, 6, "hP", {{2, "-y,x-y,z+1/3"}, {3, "-x+y,-x,z+2/3"}, {4, "y,x,-z"}}},
    {"P 31 1 2", 5, 1, 1, 6, "hP", {{4, "-y,-x,-z+2/3"}}},
    {"P 62 2 2", 6, 1, 1, 12, "hP", {{2, "x-y,x,z+1/3"}, {7, "y,x,-z+2/3"}}},
    {"P 63 2 2", 6, 1, 1, 12, "hP", {{7, "y,x,-z"}}},
    {"P -6 c 2", 6, 1, 1, 12, "hP", {{4, "x,y,-z+1/2"}, {5, "-y,x-y,-z+1/2"}, {6, "-x+y,-x,-z+1/2"}}},
    {"P -3", 5, 2, 1, 3, "hP", {{2, "-y,x-y,z"}, {3, "-x+y,-x,z"}}},
    {"R 3 m", 5, 1, 6, 6, "hR", {{4, "-y,-x,z"}}},
    {"R 3", 5, 1, 6, 3, "hR", {{2, "-y,x-y,z"}}},
    {"P 6", 6, 1, 1, 6, "hP", {{2, "x-y,x,z"}, {6, "y,-x+y,z"}}},
    {"P 21 3", 7, 1, 1, 12, "cP",
     {{2, "x+1/2,-y+1/2,-z"}, {3, "-x,y+1/2,-z+1/2"}, {4, "-x+1/2,-y,z+1/2"}, {5, "y,z,x"}, {6, "-y+1/2,-z,x+1/2"}}},
    {"P m -3", 7, 2, 1, 12, "cP", {{5, "y,z,x"}, {9, "z,x,y"}}},
    {"F d -3 m", 7, 2, 7, 24, "cF", {{2, "x,-y+1/4,-z+1/4"}}},
    {"P 43 3 2", 7, 1, 1, 24, "cP", {{13, "y+1/4,x+3/4,-z+3/4"}}},
    {"P 41 3 2", 7, 1, 1, 24, "cP", {{13, "y+3/4,x+1/4,-z+1/4"}}},
    {"P 42 3 2", 7, 1, 1, 24, "cP", {{13, "y+1/2,x+1/2,-z+1/2"}}},
    {"P -4 3 n", 7, 1, 1, 24, "cP", {{13, "y+1/2,x+1/2,z+1/2"}}},
};

}  // namespace

TEST(HmOperators, BuildsTheWorkedExamples) {
  for (const auto& ex : examples) {
    SCOPED_TRACE(std::string(ex.symbol));
    const Built b = build(ex.symbol);
    // An assertion, since the comparisons below mean nothing after an error; it ends the whole
    // test at the first symbol refused, and the trace above names that symbol.
    ASSERT_FALSE(zs::err_symm) << zs::err_symm_mess;
    EXPECT_EQ(b.system, ex.system);
    EXPECT_EQ(b.centric, ex.centric);
    EXPECT_EQ(b.lattice, ex.lattice);
    EXPECT_EQ(b.num_ops, ex.num_ops);
    EXPECT_EQ(b.bravais, ex.bravais);
    EXPECT_TRUE(has_operator(b, 1, "x,y,z"));
    for (const auto& [k, triplet] : ex.operators) EXPECT_TRUE(has_operator(b, k, triplet));
  }
}

// The call also sets the lattice shared by the whole module. The primitive symbol comes second to
// show that the four F points do not survive into the next group.
TEST(HmOperators, SetsTheCurrentLattice) {
  build("F d -3 m");
  EXPECT_EQ(zs::lat_ch, 'F');
  EXPECT_EQ(zs::nlat, 4);
  build("P 21/c");
  EXPECT_EQ(zs::lat_ch, 'P');
  EXPECT_EQ(zs::nlat, 1);
}

namespace {

// Exact comparison of the float translations is sound here because equivalent spellings should go
// through the same arithmetic. Entries past num_ops are compared too.
bool same_result(const Built& a, const Built& b) {
  return a.system == b.system && a.centric == b.centric && a.lattice == b.lattice && a.num_ops == b.num_ops &&
         a.bravais == b.bravais && a.rots == b.rots && a.trs == b.trs;
}

// A failed call leaves the initial list: the identity alone, all else zero.
bool initial_list(const Built& b) {
  // Only the operator list is checked. System, lattice and Bravais symbol depend on how far the
  // reading got before it failed, so the tests compare those themselves.
  Built fresh;
  fresh.rots[0] = Mat3<int>::identity();
  return b.num_ops == 1 && b.rots == fresh.rots && b.trs == fresh.trs;
}

}  // namespace

TEST(HmOperators, ReadsTheSymbolLikeItsPlainForm) {
  // Covers case, leading and repeated blanks, and a missing blank after the lattice letter. In the
  // last pair the final 1 lies past the 20 characters read; if it counted, the symbol would have
  // four directions and be refused.
  const std::vector<std::pair<std::string_view, std::string_view>> same = {
      {"p 21/c", "P 21/c"},
      {"   P 21/c", "P 21/c"},
      {"P21/c", "P 21/c"},
      {"P  21/c  ", "P 21/c"},
      {"i 41/A m d", "I 41/a m d"},
      // A fifth character overwrites the fourth.
      {"P 21/mc", "P 21/c"},
      // Only the first 20 characters are read.
      {"P 21 21 2           1", "P 21 21 2"},
  };
  for (const auto& [variant, plain] : same) {
    const Built a = build(variant);
    // Checked before the second build, which sets the shared error state anew.
    EXPECT_FALSE(zs::err_symm) << variant;
    const Built b = build(plain);
    EXPECT_TRUE(same_result(a, b)) << '"' << variant << "\" against \"" << plain << '"';
  }
}

TEST(HmOperators, RefusesASymbolWithoutLatticeLetter) {
  // The last entry is a Hall symbol: its leading minus sign stands where the lattice letter is
  // required.
  const std::vector<std::string_view> symbols = {"2 21/c", "Q 1", "x", "", "    ", "-P 2ybc"};
  for (const auto symbol : symbols) {
    Built b;
    // Marker values, set before the call and therefore not through build, show that this failure
    // leaves the centric code and the Bravais symbol unwritten. System and lattice, by contrast,
    // are expected to be set to 1 and 0.
    b.centric = 7;
    b.bravais = "untouched";
    zs::get_so_from_hms(b.system, b.centric, b.lattice, b.num_ops, b.rots, b.trs, b.bravais, symbol);
    EXPECT_TRUE(zs::err_symm) << '"' << symbol << '"';
    EXPECT_EQ(zs::err_symm_mess, " Wrong space-group symbol: " + std::string(symbol));
    EXPECT_EQ(b.system, 1);
    EXPECT_EQ(b.lattice, 0);
    EXPECT_TRUE(initial_list(b));
    EXPECT_EQ(b.centric, 7);
    EXPECT_EQ(b.bravais, "untouched");
  }
}

TEST(HmOperators, RefusesALatticeLetterWithoutDirections) {
  // Read on, a bare letter would become the mirror group P m.
  for (const auto symbol : {"P", " c  "}) {
    // The lower-case c is accepted as a lattice letter, so the refusal comes from the lack of
    // directions. The message quotes the argument with its blanks and case unchanged.
    const Built b = build(symbol);
    EXPECT_TRUE(zs::err_symm) << symbol;
    EXPECT_EQ(zs::err_symm_mess, " Wrong space-group symbol: " + std::string(symbol));
    EXPECT_TRUE(initial_list(b));
  }
}

TEST(HmOperators, CutsTheMessageOfALongSymbol) {
  const std::string symbol = "9" + std::string(200, 'x');
  build(symbol);
  EXPECT_TRUE(zs::err_symm);
  // The message is cut to 150 characters in all. The fixed text takes 27, leaving 123 of the
  // symbol's 201. The quoted part comes from the full argument, not from the 20 characters that
  // are read.
  EXPECT_EQ(zs::err_symm_mess, (" Wrong space-group symbol: " + symbol).substr(0, 150));
}

TEST(HmOperators, KeepsTheGrammarMessage) {
  struct Case {
    std::string_view symbol;
    int system;
    std::string_view bravais;
    std::string_view message;
  };
  // These symbols have a valid lattice letter and fail later, in the reading of a direction, so
  // system and Bravais symbol are already set. F 24 3 is classed as cubic before its screw axis is
  // refused. Messages show letters in upper case, as with the E of C e.
  const std::vector<Case> cases = {
      {"P 2m", 2, "mP", " A rotation axis cannot be immediately followed by a plane\r within the same symmetry direction"},
      {"C e", 2, "mC", " The symbol: E is not allowed"},
      {"P 5", 2, "mP", " The fivefold axis is not allowed"},
      {"P 4/m m/n m", 4, "tP", " There is more than one plane within the same symmetry direction"},
      {"F 24 3", 7, "cF", " Screw axis: 2 4 not allowed"},
  };
  for (const auto& c : cases) {
    Built b;
    b.centric = 7;
    zs::get_so_from_hms(b.system, b.centric, b.lattice, b.num_ops, b.rots, b.trs, b.bravais, c.symbol);
    EXPECT_TRUE(zs::err_symm) << c.symbol;
    EXPECT_EQ(zs::err_symm_mess, c.message) << c.symbol;
    EXPECT_EQ(b.system, c.system) << c.symbol;
    EXPECT_EQ(b.bravais, c.bravais) << c.symbol;
    EXPECT_TRUE(initial_list(b)) << c.symbol;
    // The centric code is still the marker: it is not written before the grammar has been
    // accepted.
    EXPECT_EQ(b.centric, 7) << c.symbol;
  }
}

// A main axis stands in the first place only, but for the 3 of a cubic symbol
// in the second; there are at most three directions and none ends in "/".
TEST(HmOperators, RefusesDirectionsOutOfTheirPlaces) {
  struct Case {
    std::string_view symbol;
    std::string_view message;
  };
  // The messages quote the whole symbol in its own case but without leading blanks, while the
  // direction at fault is in upper case: 63/M against 63/m. F 4 3 3 shows the cubic exception
  // ending at the second place: its first 3 is accepted, the next is not.
  const std::vector<Case> cases = {
      {"P 2 2 2 21", " More than three symmetry directions in the symbol: P 2 2 2 21"},
      {"P 21 21 21 21 21", " More than three symmetry directions in the symbol: P 21 21 21 21 21"},
      {"P 21/", " A symmetry direction ends in '/' in the symbol: P 21/"},
      {"  P 4/ m m", " A symmetry direction ends in '/' in the symbol: P 4/ m m"},
      {"P 4 4", " The symmetry direction 4 cannot stand in place 2 of the symbol: P 4 4"},
      {"P -3 -3", " The symmetry direction -3 cannot stand in place 2 of the symbol: P -3 -3"},
      {"P 6 6 6", " The symmetry direction 6 cannot stand in place 2 of the symbol: P 6 6 6"},
      {"P -4 -4 -4", " The symmetry direction -4 cannot stand in place 2 of the symbol: P -4 -4 -4"},
      {"P 63/m 63/m", " The symmetry direction 63/M cannot stand in place 2 of the symbol: P 63/m 63/m"},
      {"F 4 3 3", " The symmetry direction 3 cannot stand in place 3 of the symbol: F 4 3 3"},
      {"P 2 2 4", " The symmetry direction 4 cannot stand in place 3 of the symbol: P 2 2 4"},
      // 41/a opens no cubic symbol, so its -3 is out of place.
      {"I 41/a -3 2", " The symmetry direction -3 cannot stand in place 2 of the symbol: I 41/a -3 2"},
  };
  for (const auto& c : cases) {
    const Built b = build(c.symbol);
    EXPECT_TRUE(zs::err_symm) << c.symbol;
    EXPECT_EQ(zs::err_symm_mess, c.message) << c.symbol;
    EXPECT_TRUE(initial_list(b)) << c.symbol;
  }
}

TEST(HmOperators, RefusesTooSmallOutputLists) {
  int system = 0, centric = 0, lattice = 0, num_ops = 0;
  std::string bravais;
  // One entry short in the rotations alone: a translation list of full length does not make up for
  // it.
  std::vector<Mat3<int>> rots(zs::max_hm_operators - 1);
  std::vector<Vec3<float>> trs(zs::max_hm_operators);
  zs::get_so_from_hms(system, centric, lattice, num_ops, rots, trs, bravais, "F d -3 m");
  EXPECT_TRUE(zs::err_symm);
  // Zero here, unlike the other failures, which leave one operator: a list without room cannot be
  // relied on to hold even the identity.
  EXPECT_EQ(num_ops, 0);
  zs::get_so_from_hms(system, centric, lattice, num_ops, {}, {}, bravais, "P 1");
  EXPECT_TRUE(zs::err_symm);
  EXPECT_EQ(num_ops, 0);
}

TEST(HmOperators, OddSymbolsStayWithinTheList) {
  // Grammatical but not tabulated: the builders accept them and must stay in bounds.
  const std::vector<std::string_view> symbols = {"R m m m", "A d d d",    "P 1 1 1", "R 4 3 2",      "C 6",
                                                  "P 4 3",   "P 43/n n n", "I 2 3 2", "B 2/b 2/b 2/b"};
  for (const auto symbol : symbols) {
    const Built b = build(symbol);
    ASSERT_FALSE(zs::err_symm) << symbol << ": " << zs::err_symm_mess;
    ASSERT_GE(b.num_ops, 1) << symbol;
    // Must stop the test: the loop below indexes the fixed array up to num_ops without a check of
    // its own.
    ASSERT_LE(b.num_ops, zs::max_hm_operators) << symbol;
    EXPECT_TRUE(has_operator(b, 1, "x,y,z")) << symbol;
    for (int k = 0; k < b.num_ops; ++k)
      for (float c : b.trs[static_cast<std::size_t>(k)]) EXPECT_TRUE(c >= 0.0f && c < 1.0f) << symbol;
  }
}
