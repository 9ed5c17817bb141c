/*
 * Checks the word and text routines on small texts whose results can be counted by hand. Words are
 * numbered from 1 and character positions start at 1 too, with both ends of a word included.
 * Asking for something that is not there gives an empty text or position 0 instead of an
 * exception. Routines that answer through reference arguments are also checked for what they leave
 * in them after a miss. Several tests run a table of cases through one loop and add the input to
 * the failure message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velinor/model/words.hpp"

namespace velinor {
namespace {

// Expected values: the edge cases listed for the word routines, or hand-counted.

TEST(Words, WordCountOfBlankAndDelimiterTexts) {
    // Delimiters in a row do not enclose empty words, so a text made only of delimiters has none.
    EXPECT_EQ(WordCount("", " ,"), 0);
    EXPECT_EQ(WordCount("   ", " ,"), 0);
    EXPECT_EQ(WordCount(",,,", " ,"), 0);
    EXPECT_EQ(WordCount("  a  b ", " "), 2);
    EXPECT_EQ(WordCount("a,b c", " ,"), 3);
}

TEST(Words, ExtractWordByNumber) {
    struct Case { int n; const char* text; const char* word; };
    // Numbers below 1 and numbers past the last word are treated alike and give the empty text.
    const std::vector<Case> cases = {
        {3, "a b", ""}, {0, "a b", ""}, {-1, "a b", ""}, {1, "  alpha beta", "alpha"},
        {2, "  alpha   beta  ", "beta"}, {1, "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtractWord(c.n, c.text, " "), c.word) << c.text << " " << c.n;
    // Each character of the set separates on its own: the tab ends x and the comma ends y.
    EXPECT_EQ(ExtractWord(2, "x\ty,z", TCharSet(" \t,")), "y");
}

TEST(Words, ExtractSignedWordKeepsTheMinusBeforeAWord) {
    // With the last argument true, a minus inside a run of characters ends one word and becomes
    // the first character of the next: "1.5-2.5" gives 1.5 and -2.5. A minus at the start of a
    // word adds no empty word before it. With false only the delimiters separate, so "0.123-0.004"
    // stays whole.
    EXPECT_EQ(ExtractSignedWord(2, "1.5-2.5", " ", true), "-2.5");
    EXPECT_EQ(ExtractSignedWord(1, "-7 3", " ", false), "-7");
    EXPECT_EQ(ExtractSignedWord(1, "0.123-0.004", " ", true), "0.123");
    EXPECT_EQ(ExtractSignedWord(2, "0.123-0.004", " ", true), "-0.004");
    EXPECT_EQ(ExtractSignedWord(1, "-5 2", " ", true), "-5");
    EXPECT_EQ(ExtractSignedWord(1, "0.123-0.004", " ", false), "0.123-0.004");
    EXPECT_EQ(ExtractSignedWord(3, "1 2", " ", true), "");
}

// A "-" that signs an exponent, after E, e, D or d that follow a digit or the
// point, stays in its number; every other "-" still begins a word. Counts
// by hand from the texts.
TEST(Words, SignedWordsKeepTheMinusOfAnExponent) {
    // In "1.0E-03-0.5" the first minus follows an E that comes after the digit 0, so it stays; the
    // second follows the digit 3 and begins -0.5. In "Code-3" the e comes after a letter, and in
    // "E-1" nothing stands before the E, so there the minus separates.
    const struct {
        const char* Text;
        std::vector<std::string> Words;
    } cases[] = {
        {"5.0E-01 -1.35e-3", {"5.0E-01", "-1.35e-3"}},
        {"1.2D-01 0.0d-00 1.D-3", {"1.2D-01", "0.0d-00", "1.D-3"}},
        {"0.5-0.3 0.50000-1.0E-02", {"0.5", "-0.3", "0.50000", "-1.0E-02"}},
        {"1.0E-03-0.5", {"1.0E-03", "-0.5"}},
        {"Mn1-1 O-2 Code-3", {"Mn1", "-1", "O", "-2", "Code", "-3"}},
        {"E-1 -E-1", {"E", "-1", "-E", "-1"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(SignedWordCount(c.Text, " "), static_cast<int>(c.Words.size()));
        for (std::size_t n = 0; n < c.Words.size(); ++n)
            EXPECT_EQ(ExtractSignedWord(static_cast<int>(n) + 1, c.Text, " ", true), c.Words[n]) << n + 1;
        // One number past the last word must give nothing, which proves that the count and the
        // extraction agree on where the words end.
        EXPECT_EQ(ExtractSignedWord(static_cast<int>(c.Words.size()) + 1, c.Text, " ", true), "");
    }
    // Without minusSeparates a "-" is a character of its word, as before.
    EXPECT_EQ(ExtractSignedWord(1, "1.0E-03-0.5", " ", false), "1.0E-03-0.5");
}

TEST(Words, WordsOfLinesLongerThanSixteenBitPositions) {
    // The first word starts at position 70001, above 65535, so a position kept in 16 bits would
    // wrap and miss it.
    const std::string line = std::string(70000, ' ') + "far -1.5";
    EXPECT_EQ(WordCount(line, " "), 2);
    EXPECT_EQ(ExtractWord(1, line, " "), "far");
    EXPECT_EQ(ExtractSignedWord(2, line, " ", true), "-1.5");
}

TEST(Words, FirstAndLastWord) {
    EXPECT_EQ(FirstWord("  one two three ", " "), "one");
    EXPECT_EQ(LastWord("  one two three ", " "), "three");
    EXPECT_EQ(LastWord("   ", " "), "");
    EXPECT_EQ(FirstWord("", " "), "");
}

TEST(Words, ExtractColumnRepeatsTheLastWidth) {
    // characters 1-9, 10-19, 20-29 of the line
    const std::string line = "  abc    0123456789 last col  tail";
    // Column 1 is 9 characters wide and column 2 is 10; columns 3 and 4 reuse the 10. The blanks
    // at the ends of a column are trimmed, but the one inside "last col" stays. A column past the
    // end of the line is empty, and so is any column when no widths are given.
    const std::vector<int> widths = {9, 10};
    EXPECT_EQ(ExtractColumn(1, line, widths), "abc");
    EXPECT_EQ(ExtractColumn(2, line, widths), "0123456789");
    EXPECT_EQ(ExtractColumn(3, line, widths), "last col");
    EXPECT_EQ(ExtractColumn(4, line, widths), "tail");
    EXPECT_EQ(ExtractColumn(9, line, widths), "");
    EXPECT_EQ(ExtractColumn(1, line, {}), "");
}

TEST(Words, WordBoundsAndCutWord) {
    // The starting value -1 is no valid answer, so the later checks show that both arguments are
    // written, with 0 for a missing word.
    int start = -1, stop = -1;
    WordBounds(2, "ab  cde f", " ", start, stop);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(stop, 7);
    WordBounds(4, "ab  cde f", " ", start, stop);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(stop, 0);
    EXPECT_EQ(WordStart(3, "ab  cde f", " "), 9);
    EXPECT_EQ(WordEnd(1, "ab  cde f", " "), 2);

    std::string s = "ab  cde f";
    // Only the letters of the word go. The two blanks before it and the one after it remain, which
    // leaves three between ab and f.
    EXPECT_EQ(CutWord(2, s, " "), "cde");
    EXPECT_EQ(s, "ab   f");
    EXPECT_EQ(CutWord(5, s, " "), "");
    EXPECT_EQ(s, "ab   f");
}

TEST(Words, ReplaceWordKeepsTheOtherCharacters) {
    EXPECT_EQ(ReplaceWord(2, "Q", "a b c", " "), "a Q c");
    // The blanks around the word are kept as they are, so a new word of another length would shift
    // what follows it.
    EXPECT_EQ(ReplaceWord(1, "0.25", "  1.00   2 ", " "), "  0.25   2 ");
    // Callers make sure word n exists; without it the new word goes in front.
    EXPECT_EQ(ReplaceWord(5, "Q", "a b", " "), "Qa b");
}

TEST(Words, WordPresenceAndSetCharacters) {
    EXPECT_TRUE(IsWordPresent("Biso", "x y Biso", " "));
    // The comparison is case-sensitive and needs the whole word, so neither biso nor Bis matches.
    EXPECT_FALSE(IsWordPresent("biso", "x y Biso", " "));
    EXPECT_FALSE(IsWordPresent("Bis", "x y Biso", " "));
    EXPECT_EQ(CountSetChars("a,b;c,", ",;"), 3);
}

TEST(Words, TrimBlanksRemovesControlsOnlyAtTheEnds) {
    EXPECT_EQ(TrimBlanks("\t a\tb \r\n"), "a\tb");
    EXPECT_EQ(TrimLeftBlanks("  a "), "a ");
    // Control characters such as code 1 are trimmed along with blanks, while the tab inside a text
    // survives.
    EXPECT_EQ(TrimRightBlanks("  a \x01"), "  a");
    EXPECT_EQ(TrimBlanks(" \t "), "");
}

TEST(Words, ReplaceAndRemoveCharacters) {
    EXPECT_EQ(ReplaceFirst("a", "bb", "banana"), "bbbnana");
    // An empty search text matches nothing, so the text comes back unchanged.
    EXPECT_EQ(ReplaceFirst("", "bb", "banana"), "banana");
    EXPECT_EQ(ReplaceFirst("x", "bb", "banana"), "banana");
    EXPECT_EQ(RemoveChar(' ', " a b  c "), "abc");
    EXPECT_EQ(ReplaceChar("12:30:05", ':', '_'), "12_30_05");
}

TEST(Words, PaddingCentringAndCutting) {
    // Padding never shortens: a text already longer than the width is returned whole.
    EXPECT_EQ(PadRight("abc", '*', 2), "abc");
    EXPECT_EQ(PadRight("ab", '*', 4), "ab**");
    EXPECT_EQ(PadRight("ab", 3), "ab ");
    EXPECT_EQ(PadLeft("7", '0', 3), "007");
    EXPECT_EQ(PadLeft("7", 2), " 7");
    // Three fill characters cannot be shared equally, so the odd one goes to the right: one before
    // and two after.
    EXPECT_EQ(CenterText("ab", '.', 5), ".ab..");
    EXPECT_EQ(CenterText("ab", 4), " ab ");
    EXPECT_EQ(CenterText("abcdef", 4), "abcdef");
    EXPECT_EQ(CutRight("abc", 5), "");
    EXPECT_EQ(CutRight("abc", 1), "ab");
    EXPECT_EQ(RepeatChar('-', 3), "---");
    // A negative count is taken as zero.
    EXPECT_EQ(RepeatChar(-2), "");
    EXPECT_EQ(RepeatText("ab", 3), "ababab");
    EXPECT_EQ(RepeatText("ab", 0), "");
}

TEST(Words, SmallTextHelpers) {
    EXPECT_EQ(JoinWithSeparator("a", ", ", "b"), "a, b");
    // The separator is written only between two texts that both have content.
    EXPECT_EQ(JoinWithSeparator("", ", ", "b"), "b");
    EXPECT_EQ(JoinWithSeparator("a", ", ", ""), "a");
    EXPECT_EQ(IfEmpty("", "dflt"), "dflt");
    EXPECT_EQ(IfEmpty("x", "dflt"), "x");
    EXPECT_EQ(ReverseText("abc"), "cba");
    std::string a = "one", b = "two";
    SwapTexts(a, b);
    EXPECT_EQ(a, "two");
    EXPECT_EQ(b, "one");
    // The last zero is kept so that a number remains, and blanks before the zeros go too.
    EXPECT_EQ(TrimLeadingZeros("000"), "0");
    EXPECT_EQ(TrimLeadingZeros("0012"), "12");
    EXPECT_EQ(TrimLeadingZeros("  0012"), "12");
    EXPECT_EQ(CapitalizeWords("hELLO wORLD  x"), "Hello World  X");
    EXPECT_EQ(ByteSum(""), 0);
    EXPECT_EQ(ByteSum("AB\xff"), 65 + 66 + 255);  // codes taken as bytes 0..255
}

TEST(Words, OverwriteAtWritesFromTheGivenPosition) {
    EXPECT_EQ(OverwriteAt(2, "XY", "abcd"), "aXYd");
    EXPECT_EQ(OverwriteAt(3, "XY", "abc"), "abXY");
    // The text ends at position 2, so positions 3 and 4 are filled with blanks before the new text
    // starts at 5.
    EXPECT_EQ(OverwriteAt(5, "XY", "ab"), "ab  XY");
}

TEST(Words, TabConversion) {
    // Blanks are converted by run length and not by column: five blanks at size 2 make two tabs
    // and one blank. DetabText likewise writes three blanks for the tab wherever it stands. A size
    // of 0 switches the conversion off.
    EXPECT_EQ(EntabText("a     b", 2), "a\t\t b");
    EXPECT_EQ(EntabText("a  b", 0), "a  b");
    EXPECT_EQ(DetabText("a\tb", 3), "a   b");
}

TEST(Words, WrapTextBreaksAtABlank) {
    struct Case { const char* text; int width; const char* line; const char* rest; };
    // Eight characters of "hello world again" reach into world, so the break moves back to the
    // blank before it. A word longer than the width is cut hard, as abcd shows. Blanks at the
    // break belong to neither part.
    const std::vector<Case> cases = {
        {"short", 10, "short", ""},
        {"hello world again", 8, "hello", "world again"},
        {"hello world", 5, "hello", "world"},
        {"abcdefghij klm", 4, "abcd", "efghij klm"},
        {"one two   three", 9, "one two", "three"},
    };
    for (const auto& c : cases) {
        std::string line, rest;
        WrapText(c.text, line, rest, c.width, false);
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
    std::string line, rest;
    // The last argument pads the line with blanks up to the width.
    WrapText("ab cd", line, rest, 4, true);
    EXPECT_EQ(line, "ab  ");
    EXPECT_EQ(rest, "cd");
}

TEST(Words, MaskMergeAndExtract) {
    // The merged text stops when the characters run out, so the point after 12 is not added; only
    // an empty text shows the whole mask, with blanks in its places.
    EXPECT_EQ(MaskMerge("XX.XX", "12"), "12");
    EXPECT_EQ(MaskMerge("XX-X", ""), "  - ");
    EXPECT_EQ(MaskMerge("XX-X", "123"), "12-3");
    EXPECT_EQ(MaskMerge("", "abc"), "abc");
    EXPECT_EQ(MaskExtract("XX-XX", "12-34"), "1234");
    // Places of the mask that the text does not reach are filled with blanks, so the result has
    // one character for each X.
    EXPECT_EQ(MaskExtract("X-XX", "1"), "1  ");
    EXPECT_EQ(MaskExtract("", "12"), "12");
}

TEST(Words, MaskFieldAndCharRuns) {
    // On entry pos says where the search starts, and on return it holds the start of the run. It
    // must therefore be set again before each search; a miss sets both pos and count to 0.
    int pos = 0, count = 0;
    EXPECT_TRUE(FindCharRun('9', "ab999c9", pos, count));
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(count, 3);
    pos = 6;
    EXPECT_TRUE(FindCharRun('9', "ab999c9", pos, count));
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(count, 1);
    pos = 3;
    EXPECT_FALSE(FindCharRun('z', "ab999c9", pos, count));
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(count, 0);
    // Runs are found and placed exactly in masks longer than 255 characters.
    const std::string longMask = std::string(300, '.') + "DD";
    pos = 1;
    EXPECT_TRUE(FindCharRun('D', longMask, pos, count));
    EXPECT_EQ(pos, 301);
    EXPECT_EQ(count, 2);

    pos = 0;
    EXPECT_EQ(MaskField('D', "YYYY-DD", "2024-05", pos), "05");
    EXPECT_EQ(pos, 6);
    pos = 0;
    // Fields are taken by position, not by separator: the D places are 6 and 7, and "24-05" has
    // only five characters.
    EXPECT_EQ(MaskField('D', "YYYY-DD", "24-05", pos), "");
    EXPECT_EQ(MaskField('Q', "YYYY-DD", "2024-05", pos), "");
}

}  // namespace
}  // namespace velinor
