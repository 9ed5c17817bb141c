#include "orbilab/reflections/unique_reflections.hpp"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/sorting.hpp"
#include "orbilab/reflections/absences.hpp"
#include "orbilab/reflections/asymmetric_units.hpp"
#include "orbilab/reflections/reflection_arithmetic.hpp"
#include "orbilab/reflections/reflection_lists.hpp"

namespace zorb_reflections_utilities {

namespace {

using zorb_crystallographic_symmetry::Space_Group_Type;

struct Found_Reflection {
  Vec3<int> H{};
  int Mult = 0;
  float S = 0.0f;
};

struct Sin_Range {
  float smin = 0.0f;
  float smax = 0.0f;
};

// The representatives met so far, by open addressing in a table of a power
// of two slots grown at half load: no allocation per reflection. No
// representative holds the lowest int, which marks the free slots.
class Triple_Set {
 public:
  // True when h was not held before; it is held from now on.
  bool insert(const Vec3<int>& h) {
    if (2 * (held_ + 1) > slots_.size()) grow();
    std::size_t i = slot_of(h);
    for (; !hkl_equali(slots_[i], free_slot); i = (i + 1) & (slots_.size() - 1))
      if (hkl_equali(slots_[i], h)) return false;
    slots_[i] = h;
    ++held_;
    return true;
  }

 private:
  static constexpr Vec3<int> free_slot{INT_MIN, INT_MIN, INT_MIN};

  std::size_t slot_of(const Vec3<int>& h) const {
    std::uint64_t x = static_cast<std::uint32_t>(h[0]);
    x = (x * 0x9E3779B97F4A7C15u) ^ static_cast<std::uint32_t>(h[1]);
    x = (x * 0x9E3779B97F4A7C15u) ^ static_cast<std::uint32_t>(h[2]);
    x *= 0x9E3779B97F4A7C15u;
    return static_cast<std::size_t>(x >> 32) & (slots_.size() - 1);
  }

  void grow() {
    std::vector<Vec3<int>> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(64, 2 * old.size()), free_slot);
    held_ = 0;
    for (const Vec3<int>& h : old)
      if (!hkl_equali(h, free_slot)) insert(h);
  }

  std::vector<Vec3<int>> slots_;
  std::size_t held_ = 0;
};

bool is_spacing_code(std::string_view code) {
  return !code.empty() && (code.front() == 'R' || code.front() == 'r');
}

// The sin(theta)/lambda range of the two limits; none (and err_refl raised)
// for a spacing of 0 or less or a limit that is not a number.
std::optional<Sin_Range> sin_range(float value1, float value2, std::string_view code) {
  if (std::isnan(value1) || std::isnan(value2)) {
    set_err_refl("Unique reflections: a limit of the range is not a number");
    return std::nullopt;
  }
  const float low = std::min(value1, value2);
  const float high = std::max(value1, value2);
  if (!is_spacing_code(code)) return Sin_Range{low, high};
  if (low <= 0.0f) {
    set_err_refl("Unique reflections: a spacing limit of 0 or less gives no sin(theta)/lambda range");
    return std::nullopt;
  }
  return Sin_Range{0.5f / high, 0.5f / low};
}

// Without Friedel pairs P1 has no half-sphere to drop; the monoclinic axis
// letter is read from the setting text as it is stored.
Index_Box automatic_unique_box(const Unit_Cell_Type& cell, const Space_Group_Type& spg, bool friedel,
                               float smax) {
  const Vec3<int> limits = automatic_index_limits(cell, smax);
  const char axis = unique_axis_letter(spg.Table_Setting, Setting_Text_Reading::as_stored);
  Index_Box box = automatic_index_box(spg.Number, axis, limits);
  if (spg.Number == 1 && !friedel) box(2, 0) = -limits[2];
  return box;
}

Index_Box walked_box(const Index_Box& automatic, const Unique_Options& options) {
  if (options.box == nullptr) return automatic;
  if (options.box_as_given) return *options.box;
  Index_Box clipped = automatic;
  for (int i = 0; i < 3; ++i) {
    clipped(i, 0) = std::max((*options.box)(i, 0), automatic(i, 0));
    clipped(i, 1) = std::min((*options.box)(i, 1), automatic(i, 1));
  }
  return clipped;
}

Vec3<int> negated(const Vec3<int>& h) { return {-h[0], -h[1], -h[2]}; }

// The walk h outermost, l innermost; each representative is kept the first
// time it is met, followed by its negative where that is a reflection of its
// own, until the capacity is reached.
class Unique_Walk {
 public:
  Unique_Walk(const Unit_Cell_Type& cell, const Space_Group_Type& spg, bool friedel, Sin_Range range,
              const Index_Box& box, int capacity)
      : cell_(cell), spg_(spg), friedel_(friedel), range_(range), box_(box),
        capacity_(static_cast<std::size_t>(std::max(capacity, 0))), asu_(spg), absences_(spg),
        multiplicity_(spg, friedel) {
    // Room for the capacity, or for the points of the box where they are
    // fewer: the list then seldom moves while it grows.
    std::size_t points = 1;
    for (int i = 0; i < 3; ++i) points *= static_cast<std::size_t>(std::max(box_(i, 1) - box_(i, 0) + 1, 0));
    found_.reserve(std::min(capacity_, points));
  }

