/*
 * Generates lists of reflections by walking boxes of integer indices and keeping the triples whose
 * sin(theta)/lambda is in range and which the group does not extinguish. Each generator resets its
 * output and the error flag first, then checks limits and box size before walk_box hands triples
 * to a callback. The fixed-size and single-crystal lists store a triple at once, while the merged
 * lists collect the whole sphere, sort it by sin(theta)/lambda, group equivalents and keep one
 * representative of each group. Failures are reported through err_refl.
 */
#include "orbilab/reflections/reflection_lists.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "orbilab/mathematics/sorting.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/reflections/absences.hpp"
#include "orbilab/reflections/asymmetric_units.hpp"
#include "orbilab/reflections/reflection_arithmetic.hpp"

namespace zorb_reflections_utilities {

namespace {

// With smax = 0.5 and a length of 10 the value is 2 * 0.5 * 10 + 1 = 11, so the index runs to 11.
int automatic_limit(float smax, float length) {
  const float value = 2.0f * smax * length + 1.0f;
  // Tested before the clamp, which would let a NaN through to lround, where the result is
  // unspecified. The clamp in turn keeps a huge or infinite value within what int can hold.
  if (std::isnan(value)) return -1;
  constexpr float bound = static_cast<float>(max_box_index + 1);
  return static_cast<int>(std::lround(std::clamp(value, -bound, bound)));
}

bool limits_are_numbers(float first, float second) {
  if (std::isnan(first) || std::isnan(second)) {
    set_err_refl(" A sin(theta)/lambda limit is not a number: no reflections generated");
    return false;
  }
  return true;
}

bool box_is_empty(const Index_Box& box) {
  return box(0, 0) > box(0, 1) || box(1, 0) > box(1, 1) || box(2, 0) > box(2, 1);
}

Index_Box box_of(const Vec3<int>& lowest, const Vec3<int>& highest) {
  Index_Box box;
  for (int i = 0; i < 3; ++i) {
    box(i, 0) = lowest[static_cast<std::size_t>(i)];
    box(i, 1) = highest[static_cast<std::size_t>(i)];
  }
  return box;
}

// Calls visit(h) for every triple of the box in loop order (order[0] the index
// that varies fastest) until it returns false; false when it was stopped.
template <class Visit>
bool walk_box(const Index_Box& box, const Vec3<int>& order, Visit&& visit) {
  // The entries of order subscript both h and box, so they must be a permutation of 0, 1, 2; a
  // repeated entry would have two loops driving the same index.
  const int outer = order[2];
  const int middle = order[1];
  const int inner = order[0];
  Vec3<int> h{};
  // Each index is stepped one past its upper end before its loop stops, so that end must lie below
  // the largest int; the bound max_box_index in check_box_size ensures this.
  for (h[outer] = box(outer, 0); h[outer] <= box(outer, 1); ++h[outer])
    for (h[middle] = box(middle, 0); h[middle] <= box(middle, 1); ++h[middle])
      for (h[inner] = box(inner, 0); h[inner] <= box(inner, 1); ++h[inner])
        if (!visit(std::as_const(h))) return false;
  return true;
}

// h outermost, l innermost.
constexpr Vec3<int> box_order{2, 1, 0};

// Sorts a copy, so the caller's order is kept: {2,0,1} sorts to {0,1,2} and passes, {0,0,2} does
// not.
bool is_permutation(const Vec3<int>& order) {
  Vec3<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  return sorted == Vec3<int>{0, 1, 2};
}

// The box can be walked: the error path is taken for one too large.
bool walkable(const Index_Box& box) { return !box_is_empty(box) && check_box_size(box); }

// A caller's fixed list: err_refl cleared, every element reset, nothing held.
void start_fixed_list(std::span<Reflection_Entry_Type> list, int& num_ref) {
  init_err_refl();
  std::fill(list.begin(), list.end(), Reflection_Entry_Type{});
  num_ref = 0;
}

// Appends the entry; a full list is reported and ends the walk (false).
bool append_entry(std::span<Reflection_Entry_Type> list, int& num_ref, const Reflection_Entry_Type& entry) {
  // Checked before writing, so a list that is filled exactly raises no error; only the next
  // reflection does, and num_ref then stays at the capacity.
  if (static_cast<std::size_t>(num_ref) == list.size()) {
    set_err_refl(fmt::format(" Reflection list full: more reflections than its capacity of {} entries",
                             list.size()));
    return false;
  }
  list[static_cast<std::size_t>(num_ref++)] = entry;
  return true;
}

// sin(theta)/lambda of h when h is non-zero and inside [smin, smax].
bool in_range(const Vec3<int>& h, const Unit_Cell_Type& cell, float smin, float smax, float& s) {
  // The origin has s = 0 and would pass whenever smin is 0, so it is excluded by its indices; s is
  // left unwritten in that case.
  if (h == Vec3<int>{}) return false;
  s = hs_i(h, cell);
  return !(s > smax || s < smin);
}

Vec3<int> negated(const Vec3<int>& h) { return {-h[0], -h[1], -h[2]}; }

// Zeros do not count as positive: (1,0,-2) gives 1 and (1,0,2) gives 2.
int positive_indices(const Vec3<int>& h) {
  return static_cast<int>(std::count_if(h.begin(), h.end(), [](int i) { return i > 0; }));
}

struct Work_Reflection {
  Vec3<int> h{};
  float s = 0.0f;
};

// The walked sphere in ascending sin(theta)/lambda: the half l >= 0 when h
// and -h are one reflection, else the whole sphere.
template <class Group>
std::vector<Work_Reflection> sphere_by_s(const Unit_Cell_Type& cell, const Group& group, float smax,
                                         bool friedel_pairs_merge) {
  std::vector<Work_Reflection> walked;
  const Vec3<int> limits = automatic_index_limits(cell, smax);
  // A negative limit, such as the -1 that stands for NaN, means an empty range. check_box_size
  // accepts empty boxes, so they are turned away here without an error.
  if (limits[0] < 0 || limits[1] < 0 || limits[2] < 0) return walked;
  // In the half sphere the plane l = 0 still holds both h and -h; the grouping by equivalence
  // brings these together later.
  const Index_Box box = box_of({-limits[0], -limits[1], friedel_pairs_merge ? 0 : -limits[2]}, limits);
  if (!check_box_size(box)) return walked;
  walk_box(box, box_order, [&](const Vec3<int>& h) {
    float s = 0.0f;
    if (in_range(h, cell, 0.0f, smax, s) &&
        // The second centring translation alone; the others act through the
        // absence test of the representatives.
        !hkl_lat_absent(h, group.Centring_Vectors, std::min(group.Num_Centring, 2)))
      walked.push_back({h, s});
    return true;
  });
  const int n = static_cast<int>(walked.size());
  std::vector<float> keys(walked.size());
  std::transform(walked.begin(), walked.end(), keys.begin(), [](const Work_Reflection& w) { return w.s; });
  std::vector<int> order(walked.size());
  // The sort leaves the records in place and fills order with positions into walked: keys 0.3,
  // 0.1, 0.2 give 1, 2, 0, from which the sorted copy is gathered below.
  zorb_math_general::sort_r(keys, n, order);
  if (zorb_math_general::err_mathgen) {
    set_err_refl(" Reflections could not be sorted by sin(theta)/lambda: no reflections generated");
    return {};
  }
  std::vector<Work_Reflection> sorted(walked.size());
  std::transform(order.begin(), order.end(), sorted.begin(),
                 [&](int p) { return walked[static_cast<std::size_t>(p)]; });
  return sorted;
}

// Group numbers of the positions: a head opens a group and takes every later
// equivalent reflection within 0.001 of its s, also one an earlier head took.
template <class Equivalent>
std::vector<int> equivalence_groups(const std::vector<Work_Reflection>& refl, Equivalent&& equivalent,
                                    std::vector<std::size_t>& heads, std::vector<std::size_t>& lasts) {
  // Equivalents can differ slightly in computed s through rounding, hence a window instead of
  // equality. As the input ascends in s, the inner loop can stop at the first reflection outside
  // it: a head at 0.200 looks no further than 0.201.
  constexpr float s_window = 0.001f;
  std::vector<int> group_of(refl.size(), -1);
  for (std::size_t i = 0; i < refl.size(); ++i) {
    if (group_of[i] >= 0) continue;
    const int g = static_cast<int>(heads.size());
    group_of[i] = g;
    // heads and lasts grow together, so group g spans positions heads[g] to lasts[g], possibly
    // with members of other groups in between.
    heads.push_back(i);
    lasts.push_back(i);
    for (std::size_t j = i + 1; j < refl.size() && std::abs(refl[j].s - refl[i].s) <= s_window; ++j) {
      if (!equivalent(refl[i].h, refl[j].h)) continue;
      // May overwrite the number given by an earlier head. A head itself never loses its number,
      // since later heads only reach positions after their own, so no group ends up empty.
      group_of[j] = g;
      lasts.back() = j;
    }
  }
  return group_of;
}

// One representative per group, in group order: the member with the most
// positive indices (the earliest on a tie), made h >= 0 when -h belongs to
// the same group.
template <class Equivalent>
std::vector<Work_Reflection> merged_representatives(const std::vector<Work_Reflection>& refl,
                                                    Equivalent&& equivalent, bool friedel_pairs_merge) {
  std::vector<std::size_t> heads;
  std::vector<std::size_t> lasts;
  const std::vector<int> group_of = equivalence_groups(refl, equivalent, heads, lasts);
  std::vector<Work_Reflection> chosen;
  chosen.reserve(heads.size());
  for (std::size_t g = 0; g < heads.size(); ++g) {
    std::size_t best = heads[g];
    // The span can contain reflections of other groups, and its last position may since have been
    // taken by a later head, so membership is checked for each position. The strict comparison
    // keeps the earliest on a tie.
    for (std::size_t p = heads[g] + 1; p <= lasts[g]; ++p)
      if (group_of[p] == static_cast<int>(g) && positive_indices(refl[p].h) > positive_indices(refl[best].h))
        best = p;
    Work_Reflection r = refl[best];
    // Only the sign of the first index decides: (-1,2,3) becomes (1,-2,-3), while (0,-1,2) stays
    // as it is. The stored s remains valid because h and -h have the same length.
    if (friedel_pairs_merge && r.h[0] < 0) r.h = negated(r.h);
    chosen.push_back(r);
  }
  return chosen;
}

// Must differ from the Kind values 0, 1 and 2, since kind_of returns either through the same int.
constexpr int dropped = -1;

// The merged list of a group: kind_of(h) gives the Kind kept, or dropped.
template <class Group, class Equivalent, class Kind_Of, class Multiplicity>
void merged_list(const Unit_Cell_Type& cell, const Group& group, float smax, bool friedel_pairs_merge,
                 Equivalent&& equivalent, Kind_Of&& kind_of, Multiplicity&& multiplicity, int& num_ref,
                 std::vector<Reflection_Entry_Type>& reflex) {
  init_err_refl();
  reflex.clear();
  num_ref = 0;
  // There is only an upper limit here, so it is passed twice. The outputs are already reset, so
  // this return leaves an empty list and a count of 0.
  if (!limits_are_numbers(smax, smax)) return;
  const std::vector<Work_Reflection> walked = sphere_by_s(cell, group, smax, friedel_pairs_merge);
  for (const Work_Reflection& r : merged_representatives(walked, equivalent, friedel_pairs_merge)) {
    // Absence is decided once per group, on its representative, and the multiplicity is worked out
    // only for those that are kept.
    const int kind = kind_of(r.h);
    if (kind == dropped) continue;
    reflex.push_back({r.h, multiplicity(r.h), r.s, kind});
  }
  num_ref = static_cast<int>(reflex.size());
}

// The single-crystal walk: every non-absent reflection of the box (the full
// sphere of the automatic limits without one) goes to append(h, s) until it
// returns false.
template <class Append>
void sxtal_walk(const Unit_Cell_Type& cell, const Space_Group_Type& spg, float smin, float smax,
                const Vec3<int>& loop_order, const Index_Box* box, Append&& append) {
  if (!limits_are_numbers(smin, smax)) return;
  // Checked before the walk because loop_order subscripts the box and the indices directly.
  if (!is_permutation(loop_order)) {
    set_err_refl(fmt::format(" Loop order {},{},{} is no permutation of 0,1,2: no reflections generated",
                             loop_order[0], loop_order[1], loop_order[2]));
    return;
  }
  const Vec3<int> limits = automatic_index_limits(cell, smax);
  // A caller's box replaces the automatic one but not the range test: its triples outside smin to
  // smax are still skipped.
  const Index_Box walked = box ? *box : box_of(negated(limits), limits);
  if (!walkable(walked)) return;
  const Operator_Absences absences(spg);
  walk_box(walked, loop_order, [&](const Vec3<int>& h) {
    float s = 0.0f;
    // Returning true skips this triple and continues the walk; false would end it. The range test
    // goes first so that the absence test runs only on triples within the limits.
    if (!in_range(h, cell, smin, smax, s) || absences.absent(h)) return true;
    return append(h, s);
  });
}

}  // namespace

Vec3<int> automatic_index_limits(const Unit_Cell_Type& cell, float smax) {
  return {automatic_limit(smax, cell.Lengths[0]), automatic_limit(smax, cell.Lengths[1]),
          automatic_limit(smax, cell.Lengths[2])};
}

// The order of the branches matters: number 148 with the letter 'R' must meet the rhombohedral
// case before the 143 to 148 one. For number 14 with axis 'b' and limits (5,6,7), h runs from -5
// to 5, k from 0 to 6 and l from 0 to 7.
Index_Box automatic_index_box(int number, char unique_axis, const Vec3<int>& limits) {
  const auto [hmax, kmax, lmax] = limits;
  Vec3<int> lowest{0, 0, 0};
  if (number <= 2 || number > 230)
    lowest = {-hmax, -kmax, 0};
  else if (number <= 15)
    lowest = unique_axis == 'a' ? Vec3<int>{0, -kmax, 0} : Vec3<int>{-hmax, 0, 0};
  else if (number >= 143 && number <= 167 && unique_axis == 'R')
    lowest = {0, -kmax, -lmax};
  else if (number >= 143 && number <= 148)
    lowest = {0, -kmax, 0};
  else if (is_trigonal_31m(number))
    lowest = {0, 0, -lmax};
  return box_of(lowest, limits);
}

bool check_box_size(const Index_Box& box) {
  if (box_is_empty(box)) return true;
  // Counted in double, since the product of three ranges can exceed integer types. Limits of +-231
  // on all axes give 463 cubed = 99,252,847 points and pass; +-232 give 465 cubed = 100,544,625
  // and are refused.
  double points = 1.0;
  bool indices_fit = true;
  for (int i = 0; i < 3; ++i) {
    points *= static_cast<double>(box(i, 1)) - static_cast<double>(box(i, 0)) + 1.0;
    indices_fit = indices_fit && box(i, 0) >= -max_box_index && box(i, 1) <= max_box_index;
  }
  if (indices_fit && points <= static_cast<double>(max_box_points)) return true;
  set_err_refl(fmt::format(" Index box of {:.0f} points or with an index beyond {}: more than {} points "
                           "or too large indices, no reflections generated",
                           points, max_box_index, max_box_points));
  return false;
}

// For smax = 0.5 and volume 1000, b is 0.1, c is 1.1 and e about 1.398, giving 5854. A
// multiplicity of 8 turns this into 2 * 5854 / 8 = 1463, the fraction being cut off.
int get_maxnumref(float smax, float volume, std::optional<float> smin, std::optional<int> multiplicity) {
  const float b = std::pow(volume, -0.33333334f);
  const float c = 2.0f * smax + b;
  float e = c * c * 1.05f * c;
  if (smin) e = e - 8.0f * *smin * *smin * *smin;
  const double n = std::round(static_cast<double>(volume) * 4.1887902047863905 * static_cast<double>(e));
  // Written as a negated comparison so that NaN fails it too; it must come before the conversion
  // to an integer, which is undefined for values that do not fit.
  if (!(std::abs(n) <= static_cast<double>(std::numeric_limits<int>::max()))) {
    set_err_refl(" Estimated number of reflections is not a number or beyond 32-bit integers");
    return 0;
  }
  const long long estimate = static_cast<long long>(n);
  // Doubling can pass the 32-bit range, so it is done in long long and checked again below. The
  // lower bound of 1 prevents a division by zero.
  const long long result = multiplicity ? 2 * estimate / std::max(*multiplicity, 1) : estimate;
  if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
    set_err_refl(" Estimated number of reflections is beyond 32-bit integers");
    return 0;
  }
  return static_cast<int>(result);
}

