/*
 * Decides whether a reflection is extinguished by symmetry. The nuclear tests look for one
 * operator that maps h onto itself yet shifts its phase by a non-integer, either by scanning the
 * group's operator list or through a table grouped by rotation beforehand. The lattice test uses
 * centring vectors alone, and the magnetic test picks its rule from the group type. The tests
 * share the single-precision phase helper and change nothing in the groups they read.
 */
#include "orbilab/reflections/absences.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/mathematics/vector_matrix.hpp"
#include "orbilab/reflections/reflection_arithmetic.hpp"
#include "orbilab/reflections/reflection_records.hpp"

namespace zorb_reflections_utilities {

namespace {

using zorb_crystallographic_symmetry::Sym_Oper_Type;

constexpr double two_pi = 6.283185307179586;

using orbilab::leading;

// h·t in single precision, summed as (h1 t1 + h2 t2) + h3 t3.
template <class T>
float phase(const Vec3<T>& h, const Vec3<float>& t) {
  const float partial = static_cast<float>(h[0]) * t[0] + static_cast<float>(h[1]) * t[1];
  return partial + static_cast<float>(h[2]) * t[2];
}

// Halves round away from zero, as nint does, without its 32-bit range.
bool non_integral(float p) { return std::fabs(p - std::round(p)) > hkl_tolerance; }

// The nearest integer of cos(2 pi p): -1, 0 or 1; 0 for a phase that is not a number.
int cosine_sign(float p) {
  const float c = static_cast<float>(std::cos(two_pi * static_cast<double>(p)));
  // The NaN test comes first because a NaN has no integer value to round to. Phases 0, 1/4 and 1/2
  // give 1, 0 and -1.
  return std::isnan(c) ? 0 : zorb_math_general::nint(c);
}

// nint(x) is odd, for any magnitude of x; false for a value that is not a number.
bool nearest_integer_odd(float x) { return std::fabs(std::fmod(std::round(x), 2.0f)) == 1.0f; }

// These overloads let one template serve both index types: integer triples go through hkl_equali
// and hr_i, real ones through hkl_equalr and hr_r.
bool same_reflection(const Vec3<int>& a, const Vec3<int>& b) { return hkl_equali(a, b); }
bool same_reflection(const Vec3<float>& a, const Vec3<float>& b) { return hkl_equalr(a, b); }
Vec3<int> image(const Vec3<int>& h, const Mat3<int>& r) { return hr_i(h, r); }
Vec3<float> image(const Vec3<float>& h, const Mat3<int>& r) { return hr_r(h, r); }

template <class T>
bool absent_by_operators(const Vec3<T>& h, std::span<const Sym_Oper_Type> operators) {
  return std::any_of(operators.begin(), operators.end(), [&h](const Sym_Oper_Type& op) {
    // Both conditions must hold for the same operator. With R = diag(1, -1, 1) and t = (0, 0,
    // 1/2), h = (1, 0, 3) is unchanged and has phase 1.5, half a unit from an integer, so it is
    // absent; (1, 0, 2) has phase 1 and survives; (1, 1, 3) is moved, so its phase is not
    // examined.
    return same_reflection(image(h, op.Rotation), h) && non_integral(phase(h, op.Translation));
  });
}

// Sum over the operators that leave h unchanged of the signed traces of their
// magnetic rotations; zero means the magnetic contributions cancel.
int magnetic_trace_sum(const Vec3<int>& h, const Magnetic_Space_Group_Type& mag_group) {
  // Operators and Mag_Operators are read in parallel by the same index, so the shorter list also
  // bounds the loop. With no operators the total stays 0, which mhkl_absent reads as absent for
  // types 1 and 3.
  const int count = std::min({mag_group.Multiplicity, static_cast<int>(mag_group.Operators.size()),
                              static_cast<int>(mag_group.Mag_Operators.size())});
  int total = 0;
  for (int i = 0; i < count; ++i) {
    const Sym_Oper_Type& op = mag_group.Operators[static_cast<std::size_t>(i)];
    if (!hkl_equali(hr_i(h, op.Rotation), h)) continue;
    const Mat3<int>& moment_rotation = mag_group.Mag_Operators[static_cast<std::size_t>(i)].Rotation;
    // The identity adds 1 * 3. A pure translation with phase 1/2 and an identity magnetic rotation
    // adds -1 * 3, and the two cancel.
    total += cosine_sign(phase(h, op.Translation)) * zorb_math_general::trace_i(moment_rotation);
  }
  return total;
}

bool some_anti_translation_reverses(const Vec3<int>& h, const Magnetic_Space_Group_Type& mag_group) {
  const auto vectors = leading(mag_group.Anti_Centring_Vectors, mag_group.Num_Anti_Centring);
  return std::any_of(vectors.begin(), vectors.end(),
                     [&h](const Vec3<float>& t) { return cosine_sign(phase(h, t)) == -1; });
}

}  // namespace

bool hkl_absenti(const Vec3<int>& h, const Space_Group_Type& spacegroup) {
  return absent_by_operators(h, leading(spacegroup.Operators, spacegroup.Multiplicity));
}

Operator_Absences::Operator_Absences(const Space_Group_Type& spacegroup) {
  for (const Sym_Oper_Type& op : leading(spacegroup.Operators, spacegroup.Multiplicity)) {
    if (op.Translation == Vec3<float>{}) continue;
    auto same_rotation = [&op](const Rotation_Translations& r) { return r.rotation == op.Rotation; };
    auto found = std::find_if(rotations_.begin(), rotations_.end(), same_rotation);
    // Inserting may move the stored entries, so found is taken from the returned iterator before
    // it is used below.
    if (found == rotations_.end()) found = rotations_.insert(rotations_.end(), {op.Rotation, {}});
    // The comparison is exact. Translations that differ only by rounding are both kept, which
    // costs a repeated phase test.
    if (std::find(found->translations.begin(), found->translations.end(), op.Translation) ==
        found->translations.end())
      found->translations.push_back(op.Translation);
  }
}

bool Operator_Absences::absent(const Vec3<int>& h) const {
  // One non-integral phase settles the answer, so the order of rotations and translations does not
  // affect it, and an empty table means never absent.
  for (const Rotation_Translations& r : rotations_)
    if (same_reflection(image(h, r.rotation), h))
      for (const Vec3<float>& t : r.translations)
        if (non_integral(phase(h, t))) return true;
  return false;
}

bool hkl_absentr(const Vec3<float>& h, const Space_Group_Type& spacegroup) {
  return absent_by_operators(h, leading(spacegroup.Operators, spacegroup.Multiplicity));
}

bool hkl_absent_sh(const Vec3<int>& h, const Magnetic_Space_Group_Type& mag_group) {
  return absent_by_operators(h, leading(mag_group.Operators, mag_group.Multiplicity));
}

bool hkl_lat_absent(const Vec3<int>& h, std::span<const Vec3<float>> centring_vectors, int n) {
  // A negative n counts as 0 before the conversion to an unsigned size, where it would otherwise
  // become huge.
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(n, 0)), centring_vectors.size());
  // Leaves early so that begin() + 1 below is not formed on an empty span.
  if (count < 2) return false;
  // For t = (1/2, 1/2, 1/2), h = (1, 0, 0) doubles to 1, odd and absent, while (1, 1, 0) doubles
  // to 2 and is kept. Thirds work too: a phase of 2/3 doubles to 4/3, which rounds to 1.
  return std::any_of(centring_vectors.begin() + 1, centring_vectors.begin() + static_cast<std::ptrdiff_t>(count),
                     [&h](const Vec3<float>& t) { return nearest_integer_odd(2.0f * phase(h, t)); });
}

bool mhkl_absent(const Vec3<int>& h, const Magnetic_Space_Group_Type& mag_group) {
  switch (mag_group.Mag_Type) {
    case 1:
    case 3: return magnetic_trace_sum(h, mag_group) == 0;
    case 2: return true;
    // For t = (0, 0, 1/2), (0, 0, 1) has phase 1/2 and is present, while (0, 0, 2) has phase 1 and
    // is absent. Without anti-translations every h is absent.
    case 4: return !some_anti_translation_reverses(h, mag_group);
    default: return false;
  }
}

}  // namespace zorb_reflections_utilities
