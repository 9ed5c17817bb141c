#include "symtrove/representations/karep_tables.hpp"

#include <cmath>

#include <fmt/format.h>

namespace karep_proc {

bool same_rotation(const Seitz_Matrix& a, const Seitz_Matrix& b) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a(i, j) != b(i, j)) return false;
    return true;
}

Mat3<int> rotation_of(const Seitz_Matrix& s) {
    Mat3<int> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r(i, j) = s(i, j);
    return r;
}

Vec3<float> translation_of(const Seitz_Matrix& s) {
    return {static_cast<float>(s(0, 3)) / translation_scale, static_cast<float>(s(1, 3)) / translation_scale,
            static_cast<float>(s(2, 3)) / translation_scale};
}

Seitz_Matrix seitz_of(const Mat3<int>& rotation, const Vec3<float>& translation) {
    Seitz_Matrix s = Seitz_Matrix::identity();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) s(i, j) = rotation(i, j);
        s(i, 3) = static_cast<int>(std::lround(translation[static_cast<std::size_t>(i)] * translation_scale));
    }
    return s;
}

Irrep_Entries::Irrep_Entries() { clear(); }

std::size_t Irrep_Entries::matrix(int irrep, int op) {
    return static_cast<std::size_t>(op) * static_cast<std::size_t>(max_irreps) + static_cast<std::size_t>(irrep);
}

std::size_t Irrep_Entries::entry(int row, int col) {
    return static_cast<std::size_t>(col) * static_cast<std::size_t>(max_dimension) + static_cast<std::size_t>(row);
}

float& Irrep_Entries::operator()(int row, int col, int irrep, int op) {
    std::vector<float>& m = matrices_[matrix(irrep, op)];
    if (m.empty()) m.assign(static_cast<std::size_t>(max_dimension) * max_dimension, 0.0f);
    return m[entry(row, col)];
}

float Irrep_Entries::operator()(int row, int col, int irrep, int op) const {
    const std::vector<float>& m = matrices_[matrix(irrep, op)];
    return m.empty() ? 0.0f : m[entry(row, col)];
}

void Irrep_Entries::clear() {
    matrices_.assign(static_cast<std::size_t>(max_irreps) * max_operators, {});
}

std::string operator_name(int number) { return fmt::format("SYMM_K({:2d})", number); }

void init_err_karep() {
    err_karep = false;
    err_karep_mess.clear();
}

void set_err_karep(std::string message) {
    err_karep = true;
    err_karep_mess = std::move(message);
}

}  // namespace karep_proc
