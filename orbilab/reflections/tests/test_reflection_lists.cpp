#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "orbilab/reflections/reflection_arithmetic.hpp"
#include "orbilab/reflections/reflection_lists.hpp"
#include "reflection_reference.hpp"

namespace zru = zorb_reflections_utilities;
namespace zcs = zorb_crystallographic_symmetry;
using H = zru::Vec3<int>;
using reflection_reference::built;
using reflection_reference::cell_of;

namespace {

constexpr float nan_value = std::numeric_limits<float>::quiet_NaN();

const zru::Unit_Cell_Type unit_cube = cell_of({1, 1, 1, 90, 90, 90});

std::vector<H> indices_of(std::span<const zru::Reflection_Entry_Type> list, int count) {
  std::vector<H> h;
  for (int i = 0; i < count; ++i) h.push_back(list[static_cast<std::size_t>(i)].H);
  return h;
}

std::vector<zru::Reflection_Entry_Type> garbage_list(std::size_t n) {
  return std::vector<zru::Reflection_Entry_Type>(n, {{9, 9, 9}, 9, 9.0f, 9});
}

bool all_default(std::span<const zru::Reflection_Entry_Type> rest) {
  for (const auto& e : rest)
    if (e.H != H{} || e.Mult != 0 || e.S != 0.0f || e.Kind != 0) return false;
  return true;
}

}  // namespace

// Expected values: the documented estimates (smax 0.5, V 100).
TEST(ReflectionLists, GetMaxnumrefEstimates) {
  struct Case { std::optional<float> smin; std::optional<int> m; int expected; };
  for (const Case& c : {Case{{}, {}, 790}, Case{0.1f, {}, 786}, Case{{}, 4, 395}, Case{{}, 1, 1580},
                        Case{{}, 0, 1580}, Case{{}, -3, 1580}}) {
    zru::init_err_refl();
    EXPECT_EQ(zru::get_maxnumref(0.5f, 100.0f, c.smin, c.m), c.expected);
    EXPECT_FALSE(zru::err_refl);
  }
}

