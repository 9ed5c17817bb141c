/*
 * Supplies small operators with known entries, so that tests can state their input exactly. A
 * rotation is nine integers read row by row, and seitz places it with a translation, zero by
 * default, into an identity matrix, whose last row stays 0, 0, 0, 1. The rotations below have
 * determinant +1 or -1, as invert requires.
 */
#pragma once
// Seitz matrices written by hand for the tests of karep_proc: a rotation row
// by row (lattice coordinates) and a translation in 24ths.

#include <array>
#include <cstddef>

#include "symtrove/representations/karep_tables.hpp"

namespace hand_operators {

using Rotation_Rows = std::array<int, 9>;

inline karep_proc::Seitz_Matrix seitz(const Rotation_Rows& r, const std::array<int, 3>& t = {0, 0, 0}) {
    karep_proc::Seitz_Matrix s = karep_proc::Seitz_Matrix::identity();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) s(i, j) = r[static_cast<std::size_t>(3 * i + j)];
        s(i, 3) = t[static_cast<std::size_t>(i)];
    }
    return s;
}

inline constexpr Rotation_Rows identity_rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};
inline constexpr Rotation_Rows inversion{-1, 0, 0, 0, -1, 0, 0, 0, -1};
inline constexpr Rotation_Rows twofold_x{1, 0, 0, 0, -1, 0, 0, 0, -1};
inline constexpr Rotation_Rows twofold_y{-1, 0, 0, 0, 1, 0, 0, 0, -1};
inline constexpr Rotation_Rows twofold_z{-1, 0, 0, 0, -1, 0, 0, 0, 1};
inline constexpr Rotation_Rows twofold_xy{0, 1, 0, 1, 0, 0, 0, 0, -1};
inline constexpr Rotation_Rows fourfold_z{0, -1, 0, 1, 0, 0, 0, 0, 1};
inline constexpr Rotation_Rows fourfold_z_inverse{0, 1, 0, -1, 0, 0, 0, 0, 1};
inline constexpr Rotation_Rows fourfold_x{1, 0, 0, 0, 0, -1, 0, 1, 0};
// Takes (x, y, z) to (-y, x - y, z); applied three times it gives the identity. Its entries hold
// for hexagonal axes, not for orthogonal ones.
inline constexpr Rotation_Rows threefold_hexagonal{0, -1, 0, 1, -1, 0, 0, 0, 1};
inline constexpr Rotation_Rows threefold_body_diagonal{0, 0, 1, 1, 0, 0, 0, 1, 0};
inline constexpr Rotation_Rows mirror_x{-1, 0, 0, 0, 1, 0, 0, 0, 1};
inline constexpr Rotation_Rows mirror_y{1, 0, 0, 0, -1, 0, 0, 0, 1};

}  // namespace hand_operators
