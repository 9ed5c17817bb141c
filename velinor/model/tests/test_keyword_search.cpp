#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velinor/model/keyword_search.hpp"

namespace velinor {
namespace {

TTextLines Lines(std::vector<std::string> lines) { return TTextLines(lines); }

// Expected values are the documented edge cases, or line numbers counted by hand.

TEST(KeywordSearch, AtKeyIgnoresBlanksOnBothSides) {
    const TTextLines lines = Lines({"! Patt# 2", "!  Patt#   1  data", "nothing"});
    TiVector found;
    EXPECT_TRUE(FindLinesWithKeywords({"@Patt# 1"}, lines, found));
    EXPECT_EQ(found, TiVector{1});
    EXPECT_FALSE(FindLinesWithKeywords({"@Patt# 3"}, lines, found));
    EXPECT_TRUE(found.empty());
}

TEST(KeywordSearch, CaseSensitivity) {
    const TTextLines lines = Lines({"the NPATT line"});
    TiVector found;
    EXPECT_TRUE(FindLinesWithKeywords({"npatt"}, lines, found, true, true, 0, -1, "", false));
    EXPECT_FALSE(FindLinesWithKeywords({"npatt"}, lines, found, true, true, 0, -1, "", true));
    EXPECT_TRUE(FindLinesWithKeywords({"NPATT"}, lines, found, true, true, 0, -1, "", true));
    EXPECT_TRUE(FindLinesWithKeywords({"@N PATT"}, lines, found, true, true, 0, -1, "", true));
}

TEST(KeywordSearch, StopKeyEndsTheSearchBeforeItsLine) {
    const TTextLines lines = Lines({"alpha", "beta", "alpha END", "alpha"});
    TiVector found;
    EXPECT_TRUE(FindLinesWithKeywords({"alpha"}, lines, found, true, false, 0, -1, "end"));
    EXPECT_EQ(found, TiVector{0});
    EXPECT_FALSE(FindLinesWithKeywords({"alpha"}, lines, found, true, false, 1, -1, "end"));
}

TEST(KeywordSearch, OccurrenceAndFirstOnly) {
    const TTextLines lines = Lines({"x key", "key y", "none", "key z", "KEY"});
    TiVector found;
    EXPECT_TRUE(FindLinesWithKeywords({"key"}, lines, found, true, true, 0, 2));
    EXPECT_EQ(found, TiVector{1});
    EXPECT_TRUE(FindLinesWithKeywords({"key"}, lines, found, true, false, 0, -1));
    EXPECT_EQ(found, (TiVector{0, 1, 3, 4}));
    EXPECT_TRUE(FindLinesWithKeywords({"key"}, lines, found, true, false, 0, 3));
    EXPECT_EQ(found, (TiVector{3, 4}));
    EXPECT_TRUE(FindLinesWithKeywords({"key"}, lines, found, true, false, 0, 0));
    EXPECT_EQ(found, (TiVector{0, 1, 3, 4}));
    EXPECT_FALSE(FindLinesWithKeywords({"key"}, lines, found, true, false, 0, 6));
}

TEST(KeywordSearch, AllKeysOrAnyKey) {
    const TTextLines lines = Lines({"a only", "b only", "a and b"});
    TiVector found;
    EXPECT_TRUE(FindLinesWithKeywords({"a ", "b"}, lines, found, true, false));
    EXPECT_EQ(found, TiVector{2});
    EXPECT_TRUE(FindLinesWithKeywords({"a ", "b"}, lines, found, false, false));
    EXPECT_EQ(found, (TiVector{0, 1, 2}));
    EXPECT_TRUE(FindLinesWithKeywords({}, lines, found, true, true));
    EXPECT_EQ(found, TiVector{0});
    EXPECT_FALSE(FindLinesWithKeywords({}, lines, found, false, true));
}

TEST(KeywordSearch, StartLineBounds) {
    const TTextLines lines = Lines({"key", "key"});
    TiVector found{7};
    EXPECT_FALSE(FindLinesWithKeywords({"key"}, lines, found, true, true, 2));
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(FindLinesWithKeywords({"key"}, lines, found, true, true, 1));
    EXPECT_EQ(found, TiVector{1});
    EXPECT_TRUE(FindLinesWithKeywords({"key"}, lines, found, true, true, -3));
    EXPECT_EQ(found, TiVector{0});
    EXPECT_FALSE(FindLinesWithKeywords({"key"}, TTextLines(), found));
}

TEST(KeywordSearch, FindKeywordColumn) {
    EXPECT_EQ(FindKeywordColumn("Biso", "!Atom Typ X Y Z Biso Occ", true), 6);  // documented
    EXPECT_EQ(FindKeywordColumn(" biso ", "!Atom Typ X Y Z Biso Occ", true), 6);
    EXPECT_EQ(FindKeywordColumn("Bis", "!Atom Typ X Y Z Biso Occ", true), -1);
    EXPECT_EQ(FindKeywordColumn("Bis", "!Atom Typ X Y Z Biso Occ", false), 6);
    EXPECT_EQ(FindKeywordColumn("N_t", "!Atom Typ X Y Z Biso Occ In Fin N_t Spc", false), 10);
    EXPECT_EQ(FindKeywordColumn("b", "a b c", true), 2);  // no "!": the whole line
    EXPECT_EQ(FindKeywordColumn("Occ", "", true), -1);
    EXPECT_EQ(FindKeywordColumn("x", "!  ", true), -1);
}

TEST(KeywordSearch, ValuesAfterKey) {
    const TTextLines lines = Lines({"Scale:  12 34", "other", "Scale: 7.5", "STOP", "Scale: 9"});
    EXPECT_EQ(IntsAfterKey("Scale:", lines, false), (std::vector<int>{12, -999, 9}));
    EXPECT_EQ(IntsAfterKey("Scale:", lines, true), (std::vector<int>{12}));
    EXPECT_EQ(IntsAfterKey("Scale:", lines, false, "STOP"), (std::vector<int>{12, -999}));
    EXPECT_EQ(IntsAfterKey("Missing", lines, false), (std::vector<int>{-999}));
    EXPECT_EQ(RealsAfterKey("Scale:", lines), (std::vector<double>{12, 7.5, 9}));
    EXPECT_EQ(RealsAfterKey("Missing", lines), (std::vector<double>{-999}));
    EXPECT_EQ(TextsAfterKey("Scale:", lines, true), (std::vector<std::string>{"12 34"}));
    EXPECT_EQ(TextsAfterKey("Missing", lines, false), (std::vector<std::string>{"-"}));
    EXPECT_EQ(IntAfterKey("N=", "a N= 5 b"), (std::vector<int>{5}));
    EXPECT_EQ(IntAfterKey("N=", "a b"), (std::vector<int>{-999}));
    EXPECT_EQ(RealAfterKey("R=", "R=  2.5E1"), (std::vector<double>{25}));
}

TEST(KeywordSearch, LoadChartPointsSkipsSixHeaderLines) {
    // The points printed in the fixture after its six header lines.
    const TChartPoints good = LoadChartPoints(TEST_DATA_DIR "/chart_points/good.dat");
    EXPECT_TRUE(good.Success);
    const std::vector<std::pair<double, double>> expected = {{10.0, 125.5}, {10.05, -3.25}, {10.1, 150}};
    EXPECT_EQ(good.Points, expected);
}

TEST(KeywordSearch, LoadChartPointsFailsOnMissingFileOrBadLine) {
    const TChartPoints bad = LoadChartPoints(TEST_DATA_DIR "/chart_points/bad_line.dat");
    EXPECT_FALSE(bad.Success);
    EXPECT_EQ(bad.Points.size(), 1U);
    const TChartPoints missing = LoadChartPoints(TEST_DATA_DIR "/chart_points/none.dat");
    EXPECT_FALSE(missing.Success);
    EXPECT_TRUE(missing.Points.empty());
}

}  // namespace
}  // namespace velinor
