#pragma once
// The work record that the reader of a Hermann-Mauguin symbol hands to the
// builder of its crystal system, and the builders themselves. Internal to the
// Hermann-Mauguin route (hm_operators.cpp, hm_orthorhombic.cpp,
// hm_higher_systems.cpp).

#include <span>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/symmetry/hm_symbol_syntax.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry::hm_detail {

using orbilab::Mat3;
using orbilab::Vec3;

// Position of the lattice letter in "PABCFIR".
enum Lattice_Index : int { lat_P = 1, lat_A, lat_B, lat_C, lat_F, lat_I, lat_R };

inline constexpr float hm_tolerance = 0.0002f;

struct HM_Work {
  HM_Direction_Table hms = blank_direction_table;
  int lattice_index = 0;
  int num_dirs = 0;   // directions read, 0 to 3
  int num_fields = 0;  // directions the symbol holds, a fourth and later one included
  int centre = 1;     // 0 once the group is known to be centrosymmetric
  int slash = 1;      // 0 once a "/" has been read
  int num_ops = 1;
  std::span<Mat3<int>> rots;
  std::span<Vec3<float>> tr;
  Mat3<int> e{};  // secondary generator that doubles the list
  Vec3<float> te{};

  char at(int d, int p) const { return hms[static_cast<std::size_t>(d)][static_cast<std::size_t>(p)]; }
  bool starts(int d, char c) const { return at(d, 0) == c; }
  bool holds(int d, char c) const;
  Mat3<int>& rot(int k) { return rots[static_cast<std::size_t>(k)]; }
  Vec3<float>& t(int k) { return tr[static_cast<std::size_t>(k)]; }
  Sym_Oper_Type op(int k) const { return {rots[static_cast<std::size_t>(k)], tr[static_cast<std::size_t>(k)]}; }
  void set_op(int k, const Sym_Oper_Type& o) {
    rot(k) = o.Rotation;
    t(k) = o.Translation;
  }
};

// Sets the components of t that direction d (0 a, 1 b, 2 c) asks for: the
// screw 21 along d and the glide letters. "D" counts only when d_glides is set.
void apply_direction_translation(const HM_Work& w, int d, Vec3<float>& t, bool d_glides);

// A rotation from its three rows, as a coordinate triplet reads.
constexpr Mat3<int> rows(Vec3<int> r1, Vec3<int> r2, Vec3<int> r3) {
  Mat3<int> m{};
  for (int j = 0; j < 3; ++j) {
    m(0, j) = r1[static_cast<std::size_t>(j)];
    m(1, j) = r2[static_cast<std::size_t>(j)];
    m(2, j) = r3[static_cast<std::size_t>(j)];
  }
  return m;
}
// The diagonal matrix with on_axis at place axis and off_axis elsewhere: a
// two-fold rotation about the axis (+1, -1) or the reflection through the
// plane normal to it (-1, +1).
constexpr Mat3<int> axis_diagonal(int axis, int on_axis, int off_axis) {
  Mat3<int> m{};
  for (int i = 0; i < 3; ++i) m(i, i) = i == axis ? on_axis : off_axis;
  return m;
}

bool near(float a, float b);

// Each builder fills operators 2 onwards and num_ops, and returns the number
// of operators that the secondary generator (e, te) doubles, or 0 when the
// list is complete.
int build_orthorhombic(HM_Work& w);
int build_tetragonal(HM_Work& w);
int build_trigonal_hexagonal(HM_Work& w);
int build_cubic(HM_Work& w);

}  // namespace zorb_crystallographic_symmetry::hm_detail
