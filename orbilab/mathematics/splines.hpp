// Cubic splines through tabulated single-precision functions, and a
// seven-point smoothing of a vector.
//
// A table is x(0) < x(1) < ... < x(n-1) with ordinates y; the arrays may be
// longer than n (n is cut to their sizes). Equal neighbouring abscissae
// divide by zero: that is the caller's concern.
#pragma once

#include <span>
#include <vector>

namespace zorb_math_general {

// An end derivative above this asks for the natural end (zero second
// derivative); the value itself still counts as a given derivative.
inline constexpr float natural_end = 1.0e30f;

// Second derivatives of the cubic spline at the n table points, with the
// first derivatives yp1 at x(0) and ypn at x(n-1). Fewer than two points
// give zeros.
std::vector<float> spline(std::span<const float> x, std::span<const float> y, int n, float yp1, float ypn);

// Value at t of the spline with second derivatives y2; abscissae outside
// the table extend the end cubics. One point gives its ordinate, none 0.
float splint(std::span<const float> x, std::span<const float> y, std::span<const float> y2, int n, float t);

// Smooths y(0 .. n-1) in place, pass after pass: each value becomes the mean
// of its neighbours up to distance 3, weighted 10, 5 and 1. With n < 6 the
// vector is left as it is.
void smoothingvec(std::span<float> y, int n, int passes);
// The same into ys, y unchanged; ys receives the values of the last pass
// (those of y for no pass). With n < 6, ys is left as it is.
void smoothingvec(std::span<const float> y, int n, int passes, std::span<float> ys);

}  // namespace zorb_math_general
