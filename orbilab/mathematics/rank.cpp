#include "orbilab/mathematics/rank.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "orbilab/mathematics/svd.hpp"
#include "orbilab/mathematics/tolerances.hpp"

namespace zorb_math_general {

using orbilab::Matrix;

namespace {

template <class T>
void decompose(Matrix<T>& u, std::vector<T>& w, Matrix<T>& v) {
    if constexpr (std::is_same_v<T, float>)
        svdcmp_sp(u, w, v);
    else
        svdcmp_dp(u, w, v);
}

// The singular values of a; none when a holds a NaN or an infinity or the
// decomposition fails (err_mathgen then tells why).
template <class T>
std::vector<T> singular_values(MatrixView<const T> a) {
    if (non_finite_reported(std::is_same_v<T, float> ? "Rank_SP" : "Rank_DP", a)) return {};
    Matrix<T> u = orbilab::to_matrix(a);
    std::vector<T> w(static_cast<std::size_t>(a.cols()));
    Matrix<T> v(a.cols(), a.cols());
    decompose(u, w, v);
    if (err_mathgen) return {};
    return w;
}

template <class T>
int rank(MatrixView<const T> a, T tol) {
    const std::vector<T> w = singular_values(a);
    return static_cast<int>(std::count_if(w.begin(), w.end(), [tol](T x) { return x > tol; }));
}

// Singular values below the relative bound times the largest are rounding
// noise of vectors of unit length.
int relative_rank(MatrixView<const double> a) {
    const std::vector<double> w = singular_values(a);
    const double largest = w.empty() ? 0.0 : *std::max_element(w.begin(), w.end());
    return static_cast<int>(std::count_if(w.begin(), w.end(), [largest](double x) {
        return largest > 0 && x >= relative_dependence_tolerance * largest;
    }));
}

template <class E>
constexpr bool is_complex = std::is_same_v<E, complex_sp>;

// Real vectors that stand for one vector of the set.
template <class E>
constexpr int real_forms = is_complex<E> ? 2 : 1;

// Writes vector x (length n, element k from x_k) into column `slot` of w. A
// complex x = u + i·v, scaled to unit length, gives [u; v] there and the
// real form [-v; u] of i·x in the next column; a complex vector no longer
// than the absolute bound counts as null.
template <class E, class Element>
void put_vector(Matrix<double>& w, int slot, int n, Element x_k) {
    if constexpr (is_complex<E>) {
        double norm = 0;
        for (int k = 0; k < n; ++k) norm += std::norm(std::complex<double>(x_k(k)));
        norm = std::sqrt(norm);
        if (norm <= dependence_tolerance) return;
        for (int k = 0; k < n; ++k) {
            const std::complex<double> x = std::complex<double>(x_k(k)) / norm;
            w(k, slot) = x.real();
            w(n + k, slot) = x.imag();
            w(k, slot + 1) = -x.imag();
            w(n + k, slot + 1) = x.real();
        }
    } else {
        // Integers pass through single precision, as they always have.
        for (int k = 0; k < n; ++k) w(k, slot) = static_cast<double>(static_cast<float>(x_k(k)));
    }
}

void report(std::string_view routine, std::string_view what) {
    set_err_mathgen(std::string(" ") + std::string(routine) + ": " + std::string(what));
}

template <class E>
bool linear_dependent(std::span<const E> a, int p, MatrixView<const E> b, int r, int c, std::string_view routine) {
    init_err_mathgen();
    if (p < 0 || r < 0 || c < 0 || r > b.rows() || c > b.cols() || static_cast<std::size_t>(p) > a.size()) {
        report(routine, "Error in dimension of input matrix or vector");
        return true;
    }
    const bool as_rows = p == c;
    if (!as_rows && p != r) {
        report(routine, "input dimension of vector incompatible with matrix");
        return true;
    }
    const int count = as_rows ? r : c;
    if (count >= p) return true;  // count + 1 vectors of length p cannot be independent

    // The real forms of the set and of a as the columns of one matrix; its
    // rank is that of the square zero-padded matrix of the same vectors.
    constexpr int forms = real_forms<E>;
    Matrix<double> w(forms * p, forms * (count + 1));
    for (int v = 0; v < count; ++v)
        put_vector<E>(w, forms * v, p, [&](int k) { return as_rows ? b(v, k) : b(k, v); });
    put_vector<E>(w, forms * count, p, [&](int k) { return a[k]; });
    const int independent = forms * (count + 1);
    if constexpr (is_complex<E>)
        return relative_rank(w) != independent;
    else
        return rank_dp(w, dependence_tolerance) != independent;
}

}  // namespace

int rank_sp(MatrixView<const float> a, float tol) { return rank(a, tol); }
int rank_dp(MatrixView<const double> a, double tol) { return rank(a, tol); }

bool linear_dependentc(std::span<const complex_sp> a, int p, MatrixView<const complex_sp> b, int r, int c) {
    return linear_dependent(a, p, b, r, c, "Linear_DependentC");
}
bool linear_dependentr(std::span<const float> a, int p, MatrixView<const float> b, int r, int c) {
    return linear_dependent(a, p, b, r, c, "Linear_DependentR");
}
bool linear_dependenti(std::span<const int> a, int p, MatrixView<const int> b, int r, int c) {
    return linear_dependent(a, p, b, r, c, "Linear_DependentI");
}

}  // namespace zorb_math_general
