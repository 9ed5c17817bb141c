// Fractions in text. Expected texts are the documented examples, and
// further cases worked by hand from the same rules.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>

#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/tolerances.hpp"

using namespace zorb_string_utilities;

namespace {

struct FractionCase {
    float value;
    const char* one_digit;
    const char* two_digits;
};

void expect_fractions(std::span<const FractionCase> cases) {
    for (const FractionCase& c : cases) {
        EXPECT_EQ(get_fraction_1dig(c.value), c.one_digit) << c.value;
        EXPECT_EQ(get_fraction_2dig(c.value), c.two_digits) << c.value;
    }
}

TEST(Fractions, WritesSmallFractionsIntegersAndDecimals) {
    const FractionCase cases[] = {
        {0.3333333f, "+1/3", "+1/3"},      {0.3333f, "+0.333", "+0.3333"},  {1.25f, "+5/4", "+5/4"},
        {-0.75f, "-3/4", "-3/4"},          {2.0f, "+2", "+2"},              {-3.0f, "-3", "-3"},
        {0.0f, "0", "0"},                  {4.0e-6f, "+0", "+0"},           {-4.0e-6f, "0", "0"},
        {0.5f, "+1/2", "+1/2"},            {1.5f, "+3/2", "+3/2"},          {0.0625f, "+0.062", "+1/16"},
        {0.04f, "+0.040", "+0.0400"},      {0.1f, "+0.100", "+1/10"},       {-0.1f, "-0.1000", "-1/10"},
        {6.5f, "+6.500", "+13/2"},
        {-5.0f / 12.0f, "-0.4167", "-5/12"}, {1.0f / 12.0f, "+0.083", "+1/12"},
        {0.0101f, "+0.010", "+0.0101"},    {-0.0101f, "-0.0101", "-0.0101"},
    };
    expect_fractions(cases);
}

TEST(Fractions, TooLargeForTheFieldShowsAsterisks) {
    const FractionCase cases[] = {
        {99.0f, "+99", "+99"},                {100.0f, "+**", "+100"},         {-99.0f, "-99", "-99"},
        {-100.0f, "***", "-100"},             {1000.0f, "+**", "+***"},        {-1000.0f, "***", "****"},
        {999.1f, "+999.100", "+999.1000"},    {1000.1f, "+*******", "+1000.1000"},
        {-99.9f, "-99.9000", "-99.9000"},     {-100.1f, "********", "-100.1000"},
        {10000.1f, "+*******", "+*********"}, {-10000.1f, "********", "**********"},
    };
    expect_fractions(cases);
}

TEST(Fractions, FollowTheCurrentTolerance) {
    zorb_math_general::set_epsg_sp(0.002f);
    EXPECT_EQ(get_fraction_1dig(0.3333f), "+1/3");
    EXPECT_EQ(get_fraction_2dig(0.3333f), "+1/3");
    EXPECT_EQ(get_fraction_2dig(1.0015f), "+1");
    // With no tolerance at all nothing is integral: zero falls to the decimal
    // layouts, positive for the one-digit writer and negative for the other.
    zorb_math_general::set_epsg_sp(-1.0f);
    EXPECT_EQ(get_fraction_1dig(0.0f), "+0.000");
    EXPECT_EQ(get_fraction_2dig(0.0f), "0.0000");
    zorb_math_general::set_epsg_default();
}

// Every p/q with q up to 48 and |p/q| up to 4, and the same shifted by 2e-6,
// against texts worked by exact rational arithmetic: the reduced fraction
// when it fits the writer, else the integer or the decimals. Ties of the
// decimal rounding are left out.
std::string decimal_text(long long p, long long q, int decimals) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const long long a = p < 0 ? -p : p;
    const long long scaled = (2 * a * scale + q) / (2 * q);  // rounded half up: ties are skipped
    std::string digits = std::to_string(scaled % scale);
    digits.insert(0, static_cast<std::size_t>(decimals) - digits.size(), '0');
    return std::string(p < 0 ? "-" : "+") + std::to_string(scaled / scale) + "." + digits;
}

bool near_decimal_tie(long long p, long long q, int decimals) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const long long a = p < 0 ? -p : p;
    // Distance of a/q * scale from the nearest half, in units of 1/(200 q).
    const long long twice = 2 * a * scale % (2 * q);
    return std::llabs(twice - q) * 100 < q;
}

std::string exact_text(long long p, long long q, int largest, int decimals) {
    const long long g = std::gcd(p < 0 ? -p : p, q);
    p /= g;
    q /= g;
    if (q == 1) return p > 0 ? "+" + std::to_string(p) : std::to_string(p);
    if ((p < 0 ? -p : p) <= largest && q <= largest)
        return std::string(p < 0 ? "-" : "+") + std::to_string(p < 0 ? -p : p) + "/" + std::to_string(q);
    return decimal_text(p, q, decimals);
}

