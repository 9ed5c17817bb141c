// Small linear systems W u = t with an integer matrix W, solved for their
// whole solution set: the systems that locate the point, line or plane of a
// symmetry element.
//
// The solution comes in three arrays, one element per coordinate:
// coordinate i equals ts[i] + x[i] * p, where p is the free parameter named
// by ix[i]. Parameters are named by the coordinate they are the value of,
// in the numbering the symmetry code writes them: 1 = x, 2 = y, 3 = z; 0
// marks a fixed coordinate (x[i] 0, except on the lines below). A free
// coordinate i has ix[i] = i + 1, ts[i] = 0, x[i] = 1.
//
// Each routine starts from ts = 0, x = 1, ix = 0, clears err_math3d, and
// sets it with a message for an inconsistent or unsupported system, the
// outputs then keeping their starting values. The smaller systems drop
// equations unchecked (the right-hand side of a zero row, the second of two
// proportional rows); resolv_sist_3x3 checks its solution against every row,
// within eps, at its point and along each free parameter.
//
// The line where two rows of a 2x3 system meet (neither with two zeros) is
// written with coordinate 1 as its parameter, ix = (1, 1, 1) (x[i] 0 where
// a coordinate stays constant along it); when coordinate 1 is constant along
// the line, the first coordinate that varies is the parameter instead. It
// comes from the two rows themselves by exact integer elimination, also
// where the ratios of their coefficients are no whole numbers.
#pragma once

#include <array>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/mathematics/three_vectors.hpp"

namespace zorb_math_3d {

using orbilab::FixedMatrix;

// w[0] u1 + w[1] u2 = t.
void resolv_sist_1x2(const std::array<int, 2>& w, float t, std::array<float, 2>& ts, std::array<float, 2>& x,
                     std::array<int, 2>& ix);
// w[0] u1 + w[1] u2 + w[2] u3 = t; a row without a zero coefficient is not solved.
void resolv_sist_1x3(const Vec3<int>& w, float t, Vec3<float>& ts, Vec3<float>& x, Vec3<int>& ix);
void resolv_sist_2x2(const FixedMatrix<int, 2, 2>& w, const std::array<float, 2>& t, std::array<float, 2>& ts,
                     std::array<float, 2>& x, std::array<int, 2>& ix);
void resolv_sist_2x3(const FixedMatrix<int, 2, 3>& w, const std::array<float, 2>& t, Vec3<float>& ts, Vec3<float>& x,
                     Vec3<int>& ix);
void resolv_sist_3x3(const Mat3<int>& w, const Vec3<float>& t, Vec3<float>& ts, Vec3<float>& x, Vec3<int>& ix);

}  // namespace zorb_math_3d
