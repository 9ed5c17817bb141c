/*
 * Reduces a symmetric matrix to tridiagonal form by reflections, then drives the remaining
 * couplings to zero by rotations, which leaves the eigenvalues on the diagonal. The stages hand
 * over through d and e: tred1 goes with tqli1, and tred2 with tqli2, which needs the Q left in a
 * as its z to obtain eigenvectors of the original matrix. Everything is done in place, so a caller
 * that still needs its matrix must keep a copy.
 */
#include "orbilab/mathematics/tridiagonal.hpp"

#include <cmath>
#include <string_view>

#include "orbilab/mathematics/tolerances.hpp"

namespace zorb_math_general {

namespace {

constexpr int max_ql_iterations = 200;

bool negligible(float x) { return std::abs(static_cast<double>(x)) <= ep_ss; }

bool fits(MatrixView<const float> a, int n, std::span<const float> d, std::span<const float> e) {
    return n > 0 && a.rows() >= n && a.cols() >= n && d.size() >= static_cast<std::size_t>(n) &&
           e.size() >= static_cast<std::size_t>(n);
}

// Householder reflection that annihilates row i left of its subdiagonal
// element (rows and columns below i only); d(i) receives h, 0 when the row
// is left alone.
template <bool with_q>
void reduce_row(MatrixView<float> a, int i, std::span<float> d, std::span<float> e) {
    const int l = i - 1;
    float h = 0.0f;
    float scale = 0.0f;
    for (int k = 0; k <= l; ++k) scale += std::abs(a(i, k));
    // Such a row is already tridiagonal. Leaving h at 0 tells build_q that there is no reflection
    // to apply.
    if (l == 0 || negligible(scale)) {
        e[i] = a(i, l);
    } else {
        for (int k = 0; k <= l; ++k) {
            a(i, k) /= scale;
            h += a(i, k) * a(i, k);
        }
        float f = a(i, l);
        // g takes the sign opposite to f so that f - g adds magnitudes and loses no digits. For a
        // row (3, 4), scale is 7, h is 25/49 and g is -5/7, so e[i] becomes -5 and h ends as
        // 45/49, half the squared length of the reflection vector.
        float g = f >= 0.0f ? -std::sqrt(h) : std::sqrt(h);
        e[i] = scale * g;
        h -= f * g;
        a(i, l) = f - g;
        f = 0.0f;
        for (int j = 0; j <= l; ++j) {
            // The vector divided by h goes into the upper triangle, which the reduction never
            // reads, and waits there for build_q.
            if constexpr (with_q) a(j, i) = a(i, j) / h;
            g = 0.0f;
            for (int k = 0; k <= j; ++k) g += a(j, k) * a(i, k);
            for (int k = j + 1; k <= l; ++k) g += a(k, j) * a(i, k);
            e[j] = g / h;
            f += e[j] * a(i, j);
        }
        const float hh = f / (h + h);
        for (int j = 0; j <= l; ++j) {
            f = a(i, j);
            g = e[j] - hh * f;
            // Stored before the inner loop, which needs the corrected e[k] up to and including k =
            // j.
            e[j] = g;
            for (int k = 0; k <= j; ++k) a(j, k) = a(j, k) - f * e[k] - g * a(i, k);
        }
    }
    d[i] = h;
}

// Accumulates the reflections stored by reduce_row<true> into Q, in place.
void build_q(MatrixView<float> a, int n, std::span<float> d) {
    // Rows run upwards from 0 because reflection i acts on the leading i x i block of Q, which
    // must be finished by then. Row and column i hold that reflection until it is applied, and
    // only then become those of the identity.
    for (int i = 0; i < n; ++i) {
        if (i > 0 && !negligible(d[i])) {
            for (int j = 0; j < i; ++j) {
                float g = 0.0f;
                for (int k = 0; k < i; ++k) g += a(i, k) * a(k, j);
                for (int k = 0; k < i; ++k) a(k, j) -= g * a(k, i);
            }
        }
        d[i] = a(i, i);
        a(i, i) = 1.0f;
        for (int j = 0; j < i; ++j) a(j, i) = a(i, j) = 0.0f;
    }
}

template <bool with_q>
void tridiagonalize(MatrixView<float> a, int n, std::span<float> d, std::span<float> e) {
    if (!fits(a, n, d, e)) return;
    // Going from the last row up, each step changes only the block above and left of row i, so
    // finished rows stay finished.
    for (int i = n - 1; i >= 1; --i) reduce_row<with_q>(a, i, d, e);
    e[0] = 0.0f;
    if constexpr (with_q) {
        d[0] = 0.0f;
        build_q(a, n, d);
    } else {
        for (int i = 0; i < n; ++i) d[i] = a(i, i);
    }
}

int first_split(std::span<const float> e, int l, int n) {
    int m = l;
    while (m < n - 1 && !negligible(e[m])) ++m;
    return m;
}

void rotate_columns(MatrixView<float> z, int i, float s, float c) {
    for (int k = 0; k < z.rows(); ++k) {
        const float f = z(k, i + 1);
        z(k, i + 1) = s * z(k, i) + c * f;
        z(k, i) = c * z(k, i) - s * f;
    }
}

// One QL iteration with an implicit shift on rows l .. m, rotating z's columns
// when given.
void ql_iteration(std::span<float> d, std::span<float> e, int l, int m, const MatrixView<float>* z) {
    // The shift is the eigenvalue of the top 2x2 block nearer to d[l]; e[l] is not negligible
    // here, since m > l. With d = (2, 2) and e[l] = 1 the shift is 1, and a single pass gives d =
    // (1, 3).
    float g = (d[l + 1] - d[l]) / (2.0f * e[l]);
    float r = std::sqrt(g * g + 1.0f);
    g = d[m] - d[l] + e[l] / (g + (g >= 0.0f ? r : -r));
    float s = 1.0f, c = 1.0f, p = 0.0f;
    for (int i = m - 1; i >= l; --i) {
        const float f = s * e[i];
        const float b = c * e[i];
        r = std::sqrt(f * f + g * g);
        e[i + 1] = r;
        // Dividing by such an r would fail. The pass undoes the pending shift p and stops, and the
        // caller looks for a split again.
        if (negligible(r)) {
            d[i + 1] -= p;
            e[m] = 0.0f;
            return;
        }
        s = f / r;
        c = g / r;
        g = d[i + 1] - p;
        r = (d[i] - g) * s + 2.0f * c * b;
        p = s * r;
        d[i + 1] = g + p;
        g = c * r - b;
        if (z) rotate_columns(*z, i, s, c);
    }
    d[l] -= p;
    e[l] = g;
    e[m] = 0.0f;
}

void diagonalize_tridiagonal(std::span<float> d, std::span<float> e, int n, const MatrixView<float>* z,
                             std::string_view failure) {
    init_err_mathgen();
    if (n <= 0 || d.size() < static_cast<std::size_t>(n) || e.size() < static_cast<std::size_t>(n)) return;
    if (z && (z->rows() < n || z->cols() < n)) return;
    const MatrixView<float> block = z ? z->block(n, n) : MatrixView<float>{};
    // Moves the couplings down one place, so that from here on e[i] joins rows i and i+1.
    for (int i = 1; i < n; ++i) e[i - 1] = e[i];
    e[n - 1] = 0.0f;
    for (int l = 0; l < n; ++l) {
        for (int iterations = 0;; ++iterations) {
            const int m = first_split(e, l, n);
            if (m == l) break;
            if (iterations == max_ql_iterations) {
                set_err_mathgen(failure);
                break;
            }
            ql_iteration(d, e, l, m, z ? &block : nullptr);
        }
    }
}

}  // namespace

void tred1(MatrixView<float> a, int n, std::span<float> d, std::span<float> e) { tridiagonalize<false>(a, n, d, e); }
void tred2(MatrixView<float> a, int n, std::span<float> d, std::span<float> e) { tridiagonalize<true>(a, n, d, e); }

void tqli1(std::span<float> d, std::span<float> e, int n) {
    diagonalize_tridiagonal(d, e, n, nullptr, " Too many iterations in TQLI1");
}

void tqli2(std::span<float> d, std::span<float> e, int n, MatrixView<float> z) {
    diagonalize_tridiagonal(d, e, n, &z, " Too many iterations in TQLI2");
}

}  // namespace zorb_math_general
