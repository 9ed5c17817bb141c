/*
 * Does integer arithmetic on fractions and operators that carry a common denominator, and
 * multiplies real or complex matrices. Each exact operation forms its integers in full and then
 * passes them to pir_data_factor; subtraction gets this through pir_data_vadd. Both matrix
 * products share one template, which checks the sizes before it touches the target.
 */
#include "symtrove/representations/pir_algebra.hpp"

#include <fmt/format.h>

#include <string>

#include "orbilab/mathematics/integer_arithmetic.hpp"

namespace pir_data_module {

void pir_data_factor(std::span<int> v) {
    int divisor = 0;
    for (const int x : v) divisor = zorb_math_general::pgcd(divisor, x);
    // Leaves early for an all-zero value, where the division would be by 0, and for one already in
    // lowest terms.
    if (divisor <= 1) return;
    for (int& x : v) x /= divisor;
}

Fraction_Vector pir_data_vadd(const Fraction_Vector& a, const Fraction_Vector& b) {
    Fraction_Vector c{};
    // (1, 0, 0; 2) + (1, 0, 0; 3) gives (5, 0, 0; 6). Whole periods are kept: two halves give (4,
    // 0, 0; 4), reduced to (1, 0, 0; 1).
    for (int i = 0; i < 3; ++i) c[i] = a[i] * b[3] + b[i] * a[3];
    c[3] = a[3] * b[3];
    pir_data_factor(c);
    return c;
}

Fraction_Vector pir_data_vsub(const Fraction_Vector& a, const Fraction_Vector& b) {
    return pir_data_vadd(a, {-b[0], -b[1], -b[2], b[3]});
}

Fraction_Vector pir_data_vmlt(const Mat3<int>& m, const Fraction_Vector& v) {
    Fraction_Vector w{};
    for (int i = 0; i < 3; ++i) w[i] = m(i, 0) * v[0] + m(i, 1) * v[1] + m(i, 2) * v[2];
    w[3] = v[3];
    pir_data_factor(w);
    return w;
}

Scaled_Operator pir_data_opmlt(const Scaled_Operator& a, const Scaled_Operator& b) {
    // The scales multiply as well. A half translation along x, with diagonal 2 and entry 1,
    // squared has 4 in both places and reduces to a translation of 1.
    Scaled_Operator c = orbilab::matmul(a, b);
    pir_data_factor(c.e);
    return c;
}

namespace {

template <class T>
bool sizes_fit(MatrixView<const T> a, MatrixView<const T> b, MatrixView<T> c, int nrow, int ninner, int ncol,
               std::string_view caller) {
    const bool fit = nrow >= 0 && ninner >= 0 && ncol >= 0 && nrow <= a.rows() && ninner <= a.cols() &&
                     ninner <= b.rows() && ncol <= b.cols() && nrow <= c.rows() && ncol <= c.cols();
    if (!fit)
        set_err_pir(fmt::format("Error in {}: sizes {} x {} x {} exceed the matrices", caller, nrow, ninner, ncol));
    return fit;
}

template <class T>
bool matrix_product(MatrixView<const T> a, MatrixView<const T> b, MatrixView<T> c, int nrow, int ninner, int ncol,
                    std::string_view caller) {
    // Clears any earlier error, so a caller has to test each result before the next product.
    init_err_pir();
    if (!sizes_fit(a, b, c, nrow, ninner, ncol, caller)) return false;
    orbilab::Matrix<T> product(nrow, ncol);
    for (int i = 0; i < nrow; ++i)
        for (int j = 0; j < ncol; ++j)
            for (int l = 0; l < ninner; ++l) product(i, j) += a(i, l) * b(l, j);
    // Copied only once the product is complete; writing c directly would spoil operands that share
    // its storage.
    for (int i = 0; i < nrow; ++i)
        for (int j = 0; j < ncol; ++j) c(i, j) = product(i, j);
    return true;
}

}  // namespace

bool pir_data_dmatmlt(MatrixView<const double> a, MatrixView<const double> b, MatrixView<double> c, int nrow,
                      int ninner, int ncol) {
    return matrix_product(a, b, c, nrow, ninner, ncol, "pir_data_dmatmlt");
}

bool pir_data_zmatmlt(MatrixView<const complex_dp> a, MatrixView<const complex_dp> b, MatrixView<complex_dp> c,
                      int nrow, int ninner, int ncol) {
    return matrix_product(a, b, c, nrow, ninner, ncol, "pir_data_zmatmlt");
}

}  // namespace pir_data_module
