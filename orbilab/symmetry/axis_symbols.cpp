/*
 * Turns one symmetry operator into the parts of its Hall symbol: an axis letter for the rotation
 * and a screw digit or letters for the translation. Rotations are matched exactly against a
 * constant table of proper matrices, improper ones after negation. Translations become integer
 * twelfths, which a greedy search shared by operators and inversion centres spells out as letters.
 * Nothing here changes shared state, and a failed match shows only as blanks or a shorter string.
 */
#include "orbilab/symmetry/axis_symbols.hpp"

#include <cmath>
#include <cstdlib>

namespace zorb_crystallographic_symmetry {

namespace {

constexpr Mat3<int> rows(Vec3<int> a, Vec3<int> b, Vec3<int> c) {
  return Mat3<int>{{a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]}};
}

int nearest(float v) { return static_cast<int>(std::lround(v)); }

// Nearest twelfth of t taken into 0..11; t is first brought into [0, 1), which
// gives the same residue without overflowing for large t.
int twelfths_in_cell(float t) { return nearest(12.0f * (t - std::floor(t))) % 12; }

// Up to three letters, each the first whose vector leaves no negative component.
std::string translation_letters_of(Vec3<int> tt, std::string tras) {
  // Each pass restarts at the first letter, so one can repeat: {9, 9, 9} gives n, then d. A
  // remainder that no letter fits is dropped without notice, and one negative component rules out
  // every letter.
  for (int pass = 0; pass < 3 && tt != Vec3<int>{0, 0, 0}; ++pass) {
    for (const auto& [letter, v] : translation_letters) {
      if (tt[0] >= v[0] && tt[1] >= v[1] && tt[2] >= v[2]) {
        tras += letter;
        for (int i = 0; i < 3; ++i) tt[i] -= v[i];
        break;
      }
    }
  }
  return tras;
}

// Screw digit of a three- or six-fold axis along x, y or z, indexed by the
// twelfths along the axis; 0 where the component is left to the letters.
constexpr std::array<char, 12> screw_digit_3{0, 0, 0, 0, '1', 0, 0, 0, '2', 0, 0, 0};
// Digit d stands for 2d twelfths; a half, 6 twelfths, has no digit and comes out as a, b or c.
constexpr std::array<char, 12> screw_digit_6{0, 0, '1', 0, '2', 0, 0, 0, '4', 0, '5', 0};

}  // namespace

const std::array<Axis_Matrix, 19> axis_matrices{{
    {rows({1, 0, 0}, {0, -1, 0}, {0, 0, -1}), 2, {'x', ' '}},
    {rows({-1, 0, 0}, {0, 1, 0}, {0, 0, -1}), 2, {'y', ' '}},
    {rows({-1, 0, 0}, {0, -1, 0}, {0, 0, 1}), 2, {'z', ' '}},
    {rows({1, 0, 0}, {0, 0, -1}, {0, 1, -1}), 3, {'x', ' '}},
    {rows({-1, 0, 1}, {0, 1, 0}, {-1, 0, 0}), 3, {'y', ' '}},
    {rows({0, -1, 0}, {1, -1, 0}, {0, 0, 1}), 3, {'z', ' '}},
    {rows({1, 0, 0}, {0, 0, -1}, {0, 1, 0}), 4, {'x', ' '}},
    {rows({0, 0, 1}, {0, 1, 0}, {-1, 0, 0}), 4, {'y', ' '}},
    {rows({0, -1, 0}, {1, 0, 0}, {0, 0, 1}), 4, {'z', ' '}},
    {rows({1, 0, 0}, {0, 1, -1}, {0, 1, 0}), 6, {'x', ' '}},
    {rows({0, 0, 1}, {0, 1, 0}, {-1, 0, 1}), 6, {'y', ' '}},
    {rows({1, -1, 0}, {1, 0, 0}, {0, 0, 1}), 6, {'z', ' '}},
    {rows({-1, 0, 0}, {0, 0, -1}, {0, -1, 0}), 2, {'\'', 'x'}},
    {rows({0, 0, -1}, {0, -1, 0}, {-1, 0, 0}), 2, {'\'', 'y'}},
    {rows({0, -1, 0}, {-1, 0, 0}, {0, 0, -1}), 2, {'\'', 'z'}},
    {rows({-1, 0, 0}, {0, 0, 1}, {0, 1, 0}), 2, {'"', 'x'}},
    {rows({0, 0, 1}, {0, -1, 0}, {1, 0, 0}), 2, {'"', 'y'}},
    {rows({0, 1, 0}, {1, 0, 0}, {0, 0, -1}), 2, {'"', 'z'}},
    {rows({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 3, {'*', ' '}},
}};

bool is_axis_matrix(const Mat3<int>& r) {
  const Mat3<int> minus_r = negated(r);
  for (const Axis_Matrix& m : axis_matrices)
    if (m.rotation == r || m.rotation == minus_r) return true;
  return false;
}

// A mirror normal to z, q = -2, is negated to the two-fold along z and gives 'z'. The identity has
// no entry and gives blanks.
Hall_Axis axis_symbol(const Mat3<int>& r, int q) {
  const Mat3<int> proper = q < 0 ? negated(r) : r;
  for (const Axis_Matrix& m : axis_matrices)
    if (m.order == std::abs(q) && m.rotation == proper) return m.axis;
  return {};
}

std::string translation_symbol(const Vec3<float>& t, int n, char axes) {
  Vec3<int> tt{};
  // 0.99 scales to 11.88, rounds to 12 and wraps to 0.
  for (int i = 0; i < 3; ++i) tt[i] = twelfths_in_cell(t[i]);
  std::string tras;
  const int along = axes == 'x' ? 0 : axes == 'y' ? 1 : axes == 'z' ? 2 : -1;
  // Testing along >= 0 first keeps the indices below valid.
  if ((n == 3 || n == 6) && along >= 0 && tt[(along + 1) % 3] == 0 && tt[(along + 2) % 3] == 0) {
    const char digit = (n == 3 ? screw_digit_3 : screw_digit_6)[static_cast<std::size_t>(tt[along])];
    if (digit != 0) {
      tras += digit;
      // Cleared so that the letters don't spell the same shift again.
      tt[along] = 0;
    }
  }
  return translation_letters_of(tt, tras);
}

std::string centre_symbol(const Vec3<float>& c) {
  Vec3<int> tt{};
  // An inversion at c translates by 2c, hence 24 and not 12: 1/4 gives 6, and 1/2 along x gives
  // 12, written "aa".
  for (int i = 0; i < 3; ++i) tt[i] = nearest(24.0f * c[i]);
  return translation_letters_of(tt, {});
}

}  // namespace zorb_crystallographic_symmetry
