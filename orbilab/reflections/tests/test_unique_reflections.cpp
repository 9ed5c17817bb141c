// The unique-reflection generators and the reflection report. Expected lists
// are counted by hand from s = 1/2 sqrt(h^2/a^2 + k^2/b^2 + l^2/c^2) in
// orthogonal cells, with the multiplicities of the Laue classes (of the point
// groups where h and -h are apart).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "orbilab/reflections/asymmetric_units.hpp"
#include "orbilab/reflections/reflection_lists.hpp"
#include "orbilab/reflections/unique_reflections.hpp"
#include "reflection_reference.hpp"

namespace {

namespace zru = zorb_reflections_utilities;
using orbilab::Vec3;

// Fills just the diagonal of the reciprocal metric, which is all that right angles need; the other
// terms stay as the type initialises them. With a = 2 the term is 0.25, so (1,0,0) has s = 1/2
// sqrt(0.25) = 0.25.
zru::Unit_Cell_Type orthogonal_cell(float a, float b, float c) {
  zru::Unit_Cell_Type cell;
  cell.Lengths = {a, b, c};
  cell.Recip_Metric(0, 0) = 1.0f / (a * a);
  cell.Recip_Metric(1, 1) = 1.0f / (b * b);
  cell.Recip_Metric(2, 2) = 1.0f / (c * c);
  return cell;
}

// One row of an expected list. The s values are rounded to six decimals, so they are compared
// within a tolerance, while h and mult must match exactly.
struct Expected {
  Vec3<int> h;
  int mult;
  double s;
};

// Serves both the short entries and the full reflection records, since it reads just H, Mult and
// S. Here `got` may be longer than `count`: the elements after the expected ones are not looked
// at, and tests that care about them check them separately.
template <class Entry>
void expect_entries(const std::vector<Entry>& got, int count, const std::vector<Expected>& expected) {
  // A wrong count leaves this helper before any element is read. It does not end the calling test,
  // which carries on with its next statement.
  ASSERT_EQ(count, static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(got[i].H, expected[i].h) << "entry " << i;
    EXPECT_EQ(got[i].Mult, expected[i].mult) << "entry " << i;
    EXPECT_NEAR(got[i].S, expected[i].s, 1e-5) << "entry " << i;
  }
}

// The length of the vector is the capacity the generator works with. It fills the elements in
// place and returns how many it found.
std::vector<zru::Reflection_Entry_Type> entries(std::size_t n) { return std::vector<zru::Reflection_Entry_Type>(n); }

// P m -3 m, a = 2: the four reflections up to |h| = 2 (region h >= k >= l >= 0).
const std::vector<Expected> cubic_four = {
    {{1, 0, 0}, 6, 0.25}, {{1, 1, 0}, 12, 0.353553}, {{1, 1, 1}, 8, 0.433013}, {{2, 0, 0}, 6, 0.5}};

// P 2 2 2, a = 2.2, b = 1.7, c = 3, sin(theta)/lambda <= 0.45, in walk order.
const std::vector<Expected> orthorhombic_walk = {
    {{0, 0, 1}, 2, 0.166667}, {{0, 0, 2}, 2, 0.333333}, {{0, 1, 0}, 2, 0.294118},
    {{0, 1, 1}, 4, 0.338058}, {{0, 1, 2}, 4, 0.444541}, {{1, 0, 0}, 2, 0.227273},
    {{1, 0, 1}, 4, 0.281834}, {{1, 0, 2}, 4, 0.403440}, {{1, 1, 0}, 4, 0.371696},
    {{1, 1, 1}, 8, 0.407352}};
// The same ten in ascending sin(theta)/lambda.
const std::vector<Expected> orthorhombic_sorted = {
    {{0, 0, 1}, 2, 0.166667}, {{1, 0, 0}, 2, 0.227273}, {{1, 0, 1}, 4, 0.281834},
    {{0, 1, 0}, 2, 0.294118}, {{0, 0, 2}, 2, 0.333333}, {{0, 1, 1}, 4, 0.338058},
    {{1, 1, 0}, 4, 0.371696}, {{1, 0, 2}, 4, 0.403440}, {{1, 1, 1}, 8, 0.407352},
    {{0, 1, 2}, 4, 0.444541}};

// Spacing d and s are related by s = 1/(2d), so larger spacings mean smaller s and the limits swap
// places on conversion. The codes "R" and "r" mean spacings; "S", "s", the empty code and the
// unknown "D" are all read as sin(theta)/lambda. Were "D" taken as a spacing, 0.5 and 0.1 would
// become the range 1 to 5, and the four reflections at 0.25 to 0.5 would be missing.
TEST(UniqueReflections, LimitsComeInEitherOrderAsSinThetaOrSpacing) {
  struct Case {
    float first, second;
    const char* code;
  };
  // Spacings 1 and 5 are sin(theta)/lambda 0.5 and 0.1.
  const Case cases[] = {{0.1f, 0.5f, "S"}, {0.5f, 0.1f, "s"}, {1.0f, 5.0f, "R"},
                        {5.0f, 1.0f, "r"}, {0.1f, 0.5f, ""},  {0.5f, 0.1f, "D"}};
  const auto group = reflection_reference::built("P m -3 m");
  for (const Case& c : cases) {
    // The generators do not clear an earlier failure, so the check of err_refl below needs a fresh
    // state for each case.
    zru::init_err_refl();
    auto list = entries(10);
    const int n = zru::hkl_uni_reflect(orthogonal_cell(2, 2, 2), group, true, c.first, c.second, c.code, list);
    SCOPED_TRACE(std::string("limits ") + std::to_string(c.first) + ", " + std::to_string(c.second) + " code '" +
                 c.code + "'");
    expect_entries(list, n, cubic_four);
    EXPECT_FALSE(zru::err_refl);
  }
}

// The range is shrunk to a single value, so the reflection is found only if both comparisons
// include equality. The first and last entries are used because their s, 0.25 and 0.5, are exact
// in binary; 0.353553 is a rounded value and would miss the range.
TEST(UniqueReflections, BothEndsOfTheRangeAreIncluded) {
  const auto group = reflection_reference::built("P m -3 m");
  for (const Expected& e : {cubic_four.front(), cubic_four.back()}) {
    auto list = entries(10);
    const auto s = static_cast<float>(e.s);
    // The generator fills `list` while the arguments are evaluated. The helper holds the vector by
    // reference, so it sees the filled entries.
    expect_entries(list, zru::hkl_uni_reflect(orthogonal_cell(2, 2, 2), group, true, s, s, "S", list), {e});
  }
}

// P 1, a = 2, s <= 0.5: 32 reflections with 0 < |h| <= 2, 16 Friedel pairs;
// without the flag h and -h are apart, each its own orbit of one.
TEST(UniqueReflections, P1ListsHAndMinusHApartOnlyWithoutTheFlag) {
  const auto group = reflection_reference::built("P 1");
  // Indexed by the flag: triples[1] collects the list with Friedel pairs, triples[0] the one
  // without.
  std::set<Vec3<int>> triples[2];
  for (bool friedel : {true, false}) {
    auto list = entries(40);
    const int n = zru::hkl_uni_reflect(orthogonal_cell(2, 2, 2), group, friedel, 0.0f, 0.5f, "S", list);
    // The sphere holds 6 + 12 + 8 + 6 = 32 points for h^2+k^2+l^2 = 1, 2, 3 and 4.
    ASSERT_EQ(n, friedel ? 16 : 32) << "Friedel " << friedel;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(list[i].Mult, friedel ? 2 : 1);
      triples[friedel].insert(list[i].H);
    }
  }
  for (const auto& h : triples[1]) {
    // With the flag, one member of each pair stands for both, so its negative must be absent; the
    // full list must hold both.
    EXPECT_FALSE(triples[1].contains({-h[0], -h[1], -h[2]}));
    EXPECT_TRUE(triples[0].contains(h));
    EXPECT_TRUE(triples[0].contains({-h[0], -h[1], -h[2]}));
  }
  // The set drops repeats, so 32 members out of 32 entries means that no triple was listed twice.
  EXPECT_EQ(triples[0].size(), 32u);
}

