// Trigonometry in degrees, the angle of a point and the hypotenuse.
//
// Each function has a single-precision (_sp) and a double-precision (_dp)
// member. The single-precision direct functions work in double precision and
// round the result; the inverse ones evaluate in single precision and convert
// to degrees in double precision.
#pragma once

#include <cmath>

namespace zorb_math_general {

// cos x and sin x together. Phases are often exactly zero (every one at
// k = 0): there they are 1 and the zero itself, its sign kept, as the library
// gives them, without its evaluation.
struct Cos_Sin {
    double cos = 1.0;
    double sin = 0.0;
};
inline Cos_Sin cos_sin(double x) {
    if (x == 0.0) return {1.0, x};
    return {std::cos(x), std::sin(x)};
}

float cosd_sp(float x);
double cosd_dp(double x);
float sind_sp(float x);
double sind_dp(double x);
float tand_sp(float x);
double tand_dp(double x);

// Out-of-domain arguments (|x| > 1) give the nearest end of the range.
float acosd_sp(float x);
double acosd_dp(double x);
float asind_sp(float x);
double asind_dp(double x);
float atand_sp(float x);
double atand_dp(double x);
float atan2d_sp(float y, float x);
double atan2d_dp(double y, double x);

// Angle of the point (x, y) in [-pi, pi], in degrees when asked; a point
// within 1e-5 of the origin on both axes has angle 0.
float rtan_sp(float y, float x, bool degrees = false);
double rtan_dp(double y, double x, bool degrees = false);

// sqrt(a^2 + b^2) without forming the squares.
float pythag_sp(float a, float b);
double pythag_dp(double a, double b);

}  // namespace zorb_math_general
