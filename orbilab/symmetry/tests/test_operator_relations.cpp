// Expected values: the relations of R.beta.R^T = beta from cctbx's
// adp_constraints (tests/data/adp_constraints.txt) and the worked cases of
// the operator products.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "built_groups.hpp"
#include "orbilab/symmetry/operator_relations.hpp"

namespace zcs = zorb_crystallographic_symmetry;

namespace {

// Coefficients run in the order 11, 22, 33, 12, 13, 23. Coefficient k equals factors[k] times the
// coefficient whose 1-based number is codes[k]. For -y,x-y,z the fourth pair is code 1 with factor
// 0.5, so beta12 = beta11/2. A coefficient forced to zero keeps its own number and has factor 0.
struct Relations {
  std::array<int, 6> codes{};
  std::array<float, 6> factors{};
};

// Accepts a plain number or a quotient: "-1/2" splits at the slash into -1 and 2 and gives -0.5.
// An empty word makes std::stof throw.
float parse_fraction(const std::string& word) {
  const auto slash = word.find('/');
  if (slash == std::string::npos) return std::stof(word);
  return std::stof(word.substr(0, slash)) / std::stof(word.substr(slash + 1));
}

// Blank fields stay as empty strings so that later columns keep their positions. The trimming lets
// a padded "op " match "op". A separator at the very end of the line adds no last field.
std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  for (std::string part; std::getline(in, part, sep);) {
    const auto b = part.find_first_not_of(' ');
    const auto e = part.find_last_not_of(' ');
    parts.push_back(b == std::string::npos ? "" : part.substr(b, e - b + 1));
  }
  return parts;
}

// Both arguments hold six words separated by blanks. Factors are read as words first because they
// may be fractions, which stream extraction into a float would cut at the slash.
Relations relations_of(const std::string& codes, const std::string& factors) {
  Relations r;
  std::istringstream c(codes), f(factors);
  for (int k = 0; k < 6; ++k) {
    std::string word;
    c >> r.codes[k];
    f >> word;
    r.factors[k] = parse_fraction(word);
  }
  return r;
}

// err_symm is global and not reset here, so a pass after an earlier failure also depends on the
// call clearing it.
void expect_relations(const std::string& triplet, const Relations& expected) {
  std::array<int, 6> codes{};
  std::array<float, 6> factors{};
  zcs::sym_b_relations_st(triplet, codes, factors);
  EXPECT_FALSE(zcs::err_symm) << triplet << ": " << zcs::err_symm_mess;
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(codes[k], expected.codes[k]) << triplet << ", coefficient " << k + 1;
    EXPECT_FLOAT_EQ(factors[k], expected.factors[k]) << triplet << ", coefficient " << k + 1;
  }
}

}  // namespace

TEST(OperatorRelations, EveryRotationOfTheCubicAndHexagonalHolohedries) {
  std::ifstream file(std::string(TEST_DATA_DIR) + "/adp_constraints.txt");
  ASSERT_TRUE(file) << "adp_constraints.txt";
  int checked = 0;
  for (std::string line; std::getline(file, line);) {
    const auto cols = split(line, '|');
    // The order of the tests matters: the empty check guards line[0], and the size check guards
    // the column accesses here and below.
    if (line.empty() || line[0] == '#' || cols.size() < 9 || cols[0] != "op") continue;
    expect_relations(cols[2], relations_of(cols[5], cols[6]));
    ++checked;
  }
  // 48 operations of m-3m plus 24 of 6/mmm. Without this count, a file whose rows were all skipped
  // would pass.
  EXPECT_EQ(checked, 72);
}

TEST(OperatorRelations, AxesOfTheDocumentedCases) {
  // Values of adp_constraints.txt: a 3- or 4-fold axis along z forces beta13 = beta23 = 0.
  const std::pair<std::string, Relations> cases[] = {
      {"x,y,z", {{1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}}},
      {"-x,-y,-z", {{1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}}},
      {"-x,-y,z", {{1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 0, 0}}},
      {"-y,x-y,z", {{1, 1, 3, 1, 5, 6}, {1, 1, 1, 0.5f, 0, 0}}},
      {"-y,x,z", {{1, 1, 3, 4, 5, 6}, {1, 1, 1, 0, 0, 0}}},
      {"z,x,y", {{1, 1, 1, 4, 4, 4}, {1, 1, 1, 1, 1, 1}}},
      {"x+1/2,-y,z+1/4", {{1, 2, 3, 4, 5, 6}, {1, 1, 1, 0, 1, 0}}},
  };
  for (const auto& [triplet, expected] : cases) expect_relations(triplet, expected);
}

