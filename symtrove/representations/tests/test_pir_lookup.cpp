// Look-up of a group and k in the PIR table and the representation block.
// Expected lines are written by hand from the block's layout: comment text,
// "FULL_GROUP_IR " with counts in 4 columns and dimensions in 3, SG_SYMM
// lines, IRREPR# labels, integers in 3 columns or reals in 10 with 5 decimals.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pir_fixture_suite.hpp"
#include "pir_test_records.hpp"
#include "pir_test_table.hpp"
#include "symtrove/representations/pir_lookup.hpp"

namespace {

using namespace pir_data_module;
using pir_test_records::fixed_k;
using pir_test_records::identity_op;
using pir_test_records::inversion_op;
using pir_test_records::Test_Operator;
using pir_test_records::Test_Record;

// The three blanks at the end belong to the expected text. The symbol follows them directly,
// spelled as the caller gave it, so "62" and "P n m a" give different first lines for the same
// group.
const std::string comment = "! Put the number of operators, irreps and dimensions of each irrep   ";

// Tests place their records in memory and then look them up with "/nowhere/" as the directory. A
// block can therefore come only from the placed records. GoogleTest builds a new fixture object
// for each test, so each one places what it needs.
class Pir_Lookup : public ::testing::Test {
protected:
    void place(int n, const std::string& label, const Test_Record& wanted) { table_.place(n, label, wanted); }
    // P-1: GM1+, GM1- at (0,0,0) and X1+, X1- at (1/2,0,0) in records 10 to 13.
    void place_p_minus_1() {
        const struct {
            const char* label;
            Packed_Values k;
            double inversion;
        } rows[] = {{"GM1+", fixed_k(0, 0, 0, 1), 1},
                    {"GM1-", fixed_k(0, 0, 0, 1), -1},
                    {"X1+", fixed_k(1, 0, 0, 2), 1},
                    {"X1-", fixed_k(1, 0, 0, 2), -1}};
        int n = 10;
        // Records are numbered by their order in the rows, and every one lists the identity before
        // the inversion. That order has to be the same in the records of one k, as
        // RefusesARecordWhoseOperatorsAreNotThoseOfItsGroup shows.
        for (const auto& row : rows)
            place(n++, row.label, {"P-1", 1, {row.k}, {{identity_op, {1}}, {inversion_op, {row.inversion}}}});
    }
    // The check on the result does not stop the test, so on a failure the caller still compares
    // the text, and the look-up's own message is printed with it.
    static std::string block(std::string_view symbol, const orbilab::Vec3<float>& k, bool extended = false) {
        std::ostringstream out;
        EXPECT_TRUE(pir_database(out, "/nowhere/", symbol, k, extended)) << err_pir_mess;
        return out.str();
    }
    // Returns whatever was written in spite of the refusal, so that the caller can require it to
    // be empty.
    static std::string refused(std::string_view symbol, const orbilab::Vec3<float>& k) {
        std::ostringstream out;
        EXPECT_FALSE(pir_database(out, "/nowhere/", symbol, k));
        EXPECT_TRUE(err_pir);
        return out.str();
    }

private:
    Pir_Test_Table table_;
};

TEST(PirLookup, ConvertsSymbolsToTheTablesCompactForm) {
    // Documented examples, then the compact symbols a part limit of 6 would cut.
    const struct {
        // The result keeps the case of the letters and at most 10 characters. "P 21/n 21/m 21/a"
        // would become P2_1/n2_1/m2_1/a and is cut to "P2_1/n2_1/"; a P with eighteen ones keeps
        // nine of them.
        const char* in;
        const char* out;
    } cases[] = {{"P 21/c", "P2_1/c"},         {"P 42/n b c", "P4_2/nbc"}, {"P -4 21 m", "P-42_1m"},
                 {"P 4 21 2", "P42_12"},       {"R -3 m", "R-3m"},         {"P 63/m m c", "P6_3/mmc"},
                 {"P21/c", "P2_1/c"},          {"p 21/c", "p2_1/c"},       {"P 21 21 21", "P2_12_12_1"},
                 {"P63/mmc", "P6_3/mmc"},      {"P42/nbc", "P4_2/nbc"},    {"  P   1  ", "P1"},
                 {"", ""},                     {"P 21/n 21/m 21/a", "P2_1/n2_1/"},
                 {"P 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "P111111111"}};
    for (const auto& c : cases) EXPECT_EQ(convert_spg_symbol_tvk_to_pir(c.in), c.out) << c.in;
}

TEST(PirLookup, FindsTheGroupByTheNumberOfTheGroupBuilt) {
    // Numbers from the International Tables; 0 marks a refusal.
    const struct {
        // The symbol may be a number, a spaced or compact symbol, or a Hall symbol such as "-P
        // 2ybc". "P 21/n" is refused although it is another setting of group 14, so a symbol that
        // describes a known group is not enough by itself.
        const char* symbol;
        int number;
    } cases[] = {{"P -1", 2},       {"62", 62},         {"P n m a", 62},  {"P63/mmc", 194}, {"P 63/m m c", 194},
                 {"P21/c", 14},     {"p 21/c", 14},     {"P2_1/c", 14},   {"-P 2ybc", 14},  {"P 1 21/c 1", 14},
                 {"R -3 m", 166},   {"P 21/n", 0},      {"P 4 2", 89},     {"231", 0},       {"0", 0},
                 {"XYZ", 0},        {"", 0}};
    for (const auto& c : cases) {
        zorb_crystallographic_symmetry::Space_Group_Type group;
        const std::optional<int> s = pir_group_number(c.symbol, group);
        // A refusal is an empty optional. It becomes 0 here, which no space group has as its
        // number, so one column of the cases covers both outcomes.
        EXPECT_EQ(s.value_or(0), c.number) << c.symbol << ": " << err_pir_mess;
        if (s) {
            EXPECT_EQ(group.Number, *s) << c.symbol;
        }
    }
}

TEST(PirLookup, TakesAComponentAsParameterUnlessZeroOrAReciprocalInteger) {
    // These are the values a, b and g keep when the component of k is zero or 1/n. For example
    // 0.25 is 1/4 and leaves a at 0.2387, while 1/0.3 is about 3.33 and so 0.3 replaces it. A
    // negative component such as -0.3 is taken with its sign.
    const double a = 0.2387133091688156, b = 0.41297098994255066, g = 0.3311209976673126;
    const struct {
        orbilab::Vec3<float> k;
        // The expected numbers are widened from float, because 0.3f as a double differs from 0.3
        // and the comparison is exact.
        K_Parameters expected;
    } cases[] = {{{0.3f, 0, 0}, {static_cast<double>(0.3f), b, g}},
                 {{0.25f, 0, 0}, {a, b, g}},
                 {{0, 0.3f, 0}, {a, static_cast<double>(0.3f), g}},
                 {{0.5f, 1.0f / 3.0f, 0.001f}, {a, b, g}},
                 {{-0.3f, 0.4f, 0.7f}, {static_cast<double>(-0.3f), static_cast<double>(0.4f), static_cast<double>(0.7f)}}};
    for (const auto& c : cases) EXPECT_EQ(pir_free_parameters(c.k), c.expected) << c.k[0] << " " << c.k[1];
}

TEST(PirLookup, DividesExtendedDimensionsByTheArmsOrHalfOfThem) {
    const struct {
        int nstar;
        bool k_eq_minus_k;
        // The divisor is the number of arms when k is equivalent to -k, and otherwise half of it
        // but at least 1. Thus 6 arms give 3 and 4 give 2, while a single arm gives 1 where
        // integer halving would give 0.
        int divisor;
    } cases[] = {{3, true, 3}, {6, false, 3}, {1, true, 1}, {2, false, 1}, {1, false, 1}, {4, false, 2}, {12, true, 12}};
    for (const auto& c : cases) {
        Group_k_Type gk;
        gk.nstar = c.nstar;
        gk.k_eq_minus_k = c.k_eq_minus_k;
        EXPECT_EQ(extended_divisor(gk), c.divisor) << c.nstar << " " << c.k_eq_minus_k;
    }
}

TEST_F(Pir_Lookup, WritesTheBlockOfPMinus1AtGamma) {
    place_p_minus_1();
    // Four records are placed but only the two at k = 0 are counted. The header reads 2 operators,
    // 2 irreps, then one dimension for each irrep.
    EXPECT_EQ(block("P -1", {0, 0, 0}), comment + "P -1\nFULL_GROUP_IR    2   2  1  1\n" +
                                             p_minus_1_operator_lines("GM1+", "GM1-"));
}

TEST_F(Pir_Lookup, MatchesKItselfNotAnEquivalentVector) {
    place_p_minus_1();
    const std::string x_block = block("P -1", {0.5f, 0, 0});
    // Irreps are numbered from 1 among the matches, so records 12 and 13 appear as #1 and #2.
    EXPECT_NE(x_block.find("IRREPR#1(X1+):    1\nIRREPR#2(X1-):   -1\n"), std::string::npos) << x_block;
    // (1,0,0) differs from Gamma by a reciprocal lattice vector, yet it is refused: the components
    // themselves are compared, without reduction. At (0.25,0,0) there is no record at all.
    EXPECT_EQ(refused("P -1", {1, 0, 0}), "");
    EXPECT_EQ(refused("P -1", {0.25f, 0, 0}), "");
}

TEST_F(Pir_Lookup, ANumberGivesTheBlockOfItsSymbol) {
    const int first = spg_point(62).first;
    // The record must lie in the range of group 62, which starts at record 2776. The 2 in the
    // expected header is the number of operators held by this record.
    place(first, "GM1+", {"Pnma", 1, {fixed_k(0, 0, 0, 1)}, {{identity_op, {1}}, {inversion_op, {1}}}});
    const std::string body = "FULL_GROUP_IR    2   1  1\nSG_SYMM: x,y,z\nIRREPR#1(GM1+):    1\n"
                             "SG_SYMM: -x,-y,-z\nIRREPR#1(GM1+):    1\n";
    EXPECT_EQ(block("62", {0, 0, 0}), comment + "62\n" + body);
    EXPECT_EQ(block("P n m a", {0, 0, 0}), comment + "P n m a\n" + body);
}

TEST_F(Pir_Lookup, ASymbolTheTableDoesNotHoldWritesNothing) {
    place_p_minus_1();
    for (const char* symbol : {"", "   ", "XYZ", "231", "0", "P 21/n"}) {
        std::ostringstream out;
        EXPECT_FALSE(pir_database(out, "/nowhere/", symbol, {0, 0, 0})) << symbol;
        // An unknown symbol is refused before the comment line is written. A failure while
        // building a matrix comes later and does leave text, as
        // AMatrixThatCannotBeBuiltLeavesTheCommentAndABlankLine expects.
        EXPECT_EQ(out.str(), "") << symbol;
        EXPECT_FALSE(err_pir_mess.empty()) << symbol;
    }
}

TEST_F(Pir_Lookup, MatchesAFreeParameterInItsOwnComponent) {
    // P1 at k on the lines (a,0,0) and (0,b,0): k and -k in one arm of size 2.
    const Test_Operator identity{identity_op, {1, 0, 0, 1}, {0, 0, 0, 1}};
    place(1, "GM1", {"P1", 1, {fixed_k(0, 0, 0, 1)}, {{identity_op, {1}}}});
    place(2, "A1", {"P1", 2, {packed_k({0, 0, 0, 1}, {1, 0, 0, 1})}, {identity}});
    // B1 and B2 describe the same line of k-vectors. B1 moves along y with the first parameter a,
    // B2 with the second parameter b, and only the latter can take its value from the y component
    // of k.
    place(3, "B1", {"P1", 2, {packed_k({0, 0, 0, 1}, {0, 1, 0, 1})}, {identity}});
    place(4, "B2", {"P1", 2, {packed_k({0, 0, 0, 1}, {}, {0, 1, 0, 1})}, {identity}});
    const std::string on_a = "FULL_GROUP_IR    1   1  2\nSG_SYMM: x,y,z\nIRREPR#1(A1):    1  0  0  1\n";
    EXPECT_EQ(block("P 1", {0.3f, 0, 0}), comment + "P 1\n" + on_a);
    // 0.25 is 1/4, so a keeps its default 0.2387 and A1 evaluates to (0.2387,0,0), which is not
    // the wanted k.
    EXPECT_EQ(refused("P 1", {0.25f, 0, 0}), "");
    const std::string on_b = "FULL_GROUP_IR    1   1  2\nSG_SYMM: x,y,z\nIRREPR#1(B2):    1  0  0  1\n";
    // Here b becomes 0.3 and a stays 0.2387. B1 gives (0,0.2387,0) and fails, B2 gives (0,0.3,0)
    // and matches.
    EXPECT_EQ(block("P 1", {0, 0.3f, 0}), comment + "P 1\n" + on_b);
}

TEST_F(Pir_Lookup, WritesALineWithAnIrrationalValueAsDecimals) {
    // P3 at Gamma, the real two-dimensional irrep: the threefold rotation -y,x-y,z.
    const Packed_Values threefold{0, -1, 0, 0, 1, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Half the square root of 3 in single precision, widened to double; it equals constant 8 of
    // the table exactly.
    const double h = 0.8660253882408142;
    place(spg_point(143).first, "GM2GM3",
          {"P3", 2, {fixed_k(0, 0, 0, 1)}, {{identity_op, {1, 0, 0, 1}}, {threefold, {-0.5, -h, h, -0.5}}}});
    // The layout is chosen for each line: the identity is written as integers, while one value
    // that is no integer puts the whole line of the rotation in decimals. Matrix entries run row
    // by row.
    EXPECT_EQ(block("P 3", {0, 0, 0}), comment + "P 3\n"
                                                 "FULL_GROUP_IR    2   1  2\n"
                                                 "SG_SYMM: x,y,z\n"
                                                 "IRREPR#1(GM2GM3):    1  0  0  1\n"
                                                 "SG_SYMM: -y,x-y,z\n"
                                                 "IRREPR#1(GM2GM3):    -0.50000  -0.86603   0.86603  -0.50000\n");
}

TEST_F(Pir_Lookup, ExtendedLittleGroupWritesTheLeadingBlockOfTheDividedDimension) {
    // Pm-3m at X = (1/2,0,0): three arms, k equivalent to -k, so 6 becomes 2;
    // the line's layout follows the whole 6 x 6 matrix.
    std::vector<double> unit(36, 0.0);
    // Entry 7*i is row i, column i of a 6 x 6 matrix stored by rows: 0, 7, 14 and so on up to 35.
    for (int i = 0; i < 6; ++i) unit[static_cast<std::size_t>(7 * i)] = 1;
    std::vector<double> with_root = unit;
    // Entry 35 is the last diagonal element, outside the 2 x 2 block that is written. It still
    // switches the second operator's line to decimals.
    with_root[35] = 0.8660253882408142;
    const Packed_Values mirror_x{-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const Packed_Values x_arms[] = {fixed_k(1, 0, 0, 2), fixed_k(0, 1, 0, 2), fixed_k(0, 0, 1, 2)};
    place(spg_point(221).first, "X5", {"Pm-3m", 6, {x_arms[0], x_arms[1], x_arms[2]},
                                       {{identity_op, unit}, {mirror_x, with_root}}});
    EXPECT_EQ(block("P m -3 m", {0.5f, 0, 0}, true), comment + "P m -3 m\n"
                                                              "EXTENDED_LITTLE_GROUP    2   1  2\n"
                                                              "SG_SYMM: x,y,z\n"
                                                              "IRREPR#1(X5):    1  0  0  1\n"
                                                              "SG_SYMM: -x,y,z\n"
                                                              "IRREPR#1(X5):     1.00000   0.00000   0.00000   1.00000\n");
    // The same record without the extended option keeps its whole dimension of 6 and the other
    // heading.
    EXPECT_NE(block("P m -3 m", {0.5f, 0, 0}).find("FULL_GROUP_IR    2   1  6\n"), std::string::npos);
}

TEST_F(Pir_Lookup, HoldsMoreMatchedIrrepsThanTwentyFour) {
    const int first = spg_point(47).first;
    for (int i = 0; i < 30; ++i)
        place(first + i, "G" + std::to_string(i + 1), {"Pmmm", 1, {fixed_k(0, 0, 0, 1)}, {{identity_op, {1}}}});
    const std::string text = block("P m m m", {0, 0, 0});
    EXPECT_EQ(text.substr(0, text.find("SG_SYMM")),
              comment + "P m m m\nFULL_GROUP_IR    1  30" + [] {
                  // Every dimension takes 3 columns, so 30 irreps need 90 characters, and they
                  // stay on the header line without a break.
                  std::string dims;
                  for (int i = 0; i < 30; ++i) dims += "  1";
                  return dims;
              }() + "\n");
    EXPECT_NE(text.find("IRREPR#30(G30):    1\n"), std::string::npos);
}

TEST_F(Pir_Lookup, AMatrixThatCannotBeBuiltLeavesTheCommentAndABlankLine) {
    // The record is found by its number and k, but Q is no centring letter, so building the matrix
    // fails after the comment line has gone out. A line of 100 blanks then stands where the header
    // would be.
    place(10, "GM1+", {"Q-1", 1, {fixed_k(0, 0, 0, 1)}, {{identity_op, {1}}, {inversion_op, {1}}}});
    std::ostringstream out;
    EXPECT_FALSE(pir_database(out, "/nowhere/", "P -1", {0, 0, 0}));
    EXPECT_EQ(out.str(), comment + "P -1\n" + std::string(100, ' ') + "\n");
    EXPECT_EQ(err_pir_mess, "Error in pir_data_get_irmatrix: centering type not found");
}

TEST_F(Pir_Lookup, RefusesARecordWhoseOperatorsAreNotThoseOfItsGroup) {
    place(10, "GM1+", {"P-1", 1, {fixed_k(0, 0, 0, 1)}, {{identity_op, {1}}, {inversion_op, {1}}}});
    place(11, "GM1-", {"P-1", 1, {fixed_k(0, 0, 0, 1)}, {{identity_op, {1}}}});
    // The first record matched at a k sets the operator list and later ones are compared with it.
    // At k = 0 record 11 lacks an operator that record 10 has. At 1/2 record 12 lists the
    // inversion first, so it is record 13 that gets named, although its order is the usual one.
    place(12, "X1+", {"P-1", 1, {fixed_k(1, 0, 0, 2)}, {{inversion_op, {1}}, {identity_op, {1}}}});
    place(13, "X1-", {"P-1", 1, {fixed_k(1, 0, 0, 2)}, {{identity_op, {1}}, {inversion_op, {1}}}});
    for (const float kx : {0.0f, 0.5f}) {
        std::ostringstream out;
        EXPECT_FALSE(pir_database(out, "/nowhere/", "P -1", {kx, 0, 0}));
        EXPECT_EQ(out.str(), comment + "P -1\n" + std::string(100, ' ') + "\n");
        EXPECT_NE(err_pir_mess.find(kx == 0 ? "Record 11" : "Record 13"), std::string::npos) << err_pir_mess;
    }
}

TEST(PirLookup, ReadsTheTableFromTheDirectoryOnce) {
    const Pir_Fixture_Suite suite;
    // Clearing the flag forces the next look-up to read a file.
    data_read = false;
    std::ostringstream out;
    EXPECT_FALSE(pir_database(out, "/nowhere/at/all/", "P -1", {0, 0, 0}));
    EXPECT_NE(err_pir_mess.find("/nowhere/at/all/PIR_data.txt"), std::string::npos) << err_pir_mess;
    // A failed read leaves the flag clear, so the next call tries again with its own directory.
    // That call can share the stream because the first one wrote nothing.
    EXPECT_FALSE(data_read);
    EXPECT_EQ(out.str(), "");
    ASSERT_TRUE(pir_database(out, suite.databases(), "P -1", {0.5f, 0, 0})) << err_pir_mess;
    EXPECT_TRUE(data_read);
    EXPECT_EQ(out.str(),
              comment + "P -1\nFULL_GROUP_IR    2   2  1  1\n" + p_minus_1_operator_lines("X1+", "X1-"));
}

}  // namespace
