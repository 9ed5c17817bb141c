// Case, blanks and words; expected values are the documented examples,
// worked by hand.
#include <gtest/gtest.h>

#include <array>

#include "orbilab/mathematics/text_words.hpp"

using namespace zorb_string_utilities;

namespace {

// Changes case, removes blanks, and splits, searches, compares and replaces text, with positions
// counted from 0. cutst shortens the caller's line, so repeated calls walk through its words,
// while getword splits a whole line into a fixed array. getword reports through the shared
// err_string and err_string_mess, which its next call renews; sstring_replace reports through its
// warning argument.
TEST(TextWords, CaseMappingTouchesOnlyAsciiLetters) {
    // The last two bytes encode one accented letter in UTF-8 and must pass through unchanged.
    EXPECT_EQ(u_case("abc_z1\xc3\xa9"), "ABC_Z1\xc3\xa9");
    EXPECT_EQ(l_case("Fm-3m"), "fm-3m");
    std::string s = "P 21/c  ";
    lcase(s);
    EXPECT_EQ(s, "p 21/c  ");
    ucase(s);
    EXPECT_EQ(s, "P 21/C  ");
}

TEST(TextWords, PackStripAndCount) {
    EXPECT_EQ(pack_string("  P 4/m  m m  "), "P4/mmm");
    // Only blanks are removed; the tab stays.
    EXPECT_EQ(pack_string("a\tb c"), "a\tbc");
    // The text is cut at the last occurrence of the separator; where there is none, only trailing
    // blanks go.
    EXPECT_EQ(strip_string("file.tar.gz", "."), "file.tar");
    EXPECT_EQ(strip_string("file  ", "/"), "file");
    EXPECT_EQ(string_count("ababab", "ab"), 3);
    // Occurrences are counted without overlap, at 0 and 2.
    EXPECT_EQ(string_count("aaaa", "aa"), 2);
    // Trailing blanks of the sub-text do not count, so this searches for "aa".
    EXPECT_EQ(string_count("aaa", "aa "), 1);
    EXPECT_TRUE(same_text("abc", "abc   "));
    EXPECT_FALSE(same_text("abc", " abc"));
}

TEST(TextWords, CutstCutsOneWordAtATime) {
    std::string line = "   SPGR  P 4/m m m";
    int length = -1;
    EXPECT_EQ(cutst(line, &length), "SPGR");
    EXPECT_EQ(line, "P 4/m m m");
    // The length is that of the rest, not of the word; the blanks between the two are gone as
    // well.
    EXPECT_EQ(length, 9);
    EXPECT_EQ(cutst(line), "P");
    EXPECT_EQ(line, "4/m m m");

    std::string blank = "     ";
    EXPECT_EQ(cutst(blank, &length), "");
    EXPECT_EQ(length, 0);
    EXPECT_EQ(len_trim(blank), 0);

    std::string single = "X";
    EXPECT_EQ(cutst(single, &length), "X");
    EXPECT_EQ(length, 0);
}

TEST(TextWords, GetwordHonoursQuotesAndCapacity) {
    std::array<std::string, 4> words;
    int n = -1;
    getword("ATOM \"Fe 1\" 0.5", words, n);
    EXPECT_FALSE(err_string);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(words[0], "ATOM");
    EXPECT_EQ(words[1], "Fe 1");
    EXPECT_EQ(words[2], "0.5");

    getword("A \"B", words, n);
    EXPECT_TRUE(err_string);
    EXPECT_EQ(err_string_mess, "Non balanced quotes!");
    // The word before the open quote is still counted.
    EXPECT_EQ(n, 1);

    getword("one two three four five", words, n);
    EXPECT_TRUE(err_string);
    EXPECT_EQ(err_string_mess, "Dimension of DIRE exceeded");
    // The count goes past the four slots, so it must not serve as an index limit unless err_string
    // is false. The first four words are stored all the same.
    EXPECT_EQ(n, 5);
    EXPECT_EQ(words[3], "four");

    getword("a\"b c\"", words, n);  // a quote inside a word is an ordinary character
    EXPECT_FALSE(err_string);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(words[0], "a\"b");
    init_err_string();
}

TEST(TextWords, SeparatorAndSubstringPositions) {
    EXPECT_EQ(get_separator_pos("P 4/m m m", ' '), (std::vector<int>{1, 5, 7}));
    // The blank at 4 lies inside quotes and the trailing ones are ignored, which leaves 8.
    EXPECT_EQ(get_separator_pos("ab\"c d\"e f   ", ' '), (std::vector<int>{8}));
    // After a quote that is never closed, no further separator is reported.
    EXPECT_EQ(get_separator_pos("x \"open y z", ' '), (std::vector<int>{1}));
    // With the quote itself as separator, only the closing ones are reported.
    EXPECT_EQ(get_separator_pos("\"a\" \"b\"", '"'), (std::vector<int>{2, 6}));
    EXPECT_TRUE(get_separator_pos("    ", ' ').empty());
    // Occurrences may overlap here, unlike in string_count.
    EXPECT_EQ(get_substring_positions("aaa", "aa"), (std::vector<int>{0, 1}));
    EXPECT_TRUE(get_substring_positions("   ", "a").empty());
}

TEST(TextWords, EqualSetsIgnoreOrderAndMultiplicity) {
    const std::string a[] = {"A", "A", "B"}, b[] = {"A", "B", "B"}, c[] = {"x,y,z", "-x,-y,z"},
                      d[] = {"-x,-y,z  ", "x,y,z"};
    EXPECT_TRUE(equal_sets_text(a, 3, b, 3));
    // The first two elements of a are both "A", so "B" has no partner.
    EXPECT_FALSE(equal_sets_text(a, 2, b, 3));
    EXPECT_TRUE(equal_sets_text(a, 0, b, 0));
    EXPECT_TRUE(equal_sets_text(c, 2, d, 2));
    EXPECT_FALSE(equal_sets_text(a, 2, c, 2));
}

TEST(TextWords, StringReplace) {
    std::string warning = "old";
    std::string s = "a-b-c";
    sstring_replace(s, "-", "+", warning);
    EXPECT_EQ(s, "a+b+c");
    // A successful call empties the old warning.
    EXPECT_TRUE(warning.empty());

    s = "aab";  // an occurrence formed by a replacement is replaced too
    // "aab" becomes "ab", and that becomes "b".
    sstring_replace(s, "ab", "b", warning);
    EXPECT_EQ(s, "b");

    s = "x y";  // the replacement holds the sub-text: pieces lose their trailing blanks
    // Replacing again until no "y" is left would never end here; the piece "x " is trimmed to "x"
    // before "yy" is attached.
    sstring_replace(s, "y", "yy", warning);
    EXPECT_EQ(s, "xyy");

    const std::string piece(3000, 'z');  // pieces longer than any old limit survive whole
    s = "q" + piece + "q";
    sstring_replace(s, "q", "qq", warning);
    EXPECT_EQ(s, "qq" + piece + "qq");
    EXPECT_TRUE(warning.empty());

    s = "nothing";
    sstring_replace(s, "y", "yy", warning);
    EXPECT_EQ(s, "nothing");
}

}  // namespace
