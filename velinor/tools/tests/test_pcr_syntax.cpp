/*
 * Checks the highlighting rules for control files. A TPCRSyntax holds the keywords, special
 * characters and section keys; the tokenizer uses it to split a line, and folding counts the
 * section keys found at the token starts. A section runs from a line with a key to the next such
 * line or to the end. Word breaks are a separate rule that doesn't depend on the syntax object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velinor/tools/pcr_syntax.hpp"

namespace velinor {
namespace {

using K = TPCRTokenKind;

// The setup brings the special characters and section keys, and the argument the keywords, so a
// test can pass an empty list and keep everything else.
TPCRSyntax SyntaxWithKeywords(TKeyArray keywords = {"Job", "Npr", "Nph"}) {
    TPCRSyntax syntax;
    SetupPCRHighlighter(syntax);
    syntax.AddKeyWords(keywords);
    return syntax;
}

struct TTokenCase {
    std::string Line;
    std::vector<TPCRToken> Tokens;
};

TEST(PCRSyntax, TokenizesLines) {
    // A minus sign directly before a digit or a point is an identifier of its own, so "-0.512" is
    // 1 + 5 characters; otherwise it is special. An equals sign inside or at the end of a word
    // stays in the word, while ">" and "#" end it. Blanks, tabs and control characters in a row
    // form one token. Keywords are compared as whole words with their case.
    const std::vector<TTokenCase> cases = {
        {"", {}},
        {"-0.512", {{0, 1, K::Identifier}, {1, 5, K::Identifier}}},
        {"--", {{0, 1, K::Special}, {1, 1, K::Special}}},
        {"-.5", {{0, 1, K::Identifier}, {1, 2, K::Identifier}}},
        {"Lambda1=1.5406", {{0, 14, K::Identifier}}},
        {"abc>1", {{0, 3, K::Identifier}, {3, 1, K::Special}, {4, 1, K::Identifier}}},
        {"a#b", {{0, 1, K::Identifier}, {1, 1, K::Special}, {2, 1, K::Identifier}}},
        {"!Job Npr", {{0, 1, K::Special}, {1, 3, K::KeyWord}, {4, 1, K::Blank}, {5, 3, K::KeyWord}}},
        {"job Jobs Job", {{0, 3, K::Identifier}, {3, 1, K::Blank}, {4, 4, K::Identifier}, {8, 1, K::Blank},
                          {9, 3, K::KeyWord}}},
        {"a \t\x01 b", {{0, 1, K::Identifier}, {1, 4, K::Blank}, {5, 1, K::Identifier}}},
        {"x=", {{0, 2, K::Identifier}}},
        {"x -", {{0, 1, K::Identifier}, {1, 1, K::Blank}, {2, 1, K::Special}}},
        {"Job", {{0, 3, K::KeyWord}}},
        {"<=", {{0, 1, K::Special}, {1, 1, K::Special}}},
        // Bytes of UTF-8 text are word characters, not blanks.
        {"a\xc3\xa9 \xc3\xa9", {{0, 3, K::Identifier}, {3, 1, K::Blank}, {4, 2, K::Identifier}}},
    };
    const TPCRSyntax syntax = SyntaxWithKeywords();
    for (const TTokenCase& c : cases) EXPECT_EQ(TokenizePCRLine(syntax, c.Line), c.Tokens) << c.Line;
}

TEST(PCRSyntax, NoKeywordsNothingBoldButSpecials) {
    const TPCRSyntax syntax = SyntaxWithKeywords({});
    EXPECT_EQ(TokenizePCRLine(syntax, "!Job"),
              (std::vector<TPCRToken>{{0, 1, K::Special}, {1, 3, K::Identifier}}));
    // An empty word must not count as a keyword even when the list is empty.
    EXPECT_FALSE(syntax.IsKeyWord(""));
}

TEST(PCRSyntax, WordEndingCharacterMissingFromSpecialsStillAdvances) {
    TPCRSyntax syntax;
    // "#" and ">" still end a word but are no longer special. The tokenizer has to take at least
    // one character each time or it would never get past them: first "#" alone, then ">" together
    // with "a".
    syntax.SpecialChars = {'!'};
    EXPECT_EQ(TokenizePCRLine(syntax, "#>a"),
              (std::vector<TPCRToken>{{0, 1, K::Identifier}, {1, 2, K::Identifier}}));
    syntax.SpecialChars.clear();
    EXPECT_EQ(TokenizePCRLine(syntax, "!x"), (std::vector<TPCRToken>{{0, 2, K::Identifier}}));
}

TEST(PCRSyntax, KeywordListsAppendAndClear) {
    TPCRSyntax syntax;
    syntax.AddKeyWords({"Job"});
    syntax.AddKeyWords({"Npr", "Job"});
    // Lists are appended as they are, with their order and duplicates kept.
    EXPECT_EQ(syntax.KeyWords, (TKeyArray{"Job", "Npr", "Job"}));
    syntax.ClearKeyWords();
    EXPECT_TRUE(syntax.KeyWords.empty());
    syntax.AddSections({"Atom"});
    EXPECT_EQ(syntax.Sections, (TKeyArray{"Atom"}));
}

TEST(PCRSyntax, SetupGivesSpecialsAndSectionKeysInOrder) {
    TPCRSyntax syntax;
    SetupPCRHighlighter(syntax);
    EXPECT_EQ(syntax.SpecialChars, (TCharArray{'!', '-', '>', '<', '=', '#'}));
    // The indexed checks below need all ten entries to be there.
    ASSERT_EQ(syntax.Sections.size(), 10u);
    EXPECT_EQ(syntax.Sections[0], "------->");
    EXPECT_EQ(syntax.Sections[5], std::string(79, '-'));
    EXPECT_EQ(syntax.Sections[6], "SYMM");
    EXPECT_EQ(syntax.Sections[9], "restraints");
}

TEST(PCRSyntax, CountsSectionMatchesAtEveryToken) {
    // Keys are compared without regard to case at the start of each token, so "xAtom" has no match
    // while "Zero Atom" has two. Every dash is a token of its own: in a row of 81, a full 79
    // dashes begin at the first, second and third, which makes 81 - 79 + 1 = 3 matches.
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 0},
        {"!Atom   Typ  X", 1},
        {"ATOM", 1},
        {"atom", 1},
        {"Atomic", 1},  // the key is compared over its own length
        {"xAtom", 0},
        {"Ato", 0},
        {"Zero Atom", 2},
        {"Symmetry", 1},
        {"!Excluded regions", 1},
        {"!------->Phase", 1},
        {"!" + std::string(78, '-'), 0},
        {"!" + std::string(79, '-'), 1},
        {"!" + std::string(81, '-'), 3},  // once more for every dash beyond 79
        {"! 2Theta/TOF/E(Kev) Step", 1},
        {"! Space group symbol", 1},
    };
    const TPCRSyntax syntax = SyntaxWithKeywords();
    for (const auto& [line, matches] : cases) EXPECT_EQ(SectionMatches(syntax, line), matches) << line;
}

TEST(PCRSyntax, FoldLinesBySection) {
    const TPCRSyntax syntax = SyntaxWithKeywords();
    // No block before the first key; a line with two keys heads one block;
    // the last section stays open to the end.
    const std::vector<std::string> lines = {"COMM title", "!Atom Typ", "Si  SI", "Zero Atom", "", "end"};
    // "Zero Atom" ends the block of "!Atom Typ" and heads a new one, so it is back at depth 0. Its
    // two matches don't nest, or the lines below it would be at depth 2.
    const std::vector<TFoldLine> expected = {{0, false}, {0, true}, {1, false}, {0, true}, {1, false}, {1, false}};
    EXPECT_EQ(PCRFoldLines(syntax, lines), expected);
    EXPECT_TRUE(PCRFoldLines(syntax, {}).empty());
}

// The arguments act as the depth before the line, the lowest depth within it and the depth after
// it. If the line ends deeper than its lowest point it is a heading at that lowest depth;
// otherwise it keeps the depth it started with. So (1, 0, 1) gives a heading at 0, and (1, 0, 0) a
// plain line at 1.
TEST(PCRSyntax, FoldLineFromDepths) {
    EXPECT_EQ(FoldLineOf(0, 0, 1), (TFoldLine{0, true}));
    EXPECT_EQ(FoldLineOf(1, 0, 1), (TFoldLine{0, true}));  // closes, then reopens
    EXPECT_EQ(FoldLineOf(1, 0, 0), (TFoldLine{1, false}));  // only closes
    EXPECT_EQ(FoldLineOf(2, 2, 2), (TFoldLine{2, false}));
}

TEST(PCRSyntax, WordBreaks) {
    int breaks = 0;
    // The range has no blank or tab. They break words as well, which is why the next loop tests
    // them separately and the count stays at 25.
    for (int code = '!'; code <= '~'; ++code) breaks += IsPCRWordBreak(static_cast<char>(code)) ? 1 : 0;
    EXPECT_EQ(breaks, 25);  // the 25 listed characters
    for (char c : std::string("!\"&'*+,./:;<=>?@[\\]^`{|}~ \t")) EXPECT_TRUE(IsPCRWordBreak(c)) << c;
    for (char c : std::string("-()%#$_aZ09")) EXPECT_FALSE(IsPCRWordBreak(c)) << c;
    // Turns the rule into the list of characters that do not break a word, so a hyphen has to be
    // in it and "!" and the blank must not.
    const std::string words = WordCharacters(IsPCRWordBreak);
    EXPECT_NE(words.find('-'), std::string::npos);
    EXPECT_EQ(words.find('!'), std::string::npos);
    EXPECT_EQ(words.find(' '), std::string::npos);
}

}  // namespace
}  // namespace velinor
