#pragma once
// Classification of a group by the kinds of its rotations: crystal system,
// Laue class and point group, and the look-ups between those symbols and
// their numbers in the tables laue_class and point_group.
//
// The numbers are the published codes (Laue classes 1-14, point groups 1-39,
// crystal systems 1-7), not 0-based rows.

#include <span>
#include <string>
#include <string_view>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// 1..14 for a Laue-class symbol ("m3" and "m3m" give 13 and 14), 0 when the
// symbol is not in the table. Leading blanks are ignored; case counts.
int get_laue_num(std::string_view text);
// laue_class entry number (1..16); any other number raises err_symm and
// leaves text unchanged.
void get_laue_str(int number, std::string& text);

// 1..39 for a point-group symbol ("m3", "m3m", "-3m1" give 36, 39, 23), 0 when
// it is not in the table. Leading blanks are ignored; case counts.
int get_pointgroup_num(std::string_view text);
// point_group entry number (1..41); any other number raises err_symm and
// leaves text unchanged.
void get_pointgroup_str(int number, std::string& text);

// Laue class and point group of the reduced operators of group (Reduced_Ops,
// Operators, Centric_Code). Both texts are blank when the counts
// fit no class. err_symm is raised for an empty list or a rotation of no
// crystallographic kind; an axis outside the m-3m and 6/mmm tables leaves the
// look-up's error and counts as another orientation. The trigonal classes of
// six rotations are told by their axes: "-3m R" on rhombohedral axes, "-3m1"
// with the two-folds along a, b, a+b, "-31m" along a-b, a+2b, 2a+b (point
// groups "312", "31m", "-31m"), whatever the axis of the three-fold.
void get_laue_pg(const Space_Group_Type& group, std::string& laue, std::string& pg);

// Crystal system code (1..7, the rows of sys_cry) and family letter (a m o t
// h c) of a list of rotations. Does not clear err_symm: a rotation of no
// crystallographic kind raises it, leaves system_code 1 and family_letter as
// it was.
void get_crystal_system_r_op(std::span<const Mat3<int>> rots, int& system_code, char& family_letter);
// The same for operators given as coordinate triplets ("-x,y,-z+1/2").
void get_crystal_system_r_st(std::span<const std::string> texts, int& system_code, char& family_letter);

// Bravais-lattice symbol: the family letter followed by the lattice letter,
// except that a primitive trigonal cell on rhombohedral axes (some three-fold
// of rots sends each basis vector onto plus or minus another) is "hR"; its
// lattice letter stays P.
std::string lattice_symbol_of(char family_letter, char lattice_letter, std::span<const Mat3<int>> rots);

}  // namespace zorb_crystallographic_symmetry