void hkl_gen(const Unit_Cell_Type& cell, const Space_Group_Type& spg, bool friedel, float value1,
             float value2, int& num_ref, std::span<Reflection_Entry_Type> reflex) {
  start_fixed_list(reflex, num_ref);
  if (!limits_are_numbers(value1, value2)) return;
  const float smax = std::max(value1, value2);
  const float smin = std::min(value1, value2);
  const char axis = unique_axis_letter(spg.Table_Setting, Setting_Text_Reading::past_leading_blank);
  const Index_Box box = automatic_index_box(spg.Number, axis, automatic_index_limits(cell, smax));
  if (!walkable(box)) return;
  const Group_Asu asu(spg);
  const Operator_Absences absences(spg);
  const Multiplicity_Counter multiplicity(spg, friedel);
  walk_box(box, box_order, [&](const Vec3<int>& h) {
    float s = 0.0f;
    if (!in_range(h, cell, smin, smax, s)) return true;
    // The region before the absence test, which scans the operators.
    const Vec3<int> r = asu(h);
    // If both (1,0,0) and (-1,0,0) are walked and have the representative (1,0,0), the second is
    // skipped as the negative of its own representative, so the pair is not listed twice.
    if (r == Vec3<int>{} || r == negated(h) || absences.absent(h)) return true;
    return append_entry(reflex, num_ref, {r, multiplicity(r), s, 0});
  });
}

