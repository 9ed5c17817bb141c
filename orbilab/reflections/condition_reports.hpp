#pragma once
// Reflection-condition reports: the integral conditions of a centred lattice,
// the zonal conditions of glide planes and the serial conditions of screw
// axes that a space group produces, found by testing which reflections of a
// fixed index range its operators make absent (hkl_absenti).
//
// A report given no stream runs its tests and writes nothing. The reports read
// hkl_ref_conditions: a direct caller runs init_ref_cond first, the two search
// procedures see to it themselves.

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_reflections_utilities {

using zorb_crystallographic_symmetry::Space_Group_Type;

inline constexpr int num_ref_conditions = 58;
inline constexpr int ref_condition_width = 80;

// Row r (1-based) at index r-1, blank-padded to 80 characters: rows 1-6
// integral, 7-39 zonal, 40-58 serial. Empty until init_ref_cond runs.
inline std::array<std::string, num_ref_conditions> hkl_ref_conditions{};
// Set by the search procedures once they have filled the table.
inline bool hkl_ref_cond_ini = false;

void init_ref_cond();

// Rows 1-6 over -6 <= h, k, l <= 6.
void integral_conditions(const Space_Group_Type& spacegroup, std::ostream* out = nullptr);
// Rows 7-39, each on its zone, guarded by the crystal system and lattice family.
void glide_planes_conditions(const Space_Group_Type& spacegroup, std::ostream* out = nullptr);
// Rows 40-58 on the three axes, guarded by crystal system, lattice family and Laue class.
void screw_axis_conditions(const Space_Group_Type& spacegroup, std::ostream* out = nullptr);

// The three reports, in this order, to the stream.
void search_extinctions_iunit(const Space_Group_Type& spacegroup, std::ostream& out);
// The three reports as lines: each cut to 132 characters, trailing blanks removed.
std::vector<std::string> search_extinctions_file(const Space_Group_Type& spacegroup);

}  // namespace zorb_reflections_utilities
