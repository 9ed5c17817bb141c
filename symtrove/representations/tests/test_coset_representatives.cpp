#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "karep_test_support.hpp"
#include "symtrove/representations/coset_representatives.hpp"

namespace {

using namespace karep_proc;
using karep_test::is_group_by_rotation;
using karep_test::lines_from;
using karep_test::seitz;
using karep_test::seitz_list;

// Expected lists worked by hand: each coset g^m h_e in the order of H, the
// translations as exact products in 24ths.
struct Gener_Case {
    std::vector<std::string_view> H;
    std::string_view g;
    std::vector<std::string_view> expected;
};

TEST(CosetRepresentatives, GenerAppendsTheCosetsOfEachPowerInTheOrderOfH) {
    const std::vector<Gener_Case> cases{
        {{"x,y,z"}, "-x,-y,z", {"x,y,z", "-x,-y,z"}},
        {{"x,y,z", "-x,-y,z"}, "x,-y,-z", {"x,y,z", "-x,-y,z", "x,-y,-z", "-x,y,-z"}},
        {{"x,y,z"}, "-y,x,z", {"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z"}},
        // (z,x,y | 1/2,0,0)^2 = (y,z,x | 1/2,1/2,0): the translation is not reduced.
        {{"x,y,z"}, "z+1/2,x,y", {"x,y,z", "z+1/2,x,y", "y+1/2,z+1/2,x"}},
        // A rotation already in H adds nothing.
        {{"x,y,z", "-x,-y,z"}, "-x,-y,z+1/2", {"x,y,z", "-x,-y,z"}},
        // Screw 4_1: the powers carry 1/4, 1/2, 3/4; the coset of -E follows each.
        {{"x,y,z", "-x,-y,-z"},
         "-y,x,z+1/4",
         {"x,y,z", "-x,-y,-z", "-y,x,z+1/4", "y,-x,-z+1/4", "-x,-y,z+1/2", "x,y,-z+1/2", "y,-x,z+3/4",
          "-y,x,-z+3/4"}},
    };
    for (const Gener_Case& c : cases) {
        Operator_List group = seitz_list(c.H);
        gener(seitz(c.g), group);
        EXPECT_FALSE(err_karep);
        EXPECT_EQ(group, seitz_list(c.expected)) << "g = " << c.g;
    }
}

TEST(CosetRepresentatives, GenerStopsAtTheTableWhenThePowersNeverRepeat) {
    Operator_List group{Seitz_Matrix::identity()};
    gener(seitz("x+y,y,z"), group);  // a shear: no finite power is the identity
    EXPECT_TRUE(err_karep);
    EXPECT_LE(group.size(), static_cast<std::size_t>(max_group_elements));
}

struct Group_Case {
    std::string_view group;
    bool gen_list;
    std::size_t nsup;                     // International Tables: order of the point group
    std::optional<std::vector<int>> IGP;  // where the generators are known
    std::string_view last_generator;
};

TEST(CosetRepresentatives, SpaceGroupGivesOneClosedRepresentativePerRotation) {
    const std::vector<Group_Case> cases{
        {"P 1", false, 1, std::vector<int>{}, "x,y,z"},
        {"P -1", false, 2, std::vector<int>{1}, "-x,-y,-z"},
        // Origin choice 1: the centre lies at 1/4,1/4,1/4.
        {"P n n n:1", false, 8, std::nullopt, "-x+1/2,-y+1/2,-z+1/2"},
        {"P m -3 m", false, 48, std::nullopt, "-x,-y,-z"},
        {"-x,-y,z", true, 2, std::vector<int>{1}, "-x,-y,z"},
        // The two-fold does not normalise the three-fold's group: the cosets give
        // 6 of the 12 rotations of 23, the completion the rest.
        {"z,x,y; -x,-y,z", true, 12, std::vector<int>{1, 3}, "-x,-y,z"},
    };
    for (const Group_Case& c : cases) {
        std::ostringstream out;
        const Coset_Representatives cosets = space_group(out, c.group, 0, c.gen_list);
        ASSERT_FALSE(err_karep) << c.group << ": " << err_karep_mess;
        EXPECT_EQ(cosets.SUP.size(), c.nsup) << c.group;
        if (c.IGP) {
            EXPECT_EQ(cosets.IGP, *c.IGP) << c.group;
        }
        EXPECT_EQ(cosets.ngen, static_cast<int>(cosets.IGP.size())) << c.group;
        EXPECT_TRUE(std::is_sorted(cosets.IGP.begin(), cosets.IGP.end())) << c.group;
        EXPECT_EQ(cosets.SUP[0], Seitz_Matrix::identity()) << c.group;
        EXPECT_TRUE(is_group_by_rotation(cosets.SUP)) << c.group;
        if (!cosets.IGP.empty()) {
            const auto last = static_cast<std::size_t>(cosets.IGP.back());
            EXPECT_EQ(cosets.SUP[last], seitz(c.last_generator)) << c.group;
        }
    }
}

// ---- Generator lists whose members do not each normalise the group made
// before them, or that repeat what the others make.

// The rotations that the operators make, closed here (rotations only).
std::vector<orbilab::Mat3<int>> rotations_made(const Operator_List& generators) {
    std::vector<orbilab::Mat3<int>> made{karep_proc::rotation_of(Seitz_Matrix::identity())};
    for (std::size_t i = 0; i < made.size(); ++i)
        for (const Seitz_Matrix& g : generators) {
            const orbilab::Mat3<int> r = orbilab::matmul(karep_proc::rotation_of(g), made[i]);
            if (std::find(made.begin(), made.end(), r) == made.end()) made.push_back(r);
        }
    return made;
}

// (a b)'s translation is that of the element of its rotation up to a lattice
// vector: an integer one plus a centring vector of spg.
bool closed_modulo_lattice(const Operator_List& sup) {
    for (const Seitz_Matrix& a : sup)
        for (const Seitz_Matrix& b : sup) {
            const Seitz_Matrix ab = matmult(a, b);
            const auto same = std::find_if(sup.begin(), sup.end(), [&](const Seitz_Matrix& s) { return same_rotation(s, ab); });
            if (same == sup.end()) return false;
            const bool by_lattice = std::any_of(spg.Centring_Vectors.begin(), spg.Centring_Vectors.end(), [&](const auto& v) {
                for (int i = 0; i < 3; ++i) {
                    const int d = ab(i, 3) - (*same)(i, 3) - static_cast<int>(std::lround(24.0f * v[static_cast<std::size_t>(i)]));
                    if (d % 24 != 0) return false;
                }
                return true;
            });
            if (!by_lattice) return false;
        }
    return true;
}

TEST(CosetRepresentatives, EveryListThatMakesAGroupGivesOneRepresentativePerRotation) {
    struct Case {
        std::string_view list;
        std::size_t rotations;  // International Tables: the order of the point group
    };
    const std::vector<Case> cases{
        // P-43n (-43m): the -4 with its translation does not normalise 23's subgroup 222 x 3.
        {"-x,-y,z;y,-z,-x;z+1/2,-y+1/2,-x+1/2", 24},
        // P31m (3m): the three-fold is the product of the two mirrors.
        {"y,x,z;x-y,-y,z;-y,x-y,z", 6},
        // Fm-3 (m-3), I-4c2 (-4m2), Im-3m (m-3m), Pm-3m (m-3m) by three to five generators.
        {"-x,-y,-z;y,z,-x;-z+1/2,-x,y+1/2;z+1/2,-x,y+1/2", 24},
        {"-x,y,z+1/2;-y+1/2,-x+1/2,-z;y,-x,-z", 8},
        {"-y+1/2,-z+1/2,x+1/2;-z,y,-x;-z,-x,-y", 48},
        {"-z,-x,y;x,z,-y;y,z,-x", 48},
        // Eight texts that make 6 to 8 generators with the inversion:
        // Pn-3 (m-3), P63/mmc (6/mmm), Im-3m (m-3m).
        {"-x+1/2,-y+1/2,z;-y,-z,-x;z,-x+1/2,-y+1/2;-z+1/2,-x+1/2,y;-x,-y,-z;z,x,y;-x+1/2,y,-z+1/2;z+1/2,-x,y+1/2", 24},
        {"-x,-x+y,z+1/2;-x+y,y,z+1/2;-y,-x,z+1/2;-x+y,-x,-z;-x,-y,-z;-y,x-y,z;-x,-x+y,-z+1/2;x-y,x,z", 24},
        {"-x,-y,z;-x+1/2,-y+1/2,-z+1/2;-y,-x,-z;-x+1/2,-z+1/2,-y+1/2;-x,y,-z;-x,-y,-z;-x,-z,-y;-x+1/2,y+1/2,-z+1/2", 48},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        const Coset_Representatives cosets = space_group(out, c.list, 0, true);
        ASSERT_FALSE(err_karep) << c.list << ": " << err_karep_mess;
        EXPECT_EQ(cosets.SUP.size(), c.rotations) << c.list;
        EXPECT_TRUE(is_group_by_rotation(cosets.SUP)) << c.list;
        EXPECT_TRUE(closed_modulo_lattice(cosets.SUP)) << c.list;

        std::ostringstream again;
        const Operator_List genera = get_generatorsk(again, c.list, true);
        EXPECT_LE(genera.size(), 5u) << c.list;
        EXPECT_EQ(cosets.ngen, static_cast<int>(genera.size())) << c.list;
        EXPECT_EQ(rotations_made(genera).size(), c.rotations) << c.list;
        for (std::size_t i = 0; i < genera.size(); ++i) {
            const auto before = rotations_made(Operator_List(genera.begin(), genera.begin() + static_cast<long>(i)));
            EXPECT_EQ(std::count(before.begin(), before.end(), rotation_of(genera[i])), 0)
                << c.list << ": generator " << i + 1 << " is made by the ones before it";
        }
        // The listing names every generator of the record, the inversion last where the group has one.
        const int listed = spg.Num_Generators + (spg.Centric_Code == 1 ? 0 : 1);
        EXPECT_NE(out.str().find(fmt::format(" => Number of generators of space group: {:3}\n", listed)), std::string::npos)
            << c.list;
    }
}

// Generator texts of more than 30 characters, read whole. By hand: 0.666667,
// 0.333333 and 0.833333 are 16, 8 and 20 24ths; x+0.5000+1/4+1/4 is x+1, so
// the first text is the centring (0,1/2,1/2), which the cyclic three-fold
// makes F, and with the second three-fold the group is F 2 3 (International
// Tables, No. 196: 12 rotations times 4 centrings).
TEST(CosetRepresentatives, GeneratorTextsAreReadWhole) {
    struct Case {
        std::string_view list;
        std::string_view first_generator;
        int number;
        std::size_t operators;
    };
    const std::vector<Case> cases{
        {"-x+y+0.666667,-x+0.333333,z+0.833333", "-x+y+2/3,-x+1/3,z+5/6", 0, 0},
        {"x+0.5000+1/4+1/4,y+0.5000,z+0.5000;z,x,y;-y,-z,x", "z,x,y", 196, 48},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        const Operator_List genera = get_generatorsk(out, c.list, true);
        ASSERT_FALSE(err_karep) << c.list << ": " << err_karep_mess;
        ASSERT_FALSE(genera.empty()) << c.list;
        EXPECT_EQ(genera.front(), seitz(c.first_generator)) << c.list;
        if (c.number == 0) continue;
        EXPECT_EQ(spg.Number, c.number) << c.list;
        EXPECT_EQ(spg.Operators.size(), c.operators) << c.list;
    }
}

TEST(CosetRepresentatives, ListingOfP1AndPm1) {
    // Layout from the item lists of the coset listing and the generator lines.
    std::ostringstream p1;
    space_group(p1, "P 1", 0, false);
    EXPECT_EQ(lines_from(p1.str(), " => Number of generators"),
              (std::vector<std::string>{" => Number of generators of space group:   0", "", "",
                                        "  TRANSLATIONAL COSET REPRESENTATIVES OF SPACE GROUP: P 1", "",
                                        "  Num          Symmetry-Element                  Eqv. Positions ",
                                        " -------------------------------------------------------------- ",
                                        " (  1)   1                                       x,y,z", ""}));
    std::ostringstream pm1;
    space_group(pm1, "P -1", 0, false);
    EXPECT_EQ(lines_from(pm1.str(), " => Number of generators"),
              (std::vector<std::string>{" => Number of generators of space group:   1", "",
                                        " GEN(1): -x,-y,-z" + std::string(42, ' '), "",
                                        "  TRANSLATIONAL COSET REPRESENTATIVES OF SPACE GROUP: P -1", "",
                                        "  Num          Symmetry-Element                  Eqv. Positions ",
                                        " -------------------------------------------------------------- ",
                                        " (  1)   1                                       x,y,z",
                                        " (  2)   -1 0,0,0                                -x,-y,-z", ""}));
}

TEST(CosetRepresentatives, NewkOneFillsTheListWithoutListingIt) {
    std::ostringstream out;
    const Coset_Representatives cosets = space_group(out, "P m -3 m", 1, false);
    EXPECT_EQ(cosets.SUP.size(), 48u);
    EXPECT_EQ(out.str().find("TRANSLATIONAL COSET"), std::string::npos);
    EXPECT_NE(out.str().find(" => Number of generators of space group: "), std::string::npos);
}

TEST(CosetRepresentatives, AGroupThatCannotBeBuiltIsReportedAndNotListed) {
    const std::vector<std::pair<std::string_view, bool>> cases{
        {"Q 9 9", false}, {"", false}, {"x,y", true}, {"x,y,q", true}};
    for (const auto& [group, gen_list] : cases) {
        std::ostringstream out;
        const Coset_Representatives cosets = space_group(out, group, 0, gen_list);
        EXPECT_TRUE(err_karep) << group;
        EXPECT_TRUE(cosets.SUP.empty()) << group;
        EXPECT_EQ(out.str(), "") << group;
    }
    std::ostringstream out;
    space_group(out, "Q 9 9", 0, false);
    EXPECT_EQ(err_karep_mess,
              " => Generators of the Space group: Q 9 9 not determined!\n"
              " => Please provide the generators in a XX.in file");
}

TEST(CosetRepresentatives, MoreThanEightGeneratorTextsAreRefused) {
    std::ostringstream out;
    const Coset_Representatives cosets =
        space_group(out, "x,y,z;x,y,z;x,y,z;x,y,z;x,y,z;x,y,z;x,y,z;x,y,z;-x,-y,-z", 0, true);
    EXPECT_TRUE(err_karep);
    EXPECT_TRUE(cosets.SUP.empty());
}

}  // namespace