TEST(Fractions, SmallFractionsAgreeWithExactArithmetic) {
    struct Writer {
        std::string (*write)(float);
        int largest, positive_decimals, negative_decimals;
    };
    const Writer writers[] = {{get_fraction_1dig, 9, 3, 4}, {get_fraction_2dig, 24, 4, 4}};
    int checked = 0;
    for (const Writer& w : writers)
        for (long long q = 1; q <= 48; ++q)
            for (long long p = -4 * q; p <= 4 * q; ++p) {
                const long long g = std::gcd(p < 0 ? -p : p, q);
                const bool fits = q / g == 1 || ((p < 0 ? -p : p) / g <= w.largest && q / g <= w.largest);
                const int decimals = p > 0 ? w.positive_decimals : w.negative_decimals;
                if (!fits && near_decimal_tie(p, q, decimals)) continue;
                const std::string expected = exact_text(p, q, w.largest, decimals);
                const float value = static_cast<float>(p) / static_cast<float>(q);
                EXPECT_EQ(w.write(value), expected) << p << "/" << q;
                ++checked;
                // Within the tolerance a fraction or an integer keeps its text.
                if (!fits || p == 0) continue;
                for (const float shift : {2.0e-6f, -2.0e-6f})
                    EXPECT_EQ(w.write(value + shift), expected) << p << "/" << q << " shifted by " << shift;
            }
    EXPECT_GT(checked, 18000);
}

// The plain rule: the integer within epss, else of the pairs j (1..24) / d
// (2..24) with j * (1/d) within epss of |v| in single precision the one
// nearest to |v|, the first of equally near ones in the order of j, then d;
// else four decimals. The distances |j - d |v|| / d are compared exactly:
// d |v| and j - d |v| are exact in double precision for a single-precision
// |v|, and so are their products with a denominator.
std::string scanned_two_digit_text(float v) {
    const float eps = zorb_math_general::epss;
    const float nearest = std::round(v);
    if (std::abs(nearest - v) <= eps) {
        const std::string digits = std::to_string(static_cast<long long>(nearest));
        return v > 0 ? "+" + digits : digits;
    }
    const double m = std::abs(static_cast<double>(v));
    int best_j = 0, best_d = 1;
    double best_gap = 0;  // |best_j - best_d m|
    for (int j = 1; j <= 24; ++j)
        for (int d = 2; d <= 24; ++d) {
            if (std::abs(static_cast<float>(j) * (1.0f / static_cast<float>(d)) - std::abs(v)) > eps) continue;
            const double gap = std::abs(j - d * m);
            if (best_j == 0 || gap * best_d < best_gap * d) best_j = j, best_d = d, best_gap = gap;
        }
    if (best_j > 0) return std::string(v > 0 ? "+" : "-") + std::to_string(best_j) + "/" + std::to_string(best_d);
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(v));
    std::string decimals = text;
    if (decimals.front() == '-' && decimals.find_first_of("123456789") == std::string::npos) decimals.erase(0, 1);
    return v > 0 ? "+" + decimals : decimals;
}

// Values on and next to the edges of every fraction's tolerance band, for
// tolerances from none to wide bands that overlap.
TEST(Fractions, TwoDigitWriterFindsTheNearestFractionForAnyTolerance) {
    for (const float eps : {1.0e-5f, 0.0f, 1.0e-3f, 0.02f, 0.3f}) {
        zorb_math_general::set_epsg_sp(eps);
        for (int j = 1; j <= 24; ++j)
            for (int d = 2; d <= 24; ++d)
                for (const float sign : {1.0f, -1.0f}) {
                    const float centre = static_cast<float>(j) * (1.0f / static_cast<float>(d));
                    for (const float edge : {centre, centre + eps, centre - eps})
                        for (const float v : {edge, std::nextafter(edge, 0.0f), std::nextafter(edge, 10.0f)})
                            EXPECT_EQ(get_fraction_2dig(sign * v), scanned_two_digit_text(sign * v))
                                << sign * v << " with epss " << eps;
                }
    }
    zorb_math_general::set_epsg_default();
}

// At the tolerances that the analysis program and users set, several
// fractions lie within the band of one value: the nearest is written, not
// the first of smallest numerator (1/23 for 1/24 at 0.002, 1/11 for 1/12 at
// 0.01, 6/7 for 7/8 from 0.019). By hand: 1/23 lies 0.0018 from 1/24 and
// 0.0018 from 0.0417, 22/23 0.0018 from 23/24, 1/11 0.0076 from 1/12, 6/7
// 0.018 from 7/8; 25/24 has no numerator within 24, and 24/23 alone passes.
TEST(Fractions, TheNearestOfTheFractionsWithinTheToleranceIsWritten) {
    struct Case {
        float tolerance;
        float value;
        const char* one_digit;
        const char* two_digits;
    };
    const Case cases[] = {
        {0.002f, 0.0416667f, "+0.042", "+1/24"},       {0.002f, 0.0417f, "+0.042", "+1/24"},
        {0.002f, 1.0f / 24.0f, "+0.042", "+1/24"},     {0.002f, -1.0f / 24.0f, "-0.0417", "-1/24"},
        {0.002f, 0.95833f, "+0.958", "+23/24"},        {0.002f, -0.95833f, "-0.9583", "-23/24"},
        {0.002f, 23.0f / 24.0f, "+0.958", "+23/24"},   {0.002f, 5.0f / 6.0f, "+5/6", "+5/6"},
        {0.002f, -5.0f / 6.0f, "-5/6", "-5/6"},        {0.002f, 25.0f / 24.0f, "+1.042", "+24/23"},
        {0.01f, 1.0f / 12.0f, "+0.083", "+1/12"},      {0.01f, -1.0f / 12.0f, "-0.0833", "-1/12"},
        {0.019f, 0.875f, "+7/8", "+7/8"},              {0.02f, -0.875f, "-7/8", "-7/8"},
    };
    for (const Case& c : cases) {
        zorb_math_general::set_epsg_sp(c.tolerance);
        EXPECT_EQ(get_fraction_1dig(c.value), c.one_digit) << c.value << " with epss " << c.tolerance;
        EXPECT_EQ(get_fraction_2dig(c.value), c.two_digits) << c.value << " with epss " << c.tolerance;
    }
    zorb_math_general::set_epsg_default();
}

