/*
 * Checks the 612 rows of spgr_info: their order and counts, the spelling of their symbols, the
 * sharing of Hall symbols, look-ups, sample rows in full, and the asymmetric-unit boxes. Positions
 * count from 1 here, while laue_index and point_group_index are held from 0, so expected values
 * for these two are compared after adding 1. The look-up helpers scan in table order, take the
 * first match and return 0 when there is none, which makes the position of a row part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/tables/symmetry_tables.hpp"

namespace zst = zorb_symmetry_tables;

namespace {

// Fills the table before each test and releases it afterwards, so that no test depends on what
// another one left behind, even when a test releases and refills the table itself.
class SpaceGroupSettings : public ::testing::Test {
 protected:
  void SetUp() override { zst::set_spgr_info(); }
  void TearDown() override { zst::remove_spgr_info(); }

  // Position 1 is index 0. The reference points into spgr_info, so it must not be used after
  // remove_spgr_info.
  static const zst::Spgr_Info_Type& at(int position) {
    return zst::spgr_info.at(static_cast<std::size_t>(position - 1));
  }
};

// Position of the first row that a look-up by number ends on: origin choice 1
// is skipped unless it is asked for.
int first_position_of_number(int number) {
  // Rows of origin choice 1 count like the others: number 48 gives 283, whose setting code is "1",
  // and not 284 with code "2".
  for (std::size_t i = 0; i < zst::spgr_info.size(); ++i) {
    if (zst::spgr_info[i].number == number) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Case and blanks must agree exactly, so "P 1 21/C 1 " with a trailing blank gives 0. Of two rows
// with one symbol the earlier wins: "P 1 2/C 1" stands at 111 and 113 and gives 111.
int position_of_symbol(std::string_view symbol) {
  for (std::size_t i = 0; i < zst::spgr_info.size(); ++i) {
    if (zst::spgr_info[i].hm_symbol == symbol) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Both sides are raised to upper case, so "-p 2YBC" finds "-P 2ybc". Rows 125 and 126 share that
// symbol, and the result is 125.
int position_of_hall_symbol(std::string_view hall) {
  const auto wanted = zorb_string_utilities::u_case(hall);
  for (std::size_t i = 0; i < zst::spgr_info.size(); ++i) {
    if (zorb_string_utilities::u_case(zst::spgr_info[i].hall_symbol) == wanted) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

// Leaves out hm_symbol on purpose: partner rows, such as the full and short forms at 125 and 126,
// differ in that field alone. Callers that need it compare it themselves.
bool same_values(const zst::Spgr_Info_Type& a, const zst::Spgr_Info_Type& b) {
  return a.number == b.number && a.hall_symbol == b.hall_symbol && a.laue_index == b.laue_index &&
         a.point_group_index == b.point_group_index && a.asu_box == b.asu_box &&
         a.setting_code == b.setting_code;
}

}  // namespace

TEST_F(SpaceGroupSettings, FillingKeepsTheStorageAndReleasingIsHarmless) {
  // A wrong count stops the test here, before rows are compared by index.
  ASSERT_EQ(zst::spgr_info.size(), 612u);
  const auto* storage = zst::spgr_info.data();
  const auto before = zst::spgr_info;
  zst::set_spgr_info();
  // The second fill must reuse the storage, so that pointers and references into the table stay
  // valid across it.
  EXPECT_EQ(zst::spgr_info.data(), storage);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_TRUE(same_values(before[i], zst::spgr_info[i]) &&
                before[i].hm_symbol == zst::spgr_info[i].hm_symbol) << "position " << i + 1;
  }
  zst::remove_spgr_info();
  EXPECT_TRUE(zst::spgr_info.empty());
  // The storage itself must be given back, not only the rows.
  EXPECT_EQ(zst::spgr_info.capacity(), 0u);
  // Releasing an empty table must do nothing, and the fill after it must build the full table
  // again.
  zst::remove_spgr_info();
  zst::set_spgr_info();
  EXPECT_EQ(zst::spgr_info.size(), 612u);
}

// Row counts per number, setting codes and family positions as stated with the table.
TEST_F(SpaceGroupSettings, RowsPerNumberCodesAndFamiliesHaveTheirStatedCounts) {
  std::map<int, int> rows_of_number;
  int previous = 0;
  for (const auto& row : zst::spgr_info) {
    // Numbers may stay or rise by one, never fall or jump. The rows of a number are therefore
    // adjacent, and with 230 as the last value no number is left out.
    EXPECT_TRUE(row.number == previous || row.number == previous + 1) << row.hm_symbol;
    previous = row.number;
    ++rows_of_number[row.number];
  }
  EXPECT_EQ(previous, 230);
  std::map<int, int> numbers_with_count;
  for (const auto& [number, count] : rows_of_number) ++numbers_with_count[count];
  // The key is a count of rows and the value tells how many numbers have it: 123 numbers have a
  // single row, 39 have two. The values add up to 230 and the products of key and value to 612, so
  // a row moved from one number to another is noticed.
  const std::map<int, int> expected{{1, 123}, {2, 39}, {3, 26}, {4, 5},  {6, 23}, {7, 4},
                                    {9, 1},   {12, 4}, {14, 3}, {24, 2}};
  EXPECT_EQ(numbers_with_count, expected);
  // These lists name in full the numbers with 4, 7 and 9 rows, matching the entries 5, 4 and 1 in
  // the map above.
  for (int number : {3, 4, 6, 10, 72}) EXPECT_EQ(rows_of_number[number], 4) << number;
  for (int number : {1, 2, 63, 64}) EXPECT_EQ(rows_of_number[number], 7) << number;
  EXPECT_EQ(rows_of_number[62], 9);

  std::map<std::string, int> code_kinds;
  const std::regex cell_choice("-?[abc][123]");
  // The optional digit is the origin choice in front of an axis setting, as in "2cab".
  const std::regex axis_setting("[12]?(ba-c|cab|-cba|bca|a-cb)");
  for (const auto& row : zst::spgr_info) {
    const std::string code(row.setting_code);
    // The whole code must match a pattern, so "b" is an axis, "b1" a cell choice and "1" an
    // origin. An unforeseen code becomes a kind of its own that carries its text, which makes the
    // map comparison fail and print it.
    std::string kind = code.empty()                                    ? "blank"
                       : code == "a" || code == "b" || code == "c"     ? "axis"
                       : std::regex_match(code, cell_choice)           ? (code[0] == '-' ? "-cell" : "cell")
                       : code == "1" || code == "2"                    ? "origin"
                       : code == "H" || code == "R"                    ? "HR"
                       : std::regex_match(code, axis_setting)          ? (code[0] == '1' || code[0] == '2' ? "origin+axes" : "axes")
                                                                       : "unknown " + code;
    ++code_kinds[kind];
  }
  // The counts add up to 612, so each row falls into one kind.
  const std::map<std::string, int> expected_codes{{"blank", 219}, {"axis", 22},   {"cell", 102},
                                                  {"-cell", 24},  {"axes", 159},  {"origin", 54},
                                                  {"origin+axes", 18}, {"HR", 14}};
  EXPECT_EQ(code_kinds, expected_codes);

  // Families by position: (last position, first and last number).
  const std::array<std::array<int, 3>, 7> families{{{14, 1, 2},      {162, 3, 15},    {409, 16, 74},
                                                    {494, 75, 142},  {526, 143, 167}, {553, 168, 194},
                                                    {612, 195, 230}}};
  // Each family begins right after the last position of the one before, so the ranges leave no
  // gap: the first ends at 14 and the second starts at 15. Checking both ends is enough because
  // the numbers never fall between them.
  int first = 1;
  for (const auto& [last, low, high] : families) {
    EXPECT_EQ(at(first).number, low);
    EXPECT_EQ(at(last).number, high);
    first = last + 1;
  }
}

TEST_F(SpaceGroupSettings, FieldsAreWellFormed) {
  // A lattice letter, then elements each led by one blank, then an optional ":1" or ":R".
  // Lower-case letters, double blanks and trailing blanks do not match, which the exact look-up by
  // symbol relies on.
  const std::regex hm("[PABCIRF]( (-?[1-6]{1,2}(/[MNABCDE])?|[MNABCDE]))+(:[1R])?");
  // An optional minus sign and a lattice letter, then rotation terms with optional screw digit,
  // axis mark and translation letters, then an optional origin shift of three values 0, 1 or -1.
  // In "P 32 2c (0 0 -1)" the terms are "32" and "2c".
  const std::regex hall(
      "-?[PABCIRF]( -?[1-6][1-5]?[xyz\"'*]?[abcnuvwd]*)+( \\((-?[01] ){2}-?[01]\\))?");
  for (std::size_t i = 0; i < zst::spgr_info.size(); ++i) {
    const auto& row = zst::spgr_info[i];
    const std::string symbol(row.hm_symbol), hall_symbol(row.hall_symbol);
    SCOPED_TRACE("position " + std::to_string(i + 1) + " " + symbol);
    EXPECT_LE(symbol.size(), 12u);
    EXPECT_LE(hall_symbol.size(), 16u);
    EXPECT_LE(row.setting_code.size(), 5u);
    EXPECT_TRUE(std::regex_match(symbol, hm));
    EXPECT_TRUE(std::regex_match(hall_symbol, hall));
    EXPECT_GE(row.laue_index, 0);
    // The limits 14 and 39 are tighter than the tables, which have 16 and 42 rows: no setting
    // refers to the last two Laue rows or the last three point-group rows.
    EXPECT_LT(row.laue_index, 14);
    EXPECT_GE(row.point_group_index, 0);
    EXPECT_LT(row.point_group_index, 39);
    for (int axis = 0; axis < 3; ++axis) {
      const auto a = static_cast<std::size_t>(axis);
      // Lower bounds lie strictly below upper ones, so no box is flat. The outer limits are -12/24
      // = -1/2 and 30/24 = 5/4; position 557 reaches the first and position 526 the second.
      EXPECT_LT(row.asu_box[a], row.asu_box[a + 3]);
      EXPECT_GE(row.asu_box[a], -12);
      EXPECT_LE(row.asu_box[a + 3], 30);
    }
  }
  // An exact length shows that the symbol is held without padding. The next two rows fill their
  // fields, with 12 characters in the Hermann-Mauguin symbol and 16 in the Hall symbol.
  EXPECT_EQ(at(611).hall_symbol.size(), 11u);
  EXPECT_EQ(at(position_of_symbol("P 42/N B C:1")).hm_symbol.size(), 12u);
  EXPECT_EQ(at(507).hall_symbol, "P 32 2c (0 0 -1)");
}

// Rows share a Hall symbol only as full and short monoclinic forms, a cubic
// symbol with and without the bar, the copy at 113 and three pairs of No. 68.
TEST_F(SpaceGroupSettings, HallSymbolsAreSharedOnlyByPartnerRows) {
  // Both maps use the upper-case symbol as key, as position_of_hall_symbol does: one collects the
  // positions, the other the mixed-case spellings.
  std::map<std::string, std::vector<int>> positions;
  std::map<std::string, std::set<std::string>> spellings;
  for (std::size_t i = 0; i < zst::spgr_info.size(); ++i) {
    const auto& hall = zst::spgr_info[i].hall_symbol;
    positions[zorb_string_utilities::u_case(hall)].push_back(static_cast<int>(i) + 1);
    spellings[zorb_string_utilities::u_case(hall)].insert(std::string(hall));
  }
  int shared_with_previous = 0;
  std::vector<std::string> no68_pairs;
  for (const auto& [hall, list] : positions) {
    // One spelling for each key means that ignoring case never merges two different Hall symbols,
    // so a look-up in any case is unambiguous in this respect.
    EXPECT_EQ(spellings[hall].size(), 1u) << hall;
    if (list.size() == 1) continue;
    // The shared symbols of No. 68 are collected by name and checked after the loop, outside the
    // rule for neighbouring rows.
    if (at(list[0]).number == 68) {
      no68_pairs.push_back(*spellings[hall].begin());
      continue;
    }
    for (std::size_t k = 1; k < list.size(); ++k) {
      // Partners stand next to each other, so a look-up by Hall symbol ends on the first of them.
      EXPECT_TRUE(list[k] == list[k - 1] + 1 || list[k] == 113) << hall;
      ++shared_with_previous;
    }
  }
  // A symbol with n positions adds n - 1: 111, 112 and 113 share "-P 2yc" and add 2. The terms are
  // the monoclinic short forms, the cubic symbols without the bar, and the copy at 113.
  EXPECT_EQ(shared_with_previous, 38 + 17 + 1);
  std::sort(no68_pairs.begin(), no68_pairs.end());
  EXPECT_EQ(no68_pairs, (std::vector<std::string>{"A 2 2 -1ac", "B 2 2 -1bc", "C 2 2 -1bc"}));
  EXPECT_EQ(position_of_hall_symbol("C 2 2 -1bc"), 382);
  // One example of each kind: 126 is the short form of 125, and 560 is the cubic symbol without
  // the bar after 559.
  for (int position : {126, 560}) EXPECT_TRUE(same_values(at(position), at(position - 1)));
  // This copy repeats the Hermann-Mauguin symbol too, so neither kind of look-up used here ends on
  // 113.
  EXPECT_TRUE(same_values(at(113), at(111)) && at(113).hm_symbol == at(111).hm_symbol);
}

// Look-ups from the worked examples that come with the table.
TEST_F(SpaceGroupSettings, LookUpsEndOnTheirRows) {
  EXPECT_EQ(first_position_of_number(13), 111);
  EXPECT_EQ(position_of_symbol("P 1 2/C 1"), 111);
  EXPECT_EQ(first_position_of_number(48), 283);
  EXPECT_EQ(at(283).setting_code, "1");
  EXPECT_EQ(at(284).hm_symbol, "P N N N");
  EXPECT_EQ(at(284).setting_code, "2");
  EXPECT_EQ(first_position_of_number(146), 498);
  EXPECT_EQ(at(498).setting_code, "H");
  EXPECT_EQ(position_of_symbol("R 3:R"), 499);
  EXPECT_EQ(at(499).hall_symbol, "P 3*");
  // The two settings of number 146 refer to different Laue rows: position 499 in rhombohedral axes
  // holds index 5, position 498 in hexagonal axes holds 7.
  EXPECT_EQ(zst::laue_class[static_cast<std::size_t>(at(499).laue_index)], "-3 R");
  EXPECT_EQ(position_of_symbol("P 21/C"), 126);
  EXPECT_EQ(position_of_hall_symbol("-p 2YBC"), 125);
  EXPECT_EQ(position_of_symbol("P M 3"), 560);
  // The trailing blank makes this a different symbol, since nothing is trimmed.
  EXPECT_EQ(position_of_symbol("P 1 21/C 1 "), 0);
  // The rows that a look-up by symbol replaces by their Hall symbol.
  const std::array<std::string_view, 7> by_position{"P N M 21", "P 21 N M", "P M 21 N", "B B M B",
                                                    "C 4 2 21", "C -4 B 2", "F -4 D 2"};
  const std::array<int, 7> positions{211, 213, 215, 375, 429, 457, 463};
  for (std::size_t i = 0; i < positions.size(); ++i) {
    EXPECT_EQ(at(positions[i]).hm_symbol, by_position[i]);
  }
}

// The rows given in full with the table (Laue and point-group rows 1-based, as printed there).
TEST_F(SpaceGroupSettings, RowsGivenInFullAreHeldAsGiven) {
  // The fields laue and point count from 1, unlike the indices in the table; box is in 24ths of
  // the cell edges.
  struct Row {
    int position, number;
    std::string_view hm, hall;
    int laue, point;
    std::array<int, 6> box;
    std::string_view code;
  };
  // A box shows how much of the cell it takes: "P -1" at 8 reaches 12, 24, 24, half of the cell
  // for a group of order 2, and "P 21/C" at 126 reaches 24, 6, 24, a quarter for order 4. The
  // setting code does not always follow from the symbol: "P M N B:1" at 349 has a blank code.
  const std::vector<Row> rows{
      {1, 1, "P 1", "P 1", 1, 1, {0, 0, 0, 24, 24, 24}, ""},
      {8, 2, "P -1", "-P 1", 1, 2, {0, 0, 0, 12, 24, 24}, ""},
      {15, 3, "P 1 2 1", "P 2y", 2, 3, {0, 0, 0, 24, 24, 12}, "b"},
      {16, 3, "P 2", "P 2y", 2, 3, {0, 0, 0, 24, 24, 12}, "b"},
      {17, 3, "P 1 1 2", "P 2", 2, 3, {0, 0, 0, 12, 24, 24}, "c"},
      {18, 3, "P 2 1 1", "P 2x", 2, 3, {0, 0, 0, 24, 12, 24}, "a"},
      {27, 5, "I 1 2 1", "I 2y", 2, 3, {0, 0, 0, 12, 12, 24}, "b3"},
      {28, 5, "I 2", "I 2y", 2, 3, {0, 0, 0, 12, 12, 24}, "b3"},
      {111, 13, "P 1 2/C 1", "-P 2yc", 2, 5, {0, 0, 0, 12, 24, 12}, "b1"},
      {112, 13, "P 2/C", "-P 2yc", 2, 5, {0, 0, 0, 12, 24, 12}, "b1"},
      {113, 13, "P 1 2/C 1", "-P 2yc", 2, 5, {0, 0, 0, 12, 24, 12}, "b1"},
      {125, 14, "P 1 21/C 1", "-P 2ybc", 2, 5, {0, 0, 0, 24, 6, 24}, "b1"},
      {126, 14, "P 21/C", "-P 2ybc", 2, 5, {0, 0, 0, 24, 6, 24}, "b1"},
      {127, 14, "B 1 21/C 1", "-B 2ybc", 2, 5, {0, 0, 0, 24, 6, 24}, "b1"},
      {129, 14, "P 1 21/N 1", "-P 2yn", 2, 5, {0, 0, 0, 24, 6, 24}, "b2"},
      {133, 14, "P 1 1 21/A", "-P 2ac", 2, 5, {0, 0, 0, 24, 24, 6}, "c1"},
      {136, 14, "P 21/B 1 1", "-P 2xab", 2, 5, {0, 0, 0, 6, 24, 24}, "a1"},
      {211, 31, "P N M 21", "P 2bc -2bc", 3, 7, {0, 0, 0, 12, 12, 24}, "ba-c"},
      {213, 31, "P 21 N M", "P -2 2ac", 3, 9, {0, 0, 0, 24, 12, 12}, "-cba"},
      {215, 31, "P M 21 N", "P -2ab -2", 3, 8, {0, 0, 0, 12, 24, 12}, "a-cb"},
      {281, 46, "I M 2 A", "I -2a -2a", 3, 8, {0, 0, 0, 6, 12, 24}, "a-cb"},
      {283, 48, "P N N N:1", "P 2 2 -1n", 3, 10, {0, 0, 0, 6, 12, 24}, "1"},
      {284, 48, "P N N N", "-P 2ab 2bc", 3, 10, {0, -6, 0, 6, 6, 24}, "2"},
      {349, 62, "P M N B:1", "P 2ac 2ab -1ab", 3, 10, {0, 0, 0, 6, 12, 24}, ""},
      {356, 63, "C M C M", "-C 2c 2", 3, 10, {0, 0, 0, 12, 12, 24}, ""},
      {375, 66, "B B M B", "-B 2b 2b", 3, 10, {0, 0, 0, 12, 12, 6}, "bca"},
      {396, 70, "F D D D", "-F 2uv 2vw", 3, 10, {0, -3, 0, 3, 3, 24}, "2"},
      {429, 90, "C 4 2 21", "C 4b 2", 5, 14, {0, 0, 0, 6, 6, 24}, ""},
      {457, 117, "C -4 B 2", "C -4 2b", 5, 17, {0, 0, 0, 12, 12, 12}, ""},
      {463, 122, "F -4 D 2", "F -4 -2cd", 5, 16, {0, 0, 0, 12, 24, 3}, ""},
      {489, 139, "F 4/M M M", "-F 4 2", 5, 18, {0, 0, 0, 12, 12, 6}, ""},
      {498, 146, "R 3", "R 3", 8, 19, {0, 0, 0, 16, 16, 8}, "H"},
      {499, 146, "R 3:R", "P 3*", 6, 19, {0, 0, 0, 24, 24, 24}, "R"},
      {501, 148, "R -3", "-R 3", 8, 20, {0, 0, 0, 16, 16, 4}, "H"},
      {502, 148, "R -3:R", "-P 3*", 6, 20, {0, 0, 0, 24, 24, 12}, "R"},
      {504, 150, "P 3 2 1", "P 3 2\"", 9, 21, {0, 0, 0, 16, 16, 12}, ""},
      {505, 151, "P 31 1 2", "P 31 2c (0 0 1)", 10, 24, {0, 0, 0, 24, 24, 4}, ""},
      {526, 167, "R -3 C:R", "-P 3* 2n", 7, 23, {6, 6, 6, 30, 30, 18}, "R"},
      {557, 198, "P 21 3", "P 2ac 2ab 3", 13, 35, {0, 0, -12, 12, 12, 12}, ""},
      {604, 227, "F D -3 M", "-F 4vw 2vw 3", 14, 39, {-3, -3, -6, 9, 0, 0}, "2"},
      {607, 228, "F D -3 C", "-F 4cvw 2vw 3", 14, 39, {-3, -3, -6, 9, 0, 0}, "2"},
      {608, 228, "F D 3 C", "-F 4cvw 2vw 3", 14, 39, {-3, -3, -6, 9, 0, 0}, "2"},
      {611, 230, "I A -3 D", "-I 4bd 2c 3", 14, 39, {-3, -3, 0, 3, 3, 6}, ""},
      {612, 230, "I A 3 D", "-I 4bd 2c 3", 14, 39, {-3, -3, 0, 3, 3, 6}, ""},
  };
  for (const auto& row : rows) {
    const auto& held = at(row.position);
    SCOPED_TRACE("position " + std::to_string(row.position));
    EXPECT_EQ(held.number, row.number);
    EXPECT_EQ(held.hm_symbol, row.hm);
    EXPECT_EQ(held.hall_symbol, row.hall);
    // Adding 1 to the held index brings it to the counting of the list; position 1 holds 0 for the
    // 1 given above.
    EXPECT_EQ(held.laue_index + 1, row.laue);
    EXPECT_EQ(held.point_group_index + 1, row.point);
    EXPECT_EQ(held.asu_box, row.box);
    EXPECT_EQ(held.setting_code, row.code);
  }
}

// Every orthorhombic axis setting holds its conventional row's box with the
// intervals reordered, except the two origin-1 rows of No. 68 that keep their own.
TEST_F(SpaceGroupSettings, AxisSettingsReorderTheConventionalBox) {
  // Entry a names the conventional axis whose interval moves to axis a, read from the letters of
  // the code; a minus sign reverses an axis but leaves the interval as it is. For No. 31 a box up
  // to 12, 12, 24 becomes 24, 12, 12 under "-cba".
  const std::map<std::string_view, std::array<std::size_t, 3>> order{
      {"ba-c", {1, 0, 2}}, {"cab", {2, 0, 1}}, {"-cba", {2, 1, 0}}, {"bca", {1, 2, 0}}, {"a-cb", {0, 2, 1}}};
  int checked = 0;
  for (std::size_t i = 0; i < zst::spgr_info.size(); ++i) {
    const auto& row = zst::spgr_info[i];
    auto code = row.setting_code;
    const bool origin = !code.empty() && (code[0] == '1' || code[0] == '2');
    // Without its origin digit "2cab" becomes "cab" and is found in the map. The plain codes "1"
    // and "2" become empty and are passed over, like the cell choices.
    if (origin) code.remove_prefix(1);
    const auto axes = order.find(code);
    if (axes == order.end() || (i + 1 == 386 || i + 1 == 388)) continue;
    // The partner is the first row of the same number with a blank code or, for a code with an
    // origin digit, with that digit alone. An axis setting of origin 2 is thus never compared with
    // the box of origin 1.
    const auto conventional = std::find_if(zst::spgr_info.begin(), zst::spgr_info.end(), [&](const auto& r) {
      return r.number == row.number && r.setting_code == (origin ? row.setting_code.substr(0, 1) : "");
    });
    // Stops the test before the iterator is used when no such row exists.
    ASSERT_NE(conventional, zst::spgr_info.end());
    std::array<int, 6> expected{};
    for (std::size_t a = 0; a < 3; ++a) {
      // Lower and upper bound of an interval move together, since the upper one stands three
      // places after the lower.
      expected[a] = conventional->asu_box[axes->second[a]];
      expected[a + 3] = conventional->asu_box[axes->second[a] + 3];
    }
    EXPECT_EQ(row.asu_box, expected) << "position " << i + 1 << " " << row.hm_symbol;
    ++checked;
  }
  // The 159 axis settings and the 18 with an origin digit, less the two exceptions, make 175.
  // Without this count the loop could pass by skipping rows.
  EXPECT_EQ(checked, 159 + 18 - 2);
}

// Against cctbx (tools/make_space_group_reference.py, run once on the table's
// Hall symbols): number, Laue class and point group of every row, and the
// asymmetric-unit box of every conventional description.
TEST_F(SpaceGroupSettings, AgreesWithAnIndependentReference) {
  // TEST_DATA_DIR has to be defined by the build as a string literal, because it is joined with
  // the file name at compile time.
  std::ifstream file(TEST_DATA_DIR "/space_group_reference.txt");
  ASSERT_TRUE(file) << "space_group_reference.txt not found";
  std::string line;
  int rows = 0, boxes = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int position = 0, number = 0, laue = 0, point = 0;
    char bar = 0;
    std::array<int, 6> box{};
    // A line holds position, number, Laue row and point-group row, each followed by a
    // one-character separator, then six box values. bar only swallows the separators; their
    // character is not compared.
    fields >> position >> bar >> number >> bar >> laue >> bar >> point >> bar;
    for (auto& value : box) fields >> value;
    // A failed read leaves the stream in its failed state, so this one check covers the ten
    // numbers of the line.
    ASSERT_TRUE(fields) << line;
    ++rows;
    const auto& row = at(position);
    SCOPED_TRACE("position " + std::to_string(position) + " " + std::string(row.hm_symbol));
    EXPECT_EQ(row.number, number);
    EXPECT_EQ(row.laue_index + 1, laue);
    // The two centred tetragonal additions carry the point-group row of their partner.
    if (position != 457 && position != 463) {
      EXPECT_EQ(row.point_group_index + 1, point);
    }
    // Positions up to 162 are the triclinic and monoclinic rows; their boxes are not compared.
    if (position <= 162) continue;
    const auto code = row.setting_code;
    // A blank code, origin choice 2 and hexagonal axes count as the conventional descriptions.
    const bool conventional = code.empty() || code == "2" || code == "H";
    // Excluded are rows whose symbol ends in ":1", rows that repeat the Hall symbol of the row
    // before, and four centred tetragonal rows given by position. The suffix test is needed
    // besides the code test, since "P M N B:1" has a blank code. Position - 1 is a valid row here
    // because the first 162 have been passed over.
    const bool added = row.hm_symbol.ends_with(":1") || row.hall_symbol == at(position - 1).hall_symbol ||
                       position == 429 || position == 457 || position == 463 || position == 489;
    if (conventional && !added && row.number != 63) {
      EXPECT_EQ(row.asu_box, box);
      ++boxes;
    }
  }
  // Both totals keep the test from passing on a shortened file, or on conditions that leave out
  // more boxes than intended.
  EXPECT_EQ(rows, 612);
  EXPECT_EQ(boxes, 214);
}
