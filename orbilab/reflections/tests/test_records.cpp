#include <gtest/gtest.h>

#include "orbilab/reflections/reflection_records.hpp"
#include "reflection_reference.hpp"

namespace zru = zorb_reflections_utilities;

// Expected values: the creation state of the records and the documented
// counts of init_reflist.
TEST(Records, InitReflistSetsCountAndCreationValues) {
  zru::Reflection_List_Type list;
  zru::init_reflist(list, 3);
  ASSERT_EQ(list.NumRef, 3);
  ASSERT_EQ(list.Refs.size(), 3u);
  for (const auto& r : list.Refs) {
    EXPECT_EQ(r.H, (zru::Vec3<int>{0, 0, 0}));
    EXPECT_EQ(r.Mult, 0);
    EXPECT_EQ(r.Fobs, 0.0f);
    EXPECT_EQ(r.Fc, 0.0f);
    EXPECT_EQ(r.SFobs, 0.0f);
    for (float v : r.Extra) EXPECT_EQ(v, 0.0f);
  }
}

TEST(Records, InitReflistWithoutOrNonPositiveCountLeavesNoStorage) {
  struct Case { std::optional<int> n; int num_ref; };
  for (const Case c : {Case{std::nullopt, 0}, Case{0, 0}, Case{-2, -2}}) {
    zru::Reflection_List_Type list;
    zru::init_reflist(list, 100);
    list.Refs[7].Fobs = 12.5f;
    zru::init_reflist(list, c.n);
    EXPECT_EQ(list.NumRef, c.num_ref);
    EXPECT_TRUE(list.Refs.empty());
  }
}

TEST(Records, InitErrReflClearsFlagAndMessage) {
  zru::set_err_refl(" SpaceGroup Laue Wrong");
  EXPECT_TRUE(zru::err_refl);
  EXPECT_EQ(zru::err_refl_mess, " SpaceGroup Laue Wrong");
  zru::init_err_refl();
  EXPECT_FALSE(zru::err_refl);
  EXPECT_TRUE(zru::err_refl_mess.empty());
}

// The reference file holds one line per space-group number, each with the 729
// triples of -4..4, and the group of every line builds from its Hall symbol.
TEST(Records, ReferenceDataCoversEveryNumber) {
  const auto& groups = reflection_reference::reference_groups();
  ASSERT_EQ(groups.size(), 230u);
  for (int i = 0; i < 230; ++i) {
    EXPECT_EQ(groups[i].number, i + 1);
    ASSERT_EQ(groups[i].reflections.size(), 729u) << groups[i].number;
    EXPECT_EQ(reflection_reference::built(groups[i].hall).Number, groups[i].number) << groups[i].hall;
  }
  EXPECT_EQ(groups[0].reflections[364].h, (orbilab::Vec3<int>{0, 0, 0}));
}
