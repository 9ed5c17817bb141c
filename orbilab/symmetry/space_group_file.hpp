#pragma once
// A space group stored in and read back from a binary file of length-framed
// records (4-byte little-endian length before and after each record's data),
// and the conversion of a group with real rotations to the ordinary record.
//
// Record layout, all numbers 32-bit little-endian, texts without length prefix,
// logicals true when the lowest bit is set:
//   1  Number, HM_Symbol(20), Hall_Symbol(16), Crystal_System(12), Laue_Class(5),
//      Point_Group(5), Table_Setting(5), Setting_Type(90), Hexagonal,
//      Lattice_Letter(1), Lattice_Symbol(2), Num_Centring               168 bytes
//   2  Centring_Vectors (3 reals per vector), Bravais_Lattice(51),
//      Centrosymmetry(80), Centric_Code, Centre_At(3 reals), Reduced_Ops,
//      Multiplicity, Num_Generators                     12 Num_Centring + 159
//   one per operator: Rotation (9 integers, column by column), Translation
//      (3 reals), Operator_Texts(50)                                     98 bytes
//   Asym_Unit (lower x, y, z, upper x, y, z)                             24 bytes
//   Num_Positions                                                        4 bytes
//   per position: Num_Orbit (4); Representative(40); one per orbit point (40)
// A record may be longer than its items; the rest is skipped.

#include <istream>
#include <ostream>

#include "orbilab/symmetry/ns_space_group_record.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Resets sp_group and fills it from the next group in the stream (opened in
// binary mode); each position's multiplicity, which the file leaves out, is its
// orbit count times Num_Centring. ok is false, and err_symm raised with a message
// naming the record, at the first record that is missing, short or badly framed,
// or holds a count beyond the record's lists (192 centring vectors or operators,
// 26 positions, 48 orbit points). What was read before stays; what was not keeps
// its reset value (zero rotations, blank texts, a null asymmetric unit, and
// multiplicity 0 for a position whose orbit was not read to its end).
// A negative count reads as an empty list.
void read_bin_spacegroup(Space_Group_Type& sp_group, std::istream& lun, bool& ok);

// Writes sp_group to the stream (opened in binary mode) in the layout above,
// which read_bin_spacegroup reads back: the centring vectors as stored, then
// Multiplicity operators and Num_Positions positions with their orbit points.
// Logicals are written with all bits set for true; the generalised Hall symbol
// and the multiplicities of the positions are not stored.
// A record whose lists are shorter than their counts say, or whose counts are
// beyond what the reader accepts, is refused through err_symm before anything
// is written. The outcome of the writes themselves is the stream's state.
void write_bin_spacegroup(const Space_Group_Type& sp_group, std::ostream& lun);

// Resets target and fills it from source, each real rotation element rounded
// to the nearest integer (halves away from zero). An element farther than
// 1e-3 from an integer refuses the copy: err_symm names the operator and
// target stays reset.
// The hexagonal-axes flag, the Wyckoff part and the asymmetric unit stay at
// their defaults.
void copy_ns_spg_to_spg(const NS_Space_Group_Type& source, Space_Group_Type& target);

}  // namespace zorb_crystallographic_symmetry
