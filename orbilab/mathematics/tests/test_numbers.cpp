// Numbers in text. Expected values are the documented examples and the
// cases below worked by hand, and for the single-precision roundings of
// getnum the table that tools/make_numbers_reference.py made with exact
// fractions and numpy (data/getnum_reference.txt); the fixed-notation fields
// of data/fixed_field_reference.txt are exact fractions rounded by
// tools/make_fixed_field_reference.py.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/numbers.hpp"
#include "orbilab/mathematics/text_words.hpp"

using namespace zorb_string_utilities;

namespace {

// What a reader gave: the reals, their integer parts or uncertainties, the count.
template <class Second>
struct Reading {
    // Filled by the reader in parallel: second[i] belongs to reals[i].
    std::vector<float> reals;
    std::vector<Second> second;
    // No reader can return -1, so a count left unset differs even from the 0 of an empty line.
    int count = -1;
};

// Second is named by the caller and Reader is deduced, which lets getnum and getnum_std share this
// wrapper although their second lists differ in type.
template <class Second, class Reader>
Reading<Second> read(std::string_view line, Reader reader) {
    Reading<Second> r;
    reader(line, r.reals, r.second, r.count);
    return r;
}

Reading<int> read_numbers(std::string_view line) { return read<int>(line, getnum); }
Reading<float> read_with_uncertainty(std::string_view line) { return read<float>(line, getnum_std); }

// Covers words that are accepted, including ones with no digits at all, and lines without words.
TEST(Numbers, GetnumReadsEveryWord) {
    struct Case {
        const char* line;
        std::vector<float> reals;
        std::vector<int> ints;
    };
    // The integer comes from the mantissa before the exponent is applied, cut toward zero: 1.5E+3
    // gives 1500 and 1, -2.7 gives -2. A lone sign, point or exponent reads as 0, and an exponent
    // letter without digits changes nothing, so 5E is 5.
    const Case cases[] = {
        {"  1 2.5   -3 ", {1, 2.5f, -3}, {1, 2, -3}},
        {"1.5e-3 1.5E-3", {1.5e-3f, 1.5e-3f}, {1, 1}},
        {"1.5E+3 2.5E1 1E3", {1500, 25, 1000}, {1, 2, 1}},
        {"- . E5 5E", {0, 0, 0, 5}, {0, 0, 0, 5}},
        {"-2.7 -0.5", {-2.7f, -0.5f}, {-2, 0}},
        {"12.5 0.25 -.5", {12.5f, 0.25f, -0.5f}, {12, 0, 0}},
        {"", {}, {}},
        {"      ", {}, {}},
    };
    for (const Case& c : cases) {
        const auto n = read_numbers(c.line);
        // The flag is not cleared beforehand, because the reader itself clears it at the start of
        // a good line.
        EXPECT_FALSE(err_string) << c.line;
        EXPECT_EQ(n.count, static_cast<int>(c.reals.size())) << c.line;
        // Must hold before the loop below indexes both lists.
        ASSERT_EQ(n.reals.size(), c.reals.size()) << c.line;
        for (std::size_t i = 0; i < c.reals.size(); ++i) EXPECT_FLOAT_EQ(n.reals[i], c.reals[i]) << c.line;
        EXPECT_EQ(n.second, c.ints) << c.line;
    }
}

// Going from decimal to double and then to float rounds twice and can end one unit off when the
// double lands on a tie between two floats. The table holds the correctly rounded bits.
TEST(Numbers, GetnumRoundsOnceToSinglePrecision) {
    std::ifstream file(TEST_DATA_DIR "/getnum_reference.txt");
    ASSERT_TRUE(file) << "missing getnum_reference.txt";
    std::string line;
    int checked = 0;
    while (std::getline(file, line)) {
        // Blank lines and lines starting with # carry no case.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string word;
        std::uint32_t bits = 0;
        int integer = 0;
        // Each line holds the word, the bits of the float in hexadecimal and the integer part. The
        // base stays set on the stream, so std::dec is needed before the last field.
        fields >> word >> std::hex >> bits >> std::dec >> integer;
        const auto n = read_numbers(word);
        ASSERT_EQ(n.count, 1) << word;
        // Comparing bits admits no difference at all, not even in the last place or the sign of
        // zero.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(n.reals[0]), bits) << word;
        EXPECT_EQ(n.second[0], integer) << word;
        ++checked;
    }
    // Guards against a truncated table, with which the loop would pass without testing anything.
    EXPECT_GT(checked, 20);
}

// The digits after the second point carry on as decimals of the first, so 1.2.3 reads as 1.23.
TEST(Numbers, GetnumSecondPointIsIgnored) {
    const auto n = read_numbers("1.2.3");
    ASSERT_EQ(n.count, 1);
    EXPECT_FLOAT_EQ(n.reals[0], 1.23f);
}

// Numbers before the bad word are kept, and the bad word and all after it are dropped.
TEST(Numbers, GetnumStopsAtTheFirstWordThatIsNotANumber) {
    const std::string bad_character = "The variable cannot be computed as a number in GETNUM";
    const std::string bad_digit = "Limits of digit variable exceeded in GETNUM";
    struct Case {
        const char* line;
        std::string message;
        int count;
    };
    // A minus in the wrong place is reported as a digit error, a plus as a bad character, even at
    // the start of a word; after E a single sign of either kind is fine. A tab does not separate
    // words: 2 and 3 around it form one bad word, leaving a count of 1.
    const Case cases[] = {
        {"+1.5", bad_character, 0},      {"4 x 5", bad_character, 1},     {"1 2\t3", bad_character, 1},
        {"14 P", bad_character, 1},      {"1-2", bad_digit, 0},           {"--5", bad_digit, 0},
        {"7 1E2.5", bad_digit, 1},       {"1E+-3", bad_digit, 0},         {"1E5E3", bad_digit, 0},
        {"1+2", bad_character, 0},
    };
    for (const Case& c : cases) {
        const auto n = read_numbers(c.line);
        EXPECT_TRUE(err_string) << c.line;
        EXPECT_EQ(err_string_mess, c.message) << c.line;
        EXPECT_EQ(n.count, c.count) << c.line;
        EXPECT_EQ(static_cast<int>(n.reals.size()), c.count) << c.line;
    }
    // A good line after the failures shows that the reader lowers the flag again.
    read_numbers("1");
    EXPECT_FALSE(err_string);
}

// Worked by hand: the integer part of the mantissa beyond -2^31 .. 2^31 - 1 is
// held at the nearer end and named; the real and the words after it are read.
TEST(Numbers, GetnumHoldsAnIntegerPartBeyond32BitsAtTheEndOfTheRange) {
    struct Case {
        const char* line;
        std::vector<float> reals;
        std::vector<int> ints;
        const char* word;  // the word named, none when every integer part fits
    };
    // The range is not symmetric: 2147483648 is one too many, while -2147483648 still fits.
    constexpr int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    // What counts is the mantissa, not the value. 12345678901.5E-10 is about 1.23 but its mantissa
    // is too large, whereas 4.2949672961E9 exceeds the range as a value and has the harmless
    // integer part 4.
    const Case cases[] = {
        {"99999999999", {99999999999.0f}, {top}, "99999999999"},
        {"2147483648", {2147483648.0f}, {top}, "2147483648"},
        {"-2147483649", {-2147483649.0f}, {bottom}, "-2147483649"},
        {"1 2147483648 -3", {1, 2147483648.0f, -3}, {1, top, -3}, "2147483648"},
        {"12345678901.5E-10 7", {1.23456789015f, 7}, {top, 7}, "12345678901.5E-10"},
        {"2147483647 -2147483648", {2147483647.0f, -2147483648.0f}, {top, bottom}, nullptr},
        {"4.2949672961E9", {4294967296.1f}, {4}, nullptr},
    };
    for (const Case& c : cases) {
        const auto n = read_numbers(c.line);
        // Unlike a malformed word, this error does not end the reading: the flag is up and yet the
        // lists below are complete.
        EXPECT_EQ(err_string, c.word != nullptr) << c.line;
        if (c.word != nullptr) {
            EXPECT_EQ(err_string_mess, std::string("The integer part of ") + c.word +
                                           " lies beyond the 32-bit range in GETNUM")
                << c.line;
        }
        EXPECT_EQ(n.count, static_cast<int>(c.reals.size())) << c.line;
        ASSERT_EQ(n.reals.size(), c.reals.size()) << c.line;
        for (std::size_t i = 0; i < c.reals.size(); ++i) EXPECT_FLOAT_EQ(n.reals[i], c.reals[i]) << c.line;
        EXPECT_EQ(n.second, c.ints) << c.line;
    }
}

// A line with more words than any fixed array once held.
TEST(Numbers, GetnumKeepsEveryNumberOfALongLine) {
    std::string line;
    // Word i is the number i, so a lost or repeated word would shift the later entries.
    for (int i = 0; i < 5000; ++i) line += std::to_string(i) + " ";
    const auto n = read_numbers(line);
    EXPECT_FALSE(err_string);
    ASSERT_EQ(n.count, 5000);
    EXPECT_EQ(n.second[4999], 4999);
    EXPECT_FLOAT_EQ(n.reals[1234], 1234.0f);
}

// Worked by hand: zero stays zero whatever the exponent; the largest
// single-precision number 3.4028235E38 = (2 - 2^-23) 2^127 reads as itself;
// a value below half the smallest subnormal, 2^-150 = 7.0e-46, reads as 0.
TEST(Numbers, GetnumReadsZeroAndTheEndsOfTheSinglePrecisionRange) {
    constexpr float largest = std::numeric_limits<float>::max();
    struct Case {
        const char* word;
        float real;
        int integer;
    };
    // An exponent too long for a 32-bit integer must still be taken as very negative and give 0.
    // The last word, 1E-45, lies above half the smallest subnormal and therefore rounds up to it
    // rather than down to 0.
    const Case cases[] = {
        {"0E50", 0, 0},
        {"0.0E99", 0, 0},
        {"-0E5", -0.0f, 0},
        {"0E99999", 0, 0},
        {"1E38", 1e38f, 1},
        {"3.4028235E38", largest, 3},
        {"-3.4028235E38", -largest, -3},
        {"1E-50", 0, 1},
        {"1E-99999999999999", 0, 1},
        {"1E-45", std::numeric_limits<float>::denorm_min(), 1},  // 2^-149 = 1.4e-45
    };
    for (const Case& c : cases) {
        const auto n = read_numbers(c.word);
        EXPECT_FALSE(err_string) << c.word;
        ASSERT_EQ(n.count, 1) << c.word;
        EXPECT_EQ(n.reals[0], c.real) << c.word;
        // -0 and 0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(n.reals[0]), std::signbit(c.real)) << c.word;
        EXPECT_EQ(n.second[0], c.integer) << c.word;
    }
}

// Above the largest single-precision number by more than half its last
// place (3.40282357E38) a value does not round to a finite one.
TEST(Numbers, GetnumStopsAtAValueBeyondSinglePrecision) {
    // Written out without an exponent. Its integer part also exceeds 32 bits, but the message
    // expected is the one for the real.
    const std::string ten_to_41 = "1" + std::string(41, '0');
    struct Case {
        std::string line, word;
        int count;
    };
    // 3.4028236E38 is just above the limit of 3.40282357E38, so the 2 before it is kept and the 5
    // after it is not read. In the last line the first word underflows to 0 and counts as read;
    // the second stops the reading.
    const Case cases[] = {
        {ten_to_41, ten_to_41, 0},
        {"3.5E38", "3.5E38", 0},
        {"2 3.4028236E38 5", "3.4028236E38", 1},
        {"-1E39", "-1E39", 0},
        {"1E-99999999999999 1E99999999999999", "1E99999999999999", 1},
    };
    for (const Case& c : cases) {
        const auto n = read_numbers(c.line);
        EXPECT_TRUE(err_string) << c.line;
        // The word is quoted as it was written, not as a converted value.
        EXPECT_EQ(err_string_mess, "The number " + c.word + " lies beyond the single-precision range in GETNUM")
            << c.line;
        EXPECT_EQ(n.count, c.count) << c.line;
        EXPECT_EQ(static_cast<int>(n.reals.size()), c.count) << c.line;
    }
}

// Covers uncertainties with and without exponents, words that have none, and comments.
TEST(Numbers, GetnumStdReadsUncertainties) {
    struct Case {
        const char* line;
        std::vector<float> values, sigmas;
    };
    // The figure in parentheses counts in the last written decimal: 1.234(5) is 5·0.001 and
    // -0.5(12) is 12·0.1 = 1.2. A word without parentheses gets 0, text straight after the closing
    // one is skipped, and ! or # ends the line. A line with just a comment gives no numbers and no
    // error, unlike a blank one.
    const Case cases[] = {
        {"1.234(5)", {1.234f}, {0.005f}},
        {"12(3)", {12}, {3}},
        {"5.(2)", {5}, {2}},
        // The uncertainty counts in units of the mantissa's last digit times
        // 10^exponent: 0.01 * 10^2 = 1, 0.1 * 10^2 = 10, 1 * 10^2, 0.1 * 10^-2.
        {"1.50E2(3)", {150}, {3}},
        {"1.5E2(3)", {150}, {30}},
        {"12E2(3)", {1200}, {300}},
        {"1.5E-2(3)", {0.015f}, {0.003f}},
        {"0E5(2)", {0}, {2e5f}},
        {"1.5 2.25(3) ! comment", {1.5f, 2.25f}, {0, 0.03f}},
        {"  -0.5(12)xyz 7 # note", {-0.5f, 7}, {1.2f, 0}},
        {"! only a comment", {}, {}},
    };
    for (const Case& c : cases) {
        const auto w = read_with_uncertainty(c.line);
        EXPECT_FALSE(err_string) << c.line;
        ASSERT_EQ(w.count, static_cast<int>(c.values.size())) << c.line;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_FLOAT_EQ(w.reals[i], c.values[i]) << c.line;
            EXPECT_FLOAT_EQ(w.second[i], c.sigmas[i]) << c.line;
        }
    }
}

