// Symbolic linear expressions and setting transformations. Expected values
// are the documented examples, and further cases worked by hand.
#include <gtest/gtest.h>

#include <string>

#include "orbilab/mathematics/expressions.hpp"
#include "orbilab/mathematics/text_words.hpp"

using namespace zorb_string_utilities;

namespace {

using M3 = Mat3<float>;
using V3 = Vec3<float>;

// One row stands for one expression and column k for the k-th symbol, so expected matrices can be
// written in the order of the text: "a-b" is {1, -1, 0}.
M3 rows(V3 a, V3 b, V3 c) {
    M3 m{};
    for (int k = 0; k < 3; ++k) {
        m(0, k) = a[static_cast<std::size_t>(k)];
        m(1, k) = b[static_cast<std::size_t>(k)];
        m(2, k) = c[static_cast<std::size_t>(k)];
    }
    return m;
}

// The comparison allows a few units in the last place, because thirds and similar coefficients
// have no exact float.
void expect_near(const M3& got, const M3& want, const std::string& where) {
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(got(i, k), want(i, k)) << where << " (" << i << "," << k << ")";
}

const M3 identity = M3::identity();

TEST(Expressions, GetNumStringReadsCoefficients) {
    struct Case {
        const char* text;
        V3 v;
    };
    // Pure numbers such as the 1/2 in "x-y+1/2" add nothing to the result. Digits on both sides of
    // a symbol form one coefficient, so "3y/4" and "3/4z" both give 0.75. Symbols are matched by
    // case: "X" is not x, and gives zeros without an error.
    const Case cases[] = {
        {"-x+y", {-1, 1, 0}},  {"+x", {1, 0, 0}},          {"x-y+1/2", {1, -1, 0}}, {"", {0, 0, 0}},
        {"2x", {2, 0, 0}},     {"x/2", {0.5f, 0, 0}},      {"-x/2", {-0.5f, 0, 0}}, {"3y/4", {0, 0.75f, 0}},
        {"3/4z", {0, 0, 0.75f}}, {"0.5x", {0.5f, 0, 0}},   {"z+1/2", {0, 0, 1}},    {" - x + 2 y ", {-1, 2, 0}},
        {"-x+y+z", {-1, 1, 1}}, {"x+y+z+1/2", {1, 1, 1}},  {"-y-2x/3", {-2.0f / 3, -1, 0}},
        {"X", {0, 0, 0}},
    };
    init_err_string();
    for (const Case& c : cases) {
        // The second argument fixes the positions: the coefficient of its first letter goes to
        // v[0], wherever the letter stands in the text.
        const V3 v = get_num_string(c.text, "xyz");
        for (std::size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(v[k], c.v[k]) << c.text << " k=" << k;
        EXPECT_FALSE(err_string) << c.text;
    }
}

TEST(Expressions, GetNumStringRefusesARepeatedSymbol) {
    init_err_string();
    // The terms y and -x are stored first, then the second x stops the reading, so its 2 is
    // neither added nor put in place of -1.
    const V3 v = get_num_string("y-x+2x", "xyz");
    EXPECT_TRUE(err_string);
    // A repeated symbol is reported with the whole expression, whereas an unreadable coefficient
    // is reported alone, as the q of "qx" below.
    EXPECT_EQ(err_string_mess, " The provided symbol is illegal: y-x+2x");
    EXPECT_EQ(v, (V3{-1, 1, 0}));  // the coefficients before the repetition stay
    init_err_string();
    get_num_string("qx", "xyz");
    EXPECT_EQ(err_string_mess, " The provided symbol is illegal: q");
    init_err_string();
}

TEST(Expressions, GetNumStringSkipsSignsInQuotes) {
    init_err_string();
    get_num_string("x\"+x\"", "xyz");  // one term, not x twice: its coefficient is the quoted rest
    EXPECT_TRUE(err_string);
    EXPECT_EQ(err_string_mess, " The provided symbol is illegal: \"+x\"");
    init_err_string();
}

TEST(Expressions, GetMatFromSymbSplitsAtFirstAndLastComma) {
    expect_near(get_mat_from_symb("a, b ,c", "abc"), identity, "a,b,c");
    // With one comma the first and the last comma are the same, so nothing lies between them: the
    // middle row is zero and "b" goes to the third row.
    expect_near(get_mat_from_symb("a,b", "abc"), rows({1, 0, 0}, {0, 0, 0}, {0, 1, 0}), "one comma");
    // Without a comma the whole text counts as the last expression, and the first two rows stay
    // zero.
    expect_near(get_mat_from_symb("a+b", "abc"), rows({0, 0, 0}, {0, 0, 0}, {1, 1, 0}), "no comma");
    // The middle expression "b,c" is one term whose coefficient ",c" cannot be read.
    expect_near(get_mat_from_symb("a,b,c,a", "abc"), rows({1, 0, 0}, {0, 0, 0}, {1, 0, 0}), "middle b,c");
    // The failure in the middle did not keep the third row from being read: it holds the a behind
    // the last comma.
    EXPECT_TRUE(err_string);
    EXPECT_EQ(err_string_mess, " The provided symbol is illegal: ,c");
    init_err_string();
}

TEST(Expressions, GetMatFromSymbGoesOnAfterAFailingRow) {
    // The first and the third row both repeat a symbol. Each keeps the coefficient read before the
    // repetition, and the message is that of the later failure.
    const M3 m = get_mat_from_symb("a+a,b,b+b", "abc");
    EXPECT_TRUE(err_string);
    EXPECT_EQ(err_string_mess, " The provided symbol is illegal: b+b");
    expect_near(m, rows({1, 0, 0}, {0, 1, 0}, {0, 1, 0}), "rows read");
    // No reset stands before this call, so it shows that get_mat_from_symb clears an earlier error
    // itself.
    get_mat_from_symb("a,b,c", "abc");
    EXPECT_FALSE(err_string);
}

TEST(Expressions, GetTransfReadsMatrixAndOrigin) {
    struct Case {
        const char* text;
        const char* code;
        M3 matrix;
        V3 origin;
    };
    // The code lists three symbols and then the separator between matrix and origin. The two
    // halves may come in either order, and parentheses and capitals are accepted. "a,a,c" has two
    // equal rows and determinant zero, yet it is read without an error: a caller that inverts the
    // matrix has to check that itself.
    const Case cases[] = {
        {"a,b,c;0,0,0", "abc;", identity, {0, 0, 0}},
        {"(A,B,C;0,0,0)", "abc;", identity, {0, 0, 0}},
        {"0,0,0;a,b,c", "abc;", identity, {0, 0, 0}},
        {"-a+b,-b,c;1/2,0,0", "abc;", rows({-1, 1, 0}, {0, -1, 0}, {0, 0, 1}), {0.5f, 0, 0}},
        {"a,a,c;0,0,0", "abc;", rows({1, 0, 0}, {1, 0, 0}, {0, 0, 1}), {0, 0, 0}},
        {"  a-b,a+b,2c ; -1/4, 1/3 ,0.5", "abc;", rows({1, -1, 0}, {1, 1, 0}, {0, 0, 2}), {-0.25f, 1.0f / 3, 0.5f}},
        {"x,y,z|1/4,0,1", "xyz|", identity, {0.25f, 0, 1}},
        {"a,b,c;,0,0", "abc;", identity, {1, 0, 0}},  // an empty component reads as 1
    };
    for (const Case& c : cases) {
        M3 matrix;
        V3 origin;
        get_transf(c.text, matrix, origin, c.code);
        EXPECT_FALSE(err_string) << c.text << ": " << err_string_mess;
        expect_near(matrix, c.matrix, c.text);
        for (std::size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(origin[k], c.origin[k]) << c.text;
    }
}

TEST(Expressions, GetTransfReportsEachFailure) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The separator message quotes the text in its own capitals but without trailing blanks. An
    // origin needs exactly three components, so two and four are both refused. Errors from the
    // expressions and numbers are passed on behind a prefix that tells which half failed; for the
    // origin the full half follows after "::".
    const Case cases[] = {
        {"a,b,c", " No appropriate separator (;) is present in the input string:a,b,c"},
        {"A,B,C  ", " No appropriate separator (;) is present in the input string:A,B,C"},
        {"", " No appropriate separator (;) is present in the input string:"},
        {"a,b,c;0,0", " Bad origin setting...: 0,0"},
        {"a,b,c;0,0,0,0", " Bad origin setting...: 0,0,0,0"},
        {"a+a,b,c;0,0,0", " Bad matrix setting...:  The provided symbol is illegal: a+a"},
        {"a,b,c;0,x,1/0", " Bad origing setting...:  The provided symbol is illegal: 1/0 :: 0,x,1/0"},
    };
    for (const Case& c : cases) {
        M3 matrix;
        V3 origin;
        // The code is left out here, which selects "abc;".
        get_transf(c.text, matrix, origin);
        EXPECT_TRUE(err_string) << c.text;
        EXPECT_EQ(err_string_mess, c.message);
    }
    M3 matrix;
    V3 origin;
    get_transf("a,b,c;0,0", matrix, origin);
    expect_near(matrix, identity, "matrix kept");  // the matrix read before the failure stays
    // "xy" supplies the first two characters and the default the rest, which makes "xyc;": the
    // third symbol is c and the separator a semicolon.
    get_transf("x,y,c;0,0,1", matrix, origin, "xy");  // a short code is completed from "abc;"
    EXPECT_FALSE(err_string);
    expect_near(matrix, identity, "short code");
    EXPECT_EQ(origin[2], 1.0f);
}

TEST(Expressions, GetSymbFromMatWritesExpressions) {
    struct Case {
        M3 matrix;
        const char* text;
    };
    const float third = 1.0f / 3, two_thirds = 2.0f / 3;
    // A numerator is written before the symbol and a denominator after it, so 0.75 becomes 3a/4. A
    // factor of 1 and a leading plus are dropped, and a row of zeros leaves an empty expression
    // between the commas.
    const Case cases[] = {
        {identity, "a,b,c"},
        {rows({1, -1, 0}, {1, 1, 0}, {0, 0, 1}), "a-b,a+b,c"},
        {rows({0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1}), "a/2+b/2,-a/2+b/2,c"},
        {rows({two_thirds, third, third}, {-third, third, third}, {-third, -two_thirds, third}),
         "2a/3+b/3+c/3,-a/3+b/3+c/3,-a/3-2b/3+c/3"},
        {rows({1, 0, -1}, {0, 1, 0}, {0, 0, 1}), "a-c,b,c"},
        {rows({0, 0, 0}, {0, 1, 0}, {0, 0, 1}), ",b,c"},
        {rows({2, 0, 0}, {0, -2, 0}, {0, 0, -1}), "2a,-2b,-c"},
        {rows({1, 1, 0}, {0.75f, 0, 0}, {-1.5f, 0, 0.25f}), "a+b,3a/4,-3a/2+c/4"},
        {rows({1.0f / 12, 0, 0}, {0, 11.0f / 2, 0}, {0, 0, -1}), "a/12,11b/2,-c"},
        // only the first "+-" of the whole text is repaired
        {rows({1, 0, -1}, {1, 0, -1}, {0, 0, 1}), "a-c,a+-c,c"},
    };
    for (const Case& c : cases) EXPECT_EQ(get_symb_from_mat(c.matrix, "abc"), c.text);
    EXPECT_EQ(get_symb_from_mat(rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}), "xyz"), "y,-x,z");
}

TEST(Expressions, WrittenExpressionsReadBack) {
    // The second and third rows both have a negative term after a positive one. Only the first
    // "+-" is repaired, so the third row is written a/2+b/2+-c/2, and the reader must still take
    // -1/2 for c from it.
    const M3 m = rows({-0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, -0.5f});
    expect_near(get_mat_from_symb(get_symb_from_mat(m, "abc"), "abc"), m, "body-centred");
    EXPECT_FALSE(err_string);
}

}  // namespace
