#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "karep_test_support.hpp"
#include "symtrove/representations/karep_driver.hpp"

namespace {

using namespace karep_proc;
using karep_test::lines_from;
using karep_test::lines_of;

std::string run_karep(const Vec3<float>& k, std::string_view label, std::string_view group, int iprint,
                      int newk = 0) {
    std::ostringstream out;
    karep(out, k, newk, label, group, iprint, false);
    return out.str();
}

// Written by hand from the item lists of the generator lines, the coset
// listing, the little group's generators and karep's listing; the irreps of
// P-1 at Gamma are +1 and -1 on the inversion (phase 1/2 of a turn).
const std::vector<std::string> pm1_gamma_listing = [] {
    const std::string hyphens = "  " + std::string(82, '-');
    std::vector<std::string> l{
        " => Number of generators of space group:   1",
        "",
        " GEN(1): -x,-y,-z" + std::string(42, ' '),
        "",
        "  TRANSLATIONAL COSET REPRESENTATIVES OF SPACE GROUP: P -1",
        "",
        "  Num          Symmetry-Element                  Eqv. Positions ",
        " -------------------------------------------------------------- ",
        " (  1)   1                                       x,y,z",
        " (  2)   -1 0,0,0                                -x,-y,-z",
        "",
        "",
        " => The lattice symbol is aP",
        "",
        "",
        "  The conventional k-vector is",
        "     0.00000     0.00000     0.00000",
        "",
        " THE GENERATORS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT GM",
        "",
        " The little group can be generated from the following elements: ",
        "",
        "  => GENk(1): -x,-y,-z",
        "",
        " REPRESENTATIVE ELEMENTS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT GM",
        "",
        "  Operator of Gk Number( 1): x,y,z",
        "  Operator of Gk Number( 2): -x,-y,-z",
        "",
        " REPRESENTATIONS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT GM",
        "",
        " There are  2 little-group representations for this k-vector.",
        "",
        " The dimensions are, respectively:  1 1",
        " The representative matrices are given in pairs  Ir=(M, PH): ",
        " Where M has as components the modul of the components of Ir  ",
        " PH has as components the phase (in fraction of 2PI) of the components of Ir  ",
        "",
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> operators{
        {"x,y,z", {"  1.0000  0.0000", "  1.0000  0.0000"}},
        {"-x,-y,-z", {"  1.0000  0.0000", "  1.0000  0.5000"}},
    };
    for (std::size_t i = 0; i < operators.size(); ++i) {
        const auto& [op, values] = operators[i];
        const std::string number = std::to_string(i + 1);
        for (const std::string& line :
             {std::string{}, hyphens, "  REPRESENTATIVE MATRICES OF OPERATOR of Gk NUMBER( " + number + "): " + op,
              hyphens, std::string{}})
            l.push_back(line);
        for (std::size_t r = 0; r < values.size(); ++r) {
            l.push_back("");
            l.push_back("  IRREP Number( " + std::to_string(r + 1) + ") for operator( " + number + "): " + op);
            l.push_back(std::string(21, ' ') + values[r]);
        }
    }
    return l;
}();

TEST(KarepDriver, ListingOfPm1AtGamma) {
    const std::string text = run_karep({0.0f, 0.0f, 0.0f}, "GM", "P -1", 1);
    ASSERT_FALSE(err_karep) << err_karep_mess;
    EXPECT_TRUE(text.starts_with("\n\n"));
    EXPECT_EQ(lines_from(text, " => Number of generators"), pm1_gamma_listing);
}

TEST(KarepDriver, FillsTheTablesOfPm1AtGamma) {
    run_karep({0.0f, 0.0f, 0.0f}, "GM", "P -1", 0);
    ASSERT_FALSE(err_karep) << err_karep_mess;
    EXPECT_EQ(ngk, 2);
    EXPECT_EQ(nreps, 2);
    EXPECT_EQ(idim[0], 1);
    EXPECT_EQ(idim[1], 1);
    EXPECT_EQ(names[0], "SYMM_K( 1)");
    EXPECT_EQ(names[1], "SYMM_K( 2)");
    EXPECT_EQ(ir[1], (Mat3<int>{{-1, 0, 0, 0, -1, 0, 0, 0, -1}}));
    EXPECT_EQ(t[1], (Vec3<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(ph[0], 0.0f);
    EXPECT_EQ(ph[1], 0.0f);
    // Modulus and phase (fraction of a turn): -1 on the inversion in irrep 2.
    EXPECT_FLOAT_EQ(repr(0, 0, 1, 1), 1.0f);
    EXPECT_FLOAT_EQ(repi(0, 0, 1, 1), 0.5f);
    EXPECT_FLOAT_EQ(chr(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(chi(1, 1), 0.5f);
    EXPECT_FLOAT_EQ(repi(0, 0, 0, 1), 0.0f);
}

// ph of the 2_1 screw (translation 1/2 along b) is k_y / 2 turns, brought
// into [0, 1) with the last 1e-4 of 24ths folded onto 0 (hand calculation).
struct Phase_Case {
    float ky;
    float ph;
};

TEST(KarepDriver, PhaseOfTheScrewIsFoldedIntoOneTurn) {
    const std::vector<Phase_Case> cases{{0.5f, 0.25f}, {-0.25f, 0.875f}, {1.999995f, 0.0f}, {1.5f, 0.75f}};
    for (const Phase_Case& c : cases) {
        run_karep({0.0f, c.ky, 0.0f}, "LN", "P 1 21 1", 0);
        ASSERT_FALSE(err_karep) << err_karep_mess;
        ASSERT_EQ(ngk, 2) << c.ky;
        EXPECT_FLOAT_EQ(t[1][1], 0.5f);
        EXPECT_NEAR(ph[1], c.ph, 1e-6f) << "k_y = " << c.ky;
        EXPECT_EQ(ph[0], 0.0f);
    }
}

TEST(KarepDriver, WithoutMatricesListsTheOperatorsAndFillsTheTables) {
    // Fm-3m at X: the little co-group 4/mmm, 16 operators (International Tables).
    const std::string text = run_karep({1.0f, 0.0f, 0.0f}, "X    ", "F m -3 m", 0);
    ASSERT_FALSE(err_karep) << err_karep_mess;
    EXPECT_EQ(ngk, 16);
    EXPECT_NE(text.find("\n => The lattice symbol is cF\n"), std::string::npos);
    EXPECT_NE(text.find("\n REPRESENTATIVE ELEMENTS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT X\n"), std::string::npos);
    EXPECT_NE(text.find("  Operator of Gk Number(16): "), std::string::npos);
    EXPECT_EQ(text.find("REPRESENTATIONS OF THE LITTLE GROUP"), std::string::npos);
    EXPECT_EQ(text.find("IRREP Number"), std::string::npos);
}

TEST(KarepDriver, HeadingsUseTheFirstTwoCharactersOfTheLabel) {
    const std::string text = run_karep({0.0f, 0.0f, 0.0f}, "GAMMA", "P -1", 1, 1);
    ASSERT_FALSE(err_karep) << err_karep_mess;
    EXPECT_NE(text.find("BRILLOUIN ZONE POINT GA\n"), std::string::npos);
    EXPECT_EQ(text.find("GAM"), std::string::npos);
    EXPECT_EQ(text.find("TRANSLATIONAL COSET"), std::string::npos);  // newk = 1
}

TEST(KarepDriver, AMatrixOfDimensionThreeHasThreeLinesOfThreeAndThreeValues) {
    const std::string text = run_karep({0.0f, 0.0f, 0.0f}, "GM", "P m -3 m", 1);
    ASSERT_FALSE(err_karep) << err_karep_mess;
    ASSERT_EQ(nreps, 10);  // Oh: dimensions 1,1,2,3,3 twice
    const auto three = std::find(idim.begin(), idim.begin() + nreps, 3);
    ASSERT_NE(three, idim.begin() + nreps);
    const std::string heading = "  IRREP Number(" + fmt::format("{:2d}", three - idim.begin() + 1) + ") for operator( 1):";
    const std::vector<std::string> lines = lines_from(text, heading);
    ASSERT_GE(lines.size(), 5u);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(lines[static_cast<std::size_t>(c)].size(), 4u + 30u + 4u + 30u) << lines[static_cast<std::size_t>(c)];
        EXPECT_EQ(lines[static_cast<std::size_t>(c)].substr(0, 4), "    ");
    }
    EXPECT_EQ(lines[4], "");
}

TEST(KarepDriver, ASecondSmallerCallLeavesTheHigherEntries) {
    run_karep({0.0f, 0.0f, 0.0f}, "GM", "P m -3 m", 0);
    ASSERT_EQ(ngk, 48);
    const int tenth_dimension = idim[9];
    const Mat3<int> last_rotation = ir[47];
    run_karep({0.0f, 0.0f, 0.0f}, "GM", "P -1", 0);
    EXPECT_EQ(ngk, 2);
    EXPECT_EQ(nreps, 2);
    EXPECT_EQ(names[47], "SYMM_K(48)");
    EXPECT_EQ(idim[9], tenth_dimension);
    EXPECT_EQ(ir[47], last_rotation);
}

TEST(KarepDriver, AGroupThatCannotBeBuiltStopsBeforeZak) {
    run_karep({0.0f, 0.0f, 0.0f}, "GM", "P -1", 0);
    const std::string text = run_karep({0.0f, 0.0f, 0.0f}, "GM", "Q 9 9", 1);
    EXPECT_TRUE(err_karep);
    EXPECT_EQ(err_karep_mess,
              " => Generators of the Space group: Q 9 9 not determined!\n"
              " => Please provide the generators in a XX.in file");
    EXPECT_EQ(text, "\n\n");
    EXPECT_EQ(ngk, 2);  // the tables keep the earlier call's group
}

TEST(KarepDriver, GeneratorListAndSymbolRoutes) {
    std::ostringstream out;
    karep(out, {0.0f, 0.0f, 0.5f}, 1, "Z", "-x,-y,z;-x,-y,-z", 0, true);
    ASSERT_FALSE(err_karep) << err_karep_mess;
    EXPECT_EQ(ngk, 4);  // 2/m at (0,0,1/2): every rotation keeps k
    std::ostringstream itc;
    karep(itc, {0.0f, 0.0f, 0.0f}, 1, "GM", "ignored", 0, false, "P 2/m");
    ASSERT_FALSE(err_karep) << err_karep_mess;
    EXPECT_EQ(ngk, 4);
}

}  // namespace