// Shows what survives each kind of failure, which depends on whether the value or its uncertainty
// is at fault.
TEST(Numbers, GetnumStdReportsMalformedNumbers) {
    struct Case {
        const char* line;
        const char* message;
        std::vector<float> values;
    };
    // Unbalanced parentheses, or a value that cannot be read, drop the word. If just the content
    // of the parentheses is bad, the value has already been stored and stays: 1.5(x) leaves 1.5.
    // For 1E38(5) the uncertainty would be 5·10^38, above the largest float of about 3.4·10^38.
    const Case cases[] = {
        {"   ", "Blank line", {}},
        {"", "Blank line", {}},
        {"1 2(3", "Wrong format using Standard values", {1}},
        {"2)3(", "Wrong format using Standard values", {}},
        {"4 5)", "Wrong format using Standard values", {4}},
        {"1 a", "Bad format", {1}},
        {"(5)", "Bad format", {}},
        {"1.5(x) 2", "Bad format", {1.5f}},
        {"1.5() 2", "Bad format", {1.5f}},
        {"3.5E38(1)", "Bad format", {}},
        {"2 1.5(-3) 4", "The standard uncertainty of 1.5(-3) is negative", {2, 1.5f}},
        {"1E38(5)", "The standard uncertainty of 1E38(5) lies beyond the single-precision range", {1e38f}},
    };
    for (const Case& c : cases) {
        const auto w = read_with_uncertainty(c.line);
        EXPECT_TRUE(err_string) << c.line;
        EXPECT_EQ(err_string_mess, c.message) << c.line;
        EXPECT_EQ(w.reals, c.values) << c.line;
        EXPECT_EQ(w.count, static_cast<int>(c.values.size())) << c.line;
        // A value kept with a bad uncertainty gets 0, so both lists stay equally long.
        EXPECT_EQ(w.second, std::vector<float>(c.values.size(), 0.0f)) << c.line;
    }
}

