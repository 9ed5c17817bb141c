#include "orbilab/mathematics/eigen_problems.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>
#include <string_view>
#include <vector>

#include "orbilab/mathematics/complex_real_form.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/mathematics/tridiagonal.hpp"

namespace zorb_math_general {

using orbilab::complex_dp;
using orbilab::Matrix;

namespace {

// Eigenvalues of A closer than this, relative to the largest modulus, share
// one eigenspace: single-precision copies of one value differ by a few ulps.
constexpr float degenerate_tolerance = 1.0e-5f;

constexpr std::string_view symm_dimension_failure =
    " Diagonalize_SYMM: Error in dimension of input matrix: A(m,m) with m < n ";
constexpr std::string_view herm_dimension_failure =
    " Diagonalize_HERM: Error in dimension of input matrix: A(m,m) with m < n ";

template <class T>
bool holds(MatrixView<T> a, int n) {
    return a.rows() >= n && a.cols() >= n;
}

// Clears the outputs and the flag; false (flag raised) when the arguments
// cannot hold order n.
bool start(std::span<float> e_val, bool fits, int n, std::string_view failure) {
    std::fill(e_val.begin(), e_val.end(), 0.0f);
    init_err_mathgen();
    if (n >= 0 && fits && e_val.size() >= static_cast<std::size_t>(n)) return true;
    set_err_mathgen(failure);
    return false;
}

// Eigenvalues into d and, when vectors, eigenvectors into the columns of w.
void solve_symmetric(Matrix<float>& w, std::span<float> d, bool vectors, bool norder) {
    const int n = w.rows();
    std::vector<float> e(static_cast<std::size_t>(n));
    if (vectors) {
        tred2(w, n, d, e);
        tqli2(d, e, n, w);
    } else {
        tred1(w, n, d, e);
        tqli1(d, e, n);
    }
    if (!norder) eigsrt(d, w, n, vectors ? 1 : 0);
}

// The two positions of one eigenvalue of A among the 2n of its real form.
struct Copies {
    int first;
    int second;
};

// Pairs the doubled eigenvalues by value, whatever their order, and lists
// each pair once, in the order of its first position.
std::vector<Copies> pair_copies(std::span<const float> w) {
    std::vector<int> by_value(w.size());
    std::iota(by_value.begin(), by_value.end(), 0);
    std::stable_sort(by_value.begin(), by_value.end(), [&](int i, int j) { return w[i] > w[j]; });
    std::vector<Copies> pairs;
    for (std::size_t t = 0; t + 1 < by_value.size(); t += 2)
        pairs.push_back({std::min(by_value[t], by_value[t + 1]), std::max(by_value[t], by_value[t + 1])});
    std::sort(pairs.begin(), pairs.end(), [](const Copies& a, const Copies& b) { return a.first < b.first; });
    return pairs;
}

using ComplexVector = std::vector<complex_dp>;

// Column j of the real form [x; y] read as the complex vector x + i·y.
ComplexVector complex_column(const Matrix<float>& m, int j) {
    const int n = m.rows() / 2;
    ComplexVector z(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) z[r] = {m(r, j), m(n + r, j)};
    return z;
}

double norm2(const ComplexVector& z) {
    double s = 0.0;
    for (const auto& x : z) s += std::norm(x);
    return s;
}

ComplexVector residual(ComplexVector c, const std::vector<ComplexVector>& basis) {
    for (const auto& b : basis) {
        complex_dp dot = 0.0;
        for (std::size_t k = 0; k < c.size(); ++k) dot += std::conj(b[k]) * c[k];
        for (std::size_t k = 0; k < c.size(); ++k) c[k] -= dot * b[k];
    }
    return c;
}

// Orthonormal basis of `size` vectors from the candidates by Gram-Schmidt,
// taking at each step the first candidate whose residual is not much shorter
// than the longest one, so the chosen eigenvectors are kept when they are
// already independent.
std::vector<ComplexVector> orthonormal_basis(std::vector<ComplexVector> candidates, int size) {
    std::vector<ComplexVector> basis;
    while (static_cast<int>(basis.size()) < size) {
        std::vector<ComplexVector> residuals;
        double longest = 0.0;
        for (const auto& c : candidates) {
            residuals.push_back(residual(c, basis));
            longest = std::max(longest, norm2(residuals.back()));
        }
        std::size_t pick = 0;
        while (norm2(residuals[pick]) < 0.5 * longest) ++pick;
        const double scale = 1.0 / std::sqrt(norm2(residuals[pick]));
        for (auto& x : residuals[pick]) x *= scale;
        basis.push_back(residuals[pick]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    return basis;
}

// Indices into `pairs`, one group per eigenspace of A, each group in the
// order of the pairs.
std::vector<std::vector<int>> degenerate_groups(const std::vector<Copies>& pairs, std::span<const float> w) {
    std::vector<int> by_value(pairs.size());
    std::iota(by_value.begin(), by_value.end(), 0);
    std::stable_sort(by_value.begin(), by_value.end(),
                     [&](int i, int j) { return w[pairs[i].first] > w[pairs[j].first]; });
    float largest = 0.0f;
    for (const auto& p : pairs) largest = std::max(largest, std::abs(w[p.first]));
    const float tol = degenerate_tolerance * largest;
    std::vector<std::vector<int>> groups;
    for (int k : by_value) {
        if (groups.empty() || !(w[pairs[groups.back().front()].first] - w[pairs[k].first] <= tol)) groups.emplace_back();
        groups.back().push_back(k);
    }
    for (auto& g : groups) std::sort(g.begin(), g.end());
    return groups;
}

void store_column(MatrixView<complex_sp> e_vect, int k, const ComplexVector& z) {
    for (std::size_t r = 0; r < z.size(); ++r) e_vect(static_cast<int>(r), k) = complex_sp(z[r]);
}

// One eigenvector per pair; within an eigenspace of several, an orthonormal
// basis of it, since the chosen copies may be complex multiples of each other.
void store_vectors(const Matrix<float>& m, const std::vector<Copies>& pairs, std::span<const float> w,
                   MatrixView<complex_sp> e_vect) {
    for (const auto& group : degenerate_groups(pairs, w)) {
        std::vector<ComplexVector> candidates;
        for (int k : group) candidates.push_back(complex_column(m, pairs[k].first));
        if (group.size() == 1) {
            store_column(e_vect, group.front(), candidates.front());
            continue;
        }
        for (int k : group) candidates.push_back(complex_column(m, pairs[k].second));
        const auto basis = orthonormal_basis(candidates, static_cast<int>(group.size()));
        for (std::size_t t = 0; t < group.size(); ++t) store_column(e_vect, group[t], basis[t]);
    }
}

void hermitian(MatrixView<const complex_sp> a, int n, std::span<float> e_val, MatrixView<complex_sp>* e_vect,
               bool norder) {
    if (!start(e_val, holds(a, n) && (!e_vect || holds(*e_vect, n)), n, herm_dimension_failure)) return;
    Matrix<float> m = detail::real_form(a, n);
    std::vector<float> w(static_cast<std::size_t>(2 * n));
    solve_symmetric(m, w, e_vect != nullptr, norder);
    const std::vector<Copies> pairs = pair_copies(w);
    for (int k = 0; k < n; ++k) e_val[k] = w[pairs[k].first];
    if (e_vect) store_vectors(m, pairs, w, *e_vect);
}

void symmetric(MatrixView<const float> a, int n, std::span<float> e_val, MatrixView<float>* e_vect, bool norder) {
    if (!start(e_val, holds(a, n) && (!e_vect || holds(*e_vect, n)), n, symm_dimension_failure)) return;
    Matrix<float> w = orbilab::to_matrix(a.block(n, n));
    solve_symmetric(w, e_val, e_vect != nullptr, norder);
    if (!e_vect) return;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) (*e_vect)(i, j) = w(i, j);
}

}  // namespace

void diagonalize_symm(MatrixView<const float> a, int n, std::span<float> e_val, bool norder) {
    symmetric(a, n, e_val, nullptr, norder);
}
void diagonalize_symm(MatrixView<const float> a, int n, std::span<float> e_val, MatrixView<float> e_vect,
                      bool norder) {
    symmetric(a, n, e_val, &e_vect, norder);
}
void diagonalize_herm(MatrixView<const complex_sp> a, int n, std::span<float> e_val, bool norder) {
    hermitian(a, n, e_val, nullptr, norder);
}
void diagonalize_herm(MatrixView<const complex_sp> a, int n, std::span<float> e_val, MatrixView<complex_sp> e_vect,
                      bool norder) {
    hermitian(a, n, e_val, &e_vect, norder);
}

void eigsrt(std::span<float> d, MatrixView<float> v, int n, int itype) {
    if (n < 2 || d.size() < static_cast<std::size_t>(n) || (itype == 1 && !holds(v, n))) return;
    for (int i = 0; i < n - 1; ++i) {
        int k = i;
        float p = d[i];
        for (int j = i + 1; j < n; ++j)
            if (d[j] >= p) {
                k = j;
                p = d[j];
            }
        if (k == i) continue;
        d[k] = d[i];
        d[i] = p;
        if (itype == 1)
            for (int r = 0; r < n; ++r) std::swap(v(r, i), v(r, k));
    }
}

}  // namespace zorb_math_general
