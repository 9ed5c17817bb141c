#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "expect_raises.hpp"
#include "velinor/model/number_texts.hpp"
#include "velinor/model/strict_numbers.hpp"

namespace velinor {
namespace {

TEST(NumberTexts, ParseIntReadsTheWholeText) {
    // The documented cases (12, 12a, empty) plus hand-made ones.
    struct Case { const char* text; int value; };
    const std::vector<Case> cases = {
        {"12", 12}, {"12a", -999}, {"", -999}, {"   -7", -7}, {"+5", 5}, {"12 ", -999},
        {"1.0", -999}, {" ", -999}, {"99999999999", -999}, {"+-5", -999},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberTexts, ParseRealReadsTheWholeText) {
    struct Case { const char* text; double value; };
    const std::vector<Case> cases = {
        {"1.5E-3", 0.0015}, {"  -2.25", -2.25}, {".5", 0.5}, {"3", 3.0}, {"1.5x", -999},
        {"", -999}, {"nan", -999}, {"inf", -999}, {"1e999", -999}, {"1.5 2", -999},
        {"12.", 12.0}, {"-.5", -0.5}, {"1.5e+03", 1500.0}, {"0x10", -999}, {"1,5", -999}, {".", -999},
        // Fortran's forms and fields are no numbers: D exponents, exponents without E, overflows.
        {"1.0D+02", -999}, {"1.234-05", -999}, {"********", -999}, {"+1.5", 1.5}, {"\t1.5", -999},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseReal(c.text), c.value) << '"' << c.text << '"';
    EXPECT_FALSE(TryParseReal("abc").has_value());
    EXPECT_EQ(TryParseReal("-999").value_or(0), -999.0);  // a real -999 stays readable
    EXPECT_EQ(TryParseInt(" 42").value_or(0), 42);
    double real = 7;
    EXPECT_TRUE(TryParseReal(" 2.5", real));
    EXPECT_EQ(real, 2.5);
    EXPECT_FALSE(TryParseReal("2.5 ", real));
    int integer = 7;
    EXPECT_TRUE(TryParseInt("+3", integer));
    EXPECT_EQ(integer, 3);
    EXPECT_FALSE(TryParseInt("3.0", integer));
}

// The readers' strict reading: the words of their lines are read in line,
// any other text as ParseReal reads it, and a text that is no number raises
// an error naming it. Values worked out by hand.
TEST(NumberTexts, StrictRealReadsAsParseRealOrNamesTheText) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"2.5", 2.5}, {"-0.00123", -0.00123}, {"1.5E-3", 0.0015}, {"12.", 12.0}, {".5", 0.5},
        {"  -2.25", -2.25}, {"+1.5", 1.5},  // what the words of a split line never hold
        {"", {}}, {" ", {}}, {"1.5x", {}}, {"2.5 ", {}}, {"1.5 2", {}}, {"\t1.5", {}}, {"+-5", {}},
        {"nan", {}}, {"inf", {}}, {"-inf", {}}, {"1e999", {}}, {"0x10", {}}, {"1,5", {}}, {"********", {}},
    };
    for (const auto& c : cases) {
        if (c.value) {
            EXPECT_EQ(StrictReal(c.text), *c.value) << '"' << c.text << '"';
        } else {
            testing::ExpectRaises([&] { StrictReal(c.text); },
                                  std::string("'") + c.text + "' is not a valid floating point value");
        }
    }
    EXPECT_TRUE(std::signbit(StrictReal("-0.0")));
}

TEST(NumberTexts, DecimalsOfText) {
    EXPECT_EQ(DecimalsOfText("1.2345"), 4);
    EXPECT_EQ(DecimalsOfText("12"), 2);
    EXPECT_EQ(DecimalsOfText("3."), 0);
    EXPECT_EQ(DecimalsOfText(""), 0);
}

