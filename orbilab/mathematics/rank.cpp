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

// The complex vector x (length n, element k from x_k) scaled to unit length
// into unit; false, unit left alone, when x is no longer than the absolute
// bound and so counts as null.
template <class Element>
bool scaled_to_unit_length(int n, Element x_k, std::vector<complex_dp>& unit) {
    double norm = 0;
    for (int k = 0; k < n; ++k) norm += std::norm(complex_dp(x_k(k)));
    norm = std::sqrt(norm);
    if (norm <= dependence_tolerance) return false;
    unit.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) unit[static_cast<std::size_t>(k)] = complex_dp(x_k(k)) / norm;
    return true;
}

// Writes vector x (length n, element k from x_k) into column `slot` of w. A
// complex x = u + i·v, scaled to unit length, gives [u; v] there and the
// real form [-v; u] of i·x in the next column; a null one leaves both zero.
template <class E, class Element>
void put_vector(Matrix<double>& w, int slot, int n, Element x_k) {
    if constexpr (is_complex<E>) {
        std::vector<complex_dp> unit;
        if (!scaled_to_unit_length(n, x_k, unit)) return;
        for (int k = 0; k < n; ++k) {
            const complex_dp x = unit[static_cast<std::size_t>(k)];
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

// On n unit vectors with Gram matrix G, whose eigenvalues are the squared
// singular values (the largest between 1 and n), the relative rule reads:
// dependent when the least eigenvalue is below t² times the largest, t the
// relative tolerance. A factor of G - t²/2·I that cannot grow puts the least
// below t²/2, so the set is dependent; one of G - 2t²p·I that grows puts it
// above 2t²p >= 2t²n, so the set is independent. Rounding moves eigenvalues
// of these sets by some 1e-12, far less than either margin.
constexpr double squared_tolerance = relative_dependence_tolerance * relative_dependence_tolerance;

Complex_Dependence_Test::Complex_Dependence_Test(int p) : p_(p) {
    dependence_.shift = squared_tolerance / 2;
    independence_.shift = 2 * squared_tolerance * p;
}

bool Complex_Dependence_Test::dependent(std::span<const complex_sp> a) {
    init_err_mathgen();
    const MatrixView<const complex_sp> kept(kept_.data(), count_, p_, p_);  // a vector a row
    if (count_ >= p_ || a.size() < static_cast<std::size_t>(p_)) return linear_dependentc(a, p_, kept, count_, p_);
    if (!scale(a)) return true;
    // A pivot that is NaN decides nothing.
    if (dependence_.holds && dependence_.next_pivot(gram_, squared_length_, row_) <= 0) return true;
    if (independence_.holds && independence_.next_pivot(gram_, squared_length_, row_) > 0) return false;
    return linear_dependentc(a, p_, kept, count_, p_);
}

void Complex_Dependence_Test::keep(std::span<const complex_sp> a) {
    kept_.insert(kept_.end(), a.begin(), a.begin() + p_);
    if (scale(a)) {
        dependence_.grow(gram_, squared_length_);
        independence_.grow(gram_, squared_length_);
        units_.insert(units_.end(), unit_.begin(), unit_.end());
    } else {
        // With a null vector every later candidate is dependent, as linear_dependentc answers.
        dependence_.holds = independence_.holds = false;
        units_.resize(units_.size() + static_cast<std::size_t>(p_));
    }
    ++count_;
}

bool Complex_Dependence_Test::scale(std::span<const complex_sp> a) {
    const std::span<const complex_sp> candidate = a.first(static_cast<std::size_t>(p_));
    if (scaled_against_ == count_ && std::equal(candidate.begin(), candidate.end(), scaled_.begin(), scaled_.end()))
        return !scaled_null_;
    scaled_.assign(candidate.begin(), candidate.end());
    scaled_against_ = count_;
    scaled_null_ = !scaled_to_unit_length(p_, [a](int k) { return a[static_cast<std::size_t>(k)]; }, unit_);
    if (scaled_null_) return false;
    squared_length_ = 0;
    for (const complex_dp& z : unit_) squared_length_ += std::norm(z);
    gram_.assign(static_cast<std::size_t>(count_), 0.0);
    for (std::size_t i = 0; i < gram_.size(); ++i) {
        const complex_dp* u = units_.data() + i * static_cast<std::size_t>(p_);
        double re = 0, im = 0;  // of conj(u)·unit
        for (std::size_t k = 0; k < unit_.size(); ++k) {
            re += u[k].real() * unit_[k].real() + u[k].imag() * unit_[k].imag();
            im += u[k].real() * unit_[k].imag() - u[k].imag() * unit_[k].real();
        }
        gram_[i] = {re, im};
    }
    return true;
}

// Row n of the factor of the grown matrix is conj(m), where L·m = g.
double Complex_Dependence_Test::Shifted_Factor::next_pivot(std::span<const complex_dp> g, double squared_length,
                                                           std::vector<complex_dp>& row) const {
    row.resize(rows.size());
    double pivot = squared_length - shift;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        complex_dp sum = g[i];
        for (std::size_t j = 0; j < i; ++j) sum -= rows[i][j] * std::conj(row[j]);
        const complex_dp m = sum / rows[i][i].real();
        row[i] = std::conj(m);
        pivot -= std::norm(m);
    }
    return pivot;
}

void Complex_Dependence_Test::Shifted_Factor::grow(std::span<const complex_dp> g, double squared_length) {
    if (!holds) return;
    std::vector<complex_dp> row;
    const double pivot = next_pivot(g, squared_length, row);
    holds = pivot > 0;
    if (!holds) return;
    row.push_back(std::sqrt(pivot));
    rows.push_back(std::move(row));
}

}  // namespace zorb_math_general
