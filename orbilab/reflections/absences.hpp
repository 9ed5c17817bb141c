#pragma once
// Systematic absences: by the operators of a space group or a magnetic space
// group, by lattice centring alone, and by magnetic symmetry.
//
// An operator (R, t) extinguishes h when it leaves h unchanged, h·R = h, and
// gives it a phase h·t farther than hkl_tolerance from its nearest integer.
// The tests allocate nothing: the list builders call them for every reflection.

#include <span>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/symmetry/magnetic_groups.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_reflections_utilities {

using orbilab::Mat3;
using orbilab::Vec3;
using zorb_crystallographic_symmetry::Magnetic_Space_Group_Type;
using zorb_crystallographic_symmetry::Space_Group_Type;

// Absent by one of the first Multiplicity operators of the group (exact h·R = h).
bool hkl_absenti(const Vec3<int>& h, const Space_Group_Type& spacegroup);
// hkl_absenti for many reflections of one group: its operators are grouped by
// rotation once, so h·R = h is formed once per rotation; operators without
// translation, which extinguish nothing, are left out.
class Operator_Absences {
 public:
  explicit Operator_Absences(const Space_Group_Type& spacegroup);
  bool absent(const Vec3<int>& h) const;

 private:
  struct Rotation_Translations {
    Mat3<int> rotation;
    std::vector<Vec3<float>> translations;   // distinct, none of them zero
  };
  std::vector<Rotation_Translations> rotations_;
};

// As hkl_absenti, h·R = h within hkl_tolerance per component.
bool hkl_absentr(const Vec3<float>& h, const Space_Group_Type& spacegroup);
// As hkl_absenti, over the operators of the magnetic group.
bool hkl_absent_sh(const Vec3<int>& h, const Magnetic_Space_Group_Type& mag_group);

// Absent by the centring vectors 2 .. n (vector 1 is the null vector): some
// nint(2 h·t) is odd. Only the vectors given are read when n exceeds them.
bool hkl_lat_absent(const Vec3<int>& h, std::span<const Vec3<float>> centring_vectors, int n);

// Magnetically absent, by the magnetic group type: 1 and 3 through the traces
// of the magnetic rotations of the operators that leave h unchanged, 2 always,
// 4 unless some anti-translation gives h a half-odd phase; other types never.
bool mhkl_absent(const Vec3<int>& h, const Magnetic_Space_Group_Type& mag_group);

}  // namespace zorb_reflections_utilities