// a = b = c = 2, s <= 0.4 (0 < |h|^2 <= 2), in walk order. Under the
// two-fold axis along b alone, (0,1,0), (0,1,1) and (1,1,0) are not images of
// their negatives, which follow them; with the centre at the origin (2/m)
// every reflection is, and the list is the one with the flag.
TEST(UniqueReflections, WithoutTheFlagMinusHFollowsHWhereNoOperatorRelatesThem) {
  struct Case {
    const char* symbol;
    bool friedel;
    std::vector<Expected> expected;
  };
  const double s1 = 0.25, s2 = 0.353553;
  // The sphere holds 6 + 12 = 18 points, and the multiplicities of each expected list add up to
  // 18. Here that is 2+2+2+2+4+2+4 over seven entries. Without the centre and the flag, three of
  // these split into h and -h, which gives ten entries and the same sum.
  const std::vector<Expected> centric = {{{1, 0, 0}, 2, s1}, {{-1, 0, 1}, 2, s2}, {{0, 0, 1}, 2, s1},
                                         {{0, 1, 0}, 2, s1}, {{0, 1, 1}, 4, s2},  {{1, 0, 1}, 2, s2},
                                         {{1, 1, 0}, 4, s2}};
  // The first two cases differ in the flag alone, the last two in the centre alone. The order of
  // the walk is part of the expectation: (1,0,0) comes first without the flag but fifth with it.
  const Case cases[] = {
      {"P 1 2 1", true,
       {{{-1, 0, 1}, 2, s2}, {{0, 0, 1}, 2, s1}, {{0, 1, 0}, 2, s1}, {{0, 1, 1}, 4, s2}, {{1, 0, 0}, 2, s1},
        {{1, 0, 1}, 2, s2}, {{1, 1, 0}, 4, s2}}},
      {"P 1 2 1", false,
       {{{1, 0, 0}, 2, s1}, {{-1, 0, 1}, 2, s2}, {{0, 0, 1}, 2, s1}, {{0, 1, 0}, 1, s1}, {{0, -1, 0}, 1, s1},
        {{0, 1, 1}, 2, s2}, {{0, -1, -1}, 2, s2}, {{1, 0, 1}, 2, s2}, {{1, 1, 0}, 2, s2},
        {{-1, -1, 0}, 2, s2}}},
      {"P 1 2/m 1", false, centric}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.symbol) + (c.friedel ? " with" : " without") + " the Friedel flag");
    const auto group = reflection_reference::built(c.symbol);
    auto walked = entries(20);
    const int n = zru::hkl_uni_reflect(orthogonal_cell(2, 2, 2), group, c.friedel, 0.0f, 0.4f, "S", walked,
                                       {.keep_order = true});
    expect_entries(walked, n, c.expected);
    // Sorted: the same entries in ascending sin(theta)/lambda.
    auto sorted = entries(20);
    // The same count is required before the loops below read n entries of both lists.
    ASSERT_EQ(zru::hkl_uni_reflect(orthogonal_cell(2, 2, 2), group, c.friedel, 0.0f, 0.4f, "S", sorted), n);
    // Just the ascending order is tested, not the exact sequence: many entries share s = 0.25 or
    // 0.353553, and the order among equals is left open.
    for (int i = 1; i < n; ++i) EXPECT_LE(sorted[i - 1].S, sorted[i].S) << "entry " << i;
    // A multiset keeps repeats, so an entry lost or doubled by the sort shows as a difference, as
    // does a multiplicity that parted from its indices.
    std::multiset<std::pair<Vec3<int>, int>> walked_set, sorted_set;
    for (int i = 0; i < n; ++i) {
      walked_set.insert({walked[i].H, walked[i].Mult});
      sorted_set.insert({sorted[i].H, sorted[i].Mult});
    }
    EXPECT_EQ(sorted_set, walked_set);
  }
}

