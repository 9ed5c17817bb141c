// write_wyckoff: the table of special positions. The golden tables were
// checked by eye against the International Tables (multiplicities, letters
// and coordinates of C 2/m, P 63/m m c and R -3 m in hexagonal axes); the
// sweep compares letters and multiplicities with data/settings_reference.txt
// (cctbx). The layout cases follow the report's columns 5, 15, 30, 50 and 70.
#include "orbilab/symmetry/wyckoff_report.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "built_groups.hpp"
#include "report_lines.hpp"
#include "settings_reference.hpp"

namespace zcs = zorb_crystallographic_symmetry;
using built_groups::built;
using report_lines::lines_of;
using report_lines::trimmed_text;

namespace {

std::string report(const zcs::Wyckoff_List_Type& list, const std::string& symbol, bool sort = false) {
  std::ostringstream out;
  zcs::write_wyckoff(list, symbol, out, sort);
  return out.str();
}

// Num_Orbit follows the number of texts, while the multiplicity is given freely, because the
// report prints it without centring copies being listed in the orbit.
zcs::Wyckoff_Site_Type site(int multiplicity, std::vector<std::string> orbit) {
  zcs::Wyckoff_Site_Type s;
  s.Multiplicity = multiplicity;
  s.Num_Orbit = static_cast<int>(orbit.size());
  s.Orbit = std::move(orbit);
  return s;
}

zcs::Wyckoff_List_Type list_of(const std::vector<zcs::Wyckoff_Site_Type>& sites) {
  zcs::Wyckoff_List_Type list;
  list.Num_Positions = static_cast<int>(sites.size());
  // Copies into the positions the list already holds, so there must not be more sites than it has
  // room for; the tests here go up to 26.
  for (std::size_t i = 0; i < sites.size(); ++i) list.Positions[i] = sites[i];
  return list;
}

// The letter of a line that opens a site (multiplicity in columns 5-7, letter
// in column 15), or a blank.
char site_letter(const std::string& line) {
  // The length test comes first because the later terms index into the line. Position 6 is the
  // last digit of the right-aligned multiplicity: the heading has a letter there and a
  // continuation line a blank, so neither is taken for a site.
  bool opens = line.size() > 15 && line.compare(0, 4, "    ") == 0 && line[6] >= '0' && line[6] <= '9' &&
               line.compare(7, 7, "       ") == 0;
  return opens ? line[14] : ' ';
}

// Ends in a newline, which is why the layout test appends one to the line it compares.
const std::string heading_of_columns =
    "    Multp     Site        Representative Coordinates (centring translations excluded)\n";

}  // namespace

