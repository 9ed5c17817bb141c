/*
 * Feeds representation blocks, space group symbols and generators to the input routines of
 * mod_symtrove and checks what they leave behind. A test fills global inputs (the block's lines,
 * spaceg, the variables of symmetry_var), calls an entry point, then reads back the tables of
 * karep_proc, the error flag with its message, or the listing caught in a string stream. All this
 * state is global, so the fixture resets it before a test starts, and a test that goes through
 * several blocks resets it between them. Completing a given block takes two calls in a fixed
 * order: the block is read first, then complete_given_case works on the tables it filled, with
 * spaceg set by then.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/space_group_record.hpp"
#include "symtrove/program/irrep_input.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace {

namespace kp = karep_proc;
namespace zcs = zorb_crystallographic_symmetry;
using mod_symtrove::err_symtrove;
using mod_symtrove::err_symtrove_mess;

// Owns the streams that stand for the program's listing and terminal, so that output can be
// compared as text.
class Irrep_Input : public ::testing::Test {
protected:
    void SetUp() override {
        mod_symtrove::reset_analysis_state();
        mod_symtrove::set_units(&listing_, nullptr, &terminal_);
        // The symbol is a global of another module and is cleared here separately. The tests with
        // generators alone and with a block without a space group depend on finding it empty.
        zcs::spaceg.clear();
        zorb_math_general::set_epsg_sp(0.002f);
    }
    void TearDown() override {
        // The units point at streams that are members of this fixture. They are detached here
        // because the streams die with the fixture while the module's pointers would live on.
        mod_symtrove::set_units(nullptr, nullptr, nullptr);
        zorb_math_general::set_epsg_default();
    }

    // The lines become the input; the block's header is the first line
    // starting with one of the header words.
    void read_block(const std::vector<std::string>& lines) {
        mod_symtrove::slin = lines;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find("_GROUP") != std::string::npos) {
                // The text "_GROUP" occurs in LITTLE_GROUP, EXTENDED_LITTLE_GROUP and
                // FULL_GROUP_IR alike. The second argument is the column of the first blank, where
                // the counts start. For a header without a blank find gives npos, and the reader
                // has to cope with that too (the "no counts" case).
                mod_symtrove::read_representation_block(i, lines[i].find(' '));
                return;
            }
        // FAIL returns from this helper alone, which is why the helper must be void; the calling
        // test still runs on to its own checks.
        FAIL() << "no header";
    }
    std::string listing() const { return listing_.str(); }

private:
    std::ostringstream listing_;
    std::ostringstream terminal_;
};

// Two operators, two real one-dimensional irreps (the trivial one and the
// one odd under the inversion).
const std::vector<std::string> two_real_irreps{"LITTLE_GROUP 2 2 1 1", "SYMM(1): x,y,z", "IR(1): 1", "IR(2): 1",
                                               "SYMM(2): -x,-y,-z", "IR(1): 1", "IR(2): -1"};

TEST_F(Irrep_Input, ReadsTwoRealIrreps) {
    read_block(two_real_irreps);
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(kp::ngk, 2);
    EXPECT_EQ(kp::nreps, 2);
    EXPECT_EQ(kp::idim[0], 1);
    EXPECT_EQ(kp::idim[1], 1);
    EXPECT_EQ(kp::names[0], "SYMM_K( 1)");
    EXPECT_EQ(kp::names[1], "SYMM_K( 2)");
    // The indices are row, column, irrep and operator, counted from zero. This element is the
    // second irrep at the second operator, the -1 of the block's last line.
    EXPECT_FLOAT_EQ(kp::repr(0, 0, 1, 1), -1.0f);
    EXPECT_FLOAT_EQ(kp::repr(0, 0, 0, 1), 1.0f);
    // No irrep of this block announces a phase line, so the four phases have to be zero rather
    // than left over from something else.
    for (int r = 0; r < 2; ++r)
        for (int g = 0; g < 2; ++g) EXPECT_EQ(kp::repi(0, 0, r, g), 0.0f);
    EXPECT_FALSE(kp::has_phase_lines[0]);
    EXPECT_FALSE(kp::has_phase_lines[1]);
    EXPECT_EQ(kp::ir[1](0, 0), -1);
    EXPECT_EQ(kp::ir[1](2, 2), -1);
    EXPECT_EQ(symmetry_var::symm_symb[1], "-x,-y,-z");
}

// The sign of a dimension is a flag and its magnitude the size: -1 means a one-dimensional irrep
// whose matrix line is followed by a phase line. Here an operator takes four lines (operator,
// first irrep, second irrep, phase), so the second operator is found only if the phase line is
// counted.
TEST_F(Irrep_Input, ANegativeDimensionAnnouncesPhaseLines) {
    read_block({"LITTLE_GROUP 2 2 1 -1", "SYMM(1): x,y,z", "IR(1): 1", "IR(2): 1", "PHASE: 0", "SYMM(2): -x,-y,-z",
                "IR(1): 1", "IR(2): 1", "PHASE: 0.5"});
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(kp::idim[1], 1);
    EXPECT_TRUE(kp::has_phase_lines[1]);
    EXPECT_FALSE(kp::has_phase_lines[0]);
    EXPECT_FLOAT_EQ(kp::repr(0, 0, 1, 1), 1.0f);
    // The phase is kept as it was written, a fraction of 2 pi, and the modulus stays 1; the two
    // are not multiplied out to -1 on reading.
    EXPECT_FLOAT_EQ(kp::repi(0, 0, 1, 1), 0.5f);
}

// The four numbers fill a 2 by 2 matrix row by row: 1 2 3 4 gives the rows (1,2) and (3,4), and
// the phase 0.2 belongs to the first row, second column. The matrix line's colon is its 15th
// character and the numbers of the phase line start at the 17th, so cutting at that column removes
// the words in front of them.
TEST_F(Irrep_Input, ReadsTheMatrixRowByRowAndThePhasesFromTheSameColumn) {
    // The phase line's own colon comes later than the matrix line's: the
    // numbers are read from the column after the matrix line's colon.
    read_block({"EXTENDED_LITTLE_GROUP   1   1 -2", "SG_SYMM: x,y,z", "IRREPR#1(Y1Y2):  1 2 3 4",
                "phases of IR    0.1 0.2 0.3 0.4"});
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(kp::idim[0], 2);
    EXPECT_FLOAT_EQ(kp::repr(0, 0, 0, 0), 1.0f);
    EXPECT_FLOAT_EQ(kp::repr(0, 1, 0, 0), 2.0f);
    EXPECT_FLOAT_EQ(kp::repr(1, 0, 0, 0), 3.0f);
    EXPECT_FLOAT_EQ(kp::repr(1, 1, 0, 0), 4.0f);
    EXPECT_FLOAT_EQ(kp::repi(0, 1, 0, 0), 0.2f);
    EXPECT_FLOAT_EQ(kp::repi(1, 1, 0, 0), 0.4f);
}

TEST_F(Irrep_Input, ParsesTheWholeOperatorText) {
    // 21 characters: cut to 20 the last translation would be lost.
    read_block({"LITTLE_GROUP 1 1 1", "SYMM: -x+y+2/3,-x+1/3,z+1/3", "IR: 1"});
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(symmetry_var::symm_symb[0], "-x+y+2/3,-x+1/3,z+1/3");
    EXPECT_NEAR(kp::t[0][0], 2.0f / 3, 1e-6f);
    EXPECT_NEAR(kp::t[0][1], 1.0f / 3, 1e-6f);
    EXPECT_NEAR(kp::t[0][2], 1.0f / 3, 1e-6f);
    // A row of ir holds the coefficients of one component of the triplet: -x+y gives -1, 1 in the
    // first row, and -x gives -1 at the start of the second.
    EXPECT_EQ(kp::ir[0](0, 0), -1);
    EXPECT_EQ(kp::ir[0](0, 1), 1);
    EXPECT_EQ(kp::ir[0](1, 0), -1);
}

// The comment line puts the header at index 1, so the operator and irrep lines must be counted
// from the header and not from the start of the input.
TEST_F(Irrep_Input, ReadsTheBlockTheDatabaseWritesForPMinus1AtGamma) {
    // The layout of the database writer: a comment, counts in columns, the
    // SG_SYMM and IRREPR# lines.
    read_block({"! Put the number of operators, irreps and dimensions of each irrep   P -1",
                "FULL_GROUP_IR    2   2  1  1", "SG_SYMM: x,y,z", "IRREPR#1(GM1+):    1", "IRREPR#2(GM1-):    1",
                "SG_SYMM: -x,-y,-z", "IRREPR#1(GM1+):    1", "IRREPR#2(GM1-):   -1"});
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(kp::ngk, 2);
    EXPECT_EQ(kp::nreps, 2);
    EXPECT_FLOAT_EQ(kp::repr(0, 0, 1, 1), -1.0f);
    EXPECT_FLOAT_EQ(kp::repr(0, 0, 0, 1), 1.0f);
}

// The irrep line has no colon either. Without one the text is taken from the start of the line,
// leading blanks included, so y+1/2 still gives the translation 0.5 along b.
TEST_F(Irrep_Input, TheOperatorLineWithoutColonIsTheOperator) {
    read_block({"LITTLE_GROUP 1 1 1", "  x,y+1/2,z", "1"});
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_FLOAT_EQ(kp::t[0][1], 0.5f);
    EXPECT_FLOAT_EQ(kp::repr(0, 0, 0, 0), 1.0f);
}

// One refused input: a name shown when a check fails, the block itself, and the exact message
// expected for it.
struct Bad_Block {
    const char* what;
    std::vector<std::string> lines;
    std::string message;
};

TEST_F(Irrep_Input, RefusesBadBlocks) {
    const std::string ok_op = "SYMM: x,y,z";
    // Most cases break one rule of an otherwise good block. Dimension 2 needs four numbers and
    // gets three; 1/2 is refused in a matrix although operators may contain fractions; two irreps
    // need two dimensions. The -49 is judged by its magnitude but quoted with its sign. In the
    // last case 2 operators with 1 irrep need 2 x (1 + 1) = 4 lines and 3 are there.
    const std::vector<Bad_Block> cases{
        {"too few numbers", {"LITTLE_GROUP 1 1 2", ok_op, "IR(1): 1 0 0"}, " => Error reading IR(1): 1 0 0"},
        {"text for a number", {"LITTLE_GROUP 1 1 1", ok_op, "IR(1): one"}, " => Error reading IR(1): one"},
        {"a fraction", {"LITTLE_GROUP 1 1 1", ok_op, "IR(1): 1/2"}, " => Error reading IR(1): 1/2"},
        {"short phase line", {"LITTLE_GROUP 1 1 -1", ok_op, "IR(1): 1", "P:"}, " => Error reading P:"},
        {"bad operator", {"LITTLE_GROUP 1 1 1", "SYMM: x,q,z", "IR: 1"}, " => Error reading SYMM: x,q,z"},
        {"empty operator", {"LITTLE_GROUP 1 1 1", "SYMM:", "IR: 1"}, " => Error reading SYMM:"},
        {"singular operator", {"LITTLE_GROUP 1 1 1", "SYMM: x,x,z", "IR: 1"}, " => Error reading SYMM: x,x,z"},
        {"letter twice", {"LITTLE_GROUP 1 1 1", "SYMM: -x-x,-y,-z", "IR: 1"}, " => Error reading SYMM: -x-x,-y,-z"},
        {"decimal coefficient", {"LITTLE_GROUP 1 1 1", "SYMM: 2.x,y,z", "IR: 1"}, " => Error reading SYMM: 2.x,y,z"},
        // The block's products of such operators would not fit an int.
        {"coefficient beyond 100", {"LITTLE_GROUP 1 1 1", "SYMM: x,101y,z", "IR: 1"},
         " => The operator 1 of the representation block, x,101y,z, has a coefficient beyond 100 in magnitude: it is "
         "no operator of a space group"},
        {"huge coefficient", {"FULL_GROUP_IR 1 1 1", "SYMM: -2147483647x,y,z", "IR: 1"},
         " => The operator 1 of the representation block, -2147483647x,y,z, has a coefficient beyond 100 in "
         "magnitude: it is no operator of a space group"},
        {"no counts", {"LITTLE_GROUP", ok_op, "IR: 1"},
         " => Error reading the counts of the representation block: LITTLE_GROUP"},
        {"text counts", {"LITTLE_GROUP 2 two 1", ok_op, "IR: 1"},
         " => Error reading the counts of the representation block: LITTLE_GROUP 2 two 1"},
        {"too few dimensions", {"LITTLE_GROUP 1 2 1", ok_op, "IR: 1", "IR: 1"},
         " => Error reading the counts of the representation block: LITTLE_GROUP 1 2 1"},
        {"49 operators", {"LITTLE_GROUP 49 1 1", ok_op, "IR: 1"},
         " => The representation block gives 49 operators: 1 to 48 can be held"},
        {"no operator", {"LITTLE_GROUP 0 1 1", ok_op, "IR: 1"},
         " => The representation block gives 0 operators: 1 to 48 can be held"},
        {"49 irreps", {"LITTLE_GROUP 1 49 1", ok_op, "IR: 1"},
         " => The representation block gives 49 irreps: 1 to 48 can be held"},
        {"dimension 49", {"LITTLE_GROUP 1 1 -49", ok_op, "IR: 1"},
         " => The representation block gives irrep 1 the dimension -49: 1 to 48 can be held"},
        {"dimension 0", {"LITTLE_GROUP 1 2 1 0", ok_op, "IR: 1"},
         " => The representation block gives irrep 2 the dimension 0: 1 to 48 can be held"},
        {"beyond the end", {"LITTLE_GROUP 2 1 1", ok_op, "IR: 1", ok_op},
         " => The representation block needs 4 lines after its header: the input ends after 3"},
    };
    for (const Bad_Block& c : cases) {
        // The error flag is global: left up by the case before, it would let a block that is
        // wrongly accepted pass the first check.
        mod_symtrove::reset_analysis_state();
        read_block(c.lines);
        EXPECT_TRUE(err_symtrove) << c.what;
        EXPECT_EQ(err_symtrove_mess, c.message) << c.what;
        // A refused block must leave the operator count at zero, even where a valid operator line
        // came before the bad one, so that a half-read group cannot pass for a complete one.
        EXPECT_EQ(kp::ngk, 0) << c.what;
    }
}

TEST_F(Irrep_Input, GivenSpaceGroupSetsTheLatticeLetter) {
    zcs::spaceg = "C 2/c";
    mod_symtrove::given_case_space_group("SPGR C 2/c");
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(mod_symtrove::lat_type, 'C');
    EXPECT_EQ(listing(), " => Symbol of the     Lattice: C\n");
}

TEST_F(Irrep_Input, GivenSpaceGroupWarnsWhenTheLetterDiffersFromTheSymbol) {
    // The first character of this text is the digit 1, which differs from the lattice letter P
    // found for the group. That is enough for the warning, but it is no error and the flag stays
    // down.
    zcs::spaceg = "14";  // P 21/c by its number
    mod_symtrove::given_case_space_group("SPGR 14");
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(listing(), " => Symbol of the     Lattice: P\n"
                         " => WARNING! Lattice different from the first letter of the Space Group symbol \n");
}

TEST_F(Irrep_Input, AGivenSpaceGroupThatCannotBeBuiltStopsTheRun) {
    zcs::spaceg = "Q 9/k";
    mod_symtrove::given_case_space_group("SPGR Q 9/k");
    EXPECT_TRUE(err_symtrove);
    // The builder's message for a text that is neither a tabulated symbol nor a Hall symbol.
    EXPECT_EQ(err_symtrove_mess,
              " => The space group cannot be built (Neither a tabulated setting nor a Hall symbol: Q 9/k) on the line: "
              "SPGR Q 9/k");
    // The lattice line must not appear when no group could be built.
    EXPECT_EQ(listing(), "");
}

TEST_F(Irrep_Input, ComputesTheIrrepsOfPMinus1AtGamma) {
    zcs::spaceg = "P -1";
    mod_symtrove::computed_representations("GM   ", "SPGR P -1");
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(kp::ngk, 2);
    EXPECT_EQ(kp::nreps, 2);
    EXPECT_EQ(mod_symtrove::lat_type, 'P');
    // bz is true when k and -k are equivalent, which holds trivially at k = 0; vk is not set here
    // and keeps the zero of the reset.
    EXPECT_TRUE(symmetry_var::bz);
    EXPECT_EQ(mod_symtrove::gk.ngk, 2);
    // Characters of the point group -1: one irrep even, one odd under the inversion.
    EXPECT_NEAR(kp::chr(0, 1) * kp::chr(1, 1), -1.0f, 1e-5f);
    // The product above is tested because the order of the two computed irreps is left open: 1
    // times -1 is -1 either way round. At the identity a one-dimensional irrep has the character
    // 1.
    EXPECT_NEAR(kp::chr(0, 0), 1.0f, 1e-5f);
    const std::string text = listing();
    EXPECT_TRUE(text.starts_with(" => The representations of Gk will be calculated \n"));
    EXPECT_NE(text.find("\n\n\n => Alternative evaluation of the propagation vector group. \n"
                        "    The ordering of the symmetry operators may be different \n"
                        "    than the sequence numbering given above                 \n"
                        "    --------------------------------------------------------\n"),
              std::string::npos);
    EXPECT_NE(text.find(" => Number of elements of G_k:    2\n"), std::string::npos);
}

TEST_F(Irrep_Input, ComputesFromTheGeneratorsAloneWhenNoSymbolIsGiven) {
    symmetry_var::gen_read = true;
    symmetry_var::list_gen = "-x,-y,-z";
    // The inversion turns k into (-1/2,0,0), which differs from k by the whole vector (1,0,0). It
    // therefore stays in the group of k, which is why two operators are expected.
    symmetry_var::vk = {0.5f, 0.0f, 0.0f};
    mod_symtrove::computed_representations("X   ", "GEN -x,-y,-z");
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(kp::ngk, 2);
    EXPECT_EQ(kp::nreps, 2);
    EXPECT_TRUE(symmetry_var::bz);  // (1/2,0,0) is equivalent to its opposite
}

TEST_F(Irrep_Input, AGroupZaksMethodCannotBuildStopsTheRun) {
    zcs::spaceg = "Q 9/k";
    mod_symtrove::computed_representations("GM   ", "SPGR Q 9/k");
    EXPECT_TRUE(err_symtrove);
    // The failure has to show in both places: the flag of the irrep tables and the program's own
    // flag, whose message quotes the input line.
    EXPECT_TRUE(kp::err_karep);
    EXPECT_EQ(err_symtrove_mess,
              " => The space group cannot be built (Neither a tabulated setting nor a Hall symbol: Q 9/k) on the line: "
              "SPGR Q 9/k");
}

TEST_F(Irrep_Input, CompletesTheFullGroupIrrepsOfABlock) {
    const std::vector<std::string> lines{"SPGR P -1",         "FULL_GROUP_IR    2   2  1  1",
                                         "SG_SYMM: x,y,z",    "IRREPR#1(GM1+):    1",
                                         "IRREPR#2(GM1-):    1", "SG_SYMM: -x,-y,-z",
                                         "IRREPR#1(GM1+):    1", "IRREPR#2(GM1-):   -1"};
    read_block(lines);
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    // The block reader is called directly here, so the test sets these flags itself. With
    // full_irreps the listing speaks of the space group G; with iso_read alone, as in the next
    // test, it speaks of Gk.
    kp::iso_read = kp::full_irreps = true;
    zcs::spaceg = "P -1";
    mod_symtrove::complete_given_case("GM   ");
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    // The names are those in the brackets of the IRREPR# lines.
    EXPECT_EQ(kp::iso_names[0], "GM1+");
    EXPECT_EQ(kp::iso_names[1], "GM1-");
    EXPECT_TRUE(symmetry_var::bz);
    const std::string text = listing();
    EXPECT_TRUE(text.starts_with(
        " => The full representations of the space group are read from the input file \n"
        "    Normally they have been read from the Physically Irreducible Representations database: PIR_data.txt\n"
        "    Tables of physically irreducible representations, 2011 version (2013)\n"));
    EXPECT_NE(text.find(" => Number of elements of G:    2\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\n => Full Irreps of the space group or those of the extended little group will be "
                               "used\n    The number of symmetry operators used for decomposition formula and "
                               "projection operators is:  2\n"));
}

TEST_F(Irrep_Input, NamesTheOriginOfAHandWrittenBlock) {
    read_block(two_real_irreps);
    kp::iso_read = true;
    zcs::spaceg = "P -1";
    mod_symtrove::complete_given_case("GM   ");
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_TRUE(listing().starts_with(" => The representations of Gk are read from the input file \n"));
}

// The same block is read without error in the first test. It is the completion that needs the
// group and refuses when spaceg is empty.
TEST_F(Irrep_Input, ABlockWithoutSpaceGroupIsRefused) {
    read_block(two_real_irreps);
    mod_symtrove::complete_given_case("GM   ");
    EXPECT_TRUE(err_symtrove);
    EXPECT_EQ(err_symtrove_mess, " => The representations of the input need the space group of a SPGR line");
}

}  // namespace
