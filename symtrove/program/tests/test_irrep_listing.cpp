/*
 * Checks write_irreps, which brings operators and irreps to a standard form and lists them. A test
 * loads operators and matrix elements, split into modulus and phase, into the tables of
 * karep_proc, calls write_irreps, and looks at both results: the tables changed in place
 * (translations, phases, characters) and the text written. Phases are fractions of 2 pi
 * throughout. The listing has fixed columns, so many expectations count blanks, and the helpers of
 * the fixture pick single lines out of the text. The tables and switches are global and are reset
 * before a test loads its own data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/operator_labels.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/space_group_record.hpp"
#include "symtrove/program/irrep_listing.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace {

namespace kp = karep_proc;
namespace zcs = zorb_crystallographic_symmetry;

// One element of an irrep matrix: modulus and phase in turns.
struct Entry {
    // May be negative: the element -1 can be given as modulus -1 with phase 0 or as modulus 1 with
    // phase 0.5, and both are to be written the same way.
    float modulus;
    // A fraction of 2 pi, so 0.25 stands for i. Values outside [0,1) may be loaded; write_irreps
    // brings them into that interval.
    float phase;
};

class Irrep_Listing : public ::testing::Test {
protected:
    void SetUp() override {
        mod_symtrove::reset_analysis_state();
        mod_symtrove::set_units(&listing_, nullptr, nullptr);
        zcs::hexa = false;
        zorb_math_general::set_epsg_sp(0.002f);
    }
    void TearDown() override {
        mod_symtrove::set_units(nullptr, nullptr, nullptr);
        zorb_math_general::set_epsg_default();
    }

    // Loads rotations, translations and names, and sets the operator count to match. The texts in
    // symm_symb are left alone: write_irreps makes them from the reduced operators, and the tests
    // check that.
    static void set_operators(const std::vector<std::string>& triplets) {
        kp::ngk = static_cast<int>(triplets.size());
        for (std::size_t g = 0; g < triplets.size(); ++g) {
            zcs::read_xsym(triplets[g], 0, kp::ir[g], &kp::t[g]);
            kp::names[g] = kp::operator_name(static_cast<int>(g) + 1);
        }
    }
    // One-dimensional irreps: entries[r][g] is the element of irrep r at operator g.
    static void set_one_dimensional(const std::vector<std::vector<Entry>>& entries) {
        // Sets the number of irreps and their dimensions as well, so tests with larger matrices
        // fill the tables by hand instead. An inner list should have one entry for each operator
        // loaded.
        kp::nreps = static_cast<int>(entries.size());
        for (std::size_t r = 0; r < entries.size(); ++r) {
            kp::idim[r] = 1;
            for (std::size_t g = 0; g < entries[r].size(); ++g) {
                kp::repr(0, 0, static_cast<int>(r), static_cast<int>(g)) = entries[r][g].modulus;
                kp::repi(0, 0, static_cast<int>(r), static_cast<int>(g)) = entries[r][g].phase;
            }
        }
    }
    std::string listing() const { return listing_.str(); }
    void clear_listing() { listing_.str(""); }
    // Splits the listing at its newlines; a blank line is kept as an empty string, so neighbouring
    // lines stay neighbours.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(listing_.str());
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // The line after the first that starts with head.
    std::string line_after(const std::string& head) const {
        const std::vector<std::string> all = lines();
        // The loop stops one short of the end because the last line has nothing after it.
        for (std::size_t i = 0; i + 1 < all.size(); ++i)
            if (all[i].starts_with(head)) return all[i + 1];
        // A missing head comes back as text, so a failed comparison shows which line was not
        // found.
        return "(no line " + head + ")";
    }
    // The matches keep the order of the listing, which the tests of the phase names rely on when
    // they index the result.
    std::vector<std::string> lines_starting(const std::string& head) const {
        std::vector<std::string> out;
        for (const std::string& line : lines())
            if (line.starts_with(head)) out.push_back(line);
        return out;
    }

private:
    std::ostringstream listing_;
};

// P2_1 at Y = (0,1/2,0): the screw axis given with the translation -1/2. The
// irreps of G_k have the elements 1 and +-i at {2|0,-1/2,0}; reducing the
// translation by +1 along b multiplies the matrix by exp(2 pi i k.(0,1,0)) =
// -1, so i becomes -i (phase 1/4 + 1/2) and -i becomes i (3/4 + 1/2 -> 1/4).
TEST_F(Irrep_Listing, ReducesTranslationsAndCorrectsThePhases) {
    symmetry_var::vk = {0.0f, 0.5f, 0.0f};
    set_operators({"x,y,z", "-x,y-1/2,-z"});
    set_one_dimensional({{{1, 0}, {1, 0.25f}}, {{1, 0}, {1, 0.75f}}});
    mod_symtrove::write_irreps();
    // -1/2 lies below zero and gets +1, which gives 1/2.
    EXPECT_FLOAT_EQ(kp::t[1][1], 0.5f);
    EXPECT_FLOAT_EQ(kp::ph[0], 0.0f);
    // ph holds k times the shift: 0.5 x 1 = 0.5. It is added to the phases at this operator, so
    // 0.25 becomes 0.75, and 0.75 becomes 1.25, which is brought back to 0.25. The identity needs
    // no shift and keeps its phase.
    EXPECT_FLOAT_EQ(kp::ph[1], 0.5f);
    EXPECT_FLOAT_EQ(kp::repi(0, 0, 0, 1), 0.75f);
    EXPECT_FLOAT_EQ(kp::repi(0, 0, 1, 1), 0.25f);
    EXPECT_FLOAT_EQ(kp::repi(0, 0, 0, 0), 0.0f);
    EXPECT_EQ(symmetry_var::symm_symb[1], "-x,y+1/2,-z");
    // The identity and the twofold axis are both proper rotations, so both determinants are 1.
    EXPECT_EQ(symmetry_var::idet[0], 1);
    EXPECT_EQ(symmetry_var::idet[1], 1);
    // chr and chi are the real and imaginary parts of the character, taken after the correction:
    // the phase 0.75 gives -i and the phase 0.25 gives i.
    EXPECT_NEAR(kp::chr(0, 1), 0.0f, 1e-6f);
    EXPECT_NEAR(kp::chi(0, 1), -1.0f, 1e-6f);
    EXPECT_NEAR(kp::chi(1, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(kp::chr(1, 0), 1.0f, 1e-6f);
}

TEST_F(Irrep_Listing, ATranslationOfExactlyOneBecomesZero) {
    symmetry_var::vk = {0.0f, 0.5f, 0.0f};
    set_operators({"x,y+1,z", "x,y-1/4,z"});
    set_one_dimensional({{{1, 0}, {1, 0}}});
    mod_symtrove::write_irreps();
    EXPECT_FLOAT_EQ(kp::t[0][1], 0.0f);
    EXPECT_FLOAT_EQ(kp::ph[0], -0.5f);
    EXPECT_FLOAT_EQ(kp::t[1][1], 0.75f);
    EXPECT_FLOAT_EQ(kp::ph[1], 0.5f);
    EXPECT_FLOAT_EQ(kp::repi(0, 0, 0, 0), 0.5f);  // -0.5 + 10 brought into [0,1)
    // Modulus 1 at the phase 0.5 is -1, so the character shows the corrected matrix and not the
    // one loaded.
    EXPECT_FLOAT_EQ(kp::chr(0, 0), -1.0f);
}

TEST_F(Irrep_Listing, AtGammaThePhasesAreOnlyBroughtIntoTheUnitInterval) {
    // The translations are shifted by 1 and 2, but with k = 0 the correcting phase is zero
    // whatever the shift. The loaded phase -0.75 changes only by a whole turn, to 0.25.
    set_operators({"x-1,y,z-2"});
    set_one_dimensional({{{1, -0.75f}}});
    mod_symtrove::write_irreps();
    EXPECT_FLOAT_EQ(kp::ph[0], 0.0f);
    EXPECT_FLOAT_EQ(kp::repi(0, 0, 0, 0), 0.25f);
    EXPECT_EQ(symmetry_var::symm_symb[0], "x,y,z");
}

// Written by hand from the layout: P-1 at k = 0, short listing, the trivial
// irrep and the one odd under the inversion (computed irreps).
TEST_F(Irrep_Listing, ListsPMinus1AtGammaToTheColumn) {
    // The short listing leaves out the operators with their matrices, so the symbolic table
    // follows directly on the dimensions.
    symmetry_var::long_output = false;
    set_operators({"x,y,z", "-x,-y,-z"});
    set_one_dimensional({{{1, 0}, {1, 0}}, {{1, 0}, {-1, 0}}});
    mod_symtrove::write_irreps();
    // 25 dashes for the irrep column and 25 for each of the two operators; the test with 48
    // operators expects 25 x 49 by the same rule.
    const std::string dashes(75, '-');
    const std::string expected_head =
        "\n"
        " ---------------------------------------------------------- \n"
        " => Number of elements of G_k:    2\n"
        " => Number of irreducible representations of G_k:    2\n"
        " => Dimensions of Ir(reps):   1  1\n"
        "\n\n"
        "    =============================================================================\n"
        "    Writing of Irreps matrices in symbolic form:  Module:Phase (fractions of 2pi)\n"
        "    Numeric values of symbols a,b,c,d, ... are given at the end of the table     \n"
        "    =============================================================================\n"
        "   \n"
        "   In this section the translations associated to Seitz symbols are simplified as\n"
        "      1/2  1/3  2/3  1/4  3/4  1/6  5/6  1/8  3/8  5/8  7/8  \n"
        "        p    q    r    s    t    u    v    w    x    y    z  \n"
        "   \n"
        "   The rotational part of Seitz symbols contains information about the orientation as \n"
        "   defined in Kovalev. The international symbols may be truncated (for format reasons) in\n"
        "   the table below. The complete international symbols can be found in the previous list.\n"
        "   Symmetry elements are reduced to the standard form (positive translations < 1) \n"
        "   The matrices of IRreps have been multiplied by the appropriate phase factor\n"
        "\n" +
        dashes + "\n  Ireps                 Symmetry operators ->\n";
    // The two label lines follow (their texts come from the Seitz symbols).
    const std::string expected_tail =
        "    v" + std::string(17, ' ') + "Symm( 1)" + std::string(18, ' ') + "Symm( 2)" + std::string(7, ' ') + "\n" +
        dashes + "\n\n\n   IRrep( 1):" + std::string(11, ' ') + "1" + std::string(25, ' ') + "1\n\n\n   IRrep( 2):" +
        std::string(11, ' ') + "1" + std::string(24, ' ') +
        "-1\n"
        " \n \n"
        " --------------------------------------------------------------\n"
        " List of constants and phase factors defined in the above table\n"
        " --------------------------------------------------------------\n"
        " \n"
        " The propagation vector is k=( 0.00000, 0.00000, 0.00000)\n";
    const std::string text = listing();
    ASSERT_TRUE(text.starts_with(expected_head)) << text;
    ASSERT_TRUE(text.ends_with(expected_tail)) << text;
    // Head and tail are fixed texts, so what is left between them must be the two label lines.
    // Their words come from the symmetry library, and just the widths and the starts are checked.
    const std::string labels = text.substr(expected_head.size(), text.size() - expected_head.size() - expected_tail.size());
    const std::size_t break_at = labels.find('\n');
    ASSERT_NE(break_at, std::string::npos);
    EXPECT_EQ(break_at, 23u + 2 * 26) << labels;                       // ITSYM columns
    // Taking off the first line, the newline after it and the newline at the end leaves the length
    // of the second line.
    EXPECT_EQ(labels.size() - break_at - 2, 10u + 2 * 26) << labels;   // Seitz columns
    EXPECT_TRUE(labels.starts_with("    v                  "));
    EXPECT_TRUE(labels.substr(break_at + 1).starts_with("    v     "));
}

// long_output is not set here: the reset leaves it on, and the tests of the short listing switch
// it off themselves.
TEST_F(Irrep_Listing, ListsTheOperatorsAndTheirMatricesInTheLongListing) {
    symmetry_var::vk = {0.0f, 0.5f, 0.0f};
    set_operators({"x,y,z", "-x,y-1/2,-z"});
    set_one_dimensional({{{1, 0}, {1, 0.25f}}});
    kp::iso_names[0] = "Y1";
    mod_symtrove::write_irreps();
    const std::vector<std::string> operator_lines = lines_starting(" -> SYMM_K(");
    ASSERT_EQ(operator_lines.size(), 2u);
    // get_symkov's text of the twofold axis along b, padded to 30.
    std::string symcod = zcs::get_symkov(kp::ir[1]);
    symcod.resize(30, ' ');
    // The operator is shown after the reduction. Its 11 characters and the 14 blanks make a field
    // of 25.
    EXPECT_TRUE(operator_lines[1].starts_with(" -> SYMM_K( 2):  -x,y+1/2,-z" + std::string(14, ' ') + ": " + symcod +
                                              "  Int. symbol: "))
        << operator_lines[1];
    EXPECT_EQ(line_after(" -> SYMM_K( 2)"), "    Phase factor for correcting input data:  0.5000");
    const std::vector<std::string> headings = lines_starting("    Matrix of IRrep( 1):  Y1");
    // The matrix is listed once for each of the two operators.
    EXPECT_EQ(headings.size(), 2u);
    EXPECT_EQ(line_after("    Phase factor for correcting input data:  0.5000"), "    Matrix of IRrep( 1):  Y1");
    // The loaded phase 1/4 plus the correction 1/2 is 3/4, so the second operator shows -i and the
    // identity does not.
    EXPECT_EQ(lines_starting(std::string(20, ' ') + " -i ").size(), 1u);
    EXPECT_NE(listing().find(" => Symmetry elements of G_k and irreps:\n"
                             "    Symmetry elements reduced to the standard form (positive translations < 1) \n"
                             "    The matrices of IRreps have been multiplied by the appropriate phase factor\n\n"),
              std::string::npos);
}

struct Numeric_Case {
    Entry element;
    const char* text;
};

TEST_F(Irrep_Listing, WritesTheNumericTextsOfTheElements) {
    const double root2 = std::sqrt(2.0);
    // An element of modulus m and phase p is written as m cos(2 pi p) + i m sin(2 pi p). The
    // modulus 1.4142 at 7/8 gives 1 - i and 2 at 1/4 gives 2i. Whole parts have no decimals and a
    // factor 1 before i is dropped; otherwise four decimals are written. A zero imaginary part is
    // left out, but a zero real part stays when the imaginary part is a fraction.
    const std::vector<Numeric_Case> cases{
        {{1, 0}, " 1"},
        {{-1, 0}, "-1"},
        {{1, 0.5f}, "-1"},
        {{0, 0}, " 0"},
        {{0.5f, 0}, " 0.5000"},
        {{1, 0.25f}, " i"},
        {{1, 0.75f}, "-i"},
        {{static_cast<float>(root2), 0.875f}, " 1-i"},
        {{2, 0.25f}, " 2i"},
        {{1, 1.0f / 3}, "-0.5000+0.8660i"},
        {{1, 5.0f / 6}, " 0.5000-0.8660i"},
        // An integer real part with a fractional imaginary part keeps its decimals.
        {{0.5f, 0.25f}, " 0.0000+0.5000i"},
    };
    set_operators({"x,y,z"});
    std::vector<std::vector<Entry>> irreps;
    // Each element becomes an irrep of its own at a single operator, so one call of write_irreps
    // covers the whole list.
    for (const Numeric_Case& c : cases) irreps.push_back({c.element});
    set_one_dimensional(irreps);
    mod_symtrove::write_irreps();
    for (std::size_t r = 0; r < cases.size(); ++r) {
        // The irrep number is two characters wide and r counts from zero, so the padding blank is
        // needed up to r = 8, irrep 9.
        const std::string head = "    Matrix of IRrep(" + std::string(r < 9 ? " " : "") + std::to_string(r + 1) + "):";
        EXPECT_EQ(line_after(head), std::string(20, ' ') + " " + cases[r].text + " ") << r + 1;
    }
}

// The 20 blanks counted as one item, and three items for each column (blank, text, blank), make 1
// + 6 x 3 = 19 for six columns, so the seventh column falls on a new line.
TEST_F(Irrep_Listing, WrapsLongMatrixRowsAfterNineteenItems) {
    set_operators({"x,y,z"});
    kp::nreps = 1;
    kp::idim[0] = 7;
    for (int i = 0; i < 7; ++i) kp::repr(i, i, 0, 0) = 1.0f;
    mod_symtrove::write_irreps();
    // Row 1: the 20 blanks and six columns, then the seventh on its own line.
    EXPECT_EQ(line_after("    Matrix of IRrep( 1):"), std::string(20, ' ') + "  1   0   0   0   0   0 ");
    const std::vector<std::string> all = lines();
    // The seventh column of each row on a line of its own.
    EXPECT_EQ(std::count(all.begin(), all.end(), "  0 "), 6);
    // The last column of the 7 by 7 unit matrix has six zeros and a single one, which accounts for
    // the seven short lines.
    EXPECT_EQ(std::count(all.begin(), all.end(), "  1 "), 1);
    // The character is the trace of the matrix, seven ones.
    EXPECT_FLOAT_EQ(kp::chr(0, 0), 7.0f);
}

// Phases met in the order 1/4, 1/3, 5/6, 3/4: " i" takes the place of the
// letter a, 5/6 is minus the phase 1/3 and 3/4 is -i.
TEST_F(Irrep_Listing, NamesThePhasesByTheirPlaceInTheTable) {
    // Four copies of the identity serve as carriers for four phases: with no translation to
    // reduce, the phases reach the table unchanged.
    set_operators({"x,y,z", "x,y,z", "x,y,z", "x,y,z"});
    set_one_dimensional({{{1, 0.25f}, {1, 1.0f / 3}, {1, 5.0f / 6}, {1, 0.75f}}});
    mod_symtrove::write_irreps();
    const std::vector<std::string> factors = lines_starting("  Phase factor: ");
    ASSERT_EQ(factors.size(), 4u);
    EXPECT_EQ(factors[0],
              "  Phase factor:  i = exp{2.pi.i. 0.25000} = ( 0.00000, 1.00000)     Exponent(fraction 2pi) = 1/4");
    EXPECT_EQ(factors[1],
              "  Phase factor:  b = exp{2.pi.i. 0.33333} = (-0.50000, 0.86603)     Exponent(fraction 2pi) = 1/3");
    EXPECT_EQ(factors[2],
              "  Phase factor: -b = exp{2.pi.i. 0.83333} = ( 0.50000,-0.86603)     Exponent(fraction 2pi) = 5/6");
    EXPECT_TRUE(factors[3].starts_with("  Phase factor: -i = exp{2.pi.i. 0.75000} = ")) << factors[3];
    // Each 24-character field shows the symbol right-aligned in 12.
    EXPECT_EQ(lines_starting("   IRrep( 1):")[0], "   IRrep( 1):" + std::string(10, ' ') + " i" + std::string(24, ' ') +
                                                      " b" + std::string(24, ' ') + "-b" + std::string(24, ' ') + "-i");
}

// Counterpart to the test above: the first phase is not 1/4, so the letter a is given out. The
// element 1 has the phase 0 and needs no symbol, which leaves a single phase factor in the list.
TEST_F(Irrep_Listing, TheFirstPhaseNamedIsA) {
    set_operators({"x,y,z", "x,y,z"});
    set_one_dimensional({{{1, 0}, {1, 0.1f}}});
    mod_symtrove::write_irreps();
    EXPECT_EQ(lines_starting("   IRrep( 1):")[0], "   IRrep( 1):" + std::string(11, ' ') + "1" + std::string(25, ' ') + "a");
    const std::vector<std::string> factors = lines_starting("  Phase factor: ");
    ASSERT_EQ(factors.size(), 1u);
    EXPECT_TRUE(factors[0].starts_with("  Phase factor:  a = exp{2.pi.i. 0.10000} = ")) << factors[0];
    EXPECT_TRUE(factors[0].ends_with("Exponent(fraction 2pi) = 1/10")) << factors[0];
}

TEST_F(Irrep_Listing, PhasesEitherSideOfZeroAreOnePhase) {
    set_operators({"x,y,z", "x,y,z"});
    set_one_dimensional({{{1, 0.9996f}, {1, 0.0004f}}});
    mod_symtrove::write_irreps();
    EXPECT_EQ(lines_starting("  Phase factor: ").size(), 1u);
}

TEST_F(Irrep_Listing, NamesPhasesBeyondTheTwentyLetters) {
    std::vector<std::string> ops(22, "x,y,z");
    std::vector<Entry> row;
    // The phases run from 0.005 to 0.425 in steps of 0.02. Below 1/2 none is minus another one,
    // and the two nearest to 1/4 are 0.245 and 0.265, so none is written as i and 22 separate
    // names are needed.
    for (int g = 0; g < 22; ++g) row.push_back({1, 0.005f + 0.02f * static_cast<float>(g)});  // below 1/2, none at 1/4
    set_operators(ops);
    set_one_dimensional({row});
    mod_symtrove::write_irreps();
    const std::vector<std::string> factors = lines_starting("  Phase factor: ");
    ASSERT_EQ(factors.size(), 22u);
    // This is the twentieth name and the last single letter. After it the letters start again from
    // a with a 2 behind them, so the names stay distinct.
    EXPECT_TRUE(factors[19].starts_with("  Phase factor:  w = ")) << factors[19];
    EXPECT_TRUE(factors[20].starts_with("  Phase factor:  a2 = ")) << factors[20];
    EXPECT_TRUE(factors[21].starts_with("  Phase factor:  b2 = ")) << factors[21];
}

TEST_F(Irrep_Listing, ShowsRealAndComplexElementsOfLargerIrrepsInTheirFields) {
    // Dimension 2: fields of 12, integers and symbols in 6; dimension 3:
    // fields of 8, a modulus that is no integer with its phase symbol.
    set_operators({"x,y,z"});
    // The tables are filled by hand because the matrices are larger than one by one. The values
    // serve the layout alone: at the identity a real irrep would have the unit matrix.
    kp::nreps = 2;
    kp::idim[0] = 2;
    kp::repr(0, 0, 0, 0) = -0.5f;
    kp::repr(0, 1, 0, 0) = 0.866f;
    kp::repr(1, 0, 0, 0) = 1.0f;
    kp::repr(1, 1, 0, 0) = -1.0f;
    kp::idim[1] = 3;
    kp::repr(0, 0, 1, 0) = 0.5f;
    // Modulus 0.5 is no integer and is written before the symbol, as 0.5: a. The last diagonal
    // element has the same phase with modulus 1 and shows the bare a.
    kp::repi(0, 0, 1, 0) = 1.0f / 3;
    kp::repr(1, 1, 1, 0) = 1.0f;
    kp::repr(2, 2, 1, 0) = 1.0f;
    kp::repi(2, 2, 1, 0) = 1.0f / 3;
    mod_symtrove::write_irreps();
    const std::vector<std::string> all = lines();
    // Just the first row of a matrix carries the irrep's head; the rows below start with 13
    // blanks. They are therefore found by their place after the head line.
    std::size_t first = 0;
    while (first < all.size() && !all[first].starts_with("   IRrep( 1):")) ++first;
    // Both rows are indexed below, so the test must stop here if the head or the line after it is
    // missing.
    ASSERT_LT(first + 1, all.size());
    EXPECT_EQ(all[first], "   IRrep( 1):-0.500       0.866");
    EXPECT_EQ(all[first + 1], std::string(13, ' ') + "     1          -1");
    const std::vector<std::string> second = lines_starting("   IRrep( 2):");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], "   IRrep( 2): 0.5: a    0       0");
    EXPECT_NE(listing().find("\n" + std::string(13, ' ') + "   0       1       0\n" + std::string(13, ' ') +
                             "   0       0       a\n"),
              std::string::npos);
}

TEST_F(Irrep_Listing, ATextWiderThanItsFieldIsWrittenWhole) {
    // Dimension 4: fields of 6, and modulus, colon and symbol take 7.
    set_operators({"x,y,z"});
    kp::nreps = 1;
    kp::idim[0] = 4;
    kp::repr(0, 0, 0, 0) = 0.5f;
    kp::repi(0, 0, 0, 0) = 1.0f / 3;
    mod_symtrove::write_irreps();
    // The text of 7 characters overruns its field of 6 and pushes the rest of the row one column
    // to the right; cutting it would lose the phase symbol.
    EXPECT_EQ(lines_starting("   IRrep( 1):")[0], "   IRrep( 1): 0.5: a  0     0     0");
}

TEST_F(Irrep_Listing, ReadIrrepsStartTheirRowWithNumberAndName) {
    kp::iso_read = true;
    set_operators({"x,y,z"});
    set_one_dimensional({{{1, 0}}});
    kp::iso_names[0] = "GM1+";
    mod_symtrove::write_irreps();
    // Number, name and blanks fill the same 13 characters as the usual head, so the columns of the
    // table do not move.
    EXPECT_EQ(lines_starting(" 1 GM1+")[0], " 1 GM1+      " + std::string(11, ' ') + "1");
}

// The extended group takes precedence: with both switches on, the lines speak of G_(k,-k), and
// with full_irreps alone of G. The wording with neither switch, G_k, is checked in the listing of
// P-1 above.
TEST_F(Irrep_Listing, CountLinesFollowTheKindOfIrreps) {
    struct Case {
        bool extended, full;
        const char* operators;
        const char* irreps;
    };
    const std::vector<Case> cases{
        {true, true, " => Number of elements of G_(k,-k):    1",
         " => Number of physically irreducible representations of G_(k,-k):    1"},
        {false, true, " => Number of elements of G:    1",
         " => Number of full physically irreducible representations of G:    1"},
    };
    for (const Case& c : cases) {
        // Running the set-up again clears the tables and switches of the case before.
        SetUp();
        // The stream still holds the text of the case before, and line_after takes the first
        // match, so without this the second case would be checked against the first one's lines.
        clear_listing();
        kp::extended_little_group = c.extended;
        kp::full_irreps = c.full;
        set_operators({"x,y,z"});
        set_one_dimensional({{{1, 0}}});
        mod_symtrove::write_irreps();
        EXPECT_EQ(line_after(" ----------------------------------------------------------"), c.operators);
        EXPECT_EQ(line_after(c.operators), c.irreps);
    }
}

// One irrep of dimension 6 is enough to drop the table for the whole group, the one-dimensional
// irrep included.
TEST_F(Irrep_Listing, ADimensionAboveFiveSkipsTheSymbolicTable) {
    symmetry_var::long_output = false;
    set_operators({"x,y,z"});
    kp::nreps = 2;
    kp::idim[0] = 1;
    kp::repr(0, 0, 0, 0) = 1.0f;
    kp::idim[1] = 6;
    for (int i = 0; i < 6; ++i) kp::repr(i, i, 1, 0) = 1.0f;
    mod_symtrove::write_irreps();
    EXPECT_TRUE(listing().ends_with(
        " => Dimensions of Ir(reps):   1  6\n"
        "    Writing of Irreps matrices in symbolic form skiped: Dimensions equal or higher than 6\n"));
    // Skipping the table must not skip the characters: they are expected for both irreps, 6 and 1.
    EXPECT_FLOAT_EQ(kp::chr(1, 0), 6.0f);
    EXPECT_FLOAT_EQ(kp::chr(0, 0), 1.0f);
}

// One irrep is loaded, so the entry at index 5 lies beyond nreps. The largest dimension must be
// sought among the irreps held, or this 8 would suppress the table.
TEST_F(Irrep_Listing, DimensionsOfIrrepsNoLongerHeldDoNotSkipTheTable) {
    set_operators({"x,y,z"});
    set_one_dimensional({{{1, 0}}});
    kp::idim[5] = 8;  // left from an earlier group
    mod_symtrove::write_irreps();
    EXPECT_EQ(lines_starting("    Writing of Irreps matrices in symbolic form skiped").size(), 0u);
    EXPECT_EQ(lines_starting("   IRrep( 1):").size(), 1u);
}

// 48 is the order of the largest crystallographic point group and the most operators the block
// reader accepts, so this is the widest row the table has to take.
TEST_F(Irrep_Listing, RowsOfFortyEightOperatorsAreWrittenWhole) {
    symmetry_var::long_output = false;
    set_operators(std::vector<std::string>(48, "x,y,z"));
    std::vector<Entry> row(48, Entry{1, 0});
    set_one_dimensional({row});
    mod_symtrove::write_irreps();
    const std::string first = lines_starting("   IRrep( 1):")[0];
    // 13 characters of head, 47 steps of 26 to the last field and 12 up to its right-aligned
    // symbol make 1247, with no blanks after it.
    EXPECT_EQ(first.size(), 13u + 47 * 26 + 12);
    EXPECT_EQ(first.back(), '1');
    // One line of dashes stands above the operator labels and one below them.
    EXPECT_EQ(lines_starting(std::string(25 * 49, '-')).size(), 2u);
}

}  // namespace
