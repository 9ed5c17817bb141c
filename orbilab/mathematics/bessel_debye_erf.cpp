#include "orbilab/mathematics/bessel_debye_erf.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "orbilab/mathematics/tolerances.hpp"

namespace zorb_math_general {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double two_pi = 6.283185307179586;

template <std::size_t N>
double horner(const std::array<double, N>& c, double x) {
    double v = 0.0;
    for (double ck : c) v = v * x + ck;
    return v;
}

// Rational approximations of J0 and J1 (highest power first) below |x| = 8,
// and the asymptotic forms' polynomials in (8/x)^2 above.
struct BesselForms {
    std::array<double, 6> numerator, denominator;
    std::array<double, 5> p, q;
    double phase;  // pi/4 and 3pi/4, as published
    bool odd;      // J1: the rational form is multiplied by x
};

constexpr BesselForms j0_forms = {
    {-184.9052456, 77392.33017, -11214424.18, 651619640.7, -13362590354.0, 57568490574.0},
    {1.0, 267.8532712, 59272.64853, 9494680.718, 1029532985.0, 57568490411.0},
    {0.2093887211e-6, -0.2073370639e-5, 0.2734510407e-4, -0.1098628627e-2, 1.0},
    {-0.934935152e-7, 0.7621095161e-6, -0.6911147651e-5, 0.1430488765e-3, -0.1562499995e-1},
    0.785398164, false};

constexpr BesselForms j1_forms = {
    {-30.16036606, 15704.48260, -2972611.439, 242396853.1, -7895059235.0, 72362614232.0},
    {1.0, 376.9991397, 99447.43394, 18583304.74, 2300535178.0, 144725228442.0},
    {-0.240337019e-6, 0.2457520174e-5, -0.3516396496e-4, 0.183105e-2, 1.0},
    {0.105787412e-6, -0.88228987e-6, 0.8449199096e-5, -0.2002690873e-3, 0.04687499995},
    2.356194491, true};

// J0 or J1 of |x|.
double bessel_of_magnitude(const BesselForms& f, double ax) {
    if (ax < 8.0) {
        const double y = ax * ax;
        return (f.odd ? ax : 1.0) * horner(f.numerator, y) / horner(f.denominator, y);
    }
    const double z = 8.0 / ax, y = z * z, xx = ax - f.phase;
    return std::sqrt(0.636619772 / ax) * (std::cos(xx) * horner(f.p, y) - z * std::sin(xx) * horner(f.q, y));
}

// Miller's downward recurrence from an even order above n, renormalised by
// J0 + 2 (J2 + J4 + ...); single precision as the recurrences always were.
float bessel_downward(std::int64_t n, float ax) {
    constexpr float big = 1.0e10f, small = 1.0e-10f;
    const float tox = 2.0f / ax;
    const std::int64_t m =
        2 * ((n + static_cast<std::int64_t>(std::sqrt(40.0 * static_cast<double>(n)))) / 2);
    bool even = false;
    float bjp = 0.0f, bj = 1.0f, sum = 0.0f, ans = 0.0f;
    for (std::int64_t j = m; j > 0; --j) {
        const float bjm = static_cast<float>(j) * tox * bj - bjp;
        bjp = bj;
        bj = bjm;
        if (std::abs(bj) > big) {
            bj *= small;
            bjp *= small;
            ans *= small;
            sum *= small;
        }
        if (even) sum += bj;
        even = !even;
        if (j == n) ans = bjp;
    }
    sum = 2.0f * sum - bj;
    return ans / sum;
}

float bessel_upward(std::int64_t n, float ax) {
    const float tox = 2.0f / ax;
    float bjm = static_cast<float>(bessel_of_magnitude(j0_forms, ax));
    float bj = static_cast<float>(bessel_of_magnitude(j1_forms, ax));
    for (std::int64_t j = 1; j < n; ++j) {
        const float bjp = static_cast<float>(j) * tox * bj - bjm;
        bjm = bj;
        bj = bjp;
    }
    return bj;
}

// eps below is the double-precision machine epsilon, 2.220446049250313e-16.
constexpr double xlow = 4.2146848510894035e-8;  // sqrt(8 eps)
constexpr double xupper = 35.35050620855721;    // -ln(2 eps)
constexpr double xlim = 708.3964185322641;      // -ln(smallest normal)

// The constants of D1 to D4: the small-argument polynomial
// ((s2 x - s1) x + s0) / s0, the limit n! zeta(n+1) n / x^n for large x, and
// the argument beyond which that limit is taken as 0.
struct DebyeOrder {
    int n;
    double s2, s1, s0;
    double limit_numerator;
    double zero_beyond;
};

constexpr std::array<DebyeOrder, 4> debye_orders = {{
    {1, 1.0, 9.0, 36.0, pi * pi / 6.0, std::numeric_limits<double>::infinity()},
    {2, 1.0, 8.0, 24.0, 4.808227612638377, 1.4700100144297856e154},
    {3, 1.0, 7.5, 20.0, 1.0 / 0.05132991127342167, 9.566689641864409e102},
    {4, 2.5, 18.0, 45.0, 99.54506449376352, 2.586240004747969e77},
}};

// A root of the degree-`order` member of a family of orthogonal polynomials,
// by Newton's method from the guess u: next(k, u, p_{k-1}, p_{k-2}) gives p_k
// from p_0 = 1 and p_{-1} = 0, slope(u, p_order, p_{order-1}) its derivative,
// which the rule's weight needs at the root.
struct PolishedRoot {
    double root, slope;
};

template <class Next, class Slope>
PolishedRoot polish_root(int order, double u, Next next, Slope slope) {
    double derivative = 0.0;
    for (int iteration = 0; iteration < 100; ++iteration) {
        double previous = 0.0, p = 1.0;
        for (int k = 1; k <= order; ++k) {
            const double following = next(k, u, p, previous);
            previous = p;
            p = following;
        }
        derivative = slope(u, p, previous);
        const double step = p / derivative;
        u -= step;
        if (std::abs(step) < 1e-16 * std::max(1.0, std::abs(u))) break;
    }
    return {u, derivative};
}

// Gauss-Legendre nodes and weights on [-1, 1]; the integrand of the Debye
// functions is analytic within 2 pi of [0, 4], so sixteen nodes integrate it
// to rounding.
struct GaussLegendre {
    static constexpr int order = 16;
    std::array<double, order> node{}, weight{};

