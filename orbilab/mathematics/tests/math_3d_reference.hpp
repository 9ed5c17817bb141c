// Reader of the committed reference values of the zorb_math_3d tests
// (data/math_3d_<topic>.txt, made by tools/make_math_3d_reference.py): one
// case a line, its name and then its numbers.
#pragma once

#include <cstddef>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"

namespace math_3d_reference {

struct Case {
    std::string name;
    std::vector<double> values;
};

inline std::vector<Case> read_cases(const std::string& topic) {
    const std::string path = std::string(TEST_DATA_DIR) + "/math_3d_" + topic + ".txt";
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + " not found");
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Case c;
        words >> c.name;
        for (double v; words >> v;) c.values.push_back(v);
        cases.push_back(std::move(c));
    }
    return cases;
}

// Reads the numbers of a case in order.
class Cursor {
public:
    explicit Cursor(const Case& c) : values_(c.values) {}
    double next() { return values_.at(pos_++); }
    int count() { return static_cast<int>(next()); }
    template <class T>
    orbilab::Vec3<T> vec3() {
        orbilab::Vec3<T> v;
        for (T& x : v) x = static_cast<T>(next());
        return v;
    }
    template <class T>
    orbilab::Mat3<T> mat3() {
        orbilab::Mat3<T> m;
        for (T& x : m.e) x = static_cast<T>(next());
        return m;
    }
    // rows x cols values, by rows.
    orbilab::Matrix<float> matrix(int rows, int cols) {
        orbilab::Matrix<float> m(rows, cols);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) m(i, j) = static_cast<float>(next());
        return m;
    }

private:
    const std::vector<double>& values_;
    std::size_t pos_ = 0;
};

}  // namespace math_3d_reference
