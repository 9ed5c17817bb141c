/*
 * Tests a space group for the zonal reflection conditions, those on reflections confined to a
 * plane through the origin of index space. Each entry of the constant table spans its zone by two
 * index vectors and gives the combination of their multipliers that the modulus must divide.
 * glide_planes_conditions hands the table to write_condition_report, which checks the guards, runs
 * the tests and prints rows from hkl_ref_conditions; those texts have to be filled in beforehand
 * when a stream is given.
 */
#include <array>

#include "orbilab/reflections/condition_reports.hpp"

namespace zorb_reflections_utilities {

namespace {

// The zone's reflection is a·u + b·v; it breaks the condition when
// (ca a + cb b) is not a multiple of the modulus.
constexpr Condition_Test zone_test(int row, Condition_Guard guard, Vec3<int> u, Vec3<int> v,
                                   Vec3<int> combination, int modulus = 2) {
  // With two running values the third stays 0, so the third place of a combination has no effect.
  // Four-index texts lose their third index here: row 23, (-2h h h l), becomes u=(-2,1,0) and
  // v=(0,0,1).
  return {{row, 0}, guard, 2, {u, v}, {combination}, modulus};
}

constexpr Condition_Guard mono_to_cubic{monoclinic_to_cubic};
// This mask keeps tetragonal groups out of rows 10, 14 and 18.
constexpr Condition_Guard ortho_cubic{orthorhombic | cubic};
constexpr Condition_Guard tetra_cubic{tetragonal | cubic};
constexpr Condition_Guard cubic_only{cubic};
// The default guard also admits other_system, which mono_to_cubic does not.
constexpr Condition_Guard every_group{};

// These weigh the multipliers a and b, not h, k and l. Row 29 uses twice_a with modulus 4 on
// (a,a,b): a=1, b=2 gives 4 and passes, while a=1, b=1 gives 3, so (1,1,1) must be absent.
constexpr Vec3<int> a_odd{1, 0, 0}, b_odd{0, 1, 0}, a_plus_b{1, 1, 0}, twice_a{2, 1, 0}, twice_b{1, 2, 0};

// Rows 25-27 test the reflections of rows 28, 32 and 36 (and row 25 those of
// row 22) for every group, so one text may be written under two numbers.
constexpr std::array<Condition_Test, 33> zonal_tests = {
    zone_test(7, mono_to_cubic, {0, 1, 0}, {0, 0, 1}, a_odd),
    zone_test(8, mono_to_cubic, {0, 1, 0}, {0, 0, 1}, b_odd),
    zone_test(9, mono_to_cubic, {0, 1, 0}, {0, 0, 1}, a_plus_b),
    zone_test(10, ortho_cubic, {0, 1, 0}, {0, 0, 1}, a_plus_b, 4),
    zone_test(11, mono_to_cubic, {1, 0, 0}, {0, 0, 1}, a_odd),
    zone_test(12, mono_to_cubic, {1, 0, 0}, {0, 0, 1}, b_odd),
    zone_test(13, mono_to_cubic, {1, 0, 0}, {0, 0, 1}, a_plus_b),
    zone_test(14, ortho_cubic, {1, 0, 0}, {0, 0, 1}, a_plus_b, 4),
    zone_test(15, mono_to_cubic, {1, 0, 0}, {0, 1, 0}, a_odd),
    zone_test(16, mono_to_cubic, {1, 0, 0}, {0, 1, 0}, b_odd),
    zone_test(17, mono_to_cubic, {1, 0, 0}, {0, 1, 0}, a_plus_b),
    zone_test(18, ortho_cubic, {1, 0, 0}, {0, 1, 0}, a_plus_b, 4),
    zone_test(19, hexagonal_family_only, {1, -1, 0}, {0, 0, 1}, b_odd),
    zone_test(20, hexagonal_family_only, {0, 1, 0}, {0, 0, 1}, b_odd),
    zone_test(21, hexagonal_family_only, {-1, 0, 0}, {0, 0, 1}, b_odd),
    zone_test(22, hexagonal_family_only, {1, 1, 0}, {0, 0, 1}, b_odd),
    zone_test(23, hexagonal_family_only, {-2, 1, 0}, {0, 0, 1}, b_odd),
    zone_test(24, hexagonal_family_only, {1, -2, 0}, {0, 0, 1}, b_odd),
    zone_test(25, every_group, {1, 1, 0}, {0, 0, 1}, b_odd),
    zone_test(26, every_group, {1, 0, 0}, {0, 1, 1}, a_odd),
    zone_test(27, every_group, {1, 0, 1}, {0, 1, 0}, b_odd),
    zone_test(28, tetra_cubic, {1, 1, 0}, {0, 0, 1}, b_odd),
    zone_test(29, tetra_cubic, {1, 1, 0}, {0, 0, 1}, twice_a, 4),
    zone_test(30, tetra_cubic, {1, -1, 0}, {0, 0, 1}, b_odd),
    zone_test(31, tetra_cubic, {1, -1, 0}, {0, 0, 1}, twice_a, 4),
    zone_test(32, cubic_only, {1, 0, 0}, {0, 1, 1}, a_odd),
    zone_test(33, cubic_only, {1, 0, 0}, {0, 1, 1}, twice_b, 4),
    zone_test(34, cubic_only, {1, 0, 0}, {0, 1, -1}, a_odd),
    zone_test(35, cubic_only, {1, 0, 0}, {0, 1, -1}, twice_b, 4),
    zone_test(36, cubic_only, {1, 0, 1}, {0, 1, 0}, b_odd),
    zone_test(37, cubic_only, {1, 0, 1}, {0, 1, 0}, twice_a, 4),
    zone_test(38, cubic_only, {-1, 0, 1}, {0, 1, 0}, b_odd),
    zone_test(39, cubic_only, {-1, 0, 1}, {0, 1, 0}, twice_a, 4),
};

constexpr Condition_Report zonal_report{" >>> Zonal reflections conditions for glide planes:", 51,
                                        "     =====>>> no zonal reflection condition", zonal_tests};

}  // namespace

void glide_planes_conditions(const Space_Group_Type& spacegroup, std::ostream* out) {
  write_condition_report(zonal_report, spacegroup, out);
}

}  // namespace zorb_reflections_utilities