// P 2/m 1 1, a = b = c = 2, s <= 0.5: the 32 reflections with 0 < |h| <= 2
// fall into 12 sets under 2/m with unique axis a. The box reads the axis
// letter as stored, so a leading blank walks the box of the other axes while
// the asymmetric unit still takes axis a, and sets are lost.
TEST(UniqueReflections, BoxReadsTheUniqueAxisFromTheSettingTextAsStored) {
  auto group = reflection_reference::built("P 2/M 1 1");
  // The test depends on the stored text being exactly "a", so that the blank added below is the
  // one thing that changes.
  ASSERT_EQ(group.Table_Setting, "a");
  auto list = entries(20);
  // The 12 sets are (1,0,0) and (2,0,0), six pairs with h = 0, and four sets of four with h = 1 or
  // -1: 2 + 2 + 12 + 16 = 32 reflections.
  EXPECT_EQ(zru::hkl_uni_reflect(orthogonal_cell(2, 2, 2), group, true, 0.0f, 0.5f, "S", list), 12);
  group.Table_Setting = " a";
  // The test fixes that sets are lost, not how many.
  EXPECT_LT(zru::hkl_uni_reflect(orthogonal_cell(2, 2, 2), group, true, 0.0f, 0.5f, "S", list), 12);
}

// The two orders differ early: (0,1,0) with s = 0.294118 is third in the walk but fourth once
// sorted, as (1,0,0) and (1,0,1) have smaller s.
TEST(UniqueReflections, SortedByDefaultOrInWalkOrderOnRequest) {
  const auto group = reflection_reference::built("P 2 2 2");
  for (bool keep_order : {false, true}) {
    auto list = entries(20);
    const int n = zru::hkl_uni_reflect(orthogonal_cell(2.2f, 1.7f, 3.0f), group, true, 0.0f, 0.45f, "S", list,
                                       {.keep_order = keep_order});
    SCOPED_TRACE(keep_order ? "walk order" : "sorted");
    expect_entries(list, n, keep_order ? orthorhombic_walk : orthorhombic_sorted);
  }
}

