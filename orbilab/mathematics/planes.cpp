/*
 * Computes planes, mean points, circle and sphere centres and polyhedron volumes in single
 * precision. The public functions check their arguments where they take a count, then leave the
 * work to the helpers of the unnamed namespace. A centre helper that meets a degenerate case sets
 * the error message itself and returns false, and its caller leaves the zeroed outputs alone.
 * Calls share the err_math3d flag; get_plane_from_3points sets it without clearing it, so a caller
 * who tests it there must clear it first.
 */
#include "orbilab/mathematics/planes.hpp"

#include <cmath>
#include <limits>

#include "orbilab/mathematics/vector_matrix.hpp"

namespace zorb_math_3d {

namespace {

float length(const Vec3<float>& v) { return zorb_math_general::euclidean_norm(3, v); }

float dot(const Vec3<float>& a, const Vec3<float>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec3<float> minus(const Vec3<float>& a, const Vec3<float>& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Vec3<float> plus(const Vec3<float>& a, const Vec3<float>& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

Vec3<float> scaled(const Vec3<float>& a, float f) { return {a[0] * f, a[1] * f, a[2] * f}; }

Vec3<float> divided(const Vec3<float>& a, float f) { return {a[0] / f, a[1] / f, a[2] / f}; }

Vec3<float> row_point(MatrixView<const float> a, int i) { return {a(i, 0), a(i, 1), a(i, 2)}; }

Vec3<float> column_point(MatrixView<const float> a, int i) { return {a(0, i), a(1, i), a(2, i)}; }

// Column sums of the first n rows, divided by n, of the values or of their magnitudes.
Vec3<float> mean_of_rows(int n, MatrixView<const float> a, bool magnitudes) {
    Vec3<float> sum{};
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < 3; ++r) sum[r] += magnitudes ? std::abs(a(i, r)) : a(i, r);
    return divided(sum, static_cast<float>(n));
}

// Serves both forms of get_baricentre. With sigma set, sigma_baricentre is written through without
// a test, so the two must be given together.
void baricentre_of(int n, MatrixView<const float> points, const MatrixView<const float>* sigma,
                   Vec3<float>& baricentre, Vec3<float>* sigma_baricentre) {
    init_err_math3d();
    baricentre = {};
    if (sigma_baricentre) *sigma_baricentre = {};
    if (n <= 0) return set_err_math3d("Number of Points for Baricenter calculations was zero or negative!");
    if (!detail::holds_points(points, n, true) || (sigma && !detail::holds_points(*sigma, n, true)))
        return set_err_math3d(detail::too_few_points);
    baricentre = mean_of_rows(n, points, false);
    // Magnitudes are averaged, so deviations of -0.1 and 0.3 give 0.2 rather than 0.1.
    if (sigma) *sigma_baricentre = mean_of_rows(n, *sigma, true);
}

// The centre of the circle through three points: the point of their plane
// on the perpendicular bisector planes of P1P2 and P1P3.
bool circle_centre(const Vec3<float>& p1, const Vec3<float>& p2, const Vec3<float>& p3, Vec3<float>& centre) {
    // Intersects three planes by Cramer's rule. For (0,0,0), (2,0,0) and (0,2,0) the normals are
    // (0,0,1), (1,0,0) and (0,1,0) with d1 = 0, d2 = -1 and d3 = -1, which gives the centre
    // (1,1,0).
    const Vec3<float> u = minus(p2, p1), v = minus(p3, p1);
    const float lu = length(u), lv = length(v);
    // Only the two sides from p1 are measured here. If p2 and p3 coincide, u equals v and the zero
    // cross product below stops the call instead.
    if (lu <= 1.0e-4f || lv <= 1.0e-4f) {
        set_err_math3d("Check your points! Seems that two of them are equal");
        return false;
    }
    Vec3<float> n = cross_product_sp(u, v);
    const float ln = length(n);
    if (ln <= 1.0e-4f) {
        set_err_math3d("Imposible to define a Plane with the three given points");
        return false;
    }
    n = divided(n, ln);
    const Vec3<float> un = divided(u, lu), vn = divided(v, lv);
    const float d1 = -dot(n, p2);
    const float d2 = -dot(un, plus(p1, scaled(u, 0.5f)));
    const float d3 = -dot(vn, plus(p1, scaled(v, 0.5f)));
    Mat3<float> m;
    for (int c = 0; c < 3; ++c) {
        m(0, c) = n[c];
        m(1, c) = un[c];
        m(2, c) = vn[c];
    }
    // The rows are unit vectors and n is perpendicular to the other two, so the determinant has
    // the size of the sine of the angle at p1, whatever the triangle's scale.
    const float det = determ_a_r(m);
    if (std::abs(det) <= 1.0e-4f) {
        set_err_math3d("Determinant is singular to calculate Centroid point");
        return false;
    }
    centre = detail::cramer_sp(m, {-d1, -d2, -d3}, det);
    return true;
}

// The centre c of the least-squares sphere solves C c = T, with C the
// scatter matrix of the points and T = 1/2 sum over i of (p_i - mean) |p_i|^2.
bool sphere_centre(int n, MatrixView<const float> points, Vec3<float>& centre, Vec3<float>& sum) {
    Mat3<float> squares{};  // sums of p_r p_s
    Vec3<float> cubes{};    // sums of p_r |p|^2
    float norms = 0.0f;
    sum = {};
    for (int i = 0; i < n; ++i) {
        const Vec3<float> p = column_point(points, i);
        const float p2 = dot(p, p);
        norms += p2;
        for (int r = 0; r < 3; ++r) {
            sum[r] += p[r];
            cubes[r] += p[r] * p2;
            for (int s = 0; s < 3; ++s) squares(r, s) += p[r] * p[s];
        }
    }
    const float fn = static_cast<float>(n);
    Mat3<float> scatter;
    Vec3<float> t;
    for (int r = 0; r < 3; ++r) {
        // Subtracting the product of the sums over n centres the values: x of 0 and 2 give 4 -
        // 2·2/2 = 2, the same as 1 + 1 about their mean.
        for (int s = 0; s < 3; ++s) scatter(r, s) = squares(r, s) - sum[r] * sum[s] / fn;
        t[r] = 0.5f * (cubes[r] - sum[r] * norms / fn);
    }
    // Points that all lie in one plane have a singular scatter matrix, so the four corners of a
    // square end here with an error.
    if (std::abs(determ_a_r(scatter)) <= 1.0e-4f) {
        set_err_math3d("Determinant is singular to calculate Centroid point");
        return false;
    }
    const Mat3<float> inverse = invert_sp(scatter);
    for (int r = 0; r < 3; ++r) centre[r] = inverse(r, 0) * t[0] + inverse(r, 1) * t[1] + inverse(r, 2) * t[2];
    return true;
}

// The pyramid from the inner point (the origin of q) to the triangle j, k, l
// when that triangle lies on a face (no vertex beyond its plane), else 0.
float face_pyramid(int n, MatrixView<const float> q, int j, int k, int l) {
    const Vec3<float> qj = row_point(q, j);
    const Vec3<float> h = cross_product_sp(minus(row_point(q, k), qj), minus(row_point(q, l), qj));
    const float area2 = length(h);
    if (area2 == 0.0f) return 0.0f;  // repeated or collinear vertices span no triangle
    const float delta = dot(qj, h) / area2;
    // With the origin in the triangle's plane the pyramid is flat, and tau below would be close to
    // zero on either side of it.
    if (std::abs(delta) < 1.0e-5f) return 0.0f;
    float divisor = 3.0f;
    for (int m = 0; m < n; ++m) {
        if (m == j || m == k || m == l) continue;
        // The factor delta cancels the orientation of h, which depends on the order of j, k and l:
        // tau is positive for a vertex on the origin's side of the plane and negative beyond it.
        // It is a product of two lengths, so its bounds are in squared units.
        const float tau = delta * dot(minus(qj, row_point(q, m)), h) / area2;
        if (tau < -0.001f) return 0.0f;
        // The four triangles of a four-sided face cover it twice, so each counts half. In a unit
        // cube seen from its centre a triangle gives 0.5 · 0.5 / 6 = 1/24, and the 24 of them add
        // up to 1.
        if (std::abs(tau) < 0.001f) divisor = 6.0f;
    }
    return std::abs(delta) * (area2 / 2.0f) / divisor;
}

}  // namespace

namespace detail {
bool holds_points(MatrixView<const float> a, int n, bool as_rows) {
    return as_rows ? a.rows() >= n && a.cols() >= 3 : a.cols() >= n && a.rows() >= 3;
}
}  // namespace detail

void get_plane_from_3points(const Vec3<float>& p1, const Vec3<float>& p2, const Vec3<float>& p3, float& a, float& b,
                            float& c, float& d) {
    const Vec3<float> n = cross_product_sp(minus(p2, p1), minus(p3, p1));
    const float ln = length(n);
    // The negated test also fails a NaN length. The bound is the smallest normal float, so small
    // triangles that circle_centre refuses can still get a plane.
    if (!(ln > std::numeric_limits<float>::min())) {
        a = b = c = d = 0.0f;
        return set_err_math3d("Imposible to define a Plane with the three given points");
    }
    const Vec3<float> unit = divided(n, ln);
    a = unit[0];
    b = unit[1];
    c = unit[2];
    d = -dot(unit, p1);
}

void get_baricentre(int n, MatrixView<const float> points, Vec3<float>& baricentre) {
    baricentre_of(n, points, nullptr, baricentre, nullptr);
}

void get_baricentre(int n, MatrixView<const float> points, MatrixView<const float> sigma, Vec3<float>& baricentre,
                    Vec3<float>& sigma_baricentre) {
    baricentre_of(n, points, &sigma, baricentre, &sigma_baricentre);
}

void get_centroid_coord(int n, MatrixView<const float> points, Vec3<float>& centroid, Vec3<float>& baricentre) {
    init_err_math3d();
    centroid = {};
    baricentre = {};
    if (n < 3) return set_err_math3d("Centroid calculation needs 3 vertives as minimum");
    if (!detail::holds_points(points, n, false)) return set_err_math3d(detail::too_few_points);
    Vec3<float> centre, sum;
    // Three points always share a plane and would make the scatter matrix of sphere_centre
    // singular, hence the separate circle solution.
    if (n == 3) {
        const Vec3<float> p1 = column_point(points, 0), p2 = column_point(points, 1), p3 = column_point(points, 2);
        if (!circle_centre(p1, p2, p3, centre)) return;
        sum = plus(plus(p1, p2), p3);
    } else if (!sphere_centre(n, points, centre, sum)) {
        return;
    }
    centroid = centre;
    baricentre = divided(sum, static_cast<float>(n));
}

float polyhedron_volume(int n, MatrixView<const float> vertices, const Vec3<float>& inner) {
    init_err_math3d();
    if (n < 4) {
        set_err_math3d("The number of vertices for polyhedron volume is less than 4");
        return 0.0f;
    }
    if (!detail::holds_points(vertices, n, true)) {
        set_err_math3d(detail::too_few_points);
        return 0.0f;
    }
    orbilab::Matrix<float> q(n, 3);
    // face_pyramid measures from the origin, so the inner point is moved there. Each triple is
    // then checked against the other vertices, and the work grows as the fourth power of n.
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < 3; ++r) q(i, r) = vertices(i, r) - inner[r];
    float volume = 0.0f;
    for (int j = 0; j < n - 2; ++j)
        for (int k = j + 1; k < n - 1; ++k)
            for (int l = k + 1; l < n; ++l) volume += face_pyramid(n, q, j, k, l);
    return volume;
}

}  // namespace zorb_math_3d
