#include "orbilab/mathematics/svd.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/mathematics/trigonometry.hpp"

namespace zorb_math_general {

namespace {

constexpr int max_convergence_tests = 500;

template <class T>
struct Precision;

template <>
struct Precision<float> {
    static constexpr float tau = 0x1p-126f;  // smallest positive normal single
    static float hyp(float p, float q) { return pythag_sp(p, q); }
    static constexpr std::string_view dimension_failure =
        " => Physical dimensions of arguments in SVDcmp_sp are not compatible ";
    static constexpr std::string_view convergence_failure = " => SVDcmp_sp: convergence not reached ! ";
};

template <>
struct Precision<double> {
    static constexpr double tau = 0x1p-1022;  // smallest positive normal double
    static double hyp(double p, double q) { return pythag_dp(p, q); }
    static constexpr std::string_view dimension_failure =
        " => Physical dimensions of arguments in SVDcmp_dp are not compatible ";
    static constexpr std::string_view convergence_failure = " => SVDcmp_dp: convergence not reached ! ";
};

template <class T>
bool exceeds_tau(T x) {
    return std::abs(x) > Precision<T>::tau;
}

// -sqrt(s) unless f < 0: the sign that keeps f - g free of cancellation.
template <class T>
T householder_g(T f, T s) {
    return f < T(0) ? std::sqrt(s) : -std::sqrt(s);
}

// Elements of column `fixed` from row `first` down, or of row `fixed` from
// column `first` across.
template <class T>
struct Line {
    MatrixView<T> a;
    int fixed;
    int first;
    bool down;

    int size() const { return (down ? a.rows() : a.cols()) - first; }
    T& operator[](int k) const { return down ? a(first + k, fixed) : a(fixed, first + k); }
};

template <class T>
Line<T> column_from(MatrixView<T> a, int j, int from) {
    return {a, j, from, true};
}

template <class T>
Line<T> row_from(MatrixView<T> a, int i, int from) {
    return {a, i, from, false};
}

template <class T>
T sum_abs(const Line<T>& x) {
    T sum = 0;
    for (int k = 0; k < x.size(); ++k) sum += std::abs(x[k]);
    return sum;
}

template <class T>
void multiply(const Line<T>& x, T factor) {
    for (int k = 0; k < x.size(); ++k) x[k] *= factor;
}

// Scales x by its sum of moduli and turns it into the vector of the
// Householder reflection that maps it onto its first axis; apply(h) then
// reflects the rest of the matrix, and x is scaled back. Returns g, the new
// first element, or 0 (x left alone) when the scale does not exceed tau.
template <class T, class Apply>
T householder(const Line<T>& x, T& scale, Apply apply) {
    scale = sum_abs(x);
    if (!exceeds_tau(scale)) return 0;
    T s = 0;
    for (int k = 0; k < x.size(); ++k) {
        x[k] /= scale;
        s += x[k] * x[k];
    }
    const T f = x[0];
    const T g = householder_g(f, s);
    const T h = f * g - s;
    x[0] = f - g;
    apply(h);
    multiply(x, scale);
    return g;
}

// Adds x·yt to the block of a that starts at (row, col); x (a line of a
// outside the block, or a vector) is read in place.
template <class T, class X>
void add_outer(MatrixView<T> a, int row, int col, const X& x, std::span<const T> y) {
    const int rows = static_cast<int>(x.size()), cols = static_cast<int>(y.size());
    for (int p = 0; p < rows; ++p)
        for (int q = 0; q < cols; ++q) a(row + p, col + q) += x[p] * y[static_cast<std::size_t>(q)];
}

// Columns j and i become c·col_j + s·col_i and c·col_i - s·col_j.
template <class T>
void rotate(MatrixView<T> a, int j, int i, T c, T s) {
    for (int r = 0; r < a.rows(); ++r) {
        const T x = a(r, j), z = a(r, i);
        a(r, j) = x * c + z * s;
        a(r, i) = z * c - x * s;
    }
}

// The work of one call besides the arguments.
template <class T>
struct Work {
    MatrixView<T> a;
    std::span<T> w;
    MatrixView<T> v;
    std::vector<T> e, t, u;
    int m, n;
    T bound = 0;

