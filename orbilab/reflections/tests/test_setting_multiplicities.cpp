// Multiplicities and the equivalence of h and -h in all 612 settings, and the
// merged and unique lists of the origin-choice-1 settings, against cctbx
// (tests/data/setting_multiplicities.txt, made by
// tools/make_setting_multiplicity_reference.py). A group whose centre lies off
// the origin relates h and -h by that centre as much as one centred at the
// origin does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbilab/reflections/reflection_arithmetic.hpp"
#include "orbilab/reflections/reflection_lists.hpp"
#include "orbilab/reflections/unique_reflections.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"
#include "reflection_reference.hpp"

namespace {

namespace zru = zorb_reflections_utilities;
namespace zcs = zorb_crystallographic_symmetry;
using orbilab::Vec3;
using reflection_reference::Setting_Multiplicities;

// A symbol that fails to parse is reported here, but the group is returned all the same. The
// function returns a value, so it cannot use the ASSERT macros, which need a void function, and
// the caller goes on with whatever g holds.
zcs::Space_Group_Type built_from_hall(const std::string& hall) {
  zcs::Space_Group_Type g;
  zcs::set_spacegroup(hall, g, nullptr, std::nullopt, "HAL");
  EXPECT_FALSE(zcs::err_symm) << hall << ": " << zcs::err_symm_mess;
  return g;
}

Vec3<int> minus(const Vec3<int>& h) { return {-h[0], -h[1], -h[2]}; }

// The label that opens each mismatch line: position, Hall symbol, indices and Friedel setting, for
// example "p 5 ... h 1 0 -2 without Friedel pairs".
std::string where(const Setting_Multiplicities& s, const Vec3<int>& h, bool friedel) {
  return "p " + std::to_string(s.position) + " " + s.hall + " h " + std::to_string(h[0]) + " " +
         std::to_string(h[1]) + " " + std::to_string(h[2]) + (friedel ? " with" : " without") + " Friedel pairs";
}

// Every member that counts the equivalents of h, or tells whether -h is one.
void check_reflection(const Setting_Multiplicities& s, const zcs::Space_Group_Type& g,
                      const reflection_reference::Reference_Reflection& r, std::vector<std::string>& mismatches) {
  // The order matters: counters[friedel] below uses the flag as an index, false for element 0 and
  // true for element 1.
  const zru::Multiplicity_Counter counters[] = {zru::Multiplicity_Counter(g, false), zru::Multiplicity_Counter(g, true)};
  // One reference row serves h and -h, because the equivalents of -h are the negatives of those of
  // h and so are equal in number.
  for (const Vec3<int>& h : {r.h, minus(r.h)}) {
    const Vec3<float> hf = reflection_reference::as_real(h);
    for (const bool friedel : {false, true}) {
      const int expected = friedel ? r.mult_friedel : r.mult_anomalous;
      // Five routes to one number: the integer and real functions, the counter object, and the
      // lengths of the two lists of equivalents. A list with a repeated or lost triple shows up as
      // a wrong length.
      const int ours[] = {zru::hkl_multi(h, g, friedel), zru::hkl_multr(hf, g, friedel), counters[friedel](h),
                          static_cast<int>(zru::hkl_equiv_listi(h, g, friedel).size()),
                          static_cast<int>(zru::hkl_equiv_listr(hf, g, friedel).size())};
      for (const int m : ours)
        if (m != expected) {
          mismatches.push_back(where(s, h, friedel) + ": multiplicity " + std::to_string(m) + " vs " +
                               std::to_string(expected));
          // One line per h and flag is enough, so the other routes are not reported once one has
          // disagreed.
          break;
        }
    }
    // Asked with the Friedel flag off, so that h and -h count as equivalent just where an operator
    // of the group relates them.
    const bool minus_equivalent = r.centric;
    if (zru::hkl_equivi(h, minus(h), g, false) != minus_equivalent ||
        zru::hkl_equivr(hf, reflection_reference::as_real(minus(h)), g, false) != minus_equivalent)
      mismatches.push_back(where(s, h, false) + ": -h equivalent should be " + std::to_string(minus_equivalent));
  }
}

// Cuts the text at `most` lines. A reflection can add six mismatches (two signs, each with two
// multiplicities and one equivalence), and 612 settings of 171 reflections would make over 600,000
// lines.
std::string joined(const std::vector<std::string>& lines, std::size_t most = 40) {
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < most; ++i) text += lines[i] + "\n";
  return text;
}

