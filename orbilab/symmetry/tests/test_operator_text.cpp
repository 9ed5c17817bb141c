// Expected values: the worked cases of the operator-text documentation, sums of
// translation terms worked by hand and the coordinate triplets of the
// International Tables (general positions of P m -3 m and P 6/m m m for the
// round trip).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/tables/symmetry_tables.hpp"
#include "orbilab/tables/wyckoff_table.hpp"

namespace zcs = zorb_crystallographic_symmetry;
using V = orbilab::Vec3<float>;
using M = orbilab::Mat3<int>;

namespace {

M rows(std::array<int, 9> e) { return M{e}; }
const M identity = rows({1, 0, 0, 0, 1, 0, 0, 0, 1});

// A rotation given row by row, a translation and the triplet that writes them.
template <class T>
struct Triplet_Case {
  std::array<T, 9> rot;
  V tr;
  const char* text;
};

void expect_near(const V& actual, const V& expected, float tol = 1e-6f) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], tol) << "component " << k;
}

// A triplet, the rotation and translation it means and the text the writer
// gives for what was read; the translation is compared in single precision.
struct Read_Case {
  const char* text;
  std::array<int, 9> rot;
  std::array<double, 3> meant;
  const char* written;
};

void expect_read_and_written(const Read_Case& c) {
  SCOPED_TRACE(c.text);
  M rot;
  V tr;
  zcs::read_xsym(c.text, 0, rot, &tr);
  EXPECT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(rot, rows(c.rot));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(tr[k], static_cast<float>(c.meant[static_cast<std::size_t>(k)])) << k;
  EXPECT_EQ(zcs::get_symsymbi(rot, tr), c.written);
}

// Reads a text that must be refused with the message; what it read of the
// rotation and translation before the fault.
std::pair<M, V> read_refused(const char* text, const std::string& message) {
  SCOPED_TRACE(text);
  M rot;
  V tr;
  zcs::read_xsym(text, 0, rot, &tr);
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_EQ(zcs::err_symm_mess, message);
  return {rot, tr};
}

// The rows read before the fault kept, and the translations of the
// expressions completed before it.
void expect_refused(const char* text, const std::string& message, const std::array<int, 9>& rot, const V& tr) {
  const auto [r, t] = read_refused(text, message);
  SCOPED_TRACE(text);
  EXPECT_EQ(r, rows(rot));
  expect_near(t, tr);
}

}  // namespace

