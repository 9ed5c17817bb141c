/*
 * Evaluates trigonometric functions in degrees, the angle of a point and the hypotenuse. Each _sp
 * and _dp pair shares a template or the same conversion helper, so the two differ only in the
 * precision of the steps done in T.
 */
#include "orbilab/mathematics/trigonometry.hpp"

#include <cmath>

namespace zorb_math_general {

namespace {

constexpr double degrees_per_radian = 57.29577951308232;
constexpr double radians_per_degree = 0.017453292519943295;
constexpr double pi = 3.141592653589793;
constexpr float near_axis = 1.0e-5f;  // the same single-precision threshold in both precisions

template <class T, class F>
T direct_in_degrees(T x, F f) {
    return static_cast<T>(f(static_cast<double>(x) * radians_per_degree));
}

template <class T>
T to_degrees(T radians) {
    return static_cast<T>(static_cast<double>(radians) * degrees_per_radian);
}

template <class T>
T acosd(T x) {
    // Catches arguments that rounding has pushed just past 1, for which acos would return NaN. A
    // NaN argument fails this test and stays NaN.
    if (std::abs(x) > T(1)) return x > 0 ? T(0) : T(180);
    return to_degrees(std::acos(x));
}

template <class T>
T asind(T x) {
    if (std::abs(x) > T(1)) return x > 0 ? T(90) : T(-90);
    return to_degrees(std::asin(x));
}

// pi/2 is taken in the argument's precision; pi and the corrections are
// double, rounded back to that precision.
template <class T>
T rtan(T y, T x, bool degrees) {
    const T ax = std::abs(x), ay = std::abs(y);
    const T near = near_axis;
    if (ax < near && ay < near) return T(0);
    const double half_pi = static_cast<T>(pi / 2);
    T ang;
    if (ax < near) {
        ang = static_cast<T>(half_pi);
    } else if (ax > ay) {
        // Both branches divide the smaller magnitude by the larger, so the ratio never exceeds 1.
        // The angle is first found for the upper half plane, and the sign of y is applied last.
        // For x = -1, y = 2 the other branch gives 90 + 26.57 = 116.57 degrees.
        ang = std::atan(ay / ax);
        if (x < 0) ang = static_cast<T>(pi - static_cast<double>(ang));
    } else {
        const double a = std::atan(ax / ay);
        ang = static_cast<T>(x < 0 ? half_pi + a : half_pi - a);
    }
    if (y < 0) ang = -ang;
    return degrees ? to_degrees(ang) : ang;
}

template <class T>
T pythag(T a, T b) {
    const T ax = std::abs(a), bx = std::abs(b);
    // Factoring out the larger magnitude keeps the squared ratio at most 1: for 3 and 4, 4 *
    // sqrt(1 + 0.5625) = 5.
    if (ax > bx) return ax * std::sqrt(T(1) + (bx / ax) * (bx / ax));
    // Reached with b = 0 only when a is zero too, where the ratio would be 0/0.
    if (b == 0) return T(0);
    return bx * std::sqrt(T(1) + (ax / bx) * (ax / bx));
}

// Plain functions, because the overloaded std::cos cannot be deduced as F.
double cos_radians(double r) { return std::cos(r); }
double sin_radians(double r) { return std::sin(r); }
double tan_radians(double r) { return std::tan(r); }

}  // namespace

float cosd_sp(float x) { return direct_in_degrees(x, cos_radians); }
double cosd_dp(double x) { return direct_in_degrees(x, cos_radians); }
float sind_sp(float x) { return direct_in_degrees(x, sin_radians); }
double sind_dp(double x) { return direct_in_degrees(x, sin_radians); }
float tand_sp(float x) { return direct_in_degrees(x, tan_radians); }
double tand_dp(double x) { return direct_in_degrees(x, tan_radians); }

float acosd_sp(float x) { return acosd(x); }
double acosd_dp(double x) { return acosd(x); }
float asind_sp(float x) { return asind(x); }
double asind_dp(double x) { return asind(x); }
float atand_sp(float x) { return to_degrees(std::atan(x)); }
double atand_dp(double x) { return to_degrees(std::atan(x)); }
float atan2d_sp(float y, float x) { return to_degrees(std::atan2(y, x)); }
double atan2d_dp(double y, double x) { return to_degrees(std::atan2(y, x)); }

float rtan_sp(float y, float x, bool degrees) { return rtan(y, x, degrees); }
double rtan_dp(double y, double x, bool degrees) { return rtan(y, x, degrees); }

float pythag_sp(float a, float b) { return pythag(a, b); }
double pythag_dp(double a, double b) { return pythag(a, b); }

}  // namespace zorb_math_general
