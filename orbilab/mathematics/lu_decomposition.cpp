/*
 * Factors square matrices into triangular form and uses the factors to solve equations, form
 * determinants and build inverses. Templates hold the algorithms once for both precisions, with
 * Precision supplying the threshold and helper routines for each type. decompose overwrites its
 * matrix and records the row exchanges; back_substitute needs both results from the same call, and
 * determinant_of_factors needs the parity as well. Routines that must spare their input work on a
 * copy. The full-pivoting inversion behind matinv shares none of these steps apart from the test
 * for non-finite elements.
 */
#include "orbilab/mathematics/lu_decomposition.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>
#include <utility>
#include <type_traits>

#include "orbilab/mathematics/complex_real_form.hpp"
#include "orbilab/mathematics/swapping.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/mathematics/vector_matrix.hpp"

namespace zorb_math_general {

namespace {

// Left undefined on purpose of the specialisations: a type other than float or double does not
// compile.
template <class T>
struct Precision;

template <>
struct Precision<float> {
    static constexpr float tiny = lu_tiny_sp;
    static int imaxloc(std::span<const float> v) { return imaxloc_sp(v); }
    static void swap(std::span<float> a, std::span<float> b) { swap_spv(a, b); }
    static Matrix<float> outer(std::span<const float> x, std::span<const float> y) { return outerprod_sp(x, y); }
};

template <>
struct Precision<double> {
    static constexpr double tiny = lu_tiny_dp;
    static int imaxloc(std::span<const double> v) { return imaxloc_dp(v); }
    static void swap(std::span<double> a, std::span<double> b) { swap_dpv(a, b); }
    static Matrix<double> outer(std::span<const double> x, std::span<const double> y) { return outerprod_dp(x, y); }
};

template <class T>
std::span<T> row(MatrixView<T> a, int i) {
    // The span relies on the elements of a row being adjacent in memory. It takes the address of
    // column 0, which is why exchange_rows first checks that there is a column.
    return {&a(i, 0), static_cast<std::size_t>(a.cols())};
}

template <class T>
void exchange_rows(MatrixView<T> a, int i, int k) {
    if (a.cols() > 0) Precision<T>::swap(row(a, i), row(a, k));
}

// 1 / (largest modulus of each row), or empty when one of them is <= tiny.
template <class T>
std::vector<T> inverse_row_scales(MatrixView<const T> a) {
    std::vector<T> s;
    for (int i = 0; i < a.rows(); ++i) {
        T largest = 0;
        for (int j = 0; j < a.cols(); ++j) largest = std::max(largest, std::abs(a(i, j)));
        // An empty result tells decompose that a row is too small to scale; it recognises this by
        // the length being less than n.
        if (!(largest > Precision<T>::tiny)) return {};
        s.push_back(1 / largest);
    }
    return s;
}

// The row of the largest scaled candidate in column j, from row j down.
template <class T>
int pivot_row(MatrixView<const T> a, std::span<const T> scale, int j) {
    std::vector<T> candidates;
    // Scaling makes the choice independent of the size of a whole row. Between rows (1, 100) and
    // (0.5, 0.5) the candidates for column 0 are 0.01 and 1, so the second row is taken although
    // its element is smaller.
    for (int i = j; i < a.rows(); ++i) candidates.push_back(scale[i] * std::abs(a(i, j)));
    // The position found counts from row j, so j is added to get a row of the matrix.
    return j + Precision<T>::imaxloc(candidates);
}

template <class T>
void eliminate(MatrixView<T> a, int j) {
    const int n = a.rows();
    const T inverse_pivot = 1 / a(j, j);
    std::vector<T> multipliers, pivot_row_part;
    // Each multiplier is stored in the place of the element it eliminates, which builds up L below
    // the diagonal while the same values are collected for the update.
    for (int i = j + 1; i < n; ++i) multipliers.push_back(a(i, j) *= inverse_pivot);
    for (int k = j + 1; k < n; ++k) pivot_row_part.push_back(a(j, k));
    const Matrix<T> update = Precision<T>::outer(multipliers, pivot_row_part);
    for (int i = 0; i < update.rows(); ++i)
        for (int k = 0; k < update.cols(); ++k) a(j + 1 + i, j + 1 + k) -= update(i, k);
}

template <class T>
void decompose(MatrixView<T> a, T& d, bool& singular, std::vector<int>* indx) {
    const int n = a.rows();
    d = 1;
    singular = false;
    if (indx) {
        indx->resize(static_cast<std::size_t>(n));
        std::iota(indx->begin(), indx->end(), 0);
    }
    if (non_finite_reported("LU_Decomp", a)) {
        singular = true;
        return;
    }
    std::vector<T> scale = inverse_row_scales<T>(a);
    // For n = 0 the empty list of scales is long enough, so an empty matrix passes as regular.
    if (a.cols() < n || static_cast<int>(scale.size()) < n) {
        singular = true;
        return;
    }
    for (int j = 0; j < n; ++j) {
        const int p = pivot_row<T>(a, scale, j);
        if (p != j) {
            exchange_rows(a, p, j);
            d = -d;
            // The scale of row j moves down with its row. Slot j needs no new value, because later
            // steps read only the slots below it.
            scale[p] = scale[j];
        }
        if (indx) (*indx)[j] = p;
        if (std::abs(a(j, j)) <= Precision<T>::tiny) {
            // eliminate divides by this element, so a zero must not remain here.
            a(j, j) = Precision<T>::tiny;
            singular = true;
        }
        eliminate(a, j);
    }
}

// Leading zeros of the interchanged right-hand side are skipped.
template <class T>
void back_substitute(MatrixView<const T> a, std::span<const int> indx, std::span<T> b) {
    const int n = a.rows();
    if (a.cols() < n || indx.size() < static_cast<std::size_t>(n) || b.size() < static_cast<std::size_t>(n)) return;
    // Every index is checked before b is touched, so a bad one leaves b as it was.
    if (std::any_of(indx.begin(), indx.begin() + n, [n](int r) { return r < 0 || r >= n; })) return;
    int first = -1;
    // Forward substitution with L, applying the exchanges on the way in the order they were made.
    // Nothing is divided, since the diagonal of L is 1.
    for (int i = 0; i < n; ++i) {
        const int r = indx[i];
        T t = b[r];
        b[r] = b[i];
        if (first >= 0) {
            // The elements of b before first are zero and would contribute nothing to the sum.
            for (int k = first; k < i; ++k) t -= a(i, k) * b[k];
        } else if (t != 0) {
            first = i;
        }
        b[i] = t;
    }
    // Backward substitution with U, from the last row up, so each b[k] used is already a finished
    // unknown.
    for (int i = n - 1; i >= 0; --i) {
        T t = b[i];
        for (int k = i + 1; k < n; ++k) t -= a(i, k) * b[k];
        b[i] = t / a(i, i);
    }
}

// Never a running product of the pivots, which would overflow first.
template <class T>
T determinant_of_factors(MatrixView<const T> lu, T d) {
    T log_sum = 0;
    for (int i = 0; i < lu.rows(); ++i) {
        // Signs are gathered in d because the logarithm takes only the modulus. Pivots 2 and -3
        // with d = 1 give d = -1 and exp(log 6), so the result is -6 up to rounding.
        if (lu(i, i) < 0) d = -d;
        log_sum += std::log(std::abs(lu(i, i)));
    }
    return d * std::exp(log_sum);
}

template <class T>
T determinant(MatrixView<const T> a, int n) {
    if (n < 0 || n > a.rows() || n > a.cols()) return 0;
    Matrix<T> lu = orbilab::to_matrix(a.block(n, n));
    T d;
    bool singular;
    decompose<T>(lu, d, singular, nullptr);
    // A singular decomposition may contain substituted pivots, so its factors are not multiplied
    // out.
    return singular ? T(0) : determinant_of_factors<T>(lu, d);
}

template <class T>
Matrix<T> invert(MatrixView<const T> a, bool& singular, std::vector<int>* perm) {
    const int n = a.rows();
    // Limiting the width to the columns that exist lets a matrix with too few of them reach
    // decompose, which reports it as singular.
    Matrix<T> lu = orbilab::to_matrix(a.block(n, std::min(n, a.cols())));
    std::vector<int> indx;
    T d;
    decompose<T>(lu, d, singular, &indx);
    // Copied before the early returns, so that the caller gets it on failure too.
    if (perm) *perm = indx;
    if (singular) return lu;
    if (std::abs(determinant_of_factors<T>(lu, d)) <= static_cast<T>(invert_tiny_determinant)) {
        singular = true;
        return lu;
    }
    Matrix<T> b(n, n);
    std::vector<T> column(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::fill(column.begin(), column.end(), T(0));
        // Solving for column i of the unit matrix gives column i of the inverse. The factors are
        // reused for all n columns.
        column[i] = 1;
        back_substitute<T>(lu, indx, column);
        for (int r = 0; r < n; ++r) b(r, i) = column[r];
    }
    return b;
}

// Gauss-Jordan elimination with full pivoting in the n x n matrix a; false
// when the remaining block is all zero. An exchange negates one of its two
// lines, and undoing it negates back.
bool gauss_jordan(Matrix<float>& a) {
    const int n = a.rows();
    std::vector<int> pivot_row(static_cast<std::size_t>(n)), pivot_column(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        float amax = 0.0f;
        pivot_row[k] = pivot_column[k] = k;
        for (int i = k; i < n; ++i)
            for (int j = k; j < n; ++j)
                if (std::abs(a(i, j)) >= std::abs(amax)) {
                    amax = a(i, j);
                    pivot_row[k] = i;
                    pivot_column[k] = j;
                }
        if (amax == 0.0f) return false;
        // std::pair copies both values before std::tie assigns them, so neither is overwritten too
        // early.
        if (const int i = pivot_row[k]; i != k)
            for (int j = 0; j < n; ++j) std::tie(a(k, j), a(i, j)) = std::pair(a(i, j), -a(k, j));
        if (const int j = pivot_column[k]; j != k)
            for (int i = 0; i < n; ++i) std::tie(a(i, k), a(i, j)) = std::pair(a(i, j), -a(i, k));
        const float r = 1.0f / amax;
        // The order of the next steps matters. Column k is divided by the pivot first, the update
        // then multiplies it by the still unscaled row k, and only afterwards is that row scaled.
        // Scaling the row earlier would divide the update by the pivot twice.
        for (int i = 0; i < n; ++i)
            if (i != k) a(i, k) = -a(i, k) * r;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (i != k && j != k) a(i, j) += a(i, k) * a(k, j);
        for (int j = 0; j < n; ++j)
            if (j != k) a(k, j) *= r;
        a(k, k) = r;
    }
    // Exchanges are undone in reverse order and with the roles swapped: a row exchange in the
    // matrix corresponds to a column exchange in its inverse, and the other way round.
    for (int k = n - 1; k >= 0; --k) {
        if (const int j = pivot_row[k]; j > k)
            for (int i = 0; i < n; ++i) std::tie(a(i, k), a(i, j)) = std::pair(-a(i, j), a(i, k));
        if (const int i = pivot_column[k]; i > k)
            for (int j = 0; j < n; ++j) std::tie(a(k, j), a(i, j)) = std::pair(-a(i, j), a(k, j));
    }
    return true;
}

}  // namespace

void lu_decomp_sp(MatrixView<float> a, float& d, bool& singular, std::vector<int>* indx) {
    decompose(a, d, singular, indx);
}
void lu_decomp_dp(MatrixView<double> a, double& d, bool& singular, std::vector<int>* indx) {
    decompose(a, d, singular, indx);
}

void lu_backsub_sp(MatrixView<const float> a, std::span<const int> indx, std::span<float> b) {
    back_substitute(a, indx, b);
}
void lu_backsub_dp(MatrixView<const double> a, std::span<const int> indx, std::span<double> b) {
    back_substitute(a, indx, b);
}

float determinant_sp(MatrixView<const float> a, int n) { return determinant(a, n); }
double determinant_dp(MatrixView<const double> a, int n) { return determinant(a, n); }

float determinant_c(MatrixView<const complex_sp> a, int n) {
    if (n < 0 || n > a.rows() || n > a.cols()) return 0.0f;
    // The real form has two rows and two columns for each complex one, hence the order 2n.
    return determinant<float>(detail::real_form(a, n), 2 * n);
}

Matrix<float> invert_matrix_sp(MatrixView<const float> a, bool& singular, std::vector<int>* perm) {
    return invert(a, singular, perm);
}
Matrix<double> invert_matrix_dp(MatrixView<const double> a, bool& singular, std::vector<int>* perm) {
    return invert(a, singular, perm);
}

void matinv(MatrixView<float> a, int n) {
    if (n < 0 || n > a.rows() || n > a.cols()) {
        set_err_mathgen(" MatInv: Error in dimension of input matrix: A(m,m) with m < n ");
        return;
    }
    // gauss_jordan may already have changed its matrix when it finds a zero block, so it runs on a
    // copy that is written back only on success.
    Matrix<float> work = orbilab::to_matrix(a.block(n, n));
    if (non_finite_reported("MatInv", work)) return;
    if (!gauss_jordan(work)) {
        set_err_mathgen(" MatInv: singular matrix, the remaining block is zero ");
        return;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) a(i, j) = work(i, j);
}

}  // namespace zorb_math_general