// Texts of the real summaries, listings and control files: the decimals are
// counted by hand, and a text is written again with the same digits.
TEST(NumberTexts, ReadRealKeepsTheDigitsOfItsText) {
    struct Case { const char* text; double value; int decimals; const char* written; };
    const Case cases[] = {
        {"0.65549", 0.65549, 5, "0.65549"},   {"  11.80", 11.8, 2, "11.80"},
        {"241.", 241, 0, "241"},              {"0.122E+04", 1220, -1, "1220"},
        {"0.448E+06", 448000, -3, "448000"},  {"0.4085685E-02", 0.004085685, 9, "0.004085685"},
        {"-0.08797", -0.08797, 5, "-0.08797"}, {"35.5", 35.5, 1, "35.5"},
        {"5.0E-01", 0.5, 2, "0.50"},          {"12", 12, 0, "12"},
    };
    for (const Case& c : cases) {
        const TReadReal x = ParseReadReal(c.text);
        EXPECT_DOUBLE_EQ(x.Value, c.value) << c.text;
        EXPECT_EQ(x.Decimals, c.decimals) << c.text;
        EXPECT_EQ(ReadRealText(x), c.written) << c.text;
    }
    EXPECT_EQ(ParseReadReal("****").Value, MissingReal);
    EXPECT_FALSE(ParseReadReal("****").HasDecimals());
    // A real that no text gave is written in its shortest form.
    EXPECT_EQ(ReadRealText(1.25), "1.25");
}

// Two files print one value when their texts differ by at most half a unit
// of the last digit of each; the limits are worked by hand.
TEST(NumberTexts, PrintedValuesAgreeWithinHalfAUnitOfEach) {
    struct Case { const char *a, *b; bool agree; };
    const Case cases[] = {
        {"0.65549", "0.655", true},            // 0.00049 <= 0.000005 + 0.0005
        {"0.20342", "0.21342", false},         // a coordinate edited after the run
        {"0.25000", "0.25001", true},          // 0.00001 = 0.000005 + 0.000005: the limit counts
        {"0.25000", "0.25002", false},
        {"0.25000", "0.250", true},            // trailing zeros are digits of the text
        {"0.25", "0.25600", false},            // 0.006 > 0.005 + 0.000005
        {"0.25", "0.25500", true},
        {"-0.455978", "-0.45598", true},
        {"1.2808", "1.480805635", false},
        {"0.4085685E-02", "0.0040857", true},  // 1.5E-8 <= 5E-10 + 5E-8
        {"0.4085685E-02", "0.0040860", false},
        {"0.122E+04", "1224.6", true},         // 4.6 <= 5 + 0.05
        {"0.122E+04", "1226", false},          // 6 > 5 + 0.5
        {"-13.5", "-13.54", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintedValuesAgree(ParseReadReal(c.a), ParseReadReal(c.b)), c.agree) << c.a << " " << c.b;
        EXPECT_EQ(PrintedValuesAgree(ParseReadReal(c.b), ParseReadReal(c.a)), c.agree) << c.b << " " << c.a;
    }
    EXPECT_DOUBLE_EQ(HalfUnitOfLastDigit(ParseReadReal("0.500")), 0.0005);
    EXPECT_DOUBLE_EQ(HalfUnitOfLastDigit(ParseReadReal("0.122E+04")), 5);
}

TEST(NumberTexts, ExtractCommTitle) {
    EXPECT_EQ(ExtractCommTitle("  COMM  My sample "), "My sample");
    EXPECT_EQ(ExtractCommTitle("\t Just a title  "), "Just a title");
    EXPECT_EQ(ExtractCommTitle("COMM"), "");
}

