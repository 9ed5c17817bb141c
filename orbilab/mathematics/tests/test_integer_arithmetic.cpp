// Integer arithmetic and reduction to the unit cell; expected values are the
// documented examples and edge cases, worked by hand, and the known 100th,
// 500th and 1000th primes and the sum of the first 1000 primes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "orbilab/mathematics/integer_arithmetic.hpp"

using namespace zorb_math_general;

namespace {

// The int whose magnitude, 2^31, does not fit an int, which makes it the edge case for routines
// that drop the sign.
constexpr int int_min = std::numeric_limits<int>::min();
constexpr int int_max = std::numeric_limits<int>::max();

// Checked at compile time. Indices start at 0, so primes[99] is the 100th prime.
static_assert(primes[0] == 2 && primes[99] == 541 && primes[499] == 3571 && primes[999] == 7919);

// The sum covers the entries between the four checked above. is_sorted accepts equal neighbours,
// so a repeated prime would show only in the sum.
TEST(IntegerArithmetic, PrimeTable) {
    EXPECT_EQ(std::accumulate(primes.begin(), primes.end(), 0), 3682913);
    EXPECT_TRUE(std::is_sorted(primes.begin(), primes.end()));
}

TEST(IntegerArithmetic, GreatestCommonDivisor) {
    struct Case {
        int a, b, expected;
    };
    // The sign is ignored, a zero argument gives the magnitude of the other one, and two zeros
    // give 0.
    const Case cases[] = {
        {12, 18, 6}, {9, 4, 1}, {18, 12, 6}, {7, 7, 7},
        {5, 0, 5}, {0, -5, 5}, {0, 0, 0},  // a zero argument no longer divides by zero
        {-4, 6, 2}, {-4, -6, 2}, {int_max, 1, 1}, {int_min, 6, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(pgcd(c.a, c.b), c.expected) << c.a << ' ' << c.b;
    EXPECT_EQ(pgcd(int_min, 0), int_min);  // 2^31 wraps
}

TEST(IntegerArithmetic, LeastCommonMultiple) {
    struct Case {
        int a, b, expected;
    };
    // The last pair gives 2146654199, just below the int limit of 2147483647.
    const Case cases[] = {
        {4, 6, 12},   {14, 21, 42}, {5, 7, 35},   {1, 7, 7},     {2, 3, 6},     {12, 12, 12},
        {194, 97, 194}, {50, 49, 2450}, {9, 3, 9}, {0, 5, 5},    {-3, 4, 4},    {46337, 46327, 2146654199},
    };
    for (const Case& c : cases) EXPECT_EQ(ppcm(c.a, c.b), c.expected) << c.a << ' ' << c.b;
    // 65536 * 65537 = 2^32 + 2^16 wraps modulo 2^32.
    EXPECT_EQ(ppcm(65536, 65537), 65536);
}

TEST(IntegerArithmetic, CoPrime) {
    struct Case {
        std::vector<int> v;
        int imax;  // 0: not given
        bool expected;
    };
    // Zeros do not count as components, so {0, 1} is coprime, while an empty or all-zero vector is
    // not. imax bounds the divisors tried: with 5 the common 7 of {14, 21} goes unnoticed, with 7
    // it is found.
    const Case cases[] = {
        {{}, 0, false},       {{0, 0}, 0, false},        {{0, 1}, 0, true},   {{4, 6}, 0, false},
        {{3, 5}, 0, true},    {{14, 21}, 5, true},       {{14, 21}, 7, false},  // 7 is beyond 5, not beyond 7
        {{7919 * 2, 7919 * 3}, 0, false}, {{15838, 23757}, 9000, false}, {{int_min, 0}, 0, false},
        {{-9, 6}, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.imax ? co_prime(c.v, c.imax) : co_prime(c.v), c.expected) << c.v.size() << " imax " << c.imax;
}

// The whole common factor goes, not just one prime: {-8, 24, 16} is divided by 8. Where nothing is
// divided out, the vector comes back unchanged with factor 1, even for {15838, 23757}, which
// co_prime reports as not coprime.
TEST(IntegerArithmetic, CoPrimeVectorDividesOutTheCommonFactor) {
    struct Case {
        std::vector<int> v, cop;
        int f;
    };
    const Case cases[] = {
        {{0, 4, -6}, {0, 2, -3}, 2},
        {{0, 0, 6}, {0, 0, 1}, 6},
        {{3, 1}, {3, 1}, 1},
        {{15838, 23757}, {15838, 23757}, 1},  // the largest component is beyond the table
        {{0, 0}, {0, 0}, 1},
        {{-8, 24, 16}, {-1, 3, 2}, 8},
        {{int_min, 2}, {int_min, 2}, 1},
        {{}, {}, 1},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a factor left unwritten is noticed.
        int f = -1;
        EXPECT_EQ(co_prime_vector(c.v, &f), c.cop);
        EXPECT_EQ(f, c.f);
    }
    const int v[] = {10, 15};
    EXPECT_EQ(co_prime_vector(v), (std::vector<int>{2, 3}));
}

TEST(IntegerArithmetic, Factorials) {
    EXPECT_EQ(factorial(12), 479001600);
    // 13! is 6227020800, beyond the int range, and is reported as 0. Negative arguments give 1,
    // like 0! itself.
    EXPECT_EQ(factorial(13), 0);
    EXPECT_EQ(factorial(-3), 1);
    EXPECT_EQ(factorial(0), 1);
    EXPECT_EQ(factorial(5), 120);
    EXPECT_EQ(factorial_sp(10), 3628800.0f);
    // 34! is about 2.95e38 and still fits a float, whose limit is about 3.4e38; 35! does not. For
    // double the same step lies between 170 and 171.
    EXPECT_TRUE(std::isinf(factorial_sp(35)));
    EXPECT_TRUE(std::isfinite(factorial_sp(34)));
    EXPECT_TRUE(std::isfinite(factorial_dp(170)));
    EXPECT_TRUE(std::isinf(factorial_dp(171)));
    EXPECT_TRUE(std::isinf(factorial_dp(int_max)));  // stops once the product is infinite
    EXPECT_EQ(factorial_dp(-1), 1.0);
}

TEST(IntegerArithmetic, ModuloLatticeReducesToTheUnitCell) {
    struct Case {
        float u, expected;
    };
    // Values a rounding error below a whole number must become 0, not 1, because 1 is outside the
    // cell. The 0.3000002f matches float rounding near 10: 0.3 + 10 is stored as 10.3000002, and
    // taking 10 away keeps the error.
    const Case cases[] = {
        {0.25f, 0.25f},  {1.25f, 0.25f},       {-0.25f, 0.75f}, {-1.0e-7f, 0.0f},
        {0.99999994f, 0.0f}, {0.3f, 0.3000002f}, {-10.0f, 0.0f},  {3.0f, 0.0f},
        {-10.25f, 0.75f}, {-12.5f, 0.5f},  // below -10 too the result lies in [0, 1)
        {-1.0e10f, 0.0f}, {1.0e30f, 0.0f},
    };
    std::vector<float> u;
    for (const Case& c : cases) u.push_back(c.u);
    const std::vector<float> reduced = modulo_lat(u);
    // Stops the test on a wrong size, since the loop below indexes reduced by the size of u.
    ASSERT_EQ(reduced.size(), u.size());
    for (std::size_t i = 0; i < u.size(); ++i) {
        EXPECT_FLOAT_EQ(reduced[i], cases[i].expected) << cases[i].u;
        EXPECT_TRUE(reduced[i] >= 0.0f && reduced[i] < 1.0f) << cases[i].u;
    }
    // An exact comparison, stricter than the few units in the last place that EXPECT_FLOAT_EQ
    // allows in the loop.
    EXPECT_EQ(modulo_lat(std::vector<float>{0.3f})[0], 0.3000002f);
    EXPECT_TRUE(modulo_lat(std::vector<float>{}).empty());
    EXPECT_EQ(modulo_lat(orbilab::Vec3<float>{0.25f, 1.25f, -0.25f}), (orbilab::Vec3<float>{0.25f, 0.25f, 0.75f}));
    EXPECT_GE(modulo_lat(orbilab::Vec3<float>{-20.000001f, 0, 0})[0], 0.0f);
}

}  // namespace