// Bad input: an estimate that is no 32-bit integer is refused, not converted.
// err_refl is cleared before each call, which keeps an earlier failure.
TEST(ReflectionLists, GetMaxnumrefRefusesAbsurdEstimates) {
  struct Case { float smax; float volume; std::optional<int> m; bool refused; };
  const float infinity = std::numeric_limits<float>::infinity();
  for (const Case& c : {Case{nan_value, 100.0f, {}, true}, Case{1.0e30f, 100.0f, {}, true},
                        Case{infinity, 100.0f, {}, true}, Case{0.5f, 0.0f, {}, true},
                        Case{75.0f, 100.0f, {}, false},   // fits, but not twice
                        Case{75.0f, 100.0f, 1, true}}) {
    zru::init_err_refl();
    const int estimate = zru::get_maxnumref(c.smax, c.volume, {}, c.m);
    EXPECT_EQ(zru::err_refl, c.refused) << c.smax << ' ' << c.volume;
    if (c.refused) {
      EXPECT_EQ(estimate, 0) << c.smax << ' ' << c.volume;
    } else {
      EXPECT_GT(estimate, 1'400'000'000);
    }
  }
}

// Expected values: the documented a = 5, smax = 0.5 gives 6; halves round away
// from zero (2 smax a + 1 = 3.5 and -1.5); NaN gives an empty range.
TEST(ReflectionLists, AutomaticIndexLimits) {
  EXPECT_EQ(zru::automatic_index_limits(cell_of({5, 6.2, 7.3, 90, 90, 90}), 0.5f), (H{6, 7, 8}));
  EXPECT_EQ(zru::automatic_index_limits(cell_of({1.25, 1.25, 0.25, 90, 90, 90}), 1.0f), (H{4, 4, 2}));
  EXPECT_EQ(zru::automatic_index_limits(cell_of({1.25, 1.25, 1.25, 90, 90, 90}), -1.0f), (H{-2, -2, -2}));
  EXPECT_EQ(zru::automatic_index_limits(unit_cube, nan_value), (H{-1, -1, -1}));
  const int held = zru::max_box_index + 1;
  EXPECT_EQ(zru::automatic_index_limits(unit_cube, 1.0e30f), (H{held, held, held}));
  EXPECT_EQ(zru::automatic_index_limits(unit_cube, -1.0e30f), (H{-held, -held, -held}));
}

// Expected values: the documented two readings of the table-setting text.
TEST(ReflectionLists, UniqueAxisLetterReadings) {
  struct Case { std::string text; char past_blank; char as_stored; };
  const std::vector<Case> cases = {
      {"b1", 'b', 'b'}, {"-b1", 'b', 'b'}, {"c", 'c', 'c'}, {"-a", 'a', 'a'}, {" a", 'a', ' '},
      {" -a", ' ', ' '}, {"  a", ' ', ' '}, {"", ' ', ' '}, {"-", ' ', ' '}, {"Fixed", 'F', 'F'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zru::unique_axis_letter(c.text, zru::Setting_Text_Reading::past_leading_blank), c.past_blank)
        << '"' << c.text << '"';
    EXPECT_EQ(zru::unique_axis_letter(c.text, zru::Setting_Text_Reading::as_stored), c.as_stored)
        << '"' << c.text << '"';
  }
}

// Expected values: the documented table of lowest ends by space-group number,
// and the box of rhombohedral axes (letter R), which holds their regions.
TEST(ReflectionLists, AutomaticIndexBoxByNumber) {
  struct Case { int number; char axis; H lowest; };
  const std::vector<Case> cases = {
      {1, 'b', {-4, -5, 0}},  {2, 'b', {-4, -5, 0}},   {0, 'b', {-4, -5, 0}},  {231, 'b', {-4, -5, 0}},
      {3, 'a', {0, -5, 0}},   {15, 'b', {-4, 0, 0}},   {10, 'c', {-4, 0, 0}},  {10, ' ', {-4, 0, 0}},
      {143, 'b', {0, -5, 0}}, {148, 'b', {0, -5, 0}},  {149, 'b', {0, 0, -6}}, {163, 'b', {0, 0, -6}},
      {150, 'b', {0, 0, 0}},  {164, 'b', {0, 0, 0}},   {16, 'a', {0, 0, 0}},   {230, 'b', {0, 0, 0}},
      {146, 'R', {0, -5, -6}}, {167, 'R', {0, -5, -6}}, {166, 'H', {0, 0, 0}},  {168, 'R', {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const zru::Index_Box box = zru::automatic_index_box(c.number, c.axis, {4, 5, 6});
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(box(i, 0), c.lowest[i]) << c.number << c.axis << " index " << i;
      EXPECT_EQ(box(i, 1), (H{4, 5, 6})[i]) << c.number;
    }
  }
}

// Bad input: boxes of too many points or too large indices are refused.
TEST(ReflectionLists, CheckBoxSizeRefusesOversizedBoxes) {
  zru::init_err_refl();
  zru::Index_Box box{{-100, 100, -100, 100, -100, 100}};
  EXPECT_TRUE(zru::check_box_size(box));
  EXPECT_FALSE(zru::err_refl);
  box = zru::Index_Box{{-1000, 1000, -1000, 1000, 0, 1000}};
  EXPECT_FALSE(zru::check_box_size(box));
  EXPECT_TRUE(zru::err_refl);
  zru::init_err_refl();
  box = zru::Index_Box{{0, 0, 0, 0, zru::max_box_index, zru::max_box_index + 1}};
  EXPECT_FALSE(zru::check_box_size(box));
  EXPECT_TRUE(zru::err_refl);
  zru::init_err_refl();
  box = zru::Index_Box{{std::numeric_limits<int>::min(), 0, 0, 0, 0, 0}};
  EXPECT_FALSE(zru::check_box_size(box));
  EXPECT_TRUE(zru::err_refl);
  zru::init_err_refl();
  box = zru::Index_Box{{5, 4, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0, 0}};
  EXPECT_TRUE(zru::check_box_size(box));   // empty: nothing to walk
  EXPECT_FALSE(zru::err_refl);
}

// Expected values: the documented symmetry of the limits, the zero capacity,
// and a short list holding the first reflections of the walk, reported now.
TEST(ReflectionLists, HklGenLimitsOrderAndCapacity) {
  const zcs::Space_Group_Type g = built("P 4/m m m");
  const zru::Unit_Cell_Type cell = cell_of({5.1, 5.1, 7.3, 90, 90, 90});
  std::vector<zru::Reflection_Entry_Type> one(300), other(300);
  int n1 = 0, n2 = 0;
  zru::hkl_gen(cell, g, true, 0.1f, 0.4f, n1, one);
  EXPECT_FALSE(zru::err_refl);
  zru::hkl_gen(cell, g, true, 0.4f, 0.1f, n2, other);
  ASSERT_GT(n1, 20);
  ASSERT_LT(n1, 300);
  EXPECT_EQ(indices_of(one, n1), indices_of(other, n2));
  EXPECT_TRUE(all_default(std::span(one).subspan(static_cast<std::size_t>(n1))));

  std::vector<zru::Reflection_Entry_Type> empty;
  zru::hkl_gen(cell, g, true, 0.1f, 0.4f, n2, empty);
  EXPECT_EQ(n2, 0);
  EXPECT_TRUE(zru::err_refl);

  auto exact = garbage_list(static_cast<std::size_t>(n1));
  zru::hkl_gen(cell, g, true, 0.1f, 0.4f, n2, exact);
  EXPECT_EQ(n2, n1);
  EXPECT_FALSE(zru::err_refl);

  auto short_list = garbage_list(10);
  zru::hkl_gen(cell, g, true, 0.1f, 0.4f, n2, short_list);
  EXPECT_EQ(n2, 10);
  EXPECT_TRUE(zru::err_refl);
  EXPECT_NE(zru::err_refl_mess.find("capacity of 10 "), std::string::npos) << zru::err_refl_mess;
  const std::vector<H> full = indices_of(one, n1);
  const std::vector<H> first(full.begin(), full.begin() + 10);
  EXPECT_EQ(indices_of(short_list, 10), first);
}

// Expected values: entries are representatives of walked triples with their
// walked s and the multiplicity with the Friedel flag (P4/mmm: 16 for hkl).
TEST(ReflectionLists, HklGenEntries) {
  const zcs::Space_Group_Type g = built("P 4/m m m");
  const zru::Unit_Cell_Type cell = cell_of({5.1, 5.1, 7.3, 90, 90, 90});
  std::vector<zru::Reflection_Entry_Type> list(500);
  int n = 0;
  zru::hkl_gen(cell, g, true, 0.0f, 0.5f, n, list);
  bool found = false;
  for (int i = 0; i < n; ++i) {
    const auto& e = list[static_cast<std::size_t>(i)];
    EXPECT_EQ(zru::asu_hkl(e.H, g), e.H);
    EXPECT_EQ(e.Kind, 0);
    if (e.H == H{3, 2, 1}) {
      found = true;
      EXPECT_EQ(e.Mult, 16);
      EXPECT_FLOAT_EQ(e.S, zru::hs_i({3, 2, 1}, cell));
    }
  }
  EXPECT_TRUE(found);
}

const reflection_reference::Unique_Counts& counts_of_number(int number) {
  for (const auto& c : reflection_reference::unique_counts())
    if (c.number == number) return c;
  throw std::out_of_range("no unique counts of number " + std::to_string(number));
}

// Expected values: cctbx unique counts with Friedel pairs equivalent (F) for
// d_min 2 and 1, for a handful of groups of every Laue class; hkl_gen_general
// without the Friedel flag keeps Bijvoet mates apart (A).
TEST(ReflectionLists, UniqueCountsOfHklGenAndHklGenGeneral) {
  ASSERT_EQ(reflection_reference::unique_counts().size(), 230u);
  for (int number : {1, 2, 5, 14, 15, 62, 70, 88, 142, 146, 148, 149, 152, 160, 162, 167, 176, 194, 205,
                     225, 227, 230}) {
    const auto& c = counts_of_number(number);
    const zcs::Space_Group_Type g = built(std::to_string(number));
    const zru::Unit_Cell_Type cell = cell_of(reflection_reference::reference_cell(c.system));
    for (const auto& [smax, expected] : {std::pair{0.25f, c.d_min_2}, std::pair{0.5f, c.d_min_1}}) {
      std::vector<zru::Reflection_Entry_Type> list(2000);
      int n = 0;
      zru::hkl_gen(cell, g, true, 0.0f, smax, n, list);
      EXPECT_EQ(n, expected[0]) << "hkl_gen, number " << number << " smax " << smax;
      std::vector<zru::Reflection_Entry_Type> merged;
      for (const auto& [friedel, count] : {std::pair{true, expected[0]}, std::pair{false, expected[1]}}) {
        zru::hkl_gen_general(cell, g, friedel, smax, n, merged);
        EXPECT_EQ(n, count) << "hkl_gen_general, number " << number << " smax " << smax << " Friedel " << friedel;
        EXPECT_EQ(merged.size(), static_cast<std::size_t>(n));
      }
    }
  }
}

// The rhombohedral cell of the hexagonal cell a = 5.1, c = 7.3 of the counts.
zru::Unit_Cell_Type rhombohedral_reference_cell() {
  const double a = 5.1, c = 7.3;
  const double a_r = std::sqrt(3 * a * a + c * c) / 3;
  const double alpha = std::acos((2 * c * c - 3 * a * a) / (2 * c * c + 6 * a * a)) * 180 / std::acos(-1.0);
  return cell_of({a_r, a_r, a_r, alpha, alpha, alpha});
}

// Expected values: cctbx unique counts (F) of the hexagonal axes; the same
// lattice in rhombohedral axes has the same unique reflections.
TEST(ReflectionLists, UniqueCountsInRhombohedralAxes) {
  for (const auto& [number, symbol] : {std::pair{146, "R 3:R"}, std::pair{148, "R -3:R"},
                                       std::pair{155, "R 3 2:R"}, std::pair{161, "R 3 c:R"},
                                       std::pair{166, "R -3 m:R"}, std::pair{167, "R -3 c:R"}}) {
    const zcs::Space_Group_Type g = built(symbol);
    const auto& c = counts_of_number(number);
    for (const auto& [smax, expected] : {std::pair{0.25f, c.d_min_2[0]}, std::pair{0.5f, c.d_min_1[0]}}) {
      std::vector<zru::Reflection_Entry_Type> list(2000);
      int n = 0;
      zru::hkl_gen(rhombohedral_reference_cell(), g, true, 0.0f, smax, n, list);
      EXPECT_EQ(n, expected) << symbol << " smax " << smax;
    }
  }
}

// Expected values: the documented sign change of a representative with h < 0
// (P1 with Friedel pairs: (-1, 1, 1) alone on the walked half sphere gives
// (1, -1, -1)) and the ascending order of s; without Friedel pairs every
// reflection of the sphere stands for itself, counted by hand.
TEST(ReflectionLists, HklGenGeneralMergesAndTurnsNegativeH) {
  std::vector<zru::Reflection_Entry_Type> list(3, {{9, 9, 9}, 9, 9.0f, 9});
  int n = 0;
  zru::hkl_gen_general(unit_cube, built("1"), true, 0.9f, n, list);
  ASSERT_EQ(list.size(), static_cast<std::size_t>(n));
  EXPECT_EQ(n, 13);   // |h|^2 <= 3.24 with h and -h merged: 3 + 6 + 4
  bool turned = false;
  for (int i = 0; i < n; ++i) {
    const auto& e = list[static_cast<std::size_t>(i)];
    EXPECT_GE(e.H[0], 0);
    EXPECT_EQ(e.Mult, 2);
    if (i > 0) {
      EXPECT_LE(list[static_cast<std::size_t>(i) - 1].S, e.S);
    }
    turned = turned || e.H == H{1, -1, -1};
  }
  EXPECT_TRUE(turned);

  // h and -h apart: the 26 non-zero triples with |h|^2 <= 3, each once.
  zru::hkl_gen_general(unit_cube, built("1"), false, 0.9f, n, list);
  ASSERT_EQ(n, 26);
  const std::vector<H> found = indices_of(list, n);
  const std::set<H> distinct(found.begin(), found.end());
  EXPECT_EQ(distinct.size(), 26u);
  EXPECT_TRUE(distinct.count(H{-1, 1, 1}));
  EXPECT_TRUE(distinct.count(H{1, -1, -1}));
  EXPECT_TRUE(distinct.count(H{0, 0, -1}));
  for (const auto& e : list) EXPECT_EQ(e.Mult, 1);

  zru::hkl_gen_general(unit_cube, built("1"), true, -1.0f, n, list);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(list.empty());
}

namespace {

// P1 with the operator (1 | 0, 0, 1/2) carrying time reversal, whose
// translation is no centring of the nuclear lattice here: l odd is
// nuclear-absent; the magnetic absence follows the group type.
zcs::Magnetic_Space_Group_Type hand_built_magnetic_group(int type) {
  zcs::Magnetic_Space_Group_Type g;
  g.Mag_Type = type;
  g.Num_Centring = 1;
  g.Centring_Vectors = {{0.0f, 0.0f, 0.0f}};
  g.Num_Anti_Centring = 1;
  g.Anti_Centring_Vectors = {{0.0f, 0.0f, 0.5f}};
  g.Reduced_Ops = 1;
  g.Multiplicity = 2;
  const auto identity = orbilab::Mat3<int>::identity();
  g.Operators = {{identity, {0.0f, 0.0f, 0.0f}}, {identity, {0.0f, 0.0f, 0.5f}}};
  g.Mag_Operators = {{identity, 1.0f}, {identity, -1.0f}};
  return g;
}

}  // namespace

// Expected values by hand from the documented absence rules: type 4, l odd
// magnetic only (Kind 1), l even nuclear only (Kind 0); type 1 with identity
// moment rotations, l odd absent both ways (dropped), l even both (Kind 2).
TEST(ReflectionLists, HklGenShubKinds) {
  struct Case { int type; std::vector<std::pair<H, int>> expected; };
  const std::vector<Case> cases = {
      {4, {{{1, 0, 0}, 0}, {{0, 1, 0}, 0}, {{0, 0, 1}, 1}}},
      {1, {{{1, 0, 0}, 2}, {{0, 1, 0}, 2}}},
  };
  for (const Case& c : cases) {
    std::vector<zru::Reflection_Entry_Type> list;
    int n = 0;
    zru::hkl_gen_shub(unit_cube, hand_built_magnetic_group(c.type), 0.6f, n, list);
    ASSERT_EQ(n, static_cast<int>(c.expected.size())) << "type " << c.type;
    std::map<H, int> kinds;
    for (const auto& e : list) {
      kinds[e.H] = e.Kind;
      EXPECT_EQ(e.Mult, 2);
    }
    for (const auto& [h, kind] : c.expected) {
      ASSERT_TRUE(kinds.count(h)) << "type " << c.type << " h " << h[0] << h[1] << h[2];
      EXPECT_EQ(kinds[h], kind) << "type " << c.type << " h " << h[0] << h[1] << h[2];
    }
  }
}

// Expected values: the documented P1 box example in both loop orders.
TEST(ReflectionLists, SxtalBoxExampleInBothLoopOrders) {
  const zcs::Space_Group_Type p1 = built("1");
  const zru::Index_Box box{{0, 1, 0, 1, 0, 0}};
  struct Case { H order; std::vector<H> expected; };
  const std::vector<Case> cases = {
      {zru::default_loop_order, {{0, 1, 0}, {1, 0, 0}, {1, 1, 0}}},
      {{0, 1, 2}, {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
  };
  for (const Case& c : cases) {
    auto list = garbage_list(5);
    int n = 0;
    zru::hkl_gen_sxtal_reflection(unit_cube, p1, 0.0f, 1.0f, n, list, c.order, &box);
    EXPECT_EQ(indices_of(list, n), c.expected);
    EXPECT_FALSE(zru::err_refl);
    for (int i = 0; i < n; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)].Mult, 1);
    EXPECT_TRUE(all_default(std::span(list).subspan(static_cast<std::size_t>(n))));

    zru::Reflection_List_Type refl;
    zru::init_reflist(refl, 7);
    zru::hkl_gen_sxtal_list(unit_cube, p1, 0.0f, 1.0f, n, refl, c.order, &box);
    ASSERT_EQ(refl.NumRef, 3);
    ASSERT_EQ(refl.Refs.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(refl.Refs[static_cast<std::size_t>(i)].H, c.expected[static_cast<std::size_t>(i)]);
      EXPECT_EQ(refl.Refs[static_cast<std::size_t>(i)].Mult, 1);
      const H& h = c.expected[static_cast<std::size_t>(i)];
      EXPECT_FLOAT_EQ(refl.Refs[static_cast<std::size_t>(i)].S, zru::hs_i(h, unit_cube));
    }
  }
}

// Expected values by hand: the full sphere |h|^2 <= 4 of P1 (s = |h|/2 <= 1)
// holds 32 reflections; every non-absent reflection of F m -3 m within it
// (h, k, l all even or all odd) keeps its multiplicity without Friedel pairs.
TEST(ReflectionLists, SxtalFullSphere) {
  std::vector<zru::Reflection_Entry_Type> list(100);
  int n = 0;
  zru::hkl_gen_sxtal_reflection(unit_cube, built("1"), 0.0f, 1.0f, n, list);
  EXPECT_EQ(n, 32);   // 6 of |h|^2 = 1, 12 of 2, 8 of 3, 6 of 4
  zru::hkl_gen_sxtal_reflection(unit_cube, built("F m -3 m"), 0.0f, 1.0f, n, list);
  EXPECT_EQ(n, 14);   // the 8 of 111 and the 6 of 200
  for (int i = 0; i < n; ++i) {
    const auto& e = list[static_cast<std::size_t>(i)];
    EXPECT_EQ(e.Mult, e.H[0] % 2 != 0 ? 8 : 6) << e.H[0] << e.H[1] << e.H[2];
  }
}

// The walk of a given box larger than the automatic limits is not cut short
// (a cell whose lengths give limits of 1 and whose metric keeps s small).
TEST(ReflectionLists, SxtalListWalksTheWholeGivenBox) {
  zru::Unit_Cell_Type cell;
  cell.Lengths = {0.1f, 0.1f, 0.1f};
  for (int i = 0; i < 3; ++i) cell.Recip_Metric(i, i) = 0.01f;
  const zru::Index_Box box{{-3, 3, -3, 3, -3, 3}};
  zru::Reflection_List_Type refl;
  int n = 0;
  zru::hkl_gen_sxtal_list(cell, built("1"), 0.0f, 1.0f, n, refl, zru::default_loop_order, &box);
  EXPECT_EQ(n, 7 * 7 * 7 - 1);
  EXPECT_EQ(refl.NumRef, n);
  EXPECT_FALSE(zru::err_refl);
}

// A short list is reported through err_refl and keeps the first reflections.
TEST(ReflectionLists, SxtalCapacityCutIsReported) {
  auto list = garbage_list(4);
  int n = 0;
  zru::hkl_gen_sxtal_reflection(unit_cube, built("1"), 0.0f, 1.0f, n, list);
  EXPECT_EQ(n, 4);
  EXPECT_TRUE(zru::err_refl);
  EXPECT_NE(zru::err_refl_mess.find("capacity of 4 "), std::string::npos) << zru::err_refl_mess;
  EXPECT_EQ(indices_of(list, 4), (std::vector<H>{{-2, 0, 0}, {-1, -1, -1}, {-1, -1, 0}, {-1, -1, 1}}));
}

// Bad input: NaN limits, a loop order that is no permutation and limits far
// too large give empty lists with a message; a negative smax is empty quietly.
TEST(ReflectionLists, BadInputGivesEmptyLists) {
  const zcs::Space_Group_Type p1 = built("1");
  struct Case { float smin; float smax; H order; bool error; };
  const std::vector<Case> cases = {
      {0.0f, nan_value, zru::default_loop_order, true}, {nan_value, 1.0f, zru::default_loop_order, true},
      {0.0f, 1.0f, {0, 0, 1}, true},                    {0.0f, 1.0f, {1, 2, 3}, true},
      {0.0f, 1.0e30f, zru::default_loop_order, true},
      {0.0f, std::numeric_limits<float>::infinity(), zru::default_loop_order, true},
      {0.0f, -1.0f, zru::default_loop_order, false},
  };
  for (const Case& c : cases) {
    auto list = garbage_list(3);
    int n = 7;
    zru::hkl_gen_sxtal_reflection(unit_cube, p1, c.smin, c.smax, n, list, c.order);
    EXPECT_EQ(n, 0) << c.smax;
    EXPECT_EQ(zru::err_refl, c.error) << c.smin << ' ' << c.smax;
    EXPECT_TRUE(all_default(list));
    zru::Reflection_List_Type refl;
    zru::hkl_gen_sxtal_list(unit_cube, p1, c.smin, c.smax, n, refl, c.order);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(refl.NumRef, 0);
    if (c.order != zru::default_loop_order) continue;
    zru::hkl_gen(unit_cube, p1, true, c.smin, c.smax, n, list);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(zru::err_refl, c.error) << c.smin << ' ' << c.smax;
    std::vector<zru::Reflection_Entry_Type> merged(2);
    zru::hkl_gen_general(unit_cube, p1, true, std::isnan(c.smin) ? c.smin : c.smax, n, merged);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(merged.empty());
    EXPECT_EQ(zru::err_refl, c.error);
  }
}
