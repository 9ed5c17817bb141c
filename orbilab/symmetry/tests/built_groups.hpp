#pragma once
// Helpers of the orbit, sub-orbit and subgroup tests: a group built from its
// symbol, and points compared component by component.

#include <gtest/gtest.h>

#include <string>

#include "orbilab/symmetry/space_group_builder.hpp"

namespace built_groups {

namespace zcs = zorb_crystallographic_symmetry;

inline zcs::Space_Group_Type built(const std::string& symbol) {
  zcs::Space_Group_Type group;
  zcs::set_spacegroup(symbol, group);
  EXPECT_FALSE(zcs::err_symm) << symbol << ": " << zcs::err_symm_mess;
  return group;
}

inline void expect_point(const zcs::Vec3<float>& actual, const zcs::Vec3<float>& expected) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

}  // namespace built_groups
