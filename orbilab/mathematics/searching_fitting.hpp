// Searching ordered tables, ordering index lists and texts, the median,
// interpolation, points on a segment, derivatives of tabulated data and
// polynomial fits, in single precision.
//
// Tables are in ascending order; positions are 0-based; counts are cut to
// the sizes of the arrays they count in. Nothing here reports an error.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_math_general {

using orbilab::Matrix;

// The position j of the interval t(j) < x <= t(j+1) among the first n
// entries: 0 when x <= t(0), n-1 when x >= t(n-1); among equal table values
// the search stops before the first. An empty table (or a NaN) gives 0.
int locate_i(std::span<const int> t, int n, int x);
int locate_r(std::span<const float> t, int n, float x);
int locate_ib(std::span<const int> t, int x);    // over the whole table
int locate_rb(std::span<const float> t, float x);

// p(0 .. n-1) reordered by ascending key(p(j)), entries with equal keys in
// their order in p. When an entry of p is not a position of key, p is
// returned as it is.
std::vector<int> in_sort(std::span<const int> key, int n, std::span<const int> p);

// Splits the texts around the first one and returns the split s, with every
// text before s <= every text from s on (bytes compared unsigned, blank
// padded); 1 <= s <= size-1 for two texts or more, the size for fewer.
int partition(std::span<std::string> texts);

// Median of x(0 .. n-1) by partial quicksort, leaving x partly reordered;
// 0 for no value, NaN when a value is NaN (x then untouched).
float am_median(std::span<float> x, int n);

// Linear interpolation in the table (x, y); outside it the end intervals
// are extended. One point gives its ordinate, none 0.
float linear_interpolation(std::span<const float> x, std::span<const float> y, float xi);

// n equally spaced points from p1 to p2 as the columns of a 2 x n matrix;
// all zeros for n < 2 or a segment of length 1e-4 or less.
Matrix<float> points_in_line2d(std::span<const float, 2> p1, std::span<const float, 2> p2, int n);

// Second derivatives of the cubic spline through the points whose end
// slopes are those of the first and last intervals; zeros for n < 2.
std::vector<float> second_derivative(std::span<const float> x, std::span<const float> y, int n);
// First derivatives at the abscissae, as central differences over one step
// of that spline (d2 from second_derivative); zeros for n < 2.
std::vector<float> first_derivative(std::span<const float> x, std::span<const float> y, int n,
                                    std::span<const float> d2);

// Least-squares coefficients a(0 .. m) of y = a(0) + a(1) x + ... + a(m) x^m
// through the normal equations; zeros when there are fewer than m + 1
// points or elimination meets a zero pivot. A negative m gives no coefficient.
std::vector<float> polynomial_fit(std::span<const float> x, std::span<const float> y, int npts, int m);

}  // namespace zorb_math_general
