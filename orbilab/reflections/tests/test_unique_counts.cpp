// Unique-reflection counts of the 230 standard settings against cctbx
// (tests/data/unique_counts.txt, made by tools/make_reflection_reference.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbilab/reflections/reflection_lists.hpp"
#include "orbilab/reflections/unique_reflections.hpp"
#include "reflection_reference.hpp"

namespace {

namespace zru = zorb_reflections_utilities;

std::string hall_at(int position) {
  for (const auto& group : reflection_reference::reference_groups())
    if (group.position == position) return group.hall;
  ADD_FAILURE() << "no standard setting at position " << position;
  return {};
}

// The unique reflections with sin(theta)/lambda <= smax, in a list sized by
// the estimate of get_maxnumref; fails the test when the list is cut.
int unique_count(const std::string& hall, const reflection_reference::Cell_Parameters& p, bool friedel,
                 float smax) {
  const auto group = reflection_reference::built(hall);
  const int capacity =
      zru::get_maxnumref(smax, reflection_reference::cell_volume(p), std::nullopt, group.Multiplicity);
  bool complete = false;
  zru::Reflection_List_Type list;
  zru::hkl_uni_refllist(reflection_reference::cell_of(p), group, friedel, 0.0f, smax, "S", capacity, list,
                        {.complete = &complete});
  EXPECT_TRUE(complete) << hall << ": capacity " << capacity;
  return list.NumRef;
}

TEST(UniqueCounts, EqualTheFriedelCountsOfCctbxForEveryStandardSetting) {
  const auto& lines = reflection_reference::unique_counts();
  ASSERT_EQ(lines.size(), 230u);
  for (const auto& c : lines) {
    const auto& p = reflection_reference::reference_cell(c.system);
    const std::string hall = hall_at(c.position);
    for (const auto& [counts, d_min] : {std::pair{c.d_min_2, 2.0f}, std::pair{c.d_min_1, 1.0f}})
      for (bool friedel : {true, false})
        EXPECT_EQ(unique_count(hall, p, friedel, 0.5f / d_min), counts[0])
            << "position " << c.position << " (" << hall << "), d_min " << d_min << ", Friedel " << friedel;
  }
}

// A single-precision test of the sphere through h^2+k^2+l^2 = 1600 may keep
// any part of that surface: the count lies between the open and closed counts.
TEST(UniqueCounts, BenchmarkCasesLieBetweenOpenAndClosedSpheres) {
  const auto& lines = reflection_reference::benchmark_counts();
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& b : lines) {
    const int found = unique_count(hall_at(b.position), {20, 20, 20, 90, 90, 90}, true, 1.0f);
    EXPECT_GE(found, b.open) << b.name;
    EXPECT_LE(found, b.closed) << b.name;
  }
}

}  // namespace