    GaussLegendre() {
        for (std::size_t i = 0; i < order; ++i) {
            const auto [u, slope] = polish_root(
                order, std::cos(pi * (static_cast<double>(i) + 0.75) / (order + 0.5)),
                [](int k, double v, double p1, double p0) { return ((2.0 * k - 1.0) * v * p1 - (k - 1.0) * p0) / k; },
                [](double v, double pn, double pn1) { return order * (v * pn - pn1) / (v * v - 1.0); });
            node[i] = u;
            weight[i] = 2.0 / ((1.0 - u * u) * slope * slope);
        }
    }
};

// Gauss-Laguerre nodes and weights for the weight e^-s on [0, infinity),
// each root guessed from the ones before it.
struct GaussLaguerre {
    static constexpr int order = 24;
    std::array<double, order> node{}, weight{};

    GaussLaguerre() {
        double guess = 0.0;
        for (std::size_t i = 0; i < order; ++i) {
            const double before = static_cast<double>(i) - 1.0;
            guess = i == 0   ? 3.0 / (1.0 + 2.4 * order)
                    : i == 1 ? guess + 15.0 / (1.0 + 2.5 * order)
                             : guess + (1.0 + 2.55 * before) / (1.9 * before) * (guess - node[i - 2]);
            const auto [s, slope] = polish_root(
                order, guess,
                [](int k, double v, double p1, double p0) { return ((2.0 * k - 1.0 - v) * p1 - (k - 1.0) * p0) / k; },
                [](double v, double pn, double pn1) { return order * (pn - pn1) / v; });
            node[i] = guess = s;
            weight[i] = 1.0 / (s * slope * slope);
        }
    }
};

double debye_by_quadrature(int n, double x) {
    static const GaussLegendre rule;
    double integral = 0.0;
    for (int i = 0; i < GaussLegendre::order; ++i) {
        const double t = 0.5 * x * (1.0 + rule.node[static_cast<std::size_t>(i)]);
        integral += rule.weight[static_cast<std::size_t>(i)] * std::pow(t, n) / std::expm1(t);
    }
    return n * (0.5 * x * integral) / std::pow(x, n);
}

// 1 + n/y + n(n-1)/y^2 + ... + n!/y^n: the polynomial of the tail integral.
double tail_polynomial(int n, double y) {
    double term = 1.0, sum = 1.0;
    for (int j = 1; j <= n; ++j) {
        term *= (n - j + 1) / y;
        sum += term;
    }
    return sum;
}

// The limit for large x minus the integral from x to infinity, as the sum
// over k of e^(-kx) P(kx) / k, in powers of e^(-x).
double debye_large(const DebyeOrder& order, double x) {
    double value = x > order.zero_beyond ? 0.0 : order.limit_numerator / std::pow(x, order.n);
    if (x >= xlim) return value;
    const double expmx = std::exp(-x);
    double sum = 0.0;
    if (x > xupper) {
        sum = tail_polynomial(order.n, x);
    } else {
        for (auto k = static_cast<int>(xlim / x); k >= 1; --k) sum = sum * expmx + tail_polynomial(order.n, k * x) / k;
    }
    return value - order.n * sum * expmx;
}

double debye_order(const DebyeOrder& order, double x) {
    if (x < 0.0) {
        set_err_mathgen("DEBYE" + std::to_string(order.n) + " doesn't work with negative Argument");
        return 0.0;
    }
    if (x < xlow) return ((order.s2 * x - order.s1) * x + order.s0) / order.s0;
    if (x <= 4.0) return debye_by_quadrature(order.n, x);
    return debye_large(order, x);
}

// The Bernoulli numbers B2, B4, ..., B24.
constexpr std::array<double, 12> b2k = {
    1.0 / 6.0,       -1.0 / 30.0,   1.0 / 42.0,           -1.0 / 30.0,     5.0 / 66.0,          -691.0 / 2730.0,
    7.0 / 6.0,       -3617.0 / 510.0, 43867.0 / 798.0,    -174611.0 / 330.0, 854513.0 / 138.0, -236364091.0 / 2730.0,
};

double debye_series(int n, double x) {
    double sum = 0.0, power = 1.0, factorial = 1.0;
    for (std::size_t k = 1; k <= b2k.size(); ++k) {
        const double two_k = 2.0 * static_cast<double>(k);
        power *= x * x;
        factorial *= (two_k - 1.0) * two_k;
        sum += b2k[k - 1] * power / ((two_k + n) * factorial);
    }
    return 1.0 - n * x / (2.0 * (n + 1.0)) + n * sum;
}

// Twelve terms of the series reach rounding for |x| <= 1: the first term
// left out is below 1e-20.
constexpr double series_limit = 1.0;

// Dn(x) = integral over s >= 0 of e^-s h(x e^(-s/n)), h(t) = t / (e^t - 1),
// for n >= 5 and 0 < x <= 2 pi: the factor t^n that crowds a plain rule
// towards t = x at high orders is the Laguerre weight here, and the poles of
// h lie n pi/2 or more off the real s axis, so 24 nodes reach 1e-13 for every
// such order.
double debye_by_laguerre(int n, double x) {
    static const GaussLaguerre rule;
    double sum = 0.0;
    for (std::size_t i = 0; i < GaussLaguerre::order; ++i) {
        const double t = x * std::exp(-rule.node[i] / n);
        sum += rule.weight[i] * t / std::expm1(t);
    }
    return sum;
}

// Dn(x) for |x| <= 2 pi and n >= 1. A negative x through
// Dn(-y) = Dn(y) + n y / (n + 1), as t / (e^t - 1) gains t when t changes sign.
double debye_within_two_pi(int n, double x) {
    if (std::abs(x) <= series_limit) return debye_series(n, x);
    if (x < 0.0) return debye_within_two_pi(n, -x) - n * x / (n + 1.0);
    if (n <= 4) return debye_order(debye_orders[static_cast<std::size_t>(n - 1)], x);
    return debye_by_laguerre(n, x);
}

bool order_given(int n) {
    if (n >= 1) return true;
    set_err_mathgen("The order for Debye function was ZERO!");
    return false;
}

// Both precisions work in double; the error is cleared by the caller.
double debye_any_order(int n, double x) {
    if (!order_given(n)) return 0.0;
    if (x < 0.0) {
        if (std::abs(x) <= two_pi) return debye_within_two_pi(n, x);
        set_err_mathgen("The argument is negative and less than 2Pi");
        return 0.0;
    }
    if (n <= 4) return debye_order(debye_orders[static_cast<std::size_t>(n - 1)], x);
    if (x <= two_pi) return debye_within_two_pi(n, x);
    set_err_mathgen("The argument was greater then 2Pi and the order >= 5!");
    return 0.0;
}

// The error-function coefficients, highest power first within each form.
constexpr std::array<double, 5> erf_a = {.771058495001320e-04, -.133733772997339e-02, .323076579225834e-01,
                                         .479137145607681e-01, .128379167095513e+00};
constexpr std::array<double, 3> erf_b = {.301048631703895e-02, .538971687740286e-01, .375795757275549e+00};
constexpr std::array<double, 8> erf_p = {-1.36864857382717e-07, 5.64195517478974e-01, 7.21175825088309e+00,
                                         4.31622272220567e+01,  1.52989285046940e+02, 3.39320816734344e+02,
                                         4.51918953711873e+02,  3.00459261020162e+02};
constexpr std::array<double, 8> erf_q = {1.00000000000000e+00, 1.27827273196294e+01, 7.70001529352295e+01,
                                         2.77585444743988e+02, 6.38980264465631e+02, 9.31354094850610e+02,
                                         7.90950925327898e+02, 3.00459260956983e+02};
constexpr std::array<double, 5> erf_r = {2.10144126479064e+00, 2.62370141675169e+01, 2.13688200555087e+01,
                                         4.65807828718470e+00, 2.82094791773523e-01};
constexpr std::array<double, 4> erf_s = {9.41537750555460e+01, 1.87114811799590e+02, 9.90191814623914e+01,
                                         1.80124575948747e+01};

}  // namespace

