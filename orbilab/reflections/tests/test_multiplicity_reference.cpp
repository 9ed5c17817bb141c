/*
 * Checks reflection multiplicities, equivalence and lists of equivalents against reference counts
 * over a whole box of triples. checked_groups() pairs each reference record with a space group
 * built from its Hall symbol, and the tests walk those pairs and their reflections. The counts are
 * compared first, with the origin held apart because it follows a rule of its own. Triple_Marks
 * then serves to prove that the lists have no repeats, and the last test holds the float functions
 * to the integer ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbilab/reflections/reflection_arithmetic.hpp"
#include "reflection_reference.hpp"

namespace zru = zorb_reflections_utilities;
namespace zcs = zorb_crystallographic_symmetry;
using orbilab::Vec3;

// Expected multiplicities: tests/data/reflection_reference.txt (cctbx) for the
// 230 standard settings and every h, k, l in -4..4.

namespace {

struct Checked_Group {
  const reflection_reference::Reference_Group* reference;
  zcs::Space_Group_Type group;
};

const std::vector<Checked_Group>& checked_groups() {
  static const std::vector<Checked_Group> groups = [] {
    std::vector<Checked_Group> built;
    // The address of the element is stored, so the loop must bind by reference: the address of a
    // loop copy would dangle after its iteration.
    for (const auto& reference : reflection_reference::reference_groups())
      built.push_back({&reference, reflection_reference::built(reference.hall)});
    return built;
  }();
  return groups;
}

std::string where_text(const reflection_reference::Reference_Group& reference, const Vec3<int>& h,
                       bool friedel) {
  return reference.hall + " h " + std::to_string(h[0]) + " " + std::to_string(h[1]) + " " +
         std::to_string(h[2]) + (friedel ? " with" : " without") + " Friedel pairs";
}

bool is_origin(const Vec3<int>& h) { return h == Vec3<int>{0, 0, 0}; }

// Marks triples of a box that holds every image of -4..4 under a crystallographic rotation.
class Triple_Marks {
 public:
  // Marks k and tells whether it was marked already.
  bool mark(const Vec3<int>& k) {
    const std::size_t key = index(k);
    const bool seen = marks_[key] != 0;
    marks_[key] = 1;
    return seen;
  }
  void clear(const std::vector<Vec3<int>>& list) {
    // Resets just the listed triples, so the cost follows the list's length and not the 15625
    // marks.
    for (const auto& k : list) marks_[index(k)] = 0;
  }

 private:
  // Rotation entries are -1, 0 or 1, so an image component is at most 4 + 4 + 4 = 12 in size.
  static constexpr int half = 12;
  static constexpr int side = 2 * half + 1;
  static std::size_t index(const Vec3<int>& k) {
    // Reads the shifted components as base-25 digits: (0,0,0) gives (12 * 25 + 12) * 25 + 12 =
    // 7812. Keys are unique only while each component stays within -12..12.
    return static_cast<std::size_t>(((k[0] + half) * side + k[1] + half) * side + k[2] + half);
  }
  std::vector<char> marks_ = std::vector<char>(side * side * side, 0);
};

}  // namespace

TEST(MultiplicityReference, MultiplicityMatchesReferenceWithAndWithoutFriedelPairs) {
  for (const auto& [reference, group] : checked_groups())
    for (const auto& r : reference->reflections) {
      if (is_origin(r.h)) continue;
      ASSERT_EQ(zru::hkl_multi(r.h, group, true), r.mult_friedel) << where_text(*reference, r.h, true);
      ASSERT_EQ(zru::hkl_multi(r.h, group, false), r.mult_anomalous) << where_text(*reference, r.h, false);
    }
}

// The reference counts (0,0,0) once; ours doubles it whenever the count is doubled.
TEST(MultiplicityReference, OriginDoublesWithFriedelFlagOrCentreOfSymmetry) {
  for (const auto& [reference, group] : checked_groups()) {
    // The origin is the middle of the 729 triples: (4 * 9 + 4) * 9 + 4 = 364.
    const auto& origin = reference->reflections[364];
    ASSERT_TRUE(is_origin(origin.h));
    const int centred = group.Centric_Code != zcs::acentric ? 2 : 1;
    EXPECT_EQ(zru::hkl_multi(origin.h, group, true), 2 * origin.mult_friedel) << reference->hall;
    EXPECT_EQ(zru::hkl_multi(origin.h, group, false), centred * origin.mult_anomalous) << reference->hall;
  }
}

// Each list holds exactly the multiplicity of distinct reflections, each equivalent to h.
TEST(MultiplicityReference, EquivalentListsHoldDistinctEquivalents) {
  Triple_Marks marks;
  for (const auto& [reference, group] : checked_groups())
    for (const auto& r : reference->reflections) {
      if (is_origin(r.h)) continue;
      for (const bool friedel : {true, false}) {
        const auto list = zru::hkl_equiv_listi(r.h, group, friedel);
        // The named capture copies the pointer, since lambdas could not capture structured
        // bindings before C++20. The text is built only when an assertion fails.
        const auto where = [&, reference = reference] { return where_text(*reference, r.h, friedel); };
        ASSERT_EQ(static_cast<int>(list.size()), friedel ? r.mult_friedel : r.mult_anomalous) << where();
        ASSERT_EQ(list.front(), r.h) << where();
        for (const auto& k : list) {
          ASSERT_FALSE(marks.mark(k)) << where() << ": repeated " << k[0] << " " << k[1] << " " << k[2];
          ASSERT_TRUE(zru::hkl_equivi(r.h, k, group, friedel)) << where() << ": " << k[0] << " " << k[1] << " " << k[2];
        }
        // The marks outlive the list, so without this the next list would report h itself as
        // repeated.
        marks.clear(list);
      }
    }
}

TEST(MultiplicityReference, RealMembersAgreeOnIntegralTriples) {
  for (const auto& [reference, group] : checked_groups())
    for (const auto& r : reference->reflections) {
      // Integers this small convert to float exactly. The origin can stay in, as no reference
      // count is involved.
      const Vec3<float> hf{static_cast<float>(r.h[0]), static_cast<float>(r.h[1]), static_cast<float>(r.h[2])};
      for (const bool friedel : {true, false}) {
        ASSERT_EQ(zru::hkl_multr(hf, group, friedel), zru::hkl_multi(r.h, group, friedel))
            << where_text(*reference, r.h, friedel);
        ASSERT_EQ(zru::hkl_equiv_listr(hf, group, friedel).size(), zru::hkl_equiv_listi(r.h, group, friedel).size())
            << where_text(*reference, r.h, friedel);
      }
    }
}
