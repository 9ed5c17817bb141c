/*
 * Checks the reports of reflection conditions for centred lattices, glide planes and screw axes,
 * both one at a time and through the two search functions that join them. Many tests reduce a
 * report to its row numbers, while others compare whole lines to hold the layout. The condition
 * texts live in a global table with the flag hkl_ref_cond_ini, shared by all tests in the process.
 * The helper written() therefore refills the table before a single report, and a test that alters
 * the table or the working directory puts it back before its checks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/reflections/condition_reports.hpp"
#include "reflection_reference.hpp"

namespace zru = zorb_reflections_utilities;
namespace zcs = zorb_crystallographic_symmetry;
using orbilab::Mat3;
using orbilab::Vec3;

namespace {

using Report = void (*)(const zcs::Space_Group_Type&, std::ostream*);

std::string written(Report report, const zcs::Space_Group_Type& group) {
  // Refilled each time so that the result does not depend on which test ran earlier and what it
  // left in the table.
  zru::init_ref_cond();
  std::ostringstream out;
  report(group, &out);
  return out.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // The newline that ends the text adds no empty last line, so the size equals the number of lines
  // written.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The row numbers of the condition lines, "     #nn: text".
std::vector<int> condition_rows(const std::string& text) {
  std::vector<int> rows;
  // The prefix is six characters long, so the row number stands in the next two. A one-digit row
  // has a blank there, which stoi skips: "# 7" gives 7.
  for (const std::string& line : lines_of(text))
    if (line.starts_with("     #")) rows.push_back(std::stoi(line.substr(6, 2)));
  return rows;
}

std::string padded(std::string text, std::size_t width) {
  // Taking the larger width means that a text already too long is left whole and shows up as a
  // mismatch instead of being cut to fit.
  text.resize(std::max(width, text.size()), ' ');
  return text;
}

// The identity and a pure translation: every reflection with a non-integral
// phase h·t is absent.
zcs::Space_Group_Type centring_only(const Vec3<float>& t) {
  zcs::Space_Group_Type group;
  group.Operators = {{Mat3<int>::identity(), {}}, {Mat3<int>::identity(), t}};
  group.Multiplicity = 2;
  return group;
}

}  // namespace

TEST(ConditionReports, TableHoldsTheFixedTextsAtEightyCharacters) {
  zru::init_ref_cond();
  for (const std::string& text : zru::hkl_ref_conditions) EXPECT_EQ(text.size(), 80u) << text;
  // Row numbers in the reports count from 1, so row n is element n-1. The text of row 29 below
  // fills its 80 characters without padding.
  EXPECT_EQ(zru::hkl_ref_conditions[0], padded("(h k l)    h+k=2n : xy0 centred face (C)", 80));
  EXPECT_EQ(zru::hkl_ref_conditions[28],
            "(  h  h  l)  2h+l=4n : (1-10) glide plane with a/4 +- b/4 +- c/4 translation (d)");
  EXPECT_EQ(zru::hkl_ref_conditions[57],
            padded("(0 0 0 l)    l=6n : screw axis // [00l] axis with 5c/6 translation (65)", 80));
  // Rows 28, 32 and 36 repeat the texts of rows 25, 26 and 27.
  EXPECT_EQ(zru::hkl_ref_conditions[27], zru::hkl_ref_conditions[24]);
  EXPECT_EQ(zru::hkl_ref_conditions[31], zru::hkl_ref_conditions[25]);
  EXPECT_EQ(zru::hkl_ref_conditions[35], zru::hkl_ref_conditions[26]);
}

// Groups and rows from the documented examples of the three reports.
TEST(ConditionReports, RowsReportedForDocumentedGroups) {
  // Expected rows include weaker conditions implied by stronger ones: P 41 reports row 49 of P 42
  // as well as 50 and 51, and P 61 includes rows 53 and 54 of P 31.
  const struct {
    const char* symbol;
    Report report;
    std::vector<int> rows;
  } cases[] = {
      {"P b c a", zru::glide_planes_conditions, {7, 12, 15}},
      {"C 1 2/m 1", zru::glide_planes_conditions, {7, 11, 17}},
      {"P 4/m c c", zru::glide_planes_conditions, {8, 12, 25, 28, 30}},
      {"P 63/m m c", zru::glide_planes_conditions, {22, 23, 24, 25}},
      {"P -1", zru::glide_planes_conditions, {}},
      {"F m -3 m", zru::integral_conditions, {1, 2, 3, 5}},
      {"I m m m", zru::integral_conditions, {4}},
      {"R -3 m", zru::integral_conditions, {6}},
      {"P 1", zru::integral_conditions, {}},
      {"P 1 21 1", zru::screw_axis_conditions, {44}},
      {"P 42", zru::screw_axis_conditions, {49}},
      {"P 41", zru::screw_axis_conditions, {49, 50, 51}},
      {"P 21 3", zru::screw_axis_conditions, {40, 41, 44, 45, 48, 49}},
      {"P 61", zru::screw_axis_conditions, {52, 53, 54, 55, 56, 57, 58}},
      {"P 31", zru::screw_axis_conditions, {53, 54}},
      {"P 1", zru::screw_axis_conditions, {}},
  };
  // Whole vectors are compared, so an extra, missing, repeated or misplaced row fails the test.
  for (const auto& c : cases)
    EXPECT_EQ(condition_rows(written(c.report, reflection_reference::built(c.symbol))), c.rows) << c.symbol;
}

TEST(ConditionReports, CentringTranslationAloneGivesItsIntegralRow) {
  // The shift (1/2, 1/2, 0) gives the phase (h+k)/2, integral just when h+k is even, which is row
  // 1. The body-centring shift below gives (h+k+l)/2 and row 4.
  EXPECT_EQ(condition_rows(written(zru::integral_conditions, centring_only({0.5f, 0.5f, 0.0f}))),
            std::vector<int>{1});
  EXPECT_EQ(condition_rows(written(zru::integral_conditions, centring_only({0.5f, 0.5f, 0.5f}))),
            std::vector<int>{4});
}

TEST(ConditionReports, ConditionLineIsNinetyCharacters) {
  const auto lines = lines_of(written(zru::glide_planes_conditions, reflection_reference::built("P b c a")));
  // Four heading lines (blank, title, rule, blank) come before the three rows, so the first
  // condition is at index 4. Its 90 characters are the 10 of "     # 7: " and the 80 of the table
  // text.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[4], padded("     # 7: (  0  k  l)     k=2n : (100) glide plane with b/2 translation (b)", 90));
  EXPECT_EQ(lines[5], padded("     #12: (  h  0  l)     l=2n : (010) glide plane with c/2 translation (c)", 90));
  for (std::size_t i = 4; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 90u);
}

// The three reports of Pbca in the documented layout: free-form lines begin
// with a blank, condition lines carry all 80 characters of their text.
TEST(ConditionReports, CompleteReportOfPbca) {
  const std::string expected = std::string("  \n") +
      "  >>> Integral reflections conditions for centred lattices:\n"
      " ----------------------------------------------------------\n"
      "  \n"
      "      =====>>> no general reflection condition\n"
      "  \n"
      "  >>> Zonal reflections conditions for glide planes:\n"
      " ---------------------------------------------------\n"
      "  \n" +
      padded("     # 7: (  0  k  l)     k=2n : (100) glide plane with b/2 translation (b)", 90) + "\n" +
      padded("     #12: (  h  0  l)     l=2n : (010) glide plane with c/2 translation (c)", 90) + "\n" +
      padded("     #15: (  h  k  0)     h=2n : (001) glide plane with a/2 translation (a)", 90) + "\n" +
      "  \n"
      "  >>> Serial reflections conditions for screw axes:\n"
      " ---------------------------------------------------\n"
      "  \n" +
      padded("     #40: (h 0 0)      h=2n : screw axis // [100] with  a/2 translation (21)", 90) + "\n" +
      padded("     #44: (0 k 0)      k=2n : screw axis // [010] with  b/2 translation (21)", 90) + "\n" +
      padded("     #48: (0 0 l)      l=2n : screw axis // [00l] with  c/2 translation (21)", 90) + "\n";
  std::ostringstream out;
  zru::search_extinctions_iunit(reflection_reference::built("P b c a"), out);
  EXPECT_EQ(out.str(), expected);
  EXPECT_TRUE(zru::hkl_ref_cond_ini);
  // The second search runs with the flag already set and must write the same text, so filling the
  // table and reusing it are equivalent.
  std::ostringstream again;
  zru::search_extinctions_iunit(reflection_reference::built("P b c a"), again);
  EXPECT_EQ(again.str(), expected);
}

TEST(ConditionReports, NoStreamWritesNothing) {
  // This group has centring, glide planes and screw axes, so all three reports have rows to write
  // and meet the null stream there too. The test passes if the calls return.
  const auto group = reflection_reference::built("F d -3 m");
  zru::init_ref_cond();
  for (Report report : {zru::integral_conditions, zru::glide_planes_conditions, zru::screw_axis_conditions})
    report(group, nullptr);
  SUCCEED();
}

TEST(ConditionReports, EmptyOperatorListGivesHeadingsAndClosingLines) {
  const zcs::Space_Group_Type empty;
  const auto lines = zru::search_extinctions_file(empty);
  // Three sections of five lines: four of heading and one closing line, which therefore falls at
  // indices 4, 9 and 14.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[4], "      =====>>> no general reflection condition");
  EXPECT_EQ(lines[9], "      =====>>> no zonal reflection condition");
  EXPECT_EQ(lines[14], "      =====>>> no serial reflection condition");
}

// The lines come back trimmed and no scratch file is made or touched.
TEST(ConditionReports, LinesWithoutScratchFile) {
  const auto start = std::filesystem::current_path();
  const auto scratch = std::filesystem::temp_directory_path() / "orbilab_condition_reports_test";
  // Clears what an interrupted earlier run may have left, since the entry count below expects the
  // planted file alone.
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch);
  // The working directory belongs to the whole process. It is restored before the first check, so
  // a fatal assertion cannot leave later tests in a deleted directory.
  std::filesystem::current_path(scratch);
  { std::ofstream("search_extin_xyx.tmp") << "user data\n"; }

  const auto none = zru::search_extinctions_file(reflection_reference::built("P 1"));
  const auto pbca = zru::search_extinctions_file(reflection_reference::built("P b c a"));

  std::ifstream planted("search_extin_xyx.tmp");
  std::string content;
  std::getline(planted, content);
  // Closed before the directory is removed, because Windows does not delete a file that is still
  // open.
  planted.close();
  const auto entries = std::distance(std::filesystem::directory_iterator(scratch), {});
  // The process leaves the scratch directory first, as some platforms refuse to remove the current
  // one.
  std::filesystem::current_path(start);
  std::filesystem::remove_all(scratch);

  EXPECT_EQ(content, "user data");
  EXPECT_EQ(entries, 1);
  ASSERT_EQ(none.size(), 15u);
  EXPECT_EQ(none[0], "");
  EXPECT_EQ(none[1], "  >>> Integral reflections conditions for centred lattices:");
  EXPECT_EQ(none[3], "");
  // Five lines for the integral section, then four headings and three rows for each of the other
  // two, make 19. The first glide row is thus at index 5 + 4 = 9.
  ASSERT_EQ(pbca.size(), 19u);
  EXPECT_EQ(pbca[9], "     # 7: (  0  k  l)     k=2n : (100) glide plane with b/2 translation (b)");
  for (const std::string& line : pbca) EXPECT_FALSE(line.ends_with(' ')) << line;
}

TEST(ConditionReports, TableFilledOnceBySearch) {
  zru::hkl_ref_cond_ini = false;
  // Filling the table directly does not set the flag; only the search does so.
  zru::init_ref_cond();
  EXPECT_FALSE(zru::hkl_ref_cond_ini);
  zru::search_extinctions_file(reflection_reference::built("P 1"));
  EXPECT_TRUE(zru::hkl_ref_cond_ini);
}

// A text longer than its 80 columns (set by a caller after the table was
// filled) comes back cut to the 132 columns a line holds.
TEST(ConditionReports, LinesCutTo132Characters) {
  // This first search leaves the flag set, so the next one does not refill the table and overwrite
  // the long text planted in row 7, a row that Pbca reports.
  zru::search_extinctions_file(reflection_reference::built("P 1"));
  zru::hkl_ref_conditions[6] = std::string(200, 'x');
  const auto lines = zru::search_extinctions_file(reflection_reference::built("P b c a"));
  // Restores the fixed texts before the fatal assertion, so other tests find the table intact even
  // if this one fails.
  zru::init_ref_cond();
  ASSERT_EQ(lines.size(), 19u);
  // The 10 characters of the prefix leave 132 - 10 = 122 of the 200 planted ones.
  EXPECT_EQ(lines[9], "     # 7: " + std::string(122, 'x'));
}