// The cut follows the walk, not s. The four slots take the first four of the walk, (0,0,1),
// (0,0,2), (0,1,0) and (0,1,1), which are then sorted. So (1,0,0) is missing although its s of
// 0.227273 is smaller than three of those kept: a cut list is not the low-angle part of the full
// one.
TEST(UniqueReflections, FullListKeepsTheFirstFoundSortedAndReportsIt) {
  const auto group = reflection_reference::built("P 2 2 2");
  auto list = entries(4);
  // Starts with the opposite of the expected answer, so the check below fails if the generator
  // leaves the flag unwritten.
  bool complete = true;
  const int n = zru::hkl_uni_reflect(orthogonal_cell(2.2f, 1.7f, 3.0f), group, true, 0.0f, 0.45f, "S", list,
                                     {.complete = &complete});
  expect_entries(list, n, {orthorhombic_sorted[0], orthorhombic_sorted[3], orthorhombic_sorted[4],
                           orthorhombic_sorted[5]});
  EXPECT_FALSE(complete);
  EXPECT_TRUE(zru::err_refl);
  EXPECT_EQ(zru::err_refl_mess, "Unique reflections: the list is full at 4 reflections; the range holds more");
}

// Ten reflections in ten slots: the list counts as cut when a further reflection finds no room,
// not when the last slot is taken.
TEST(UniqueReflections, ExactFitIsComplete) {
  const auto group = reflection_reference::built("P 2 2 2");
  auto list = entries(10);
  bool complete = false;
  zru::init_err_refl();
  const int n = zru::hkl_uni_reflect(orthogonal_cell(2.2f, 1.7f, 3.0f), group, true, 0.0f, 0.45f, "S", list,
                                     {.complete = &complete});
  EXPECT_EQ(n, 10);
  EXPECT_TRUE(complete);
  EXPECT_FALSE(zru::err_refl);
}

// A refused range still leaves defined results: a count of 0, cleared entries and a message with
// the reason. A spacing of 0 has no finite 1/(2d), a negative one has no meaning, and a limit that
// is not a number is refused under either code.
TEST(UniqueReflections, BadLimitsGiveNoReflectionsAndAReason) {
  struct Case {
    float first, second;
    const char* code;
    const char* message;
  };
  const char* no_spacing = "Unique reflections: a spacing limit of 0 or less gives no sin(theta)/lambda range";
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {{0.0f, 2.0f, "R", no_spacing},
                        {-1.0f, 2.0f, "r", no_spacing},
                        {nan, 0.5f, "S", "Unique reflections: a limit of the range is not a number"},
                        {0.1f, nan, "R", "Unique reflections: a limit of the range is not a number"}};
  const auto group = reflection_reference::built("P m -3 m");
  for (const Case& c : cases) {
    auto list = entries(10);
    // A leftover value, to show that the entries are reset even when no reflection is generated.
    list[0].Mult = 5;
    bool complete = false;
    const int n = zru::hkl_uni_reflect(orthogonal_cell(2, 2, 2), group, true, c.first, c.second, c.code, list,
                                       {.complete = &complete});
    EXPECT_EQ(n, 0) << c.message;
    EXPECT_EQ(list[0].Mult, 0);
    // The flag tells whether reflections were left out for lack of room. Nothing was cut here, so
    // it is true beside the error; a caller needs both to judge an empty list.
    EXPECT_TRUE(complete);
    EXPECT_TRUE(zru::err_refl);
    EXPECT_EQ(zru::err_refl_mess, c.message);
  }
  // An unbounded range holds a box too large to walk.
  auto list = entries(10);
  EXPECT_EQ(zru::hkl_uni_reflect(orthogonal_cell(2, 2, 2), group, true, 0.0f, inf, "S", list), 0);
  EXPECT_TRUE(zru::err_refl);
}

// hkl_uni_reflect clears the whole array, not just the part it fills. Each of the six elements
// starts with stale values; after four reflections are found, elements 4 and 5 must read 0 0 0,
// and Kind must be 0 in all six.
TEST(UniqueReflections, ReflectResetsEveryElementOfTheArray) {
  const auto group = reflection_reference::built("P m -3 m");
  std::vector<zru::Reflection_Entry_Type> list(6, zru::Reflection_Entry_Type{{7, 7, 7}, 9, 3.0f, 2});
  const int n = zru::hkl_uni_reflect(orthogonal_cell(2, 2, 2), group, true, 0.0f, 0.5f, "S", list);
  expect_entries(list, n, cubic_four);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(list[i].Kind, 0);
  for (int i = n; i < 6; ++i) EXPECT_EQ(list[i].H, (Vec3<int>{0, 0, 0}));
  // An empty array is accepted and gives a count of 0.
  EXPECT_EQ(zru::hkl_uni_reflect(orthogonal_cell(2, 2, 2), group, true, 0.0f, 0.5f, "S", {}), 0);
}

