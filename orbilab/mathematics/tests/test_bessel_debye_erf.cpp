// Special functions against scipy and mpmath (tools/make_math_general_reference.py:
// scipy.special for Bessel and error functions, adaptive quadrature for the
// Debye functions of x >= 0, mpmath's quadrature for them on |x| <= 2 pi,
// numpy chebval for Chebyshev sums), and the documented edge cases and
// failure messages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "general_reference.hpp"
#include "orbilab/mathematics/bessel_debye_erf.hpp"
#include "orbilab/mathematics/tolerances.hpp"

using namespace zorb_math_general;

namespace {

// Indexed by order less one: debye3 is at index 2.
double (*const debye_of_order[])(double) = {debye1, debye2, debye3, debye4};

// The file is read on the first call and kept for the rest of the program, so the references that
// tests take into these cases stay valid.
const std::vector<general_reference::Case>& reference() {
    static const auto cases = general_reference::read_cases("bessel_debye_erf");
    return cases;
}

class BesselDebyeErf : public ::testing::Test {
protected:
    // The error flag and message are shared by the whole program, and debye1 to debye4 never clear
    // them, so each test resets them for the next one.
    void TearDown() override { init_err_mathgen(); }
};

TEST_F(BesselDebyeErf, BesselJ0AndJ1MatchScipy) {
    // The table crosses |x| = 8, where the approximations change.
    const auto& c = general_reference::first_named(reference(), "bessel01");
    const std::vector<float> x = c.single("x");
    for (std::size_t k = 0; k < x.size(); ++k) {
        // Below 1e-5 the results are the constants 1 and 0, hence the exact comparison. The true
        // J1 is about x/2 there, up to 5e-6, which the 3e-7 tolerance further down would reject.
        if (std::abs(x[k]) < 1e-5f) {  // the small-argument guard
            EXPECT_EQ(bessj0(x[k]), 1.0f);
            EXPECT_EQ(bessj1(x[k]), 0.0f);
            continue;
        }
        // The tolerance is absolute because both functions pass through zero, where a relative one
        // would shrink to nothing.
        EXPECT_NEAR(bessj0(x[k]), c["j0"][k], 3e-7) << x[k];
        EXPECT_NEAR(bessj1(x[k]), c["j1"][k], 3e-7) << x[k];
    }
}

TEST_F(BesselDebyeErf, BesselJnMatchesScipy) {
    const auto cases = general_reference::cases_named(reference(), "besseln");
    // Fixing the count makes a reference file with lost cases fail here, where the loop alone
    // would pass with fewer or none.
    ASSERT_EQ(cases.size(), 6u);
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.scalar("n"));
        const std::vector<float> x = c.single("x");
        // The absolute part covers values near zero and the relative part larger ones: for a value
        // of 0.3 the limit is 2e-6 + 3e-6 = 5e-6.
        for (std::size_t k = 0; k < x.size(); ++k)
            EXPECT_NEAR(bessj(n, x[k]), c["jn"][k], 2e-6 + 1e-5 * std::abs(c["jn"][k])) << n << ' ' << x[k];
    }
}

TEST_F(BesselDebyeErf, BesselJnSymmetriesAndSmallOrders) {
    EXPECT_EQ(bessj(5, 0.0f), 0.0f);
    EXPECT_EQ(bessj(3, -10.0f), -bessj(3, 10.0f));  // upward recurrence
    EXPECT_EQ(bessj(3, -1.0f), -bessj(3, 1.0f));    // downward recurrence
    EXPECT_EQ(bessj(4, -1.0f), bessj(4, 1.0f));
    EXPECT_EQ(bessj(0, 2.5f), bessj0(2.5f));
    EXPECT_EQ(bessj(1, -2.5f), bessj1(-2.5f));
    EXPECT_EQ(bessj(-3, 2.0f), -bessj(3, 2.0f));  // J(-n) = (-1)^n J(n)
    EXPECT_EQ(bessj(-2, 2.0f), bessj(2, 2.0f));
    // This is the most negative order whose negation still fits an int: -2147483647 becomes
    // 2147483647, while min() itself has no positive counterpart.
    EXPECT_EQ(bessj(std::numeric_limits<int>::min() + 1, 0.0f), 0.0f);
}

TEST_F(BesselDebyeErf, ErrorFunctionMatchesScipy) {
    const auto& c = general_reference::first_named(reference(), "erf");
    const std::vector<float> x = c.single("x");
    for (std::size_t k = 0; k < x.size(); ++k) EXPECT_NEAR(erf(x[k]), c["erf"][k], 1e-7) << x[k];
    EXPECT_EQ(erf(0.0f), 0.0f);
    // Exact equality is right here: 1 - erf(6) is about 2e-17, far below the spacing of floats
    // near 1, so the rounded result is 1 itself.
    EXPECT_EQ(erf(6.0f), 1.0f);
    EXPECT_EQ(erf(-5.8f), -1.0f);
    for (float v : {0.3f, 1.7f, 4.5f}) EXPECT_EQ(erf(-v), -erf(v));
}

