/*
 * Runs little_group on lists of coset representatives and checks which of them keep k up to a
 * vector of the reciprocal lattice, how they are ordered into a chain of subgroups, and what
 * listing is printed. The lists are either {E, -E}, made by hand, or the SUP of space_group.
 * Expected results are worked by hand or taken from k_star, which reads the global spg, so
 * space_group has to run first for the same group. Failures are reported through the global
 * err_karep, which the tests look at before they trust a chain.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "karep_test_support.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/propagation_vectors.hpp"
#include "symtrove/representations/coset_representatives.hpp"
#include "symtrove/representations/little_group.hpp"

namespace {

using namespace karep_proc;
using karep_test::is_group_by_rotation;
using karep_test::lines_from;
using karep_test::seitz;

// Returns a copy of SUP and drops the printed text, for tests that need only the operators.
Operator_List representatives_of(std::string_view group) {
    std::ostringstream out;
    return space_group(out, group, 1, false).SUP;
}

// With SUP = {E, -E}, kR - k = -2k: the cases give -2k the vectors that the
// centring rules name (hand calculation).
struct Selection_Case {
    std::string_view BL;
    Vec3<float> k;
    // True if -E belongs to the little group, which then has two elements instead of one.
    bool kept;
};

TEST(LittleGroup, KeepsARotationWhenKRMinusKIsAVectorOfTheCentredReciprocalLattice) {
    // The minus signs in k make -2k positive: (-1/2,-1/2,0) gives (1,1,0), whose even sum CI
    // accepts, while (1,0,0) has an odd sum and is refused. The last two AP cases bracket the
    // tolerance: a component of 1.00002 still counts as an integer, 1.0002 does not.
    const std::vector<Selection_Case> cases{
        {"CF", {-0.5f, -0.5f, -0.5f}, true},   // (1,1,1)
        {"CF", {-0.5f, 0.0f, 0.0f}, false},    // (1,0,0)
        {"CI", {-0.5f, -0.5f, 0.0f}, true},    // (1,1,0)
        {"CI", {-0.5f, 0.0f, 0.0f}, false},
        {"HR", {-0.5f, -0.5f, 0.0f}, true},    // -1 + 1 + 0 = 0
        {"HR", {-0.5f, 0.0f, 0.0f}, false},
        {"MC", {-0.5f, -0.5f, 0.0f}, true},    // (1,1,0): h + k even
        {"MC", {0.0f, 0.0f, -0.5f}, true},     // (0,0,1)
        {"MC", {-0.5f, 0.0f, 0.0f}, false},
        {"OA", {0.0f, -0.5f, -0.5f}, true},
        {"OA", {0.0f, -0.5f, 0.0f}, false},
        {"OB", {-0.5f, 0.0f, -0.5f}, true},
        {"OB", {-0.5f, 0.0f, 0.0f}, false},
        {"AP", {-0.5f, 0.0f, 0.0f}, true},
        {"AP", {-0.25f, 0.0f, 0.0f}, false},   // (1/2,0,0)
        {"AP", {-0.50001f, 0.0f, 0.0f}, true},  // 2e-5 from an integer
        {"AP", {-0.5001f, 0.0f, 0.0f}, false},  // 2e-4 from an integer
    };
    const Operator_List sup{Seitz_Matrix::identity(), seitz("-x,-y,-z")};
    for (const Selection_Case& c : cases) {
        std::ostringstream out;
        const Little_Group_Chain chain = little_group(out, c.BL, "KP", c.k, sup);
        ASSERT_FALSE(err_karep) << err_karep_mess;
        EXPECT_EQ(chain.NORD, c.kept ? 2 : 1) << c.BL << " " << c.k[0] << "," << c.k[1] << "," << c.k[2];
        // iinv is 1 when the inversion survives in the little group and -1 when it does not.
        EXPECT_EQ(chain.iinv, c.kept ? 1 : -1) << c.BL;
    }
}

// The centring (1/2,0,0) of a Z lattice: -2k must have an even first
// component, within the tolerance of k.
TEST(LittleGroup, AZLatticeKeepsARotationByTheGivenCentringVectors) {
    const std::vector<Vec3<float>> centring{{0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}};
    // A vector counts when its product with each centring vector is an integer. k = (-1,0,0) gives
    // -2k = (2,0,0) and 2 * 1/2 = 1, kept; k = (-1/2,0,0) gives 1 * 1/2, refused although (1,0,0)
    // is itself integral.
    const std::vector<std::pair<Vec3<float>, bool>> cases{
        {{-1.0f, 0.0f, 0.0f}, true},  {{-0.5f, 0.0f, 0.0f}, false},  {{0.0f, -0.5f, 0.5f}, true},
        {{-1.00004f, 0.0f, 0.0f}, true}, {{-0.25f, 0.0f, 0.0f}, false},
    };
    const Operator_List sup{Seitz_Matrix::identity(), seitz("-x,-y,-z")};
    for (const auto& [k, kept] : cases) {
        std::ostringstream out;
        const Little_Group_Chain chain = little_group(out, "MZ", "KP", k, sup, centring);
        ASSERT_FALSE(err_karep) << err_karep_mess;
        EXPECT_EQ(chain.NORD, kept ? 2 : 1) << k[0] << "," << k[1] << "," << k[2];
    }
}

// At k = 0 the difference kR - k is zero for every rotation, and zero belongs to any lattice, so a
// single lattice code serves primitive and centred groups alike.
TEST(LittleGroup, GammaKeepsEveryRepresentativeAlongAChainThatGivesThemAll) {
    for (std::string_view group : {"P m -3 m", "F d -3 m", "P 63/m m c", "R -3 c", "P 1", "I 41/a m d"}) {
        const Operator_List sup = representatives_of(group);
        std::ostringstream out;
        const Little_Group_Chain chain = little_group(out, "XP", "GM", {0.0f, 0.0f, 0.0f}, sup);
        ASSERT_FALSE(err_karep) << group << ": " << err_karep_mess;
        EXPECT_EQ(chain.NORD, static_cast<int>(sup.size())) << group;
        EXPECT_EQ(chain.SUB.size(), sup.size()) << group;
        EXPECT_TRUE(is_group_by_rotation(chain.SUB)) << group;
        EXPECT_LE(chain.NGEN, zak_max_generators) << group;
    }
}

TEST(LittleGroup, FourOverMmmAtGammaHasTheChainTwoFourEightSixteen) {
    const Little_Group_Chain chain = [] {
        std::ostringstream out;
        return little_group(out, "TP", "GM", {0.0f, 0.0f, 0.0f}, representatives_of("P 4/m m m"));
    }();
    ASSERT_FALSE(err_karep) << err_karep_mess;
    EXPECT_EQ(chain.NORD, 16);
    EXPECT_EQ(chain.NGEN, 4);
    EXPECT_EQ(chain.ONGB, 4);
    // IGB[i] = |H_(i-1)|: the groups of the chain have 2, 4, 8, 16 elements.
    EXPECT_EQ(chain.IGB, (std::array<int, 6>{0, 1, 2, 4, 8, 0}));
    // SUB starts with the elements of each smaller group of the chain, so the first element that a
    // step adds sits at the index equal to the order before it: generator(3) is SUB[4]. Counting
    // starts at 1, as IGB[0] is unused.
    const auto generator = [&](int i) { return rotation_of(chain.SUB[static_cast<std::size_t>(chain.IGB[static_cast<std::size_t>(i)])]); };
    // A diagonal matrix of determinant 1 and trace -1 has one 1 and two -1; the identity fails on
    // its trace of 3, a mirror on its determinant.
    const auto is_axis_two_fold = [](const Mat3<int>& r) {
        return r(0, 1) == 0 && r(0, 2) == 0 && r(1, 0) == 0 && r(1, 2) == 0 && r(2, 0) == 0 && r(2, 1) == 0 &&
               r(0, 0) * r(1, 1) * r(2, 2) == 1 && r(0, 0) + r(1, 1) + r(2, 2) == -1;
    };
    EXPECT_TRUE(is_axis_two_fold(generator(1)));
    EXPECT_TRUE(is_axis_two_fold(generator(2)));
    EXPECT_FALSE(is_axis_two_fold(generator(3)));
    EXPECT_EQ(generator(3)(2, 2), -1);  // the diagonal two-fold, 2 along [110] or [1-10]
    // The three two-folds generate the 8 rotations of 422, and the inversion doubles them to 16.
    EXPECT_EQ(generator(4), rotation_of(seitz("-x,-y,-z")));
}

TEST(LittleGroup, AGeneralKKeepsOnlyTheIdentity) {
    std::ostringstream out;
    const Little_Group_Chain chain =
        little_group(out, "CP", "GP", {0.123f, 0.271f, 0.377f}, representatives_of("P m -3 m"));
    ASSERT_FALSE(err_karep);
    EXPECT_EQ(chain.NORD, 1);
    // The trivial group has no step in its chain, hence ONGB 0, yet NGEN stays 1: the identity at
    // SUB[0] is listed as its own generator.
    EXPECT_EQ(chain.ONGB, 0);
    EXPECT_EQ(chain.NGEN, 1);
    EXPECT_EQ(chain.IGB[1], 0);
    // Layout from the item list of the generator listing.
    EXPECT_EQ(karep_test::lines_of(out.str()),
              (std::vector<std::string>{" THE GENERATORS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT GP", "",
                                        " The little group can be generated from the following elements: ", "",
                                        "  => GENk(1): x,y,z"}));
}

// At Y the screw axis leaves k unchanged and the inversion gives -2k = (0,-1,0), so all four
// representatives stay and the orders 1, 2, 4 need two generators. The listing must show them with
// their translations.
TEST(LittleGroup, ListsSeveralGeneratorsWithTheirCount) {
    std::ostringstream out;
    little_group(out, "MP", "Y", {0.0f, 0.5f, 0.0f}, representatives_of("P 1 21/c 1"));
    ASSERT_FALSE(err_karep);
    EXPECT_EQ(lines_from(out.str(), " The little"),
              (std::vector<std::string>{" The little group can be generated from the following 2 elements:-", "",
                                        "  => GENk(1): -x,y+1/2,-z+1/2", "  => GENk(2): -x,-y,-z"}));
}

TEST(LittleGroup, RefusesAnEmptyOrOversizedListOfRepresentatives) {
    // These sizes lie just outside 1 to 48, the order of m-3m being 48. Later tests expect
    // err_karep to be false after their own calls, so the flag raised here must not persist
    // through them.
    for (std::size_t n : {std::size_t{0}, std::size_t{49}}) {
        std::ostringstream out;
        little_group(out, "CP", "GM", {0.0f, 0.0f, 0.0f}, Operator_List(n, Seitz_Matrix::identity()));
        EXPECT_TRUE(err_karep) << n;
    }
}

// K = (1/3,1/3,0) of P 63/m m c typed with five decimals: G_k is -6m2, 12
// of the 24 coset representatives, and the star of k_star is {K, -K}.
TEST(LittleGroup, ThirdsTypedWithFiveDecimalsKeepTheThreeFoldAxes) {
    // A three-fold rotation changes a component by 3 * 0.33333 = 0.99999, which is 1e-5 from an
    // integer and has to pass as one.
    const Vec3<float> k{0.33333f, 0.33333f, 0.0f};
    std::ostringstream out;
    const Operator_List sup = space_group(out, "P 63/m m c", 1, false).SUP;
    ASSERT_EQ(sup.size(), 24u);
    const Little_Group_Chain chain = little_group(out, "HP", "K", k, sup);
    ASSERT_FALSE(err_karep) << err_karep_mess;
    EXPECT_EQ(chain.NORD, 12);
    zorb_propagation_vectors::Group_k_Type gk;
    zorb_propagation_vectors::k_star(k, spg, gk);
    EXPECT_EQ(gk.ngk, 12);
    EXPECT_EQ(gk.nstar, 2);
}

// The rotations of G_k from k_star against those of little_group, thirds
// also typed with 4 decimals.
struct Group_Of_K_Case {
    std::string_view group;
    Vec3<float> k;
};

TEST(LittleGroup, HasTheRotationsOfTheGroupOfKFromKStar) {
    // The centred cases need the right parity rule: for I 4/m m m a four-fold gives (-1,0,0), odd
    // and refused, a two-fold along z (-1,-1,0), even and kept.
    const std::vector<Group_Of_K_Case> cases{
        {"P m -3 m", {0.5f, 0.5f, 0.0f}},      {"F m -3 m", {1.0f, 0.0f, 0.0f}},
        {"F m -3 m", {0.5f, 0.5f, 0.5f}},      {"I 4/m m m", {0.5f, 0.5f, 0.5f}},
        {"P 6/m m m", {1.0f / 3, 1.0f / 3, 0.0f}}, {"P 6/m m m", {0.3333f, 0.3333f, 0.0f}},
        {"R -3 m", {0.0f, 0.0f, 1.5f}},        {"C 1 2/c 1", {0.0f, 1.0f, 0.0f}},
        {"P 4/n b m:1", {0.5f, 0.5f, 0.0f}},   {"I a -3 d", {0.3333f, 0.3333f, 0.3333f}},
    };
    for (const Group_Of_K_Case& c : cases) {
        std::ostringstream out;
        const Operator_List sup = space_group(out, c.group, 1, false).SUP;
        ASSERT_FALSE(err_karep) << c.group;
        zorb_propagation_vectors::Group_k_Type gk;
        zorb_propagation_vectors::k_star(c.k, spg, gk);
        // Sets of bare rotation matrices leave out translations and order, in which the two
        // routines may differ.
        std::set<std::array<int, 9>> expected;
        // iop counts operators from 1, the Operators array from 0.
        for (int i = 0; i < gk.ngk; ++i)
            expected.insert(spg.Operators[static_cast<std::size_t>(gk.iop[static_cast<std::size_t>(i)] - 1)].Rotation.e);
        const Little_Group_Chain chain =
            little_group(out, zorb_string_utilities::u_case(spg.Lattice_Symbol), "KP", c.k, sup);
        ASSERT_FALSE(err_karep) << c.group;
        std::set<std::array<int, 9>> found;
        for (const Seitz_Matrix& s : chain.SUB) found.insert(rotation_of(s).e);
        EXPECT_EQ(found, expected) << c.group << " k = " << c.k[0] << "," << c.k[1] << "," << c.k[2];
    }
}

}  // namespace
