#include "orbilab/mathematics/three_vectors.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "orbilab/mathematics/error_flags.hpp"
#include "orbilab/mathematics/module_state.hpp"
#include "orbilab/mathematics/trigonometry.hpp"

namespace zorb_math_3d {

// The module state that three_vectors.hpp declares, in place before other files' start-up code runs.
constinit float eps = default_eps;
constinit bool err_math3d = false;
[[gnu::init_priority(orbilab::module_state_priority)]] std::string err_math3d_mess;

namespace {

// Integers are multiplied and added as unsigned 32-bit values, so that they
// wrap like two's-complement arithmetic instead of overflowing.
template <class T>
using ring_t = std::conditional_t<std::is_same_v<T, int>, std::uint32_t, T>;

template <class T>
ring_t<T> ring(T a) {
    return static_cast<ring_t<T>>(a);
}

template <class T>
T mul_sub(T a, T b, T c, T d) {
    return static_cast<T>(ring_t<T>(ring(a) * ring(b)) - ring_t<T>(ring(c) * ring(d)));
}

template <class T>
T negate(T a) {
    return static_cast<T>(ring_t<T>(ring(T{}) - ring(a)));
}

template <class T>
Vec3<T> cross(const Vec3<T>& u, const Vec3<T>& v) {
    return {mul_sub(u[1], v[2], u[2], v[1]), mul_sub(u[2], v[0], u[0], v[2]), mul_sub(u[0], v[1], u[1], v[0])};
}

template <class T>
T dot(const Vec3<T>& a, const Vec3<T>& b) {
    return static_cast<T>(ring(a[0]) * ring(b[0]) + ring(a[1]) * ring(b[1]) + ring(a[2]) * ring(b[2]));
}

template <class T>
T determinant(const Mat3<T>& a) {
    const Vec3<T> minors = {mul_sub(a(0, 1), a(1, 2), a(1, 1), a(0, 2)), mul_sub(a(0, 0), a(1, 1), a(1, 0), a(0, 1)),
                            mul_sub(a(1, 0), a(0, 2), a(0, 0), a(1, 2))};
    return dot(Vec3<T>{a(2, 0), a(2, 2), a(2, 1)}, minors);
}

// b(i, j) = cofactor of a(j, i).
template <class T>
Mat3<T> adjugate(const Mat3<T>& a) {
    Mat3<T> b;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3, i1 = (i + 1) % 3, i2 = (i + 2) % 3;
            b(i, j) = a(j1, i1) * a(j2, i2) - a(j1, i2) * a(j2, i1);
        }
    return b;
}

// Expansion along the first row of a, with the cofactors held in adj.
template <class T>
T determinant_from_adjugate(const Mat3<T>& a, const Mat3<T>& adj) {
    return a(0, 0) * adj(0, 0) + a(0, 1) * adj(1, 0) + a(0, 2) * adj(2, 0);
}

template <class T>
Mat3<T> divided(Mat3<T> m, T divisor) {
    for (T& x : m.e) x /= divisor;
    return m;
}

template <class T>
Mat3<T> invert(const Mat3<T>& a) {
    const Mat3<T> adj = adjugate(a);
    const T det = determinant_from_adjugate(a, adj);
    if (std::abs(det) <= std::numeric_limits<T>::min()) return Mat3<T>{};
    return divided(adj, det);
}

template <class T>
Mat3<T> mat_cross(const Vec3<T>& u) {
    Mat3<T> m{};
    m(0, 1) = u[2];
    m(0, 2) = negate(u[1]);
    m(1, 0) = negate(u[2]);
    m(1, 2) = u[0];
    m(2, 0) = u[1];
    m(2, 1) = negate(u[0]);
    return m;
}

template <class T>
Mat3<T> tensor_product(const Vec3<T>& u, const Vec3<T>& v) {
    Mat3<T> t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t(i, j) = static_cast<T>(ring(u[i]) * ring(v[j]));
    return t;
}

// Right-handed rotation about coordinate axis k.
Vec3<float> rotate(const Vec3<float>& x, int axis, float angle) {
    const float c = zorb_math_general::cosd_sp(angle), s = zorb_math_general::sind_sp(angle);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    Vec3<float> r = x;
    r[i] = c * x[i] - s * x[j];
    r[j] = s * x[i] + c * x[j];
    return r;
}

// Jacobi sweeps on the upper triangle of e, with the eigenvectors in c.
struct Jacobi {
    Mat3<float> e{};
    Mat3<float> c = Mat3<float>::identity();

    float& upper(int i, int j) { return i <= j ? e(i, j) : e(j, i); }
    float diagonal_squares() const { return e(0, 0) * e(0, 0) + e(1, 1) * e(1, 1) + e(2, 2) * e(2, 2); }

