// Tolerance predicates; expected values are the documented edge cases,
// worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "orbilab/mathematics/tolerances.hpp"

using namespace zorb_math_general;
using orbilab::Matrix;
using orbilab::Vec3;

namespace {

constexpr float nan_sp = std::numeric_limits<float>::quiet_NaN();

// Restores the module tolerances after every test.
class Tolerances : public ::testing::Test {
protected:
    void TearDown() override {
        set_epsg_default();
        // set_epsg_default leaves the double-precision tolerance alone, as SetAndResetTolerances
        // shows, so this one has to be put back by its own call.
        set_epsg_dp(1.0e-12);
        // The error flag and message are module state too and would otherwise carry over into the
        // next test.
        init_err_mathgen();
    }
};

TEST_F(Tolerances, NegligibleAndIntegralUseTheInclusiveRule) {
    EXPECT_TRUE(negligibler(1.0e-5f));
    EXPECT_FALSE(negligibler(2.0e-5f));
    // A half is as far from an integer as a value can be; 2.999995 in the next line is only about
    // 5e-6 below 3, inside the 1e-5 tolerance.
    EXPECT_FALSE(zbelongn(2.5f));
    EXPECT_TRUE(zbelongn(2.999995f));
    EXPECT_TRUE(zbelongn(-0.000009f));
    EXPECT_TRUE(zbelongn_dp(3.0 + 1.0e-13));
    EXPECT_FALSE(zbelongn_dp(3.0 + 1.0e-11));
    EXPECT_TRUE(negligiblec({6.0e-6f, 8.0e-6f}));  // modulus exactly 1e-5
    // Both parts are below 1e-5 on their own, but the modulus is sqrt(36 + 81) * 1e-6, about
    // 1.08e-5, so the parts must not be tested separately.
    EXPECT_FALSE(negligiblec({6.0e-6f, 9.0e-6f}));
}

TEST_F(Tolerances, NanIsNeverWithinTolerance) {
    EXPECT_FALSE(negligibler(nan_sp));
    EXPECT_FALSE(zbelongn(nan_sp));
    // The leading 1 passes each test, so the NaN alone decides the result.
    const float v[] = {1.0f, nan_sp};
    EXPECT_FALSE(zbelongv(v));
    // Even an array compared with itself is unequal here, because NaN - NaN is NaN and no
    // comparison with it holds.
    EXPECT_FALSE(equal_vector_r(v, v, 2));
    const Matrix<float> limits{{0.0f, 0.0f}, {2.0f, 2.0f}};
    EXPECT_FALSE(in_limits_sp(2, limits, v));
}

TEST_F(Tolerances, SetAndResetTolerances) {
    set_epsg_sp(0.002f);
    EXPECT_FALSE(zbelongn(0.4999f));
    // 1.0015 is 0.0015 away from 1: accepted under 0.002, but not under the default 1e-5.
    EXPECT_TRUE(zbelongn(1.0015f));
    set_epsg_default();
    EXPECT_EQ(epss_val(), 1.0e-5f);
    set_epsg_dp(1.0e-6);
    // The reset covers single precision only, so the double-precision value set just before must
    // survive it.
    set_epsg_default();
    EXPECT_EQ(ep_ss_val(), 1.0e-6);
}

TEST_F(Tolerances, IntegralityOfVectorsAndMatrices) {
    const float v[] = {1.0f, -2.000001f, 0.0f};
    EXPECT_TRUE(zbelongv(v));
    // With no elements there is nothing that could fail, so an empty vector counts as integral.
    EXPECT_TRUE(zbelongv(std::span<const float>{}));
    const Matrix<double> m{{1.0, 0.5}, {2.0, 3.0}};
    EXPECT_FALSE(zbelongm_dp(m));
    EXPECT_TRUE(zbelongm_dp(Matrix<double>{{1.0, 0.0}, {2.0, 3.0}}));
}

// The distance to the nearest integer taken in long double, where every float
// and its neighbouring integers are exact, decides integrality: halves, values
// next to integers and to halves, large values, infinities and NaN, both
// signs, for several tolerances.
TEST_F(Tolerances, IntegralityAgreesWithTheExactDistance) {
    // 8388607.5 is 2^23 - 0.5, the largest float with a fractional part. 3e9 does not fit a 32-bit
    // int and 1e20 not even a 64-bit one, so a test that goes through an integer cast would break
    // on them. denorm_min must fail when the tolerance is 0.
    std::vector<float> values{0.0f, -0.0f, 0.5f, 1.5f, 2.5f, 1.0e9f, 3.0e9f, 1.0e20f, 8388607.5f, 16777215.0f,
                              std::numeric_limits<float>::infinity(), nan_sp, std::numeric_limits<float>::denorm_min()};
    // Steps of 1/8 from -50 to 50 are exact in float and hit each integer and each half in that
    // range.
    for (int k = -400; k <= 400; ++k) {
        const float centre = static_cast<float>(k) / 8.0f;
        float up = centre, down = centre;
        for (int step = 0; step < 12; ++step) {
            up = std::nextafter(up, 1.0e30f);
            down = std::nextafter(down, -1.0e30f);
            values.push_back(up);
            values.push_back(down);
        }
        // These offsets equal two of the tolerances below, so around integers the values land
        // close to the accept/reject boundary.
        values.push_back(centre + 1.0e-5f);
        values.push_back(centre - 0.002f);
    }
    // Which way nearbyint rounds a half does not matter, since the distance is 0.5 both ways. For
    // infinity the difference is NaN, and the comparison below then gives false.
    const auto exact_distance = [](float x) {
        const long double v = x;
        return std::fabs(v - std::nearbyint(v));
    };
    // Tolerance 0 accepts exact integers only, while 0.5 accepts every finite value, because no
    // distance to the nearest integer is larger.
    for (const float eps : {1.0e-5f, 0.0f, 3.0e-7f, 0.002f, 0.5f}) {
        set_epsg_sp(eps);
        for (const float x : values) {
            const bool expected = exact_distance(x) <= static_cast<long double>(eps);
            EXPECT_EQ(zbelongn(x), expected) << x << " with epss " << eps;
            // The distance is the same for x and -x, so one expected value serves both signs.
            EXPECT_EQ(zbelongn(-x), expected) << -x << " with epss " << eps;
            const float v[] = {0.0f, x};
            EXPECT_EQ(zbelongv(v), expected) << x << " with epss " << eps;
        }
    }
}

TEST_F(Tolerances, EqualityWithExplicitSizeAndOverExtents) {
    const int a[] = {1, 2, 3}, b[] = {1, 2, 3, 4}, c[] = {9, 9, 9};
    // Size 0 compares nothing, so even arrays that differ in each place are equal.
    EXPECT_TRUE(equal_vector_i(a, c, 0));
    // The lengths 3 and 4 differ, which is enough to fail although the first three values agree;
    // with an explicit size of 3 the extra value is ignored.
    EXPECT_FALSE(equal_vector_ind(a, b));
    EXPECT_TRUE(equal_vector_i(a, b, 3));

    const Matrix<int> a2{{1, 2}, {3, 4}};
    const Matrix<int> b3{{1, 2, 7}, {3, 4, 7}, {7, 7, 7}};
    // Unlike the vector form, differing extents are accepted here: the 2x2 block of a2 matches the
    // corner of b3, and the 7s outside it do not count.
    EXPECT_TRUE(equal_matrix_ind(a2, b3));
    EXPECT_TRUE(equal_matrix_i(a2, b3, 2));
    EXPECT_FALSE(equal_matrix_i(b3, Matrix<int>{{1, 2, 7}, {3, 4, 7}, {7, 7, 8}}, 3));

    const Matrix<float> r1{{1.0f, 2.0f}, {3.0f, 4.0f}};
    const Matrix<float> r2{{1.000005f, 2.0f}, {3.0f, 4.00002f}};
    // 1.000005 is within 1e-5 of 1, but 4.00002 is 2e-5 away from 4; with size 1 only the first
    // pair is compared.
    EXPECT_FALSE(equal_matrix_rnd(r1, r2));
    EXPECT_TRUE(equal_matrix_r(r1, r2, 1));
}

TEST_F(Tolerances, LimitsNullVectorsAndDiagonals) {
    // Row 0 holds the lower and row 1 the upper limits, one column per coordinate: 0..2 and -1..1.
    // The inside point sits on one upper and one lower limit, so both ends are inclusive.
    const Matrix<int> limits{{0, -1}, {2, 1}};
    const int inside[] = {2, -1}, outside[] = {3, 0};
    EXPECT_TRUE(in_limits_int(2, limits, inside));
    EXPECT_FALSE(in_limits_int(2, limits, outside));
    EXPECT_TRUE(in_limits_int(0, limits, outside));

    set_epsg_sp(0.002f);  // the null-vector and diagonal tests keep their own tolerance
    // 2e-5 would pass under the 0.002 just set, so a false result proves that the setting is not
    // used.
    const float small[] = {0.0f, 2.0e-5f, 0.0f};
    EXPECT_FALSE(is_null_vector_r(small));
    const double tiny[] = {1.0e-9};
    EXPECT_TRUE(is_null_vector_dp(tiny));
    // The matrix need not be square: in this 2x3 case the extra column just has to be zero.
    EXPECT_TRUE(is_diagonal_matrix_i(Matrix<int>{{1, 0, 0}, {0, 5, 0}}));
    EXPECT_FALSE(is_diagonal_matrix_r(Matrix<float>{{1.0f, 2.0e-5f}, {0.0f, 1.0f}}));
    EXPECT_TRUE(is_diagonal_matrix_dp(Matrix<double>{{1.0, 1.0e-9}, {0.0, 1.0}}));
}

TEST_F(Tolerances, CoLinearity) {
    struct Case {
        Vec3<float> a, b;
        bool expected;
    };
    const Case cases[] = {
        {{0, 2, 4}, {0, 1, 2}, true},
        {{0, 2, 4}, {1, 1, 2}, false},  // the first significant places differ
        {{0, 0, 0}, {0, 0, 1}, true},
        {{0, 0, 0}, {1, 0, 0}, false},
        {{0, 0, 0}, {0, 0, 0}, true},  // no pivot in b: only a null a is a multiple of it
        {{1, 0, 0}, {0, 0, 0}, false},
        {{-3, 6, 9}, {1, -2, -3}, true},
    };
    for (const Case& c : cases) {
        // The last case has the factor -3: -3 = -3*1, 6 = -3*-2 and 9 = -3*-3.
        EXPECT_EQ(co_linear_r(c.a, c.b, 3), c.expected) << c.a[0] << ' ' << c.a[1] << ' ' << c.a[2];
        // All table entries are small whole numbers, so the casts are exact and the integer
        // version can share the expected results.
        const int ai[] = {int(c.a[0]), int(c.a[1]), int(c.a[2])}, bi[] = {int(c.b[0]), int(c.b[1]), int(c.b[2])};
        EXPECT_EQ(co_linear_i(ai, bi, 3), c.expected);
    }
    EXPECT_TRUE(co_linear_r(std::span<const float>{}, std::span<const float>{}, 0));
    // A complex factor: a = (1+i) b.
    const complex_sp b[] = {{1, 0}, {0, 1}}, a[] = {{1, 1}, {-1, 1}}, off[] = {{1, 1}, {1, 1}};
    EXPECT_TRUE(co_linear_c(a, b, 2));
    // The first place gives the factor 1+i, which requires (1+i)*i = -1+i in the second, not 1+i.
    EXPECT_FALSE(co_linear_c(off, b, 2));
}

TEST_F(Tolerances, InitErrMathgenClearsFlagAndMessage) {
    set_err_mathgen(std::string(200, 'x'));
    EXPECT_TRUE(err_mathgen);
    // The 200 characters are cut to the 150 that the message holds.
    EXPECT_EQ(err_mathgen_mess.size(), 150u);
    init_err_mathgen();
    EXPECT_FALSE(err_mathgen);
    EXPECT_TRUE(err_mathgen_mess.empty());
}

TEST_F(Tolerances, NearestIntegerRoundsHalvesAwayFromZero) {
    EXPECT_EQ(nint(2.5), 3);
    EXPECT_EQ(nint(-2.5), -3);
    EXPECT_EQ(nint(-0.4), 0);
    // Values beyond the int range saturate; a plain cast of 1e12 would be undefined behaviour, as
    // would one of NaN, which gives 0.
    EXPECT_EQ(nint(1.0e12), std::numeric_limits<int>::max());
    EXPECT_EQ(nint(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
