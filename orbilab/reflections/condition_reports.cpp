/*
 * Works out which reflection conditions a space group imposes and prints them as numbered lines of
 * text. Constant tables pair row numbers with small integer tests; write_condition_report filters
 * the tests by the group's system, lattice and Laue texts, then searches a finite index range for
 * a reflection that breaks the condition and yet is present. The row numbers lead back into
 * hkl_ref_conditions, which has to be filled before a condition line is written.
 * search_extinctions_iunit fills it and runs the three reports, and search_extinctions_file wraps
 * that call to return the text as lines.
 */
#include "orbilab/reflections/condition_reports.hpp"

#include <algorithm>
#include <sstream>
#include <string_view>

#include <fmt/format.h>

#include "orbilab/mathematics/module_state.hpp"
#include "orbilab/reflections/absences.hpp"

namespace zorb_reflections_utilities {

// The module state that condition_reports.hpp declares, in place before other files' start-up code runs.
[[gnu::init_priority(orbilab::module_state_priority)]] std::array<std::string, num_ref_conditions> hkl_ref_conditions{};
// Constant-initialised, so it reads false even for start-up code of other files, and no later
// initialiser resets it.
constinit bool hkl_ref_cond_ini = false;

namespace {

// Position is the row number less one, and the test tables refer to rows by number, so inserting
// or moving a text shifts the rows after it. A text may fill at most the 80 columns of the table:
// row 33 uses them all, and init_ref_cond pads but does not cut.
constexpr std::array<std::string_view, num_ref_conditions> ref_condition_texts = {
    // 1-6: integral conditions of the centred lattices
    "(h k l)    h+k=2n : xy0 centred face (C)",
    "(h k l)    k+l=2n : 0yz centred face (A)",
    "(h k l)    h+l=2n : x0z centred face (B)",
    "(h k l)  h+k+l=2n : body centred (I)",
    "(h k l)  h,k,l same parity: all-face centred (F)",
    "(h k l) -h+k+l=3n : rhombohedrally centred (R)",
    // 7-39: zonal conditions of glide planes
    "(  0  k  l)     k=2n : (100) glide plane with b/2 translation (b)",
    "(  0  k  l)     l=2n : (100) glide plane with c/2 translation (c)",
    "(  0  k  l)   k+l=2n : (100) glide plane with b/2 + c/2 translations (n)",
    "(  0  k  l)   k+l=4n : (100) glide plane with b/4 +- c/4 translations (d)",
    "(  h  0  l)     h=2n : (010) glide plane with a/2 translation (a)",
    "(  h  0  l)     l=2n : (010) glide plane with c/2 translation (c)",
    "(  h  0  l)   l+h=2n : (010) glide plane with c/2 + a/2 translations (n)",
    "(  h  0  l)   l+h=4n : (010) glide plane with c/4 +- a/4 translations (d)",
    "(  h  k  0)     h=2n : (001) glide plane with a/2 translation (a)",
    "(  h  k  0)     k=2n : (001) glide plane with b/2 translation (b)",
    "(  h  k  0)   h+k=2n : (001) glide plane with a/2 + b/2 translations (n)",
    "(  h  k  0)   h+k=4n : (001) glide plane with a/4 +- b/4 translations (d)",
    "(  h  -h   0 l) l=2n : (11-20) glide plane with c/2 translation (c)",
    "(  0   k  -k l) l=2n : (-2110) glide plane with c/2 translation (c)",
    "( -h   0   h l) l=2n : (1-210) glide plane with c/2 translation (c)",
    "(  h   h -2h l) l=2n : (1-100) glide plane with c/2 translation (c)",
    "(-2h   h   h l) l=2n : (01-10) glide plane with c/2 translation (c)",
    "(  h -2h   h l) l=2n : (-1010) glide plane with c/2 translation (c)",
    "(  h  h  l)     l=2n : (1-10) glide plane with c/2 translation (c,n)",
    "(  h  k  k)     h=2n : (01-1) glide plane with a/2 translation (a,n)",
    "(  h  k  h)     k=2n : (-101) glide plane with b/2 translation (b,n)",
    "(  h  h  l)     l=2n : (1-10) glide plane with c/2 translation (c,n)",
    "(  h  h  l)  2h+l=4n : (1-10) glide plane with a/4 +- b/4 +- c/4 translation (d)",
    "(  h -h  l)     l=2n : (110)  glide plane with c/2 translation (c,n)",
    "(  h -h  l)  2h+l=4n : (110)  glide plane with a/4 +- b/4 +- c/4 translation (d)",
    "(  h  k  k)     h=2n : (01-1) glide plane with a/2 translation (a,n)",
    "(  h  k  k)  2k+h=4n : (01-1) glide plane with +-a/4 + b/4 +- c/4 translation(d)",
    "(  h  k -k)     h=2n : (011)  glide plane with a/2 translation (a,n)",
    "(  h  k -k)  2k+h=4n : (011)  glide plane with +-a/4 + b/4 +- c/4 translation(d)",
    "(  h  k  h)     k=2n : (-101) glide plane with b/2 translation (b,n)",
    "(  h  k  h)  2h+k=4n : (-101) glide plane with +-a/4 +- b/4 + c/4 translation(d)",
    "( -h  k  h)     k=2n : (101)  glide plane with b/2 translation (b,n)",
    "( -h  k  h)  2h+k=4n : (101)  glide plane with +-a/4 +- b/4 + c/4 translation(d)",
    // 40-58: serial conditions of screw axes
    "(h 0 0)      h=2n : screw axis // [100] with  a/2 translation (21)",
    "(h 0 0)      h=2n : screw axis // [100] with 2a/4 translation (42)",
    "(h 0 0)      h=4n : screw axis // [100] with  a/4 translation (41)",
    "(h 0 0)      h=4n : screw axis // [100] with 3a/4 translation (43)",
    "(0 k 0)      k=2n : screw axis // [010] with  b/2 translation (21)",
    "(0 k 0)      k=2n : screw axis // [010] with 2b/4 translation (42)",
    "(0 k 0)      k=4n : screw axis // [010] with  b/4 translation (41)",
    "(0 k 0)      k=4n : screw axis // [010] with 3b/4 translation (43)",
    "(0 0 l)      l=2n : screw axis // [00l] with  c/2 translation (21)",
    "(0 0 l)      l=2n : screw axis // [00l] with 2c/4 translation (42)",
    "(0 0 l)      l=4n : screw axis // [00l] with  c/4 translation (41)",
    "(0 0 l)      l=4n : screw axis // [00l] with 3c/4 translation (43)",
    "(0 0 0 l)    l=2n : screw axis // [00l] axis with 3c/6 translation (63)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with  c/3 translation (31)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 2c/3 translation (32)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 2c/6 translation (62)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 4c/6 translation (64)",
    "(0 0 0 l)    l=6n : screw axis // [00l] axis with  c/6 translation (61)",
    "(0 0 0 l)    l=6n : screw axis // [00l] axis with 5c/6 translation (65)",
};

constexpr Vec3<int> axis_a{1, 0, 0}, axis_b{0, 1, 0}, axis_c{0, 0, 1};

// The running values are h, k and l themselves, because the axes are the unit vectors. A second
// combination left out is zero, so its product is 0 for every reflection and never breaks the
// condition. Row 5 needs both: (1,1,0) passes with h+k=2 but breaks on k+l=1.
constexpr Condition_Test cube_test(int row, Vec3<int> combination, int modulus,
                                   Vec3<int> second_combination = {}) {
  return {{row, 0}, {}, 3, {axis_a, axis_b, axis_c}, {combination, second_combination}, modulus};
}

// F: h, k, l of one parity exactly when h+k and k+l are both even.
constexpr std::array<Condition_Test, 6> integral_tests = {
    cube_test(1, {1, 1, 0}, 2),  cube_test(2, {0, 1, 1}, 2), cube_test(3, {1, 0, 1}, 2),
    cube_test(4, {1, 1, 1}, 2),  cube_test(5, {1, 1, 0}, 2, {0, 1, 1}),
    cube_test(6, {-1, 1, 1}, 3),
};

// A single running value v gives the reflection v times the axis, and the combination (1,0,0)
// picks out v as the number to divide. With axis_c and modulus 4, v=2 stands for (0,0,2), which
// breaks the condition. Two rows share one test when the same reflections decide both, as for rows
// 42 and 43, and both lines are then printed.
constexpr Condition_Test axis_test(std::array<int, 2> rows, Condition_Guard guard, Vec3<int> axis, int modulus) {
  return {rows, guard, 1, {axis}, {Vec3<int>{1, 0, 0}}, modulus};
}

// Adds the Laue class demand to the lattice one, so a trigonal group on hexagonal axes skips rows
// 55 to 58.
constexpr Condition_Guard six_fold{any_system, true, true};

// The six-fold rows 55 and 56 share the three-fold test set of rows 53 and 54.
constexpr std::array<Condition_Test, 13> serial_tests = {
    axis_test({40, 0}, {monoclinic_to_cubic}, axis_a, 2),
    axis_test({41, 0}, {cubic}, axis_a, 2),
    axis_test({42, 43}, {cubic}, axis_a, 4),
    axis_test({44, 0}, {monoclinic_to_cubic}, axis_b, 2),
    axis_test({45, 0}, {cubic}, axis_b, 2),
    axis_test({46, 47}, {cubic}, axis_b, 4),
    axis_test({48, 0}, {monoclinic | orthorhombic | cubic}, axis_c, 2),
    axis_test({49, 0}, {tetragonal | cubic}, axis_c, 2),
    axis_test({50, 51}, {tetragonal | cubic}, axis_c, 4),
    axis_test({52, 0}, hexagonal_family_only, axis_c, 2),
    axis_test({53, 54}, hexagonal_family_only, axis_c, 3),
    axis_test({55, 56}, six_fold, axis_c, 3),
    axis_test({57, 58}, six_fold, axis_c, 6),
};

// 58 is the title's own length with its leading blank, so a changed title needs a new number. The
// span only points at the test array, which must outlive the report; both are static here.
constexpr Condition_Report integral_report{" >>> Integral reflections conditions for centred lattices:", 58,
                                           "     =====>>> no general reflection condition", integral_tests};
// The tests are independent, so a strict condition brings the weaker ones with it: when l=6n holds
// under its guard, the reflections that break l=2n or l=3n are absent too, and rows 52 to 58 are
// all printed.
constexpr Condition_Report serial_report{" >>> Serial reflections conditions for screw axes:", 51,
                                         "     =====>>> no serial reflection condition", serial_tests};

struct System_Word {
  std::string_view word;
  Crystal_System_Word bit;
};
constexpr std::array<System_Word, 4> system_words = {{
    {"Monoclinic", monoclinic}, {"Orthorhombic", orthorhombic}, {"Tetragonal", tetragonal}, {"Cubic", cubic}}};

// Matches the start of the text, case included, and ignores what follows the word. No match gives
// other_system, a bit of its own and not 0, which lets any_system (31) accept such a group while
// monoclinic_to_cubic (15) turns it away.
unsigned system_word(std::string_view crystal_system) {
  for (const System_Word& entry : system_words)
    if (crystal_system.starts_with(entry.word)) return entry.bit;
  return other_system;
}

// A flag left false demands nothing; the lattice symbol has to begin with a lower-case h to count
// as hexagonal.
bool guard_holds(const Condition_Guard& guard, const Space_Group_Type& spacegroup) {
  if ((guard.systems & system_word(spacegroup.Crystal_System)) == 0) return false;
  if (guard.hexagonal_family && !spacegroup.Lattice_Symbol.starts_with('h')) return false;
  return !guard.six_fold || spacegroup.Laue_Class.starts_with("6/m");
}

int dot(const Vec3<int>& a, const Vec3<int>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Remainders take the sign of the dividend, so the comparison is with 0 and not with 1: -5 % 2 is
// -1 and still counts as a break. One failing combination is enough.
bool breaks(const Condition_Test& test, const Vec3<int>& running_values) {
  return std::any_of(test.combinations.begin(), test.combinations.end(),
                     [&](const Vec3<int>& c) { return dot(c, running_values) % test.modulus != 0; });
}

// Every reflection of the test set is absent in the group.
bool condition_holds(const Condition_Test& test, const Space_Group_Type& spacegroup) {
  constexpr int span = 2 * condition_index_limit + 1;
  // Grows to 13 cases for an axis, 169 for a zone and 2197 for the full index range.
  int combinations = 1;
  for (int i = 0; i < test.running; ++i) combinations *= span;
  for (int n = 0; n < combinations; ++n) {
    Vec3<int> values{};
    // The base-13 digits of n, lowest first, are the running values shifted down by 6. With three
    // of them, n=14 has digits 1, 1, 0 and gives (-5,-5,-6).
    for (int i = 0, rest = n; i < test.running; ++i, rest /= span) values[i] = rest % span - condition_index_limit;
    // Reflections that obey the condition cannot disprove it, whether present or absent. This also
    // leaves out (0,0,0), whose remainders are all 0.
    if (!breaks(test, values)) continue;
    Vec3<int> h{};
    // Running values count along the test's axes and must become real indices before the absence
    // check: 2 along axis_b is (0,2,0).
    for (int i = 0; i < test.running; ++i)
      for (int j = 0; j < 3; ++j) h[j] += values[i] * test.axes[i][j];
    // One present reflection disproves the condition and ends the search.
    if (!hkl_absenti(h, spacegroup)) return false;
  }
  // The answer rests on the finite range alone: for l=6n that means ten reflections, l from -5 to
  // 5 without 0.
  return true;
}

void write_free_line(std::ostream& out, std::string_view text) { out << ' ' << text << '\n'; }

void write_heading(std::ostream& out, const Condition_Report& report) {
  write_free_line(out, " ");
  write_free_line(out, report.title);
  // The cast would make a negative length enormous, so rule_length has to be 0 or more.
  write_free_line(out, std::string(static_cast<std::size_t>(report.rule_length), '-'));
  write_free_line(out, " ");
}

// The row's text in all its 80 columns, blank ones included.
void write_condition_line(std::ostream& out, int row) {
  // Rows start at 1 and the array at 0. The line has 90 characters, ten for the number part and 80
  // for the text.
  out << fmt::format("     #{:2d}: {:<{}}\n", row, hkl_ref_conditions[static_cast<std::size_t>(row - 1)],
                     ref_condition_width);
}

std::string without_trailing_blanks(std::string_view line) {
  // npos means the line is blank throughout or empty, and the result is then an empty string.
  const std::size_t end = line.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : line.substr(0, end + 1));
}

// A direct call of init_ref_cond does not raise the flag, so the first search fills the table
// again with the same texts.
void fill_table_once() {
  if (hkl_ref_cond_ini) return;
  init_ref_cond();
  // Set after the fill, so a fill that throws leaves the flag down and the next search tries
  // again.
  hkl_ref_cond_ini = true;
}

}  // namespace

void init_ref_cond() {
  for (std::size_t i = 0; i < ref_condition_texts.size(); ++i)
    hkl_ref_conditions[i] = fmt::format("{:<{}}", ref_condition_texts[i], ref_condition_width);
}

void write_condition_report(const Condition_Report& report, const Space_Group_Type& spacegroup,
                            std::ostream* out) {
  if (out != nullptr) write_heading(*out, report);
  bool found = false;
  for (const Condition_Test& test : report.tests) {
    // The cheap text guard comes first and spares the index search for groups the test does not
    // concern.
    if (!guard_holds(test.guard, spacegroup) || !condition_holds(test, spacegroup)) continue;
    found = true;
    if (out == nullptr) continue;
    // Zero marks an unused second row and must not reach write_condition_line, which subtracts 1
    // to get the index.
    for (int row : test.rows)
      if (row != 0) write_condition_line(*out, row);
  }
  if (!found && out != nullptr) write_free_line(*out, report.closing);
}

void integral_conditions(const Space_Group_Type& spacegroup, std::ostream* out) {
  write_condition_report(integral_report, spacegroup, out);
}

void screw_axis_conditions(const Space_Group_Type& spacegroup, std::ostream* out) {
  write_condition_report(serial_report, spacegroup, out);
}

void search_extinctions_iunit(const Space_Group_Type& spacegroup, std::ostream& out) {
  fill_table_once();
  integral_conditions(spacegroup, &out);
  glide_planes_conditions(spacegroup, &out);
  screw_axis_conditions(spacegroup, &out);
}

// The reports go to memory, not to a scratch file: nothing in the current
// directory is touched and every line is returned.
std::vector<std::string> search_extinctions_file(const Space_Group_Type& spacegroup) {
  constexpr std::size_t line_buffer = 132;
  std::ostringstream text;
  // Going through the stream version gives the same text and fills the table on the way.
  search_extinctions_iunit(spacegroup, text);
  std::vector<std::string> lines;
  std::istringstream reader(text.str());
  // Heading lines made only of blanks become empty strings, so they keep their place in the
  // result. Condition lines, at 90 characters, are not reached by the cut.
  for (std::string line; std::getline(reader, line);)
    lines.push_back(without_trailing_blanks(std::string_view(line).substr(0, line_buffer)));
  return lines;
}

}  // namespace zorb_reflections_utilities
