#pragma once
// Module zorb_reflections_utilities: arithmetic on single reflections — the
// image h·R, sin(theta)/lambda, equality, equivalence and multiplicity under a
// group, the list of equivalent reflections, the phase shift under one
// operator and the Cartesian unit vector of a reflection.
//
// Members ending in _i take integer indices, _r real ones (compared within
// hkl_tolerance), _sh a magnetic space group. None of them prints or touches
// err_refl; equivalence and multiplicity use no heap.
//
// A group's operators are read up to Reduced_Ops (twice that for the
// equivalence in a centrosymmetric group), but never past its operator list;
// a record with a bad count is read no further.

#include <cstdint>
#include <vector>

#include "orbilab/reflections/reflection_records.hpp"
#include "orbilab/symmetry/magnetic_groups.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_reflections_utilities {

using zorb_crystallographic_symmetry::Magnetic_Space_Group_Type;
using zorb_crystallographic_symmetry::Space_Group_Type;
using zorb_crystallographic_symmetry::Sym_Oper_Type;

// Distinct images held at most: twice the order of the largest point group.
inline constexpr int max_reduced_images = 96;

// h·R, h carried as a row vector: component j is sum over i of h(i) R(i, j).
// Integer images wrap instead of overflowing: no index of a real reflection
// comes near. Inline, as the list builders form it for every reflection.
inline Vec3<int> hr_i(const Vec3<int>& h, const Mat3<int>& rotation) {
  Vec3<int> k{};
  for (int j = 0; j < 3; ++j) {
    std::int64_t sum = 0;
    for (int i = 0; i < 3; ++i) sum += std::int64_t{h[i]} * rotation(i, j);
    k[j] = static_cast<int>(static_cast<std::uint32_t>(sum));
  }
  return k;
}
Vec3<float> hr_r(const Vec3<float>& h, const Mat3<int>& rotation);

// sin(theta)/lambda = sqrt(h G* h) / 2 with G* the cell's Recip_Metric.
float hs_i(const Vec3<int>& h, const Unit_Cell_Type& cell);
float hs_r(const Vec3<float>& h, const Unit_Cell_Type& cell);

// Index by index, inline: the comparison of the whole arrays becomes a call of
// memcmp, which the list builders would pay for every reflection.
inline bool hkl_equali(const Vec3<int>& h1, const Vec3<int>& h2) {
  return h1[0] == h2[0] && h1[1] == h2[1] && h1[2] == h2[2];
}
// Every component within hkl_tolerance (inclusive); a NaN component is unequal.
bool hkl_equalr(const Vec3<float>& h1, const Vec3<float>& h2);

// h and -h are equivalents: with the Friedel flag, or in a group with a centre
// of symmetry wherever the centre lies (Centric_Code 0 or 2).
bool friedel_pairs_equivalent(const Space_Group_Type& spg, bool friedel);

// k is h·R for an operator of the reduced set (with its inversion partners
// in a centrosymmetric group), or -(h·R) with the Friedel flag.
bool hkl_equivi(const Vec3<int>& h, const Vec3<int>& k, const Space_Group_Type& spg,
                bool friedel = false);
bool hkl_equivr(const Vec3<float>& h, const Vec3<float>& k, const Space_Group_Type& spg,
                bool friedel = false);
// k is h·R or -(h·R) for an operator of the magnetic group's reduced set.
bool hkl_equiv_sh(const Vec3<int>& h, const Vec3<int>& k, const Magnetic_Space_Group_Type& spg);

// The number of distinct images of h under the reduced set, doubled (with h
// and -h identified) when friedel_pairs_equivalent; (0,0,0) counts 2 whenever
// the result is doubled.
int hkl_multi(const Vec3<int>& h, const Space_Group_Type& spg, bool friedel);
int hkl_multr(const Vec3<float>& h, const Space_Group_Type& spg, bool friedel);

// hkl_multi for many reflections of one group and Friedel flag. Where the
// reduced rotations (with their negatives when the count is doubled) close
// into a group, the distinct images number the group's order over the
// stabiliser of h, counted in one pass; other records go to hkl_multi.
class Multiplicity_Counter {
 public:
  Multiplicity_Counter(const Space_Group_Type& spg, bool friedel);
  int operator()(const Vec3<int>& h) const;

 private:
  const Space_Group_Type& spg_;
  bool friedel_;
  bool doubled_;
  std::vector<Mat3<int>> group_;   // the reduced rotations, empty when they form no group
};
// As hkl_multi with h and -h always identified and the result always doubled.
int hkl_mult_sh(const Vec3<int>& h, const Magnetic_Space_Group_Type& spg);

// The hkl_multi reflections: h, its further distinct images in operator order
// and, when the count is doubled, the negatives of those in the same order.
std::vector<Vec3<int>> hkl_equiv_listi(const Vec3<int>& h, const Space_Group_Type& spg,
                                       bool friedel);
std::vector<Vec3<float>> hkl_equiv_listr(const Vec3<float>& h, const Space_Group_Type& spg,
                                         bool friedel);

// The image of a reflection under one operator and its shifted phase.
template <class T>
struct Shifted_Reflection {
  Vec3<T> K{};
  float Phase = 0.0f;   // degrees
};

// K = h·R and phase + 3600 - 360 h·t reduced modulo 360 with the sign of the
// unreduced value: in [0, 360) unless 360 h·t >= phase + 3600.
Shifted_Reflection<int> hkl_rpi(const Vec3<int>& h, float phase, const Sym_Oper_Type& op);
Shifted_Reflection<float> hkl_rpr(const Vec3<float>& h, float phase, const Sym_Oper_Type& op);

// The scattering vector G* h in Cartesian axes (Frac_To_Cart), of length 1;
// (0,0,0) for a vector of no length, such as that of (0,0,0).
Vec3<float> unit_cart_hkli(const Vec3<int>& h, const Unit_Cell_Type& cell);
Vec3<float> unit_cart_hklr(const Vec3<float>& h, const Unit_Cell_Type& cell);

}  // namespace zorb_reflections_utilities
