// Unique-reflection counts of the 230 standard settings against cctbx
// (tests/data/unique_counts.txt, made by tools/make_reflection_reference.py),
// and their multiplicities against tests/data/reflection_reference.txt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "orbilab/reflections/reflection_lists.hpp"
#include "orbilab/reflections/unique_reflections.hpp"
#include "reflection_reference.hpp"

namespace {

namespace zru = zorb_reflections_utilities;
using reflection_reference::Reference_Group;

const Reference_Group& reference_at(int position) {
  for (const auto& group : reflection_reference::reference_groups())
    if (group.position == position) return group;
  static const Reference_Group none;
  ADD_FAILURE() << "no standard setting at position " << position;
  return none;
}

// The unique reflections with sin(theta)/lambda <= smax, in a list sized by
// the estimate of get_maxnumref; fails the test when the list is cut.
zru::Reflection_List_Type unique_list(const std::string& hall, const reflection_reference::Cell_Parameters& p,
                                      bool friedel, float smax) {
  const auto group = reflection_reference::built(hall);
  const int capacity =
      zru::get_maxnumref(smax, reflection_reference::cell_volume(p), std::nullopt, group.Multiplicity);
  bool complete = false;
  zru::Reflection_List_Type list;
  zru::hkl_uni_refllist(reflection_reference::cell_of(p), group, friedel, 0.0f, smax, "S", capacity, list,
                        {.complete = &complete});
  EXPECT_TRUE(complete) << hall << ": capacity " << capacity;
  return list;
}

bool in_reference_box(const orbilab::Vec3<int>& h) {
  return std::abs(h[0]) <= 4 && std::abs(h[1]) <= 4 && std::abs(h[2]) <= 4;
}

// The reference multiplicity of a triple of -4..4, h outermost.
int reference_multiplicity(const Reference_Group& group, const orbilab::Vec3<int>& h, bool friedel) {
  const auto& r = group.reflections.at(static_cast<std::size_t>(((h[0] + 4) * 9 + h[1] + 4) * 9 + h[2] + 4));
  return friedel ? r.mult_friedel : r.mult_anomalous;
}

// Friedel pairs equivalent: the F count; apart: the A count. Either way the
// multiplicities of the list add up to all reflections of the sphere (N).
TEST(UniqueCounts, EqualTheCountsAndMultiplicitiesOfCctbxForEveryStandardSetting) {
  const auto& lines = reflection_reference::unique_counts();
  ASSERT_EQ(lines.size(), 230u);
  for (const auto& c : lines) {
    const auto& p = reflection_reference::reference_cell(c.system);
    const Reference_Group& reference = reference_at(c.position);
    for (const auto& [counts, d_min] : {std::pair{c.d_min_2, 2.0f}, std::pair{c.d_min_1, 1.0f}})
      for (bool friedel : {true, false}) {
        const std::string where = "position " + std::to_string(c.position) + " (" + reference.hall + "), d_min " +
                                  std::to_string(d_min) + ", Friedel " + (friedel ? "on" : "off");
        const zru::Reflection_List_Type list = unique_list(reference.hall, p, friedel, 0.5f / d_min);
        EXPECT_EQ(list.NumRef, counts[friedel ? 0 : 1]) << where;
        int multiplicities = 0;
        for (const auto& ref : list.Refs) {
          multiplicities += ref.Mult;
          if (in_reference_box(ref.H)) {
            EXPECT_EQ(ref.Mult, reference_multiplicity(reference, ref.H, friedel))
                << where << ", h " << ref.H[0] << ' ' << ref.H[1] << ' ' << ref.H[2];
          }
        }
        EXPECT_EQ(multiplicities, counts[2]) << where;
      }
  }
}

// A single-precision test of the sphere through h^2+k^2+l^2 = 1600 may keep
// any part of that surface: the count lies between the open and closed counts.
TEST(UniqueCounts, BenchmarkCasesLieBetweenOpenAndClosedSpheres) {
  const auto& lines = reflection_reference::benchmark_counts();
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& b : lines) {
    const int found = unique_list(reference_at(b.position).hall, {20, 20, 20, 90, 90, 90}, true, 1.0f).NumRef;
    EXPECT_GE(found, b.open) << b.name;
    EXPECT_LE(found, b.closed) << b.name;
  }
}

}  // namespace
