#pragma once
// The rotations of the tabulated settings, numbered when the program is
// compiled. Every operator of a tabulated setting has a rotation of the
// cube's holohedry m-3m in cubic axes or of 6/mmm in hexagonal axes: 48 and
// 24 rotations, 8 of them in both. They are numbered, cubic first, and the
// number of the product of any two of one group is found when compiled, so
// that a closure in those axes forms no rotation product.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_crystallographic_symmetry {

using orbilab::Mat3;

namespace detail {

// A matrix whose entries lie in -1..1, as the number (e0 + 1) + 3 (e1 + 1)
// + ... + 3^8 (e8 + 1) of its entries in row order; -1 for any other.
constexpr int unit_entries_code(const Mat3<int>& rot) {
  int code = 0;
  for (std::size_t k = rot.e.size(); k-- > 0;) {
    if (rot.e[k] < -1 || rot.e[k] > 1) return -1;
    code = 3 * code + rot.e[k] + 1;
  }
  return code;
}

inline constexpr int unit_entries_codes = 19683;  // 3^9

// The point group of three generators, closed by appending every new product
// of an element and a generator, the identity first: each element but the
// identity was first met as an earlier element times a generator. The
// elements are told apart by their codes, which takes the compiler fewer
// steps than comparing matrices (it bounds the steps of a constant).
struct Point_Group_Rotations {
  std::array<Mat3<int>, 3> generators{};
  std::array<Mat3<int>, 48> rotations{};
  std::array<int, 48> codes{};
  std::array<int, 48> earlier{};
  std::array<int, 48> generator{};
  int count = 0;

  // The place of the element of this code; count for none.
  constexpr int place_of(int code) const {
    int k = 0;
    while (k < count && codes[static_cast<std::size_t>(k)] != code) ++k;
    return k;
  }
};

constexpr Point_Group_Rotations point_group_of(const std::array<Mat3<int>, 3>& generators) {
  Point_Group_Rotations group;
  group.generators = generators;
  group.rotations[0] = Mat3<int>::identity();
  group.codes[0] = unit_entries_code(group.rotations[0]);
  group.count = 1;
  for (int k = 0; k < group.count; ++k)
    for (std::size_t g = 0; g < generators.size(); ++g) {
      const Mat3<int> product = orbilab::matmul(group.rotations[static_cast<std::size_t>(k)], generators[g]);
      const int code = unit_entries_code(product);
      if (group.place_of(code) < group.count) continue;
      const auto added = static_cast<std::size_t>(group.count++);
      group.rotations[added] = product;
      group.codes[added] = code;
      group.earlier[added] = k;
      group.generator[added] = static_cast<int>(g);
    }
  return group;
}

// m-3m from 4 along z, 3 along [111] and -1; 6/mmm from 6 along z, 2 along
// [110] and -1 (the rows of each matrix are the images of x, y and z).
inline constexpr Point_Group_Rotations cubic_group = point_group_of({{{{0, -1, 0, 1, 0, 0, 0, 0, 1}},
                                                                      {{0, 0, 1, 1, 0, 0, 0, 1, 0}},
                                                                      {{-1, 0, 0, 0, -1, 0, 0, 0, -1}}}});
inline constexpr Point_Group_Rotations hexagonal_group = point_group_of({{{{1, -1, 0, 1, 0, 0, 0, 0, 1}},
                                                                          {{0, 1, 0, 1, 0, 0, 0, 0, -1}},
                                                                          {{-1, 0, 0, 0, -1, 0, 0, 0, -1}}}});
static_assert(cubic_group.count == 48 && hexagonal_group.count == 24);

// Both groups' rotations, each once, cubic first.
struct Tabulated_List {
  std::array<Mat3<int>, 48 + 24> rotations{};
  std::array<int, 48 + 24> codes{};
  int count = 0;
};

inline constexpr Tabulated_List tabulated_list = [] {
  Tabulated_List list;
  for (const Point_Group_Rotations* group : {&cubic_group, &hexagonal_group})
    for (std::size_t k = 0; k < static_cast<std::size_t>(group->count); ++k) {
      const auto first = list.codes.begin();
      if (std::find(first, first + list.count, group->codes[k]) != first + list.count) continue;
      list.rotations[static_cast<std::size_t>(list.count)] = group->rotations[k];
      list.codes[static_cast<std::size_t>(list.count++)] = group->codes[k];
    }
  return list;
}();

// The number of the tabulated rotation of each code, -1 for none.
inline constexpr auto tabulated_number_of_code = [] {
  std::array<std::int8_t, unit_entries_codes> numbers{};
  numbers.fill(-1);
  for (std::size_t n = 0; n < static_cast<std::size_t>(tabulated_list.count); ++n)
    numbers[static_cast<std::size_t>(tabulated_list.codes[n])] = static_cast<std::int8_t>(n);
  return numbers;
}();

}  // namespace detail

inline constexpr int tabulated_count = 48 + 24 - 8;
static_assert(detail::tabulated_list.count == tabulated_count);

// The tabulated rotations by their numbers 0 .. tabulated_count - 1.
inline constexpr std::span<const Mat3<int>> tabulated_rotations =
    std::span(detail::tabulated_list.rotations).first<tabulated_count>();

// The number of rot among the tabulated rotations, -1 for none.
constexpr int tabulated_number(const Mat3<int>& rot) {
  const int code = detail::unit_entries_code(rot);
  return code < 0 ? -1 : detail::tabulated_number_of_code[static_cast<std::size_t>(code)];
}

// The number of the product of tabulated rotations a b where both are of one
// of the two groups; -1 for a cubic rotation by a hexagonal one, whose
// product is formed when it is met. Within a group the products follow from
// those by the generators: b was first met as c g, so that a b = (a c) g.
inline constexpr auto tabulated_products = [] {
  using detail::Point_Group_Rotations;
  std::array<std::array<std::int8_t, tabulated_count>, tabulated_count> products{};
  for (auto& row : products) row.fill(-1);
  for (const Point_Group_Rotations* group : {&detail::cubic_group, &detail::hexagonal_group}) {
    const auto n = static_cast<std::size_t>(group->count);
    // by_generator[a][g]: the place of element a times generator g.
    std::array<std::array<int, 3>, 48> by_generator{};
    for (std::size_t a = 0; a < n; ++a)
      for (std::size_t g = 0; g < 3; ++g)
        by_generator[a][g] =
            group->place_of(detail::unit_entries_code(orbilab::matmul(group->rotations[a], group->generators[g])));
    // number[place]: the tabulated number of the element at that place.
    std::array<std::int8_t, 48> number{};
    for (std::size_t k = 0; k < n; ++k)
      number[k] = detail::tabulated_number_of_code[static_cast<std::size_t>(group->codes[k])];
    for (std::size_t a = 0; a < n; ++a) {
      // The places of a b for the elements b in their order.
      std::array<int, 48> row{};
      row[0] = static_cast<int>(a);
      for (std::size_t b = 1; b < n; ++b)
        row[b] = by_generator[static_cast<std::size_t>(row[static_cast<std::size_t>(group->earlier[b])])]
                             [static_cast<std::size_t>(group->generator[b])];
      auto& products_of_a = products[static_cast<std::size_t>(number[a])];
      for (std::size_t b = 0; b < n; ++b)
        products_of_a[static_cast<std::size_t>(number[b])] = number[static_cast<std::size_t>(row[b])];
    }
  }
  return products;
}();

}  // namespace zorb_crystallographic_symmetry