float bessj0(float x) {
    const double ax = std::abs(static_cast<double>(x));
    return ax < 1.0e-5 ? 1.0f : static_cast<float>(bessel_of_magnitude(j0_forms, ax));
}

float bessj1(float x) {
    const double ax = std::abs(static_cast<double>(x));
    if (ax < 1.0e-5) return 0.0f;
    const double v = bessel_of_magnitude(j1_forms, ax);
    return static_cast<float>(x < 0 ? -v : v);
}

float bessj(int n, float x) {
    auto order = static_cast<std::int64_t>(n);
    const bool negated_order = order < 0 && order % 2 != 0;  // J(-n) = (-1)^n J(n)
    order = order < 0 ? -order : order;
    float value;
    if (order == 0) {
        value = bessj0(x);
    } else if (order == 1) {
        value = bessj1(x);
    } else if (x == 0.0f) {
        value = 0.0f;
    } else {
        const float ax = std::abs(x);
        value = ax > static_cast<float>(order) ? bessel_upward(order, ax) : bessel_downward(order, ax);
        if (x < 0.0f && order % 2 != 0) value = -value;
    }
    return negated_order ? -value : value;
}

double cheval(int n, std::span<const double> c, double t) {
    n = std::min(n, static_cast<int>(c.size()) - 1);
    const auto coefficient = [&](int k) { return c[static_cast<std::size_t>(k)]; };
    if (std::abs(t) < 0.6) {
        double u0 = 0.0, u1 = 0.0, u2 = 0.0;
        for (int k = n; k >= 0; --k) {
            u2 = u1;
            u1 = u0;
            u0 = 2.0 * t * u1 - u2 + coefficient(k);
        }
        return (u0 - u2) / 2.0;
    }
    // Near the ends of [-1, 1]: differences d_k carried instead of u_k.
    const double sign = t > 0.0 ? 1.0 : -1.0;
    const double tau = 2.0 * (t - sign);
    double u = 0.0, d = 0.0, d_previous = 0.0;
    for (int k = n; k >= 0; --k) {
        d_previous = d;
        d = tau * u + coefficient(k) + sign * d;
        u = d + sign * u;
    }
    return (d + sign * d_previous) / 2.0;
}

