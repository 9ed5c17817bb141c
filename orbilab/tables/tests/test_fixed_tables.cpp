/*
 * Checks the fixed tables against literal counts, widths and sample rows, and get_laue_class
 * against expected classes. The tests call no set_ function and change nothing, so they can run in
 * any order. Row counts matter because the space-group settings refer to laue_class and
 * point_group by row index.
 */
#include <gtest/gtest.h>

#include "orbilab/tables/symmetry_tables.hpp"

namespace zst = zorb_symmetry_tables;

// Row counts and field widths of the tables.
TEST(FixedTables, RowCountsAndWidths) {
  EXPECT_EQ(zst::sys_cry.size(), 7u);
  EXPECT_EQ(zst::point_group.size(), 42u);
  EXPECT_EQ(zst::laue_class.size(), 16u);
  EXPECT_EQ(zst::latt.size(), 8u);
  EXPECT_EQ(zst::it_generator_entries.size(), 230u);
  for (auto t : zst::sys_cry) EXPECT_LE(t.size(), 12u);
  for (auto t : zst::point_group) EXPECT_LE(t.size(), 5u);
  for (auto t : zst::laue_class) EXPECT_LE(t.size(), 5u);
  for (auto t : zst::latt) EXPECT_LE(t.size(), 51u);
  // Both rows fill the 51-character limit exactly, so a lost character fails here although it
  // would pass the upper bound above.
  EXPECT_EQ(zst::latt[6].size(), 51u);
  EXPECT_EQ(zst::latt[7].size(), 51u);
  EXPECT_EQ(zst::latt[0], "  P: { 000 }");
  EXPECT_EQ(zst::sys_cry[2], "Orthorhombic");
  EXPECT_EQ(zst::point_group[41], "-3m1");
  EXPECT_EQ(zst::laue_class[6], "-3m R");
}

// Centring vectors as listed with the tables; thirds are the nearest floats.
TEST(FixedTables, CentringVectors) {
  EXPECT_EQ(zst::ltr_a.size(), 2u);
  EXPECT_EQ(zst::ltr_b.size(), 2u);
  EXPECT_EQ(zst::ltr_c.size(), 2u);
  EXPECT_EQ(zst::ltr_i.size(), 2u);
  EXPECT_EQ(zst::ltr_r.size(), 3u);
  EXPECT_EQ(zst::ltr_f.size(), 4u);
  EXPECT_EQ(zst::ltr_a[1], (orbilab::Vec3<float>{0.0f, 0.5f, 0.5f}));
  EXPECT_EQ(zst::ltr_b[1], (orbilab::Vec3<float>{0.5f, 0.0f, 0.5f}));
  EXPECT_EQ(zst::ltr_c[1], (orbilab::Vec3<float>{0.5f, 0.5f, 0.0f}));
  EXPECT_EQ(zst::ltr_i[1], (orbilab::Vec3<float>{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(zst::ltr_f[3], (orbilab::Vec3<float>{0.5f, 0.5f, 0.0f}));
  // Exact comparison works because the literal rounds to the same float as 2/3.
  EXPECT_EQ(zst::ltr_r[1][0], 0.666666686535f);
  EXPECT_EQ(zst::ltr_r[1][1], 0.333333343267f);
  for (const auto* table : {&zst::ltr_a, &zst::ltr_b, &zst::ltr_c, &zst::ltr_i}) {
    EXPECT_EQ((*table)[0], (orbilab::Vec3<float>{}));
  }
}

// Expected classes: the Laue class of each range of space-group numbers, and its edge cases.
TEST(FixedTables, LaueClassOfNumber) {
  struct Case {
    int number;
    const char* expected;
  };
  // Trigonal numbers need more than one cut: 149 is -31m and 150 is -3m1, then 157 is -31m and 161
  // is -3m1 again. The cases 0, -1 and 231 give "-1", the same text as groups 1 and 2, so the
  // result alone does not tell a caller that a number was out of range.
  const Case cases[] = {{149, "-31m"}, {162, "-31m"}, {150, "-3m1"}, {155, "-3m1"}, {166, "-3m1"},
                        {146, "-3"},   {148, "-3"},   {15, "2/m"},   {16, "mmm"},   {2, "-1"},
                        {0, "-1"},     {-1, "-1"},    {231, "-1"},   {1, "-1"},     {88, "4/m"},
                        {142, "4/mmm"}, {157, "-31m"}, {161, "-3m1"}, {163, "-31m"}, {167, "-3m1"},
                        {176, "6/m"},  {194, "6/mmm"}, {206, "m-3"}, {207, "m-3m"}, {230, "m-3m"}};
  for (const auto& c : cases) EXPECT_EQ(zst::get_laue_class(c.number), c.expected) << c.number;
}
