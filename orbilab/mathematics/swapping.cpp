/*
 * Exchanges contents element by element through the views, so storage stays where it is and only
 * the values move. The public scalar functions call std::swap directly, while the vector and
 * matrix ones forward to two private templates that compare shapes before touching anything. The
 * masked functions check shapes in the same way, then hand each pair of elements with its mask
 * value to masked_swap_r.
 */
#include "orbilab/mathematics/swapping.hpp"

#include <algorithm>
#include <utility>

namespace zorb_math_general {

namespace {

// Two type parameters let a matrix of float be compared with a mask of const bool.
template <class A, class B>
bool same_shape(const A& a, const B& b) {
    return a.rows() == b.rows() && a.cols() == b.cols();
}

template <class T>
void swap_vectors(std::span<T> a, std::span<T> b) {
    // swap_ranges takes its length from a alone, so without this test a shorter b would be
    // overrun.
    if (a.size() == b.size()) std::swap_ranges(a.begin(), a.end(), b.begin());
}

template <class T>
void swap_matrices(MatrixView<T> a, MatrixView<T> b) {
    if (!same_shape(a, b)) return;
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j) std::swap(a(i, j), b(i, j));
}

}  // namespace

void swap_i(int& a, int& b) { std::swap(a, b); }
void swap_sp(float& a, float& b) { std::swap(a, b); }
void swap_dp(double& a, double& b) { std::swap(a, b); }
void swap_c(complex_sp& a, complex_sp& b) { std::swap(a, b); }

void swap_iv(std::span<int> a, std::span<int> b) { swap_vectors(a, b); }
void swap_spv(std::span<float> a, std::span<float> b) { swap_vectors(a, b); }
void swap_dpv(std::span<double> a, std::span<double> b) { swap_vectors(a, b); }
void swap_cv(std::span<complex_sp> a, std::span<complex_sp> b) { swap_vectors(a, b); }

void swap_im(MatrixView<int> a, MatrixView<int> b) { swap_matrices(a, b); }
void swap_spm(MatrixView<float> a, MatrixView<float> b) { swap_matrices(a, b); }
void swap_dpm(MatrixView<double> a, MatrixView<double> b) { swap_matrices(a, b); }
void swap_cm(MatrixView<complex_sp> a, MatrixView<complex_sp> b) { swap_matrices(a, b); }

void masked_swap_r(float& a, float& b, bool mask) {
    if (mask) std::swap(a, b);
}

void masked_swap_rv(std::span<float> a, std::span<float> b, std::span<const bool> mask) {
    if (a.size() != b.size() || mask.size() != a.size()) return;
    for (std::size_t i = 0; i < a.size(); ++i) masked_swap_r(a[i], b[i], mask[i]);
}

void masked_swap_rm(MatrixView<float> a, MatrixView<float> b, MatrixView<const bool> mask) {
    // Comparing b and mask with a is enough for all three to agree, and it happens before the
    // first exchange.
    if (!same_shape(a, b) || !same_shape(a, mask)) return;
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j) masked_swap_r(a(i, j), b(i, j), mask(i, j));
}

}  // namespace zorb_math_general