// Unlike hkl_uni_reflect, this generator leaves alone what the caller stored. In the entries it
// fills, the observed and calculated values stay, and the entries after the last reflection keep
// even their old H and Mult.
TEST(UniqueReflections, ReflectionWritesOnlyIndicesMultiplicityAndSinTheta) {
  const auto group = reflection_reference::built("P m -3 m");
  zru::Reflection_Type filled;
  filled.H = {9, 9, 9};
  filled.Mult = 99;
  filled.Fobs = 10.0f;
  filled.Fc = 9.5f;
  filled.SFobs = 0.5f;
  filled.S = 7.0f;
  filled.Extra = {1, 2, 3, 4, 5, 6};
  std::vector<zru::Reflection_Type> list(6, filled);
  const int n = zru::hkl_uni_reflection(orthogonal_cell(2, 2, 2), group, true, 0.0f, 0.5f, "S", list);
  expect_entries(list, n, cubic_four);
  for (const auto& ref : list) {
    EXPECT_EQ(ref.Fobs, 10.0f);
    EXPECT_EQ(ref.Fc, 9.5f);
    EXPECT_EQ(ref.SFobs, 0.5f);
    EXPECT_EQ(ref.Extra, filled.Extra);
  }
  // Four reflections were found, so elements 4 and 5 are the untouched ones.
  EXPECT_EQ(list[4].H, filled.H);
  EXPECT_EQ(list[5].Mult, 99);
}

TEST(UniqueReflections, RefllistHoldsExactlyTheReflectionsFound) {
  const auto group = reflection_reference::built("P m -3 m");
  zru::Reflection_List_Type list;
  // Begins with 30 entries, more than the capacity of 10 and the 4 reflections found, so the list
  // has to shrink to the count. The Fobs set on the first entry must not survive.
  zru::init_reflist(list, 30);
  list.Refs[0].Fobs = 4.0f;
  zru::hkl_uni_refllist(orthogonal_cell(2, 2, 2), group, true, 0.0f, 0.5f, "S", 10, list);
  EXPECT_EQ(list.NumRef, 4);
  expect_entries(list.Refs, static_cast<int>(list.Refs.size()), cubic_four);
  for (const auto& ref : list.Refs) EXPECT_EQ(ref.Fobs, 0.0f);
}

// A list that held a longer list, its entries filled by the caller, holds
// the new reflections alone, every field but H, Mult and S 0.
TEST(UniqueReflections, RefllistFilledBeforeHoldsOnlyTheNewReflections) {
  const auto group = reflection_reference::built("P m -3 m");
  zru::Reflection_List_Type list;
  // With a = 2, s <= 1 reaches h^2+k^2+l^2 = 16, against 4 for the second call, so the second list
  // is the shorter one.
  zru::hkl_uni_refllist(orthogonal_cell(2, 2, 2), group, true, 0.0f, 1.0f, "S", 100, list);
  // Without a longer first list, the reuse of a larger one would not be tested.
  ASSERT_GT(list.NumRef, 4);
  for (auto& ref : list.Refs) {
    ref.Fobs = 1.0f;
    ref.Fc = 2.0f;
    ref.SFobs = 3.0f;
    ref.Extra = {1, 2, 3, 4, 5, 6};
  }
  zru::hkl_uni_refllist(orthogonal_cell(2, 2, 2), group, true, 0.0f, 0.5f, "S", 10, list);
  EXPECT_EQ(list.NumRef, 4);
  expect_entries(list.Refs, static_cast<int>(list.Refs.size()), cubic_four);
  for (const auto& ref : list.Refs) {
    EXPECT_EQ(ref.Fobs, 0.0f);
    EXPECT_EQ(ref.Fc, 0.0f);
    EXPECT_EQ(ref.SFobs, 0.0f);
    EXPECT_EQ(ref.Extra, (std::array<float, 6>{}));
  }
}

