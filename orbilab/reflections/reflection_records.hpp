#pragma once
// Module zorb_reflections_utilities: the reflection records, the cell metrics
// the reflection procedures read, the module's index tolerance and its error
// flag.
//
// A reflection h = (h, k, l) is carried by a rotation R as a row vector, h·R,
// and its phase under an operator (R, t) is h·t, in cycles.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_reflections_utilities {

using orbilab::Mat3;
using orbilab::Vec3;

// Two real index triples are equal, and a phase is integral, within this.
inline constexpr float hkl_tolerance = 0.0002f;

struct Reflection_Type {
  Vec3<int> H{};
  int Mult = 0;
  float Fobs = 0.0f;    // observed structure-factor modulus
  float Fc = 0.0f;      // calculated modulus
  float SFobs = 0.0f;   // standard uncertainty of Fobs
  float S = 0.0f;       // sin(theta)/lambda, written by every builder
  // Values that callers keep with the reflection; the module never reads them.
  std::array<float, 6> Extra{};
};

struct Reflection_List_Type {
  int NumRef = 0;
  std::vector<Reflection_Type> Refs;
};

// One generated reflection of the list builders.
struct Reflection_Entry_Type {
  Vec3<int> H{};
  int Mult = 0;
  float S = 0.0f;
  int Kind = 0;   // 0 nuclear, 1 magnetic only (nuclear part absent), 2 nuclear and magnetic
};

// An index box: Box(i, 0) the lowest and Box(i, 1) the highest value of index i.
using Index_Box = orbilab::FixedMatrix<int, 3, 2>;

// The cell metrics that the reflection procedures read; callers fill them.
struct Unit_Cell_Type {
  Vec3<float> Lengths{};
  Mat3<float> Recip_Metric{};   // G*(i, j) = a*_i . a*_j
  Mat3<float> Frac_To_Cart{};   // column j: Cartesian components of the j-th cell vector
};

// ---- Module state (one instance per process; the system is single-threaded) ----

extern bool err_refl;
extern std::string err_refl_mess;  // empty = the blank message

void init_err_refl();
// Raises err_refl with its message (cut to 150 characters).
void set_err_refl(std::string_view message);

// Empties the list; with a count n > 0 it then holds n reflections in their
// creation state. A count of 0 or less leaves no reflections and NumRef = n.
void init_reflist(Reflection_List_Type& list, std::optional<int> n = std::nullopt);

}  // namespace zorb_reflections_utilities