void hkl_gen_general(const Unit_Cell_Type& cell, const Space_Group_Type& spg, bool friedel, float smax,
                     int& num_ref, std::vector<Reflection_Entry_Type>& reflex) {
  // Without the Friedel flag an acentric group keeps h and -h apart: walking
  // half the sphere and turning h >= 0 would lose one of them and list the
  // other twice.
  const bool friedel_pairs_merge = friedel_pairs_equivalent(spg, friedel);
  const Operator_Absences absences(spg);
  const Multiplicity_Counter multiplicity(spg, friedel);
  // The equivalence test and the multiplicity use the same Friedel flag as the choice of half or
  // whole sphere; they must agree, or a group and its count would not match. Kind is 0 for every
  // entry kept.
  merged_list(
      cell, spg, smax, friedel_pairs_merge,
      [&](const Vec3<int>& a, const Vec3<int>& b) { return hkl_equivi(a, b, spg, friedel); },
      [&](const Vec3<int>& h) { return absences.absent(h) ? dropped : 0; }, multiplicity, num_ref, reflex);
}

void hkl_gen_shub(const Unit_Cell_Type& cell, const Magnetic_Space_Group_Type& spg, float smax, int& num_ref,
                  std::vector<Reflection_Entry_Type>& reflex) {
  // Combines two independent absence tests: nuclear absent alone gives 1, magnetic absent alone 0,
  // neither 2, and both drop the reflection.
  const auto kind_of = [&](const Vec3<int>& h) {
    const bool nuclear_absent = hkl_absent_sh(h, spg);
    const bool magnetic_absent = mhkl_absent(h, spg);
    if (nuclear_absent) return magnetic_absent ? dropped : 1;
    return magnetic_absent ? 0 : 2;
  };
  // The half sphere is right for every magnetic group here, because hkl_equiv_sh accepts -(h·R) as
  // well as h·R.
  merged_list(
      cell, spg, smax, true, [&](const Vec3<int>& a, const Vec3<int>& b) { return hkl_equiv_sh(a, b, spg); },
      kind_of, [&](const Vec3<int>& h) { return hkl_mult_sh(h, spg); }, num_ref, reflex);
}

