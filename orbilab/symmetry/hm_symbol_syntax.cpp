/*
 * Refuses a Hermann-Mauguin symbol whose directions are badly spelt or badly placed, and
 * classifies symbol characters and rotation lists. The checks of spelling and of place both take a
 * table already split into three directions of four characters. They report through the module's
 * shared error state: both clear it first and stop at the first failure, so the result of one has
 * to be read before the other runs. The predicates at the end touch no shared state.
 */
#include "orbilab/symmetry/hm_symbol_syntax.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

constexpr std::string_view axis_characters = "123456";
constexpr std::string_view plane_characters = "ABCDMN";
constexpr std::string_view good_characters = "123456ABCDMNP/- ";
constexpr char carriage_return = '\r';

bool one_of(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }
bool is_axis_char(char c) { return one_of(c, axis_characters); }
bool is_plane_char(char c) { return one_of(c, plane_characters); }

using Direction = std::array<char, 4>;

// Rule 1: the fivefold axis and characters outside the symbol alphabet.
bool check_characters(const Direction& dir) {
  // Only a leading 5 is a fivefold axis. Further on the digit can be a screw component, as in 65,
  // so it stays in the alphabet.
  if (dir[0] == '5') {
    set_err_symm(" The fivefold axis is not allowed");
    return false;
  }
  for (char c : dir) {
    if (!one_of(c, good_characters)) {
      set_err_symm(std::string(" The symbol: ") + c + " is not allowed");
      return false;
    }
  }
  return true;
}

// Rule 2: no repeated character, and "/" between an axis and its plane.
bool check_order(const Direction& dir) {
  for (int j = 0; j < 3; ++j) {
    const char c = dir[j];
    if (c == ' ') continue;
    // Looks at all later positions, not just the next one, so M/M is refused as well as MM.
    for (int k = j + 1; k < 4; ++k) {
      if (dir[k] == c) {
        set_err_symm(std::string(" The symbol: ") + c + " has been repeated within the same symmetry direction");
        return false;
      }
    }
    const char next = dir[j + 1];
    // Just the neighbour counts here: 2M is refused, while 2/M and 63/M pass because the slash
    // stands between axis and plane.
    if (is_axis_char(c) && is_plane_char(next)) {
      set_err_symm(std::string(" A rotation axis cannot be immediately followed by a plane") + carriage_return +
                   " within the same symmetry direction");
      return false;
    }
    if (is_plane_char(c) && is_axis_char(next)) {
      set_err_symm(std::string(" A mirror plane cannot be immediately followed by a rotation axis") +
                   carriage_return + " within the same symmetry direction");
      return false;
    }
  }
  return true;
}

int count_of(const Direction& dir, bool (*kind)(char)) {
  int n = 0;
  for (char c : dir) n += kind(c) ? 1 : 0;
  return n;
}

// Rule 3.
bool check_one_plane(const Direction& dir) {
  if (count_of(dir, is_plane_char) > 1) {
    set_err_symm(" There is more than one plane within the same symmetry direction");
    return false;
  }
  return true;
}

// Rule 4: in a screw axis the order comes before its smaller screw component.
bool check_screw(const Direction& dir) {
  // 63 passes because '6' is not below '3', and 36 is refused. Equal digits such as 33 do not get
  // this far, since check_order has already refused them.
  if (count_of(dir, is_axis_char) >= 2 && dir[0] < dir[1]) {
    set_err_symm(std::string(" Screw axis: ") + dir[0] + " " + dir[1] + " not allowed");
    return false;
  }
  return true;
}

std::string_view text_of(const Direction& dir) {
  return zorb_string_utilities::trimmed(std::string_view(dir.data(), dir.size()));
}

// The first directions of the tabulated cubic symbols (P 2 3, P 21 3, P 4 3 2,
// P 41 3 2, P -4 3 m, P m -3, P n -3, P a -3, F d -3 ...).
constexpr std::array<std::string_view, 11> cubic_first_directions{"2",  "21", "4", "41", "42", "43",
                                                                  "-4", "M",  "N", "A",  "D"};

// Lets 3 or -3 stand in the second place after a first direction that opens a cubic symbol: P 21 3
// passes, whereas a first direction of 1 does not qualify.
bool is_cubic_three(const HM_Direction_Table& hms, int place) {
  const std::string_view first = text_of(hms[0]);
  const std::string_view here = text_of(hms[static_cast<std::size_t>(place)]);
  return place == 1 && (here == "3" || here == "-3") &&
         std::find(cubic_first_directions.begin(), cubic_first_directions.end(), first) !=
             cubic_first_directions.end();
}

bool holds_main_axis(const Direction& dir) { return text_of(dir).find_first_of("346") != std::string_view::npos; }

}  // namespace

void check_symbol_places(const HM_Direction_Table& hms, int num_directions, std::string_view symbol) {
  init_err_symm();
  const std::string quoted(zorb_string_utilities::trimmed(zorb_string_utilities::without_leading_blanks(symbol)));
  // Tested on the count, because the table has room for three directions and cannot show a fourth.
  if (num_directions > 3) {
    set_err_symm(" More than three symmetry directions in the symbol: " + quoted);
    return;
  }
  for (const Direction& dir : hms)
    if (text_of(dir).ends_with('/')) {
      set_err_symm(" A symmetry direction ends in '/' in the symbol: " + quoted);
      return;
    }
  for (int place = 1; place < 3; ++place) {
    const Direction& dir = hms[static_cast<std::size_t>(place)];
    if (holds_main_axis(dir) && !is_cubic_three(hms, place)) {
      set_err_symm(" The symmetry direction " + std::string(text_of(dir)) + " cannot stand in place " +
                   std::to_string(place + 1) + " of the symbol: " + quoted);
      return;
    }
  }
}

// The order of the rules matters: check_screw counts on check_order having refused equal digits,
// and a foreign character in the third direction is reported before a repetition in the first.
void check_symbol_hm(const HM_Direction_Table& hms) {
  init_err_symm();
  // Each rule is applied to all three directions before the next rule.
  for (auto rule : {check_characters, check_order, check_one_plane, check_screw})
    for (const Direction& dir : hms)
      if (!rule(dir)) return;
}

bool is_axis(std::string_view text) {
  const std::string_view t = zorb_string_utilities::trimmed(text);
  return t.size() == 1 && is_axis_char(t[0]);
}

bool is_plane(std::string_view text) {
  const std::string_view t = zorb_string_utilities::trimmed(text);
  return t.size() == 1 && is_plane_char(t[0]);
}

bool is_digit(std::string_view text) { return std::string_view("0123456789").find(text) != std::string_view::npos; }

// Column 0 holds the image of a and column 1 that of b. A threefold rotation on hexagonal axes
// sends b to -a-b, column (-1, -1, 0) with absolute sum 2, while the cubic one permutes the axes
// and keeps the sums at 1. With n below 2 the result is false.
bool is_hexa(int n, std::span<const orbilab::Mat3<int>> rots) {
  const int count = std::min<int>(n, static_cast<int>(rots.size()));
  for (int k = 1; k < count; ++k) {
    for (int col = 0; col < 2; ++col) {
      const auto& r = rots[static_cast<std::size_t>(k)];
      if (std::abs(r(0, col)) + std::abs(r(1, col)) + std::abs(r(2, col)) > 1) return true;
    }
  }
  return false;
}

}  // namespace zorb_crystallographic_symmetry
