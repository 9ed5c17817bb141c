// Planes, centres and volumes of small point sets, in single precision.
//
// A plane is (a, b, c, d) with the unit normal (a, b, c): a x + b y + c z + d = 0.
// Point sets are the rows of an n x 3 array (get_baricentre,
// polyhedron_volume) or the columns of a 3 x n array (get_centroid_coord);
// only the first n points are read. The routines that can fail clear
// err_math3d on entry and return zeros with the flag and a message set,
// also when the arrays hold fewer than n points.
#pragma once

#include <string_view>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/mathematics/three_vectors.hpp"

namespace zorb_math_3d {

using orbilab::MatrixView;

// The plane through three points, its normal along (p2 - p1) x (p3 - p1).
// Collinear points, whose plane is undefined, give zeros and set err_math3d;
// otherwise the flag is left as it is.
void get_plane_from_3points(const Vec3<float>& p1, const Vec3<float>& p2, const Vec3<float>& p3, float& a, float& b,
                            float& c, float& d);

// The mean of the points and, in the second form, the mean absolute standard
// deviation per coordinate (sigma holds one row per point).
void get_baricentre(int n, MatrixView<const float> points, Vec3<float>& baricentre);
void get_baricentre(int n, MatrixView<const float> points, MatrixView<const float> sigma, Vec3<float>& baricentre,
                    Vec3<float>& sigma_baricentre);

// For three points the centre of their circle, for more the centre of the
// sphere that fits them best, (sum over i of (|p_i - c|^2 - rho^2)^2 least);
// baricentre is the mean of the points. points is 3 x n.
void get_centroid_coord(int n, MatrixView<const float> points, Vec3<float>& centroid, Vec3<float>& baricentre);

// The volume of the convex polyhedron with the given vertices (n x 3), seen
// from a point inside it. Exact for faces of three or four vertices; a face
// with five or more coplanar vertices is counted with more triangles than
// its pyramid needs.
float polyhedron_volume(int n, MatrixView<const float> vertices, const Vec3<float>& inner);

namespace detail {
inline constexpr std::string_view too_few_points = "The point arrays hold fewer than the given number of points";
// The view holds n points of three coordinates, as rows or as columns.
bool holds_points(MatrixView<const float> a, int n, bool as_rows);
}  // namespace detail

}  // namespace zorb_math_3d
