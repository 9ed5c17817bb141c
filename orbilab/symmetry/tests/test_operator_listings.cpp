#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "built_groups.hpp"
#include "orbilab/symmetry/operator_listings.hpp"
#include "orbilab/symmetry/operator_text.hpp"

namespace zcs = zorb_crystallographic_symmetry;
using built_groups::built;
using built_groups::rotation_of;

namespace {

class OperatorListings : public ::testing::Test {
 protected:
  void TearDown() override { zcs::hexa = false; }
};

std::string listed(const std::string& triplet, int index, float phase, bool magnetic) {
  zcs::Mat3<int> rot{};
  zcs::Vec3<float> tr{};
  zcs::read_xsym(triplet, 0, rot, &tr);
  std::ostringstream out;
  zcs::write_sym(out, index, rot, tr, phase, magnetic);
  return out.str();
}

struct Listing_Case {
  bool hexagonal;
  const char* triplet;
  int index;
  float phase;
  const char* lines;
};

}  // namespace

// Lines put together by hand from the tables' rows for the operation (symbol,
// Kovalev label, x_oh or x_d6h triplet, magmat) and the documented layout.
TEST_F(OperatorListings, LinesOfCubicAndHexagonalOperations) {
  const std::vector<Listing_Case> cases{
      {false, "x,y,z", 1, 1.0f,
       "   1 ::   1 ::  h1 :: x,y,z :: { x, y, z|  0   0   0 }\n"
       "      ( 1): ( Mx, My, Mz) MPhas:       1.0000\n"},
      {false, "-x,-y,z+1/2", 2, -1.0f,
       "   2 ::   2 ( 0, 0, z) ::  h4 :: -x,-y,z+1/2 :: {-x,-y, z|  0   0  1/2}\n"
       "      ( 2): (-Mx,-My, Mz) MPhas:      -1.0000\n"},
      {false, "-x,-y,-z", 13, 0.5f,
       "  13 ::  -1 :: h25 :: -x,-y,-z :: {-x,-y,-z|  0   0   0 }\n"
       "      (13): ( Mx, My, Mz) MPhas:       0.5000\n"},
      {true, "x-y,x,z+1/6", 6, 1.0f,
       "   6 ::  6+ ( 0, 0, z) ::  h2 :: x-y,x,z+1/6 :: { x-y, x  , z|  0   0  1/6}\n"
       "      ( 6): ( Mx-My, Mx   , Mz) MPhas:       1.0000\n"},
      {true, "-x,-y,-z", 13, -1.0f,
       "  13 ::  -1 :: h13 :: -x,-y,-z :: {-x  ,  -y,-z|  0   0   0 }\n"
       "      (13): ( Mx   ,    My, Mz) MPhas:      -1.0000\n"},
  };
  for (const Listing_Case& c : cases) {
    zcs::hexa = c.hexagonal;
    EXPECT_EQ(listed(c.triplet, c.index, c.phase, true), c.lines) << c.triplet;
    EXPECT_FALSE(zcs::err_symm) << c.triplet;
    const std::string first_line(c.lines, std::string(c.lines).find('\n') + 1);
    EXPECT_EQ(listed(c.triplet, c.index, c.phase, false), first_line) << c.triplet;
  }
}

