// The least-squares plane through points with standard deviations, and the
// standard deviations of its coefficients.
//
// Three points give the exact plane through them; more points give the
// plane in which each point is weighted by the inverse variance of its
// distance from the plane. The coefficient deviations come from 200 refits
// of copies of the points shifted by 0.001 of their deviations, up or down
// as a generator shared by all calls decides; it is never reset, so a call's
// estimates depend on the calls made before it (and repeat from run to run).
#pragma once

#include <array>
#include <string_view>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/mathematics/three_vectors.hpp"

namespace zorb_math_3d {

using orbilab::MatrixView;

// State of the random-shift generator.
extern std::array<float, 3> plane_shift_state;

// Fits a x + b y + c z + d = 0, (a, b, c) a unit vector, to the first n rows
// of points, whose standard deviations are the rows of deviations. A mode
// whose first non-blank character is "F" or "f" means fractional
// coordinates, turned into Cartesian ones by the conversion matrix. On
// failure err_math3d is set and plane and deviations are zero; a NaN or an
// infinity among the points read, their deviations or the matrix is named.
void get_plane_from_points(int n, MatrixView<const float> points, MatrixView<const float> deviations,
                           std::array<float, 4>& plane, std::array<float, 4>* plane_deviations = nullptr,
                           std::string_view mode = {}, const Mat3<float>* conversion = nullptr);

}  // namespace zorb_math_3d
