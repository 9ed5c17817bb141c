// Key-value lines. Expected values are the documented examples (line
// numbers from 0 here), and further cases worked by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbilab/mathematics/key_values.hpp"
#include "orbilab/mathematics/text_words.hpp"

using namespace zorb_string_utilities;

namespace {

const std::vector<std::string> cell_lines = {"! cell 1 2 3", "  CELL 4.0 5.0 6.0 90 90 90"};

TEST(KeyValues, ReadKeyValueSkipsCommentLines) {
    int first = 0, count = -1;
    std::vector<float> reals;
    std::vector<int> ints;
    read_key_value(cell_lines, first, 1, "cell", reals, ints, count);
    EXPECT_FALSE(err_string);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(reals, (std::vector<float>{4, 5, 6, 90, 90, 90}));
    EXPECT_EQ(ints, (std::vector<int>{4, 5, 6, 90, 90, 90}));
    EXPECT_EQ(first, 1);

    const std::vector<std::string> hashed = {"# cell 1", "cell 2"};
    first = 0;
    read_key_value(hashed, first, 1, "cell", reals, ints, count, '#');
    EXPECT_EQ(first, 1);
    EXPECT_EQ(reals, (std::vector<float>{2}));
    first = 0;
    read_key_value(hashed, first, 1, "cell", reals, ints, count);
    EXPECT_EQ(first, 0);  // without '#' as comment character the first line counts
    EXPECT_EQ(reals, (std::vector<float>{1}));
}

TEST(KeyValues, ValueTextKeepsTheCaseOfTheLine) {
    const std::vector<std::string> lines = {"", "   ", "Title My Sample"};
    int first = 0;
    std::string value = "old";
    read_key_str(lines, first, 2, "TITLE", value);
    EXPECT_EQ(value, "My Sample");
    EXPECT_EQ(first, 2);

    // The numeric reader gives the value in lower case, and does not move
    // the line number when the value is no number.
    first = 0;
    std::string line_key;
    std::vector<float> reals;
    std::vector<int> ints;
    int count = -1;
    read_key_value(lines, first, 2, "title", reals, ints, count, ' ', &line_key);
    EXPECT_EQ(line_key, "my sample");
    EXPECT_TRUE(err_string);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, 0);
    init_err_string();
}

TEST(KeyValues, KeywordInsideALongerWord) {
    const std::vector<std::string> lines = {"xcell 3", "cellx 1", "a cell 2"};
    int first = 0;
    std::string value;
    read_key_str(lines, first, 2, "cell", value);
    EXPECT_EQ(value, "3");
    EXPECT_EQ(first, 0);
    first = 1;
    read_key_str(lines, first, 2, "cell ", value);  // a trailing blank takes part in the search
    EXPECT_EQ(value, "2");
    EXPECT_EQ(first, 2);
    first = 0;
    // Leading blanks become trailing ones: "xcell  " wants two blanks after the word.
    read_key_str(lines, first, 2, "  xcell", value);
    EXPECT_EQ(value, "");
    const std::vector<std::string> spaced = {"xcell  3"};
    read_key_str(spaced, first, 0, "  xcell", value);
    EXPECT_EQ(value, "3");
}

TEST(KeyValues, SearchRangeIsCutToTheLines) {
    const std::vector<std::string> lines = {"a 1", "b 2", "c 3"};
    std::string value;
    int first = 1;
    read_key_str(lines, first, 99, "c", value);
    EXPECT_EQ(value, "3");
    EXPECT_EQ(first, 2);
    first = 2;
    read_key_str(lines, first, 1, "c", value);  // first beyond last searches nothing
    EXPECT_EQ(value, "");
    EXPECT_EQ(first, 2);
    first = -5;  // a first line before the array starts at its beginning
    read_key_str(lines, first, 2, "a", value);
    EXPECT_EQ(value, "1");
    EXPECT_EQ(first, 0);
    first = 0;
    read_key_str({}, first, 10, "a", value);
    EXPECT_EQ(value, "");
    EXPECT_EQ(first, 0);
}

TEST(KeyValues, MissingKeywordLeavesLineNumberAndEmptiesOutputs) {
    int first = 0, count = -1;
    std::vector<float> reals = {7};
    std::vector<int> ints = {7};
    std::string line_key = "untouched";
    read_key_value(cell_lines, first, 1, "spgr", reals, ints, count, ' ', &line_key);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(reals.empty());
    EXPECT_TRUE(ints.empty());
    EXPECT_EQ(line_key, "untouched");
}

TEST(KeyValues, ReadKeyStrvalReadsNumbersWhenAsked) {
    const std::vector<std::string> lines = {"Scale 1.5 2 x"};
    int first = 0, count = -1;
    std::string value;
    std::vector<float> reals = {9};
    std::vector<int> ints = {9};
    read_key_strval(lines, first, 0, "scale", value, &reals, &ints, &count);
    EXPECT_EQ(value, "1.5 2 x");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, 2);  // the flag raised by "x" is left to the caller
    EXPECT_EQ(reals, (std::vector<float>{1.5f, 2}));
    EXPECT_TRUE(err_string);
    init_err_string();

    reals = {9};
    read_key_strval(lines, first, 0, "scale", value, &reals, nullptr, &count);
    EXPECT_EQ(reals, (std::vector<float>{9}));  // not all three outputs: no numbers read
    EXPECT_FALSE(err_string);
}

TEST(KeyValues, ReadKeyValuestdReadsUncertainties) {
    const std::vector<std::string> lines = {"zero 0.001(2) 5 ! comment", "bad 1(2"};
    int first = 0, count = -1;
    std::vector<float> values, sigmas;
    read_key_valuestd(lines, first, 1, "zero", values, sigmas, count);
    EXPECT_FALSE(err_string);
    EXPECT_EQ(first, 0);
    ASSERT_EQ(count, 2);
    EXPECT_FLOAT_EQ(values[0], 0.001f);
    EXPECT_FLOAT_EQ(sigmas[0], 0.002f);
    EXPECT_EQ(sigmas[1], 0.0f);

    read_key_valuestd(lines, first, 1, "bad", values, sigmas, count);
    EXPECT_TRUE(err_string);
    EXPECT_EQ(err_string_mess, "Wrong format using Standard values");
    EXPECT_EQ(first, 0);
    init_err_string();
}

}  // namespace
