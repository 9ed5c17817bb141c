#pragma once
// The orbit of a site under a space group, split into the orbits of a subgroup
// (the little group of a propagation vector in the representation analysis).

#include <span>
#include <vector>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

struct Suborbits {
  std::vector<Vec3<float>> points;   // points[0] is the position as given
  std::vector<int> sub_orbit;        // 1, 2, ... per point; 0 = none assigned
};

// op_list: 0-based operator indices of the subgroup (its first Multiplicity
// entries are read). points are compared modulo the group's lattice, or
// integers only with primitive; no_reduction keeps images out of [0, 1).
// Uses the current epss. Clears err_symm; an index outside the group raises it
// and leaves every sub-orbit number 0.
Suborbits get_suborbits(const Vec3<float>& position, const Space_Group_Type& sp_group,
                        std::span<const int> op_list, bool primitive = false, bool no_reduction = false);

}  // namespace zorb_crystallographic_symmetry
