#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "velinor/model/text_lines.hpp"
#include "velinor/tools/keyword_hints.hpp"

using namespace velinor;

namespace {

using TLines = std::vector<std::string>;

TLines LinesOf(std::string_view text) { return TTextLines::FromText(text).ToVector(); }

// The 25 word-break characters of the control-file highlighter.
bool IsBreak(char c) { return std::string_view("!\"&'*+,./:;<=>?@[\\]^`{|}~").find(c) != std::string_view::npos; }

std::string ReadResource(const char* name) {
    std::ifstream file(std::string(RESOURCES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

TEST(KeywordHints, SplitsLinesAtLineFeedCarriageReturnOrBoth) {
    EXPECT_EQ(LinesOf("a\nb\r\nc\rd"), (TLines{"a", "b", "c", "d"}));
    EXPECT_EQ(LinesOf("a\n\nb\n"), (TLines{"a", "", "b"}));
    EXPECT_TRUE(LinesOf("").empty());
}

TEST(KeywordHints, ReadsKeywordsAndJoinedDescriptionsAfterTheHeaderComment) {
    const TLines lines{"<!-- Please update as you want", " be restored. -->", "<%Job%>", "<b>Job</b><br>",
                       "type of pattern", "<%Npr%>", "profile"};
    const TKeywordHintTable table = ParseKeywordHints(lines);
    EXPECT_EQ(table.KeyWords, (TKeyArray{"Job", "Npr"}));
    EXPECT_EQ(table.HintTexts, (TKeyArray{"<b>Job</b><br>type of pattern", "profile"}));
}

TEST(KeywordHints, KeywordsWithoutDescriptionReadNoHintYet) {
    struct TCase {
        const char* What;
        TLines Lines;
        TKeyArray Hints;
    };
    const std::vector<TCase> cases{
        {"two keyword lines in a row", {"<%A%>", "<%B%>", "b"}, {"- no hint yet -", "b"}},
        {"empty line right after the keyword line", {"<%A%>", "", "lost", "<%B%>", "b"}, {"- no hint yet -", "b"}},
        {"keyword line last", {"<%A%>", "a", "<%B%>"}, {"a", "- no hint yet -"}},
    };
    for (const TCase& c : cases) EXPECT_EQ(ParseKeywordHints(c.Lines).HintTexts, c.Hints) << c.What;
}

TEST(KeywordHints, EmptyLineInsideDescriptionIsSkipped) {
    EXPECT_EQ(ParseKeywordHints({"<%A%>", "one", "", "two"}).HintTexts, (TKeyArray{"onetwo"}));
}

TEST(KeywordHints, KeywordIsTheLineWithoutItsFirstAndLastTwoCharacters) {
    struct TCase {
        const char* Line;
        const char* Keyword;
    };
    // A blank after "%>" leaves "%" in the keyword; lines shorter than both marks give an empty one.
    const std::vector<TCase> cases{{"<%Scale%>", "Scale"}, {"<%Scale%> ", "Scale%"}, {"<%%>", ""},
                                   {"<%", ""},             {"<%x", ""},               {"<%2nd-muR%>", "2nd-muR"}};
    for (const TCase& c : cases) EXPECT_EQ(ParseKeywordHints({c.Line}).KeyWords, (TKeyArray{c.Keyword})) << c.Line;
}

TEST(KeywordHints, EmptyFileAndFileWithoutKeywordLinesGiveNothing) {
    EXPECT_TRUE(ParseKeywordHints({}).KeyWords.empty());
    const TKeywordHintTable table = ParseKeywordHints({"text", "", " <%A%>"});
    EXPECT_TRUE(table.KeyWords.empty());
    EXPECT_TRUE(table.HintTexts.empty());
}

TEST(KeywordHints, FirstOccurrenceWinsAndCaseMatters) {
    const TKeyArray keyWords{"Mom", "Job", "Mom", ""};
    EXPECT_EQ(FindKeyword(keyWords, "Mom"), 0u);
    EXPECT_EQ(FindKeyword(keyWords, "Job"), 1u);
    EXPECT_FALSE(FindKeyword(keyWords, "mom"));
    EXPECT_FALSE(FindKeyword(keyWords, "Jo"));
}

TEST(KeywordHints, WordAtIndexStopsAtBlanksControlsAndBreakCharacters) {
    struct TCase {
        const char* Line;
        std::size_t Index;
        const char* Word;
    };
    // Hyphen, parentheses, per-cent and underscore belong to words.
    const std::vector<TCase> cases{
        {"!Job Npr Nph", 5, "Npr"},     {"!Job Npr Nph", 0, ""},       {"!Job Npr Nph", 1, "Job"},
        {"!Job Npr Nph", 4, ""},        {"x 2nd-muR y", 4, "2nd-muR"}, {"Max_dst(dist) 1", 3, "Max_dst(dist)"},
        {"Tolerance(%)", 11, "Tolerance(%)"}, {"<%VARY%>", 3, "%VARY%"},    {"a\tb", 2, "b"},
        {"Job", 3, ""},                 {"", 0, ""},                   {"Job", 99, ""},
    };
    for (const TCase& c : cases) {
        const TWordSpan span = WordSpanAt(c.Line, c.Index, IsBreak);
        EXPECT_EQ(std::string(c.Line).substr(span.Start, span.End - span.Start), c.Word) << c.Line << " @" << c.Index;
    }
}

TEST(KeywordHints, WordAtCaretTakesTheWordEndingBeforeIt) {
    struct TCase {
        const char* Line;
        std::size_t Caret;
        std::size_t Start, End;
    };
    const std::vector<TCase> cases{{"  size", 6, 2, 6}, {"  size", 4, 2, 6}, {"  size", 2, 2, 6},
                                   {"  size", 1, 1, 1}, {"", 0, 0, 0},       {"a,b", 2, 2, 3}, {"ab", 9, 0, 2}};
    for (const TCase& c : cases) {
        const TWordSpan span = WordSpanAtCaret(c.Line, c.Caret, IsBreak);
        EXPECT_EQ(span.Start, c.Start) << c.Line << " @" << c.Caret;
        EXPECT_EQ(span.End, c.End) << c.Line << " @" << c.Caret;
    }
}

// The built-in file: its comment, keyword lines and the two occurrences of "Mom".
TEST(KeywordHints, BuiltInFileStartsWithItsCommentAndHoldsEveryHeaderKeyword) {
    const TLines lines = LinesOf(ReadResource("tvk-hints.txt"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "<!-- Please update as you want");
    const TKeywordHintTable table = ParseKeywordHints(lines);
    ASSERT_EQ(table.KeyWords.size(), table.HintTexts.size());
    EXPECT_EQ(std::count(table.KeyWords.begin(), table.KeyWords.end(), "Mom"), 2);
    for (const char* keyword : {"Job", "Npr", "Nph", "Aut", "NPATT", "W_PAT", "VARY", "FIX", "Jbt", "Scale", "Bov"}) {
        const auto index = FindKeyword(table.KeyWords, keyword);
        ASSERT_TRUE(index) << keyword;
        EXPECT_NE(table.HintTexts[*index], NoHintYet) << keyword;
        EXPECT_TRUE(table.HintTexts[*index].find(keyword) != std::string::npos) << keyword;
    }
}
