#pragma once
// Orbits, stabilizers and multiplicities of a single position under a space
// group or a magnetic space group. Operator numbers are 0-based indices into
// the group's Operators (0 is the identity). None of these procedures touches
// err_symm.

#include <span>
#include <string_view>
#include <vector>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

struct Magnetic_Space_Group_Type;

// The points of an orbit in the order of the first operator producing each;
// op_of_point[k] is that operator. points[0] is the position as given.
struct Orbit {
  std::vector<Vec3<float>> points;
  std::vector<int> op_of_point;
};

struct Magnetic_Orbit {
  std::vector<Vec3<float>> points;
  std::vector<Vec3<float>> moments;   // the moment carried by each point
  std::vector<int> op_of_point;
};

struct Orbit_Options {
  bool group_lattice = false;  // points equal modulo the group's centred lattice, not only integers
  bool half_shift = false;     // coordinates >= 0.5 lowered by 1 at the end
  bool no_reduction = false;   // images not reduced into [0, 1)
};

// The operators that fix a position: ops[0] is the identity, shifts[k] the
// lattice translation that brings the image of ops[k] back onto the position.
struct Stabilizer {
  std::vector<int> ops;
  std::vector<Vec3<float>> shifts;
};

// The operators 0..Multiplicity-1 that the record really holds.
std::span<const Sym_Oper_Type> held_operators(std::span<const Sym_Oper_Type> operators, int multiplicity);

// Appends to orbit the images of position under operators 1.. that differ from
// every point held by more than a translation of the lattice named by letter
// (lattice_trans, tolerance epss); orbit is cleared first and starts with the
// position itself. Capacity is reserved once, for all operators.
void build_orbit(const Vec3<float>& position, std::span<const Sym_Oper_Type> operators,
                 std::string_view letter, bool reduce, Orbit& orbit);

Orbit get_orbit(const Vec3<float>& position, const Space_Group_Type& sp_group, Orbit_Options options = {});
Orbit get_morbit_pos(const Vec3<float>& position, const Magnetic_Space_Group_Type& mag_group);
// Each new point carries Mag_Operators[j].Rotation * moment; a repeated image
// is dropped with its moment.
Magnetic_Orbit get_morbit_mom(const Vec3<float>& position, const Vec3<float>& moment,
                              const Magnetic_Space_Group_Type& mag_group);

// Operators whose image, shifted by the nearest lattice vector, is the position
// (sum of absolute differences <= 0.0004; 0.001 for the magnetic group);
// ordered by shift (first component slowest), then operator.
Stabilizer get_stabilizerc(const Vec3<float>& position, const Space_Group_Type& sp_group);
Stabilizer get_stabilizerm(const Vec3<float>& position, const Magnetic_Space_Group_Type& mag_group);

// Equivalent points in the conventional cell, compared within 0.001 modulo the
// centred lattice (epss is restored afterwards).
int get_multip_pos_crys(const Vec3<float>& position, const Space_Group_Type& sp_group);
int get_multip_pos_mag(const Vec3<float>& position, const Magnetic_Space_Group_Type& mag_group);
// Multiplicity of the position over the general multiplicity; 0 for a group
// with no operators.
float get_occ_site(const Vec3<float>& position, const Space_Group_Type& sp_group);

}  // namespace zorb_crystallographic_symmetry