TEST_F(BesselDebyeErf, ChebyshevSumsMatchNumpy) {
    const auto& c = general_reference::first_named(reference(), "cheval");
    const std::vector<double>& coefficients = c["c"];
    // cheval takes the highest index, not the number of terms, so n + 1 coefficients give n.
    const int n = static_cast<int>(coefficients.size()) - 1;
    for (std::size_t k = 0; k < c["t"].size(); ++k)
        EXPECT_NEAR(cheval(n, coefficients, c["t"][k]), c["sum"][k], 1e-14) << c["t"][k];
    // With n = 0 only the constant term is left, so the sum cannot depend on t.
    for (double t : {-1.0, -0.7, 0.0, 0.7, 1.0}) EXPECT_EQ(cheval(0, coefficients, t), 1.0);
    EXPECT_NEAR(cheval(99, coefficients, 0.3), cheval(n, coefficients, 0.3), 1e-15);  // cut to the table
    EXPECT_EQ(cheval(-1, coefficients, 0.3), 0.0);
}

TEST_F(BesselDebyeErf, DebyeFunctionsMatchQuadrature) {
    const auto cases = general_reference::cases_named(reference(), "debye");
    ASSERT_EQ(cases.size(), 4u);
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.scalar("n"));
        for (std::size_t k = 0; k < c["x"].size(); ++k) {
            const double x = c["x"][k], expected = c["d"][k];
            // The relative part is about 18 double epsilons; 1e-300 keeps the tolerance above zero
            // where the expected value is 0.
            EXPECT_NEAR(debye_of_order[n - 1](x), expected, 4e-15 * std::abs(expected) + 1e-300) << n << ' ' << x;
            EXPECT_NEAR(debye_dp(n, x), expected, 4e-15 * std::abs(expected) + 1e-300) << n << ' ' << x;
        }
    }
    EXPECT_FALSE(err_mathgen);
    EXPECT_EQ(debye1(0.0), 1.0);
    // The square of 2e154 is 4e308, past the largest double of about 1.8e308, and the result there
    // has to be 0.
    EXPECT_EQ(debye2(2e154), 0.0);
    // For large x the integral of t/(e^t - 1) has reached its limit pi^2/6, so debye1 is that
    // limit divided by x, about 1.64e-6 here.
    EXPECT_NEAR(debye1(1e6), (M_PI * M_PI / 6) / 1e6, 1e-20);
}

// Every order on the whole range |x| <= 2 pi, against mpmath's quadrature:
// debye_sp and debye_dp take this range for negative x and orders from 5.
TEST_F(BesselDebyeErf, DebyeWithinTwoPiMatchesMpmath) {
    const auto cases = general_reference::cases_named(reference(), "debye_two_pi");
    ASSERT_EQ(cases.size(), 17u);
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.scalar("n"));
        for (std::size_t k = 0; k < c["x"].size(); ++k) {
            const double x = c["x"][k], expected = c["d"][k];
            // A purely relative tolerance works because these values are all positive; a negative
            // expected value would give a negative tolerance and fail.
            EXPECT_NEAR(debyen(n, x), expected, 1e-12 * expected) << n << ' ' << x;
            EXPECT_NEAR(debye_dp(n, x), expected, 1e-12 * expected) << n << ' ' << x;
            EXPECT_NEAR(debye_sp(n, static_cast<float>(x)), expected, 1e-6 * expected) << n << ' ' << x;
            EXPECT_FALSE(err_mathgen) << n << ' ' << x;
        }
    }
}

TEST_F(BesselDebyeErf, DebyeFailures) {
    struct Case {
        int n;
        double x;
        const char* message;
    };
    // The rows cover orders below 1 (a negative order reports the same message as zero), an
    // argument under -2 pi (-7 against about -6.283), and an order from 5 with an argument above 2
    // pi.
    const Case cases[] = {
        {0, 1.0, "The order for Debye function was ZERO!"},
        {-2, 1.0, "The order for Debye function was ZERO!"},
        {2, -7.0, "The argument is negative and less than 2Pi"},
        {6, 7.0, "The argument was greater then 2Pi and the order >= 5!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(debye_dp(c.n, c.x), 0.0);
        EXPECT_TRUE(err_mathgen);
        EXPECT_EQ(err_mathgen_mess, c.message);
        EXPECT_EQ(debye_sp(c.n, static_cast<float>(c.x)), 0.0f);
        EXPECT_EQ(err_mathgen_mess, c.message);
    }
    // debye_sp(2, -1) uses the series and clears an earlier failure.
    EXPECT_GT(debye_sp(2, -1.0f), 1.0f);
    EXPECT_FALSE(err_mathgen);
    EXPECT_TRUE(err_mathgen_mess.empty());

    // 7.0 lies just past 2 pi, the end of the range that debyen accepts for any order.
    EXPECT_EQ(debyen(3, 7.0), 0.0);
    EXPECT_EQ(err_mathgen_mess, "The absolute value of argument for DEBYEN was greater than 2PI");
    EXPECT_EQ(debyen(0, 1.0), 0.0);
    EXPECT_EQ(err_mathgen_mess, "The order for Debye function was ZERO!");

    // debye1 to debye4 set the flag but never clear it.
    for (int n = 1; n <= 4; ++n) {
        // The previous round ends with the flag still raised, so without this reset the last check
        // could pass on an earlier order's failure.
        init_err_mathgen();
        EXPECT_EQ(debye_of_order[n - 1](-0.5), 0.0);
        EXPECT_EQ(err_mathgen_mess, "DEBYE" + std::to_string(n) + " doesn't work with negative Argument");
        EXPECT_GT(debye_of_order[n - 1](1.0), 0.0);
        EXPECT_TRUE(err_mathgen);
    }
}

}  // namespace
