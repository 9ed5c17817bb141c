/*
 * Pins down the number texts and the arithmetic of values that carry an error, and of the integer,
 * real, error and propagation-vector arrays. The text tests compare whole strings, so a leading
 * blank, a sign or a trailing zero counts as part of the result. The array tests check three
 * things together: the returned index, the items left behind, and what happens when the operands
 * differ in length. Inputs to the exact comparisons of real results are mostly halves, quarters
 * and whole numbers, which binary floating point holds without rounding.
 */
#include "velinor/model/values.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "velinor/model/errors.hpp"

using namespace velinor;

namespace {

// One row of the ToStr table: value and error build the TErrorDouble, and the next three fields
// are its arguments in the same order. The expected text includes the blank that stands in the
// place of a minus sign. Fractions have no such blank, and neither does a value that rounds from
// below to zero.
struct TToStrCase {
    double value, error;
    int decimals;
    bool fraction;
    int errorLength;
    const char* expected;
};

}  // namespace

// Worked values and edge cases of the value(esd) text; the ones for errors
// below 1e-4 are hand calculations with the digit count taken from the magnitude.
TEST(Values, ToStrWorkedValues) {
    // The error sets the digits: 0.0034 with length 2 is cut to 3 in the third decimal, giving
    // 1.235(3), while length 3 keeps 34 and gives 1.2346(34). An error of 0.0096 rounds up to 10
    // in the third decimal. Halves go to the even neighbour, so 1.5 and 2.5 both print 2. A
    // fraction appears only with a zero error, and its match tightens with the decimals: at four,
    // 0.3333 is 1/3 but 0.333 is not.
    const TToStrCase cases[] = {
        {1.23456, 0.0034, 2, false, 2, " 1.235(3)"},
        {-0.5, 0.012, 2, false, 2, "-0.50(1)"},
        {12.7, 2.4, 2, false, 2, " 13(2)"},
        {0.25, 0, 2, true, 2, "1/4"},
        {2.5, 0, -1, false, 2, " 2.5"},
        {1.23456, 0.0034, 2, false, 3, " 1.2346(34)"},
        {0.3333, 0, 4, true, 2, "1/3"},
        {0.333, 0, 4, true, 2, "0.3330"},
        {0.3336, 0, 4, true, 2, "0.3336"},
        {-0.75, 0, 2, true, 2, "-3/4"},
        {-0.6666, 0, 2, true, 2, "-2/3"},
        {0.2, 0, 2, true, 2, "1/5"},
        {-1, 0, 2, true, 2, "-1"},
        {0, 0, 2, true, 2, "0"},
        {0.25, 0.001, 2, true, 2, "0.250(1)"},
        {5, 0, -1, false, 2, " 5.0"},
        {120, 0, -1, false, 2, " 120.000"},
        {1.0, 0.0096, 2, false, 2, " 1.000(10)"},
        {1.5, 1, 2, false, 2, " 2(1)"},
        {2.5, 1, 2, false, 2, " 2(1)"},
        {-0.4, 1.2, 2, false, 2, "0(1)"},
        {3.2, 0.00001, 2, false, 2, " 3.20000(1)"},
        {3.2, 0.000034, 2, false, 3, " 3.200000(34)"},
        {1.23456, 0.0034, 2, false, 1, " 1.235(3)"},
    };
    for (const TToStrCase& c : cases)
        EXPECT_EQ(TErrorDouble(c.value, c.error).ToStr(c.decimals, c.fraction, c.errorLength), c.expected)
            << c.value << " +- " << c.error;
}

TEST(Values, ToStrOddInputStaysText) {
    // For NaN, huge numbers and a negative error length only the absence of an exception is
    // required; the text itself is left open. Decimals below -1 are different from -1: with -3 the
    // value 1.5 is rounded to a whole number.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NO_THROW(TErrorDouble(nan, 0.5).ToStr(2, false));
    EXPECT_NO_THROW(TErrorDouble(1e300, 1e299).ToStr(2, false));
    EXPECT_NO_THROW(TErrorDouble(1.0, 0.01).ToStr(2, false, -5));
    EXPECT_EQ(TErrorDouble(1.5, 0).ToStr(-3, false), " 2");
}