    // e := J e J and c := c J, with J the reflection that is the identity
    // but for J(p,p) = cs, J(p,q) = J(q,p) = sn, J(q,q) = -cs.
    void reflect(int p, int q, float cs, float sn) {
        const int r = 3 - p - q;
        const float epp = e(p, p), eqq = e(q, q), epq = e(p, q), epr = upper(p, r), eqr = upper(q, r);
        e(p, p) = cs * cs * epp + 2.0f * cs * sn * epq + sn * sn * eqq;
        e(q, q) = sn * sn * epp - 2.0f * cs * sn * epq + cs * cs * eqq;
        upper(p, r) = cs * epr + sn * eqr;
        upper(q, r) = sn * epr - cs * eqr;
        for (int i = 0; i < 3; ++i) {
            const float cp = c(i, p), cq = c(i, q);
            c(i, p) = cs * cp + sn * cq;
            c(i, q) = sn * cp - cs * cq;
        }
    }

    void annihilate(int p, int q) {
        constexpr float small = 1.0e-7f;
        const float d = e(p, p) - e(q, q);
        // Both tests are relative to the pair itself: beside a much larger
        // element, distinct small diagonal elements would pass an absolute
        // test and be averaged, and an off-diagonal one that splits two close
        // ones (1e-3 between 1 and 1.000001 beside 1e5) would be dropped.
        const float pair = small * std::max(std::abs(e(p, p)), std::abs(e(q, q)));
        if (std::abs(d) <= pair) {
            reflect(p, q, 0.70710677f, 0.70710677f);
        } else if (std::abs(e(p, q)) > pair) {
            const float k = 2.0f * e(p, q) * (d > 0 ? 1.0f : -1.0f);
            // d^2 + k^2 overflows once |d| or |k| passes 1.8e19: r = inf gave
            // cs = 0.707 and sn = 0, which is no reflection.
            const float r = zorb_math_general::pythag_sp(d, k);
            const float cs = std::sqrt(0.5f + 0.5f * std::abs(d) / r);
            reflect(p, q, cs, k / r / (2.0f * cs));
        }
        e(p, q) = 0.0f;
    }

    void sweep() {
        annihilate(0, 1);
        annihilate(0, 2);
        annihilate(1, 2);
    }
};

// The first element (row, column) of the upper triangle, diagonal included,
// that passes the test, row by row; none when no element does.
template <class Test>
std::optional<std::pair<int, int>> find_in_upper_triangle(const Mat3<float>& a, Test test) {
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j)
            if (test(a(i, j))) return std::pair{i, j};
    return std::nullopt;
}

bool is_zero_upper_triangle(const Mat3<float>& a) {
    return !find_in_upper_triangle(a, [](float x) { return x != 0.0f; });
}

// The binary exponent of the upper triangle's largest magnitude (that
// magnitude is m 2^e with m in [0.5, 1)); 0 when an element is infinite, and
// a NaN is passed over: either is told on its own.
int largest_element_exponent(const Mat3<float>& a) {
    float largest = 0.0f;
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) largest = std::max(largest, std::abs(a(i, j)));
    int exponent = 0;
    if (std::isfinite(largest)) std::frexp(largest, &exponent);
    return exponent;
}

bool all_finite(const Mat3<float>& a) {
    for (const float x : a.e)
        if (!std::isfinite(x)) return false;
    return true;
}

}  // namespace

void init_err_math3d() { orbilab::clear_error(err_math3d, err_math3d_mess); }

void set_err_math3d(std::string_view message) { orbilab::raise_error(err_math3d, err_math3d_mess, message); }

void set_eps(float e) { eps = e; }
void set_eps_default() { eps = default_eps; }

Vec3<int> cross_product_in(const Vec3<int>& u, const Vec3<int>& v) { return cross(u, v); }
Vec3<float> cross_product_sp(const Vec3<float>& u, const Vec3<float>& v) { return cross(u, v); }
Vec3<double> cross_product_dp(const Vec3<double>& u, const Vec3<double>& v) { return cross(u, v); }
Vec3<complex_sp> cross_product_cmpl_sp(const Vec3<complex_sp>& u, const Vec3<complex_sp>& v) { return cross(u, v); }
Vec3<complex_dp> cross_product_cmpl_dp(const Vec3<complex_dp>& u, const Vec3<complex_dp>& v) { return cross(u, v); }

int determ_a_i(const Mat3<int>& a) { return determinant(a); }
float determ_a_r(const Mat3<float>& a) { return determinant(a); }
int determ_v_i(const Vec3<int>& a, const Vec3<int>& b, const Vec3<int>& c) { return dot(cross(b, c), a); }
float determ_v_r(const Vec3<float>& a, const Vec3<float>& b, const Vec3<float>& c) { return dot(cross(b, c), a); }

Mat3<float> invert_sp(const Mat3<float>& a) { return invert(a); }
Mat3<double> invert_dp(const Mat3<double>& a) { return invert(a); }

