#include "orbilab/mathematics/plane_fit.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "orbilab/mathematics/planes.hpp"
#include "orbilab/mathematics/vector_matrix.hpp"

namespace zorb_math_3d {

// The module state that plane_fit.hpp declares, in place before other files' start-up code runs.
constinit std::array<float, 3> plane_shift_state{32007780.0f, 23717810.0f, 52636372.0f};

namespace {

using orbilab::Matrix;

constexpr float tiny = std::numeric_limits<float>::min();
constexpr int shifted_refits = 200;
constexpr int max_reweightings = 200;
constexpr int max_newton_steps = 100;
constexpr std::string_view fit_error = "Error in Get_Plane_From_Points Procedure!";

// The plane normal . p = d.
struct Fit {
    Vec3<float> normal;
    float d;
};

float dot(const Vec3<float>& a, const Vec3<float>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec3<float> row_of(const Matrix<float>& a, int i) { return {a(i, 0), a(i, 1), a(i, 2)}; }

// The vector divided by its length; false for a vector without direction.
bool normalise(Vec3<float>& v) {
    const float length = zorb_math_general::euclidean_norm(3, v);
    if (!(length > tiny)) return false;
    for (float& x : v) x /= length;
    return true;
}

// One generator step for state r: the sum of the three states, 1357 more
// while the next state is below 5e7, brought below 1e8 by at most two
// subtractions. True for the upward shift.
bool shift_up(std::array<float, 3>& s, int r) {
    const float next = s[(r + 1) % 3], last = s[(r + 2) % 3];
    float v = (s[r] + next) + last;
    if (next < 5.0e7f) v += 1357.0f;
    if (v >= 1.0e8f) v -= 1.0e8f;
    if (v >= 1.0e8f) v -= 1.0e8f;
    s[r] = v;
    return v >= 5.0e7f;
}

void shift_points(const Matrix<float>& x0, const Matrix<float>& sigma, Matrix<float>& x) {
    for (int i = 0; i < x0.rows(); ++i)
        for (int r = 0; r < 3; ++r) {
            const float step = 0.001f * sigma(i, r);
            x(i, r) = shift_up(plane_shift_state, r) ? x0(i, r) + step : x0(i, r) - step;
        }
}

// The root nearest 0 of the characteristic polynomial of the scatter matrix
// q(l) = -l^3 + t l^2 - c2 l + d, from its quadratic part and Newton steps.
bool smallest_eigenvalue(float t, float c2, float d, float& lambda) {
    lambda = 0.0f;
    if (std::abs(d) < eps) return true;
    const float disc = c2 * c2 - 4.0f * t * d;
    if (disc < 0.0f) return false;
    lambda = (c2 - std::sqrt(disc)) / (2.0f * t);
    if (std::abs(lambda) < eps) return true;
    // Bounded: in single precision |q| may never fall to eps.
    for (int step = 0; step < max_newton_steps; ++step) {
        const float q = -lambda * lambda * lambda + t * lambda * lambda - c2 * lambda + d;
        const float dq = -3.0f * lambda * lambda + 2.0f * t * lambda - c2;
        if (dq == 0.0f) break;
        lambda -= q / dq;
        if (std::abs(q) <= eps) break;
    }
    return true;
}

// A unit vector orthogonal to the rows of a - lambda I: the longest cross
// product of two of its rows, turned to the side of the cross product of the
// first two. The first two alone are parallel, or nearly so, for every plane
// that holds the z direction. Fails for points on one line.
bool null_direction(const Mat3<float>& a, float lambda, Vec3<float>& normal) {
    Mat3<float> m = a;
    for (int i = 0; i < 3; ++i) m(i, i) -= lambda;
    const auto row = [&](int i) { return Vec3<float>{m(i, 0), m(i, 1), m(i, 2)}; };
    const Vec3<float> first = cross_product_sp(row(1), row(0));
    normal = first;
    float longest = zorb_math_general::euclidean_norm(3, first);
    for (const Vec3<float>& other : {cross_product_sp(row(2), row(0)), cross_product_sp(row(2), row(1))}) {
        const float length = zorb_math_general::euclidean_norm(3, other);
        if (length > longest) {
            longest = length;
            normal = other;
        }
    }
    if (dot(normal, first) < 0.0f)
        for (float& x : normal) x = -x;
    return normalise(normal);
}

bool starting_normal(const Mat3<float>& a, Vec3<float>& normal) {
    const auto negligible = [](float u, float v, float w) {
        return std::abs(u) <= tiny && std::abs(v) <= tiny && std::abs(w) <= tiny;
    };
    for (int axis = 0; axis < 3; ++axis)
        if (negligible(a(axis, 0), a(axis, 1), a(axis, 2))) {
            normal = {};
            normal[axis] = 1.0f;
            return true;
        }
    const float t = a(0, 0) + a(1, 1) + a(2, 2);
    const float c2 = (a(0, 0) * a(1, 1) - a(0, 1) * a(0, 1)) + (a(0, 0) * a(2, 2) - a(0, 2) * a(0, 2)) +
                     (a(1, 1) * a(2, 2) - a(1, 2) * a(1, 2));
    float lambda;
    if (!smallest_eigenvalue(t, c2, determ_a_r(a), lambda)) {
        set_err_math3d(fit_error);
        return false;
    }
    if (!null_direction(a, lambda, normal)) {
        set_err_math3d("The points lie on a line: no plane is defined");
        return false;
    }
    return true;
}

// Inverse variances of the distances along the normal, scaled to sum to n.
// Where one is infinite (no deviation along the normal) the step is unweighted.
void distance_weights(const Matrix<float>& sigma, const Vec3<float>& normal, std::vector<float>& w) {
    const int n = sigma.rows();
    float sum = 0.0f;
    bool finite = true;
    for (int i = 0; i < n; ++i) {
        float variance = 0.0f;
        for (int r = 0; r < 3; ++r) variance += (normal[r] * sigma(i, r)) * (normal[r] * sigma(i, r));
        w[i] = 1.0f / variance;
        sum += w[i];
        finite = finite && std::isfinite(w[i]);
    }
    const float scale = static_cast<float>(n) / sum;
    for (float& wi : w) wi = finite && std::isfinite(sum) ? wi * scale : 1.0f;
}

// Weighted scatter matrix about the weighted mean, which goes to mean.
Mat3<float> weighted_scatter(const Matrix<float>& x, const std::vector<float>& w, Vec3<float>& mean) {
    float total = 0.0f;
    Vec3<float> sums{};
    Mat3<float> squares{};
    for (int i = 0; i < x.rows(); ++i) {
        total += w[i];
        for (int r = 0; r < 3; ++r) {
            sums[r] += w[i] * x(i, r);
            for (int s = r; s < 3; ++s) squares(r, s) += w[i] * x(i, r) * x(i, s);
        }
    }
    Mat3<float> b;
    for (int r = 0; r < 3; ++r) {
        mean[r] = sums[r] / total;
        for (int s = r; s < 3; ++s) b(r, s) = b(s, r) = squares(r, s) - sums[r] * sums[s] / total;
    }
    return b;
}

// Inverse iteration with the weighted scatter matrix until the normal's
// components keep their magnitudes within eps, at most 201 steps.
Fit reweighted_fit(const Matrix<float>& x, const Matrix<float>& sigma, Vec3<float> normal, const Vec3<float>& mean) {
    std::vector<float> w(static_cast<std::size_t>(x.rows()));
    for (int k = 0;; ++k) {
        distance_weights(sigma, normal, w);
        Vec3<float> weighted_mean;
        const Mat3<float> b = weighted_scatter(x, w, weighted_mean);
        if (std::abs(determ_a_r(b)) <= eps * 0.1f) return {normal, dot(normal, mean)};
        const Mat3<float> inverse = invert_sp(b);
        Vec3<float> next;
        for (int r = 0; r < 3; ++r) next[r] = dot(Vec3<float>{inverse(r, 0), inverse(r, 1), inverse(r, 2)}, normal);
        normalise(next);
        bool settled = true;
        for (int r = 0; r < 3; ++r) settled = settled && std::abs(std::abs(next[r]) - std::abs(normal[r])) < eps;
        if (settled || k == max_reweightings) return {next, dot(next, weighted_mean)};
        normal = next;
    }
}

bool fit_many(const Matrix<float>& x, const Matrix<float>& sigma, Fit& fit) {
    const int n = x.rows();
    Vec3<float> mean{};
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < 3; ++r) mean[r] += x(i, r);
    for (float& m : mean) m /= static_cast<float>(n);
    Mat3<float> scatter{};
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < 3; ++r)
            for (int s = 0; s < 3; ++s) scatter(r, s) += (x(i, r) - mean[r]) * (x(i, s) - mean[s]);
    Vec3<float> normal;
    if (!starting_normal(scatter, normal)) return false;
    fit = reweighted_fit(x, sigma, normal, mean);
    return true;
}

bool fit_plane(const Matrix<float>& x, const Matrix<float>& sigma, Fit& fit) {
    if (x.rows() > 3) return fit_many(x, sigma, fit);
    float a, b, c, d;
    get_plane_from_3points(row_of(x, 0), row_of(x, 1), row_of(x, 2), a, b, c, d);
    fit = {{a, b, c}, -d};
    return !err_math3d;
}

// The Cartesian points and their deviations: M p and sum over c of |M(r, c)| sigma(c).
void working_arrays(int n, MatrixView<const float> points, MatrixView<const float> deviations,
                    const Mat3<float>* conversion, Matrix<float>& x0, Matrix<float>& sigma) {
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < 3; ++r) {
            if (!conversion) {
                x0(i, r) = points(i, r);
                sigma(i, r) = deviations(i, r);
                continue;
            }
            const Mat3<float>& m = *conversion;
            x0(i, r) = m(r, 0) * points(i, 0) + m(r, 1) * points(i, 1) + m(r, 2) * points(i, 2);
            sigma(i, r) = std::abs(m(r, 0)) * deviations(i, 0) + std::abs(m(r, 1)) * deviations(i, 1) +
                          std::abs(m(r, 2)) * deviations(i, 2);
        }
}

