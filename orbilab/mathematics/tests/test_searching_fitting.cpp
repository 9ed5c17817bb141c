// Searching, ordering, median, interpolation, points on a segment, spline
// derivatives and polynomial fits. Reference values come from numpy and
// scipy (tools/make_math_general_reference.py); the small cases are the
// documented examples, worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "general_reference.hpp"
#include "orbilab/mathematics/searching_fitting.hpp"

using namespace zorb_math_general;

namespace {

// NaN differs even from itself, so a test that expects it as a result must ask std::isnan instead
// of EXPECT_EQ.
constexpr float nan_sp = std::numeric_limits<float>::quiet_NaN();

// The static local reads the reference cases on the first call and keeps them until the program
// ends, so references taken into the result stay valid for a whole test.
const std::vector<general_reference::Case>& reference() {
    static const auto cases = general_reference::read_cases("searching_fitting");
    return cases;
}

// The expected value is the 0-based position of the last entry below x, or 0 if there is none. For
// 2.5 the entries 1 and 2 lie below, which gives 1; 2.0 has just the entry 1 below it and gives 0.
// An x equal to the last entry is the exception: 4.0 gives 3, not 2.
TEST(SearchingFitting, LocateFindsTheInterval) {
    const std::vector<float> t = {1, 2, 3, 4};
    struct Case {
        float x;
        int expected;
    };
    const Case cases[] = {{2.5f, 1}, {0.5f, 0}, {9.0f, 3}, {2.0f, 0}, {1.0f, 0}, {4.0f, 3}, {3.999f, 2}, {nan_sp, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(locate_r(t, 4, c.x), c.expected) << c.x;
        EXPECT_EQ(locate_rb(t, c.x), c.expected) << c.x;
    }
    const std::vector<int> ti = {1, 3, 3, 3, 8};
    EXPECT_EQ(locate_ib(ti, 3), 0);  // stops before the first of equal values
    EXPECT_EQ(locate_ib(ti, 4), 3);
    // With all five entries the answer for 7 would be 3, since only the 8 is not below it; the
    // count of 3 cuts the search off at position 2.
    EXPECT_EQ(locate_i(ti, 3, 7), 2);  // only the first three entries
    EXPECT_EQ(locate_i(ti, 0, 7), 0);
    EXPECT_EQ(locate_ib({}, 7), 0);
}

// The result lists the first n entries of p, ordered by the keys they point to; entries with equal
// keys keep the order they had in p. Positions 0 and 2 both have key 3, so they end as 0, 2 from
// the ascending p and as 2, 0 from the reversed one.
TEST(SearchingFitting, InSortIsStable) {
    const std::vector<int> key = {3, 1, 3, 2};
    const std::vector<int> p = {0, 1, 2, 3};
    EXPECT_EQ(in_sort(key, 4, p), (std::vector<int>{1, 3, 0, 2}));
    EXPECT_EQ(in_sort(key, 2, p), (std::vector<int>{1, 0}));
    const std::vector<int> reversed = {3, 2, 1, 0};
    EXPECT_EQ(in_sort(key, 4, reversed), (std::vector<int>{1, 3, 2, 0}));
    // Keys far apart take no memory proportional to their range.
    const std::vector<int> wide = {std::numeric_limits<int>::max(), 0, std::numeric_limits<int>::min()};
    EXPECT_EQ(in_sort(wide, 3, p), (std::vector<int>{2, 1, 0}));
    // An entry that is not a position of key leaves p as it is.
    const std::vector<int> bad = {0, 7, 1};
    // The 7 lies outside the four keys. The result is not even partly sorted: position 1 (key 1)
    // still comes after position 0 (key 3).
    EXPECT_EQ(in_sort(key, 3, bad), bad);
}

// The return value is the length of the left part. Here it is 2: "m", "a" hold nothing above the
// pivot "m", and "z", "m" nothing below it. A text equal to the pivot may land on either side.
// With two or more texts both parts must be non-empty, or a sort that recurses on them would not
// end.
TEST(SearchingFitting, PartitionSplitsAroundTheFirstText) {
    std::vector<std::string> texts = {"m", "z", "a", "m"};
    EXPECT_EQ(partition(texts), 2);
    EXPECT_EQ(texts, (std::vector<std::string>{"m", "a", "z", "m"}));
    std::vector<std::string> sorted = {"a", "b", "c"};
    EXPECT_EQ(partition(sorted), 1);
    std::vector<std::string> equal = {"x", "x"};
    EXPECT_EQ(partition(equal), 1);
    std::vector<std::string> one = {"x"};
    EXPECT_EQ(partition(one), 1);
    EXPECT_EQ(partition({}), 0);
}

TEST(SearchingFitting, MedianOfSmallCases) {
    struct Case {
        std::vector<float> x;
        float median;
    };
    const Case cases[] = {
        {{5, 1, 4, 2, 3}, 3}, {{4, 1, 3, 2}, 2.5f}, {{}, 0}, {{7}, 7}, {{1, 4}, 2.5f},
        {{2, 2, 2, 2, 2, 2}, 2}, {{1, 1, 1, 9, 9, 9}, 5}, {{9, 8, 7, 6, 5, 4, 3}, 6},
    };
    // Each case is copied, so the table stays as written whatever the call does to its argument.
    // An even count takes the mean of the two middle values: {1, 1, 1, 9, 9, 9} gives (1 + 9) / 2
    // = 5.
    for (Case c : cases) EXPECT_EQ(am_median(c.x, static_cast<int>(c.x.size())), c.median) << c.x.size();
    std::vector<float> with_nan = {1, nan_sp, 3};
    EXPECT_TRUE(std::isnan(am_median(with_nan, 3)));
    std::vector<float> longer = {5, 1, 4, 100, 200};
    // The median of 5, 1, 4 is 4; all five values would give 5. The next check makes sure that
    // values past the count are not moved.
    EXPECT_EQ(am_median(longer, 3), 4);  // only the first three values
    EXPECT_EQ(longer[3], 100);
}

TEST(SearchingFitting, MedianMatchesNumpy) {
    const auto cases = general_reference::cases_named(reference(), "median");
    // Without this check, a reference file that lacks the cases would let the loop pass without
    // testing anything.
    ASSERT_EQ(cases.size(), 4u);
    for (const auto& c : cases) {
        std::vector<float> x = c.single("values");
        EXPECT_FLOAT_EQ(am_median(x, static_cast<int>(x.size())), static_cast<float>(c.scalar("median")))
            << x.size() << " values";
    }
    // Many ties and all orders of small arrays run to an end.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> pick(0, 3);
    for (int n = 3; n < 40; ++n) {
        std::vector<float> x(static_cast<std::size_t>(n));
        for (float& v : x) v = static_cast<float>(pick(random));
        // The sorted copy is taken before the call, so the expected value does not depend on what
        // am_median does to x.
        std::vector<float> sorted = x;
        std::sort(sorted.begin(), sorted.end());
        const float expected = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) * 0.5f;
        EXPECT_EQ(am_median(x, n), expected) << n;
    }
}

TEST(SearchingFitting, LinearInterpolation) {
    const std::vector<float> x = {0, 1, 2}, y = {0, 10, 40};
    struct Case {
        float xi, yi;
    };
    // Above the table the last interval is extended, as the first one below it.
    const Case cases[] = {{1.5f, 25}, {-1, -10}, {2, 40}, {0, 0}, {1, 10}, {3, 70}, {2.5f, 55}};
    // Inside the table, 1.5 gives 10 + 0.5 * 30 = 25. Outside it the slope of the end interval
    // goes on: 3 gives 40 + 30 = 70 and -1 gives 0 - 10 = -10.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(linear_interpolation(x, y, c.xi), c.yi) << c.xi;
    EXPECT_EQ(linear_interpolation(std::vector<float>{2}, std::vector<float>{5}, 9), 5);
    EXPECT_EQ(linear_interpolation({}, {}, 9), 0);
    // Ordinates shorter than the abscissae: only the common part is used.
    EXPECT_FLOAT_EQ(linear_interpolation(x, std::vector<float>{0, 10}, 1.5f), 15);

    const auto& c = general_reference::first_named(reference(), "interpolation");
    const std::vector<float> rx = c.single("x"), ry = c.single("y"), xi = c.single("xi");
    for (std::size_t k = 0; k < xi.size(); ++k) EXPECT_NEAR(linear_interpolation(rx, ry, xi[k]), c["yi"][k], 2e-6);
}

// Point k is column k, x in row 0 and y in row 1, at p1 + k (p2 - p1) / (n - 1). A count of 1
// would make that divisor zero and must give the start point alone; a negative count gives no
// columns.
TEST(SearchingFitting, PointsOnASegment) {
    const float origin[2] = {0, 0};
    const float along_x[2] = {3, 0}, tiny[2] = {0, 0.00005f}, down[2] = {0, -3};
    EXPECT_EQ(points_in_line2d(origin, along_x, 4), (Matrix<float>{{0, 1, 2, 3}, {0, 0, 0, 0}}));
    // A segment this short counts as a single point: equal steps would give y = 0.000025 in the
    // middle column, but zeros are expected.
    EXPECT_EQ(points_in_line2d(origin, tiny, 3), Matrix<float>(2, 3));
    EXPECT_EQ(points_in_line2d(origin, down, 4), (Matrix<float>{{0, 0, 0, 0}, {0, -1, -2, -3}}));
    EXPECT_EQ(points_in_line2d(origin, along_x, 1), Matrix<float>(2, 1));
    EXPECT_EQ(points_in_line2d(origin, along_x, -1).cols(), 0);
    EXPECT_EQ(points_in_line2d(along_x, origin, 2), (Matrix<float>{{3, 0}, {0, 0}}));

    // Slanted segments, from both ends and far from the origin: the points
    // lie at equal steps on the line (hand computed: steps of (1, 4/3)).
    struct Case {
        float x1, y1, x2, y2;
    };
    const Case cases[] = {{0, 0, 3, 4}, {3, 4, 0, 0}, {1000, 2000, 1003, 2004}, {-1, 5, 2, 1}};
    for (const Case& c : cases) {
        const float p1[2] = {c.x1, c.y1}, p2[2] = {c.x2, c.y2};
        const Matrix<float> points = points_in_line2d(p1, p2, 4);
        for (int k = 0; k < 4; ++k) {
            // Near 2000 neighbouring floats are about 1.2e-4 apart, so the bound of 2e-4 leaves
            // the third case little more than one rounding step.
            EXPECT_NEAR(points(0, k), c.x1 + k * (c.x2 - c.x1) / 3, 2e-4) << c.x1 << ' ' << k;
            EXPECT_NEAR(points(1, k), c.y1 + k * (c.y2 - c.y1) / 3, 2e-4) << c.y1 << ' ' << k;
        }
    }
}

TEST(SearchingFitting, SplineDerivativesMatchScipy) {
    const auto& c = general_reference::first_named(reference(), "derivatives");
    const std::vector<float> x = c.single("x"), y = c.single("y");
    const int n = static_cast<int>(x.size());
    const std::vector<float> d2 = second_derivative(x, y, n);
    // The slopes are computed from the second derivatives just found, so an error in d2 shows up
    // in d1 as well; look at d2 first when both fail.
    const std::vector<float> d1 = first_derivative(x, y, n, d2);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(d2[i], c["d2"][i], 2e-5) << i;
        EXPECT_NEAR(d1[i], c["d1"][i], 2e-5) << i;
    }
}