// Threads that build lists at the same time, each many times, get their own
// lists: the generators' working storage is not shared between them.
TEST(UniqueReflections, ListsBuiltInTwoThreadsAtOnceAreTheirOwn) {
  // The two jobs differ in group, cell and limit and give 4 and 10 entries, so data leaking from
  // one walk into the other would disturb an expected list. Each thread writes to its own vector
  // and its own count.
  const auto cubic = reflection_reference::built("P m -3 m");
  const auto orthorhombic = reflection_reference::built("P 2 2 2");
  std::vector<zru::Reflection_Entry_Type> cubic_list = entries(10), orthorhombic_list = entries(20);
  int cubic_count = 0, orthorhombic_count = 0;
  // A single build is short and could finish before the other thread starts; 200 rounds make it
  // likely that the walks overlap.
  auto repeat = [](const std::function<void()>& build) {
    for (int i = 0; i < 200; ++i) build();
  };
  std::thread other([&] {
    repeat([&] {
      cubic_count = zru::hkl_uni_reflect(orthogonal_cell(2, 2, 2), cubic, true, 0.0f, 0.5f, "S", cubic_list);
    });
  });
  repeat([&] {
    orthorhombic_count = zru::hkl_uni_reflect(orthogonal_cell(2.2f, 1.7f, 3.0f), orthorhombic, true, 0.0f, 0.45f,
                                              "S", orthorhombic_list);
  });
  // The join has to come before the checks: until then the other thread may still be writing
  // cubic_list and cubic_count.
  other.join();
  expect_entries(cubic_list, cubic_count, cubic_four);
  expect_entries(orthorhombic_list, orthorhombic_count, orthorhombic_sorted);
}

// A negative capacity is treated as 0, and the message says so: it reads "full at 0" for -3 too.
// The range does hold reflections, so the empty list is reported as cut.
TEST(UniqueReflections, RefllistCapacityOfZeroOrLessHoldsNothing) {
  const auto group = reflection_reference::built("P m -3 m");
  for (int capacity : {0, -3}) {
    zru::Reflection_List_Type list;
    bool complete = true;
    zru::hkl_uni_refllist(orthogonal_cell(2, 2, 2), group, true, 0.0f, 0.5f, "S", capacity, list,
                          {.complete = &complete});
    EXPECT_EQ(list.NumRef, 0) << capacity;
    EXPECT_TRUE(list.Refs.empty());
    EXPECT_FALSE(complete);
    EXPECT_EQ(zru::err_refl_mess, "Unique reflections: the list is full at 0 reflections; the range holds more");
  }
}

// P m -3 m, a = 2, s <= 0.5, without Friedel pairs: the automatic box is
// h, k, l in 0..3. Below it the walk meets representatives as the negatives
// of what it walks; clipped, such a box loses them.
TEST(UniqueReflections, IndexBoxIsClippedUnlessTheSwitchIsGiven) {
  struct Case {
    zru::Index_Box box;
    bool as_given;
    std::vector<Expected> expected;
  };
  // Column 0 of a box is the lower limit of an index and column 1 the upper. `negative` spans h
  // from -3 to -1 and k, l from -3 to 0; `low_h` spans h from -5 to 1 and k, l from -5 to 9.
  zru::Index_Box negative, low_h;
  for (int i = 0; i < 3; ++i) {
    negative(i, 0) = -3;
    negative(i, 1) = i == 0 ? -1 : 0;
    low_h(i, 0) = -5;
    low_h(i, 1) = i == 0 ? 1 : 9;
  }
  const std::vector<Expected> up_to_h1(cubic_four.begin(), cubic_four.begin() + 3);
  // Clipping `negative` to 0..3 leaves no h at all, hence the empty list. Clipping `low_h` leaves
  // h of 0 and 1, which loses (2,0,0). Walked as given, both boxes reach (-2,0,0), whose
  // representative is (2,0,0), and so give all four.
  const Case cases[] = {{negative, true, cubic_four},
                        {negative, false, {}},
                        {low_h, true, cubic_four},
                        {low_h, false, up_to_h1}};
  const auto group = reflection_reference::built("P m -3 m");
  for (const Case& c : cases) {
    auto list = entries(10);
    const int n = zru::hkl_uni_reflect(orthogonal_cell(2, 2, 2), group, false, 0.0f, 0.5f, "S", list,
                                       {.box = &c.box, .box_as_given = c.as_given});
    SCOPED_TRACE(c.as_given ? "box as given" : "box clipped");
    expect_entries(list, n, c.expected);
  }
}

