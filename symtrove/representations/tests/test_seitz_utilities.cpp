// The integer Seitz-matrix and phase utilities of karep_proc. Expected values
// are the documented edge cases and hand calculations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hand_operators.hpp"
#include "symtrove/representations/seitz_utilities.hpp"

namespace {

namespace kp = karep_proc;

using namespace hand_operators;

// The inverse of {R|t} is {R^-1|-R^-1 t}, with translations in 24ths. For the inversion at (6,6,6)
// the two minus signs cancel and the operator is its own inverse. The third case shows that the
// result is not folded into one lattice period: 30 becomes -30, not 18.
TEST(SeitzUtilities, InvertGivesTheDocumentedInverses) {
    struct Case {
        kp::Seitz_Matrix a, expected;
    };
    // From the documented edge cases: the centre at (1/4,1/4,1/4) is its own
    // inverse; the inverse of (4z | 0,0,1/4) has the translation -1/4.
    const std::vector<Case> cases{
        {seitz(inversion, {6, 6, 6}), seitz(inversion, {6, 6, 6})},
        {seitz(fourfold_z, {0, 0, 6}), seitz(fourfold_z_inverse, {0, 0, -6})},
        {seitz(identity_rotation, {3, -5, 30}), seitz(identity_rotation, {-3, 5, -30})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kp::invert(c.a), c.expected);
        EXPECT_FALSE(kp::err_karep);
    }
}

// Multiplying from both sides catches an inverse whose translation was not rotated. The comparison
// is exact, so the translations have to cancel to 0 and not just to a multiple of 24.
TEST(SeitzUtilities, InvertTimesTheOperatorIsTheIdentity) {
    const kp::Seitz_Matrix a = seitz(threefold_hexagonal, {4, 8, 16});
    EXPECT_EQ(kp::matmult(kp::invert(a), a), kp::Seitz_Matrix::identity());
    EXPECT_EQ(kp::matmult(a, kp::invert(a)), kp::Seitz_Matrix::identity());
}

// An integer matrix has an integer inverse only if its determinant is 1 or -1; the two rotations
// here have 0 and 2. On refusal the returned matrix is zero except for the 1 in the corner, and
// the error flag is set with a message that names the determinant.
TEST(SeitzUtilities, InvertRefusesARotationWithoutIntegralInverse) {
    kp::Seitz_Matrix expected{};
    expected(3, 3) = 1;
    for (const std::array<int, 9>& r : {std::array<int, 9>{1, 0, 0, 0, 1, 0, 0, 0, 0},
                                        std::array<int, 9>{2, 0, 0, 0, 1, 0, 0, 0, 1}}) {
        EXPECT_EQ(kp::invert(seitz(r, {1, 2, 3})), expected);
        EXPECT_TRUE(kp::err_karep);
        EXPECT_NE(kp::err_karep_mess.find("determinant"), std::string::npos) << kp::err_karep_mess;
    }
    kp::invert(seitz(inversion, {0, 0, 0}));
    EXPECT_FALSE(kp::err_karep) << "a later success clears the error";
}

TEST(SeitzUtilities, ExponIsThePhaseOfTheLatticeTranslationIn24ths) {
    struct Case {
        kp::Vec3<float> k;
        std::array<int, 3> ta, tb;
        float expected;
    };
    // Documented cases (12; 24 folded to 0; 23.99995 folded to 0), then by hand.
    const std::vector<Case> cases{
        {{0.5f, 0.0f, 0.0f}, {24, 0, 0}, {0, 0, 0}, 12.0f},
        {{1.0f, 0.0f, 0.0f}, {24, 0, 0}, {0, 0, 0}, 0.0f},
        {{23.99995f / 24.0f, 0.0f, 0.0f}, {24, 0, 0}, {0, 0, 0}, 0.0f},
        {{0.5f, 0.0f, 0.0f}, {-6, 0, 0}, {0, 0, 0}, 21.0f},
        {{0.0f, 0.5f, 0.5f}, {0, 12, 12}, {0, -12, -12}, 0.0f},
        {{0.25f, 0.5f, 1.0f / 3.0f}, {24, 24, 24}, {0, 0, 0}, 2.0f},
        {{0.3f, 0.0f, 0.0f}, {24, 0, 0}, {0, 0, 0}, 7.2f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(kp::expon(c.k, seitz(twofold_y, c.ta), seitz(twofold_y, c.tb)), c.expected, 2e-5f)
            << c.ta[0] << " " << c.k[0];
}

TEST(SeitzUtilities, DecmplGivesModulusAndPhaseIn24ths) {
    struct Case {
        orbilab::complex_sp z;
        float modulus, phase;
    };
    // Documented cases, then by hand: (1, 1) is 45 degrees (3/24), (1/2, -sqrt3/2)
    // is -60 degrees (20/24); (-3, 1e-4) has a real part at -modulus in single
    // precision. Then every quadrant at small and large modulus, the phase the
    // angle of z over 15 degrees: atan 2 = 63.43495 and atan 4/3 = 53.13010 degrees,
    // so 0.01 - 0.02i lies at 360 - 63.43495 degrees, 19.77100 in 24ths.
    const std::vector<Case> cases{
        {{0.0f, 0.0f}, 0.0f, 0.0f},
        {{-1.0f, 0.0f}, 1.0f, 12.0f},
        {{0.0f, -1.0f}, 1.0f, 18.0f},
        {{0.0f, 1.0f}, 1.0f, 6.0f},
        {{-3.0f, 1.0e-4f}, 3.0f, 12.0f},
        {{1.0f, 1.0f}, std::sqrt(2.0f), 3.0f},
        {{1.0f, 0.0f}, 1.0f, 0.0f},
        {{0.5f, -0.8660254f}, 1.0f, 20.0f},
        {{0.0f, -0.04f}, 0.04f, 18.0f},
        {{0.01f, 0.02f}, 0.0223607f, 4.22900f},
        {{-0.01f, 0.02f}, 0.0223607f, 7.77100f},
        {{-0.01f, -0.02f}, 0.0223607f, 16.22900f},
        {{0.01f, -0.02f}, 0.0223607f, 19.77100f},
        {{0.001f, -0.001f}, 0.00141421f, 21.0f},
        {{-0.001f, -0.001f}, 0.00141421f, 15.0f},
        {{3.0f, 4.0f}, 5.0f, 3.54201f},
        {{-300.0f, 400.0f}, 500.0f, 8.45799f},
        {{-3.0f, -4.0f}, 5.0f, 15.54201f},
        {{300.0f, -400.0f}, 500.0f, 20.45799f},
    };
    for (const Case& c : cases) {
        const kp::Polar p = kp::decmpl(c.z);
        // The tolerance is absolute up to modulus 1 and relative above it. Near 500 neighbouring
        // floats are about 3e-5 apart, so a fixed 1e-5 would demand an exact result there.
        EXPECT_NEAR(p.modulus, c.modulus, 1e-5f * std::max(1.0f, c.modulus)) << c.z;
        EXPECT_NEAR(p.phase, c.phase, 1e-3f) << c.z;
    }
}

// A phase of 6 is a quarter turn, so modulus 2 gives 2i. A phase of 8 is 120 degrees, which gives
// (-1/2, sqrt3/2).
TEST(SeitzUtilities, ComplexOfTurnsAPhaseIn24thsIntoAnAngle) {
    EXPECT_NEAR(std::abs(kp::complex_of(2.0f, 6.0f) - orbilab::complex_sp(0.0f, 2.0f)), 0.0f, 1e-6f);
    EXPECT_NEAR(std::abs(kp::complex_of(1.0f, 8.0f) - orbilab::complex_sp(-0.5f, 0.8660254f)), 0.0f, 1e-6f);
}

// a and b share their rotation and differ in the translation column, so size 3 finds them equal
// and size 4 does not. For size 0 or less there is no entry to compare, and even different
// rotations count as equal.
TEST(SeitzUtilities, EqualComparesTheLeadingBlock) {
    const kp::Seitz_Matrix a = seitz(twofold_y, {0, 12, 0});
    const kp::Seitz_Matrix b = seitz(twofold_y, {0, 0, 12});
    EXPECT_TRUE(kp::equal(3, a, b));
    EXPECT_FALSE(kp::equal(4, a, b));
    EXPECT_TRUE(kp::equal(0, a, seitz(inversion, {0, 0, 0})));
    EXPECT_TRUE(kp::equal(-1, a, seitz(inversion, {0, 0, 0})));
    EXPECT_FALSE(kp::equal(9, a, b)) << "a size beyond 4 compares the whole matrix";
}

// The translation of a product is t_a + R_a t_b. The screw squared gives 12 + 12 = 24, a full
// lattice translation that must survive, because phases such as exp(2 pi i k.L) are computed from
// it. In the second product 4z turns (0,6,0) into (-6,0,0), which cancels the 6 of the first
// factor.
TEST(SeitzUtilities, MatmultKeepsTranslationsUnreduced) {
    const kp::Seitz_Matrix screw = seitz(twofold_y, {0, 12, 0});
    EXPECT_EQ(kp::matmult(screw, screw), seitz(identity_rotation, {0, 24, 0}));
    EXPECT_EQ(kp::matmult(seitz(fourfold_z, {6, 0, 0}), seitz(identity_rotation, {0, 6, 0})),
              seitz(fourfold_z, {0, 0, 0}));
}

// The expected numbers follow (t + 24) % 24 with a remainder that keeps its sign: -6 gives 18 and
// 30 gives 6, but -30 gives -6. A caller that needs values from 0 to 23 must therefore pass
// translations of at least -24.
TEST(SeitzUtilities, ReduceMapsTranslationsIntoOneLatticePeriod) {
    // Documented: -6 -> 18, 30 -> 6; values below -24 stay negative.
    const std::vector<kp::Seitz_Matrix> in{seitz(inversion, {-6, 30, 0}), seitz(identity_rotation, {-30, 23, -24})};
    const kp::Operator_List out = kp::reduce(in);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], seitz(inversion, {18, 6, 0}));
    EXPECT_EQ(out[1], seitz(identity_rotation, {-6, 23, 0}));
    EXPECT_TRUE(kp::reduce({}).empty());
}

// first_of holds, for each generator, the 0-based index of the first element that it added.
// Element 3 is compared by rotation only, so the test leaves its translation open. Without
// generators the group is the identity alone.
TEST(SeitzUtilities, SymgenClosesTheGeneratorsCosetByCoset) {
    // P 2/m by hand: E, 2y, then -1 times each.
    const std::vector<kp::Seitz_Matrix> generators{seitz(twofold_y, {0, 0, 0}), seitz(inversion, {0, 0, 0})};
    const kp::Generated_Group group = kp::symgen(generators);
    EXPECT_FALSE(kp::err_karep);
    ASSERT_EQ(group.elements.size(), 4u);
    EXPECT_EQ(group.first_of, (std::vector<int>{1, 2}));
    EXPECT_EQ(group.elements[0], kp::Seitz_Matrix::identity());
    EXPECT_EQ(group.elements[1], generators[0]);
    EXPECT_EQ(group.elements[2], generators[1]);
    EXPECT_TRUE(kp::same_rotation(group.elements[3], seitz(mirror_y)));
    const kp::Generated_Group none = kp::symgen({});
    EXPECT_EQ(none.elements.size(), 1u);
    EXPECT_TRUE(none.first_of.empty());
}

// 4z fills the indices 0 to 3 and 2y starts the second half at 4. The rotation of 2z is already
// there as the square of 4z, so it adds nothing even though its translation of 12 differs. Its
// first_of entry is then 8, the size of the list, and must not be used as an index into elements.
TEST(SeitzUtilities, SymgenAddsNothingForARotationAlreadyPresent) {
    const std::vector<kp::Seitz_Matrix> generators{seitz(fourfold_z, {0, 0, 0}), seitz(twofold_y, {0, 0, 0}),
                                                   seitz(twofold_z, {0, 0, 12})};
    const kp::Generated_Group group = kp::symgen(generators);
    EXPECT_EQ(group.elements.size(), 8u);
    EXPECT_EQ(group.first_of, (std::vector<int>{1, 4, 8}));
}

// Adjacent matches are each listed, and text without the character gives an empty list.
TEST(SeitzUtilities, GetIposListsEveryPositionOfTheCharacter) {
    struct Case {
        std::string text;
        char ch;
        std::vector<int> expected;
    };
    // Documented: ";" at the 2nd and 4th of five characters (0-based 1 and 3).
    const std::vector<Case> cases{
        {"a;b;c", ';', {1, 3}}, {"", ';', {}}, {"abc", ';', {}}, {";;;", ';', {0, 1, 2}}, {"x,y,z", ',', {1, 3}}};
    for (const Case& c : cases) EXPECT_EQ(kp::get_ipos(c.text, c.ch), c.expected) << c.text;
}

}  // namespace
