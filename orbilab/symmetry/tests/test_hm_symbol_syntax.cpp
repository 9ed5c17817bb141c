// Grammar of the symmetry directions of Hermann-Mauguin symbols and the symbol
// predicates. Expected messages and results are the documented ones.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "orbilab/symmetry/hm_symbol_syntax.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zs = zorb_crystallographic_symmetry;

namespace {

// Starts from the blank table, so positions that a text doesn't reach keep their blanks, and
// characters past the fourth are dropped. "21/C" fills the first direction as 2, 1, /, C and
// leaves the other two blank.
zs::HM_Direction_Table table_of(std::string_view d1, std::string_view d2 = {}, std::string_view d3 = {}) {
  zs::HM_Direction_Table hms = zs::blank_direction_table;
  const std::string_view dirs[3] = {d1, d2, d3};
  for (std::size_t d = 0; d < 3; ++d)
    for (std::size_t p = 0; p < dirs[d].size() && p < 4; ++p) hms[d][p] = dirs[d][p];
  return hms;
}

struct Syntax_Case {
  std::string_view d1, d2, d3;
  std::string_view message;  // empty: accepted
};

// The two-line messages break their lines with a bare carriage return, and the comparison below is
// exact, so a newline here would fail.
const std::string cr = "\r";
const std::string axis_then_plane =
    " A rotation axis cannot be immediately followed by a plane" + cr + " within the same symmetry direction";
const std::string plane_then_axis =
    " A mirror plane cannot be immediately followed by a rotation axis" + cr + " within the same symmetry direction";

// The messages are string views, two of them into the strings defined above. Those strings must
// stay earlier in the file, so that they are built before this table and outlive it.
const std::vector<Syntax_Case> syntax_cases = {
    {"", "", "", ""},
    {"21/C", "", "", ""},
    {"42/N", "B", "C", ""},
    {"-4", "2", "D", ""},
    {"2/M", "2/M", "2/M", ""},
    {"42", "21", "2", ""},
    {"-5", "", "", ""},
    {"5", "", "", " The fivefold axis is not allowed"},
    {"5E", "", "", " The fivefold axis is not allowed"},
    {"M", "", "5", " The fivefold axis is not allowed"},
    {"E", "", "", " The symbol: E is not allowed"},
    {"2", "_", "", " The symbol: _ is not allowed"},
    {"M", "M", "c", " The symbol: c is not allowed"},
    // Each rule looks at all three directions before the next rule.
    {"2M", "E", "", " The symbol: E is not allowed"},
    {"2M", "", "", axis_then_plane},
    {"M2", "", "", plane_then_axis},
    {"4/MM", "", "", " The symbol: M has been repeated within the same symmetry direction"},
    {"22M", "", "", " The symbol: 2 has been repeated within the same symmetry direction"},
    {"A/B", "", "", " There is more than one plane within the same symmetry direction"},
    {"24", "", "", " Screw axis: 2 4 not allowed"},
    {"2", "12", "", " Screw axis: 1 2 not allowed"},
    {"-42", "", "", " Screw axis: - 4 not allowed"},
};

}  // namespace

// All the accepted symbols come before the rejected ones, so this loop never shows an error being
// cleared; the next test does that.
TEST(HmSymbolSyntax, ReportsTheFirstRuleBroken) {
  for (const auto& c : syntax_cases) {
    zs::check_symbol_hm(table_of(c.d1, c.d2, c.d3));
    EXPECT_EQ(zs::err_symm, !c.message.empty()) << c.d1 << " " << c.d2 << " " << c.d3;
    EXPECT_EQ(zs::err_symm_mess, c.message) << c.d1 << " " << c.d2 << " " << c.d3;
  }
}

TEST(HmSymbolSyntax, ClearsAnEarlierError) {
  zs::set_err_symm(" earlier failure");
  zs::check_symbol_hm(table_of("21/C"));
  EXPECT_FALSE(zs::err_symm);
  EXPECT_EQ(zs::err_symm_mess, "");
}

TEST(HmSymbolSyntax, ClassifiesSymbolCharacters) {
  // A trailing blank matters to one predicate and not to another: "2   " is still an axis but no
  // longer a digit. The multi-character texts accepted as digits run upward, as in 12 and 345,
  // while 21 is refused; the empty text counts as a digit.
  struct Case {
    std::string_view text;
    bool axis, plane, digit;
  };
  const std::vector<Case> cases = {
      {"2", true, false, true},      {"2   ", true, false, false}, {"6", true, false, true},
      {"7", false, false, true},     {"5", true, false, true},     {"21", false, false, false},
      {"M", false, true, false},     {"N  ", false, true, false},  {"m", false, false, false},
      {"E", false, false, false},    {"12", false, false, true},   {"1 ", true, false, false},
      {"", false, false, true},      {"345", false, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zs::is_axis(c.text), c.axis) << '"' << c.text << '"';
    EXPECT_EQ(zs::is_plane(c.text), c.plane) << '"' << c.text << '"';
    EXPECT_EQ(zs::is_digit(c.text), c.digit) << '"' << c.text << '"';
  }
}

TEST(HmSymbolSyntax, TellsHexagonalAxes) {
  using orbilab::Mat3;
  const Mat3<int> identity = Mat3<int>::identity();
  Mat3<int> three_fold{};  // -y, x-y, z
  three_fold(0, 1) = -1;
  three_fold(1, 0) = 1;
  three_fold(1, 1) = -1;
  three_fold(2, 2) = 1;
  // Also of order three, but each row holds a single 1, whereas the second row of three_fold mixes
  // x and y. It checks that a three-fold operator alone doesn't make the axes hexagonal.
  Mat3<int> cyclic{};  // y, z, x
  cyclic(0, 1) = cyclic(1, 2) = cyclic(2, 0) = 1;
  const std::vector<Mat3<int>> hexagonal{identity, three_fold};
  const std::vector<Mat3<int>> cubic{identity, cyclic};
  EXPECT_TRUE(zs::is_hexa(2, hexagonal));
  EXPECT_FALSE(zs::is_hexa(2, cubic));
  // With a count of 1 only the identity is read, so the three-fold operator behind it can't decide
  // the answer.
  EXPECT_FALSE(zs::is_hexa(1, hexagonal));
  EXPECT_FALSE(zs::is_hexa(0, {}));
  // A count beyond the list reads only the list.
  EXPECT_TRUE(zs::is_hexa(50, hexagonal));
  EXPECT_FALSE(zs::is_hexa(50, cubic));
}
