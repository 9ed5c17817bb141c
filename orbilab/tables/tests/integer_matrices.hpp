#pragma once
// Integer 3x3 matrix product shared by the operation and setting-change checks.

#include "orbilab/tables/symmetry_tables.hpp"

inline zorb_symmetry_tables::Mat3i product(const zorb_symmetry_tables::Mat3i& a,
                                           const zorb_symmetry_tables::Mat3i& b) {
  zorb_symmetry_tables::Mat3i c{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      for (std::size_t k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    }
  }
  return c;
}
