#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <set>

#include "orbilab/symmetry/tabulated_rotations.hpp"
#include "settings_reference.hpp"

// The rotations against those of the 612 settings in the cctbx reference
// expansion (tests/data/settings_reference.txt); the products against matrix
// products formed here.

namespace {

using namespace zorb_crystallographic_symmetry;

using Entries = std::array<int, 9>;

Entries entries_of(const Mat3<int>& m) { return m.e; }

// a b, row by column.
Entries product_of(const Entries& a, const Entries& b) {
  Entries p{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t k = 0; k < 3; ++k) p[3 * i + j] += a[3 * i + k] * b[3 * k + j];
  return p;
}

// The place of m in the tabulated list, found by a search of the test's own; -1 for none.
int place_in_list(const Entries& m) {
  for (std::size_t n = 0; n < tabulated_rotations.size(); ++n)
    if (entries_of(tabulated_rotations[n]) == m) return static_cast<int>(n);
  return -1;
}

// The list holds each rotation of the tabulated settings once, and no other;
// each is found by its number, and matrices outside the list are not.
TEST(TabulatedRotations, AreThoseOfTheTabulatedSettings) {
  std::set<Entries> of_settings;
  for (const settings_reference::Row& row : settings_reference::rows())
    for (const settings_reference::Operator_Key& op : row.operators) {
      Entries rotation{};
      std::copy(op.begin(), op.begin() + 9, rotation.begin());
      of_settings.insert(rotation);
    }
  ASSERT_EQ(settings_reference::rows().size(), 612u);

  std::set<Entries> listed;
  for (std::size_t n = 0; n < tabulated_rotations.size(); ++n) {
    listed.insert(entries_of(tabulated_rotations[n]));
    EXPECT_EQ(tabulated_number(tabulated_rotations[n]), static_cast<int>(n));
  }
  EXPECT_EQ(tabulated_rotations.size(), static_cast<std::size_t>(tabulated_count));
  EXPECT_EQ(listed.size(), tabulated_rotations.size()) << "a rotation listed twice";
  EXPECT_EQ(listed, of_settings);

  // A two-fold rotation of other axes (x+y,-y,-z), a matrix of entries within 1 that is no
  // rotation, and one with an entry of 2.
  for (const Entries& other : {Entries{1, 1, 0, 0, -1, 0, 0, 0, -1}, Entries{1, 1, 1, 1, 1, 1, 1, 1, 1},
                               Entries{1, 0, 0, 0, 1, 0, 0, 0, 2}})
    EXPECT_EQ(tabulated_number(Mat3<int>{other}), -1);
}

// Every product of two rotations of one group is the number of their matrix
// product; a cubic rotation by a hexagonal one (neither in the other's group)
// has a product in neither group, and no number.
TEST(TabulatedRotations, ProductsAreTheMatrixProducts) {
  int unnumbered = 0;
  for (std::size_t a = 0; a < tabulated_rotations.size(); ++a)
    for (std::size_t b = 0; b < tabulated_rotations.size(); ++b) {
      const int expected =
          place_in_list(product_of(entries_of(tabulated_rotations[a]), entries_of(tabulated_rotations[b])));
      EXPECT_EQ(tabulated_products[a][b], expected) << a << " " << b;
      unnumbered += expected < 0 ? 1 : 0;
    }
  // 40 rotations of m-3m alone and 16 of 6/mmm alone, in both orders.
  EXPECT_EQ(unnumbered, 2 * 40 * 16);
}

}  // namespace
