// File names, units and line counting; expected values are the documented
// examples and hand-made files, worked by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbilab/mathematics/string_utilities.hpp"
#include "temp_folder.hpp"

using namespace zorb_string_utilities;

namespace {

// Every unit is closed again after each test.
class FileNames : public ::testing::Test {
protected:
    // A new fixture object is made for each test, so each has its own folder. TearDown runs before
    // this member is destroyed, which means that the units are closed while the folder object
    // still exists.
    TempFolder folder{"file-names"};

    void TearDown() override {
        // Units are shared by the whole program, and one left open would change the answer of
        // get_logunit in a later test. The range covers the library's units 7 to 499 and the low
        // numbers that the tests open themselves.
        for (int unit = 0; unit <= 500; ++unit) close_unit(unit);
        init_err_string();
    }
    std::string write_file(const std::string& name, const std::string& contents) const {
        return folder.write_file(name, contents).string();
    }
};

TEST_F(FileNames, NamesSplitAtTheLastSeparator) {
    struct Case {
        std::string got, expected;
    };
    // The split is made purely on the text. A name without the separator comes back whole, even
    // from get_dirname, and the last dot counts even when it belongs to a folder, so
    // "old.run/data" gives ".run/data". Trailing blanks are ignored in names and separators, and a
    // separator may have several characters.
    const Case cases[] = {
        {get_basename("/data/run1/x.pcr", "/"), "x.pcr"},
        {get_basename("/data/run1/x.pcr  ", "/ "), "x.pcr"},
        {get_basename("/data/run1/x.pcr", "\\"), "/data/run1/x.pcr"},
        {get_basename("a::b::c", "::"), "c"},
        {get_dirname("/data/run1/x.pcr"), "/data/run1"},
        {get_dirname("x.pcr"), "x.pcr"},
        {get_dirname("/x.pcr"), ""},
        {get_extension("a.b.dat"), ".dat"},
        {get_extension("a.b.dat", false), "dat"},
        {get_extension("readme"), ""},
        {get_extension("old.run/data"), ".run/data"},
        {get_extension("x.pcr   "), ".pcr"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST_F(FileNames, LogunitIsTheFirstFreeLibraryUnit) {
    const std::string file = write_file("a.txt", "x\n");
    EXPECT_EQ(get_logunit(), 7);
    ASSERT_TRUE(open_unit(7, file, unit_mode::read_existing));
    ASSERT_TRUE(open_unit(8, file, unit_mode::read_existing));
    ASSERT_TRUE(open_unit(3, file, unit_mode::read_existing));  // programs' units do not matter
    EXPECT_EQ(get_logunit(), 9);
    // With 7 and 8 taken above, this fills the library's range up to 499, so the next request has
    // nothing left and returns -1.
    for (int unit = 9; unit <= 499; ++unit) ASSERT_TRUE(open_unit(unit, file, unit_mode::read_existing));
    EXPECT_EQ(get_logunit(), -1);
    // A unit freed in the middle of the range is found again, so the search does not simply go on
    // from the highest number in use.
    close_unit(200);
    EXPECT_EQ(get_logunit(), 200);
}

TEST_F(FileNames, UnitsReadWriteAndRewind) {
    const std::string file = (folder / "scratch.tmp").string();
    ASSERT_TRUE(open_unit(12, file, unit_mode::replace));
    EXPECT_EQ(unit_of_file(file), 12);
    EXPECT_TRUE(write_unit_line(12, "first"));
    EXPECT_TRUE(write_unit_line(12, "second"));
    // The unit now stands behind the second line; the rewind lets the same unit read back what it
    // has written.
    rewind_unit(12);
    std::string line;
    EXPECT_EQ(read_unit_line(12, line), 0);
    EXPECT_EQ(line, "first");
    EXPECT_EQ(read_unit_line(12, line), 0);
    EXPECT_EQ(line, "second");
    // A status of 0 means that a line was read, and the end of the file has its own code, distinct
    // from iostat_error. A loop that waited for iostat_end alone would not stop on an error.
    EXPECT_EQ(read_unit_line(12, line), iostat_end);

    EXPECT_FALSE(open_unit(-1, file, unit_mode::read_existing));
    EXPECT_FALSE(open_unit(13, folder / "missing.txt", unit_mode::read_existing));
    // An open that fails leaves the unit closed, so the number can be used again.
    EXPECT_FALSE(is_unit_open(13));
    EXPECT_EQ(unit_of_file(folder / "missing.txt"), -1);
    EXPECT_EQ(read_unit_line(13, line), iostat_error);
    EXPECT_FALSE(write_unit_line(13, "x"));
    ASSERT_TRUE(open_unit(14, folder.path(), unit_mode::read_existing));  // a folder opens but cannot be read
    EXPECT_EQ(read_unit_line(14, line), iostat_error);
}

TEST_F(FileNames, NumberLinesCountsUpToTheStopText) {
    const std::string five = write_file("five.txt", "line 1\n\n   END of data\nline 4\nline 5\n");
    struct Case {
        std::string file;
        const char* stop;  // nullptr: no stop text
        int expected;
    };
    // The stop text is compared with the start of a line, without regard to case or to the blanks
    // before the line's text, and the line that matches is not counted: "end" meets the third line
    // and gives 2, "line" meets the first and gives 0. A stop text that is not found gives the
    // full count. Zero also stands for a missing file or a folder, so it does not prove that a
    // file is empty.
    const Case cases[] = {
        {five, nullptr, 5},
        {five, "end", 2},
        {five, "end  ", 2},
        {five, "  end", 5},  // leading blanks of the stop text take part
        {five, "ENDING", 5},
        {five, "line", 0},
        {write_file("empty.txt", ""), nullptr, 0},
        {write_file("no_final_end.txt", "a\nb"), nullptr, 2},
        {write_file("crlf.txt", "a\r\nEnd\r\n"), "end", 1},
        {(folder / "missing.txt").string(), nullptr, 0},
        {(folder / "missing.txt").string(), "end", 0},
        {folder.path().string(), nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.stop ? number_lines(c.file, c.stop) : number_lines(c.file), c.expected)
            << c.file << " stop " << (c.stop ? c.stop : "(none)");
}

TEST_F(FileNames, NumberLinesRewindsAFileHeldOpen) {
    const std::string file = write_file("held.txt", "one\ntwo\nthree\nfour\nfive\n");
    ASSERT_TRUE(open_unit(1, file, unit_mode::read_existing));
    std::string line;
    // Four of the five lines are consumed, so a count from the current position would give 1
    // instead of 5.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(read_unit_line(1, line), 0);
    EXPECT_EQ(line, "four");
    EXPECT_EQ(number_lines(file), 5);
    // The count leaves the unit at its first line and not where the caller had stopped; a caller
    // in the middle of a file loses its place.
    EXPECT_EQ(read_unit_line(1, line), 0);
    EXPECT_EQ(line, "one");
    EXPECT_EQ(number_lines(file, "three"), 2);
    EXPECT_EQ(read_unit_line(1, line), 0);
    EXPECT_EQ(line, "one");
}

TEST_F(FileNames, ReadingLinesLoadsTheFirstLines) {
    const std::string file = write_file("data.txt", "alpha\n  beta\ngamma\n");
    EXPECT_EQ(reading_lines(file, 2), (std::vector<std::string>{"alpha", "  beta"}));
    EXPECT_FALSE(err_string);
    // A count of zero or less gives an empty list and is not an error.
    EXPECT_TRUE(reading_lines(file, 0).empty());
    EXPECT_TRUE(reading_lines(file, -3).empty());
    EXPECT_FALSE(err_string);

    ASSERT_TRUE(open_unit(2, file, unit_mode::read_existing));  // read from its start, left after
    std::string line;
    ASSERT_EQ(read_unit_line(2, line), 0);
    // One line was already consumed, yet the result starts with "alpha" again.
    EXPECT_EQ(reading_lines(file, 2), (std::vector<std::string>{"alpha", "  beta"}));
    ASSERT_EQ(read_unit_line(2, line), 0);
    // Unlike number_lines, reading_lines does not rewind at the end: the unit stands behind the
    // two lines that were loaded, so the third comes next.
    EXPECT_EQ(line, "gamma");
}

TEST_F(FileNames, ReadingLinesReportsMissingAndShortFiles) {
    const std::string missing = (folder / "nothing.dat").string();
    // The list has the requested length even on failure, filled up with empty texts, so its size
    // does not tell whether the reading succeeded; err_string does. Trailing blanks of the name
    // are cut, in the message too.
    EXPECT_EQ(reading_lines(missing + "   ", 2), (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(err_string);
    EXPECT_EQ(err_string_mess, "The file" + missing + " does not exist ");

    const std::string file = write_file("short.txt", "one\ntwo\n");
    EXPECT_EQ(reading_lines(file, 4), (std::vector<std::string>{"one", "two", "", ""}));
    EXPECT_TRUE(err_string);
    EXPECT_EQ(err_string_mess, "Only 2 of 4 lines could be read from the file " + file);

    // A folder can be opened but gives no line, so it is reported as a short file and not as a
    // missing one.
    EXPECT_EQ(reading_lines(folder.path().string(), 1), (std::vector<std::string>{""}));
    EXPECT_EQ(err_string_mess, "Only 0 of 1 lines could be read from the file " + folder.path().string());

    ASSERT_TRUE(open_unit(2, file, unit_mode::read_existing));  // short through a unit: left at its end
    reading_lines(file, 3);
    EXPECT_TRUE(err_string);
    std::string line;
    EXPECT_EQ(read_unit_line(2, line), iostat_end);
}

}  // namespace
