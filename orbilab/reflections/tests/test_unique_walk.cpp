// The unique-reflection lists against a straightforward walk written here:
// every triple of the box in turn, its absence and multiplicity from the
// operators, repeats found in a set of the representatives kept, -r after r
// where no reduced rotation carries r onto -r (acentric group, no Friedel
// flag). Only s (hs_i), the region (asu_hkl) and the sort by s (sort_r) are
// taken from the library, as the lists are defined by them. Same reflections,
// multiplicities, s values and order, in walk order and sorted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "orbilab/mathematics/sorting.hpp"
#include "orbilab/reflections/asymmetric_units.hpp"
#include "orbilab/reflections/reflection_arithmetic.hpp"
#include "orbilab/reflections/reflection_lists.hpp"
#include "orbilab/reflections/unique_reflections.hpp"
#include "reflection_reference.hpp"

namespace {

namespace zcs = zorb_crystallographic_symmetry;
namespace zru = zorb_reflections_utilities;
using orbilab::Vec3;

struct Walked {
  Vec3<int> h{};
  int mult = 0;
  float s = 0.0f;
};

Vec3<int> times(const Vec3<int>& h, const orbilab::Mat3<int>& r) {
  Vec3<int> k{};
  for (int j = 0; j < 3; ++j) k[j] = h[0] * r(0, j) + h[1] * r(1, j) + h[2] * r(2, j);
  return k;
}

Vec3<int> minus(const Vec3<int>& h) { return {-h[0], -h[1], -h[2]}; }

int count_of(int count, std::size_t size) { return std::clamp(count, 0, static_cast<int>(size)); }

// Some operator leaves h unchanged with a phase h·t farther than 0.0002 from an integer.
bool absent(const Vec3<int>& h, const zcs::Space_Group_Type& g) {
  for (int i = 0; i < count_of(g.Multiplicity, g.Operators.size()); ++i) {
    const zcs::Sym_Oper_Type& op = g.Operators[static_cast<std::size_t>(i)];
    if (times(h, op.Rotation) != h) continue;
    const Vec3<float>& t = op.Translation;
    const float p =
        static_cast<float>(h[0]) * t[0] + static_cast<float>(h[1]) * t[1] + static_cast<float>(h[2]) * t[2];
    if (std::fabs(p - std::round(p)) > 0.0002f) return true;
  }
  return false;
}

// The distinct images of h under the reduced rotations, h and -h counted as
// one and the count doubled with the Friedel flag or a centre of symmetry.
int multiplicity(const Vec3<int>& h, const zcs::Space_Group_Type& g, bool friedel) {
  const bool doubled = friedel || g.Centric_Code != zcs::acentric;
  std::vector<Vec3<int>> images{h};
  const auto listed = [&images](const Vec3<int>& k) {
    return std::find(images.begin(), images.end(), k) != images.end();
  };
  for (int i = 1; i < count_of(g.Reduced_Ops, g.Operators.size()); ++i) {
    const Vec3<int> k = times(h, g.Operators[static_cast<std::size_t>(i)].Rotation);
    if (!listed(k) && !(doubled && listed(minus(k)))) images.push_back(k);
  }
  return static_cast<int>(images.size()) * (doubled ? 2 : 1);
}

bool minus_apart(const Vec3<int>& r, const zcs::Space_Group_Type& g, bool friedel) {
  if (friedel || g.Centric_Code != zcs::acentric) return false;
  for (int i = 0; i < count_of(g.Reduced_Ops, g.Operators.size()); ++i)
    if (times(r, g.Operators[static_cast<std::size_t>(i)].Rotation) == minus(r)) return false;
  return true;
}

std::vector<Walked> straightforward_walk(const zru::Unit_Cell_Type& cell, const zcs::Space_Group_Type& g,
                                         bool friedel, float smax, const zru::Index_Box& box, int capacity) {
  std::vector<Walked> list;
  std::set<Vec3<int>> kept;
  const auto add = [&](const Vec3<int>& r, float s) {
    if (static_cast<int>(list.size()) == capacity) return false;
    list.push_back({r, multiplicity(r, g, friedel), s});
    return true;
  };
  for (int h = box(0, 0); h <= box(0, 1); ++h)
    for (int k = box(1, 0); k <= box(1, 1); ++k)
      for (int l = box(2, 0); l <= box(2, 1); ++l) {
        const Vec3<int> hkl{h, k, l};
        if (hkl == Vec3<int>{}) continue;
        const float s = zru::hs_i(hkl, cell);
        if (s > smax) continue;
        const Vec3<int> r = zru::asu_hkl(hkl, g);
        if (r == Vec3<int>{} || (friedel && r == minus(hkl)) || absent(hkl, g) || kept.contains(r)) continue;
        kept.insert(r);
        if (!add(r, s) || (minus_apart(r, g, friedel) && !add(minus(r), s))) return list;
      }
  return list;
}

std::vector<Walked> by_s(const std::vector<Walked>& walked) {
  std::vector<float> keys;
  for (const Walked& w : walked) keys.push_back(w.s);
  std::vector<int> order(walked.size());
  zorb_math_general::sort_r(keys, static_cast<int>(keys.size()), order);
  std::vector<Walked> sorted;
  for (int p : order) sorted.push_back(walked[static_cast<std::size_t>(p)]);
  return sorted;
}

// The box the generators walk by themselves: the documented lower ends, the
// whole sphere for P 1 without the Friedel flag.
zru::Index_Box automatic_box(const zru::Unit_Cell_Type& cell, const zcs::Space_Group_Type& g, bool friedel,
                             float smax) {
  const Vec3<int> limits = zru::automatic_index_limits(cell, smax);
  zru::Index_Box box = zru::automatic_index_box(
      g.Number, zru::unique_axis_letter(g.Table_Setting, zru::Setting_Text_Reading::as_stored), limits);
  if (g.Number == 1 && !friedel) box(2, 0) = -limits[2];
  return box;
}

struct Walk_Case {
  std::string where;
  const zcs::Space_Group_Type& group;
  const zru::Unit_Cell_Type& cell;
  bool friedel = true;
  float smax = 0.0f;
  const zru::Index_Box* box = nullptr;   // none: the automatic box
  bool box_as_given = true;              // else clipped to the automatic box
  int capacity = 100000;
};

zru::Index_Box walked_box(const Walk_Case& c) {
  const zru::Index_Box automatic = automatic_box(c.cell, c.group, c.friedel, c.smax);
  if (c.box == nullptr) return automatic;
  zru::Index_Box box = *c.box;
  if (!c.box_as_given)
    for (int i = 0; i < 3; ++i) {
      box(i, 0) = std::max(box(i, 0), automatic(i, 0));
      box(i, 1) = std::min(box(i, 1), automatic(i, 1));
    }
  return box;
}

void expect_same_lists(const Walk_Case& c) {
  const zru::Index_Box box = walked_box(c);
  const std::vector<Walked> walked = straightforward_walk(c.cell, c.group, c.friedel, c.smax, box, c.capacity);
  for (bool keep_order : {true, false}) {
    zru::Reflection_List_Type list;
    zru::hkl_uni_refllist(c.cell, c.group, c.friedel, 0.0f, c.smax, "S", c.capacity, list,
                          {.keep_order = keep_order, .box = c.box, .box_as_given = c.box_as_given});
    const std::vector<Walked> expected = keep_order ? walked : by_s(walked);
    const std::string where = c.where + (c.friedel ? ", Friedel" : ", no Friedel") +
                              (keep_order ? ", walk order" : ", sorted");
    ASSERT_EQ(list.NumRef, static_cast<int>(expected.size())) << where;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const zru::Reflection_Type& got = list.Refs[i];
      ASSERT_TRUE(got.H == expected[i].h && got.Mult == expected[i].mult && got.S == expected[i].s)
          << where << ", entry " << i << ": got " << got.H[0] << ' ' << got.H[1] << ' ' << got.H[2] << " mult "
          << got.Mult << " s " << got.S << ", expected " << expected[i].h[0] << ' ' << expected[i].h[1] << ' '
          << expected[i].h[2] << " mult " << expected[i].mult << " s " << expected[i].s;
    }
  }
}