// A moment is axial: an improper operation R turns it as det(R) R, and time
// reversal shows in the phase alone. Expected by hand from det(R) R written
// with Mx, My, Mz, in the tables' spacing.
TEST_F(OperatorListings, MomentOfAnImproperOperationIsAxial) {
  const struct {
    bool hexagonal;
    const char* triplet;  // R
    const char* moment;   // det(R) R acting on (Mx, My, Mz)
  } cases[] = {
      {false, "-x,-y,-z", "( Mx, My, Mz)"},   // -1
      {false, "-x,y,z", "( Mx,-My,-Mz)"},     // m_x: 2_x
      {false, "x,-y,z", "(-Mx, My,-Mz)"},     // m_y: 2_y
      {false, "x,y,-z", "(-Mx,-My, Mz)"},     // m_z: 2_z
      {false, "-y,-x,z", "( My, Mx,-Mz)"},    // m (x,-x,z): 2 along [110]
      {false, "y,-x,-z", "(-My, Mx, Mz)"},    // -4+ along z: 4+
      {false, "-z,-x,-y", "( Mz, Mx, My)"},   // -3+ along [111]: 3+
      {true, "-x,-y,-z", "( Mx   ,    My, Mz)"},
      {true, "x,y,-z", "(-Mx   ,   -My, Mz)"},
      {true, "-x+y,-x,-z", "( Mx-My, Mx   , Mz)"},  // -6+: 6+
      {true, "y,-x+y,-z", "(   -My, Mx-My, Mz)"},   // -3+: 3+
      {true, "-x+y,y,z", "( Mx-My,   -My,-Mz)"},    // m (x,2x,z): 2 along a
      {true, "-y,-x,z", "(    My, Mx   ,-Mz)"},     // m (x,-x,z): 2 along a+b
  };
  for (const auto& c : cases) {
    zcs::hexa = c.hexagonal;
    for (const float phase : {1.0f, -1.0f}) {
      const std::string lines = listed(c.triplet, 7, phase, true);
      const std::string moment_line = lines.substr(lines.find('\n') + 1);
      EXPECT_EQ(moment_line, std::string("      ( 7): ") + c.moment + (phase > 0 ? " MPhas:       1.0000\n"
                                                                             : " MPhas:      -1.0000\n"))
          << c.triplet << (c.hexagonal ? " hexagonal" : " cubic");
      EXPECT_FALSE(zcs::err_symm) << c.triplet;
    }
  }
}

// Every operation of m-3m and 6/mmm is found, and the Seitz column names the
// same rotation as the triplet column: the operation number is the right row.
TEST_F(OperatorListings, SeitzColumnMatchesTheOperatorOfEveryOperation) {
  for (const auto& [symbol, hexagonal] : {std::pair{"P m -3 m", false}, std::pair{"P 6/m m m", true}}) {
    zcs::hexa = hexagonal;
    const zcs::Space_Group_Type group = built(symbol);
    for (int n = 0; n < group.Multiplicity; ++n) {
      const zcs::Sym_Oper_Type& op = group.Operators[static_cast<std::size_t>(n)];
      std::ostringstream out;
      zcs::write_sym(out, n + 1, op.Rotation, op.Translation, 1.0f, false);
      ASSERT_FALSE(zcs::err_symm) << symbol << " " << n;
      const std::string line = out.str();
      const std::size_t open = line.find('{');
      ASSERT_NE(open, std::string::npos) << line;
      std::string seitz_triplet = line.substr(open + 1, line.find('|') - open - 1);
      std::erase(seitz_triplet, ' ');
      EXPECT_EQ(rotation_of(seitz_triplet), op.Rotation) << line;
    }
  }
}

// A rotation outside the chosen table: searchop's error stays raised and only
// the index and the triplet are written.
TEST_F(OperatorListings, RotationOutsideTheTable) {
  EXPECT_EQ(listed("x-y,x,z", 4, 0.0f, true),
            "   4 :: x-y,x,z\n"
            "      ( 4):               MPhas:       0.0000\n");
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_EQ(zcs::err_symm_mess,
            " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group P m -3 m");
  zcs::hexa = true;
  EXPECT_EQ(listed("z,x,y", 5, 0.0f, false), "   5 :: z,x,y\n");
  EXPECT_TRUE(zcs::err_symm);
  zcs::hexa = false;
  std::ostringstream out;
  zcs::write_sym(out, 1, zcs::Mat3<int>{}, {}, 0.0f, false);
  EXPECT_TRUE(zcs::err_symm);
}

// Index fields of 4 and 2 columns: a wider index shows as asterisks.
TEST_F(OperatorListings, IndexBeyondItsField) {
  EXPECT_EQ(listed("x,y,z", 123, 0.0f, true),
            " 123 ::   1 ::  h1 :: x,y,z :: { x, y, z|  0   0   0 }\n"
            "      (**): ( Mx, My, Mz) MPhas:       0.0000\n");
  EXPECT_EQ(listed("x,y,z", 12345, 0.0f, false).substr(0, 5), "**** ");
}
