/*
 * Checks the search for keys in lines of text, the lookup of a column by its heading, the reading
 * of values after a key and the loading of chart points. Hand-counted cases pin down the options
 * of FindLinesWithKeywords. The last test sends random lines and keys through that search and
 * through FoundByRule, a plain scan built on HeldByRule, and wants the same line numbers from
 * both. A change to the search rule therefore has to be made in those two helpers as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "velinor/model/keyword_search.hpp"
#include "velinor/model/words.hpp"

namespace velinor {
namespace {

TTextLines Lines(std::vector<std::string> lines) { return TTextLines(lines); }

// Expected values are the documented edge cases, or line numbers counted by hand.

TEST(KeywordSearch, AtKeyIgnoresBlanksOnBothSides) {
    // Without blanks the key reads Patt#1 and the second line !Patt#1data, so that line holds it;
    // the first gives !Patt#2 and does not.
    const TTextLines lines = Lines({"! Patt# 2", "!  Patt#   1  data", "nothing"});
    TiVector found;
    EXPECT_TRUE(FindLinesWithKeywords({"@Patt# 1"}, lines, found));
    EXPECT_EQ(found, TiVector{1});
    // The vector still holds 1 from the search above; a search that finds nothing must empty it.
    EXPECT_FALSE(FindLinesWithKeywords({"@Patt# 3"}, lines, found));
    EXPECT_TRUE(found.empty());
}

TEST(KeywordSearch, CaseSensitivity) {
    const TTextLines lines = Lines({"the NPATT line"});
    TiVector found;
    // After the result come: all keys or any, first match only, start line, occurrence, stop key,
    // case sensitivity.
    EXPECT_TRUE(FindLinesWithKeywords({"npatt"}, lines, found, true, true, 0, -1, "", false));
    EXPECT_FALSE(FindLinesWithKeywords({"npatt"}, lines, found, true, true, 0, -1, "", true));
    EXPECT_TRUE(FindLinesWithKeywords({"NPATT"}, lines, found, true, true, 0, -1, "", true));
    // The @ form drops blanks but keeps the case rule: N PATT becomes NPATT, which must still
    // match capital for capital.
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
    // Without first only, the occurrence is where collecting begins, not a single pick: the third
    // match and those after it.
    EXPECT_TRUE(FindLinesWithKeywords({"key"}, lines, found, true, false, 0, 3));
    EXPECT_EQ(found, (TiVector{3, 4}));
    // Occurrence 0 acts like -1, as the first match already counts as 1.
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
    // With no keys, the demand for all of them is met by the first line, while the demand for at
    // least one is met by none.
    EXPECT_TRUE(FindLinesWithKeywords({}, lines, found, true, true));
    EXPECT_EQ(found, TiVector{0});
    EXPECT_FALSE(FindLinesWithKeywords({}, lines, found, false, true));
}

TEST(KeywordSearch, StartLineBounds) {
    const TTextLines lines = Lines({"key", "key"});
    TiVector found{7};
    // A start one past the end is no match rather than an error, and the 7 put into the vector
    // must go; a negative start, below, counts as 0.
    EXPECT_FALSE(FindLinesWithKeywords({"key"}, lines, found, true, true, 2));
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(FindLinesWithKeywords({"key"}, lines, found, true, true, 1));
    EXPECT_EQ(found, TiVector{1});
    EXPECT_TRUE(FindLinesWithKeywords({"key"}, lines, found, true, true, -3));
    EXPECT_EQ(found, TiVector{0});
    EXPECT_FALSE(FindLinesWithKeywords({"key"}, TTextLines(), found));
}

// Columns count from 1 and the ! takes no number: Atom is 1, Typ 2, X, Y and Z 3 to 5, Biso 6. The
// last argument asks for a whole word, so Bis fails with it and finds Biso without it.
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
    // Each line with the key gives one entry: 7.5 is no whole number and leaves -999 in its place
    // instead of being dropped.
    EXPECT_EQ(IntsAfterKey("Scale:", lines, false), (std::vector<int>{12, -999, 9}));
    EXPECT_EQ(IntsAfterKey("Scale:", lines, true), (std::vector<int>{12}));
    EXPECT_EQ(IntsAfterKey("Scale:", lines, false, "STOP"), (std::vector<int>{12, -999}));
    // A key found nowhere gives one mark, not an empty vector; for texts the mark is a dash.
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
    // Compared with ==, so each number must be read to the very double its literal gives.
    const std::vector<std::pair<double, double>> expected = {{10.0, 125.5}, {10.05, -3.25}, {10.1, 150}};
    EXPECT_EQ(good.Points, expected);
}

TEST(KeywordSearch, LoadChartPointsFailsOnMissingFileOrBadLine) {
    const TChartPoints bad = LoadChartPoints(TEST_DATA_DIR "/chart_points/bad_line.dat");
    EXPECT_FALSE(bad.Success);
    // A point stays in the result although Success is false, so a caller must look at Success and
    // not at the size.
    EXPECT_EQ(bad.Points.size(), 1U);
    const TChartPoints missing = LoadChartPoints(TEST_DATA_DIR "/chart_points/none.dat");
    EXPECT_FALSE(missing.Success);
    EXPECT_TRUE(missing.Points.empty());
}

// The search looks only at lines with a key's rarest character; these lines
// hold a key in every way it can be written (by hand).
TEST(KeywordSearch, KeysAreFoundWhereverTheirLettersStand) {
    const TTextLines lines = Lines({"12.5 3 4", "ph a se   No. 1", "PHASE NO.1 %", "ZQ", "zq", "end of block"});
    TiVector found;
    EXPECT_TRUE(FindLinesWithKeywords({"@Phase No. 1"}, lines, found, true, false));
    EXPECT_EQ(found, (TiVector{1, 2}));
    EXPECT_TRUE(FindLinesWithKeywords({"zq"}, lines, found, true, false));
    EXPECT_EQ(found, (TiVector{3, 4}));
    EXPECT_TRUE(FindLinesWithKeywords({"ZQ"}, lines, found, true, false, 0, -1, "", true));
    EXPECT_EQ(found, TiVector{3});
    // The stop line holds none of the key's letters.
    EXPECT_TRUE(FindLinesWithKeywords({"zq", "%"}, lines, found, false, false, 0, -1, "@end of"));
    EXPECT_EQ(found, (TiVector{2, 3, 4}));
    EXPECT_FALSE(FindLinesWithKeywords({"zq"}, lines, found, true, false, 0, -1, "@1"));
    // A key of blanks alone is held by every line, as an empty text is.
    EXPECT_TRUE(FindLinesWithKeywords({"@  "}, lines, found, true, false, 4));
    EXPECT_EQ(found, (TiVector{4, 5}));
    EXPECT_TRUE(LineHoldsKey("Pattern#  1 Phase No.:   2", "@Pattern# 1 Phase No.: 2"));
    EXPECT_FALSE(LineHoldsKey("Pattern#  1 Phase No.:   2", "@Pattern# 1 Phase No.: 1"));
}

// The rule as stated, line by line, for lines and keys made at random.
bool HeldByRule(std::string line, std::string key, bool caseSensitive) {
    if (!caseSensitive) {
        line = LowerAZ(line);
        key = LowerAZ(key);
    }
    // The leading @ is a mark, not part of the text sought. If only blanks follow it, the key
    // becomes empty, and find places an empty text at position 0 of every line.
    if (!key.empty() && key[0] == '@') {
        key = RemoveChar(' ', key.substr(1));
        line = RemoveChar(' ', line);
    }
    return line.find(key) != std::string::npos;
}

TiVector FoundByRule(const std::vector<std::string>& keys, const std::vector<std::string>& lines, bool allKeys,
                     bool firstOnly, int start, int occurrence, const std::string& stop, bool caseSensitive) {
    TiVector found;
    int count = 0;
    for (int i = std::max(start, 0); i < static_cast<int>(lines.size()); ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        if (!stop.empty() && HeldByRule(line, stop, caseSensitive)) break;
        // Starts as the answer for no keys and is turned over by a key that disagrees: one not
        // held when all are wanted, one held when any will do.
        bool matches = allKeys;
        for (const std::string& key : keys)
            if (HeldByRule(line, key, caseSensitive) != allKeys) matches = !allKeys;
        if (!matches) continue;
        ++count;
        // For occurrence 2 the first match has count 1 and is passed over; with 0 or -1 none is.
        if (occurrence != -1 && count < occurrence) continue;
        found.push_back(i);
        if (firstOnly) break;
    }
    return found;
}

TEST(KeywordSearch, SearchFollowsTheRuleForAnyLinesAndKeys) {
    // The fixed seed repeats the rounds on each run, but the standard leaves the distributions'
    // algorithms open, so another library may draw other texts.
    std::mt19937 random(2026);
    // Few characters make matches frequent, and the blank stands twice, so about a quarter of each
    // text is blanks.
    const std::string alphabet = "aAbB #1 ";
    std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1), length(0, 12), count(0, 8);
    std::uniform_int_distribution<int> flag(0, 1), start(-1, 4), occurrence(-1, 3);
    const auto text = [&](std::size_t n) {
        std::string t;
        for (std::size_t i = 0; i < n; ++i) t += alphabet[letter(random)];
        return t;
    };
    for (int round = 0; round < 5000; ++round) {
        std::vector<std::string> lines(count(random));
        for (std::string& line : lines) line = text(length(random));
        std::vector<std::string> keys(count(random) % 3);
        for (std::string& key : keys) key = (flag(random) ? "@" : "") + text(1 + length(random) % 3);
        // Both flags must be true, so about one round in four has a stop key, which is never of
        // the @ form.
        const std::string stop = flag(random) && flag(random) ? text(1 + length(random) % 2) : "";
        const bool allKeys = flag(random), firstOnly = flag(random), caseSensitive = flag(random);
        // With 0 to 8 lines, starts from -1 to 4 fall before the first line and past the last as
        // well.
        const int from = start(random), nth = occurrence(random);
        TiVector found;
        FindLinesWithKeywords(keys, TTextLines(lines), found, allKeys, firstOnly, from, nth, stop, caseSensitive);
        EXPECT_EQ(found, FoundByRule(keys, lines, allKeys, firstOnly, from, nth, stop, caseSensitive)) << round;
    }
}

}  // namespace
}  // namespace velinor
