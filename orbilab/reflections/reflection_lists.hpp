#pragma once
// Reflection lists: every non-absent reflection with smin <= sin(theta)/lambda
// <= smax (hs_i, both ends included) of a box of indices, with its multiplicity,
//   hkl_gen                   as asymmetric-unit representatives, in box order;
//   hkl_gen_general/_shub     merged into one representative per set of
//                             equivalents, in order of sin(theta)/lambda;
//   hkl_gen_sxtal_*           equivalents included, in a chosen loop order;
// and an estimate of the size of such a list.
//
// The generators clear err_refl on entry and raise it when the output could
// not hold every reflection (the count is then the capacity), and with an
// empty list for limits that are not numbers, a loop order that is no
// permutation or a box that check_box_size refuses.

#include <optional>
#include <span>
#include <vector>

#include "orbilab/reflections/asymmetric_units.hpp"
#include "orbilab/reflections/reflection_records.hpp"
#include "orbilab/symmetry/magnetic_groups.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_reflections_utilities {

using zorb_crystallographic_symmetry::Magnetic_Space_Group_Type;
using zorb_crystallographic_symmetry::Space_Group_Type;

// ---- The index box shared with the unique-reflection generators ----
// (unique_axis_letter, which chooses the monoclinic row, is declared with asu_hkl)

// hmax, kmax, lmax: nearest integers (halves away from zero) to 2 smax a + 1,
// 2 smax b + 1, 2 smax c + 1 in single precision; one more than the strict
// bound. A value that is not a number gives -1 (an empty range), and one
// beyond +-(max_box_index + 1) is held there (a box check_box_size refuses).
Vec3<int> automatic_index_limits(const Unit_Cell_Type& cell, float smax);

// The box that hkl_gen walks: highest ends the limits, lowest ends by the
// space-group number (1, 2 and numbers outside 1..230: -hmax, -kmax, 0;
// 3..15: 0, -kmax, 0 for axis letter 'a', else -hmax, 0, 0; 143..167 with
// the letter 'R' of rhombohedral axes: 0, -kmax, -lmax; 143..148:
// 0, -kmax, 0; 149, 151, 153, 157, 159, 162, 163: 0, 0, -lmax; other: 0, 0, 0).
Index_Box automatic_index_box(int number, char unique_axis, const Vec3<int>& limits);

// Boxes with more index points than this, or an index beyond +-max_box_index,
// are refused.
inline constexpr long long max_box_points = 100'000'000;
inline constexpr int max_box_index = 1 << 20;

// True when a range of the box is empty, or when it holds at most
// max_box_points points and no index beyond +-max_box_index; otherwise raises
// err_refl and returns false.
bool check_box_size(const Index_Box& box);

// ---- The generators ----

// Expected number of reflections with sin(theta)/lambda up to smax (above
// smin when given) in a cell of volume V, divided by half the general
// multiplicity m when given (m <= 1 counts as 1, which doubles it). Raises
// err_refl and returns 0 for an estimate beyond 32-bit integers; an earlier
// failure is kept, not cleared.
int get_maxnumref(float smax, float volume, std::optional<float> smin = std::nullopt,
                  std::optional<int> multiplicity = std::nullopt);

// Representatives asu_hkl of the box of automatic_index_box in walk order (h
// outermost, l innermost), repeats kept; the limits may come in either order.
// Every element of the list is reset; its size is the capacity. Mult uses
// the Friedel flag, S is that of the walked triple.
void hkl_gen(const Unit_Cell_Type& cell, const Space_Group_Type& spg, bool friedel, float value1,
             float value2, int& num_ref, std::span<Reflection_Entry_Type> reflex);

// Merged lists over the half sphere h, k in +-hmax, +-kmax, l in 0..lmax: one
// representative per set of equivalents, the one with the most positive
// indices (h made non-negative), in ascending sin(theta)/lambda; absent ones
// dropped. The list is replaced by exactly num_ref entries. Where h and -h
// are apart (no Friedel flag, and no centre of symmetry) the whole sphere
// is walked and the representatives keep their signs.
void hkl_gen_general(const Unit_Cell_Type& cell, const Space_Group_Type& spg, bool friedel,
                     float smax, int& num_ref, std::vector<Reflection_Entry_Type>& reflex);
// As hkl_gen_general for a magnetic group, with Kind 0 nuclear only
// (magnetically absent), 1 magnetic only (nuclear part absent), 2 both; a
// reflection absent in both ways is dropped.
void hkl_gen_shub(const Unit_Cell_Type& cell, const Magnetic_Space_Group_Type& spg, float smax,
                  int& num_ref, std::vector<Reflection_Entry_Type>& reflex);

// Index order of the single-crystal walk: loop_order[0] is the index (0 h,
// 1 k, 2 l) that varies fastest, loop_order[2] the slowest.
inline constexpr Vec3<int> default_loop_order{2, 1, 0};

// Every non-absent reflection of the box (the full sphere of the automatic
// limits when no box is given; a given box is walked as it is) in loop order,
// equivalents included, Mult without Friedel pairs. Every element of the list
// is reset; its size is the capacity.
void hkl_gen_sxtal_reflection(const Unit_Cell_Type& cell, const Space_Group_Type& spg, float smin,
                              float smax, int& num_ref, std::span<Reflection_Entry_Type> reflex,
                              const Vec3<int>& loop_order = default_loop_order,
                              const Index_Box* box = nullptr);
// As hkl_gen_sxtal_reflection into a list that receives exactly the
// reflections of the walk: NumRef = num_ref, Fobs, Fc, SFobs and Extra 0.
void hkl_gen_sxtal_list(const Unit_Cell_Type& cell, const Space_Group_Type& spg, float smin,
                        float smax, int& num_ref, Reflection_List_Type& reflex,
                        const Vec3<int>& loop_order = default_loop_order,
                        const Index_Box* box = nullptr);

}  // namespace zorb_reflections_utilities