// With R = 0 the relation reads 0 = beta, so every factor is 0. This is a valid answer and not an
// error, unlike the text "0,0,0" given to the reader below.
TEST(OperatorRelations, ZeroRotationLeavesEveryCoefficientZero) {
  std::array<int, 6> codes{};
  std::array<float, 6> factors{};
  zcs::sym_b_relations_op(zcs::Mat3<int>{}, codes, factors);
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_EQ(codes, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(factors, (std::array<float, 6>{}));
}

TEST(OperatorRelations, UnreadableTextKeepsTheReadersError) {
  for (const std::string text : {"", "   ", "x,y,q", "x,y", "0,0,0"}) {
    std::array<int, 6> codes{};
    // Starting from ones shows that the failing call itself writes the zeros expected below.
    std::array<float, 6> factors{1, 1, 1, 1, 1, 1};
    zcs::sym_b_relations_st(text, codes, factors);
    EXPECT_TRUE(zcs::err_symm) << '"' << text << '"';
    EXPECT_EQ(codes, (std::array<int, 6>{-1, -1, -1, -1, -1, -1})) << '"' << text << '"';
    EXPECT_EQ(factors, (std::array<float, 6>{})) << '"' << text << '"';
  }
}

TEST(OperatorRelations, CoefficientOfTwoFreeOnesHasNoSingleRelation) {
  // By hand: the 2-fold -x,-y,x+y+z gives beta13 = -(beta11 + beta12)/2 and beta23 = -(beta12 + beta22)/2.
  std::array<int, 6> codes{};
  std::array<float, 6> factors{};
  zcs::sym_b_relations_st("-x,-y,x+y+z", codes, factors);
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_EQ(zcs::err_symm_mess, "Symmetry relations in B Factors are wrong!");
  // Beta13 and beta23 each depend on two free coefficients, which one code and one factor cannot
  // express, so they get -1 and 0. The first four keep their valid relations although the error is
  // raised.
  EXPECT_EQ(codes, (std::array<int, 6>{1, 2, 3, 4, -1, -1}));
  EXPECT_EQ(factors, (std::array<float, 6>{1, 1, 1, 1, 0, 0}));
}

// Transforming beta multiplies pairs of entries of R, and 1000000 squared is 10^12, beyond a
// 32-bit int. The refusal marks all six codes, not just those the large entry touches.
TEST(OperatorRelations, OversizedRotationIsRefused) {
  std::array<int, 6> codes{};
  std::array<float, 6> factors{};
  zcs::Mat3<int> rot{{1000000, 0, 0, 0, 1, 0, 0, 0, 1}};
  zcs::sym_b_relations_op(rot, codes, factors);
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_EQ(codes, (std::array<int, 6>{-1, -1, -1, -1, -1, -1}));
}

TEST(OperatorRelations, ProductsOfTriplets) {
  // Worked cases: A B applies B first; the translation reduced unless asked not to.
  struct Case {
    std::string a, b;
    bool reduce;
    std::string product;
  };
  const Case cases[] = {
      {"x,y,z", "x+1/2,y,z", true, "x+1/2,y,z"},
      {"-x,-y,-z", "x+3/4,y,z", true, "-x+1/4,-y,-z"},
      {"-x,-y,-z", "x+3/4,y,z", false, "-x-3/4,-y,-z"},
      {"-y,x-y,z+1/3", "-y,x-y,z+1/3", true, "-x+y,-x,z+2/3"},
      {"x,y,z", "-y,x,z+1/4", true, "-y,x,z+1/4"},
  };
  // In the second case x+3/4 is negated to -x-3/4, and reduction adds 1 to give -x+1/4; the third
  // case keeps -3/4.
  for (const auto& c : cases) {
    EXPECT_EQ(zcs::sym_prod_st(c.a, c.b, c.reduce), c.product) << c.a << " * " << c.b;
    EXPECT_FALSE(zcs::err_symm) << c.a << " * " << c.b;
  }
}

// The bad text stands on either side in turn, so an error from reading the first operand must
// survive the reading of a good second one.
TEST(OperatorRelations, ProductOfUnreadableTextFails) {
  for (const auto& [a, b] : std::vector<std::pair<std::string, std::string>>{
           {"x,y,q", "x,y,z"}, {"x,y,z", ""}, {"", "x,y,z"}, {"x,y", "x,y,z"}}) {
    EXPECT_EQ(zcs::sym_prod_st(a, b), "") << a << " * " << b;
    EXPECT_TRUE(zcs::err_symm) << a << " * " << b;
  }
}