// L = 2 unless stated. Exact-value rows and the first four esd rows are the
// documented worked values; 3.0000(42) is the O amount of the composition
// example (esd sqrt(2) * 0.003); the other esd rows are hand-rounded.
TEST(NumberTexts, ValueErrorToStrWritesValueAndEsd) {
    struct Case { int decimals; bool noBlank, fraction; double value, error; int length; const char* text; };
    const std::vector<Case> cases = {
        {-1, false, false, 1.23456, 0.0034, 2, " 1.2346(34)"},
        {-1, false, false, 1.23456, 0.00345, 2, " 1.2346(34)"},
        {-1, false, false, 1.23456, 0.0996, 2, " 1.23(10)"},
        {-1, false, false, 12.3456, 2.256, 2, " 12.35(2.26)"},
        {2, true, false, 3.0, std::sqrt(2.0) * 0.003, 2, "3.0000(42)"},
        {-1, false, false, 12.3456, 1.5, 2, " 12.3(1.5)"},
        {-1, false, false, 12.3456, 2.05, 2, " 12.35(2.05)"},
        {-1, false, false, 12.3456, 1.0456, 2, " 12.35(1.05)"},
        {-1, false, false, 12.3456, 3.0, 2, " 12(3)"},
        {-1, false, false, 1234.5678, 120.0, 2, " 1235(120)"},
        {-1, false, false, 1.23456, 0.003, 2, " 1.235(3)"},
        {-1, false, false, 1.23456, 0.0034, 1, " 1.235(3)"},
        {-1, false, false, 1.23456, 0.00345, 3, " 1.23456(345)"},
        {-1, false, false, -0.5, 0.012, 2, "-0.500(12)"},
        {-1, false, false, 1.0, 0.996, 2, " 1.0(1.0)"},
        {-1, false, false, 12.0, 9.996, 2, " 12.00(10.00)"},
        {-1, false, false, 3.2, 0.00001, 2, " 3.20000(1)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueErrorToStr(c.decimals, c.noBlank, c.fraction, c.value, c.error, c.length), c.text)
            << c.value << " +- " << c.error;
}

TEST(NumberTexts, ValueErrorToStrWithoutUncertainty) {
    // Documented: 3/4 and three significant digits of 2/3; the composition's Fe2.
    EXPECT_EQ(ValueErrorToStr(-1, false, true, 0.75, 0), "3/4");
    EXPECT_EQ(ValueErrorToStr(3, false, false, 2.0 / 3.0, 0), " 0.667");
    EXPECT_EQ(ValueErrorToStr(2, true, false, 2.0, 0), "2");
    EXPECT_EQ(ValueErrorToStr(-1, false, false, 2.5, 0), " 2.5");
    EXPECT_EQ(ValueErrorToStr(-1, false, true, -1.0 / 3.0, 0), "-1/3");
    EXPECT_EQ(ValueErrorToStr(-1, false, true, 0.0, 0), "0");
    EXPECT_EQ(ValueErrorToStr(-1, false, true, 0.5, 0), " 0.5");
}

TEST(NumberTexts, ValueErrorToStrOfNonFiniteNumbersDoesNotFail) {
    EXPECT_FALSE(ValueErrorToStr(-1, false, false, 1.0, std::nan("")).empty());
    EXPECT_FALSE(ValueErrorToStr(-1, false, false, INFINITY, 0.5).empty());
}

TEST(NumberTexts, ErrorDigits) {
    EXPECT_EQ(ErrorDigits(0.0034), 34);  // documented
    EXPECT_EQ(ErrorDigits(2.5), 5);      // documented
    EXPECT_EQ(ErrorDigits(0.125), 125);
}

TEST(NumberTexts, ReadRealsSplitsAtBlanksAndMinusSigns) {
    EXPECT_EQ(ReadReals(3, "1.23-4.56 7.8"), (std::vector<double>{1.23, -4.56, 7.8}));  // documented
    EXPECT_EQ(ReadReals(3, " -1 2"), (std::vector<double>{-1, 2, -999}));
    EXPECT_TRUE(ReadReals(0, "1 2").empty());
}

TEST(NumberTexts, EsdAndScaleByDecimals) {
    EXPECT_DOUBLE_EQ(EsdFromText(" 1.2345 ", " 12 "), 0.0012);  // documented
    EXPECT_DOUBLE_EQ(EsdFromText("1.2345", "x"), -999.0);
    EXPECT_DOUBLE_EQ(ScaleByDecimals(34, 1.25), 0.34);  // 1.25 has 2 decimals
    EXPECT_TRUE(IsWithin(1.0, 1.5, 0.5));
    EXPECT_TRUE(IsWithin(2.0, 1.5, 0.5));
    EXPECT_FALSE(IsWithin(2.01, 1.5, 0.5));
}

}  // namespace
}  // namespace velinor