TEST(WyckoffReport, GoldenTablesOfBuiltGroups) {
  const struct {
    const char* symbol;
    const char* table;
  } cases[] = {
      {"C 2/m", R"(
 => Special Wyckoff Positions for C 2/m

    Multp     Site        Representative Coordinates (centring translations excluded)
      4       i              x,0,z               -x,0,-z

      4       h              0,y,1/2             0,-y,1/2

      4       g              0,y,0               0,-y,0

      4       f              1/4,1/4,1/2         3/4,1/4,1/2

      4       e              1/4,1/4,0           3/4,1/4,0

      2       d              0,1/2,1/2

      2       c              0,0,1/2

      2       b              0,1/2,0

      2       a              0,0,0

)"},
      {"P 63/m m c", R"(
 => Special Wyckoff Positions for P 63/m m c

    Multp     Site        Representative Coordinates (centring translations excluded)
     12       k              x,2x,z              -x,x,z+1/2          -2x,-x,z
                             -x,-2x,z+1/2        x,-x,z              2x,x,z+1/2
                             -x,-2x,-z           x,-x,-z+1/2         2x,x,-z
                             x,2x,-z+1/2         -x,x,-z             -2x,-x,-z+1/2

     12       j              x,y,1/4             x-y,x,3/4           -y,x-y,1/4
                             -x,-y,3/4           -x+y,-x,1/4         y,-x+y,3/4
                             -y,-x,1/4           -x,-x+y,3/4         -x+y,y,1/4
                             y,x,3/4             x,x-y,1/4           x-y,-y,3/4

     12       i              x,0,0               x,x,1/2             0,x,0
                             -x,0,1/2            -x,-x,0             0,-x,1/2
                             0,-x,0              -x,-x,1/2           -x,0,0
                             0,x,1/2             x,x,0               x,0,1/2

      6       h              x,2x,1/4            -x,x,3/4            -2x,-x,1/4
                             -x,-2x,3/4          x,-x,1/4            2x,x,3/4

      6       g              1/2,0,0             1/2,1/2,1/2         0,1/2,0
                             1/2,0,1/2           1/2,1/2,0           0,1/2,1/2

      4       f              1/3,2/3,z           2/3,1/3,z+1/2       2/3,1/3,-z
                             1/3,2/3,-z+1/2

      4       e              0,0,z               0,0,z+1/2           0,0,-z
                             0,0,-z+1/2

      2       d              1/3,2/3,3/4         2/3,1/3,1/4

      2       c              1/3,2/3,1/4         2/3,1/3,3/4

      2       b              0,0,1/4             0,0,3/4

      2       a              0,0,0               0,0,1/2

)"},
      {"R -3 m", R"(
 => Special Wyckoff Positions for R -3 m

    Multp     Site        Representative Coordinates (centring translations excluded)
     18       h              x,-x,z              x,2x,z              -2x,-x,z
                             -x,x,-z             -x,-2x,-z           2x,x,-z

     18       g              x,0,1/2             0,x,1/2             -x,-x,1/2
                             0,-x,1/2            -x,0,1/2            x,x,1/2

     18       f              x,0,0               0,x,0               -x,-x,0
                             0,-x,0              -x,0,0              x,x,0

      9       e              1/2,0,0             0,1/2,0             1/2,1/2,0

      9       d              1/2,0,1/2           0,1/2,1/2           1/2,1/2,1/2

      6       c              0,0,z               0,0,-z

      3       b              0,0,1/2

      3       a              0,0,0

)"},
  };
  for (const auto& c : cases) {
    zcs::Space_Group_Type g = built(c.symbol);
    // In C 2/m site i shows multiplicity 4 with two coordinates, since the copies by the C
    // centring are counted but not printed. The exact padding at line ends is the subject of the
    // next test.
    EXPECT_EQ(trimmed_text(report(g.Wyckoff, g.HM_Symbol)), c.table) << c.symbol;
  }
}

// Every orbit text keeps its 40-character field, so a full line ends at column 109.
TEST(WyckoffReport, OrbitTextsSitInTheirColumns) {
  // Four texts are one more than a line takes, which forces a continuation line. The trailing
  // blanks of the symbol must vanish from the title.
  std::vector<std::string> lines =
      lines_of(report(list_of({site(8, {"x,0,0", "-x,0,0", "0,x,0", "0,-x,0"})}), "P 4  "));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " => Special Wyckoff Positions for P 4");
  EXPECT_EQ(lines[2], " ");
  EXPECT_EQ(lines[3] + "\n", heading_of_columns);
  // The third text starts in column 70 and is 5 characters long, so 35 blanks fill its
  // 40-character field up to column 109.
  EXPECT_EQ(lines[4], "      8       a              x,0,0               -x,0,0              0,x,0" + std::string(35, ' '));
  // The unused second and third fields are still written as blanks: 29 blanks, 6 characters and 74
  // blanks again end at column 109.
  EXPECT_EQ(lines[5], std::string(29, ' ') + "0,-x,0" + std::string(80 - 6, ' '));
  EXPECT_EQ(lines[6], " ");
}

// The letters run backwards up the table: a is the first position of the list.
TEST(WyckoffReport, LettersAndMultiplicitiesMatchReference) {
  int checked = 0;
  for (const settings_reference::Row& ref : settings_reference::rows()) {
    zcs::Space_Group_Type g;
    zcs::set_spacegroup(ref.hall, g, nullptr, std::nullopt, "HAL");
    // A setting for which the list is empty has no table to compare.
    if (g.Wyckoff.Num_Positions == 0) continue;
    std::map<char, int> listed;
    // Reads columns 5 to 7 alone, so that the letter and the coordinates stay out of the number.
    // Lines are keyed by letter, which makes the comparison independent of print order.
    for (const std::string& line : lines_of(report(g.Wyckoff, g.HM_Symbol)))
      if (site_letter(line) != ' ') listed[site_letter(line)] = std::stoi(line.substr(4, 3));
    std::map<char, int> expected;
    // The reference gives multiplicities from a upwards, so index 0 is a, 1 is b and so on,
    // although the report prints them the other way round.
    for (std::size_t i = 0; i < ref.wyckoff.size(); ++i) expected[static_cast<char>('a' + i)] = ref.wyckoff[i];
    EXPECT_EQ(listed, expected) << ref.hall;
    ++checked;
  }
  // Keeps the sweep from passing when nearly every setting was skipped.
  EXPECT_GT(checked, 250);
}

