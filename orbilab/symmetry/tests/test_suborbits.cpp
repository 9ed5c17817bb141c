/*
 * Checks get_suborbits, which expands a site into the distinct points of its orbit under a built
 * group and numbers, for each point, the suborbit it falls in under a list of the group's
 * operators. Hand-worked tables come first, then reduction, lattice centring, tolerance and bad
 * input. The tests read the library's global error state, and one also changes the global
 * tolerance and has to put it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/suborbits.hpp"
#include "orbilab/symmetry/tests/built_groups.hpp"

namespace zcs = zorb_crystallographic_symmetry;
using built_groups::built;
using built_groups::expect_point;
using zcs::Vec3;

// Worked by hand. P2/m ("-P 2y") lists 1, 2, -1, m; P-1 lists 1, -1.
TEST(Suborbits, SplitsByTheSubgroup) {
  // subgroup holds operator numbers from 0, the identity, in the group's own order. sub_orbit has
  // one entry per distinct point, counted from 1; 0 marks a point that received no number.
  struct Case {
    const char* symbol;
    Vec3<float> site;
    std::vector<int> subgroup;
    std::vector<int> sub_orbit;
  };
  // With "-P 2y" and {0, 1}, the two-fold axis pairs point 1 with 2 and point 3 with 4, hence 1,
  // 1, 2, 2. The site 0,0.3,0 lies on that axis, so its orbit has two points and the axis joins
  // neither to the other, while the mirror, operator 3, does.
  const std::vector<Case> cases{
      {"P 1", {0.1f, 0.2f, 0.3f}, {0}, {1}},
      {"-P 1", {0.1f, 0.2f, 0.3f}, {0}, {1, 2}},
      {"-P 1", {0.1f, 0.2f, 0.3f}, {0, 1}, {1, 1}},
      {"-P 1", {0.1f, 0.2f, 0.3f}, {0, 1, 7}, {1, 1}},  // entries beyond the group's count are not read
      {"-P 2y", {0.1f, 0.2f, 0.3f}, {0, 1}, {1, 1, 2, 2}},
      {"-P 2y", {0.1f, 0.2f, 0.3f}, {0, 2}, {1, 2, 1, 2}},
      {"-P 2y", {0.1f, 0.2f, 0.3f}, {0, 1, 2, 3}, {1, 1, 1, 1}},
      {"-P 2y", {0.f, 0.3f, 0.f}, {0, 1}, {1, 2}},
      {"-P 2y", {0.f, 0.3f, 0.f}, {0, 3}, {1, 1}},
      {"-P 2y", {0.f, 0.f, 0.f}, {0}, {1}},
      {"-P 2y", {0.1f, 0.2f, 0.3f}, {}, {0, 0, 0, 0}},
      {"-P 2y", {0.1f, 0.2f, 0.3f}, {1}, {0, 1, 0, 2}},  // without the identity numbers are skipped
  };
  for (const Case& c : cases) {
    const zcs::Suborbits s = zcs::get_suborbits(c.site, built(c.symbol), c.subgroup);
    EXPECT_FALSE(zcs::err_symm) << c.symbol;
    EXPECT_EQ(s.sub_orbit, c.sub_orbit) << c.symbol << " with " << c.subgroup.size() << " operators";
    // Ends the test on a wrong count, before points[0] is read.
    ASSERT_EQ(s.points.size(), c.sub_orbit.size());
    expect_point(s.points[0], c.site);
  }
}

TEST(Suborbits, PointsOfTheOrbit) {
  const zcs::Space_Group_Type p1bar = built("-P 1");
  const std::vector<int> identity{0};
  const zcs::Suborbits general = zcs::get_suborbits({0.1f, 0.2f, 0.3f}, p1bar, identity);
  ASSERT_EQ(general.points.size(), 2u);
  expect_point(general.points[1], {0.9f, 0.8f, 0.7f});

  // The first point is the site as given, even outside the cell; only the image is reduced, from
  // -1.1,0.2,-0.3 to 0.9,0.2,0.7.
  const zcs::Suborbits outside = zcs::get_suborbits({1.1f, -0.2f, 0.3f}, p1bar, identity);
  ASSERT_EQ(outside.points.size(), 2u);
  expect_point(outside.points[0], {1.1f, -0.2f, 0.3f});
  expect_point(outside.points[1], {0.9f, 0.2f, 0.7f});
  const zcs::Suborbits kept = zcs::get_suborbits({1.1f, -0.2f, 0.3f}, p1bar, identity, false, true);
  ASSERT_EQ(kept.points.size(), 2u);
  expect_point(kept.points[1], {-1.1f, 0.2f, -0.3f});
  EXPECT_EQ(kept.sub_orbit, (std::vector<int>{1, 2}));
  // Copies are recognised modulo integers also without reduction.
  EXPECT_EQ(zcs::get_suborbits({0.5f, 0.5f, 0.5f}, p1bar, identity, false, true).points.size(), 1u);
}

// A general position of I41/amd (32 operators with the centring): 16 points
// modulo the body-centred lattice, 32 modulo integers.
TEST(Suborbits, CentredLatticeAndPrimitiveComparison) {
  const zcs::Space_Group_Type group = built("-I 4bd 2");
  ASSERT_EQ(group.Multiplicity, 32);
  std::vector<int> all(32);
  for (int k = 0; k < 32; ++k) all[static_cast<std::size_t>(k)] = k;
  const Vec3<float> x{0.13f, 0.27f, 0.41f};
  // By default, points that differ by the centring vector 1/2,1/2,1/2 count as one, which halves
  // the 32 images.
  const zcs::Suborbits centred = zcs::get_suborbits(x, group, all);
  EXPECT_EQ(centred.points.size(), 16u);
  EXPECT_EQ(centred.sub_orbit, std::vector<int>(16, 1));
  const zcs::Suborbits primitive = zcs::get_suborbits(x, group, all, true);
  EXPECT_EQ(primitive.points.size(), 32u);
  EXPECT_EQ(primitive.sub_orbit, std::vector<int>(32, 1));
  // The identity joins no two points, so each one opens its own suborbit and the numbers follow
  // the point order.
  const zcs::Suborbits trivial = zcs::get_suborbits(x, group, std::vector<int>{0}, true);
  for (std::size_t k = 0; k < trivial.sub_orbit.size(); ++k) EXPECT_EQ(trivial.sub_orbit[k], static_cast<int>(k) + 1);
}

TEST(Suborbits, TolerancesOfThePointComparison) {
  const zcs::Space_Group_Type p1bar = built("-P 1");
  // Inversion gives 0.5,0.5,0.4996, which is 0.0008 away in z: distinct at the default tolerance,
  // equal at 0.002.
  const Vec3<float> near_centre{0.5f, 0.5f, 0.5004f};
  EXPECT_EQ(zcs::get_suborbits(near_centre, p1bar, std::vector<int>{0}).points.size(), 2u);
  zorb_math_general::set_epsg_sp(0.002f);
  const zcs::Suborbits loose = zcs::get_suborbits(near_centre, p1bar, std::vector<int>{0});
  // Restored before the assertions, because a failing ASSERT returns at once and would leave the
  // loose tolerance to later tests.
  zorb_math_general::set_epsg_default();
  ASSERT_EQ(loose.points.size(), 1u);
  expect_point(loose.points[0], near_centre);
}

TEST(Suborbits, UnbuiltRecordAndBadLists) {
  const Vec3<float> x{0.1f, 0.2f, 0.3f};
  const zcs::Suborbits empty = zcs::get_suborbits(x, zcs::Space_Group_Type{}, std::vector<int>{0});
  EXPECT_EQ(empty.points, std::vector<Vec3<float>>{x});
  EXPECT_EQ(empty.sub_orbit, std::vector<int>{0});
  EXPECT_FALSE(zcs::err_symm);

  const zcs::Space_Group_Type p2m = built("-P 2y");
  // P2/m has operators 0 to 3, so 4 is the first number past the end. 192 stands fourth in its
  // list, still among the four entries that are read.
  for (const std::vector<int>& bad : {std::vector<int>{0, 4}, std::vector<int>{-1}, std::vector<int>{0, 1, 2, 192}}) {
    const zcs::Suborbits s = zcs::get_suborbits(x, p2m, bad);
    EXPECT_TRUE(zcs::err_symm);
    EXPECT_EQ(zcs::err_symm_mess, " Operator number out of range in the subgroup list of P 1 2/m 1");
    // The orbit is complete despite the error; only its numbering is withheld.
    EXPECT_EQ(s.points.size(), 4u);
    EXPECT_EQ(s.sub_orbit, std::vector<int>(4, 0));
  }
  // A valid call has to clear the error left by the last bad list.
  zcs::get_suborbits(x, p2m, std::vector<int>{0});
  EXPECT_FALSE(zcs::err_symm);
}