// Positions count from 1, so position 1 is element 0. Position 0 becomes a huge index after the
// cast, and at() throws.
const Setting_Multiplicities& setting_at(int position) {
  const auto& settings = reflection_reference::setting_multiplicities();
  return settings.at(static_cast<std::size_t>(position - 1));
}

}  // namespace

TEST(SettingMultiplicities, EverySettingMatchesCctbxWithAndWithoutFriedelPairs) {
  const auto& settings = reflection_reference::setting_multiplicities();
  ASSERT_EQ(settings.size(), 612u);
  std::vector<std::string> mismatches;
  int centre_off_origin = 0;
  for (const Setting_Multiplicities& s : settings) {
    ASSERT_EQ(s.reflections.size(), 171u) << s.position;
    const zcs::Space_Group_Type g = built_from_hall(s.hall);
    // Stops the whole test when the group was built with another kind of centre, since the
    // multiplicities after it would be compared against the wrong symmetry.
    ASSERT_EQ(g.Centric_Code, s.centric_code) << s.position << " " << s.hall;
    if (g.Centric_Code == zcs::centre_off_origin) ++centre_off_origin;
    for (const auto& r : s.reflections) check_reflection(s, g, r, mismatches);
  }
  // Guards the purpose of the test: settings with the centre off the origin must really be among
  // those checked.
  EXPECT_GT(centre_off_origin, 30);
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " mismatches, the first:\n" << joined(mismatches);
}

// Merged (hkl_gen_general) and unique (hkl_uni_refllist) lists: F or A
// reflections, whose multiplicities add up to the N reflections of the sphere.
TEST(SettingMultiplicities, OriginChoiceOneListsMatchCctbxCounts) {
  const auto& spheres = reflection_reference::origin_choice_1_counts();
  ASSERT_EQ(spheres.size(), 39u);
  for (const auto& c : spheres) {
    const Setting_Multiplicities& s = setting_at(c.position);
    // setting_at finds a setting by its place in the table, so this confirms that the table is in
    // order of position.
    ASSERT_EQ(s.position, c.position);
    const zcs::Space_Group_Type g = built_from_hall(s.hall);
    const zru::Unit_Cell_Type cell = reflection_reference::cell_of(reflection_reference::reference_cell(c.system));
    const float smax = reflection_reference::sphere_smax;
    for (const bool friedel : {true, false}) {
      const std::string at = "p " + std::to_string(c.position) + " " + s.hall + (friedel ? ", Friedel" : ", no Friedel");
      // counts holds the length of the list with Friedel pairs, the length without them, and N, in
      // that order.
      const int expected = c.counts[friedel ? 0 : 1];

      int num_ref = 0;
      std::vector<zru::Reflection_Entry_Type> merged;
      zru::hkl_gen_general(cell, g, friedel, smax, num_ref, merged);
      int sum = 0;
      for (const auto& e : merged) sum += e.Mult;
      EXPECT_EQ(num_ref, expected) << at << " (merged)";
      // N is the same for both flags: a pair h, -h adds 2 either as one entry of multiplicity 2 or
      // as two entries of 1.
      EXPECT_EQ(sum, c.counts[2]) << at << " (merged)";

      zru::Reflection_List_Type unique;
      // Every entry stands for at least one reflection, so a correct list has at most N entries. A
      // capacity of 4 N leaves room to spare, and a wrong count is not the result of a cut list.
      zru::hkl_uni_refllist(cell, g, friedel, 0.0f, smax, "S", 4 * c.counts[2], unique);
      sum = 0;
      for (const auto& ref : unique.Refs) sum += ref.Mult;
      EXPECT_EQ(unique.NumRef, expected) << at << " (unique)";
      EXPECT_EQ(sum, c.counts[2]) << at << " (unique)";
    }
  }
}