TEST(WyckoffReport, SortListsLargerOrbitsFirst) {
  // The orbit sizes 4, 1, 2 are in neither rising nor falling order, so the plain reversed list
  // and the sorted one print differently.
  zcs::Wyckoff_List_Type list =
      list_of({site(4, {"x,0,0", "-x,0,0", "0,x,0", "0,-x,0"}), site(1, {"0,0,0"}), site(2, {"0,0,z", "0,0,-z"})});
  const struct {
    bool sort;
    const char* letters;  // printed order
    const char* firsts;
  } cases[] = {{false, "cba", "0,0,z 0,0,0 x,0,0"}, {true, "cba", "x,0,0 0,0,z 0,0,0"}};
  for (const auto& c : cases) {
    std::string letters, firsts;
    for (const std::string& line : lines_of(report(list, "P 4", c.sort))) {
      if (site_letter(line) == ' ') continue;
      letters += site_letter(line);
      // Takes columns 30 to 49, the field of the first coordinate, where these short texts fit
      // whole.
      firsts += (firsts.empty() ? "" : " ") + report_lines::without_trailing_blanks(line.substr(29, 20));
    }
    EXPECT_EQ(letters, c.letters) << c.sort;
    EXPECT_EQ(firsts, c.firsts) << c.sort;
  }
}

TEST(WyckoffReport, TwentySixPositionsRunFromZToA) {
  // Twenty-six positions use up the alphabet, so the first printed line must carry z and the last
  // one a.
  std::vector<zcs::Wyckoff_Site_Type> sites(26, site(1, {"0,0,0"}));
  std::string letters;
  for (const std::string& line : lines_of(report(list_of(sites), "P m m m")))
    if (site_letter(line) != ' ') letters += site_letter(line);
  EXPECT_EQ(letters, "zyxwvutsrqponmlkjihgfedcba");
}

// Bad counts read only what the list holds.
TEST(WyckoffReport, EmptyAndInconsistentListsAreSafe) {
  // Without positions nothing is written, not even the title or the column heading; a negative
  // count is treated the same way.
  EXPECT_EQ(report(zcs::Wyckoff_List_Type{}, "P 1"), "");
  zcs::Wyckoff_List_Type negative = list_of({site(1, {"0,0,0"})});
  negative.Num_Positions = -3;
  EXPECT_EQ(report(negative, "P 1"), "");

  zcs::Wyckoff_List_Type oversized = list_of({site(2, {"0,0,0"})});
  oversized.Num_Positions = 40;
  // Both counts now exceed what is stored: 40 positions where the report goes through 26, and 48
  // orbit points where the orbit holds one text.
  oversized.Positions[0].Num_Orbit = 48;
  std::vector<std::string> lines = lines_of(report(oversized, "P 1"));
  // Four heading lines, two for the filled site (its coordinates and a blank line) and one blank
  // line for each of the 25 empty sites.
  ASSERT_EQ(lines.size(), 4u + 2u + 25u);  // the sites without points write their blank line only
  // The filled site is the first of the list and so printed last; the final line is the blank one
  // after it, which leaves the site at the last but one.
  EXPECT_EQ(report_lines::without_trailing_blanks(lines.end()[-2]), "      2       a              0,0,0");
}

// A text reaching the next column keeps every character and one blank after it.
TEST(WyckoffReport, LongOrbitTextsAreNotOverwritten) {
  const std::string a = "-x+1/12,-y+5/12,z+11/12";  // 23 characters
  const std::string b = "x+1/12,y+5/12,-z+11/12";
  const std::string c = "0,0,1/2";
  std::vector<std::string> lines = lines_of(report(list_of({site(3, {a, b, c})}), "P 1"));
  ASSERT_GE(lines.size(), 5u);
  // The first text starts in column 30 and ends in 52, past column 50, so the second begins in 54
  // after one blank. That one ends in 75, past column 70, and pushes the third to 77. Its 7
  // characters are still padded to 40, hence the 33 blanks.
  EXPECT_EQ(lines[4], "      3       a              " + a + " " + b + " " + c + std::string(33, ' '));
}