// Counts of the documents: 1.25 gives 2, 3 gives 1, 120 gives 3.
TEST(Values, DecimalsOfShortestText) {
    // Whole numbers give the length of their text, sign included, so -3 gives 2. This agrees with
    // ToStr at -1 decimals, where 5 prints as 5.0 and 120 as 120.000. The sum 0.1 + 0.2 counts as
    // 0.3, without its binary tail.
    const std::pair<double, int> cases[] = {
        {1.25, 2}, {3, 1}, {120, 3}, {0.0034, 4}, {0.0001, 4}, {-3, 2},
        {1e-5, 5}, {1.5e-5, 6}, {0.1 + 0.2, 1}, {0, 1}, {1e20, 4},
    };
    for (auto [value, decimals] : cases) EXPECT_EQ(DecimalsOf(value), decimals) << value;
}

TEST(Values, ToFixedStr) {
    // The first argument sets the decimals of the value and the second those of the error,
    // independently of each other. With -1 each number keeps just the digits it needs, and there
    // is no leading blank.
    EXPECT_EQ(TErrorDouble(1.25, 0.5).ToFixedStr(3, 2), "1.250(0.50)");
    EXPECT_EQ(TErrorDouble(1.25, 0.5).ToFixedStr(-1, -1), "1.25(0.5)");
}

TEST(Values, FormatWithPrintfText) {
    const TErrorDouble e(1.23456, 0.0034);
    EXPECT_EQ(e.FormatValue("%0.4f"), "1.2346");
    EXPECT_EQ(e.FormatError("x=%8.3f%%"), "x=   0.003%");
    // A format must hold exactly one conversion that takes one double. "%f %f" and "%*f" would
    // read a further argument, "%d" and "%s" one of another type, and even "%lf", which printf
    // accepts, is refused.
    for (const char* bad : {"%d", "%s", "%f %f", "no conversion", "%*f", "%lf", "%"})
        EXPECT_THROW(e.FormatValue(bad), EVelinorError) << bad;
    TAdvIntArray ints(std::vector<std::int32_t>{7, -2});
    // The width of three includes the sign, so -2 becomes "-02".
    EXPECT_EQ(ints.FormatItem(1, "%03d"), "-02");
    EXPECT_THROW(ints.FormatItem(0, "%0.6f"), EVelinorError);
}

TEST(Values, ErrorDoubleOperations) {
    // Assigning a plain number also resets the error to 0.
    TErrorDouble e = 2.0;
    EXPECT_EQ(e, TErrorDouble(2.0, 0));
    e = TErrorDouble::Create(2, 0.5);
    EXPECT_EQ(e.Scaled(2), TErrorDouble(4, 1));
    EXPECT_EQ(e.ErrorScaled(3), TErrorDouble(2, 1.5));
    EXPECT_TRUE(e.IsEqual({2, 0.5}));
    EXPECT_FALSE(e.IsEqual({2, 0.25}));
    // Both ends of the interval belong to it: 2 with error 0.5 covers 1.5 to 2.5.
    EXPECT_TRUE(In(1.5, e));
    EXPECT_TRUE(In(2.5, e));
    EXPECT_FALSE(In(2.5000001, e));
    e.Clear();
    EXPECT_EQ(e, TErrorDouble());
}

TEST(Values, AdvArrayAppendAndCount) {
    TAdvDoubleArray a(std::vector<double>{5, 6});
    // Append answers the index of the last item added, but an empty vector gives 0 even though the
    // last index is 1. A caller cannot take that 0 as a position.
    EXPECT_EQ(a.Append(TDoubleVector{}), 0);
    EXPECT_EQ(a.Count(), 2);
    EXPECT_EQ(a.Append(TDoubleVector{7, 8}), 3);
    EXPECT_EQ(a.Append(9.5), 4);
    EXPECT_EQ(a.ToStr(), "5.000000 6.000000 7.000000 8.000000 9.500000 ");
    // SetCount does not keep the old items: the five values are replaced by three zeros.
    a.SetCount(3);
    EXPECT_EQ(a.Items, (TDoubleVector{0, 0, 0}));
    a.Clear();
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(TAdvIntArray(TIntVector{1, -2}).ToStr(), "1 -2 ");
}

