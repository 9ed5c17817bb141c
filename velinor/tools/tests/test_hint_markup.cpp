/*
 * Checks a scanner that splits hint markup into tokens one line at a time and works out how the
 * lines fold. ScanHintLine returns the tokens and fold entry of one line, and a THintLineState
 * passed from call to call carries what is unfinished at a line's end: the scan state, the stack
 * of open blocks and the simple-tag flag. Lines therefore have to be scanned in text order with
 * the same state object. The later tests check the lookups for tag names, entities and word breaks
 * on their own.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "velinor/tools/hint_markup.hpp"

namespace velinor {
namespace {

using K = THintTokenKind;
using S = THintScanState;
using F = THintFoldKind;

// The state is the caller's, so a test can look at the blocks still open after the last line. Each
// result depends on the lines scanned before it.
std::vector<THintLine> ScanLines(const std::vector<std::string>& lines, THintLineState& state) {
    std::vector<THintLine> scanned;
    for (const std::string& line : lines) scanned.push_back(ScanHintLine(line, state));
    return scanned;
}

// Takes the state by value: with the default argument every call starts in plain text with nothing
// open, and what the line leaves open is dropped with the copy.
std::vector<THintToken> TokensOf(const std::string& line, THintLineState state = {}) {
    return ScanHintLine(line, state).Tokens;
}

struct TTokenCase {
    std::string Line;
    std::vector<THintToken> Tokens;
};

TEST(HintMarkup, TokenizesLines) {
    // A token is start, length and kind, and each starts where the one before ends, so the lengths
    // add up to the line: "a &lt; b" gives 2 + 4 + 2 = 8 characters. An entity that is not in the
    // table stays part of the text around it, which is why "a &foo; b" is one token of 9.
    const std::vector<TTokenCase> cases = {
        {"", {}},
        {"<%VARY%>", {{0, 2, K::AspBlock}, {2, 6, K::AspBlock}}},
        {"<font size=\"2\" color=\"red\">",
         {{0, 1, K::Symbol}, {1, 4, K::KnownTag}, {5, 1, K::Space}, {6, 4, K::Identifier}, {10, 1, K::Symbol},
          {11, 3, K::Value}, {14, 1, K::Space}, {15, 5, K::Identifier}, {20, 1, K::Symbol}, {21, 5, K::Value},
          {26, 1, K::Symbol}}},
        {"</font>", {{0, 1, K::Symbol}, {1, 5, K::KnownTag}, {6, 1, K::Symbol}}},
        {"a &lt; b", {{0, 2, K::Text}, {2, 4, K::Entity}, {6, 2, K::Text}}},
        {"&lt;", {{0, 4, K::Entity}}},
        {"a &foo; b", {{0, 9, K::Text}}},
        {"&divide", {{0, 7, K::Entity}}},
        {"<zork>", {{0, 1, K::Symbol}, {1, 4, K::UnknownTag}, {5, 1, K::Symbol}}},
        {"<" + std::string(20, 'Z') + ">", {{0, 1, K::Symbol}, {1, 20, K::Identifier}, {21, 1, K::Symbol}}},
        {"<!DOCTYPE html>", {{0, 2, K::Doctype}, {2, 13, K::Doctype}}},
        {"<![CDATA[x]]>y", {{0, 2, K::CData}, {2, 11, K::CData}, {13, 1, K::Text}}},
        {"<!-- c -->", {{0, 4, K::Comment}, {4, 6, K::Comment}}},
        {"<a href=x.htm>", {{0, 1, K::Symbol}, {1, 1, K::KnownTag}, {2, 1, K::Space}, {3, 4, K::Identifier},
                            {7, 1, K::Symbol}, {8, 5, K::Value}, {13, 1, K::Symbol}}},
        {"<b \"q\">", {{0, 1, K::Symbol}, {1, 1, K::KnownTag}, {2, 1, K::Space}, {3, 3, K::QuotedText},
                       {6, 1, K::Symbol}}},
        {"\t  x", {{0, 3, K::Space}, {3, 1, K::Text}}},
        {"<b \t x>", {{0, 1, K::Symbol}, {1, 1, K::KnownTag}, {2, 1, K::Space}, {3, 2, K::Space},
                      {5, 1, K::Identifier}, {6, 1, K::Symbol}}},
        // Only the line's end ends the scan: an embedded NUL is a control character.
        {std::string("a\0b", 3), {{0, 1, K::Text}, {1, 1, K::Space}, {2, 1, K::Text}}},
        // An empty tag name opens nothing and is scanned as an identifier.
        {"<.x>", {{0, 1, K::Symbol}, {1, 2, K::Identifier}, {3, 1, K::Symbol}}},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // line tells which row failed.
    for (const TTokenCase& c : cases) EXPECT_EQ(TokensOf(c.Line), c.Tokens) << c.Line;
}

TEST(HintMarkup, KeywordBlocksFoldAsSections) {
    THintLineState state;
    // A keyword line opens a block that no line closes explicitly; the next keyword line or the
    // end of the text does. The empty third line gets depth 1 too, so it doesn't split the
    // section.
    const auto lines = ScanLines({"<%VARY%>", "Refines <b>all</b>.", "", "<%FIX%>", "Fixes."}, state);
    // A fold entry is the depth of the line and whether the line heads a block. A heading line
    // carries the depth outside its own block, here 0, and the lines below it carry 1.
    EXPECT_EQ(lines[0].Fold, (TFoldLine{0, true}));
    EXPECT_EQ(lines[1].Fold, (TFoldLine{1, false}));
    EXPECT_EQ(lines[2].Fold, (TFoldLine{1, false}));
    EXPECT_EQ(lines[3].Fold, (TFoldLine{0, true}));  // ends the block before, opens its own
    EXPECT_EQ(lines[4].Fold, (TFoldLine{1, false}));
    // The keyword mark ended on its own line, so the scan is back in plain text although the fold
    // block stays open. The scan state and the open blocks are separate things.
    EXPECT_EQ(state.State, S::Text);
    EXPECT_EQ(state.OpenBlocks, (std::vector<THintFoldBlock>{{F::AspBlock, ""}}));  // open to the end
}

TEST(HintMarkup, TagPairsFoldAndSimpleTagsDoNot) {
    THintLineState state;
    // The opening and closing names differ in case and still pair up. The second line holds only
    // tags that take no closing partner; if one of them opened a block, the depth would grow and
    // the final check for an empty stack would fail.
    const auto lines = ScanLines({"<font face=\"x\">", "<br><hr><BR/><img src=a>", "text", "</FONT>"}, state);
    EXPECT_EQ(lines[0].Fold, (TFoldLine{0, true}));
    EXPECT_EQ(lines[1].Fold, (TFoldLine{1, false}));
    EXPECT_EQ(lines[3].Fold, (TFoldLine{1, false}));  // the closing line belongs to the block
    EXPECT_TRUE(state.OpenBlocks.empty());
}

TEST(HintMarkup, UnknownTagsFoldAndSelfClosingTagsEnd) {
    THintLineState state;
    ScanHintLine("<zork>", state);
    // Block names are kept in capitals, whatever the case in the text, so a closing tag can be
    // compared with them directly.
    EXPECT_EQ(state.OpenBlocks, (std::vector<THintFoldBlock>{{F::TagNode, "ZORK"}}));
    // A tag ending in "/>" takes back the block it opened, so only ZORK is left. The next call
    // shows that a "<!" construct adds no block either.
    ScanHintLine("<foo/>", state);
    EXPECT_EQ(state.OpenBlocks.size(), 1u);
    ScanHintLine("<!x>", state);
    EXPECT_EQ(state.OpenBlocks.size(), 1u);
    ScanHintLine("</zork>", state);
    EXPECT_TRUE(state.OpenBlocks.empty());
}

TEST(HintMarkup, ClosingNameEndsItsInnermostBlock) {
    THintLineState state;
    ScanHintLine("<p><b><i>", state);
    ScanHintLine("</b>", state);
    EXPECT_EQ(state.OpenBlocks, (std::vector<THintFoldBlock>{{F::TagNode, "P"}}));
    ScanHintLine("</table>", state);  // nothing of that name is open
    EXPECT_EQ(state.OpenBlocks.size(), 1u);
}

TEST(HintMarkup, CommentOverLinesIsOneBlock) {
    THintLineState state;
    const auto lines = ScanLines({"<!-- first", "middle", "last -->x"}, state);
    EXPECT_EQ(lines[0].Fold, (TFoldLine{0, true}));
    // Nothing on this line marks it as a comment; the kind comes only from the state the first
    // line left behind.
    EXPECT_EQ(lines[1].Tokens, (std::vector<THintToken>{{0, 6, K::Comment}}));
    EXPECT_EQ(lines[1].Fold, (TFoldLine{1, false}));
    // The end mark belongs to the comment: "last -->" is 4 + 1 + 3 = 8 characters, and the text
    // token starts at 8.
    EXPECT_EQ(lines[2].Tokens, (std::vector<THintToken>{{0, 8, K::Comment}, {8, 1, K::Text}}));
    // The closing line keeps depth 1 although the block is gone from the stack once the line is
    // done.
    EXPECT_EQ(lines[2].Fold, (TFoldLine{1, false}));
    EXPECT_TRUE(state.OpenBlocks.empty());
    EXPECT_EQ(state.State, S::Text);
}

TEST(HintMarkup, BlockEndsNeedTheirCharactersOnTheLine) {
    // A continuation line starting with ">" has nothing before it to end "<%".
    THintLineState state;
    ScanHintLine("<%", state);
    // All 4 characters are one block token: the ">" at the start is content, and only the "%>" at
    // the end returns the state to text.
    EXPECT_EQ(ScanHintLine(">x%>", state).Tokens, (std::vector<THintToken>{{0, 4, K::AspBlock}}));
    EXPECT_EQ(state.State, S::Text);
    // Inside a tag, a leading ">" is no self-closing end.
    THintLineState tag;
    ScanHintLine("<b", tag);
    ScanHintLine(">", tag);
    EXPECT_EQ(tag.OpenBlocks.size(), 1u);
}

TEST(HintMarkup, SimpleTagFlagCarriesToTheNextLine) {
    THintLineState state;
    // The line ends inside the unfinished second tag, so the flag has to remember that this tag
    // opened no block. When "/>" arrives on the next line there is nothing to take back; removing
    // a block there would drop B, which the last check expects to be still open.
    ScanHintLine("<b><br", state);
    EXPECT_TRUE(state.SimpleTag);
    ScanHintLine("/>", state);
    EXPECT_EQ(state.OpenBlocks, (std::vector<THintFoldBlock>{{F::TagNode, "B"}}));
}

TEST(HintMarkup, TagNameTableSweep) {
    const auto& names = HintTagNames();
    // ASSERT stops here if the table has changed size. Whoever adds or removes a name has to
    // adjust this count, and possibly the bucket and simple-tag counts below.
    ASSERT_EQ(names.size(), 261u);  // 141 opening and other names, 120 closing ones
    std::set<int> hashes;
    int simple = 0;
    for (const std::string& name : names) {
        const int hash = HintTagHash(name);
        EXPECT_GE(hash, 1) << name;
        EXPECT_LE(hash, 250) << name;
        hashes.insert(hash);
        // The added blank gives the reader something to stop at, so the length proves that the
        // name ends exactly where the table entry does.
        const THintTagName read = ReadHintTagName(name + " ");
        EXPECT_EQ(read.Length, name.size()) << name;
        EXPECT_EQ(read.Kind, K::KnownTag) << name;
        simple += read.Simple ? 1 : 0;
    }
    // 261 names in 159 buckets means that names share hashes, so a hash alone can't tell which
    // name was read and the characters have to be compared as well.
    EXPECT_EQ(hashes.size(), 159u);  // the buckets that hold names
    EXPECT_EQ(simple, 24);
}

TEST(HintMarkup, TagNamesCompareByCharacterValue) {
    struct TCase {
        std::string Text;
        std::size_t Length;
        K Kind;
        bool Simple;
    };
    // Case is ignored, and a digit ends a name, so "a1b" is read as 2 characters. A leading slash
    // is part of the name and counts in the length. "/br" is unknown although "br" is known: a
    // closing form needs its own entry.
    const std::vector<TCase> cases = {
        {"FoNt size", 4, K::KnownTag, false}, {"h1>", 2, K::KnownTag, false},   {"h7>", 2, K::UnknownTag, false},
        {"br>", 2, K::KnownTag, true},        {"/br>", 3, K::UnknownTag, false}, {"/source", 7, K::KnownTag, true},
        {"/track", 6, K::KnownTag, true},     {"1", 1, K::UnknownTag, false},   {"", 0, K::UnknownTag, false},
        {"/area", 5, K::UnknownTag, false},   {"a1b", 2, K::UnknownTag, false},
    };
    for (const TCase& c : cases) {
        const THintTagName read = ReadHintTagName(c.Text);
        EXPECT_EQ(read.Length, c.Length) << c.Text;
        EXPECT_EQ(read.Kind, c.Kind) << c.Text;
        EXPECT_EQ(read.Simple, c.Simple) << c.Text;
    }
    // 520 is 20 times 26, the place of Z in the alphabet, and 9 is 8 for H plus 1 for the digit.
    // 520 lies far above 250, the highest hash allowed for a table name, and the tokenizer test
    // expects this same name to come out as an identifier instead of an unknown tag.
    EXPECT_EQ(HintTagHash(std::string(20, 'Z')), 520);
    EXPECT_EQ(HintTagHash("H1"), 9);
}

TEST(HintMarkup, EntitiesInTableOrder) {
    // The result is an optional index, so 0 is a real match and differs from no match. The entity
    // only has to stand at the start of the text; the "x" after it doesn't matter.
    EXPECT_EQ(FindHintEntity("&amp;x"), 0u);
    EXPECT_EQ(FindHintEntity("&divide;"), 98u);  // the one text without ";"
    EXPECT_EQ(FindHintEntity("&#215;"), 158u);
    EXPECT_FALSE(FindHintEntity("&foo;"));
    EXPECT_FALSE(FindHintEntity("amp;"));
}

TEST(HintMarkup, WordBreaksAddThePerCentSign) {
    int breaks = 0;
    // The range runs over the printable characters without the blank. The 26 are the 25 break
    // characters of the control-file highlighter plus the per-cent sign, so a word here stops at
    // the marks around a keyword.
    for (int code = '!'; code <= '~'; ++code) breaks += IsHintWordBreak(static_cast<char>(code)) ? 1 : 0;
    EXPECT_EQ(breaks, 26);
    EXPECT_TRUE(IsHintWordBreak('%'));
    EXPECT_FALSE(IsHintWordBreak('_'));
}

}  // namespace
}  // namespace velinor