  // False when the capacity ran out before the box was walked. The box has
  // passed check_box_size, so no index comes near the end of the int range.
  bool walk() {
    for (int h = box_(0, 0); h <= box_(0, 1); ++h)
      for (int k = box_(1, 0); k <= box_(1, 1); ++k) {
        const auto [first, last] = row_within_reach(h, k);
        for (int l = first; l <= last; ++l)
          if (!visit({h, k, l})) return false;
      }
    return true;
  }

  // The l of row (h, k) that may lie within smax: q(l) = h G* h is a
  // quadratic in l, and l where it exceeds (2 smax)^2 by more than hs_i can
  // err in single precision (1e-5 of the sum of the terms' sizes, some 50
  // times that error) are left out, with two more l at each end. The whole
  // row where the cell gives no such bound.
  std::pair<int, int> row_within_reach(int h, int k) const {
    const int lo = box_(2, 0), hi = box_(2, 1);
    const auto g = [&](int i, int j) { return static_cast<double>(cell_.Recip_Metric(i, j)); };
    const double a = g(2, 2), b = g(0, 2) * h + g(1, 2) * k;
    const double c = g(0, 0) * h * h + g(1, 1) * k * k + 2.0 * g(0, 1) * h * k;
    const double l_far = std::max(std::abs(lo), std::abs(hi));
    // Term by term, as hs_i rounds them: b may be small where its two terms are not.
    const double sizes = std::abs(g(0, 0)) * h * h + std::abs(g(1, 1)) * k * k + a * l_far * l_far +
                         2.0 * std::abs(g(0, 1) * h * k) + 2.0 * (std::abs(g(0, 2) * h) + std::abs(g(1, 2) * k)) * l_far;
    const double reach = 4.0 * static_cast<double>(range_.smax) * range_.smax + 1e-5 * sizes;
    if (!(a > 0) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(reach)) return {lo, hi};
    const double disc = b * b - a * (c - reach);
    if (disc < 0) return {1, 0};
    const double root = std::sqrt(disc);
    const double first = std::floor((-b - root) / a) - 2, last = std::ceil((-b + root) / a) + 2;
    return {static_cast<int>(std::max<double>(lo, first)), static_cast<int>(std::min<double>(hi, last))};
  }

  // What the walk found; the walk holds nothing after this.
  std::vector<Found_Reflection> take_found() { return std::move(found_); }

 private:
  bool visit(const Vec3<int>& h) {
    if (hkl_equali(h, {0, 0, 0})) return true;
    const float s = hs_i(h, cell_);
    if (s > range_.smax || s < range_.smin) return true;
    // The cheap test of the region first: the absence test scans every
    // operator, and the order of the two filters changes nothing.
    const Vec3<int> r = asu_(h);
    if (hkl_equali(r, {0, 0, 0}) || (friedel_ && hkl_equali(r, negated(h)))) return true;
    if (absences_.absent(h) || met_before(h, r)) return true;
    if (!record(r, s)) return false;
    return !minus_apart(r) || record(negated(r), s);
  }

  // Whether r was kept for an earlier triple of the walk. Where the region
  // only chooses a sign, that triple can be -h alone, whose s, absence and
  // representative are those of h: it came first when it lies in the box and
  // before h, and it was kept unless the Friedel flag turned it away as the
  // negative of its representative.
  bool met_before(const Vec3<int>& h, const Vec3<int>& r) {
    if (!asu_.chooses_sign()) return !seen_.insert(r);
    return !friedel_ && walked_before(negated(h), h);
  }

