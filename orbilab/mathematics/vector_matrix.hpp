// Traces, products and norms with a metric, the Euclidean norm, outer
// products, triangles and the positions of extreme elements.
//
// Positions are 0-based. The metric forms answer sizes that do not fit with
// the smallest normal float, metric_size_mismatch, instead of a product.
#pragma once

#include <limits>
#include <span>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_math_general {

using orbilab::complex_sp;
using orbilab::Matrix;
using orbilab::MatrixView;

inline constexpr float metric_size_mismatch = std::numeric_limits<float>::min();  // 1.1754944e-38

// Sum of a(i, i) for i < min(rows, columns); the integer sum wraps modulo 2^32.
int trace_i(MatrixView<const int> a);
float trace_r(MatrixView<const float> a);
complex_sp trace_c(MatrixView<const complex_sp> a);

// x . (g s) and sqrt(x . (g x)) in single precision; g must be square of the
// order of x (and s of the size of x).
float scalar_i(std::span<const int> x, std::span<const int> s, MatrixView<const float> g);
float scalar_r(std::span<const float> x, std::span<const float> s, MatrixView<const float> g);
float norm_i(std::span<const int> x, MatrixView<const float> g);
float norm_r(std::span<const float> x, MatrixView<const float> g);

// Euclidean norm of x(0 .. n-1) without overflow or destructive underflow
// (three scaled sums in one pass); n is cut to the size of x.
float euclidean_norm(int n, std::span<const float> x);

// Element (i, j) = a(i) * b(j).
Matrix<float> outerprod_sp(std::span<const float> a, std::span<const float> b);
Matrix<double> outerprod_dp(std::span<const double> a, std::span<const double> b);

// n x n matrices holding the lower or upper triangle (diagonal included) of
// the leading block of a; positions beyond a are 0. A negative n gives 0 x 0.
Matrix<int> lower_triangular_i(MatrixView<const int> a, int n);
Matrix<float> lower_triangular_r(MatrixView<const float> a, int n);
Matrix<int> upper_triangular_i(MatrixView<const int> a, int n);
Matrix<float> upper_triangular_r(MatrixView<const float> a, int n);

// Position of the first largest or smallest element; NaNs are never chosen,
// and 0 is returned when nothing is chosen (empty vector included).
int imaxloc_i(std::span<const int> v);
int imaxloc_sp(std::span<const float> v);
int imaxloc_dp(std::span<const double> v);
int iminloc_i(std::span<const int> v);
int iminloc_sp(std::span<const float> v);
int iminloc_dp(std::span<const double> v);

}  // namespace zorb_math_general