TEST(Values, IntegerOperatorsRoundHalvesToEven) {
    const TAdvIntArray a(TIntVector{1, 3, 5, -6});
    EXPECT_EQ((a + 1).Items, (TIntVector{2, 4, 6, -5}));
    EXPECT_EQ((a - 1).Items, (TIntVector{0, 2, 4, -7}));
    EXPECT_EQ((10 - a).Items, (TIntVector{9, 7, 5, 16}));
    EXPECT_EQ((a * 2).Items, (TIntVector{2, 6, 10, -12}));
    EXPECT_EQ((a / 2).Items, (TIntVector{0, 2, 2, -3}));  // 0.5, 1.5, 2.5, -3
    EXPECT_EQ((15 / a).Items, (TIntVector{15, 5, 3, -2}));  // 15, 5, 3, -2.5
    const TAdvIntArray b(TIntVector{10, 4});
    // With arrays of unequal length the result has the length of the left one, and items without a
    // partner pass through unchanged: 1 + 10 and 3 + 4, then 5 and -6 as they were. For b / a the
    // two surplus items of a are ignored.
    EXPECT_EQ((a + b).Items, (TIntVector{11, 7, 5, -6}));
    EXPECT_EQ((a - b).Items, (TIntVector{-9, -1, 5, -6}));
    EXPECT_EQ((a * b).Items, (TIntVector{10, 12, 5, -6}));
    EXPECT_EQ((b / a).Items, (TIntVector{10, 1}));  // 10, 1.333
}

TEST(Values, RealOperators) {
    const TAdvDoubleArray a(TDoubleVector{1, 2, 4, 8});
    EXPECT_EQ((a + 0.5).Items, (TDoubleVector{1.5, 2.5, 4.5, 8.5}));
    EXPECT_EQ((a + 1).Items, (TDoubleVector{2, 3, 5, 9}));
    EXPECT_EQ((1 - a).Items, (TDoubleVector{0, -1, -3, -7}));
    EXPECT_EQ((a / 4).Items, (TDoubleVector{0.25, 0.5, 1, 2}));
    EXPECT_EQ((2.0 / a).Items, (TDoubleVector{2, 1, 0.5, 0.25}));
    // A bare vector serves as the right operand too, under the same rule for missing partners.
    const TDoubleVector b{2, 2};
    EXPECT_EQ((a + b).Items, (TDoubleVector{3, 4, 4, 8}));
    EXPECT_EQ((a / b).Items, (TDoubleVector{0.5, 1, 4, 8}));
    EXPECT_EQ((a * b).Items, (TDoubleVector{2, 4, 4, 8}));
}

TEST(Values, ErrorArray) {
    TErrorArray a;
    EXPECT_EQ(a.Append(1.5, 0.1), 0);
    // Values appended without errors get the error 0, so both lists keep the same length.
    EXPECT_EQ(a.Append(TDoubleVector{2, 3}), 2);
    EXPECT_EQ(a.Append(TDoubleVector{}), 0);
    EXPECT_EQ(a.Count(), 3);
    EXPECT_EQ(a.GetItem(0), TErrorDouble(1.5, 0.1));
    EXPECT_EQ(a.GetItem(2), TErrorDouble(3, 0));
    a.SetItem(1, 7, 0.7);
    a.SetError(2, 0.3);
    a.SetValue(0, -1);
    EXPECT_EQ(a.GetValue(1), 7);
    EXPECT_EQ(a.GetError(2), 0.3);
    EXPECT_EQ(a.GetItem(0), TErrorDouble(-1, 0.1));
    // Values and errors are both cleared to zero, the items below the new count included.
    a.SetCount(2);
    EXPECT_EQ(a.Values.Items, (std::vector<TReadReal>{0, 0}));
    EXPECT_EQ(a.Errors.Items, (TDoubleVector{0, 0}));
    a.Clear();
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.Errors.Count(), 0);
}

TEST(Values, PropVComponents) {
    TPropV p;
    p.Add({0.5, 0, 0.25}, {0.01, 0.02, 0.03});
    EXPECT_EQ(p.Count(), 1);
    EXPECT_EQ(p.GetItem(0), (TPropagationVector{{0.5, 0.01}, {0, 0.02}, {0.25, 0.03}}));
    // Only the value of the z component changes; its error of 0.03 stays.
    p.SetComponent(pvz, 0, 0.75);
    EXPECT_EQ(p.GetItem(0), (TPropagationVector{{0.5, 0.01}, {0, 0.02}, {0.75, 0.03}}));
    EXPECT_EQ(p.GetComponent(pvx, 0), 0.5);
    EXPECT_EQ(p.GetComponent(pvz, 0), 0.75);
}
