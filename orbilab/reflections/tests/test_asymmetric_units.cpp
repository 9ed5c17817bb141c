#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/reflections/asymmetric_units.hpp"
#include "orbilab/reflections/reflection_lists.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"
#include "orbilab/tables/symmetry_tables.hpp"
#include "reflection_reference.hpp"

namespace zru = zorb_reflections_utilities;
namespace zcs = zorb_crystallographic_symmetry;
using H = zru::Vec3<int>;
using reflection_reference::built;

namespace {

zcs::Space_Group_Type group_by_laue_text(int number, const std::string& laue) {
  zcs::Space_Group_Type g;
  g.Number = number;
  g.Laue_Class = laue;
  return g;
}

// The members m of the Laue orbit of h (h·R for every rotation of the
// operator list, and its negative, formed here from the operators alone) with
// asu_hkl(m) = m.
std::vector<H> orbit_members_in_unit(const H& h, const zcs::Space_Group_Type& g) {
  std::set<H> found;
  for (const zcs::Sym_Oper_Type& op : g.Operators) {
    H image{};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) image[j] += h[i] * op.Rotation(i, j);
    for (const H& m : {image, H{-image[0], -image[1], -image[2]}})
      if (zru::asu_hkl(m, g) == m) found.insert(m);
  }
  return {found.begin(), found.end()};
}

// The h in -range..range whose orbit has not exactly one member in the unit,
// or has it below the lowest ends of the walked box.
int orbits_failing(const zcs::Space_Group_Type& g, int range, const H& lowest) {
  int failures = 0;
  for (int h = -range; h <= range; ++h)
    for (int k = -range; k <= range; ++k)
      for (int l = -range; l <= range; ++l) {
        if (H{h, k, l} == H{0, 0, 0}) continue;
        const std::vector<H> members = orbit_members_in_unit({h, k, l}, g);
        bool inside = members.size() == 1;
        for (int i = 0; inside && i < 3; ++i) inside = members[0][i] >= lowest[i];
        failures += inside ? 0 : 1;
      }
  return failures;
}

}  // namespace

// Expected values: the documented examples of the reciprocal asymmetric units.
TEST(AsymmetricUnits, DocumentedRepresentativesByNumber) {
  struct Case { std::string group; H h; H expected; };
  const std::vector<Case> cases = {
      {"2", {1, 2, -3}, {-1, -2, 3}},       {"2", {0, -1, 0}, {0, 1, 0}},
      {"47", {-1, 2, -3}, {1, 2, 3}},       {"221", {3, 2, 1}, {3, 2, 1}},
      {"221", {-3, -2, -1}, {3, 2, 1}},     {"221", {1, 2, 3}, {0, 0, 0}},
      {"P 1 2/m 1", {1, 1, 0}, {1, 1, 0}},  {"P 1 2/m 1", {-1, 1, 0}, {0, 0, 0}},
      {"P 1 2/m 1", {1, -1, 1}, {0, 0, 0}}, {"P 2/m 1 1", {0, -1, 1}, {0, -1, 1}},
      {"P 2/m 1 1", {0, 1, -1}, {0, -1, 1}},
  };
  for (const Case& c : cases) {
    const zcs::Space_Group_Type g = built(c.group);
    EXPECT_EQ(zru::asu_hkl(c.h, g), c.expected) << c.group << " h " << c.h[0] << c.h[1] << c.h[2];
  }
}

