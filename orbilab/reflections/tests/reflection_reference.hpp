#pragma once
// Helpers of the reflection tests: groups built from their symbols and the
// reference absences and multiplicities of h, k, l in -4..4 for the 230
// standard settings (tests/data/reflection_reference.txt, made with cctbx).

#include <string>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace reflection_reference {

struct Reference_Reflection {
  orbilab::Vec3<int> h{};
  bool absent = false;
  bool centric = false;      // -h is an image of h under the point group
  int mult_friedel = 0;      // h and -h equivalent
  int mult_anomalous = 0;    // h and -h apart
};

struct Reference_Group {
  int position = 0;          // 1-based row of the settings table
  int number = 0;
  std::string hall;
  std::vector<Reference_Reflection> reflections;   // 729 triples, h outermost, l innermost
};

// The 230 standard settings, read once.
const std::vector<Reference_Group>& reference_groups();

// A group built by set_spacegroup from a number, symbol or Hall symbol; a
// failed build fails the calling test.
zorb_crystallographic_symmetry::Space_Group_Type built(const std::string& symbol);

}  // namespace reflection_reference
