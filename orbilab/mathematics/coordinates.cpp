/*
 * Converts points between Cartesian and cylindrical or spherical coordinates, in single and double
 * precision. Each public function forwards to a template in the unnamed namespace, so both
 * precisions run the same formulas. Towards Cartesian, angles become radians before the sines and
 * cosines are taken; the other way, they are worked out in radians and changed to degrees last. No
 * state is kept between calls.
 */
#include "orbilab/mathematics/coordinates.hpp"

#include <cmath>
#include <numbers>

namespace zorb_math_3d {

namespace {

constexpr double radians_per_degree = 0.017453292519943295;
constexpr double degrees_per_radian = 57.29577951308232;

// The emptiness test has to come first, since an empty view has no mode[0]; an empty mode
// therefore means radians.
bool in_degrees(std::string_view mode) { return !mode.empty() && (mode[0] == 'D' || mode[0] == 'd'); }

// The angle times the factor in double precision, rounded to T, in degree mode.
template <class T>
T converted(T angle, double factor, bool degrees) {
    return degrees ? static_cast<T>(static_cast<double>(angle) * factor) : angle;
}

// Tests x and y separately, with the bound included, so the region is a square column around the
// axis and does not widen with z.
template <class T>
bool on_z_axis(T x, T y) {
    const T tol = static_cast<T>(eps);
    return std::abs(x) <= tol && std::abs(y) <= tol;
}

template <class T>
Vec3<T> cart_from_cylin(T rho, T phi, T zeta, std::string_view mode) {
    const T p = converted(phi, radians_per_degree, in_degrees(mode));
    // A negative rho is not rejected: it gives the point on the opposite side of the axis.
    return {rho * std::cos(p), rho * std::sin(p), zeta};
}

template <class T>
void cylindr_coord(const Vec3<T>& xo, T& rho, T& phi, T& zeta, std::string_view mode) {
    const auto [x, y, z] = xo;
    zeta = z;
    // atan2 gives -pi to pi, so in degrees (0, -1, 0) yields phi = -90, not 270. Near the axis
    // only phi is forced to 0; rho keeps its small value.
    phi = converted(on_z_axis(x, y) ? T(0) : std::atan2(y, x), degrees_per_radian, in_degrees(mode));
    rho = std::sqrt(x * x + y * y);
}

template <class T>
Vec3<T> cart_from_spher(T r, T theta, T phi, std::string_view mode) {
    const bool degrees = in_degrees(mode);
    const T t = converted(theta, radians_per_degree, degrees), p = converted(phi, radians_per_degree, degrees);
    return {r * std::sin(t) * std::cos(p), r * std::sin(t) * std::sin(p), r * std::cos(t)};
}

template <class T>
void spheric_coord(const Vec3<T>& xo, T& r, T& theta, T& phi, std::string_view mode) {
    const auto [x, y, z] = xo;
    const T s = x * x + y * y + z * z;
    const T length = std::sqrt(s);
    T polar = T(0), azimuth = T(0);
    // At the origin z / length would be 0 / 0, so both angles stay 0.
    if (s > T(0)) {
        const T c = z / length;
        // Rounding can push the quotient just past 1 in modulus, where acos returns NaN; copysign
        // keeps the pole it belongs to.
        polar = std::acos(std::abs(c) > T(1) ? std::copysign(T(1), c) : c);
        const T tol = static_cast<T>(eps);
        // Unlike the cylindrical case, closeness to the axis is judged by the polar angle, still
        // in radians here. For (0, 0, -2) the angle is pi, so the azimuth stays 0 and theta is 180
        // in degrees.
        if (!(polar < tol || std::abs(polar - std::numbers::pi_v<T>) < tol)) azimuth = std::atan2(y, x);
    }
    const bool degrees = in_degrees(mode);
    r = length;
    theta = converted(polar, degrees_per_radian, degrees);
    phi = converted(azimuth, degrees_per_radian, degrees);
}

}  // namespace

Vec3<float> get_cart_from_cylin_sp(float rho, float phi, float zeta, std::string_view mode) {
    return cart_from_cylin(rho, phi, zeta, mode);
}
Vec3<double> get_cart_from_cylin_dp(double rho, double phi, double zeta, std::string_view mode) {
    return cart_from_cylin(rho, phi, zeta, mode);
}
void get_cylindr_coord_sp(const Vec3<float>& xo, float& rho, float& phi, float& zeta, std::string_view mode) {
    cylindr_coord(xo, rho, phi, zeta, mode);
}
void get_cylindr_coord_dp(const Vec3<double>& xo, double& rho, double& phi, double& zeta, std::string_view mode) {
    cylindr_coord(xo, rho, phi, zeta, mode);
}

Vec3<float> get_cart_from_spher_sp(float r, float theta, float phi, std::string_view mode) {
    return cart_from_spher(r, theta, phi, mode);
}
Vec3<double> get_cart_from_spher_dp(double r, double theta, double phi, std::string_view mode) {
    return cart_from_spher(r, theta, phi, mode);
}
void get_spheric_coord_sp(const Vec3<float>& xo, float& r, float& theta, float& phi, std::string_view mode) {
    spheric_coord(xo, r, theta, phi, mode);
}
void get_spheric_coord_dp(const Vec3<double>& xo, double& r, double& theta, double& phi, std::string_view mode) {
    spheric_coord(xo, r, theta, phi, mode);
}

}  // namespace zorb_math_3d