bool fractional_mode(std::string_view mode) {
    const std::size_t first = mode.find_first_not_of(' ');
    return first != std::string_view::npos && (mode[first] == 'F' || mode[first] == 'f');
}

// Names the first NaN or infinity among the coordinates of the n points,
// their deviations and the conversion matrix, when there is one.
bool non_finite_reported(int n, MatrixView<const float> points, MatrixView<const float> deviations,
                         const Mat3<float>* conversion) {
    using orbilab::first_non_finite;
    if (const auto at = first_non_finite(points.block(n, 3)))
        set_err_math3d(fmt::format("Coordinate {} of point {} is not finite", (*at)[1] + 1, (*at)[0] + 1));
    else if (const auto at = first_non_finite(deviations.block(n, 3)))
        set_err_math3d(fmt::format("The deviation of coordinate {} of point {} is not finite", (*at)[1] + 1,
                                   (*at)[0] + 1));
    else if (const auto at = conversion ? first_non_finite<float>(*conversion) : std::nullopt)
        set_err_math3d(
            fmt::format("Element ({},{}) of the conversion matrix is not finite", (*at)[0] + 1, (*at)[1] + 1));
    return err_math3d;
}

bool prepare(int n, MatrixView<const float> points, MatrixView<const float> deviations, std::string_view mode,
             const Mat3<float>* conversion, Matrix<float>& x0, Matrix<float>& sigma) {
    if (n < 3) {
        set_err_math3d("The number of Points is less than 3!");
        return false;
    }
    const bool fractional = fractional_mode(mode);
    if (fractional && !conversion) {
        set_err_math3d("You need pass the Metric array to convert Fractional to Orthogonal coordinates!");
        return false;
    }
    if (!detail::holds_points(points, n, true) || !detail::holds_points(deviations, n, true)) {
        set_err_math3d(detail::too_few_points);
        return false;
    }
    if (non_finite_reported(n, points, deviations, fractional ? conversion : nullptr)) return false;
    x0 = Matrix<float>(n, 3);
    sigma = Matrix<float>(n, 3);
    working_arrays(n, points, deviations, fractional ? conversion : nullptr, x0, sigma);
    return true;
}

}  // namespace