void hkl_gen_sxtal_reflection(const Unit_Cell_Type& cell, const Space_Group_Type& spg, float smin,
                              float smax, int& num_ref, std::span<Reflection_Entry_Type> reflex,
                              const Vec3<int>& loop_order, const Index_Box* box) {
  start_fixed_list(reflex, num_ref);
  const Multiplicity_Counter multiplicity(spg, false);
  sxtal_walk(cell, spg, smin, smax, loop_order, box, [&](const Vec3<int>& h, float s) {
    // Passes on the result of append_entry, so the walk ends at the first reflection that does not
    // fit.
    return append_entry(reflex, num_ref, {h, multiplicity(h), s, 0});
  });
}

void hkl_gen_sxtal_list(const Unit_Cell_Type& cell, const Space_Group_Type& spg, float smin, float smax,
                        int& num_ref, Reflection_List_Type& reflex, const Vec3<int>& loop_order,
                        const Index_Box* box) {
  init_err_refl();
  init_reflist(reflex);
  const Multiplicity_Counter multiplicity(spg, false);
  sxtal_walk(cell, spg, smin, smax, loop_order, box, [&](const Vec3<int>& h, float s) {
    // The reference is valid only until the vector grows again, so the record is completed within
    // this call.
    Reflection_Type& r = reflex.Refs.emplace_back();
    r.H = h;
    r.Mult = multiplicity(h);
    r.S = s;
    return true;
  });
  // Also reached when sxtal_walk returned early on an error; the list is then empty and both
  // counts are 0.
  reflex.NumRef = static_cast<int>(reflex.Refs.size());
  num_ref = reflex.NumRef;
}

}  // namespace zorb_reflections_utilities