double debye1(double x) { return debye_order(debye_orders[0], x); }
double debye2(double x) { return debye_order(debye_orders[1], x); }
double debye3(double x) { return debye_order(debye_orders[2], x); }
double debye4(double x) { return debye_order(debye_orders[3], x); }

double debyen(int n, double x) {
    init_err_mathgen();
    if (!order_given(n)) return 0.0;
    if (std::abs(x) > two_pi) {
        set_err_mathgen("The absolute value of argument for DEBYEN was greater than 2PI");
        return 0.0;
    }
    return debye_within_two_pi(n, x);
}

float debye_sp(int n, float x) {
    init_err_mathgen();
    const double value = debye_any_order(n, x);
    if (value > static_cast<double>(std::numeric_limits<float>::max())) {
        set_err_mathgen("The value is greater than huge value for real case! in Debye Function");
        return 0.0f;
    }
    return static_cast<float>(value);
}

double debye_dp(int n, double x) {
    init_err_mathgen();
    return debye_any_order(n, x);
}

float erf(float x) {
    const double xd = x, a = std::abs(xd);
    if (a >= 5.8) return std::copysign(1.0f, x);
    if (a <= 0.5) {
        const double t = xd * xd;
        return static_cast<float>(xd * (horner(erf_a, t) + 1.0) / (horner(erf_b, t) * t + 1.0));
    }
    double complement;  // e^(-x^2) times a rational form
    if (a <= 4.0) {
        complement = std::exp(-xd * xd) * horner(erf_p, a) / horner(erf_q, a);
    } else {
        constexpr double c = static_cast<float>(0.564189583547756);  // 1/sqrt(pi) in single precision
        const double x2 = xd * xd, t = 1.0 / x2;
        const double v = (c - horner(erf_r, t) / (x2 * (horner(erf_s, t) * t + 1.0))) / a;
        complement = std::exp(-x2) * v;
    }
    return static_cast<float>(std::copysign(1.0 - complement, xd));
}

}  // namespace zorb_math_general
