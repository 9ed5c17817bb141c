#pragma once
// Magnetic (Shubnikov) space groups: the magnetic operator, the group record,
// and the reading and writing of magnetic operator texts.

#include <string>
#include <string_view>
#include <vector>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Action of an operator on a magnetic moment; Phase < 0 marks time reversal.
// Rotation(i, j): coefficient of moment component j in component i.
struct MSym_Oper_Type {
  Mat3<int> Rotation{};
  float Phase = 0.0f;
};

// A default-constructed record holds the initial values. Entry i of the four
// operator lists describes the same operator.
struct Magnetic_Space_Group_Type {
  int Shubnikov_Number = 0;
  std::string BNS_Number;
  std::string OG_Number;
  std::string BNS_Symbol;
  std::string OG_Symbol;
  std::string Unified_Symbol;
  std::string Mag_Point_Group;
  int Mag_Type = 0;                 // 2: paramagnetic, cosets doubled with time reversal +1
  int Parent_Number = 0;
  std::string Parent_Symbol;
  bool Setting_Flag = false;
  bool Moment_Notation = true;      // operator texts in the moment form (mx, my, mz)
  std::string Trans_To_Parent;
  std::string Trans_From_Parent;
  std::string Trans_To_Standard;
  std::string Trans_From_Standard;
  std::string Crystal_System;
  std::string Laue_Class;
  std::string Lattice_Type;         // lattice letter, as the lattice test takes it
  std::string Lattice_Symbol;
  int Num_Centring = 0;             // the null vector included
  int Num_Anti_Centring = 0;        // translations combined with time reversal
  std::vector<Vec3<float>> Centring_Vectors;
  std::vector<Vec3<float>> Anti_Centring_Vectors;
  std::string Centrosymmetry;
  int Centric_Code = 0;             // as in Space_Group_Type
  Vec3<float> Centre_At{};
  int Reduced_Ops = 0;
  int Multiplicity = 0;             // entries of each operator list
  int Num_Generators = 0;
  std::vector<std::string> Operator_Texts;
  std::vector<Sym_Oper_Type> Operators;
  std::vector<std::string> Mag_Operator_Texts;
  std::vector<MSym_Oper_Type> Mag_Operators;
};

// Resets the numbers, symbols and transformations; the lattice, the centring,
// the centrosymmetry and the operator lists keep their contents.
void init_magnetic_space_group_type(Magnetic_Space_Group_Type& mag_group);

// Reads the magnetic part of an operator, "-u,v,-w,-1" or "msym -u,v,-w,-1":
// three components in u, v, w and the time-reversal phase after the last comma.
// Fails through err_symm; with reject_singular a singular matrix is refused.
void read_msymm(std::string_view mag_text, Mat3<int>& mag_matrix, float& mag_phase,
                bool reject_singular = false);

// The coordinate triplet in moment letters: x, y, z become mx, my, mz
// (moment_letters) or u, v, w; blanks are dropped.
std::string get_magmatsymb(std::string_view xyz_text, bool moment_letters);

// The magnetic operator as "(x-part;u-part)" or, with moment_form,
// "x-part mx-part sign"; the sign is +1 when moment_matrix equals
// det(coord_matrix) * coord_matrix, else -1, and goes to *time_inversion.
std::string get_shubnikov_operator_symbol(const Mat3<int>& coord_matrix,
                                          const Mat3<int>& moment_matrix,
                                          const Vec3<float>& tr, bool moment_form = false,
                                          int* time_inversion = nullptr);

}  // namespace zorb_crystallographic_symmetry