// The uncertainty decides how many decimals of the value are written.
TEST(Numbers, SetnumStdWritesValueAndUncertainty) {
    struct Case {
        float value, sigma;
        const char* text;
    };
    // Below one, two digits are kept while they are under 20, otherwise one: 0.015 gives (15) and
    // 0.05 gives (5). 0.0199 rounds to 20 in that last place and so becomes (2) with one decimal
    // fewer. A zero value, or an uncertainty that is zero or tiny beside the value, gives the
    // plain number. The first column is a minus or a blank.
    const Case cases[] = {
        {1.23456f, 0.0012f, " 1.2346(12)"}, {-1.23456f, 0.0012f, "-1.2346(12)"}, {1.23456f, 0.05f, " 1.23(5)"},
        {1.23456f, 0.015f, " 1.235(15)"},   {1.2f, 0.0199f, " 1.20(2)"},         {5.0f, 3.0f, " 5(3)"},
        {2.0f, 0.0f, " 2.00000"},           {0.0f, 0.1f, " 0.00000"},            {123.0f, 25.0f, " 123(25)"},
        {1.5f, 1.0e-9f, " 1.50000"},        {12.5f, 1.0e-6f, " 12.50000"},       {-7.0f, 1.0e-7f, "-7.00000"},
    };
    // setnum_std does not lower the flag itself, so it has to be down before the loop.
    init_err_string();
    for (const Case& c : cases) {
        EXPECT_EQ(setnum_std(c.value, c.sigma), c.text) << c.value << " " << c.sigma;
        EXPECT_FALSE(err_string);
    }
}