void get_plane_from_points(int n, MatrixView<const float> points, MatrixView<const float> deviations,
                           std::array<float, 4>& plane, std::array<float, 4>* plane_deviations,
                           std::string_view mode, const Mat3<float>* conversion) {
    init_err_math3d();
    plane = {};
    if (plane_deviations) *plane_deviations = {};
    Matrix<float> x0, sigma;
    if (!prepare(n, points, deviations, mode, conversion, x0, sigma)) return;
    Fit reference;
    if (!fit_plane(x0, sigma, reference)) return;
    Matrix<float> x = x0;
    std::array<float, 4> squares{};
    for (int t = 0; t < shifted_refits; ++t) {
        shift_points(x0, sigma, x);
        Fit fit;
        if (!fit_plane(x, sigma, fit)) return;
        // A refit whose normal came out reversed describes the same plane.
        const float sign = dot(fit.normal, reference.normal) < 0.0f ? -1.0f : 1.0f;
        const std::array<float, 4> delta = {sign * fit.normal[0] - reference.normal[0],
                                            sign * fit.normal[1] - reference.normal[1],
                                            sign * fit.normal[2] - reference.normal[2], sign * fit.d - reference.d};
        for (int k = 0; k < 4; ++k)
            if (std::abs(delta[k]) > eps * 0.1f) squares[k] += delta[k] * delta[k];
    }
    plane = {reference.normal[0], reference.normal[1], reference.normal[2], -reference.d};
    if (!plane_deviations) return;
    for (int k = 0; k < 4; ++k) (*plane_deviations)[k] = squares[k] > 1.0e-8f ? std::sqrt(squares[k]) * 70.71068f : 0.0f;
}

}  // namespace zorb_math_3d
