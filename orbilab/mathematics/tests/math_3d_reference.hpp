// The reference values of the zorb_math_3d tests
// (data/math_3d_<topic>_reference.txt, made by
// tools/make_math_3d_reference.py), and their numbers as vectors and matrices.
#pragma once

#include <string>
#include <vector>

#include "general_reference.hpp"
#include "orbilab/mathematics/arrays.hpp"

namespace math_3d_reference {

using general_reference::Case;

inline std::vector<Case> read_cases(const std::string& topic) {
    return general_reference::read_cases("math_3d_" + topic);
}

template <class T>
orbilab::Vec3<T> vec3(const std::vector<double>& v) {
    return {static_cast<T>(v.at(0)), static_cast<T>(v.at(1)), static_cast<T>(v.at(2))};
}

// Values by rows.
template <class T>
orbilab::Mat3<T> mat3(const std::vector<double>& v) {
    orbilab::Mat3<T> m;
    for (int k = 0; k < 9; ++k) m.e[k] = static_cast<T>(v.at(k));
    return m;
}

// Values by rows, cols to a row.
inline orbilab::Matrix<float> matrix(const std::vector<double>& v, int cols) {
    orbilab::Matrix<float> m(static_cast<int>(v.size()) / cols, cols);
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < cols; ++j) m(i, j) = static_cast<float>(v.at(static_cast<std::size_t>(i * cols + j)));
    return m;
}

}  // namespace math_3d_reference