// Texts already written must not stand in for another tolerance or layout:
// the same values written in turns give each its own text.
TEST(Fractions, TextsFollowTheToleranceAndLayoutOfEachCall) {
    for (int round = 0; round < 3; ++round) {
        zorb_math_general::set_epsg_default();
        EXPECT_EQ(get_fraction_2dig(0.3333f), "+0.3333");
        EXPECT_EQ(get_fraction_1dig(0.0625f), "+0.062");
        EXPECT_EQ(get_fraction_2dig(0.0625f), "+1/16");
        EXPECT_EQ(get_fraction_1dig(0.3333f), "+0.333");
        zorb_math_general::set_epsg_sp(0.002f);
        EXPECT_EQ(get_fraction_2dig(0.3333f), "+1/3");
        EXPECT_EQ(get_fraction_1dig(0.3333f), "+1/3");
        EXPECT_EQ(get_fraction_2dig(1.0015f), "+1");
    }
    zorb_math_general::set_epsg_default();
    EXPECT_EQ(get_fraction_2dig(1.0015f), "+1.0015");
}

TEST(Fractions, TranslationsDropTheirPlusSigns) {
    struct Case {
        std::array<float, 3> v;
        const char* one_digit;
        const char* two_digits;
    };
    const Case cases[] = {
        {{0, 0, 0}, "(0,0,0)", "(0,0,0)"},
        {{0.5f, 0, 0.25f}, "(1/2,0,1/4)", "(1/2,0,1/4)"},
        {{0.1f, -0.5f, 1}, "(0.100,-1/2,1)", "(1/10,-1/2,1)"},
        {{1.0f / 12.0f, 0.5f, 0}, "(0.083,1/2,0)", "(1/12,1/2,0)"},
        {{-1, 2.0f / 3.0f, 1000}, "(-1,2/3,**)", "(-1,2/3,***)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frac_trans_1dig(c.v), c.one_digit);
        EXPECT_EQ(frac_trans_2dig(c.v), c.two_digits);
    }
}

TEST(Fractions, ReadFractReadsFractionsNumbersAndSigns) {
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {
        {"1/2", 0.5f}, {"-1/3", -1.0f / 3.0f}, {"3", 3}, {"-", -1}, {"+", 1}, {"", 1}, {"    ", 1},
        {"0.25  ", 0.25f}, {"  -2", -2}, {"+1.5e1", 15}, {"3/-4", -0.75f}, {" 1 / 2", 0.5f}, {".5", 0.5f},
        {"5.", 5},
    };
    init_err_string();
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(read_fract(c.text), c.value) << c.text;
        EXPECT_FALSE(err_string) << c.text;
    }
}

TEST(Fractions, ReadFractReportsTheUnreadablePart) {
    struct Case {
        const char* text;
        const char* part;
    };
    const Case cases[] = {
        {"a/2", "a"},  {"2/a", "a"}, {"abc", "abc"}, {"1/", ""},    {"/2", ""},  {"1,5", "1,5"},
        {"+-1", "+-1"}, {"1e", "1e"}, {"1/2/3", "2/3"}, {"1e99", "1e99"}, {".", "."},
    };
    for (const Case& c : cases) {
        init_err_string();
        EXPECT_EQ(read_fract(c.text), 0.0f) << c.text;
        EXPECT_TRUE(err_string) << c.text;
        EXPECT_EQ(err_string_mess, std::string(" The provided symbol is illegal: ") + c.part) << c.text;
    }
    read_fract("1/2");  // a good text leaves the flag as it was
    EXPECT_TRUE(err_string);
    init_err_string();
}

// A zero denominator is refused instead of giving an infinite coefficient.
TEST(Fractions, ReadFractRefusesAZeroDenominator) {
    for (const char* text : {"1/0", "0/0", "-3/0.0"}) {
        init_err_string();
        EXPECT_EQ(read_fract(text), 0.0f) << text;
        EXPECT_TRUE(err_string) << text;
        EXPECT_EQ(err_string_mess, std::string(" The provided symbol is illegal: ") + text);
    }
    init_err_string();
}

}  // namespace
