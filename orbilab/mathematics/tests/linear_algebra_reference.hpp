// Reader of the committed reference values of the linear-algebra tests
// (data/linear_algebra_reference.txt, made by
// tools/make_linear_algebra_reference.py).
#pragma once

#include <complex>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "orbilab/mathematics/arrays.hpp"

namespace linear_algebra_reference {

using orbilab::Matrix;

struct Case {
    std::map<std::string, Matrix<double>> arrays;

    const Matrix<double>& operator[](const std::string& name) const { return arrays.at(name); }
    double scalar(const std::string& name) const { return arrays.at(name)(0, 0); }
    Matrix<std::complex<double>> complex_array(const std::string& name) const {
        const Matrix<double>& re = arrays.at(name + "_re");
        const Matrix<double>& im = arrays.at(name + "_im");
        Matrix<std::complex<double>> z(re.rows(), re.cols());
        for (int i = 0; i < re.rows(); ++i)
            for (int j = 0; j < re.cols(); ++j) z(i, j) = {re(i, j), im(i, j)};
        return z;
    }
};

inline std::map<std::string, Case> read_cases() {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/linear_algebra_reference.txt");
    if (!in) throw std::runtime_error("linear_algebra_reference.txt not found");
    std::map<std::string, Case> cases;
    Case* current = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name;
        words >> name;
        if (name == "case") {
            words >> name;
            current = &cases[name];
            continue;
        }
        int rows = 0, cols = 0;
        words >> rows >> cols;
        Matrix<double> values(rows, cols);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) in >> values(i, j);
        std::getline(in, line);
        current->arrays[name] = values;
    }
    return cases;
}

// Read once for the whole test program.
inline const Case& reference_case(const std::string& name) {
    static const std::map<std::string, Case> cases = read_cases();
    return cases.at(name);
}

template <class T, class S>
Matrix<T> converted(const Matrix<S>& m) {
    Matrix<T> c(m.rows(), m.cols());
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.cols(); ++j) c(i, j) = static_cast<T>(m(i, j));
    return c;
}

}  // namespace linear_algebra_reference
