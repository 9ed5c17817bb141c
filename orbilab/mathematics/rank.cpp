#include "orbilab/mathematics/rank.hpp"

#include <algorithm>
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

template <class T>
int rank(MatrixView<const T> a, T tol) {
    Matrix<T> u = orbilab::to_matrix(a);
    std::vector<T> w(static_cast<std::size_t>(a.cols()));
    Matrix<T> v(a.cols(), a.cols());
    decompose(u, w, v);
    if (err_mathgen) return 0;
    return static_cast<int>(std::count_if(w.begin(), w.end(), [tol](T x) { return x > tol; }));
}

template <class E>
constexpr bool is_complex = std::is_same_v<E, complex_sp>;

// Real vectors that stand for one vector of the set.
template <class E>
constexpr int real_forms = is_complex<E> ? 2 : 1;

// The square work matrix, filled one real vector at a time: as its rows when
// the set is made of rows of b, as its columns otherwise.
class WorkMatrix {
public:
    WorkMatrix(int order, bool vectors_as_rows) : w_(order, order), as_rows_(vectors_as_rows) {}

    double& at(int vector, int component) { return as_rows_ ? w_(vector, component) : w_(component, vector); }
    const Matrix<double>& matrix() const { return w_; }

private:
    Matrix<double> w_;
    bool as_rows_;
};

// Writes vector x (length n, element k from x_k) as real vector `slot`; a
// complex x = u + i·v gives [u, v] there and [-v, u] at slot + offset.
template <class E, class Element>
void put_vector(WorkMatrix& w, int slot, int offset, int n, Element x_k) {
    for (int k = 0; k < n; ++k) {
        const E x = x_k(k);
        if constexpr (is_complex<E>) {
            const double re = x.real(), im = x.imag();
            w.at(slot, k) = re;
            w.at(slot, n + k) = im;
            w.at(slot + offset, k) = -im;
            w.at(slot + offset, n + k) = re;
        } else {
            // Integers pass through single precision, as they always have.
            w.at(slot, k) = static_cast<double>(static_cast<float>(x));
        }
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

    constexpr int forms = real_forms<E>;
    WorkMatrix w(forms * std::max(r, c) + forms, as_rows);
    for (int v = 0; v < count; ++v)
        put_vector<E>(w, v, count, p, [&](int k) { return as_rows ? b(v, k) : b(k, v); });
    put_vector<E>(w, forms * count, 1, p, [&](int k) { return a[k]; });
    return rank_dp(w.matrix(), dependence_tolerance) != forms * (count + 1);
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