TEST(OperatorText, ReadXsymAcceptsTheTripletGrammar) {
  struct Case {
    const char* text;
    std::array<int, 9> rot;
    V tr;
  };
  const Case cases[] = {
      {"x,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}},
      {"X,Y,Z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}},
      {"x*y*z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}},
      {"-x+1/2,y,z", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5f, 0, 0}},
      {"1/2-x,y,z", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5f, 0, 0}},
      {"-X+0.5,y,z", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5f, 0, 0}},
      {"- x + 1 / 2 , y , z", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5f, 0, 0}},
      {"x-1/4,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {-0.25f, 0, 0}},
      {"2x-y,y,z", {2, -1, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}},
      {"-x,-y,-z", {-1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 0}},
      {"xy,y,z", {1, 1, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}},
      {"x+.5,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5f, 0, 0}},
      {"1/2+x,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5f, 0, 0}},
      {"1/2-2x,y,z", {-2, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5f, 0, 0}},
      {"-y,x-y,z+1/3", {0, -1, 0, 1, -1, 0, 0, 0, 1}, {0, 0, 1 / 3.f}},
      {"x-13/8,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {-1.625f, 0, 0}},
      // Denominators of two digits are read whole.
      {"x+1/12,y-5/12,z+7/24", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1 / 12.f, -5 / 12.f, 7 / 24.f}},
      {"x,y,z   ", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}},
      // A run of digits after the slash, however long, gives a vanishing part (found by fuzzing).
      {"x+1/22222222222222222,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1e-6f, 0, 0}},
      // Fractions formed from the whole numerator and denominator, a point in either
      // placing its digits (by hand: 3000000/4000000 = 3/4, 1/2.0 = 1.5/3 = 0.25/0.5 = 1/2).
      {"x+3000000/4000000,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.75f, 0, 0}},
      {"x+1/2.0,y+1.5/3,z+0.25/0.5", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5f, 0.5f, 0.5f}},
      {"x+9223372036854775807/9223372036854775807,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0}},
      {"x+100000001/200000000,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5f, 0, 0}},
      // The value as written, up to the last whole cell below 1024.
      {"x+3/2,y-1023.75,z+2047/2", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1.5f, -1023.75f, 1023.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    M rot;
    V tr{9, 9, 9};
    zcs::read_xsym(c.text, 0, rot, &tr);
    EXPECT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
    EXPECT_EQ(rot, rows(c.rot));
    expect_near(tr, c.tr);
  }
}

TEST(OperatorText, ReadXsymStartsAtTheGivenPosition) {
  M rot;
  V tr;
  zcs::read_xsym("Op: -x,y+1/2,-z", 4, rot, &tr);
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_EQ(rot, rows({-1, 0, 0, 0, 1, 0, 0, 0, -1}));
  expect_near(tr, {0, 0.5f, 0});
  zcs::read_xsym("x,y,z", 40, rot, &tr);
  EXPECT_EQ(zcs::err_symm_mess, " Blank operator field");
  zcs::read_xsym("x,y,z", 0, rot);  // no translation wanted
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_EQ(rot, identity);
}

TEST(OperatorText, ReadXsymReportsBadTriplets) {
  struct Case {
    const char* text;
    const char* message;
    std::array<int, 9> rot;
    V tr;
  };
  const Case cases[] = {
      {"x,y", " The above operator is wrong: x,y", {1, 0, 0, 0, 1, 0, 0, 1, 0}, {0, 0, 0}},
      {"x,y,", " Blank operator field", {1, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0}},
      {"", " Blank operator field", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0}},
      {"   ", " Blank operator field", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0}},
      {"x+1/2,y+1/4,w", " Invalid character... w in operator string", {1, 0, 0, 0, 1, 0, 0, 0, 0}, {0.5f, 0.25f, 0}},
      {"x,-yq,z", " Invalid character... q in operator string", {1, 0, 0, 0, -1, 0, 0, 0, 0}, {0, 0, 0}},
      {"x,x,z", " The above operator is wrong: x,x,z", {1, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0}},
      {"x+1/0,y,z", " Missing or zero denominator in operator string: x+1/0,y,z", {1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0}},
      {"x,y+1/,z", " Missing or zero denominator in operator string: x,y+1/,z", {1, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0}},
      {"x+1/0.0,y,z", " Missing or zero denominator in operator string: x+1/0.0,y,z", {1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0}},
      // A translation of 1024 cells or more keeps no fraction within 0.0002 in single precision.
      {"-x+100000001/2,-y,z", " Translation of 1024 cells or more in operator string: -x+100000001/2,-y,z",
       {-1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0}},
      {"-x+1/2,-y,z+33554433/2", " Translation of 1024 cells or more in operator string: -x+1/2,-y,z+33554433/2",
       {-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0.5f, 0, 0}},
      {"x,y-1024,z", " Translation of 1024 cells or more in operator string: x,y-1024,z", {1, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0}},
      // Numbers whose integers (digits, or the power of ten of their decimals) exceed 64 bits.
      {"x+99999999999999999999,y,z", " Number too long for 64-bit integers in operator string: x+99999999999999999999,y,z",
       {1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0}},
      {"x,y,z+0.00000000000000000001",
       " Number too long for 64-bit integers in operator string: x,y,z+0.00000000000000000001",
       {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}},
      {"x+1/3.0000000000000000000,y,z",
       " Number too long for 64-bit integers in operator string: x+1/3.0000000000000000000,y,z",
       {1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) expect_refused(c.text, c.message, c.rot, c.tr);
  M rot;
  zcs::read_xsym("x,x,z", 0, rot, nullptr, false);
  EXPECT_FALSE(zcs::err_symm);
  const std::string long_text = "x,x,z" + std::string(200, '0');
  zcs::read_xsym(long_text, 0, rot);
  EXPECT_EQ(zcs::err_symm_mess.size(), 150u);
}

// Translations of one term: the value each text means, worked by hand, and the
// triplet the writer gives for what was read, as both gave it before a
// translation could have several terms.
TEST(OperatorText, OneTermTranslationsReadAndWriteAsBefore) {
  const Read_Case cases[] = {
      {"x+1/2,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0, 0}, "x+1/2,y,z"},
      {"-x-1/4,y,z", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, {-0.25, 0, 0}, "-x-1/4,y,z"},
      {"1/2-x,-y,z", {-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0.5, 0, 0}, "-x+1/2,-y,z"},
      {"x+0.5,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0, 0}, "x+1/2,y,z"},
      {"x+.25,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.25, 0, 0}, "x+1/4,y,z"},
      {"x-1,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {-1, 0, 0}, "x-1,y,z"},
      {"x+3/2,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1.5, 0, 0}, "x+3/2,y,z"},
      {"x+0,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, "x,y,z"},
      {"x+1/12,y+5/6,z+2/3", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1. / 12, 5. / 6, 2. / 3}, "x+1/12,y+5/6,z+2/3"},
      {"x+1.5/3,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0, 0}, "x+1/2,y,z"},
      {"x-13/8,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {-1.625, 0, 0}, "x-13/8,y,z"},
      {"x+0.3333,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.3333, 0, 0}, "x+0.3333,y,z"},
      {"x+1/7,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1. / 7, 0, 0}, "x+1/7,y,z"},
      {"+x,+y,+z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, "x,y,z"},
      {"x+1023.5,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1023.5, 0, 0}, "x+1023.5000,y,z"},
      {"x-1023,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {-1023, 0, 0}, "x****,y,z"},
      {"x,y,z-2/3", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, -2. / 3}, "x,y,z-2/3"},
      {"2x-y+1/3,y,z", {2, -1, 0, 0, 1, 0, 0, 0, 1}, {1. / 3, 0, 0}, "2x-y+1/3,y,z"},
      {"1/4-y,x,z", {0, -1, 0, 1, 0, 0, 0, 0, 1}, {0.25, 0, 0}, "-y+1/4,x,z"},
      {"x+00.50,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0, 0}, "x+1/2,y,z"},
      {"x+1/2.0,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0, 0}, "x+1/2,y,z"},
      {"x+7/24,y-5/12,z+11/12", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {7. / 24, -5. / 12, 11. / 12}, "x+7/24,y-5/12,z+11/12"},
      {"-y+x,-y,-z+1/6", {1, -1, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 1. / 6}, "x-y,-y,-z+1/6"},
      {"x+0.0001,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.0001, 0, 0}, "x,y,z"},
      {"x+0.0003,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.0003, 0, 0}, "x+0.0003,y,z"},
  };
  for (const auto& c : cases) expect_read_and_written(c);
  // "x-0" reads a negative zero.
  M rot;
  V tr;
  zcs::read_xsym("x-0,y,z", 0, rot, &tr);
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_EQ(tr[0], 0.f);
  EXPECT_TRUE(std::signbit(tr[0]));
  EXPECT_EQ(zcs::get_symsymbi(rot, tr), "x,y,z");
}

// A sign after a complete number begins another term; the translation is the sum.
TEST(OperatorText, ReadXsymAddsTheTermsOfATranslation) {
  const Read_Case cases[] = {
      {"x+1/2-1/4,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.25, 0, 0}, "x+1/4,y,z"},
      {"x+1/3+1/3,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {2. / 3, 0, 0}, "x+2/3,y,z"},
      {"x-1/2+1/4,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {-0.25, 0, 0}, "x-1/4,y,z"},
      {"x+1/2-1/2,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, "x,y,z"},
      {"x+1/2+1/2,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0}, "x+1,y,z"},
      {"1/2+x+1/4,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.75, 0, 0}, "x+3/4,y,z"},
      {"x+0.5-0.25,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.25, 0, 0}, "x+1/4,y,z"},
      {"-x-1/4-1/4,y,z", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, {-0.5, 0, 0}, "-x-1/2,y,z"},
      {"x,1/2-y-1/3,z", {1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 1. / 6, 0}, "x,-y+1/6,z"},
      {"x,y,z+1/12+1/12", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 1. / 6}, "x,y,z+1/6"},
      {"x + 1/2 - 1/4,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.25, 0, 0}, "x+1/4,y,z"},
      {"x+1/2-y+1/4,y,z", {1, -1, 0, 0, 1, 0, 0, 0, 1}, {0.75, 0, 0}, "x-y+3/4,y,z"},
      {"x+1.5/3+0.5/2,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.75, 0, 0}, "x+3/4,y,z"},
  };
  for (const auto& c : cases) expect_read_and_written(c);
}

TEST(OperatorText, ReadXsymRefusesNumbersItCannotMeanByName) {
  const std::pair<const char*, const char*> cases[] = {
      {"x+1/2/3,y,z", " Two slashes in one number of operator string: x+1/2/3,y,z"},
      {"x+1/2 /4,y,z", " Two slashes in one number of operator string: x+1/2 /4,y,z"},
      {"x+1/2 1/4,y,z", " Blank between two digits in operator string: x+1/2 1/4,y,z"},
      {"x+1.5.5,y,z", " Two decimal points in one number of operator string: x+1.5.5,y,z"},
      {"x,y,z+1/2.5.0", " Two decimal points in one number of operator string: x,y,z+1/2.5.0"},
      // The first of two faults is named.
      {"x+1/2/3.5.5,y,z", " Two slashes in one number of operator string: x+1/2/3.5.5,y,z"},
      {"x+1.5.5/2/3,y,z", " Two decimal points in one number of operator string: x+1.5.5/2/3,y,z"},
      {"x+1/2-1/0,y,z", " Missing or zero denominator in operator string: x+1/2-1/0,y,z"},
      {"x+1023+1,y,z", " Translation of 1024 cells or more in operator string: x+1023+1,y,z"},
      {"x+9223372036854775807/2+1/3,y,z",
       " Translation of 1024 cells or more in operator string: x+9223372036854775807/2+1/3,y,z"},
      {"x+1/9223372036854775807+1/9223372036854775806,y,z",
       " Number too long for 64-bit integers in operator string: x+1/9223372036854775807+1/9223372036854775806,y,z"},
  };
  for (const auto& [text, message] : cases) read_refused(text, message);
  M rot;
  V tr;
  zcs::read_xsym("x,y,z", 0, rot, &tr);
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_EQ(zcs::err_symm_mess, "");
}

// Texts that skipping every blank, or a sign, slash or point that stands for
// nothing, would read as another operator: x+1 2/3 as x+4, x+1/2 3 as x+1/23,
// x+, x+/2 and x+. as x, x++1/2 as x+1/2, --x as -x, z-1/+4 as z+1/4. Each is
// refused by name, with the rows read before the fault kept and no translation.
TEST(OperatorText, ReadXsymRefusesWhatItWouldMisreadByName) {
  struct Case {
    const char* text;
    const char* fault;
    std::array<int, 9> rot;
  };
  const char* blank = " Blank between two digits in operator string: ";
  const char* sign = " Sign with no term after it in operator string: ";
  const char* slash = " Slash without a numerator in operator string: ";
  const char* sign_slash = " Sign after a slash in operator string: ";
  const char* point = " Decimal point without digits in operator string: ";
  const char* letter_digit = " Number right after a coordinate letter in operator string: ";
  const char* blank_letter = " Blank between a number and the letter after it in operator string: ";
  const Case cases[] = {
      {"x+1 2/3,y,z", blank, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x+1/2 3,y,z", blank, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x,y,z+1/2  4", blank, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"x+1 2y,y,z", blank, {1, 12, 0, 0, 0, 0, 0, 0, 0}},
      {"x+,y,z", sign, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x++1/2,y,z", sign, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x-,y,z", sign, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x+1/2+,y,z", sign, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x+ ,y,z", sign, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"--x,y,z", sign, {-1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x,y+-1/2,z", sign, {1, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"x,y,z+", sign, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"x*y-*z", sign, {1, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"-,y,z", sign, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"-y,x,z-1/+4", sign_slash, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
      {"x+1/-2,y,z", sign_slash, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x,y-1/ -2,z", sign_slash, {1, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"x+/2,y,z", slash, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x/2,y,z", slash, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x,y,z-/4", slash, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"x+.,y,z", point, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x+./2,y,z", slash, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x+1/.,y,z", point, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x+.+1/2,y,z", point, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x+.y,y,z", point, {1, 1, 0, 0, 0, 0, 0, 0, 0}},
      // A number after a letter, or a blank between a number and the letter
      // after it: "x2", "x 2", "z 1" read as x+2, x+2, z+1, "2 x" as x+2, "-2 x"
      // as -x-2, though 2x and -2x may have been meant.
      {"x2,y,z", letter_digit, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x 2,y,z", letter_digit, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x,y,z 1", letter_digit, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"-y1/2,x,z", letter_digit, {0, -1, 0, 0, 0, 0, 0, 0, 0}},
      {"2 x,y,z", blank_letter, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"-2 x,y,z", blank_letter, {-1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x,y,1/2 z", blank_letter, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) expect_refused(c.text, std::string(c.fault) + c.text, c.rot, {0, 0, 0});
}

// A separator after the third expression: the fourth part, or the separator
// alone, was dropped unsaid (y,-x,-z,x read as y,-x,-z). The three
// expressions are kept as read. A "*" between the parts still separates them.
TEST(OperatorText, ReadXsymRefusesMoreThanThreeExpressions) {
  const char* fourth = " More than three expressions in operator string: ";
  const char* trailing = " Separator after the third expression of operator string: ";
  struct Case {
    const char* text;
    const char* fault;
    std::array<int, 9> rot;
    V tr;
  };
  const Case cases[] = {
      {"y,-x,-z,x", fourth, {0, 1, 0, -1, 0, 0, 0, 0, -1}, {0, 0, 0}},
      {"x,y,z,x", fourth, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}},
      {"-x,y+1/2,-z,1/4", fourth, {-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 0.5f, 0}},
      {"x*y*z*x", fourth, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}},
      {"-y,x,z+1/4*", trailing, {0, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0.25f}},
      {"-y,x,z *  ", trailing, {0, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0}},
      {"x,y,z,", trailing, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}},
  };
  for (const Case& c : cases) expect_refused(c.text, std::string(c.fault) + c.text, c.rot, c.tr);
  M rot;
  V tr;
  zcs::read_xsym("-y*x*z+1/4", 0, rot, &tr);
  EXPECT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(zcs::get_symsymbi(rot, tr), "-y,x,z+1/4");
}

// A letter met again in one expression, a coefficient that is no whole
// number and one beyond the rotation's int: each is refused by name. Read
// term by term they were other operators: x-x as -x, -y,x-y-y,z as
// -y,x-y,z, 0.5x as 5x, 2.x as x+2.
TEST(OperatorText, ReadXsymRefusesCoefficientsItCannotTake) {
  const char* twice = " Coordinate letter twice in one expression of operator string: ";
  const char* not_whole = " Coefficient of a coordinate letter that is no whole number in operator string: ";
  const char* too_long = " Number too long for the integers of a rotation in operator string: ";
  const std::pair<const char*, const char*> cases[] = {
      {"x-x,y,z", twice},
      {"x+x,y,z", twice},
      {"-y,x-y-y,z", twice},
      {"-y,x+x-y,z", twice},
      {"-x-x,-y,-z", twice},
      {"x,y,z+2z", twice},
      {"x,y+1/2-y,z", twice},
      {"0.5x,y,z", not_whole},
      {"2.x,y,z", not_whole},
      {"x+2.5y,y,z", not_whole},
      {".5x,y,z", not_whole},
      {"1/2x,y,z", not_whole},
      {"x,y,-3/4z", not_whole},
      {"2147483648x,y,z", too_long},
      {"x,-99999999999999999999y,z", too_long},
  };
  for (const auto& [text, fault] : cases) read_refused(text, std::string(fault) + text);
}

// The number right before a letter is its coefficient, read whole; any
// determinant but zero reads. The rows by hand; the last three texts are
// setting changes of the tables with determinants 3, 3 and 4.
TEST(OperatorText, ReadXsymReadsTheWholeNumberBeforeALetter) {
  const Read_Case cases[] = {
      {"12x,y,z", {12, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, "12x,y,z"},
      {"x,-10y,z", {1, 0, 0, 0, -10, 0, 0, 0, 1}, {0, 0, 0}, "x,-10y,z"},
      {"x,y,007z", {1, 0, 0, 0, 1, 0, 0, 0, 7}, {0, 0, 0}, "x,y,7z"},
      {"0.5-2x,y,z", {-2, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0, 0}, "-2x+1/2,y,z"},
      {"1/4+12y,x,z", {0, 12, 0, 1, 0, 0, 0, 0, 1}, {0.25, 0, 0}, "12y+1/4,x,z"},
      {"x-1/2+20z,y,z", {1, 0, 20, 0, 1, 0, 0, 0, 1}, {-0.5, 0, 0}, "x+20z-1/2,y,z"},
      {"2147483647x,y,z", {2147483647, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, "***x,y,z"},
      {"-2x+y,-x-y,z", {-2, 1, 0, -1, -1, 0, 0, 0, 1}, {0, 0, 0}, "-2x+y,-x-y,z"},
      {"y,-x+y,3z", {0, 1, 0, -1, 1, 0, 0, 0, 3}, {0, 0, 0}, "y,-x+y,3z"},
      {"-x+y+z,x-y+z,x+y-z", {-1, 1, 1, 1, -1, 1, 1, 1, -1}, {0, 0, 0}, "-x+y+z,x-y+z,x+y-z"},
  };
  for (const auto& c : cases) expect_read_and_written(c);
  // A determinant beyond 64 bits is still told from zero.
  M rot;
  zcs::read_xsym("2147483647x,2147483647y,2147483647z", 0, rot);
  EXPECT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  zcs::read_xsym("2147483647x+2147483647y,2147483647x+2147483647y,z", 0, rot);
  EXPECT_EQ(zcs::err_symm_mess, " The above operator is wrong: 2147483647x+2147483647y,2147483647x+2147483647y,z");
}

// Every triplet of the generator, Wyckoff and setting-change tables reads as
// it did before the number before a letter was read whole (the readings of
// tests/data/table_operator_readings.txt, recorded then).
TEST(OperatorText, TableTextsReadAsRecorded) {
  struct Reading {
    std::string message;
    M rot;
    V tr;
  };
  std::map<std::string, Reading> recorded;
  std::ifstream file(std::string(TEST_DATA_DIR) + "/table_operator_readings.txt");
  ASSERT_TRUE(file) << "table_operator_readings.txt";
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
      const std::size_t bar = line.find(" | ", start);
      fields.push_back(line.substr(start, bar == std::string::npos ? bar : bar - start));
      if (bar == std::string::npos) break;
      start = bar + 3;
    }
    ASSERT_EQ(fields.size(), 4u) << line;
    Reading r{fields[1] == "-" ? "" : fields[1], {}, {}};
    std::istringstream rot(fields[2]), tr(fields[3]);
    for (int& e : r.rot.e) rot >> e;
    for (float& t : r.tr) tr >> t;
    ASSERT_TRUE(rot && tr) << line;
    recorded[fields[0]] = r;
  }

  namespace tab = zorb_symmetry_tables;
  std::vector<std::string> texts;
  const auto add = [&](std::string_view t) {
    const std::size_t first = t.find_first_not_of(' ');
    if (first != std::string_view::npos) texts.emplace_back(t.substr(first, t.find_last_not_of(' ') + 1 - first));
  };
  tab::set_it_gen();
  // The generators after the colon, ";"-separated: past the last, npos + 1 is 0.
  for (std::string_view entry : tab::spg_gen)
    for (std::size_t start = entry.find(':') + 1; start != 0;) {
      const std::size_t stop = entry.find(';', start);
      add(entry.substr(start, stop == std::string_view::npos ? stop : stop - start));
      start = stop + 1;
    }
  tab::set_wyckoff_info();
  for (const tab::Wyckoff_Info_Type& w : tab::wyckoff_info)
    for (int k = 0; k < w.num_positions; ++k) add(w.positions[static_cast<std::size_t>(k)]);
  tab::set_system_equiv();
  for (const tab::System_Equiv_Type& e : tab::system_equiv)
    for (std::string_view t : {e.ml, e.kov, e.bc, e.zak}) add(t);

  std::set<std::string> met;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const auto r = recorded.find(text);
    ASSERT_NE(r, recorded.end());
    met.insert(text);
    M rot;
    V tr;
    zcs::read_xsym(text, 0, rot, &tr);
    EXPECT_EQ(zcs::err_symm_mess, r->second.message);
    EXPECT_EQ(rot, r->second.rot);
    EXPECT_EQ(tr, r->second.tr);
  }
  EXPECT_EQ(met.size(), recorded.size());
}

// Blanks around signs, letters and slashes, a sign after a slash and a point
// after the digits read as they always have; the values by hand.
TEST(OperatorText, ReadXsymKeepsBlanksAroundSignsLettersAndSlashes) {
  const Read_Case cases[] = {
      {"x + 1/2, y, z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0, 0}, "x+1/2,y,z"},
      {"x+1 /2,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0, 0}, "x+1/2,y,z"},
      {"x+1/ 2,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0, 0}, "x+1/2,y,z"},
      {"1 - x,y,z", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0}, "-x+1,y,z"},
      {"- 2x + 1/4,y,z", {-2, 0, 0, 0, 1, 0, 0, 0, 1}, {0.25, 0, 0}, "-2x+1/4,y,z"},
      {"2x-y,y,z", {2, -1, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, "2x-y,y,z"},
      {"x+1/2 ,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0, 0}, "x+1/2,y,z"},
      {"1/2 -x,y,z", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0, 0}, "-x+1/2,y,z"},
      {"x+5.,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {5, 0, 0}, "x+5,y,z"},
      {"x+0/2,y,z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, "x,y,z"},
      {"x , y , z + 1 / 3", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 1. / 3}, "x,y,z+1/3"},
  };
  for (const auto& c : cases) expect_read_and_written(c);
}

TEST(OperatorText, GetSymsymbiWritesTriplets) {
  const Triplet_Case<int> cases[] = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, "x,y,z"},
      {{-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 0.5f, 0}, "-x,y+1/2,-z"},
      {{0, -1, 0, 1, -1, 0, 0, 0, 1}, {0, 0, 1 / 3.f}, "-y,x-y,z+1/3"},
      {{-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0.5f, 0, 0.75f}, "-x+1/2,-y,z+3/4"},
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {-0.25f, 0, 1}, "x-1/4,y,z+1"},
      {{2, -1, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, "2x-y,y,z"},
      {{-1, 0, 0, 0, -1, 0, 0, 0, -1}, {0.5f, 0.5f, 0.5f}, "-x+1/2,-y+1/2,-z+1/2"},
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.0001f, 0, 0}, "x,y,z"},
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.0003f, 0, 0}, "x+0.0003,y,z"},
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {1.5f, 0, 0}, "x+3/2,y,z"},
      {{1, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0}, "x,,z"},
      {{0, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5f, 0, 0}, "1/2,y,z"},
      {{999, -99, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, "999x-99y,y,z"},
      {{1000, -100, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, "***x***y,y,z"},
  };
  for (const auto& c : cases) EXPECT_EQ(zcs::get_symsymbi(rows(c.rot), c.tr), c.text);
}

TEST(OperatorText, GetSymsymbiShowsATranslationThatIsNotANumber) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(zcs::get_symsymbi(identity, {nan, 0.5f, 0}), "xNaN,y+1/2,z");
  EXPECT_EQ(zcs::get_symsymbi(identity, {0, 0, -nan}), "x,y,zNaN");
  EXPECT_EQ(zcs::get_symsymbi(rows({0, 0, 0, 0, 1, 0, 0, 0, 1}), {nan, 0, 0}), "NaN,y,z");
  // As the real writer shows it.
  EXPECT_EQ(zcs::get_symsymbr(orbilab::Mat3<float>::identity(), {nan, 0.5f, 0}), "xNaN,y+1/2,z");
}

TEST(OperatorText, TripletsRoundTripThroughTheReader) {
  const std::vector<V> translations{{0, 0, 0},      {0.5f, 0, 0.5f},   {1 / 3.f, 2 / 3.f, 1 / 6.f},
                                    {0.25f, 0.75f, 5 / 6.f}, {1 / 8.f, 3 / 8.f, -0.25f}, {7 / 8.f, 0, 1}};
  for (const auto& m : zorb_symmetry_tables::mod6) {
    for (int sign : {1, -1}) {
      M rot;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rot(i, j) = sign * m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      for (const auto& t : translations) {
        const std::string text = zcs::get_symsymbi(rot, t);
        SCOPED_TRACE(text);
        M back;
        V back_t;
        zcs::read_xsym(text, 0, back, &back_t);
        EXPECT_FALSE(zcs::err_symm);
        EXPECT_EQ(back, rot);
        expect_near(back_t, t, 1e-5f);
      }
    }
  }
}

TEST(OperatorText, GetSymsymbrWritesFractionalCoefficients) {
  const Triplet_Case<float> cases[] = {
      {{0.5f, -0.5f, 0, 0.5f, 0.5f, 0, 0, 0, 1}, {0, 0, 0}, "x/2-y/2,x/2+y/2,z"},
      {{2 / 3.f, 1 / 3.f, 1 / 3.f, -1 / 3.f, 1 / 3.f, 1 / 3.f, -1 / 3.f, -2 / 3.f, 1 / 3.f},
       {0, 0, 0},
       "2x/3+y/3+z/3,-x/3+y/3+z/3,-x/3-2y/3+z/3"},
      {{-1, 0, 0, 0, 1, 0, 0, 0, 2}, {0.5f, 0, -0.25f}, "-x+1/2,y,2z-1/4"},
      {{0, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, "0,y,z"},
      {{0, 0, 0, 0, 1, 0, 0, 0, 1}, {0.25f, 0, 0}, "1/4,y,z"},
      {{1, -2 / 3.f, 0, 0, 1, 0, 0, 0, -1}, {0, 0, 0}, "x-2y/3,y,-z"},
  };
  for (const auto& c : cases) EXPECT_EQ(zcs::get_symsymbr(orbilab::Mat3<float>{c.rot}, c.tr), c.text);
}

// Orbit points of special positions: integral rows, a zero row writing its constant alone.
TEST(OperatorText, GetSymsymbrIntegralWritesOrbitPoints) {
  const Triplet_Case<int> cases[] = {
      {{1, 0, 0, 2, 0, 0, 0, 0, 1}, {0, 0, 0.25f}, "x,2x,z+1/4"},
      {{-2, 1, 0, 0, 1, 0, 0, 0, 0}, {0, 0.5f, 0}, "-2x+y,y+1/2,0"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0}, {0.5f, 0.75f, 0}, "1/2,3/4,0"},
      {{0, -1, 0, 1, -1, 0, 0, 0, 1}, {1 / 3.f, 2 / 3.f, 5 / 6.f}, "-y+1/3,x-y+2/3,z+5/6"},
      {{3, 0, 0, 0, -3, 0, 0, 0, 1}, {0, 0, 0}, "3x,-3y,z"},
      {{-1, 2, 0, 0, 1, 0, -2, -2, -2}, {1 / 3.f, 0, 11 / 12.f}, "-x+2y+1/3,y,-2x-2y-2z+11/12"},
  };
  for (const auto& c : cases) EXPECT_EQ(zcs::get_symsymbr_integral(orbilab::Mat3<int>{c.rot}, c.tr), c.text);
}

TEST(OperatorText, IsXyz) {
  for (const char* t : {"x", "X", "y", "Y", "z", "Z", "x  "}) EXPECT_TRUE(zcs::is_xyz(t)) << t;
  for (const char* t : {"", " x", "xy", "w", "-x"}) EXPECT_FALSE(zcs::is_xyz(t)) << t;
}

TEST(OperatorText, ReadSymtransCode) {
  struct Case {
    const char* code;
    int num_op;
    V tr;
  };
  const Case cases[] = {
      {"_2.565", 2, {0, 1, 0}}, {"3.554", 3, {0, 0, -1}}, {"_4", 4, {0, 0, 0}},   {"", 1, {0, 0, 0}},
      {"   ", 1, {0, 0, 0}},    {"Fe1_12.457", 12, {-1, 0, 2}}, {"  _5.555  ", 5, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    int n = -1;
    V tr{9, 9, 9};
    zcs::read_symtrans_code(c.code, n, tr);
    EXPECT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
    EXPECT_EQ(n, c.num_op);
    expect_near(tr, c.tr);
  }
}

TEST(OperatorText, ReadSymtransCodeRejectsFieldsThatAreNoIntegers) {
  for (const char* code : {"_a.555", "_2.5x5", "_2.", "_.555", "_2.5555", "_2.-5"}) {
    SCOPED_TRACE(code);
    int n = -1;
    V tr{9, 9, 9};
    zcs::read_symtrans_code(code, n, tr);
    EXPECT_TRUE(zcs::err_symm);
    expect_near(tr, {0, 0, 0});
  }
}

TEST(OperatorText, GetStringResolvWritesElementLocations) {
  struct Case {
    V t0, coef;
    orbilab::Vec3<int> ix;
    const char* text;
  };
  const Case cases[] = {
      {{0, 0.25f, 0}, {1, 0, 1}, {1, 0, 3}, "x,1/4,z"},
      {{0, 0.5f, 0}, {1, -1, 0}, {1, 1, 0}, "x,-x+1/2,0"},
      {{0, 0, 0}, {0.5f, 0.5f, 0}, {1, 1, 0}, "x,x,0"},
      {{-0.25f, 0.5f, 0}, {0, 0, 0}, {1, 2, 3}, "-1/4,1/2,0"},
      {{0, 0, 0.25f}, {2, -1 / 3.f, 1}, {1, 1, 7}, "2x,-1/3x,+1/4"},
  };
  for (const auto& c : cases) EXPECT_EQ(zcs::get_string_resolv(c.t0, c.coef, c.ix), c.text);
}

TEST(OperatorText, WriteSymtransCode) {
  struct Case {
    int number;
    V tr;
    const char* code;
    const char* symbol;
    float value;
  };
  const Case cases[] = {
      {1, {0, 0, 0}, ".", "", 1.555f},           {1, {1, 0, 0}, "1_655", "_1.655", 1.655f},
      {12, {-1, 0, 2}, "12_457", "_12.457", 12.457f}, {196, {0, 0, 0}, "196_555", "_196.555", 196.555f},
      {3, {0.5f, -0.5f, 0}, "3_645", "_3.645", 3.645f}, {2, {5, 0, 0}, "2_*55", "_2.*55", 0.f},
      {4, {3e9f, -3e9f, 0}, "4_**5", "_4.**5", 0.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const auto out = zcs::write_symtrans_code(c.number, c.tr);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->code, c.code);
    EXPECT_EQ(out->symbol, c.symbol);
    EXPECT_FLOAT_EQ(out->value, c.value);
  }
  EXPECT_FALSE(zcs::write_symtrans_code(0, {0, 0, 0}).has_value());
  EXPECT_FALSE(zcs::write_symtrans_code(197, {0, 0, 0}).has_value());
}