// 12345678 is below 2^24 and thus exact in single precision, so the text must read back to the
// same float; std::stof skips the leading blank.
TEST(Numbers, SetnumStdLargeValueWithNegligibleUncertaintyReadsBack) {
    const std::string text = setnum_std(12345678.0f, 1.0f);
    EXPECT_EQ(text.front(), ' ');
    EXPECT_EQ(std::stof(text), 12345678.0f);
}

// The refusal is an empty text plus the flag, so callers can test either.
TEST(Numbers, SetnumStdRefusesANegativeUncertainty) {
    init_err_string();
    EXPECT_EQ(setnum_std(1.0f, -0.1f), "");
    EXPECT_TRUE(err_string);
    EXPECT_EQ(err_string_mess, "A negative standard deviation was passed on SetNum_Std procedure!");
    setnum_std(1.0f, 0.1f);  // does not clear the flag
    EXPECT_TRUE(err_string);
    // Lowered by hand, since a raised flag would otherwise reach later tests.
    init_err_string();
}

// No layout is fixed for these inputs; the call must return, and with some text.
TEST(Numbers, SetnumStdSurvivesNonFiniteUncertainty) {
    EXPECT_FALSE(setnum_std(1.0f, std::numeric_limits<float>::infinity()).empty());
    EXPECT_FALSE(setnum_std(1.0f, std::numeric_limits<float>::quiet_NaN()).empty());
}

