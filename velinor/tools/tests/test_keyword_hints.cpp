/*
 * Checks how a hint file becomes a lookup table and how the word to look up is found in a line of
 * text. The text is split into lines, ParseKeywordHints turns them into two arrays of equal
 * length, and the index FindKeyword returns for a word selects the description with the same
 * index. WordSpanAt and WordSpanAtCaret find the word at a character or at a caret. The last tests
 * run the built-in hint file through the same path and check the wording of its entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "velinor/model/text_lines.hpp"
#include "velinor/tools/keyword_hints.hpp"

using namespace velinor;

namespace {

using TLines = std::vector<std::string>;

// Gives the parser lines without their end characters, so hint files with any of the usual line
// ends read alike.
TLines LinesOf(std::string_view text) { return TTextLines::FromText(text).ToVector(); }

// The 25 word-break characters of the control-file highlighter.
bool IsBreak(char c) { return std::string_view("!\"&'*+,./:;<=>?@[\\]^`{|}~").find(c) != std::string_view::npos; }

// Binary mode leaves the line ends as they are in the file, so splitting them is left to LinesOf.
// A file that can't be opened gives an empty string and no error; the callers notice it through
// their checks.
std::string ReadResource(const char* name) {
    std::ifstream file(std::string(RESOURCES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

TEST(KeywordHints, SplitsLinesAtLineFeedCarriageReturnOrBoth) {
    EXPECT_EQ(LinesOf("a\nb\r\nc\rd"), (TLines{"a", "b", "c", "d"}));
    // Two line feeds in a row give an empty line, but the one at the very end only closes the last
    // line and adds none.
    EXPECT_EQ(LinesOf("a\n\nb\n"), (TLines{"a", "", "b"}));
    EXPECT_TRUE(LinesOf("").empty());
}

TEST(KeywordHints, ReadsKeywordsAndJoinedDescriptionsAfterTheHeaderComment) {
    // The two comment lines stand before the first keyword line and so belong to no entry; the
    // parser drops them without knowing about comments.
    const TLines lines{"<!-- Please update as you want", " be restored. -->", "<%Job%>", "<b>Job</b><br>",
                       "type of pattern", "<%Npr%>", "profile"};
    const TKeywordHintTable table = ParseKeywordHints(lines);
    EXPECT_EQ(table.KeyWords, (TKeyArray{"Job", "Npr"}));
    // Description lines are joined with nothing between them. A text that needs a gap at the join
    // has to bring its own blank or break tag.
    EXPECT_EQ(table.HintTexts, (TKeyArray{"<b>Job</b><br>type of pattern", "profile"}));
}

TEST(KeywordHints, KeywordsWithoutDescriptionReadNoHintYet) {
    struct TCase {
        const char* What;
        TLines Lines;
        TKeyArray Hints;
    };
    // Each keyword gets a hint text, if need be the placeholder, so the two arrays stay in step.
    // In the second case the empty line directly below the keyword ends its description before it
    // began, and "lost" is dropped.
    const std::vector<TCase> cases{
        {"two keyword lines in a row", {"<%A%>", "<%B%>", "b"}, {"- no hint yet -", "b"}},
        {"empty line right after the keyword line", {"<%A%>", "", "lost", "<%B%>", "b"}, {"- no hint yet -", "b"}},
        {"keyword line last", {"<%A%>", "a", "<%B%>"}, {"a", "- no hint yet -"}},
    };
    for (const TCase& c : cases) EXPECT_EQ(ParseKeywordHints(c.Lines).HintTexts, c.Hints) << c.What;
}

TEST(KeywordHints, EmptyLineInsideDescriptionIsSkipped) {
    // Once a description has begun, an empty line no longer ends it. Compare the empty line right
    // after a keyword line, which does.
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
    // The blank before the mark in the last line is enough to make it ordinary text: a keyword
    // line has to begin with the mark. Text with no keyword line above it is dropped.
    const TKeywordHintTable table = ParseKeywordHints({"text", "", " <%A%>"});
    EXPECT_TRUE(table.KeyWords.empty());
    EXPECT_TRUE(table.HintTexts.empty());
}

TEST(KeywordHints, FirstOccurrenceWinsAndCaseMatters) {
    // Duplicates and an empty name are allowed in the list. The search compares whole names, so
    // "Jo" does not find "Job".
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
        // The span is half-open, so End - Start is its length. substr throws if Start lies beyond
        // the line, so even index 99 has to give a start inside "Job" or at its end.
        EXPECT_EQ(std::string(c.Line).substr(span.Start, span.End - span.Start), c.Word) << c.Line << " @" << c.Index;
    }
}

TEST(KeywordHints, WordAtCaretTakesTheWordEndingBeforeIt) {
    struct TCase {
        const char* Line;
        std::size_t Caret;
        std::size_t Start, End;
    };
    // A caret stands between characters, so 6 in "  size" is behind the last letter and still
    // takes the word from 2 to 6, where an index of 6 would find nothing. Between two blanks the
    // span is empty and stays at the caret, {1, 1}. A caret beyond the line is brought back to its
    // end: 9 in "ab" gives the whole word.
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
    // Also fails when the resource could not be read, and protects the call of front() below.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "<!-- Please update as you want");
    const TKeywordHintTable table = ParseKeywordHints(lines);
    ASSERT_EQ(table.KeyWords.size(), table.HintTexts.size());
    // The file holds this keyword twice on purpose of the count, and FindKeyword returns the first
    // one only, so the order of the two entries decides which text a lookup shows.
    EXPECT_EQ(std::count(table.KeyWords.begin(), table.KeyWords.end(), "Mom"), 2);
    for (const char* keyword : {"Job", "Npr", "Nph", "Aut", "NPATT", "W_PAT", "VARY", "FIX", "Jbt", "Scale", "Bov"}) {
        const auto index = FindKeyword(table.KeyWords, keyword);
        // Stops before the index is dereferenced in the next lines.
        ASSERT_TRUE(index) << keyword;
        EXPECT_NE(table.HintTexts[*index], NoHintYet) << keyword;
        // The comparison is case-sensitive, so a description that writes its keyword in another
        // case fails.
        EXPECT_TRUE(table.HintTexts[*index].find(keyword) != std::string::npos) << keyword;
    }
}

namespace {

// Heading, keyword, title and explanation of a built-in description.
struct THeading {
    // All three are copies, so a heading stays valid after the description it was cut from is
    // gone.
    std::string Keyword, Title, Explanation;
};

// The match has to begin at the first character of the description, and whatever follows the rule
// below the heading is the explanation. A heading with keyword Job and title Type, followed by the
// text x, gives {Job, Type, x}. The lazy groups stop at the first closing tag that fits, and the
// pattern is compiled once for all entries.
std::optional<THeading> HeadingOf(const std::string& description) {
    static const std::regex heading(
        R"(<font size="\d+" color="#1f76b4" face="bold"><b>(.+?)</b> - (.+?)</font><br><hr>)");
    std::smatch match;
    if (!std::regex_search(description, match, heading, std::regex_constants::match_continuous)) return std::nullopt;
    return THeading{match[1], match[2], match.suffix()};
}

// An explanation of its own: no "see the manual" in place of one.
void ExpectHeadedEntry(const std::string& keyword, const std::string& description) {
    // A failed ASSERT returns from this helper only, so the calling loop goes on with the next
    // entry.
    const std::optional<THeading> heading = HeadingOf(description);
    ASSERT_TRUE(heading) << keyword << ": " << description;
    EXPECT_EQ(heading->Keyword, keyword);
    EXPECT_FALSE(heading->Title.empty()) << keyword;
    EXPECT_FALSE(heading->Explanation.empty()) << keyword;
    EXPECT_EQ(heading->Explanation.find("manual"), std::string::npos) << keyword << ": " << heading->Explanation;
}

}  // namespace

TEST(KeywordHints, EveryBuiltInEntryOpensWithItsKeywordInTheColouredHeading) {
    const TKeywordHintTable table = ParseKeywordHints(LinesOf(ReadResource("tvk-hints.txt")));
    ASSERT_EQ(table.KeyWords.size(), table.HintTexts.size());
    // Goes through the table by index instead of by lookup, which also reaches the second entry of
    // a keyword that occurs twice.
    for (std::size_t i = 0; i < table.KeyWords.size(); ++i) ExpectHeadedEntry(table.KeyWords[i], table.HintTexts[i]);
}

TEST(KeywordHints, BuiltInFileExplainsEveryColumnNameOfTheControlFiles) {
    // Written by hand from the comment header lines of the control files in ../shared/realdata,
    // examples/ and velinor/model/tests/data, one header line a row, each name as the pointer
    // takes it ("/" and "." end a word: "Spc/Fftype" gives Spc and Fftype, "Brind." Brind);
    // then the keywords of the lines that are no comments.
    const std::vector<std::vector<std::string>> headerLines{
        {"Job", "Npr", "Nph", "Nba", "Nex", "Nsc", "Nor", "Dum", "Iwg", "Ilo", "Ias", "Res", "Ste", "Nre", "Cry",
         "Uni", "Cor", "Opt", "Aut"},
        {"Nph", "Dum", "Ias", "Nre", "Cry", "Opt", "Aut"},
        {"Job", "Npr", "Nba", "Nex", "Nsc", "Nor", "Iwg", "Ilo", "Res", "Ste", "Uni", "Cor", "Anm", "Int"},
        {"Ipr", "Ppl", "Ioc", "Mat", "Pcr", "Ls1", "Ls2", "Ls3", "NLI", "Prf", "Ins", "Rpa", "Sym", "Hkl", "Fou",
         "Sho", "Ana"},
        {"Mat", "Pcr", "NLI", "Rpa", "Sym", "Sho"},
        {"Ipr", "Ppl", "Ioc", "Ls1", "Ls2", "Ls3", "Prf", "Ins", "Hkl", "Fou", "Ana"},
        {"Lambda1", "Lambda2", "Ratio", "Bkpos", "Wdt", "Cthm", "muR", "AsyLim", "Rpolarz", "2nd-muR"},
        {"Bkpos", "Wdt", "Iabscor"},
        {"NCY", "Eps", "R_at", "R_an", "R_pr", "R_gl", "Thmin", "Step", "Thmax", "PSD", "Sent0"},
        {"NCY", "Eps", "R_at", "R_an", "R_pr", "R_gl", "TOF-min", "Step", "TOF-max"},
        {"Thmin", "Step", "Thmax", "PSD", "Sent0"},
        {"Zero", "Code", "SyCos", "SySin", "Lambda", "MORE"},
        {"Zero", "Code", "Dtt1", "Dtt2", "2ThetaBank"},
        {"2Theta", "TOF", "E(Kev)", "Background"},
        {"Nat", "Dis", "Ang", "Pr1", "Pr2", "Pr3", "Jbt", "Irf", "Isy", "Str", "Furth", "ATZ", "Nvk", "Npr", "More"},
        {"Nat", "Dis", "Ang", "Jbt", "Isy", "Str", "Furth", "ATZ", "Nvk", "More"},
        {"Contributions"},
        {"Irf", "Npr", "Jtyp", "Nsp_Ref", "Ph_Shift"},
        {"Pr1", "Pr2", "Pr3", "Brind", "Rmua", "Rmub", "Rmuc"},
        {"Jvi", "Jdi", "Hel", "Sol", "Mom", "Ter", "Brind", "RMua", "RMub", "RMuc", "Jtyp", "Nsp_Ref", "Ph_Shift",
         "N_Domains"},
        {"Max_dst(dist)", "(angles)", "Bond-Valence"},
        {"N_cations", "N_anions", "Tolerance(%)"},
        {"Nsym", "Cen", "N_Clat", "N_Ant"},
        {"Atom", "Typ", "X", "Y", "Z", "Biso", "Occ", "In", "Fin", "N_t", "Spc", "Codes"},
        {"beta11", "beta22", "beta33", "beta12", "beta13", "beta23", "Codes"},
        {"Atom", "Typ", "Mag", "Vek", "X", "Y", "Z", "Biso", "Occ", "N_type", "Spc", "Fftype", "Codes"},
        {"Rx", "Ry", "Rz", "Ix", "Iy", "Iz", "MagPh", "Codes"},
        {"Scale", "Shape1", "Bov", "Str1", "Str2", "Str3", "Strain-Model"},
        {"Scale", "Extinc", "Bov", "Str1", "Str2", "Str3", "Strain-Model"},
        {"U", "V", "W", "X", "Y", "GauSiz", "LorSiz", "Size-Model"},
        {"Sig-2", "Sig-1", "Sig-0", "Xt", "Yt", "Z1", "Z0", "Size-Model"},
        {"Gam-2", "Gam-1", "Gam-0", "LStr", "LSiz"},
        {"a", "b", "c", "alpha", "beta", "gamma"},
        {"Pref1", "Pref2", "Asy1", "Asy2", "Asy3", "Asy4", "S_L", "D_L"},
        {"Pref1", "Pref2", "alph0", "beta0", "alph1", "beta1"},
        {"Sc1", "Sc2", "Sc3", "Sc4", "Sc5", "Sc6"},
        {"Ext1", "Ext2", "Ext3", "Ext4", "Ext5", "Ext6", "Ext7"},
        {"2Th1", "TOF1", "2Th2", "TOF2"},
        {"COMM", "NPATT", "W_PAT", "VARY", "FIX"},
    };
    const TKeywordHintTable table = ParseKeywordHints(LinesOf(ReadResource("tvk-hints.txt")));
    for (const std::vector<std::string>& names : headerLines)
        for (const std::string& name : names) {
            // The lookup is case-sensitive, so spellings that differ between header lines, such as
            // "Rmua" and "RMua", each need an entry, and its heading has to repeat that very
            // spelling.
            const auto index = FindKeyword(table.KeyWords, name);
            if (!index) {
                // Records the failure and goes on, so a single run lists all the missing names,
                // and the empty index is never dereferenced.
                ADD_FAILURE() << name << " has no entry";
                continue;
            }
            ExpectHeadedEntry(name, table.HintTexts[*index]);
        }
}
