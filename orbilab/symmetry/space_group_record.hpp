#pragma once
// Module zorb_crystallographic_symmetry: the space-group record, the symmetry
// operator and the state that the module keeps between calls (its error flag,
// the current lattice and the hexagonal-axes flag).
//
// Texts are std::string without the trailing blanks of fixed-length texts.
// Operators, orbit points and centring vectors are held 0-based: Operators[0]
// is the identity that every builder puts first.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_crystallographic_symmetry {

using orbilab::Mat3;
using orbilab::Vec3;

// x -> Rotation * x + Translation, coordinates as fractions of the cell edges.
// Rotation(i, j) is the coefficient of input coordinate j in output coordinate i.
struct Sym_Oper_Type {
  Mat3<int> Rotation{};
  Vec3<float> Translation{};
};

// Equal rotations and translations within 0.0002 per component (equal_symop).
bool operator==(const Sym_Oper_Type& a, const Sym_Oper_Type& b);
// a * b applies b first: R = Ra Rb, t = Ra tb + ta, not reduced (product_symop).
Sym_Oper_Type operator*(const Sym_Oper_Type& a, const Sym_Oper_Type& b);

inline constexpr int max_wyckoff_positions = 26;
inline constexpr int max_orbit_points = 48;

struct Wyckoff_Site_Type {
  int Multiplicity = 0;             // Num_Centring * Num_Orbit
  int Num_Orbit = 0;                // orbit points held, centring translations excluded
  std::string Representative;       // carried by the binary space-group file only
  std::vector<std::string> Orbit;   // Num_Orbit coordinate texts (at most 48)
};

// The special positions of a group; the site letter is the place in the list (a, b, ...).
struct Wyckoff_List_Type {
  int Num_Positions = 0;
  std::array<Wyckoff_Site_Type, max_wyckoff_positions> Positions{};
};

// One space group. A default-constructed record is the reset record.
struct Space_Group_Type {
  int Number = 0;                  // 1..230 for a tabulated setting, else 0
  std::string HM_Symbol;
  std::string Hall_Symbol;
  std::string Gen_Hall_Symbol;
  std::string Crystal_System;      // a row of sys_cry
  std::string Laue_Class;
  std::string Point_Group;
  std::string Table_Setting;
  std::string Setting_Type;
  bool Hexagonal = false;
  std::string Lattice_Letter;      // P A B C I R F, or Z for unconventional centring
  std::string Lattice_Symbol;      // crystal-family letter + lattice letter ("mC")
  int Num_Centring = 0;            // the null vector included
  std::vector<Vec3<float>> Centring_Vectors;
  std::string Bravais_Lattice;
  std::string Centrosymmetry;
  int Centric_Code = 0;            // 0 centre away from the origin, 1 none, 2 at the origin
  Vec3<float> Centre_At{};
  int Reduced_Ops = 0;
  int Multiplicity = 0;
  int Num_Generators = 0;
  std::vector<Sym_Oper_Type> Operators;      // Multiplicity entries
  std::vector<std::string> Operator_Texts;   // Multiplicity entries
  Wyckoff_List_Type Wyckoff;
  // Asym_Unit(i, 0) lower and Asym_Unit(i, 1) upper bound of coordinate i.
  orbilab::FixedMatrix<float, 3, 2> Asym_Unit{};
};

// Codes returned by the operator builders and kept in the record.
enum Centric_Codes : int { centre_off_origin = 0, acentric = 1, centre_at_origin = 2 };

// The name of each centric code, in code order.
inline constexpr std::array<std::string_view, 3> centrosymmetry_names{"Centric (-1 not at origin)", "Acentric",
                                                                      "Centric (-1 at origin)"};
// The Centrosymmetry text of a complete record: the name of its centric code
// (empty for a code that is none of the three) and, for a centre away from the
// origin, "  Gen(-1):" and the text of the inversion through it, cut to 80
// characters.
std::string centrosymmetry_text(int centric_code, std::string_view inversion_text);

// ---- Module state (one instance per process; the system is single-threaded) ----

extern bool err_symm;
extern std::string err_symm_mess;  // empty = the blank message

// A space-group symbol parked here by the representation-analysis input reader.
extern std::string spaceg;

inline constexpr int max_lattice_vectors = 192;
// The current lattice, set by latsym (and cleared by the generator closure).
extern char lat_ch;
extern int inlat;  // 1 P, 2 A, 3 B, 4 C, 5 I, 6 R, 7 F, 8 Z
extern int nlat;   // centring vectors in ltr, the null vector included
extern std::array<Vec3<float>, max_lattice_vectors> ltr;

// The last group built uses hexagonal axes: the labels take the 6/mmm tables.
extern bool hexa;

void init_err_symm();
// Raises err_symm with its message (cut to 150 characters).
void set_err_symm(std::string_view message);

// The two groups hold the same set of operators, compared through their texts.
bool spgr_equal(const Space_Group_Type& spg_a, const Space_Group_Type& spg_b);

}  // namespace zorb_crystallographic_symmetry