// Each result fills exactly w characters, whichever layout is chosen.
TEST(Numbers, RformatChoosesFixedOrExponentLayout) {
    struct Case {
        float value;
        int w;
        const char* text;
    };
    // Fixed notation is used while the integer digits, the point and any sign fit: 9999999. takes
    // all eight places, and 1.2345678e7 needs nine and goes to an exponent. There a minus costs a
    // digit, 0.12E+08 against -0.1E+08, and at w = 6 none is left. At w = 5 the exponent form does
    // not fit either, which gives stars.
    const Case cases[] = {
        {1.5f, 8, " 1.50000"},     {-1.5f, 8, " -1.5000"},   {123.456f, 8, " 123.456"},
        {1.2345678e7f, 8, "0.12E+08"}, {-1.2345678e7f, 8, "-0.1E+08"}, {0.0f, 8, " 0.00000"},
        {-0.0005f, 8, "-0.00050"}, {1.0e-5f, 8, " 0.00001"}, {9999999.0f, 8, "9999999."},
        {42.0f, 4, " 42."},        {3.0e5f, 6, "0.E+06"},    {-5.0f, 10, " -5.000000"},
        {30000.0f, 6, "30000."},  {1.0e6f, 5, "*****"},
    };
    for (const Case& c : cases) EXPECT_EQ(rformat(c.value, c.w), c.text) << c.value << " w=" << c.w;
}

TEST(Numbers, RformatNonFiniteAndOutOfRangeWidths) {
    EXPECT_EQ(rformat(std::numeric_limits<float>::quiet_NaN(), 8), "     NaN");
    EXPECT_EQ(rformat(std::numeric_limits<float>::infinity(), 8), "     INF");
    // The sign of an infinity is not written.
    EXPECT_EQ(rformat(-std::numeric_limits<float>::infinity(), 5), "  INF");
    // Widths are held to the range 4 to 10, so 1 acts as 4 and 99 as 10.
    EXPECT_EQ(rformat(1.5f, 1), rformat(1.5f, 4));
    EXPECT_EQ(rformat(1.5f, 99), rformat(1.5f, 10));
}

