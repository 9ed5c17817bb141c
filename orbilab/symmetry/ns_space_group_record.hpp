#pragma once
// A space group whose operators carry real rotations: the result of a change
// to a setting in which the rotations need not stay integral, converted back
// to a Space_Group_Type by copy_ns_spg_to_spg.

#include <string>
#include <vector>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

struct NS_Sym_Oper_Type {
  Mat3<float> Rotation{};
  Vec3<float> Translation{};
};

// Fields as in Space_Group_Type, without the hexagonal-axes flag, the Wyckoff
// positions and the asymmetric unit.
struct NS_Space_Group_Type {
  int Number = 0;
  std::string HM_Symbol;
  std::string Hall_Symbol;
  std::string Gen_Hall_Symbol;
  std::string Crystal_System;
  std::string Laue_Class;
  std::string Point_Group;
  std::string Table_Setting;
  std::string Setting_Type;
  std::string Lattice_Letter;
  std::string Lattice_Symbol;
  int Num_Centring = 1;            // the null vector included
  std::vector<Vec3<float>> Centring_Vectors;
  std::string Bravais_Lattice;
  std::string Centrosymmetry;
  int Centric_Code = 0;
  Vec3<float> Centre_At{};
  int Reduced_Ops = 0;
  int Multiplicity = 0;
  int Num_Generators = 0;
  std::vector<NS_Sym_Oper_Type> Operators;
  std::vector<std::string> Operator_Texts;
};

}  // namespace zorb_crystallographic_symmetry
