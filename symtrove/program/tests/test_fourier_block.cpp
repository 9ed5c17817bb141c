#include <gtest/gtest.h>

#include <complex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "orbilab/mathematics/tolerances.hpp"
#include "symtrove/program/fourier_block.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"

namespace {

using orbilab::complex_sp;
using orbilab::Matrix;

// One component of a basis function: atom j (from 0), axis q, function n.
struct Entry {
    int atom;
    int axis;
    int function;
    complex_sp value;
};

class FourierBlock : public ::testing::Test {
protected:
    void SetUp() override {
        mod_symtrove::reset_analysis_state();
        for (auto* out : {&listing_, &block_, &terminal_}) out->str("");
        mod_symtrove::set_units(&listing_, &block_, &terminal_);
        zorb_math_general::set_epsg_sp(0.002f);
        mod_symtrove::lat_type = 'P';
    }
    void TearDown() override {
        mod_symtrove::set_units(nullptr, nullptr, nullptr);
        zorb_math_general::set_epsg_default();
    }

    // A site of the given number of atoms: atom j is Fe_<j+1> at (j/10, 0, 0),
    // made by the operator of the given texts (x,y,z when none is given).
    static void make_site(int points, std::vector<std::string> operators = {}) {
        symmetry_var::Site site;
        site.mult = points;
        for (int j = 0; j < points; ++j) {
            site.x.push_back({0.1f * static_cast<float>(j), 0.0f, 0.0f});
            site.atom.push_back(fmt::format("Fe_{}", j + 1));
            site.symms.push_back(j < static_cast<int>(operators.size()) ? operators[static_cast<std::size_t>(j)]
                                                                        : "x,y,z");
            site.symstr.push_back("(" + site.symms.back() + ")");
        }
        symmetry_var::sites = {site};
    }

    static Matrix<complex_sp> functions(int points, int count, const std::vector<Entry>& entries) {
        Matrix<complex_sp> f(3 * points, count);
        for (const auto& e : entries) f(3 * e.atom + e.axis, e.function) = e.value;
        return f;
    }

    void run(int points, int count, const std::vector<Entry>& entries, const std::vector<float>& realnum) {
        mod_symtrove::fourier_coefficients(0, functions(points, count, entries), count, realnum);
    }

