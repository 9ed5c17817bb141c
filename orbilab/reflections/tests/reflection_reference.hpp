#pragma once
// Helpers of the reflection tests: groups built from their symbols, hand-made
// magnetic groups, cells from their parameters, and the cctbx reference data
// of tests/data (absences and multiplicities of h, k, l in -4..4 for the 230
// standard settings in reflection_reference.txt, unique-reflection counts in
// unique_counts.txt, multiplicities without Friedel pairs of all 612 settings
// and sphere counts of the origin-choice-1 settings in setting_multiplicities.txt).

#include <array>
#include <string>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/reflections/reflection_records.hpp"
#include "orbilab/symmetry/magnetic_groups.hpp"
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

// A magnetic group of the given type whose operators are the reduced set and
// the whole list (no centring), each moment rotation that of its operator.
zorb_crystallographic_symmetry::Magnetic_Space_Group_Type magnetic_group(
    int type, const std::vector<zorb_crystallographic_symmetry::Sym_Oper_Type>& operators);

orbilab::Vec3<float> as_real(const orbilab::Vec3<int>& h);

struct Cell_Parameters {
  double a, b, c;               // Angstrom
  double alpha, beta, gamma;    // degrees
};

// Lengths and reciprocal metric G* = G^-1 of the cell (Frac_To_Cart left zero).
zorb_reflections_utilities::Unit_Cell_Type cell_of(const Cell_Parameters& p);
float cell_volume(const Cell_Parameters& p);

// One line of unique_counts.txt: cctbx counts of the sphere d >= d_min.
struct Unique_Counts {
  int position = 0;             // 1-based row of the settings table
  int number = 0;
  std::string system;           // crystal system, which chooses the cell
  // F (Friedel pairs equivalent), A (Bijvoet mates apart), N (all reflections)
  std::array<int, 3> d_min_2{};
  std::array<int, 3> d_min_1{};
};

// A benchmark line: cubic a = 20, sin(theta)/lambda <= 1, Friedel pairs equivalent.
struct Benchmark_Counts {
  std::string name;
  int position = 0;
  int number = 0;
  int closed = 0;               // the sphere surface counted
  int open = 0;                 // strictly inside
};

// One M line of setting_multiplicities.txt: the triples of -3..3 whose first
// non-zero index is positive (-h has the values of h); absent is not given.
struct Setting_Multiplicities {
  int position = 0;             // 1-based row of the settings table
  std::string hall;
  int centric_code = 0;         // 2 centre at the origin, 0 elsewhere, 1 acentric
  std::vector<Reference_Reflection> reflections;   // 171 triples, h outermost, l innermost
};

// One C line: counts of the sphere sin(theta)/lambda <= sphere_smax in the
// cell of the crystal system.
struct Sphere_Counts {
  int position = 0;
  int number = 0;
  std::string system;
  std::array<int, 3> counts{};  // F, A, N as in Unique_Counts
};
inline constexpr float sphere_smax = 0.4f;

const std::vector<Setting_Multiplicities>& setting_multiplicities();
const std::vector<Sphere_Counts>& origin_choice_1_counts();

const std::vector<Unique_Counts>& unique_counts();
const std::vector<Benchmark_Counts>& benchmark_counts();
// The cell of the counts for a crystal system ("triclinic" ... "cubic").
const Cell_Parameters& reference_cell(const std::string& system);

}  // namespace reflection_reference
