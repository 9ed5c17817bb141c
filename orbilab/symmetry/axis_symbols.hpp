#pragma once
// The axis and translation symbols of Hall's notation for one operator.

#include <array>
#include <string>

#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Axis of a rotation in its standard orientation: axes is 'x', 'y', 'z', '\''
// (prime), '"' (double prime), '*' (body diagonal) or blank when none matches;
// axes2 names, for the primed two-fold axes, the axis they are perpendicular to.
struct Hall_Axis {
  char axes = ' ';
  char axes2 = ' ';
};

struct Axis_Matrix {
  Mat3<int> rotation;
  int order;        // 2, 3, 4 or 6
  Hall_Axis axis;
};

// The 19 proper rotations in standard orientation, in the order the Hall-symbol
// builder tries them: x_2 y_2 z_2 x_3 y_3 z_3 x_4 y_4 z_4 x_6 y_6 z_6,
// x_2p y_2p z_2p x_2pp y_2pp z_2pp, xyz_3.
extern const std::array<Axis_Matrix, 19> axis_matrices;

// Hall's translation letters, in twelfths, in the order the symbol writer tries
// them; the symbol reader takes them in any order and in either case.
struct Translation_Letter {
  char letter;
  Vec3<int> twelfths;
};
inline constexpr std::array<Translation_Letter, 8> translation_letters{{{'n', {6, 6, 6}},
                                                                        {'a', {6, 0, 0}},
                                                                        {'b', {0, 6, 0}},
                                                                        {'c', {0, 0, 6}},
                                                                        {'d', {3, 3, 3}},
                                                                        {'u', {3, 0, 0}},
                                                                        {'v', {0, 3, 0}},
                                                                        {'w', {0, 0, 3}}}};

// True when r or -r is one of the axis matrices.
bool is_axis_matrix(const Mat3<int>& r);

// Axis symbol of rotation r of signed order q (axes_rotation): r itself is
// compared when q > 0, -r when q < 0.
Hall_Axis axis_symbol(const Mat3<int>& r, int q);

// Hall translation symbol (at most 3 characters) of translation t of an
// operator of absolute order n along axes: screw digit or letters n a b c d u v w.
std::string translation_symbol(const Vec3<float>& t, int n, char axes);

// Translation symbol of an inversion centred at c (twice c, not reduced).
std::string centre_symbol(const Vec3<float>& c);

}  // namespace zorb_crystallographic_symmetry