// Expected values: the documented routes by Laue text and the number 231;
// an index of the lowest 32-bit integer, which has no negative, has no
// representative.
TEST(AsymmetricUnits, NumbersOutsideTheTablesGoByLaueText) {
  struct Case { int number; std::string laue; H h; H expected; };
  const std::vector<Case> cases = {
      {0, "-31m", {2, 1, -1}, {2, 1, -1}}, {0, "-3m1", {2, 1, 0}, {2, 1, 0}},
      {0, "-3m1", {1, 2, 0}, {0, 0, 0}},   {0, "-3m R", {-3, -2, -1}, {3, 2, 1}},
      {0, "m3m", {3, 2, 1}, {0, 0, 0}},    {-4, "m-3m  ", {-3, -2, -1}, {3, 2, 1}},
      {300, "2/m", {-1, 1, 0}, {0, 0, 0}}, {300, "2/m", {1, 1, 0}, {1, 1, 0}},
      {0, "mmm", {-1, 2, -3}, {1, 2, 3}},  {0, "M-3M", {3, 2, 1}, {0, 0, 0}},
      {231, "m-3m", {3, 2, 1}, {0, 0, 0}}, {0, "", {1, 0, 0}, {0, 0, 0}},
      {0, "mmm", {std::numeric_limits<int>::min(), 0, 0}, {0, 0, 0}},
      {0, "-1", {0, 0, std::numeric_limits<int>::min()}, {0, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zru::asu_hkl(c.h, group_by_laue_text(c.number, c.laue)), c.expected)
        << c.number << " '" << c.laue << "'";
}

// Expected values: the documented reading of the class procedures' texts.
TEST(AsymmetricUnits, ClassProceduresReadTheirTexts) {
  const H h{3, 2, 1};
  EXPECT_EQ(zru::asu_hkl_cubic(h, "M-3M"), h);
  EXPECT_EQ(zru::asu_hkl_cubic(h, "  m-3m"), h);
  EXPECT_EQ(zru::asu_hkl_cubic(h, ""), (H{0, 0, 0}));
  EXPECT_EQ(zru::asu_hkl_cubic(h, "6/mmm"), (H{0, 0, 0}));
  EXPECT_EQ(zru::asu_hkl_hexagonal(h, "6/MMM"), h);
  EXPECT_EQ(zru::asu_hkl_tetragonal(h, "4/mmm"), h);
  EXPECT_EQ(zru::asu_hkl_tetragonal(h, "m-3m"), (H{0, 0, 0}));
  EXPECT_EQ(zru::asu_hkl_trigonal({2, 1, -1}, "-31M"), (H{2, 1, -1}));
  EXPECT_EQ(zru::asu_hkl_trigonal({2, 1, -1}, "   "), (H{0, 0, 0}));
  EXPECT_EQ(zru::asu_hkl_triclinic({1, 2, -3}), (H{-1, -2, 3}));
  EXPECT_EQ(zru::asu_hkl_orthorhombic({-1, 2, -3}), (H{1, 2, 3}));
  EXPECT_EQ(zru::asu_hkl_monoclinic({1, -1, 1}), (H{0, 0, 0}));
  EXPECT_EQ(zru::asu_hkl_monoclinic({1, 1, 0}, " "), (H{1, 1, 0}));
  EXPECT_EQ(zru::asu_hkl_monoclinic({0, 1, -1}, "A"), (H{0, -1, 1}));
  EXPECT_EQ(zru::asu_hkl_monoclinic({1, 1, 0}, "-b"), (H{0, 0, 0}));
  EXPECT_EQ(zru::asu_hkl_monoclinic({1, 1, 0}, "x"), (H{0, 0, 0}));
}

// Expected values: the documented examples; get_hequiv_asu without operators.
TEST(AsymmetricUnits, EquivalentInTheUnit) {
  EXPECT_EQ(zru::get_hequiv_asu({1, 2, 3}, built("221")), (H{3, 2, 1}));
  EXPECT_EQ(zru::get_hequiv_asu({1, 2, 3}, group_by_laue_text(0, "none")), (H{1, 2, 3}));
  zcs::Space_Group_Type bad_count = built("221");
  bad_count.Reduced_Ops = 1000;   // more than the operators it holds
  EXPECT_EQ(zru::get_hequiv_asu({1, 2, 3}, bad_count), (H{3, 2, 1}));
}

// The Laue orbit of every h in a +-6 box, computed from the operators, has
// exactly one member m with asu_hkl(m) = m, and it lies in the box walked for
// the class: lowest ends -hmax/-kmax/-lmax where the documented lower-end
// table says so (written out here), 0 elsewhere; rhombohedral axes walk
// k and l from -kmax and -lmax.
TEST(AsymmetricUnits, EveryOrbitHasOneRepresentativeInsideTheWalkedBox) {
  struct Case { std::string group; H negative_allowed; };
  const std::vector<Case> cases = {
      {"2", {1, 1, 0}},          {"P 2/m 1 1", {0, 1, 0}}, {"P 1 2/m 1", {1, 0, 0}},
      {"P 1 1 2/m", {1, 0, 0}},  {"47", {0, 0, 0}},        {"83", {0, 0, 0}},
      {"123", {0, 0, 0}},        {"147", {0, 1, 0}},       {"164", {0, 0, 0}},
      {"162", {0, 0, 1}},        {"175", {0, 0, 0}},       {"191", {0, 0, 0}},
      {"200", {0, 0, 0}},        {"221", {0, 0, 0}},       {"R -3:R", {0, 1, 1}},
      {"R -3 m:R", {0, 1, 1}},   {"R -3 c:R", {0, 1, 1}},  {"R 3 2:R", {0, 1, 1}},
  };
  for (const Case& c : cases) {
    H lowest{};
    for (int i = 0; i < 3; ++i) lowest[i] = c.negative_allowed[i] ? std::numeric_limits<int>::min() : 0;
    EXPECT_EQ(orbits_failing(built(c.group), 6, lowest), 0) << c.group;
  }
}

// Every setting of the settings table, built from its Hall symbol: each Laue
// orbit of h in -4..4 has one member in the unit, inside the box of hkl_gen.
TEST(AsymmetricUnits, EverySettingHasOneRepresentativePerOrbit) {
  zorb_symmetry_tables::set_spgr_info();
  const auto settings = zorb_symmetry_tables::spgr_info;
  for (const auto& row : settings) {
    const zcs::Space_Group_Type g = built(std::string(row.hall_symbol));
    const char axis =
        zru::unique_axis_letter(g.Table_Setting, zru::Setting_Text_Reading::past_leading_blank);
    const zru::Index_Box box = zru::automatic_index_box(g.Number, axis, {9, 9, 9});
    EXPECT_EQ(orbits_failing(g, 4, {box(0, 0), box(1, 0), box(2, 0)}), 0)
        << row.hm_symbol << " (" << row.hall_symbol << ", setting " << g.Table_Setting << ")";
  }
}

// Groups that are no tabulated setting, built from generators with their
// origin moved, keep the unit of the Laue class that their record names:
// each orbit of h in -4..4 has one member in it.
TEST(AsymmetricUnits, UntabulatedGroupsTakeTheUnitOfTheirLaueLabel) {
  struct Case { std::vector<std::string> generators; std::string laue; };
  const std::vector<Case> cases = {
      {{"-y,x-y,z", "y,x,-z+1/2", "-x,-y,-z+1/2"}, "-3m1"},
      {{"-y,x-y,z", "-y,-x,-z+1/2", "-x,-y,-z+1/2"}, "-31m"},
      {{"z,x,y", "-y,-x,-z", "-x+1/2,-y+1/2,-z+1/2"}, "-3m R"},
      {{"z,x,y", "-x+1/2,-y+1/2,-z+1/2"}, "-3 R"},
  };
  for (const Case& c : cases) {
    zcs::Space_Group_Type g;
    std::vector<std::string> texts = c.generators;
    zcs::set_spacegroup("", g, &texts, static_cast<int>(texts.size()), "GEN");
    ASSERT_FALSE(zcs::err_symm) << c.laue << ": " << zcs::err_symm_mess;
    ASSERT_EQ(g.Number, 0) << c.laue;
    ASSERT_EQ(g.Laue_Class, c.laue);
    EXPECT_EQ(orbits_failing(g, 4, {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::min()}),
              0)
        << c.laue;
  }
}

// Expected values: the documented report lines (number 225, number 231).
TEST(AsymmetricUnits, WriteAsuPrintsTheRule) {
  zru::init_err_refl();
  std::ostringstream out;
  zru::write_asu(built("225"), out);
  const std::string rule = "hkl: h >=0, k >=0, l >=0 with h >=k  and k >=l";
  const std::string second = "    [m-3m ]  " + rule + std::string(123 - 13 - rule.size(), ' ');
  EXPECT_EQ(out.str(), " => Reciprocal Asymmetric Unit \n" + second + "\n");
  std::ostringstream none;
  zru::write_asu(group_by_laue_text(231, "m-3m"), none);
  EXPECT_EQ(none.str(), " => Reciprocal Asymmetric Unit \n    [m-3m ]" + std::string(112, ' ') + "\n");
  EXPECT_FALSE(zru::err_refl);
}

// Expected values: the documented rule texts, which stay as they are where
// the region was made to hold one member per orbit.
TEST(AsymmetricUnits, WriteAsuKeepsTheStoredRuleTexts) {
  struct Case { std::string group; std::string rule; };
  const std::vector<Case> cases = {
      {"P 2/m 1 1", "hkl: h >=0, l >=0   0kl: l >=0"},
      {"P 1 1 2/m", "hkl: k >=0, l >=0   h0l: h >=0"},
      {"164", "hkl: h >=0  h >=k  and   hhl: h >=0, l >=0"},
      {"162", "hkl: h >=0, h >=k >0   and  h0l: h >=0, l >=0"},
      {"147", "hkl: h+k>0, l>0    hk0: h>0, k>=0"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    zru::write_asu(built(c.group), out);
    EXPECT_NE(out.str().find("]  " + c.rule + " "), std::string::npos) << c.group << '\n' << out.str();
  }
}

// Expected values: the documented failure, which write_asu never clears.
TEST(AsymmetricUnits, WriteAsuRefusesAnUnknownLaueText) {
  zru::init_err_refl();
  std::ostringstream out;
  zru::write_asu(group_by_laue_text(0, "m3m"), out);
  EXPECT_TRUE(out.str().empty());
  EXPECT_TRUE(zru::err_refl);
  EXPECT_EQ(zru::err_refl_mess, " SpaceGroup Laue Wrong");
  zru::write_asu(built("225"), out);
  EXPECT_TRUE(zru::err_refl);
  zru::init_err_refl();
  EXPECT_FALSE(zru::err_refl);
  EXPECT_TRUE(zru::err_refl_mess.empty());
}
