// Expected values: the axis-matrix table and the edge cases of the Hall axis and
// translation symbols in the module's documentation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbilab/symmetry/axis_symbols.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "built_groups.hpp"

namespace zcs = zorb_crystallographic_symmetry;

namespace {

using built_groups::rotation_of;

}  // namespace

// Each table matrix must give back its stored order through axes_rotation and be recognised as an
// axis matrix. The identity and the inversion have no axis and must be rejected, while the mirror
// -x,y,z passes: its negative x,-y,-z is a twofold rotation about x.
TEST(AxisSymbols, AxisMatricesHaveTheirOrder) {
  for (const zcs::Axis_Matrix& m : zcs::axis_matrices) {
    EXPECT_EQ(zcs::axes_rotation(m.rotation), m.order) << m.axis.axes << m.axis.axes2;
    EXPECT_TRUE(zcs::is_axis_matrix(m.rotation));
  }
  EXPECT_FALSE(zcs::is_axis_matrix(zcs::Mat3<int>::identity()));
  EXPECT_FALSE(zcs::is_axis_matrix(rotation_of("-x,-y,-z")));
  EXPECT_TRUE(zcs::is_axis_matrix(rotation_of("-x,y,z")));
}

// A blank stands for no symbol: axes2 is filled only for the diagonal twofold axes, marked by ' or
// ". The sense of rotation counts: -y,x,z gives z, but its inverse y,-x,z gives two blanks. In
// contrast y,-x,-z gives z, because its negative is -y,x,z.
TEST(AxisSymbols, AxisSymbolCases) {
  struct Case {
    const char* triplet;
    char axes, axes2;
  };
  const std::vector<Case> cases{
      {"x,-y,-z", 'x', ' '},   {"-x,y,-z", 'y', ' '},   {"-x,-y,z", 'z', ' '},  {"x,-z,y-z", 'x', ' '},
      {"-x+z,y,-x", 'y', ' '}, {"-y,x-y,z", 'z', ' '},  {"z,x,y", '*', ' '},    {"x,-z,y", 'x', ' '},
      {"z,y,-x", 'y', ' '},    {"-y,x,z", 'z', ' '},    {"x,y-z,y", 'x', ' '},  {"z,y,-x+z", 'y', ' '},
      {"x-y,x,z", 'z', ' '},   {"-x,-z,-y", '\'', 'x'}, {"-z,-y,-x", '\'', 'y'}, {"-y,-x,-z", '\'', 'z'},
      {"-x,z,y", '"', 'x'},    {"z,-y,x", '"', 'y'},    {"y,x,-z", '"', 'z'},
      // Mirrors and rotoinversions through the negated proper matrix.
      {"-x,y,z", 'x', ' '},    {"y,-x,-z", 'z', ' '},   {"x,y,-z", 'z', ' '},
      // The opposite senses match no candidate.
      {"-x+y,-x,z", ' ', ' '}, {"y,-x,z", ' ', ' '},
  };
  for (const Case& c : cases) {
    const zcs::Mat3<int> r = rotation_of(c.triplet);
    // axis_symbol needs the order of the rotation as well as the matrix, so axes_rotation runs
    // first.
    const zcs::Hall_Axis a = zcs::axis_symbol(r, zcs::axes_rotation(r));
    EXPECT_EQ(a.axes, c.axes) << c.triplet;
    EXPECT_EQ(a.axes2, c.axes2) << c.triplet;
  }
}

// The expected symbol depends on the order n and the axis as well as on the translation: 1/3 along
// z is "1" for a threefold axis but "2", for 2/6, on a sixfold one, where 1/2 is written "c" and
// not as a digit. Letters add up: "acd" is 1/2 along x, 1/2 along z and 1/4 along all three,
// giving 3/4, 1/4, 3/4. A shift of -1/2 reads like +1/2, and 1/12 alone gives an empty symbol.
TEST(AxisSymbols, TranslationSymbolCases) {
  struct Case {
    zcs::Vec3<float> t;
    int n;
    char axes;
    const char* tras;
  };
  const std::vector<Case> cases{
      {{0, 0, 0.5f}, 2, 'z', "c"},
      {{0.5f, 0, 0.5f}, 2, 'z', "ac"},
      {{0, 0, 0.25f}, 4, 'z', "w"},
      {{0, 0, 0.75f}, 4, 'z', "cw"},
      {{0.5f, 0.5f, 0.25f}, 4, 'z', "abw"},
      {{0.5f, 0.5f, 0.75f}, 4, 'z', "nw"},
      {{0, 0, 1.0f / 3}, 3, 'z', "1"},
      {{0, 0, 2.0f / 3}, 3, 'z', "2"},
      {{0.5f, 0, 1.0f / 3}, 3, 'z', "aw"},
      {{0, 0, 1.0f / 6}, 6, 'z', "1"},
      {{0, 0, 1.0f / 3}, 6, 'z', "2"},
      {{0, 0, 0.5f}, 6, 'z', "c"},
      {{0, 0, 2.0f / 3}, 6, 'z', "4"},
      {{0, 0, 5.0f / 6}, 6, 'z', "5"},
      {{0.5f, 0.5f, 0.5f}, 2, 'x', "n"},
      {{0.75f, 0.25f, 0.75f}, 4, 'z', "acd"},
      {{1.0f / 3, 0, 0}, 2, 'x', "u"},
      {{1.0f / 12, 0, 0}, 2, 'x', ""},
      {{1.0f / 3, 0, 0}, 3, 'x', "1"},
      {{0, -0.5f, 0}, 2, 'y', "b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zcs::translation_symbol(c.t, c.n, c.axes), c.tras) << c.t[0] << " " << c.t[1] << " " << c.t[2];
}

// An inversion through a point c maps x to 2c - x, so the symbol names twice the centre's
// coordinates: 1/4, 1/4, 1/4 gives 1/2 along each axis, "n", and 1/8 along each gives 1/4, "d". A
// centre at the origin needs no symbol.
TEST(AxisSymbols, CentreSymbolCases) {
  EXPECT_EQ(zcs::centre_symbol({0.25f, 0.25f, 0.25f}), "n");
  EXPECT_EQ(zcs::centre_symbol({0.125f, 0.125f, 0.125f}), "d");
  EXPECT_EQ(zcs::centre_symbol({0.25f, 0.25f, 0}), "ab");
  EXPECT_EQ(zcs::centre_symbol({0, 0, 0}), "");
}
