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
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_reflections_utilities {

using orbilab::Vec3;
using zorb_crystallographic_symmetry::Space_Group_Type;

inline constexpr int num_ref_conditions = 58;
inline constexpr int ref_condition_width = 80;

// Row r (1-based) at index r-1, blank-padded to 80 characters: rows 1-6
// integral, 7-39 zonal, 40-58 serial. Empty until init_ref_cond runs.
extern std::array<std::string, num_ref_conditions> hkl_ref_conditions;
// Set by the search procedures once they have filled the table.
extern bool hkl_ref_cond_ini;

void init_ref_cond();

// Rows 1-6 over -6 <= h, k, l <= 6.
void integral_conditions(const Space_Group_Type& spacegroup, std::ostream* out = nullptr);
// Rows 7-39, each on its zone, guarded by the crystal system and lattice family.
void glide_planes_conditions(const Space_Group_Type& spacegroup, std::ostream* out = nullptr);
// Rows 40-58 on the three axes, guarded by crystal system, lattice family and Laue class.
void screw_axis_conditions(const Space_Group_Type& spacegroup, std::ostream* out = nullptr);

// ---- The condition tests shared by the three reports ----

// The crystal-system words a guard can ask for; a text that begins with none
// of them (triclinic, trigonal, hexagonal, blank) is other_system.
enum Crystal_System_Word : unsigned {
  monoclinic = 1u,
  orthorhombic = 2u,
  tetragonal = 4u,
  cubic = 8u,
  other_system = 16u,
  any_system = 31u,
};

inline constexpr unsigned monoclinic_to_cubic = monoclinic | orthorhombic | tetragonal | cubic;

struct Condition_Guard {
  unsigned systems = any_system;   // Crystal_System_Word bits
  bool hexagonal_family = false;   // lattice symbol beginning with "h"
  bool six_fold = false;           // Laue class beginning with "6/m"
};

inline constexpr Condition_Guard hexagonal_family_only{any_system, true, false};

// One condition: the reflections h = v1 u1 + ... + vn un with every running
// value vi from -6 to 6; those where some combination c·v is not a multiple of
// the modulus break it (an unused combination is zero). The condition holds
// when every reflection breaking it is absent; its rows are then written.
struct Condition_Test {
  std::array<int, 2> rows{};       // rows of hkl_ref_conditions, 0 = none
  Condition_Guard guard;
  int running = 0;                 // n, 1 to 3
  std::array<Vec3<int>, 3> axes{};
  std::array<Vec3<int>, 2> combinations{};
  int modulus = 2;
};

struct Condition_Report {
  std::string_view title;          // with its leading blank
  int rule_length = 0;
  std::string_view closing;
  std::span<const Condition_Test> tests;
};

inline constexpr int condition_index_limit = 6;

// The heading, the line of every test that holds and, when none held, the
// closing line; without a stream only the tests run.
void write_condition_report(const Condition_Report& report, const Space_Group_Type& spacegroup,
                            std::ostream* out);

// The three reports, in this order, to the stream.
void search_extinctions_iunit(const Space_Group_Type& spacegroup, std::ostream& out);
// The three reports as lines: each cut to 132 characters, trailing blanks removed.
std::vector<std::string> search_extinctions_file(const Space_Group_Type& spacegroup);

}  // namespace zorb_reflections_utilities