// Too many points, or indices near the end of the int range, walk nothing.
TEST(UniqueReflections, OversizedBoxIsRefused) {
  const int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
  // The two boxes are refused for different reasons. `whole` has 2^32 values on each axis, 2^96
  // points in all, more than a 64-bit count can hold. `edge` has just 8 points, but its upper
  // limit is the largest int, and a counter stepping past it would overflow.
  zru::Index_Box whole, edge;
  for (int i = 0; i < 3; ++i) {
    whole(i, 0) = lowest;
    whole(i, 1) = highest;
    edge(i, 0) = highest - 1;
    edge(i, 1) = highest;
  }
  const auto group = reflection_reference::built("P 1");
  for (const zru::Index_Box* box : {&whole, &edge}) {
    auto list = entries(10);
    // box_as_given is needed here: clipped to the automatic box, such limits would be cut down
    // before they could be refused.
    EXPECT_EQ(zru::hkl_uni_reflect(orthogonal_cell(2, 2, 2), group, true, 0.0f, 0.5f, "S", list,
                                   {.box = box, .box_as_given = true}),
              0);
    EXPECT_TRUE(zru::err_refl);
  }
}

// An earlier failure stays reported: neither the generators nor the estimate
// of the list size clear err_refl on entry.
TEST(UniqueReflections, EarlierFailureOfWriteAsuIsKept) {
  const auto group = reflection_reference::built("P m -3 m");
  const auto cell = orthogonal_cell(2, 2, 2);
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  // The calls have valid arguments, so a failure seen after them is the one set before. The
  // lambdas hold group and cell by reference, and both outlive the loop.
  const Case cases[] = {
      {"hkl_uni_reflect",
       [&] {
         auto list = entries(10);
         zru::hkl_uni_reflect(cell, group, true, 0.0f, 0.5f, "S", list);
       }},
      {"hkl_uni_reflection",
       [&] {
         std::vector<zru::Reflection_Type> list(10);
         zru::hkl_uni_reflection(cell, group, false, 0.0f, 0.5f, "S", list);
       }},
      {"hkl_uni_refllist",
       [&] {
         zru::Reflection_List_Type list;
         zru::hkl_uni_refllist(cell, group, true, 1.0f, 5.0f, "R", 10, list);
       }},
      {"get_maxnumref", [] { zru::get_maxnumref(0.5f, 100.0f, 0.1f, 4); }}};
  zorb_crystallographic_symmetry::Space_Group_Type unknown_laue;
  // A Laue class that write_asu does not recognise, used as a simple way to set err_refl with a
  // known message.
  unknown_laue.Laue_Class = "m3m";
  for (const Case& c : cases) {
    // Cleared and set again in each round, so every call starts from a failure made just before
    // it, not one left by the previous case.
    zru::init_err_refl();
    std::ostringstream out;
    zru::write_asu(unknown_laue, out);
    ASSERT_TRUE(zru::err_refl);
    c.call();
    EXPECT_TRUE(zru::err_refl) << c.name;
    EXPECT_EQ(zru::err_refl_mess, " SpaceGroup Laue Wrong") << c.name;
  }
}

// ---- The reflection report ----

std::vector<std::string> report_lines(const zru::Reflection_List_Type& list,
                                      std::optional<std::string_view> radiation) {
  // Splits the report at its newlines. Blank lines inside it are kept as empty strings, but the
  // newline that ends the last line adds no extra entry, so the tests can count lines exactly.
  std::ostringstream out;
  zru::write_reflist_info(list, out, radiation);
  std::vector<std::string> lines;
  std::istringstream split(out.str());
  for (std::string line; std::getline(split, line);) lines.push_back(line);
  return lines;
}

const char* const column_header =
    "   H   K   L   Mult  SinTh/Lda    |Fobs|      SFobs        |Fc|       Delta";

// The code is matched as all capitals or all small letters: "NUC" and "nuc" give neutrons, while
// "Nuc" and the empty code fall to X-rays. No code at all gives a title without radiation and
// drops the two leading blank lines. The head is therefore seven lines with a code and five
// without, which fixes where the later tests look for the first reflection.
TEST(ReflectionReport, TitleFollowsTheRadiationCode) {
  struct Case {
    std::optional<std::string_view> code;
    std::vector<std::string> head;
  };
  const std::vector<std::string> neutrons = {"", "", "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)",
                                             "    ===================================================", "",
                                             column_header, ""};
  const std::vector<std::string> x_rays = {"", "", "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)",
                                           "    =================================================", "",
                                           column_header, ""};
  const Case cases[] = {
      {"NUC", neutrons}, {"nuc", neutrons}, {"Nuc", x_rays}, {"XRA", x_rays}, {"", x_rays},
      {std::nullopt,
       {"    LIST OF REFLECTIONS AND STRUCTURE FACTORS", "    =================================================", "",
        column_header, ""}}};
  for (const Case& c : cases) {
    const auto lines = report_lines({}, c.code);
    // The slice below would run past the end of a shorter report.
    ASSERT_GE(lines.size(), c.head.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(c.head.size())), c.head)
        << (c.code ? std::string(*c.code) : "no code");
  }
}

