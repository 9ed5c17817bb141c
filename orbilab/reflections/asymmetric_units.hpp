#pragma once
// Reciprocal asymmetric units: one region of reciprocal space per Laue class
// (-1, 2/m with unique axis a, b or c, mmm, 4/m, 4/mmm, -3, -3m, -31m, 6/m,
// 6/mmm, m-3, m-3m) holding exactly one reflection of every set that the class
// makes equivalent, the Friedel partner included.
//
// Every class first replaces h by s·h, s = +1 or -1 being the sign of the
// first non-zero index in the class's order of indices, and then tests s·h
// against the region; a reflection outside gives (0,0,0). The tests allocate
// nothing: the list builders call them for every reflection.

#include <iostream>
#include <string_view>

#include "orbilab/reflections/reflection_records.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_reflections_utilities {

using zorb_crystallographic_symmetry::Space_Group_Type;

// How the unique-axis letter is read from a table-setting text: hkl_gen and
// asu_hkl move its first two characters to the left past a leading blank, the
// unique-reflection generators take it as stored.
enum class Setting_Text_Reading { past_leading_blank, as_stored };

// The first character of the text so read, or the second when the first is a
// minus sign; a blank when the text has no such character.
char unique_axis_letter(std::string_view table_setting, Setting_Text_Reading reading);

// The numbers 149, 151, 153, 157, 159, 162 and 163: Laue class -31m.
bool is_trigonal_31m(int number);

// The setting code "R" of the rhombohedral groups in rhombohedral axes (whose
// threefold axis lies along a + b + c), read as the letter of unique_axis_letter
// with Setting_Text_Reading::past_leading_blank.
bool has_rhombohedral_axes(std::string_view table_setting);

// The representative of h in the region of the group's Laue class, or (0,0,0).
// The class comes from the number (1..230; 2/m takes its unique axis from the
// table-setting text, b unless it names a or c; a rhombohedral setting in
// rhombohedral axes has regions of its own; 231 has no region), and for any
// other number from the Laue-class text ("-1", "2/m" with axis b, ... "m-3m",
// also the record's labels "-3m1", "-3 R" and "-3m R").
Vec3<int> asu_hkl(const Vec3<int>& h, const Space_Group_Type& spg);

struct Laue_Region;

// asu_hkl for many reflections of one group: its region is looked up once.
class Group_Asu {
 public:
  explicit Group_Asu(const Space_Group_Type& spg);
  Vec3<int> operator()(const Vec3<int>& h) const;   // asu_hkl(h, spg)
  // True when every representative is h, -h or (0,0,0): the region only
  // chooses a sign (all classes but mmm, which takes (|h|, |k|, |l|)).
  bool chooses_sign() const;

 private:
  const Laue_Region* region_;   // none: no representative
};

// The class procedures. The Laue texts are compared lower-cased and without
// leading blanks; a text that names none of the class's symbols gives (0,0,0).
Vec3<int> asu_hkl_triclinic(const Vec3<int>& h);
// Axis text empty or blank: axis b; its first letter "a", "b" or "c" names the
// axis (case ignored, leading blanks skipped); anything else gives (0,0,0).
Vec3<int> asu_hkl_monoclinic(const Vec3<int>& h, std::string_view axis = {});
// (|h|, |k|, |l|).
Vec3<int> asu_hkl_orthorhombic(const Vec3<int>& h);
Vec3<int> asu_hkl_tetragonal(const Vec3<int>& h, std::string_view laue);   // "4/m", "4/mmm"
Vec3<int> asu_hkl_trigonal(const Vec3<int>& h, std::string_view laue);     // "-3", "-3m", "-31m"
Vec3<int> asu_hkl_hexagonal(const Vec3<int>& h, std::string_view laue);    // "6/m", "6/mmm"
Vec3<int> asu_hkl_cubic(const Vec3<int>& h, std::string_view laue);        // "m-3", "m-3m"

// The first non-zero asu_hkl of h·R over the reduced operators in list order;
// when there is none, h·R of the last operator tried (h without operators).
Vec3<int> get_hequiv_asu(const Vec3<int>& h, const Space_Group_Type& spg);

// Writes " => Reciprocal Asymmetric Unit " and the rule of the group's region,
// "    [" Laue text (5 wide) "]  " rule, padded to 123 characters. A Laue text
// outside the list sets err_refl (" SpaceGroup Laue Wrong") and writes nothing;
// err_refl is not cleared on entry.
void write_asu(const Space_Group_Type& spg, std::ostream& out = std::cout);

}  // namespace zorb_reflections_utilities