// A cell that no symmetry shares, so that equivalent reflections differ in s.
const zru::Unit_Cell_Type& oblique_cell() {
  static const zru::Unit_Cell_Type cell = reflection_reference::cell_of({5.1, 6.2, 7.3, 80, 95, 105});
  return cell;
}

// The 230 standard settings, each in the cell of its crystal system and in
// the oblique cell.
TEST(UniqueWalk, EveryStandardSettingListsWhatAStraightforwardWalkFinds) {
  const auto& counts = reflection_reference::unique_counts();
  for (const auto& reference : reflection_reference::reference_groups()) {
    const auto line = std::find_if(counts.begin(), counts.end(),
                                   [&](const auto& c) { return c.position == reference.position; });
    ASSERT_NE(line, counts.end()) << reference.hall;
    const zcs::Space_Group_Type group = reflection_reference::built(reference.hall);
    const auto own = reflection_reference::cell_of(reflection_reference::reference_cell(line->system));
    for (bool friedel : {true, false}) {
      expect_same_lists({reference.hall + ", own cell", group, own, friedel, 0.33f});
      expect_same_lists({reference.hall + ", oblique cell", group, oblique_cell(), friedel, 0.27f});
    }
  }
}

// Cells whose reciprocal metric mixes the indices strongly (acute and obtuse
// angles) or whose axes differ a hundredfold, at limits where many triples lie
// right at the sphere's surface: the walk may pass over a row's triples that
// lie beyond the sphere, never one within it.
TEST(UniqueWalk, SkewedAndLongCellsListWhatAStraightforwardWalkFinds) {
  const zru::Unit_Cell_Type cells[] = {
      reflection_reference::cell_of({4.1, 5.3, 6.2, 30, 40, 50}),
      reflection_reference::cell_of({4.1, 5.3, 6.2, 120, 115, 100}),
      reflection_reference::cell_of({3.1, 4.2, 480, 90, 95, 90}),
      reflection_reference::cell_of({310, 4.2, 5.3, 60, 90, 90}),
      reflection_reference::cell_of({5, 5, 5, 90, 90, 90}),
  };
  const zcs::Space_Group_Type p1 = reflection_reference::built("P 1");
  const zcs::Space_Group_Type p2 = reflection_reference::built("P 1 2/m 1");
  for (std::size_t c = 0; c < std::size(cells); ++c)
    // Limits that triples reach exactly, as s of the list computes them.
    for (const float smax : {0.25f, 0.5f, zru::hs_i({3, 4, 0}, cells[c]), zru::hs_i({-2, 1, 5}, cells[c])})
      for (bool friedel : {true, false}) {
        const std::string where = "cell " + std::to_string(c + 1) + ", smax " + std::to_string(smax);
        expect_same_lists({"P 1, " + where, p1, cells[c], friedel, smax, nullptr, true, 1000000});
        expect_same_lists({"P 1 2/m 1, " + where, p2, cells[c], friedel, smax, nullptr, true, 1000000});
      }
}

