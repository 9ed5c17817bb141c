// Free-format line decoding; expected formats, carets and messages are the
// documented examples and further lines worked by hand from the rules.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "orbilab/mathematics/file_names.hpp"
#include "orbilab/mathematics/free_format.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "temp_folder.hpp"

using namespace zorb_string_utilities;

namespace {

// The format capacity handed to findfmt and buildfmt unless a test is about the limit itself. The
// longest format expected under it has 22 characters, so error 9 cannot come from it.
constexpr int capacity = 80;

// Copies only the first nlines entries of the message store, so text left in later slots takes no
// part in a comparison.
std::vector<std::string> messages() {
    return {mess_findfmt.txt.begin(), mess_findfmt.txt.begin() + mess_findfmt.nlines};
}

// The decoder keeps its line counter, messages and error code in globals, so each test starts from
// init_findfmt() and puts the shared state back afterwards.
class FreeFormat : public ::testing::Test {
protected:
    void SetUp() override { init_findfmt(); }
    // Runs before the fixture's members are destroyed, so the units are closed while a derived
    // fixture's temporary folder still exists.
    void TearDown() override {
        for (int unit = 0; unit <= 500; ++unit) close_unit(unit);
        init_findfmt();
        init_err_string();
        ierr_fmt = 0;
    }
};

struct DecodeCase {
    const char* descriptor;
    std::string line;
    std::string format;
    int ierr;
    std::vector<std::string> messages;
};

// Last message of a failed decode. The number is 1 because init_findfmt() sets the counter to 0
// and findfmt counts the line it is given; it is right-aligned in seven columns.
const std::string check_line_1 = " => Please check your input file at line:      1 !";

const DecodeCase decode_cases[] = {
    {"IF3", "  12  3.5 abc", "(i4,f5.0,tr1,a3)", 0, {}},
    {"if3", "  12  3.5 abc", "(i4,f5.0,tr1,a3)", 0, {}},
    {"II", "1-2", "(i1,i2)", 0, {}},
    {"III", " 7", "(i2,i1,i1)", 0, {}},
    {"IF", "1 2 3", "(i1,f2.0)", 0, {}},
    {"F", "-1.5e-3", "(f7.0)", 0, {}},
    {"F", ".5", "(f2.0)", 0, {}},
    {"I", "1e5", "(i3)", 0, {}},
    {"I", "-", "(i1)", 0, {}},
    {"II", "5 -", "(i1,i2)", 0, {}},
    {"I", "+-5", "(i3)", 0, {}},
    {"I3", "12 abc", "(i2,tr1,a3)", 0, {}},
    {"I3", "12   abcdef", "(i2,tr3,a3)", 0, {}},
    {"2", "abcd", "(a2)", 0, {}},
    {"1I", "x5", "(a1,i1)", 0, {}},
    {"I1", "5", "(i1,tr1,a1)", 0, {}},
    {"FE", "5", "(f1.0,tr1,a14)", 0, {}},
    {"3", "", "(a3)", 0, {}},
    {"I", "   ", "()", 8, {}},
    {"I", "\t5", "()", 8, {}},
    {"I", " 1.5", "()", 3,
     {" FindFMT: integer field found real !", " ' 1.5'", " ---^", check_line_1}},
    {"F", " 1.5.2", "()", 4,
     {" FindFMT: begged dot, sign or 'e' character !", " ' 1.5.2'", " -----^", check_line_1}},
    {"F", " - 5", "()", 12, {" FindFMT: incomplete number !", " ' - 5'", " ---^", check_line_1}},
    {"F", " E5", "()", 11, {" FindFMT: incomplete E or D format !", " ' E5'", " --^", check_line_1}},
    {"I", " 1x", "()", 7,
     {" FindFMT: invalid character in a numeric field !", " ' 1x'", " ---^", check_line_1}},
    {"I", " e5", "()", 5,
     {" FindFMT: invalid character in an integer field !", " ' e5'", " --^", check_line_1}},
    {"I", ".5", "()", 3, {" FindFMT: integer field found real !", " '.5'", "   ^----", check_line_1}},
    {"F", "1e+-5", "()", 4,
     {" FindFMT: begged dot, sign or 'e' character !", " '1e+-5'", " ----^", check_line_1}},
    {"F", "1ee5", "()", 4,
     {" FindFMT: begged dot, sign or 'e' character !", " '1ee5'", " ---^", check_line_1}},
    {"F", "1e+e", "()", 11, {" FindFMT: incomplete E or D format !", " '1e+e'", " ----^", check_line_1}},
    {"I", "-\t5", "()", 12, {" FindFMT: incomplete number !", " '-\t5'", " --^", check_line_1}},
    {"IG", " 5", "(i2,", 6,
     {" FindFMT: invalid field in format descriptor !", " ' 5'", " --^", check_line_1}},
    {"  ", "1 2", "()", 1, {" FindFMT: empty format descriptor (0 field) !", " '1 2'", check_line_1}},
    {"22", "abcd", "(a2,", 10, {" FindFMT: separator missing !", " 'abcd'", " ---^", check_line_1}},
    {"2I", "ab5", "(a2,", 10, {" FindFMT: separator missing !", " 'ab5'", " ---^", check_line_1}},
    {"I3", "12 \tab", "(i2,", 8,
     {" FindFMT: 0 character in current field !", " '12 \tab'", " ----^", check_line_1}},
};

TEST_F(FreeFormat, FindfmtBuildsTheReadFormatOrTheMessages) {
    for (const auto& c : decode_cases) {
        init_findfmt();
        std::string line = c.line, format;
        // Unit 0 means that no file is read and the string passed in is decoded. It goes in as a
        // copy because findfmt may change it.
        findfmt(0, line, c.descriptor, format, capacity);
        EXPECT_EQ(format, c.format) << c.descriptor << " on '" << c.line << "'";
        EXPECT_EQ(ierr_fmt, c.ierr) << c.descriptor << " on '" << c.line << "'";
        EXPECT_EQ(messages(), c.messages) << c.descriptor << " on '" << c.line << "'";
        // Holds for failed decodes too: the line is counted whether or not a format results.
        EXPECT_EQ(line_nb, 1);
    }
}

// inc_linenum adds to the counter and accepts a negative step, here 0 + 3 - 1 = 2, while
// init_findfmt sets it outright.
TEST_F(FreeFormat, InitFindfmtAndIncLinenumSetTheLineCounter) {
    inc_linenum(3);
    EXPECT_EQ(line_nb, 3);
    inc_linenum(-1);
    EXPECT_EQ(line_nb, 2);
    init_findfmt(10);
    EXPECT_EQ(line_nb, 10);
}

// The tab counts as one column of the second field, hence i2. It is replaced in the caller's own
// string, so the columns still match the format when the line is read with it.
TEST_F(FreeFormat, TabsOpeningANumberBecomeBlanksInTheCallersLine) {
    std::string line = "1\t2", format;
    findfmt(0, line, "II", format, capacity);
    EXPECT_EQ(format, "(i1,i2)");
    EXPECT_EQ(line, "1 2");
}

TEST_F(FreeFormat, FormatCapacityIsError9) {
    std::string line = "  12  3.5 abc", format;
    // The whole format, "(i4,f5.0,tr1,a3)", needs 16 characters. With room for 10 it is cut after
    // the "t" of tr1, and the caret stands under the last character, position 13.
    findfmt(0, line, "IF3", format, 10);
    EXPECT_EQ(ierr_fmt, 9);
    EXPECT_EQ(format, "(i4,f5.0,t");
    EXPECT_EQ(messages(), (std::vector<std::string>{" FindFMT: format string length exceeded !",
                                                    " '  12  3.5 abc'", " -------------^", check_line_1}));
    findfmt(0, line, "I", format, 1);
    EXPECT_EQ(ierr_fmt, 9);
    EXPECT_EQ(format, "(");
    // With no room even for the opening parenthesis the format is empty, and the error is still 9.
    findfmt(0, line, "I", format, 0);
    EXPECT_EQ(format, "");
    EXPECT_EQ(ierr_fmt, 9);
}

class FreeFormatFile : public FreeFormat {
protected:
    // Google Test builds a new fixture object for each test, so every test gets its own TempFolder
    // object.
    TempFolder folder{"free-format"};
};

TEST_F(FreeFormatFile, ReadingSkipsCommentsCutsThemAndEchoes) {
    // Three lines to skip (two comments and an empty one), then a data line with leading blanks, a
    // tab and a trailing comment.
    const auto data = folder.write_file("data.txt", "! comment\n\n# other\n  3\t4.5 ! x\n7 8\n");
    ASSERT_TRUE(open_unit(20, data, unit_mode::read_existing));
    ASSERT_TRUE(open_unit(21, folder / "echo.txt", unit_mode::replace));
    std::string line, format;
    // Unit 21 receives the echo and the final true switches on the cutting of trailing comments.
    findfmt(20, line, "IF", format, capacity, 21, true);
    EXPECT_EQ(ierr_fmt, 0);
    // The leading blanks are gone, the tab is a blank and the text from "!" on is cut, which
    // leaves the blank before it. The echo further down lacks that blank.
    EXPECT_EQ(line, "3 4.5 ");
    EXPECT_EQ(format, "(i1,f4.0)");
    // The skipped lines count as well, so the number matches the line's place in the file.
    EXPECT_EQ(line_nb, 4);
    findfmt(20, line, "IF", format, capacity, 21, true);
    EXPECT_EQ(line, "7 8");
    EXPECT_EQ(format, "(i1,f2.0)");
    EXPECT_EQ(line_nb, 5);
    // Closed first, so that the echo is completely written before it is read back.
    close_unit(21);
    std::ifstream echo(folder / "echo.txt");
    std::vector<std::string> echoed;
    for (std::string l; std::getline(echo, l);) echoed.push_back(l);
    EXPECT_EQ(echoed, (std::vector<std::string>{"! comment", "", "# other", "3 4.5", "7 8"}));
}

TEST_F(FreeFormatFile, CommentsStayWithoutTheSwitchOrANumericLastField) {
    const auto data = folder.write_file("data.txt", " 3 4.5 ! x\n 3 abc # y\n");
    ASSERT_TRUE(open_unit(20, data, unit_mode::read_existing));
    std::string line, format;
    // Without the switch the comment stays in the line, but the format covers only the two
    // numbers.
    findfmt(20, line, "IF", format, capacity);
    EXPECT_EQ(line, "3 4.5 ! x");
    EXPECT_EQ(format, "(i1,f4.0)");
    // The last field is text, in which "#" may be data, so nothing is cut although the switch is
    // on.
    findfmt(20, line, "I3", format, capacity, 0, true);
    EXPECT_EQ(line, "3 abc # y");
    EXPECT_EQ(format, "(i1,tr1,a3)");
}

TEST_F(FreeFormatFile, EndOfFileLinesStopAtFive) {
    const auto data = folder.write_file("one.txt", "1\n");
    ASSERT_TRUE(open_unit(33, data, unit_mode::read_existing));
    std::string line, format;
    findfmt(33, line, "I", format, capacity);
    EXPECT_EQ(format, "(i1)");
    const std::string eof_line = " => Non FATAL End of file !,  logical unit:   33";
    // Each read past the end adds one message until five are stored; calls 6 and 7 still return -1
    // but add none.
    for (int call = 1; call <= 7; ++call) {
        findfmt(33, line, "I", format, capacity);
        EXPECT_EQ(ierr_fmt, -1);
        EXPECT_EQ(format, "()");
        EXPECT_EQ(mess_findfmt.nlines, std::min(call, 5));
    }
    EXPECT_EQ(messages(), std::vector<std::string>(5, eof_line));
    // Restarting empties the message list and sets the counter to 41. The failed read that follows
    // still counts a line, which gives 42.
    init_findfmt(41);
    EXPECT_EQ(mess_findfmt.nlines, 0);
    findfmt(33, line, "I", format, capacity);
    EXPECT_EQ(line_nb, 42);
}

TEST_F(FreeFormatFile, ReadingErrorsGiveTheirStatus) {
    ASSERT_TRUE(open_unit(20, folder.path(), unit_mode::read_existing));  // a folder cannot be read
    std::string line = "old", format;
    init_findfmt(9);
    // The status is -100 minus the read error number, so -101 is reported as error 1. The line
    // keeps its old text, which the message quotes, and the counter has already moved from 9 to
    // 10.
    findfmt(20, line, "I", format, capacity);
    EXPECT_EQ(ierr_fmt, -101);
    EXPECT_EQ(format, "()");
    EXPECT_EQ(messages(), (std::vector<std::string>{" FindFMT: data line FORTRAN read error nber:   1", " 'old'",
                                                    " => Please check your input file at line:     10 !"}));
    findfmt(25, line, "I", format, capacity);  // no file open on the unit
    EXPECT_EQ(ierr_fmt, -101);
}

TEST_F(FreeFormat, FindfmtErrWritesTheMarkerUnderThePosition) {
    const std::string long_line(140, 'x');
    struct Case {
        int ierr;
        std::string line;
        int position;
        std::vector<std::string> expected;
    };
    // In a quoted line the caret follows as many dashes as the position; the long line is shown
    // without quotes and needs one dash fewer. Position 0 gives no marker, and a position far
    // beyond the line is cut to just after the closing quote. Codes 0 and -1 write nothing.
    const Case cases[] = {
        {0, "1 2", 3, {}},
        {-1, "1 2", 3, {}},
        {2, "1 2", 2, {" FindFMT: data string, read error !", " '1 2'", " --^"}},
        {13, "1 2", 0, {" FMT decode error number:13", " '1 2'"}},
        {-105, "", 1, {" FindFMT: data line FORTRAN read error nber:   5", " ''", "   ^----"}},
        {7, long_line, 5, {" FindFMT: invalid character in a numeric field !", " " + long_line, " ----^"}},
        {7, long_line, 1, {" FindFMT: invalid character in a numeric field !", " " + long_line, " ^"}},
        {7, long_line, 0, {" FindFMT: invalid character in a numeric field !", " " + long_line}},
        {7, "ab", 1000000000, {" FindFMT: invalid character in a numeric field !", " 'ab'", " ----^"}},
    };
    for (const auto& c : cases) {
        init_findfmt();
        // findfmt_err takes the error code from this global, not from an argument.
        ierr_fmt = c.ierr;
        findfmt_err(c.line, c.position);
        EXPECT_EQ(messages(), c.expected) << "ierr " << c.ierr << " position " << c.position;
    }
}

TEST_F(FreeFormat, FieldRoutinesOnTheirOwn) {
    std::string format = "()";
    // Length 1 keeps the "(" and lets the first field overwrite the ")". Each call appends at
    // length and moves it on. Text codes are 48 plus the width, so 60 with 12 blanks gives
    // tr12,a12.
    int length = 1;
    buildfmt(-1, 4, length, format, capacity);
    buildfmt(-2, 12, length, format, capacity);
    buildfmt(51, 0, length, format, capacity);
    buildfmt(60, 12, length, format, capacity);
    EXPECT_EQ(format, "(i4,f12.0,a3,tr12,a12,");
    EXPECT_EQ(length, 22);

    const std::string descriptor = "IF19AEG";
    std::vector<int> codes;
    int position = 0;
    // Each call moves position on by one, so seven calls walk the descriptor. The final G is no
    // valid field: it returns 0 and sets error 6.
    for (int i = 0; i < 7; ++i) codes.push_back(sgetftmfield(descriptor, position));
    EXPECT_EQ(codes, (std::vector<int>{-1, -2, 49, 57, 58, 62, 0}));
    EXPECT_EQ(ierr_fmt, 6);
    EXPECT_EQ(sgetftmfield(descriptor, position), 0);  // past the end
    position = -4;
    EXPECT_EQ(sgetftmfield(descriptor, position), 0);

    int code = 51, blanks = -1;
    position = 2;
    treatmcharfield(code, "ab   ", 5, position, blanks);  // only blanks left
    EXPECT_EQ(ierr_fmt, 0);
    EXPECT_EQ(code, 51);
    EXPECT_EQ(blanks, 3);
    EXPECT_EQ(position, 5);

    std::string line = "12";
    int width = -1;
    position = 0;
    treatnumerfield(-1, line, 99, position, width);  // a length beyond the line is cut to it
    EXPECT_EQ(width, 2);
    EXPECT_EQ(position, 2);
    // Starting at the end of the line, the field has width 0 and position goes one beyond the
    // length.
    treatnumerfield(-1, line, 2, position, width);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(position, 3);
}

TEST_F(FreeFormat, NumcolCountsTheColumnsOfANumericFormat) {
    struct Case {
        const char* format;
        int columns;
    };
    // Repeat count times width, summed: 10 + 2 + 3 * 5 = 27 for the first. A text field makes the
    // whole format illegal. In the last case each group is 999890001 columns, and three of them
    // exceed the int range.
    const Case cases[] = {
        {"(F10.4,2X,3I5)", 27}, {"  ( f10.4 , 2x )", 12}, {"(I5,E12.4,G8.2)", 25}, {"(5X)", 5},
        {"(2F8.3,X)", 16},      {"(A10)", 0},             {"(3F10.4,A3)", 0},      {"", 0},
        {"(F5,,I3)", 0},        {"(9999I99999,9999I99999,9999I99999)", 0},
    };
    for (const auto& c : cases) {
        init_err_string();
        EXPECT_EQ(numcol_from_numfmt(c.format), c.columns) << c.format;
        EXPECT_EQ(err_string, c.columns == 0) << c.format;
        if (c.columns == 0) {
            EXPECT_EQ(err_string_mess, "Illegal format string passed to subroutine:  NumCol_from_NumFmt");
        }
    }
    set_err_string("earlier failure");  // the flag is not cleared on entry
    // An error raised earlier does not stop the count: the result is right while the old flag and
    // message stay.
    EXPECT_EQ(numcol_from_numfmt("(I5)"), 5);
    EXPECT_TRUE(err_string);
    EXPECT_EQ(err_string_mess, "earlier failure");
}

}  // namespace