    Work(MatrixView<T> a_, std::span<T> w_, MatrixView<T> v_)
        : a(a_), w(w_), v(v_), e(w_.size()), t(w_.size()), u(a_.rows()), m(a_.rows()), n(a_.cols()) {}

    // |x| + B rounds to B exactly.
    bool negligible(T x) const { return static_cast<T>(std::abs(x) + bound) == bound; }
};

// Householder reflection from the left on column i, rows i..; returns g.
template <class T>
T reduce_column(Work<T>& k, int i, T& scale) {
    MatrixView<T> a = k.a;
    const int l = i + 1;
    const Line<T> x = column_from(a, i, i);
    return householder(x, scale, [&](T h) {
        for (int q = l; q < k.n; ++q) {
            T sum = 0;
            for (int r = i; r < k.m; ++r) sum += a(r, i) * a(r, q);
            k.t[q] = sum / h;
        }
        add_outer<T>(a, i, l, x, std::span<const T>(k.t).subspan(l));
    });
}

// Householder reflection from the right on row i, columns i+1..; returns g.
template <class T>
T reduce_row(Work<T>& k, int i, T& scale) {
    MatrixView<T> a = k.a;
    const int l = i + 1;
    return householder(row_from(a, i, l), scale, [&](T h) {
        for (int q = l; q < k.n; ++q) k.e[q] = a(i, q) / h;
        for (int r = l; r < k.m; ++r) {
            T sum = 0;
            for (int q = l; q < k.n; ++q) sum += a(r, q) * a(i, q);
            k.u[r] = sum;
        }
        add_outer<T>(a, l, l, std::span<const T>(k.u).subspan(l), std::span<const T>(k.e).subspan(l));
    });
}

template <class T>
void reduce_to_bidiagonal(Work<T>& k) {
    T g = 0, scale = 0;
    for (int i = 0; i < k.n; ++i) {
        k.e[i] = scale * g;
        g = 0;
        scale = 0;
        if (i < k.m) g = reduce_column(k, i, scale);
        k.w[i] = scale * g;
        g = 0;
        scale = 0;
        if (i < k.m && i != k.n - 1) g = reduce_row(k, i, scale);
    }
    for (int i = 0; i < k.n; ++i) k.bound = std::max(k.bound, std::abs(k.w[i]) + std::abs(k.e[i]));
}

template <class T>
void accumulate_right(Work<T>& k) {
    MatrixView<T> a = k.a, v = k.v;
    v(k.n - 1, k.n - 1) = 1;
    for (int i = k.n - 2; i >= 0; --i) {
        const int l = i + 1;
        const T g = k.e[l];
        if (exceeds_tau(g)) {
            const T denominator = a(i, l) * g;
            for (int q = l; q < k.n; ++q) v(q, i) = a(i, q) / denominator;
            for (int q = l; q < k.n; ++q) {
                T sum = 0;
                for (int p = l; p < k.n; ++p) sum += a(i, p) * v(p, q);
                k.t[q] = sum;
            }
            add_outer<T>(v, l, l, column_from(v, i, l), std::span<const T>(k.t).subspan(l));
        }
        for (int q = l; q < k.n; ++q) v(i, q) = v(q, i) = 0;
        v(i, i) = 1;
    }
}

template <class T>
void accumulate_left(Work<T>& k) {
    MatrixView<T> a = k.a;
    for (int i = std::min(k.m, k.n) - 1; i >= 0; --i) {
        const int l = i + 1;
        T g = k.w[i];
        for (int q = l; q < k.n; ++q) a(i, q) = 0;
        if (exceeds_tau(g)) {
            g = 1 / g;
            for (int q = l; q < k.n; ++q) {
                T sum = 0;
                for (int r = l; r < k.m; ++r) sum += a(r, i) * a(r, q);
                k.t[q] = sum / a(i, i) * g;
            }
            add_outer<T>(a, i, l, column_from(a, i, i), std::span<const T>(k.t).subspan(l));
            multiply(column_from(a, i, i), g);
        } else {
            for (int r = i; r < k.m; ++r) a(r, i) = 0;
        }
        a(i, i) += 1;
    }
}

// Zeroes e(l) .. e(k) by rotations with row l-1 when w(l-1) is negligible.
template <class T>
void cancel(Work<T>& k, int l, int last) {
    const int p = l - 1;
    T c = 0, s = 1;
    for (int i = l; i <= last; ++i) {
        const T f = s * k.e[i];
        k.e[i] = c * k.e[i];
        if (k.negligible(f)) break;
        const T g = k.w[i];
        const T h = Precision<T>::hyp(f, g);
        k.w[i] = h;
        c = g / h;
        s = -f / h;
        rotate(k.a, p, i, c, s);
    }
}

// The start of the unreduced block that ends at `last`; e(0) is always 0,
// so the search ends there at the latest.
template <class T>
int split(Work<T>& k, int last) {
    for (int l = last; l > 0; --l) {
        if (k.negligible(k.e[l])) return l;
        if (k.negligible(k.w[l - 1])) {
            cancel(k, l, last);
            return l;
        }
    }
    return 0;
}

// One implicitly shifted QR sweep over rows l .. last.
template <class T>
void qr_sweep(Work<T>& k, int l, int last) {
    const auto hyp = Precision<T>::hyp;
    T z = k.w[last];
    T x = k.w[l];
    T y = k.w[last - 1];
    T g = k.e[last - 1];
    T h = k.e[last];
    T f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
    g = hyp(f, T(1));
    f = ((x - z) * (x + z) + h * (y / (f + (f < 0 ? -g : g)) - h)) / x;
    T c = 1, s = 1;
    for (int j = l; j < last; ++j) {
        const int i = j + 1;
        g = k.e[i];
        y = k.w[i];
        h = s * g;
        g = c * g;
        z = hyp(f, h);
        k.e[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y = y * c;
        rotate(k.v, j, i, c, s);
        z = hyp(f, h);
        k.w[j] = z;
        if (exceeds_tau(z)) {
            c = f / z;
            s = h / z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        rotate(k.a, j, i, c, s);
    }
    k.e[l] = 0;
    k.e[last] = f;
    k.w[last] = x;
}

// False when a singular value has not converged within its tests.
template <class T>
bool diagonalize(Work<T>& k) {
    for (int last = k.n - 1; last >= 0; --last) {
        for (int test = 1;; ++test) {
            const int l = split(k, last);
            if (l == last) {
                if (k.w[last] < 0) {
                    k.w[last] = -k.w[last];
                    for (int r = 0; r < k.n; ++r) k.v(r, last) = -k.v(r, last);
                }
                break;
            }
            if (test == max_convergence_tests) return false;
            qr_sweep(k, l, last);
        }
    }
    return true;
}

template <class T>
void decompose(MatrixView<T> a, std::span<T> w, MatrixView<T> v) {
    init_err_mathgen();
    const int n = a.cols();
    if (v.rows() != n || v.cols() != n || w.size() != static_cast<std::size_t>(n)) {
        set_err_mathgen(Precision<T>::dimension_failure);
        return;
    }
    if (n == 0) return;
    Work<T> k(a, w, v);
    reduce_to_bidiagonal(k);
    accumulate_right(k);
    accumulate_left(k);
    if (!diagonalize(k)) set_err_mathgen(Precision<T>::convergence_failure);
}

}  // namespace

void svdcmp_sp(MatrixView<float> a, std::span<float> w, MatrixView<float> v) { decompose(a, w, v); }
void svdcmp_dp(MatrixView<double> a, std::span<double> w, MatrixView<double> v) { decompose(a, w, v); }

}  // namespace zorb_math_general
