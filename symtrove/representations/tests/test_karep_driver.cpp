#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "karep_test_support.hpp"
#include "orbilab/symmetry/propagation_vectors.hpp"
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

// Every entry that karep stores for its little group, the entries beyond an
// irrep's dimension included.
std::vector<float> stored_irreps() {
    std::vector<float> values;
    for (int i = 0; i < ngk; ++i)
        for (int r = 0; r < nreps; ++r) {
            values.push_back(chr(r, i));
            values.push_back(chi(r, i));
            for (int a = 0; a < zak_max_dimension; ++a)
                for (int b = 0; b < zak_max_dimension; ++b) {
                    values.push_back(repr(a, b, r, i));
                    values.push_back(repi(a, b, r, i));
                }
        }
    return values;
}

// Zak's working table is kept from call to call: a call after a larger
// little group (48 elements, irreps up to dimension 3) stores and lists what
// it did before it.
TEST(KarepDriver, ACallAfterALargerGroupStoresWhatItStoredBefore) {
    struct Call {
        Vec3<float> k;
        std::string_view label, group;
    };
    const Call calls[] = {{{0.5f, 0.0f, 0.0f}, "X", "P 4 m m"},
                          {{0.5f, 0.5f, 0.5f}, "R", "P a -3"},
                          {{0.123f, 0.271f, 0.377f}, "GP", "F m -3 m"}};
    for (const Call& c : calls) {
        const std::string first = run_karep(c.k, c.label, c.group, 1);
        ASSERT_FALSE(err_karep) << c.group << ": " << err_karep_mess;
        const std::vector<float> first_tables = stored_irreps();
        run_karep({0.0f, 0.0f, 0.0f}, "GM", "F m -3 m", 1);
        ASSERT_EQ(ngk, 48);
        EXPECT_EQ(run_karep(c.k, c.label, c.group, 1), first) << c.group;
        EXPECT_EQ(stored_irreps(), first_tables) << c.group;
    }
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

// ---- A centring given among the generators (lattice letter Z) ----

// One group given by its symbol and again by generators in a cell whose axes
// are those of the symbol's cell times cell (2 doubles an axis, -1 reverses
// it); the generators hold centring translations that no conventional letter
// names, so the builder calls the lattice Z. The rotations are the same in
// both cells, and k of the symbol's cell is k·diag(cell) in the other.
struct Both_Ways_Case {
    std::string_view symbol;
    std::string_view generators;
    Vec3<float> cell;
    Vec3<float> k;  // in the symbol's cell
    int order;      // |G_k|, coset representatives
    int arms;
    std::vector<int> dimensions;  // of the irreps of G_k, ascending
};

// By hand: G_k keeps the rotations with kR - k in the reciprocal lattice of
// the centred lattice, arms = |point group| / |G_k|. The irreps are those of
// the point group of k where the coset representatives' translations bring
// no factor (symmorphic groups, Cmcm off the zone face kz = 1/2); at Z of
// Cmcm, 2x and 2z commute only up to t(0,0,1), a factor -1, so its 8
// elements have two irreps of dimension 2.
const std::vector<Both_Ways_Case> both_ways_cases = [] {
    const std::vector<int> one{1}, two{1, 1}, four{1, 1, 1, 1}, eight(8, 1);
    const std::string_view p2m = "-x,-y,z;-x,-y,-z;x+1/2,y,z";  // P 1 1 2/m, a doubled
    const std::string_view cmcm = "-x,-y,z+1/4;-x,y,-z+1/4;-x,-y,-z;x+1/2,y+1/2,z;x,y,z+1/2";
    const std::string_view immm = "-x,-y,z;-x,y,-z;-x,-y,-z;x+1/2,y+1/2,z+1/4;x,y,z+1/2";
    const std::string_view fmmm = "-x,-y,z;-x,y,-z;-x,-y,-z;x,y+1/2,z+1/4;x+1/2,y,z+1/4;x,y,z+1/2";
    const std::string_view amm2 = "-x,-y,z;-x,y,z;x,y+1/2,z+1/2;x+1/2,y,z";
    const std::string_view r3m = "-y,x-y,z;y,x,-z;-x,-y,-z;x+1/3,y+2/3,z+1/3";  // reverse setting
    const Vec3<float> a2{2, 1, 1}, c2{1, 1, 2}, reverse{-1, -1, 1};
    const Vec3<float> gamma{0, 0, 0}, general{0.1f, 0.2f, 0.3f};
    return std::vector<Both_Ways_Case>{
        {"P 1 1 2/m", p2m, a2, gamma, 4, 1, four},
        {"P 1 1 2/m", p2m, a2, {0.5f, 0, 0}, 4, 1, four},  // k = (1,0,0) of the doubled cell
        {"P 1 1 2/m", p2m, a2, general, 1, 4, one},
        {"C m c m", cmcm, c2, gamma, 8, 1, eight},
        {"C m c m", cmcm, c2, {0, 0, 0.5f}, 8, 1, {2, 2}},
        {"C m c m", cmcm, c2, {0.5f, 0.5f, 0}, 4, 2, four},  // {1, 2z, -1, m_z}: -2k = (-1,-1,0)
        {"C m c m", cmcm, c2, general, 1, 8, one},
        {"I m m m", immm, c2, {1, 0, 0}, 8, 1, eight},      // -2k = (-2,0,0)
        {"I m m m", immm, c2, {0.5f, 0.5f, 0.5f}, 4, 2, four},  // 222: the inversion gives (-1,-1,-1)
        {"I m m m", immm, c2, general, 1, 8, one},
        {"F m m m", fmmm, c2, gamma, 8, 1, eight},
        {"F m m m", fmmm, c2, {1, 0, 0}, 8, 1, eight},
        {"F m m m", fmmm, c2, {0.5f, 0.5f, 0.5f}, 2, 4, two},  // {1, -1}
        {"A m m 2", amm2, a2, {0, 1, 0}, 4, 1, four},
        {"A m m 2", amm2, a2, {0, 0.5f, 0.5f}, 2, 2, two},     // {1, m_x}: 2z gives (0,-1,0)
        {"A m m 2", amm2, a2, general, 1, 4, one},
        {"R -3 m", r3m, reverse, gamma, 12, 1, {1, 1, 1, 1, 2, 2}},
        {"R -3 m", r3m, reverse, {0, 0, 1.5f}, 12, 1, {1, 1, 1, 1, 2, 2}},  // T: 2k = (0,0,3)
        {"R -3 m", r3m, reverse, {0, 0, 0.5f}, 6, 2, {1, 1, 2}},           // 3m: (0,0,1) is no centred vector
        {"R -3 m", r3m, reverse, general, 1, 12, one},
    };
}();

struct Karep_And_Star {
    std::string letter;
    int order = 0;  // from karep
    std::set<std::array<int, 9>> rotations;
    std::vector<int> dimensions;
    int ngk = 0;  // from k_star
    std::vector<Vec3<float>> arms;  // in the symbol's cell
    std::vector<Vec3<float>> centring;
};

Karep_And_Star karep_and_star(std::string_view group, bool gen_list, const Vec3<float>& k, const Vec3<float>& cell) {
    std::ostringstream out;
    karep(out, k, 1, "KP", group, 0, gen_list);
    EXPECT_FALSE(err_karep) << group << ": " << err_karep_mess;
    Karep_And_Star r{spg.Lattice_Letter, ngk, {}, {}, 0, {}, spg.Centring_Vectors};
    for (int i = 0; i < ngk; ++i) r.rotations.insert(ir[static_cast<std::size_t>(i)].e);
    r.dimensions.assign(idim.begin(), idim.begin() + nreps);
    std::sort(r.dimensions.begin(), r.dimensions.end());
    zorb_propagation_vectors::Group_k_Type gk;
    zorb_propagation_vectors::k_star(k, spg, gk);
    r.ngk = gk.ngk;
    for (int a = 0; a < gk.nstar; ++a) {
        const Vec3<float>& arm = gk.star[static_cast<std::size_t>(a)];
        r.arms.push_back({arm[0] / cell[0], arm[1] / cell[1], arm[2] / cell[2]});
    }
    return r;
}

bool is_whole(double x) { return std::fabs(x - std::round(x)) < 1e-4; }

// h - k is integral and has an integral product with every centring vector.
bool equivalent(const Vec3<float>& h, const Vec3<float>& k, const std::vector<Vec3<float>>& centring) {
    const std::array<double, 3> d{double(h[0]) - k[0], double(h[1]) - k[1], double(h[2]) - k[2]};
    if (!is_whole(d[0]) || !is_whole(d[1]) || !is_whole(d[2])) return false;
    return std::all_of(centring.begin(), centring.end(), [&](const Vec3<float>& c) {
        return is_whole(std::round(d[0]) * c[0] + std::round(d[1]) * c[1] + std::round(d[2]) * c[2]);
    });
}

// Every arm of one star is equivalent to exactly one arm of the other.
bool same_star(const std::vector<Vec3<float>>& a, const std::vector<Vec3<float>>& b,
               const std::vector<Vec3<float>>& centring) {
    return a.size() == b.size() && std::all_of(a.begin(), a.end(), [&](const Vec3<float>& x) {
               return std::count_if(b.begin(), b.end(), [&](const Vec3<float>& y) { return equivalent(x, y, centring); }) == 1;
           });
}

void expect_case(const Karep_And_Star& r, const Both_Ways_Case& c) {
    EXPECT_EQ(r.order, c.order);
    EXPECT_EQ(r.ngk, c.order);
    EXPECT_EQ(static_cast<int>(r.arms.size()), c.arms);
    EXPECT_EQ(r.dimensions, c.dimensions);
}

// On rhombohedral axes the cell is primitive though its symbol is hR. By hand:
// k = (1/2,1/2,1/2) goes onto k or -k = k - (1,1,1) under every rotation of
// -3m, so G_k is the whole group of 12 cosets, its irreps those of -3m.
TEST(KarepDriver, RhombohedralAxesKeepAPrimitiveLattice) {
    const Karep_And_Star r = karep_and_star("R -3 m:R", false, {0.5f, 0.5f, 0.5f}, {1, 1, 1});
    EXPECT_EQ(r.letter, "P");
    EXPECT_EQ(spg.Lattice_Symbol, "hR");
    EXPECT_NE(run_karep({0.5f, 0.5f, 0.5f}, "T", "R -3 m:R", 0).find("\n => The lattice symbol is hR\n"),
              std::string::npos);
    EXPECT_EQ(r.order, 12);
    EXPECT_EQ(r.ngk, 12);
    EXPECT_EQ(r.arms.size(), 1u);
    EXPECT_EQ(r.dimensions, (std::vector<int>{1, 1, 1, 1, 2, 2}));
}

TEST(KarepDriver, ACentringAmongTheGeneratorsGivesTheGroupOfKOfTheSymbol) {
    for (const Both_Ways_Case& c : both_ways_cases) {
        SCOPED_TRACE(fmt::format("{} k = ({},{},{})", c.symbol, c.k[0], c.k[1], c.k[2]));
        const Vec3<float> k_of_cell{c.k[0] * c.cell[0], c.k[1] * c.cell[1], c.k[2] * c.cell[2]};
        const Karep_And_Star by_symbol = karep_and_star(c.symbol, false, c.k, {1, 1, 1});
        const Karep_And_Star by_generators = karep_and_star(c.generators, true, k_of_cell, c.cell);
        ASSERT_NE(by_symbol.letter, "Z");
        ASSERT_EQ(by_generators.letter, "Z");
        expect_case(by_symbol, c);
        expect_case(by_generators, c);
        EXPECT_EQ(by_generators.rotations, by_symbol.rotations);
        EXPECT_TRUE(same_star(by_symbol.arms, by_generators.arms, by_symbol.centring));
    }
}

}  // namespace