    std::vector<std::string> lines(const std::ostringstream& out) const {
        std::vector<std::string> result;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    // The listing lines that give Sk(j), without their seven leading blanks.
    std::vector<std::string> fourier_lines() const {
        std::vector<std::string> result;
        for (const auto& line : lines(listing_))
            if (line.rfind("       Sk(", 0) == 0) result.push_back(line.substr(7));
        return result;
    }
    std::vector<std::string> basis_lines() const {
        std::vector<std::string> result;
        for (const auto& line : lines(block_))
            if (line.rfind("BAS", 0) == 0) result.push_back(line);
        return result;
    }

    std::ostringstream listing_, block_, terminal_;
};

const std::string hint_lines =
    "\n"
    "        To simplify the expressions of the Fourier vector coefficients Sk(j), check combinations of values by "
    "pairs \n"
    "        Usually these real constants are related to k-vector, they can constitute real and/or imaginary parts "
    "of exp{+/-2.pi.i.K.T },\n"
    "        being T the translation associated to a symmetry operator\n"
    "        In many simple cases r0=cos(2.pi.k.t) and r1=sin(2.pi.k.t), etc ...\n"
    "        Look for common factors and conjugation operations to further simplify the expressions \n";

// Two atoms, u = (1,0,0) and (-1,0,0); v = (0,1,0) and (0, 0.5, -0.866025).
// Written by hand from the layout of the block and of the listing.
TEST_F(FourierBlock, BlockAndListingToTheColumn) {
    make_site(2, {"x,y,z", "-x,-y,z"});
    run(2, 2,
        {{0, 0, 0, 1.0f}, {1, 0, 0, -1.0f}, {0, 1, 1, 1.0f}, {1, 1, 1, 0.5f}, {1, 2, 1, -0.866025f}},
        {0.5f, 0.866025f});
    const std::string blanks55(55, ' '), blanks53(53, ' ');
    EXPECT_EQ(block_.str(),
              "\n"
              " ----- Block-of-lines for PCR start just below this line\n"
              "P -1                           <--Space group symbol for hkl generation\n"
              "! Nsym   Cen  Laue Ireps N_Bas \n"
              "     2     1     1    -1     2\n"
              "! Real(0)-Imaginary(1) indicator for Ci\n"
              "  0  0\n"
              "SYMM x,y,z" + blanks55 + "\n"
              "BASR   1  0  0   0  1  0\n"
              "BASI   0  0  0   0  0  0\n"
              "SYMM -x,-y,z" + blanks53 + "\n"
              "BASR  -1  0  0   0.0000  0.5000 -0.8660\n"
              "BASI   0  0  0   0  0  0\n"
              " ----- End-of-block of lines for PCR \n");
    EXPECT_EQ(listing_.str(),
              "\n"
              " ----- The Fourier coefficients are LINEAR COMBINATIONS of Basis Functions: coefficients u,v,w,p,q "
              "....(may be complex!)\n"
              "       \n"
              "       The general expressions of the Fourier coefficients Sk(j) of the atoms non-related \n"
              "       by lattice translations are the following:\n"
              "\n"
              "       SYMM x,y,z" + blanks55 + "   Atom: Fe_1      0.0000  0.0000  0.0000\n"
              "       Sk(1): (u,v,0)\n"
              "\n"
              "       SYMM -x,-y,z" + blanks53 + "   Atom: Fe_2      0.1000  0.0000  0.0000\n"
              "       Sk(2): (-u,r0.v,-r1.v)\n"
              "\n"
              "\n"
              "        Values of real constants r0,r1,...\n"
              "              r0 =   0.500000    r1 =   0.866025\n" + hint_lines);
    EXPECT_FALSE(mod_symtrove::err_symtrove);
}

// The finished texts of Sk(j) of the worked table, one case per row.
TEST_F(FourierBlock, FinishedTextsOfTheWorkedTable) {
    struct Case {
        int count;
        std::vector<Entry> entries;  // all at the last atom of a 3-atom site
        std::vector<float> realnum;
        std::string text;
    };
    const float r0 = 0.7071068f, r1 = 0.3f;
    const complex_sp i(0.0f, 1.0f);
    const std::vector<Case> cases{
        {3, {{2, 0, 0, 1.0f}, {2, 1, 1, 1.0f}, {2, 2, 2, 1.0f}}, {}, "Sk(3): (u,v,w)"},
        {3, {{2, 0, 0, i}, {2, 1, 1, i}, {2, 2, 2, i}}, {}, "Sk(3): (0,0,0)+i.(u,v,w)"},
        {3, {{2, 0, 0, r0 + r1 * i}, {2, 1, 1, -r0 + r1 * i}, {2, 2, 2, r1 * i}}, {r0, r1},
         "Sk(3): r0.(u,-v,0)+i.r1.(u,v,w)"},
        {2, {{2, 0, 0, r0 + r0 * i}, {2, 1, 1, r0 + r0 * i}}, {r0},
         "Sk(3): (r0+i.r0).(u,v,0) = (u,v,0) . exp{ 2.pi.i. 0.1250000}"},
        {2, {{2, 0, 0, r0 - r0 * i}, {2, 1, 1, r0 - r0 * i}}, {r0},
         "Sk(3): (r0-i.r0).(u,v,0) = (u,v,0) . exp{-2.pi.i. 0.1250000}"},
        // When phase_fact gives up on two factored parts, both stay.
        {2, {{2, 0, 0, r0 + r1 * i}, {2, 1, 1, r0 + r1 * i}, {2, 0, 1, r1 * i}}, {r0, r1},
         "Sk(3): r0.(u,v,0)+i.r1.(u+v,v,0)"},
    };
    for (const auto& c : cases) {
        SetUp();
        make_site(3);
        run(3, c.count, c.entries, c.realnum);
        ASSERT_EQ(fourier_lines().size(), 3u);
        EXPECT_EQ(fourier_lines()[0], "Sk(1): (0,0,0)");
        EXPECT_EQ(fourier_lines()[2], c.text);
    }
}

// atan2(0.5, 0.866025) is one twelfth of a turn to six decimals.
TEST_F(FourierBlock, PhaseOfTwoDifferentConstants) {
    make_site(1);
    const complex_sp f(0.866025f, 0.5f);
    run(1, 2, {{0, 0, 0, f}, {0, 1, 1, f}}, {0.866025f, 0.5f});
    ASSERT_EQ(fourier_lines().size(), 1u);
    EXPECT_EQ(fourier_lines()[0].substr(0, 58), "Sk(1): (r0+i.r1).(u,v,0) = (u,v,0) . exp{ 2.pi.i. 0.083333");
    EXPECT_EQ(fourier_lines()[0].substr(59), "}");
}

TEST_F(FourierBlock, TermsOfWholeAndNonWholeParts) {
    struct Case {
        std::vector<complex_sp> parts;  // x, y, z of basis function 1 at the only atom
        std::vector<float> realnum;
        std::string basr, basi, text;
    };
    const std::vector<Case> cases{
        // A group within 0.002 of whole numbers is written as integers.
        {{1.0f, 0.0015f, 0.0f}, {}, "BASR   1  0  0", "BASI   0  0  0", "Sk(1): (u,0,0)"},
        // Whole parts of a non-whole group keep integer multipliers.
        {{complex_sp(0, 1), complex_sp(0, 0.5f), complex_sp(0, -2)}, {0.5f},
         "BASR   0  0  0", "BASI   1.0000  0.5000 -2.0000", "Sk(1): (0,0,0)+i.(u,r0.u,-2u)"},
        // A part that only rounds to zero adds no term (rather than "+0u").
        {{0.5f, 0.0015f, 1.0f}, {0.5f}, "BASR   0.5000  0.0015  1.0000", "BASI   0  0  0",
         "Sk(1): (r0.u,0,u)"},
        // A part of 0.001 or less gives no term but shows in the line.
        {{0.5f, -0.0008f, 0.0f}, {0.5f}, "BASR   0.5000 -0.0008  0.0000", "BASI   0  0  0", "Sk(1): r0.(u,0,0)"},
        // Multipliers of ten and more are written in full.
        {{12.0f, -10.0f, 3.0f}, {}, "BASR  12-10  3", "BASI   0  0  0", "Sk(1): (12u,-10u,3u)"},
    };
    for (const auto& c : cases) {
        SetUp();
        make_site(1);
        std::vector<Entry> entries;
        for (int q = 0; q < 3; ++q) entries.push_back({0, q, 0, c.parts[static_cast<std::size_t>(q)]});
        run(1, 1, entries, c.realnum);
        EXPECT_EQ(basis_lines(), (std::vector<std::string>{c.basr, c.basi})) << c.text;
        ASSERT_EQ(fourier_lines().size(), 1u);
        EXPECT_EQ(fourier_lines()[0], c.text);
    }
}

TEST_F(FourierBlock, NoBasisFunctions) {
    make_site(2);
    run(2, 0, {}, {});
    const auto block = lines(block_);
    ASSERT_EQ(block.size(), 14u);
    EXPECT_EQ(block[4], "     2     1     1    -1     0");
    EXPECT_EQ(block[6], "");
    EXPECT_EQ(basis_lines(), (std::vector<std::string>{"BASR", "BASI", "BASR", "BASI"}));
    EXPECT_EQ(fourier_lines(), (std::vector<std::string>{"Sk(1): (0,0,0)", "Sk(2): (0,0,0)"}));
    EXPECT_EQ(listing_.str().find("Values of real constants"), std::string::npos);
}

TEST_F(FourierBlock, IndicatorLinesHoldNineZeros) {
    make_site(1);
    run(1, 10, {}, {});
    const auto block = lines(block_);
    EXPECT_EQ(block[6], "  0  0  0  0  0  0  0  0  0");
    EXPECT_EQ(block[7], "  0");
    EXPECT_EQ(block[8].substr(0, 5), "SYMM ");
    EXPECT_EQ(block[4], "     1     1     1    -1    10");
}

TEST_F(FourierBlock, ValuesOfElevenConstantsAndShortOutput) {
    symmetry_var::long_output = false;
    make_site(1);
    std::vector<Entry> entries;
    std::vector<float> realnum;
    for (int n = 0; n < 11; ++n) {
        realnum.push_back(0.05f + 0.07f * static_cast<float>(n));
        entries.push_back({0, n % 3, n, realnum.back()});
    }
    run(1, 11, entries, realnum);
    std::string values = std::string(10, ' ');
    for (int c = 0; c < 10; ++c) values += fmt::format("    r{} = {:10.6f}", c, realnum[static_cast<std::size_t>(c)]);
    values += "\n    p0 =   0.750000\n";
    const std::string tail = "\n\n        Values of real constants r0,r1,...\n" + values;
    const std::string text = listing_.str();
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    ASSERT_EQ(fourier_lines().size(), 1u);
    EXPECT_EQ(fourier_lines()[0], "Sk(1): (r0.u+r3.p+r6.a+r9.d,r1.v+r4.q+r7.b+p0.e,r2.w+r5.r+r8.c)");
}

TEST_F(FourierBlock, AtomNumbersOfTwoDigits) {
    make_site(12);
    run(12, 1, {{9, 2, 0, -1.0f}, {11, 0, 0, complex_sp(0, 2)}}, {});
    const auto texts = fourier_lines();
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts[8], "Sk(9): (0,0,0)");
    EXPECT_EQ(texts[9], "Sk(10): (0,0,-u)");
    EXPECT_EQ(texts[11], "Sk(12): (0,0,0)+i.(2u,0,0)");
}

// Past the 36 letters of coef and the 50 names of numer every function and
// constant still gets a name of its own: a letter of coef with primes, and
// a letter of the constants' families with letters after it. None holds a
// digit, a "." or the imaginary unit i, and none is one of the first names.
TEST(SymbolNames, EveryFunctionAndConstantHasADistinctName) {
    using mod_symtrove::coefficient_symbol;
    using mod_symtrove::constant_name;
    std::set<std::string> names;
    for (std::size_t n = 0; n < 36; ++n) {
        EXPECT_EQ(coefficient_symbol(n), std::string(1, mod_symtrove::coef[n]));
        names.insert(coefficient_symbol(n));
    }
    for (std::size_t c = 0; c < 50; ++c) {
        EXPECT_EQ(constant_name(c), std::string(mod_symtrove::numer.substr(2 * c, 2)));
        names.insert(constant_name(c));
    }
    EXPECT_EQ(names.size(), 86u);
    EXPECT_EQ(coefficient_symbol(36), "u'");
    EXPECT_EQ(coefficient_symbol(71), "T'");
    EXPECT_EQ(coefficient_symbol(143), "T'''");
    EXPECT_EQ(constant_name(50), "ra");
    EXPECT_EQ(constant_name(58), "rj");  // i is left out
    const auto add_new = [&](const std::string& name) {
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(name.find_first_of("0123456789.i"), std::string::npos) << name;
    };
    for (std::size_t n = 36; n < 144; ++n) add_new(coefficient_symbol(n));
    for (std::size_t c = 50; c < 5000; ++c) {
        add_new(constant_name(c));
        EXPECT_GE(constant_name(c).size(), 2u);
        EXPECT_EQ(constant_name(c).find('\''), std::string::npos);
    }
}

// 40 functions, each the x component of the one atom, and 52 constants, the
// last two the parts of a complex factor on the y and z components.
TEST_F(FourierBlock, FunctionsAndConstantsBeyondTheFirstNames) {
    make_site(1);
    std::vector<Entry> entries;
    for (int n = 0; n < 40; ++n) entries.push_back({0, 0, n, 1.0f});
    std::vector<float> realnum;
    for (int c = 0; c < 52; ++c) realnum.push_back(0.1f + 0.01f * static_cast<float>(c));
    const float re = realnum[50], im = realnum[51];
    entries.push_back({0, 1, 39, complex_sp(re, im)});
    entries.push_back({0, 2, 39, complex_sp(-re, -im)});
    run(1, 40, entries, realnum);
    ASSERT_FALSE(mod_symtrove::err_symtrove) << mod_symtrove::err_symtrove_mess;
    ASSERT_EQ(fourier_lines().size(), 1u);
    // The real part u+v+...+T+u'+v'+w'+p' in x and the factor of p' in y and z.
    const std::string x = "u+v+w+p+q+r+a+b+c+d+e+f+g+l+m+n+s+t+U+V+W+P+Q+R+A+B+C+D+E+F+G+L+M+N+S+T+u'+v'+w'+p'";
    EXPECT_EQ(fourier_lines()[0], "Sk(1): (" + x + ",ra.p',-ra.p')+i.rb.(0,p',-p')");
    const std::string text = listing_.str();
    EXPECT_NE(text.find("    t9 =   0.590000\n    ra =   0.600000    rb =   0.610000\n"), std::string::npos) << text;
    // The block carries all 40 groups on one line, the last of them real.
    const std::string basr = basis_lines()[0];
    EXPECT_EQ(basr.substr(basr.size() - 24), "  1.0000  0.6000 -0.6000");
    EXPECT_EQ(basr.size(), 5 + 39 * 10 + 24u);
}

// The phase of a complex factor of two constants beyond the first 50 names.
TEST_F(FourierBlock, PhaseOfConstantsBeyondTheFirstNames) {
    make_site(1);
    std::vector<float> realnum;
    for (int c = 0; c < 50; ++c) realnum.push_back(0.013f + 0.01f * static_cast<float>(c));
    realnum.push_back(0.866025f);  // ra
    realnum.push_back(0.5f);       // rb
    const complex_sp f(0.866025f, -0.5f);
    run(1, 2, {{0, 0, 0, f}, {0, 1, 1, f}}, realnum);
    ASSERT_EQ(fourier_lines().size(), 1u);
    // atan2(-0.5, 0.866025) is minus one twelfth of a turn.
    EXPECT_EQ(fourier_lines()[0].substr(0, 58), "Sk(1): (ra-i.rb).(u,v,0) = (u,v,0) . exp{-2.pi.i. 0.083333");
}

TEST_F(FourierBlock, HandOverBeyondTheTablesIsRefused) {
    make_site(1);
    struct Case {
        int site, count, rows, cols;
        std::vector<float> realnum;
        std::vector<Entry> entries;
    };
    const std::vector<Case> cases{
        {1, 1, 3, 1, {}, {}},                          // no such site
        {0, 2, 3, 1, {}, {}},                          // fewer columns than functions
        {0, 1, 2, 1, {}, {}},                          // fewer rows than components
        {0, 1, 3, 1, {0.5f}, {{0, 1, 0, 0.25f}}},        // a value without its constant
    };
    for (const auto& c : cases) {
        SetUp();
        Matrix<complex_sp> f(c.rows, c.cols);
        for (const auto& e : c.entries) f(3 * e.atom + e.axis, e.function) = e.value;
        mod_symtrove::fourier_coefficients(c.site, f, c.count, c.realnum);
        EXPECT_TRUE(mod_symtrove::err_symtrove) << c.count;
        EXPECT_EQ(mod_symtrove::err_symtrove_mess.rfind(" => ", 0), 0u);
        EXPECT_EQ(listing_.str(), "");
        EXPECT_EQ(block_.str(), "");
    }
}

}  // namespace
