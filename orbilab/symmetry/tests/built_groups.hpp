#pragma once
// Helpers of the symmetry tests: a group built from its symbol, the rotation
// of a coordinate triplet, and points compared component by component.

#include <gtest/gtest.h>

#include <string>

#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"

namespace built_groups {

namespace zcs = zorb_crystallographic_symmetry;

inline zcs::Space_Group_Type built(const std::string& symbol) {
  zcs::Space_Group_Type group;
  zcs::set_spacegroup(symbol, group);
  EXPECT_FALSE(zcs::err_symm) << symbol << ": " << zcs::err_symm_mess;
  return group;
}

inline zcs::Mat3<int> rotation_of(const std::string& triplet) {
  zcs::Mat3<int> rot{};
  zcs::read_xsym(triplet, 0, rot);
  return rot;
}

inline void expect_point(const zcs::Vec3<float>& actual, const zcs::Vec3<float>& expected) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

}  // namespace built_groups