TEST(ReflectionReport, ReflectionLineHasItsColumnEnds) {
  zru::Reflection_List_Type list;
  zru::init_reflist(list, 1);
  list.Refs[0].H = {1, -2, 3};
  list.Refs[0].Mult = 4;
  list.Refs[0].S = 0.25f;
  list.Refs[0].Fobs = 10.0f;
  list.Refs[0].SFobs = 0.5f;
  list.Refs[0].Fc = 9.5f;
  const auto lines = report_lines(list, "XRA");
  ASSERT_GE(lines.size(), 8u);
  // Element 7 is the first line after the seven-line head.
  const std::string& line = lines[7];
  // Three indices of width 4, a multiplicity of width 5 and five numbers of width 12 make 12 + 5 +
  // 60 = 77 characters. The last number is Fobs - Fc = 10.0 - 9.5 = 0.5.
  EXPECT_EQ(line, "   1  -2   3    4     0.25000    10.00000     0.50000     9.50000     0.50000");
  EXPECT_EQ(line.size(), 77u);
  // 1-based end columns of the fields.
  for (int end : {4, 8, 12, 17, 29, 41, 53, 65, 77}) {
    // A character at each end column and a blank after it show that the fields are right-aligned,
    // with none shifted by its neighbour.
    EXPECT_NE(line[static_cast<std::size_t>(end - 1)], ' ') << end;
    if (end < 77) {
      EXPECT_EQ(line[static_cast<std::size_t>(end)], ' ') << end;
    }
  }
  const std::vector<std::string> tail(lines.begin() + 8, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{" ", " ", " => Number of Reflections:      1",
                                            " => H_max:    1    K_max:   -2    L_max:    3",
                                            " => H_min:    1    K_min:   -2    L_min:    3", " "}));
}

// With no entry there is no largest or smallest index, so the ranges show asterisks and not a 0
// that could pass for a real index.
TEST(ReflectionReport, EmptyListShowsAsterisksForTheIndexRanges) {
  const auto lines = report_lines({}, std::nullopt);
  const std::vector<std::string> tail(lines.begin() + 5, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{" ", " ", " => Number of Reflections:      0",
                                            " => H_max: ****    K_max: ****    L_max: ****",
                                            " => H_min: ****    K_min: ****    L_min: ****", " "}));
}

// The index ranges cover every entry, also those past NumRef; wide numbers
// overflow into asterisks.
TEST(ReflectionReport, IndexRangesCoverEveryEntryAndWideFieldsOverflow) {
  zru::Reflection_List_Type list;
  zru::init_reflist(list, 3);
  // Entry 0 is the one line written, as NumRef is 1, yet K_max = 7 and H_min come from entry 2.
  // Entry 1 keeps its zeros, which supply L_max = 0.
  list.Refs[0].H = {2, 0, -1};
  list.Refs[0].Mult = 123456;
  list.Refs[0].Fobs = 1.0e9f;
  list.Refs[2].H = {-12345, 7, 0};
  list.NumRef = 1;
  const auto lines = report_lines(list, std::nullopt);
  ASSERT_EQ(lines.size(), 12u);
  // 123456 needs six places in a field of five, and 1.0e9 with five decimals needs 16 in a field
  // of 12. Delta overflows with Fobs, since Fc is 0. Each overflowing field keeps its width, so
  // the columns after it stay in place.
  EXPECT_EQ(lines[5], "   2   0  -1*****     0.00000************     0.00000     0.00000************");
  EXPECT_EQ(lines[9], " => H_max:    2    K_max:    7    L_max:    0");
  EXPECT_EQ(lines[10], " => H_min: ****    K_min:    0    L_min:   -1");
  EXPECT_FALSE(zru::err_refl);
}

// The writer trusts the entries over the count: it stops after the two there are, but prints
// NumRef as stored and reports the conflict.
TEST(ReflectionReport, CountBeyondTheEntriesWritesTheEntriesThereAreAndReportsIt) {
  zru::Reflection_List_Type list;
  zru::init_reflist(list, 2);
  list.NumRef = 5;
  const auto lines = report_lines(list, std::nullopt);
  // Five lines of head, two reflections and six closing lines. The blank at element 7 shows that
  // no third reflection was written.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[7], " ");
  EXPECT_EQ(lines[9], " => Number of Reflections:      5");
  EXPECT_TRUE(zru::err_refl);
  EXPECT_EQ(zru::err_refl_mess, "write_reflist_info: NumRef 5 exceeds the 2 reflections the list holds");
}

}  // namespace