TEST(SearchingFitting, DerivativesOfLinesAndShortTables) {
    // The line is y = 1 + 2x on unequal steps of 1, 2 and 1. Its difference quotients are exactly
    // 2, which is why the second derivatives can be compared with zero exactly.
    const std::vector<float> x = {0, 1, 3, 4}, line = {1, 3, 7, 9};
    const std::vector<float> d2 = second_derivative(x, line, 4);
    EXPECT_EQ(d2, std::vector<float>(4, 0.0f));
    const std::vector<float> d1 = first_derivative(x, line, 4, d2);
    for (float slope : d1) EXPECT_FLOAT_EQ(slope, 2.0f);
    EXPECT_EQ(second_derivative(x, line, 1), std::vector<float>{0.0f});
    EXPECT_EQ(first_derivative(x, line, 1, d2), std::vector<float>{0.0f});
    EXPECT_TRUE(second_derivative({}, {}, 3).empty());
}

// Coefficients come constant term first, so {1, 2} means 1 + 2x, and degree 0 gives the mean, (1 +
// 3 + 5) / 3 = 3. Where no fit is possible the result still has degree + 1 elements, all zero; a
// negative degree gives an empty one.
TEST(SearchingFitting, PolynomialFitSmallCases) {
    const std::vector<float> x = {0, 1, 2}, y = {1, 3, 5};
    EXPECT_EQ(polynomial_fit(x, y, 3, 1), (std::vector<float>{1, 2}));
    EXPECT_EQ(polynomial_fit(x, y, 3, 0), std::vector<float>{3});
    EXPECT_EQ(polynomial_fit(x, y, 3, 4), std::vector<float>(5, 0.0f));
    // As many points as the degree, or abscissae all equal: no fit, zeros.
    EXPECT_EQ(polynomial_fit(x, y, 2, 2), std::vector<float>(3, 0.0f));
    const std::vector<float> same_x = {0, 0, 0};
    EXPECT_EQ(polynomial_fit(same_x, y, 3, 1), std::vector<float>(2, 0.0f));
    EXPECT_EQ(polynomial_fit(x, y, 0, 0), std::vector<float>{0});
    EXPECT_TRUE(polynomial_fit(x, y, 3, -1).empty());
}

TEST(SearchingFitting, PolynomialFitMatchesNumpy) {
    const auto cases = general_reference::cases_named(reference(), "fit");
    ASSERT_EQ(cases.size(), 3u);
    for (const auto& c : cases) {
        const std::vector<float> x = c.single("x"), y = c.single("y");
        const int degree = static_cast<int>(c.scalar("degree"));
        const std::vector<float> a = polynomial_fit(x, y, static_cast<int>(x.size()), degree);
        // This must stop the test on a wrong size, because the loop below reads a[0] to a[degree].
        ASSERT_EQ(a.size(), static_cast<std::size_t>(degree + 1));
        for (int k = 0; k <= degree; ++k) EXPECT_NEAR(a[k], c["coefficients"][k], 5e-4) << degree << ' ' << k;
    }
}

}  // namespace
