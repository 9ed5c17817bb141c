/*
 * Tests the path of a completion template from the lines of its file to the text put into the
 * editor. ParseCompletionTemplates splits the lines into headers and bodies, FilterHeaders and
 * MatchRuns choose and mark the entries for a typed string, and FindTemplate and ExpandTemplate
 * turn a name into text with a caret position. Small inline inputs pin down the edge cases; the
 * last three tests run the same steps on the built-in auto-complete.txt.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "velinor/model/text_lines.hpp"
#include "velinor/tools/completion_templates.hpp"

using namespace velinor;

namespace {

using TLines = std::vector<std::string>;

TLines LinesOf(std::string_view text) { return TTextLines::FromText(text).ToVector(); }

// A file that cannot be opened gives an empty string instead of an error here, so a wrong
// RESOURCES_DIR shows up as failing checks in the BuiltIn tests.
std::string ReadResource(const char* name) {
    std::ifstream file(std::string(RESOURCES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TCompletionTemplates BuiltIn() { return ParseCompletionTemplates(LinesOf(ReadResource("auto-complete.txt"))); }

}  // namespace

TEST(CompletionTemplates, HeadersKeepFileOrderAndBodiesLoseTheirMark) {
    // A line starting with "=" belongs to the header above it and loses just that one character,
    // so "=  a" keeps its two blanks. "=orphan" has no header above it and is dropped. Every other
    // line is a header, even the empty one, which gives four headers and four templates with
    // matching indexes.
    const TLines lines{"=orphan", "more1 - Add paremeter line when More=1", "=  a", "= b", "noblank", "=x",
                       "", "=after empty", "last - one"};
    const TCompletionTemplates templates = ParseCompletionTemplates(lines);
    EXPECT_EQ(templates.Headers, (TLines{"more1 - Add paremeter line when More=1", "noblank", "", "last - one"}));
    ASSERT_EQ(templates.Templates.size(), 4u);
    EXPECT_EQ(templates.Templates[0].Name, "more1");
    EXPECT_EQ(templates.Templates[0].Body, (TLines{"  a", " b"}));
    EXPECT_EQ(templates.Templates[1].Name, "");  // a header without a blank
    EXPECT_EQ(templates.Templates[2].Body, (TLines{"after empty"}));
    EXPECT_TRUE(templates.Templates[3].Body.empty());
}

TEST(CompletionTemplates, EmptyFileGivesNoHeaderAndNoTemplate) {
    const TCompletionTemplates templates = ParseCompletionTemplates({});
    EXPECT_TRUE(templates.Headers.empty());
    EXPECT_TRUE(templates.Templates.empty());
    EXPECT_EQ(FindTemplate(templates, "more1"), nullptr);
}

TEST(CompletionTemplates, FilterKeepsHeadersContainingTheStringInAnyCase) {
    const TLines headers{"more1 - More", "selsize - Selective SIZE", "linear - restraints"};
    EXPECT_EQ(FilterHeaders(headers, ""), headers);
    EXPECT_EQ(FilterHeaders(headers, "size"), (TLines{"selsize - Selective SIZE"}));
    EXPECT_EQ(FilterHeaders(headers, "MORE"), (TLines{"more1 - More"}));
    EXPECT_EQ(FilterHeaders(headers, "re"), (TLines{"more1 - More", "linear - restraints"}));
    EXPECT_TRUE(FilterHeaders(headers, "zzz").empty());
}

// A run is the start, the length and whether it is bold. In "selsize - Size" the matches of "size"
// are at 3 and 10, which splits the 14 characters into runs of 3, 4, 3 and 4. Matches do not
// overlap: in "aaa" the search for "aa" goes on at 2, where a single normal character is left.
TEST(CompletionTemplates, MatchRunsCoverTheEntryWithMatchesBold) {
    using R = TTextRun;
    struct TCase {
        const char* Entry;
        const char* Current;
        std::vector<TTextRun> Runs;
    };
    const std::vector<TCase> cases{
        {"selsize - Size", "size", {R{0, 3, false}, R{3, 4, true}, R{7, 3, false}, R{10, 4, true}}},
        // the last match ends one character before the end: that character is drawn normal
        {"abXab!", "ab", {R{0, 2, true}, R{2, 1, false}, R{3, 2, true}, R{5, 1, false}}},
        {"abc", "", {R{0, 3, false}}},
        {"abc", "zz", {R{0, 3, false}}},
        {"aaa", "aa", {R{0, 2, true}, R{2, 1, false}}},
        {"", "a", {}},
    };
    for (const TCase& c : cases) EXPECT_EQ(MatchRuns(c.Entry, c.Current), c.Runs) << c.Entry << " / " << c.Current;
}

TEST(CompletionTemplates, TemplateIsFoundByNameIgnoringCaseFirstMatchWins) {
    const TCompletionTemplates templates =
        ParseCompletionTemplates({"Prefo - one", "=1", "prefo - two", "=2", "noblank", "=3"});
    // Both "Prefo" and "prefo" match without regard to case; the body "1" shows that the earlier
    // one in the file is taken.
    ASSERT_NE(FindTemplate(templates, "PREFO"), nullptr);
    EXPECT_EQ(FindTemplate(templates, "PREFO")->Body, (TLines{"1"}));
    EXPECT_EQ(FindTemplate(templates, ""), nullptr);  // the empty name of "noblank" is never found
    EXPECT_EQ(FindTemplate(templates, "pref"), nullptr);
}

TEST(CompletionTemplates, ExpansionPutsTheCaretAtTheMarkOfTheLastMarkedLine) {
    struct TCase {
        TLines Body;
        const char* Text;
        std::size_t Caret;
    };
    // Just the first mark of the last marked line is removed. For "a|b" and "c|d|e" the first line
    // and its line break take 4 characters and "c" one more, so the caret is at 5. Without a mark
    // it is the text's length, 5 for "ab\ncd".
    const std::vector<TCase> cases{
        {{"ab|c"}, "abc", 2},
        {{"a|b", "c|d|e"}, "a|b\ncd|e", 5},  // the earlier line keeps its mark
        {{"ab", "cd"}, "ab\ncd", 5},        // no mark: the end
        {{"|"}, "", 0},
        {{}, "", 0},
    };
    for (const TCase& c : cases) {
        const TExpansion expansion = ExpandTemplate({"t", c.Body});
        EXPECT_EQ(expansion.Text, c.Text);
        EXPECT_EQ(expansion.Caret, c.Caret) << c.Text;
    }
}

TEST(CompletionTemplates, BuiltInFileHasTheSevenTemplatesInOrder) {
    const TCompletionTemplates templates = BuiltIn();
    TLines names;
    for (const TTemplate& entry : templates.Templates) names.push_back(entry.Name);
    EXPECT_EQ(names, (TLines{"more1", "addbvs", "adddist", "specref", "prefo", "selsize", "linear"}));
    for (const TTemplate& entry : templates.Templates) EXPECT_FALSE(entry.Body.empty()) << entry.Name;
}

TEST(CompletionTemplates, BuiltInSizeFindsOnlySelsizeWithThreeBoldRuns) {
    const TLines shown = FilterHeaders(BuiltIn().Headers, "size");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown.front().starts_with("selsize "));
    const std::vector<TTextRun> runs = MatchRuns(shown.front(), "size");
    // One bold run lies in the name "selsize" itself, so the description after it has to contain
    // the string twice more, in any case.
    EXPECT_EQ(std::count_if(runs.begin(), runs.end(), [](const TTextRun& run) { return run.Bold; }), 3);
}

TEST(CompletionTemplates, BuiltInMore1GivesThreeLinesWithTheCaretAfterTheFirstZeroOfTheLast) {
    const TCompletionTemplates templates = BuiltIn();
    const TTemplate* more1 = FindTemplate(templates, "more1");
    ASSERT_NE(more1, nullptr);
    const TExpansion expansion = ExpandTemplate(*more1);
    const TLines lines = LinesOf(expansion.Text);
    ASSERT_EQ(lines.size(), 3u);
    // Lines are joined without a line break after the last one, so the last '\n' is the one just
    // before the third line.
    const std::size_t lastLine = expansion.Text.rfind('\n') + 1;
    const std::size_t firstZero = expansion.Text.find('0', lastLine);
    EXPECT_EQ(expansion.Caret, firstZero + 1);
    EXPECT_EQ(expansion.Text.find('|'), std::string::npos);
}