  // g lies in the box and precedes h in the walk (ascending h, k, l).
  bool walked_before(const Vec3<int>& g, const Vec3<int>& h) const {
    for (int i = 0; i < 3; ++i)
      if (g[i] < box_(i, 0) || g[i] > box_(i, 1)) return false;
    return g < h;
  }

  // False when the list is full.
  bool record(const Vec3<int>& r, float s) {
    if (found_.size() == capacity_) return false;
    found_.push_back({r, multiplicity_(r), s});
    return true;
  }

  // Without Friedel pairs -r stands apart from r where no operator carries r
  // onto it, which a centre of symmetry always does.
  bool minus_apart(const Vec3<int>& r) const { return !friedel_ && !hkl_equivi(r, negated(r), spg_); }

  const Unit_Cell_Type& cell_;
  const Space_Group_Type& spg_;
  bool friedel_;
  Sin_Range range_;
  Index_Box box_;
  std::size_t capacity_;
  Group_Asu asu_;
  Operator_Absences absences_;
  Multiplicity_Counter multiplicity_;
  std::vector<Found_Reflection> found_;
  Triple_Set seen_;   // the representatives kept, where the region does more than choose a sign
};

// A key of sin(theta)/lambda whose integer order is the order the index sort
// gives the floats: numbers by value, -0 with +0, every NaN last and equal to
// the others. Sorting these keys with their positions makes the same moves as
// sorting the reflections, at 8 bytes an entry and without a NaN test per
// comparison.
std::uint32_t sin_key(float s) {
  if (std::isnan(s)) return UINT32_MAX;
  const auto bits = std::bit_cast<std::uint32_t>(s == 0.0f ? 0.0f : s);
  return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

struct Sin_Place {
  std::uint32_t key = 0;
  int found = 0;  // position in the walk's order
};

// The reflections of the walk and the order they are written in.
struct Found_List {
  std::vector<Found_Reflection> found;
  std::vector<Sin_Place> order;  // empty: as walked

  std::size_t size() const { return found.size(); }
  const Found_Reflection& operator[](std::size_t i) const {
    return order.empty() ? found[i] : found[static_cast<std::size_t>(order[i].found)];
  }
};

// In ascending order of sin(theta)/lambda, by the index sort's algorithm:
// each reflection ends where sort_r puts its position.
std::vector<Sin_Place> sin_order(const std::vector<Found_Reflection>& found) {
  std::vector<Sin_Place> order(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) order[i] = {sin_key(found[i].S), static_cast<int>(i)};
  zorb_math_general::sort_by_key(std::span(order), [](const Sin_Place& p) { return p.key; });
  return order;
}

// The one algorithm behind the three generators: the unique reflections of
// the range, at most capacity of them, in the order asked for.
Found_List unique_reflections(const Unit_Cell_Type& cell, const Space_Group_Type& spg, bool friedel,
                              float value1, float value2, std::string_view code, int capacity,
                              const Unique_Options& options) {
  if (options.complete != nullptr) *options.complete = true;
  const std::optional<Sin_Range> range = sin_range(value1, value2, code);
  if (!range) return {};
  const Index_Box box = walked_box(automatic_unique_box(cell, spg, friedel, range->smax), options);
  if (!check_box_size(box)) return {};
  Unique_Walk walk(cell, spg, friedel, *range, box, capacity);
  if (!walk.walk()) {
    if (options.complete != nullptr) *options.complete = false;
    set_err_refl("Unique reflections: the list is full at " + std::to_string(std::max(capacity, 0)) +
                 " reflections; the range holds more");
  }
  Found_List list{walk.take_found(), {}};
  if (!options.keep_order) list.order = sin_order(list.found);
  return list;
}

int list_capacity(std::size_t size) {
  return static_cast<int>(std::min<std::size_t>(size, static_cast<std::size_t>(INT_MAX)));
}

template <class Entry>
void write_found(const Found_Reflection& found, Entry& entry) {
  entry.H = found.H;
  entry.Mult = found.Mult;
  entry.S = found.S;
}

template <class Entry>
int write_all_found(const Found_List& found, std::span<Entry> list) {
  for (std::size_t i = 0; i < found.size(); ++i) write_found(found[i], list[i]);
  return static_cast<int>(found.size());
}

}  // namespace

int hkl_uni_reflect(const Unit_Cell_Type& cell, const Space_Group_Type& spg, bool friedel, float value1,
                    float value2, std::string_view code, std::span<Reflection_Entry_Type> list,
                    const Unique_Options& options) {
  std::fill(list.begin(), list.end(), Reflection_Entry_Type{});
  return write_all_found(
      unique_reflections(cell, spg, friedel, value1, value2, code, list_capacity(list.size()), options),
      list);
}

int hkl_uni_reflection(const Unit_Cell_Type& cell, const Space_Group_Type& spg, bool friedel,
                       float value1, float value2, std::string_view code, std::span<Reflection_Type> list,
                       const Unique_Options& options) {
  return write_all_found(
      unique_reflections(cell, spg, friedel, value1, value2, code, list_capacity(list.size()), options),
      list);
}

void hkl_uni_refllist(const Unit_Cell_Type& cell, const Space_Group_Type& spg, bool friedel, float value1,
                      float value2, std::string_view code, int capacity, Reflection_List_Type& list,
                      const Unique_Options& options) {
  const Found_List found = unique_reflections(cell, spg, friedel, value1, value2, code, capacity, options);
  // Each entry written once, as found, with every other field 0; the list's
  // storage serves again when it has room.
  list.NumRef = static_cast<int>(found.size());
  list.Refs.clear();
  list.Refs.reserve(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) write_found(found[i], list.Refs.emplace_back());
}

// ---- The reflection report ----

namespace {

using zorb_string_utilities::fixed_field;
using zorb_string_utilities::integer_field;

void write_title(std::ostream& out, std::optional<std::string_view> radiation) {
  if (!radiation) {
    out << "    LIST OF REFLECTIONS AND STRUCTURE FACTORS\n"
        << "    =================================================\n";
    return;
  }
  const std::string_view code = radiation->substr(0, 3);
  if (code == "NUC" || code == "nuc")
    out << "\n\n    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)\n"
        << "    ===================================================\n";
  else
    out << "\n\n    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)\n"
        << "    =================================================\n";
}

void write_reflection_line(std::ostream& out, const Reflection_Type& ref) {
  const float delta = ref.Fobs - ref.Fc;
  for (int index : ref.H) out << integer_field(index, 4);
  out << integer_field(ref.Mult, 5);
  for (float value : {ref.S, ref.Fobs, ref.SFobs, ref.Fc, delta}) out << fixed_field(value, 12, 5);
  out << '\n';
}

void write_index_line(std::ostream& out, std::string_view kind, const Vec3<int>& indices) {
  static constexpr std::string_view letters[3] = {" H_", " K_", " L_"};
  out << " =>";
  for (int i = 0; i < 3; ++i) {
    if (i > 0) out << "   ";
    out << letters[i] << kind << ": " << integer_field(indices[static_cast<std::size_t>(i)], 4);
  }
  out << '\n';
}

}  // namespace

void write_reflist_info(const Reflection_List_Type& list, std::ostream& out,
                        std::optional<std::string_view> radiation) {
  init_err_refl();
  write_title(out, radiation);
  out << "\n   H   K   L   Mult  SinTh/Lda    |Fobs|      SFobs        |Fc|       Delta\n\n";
  const std::size_t lines = std::min(static_cast<std::size_t>(std::max(list.NumRef, 0)), list.Refs.size());
  for (std::size_t i = 0; i < lines; ++i) write_reflection_line(out, list.Refs[i]);
  out << " \n \n => Number of Reflections: " << integer_field(list.NumRef, 6) << '\n';
  Vec3<int> highest{INT_MIN, INT_MIN, INT_MIN};
  Vec3<int> lowest{INT_MAX, INT_MAX, INT_MAX};
  for (const Reflection_Type& ref : list.Refs)
    for (std::size_t i = 0; i < 3; ++i) {
      highest[i] = std::max(highest[i], ref.H[i]);
      lowest[i] = std::min(lowest[i], ref.H[i]);
    }
  write_index_line(out, "max", highest);
  write_index_line(out, "min", lowest);
  out << " \n";
  if (list.NumRef > static_cast<int>(list.Refs.size()))
    set_err_refl("write_reflist_info: NumRef " + std::to_string(list.NumRef) + " exceeds the " +
                 std::to_string(list.Refs.size()) + " reflections the list holds");
}

}  // namespace zorb_reflections_utilities