// Covers right alignment, fields that are too narrow, and signs of values that round to zero.
TEST(NumberFields, FortranStyleEdits) {
    struct Case {
        std::string text, expected;
    };
    // The zero before the point is dropped when the width is short by one, so -0.5 in four places
    // is -.50; if that is not enough the field is stars. Exponent mantissas lie between 0.1 and 1:
    // 9.99 is 0.999E+01, rounds to 1.00 at two decimals and is rescaled to 0.10E+02. In
    // fixed_fields each value gets its own width, so 1000 turns to stars without disturbing its
    // neighbours.
    const Case cases[] = {
        {fixed_field(1.23456, 8, 4), "  1.2346"},  {fixed_field(-0.5, 4, 2), "-.50"},
        {fixed_field(0.5, 3, 2), ".50"},           {fixed_field(5.0, 4, 0), "  5."},
        {fixed_field(1000.0, 7, 3), "*******"},    {fixed_field(-99.9999, 8, 4), "-99.9999"},
        {fixed_field(std::nan(""), 5, 2), "  NaN"}, {exponent_field(0.0, 9, 3), "0.000E+00"},
        {exponent_field(9.99, 8, 2), "0.10E+02"},  {exponent_field(1.5e-7, 9, 3), "0.150E-06"},
        {exponent_field(-2.0, 8, 2), "-.20E+01"},  {integer_field(-100, 3), "***"},
        {integer_field(42, 4), "  42"},
        // A value that rounds to zero is zero, without a sign.
        {fixed_field(-0.00004, 8, 4), "  0.0000"}, {fixed_field(-0.0, 5, 1), "  0.0"},
        {fixed_field(-0.4, 3, 0), " 0."},          {fixed_field(-0.00005, 8, 4), " -0.0001"},
        {fixed_fields(std::array{1.5f, -0.00001f, 1000.0f}, 8, 4), "  1.5000  0.0000********"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

// The appending forms add the field behind what the text holds (edits by hand).
TEST(NumberFields, AppendedFieldsFollowTheText) {
    // Fields are joined without a separator, so a full one touches the next: 1234 needs four
    // places, becomes three stars and follows -1 directly.
    std::string line = "BASR";
    append_integer_field(line, -1, 3);
    append_integer_field(line, 1234, 3);
    append_fixed_field(line, 0.70710678, 8, 4);
    append_fixed_field(line, -0.5, 4, 2);
    append_fixed_field(line, std::nan(""), 4, 1);
    EXPECT_EQ(line, "BASR -1***  0.7071-.50 NaN");
}

// Kept fields are those fixed_field makes, for the first values and for those
// past the kept ones alike (edits by hand for the first line).
TEST(NumberFields, RepeatedFieldsAreTheFixedFields) {
    // One object serves both parts of the test, so the second part starts with fields already kept
    // from the first.
    Repeated_Fields fields(5, 1);
    std::string line;
    // Repeats 1.5 and -1 to draw on kept fields, and puts -0 before 0 because both must come out
    // unsigned.
    for (const float v : {1.5f, -1.0f, 1.5f, -0.0f, 0.0f, -1.0f}) fields.append(line, v);
    EXPECT_EQ(line, "  1.5 -1.0  1.5  0.0  0.0 -1.0");
    std::string expected;
    line.clear();
    // The second round asks for the same hundred values again, when some are kept and others may
    // not be.
    for (int round = 0; round < 2; ++round)
        for (int n = 0; n < 100; ++n) {
            // Runs from -12.5 to 12.25 in quarters. The lowest value fills all five places, and
            // quarters such as 0.25 are exact ties at one decimal.
            const float v = 0.25f * static_cast<float>(n - 50);
            fields.append(line, v);
            expected += fixed_field(v, 5, 1);
        }
    EXPECT_EQ(line, expected);
}

// Ties at every precision, single-precision values, widths that fit, are
// tight or are too narrow.
TEST(NumberFields, FixedFieldsRoundTheExactValueTiesToEven) {
    // Each line holds the bits of a double, the width, the decimals and the expected field between
    // bars.
    std::ifstream file(TEST_DATA_DIR "/fixed_field_reference.txt");
    ASSERT_TRUE(file) << "missing fixed_field_reference.txt";
    std::string line;
    int checked = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        // Reading the value as bits keeps decimal parsing out of the test, so the double is
        // exactly the one the table was made for.
        std::uint64_t bits = 0;
        int width = 0, decimals = 0;
        fields >> std::hex >> bits >> std::dec >> width >> decimals;
        // The field is cut out between the first and last bar because stream extraction would skip
        // its leading blanks, which are part of the result.
        const std::size_t bar = line.find('|');
        const std::string expected = line.substr(bar + 1, line.rfind('|') - bar - 1);
        EXPECT_EQ(fixed_field(std::bit_cast<double>(bits), width, decimals), expected) << line;
        ++checked;
    }
    // A short or empty table would otherwise pass unnoticed.
    EXPECT_GT(checked, 2000);
}

}  // namespace