zru::Index_Box box_of(const Vec3<int>& lowest, const Vec3<int>& highest) {
  zru::Index_Box box;
  for (int i = 0; i < 3; ++i) {
    box(i, 0) = lowest[i];
    box(i, 1) = highest[i];
  }
  return box;
}

// Boxes that hold h and -h alike, or reach past the automatic limits; lists
// cut by their capacity; records whose reduced rotations are cut short (no
// group), start with another operator than the identity, or count more
// operators than they hold.
TEST(UniqueWalk, BoxesCapacitiesAndOddRecordsListWhatAStraightforwardWalkFinds) {
  const zru::Index_Box around = box_of({-4, -5, -6}, {4, 3, 6});
  const zru::Index_Box shifted = box_of({-1, -9, -3}, {9, 1, 2});
  const zru::Unit_Cell_Type cubic = reflection_reference::cell_of({5.5, 5.5, 5.5, 90, 90, 90});
  const zru::Unit_Cell_Type hexagonal = reflection_reference::cell_of({5.1, 5.1, 7.3, 90, 90, 120});
  const zru::Unit_Cell_Type rhombohedral = reflection_reference::cell_of({6.1, 6.1, 6.1, 75, 75, 75});
  struct Group_Cell {
    const char* symbol;
    const zru::Unit_Cell_Type& cell;
  };
  const Group_Cell groups[] = {
      {"P 1", oblique_cell()},        {"P -1", oblique_cell()},       {"P 1 2 1", oblique_cell()},
      {"P 1 1 2/m", oblique_cell()},  {"P 2/m 1 1", oblique_cell()},  {"P 21 21 21", oblique_cell()},
      {"F d d d", oblique_cell()},    {"P n n n:1", oblique_cell()},  {"I 41/a m d", cubic},
      {"P 4 2 2", oblique_cell()},    {"P 3 1 2", hexagonal},         {"P 3 2 1", oblique_cell()},
      {"R -3 c", hexagonal},          {"R 3 2:R", rhombohedral},      {"P 63/m m c", hexagonal},
      {"P 6", oblique_cell()},        {"P a -3", cubic},              {"I -4 3 d", oblique_cell()},
      {"F m -3 m", cubic},            {"F d -3 m:1", oblique_cell()},
  };
  for (const Group_Cell& gc : groups) {
    const zcs::Space_Group_Type group = reflection_reference::built(gc.symbol);
    const std::string name = gc.symbol;
    for (bool friedel : {true, false}) {
      expect_same_lists({name, group, gc.cell, friedel, 0.45f});
      expect_same_lists({name + ", box around the origin", group, gc.cell, friedel, 0.45f, &around});
      expect_same_lists({name + ", shifted box", group, gc.cell, friedel, 0.45f, &shifted});
      expect_same_lists({name + ", shifted box clipped", group, gc.cell, friedel, 0.45f, &shifted, false});
      expect_same_lists({name + ", capacity 9", group, gc.cell, friedel, 0.45f, &around, true, 9});
    }
  }
  zcs::Space_Group_Type cut_short = reflection_reference::built("P 4 3 2");
  cut_short.Reduced_Ops = 5;
  zcs::Space_Group_Type identity_last = reflection_reference::built("F m -3 m");
  std::reverse(identity_last.Operators.begin(), identity_last.Operators.begin() + identity_last.Reduced_Ops);
  zcs::Space_Group_Type overcounted = reflection_reference::built("P 6/m m m");
  overcounted.Reduced_Ops = 1000;
  for (const auto* odd : {&cut_short, &identity_last, &overcounted})
    for (bool friedel : {true, false})
      expect_same_lists({odd->HM_Symbol + " (altered record)", *odd, oblique_cell(), friedel, 0.45f, &around});
}

}  // namespace
