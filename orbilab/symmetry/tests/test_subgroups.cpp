/*
 * Tests the search for translationengleiche subgroups, the intersection of groups and the
 * multiplication tables of their operators, on groups built from Hall symbols. Subgroups are
 * written into a store whose size is the caller's limit, and operator texts are sorted before
 * comparison so that groups compare as sets. The tests share the global error state err_symm and
 * err_symm_mess: a successful subgroup search clears it, but a successful table leaves it alone,
 * so the table tests reset it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orbilab/symmetry/subgroups.hpp"
#include "orbilab/symmetry/tests/built_groups.hpp"

namespace zcs = zorb_crystallographic_symmetry;
using built_groups::built;

namespace {

// Takes just the first Multiplicity texts, so the record must hold at least that many.
std::vector<std::string> sorted_texts(const zcs::Space_Group_Type& group) {
  std::vector<std::string> texts(group.Operator_Texts.begin(), group.Operator_Texts.begin() + group.Multiplicity);
  std::sort(texts.begin(), texts.end());
  return texts;
}

// The store must have its full size before the call, since the search fills existing entries and
// returns how many it used; the rest are then cut off. Capacity has to exceed the number of
// subgroups, because a store that fits exactly is reported as full. A null membership asks for no
// table.
std::vector<zcs::Space_Group_Type> t_subgroups(const zcs::Space_Group_Type& group, std::size_t capacity,
                                               std::vector<std::vector<bool>>* membership = nullptr) {
  std::vector<zcs::Space_Group_Type> store(capacity);
  const int count = zcs::get_t_subgroups(group, store, membership);
  store.resize(static_cast<std::size_t>(count));
  return store;
}

}  // namespace

// Orders of all translationengleiche subgroups, found exhaustively with cctbx
// by tools/make_orbit_reference.py.
TEST(Subgroups, OrdersMatchTheReference) {
  struct Case {
    const char* hall;
    std::vector<int> orders;
  };
  // Orders count the centring copies, so -C 2yc starts at 2 where -P 2y starts at 1. The lists run
  // from the bare lattice to the group itself. Glides and screws do not change them: -P 2ac 2n has
  // the same 16 orders as -P 2 2.
  const std::vector<Case> cases{
      {"P 1", {1}},
      {"-P 1", {1, 2}},
      {"-P 2y", {1, 2, 2, 2, 4}},
      {"-C 2yc", {2, 4, 4, 4, 8}},
      {"-P 2 2", {1, 2, 2, 2, 2, 2, 2, 2, 4, 4, 4, 4, 4, 4, 4, 8}},
      {"-P 2ac 2n", {1, 2, 2, 2, 2, 2, 2, 2, 4, 4, 4, 4, 4, 4, 4, 8}},
      {"-P 4 2", {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 8, 8, 8, 8, 8, 8, 8, 16}},
      {"-I 4bd 2", {2,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  8,  8,  8,  8,  8, 8,
                    8,  8,  8,  8,  8,  8,  8,  8,  8,  16, 16, 16, 16, 16, 16, 16, 32}},
      {"-P 6 2", {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 4, 4,  4,  4,  4,  4,  4,  4,  4,  4,
                  4, 4, 4, 4, 4, 4, 4, 4, 4, 6, 6, 6, 6, 6, 6, 6, 8, 8, 8, 12, 12, 12, 12, 12, 12, 12, 24}},
      {"-R 3 2\"", {3, 6, 6, 6, 6, 6, 6, 6, 9, 12, 12, 12, 18, 18, 18, 36}},
      {"-P 4 2 3", {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3,
                    4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
                    4, 4, 4, 4, 4, 4, 4, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 8, 8, 8, 8, 8,
                    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 12, 12, 12, 12, 12, 16, 16, 16, 24, 24,
                    24, 48}},
  };
  for (const Case& c : cases) {
    const zcs::Space_Group_Type group = built(c.hall);
    // 200 is more than the longest list above needs, so the search cannot stop early.
    const std::vector<zcs::Space_Group_Type> subs = t_subgroups(group, 200);
    std::vector<int> orders;
    for (const zcs::Space_Group_Type& s : subs) {
      orders.push_back(s.Multiplicity);
      EXPECT_EQ(s.Num_Centring, group.Num_Centring) << c.hall << " keeps its lattice";
    }
    std::sort(orders.begin(), orders.end());
    EXPECT_EQ(orders, c.orders) << c.hall;
  }
}

// The documented order for P2/m (operators 1, 2, -1, m): P1, P-1, P2, P2/m, Pm.
TEST(Subgroups, MonoclinicSubgroupsInOrder) {
  const zcs::Space_Group_Type group = built("-P 2y");
  std::vector<std::vector<bool>> membership;
  const std::vector<zcs::Space_Group_Type> subs = t_subgroups(group, 10, &membership);
  const std::vector<std::vector<std::string>> expected{
      {"x,y,z"},
      {"-x,-y,-z", "x,y,z"},
      {"-x,y,-z", "x,y,z"},
      {"-x,-y,-z", "-x,y,-z", "x,-y,z", "x,y,z"},
      {"x,-y,z", "x,y,z"},
  };
  ASSERT_EQ(subs.size(), expected.size());
  for (std::size_t k = 0; k < subs.size(); ++k) EXPECT_EQ(sorted_texts(subs[k]), expected[k]) << k;
  EXPECT_FALSE(zcs::err_symm);
  // One row per operator of the group, one column per subgroup, in the order found. Row 1 is the
  // twofold axis, present in columns 2 (P2) and 3 (P2/m); the identity in row 0 is in all five.
  const std::vector<std::vector<bool>> table{
      {true, true, true, true, true},
      {false, false, true, true, false},
      {false, true, false, true, false},
      {false, false, false, true, true},
  };
  EXPECT_EQ(membership, table);
}

// Every operator of a subgroup is found in its membership column, whatever order
// the subgroup lists its operators in.
TEST(Subgroups, MembershipCountsEveryOperator) {
  const zcs::Space_Group_Type group = built("-P 4 2");
  std::vector<std::vector<bool>> membership;
  const std::vector<zcs::Space_Group_Type> subs = t_subgroups(group, 64, &membership);
  ASSERT_EQ(membership.size(), 16u);
  for (std::size_t k = 0; k < subs.size(); ++k) {
    int members = 0;
    // Adds up column k over the 16 operators; a subgroup operator that was not matched to the
    // group would leave the sum below its multiplicity.
    for (const std::vector<bool>& row : membership) members += row[k] ? 1 : 0;
    EXPECT_EQ(members, subs[k].Multiplicity) << "subgroup " << k;
  }
}

TEST(Subgroups, StoreThatRunsFull) {
  const zcs::Space_Group_Type group = built("-P 2y");
  // A recognisable old value, so that a failed search can be seen to leave the caller's table
  // alone.
  std::vector<std::vector<bool>> membership{{true}};
  // With room for five, the inversion variant of the fifth still finds the store full.
  for (const std::size_t capacity : {0u, 1u, 3u, 5u}) {
    std::vector<zcs::Space_Group_Type> store(capacity);
    // The subgroups found before the store ran out are kept and counted.
    EXPECT_EQ(zcs::get_t_subgroups(group, store, &membership), static_cast<int>(capacity));
    EXPECT_TRUE(zcs::err_symm) << capacity;
    EXPECT_EQ(zcs::err_symm_mess, " No room for more subgroups of P 1 2/m 1: the search was stopped");
    EXPECT_EQ(membership, std::vector<std::vector<bool>>{{true}}) << "left untouched";
  }
  // One entry more than the five subgroups, the smallest store that lets the search finish. Its
  // success must also clear the error left by the loop.
  std::vector<zcs::Space_Group_Type> roomy(6);
  EXPECT_EQ(zcs::get_t_subgroups(group, roomy, &membership), 5);
  EXPECT_EQ(roomy[5].Multiplicity, 0) << "the free entry holds no rejected candidate";
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_EQ(membership.size(), 4u);
}

TEST(Subgroups, IntersectionOfGroups) {
  const zcs::Space_Group_Type p2m_b = built("-P 2y");
  const zcs::Space_Group_Type p2m_c = built("-P 2");
  const zcs::Space_Group_Type pmmm = built("-P 2 2");
  const zcs::Space_Group_Type p1 = built("P 1");
  struct Case {
    std::vector<zcs::Space_Group_Type> groups;
    std::vector<std::string> texts;
  };
  // The two settings of P2/m have their axes along b and c, so they share only the identity and
  // the inversion. P m m m contains both and removes nothing.
  const std::vector<Case> cases{
      {{p2m_b}, sorted_texts(p2m_b)},
      {{pmmm, p2m_b}, sorted_texts(p2m_b)},
      {{p2m_b, p2m_c}, {"-x,-y,-z", "x,y,z"}},
      {{pmmm, p2m_c, p2m_b}, {"-x,-y,-z", "x,y,z"}},
      {{pmmm, p1}, {"x,y,z"}},
  };
  for (const Case& c : cases) {
    zcs::Space_Group_Type intersection;
    zcs::set_intersection_spg(c.groups, intersection);
    EXPECT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
    EXPECT_EQ(sorted_texts(intersection), c.texts) << c.groups.size() << " groups";
  }
  // Starts from a filled record, so a multiplicity of 0 shows that the failed call emptied it.
  zcs::Space_Group_Type intersection = pmmm;
  zcs::set_intersection_spg({}, intersection);
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_EQ(zcs::err_symm_mess, " No space group given for the intersection");
  EXPECT_EQ(intersection.Multiplicity, 0);
}

namespace {

// Entry (i, j) is the index of operator i times operator j. With the identity at index 0, the
// first row and column must count upwards, and in a closed group each row and column holds every
// index once. A -1 for a missing product fails the sorted comparison.
void expect_latin_square(const orbilab::Matrix<int>& table) {
  const int size = table.rows();
  for (int i = 0; i < size; ++i) {
    EXPECT_EQ(table(0, i), i);
    EXPECT_EQ(table(i, 0), i);
    std::vector<int> row, column;
    for (int j = 0; j < size; ++j) {
      row.push_back(table(i, j));
      column.push_back(table(j, i));
    }
    std::sort(row.begin(), row.end());
    std::sort(column.begin(), column.end());
    for (int j = 0; j < size; ++j) {
      EXPECT_EQ(row[static_cast<std::size_t>(j)], j) << "row " << i;
      EXPECT_EQ(column[static_cast<std::size_t>(j)], j) << "column " << i;
    }
  }
}

}  // namespace

TEST(Subgroups, MultiplicationTables) {
  zcs::init_err_symm();
  orbilab::Matrix<int> table;
  const zcs::Space_Group_Type p2m = built("-P 2y");
  zcs::set_spg_mult_table(p2m, table);
  ASSERT_EQ(table.rows(), 4);
  expect_latin_square(table);
  EXPECT_EQ(table(1, 1), 0);  // 2 * 2 = 1
  EXPECT_EQ(table(1, 2), 3);  // 2 * -1 = m
  EXPECT_EQ(table(3, 2), 1);  // m * -1 = 2

  const zcs::Space_Group_Type c2c = built("-C 2yc");
  // Without the last argument the table covers the 4 operators free of centring; with true it
  // covers all 8.
  zcs::set_spg_mult_table(c2c, table);
  ASSERT_EQ(table.rows(), 4);
  expect_latin_square(table);
  zcs::set_spg_mult_table(c2c, table, true);
  ASSERT_EQ(table.rows(), 8);
  expect_latin_square(table);
  EXPECT_EQ(table(4, 1), 5);  // the centring times 2 is the centred copy of 2
  EXPECT_FALSE(zcs::err_symm);

  zcs::set_err_symm(" earlier failure");
  zcs::set_spg_mult_table(p2m, table);
  EXPECT_EQ(zcs::err_symm_mess, " earlier failure") << "success leaves the state as it was";
}

TEST(Subgroups, MultiplicationTableOfAnOpenList) {
  zcs::init_err_symm();
  zcs::Space_Group_Type open = built("-P 2y");
  open.Operators[1].Translation = {0.f, 0.25f, 0.f};  // 2 * 2 is then a quarter translation
  orbilab::Matrix<int> table;
  zcs::set_spg_mult_table(open, table);
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_EQ(zcs::err_symm_mess, " Problems constructing the multiplication Table of the space group: P 1 2/m 1");
  ASSERT_EQ(table.rows(), 4);
  EXPECT_EQ(table(0, 0), 0);
  EXPECT_EQ(table(1, 0), 1);
  EXPECT_EQ(table(1, 1), -1);
  // Applying -x,y+1/4,-z twice gives x,y+1/2,z, which is not in the list, so entry (1, 1) stays
  // -1. The mirror times itself is the identity and would be found, so -1 here shows that filling
  // stopped at the first missing product.
  EXPECT_EQ(table(3, 3), -1);
}

TEST(Subgroups, MultiplicationTableOfAnUnbuiltRecord) {
  zcs::init_err_symm();
  // Starts with a size and contents of its own, so the 0 rows must come from the call.
  orbilab::Matrix<int> table(2, 2, 7);
  zcs::set_spg_mult_table(zcs::Space_Group_Type{}, table, true);
  EXPECT_EQ(table.rows(), 0);
  zcs::Space_Group_Type overstated = built("-P 1");
  // The counts claim far more operators than the two P -1 holds; the table must follow the
  // operators present, without raising an error.
  overstated.Multiplicity = 192;
  overstated.Reduced_Ops = 96;
  zcs::set_spg_mult_table(overstated, table);
  EXPECT_EQ(table.rows(), 2);
  EXPECT_FALSE(zcs::err_symm);
}
