#include "symtrove/representations/karep_tables.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace karep_proc {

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

// Doubling (from the order of Zak's matrices) keeps a matrix filled entry by
// entry from being copied at every new row or column.
Irrep_Entries::Square& Irrep_Entries::written(int irrep, int op) {
    const auto i = static_cast<std::size_t>(irrep);
    const auto g = static_cast<std::size_t>(op);
    if (i >= matrices_.size()) matrices_.resize(i + 1);
    if (g >= matrices_[i].size()) matrices_[i].resize(g + 1);
    return matrices_[i][g];
}

void Irrep_Entries::enlarge(Square& m, int needed) {
    const int order = std::max({needed, std::min(2 * m.order, max_dimension), zak_max_dimension});
    Square larger{order, std::vector<float>(static_cast<std::size_t>(order) * static_cast<std::size_t>(order), 0.0f)};
    for (int col = 0; col < m.order; ++col)
        for (int row = 0; row < m.order; ++row) larger.values[larger.entry(row, col)] = m.values[m.entry(row, col)];
    m = std::move(larger);
}

void Irrep_Entries::clear() { matrices_ = {}; }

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