void matrix_inverse(const Mat3<float>& a, Mat3<float>& b, int& ifail) {
    ifail = 0;
    init_err_math3d();
    b = adjugate(a);
    const char* fault = nullptr;
    if (!all_finite(a)) fault = "Matrix element not a finite number: inversion impossible";
    const float det = determinant_from_adjugate(a, b);
    if (!fault && std::abs(det) < 1.0e-20f) fault = "Singular Matrix: inversion imposible";
    if (!fault) {
        const Mat3<float> inverse = divided(b, det);
        if (all_finite(inverse)) {
            b = inverse;
            return;
        }
        fault = "Matrix inversion overflows single precision";
    }
    ifail = 1;
    set_err_math3d(fault);
}

Mat3<int> mat_cross_in(const Vec3<int>& u) { return mat_cross(u); }
Mat3<float> mat_cross_sp(const Vec3<float>& u) { return mat_cross(u); }
Mat3<double> mat_cross_dp(const Vec3<double>& u) { return mat_cross(u); }
Mat3<complex_sp> mat_cross_cmpl_sp(const Vec3<complex_sp>& u) { return mat_cross(u); }
Mat3<complex_dp> mat_cross_cmpl_dp(const Vec3<complex_dp>& u) { return mat_cross(u); }

Mat3<int> tensor_product_in(const Vec3<int>& u, const Vec3<int>& v) { return tensor_product(u, v); }
Mat3<float> tensor_product_sp(const Vec3<float>& u, const Vec3<float>& v) { return tensor_product(u, v); }
Mat3<double> tensor_product_dp(const Vec3<double>& u, const Vec3<double>& v) { return tensor_product(u, v); }
Mat3<complex_sp> tensor_product_cmpl_sp(const Vec3<complex_sp>& u, const Vec3<complex_sp>& v) {
    return tensor_product(u, v);
}
Mat3<complex_dp> tensor_product_cmpl_dp(const Vec3<complex_dp>& u, const Vec3<complex_dp>& v) {
    return tensor_product(u, v);
}

float veclength(const Mat3<float>& a, const Vec3<float>& x) {
    Vec3<float> v{};
    for (int i = 0; i < 3; ++i) v[i] = a(i, 0) * x[0] + a(i, 1) * x[1] + a(i, 2) * x[2];
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

Vec3<float> rotate_ox(const Vec3<float>& x, float angle) { return rotate(x, 0, angle); }
Vec3<float> rotate_oy(const Vec3<float>& x, float angle) { return rotate(x, 1, angle); }
Vec3<float> rotate_oz(const Vec3<float>& x, float angle) { return rotate(x, 2, angle); }

void matrix_diageigen(const Mat3<float>& a, Vec3<float>& eigenvalues, Mat3<float>& eigenvectors) {
    init_err_math3d();
    Jacobi jacobi;
    // The zero matrix is diagonal already; its convergence ratio would be 0/0.
    if (is_zero_upper_triangle(a)) {
        eigenvalues = {};
        eigenvectors = jacobi.c;
        return;
    }
    // The convergence test sums squares: the matrix is scaled by a power of
    // two, exactly, so that its largest element lies in [0.5, 1). No square
    // can then overflow or vanish, and the results do not depend on the
    // matrix's scale.
    const int scale = largest_element_exponent(a);
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) jacobi.e(i, j) = std::ldexp(a(i, j), -scale);
    float previous = jacobi.diagonal_squares();
    bool converged = false;
    for (int sweep = 0; sweep < 50 && !converged; ++sweep) {
        jacobi.sweep();
        const float m = jacobi.diagonal_squares();
        // A diagonal whose squares underflow to zero is as converged as it gets.
        converged = m == 0.0f || 1.0f - previous / m <= 1.0e-7f;
        previous = m;
    }
    eigenvalues = {std::ldexp(jacobi.e(0, 0), scale), std::ldexp(jacobi.e(1, 1), scale),
                   std::ldexp(jacobi.e(2, 2), scale)};
    eigenvectors = jacobi.c;
    // A NaN off the diagonal is skipped by the rotations as if it were 0 and
    // would give finite eigenvalues of another matrix: the element is named first.
    if (const auto element = find_in_upper_triangle(a, [](float x) { return !std::isfinite(x); }))
        set_err_math3d(" Matrix element (" + std::to_string(element->first + 1) + "," +
                       std::to_string(element->second + 1) + ") not a finite number in diagonalization");
    else if (!converged)
        set_err_math3d(" Convergence not reached in diagonalization");
}

namespace detail {
Vec3<float> cramer_sp(const Mat3<float>& m, const Vec3<float>& rhs, float det) {
    Vec3<float> x;
    for (int c = 0; c < 3; ++c) {
        Mat3<float> replaced = m;
        for (int r = 0; r < 3; ++r) replaced(r, c) = rhs[r];
        x[c] = determinant(replaced) / det;
    }
    return x;
}
}  // namespace detail

}  // namespace zorb_math_3d
