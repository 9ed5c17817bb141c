#pragma once
// A unit cell from its six parameters, for the reflection tests and the
// reflection benchmarks alike.

#include <cmath>
#include <numbers>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/mathematics/three_vectors.hpp"
#include "orbilab/reflections/reflection_records.hpp"

namespace reflection_reference {

struct Cell_Parameters {
  double a, b, c;             // Angstrom
  double alpha, beta, gamma;  // degrees
};

struct Cell_Cosines {
  double alpha, beta, gamma;
};

inline Cell_Cosines cosines_of(const Cell_Parameters& p) {
  const auto cosine = [](double degrees) { return std::cos(degrees * std::numbers::pi / 180.0); };
  return {cosine(p.alpha), cosine(p.beta), cosine(p.gamma)};
}

// Lengths and reciprocal metric G* = G^-1 of the cell, G(i, j) = a_i . a_j
// (Frac_To_Cart left zero).
inline zorb_reflections_utilities::Unit_Cell_Type cell_of(const Cell_Parameters& p) {
  const Cell_Cosines c = cosines_of(p);
  const orbilab::Mat3<double> g{{p.a * p.a, p.a * p.b * c.gamma, p.a * p.c * c.beta, p.a * p.b * c.gamma, p.b * p.b,
                                 p.b * p.c * c.alpha, p.a * p.c * c.beta, p.b * p.c * c.alpha, p.c * p.c}};
  const orbilab::Mat3<double> g_star = zorb_math_3d::invert_dp(g);
  zorb_reflections_utilities::Unit_Cell_Type cell;
  cell.Lengths = {static_cast<float>(p.a), static_cast<float>(p.b), static_cast<float>(p.c)};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) cell.Recip_Metric(i, j) = static_cast<float>(g_star(i, j));
  return cell;
}

inline float cell_volume(const Cell_Parameters& p) {
  const Cell_Cosines c = cosines_of(p);
  return static_cast<float>(p.a * p.b * p.c *
                            std::sqrt(1 - c.alpha * c.alpha - c.beta * c.beta - c.gamma * c.gamma +
                                      2 * c.alpha * c.beta * c.gamma));
}

}  // namespace reflection_reference
