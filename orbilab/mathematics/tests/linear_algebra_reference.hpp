// Matrices of the linear-algebra reference cases
// (data/linear_algebra_reference.txt, made by
// tools/make_linear_algebra_reference.py): key NAME_shape holds the rows and
// columns, key NAME the elements row by row.
#pragma once

#include <complex>
#include <string>

#include "general_reference.hpp"
#include "orbilab/mathematics/arrays.hpp"

namespace linear_algebra_reference {

using general_reference::Case;
using orbilab::Matrix;

// Read once for the whole test program.
inline const Case& reference_case(const std::string& name) {
    static const auto cases = general_reference::read_cases("linear_algebra");
    return general_reference::first_named(cases, name);
}

inline Matrix<double> matrix(const Case& c, const std::string& name) {
    const auto& shape = c[name + "_shape"];
    const auto& values = c[name];
    Matrix<double> m(static_cast<int>(shape.at(0)), static_cast<int>(shape.at(1)));
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.cols(); ++j) m(i, j) = values.at(static_cast<std::size_t>(i * m.cols() + j));
    return m;
}

template <class T>
Matrix<std::complex<T>> complex_matrix(const Case& c, const std::string& name) {
    const Matrix<double> re = matrix(c, name + "_re"), im = matrix(c, name + "_im");
    Matrix<std::complex<T>> z(re.rows(), re.cols());
    for (int i = 0; i < re.rows(); ++i)
        for (int j = 0; j < re.cols(); ++j) z(i, j) = {static_cast<T>(re(i, j)), static_cast<T>(im(i, j))};
    return z;
}

template <class T, class S>
Matrix<T> converted(const Matrix<S>& m) {
    Matrix<T> c(m.rows(), m.cols());
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.cols(); ++j) c(i, j) = static_cast<T>(m(i, j));
    return c;
}

}  // namespace linear_algebra_reference
