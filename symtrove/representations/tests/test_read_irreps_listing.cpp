/*
 * Checks how a little-group block is echoed: write_read_irreps takes the lines of an input
 * listing, writes a heading, the k-vector line and the block it finds, and stores the irrep labels
 * in iso_names. The size of the block comes from tables of karep_proc that the tests share, so
 * set_block_tables has to run before listing. The tests then look at the returned text, at
 * iso_names and, where it matters, at the error state.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "karep_test_support.hpp"
#include "symtrove/representations/read_irreps_listing.hpp"

namespace {

using namespace karep_proc;
using karep_test::lines_from;

// Overwrites what an earlier test left in the shared tables. The label "old" is a marker: an entry
// that still holds it after a call was not written by that call. phase_lines must not be longer
// than has_phase_lines, because the loop does not check.
void set_block_tables(int operators, int irreps, std::vector<bool> phase_lines, bool full = false,
                      bool extended = false) {
    ngk = operators;
    nreps = irreps;
    has_phase_lines.fill(false);
    for (std::size_t r = 0; r < phase_lines.size(); ++r) has_phase_lines[r] = phase_lines[r];
    iso_names.fill("old");
    full_irreps = full;
    extended_little_group = extended;
    repi.clear();  // phases all 0: no longer what decides the echo
}

std::string listing(const std::vector<std::string>& lines, std::string_view label = "X    ") {
    std::ostringstream out;
    write_read_irreps(out, {0.0f, 0.5f, 0.0f}, label, "P 1 21 1", lines);
    return out.str();
}

// Irrep 1 is complex (dimension given negative), its phases 0 and -1.
const std::vector<std::string> block_lines{
    "KVEC 0 0.5 0 X",
    "LITTLE_GROUP   2  2 -1  1   ",
    "SG_SYMM: x,y,z",
    "IRREPR#1(X1):    1",
    "    0",
    "IRREPR#2(X2):    1",
    "SG_SYMM: -x,y+1/2,-z",
    "IRREPR#1(X1):    0",
    "   -1",
    "IRREPR#2(X2):    1",
    "END",
};

// Irrep 1 has a phase line and irrep 2 has none, so two operators take 2 * (1 + 2 + 1) = 8 lines
// after the keyword line. The echo therefore stops before END. It also leaves out KVEC and drops
// the trailing blanks of the keyword line.
TEST(ReadIrrepsListing, EchoesAComplexIrrepWhoseImaginaryPartsAreNotPositive) {
    set_block_tables(2, 2, {true, false});
    const std::string text = listing(block_lines);
    EXPECT_FALSE(err_karep) << err_karep_mess;
    std::vector<std::string> expected(block_lines.begin() + 1, block_lines.end() - 1);
    expected[0] = "LITTLE_GROUP   2  2 -1  1";
    EXPECT_EQ(lines_from(text, "LITTLE_GROUP"), expected);
    EXPECT_EQ(iso_names[0], "X1");
    EXPECT_EQ(iso_names[1], "X2");
    // With nreps = 2 the entry after the last irrep must stay untouched.
    EXPECT_EQ(iso_names[2], "old");
}

TEST(ReadIrrepsListing, HeadingAndKLine) {
    // Layout from the item list of the heading.
    set_block_tables(0, 0, {});
    const std::string hyphens = "  " + std::string(54, '-');
    EXPECT_EQ(lines_from(listing({}), hyphens),
              (std::vector<std::string>{hyphens, "    LIST  OF  READ  LITTLE GROUP  OPERATORS AND IRREPS", hyphens, "",
                                        " => The conventional k-vector is: (  0.00000  0.50000  0.00000 )  with label: X",
                                        ""}));
}

struct Title_Case {
    bool full;
    bool extended;
    std::string_view title;
};

// The last row fixes the priority: with both flags set, full decides the title. The newlines
// around the searched text make it match a whole line, leading blanks included.
TEST(ReadIrrepsListing, TitleFollowsTheBlockFlags) {
    const std::vector<Title_Case> cases{
        {false, false, "    LIST  OF  READ  LITTLE GROUP  OPERATORS AND IRREPS"},
        {true, false, "    LIST OF READ GROUP OPERATORS AND PHYSICALLY IRREPS"},
        {false, true, "  EXTENDED LITTLE GROUP OPERATORS AND PHYSICALLY IRREPS"},
        {true, true, "    LIST OF READ GROUP OPERATORS AND PHYSICALLY IRREPS"},
    };
    for (const Title_Case& c : cases) {
        set_block_tables(0, 0, {}, c.full, c.extended);
        EXPECT_NE(listing({}).find("\n" + std::string(c.title) + "\n"), std::string::npos) << c.title;
    }
}

struct Label_Case {
    std::string_view line;
    std::string_view label;
};

// The label ends at the first ")" even when a second "(" came before it, hence "a(b". Without "("
// it starts at the beginning of the line, as in "X2". A ")" ahead of the first "(" gives an empty
// label, and 14 characters are cut to 10. An empty result still replaces "old".
TEST(ReadIrrepsListing, LabelIsTheTextBetweenTheFirstParentheses) {
    const std::vector<Label_Case> cases{
        {"IRREPR#1(GM1+):    1", "GM1+"},
        {"IRREPR#2(a(b)c):  1", "a(b"},
        {"IRREPR#3)x(y):  1", ""},
        {"IRREPR#4():  1", ""},
        {"X2):  1", "X2"},
        {"IRREPR#5(ABCDEFGHIJKLMN):  1", "ABCDEFGHIJ"},
        {"  1  0  0", ""},
    };
    for (const Label_Case& c : cases) {
        set_block_tables(1, 1, {false});
        listing({"FULL_GROUP_IR 1 1 1", "SG_SYMM: x,y,z", std::string(c.line)});
        EXPECT_EQ(iso_names[0], c.label) << c.line;
    }
}

// A leading blank, a missing "_IR" or a hyphen in place of the underscore means that no block is
// found, so nothing is echoed and no label is stored. Accepted keywords are echoed in the case in
// which they were read.
TEST(ReadIrrepsListing, KeywordsAreRecognisedInAnyCaseFromColumnOne) {
    for (std::string_view keyword : {" LITTLE_GROUP 1 1 1", "FULL_GROUP 1 1 1", "LITTLE-GROUP 1 1 1"}) {
        set_block_tables(1, 1, {false});
        const std::string text = listing({std::string(keyword), "SG_SYMM: x,y,z", "IRREPR#1(A):  1"});
        EXPECT_EQ(text.find("SG_SYMM"), std::string::npos) << keyword;
        EXPECT_EQ(iso_names[0], "old") << keyword;
    }
    for (std::string_view keyword : {"EXTENDED_LITTLE_GROUP 1 1 1", "little_group 1 1 1", "Full_Group_IR 1 1 1",
                                     "extended_little_group 1 1 1"}) {
        set_block_tables(1, 1, {false});
        const std::string text = listing({std::string(keyword), "SG_SYMM: x,y,z", "IRREPR#1(A):  1"});
        EXPECT_NE(text.find("\n" + std::string(keyword) + "\nSG_SYMM: x,y,z\nIRREPR#1(A):  1\n"), std::string::npos)
            << keyword;
        EXPECT_EQ(iso_names[0], "A") << keyword;
    }
}

// The keyword line announces 2 operators, but ngk = 0 from the tables decides.
TEST(ReadIrrepsListing, NoOperatorsEchoesOnlyTheKeywordLine) {
    set_block_tables(0, 2, {false, false});
    const std::string text = listing(block_lines);
    EXPECT_EQ(lines_from(text, "LITTLE_GROUP"), (std::vector<std::string>{"LITTLE_GROUP   2  2 -1  1"}));
}

// Three operators would need 1 + 3 * 4 = 13 lines and only 9 are there. Those 9 are echoed, one
// message line follows, and the labels read up to then are kept.
TEST(ReadIrrepsListing, ABlockShorterThanItsCountsStopsAtTheLastLine) {
    set_block_tables(3, 2, {true, false});
    const std::vector<std::string> short_block(block_lines.begin() + 1, block_lines.end() - 1);
    const std::vector<std::string> echoed = lines_from(listing(short_block), "LITTLE_GROUP");
    ASSERT_EQ(echoed.size(), short_block.size() + 1);
    EXPECT_EQ(echoed.back(), " => The block is shorter than its counts: the input ends at line 9");
    EXPECT_EQ(iso_names[0], "X1");
}

// The refusal must come before the first label is stored, which the surviving "old" shows.
TEST(ReadIrrepsListing, CountsBeyondTheTablesAreRefused) {
    set_block_tables(max_operators + 1, 1, {false});
    listing(block_lines);
    EXPECT_TRUE(err_karep);
    EXPECT_EQ(iso_names[0], "old");
}

}  // namespace
