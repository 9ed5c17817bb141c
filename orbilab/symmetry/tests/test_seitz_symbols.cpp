/*
 * Holds the writers of operator, translation and setting texts to exact strings, blanks included.
 * The two Seitz writers take an operator number and look it up in a cubic or a hexagonal list,
 * chosen by the shared flag hexa, which a test must set before the call and the fixture puts back
 * afterwards. The other writers are given their matrix or vector directly and are checked without
 * touching the flag.
 */
#include <gtest/gtest.h>

#include <string>

#include "orbilab/symmetry/seitz_symbols.hpp"

namespace {

using namespace zorb_crystallographic_symmetry;

class SeitzSymbols : public ::testing::Test {
 protected:
  // hexa outlives a test, so one left true would make later tests read the hexagonal list.
  void TearDown() override { hexa = false; }
};

// Expected texts written by hand from the x_oh and x_d6h triplets and the fixed fraction table.
TEST_F(SeitzSymbols, SeitzFromTheOperatorList) {
  struct Case {
    bool hexagonal;
    int op_number;
    Vec3<float> tr;
    const char* text;
  };
  // Each tabulated component fills four characters, sign first: 0.5 gives " 1/2", 4 gives " 4  "
  // and 0 gives "  0 ". The component -0.0001 is written as zero but keeps its minus sign, hence
  // "- 0 ".
  const Case cases[] = {
      {false, 2, {0.f, 0.f, 0.5f}, "{-x,-y, z|  0   0  1/2}"},
      {false, 25, {0.5f, 0.5f, 0.5f}, "{-x,-y,-z| 1/2 1/2 1/2}"},
      {false, 1, {-0.0001f, 0.f, 1.f}, "{ x, y, z|- 0   0  1  }"},
      {false, 48, {0.75f, -0.875f, 4.f}, "{ z, y, x| 3/4-7/8 4  }"},
      {true, 2, {0.f, 0.f, 1.f / 6.f}, "{  -y, x-y, z|  0   0  1/6}"},
      {true, 24, {0.f, 2.f / 3.f, 1.f / 3.f}, "{-x  ,-x+y, z|  0  2/3 1/3}"},
  };
  for (const Case& c : cases) {
    hexa = c.hexagonal;
    EXPECT_EQ(get_seitz(c.op_number, c.tr), c.text) << c.op_number;
  }
}

// A component off the fixed table keeps its place through the general fraction writer.
TEST_F(SeitzSymbols, SeitzComponentOffTheTable) {
  // Off the table the width is no longer four: 0.1 becomes " 1/10", five characters, and -0.1234,
  // which gets no fraction, stays a decimal.
  EXPECT_EQ(get_seitz(2, {-0.25f, 0.5f, 0.1f}), "{-x,-y, z|-1/4 1/2 1/10}");
  EXPECT_EQ(get_seitz(2, {1.f / 12.f, 0.f, 5.f}), "{-x,-y, z| 1/12  0  5  }");
  EXPECT_EQ(get_seitz(2, {-0.1234f, 0.f, 0.f}), "{-x,-y, z|-0.1234  0   0 }");
}

TEST_F(SeitzSymbols, OperatorNumberOutsideTheTable) {
  for (const int n : {0, -1, 49, 1000}) {
    EXPECT_EQ(get_seitz(n, {}), "") << n;
    EXPECT_EQ(get_seitz_symbol(n, 1, {}), "") << n;
  }
  // The hexagonal list ends at 24, the other at 48, so 25 is valid only while the flag is false.
  hexa = true;
  EXPECT_EQ(get_seitz(25, {}), "");
  EXPECT_EQ(get_seitz_symbol(25, 1, {}), "");
  EXPECT_EQ(get_seitz(24, {}), "{-x  ,-x+y, z|  0   0   0 }");
}

// Expected texts from the labels of litvin_point_op_label and litvin_point_op_hex_label.
TEST_F(SeitzSymbols, SeitzInLitvinLabels) {
  struct Case {
    bool hexagonal;
    int op_number;
    int time_sign;
    Vec3<float> tr;
    const char* text;
  };
  // The numbering is not that of get_seitz: there 2 is -x,-y,z, here that rotation is number 4 and
  // 2 is the twofold axis along x. A time sign of -1 adds the prime; 0 and 1 both leave it out.
  const Case cases[] = {
      {false, 4, 1, {0.f, 0.f, 0.5f}, "(2z|0,0,1/2)"},
      {false, 4, -1, {0.f, 0.f, 0.5f}, "(2z|0,0,1/2)'"},
      {false, 4, 0, {0.f, 0.f, 0.5f}, "(2z|0,0,1/2)"},
      {false, 25, 1, {0.f, 0.f, 0.f}, "(-1|0,0,0)"},
      {false, 5, 1, {0.5f, 0.f, -0.25f}, "(3xyz-1|1/2,0,-1/4)"},
      {false, 2, 1, {1.f, 0.f, 0.f}, "(2x|1,0,0)"},
      {true, 2, -1, {0.f, 0.f, 1.f / 6.f}, "(6z|0,0,1/6)'"},
      {true, 24, 1, {0.f, 0.f, -1.f}, "(m3|0,0,-1)"},
  };
  for (const Case& c : cases) {
    hexa = c.hexagonal;
    EXPECT_EQ(get_seitz_symbol(c.op_number, c.time_sign, c.tr), c.text) << c.op_number;
  }
}

TEST_F(SeitzSymbols, TransformationTexts) {
  const Mat3<int> unit{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
  const Mat3<int> two_fold{{-1, 0, 0, 0, -1, 0, 0, 0, 1}};
  struct Case {
    Mat3<int> matrix;
    Vec3<float> origin;
    bool opposite;
    const char* text;
  };
  // The last flag only swaps the two halves, axes before origin; the texts of each half stay the
  // same.
  const Case cases[] = {
      {unit, {0.f, 0.f, 0.f}, false, "(0,0,0; a,b,c)"},
      {unit, {0.5f, 0.5f, 0.f}, false, "(1/2,1/2,0; a,b,c)"},
      {unit, {0.f, 0.f, 0.f}, true, "(a,b,c; 0,0,0)"},
      {unit, {0.5f, 0.5f, 0.f}, true, "(a,b,c; 1/2,1/2,0)"},
      {two_fold, {0.f, 0.f, 0.f}, true, "(-a,-b,c; 0,0,0)"},
      {unit, {1.f, 0.f, -0.25f}, false, "(1,0,-1/4; a,b,c)"},
  };
  for (const Case& c : cases) EXPECT_EQ(get_trasfm_symbol(c.matrix, c.origin, c.opposite), c.text);
}

TEST_F(SeitzSymbols, TranslationTexts) {
  // Unlike the texts above, a positive fraction keeps a leading blank here, while zero and
  // negative fractions have none.
  EXPECT_EQ(get_transl_symbol({0.5f, 0.f, -0.25f}), "( 1/2,0,-1/4)");
  EXPECT_EQ(get_transl_symbol({0.f, 0.5f, 0.f}), "(0, 1/2,0)");
  EXPECT_EQ(get_transl_symbol({0.f, 0.f, 0.f}), "(0,0,0)");
  EXPECT_EQ(get_transl_symbol({0.5f, 0.5f, 0.5f}), "( 1/2, 1/2, 1/2)");
}

TEST_F(SeitzSymbols, SettingDescriptions) {
  const Mat3<float> unit{{1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f}};
  // By default the first three numbers 1, -1, 0 give a'=a-b. With "it" or "IT" the matrix is read
  // transposed, so 1, 1, 0 give a'=a+b. The mixed spelling "It" is not recognised and falls back
  // to the default.
  const Mat3<float> rotated{{1.f, -1.f, 0.f, 1.f, 1.f, 0.f, 0.f, 0.f, 1.f}};
  EXPECT_EQ(get_setting_info(unit, {0.f, 0.f, 0.f}), "a'=a, b'=b, c'=c  -> Origin: (0,0,0)");
  EXPECT_EQ(get_setting_info(rotated, {0.f, 0.f, 0.5f}), "a'=a-b, b'=a+b, c'=c  -> Origin: (0,0,1/2)");
  EXPECT_EQ(get_setting_info(rotated, {0.f, 0.f, 0.5f}, "It"), "a'=a-b, b'=a+b, c'=c  -> Origin: (0,0,1/2)");
  EXPECT_EQ(get_setting_info(rotated, {0.f, 0.f, 0.f}, "it"), "a'=a+b, b'=-a+b, c'=c  -> Origin: (0,0,0)");
  EXPECT_EQ(get_setting_info(rotated, {0.5f, 0.f, -0.25f}, "IT"), "a'=a+b, b'=-a+b, c'=c  -> Origin: (1/2,0,-1/4)");
}

}  // namespace
