// Every tabulated asymmetric-unit box holds an asymmetric unit: each orbit of a
// sample of points, made with the operators of settings_reference.txt (cctbx,
// from each row's Hall symbol), has an image in the closed box.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/tables/symmetry_tables.hpp"
#include "settings_reference.hpp"

namespace tab = zorb_symmetry_tables;

namespace {

// Points in units of 1/312 of the cell edges: 312 = 24 * 13, so images of
// points, operator translations and box bounds (24ths) are exact integers and
// the closed box needs no tolerance.
constexpr int kSteps = 312;
constexpr int kPerTwentyFourth = kSteps / 24;

using Point = std::array<int, 3>;

// A grid in steps of 1/13, out of step with the 24ths of the box edges, and
// pseudo-random points.
std::vector<Point> sample_points() {
  std::vector<Point> points;
  for (int i = 0; i < 13; ++i)
    for (int j = 0; j < 13; ++j)
      for (int k = 0; k < 13; ++k) points.push_back({24 * i + 5, 24 * j + 7, 24 * k + 11});
  unsigned state = 12345u;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % kSteps);
  };
  for (int n = 0; n < 200; ++n) points.push_back({next(), next(), next()});
  return points;
}

// The lattice translate of v that lies in [lo, hi] along one axis, if any:
// the least value >= lo is the only candidate.
bool translate_lies_in(int v, int lo, int hi) {
  const int reduced = ((v - lo) % kSteps + kSteps) % kSteps;
  return lo + reduced <= hi;
}

// Raw pointers keep the sweep cheap where the test program is built without
// optimisation.
bool has_image_in_box(const Point& point, const std::vector<settings_reference::Operator_Key>& ops,
                      const std::array<int, 6>& box_in_24ths) {
  const int* x = point.data();
  int box[6];
  for (int i = 0; i < 6; ++i) box[i] = box_in_24ths[static_cast<std::size_t>(i)] * kPerTwentyFourth;
  for (const auto& op : ops) {
    const int* m = op.data();
    bool inside = true;
    for (int i = 0; i < 3 && inside; ++i) {
      const int* r = m + 3 * i;
      const int image = r[0] * x[0] + r[1] * x[1] + r[2] * x[2] + m[9 + i] * kPerTwentyFourth;
      inside = translate_lies_in(image, box[i], box[i + 3]);
    }
    if (inside) return true;
  }
  return false;
}

}  // namespace

TEST(AsymmetricUnitBoxes, EveryOrbitHasAnImageInTheBoxOfEverySetting) {
  tab::set_spgr_info();
  const auto& reference = settings_reference::rows();
  ASSERT_EQ(reference.size(), tab::spgr_info.size());
  const std::vector<Point> points = sample_points();
  for (const auto& ref : reference) {
    const tab::Spgr_Info_Type& row = tab::spgr_info[static_cast<std::size_t>(ref.position - 1)];
    ASSERT_EQ(ref.hall, row.hall_symbol) << "position " << ref.position;
    int missing = 0;
    const Point* example = nullptr;
    for (const Point& x : points) {
      if (has_image_in_box(x, ref.operators, row.asu_box)) continue;
      if (missing++ == 0) example = &x;
    }
    if (missing == 0) continue;
    std::ostringstream box;
    for (int b : row.asu_box) box << ' ' << b;
    ADD_FAILURE() << "position " << ref.position << " " << row.hm_symbol << " box" << box.str() << ": "
                  << missing << " of " << points.size() << " orbits have no image, e.g. ("
                  << (*example)[0] << ", " << (*example)[1] << ", " << (*example)[2] << ")/" << kSteps;
  }
  tab::remove_spgr_info();
}
