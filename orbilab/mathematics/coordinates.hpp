// Conversions between Cartesian coordinates and cylindrical (rho, phi, zeta)
// or spherical (r, theta, phi) coordinates.
//
// phi is the azimuth from the positive x axis towards the positive y axis,
// theta the polar angle from the positive z axis. Angles are in radians,
// or in degrees when the mode text begins with "D" or "d" (no blanks
// skipped). A point within eps of the z axis gets the azimuth 0. The
// single-precision members convert angles in double precision and round.
#pragma once

#include <string_view>

#include "orbilab/mathematics/three_vectors.hpp"

namespace zorb_math_3d {

Vec3<float> get_cart_from_cylin_sp(float rho, float phi, float zeta, std::string_view mode = {});
Vec3<double> get_cart_from_cylin_dp(double rho, double phi, double zeta, std::string_view mode = {});
void get_cylindr_coord_sp(const Vec3<float>& xo, float& rho, float& phi, float& zeta, std::string_view mode = {});
void get_cylindr_coord_dp(const Vec3<double>& xo, double& rho, double& phi, double& zeta, std::string_view mode = {});

Vec3<float> get_cart_from_spher_sp(float r, float theta, float phi, std::string_view mode = {});
Vec3<double> get_cart_from_spher_dp(double r, double theta, double phi, std::string_view mode = {});
void get_spheric_coord_sp(const Vec3<float>& xo, float& r, float& theta, float& phi, std::string_view mode = {});
void get_spheric_coord_dp(const Vec3<double>& xo, double& r, double& theta, double& phi, std::string_view mode = {});

}  // namespace zorb_math_3d
