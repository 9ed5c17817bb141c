/*
 * Checks orbits, site multiplicities, occupation factors and stabilizers against cctbx tables and
 * values worked by hand. A test builds a group from its Hall symbol, passes it with a position to
 * the orbit functions, and compares the returned points, operator indices and lattice shifts.
 * Several quantities are reached by two routes, such as the multiplicity and the size of the
 * orbit, so that the routes check each other. The comparison tolerance is state shared by the
 * whole program, so the test that changes it must put the default back. The magnetic functions run
 * on a small group filled in by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/magnetic_groups.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/orbits.hpp"
#include "orbilab/symmetry/tests/built_groups.hpp"

namespace zcs = zorb_crystallographic_symmetry;
using built_groups::built;
using built_groups::expect_point;
namespace zmg = zorb_math_general;
using zcs::Vec3;

namespace {

// a and b differ by integers within 1e-4.
bool same_point_in_cell(const Vec3<float>& a, const Vec3<float>& b) {
  // Rounding removes the integer part of the difference: 0.9 against -0.1 gives d = 1.0 and a
  // remainder of 0, while 0.3 against 0.8 leaves 0.5 and fails.
  for (int i = 0; i < 3; ++i) {
    const float d = a[i] - b[i];
    if (std::fabs(d - std::round(d)) > 1e-4f) return false;
  }
  return true;
}

// The multiplicity counts the points of the whole conventional cell, centring copies included.
struct Site_Case {
  const char* hall;
  Vec3<float> site;
  int multiplicity;
};

}  // namespace

// Multiplicities from cctbx (sgtbx.site_symmetry), printed by tools/make_orbit_reference.py.
TEST(Orbits, MultiplicitiesMatchTheReference) {
  // Each group appears with special and general sites. In "-P 1" the site (1/2,1/2,1/2) counts
  // once, because the inversion sends it to (-1/2,-1/2,-1/2), a lattice translation away, while
  // (0.1,0.2,0.3) has two distinct images.
  const std::vector<Site_Case> cases{
      {"-P 1", {0.f, 0.f, 0.f}, 1},           {"-P 1", {0.5f, 0.5f, 0.5f}, 1},
      {"-P 1", {0.1f, 0.2f, 0.3f}, 2},        {"-P 2y", {0.f, 0.f, 0.f}, 1},
      {"-P 2y", {0.f, 0.3f, 0.f}, 2},         {"-P 2y", {0.1f, 0.5f, 0.3f}, 2},
      {"-P 2y", {0.1f, 0.2f, 0.3f}, 4},       {"-C 2yc", {0.f, 0.f, 0.f}, 4},
      {"-C 2yc", {0.f, 0.3f, 0.25f}, 4},      {"-C 2yc", {0.13f, 0.27f, 0.41f}, 8},
      {"-P 2ac 2n", {0.f, 0.f, 0.f}, 4},      {"-P 2ac 2n", {0.1f, 0.25f, 0.3f}, 4},
      {"-P 2ac 2n", {0.13f, 0.27f, 0.41f}, 8}, {"-I 4bd 2", {0.f, 0.f, 0.f}, 8},
      {"-I 4bd 2", {0.f, 0.25f, 0.375f}, 4},  {"-I 4bd 2", {0.13f, 0.27f, 0.41f}, 32},
      {"-P 6 2", {0.3333333f, 0.6666667f, 0.f}, 2}, {"-P 6 2", {0.5f, 0.f, 0.f}, 3},
      {"-P 6 2", {0.1f, 0.2f, 0.3f}, 12},     {"-P 6 2", {0.13f, 0.27f, 0.41f}, 24},
      {"-R 3 2\"", {0.f, 0.f, 0.f}, 3},       {"-R 3 2\"", {0.f, 0.f, 0.5f}, 3},
      {"-R 3 2\"", {0.1f, 0.2f, 0.3f}, 18},   {"-R 3 2\"", {0.13f, 0.27f, 0.41f}, 36},
      {"-F 4 2 3", {0.f, 0.f, 0.f}, 4},       {"-F 4 2 3", {0.25f, 0.25f, 0.25f}, 8},
      {"-F 4 2 3", {0.5f, 0.f, 0.f}, 4},      {"-F 4 2 3", {0.1f, 0.2f, 0.3f}, 96},
      {"-F 4 2 3", {0.13f, 0.27f, 0.41f}, 192},
  };
  for (const Site_Case& c : cases) {
    const zcs::Space_Group_Type group = built(c.hall);
    const std::string where = std::string(c.hall) + " site " + std::to_string(c.site[0]) + "," +
                              std::to_string(c.site[1]) + "," + std::to_string(c.site[2]);
    // The multiplicity and the orbit are asked for separately and must agree, so a change to the
    // comparison in one of them shows up here.
    EXPECT_EQ(zcs::get_multip_pos_crys(c.site, group), c.multiplicity) << where;
    EXPECT_EQ(static_cast<int>(zcs::get_orbit(c.site, group).points.size()), c.multiplicity) << where;
    // With group_lattice, points that differ by a centring vector count as one. For "-F 4 2 3" at
    // (1/4,1/4,1/4) that leaves 2 points, and 2 times 4 centring vectors gives back 8.
    EXPECT_EQ(static_cast<int>(zcs::get_orbit(c.site, group, {.group_lattice = true}).points.size()) *
                  group.Num_Centring,
              c.multiplicity)
        << where;
    // The occupation factor is the site multiplicity over that of the general position, for
    // example 8/192 at (1/4,1/4,1/4) in "-F 4 2 3".
    EXPECT_FLOAT_EQ(zcs::get_occ_site(c.site, group),
                    static_cast<float>(c.multiplicity) / static_cast<float>(group.Multiplicity))
        << where;
  }
}

// Equivalent points from cctbx (sgtbx.sym_equiv_sites), printed by tools/make_orbit_reference.py.
TEST(Orbits, PointsMatchTheReference) {
  struct Case {
    const char* hall;
    Vec3<float> site;
    std::vector<Vec3<float>> points;
  };
  const std::vector<Case> cases{
      {"-C 2yc", {0.f, 0.3f, 0.25f}, {{0.f, 0.3f, 0.25f}, {0.f, 0.7f, 0.75f}, {0.5f, 0.2f, 0.75f}, {0.5f, 0.8f, 0.25f}}},
      {"-P 2ac 2n", {0.1f, 0.25f, 0.3f}, {{0.1f, 0.25f, 0.3f}, {0.4f, 0.75f, 0.8f}, {0.6f, 0.25f, 0.2f}, {0.9f, 0.75f, 0.7f}}},
  };
  for (const Case& c : cases) {
    const zcs::Orbit orbit = zcs::get_orbit(c.site, built(c.hall));
    // The sizes are asserted first because op_of_point[0] is read below. Equal sizes also mean
    // that finding each expected point once leaves no room for an extra one.
    ASSERT_EQ(orbit.points.size(), c.points.size()) << c.hall;
    ASSERT_EQ(orbit.op_of_point.size(), c.points.size()) << c.hall;
    // Operator indices in an orbit count from 0, and the first point comes from the identity.
    EXPECT_EQ(orbit.op_of_point[0], 0);
    for (const Vec3<float>& expected : c.points) {
      // The order of the points is left open; a count of exactly 1 rejects both a missing point
      // and a duplicate.
      int found = 0;
      for (const Vec3<float>& p : orbit.points) found += same_point_in_cell(p, expected) ? 1 : 0;
      EXPECT_EQ(found, 1) << c.hall << " point " << expected[0] << "," << expected[1] << "," << expected[2];
    }
  }
}

// Documented cases: P1, the stabilizers in P-1, the origin of Fm-3m.
TEST(Orbits, TrivialGroupAndOrigin) {
  const zcs::Space_Group_Type p1 = built("P 1");
  const Vec3<float> x{0.1f, 0.2f, 0.3f};
  EXPECT_EQ(zcs::get_orbit(x, p1).points, std::vector<Vec3<float>>{x});
  EXPECT_EQ(zcs::get_stabilizerc(x, p1).ops, std::vector<int>{0});
  EXPECT_EQ(zcs::get_multip_pos_crys(x, p1), 1);
  EXPECT_FLOAT_EQ(zcs::get_occ_site(x, p1), 1.0f);

  const zcs::Space_Group_Type fm3m = built("-F 4 2 3");
  EXPECT_EQ(fm3m.Multiplicity, 192);
  EXPECT_EQ(zcs::get_multip_pos_crys({0.f, 0.f, 0.f}, fm3m), 4);
  EXPECT_FLOAT_EQ(zcs::get_occ_site({0.f, 0.f, 0.f}, fm3m), 4.0f / 192.0f);
}

// Worked by hand in P-1: the shift brings the image of -1 back onto the position.
// (1.5, 0, 0) needs the shift 3; it is found as well.
TEST(Orbits, StabilizerShifts) {
  // The inversion sends x to -x, so the shift that restores x is 2x: 1 for 0.5 and 3 for 1.5. It
  // is an integer only where x is a multiple of 1/2, which is why (0.1,0.2,0.3) keeps the identity
  // alone.
  const zcs::Space_Group_Type p1bar = built("-P 1");
  struct Case {
    Vec3<float> site;
    std::vector<int> ops;
    Vec3<float> shift;
  };
  const std::vector<Case> cases{
      {{0.f, 0.f, 0.f}, {0, 1}, {0.f, 0.f, 0.f}},
      {{0.5f, 0.5f, 0.5f}, {0, 1}, {1.f, 1.f, 1.f}},
      {{1.5f, 0.f, 0.f}, {0, 1}, {3.f, 0.f, 0.f}},
      {{0.1f, 0.2f, 0.3f}, {0}, {}},
  };
  for (const Case& c : cases) {
    const zcs::Stabilizer s = zcs::get_stabilizerc(c.site, p1bar);
    ASSERT_EQ(s.ops, c.ops) << c.site[0];
    ASSERT_EQ(s.shifts.size(), s.ops.size());
    expect_point(s.shifts[0], {0.f, 0.f, 0.f});
    // At a general site the identity is the only entry, so there is no second shift to read and
    // the empty expected shift is not used.
    if (s.ops.size() > 1) expect_point(s.shifts[1], c.shift);
  }
}

// Worked by hand in Pmmm ("-P 2 2": 1, 2z, 2y, 2x, -1, mz, my, mx): the origin is
// fixed by all eight with zero shifts; (1/2, 1/2, 1/2) lists them by shift, the
// first component slowest.
TEST(Orbits, StabilizerOrderedByShift) {
  const zcs::Space_Group_Type pmmm = built("-P 2 2");
  // With equal shifts the operators stay in the order of the group's list.
  EXPECT_EQ(zcs::get_stabilizerc({0.f, 0.f, 0.f}, pmmm).ops, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  const zcs::Stabilizer s = zcs::get_stabilizerc({0.5f, 0.5f, 0.5f}, pmmm);
  ASSERT_EQ(s.ops.size(), 8u);
  // The comparison starts with the second and third entries, leaving the identity's entry at the
  // front out of it.
  for (std::size_t k = 2; k < s.shifts.size(); ++k) EXPECT_LE(s.shifts[k - 1], s.shifts[k]) << k;
  for (std::size_t k = 1; k < s.ops.size(); ++k) {
    // A shift is added after the operator. The two-fold axis along z gives (-0.5,-0.5,0.5), and
    // the shift (1,1,0) brings it back to the position.
    const Vec3<float> image = zcs::applyso(pmmm.Operators[static_cast<std::size_t>(s.ops[k])], {0.5f, 0.5f, 0.5f});
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(image[i] + s.shifts[k][i], 0.5f);
  }
}

TEST(Orbits, HalfShiftAndNoReduction) {
  const zcs::Space_Group_Type p1bar = built("-P 1");
  // The half shift takes 1 from coordinates of 0.5 or more, so 0.5 becomes -0.5, 0.75 becomes
  // -0.25 and 0.25 stays. It applies to the position itself too.
  const zcs::Orbit shifted = zcs::get_orbit({0.5f, 0.25f, 0.75f}, p1bar, {.half_shift = true});
  ASSERT_EQ(shifted.points.size(), 2u);
  expect_point(shifted.points[0], {-0.5f, 0.25f, -0.25f});
  expect_point(shifted.points[1], {-0.5f, -0.25f, 0.25f});  // reduced to (0.5, 0.75, 0.25) first

  const zcs::Space_Group_Type p2m = built("-P 2y");
  const zcs::Orbit kept = zcs::get_orbit({0.f, 0.3f, 0.f}, p2m, {.no_reduction = true});
  ASSERT_EQ(kept.points.size(), 2u);
  expect_point(kept.points[1], {0.f, -0.3f, 0.f});
  // Operator 1, the two-fold axis along y, leaves (0,0.3,0) in place and adds no point. The
  // inversion, operator 2, gives the second one, and the mirror after it only repeats that image.
  EXPECT_EQ(kept.op_of_point, (std::vector<int>{0, 2}));
  const zcs::Orbit reduced = zcs::get_orbit({1.1f, 0.3f, 0.f}, p2m);
  expect_point(reduced.points[0], {1.1f, 0.3f, 0.f});  // the position is never reduced
  expect_point(reduced.points[1], {0.9f, 0.3f, 0.f});
}

// Images that agree within the tolerance in force are one point; the
// multiplicities always compare within 0.001 and give epss back.
TEST(Orbits, TolerancesOfTheComparisons) {
  const zcs::Space_Group_Type p1bar = built("-P 1");
  // The inversion takes z = 0.5004 to 0.4996 modulo 1, a gap of 0.0008. That is more than the
  // default tolerance of the orbit but less than the 0.001 of the multiplicities, so the two
  // functions disagree here on purpose.
  const Vec3<float> near_centre{0.5f, 0.5f, 0.5004f};
  EXPECT_EQ(zcs::get_orbit(near_centre, p1bar).points.size(), 2u);
  EXPECT_EQ(zcs::get_multip_pos_crys(near_centre, p1bar), 1);
  EXPECT_FLOAT_EQ(zcs::get_occ_site(near_centre, p1bar), 0.5f);
  EXPECT_EQ(zcs::get_orbit({0.5f, 0.5f, 0.500004f}, p1bar).points.size(), 1u);

  // A value other than the default is set first; otherwise a function that reset the tolerance to
  // the default, instead of restoring the caller's value, would pass unnoticed.
  zmg::set_epsg_sp(0.002f);
  zcs::get_multip_pos_crys(near_centre, p1bar);
  zcs::get_occ_site(near_centre, p1bar);
  EXPECT_FLOAT_EQ(zmg::epss_val(), 0.002f);
  // Later tests in the same program read this tolerance, so it must not stay at 0.002.
  zmg::set_epsg_default();
  EXPECT_FLOAT_EQ(zmg::epss_val(), zmg::default_epss);
}

TEST(Orbits, BodyCentredGeneralPosition) {
  const zcs::Space_Group_Type group = built("-I 4bd 2");
  const Vec3<float> x{0.13f, 0.27f, 0.41f};
  EXPECT_EQ(zcs::get_orbit(x, group).points.size(), 32u);
  // Half of the 32 points are copies shifted by the body centring (1/2,1/2,1/2), and they merge
  // here.
  EXPECT_EQ(zcs::get_orbit(x, group, {.group_lattice = true}).points.size(), 16u);
  EXPECT_EQ(zcs::get_multip_pos_crys(x, group), 32);
}

// A record that was never built, and one whose count exceeds its operator list.
TEST(Orbits, UnbuiltOrInconsistentRecords) {
  // With a default record the orbit and the stabilizer still hold the position and the identity,
  // while the multiplicity and the occupation factor come out as 0.
  const zcs::Space_Group_Type empty;
  const Vec3<float> x{0.1f, 0.2f, 0.3f};
  EXPECT_EQ(zcs::get_orbit(x, empty).points, std::vector<Vec3<float>>{x});
  EXPECT_EQ(zcs::get_multip_pos_crys(x, empty), 0);
  EXPECT_EQ(zcs::get_occ_site(x, empty), 0.0f);
  EXPECT_EQ(zcs::get_stabilizerc(x, empty).ops, std::vector<int>{0});

  // The record claims 192 operations but lists two. The results must come from those two, so a
  // loop bounded by Multiplicity alone would read past the end of the list.
  zcs::Space_Group_Type short_list = built("-P 1");
  short_list.Multiplicity = 192;
  EXPECT_EQ(zcs::get_orbit(x, short_list).points.size(), 2u);
  EXPECT_EQ(zcs::get_stabilizerc({0.f, 0.f, 0.f}, short_list).ops, (std::vector<int>{0, 1}));
}

namespace {

// P-1 with the inversion combined with time reversal (-1'): the moment is reversed.
zcs::Magnetic_Space_Group_Type p1bar_prime() {
  zcs::Magnetic_Space_Group_Type group;
  const zcs::Mat3<int> identity = zcs::Mat3<int>::identity();
  zcs::Mat3<int> minus_identity{};
  for (int i = 0; i < 3; ++i) minus_identity(i, i) = -1;
  group.Multiplicity = 2;
  group.Num_Centring = 1;
  group.Lattice_Type = "P";
  // The two lists run in parallel: entry i of Mag_Operators acts on the moment for entry i of
  // Operators.
  group.Operators = {{identity, {}}, {minus_identity, {}}};
  // A moment is an axial vector, which inversion alone leaves unchanged. Time reversal then flips
  // it, so the magnetic matrix of -1' is minus the identity.
  group.Mag_Operators = {{identity, 1.0f}, {minus_identity, -1.0f}};
  return group;
}

}  // namespace

// Worked by hand for -1': the moment follows the magnetic matrix of each operator.
TEST(Orbits, MagneticOrbitsAndStabilizers) {
  const zcs::Magnetic_Space_Group_Type group = p1bar_prime();
  const zcs::Magnetic_Orbit orbit = zcs::get_morbit_mom({0.1f, 0.2f, 0.3f}, {1.f, 2.f, 0.f}, group);
  ASSERT_EQ(orbit.points.size(), 2u);
  ASSERT_EQ(orbit.moments.size(), 2u);
  expect_point(orbit.points[1], {0.9f, 0.8f, 0.7f});
  expect_point(orbit.moments[0], {1.f, 2.f, 0.f});
  expect_point(orbit.moments[1], {-1.f, -2.f, 0.f});

  // The inversion maps (1/2,0,0) onto itself modulo 1 but would turn the moment into (-1,0,0). The
  // image is a duplicate point, so its moment is dropped.
  const zcs::Magnetic_Orbit at_centre = zcs::get_morbit_mom({0.5f, 0.f, 0.f}, {1.f, 0.f, 0.f}, group);
  ASSERT_EQ(at_centre.points.size(), 1u);
  expect_point(at_centre.moments[0], {1.f, 0.f, 0.f});  // the first moment is kept

  EXPECT_EQ(zcs::get_morbit_pos({0.1f, 0.2f, 0.3f}, group).points.size(), 2u);
  EXPECT_EQ(zcs::get_multip_pos_mag({0.1f, 0.2f, 0.3f}, group), 2);
  EXPECT_EQ(zcs::get_multip_pos_mag({0.f, 0.5f, 0.f}, group), 1);
  // The image of z = 0.0004 is 0.0008 away. The magnetic stabilizer accepts that gap, and the
  // crystallographic one on the next line rejects it.
  EXPECT_EQ(zcs::get_stabilizerm({0.f, 0.5f, 0.0004f}, group).ops, (std::vector<int>{0, 1}));
  EXPECT_EQ(zcs::get_stabilizerc({0.f, 0.5f, 0.0004f}, built("-P 1")).ops, std::vector<int>{0});

  // Multiplicity still says 2, but without magnetic matrices no image can be given a moment, so
  // only the starting point is returned.
  zcs::Magnetic_Space_Group_Type without_moments = group;
  without_moments.Mag_Operators.clear();
  EXPECT_EQ(zcs::get_morbit_mom({0.1f, 0.2f, 0.3f}, {1.f, 0.f, 0.f}, without_moments).points.size(), 1u);
}
