// Magnetic space groups in another setting. The groups are assembled from the
// operators of magnetic_reference.txt (spglib's magnetic database); expected
// operators are worked out by hand from (P^-1 W P, P^-1 (w + (W - E) p)).
#include "orbilab/symmetry/magnetic_setting_change.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "built_groups.hpp"
#include "magnetic_reference.hpp"

using namespace zorb_crystallographic_symmetry;
using built_groups::expect_point;
using built_groups::rotation_of;

namespace {

// The group of the database with that BNS number, its lattice and anti-translations
// taken from the pure translations among its operators.
Magnetic_Space_Group_Type reference_group(const std::string& bns) {
  Magnetic_Space_Group_Type g;
  g.Moment_Notation = false;
  g.BNS_Number = bns;
  for (const auto& ref : magnetic_reference::read_reference()) {
    if (ref.bns != bns) continue;
    const Sym_Oper_Type op{ref.rotation, ref.translation};
    g.Operators.push_back(op);
    g.Mag_Operators.push_back({ref.moment, ref.time_reversal ? -1.f : 1.f});
    if (op.Rotation == Mat3<int>::identity())
      (ref.time_reversal ? g.Anti_Centring_Vectors : g.Centring_Vectors).push_back(op.Translation);
  }
  g.Multiplicity = static_cast<int>(g.Operators.size());
  g.Reduced_Ops = g.Multiplicity / static_cast<int>(g.Centring_Vectors.size());
  g.Num_Centring = static_cast<int>(g.Centring_Vectors.size());
  g.Num_Anti_Centring = static_cast<int>(g.Anti_Centring_Vectors.size());
  EXPECT_GT(g.Multiplicity, 0) << bns;
  return g;
}

struct Operator {
  Mat3<int> rotation, moment;
  Vec3<float> translation;
  float phase;
};

std::vector<Operator> operators_of(const Magnetic_Space_Group_Type& g) {
  std::vector<Operator> ops;
  for (std::size_t i = 0; i < g.Operators.size(); ++i)
    ops.push_back({g.Operators[i].Rotation, g.Mag_Operators[i].Rotation, g.Operators[i].Translation,
                   g.Mag_Operators[i].Phase});
  return ops;
}

bool same(const Operator& a, const Operator& b) {
  for (std::size_t k = 0; k < 3; ++k) {
    const float d = std::fabs(a.translation[k] - b.translation[k]);
    if (std::min(d, 1.f - d) > 1e-4f) return false;
  }
  return a.rotation == b.rotation && a.moment == b.moment && a.phase == b.phase;
}

void expect_same_set(const Magnetic_Space_Group_Type& a, const Magnetic_Space_Group_Type& b, const std::string& where) {
  ASSERT_EQ(a.Operators.size(), b.Operators.size()) << where;
  for (const Operator& op : operators_of(a)) {
    const auto ops = operators_of(b);
    EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [&](const Operator& o) { return same(o, op); })) << where;
  }
}

Magnetic_Space_Group_Type changed(const std::string& setting, const Magnetic_Space_Group_Type& g) {
  Magnetic_Space_Group_Type out;
  setting_change_maggroup(setting, g, out);
  EXPECT_FALSE(err_symm) << setting << ": " << err_symm_mess;
  return out;
}

// A refused change leaves the record as reset: no lattice, texts or count of operators that
// the change never finished.
void expect_reset(const Magnetic_Space_Group_Type& g, const std::string& where) {
  const Magnetic_Space_Group_Type reset;
  EXPECT_EQ(g.Multiplicity, 0) << where;
  EXPECT_TRUE(g.Operators.empty()) << where;
  EXPECT_TRUE(g.Mag_Operators.empty()) << where;
  EXPECT_TRUE(g.Operator_Texts.empty()) << where;
  EXPECT_EQ(g.Num_Centring, 0) << where;
  EXPECT_TRUE(g.Centring_Vectors.empty()) << where;
  EXPECT_EQ(g.Lattice_Type, reset.Lattice_Type) << where;
  EXPECT_EQ(g.Mag_Point_Group, reset.Mag_Point_Group) << where;
  EXPECT_EQ(g.Trans_To_Standard, reset.Trans_To_Standard) << where;
  EXPECT_EQ(g.Trans_From_Standard, reset.Trans_From_Standard) << where;
  EXPECT_EQ(g.Moment_Notation, reset.Moment_Notation) << where;
}

const char* const groups[] = {"1.3", "2.7", "11.57", "63.462", "148.20", "194.270", "222.99", "230.149"};

}  // namespace

TEST(MagneticSettingChange, IdentitySettingKeepsEveryOperatorInOrder) {
  for (const char* bns : groups) {
    const Magnetic_Space_Group_Type g = reference_group(bns);
    const Magnetic_Space_Group_Type n = changed("a,b,c;0,0,0", g);
    ASSERT_EQ(n.Multiplicity, g.Multiplicity) << bns;
    for (std::size_t i = 0; i < g.Operators.size(); ++i)
      EXPECT_TRUE(same(operators_of(n)[i], operators_of(g)[i])) << bns << " operator " << i;
    EXPECT_EQ(n.Num_Centring, g.Num_Centring) << bns;
    EXPECT_EQ(n.Num_Anti_Centring, g.Num_Anti_Centring) << bns;
    EXPECT_EQ(n.Trans_To_Standard, "a,b,c;0,0,0 -> det:   1.0000") << bns;
    EXPECT_EQ(n.Trans_From_Standard, "") << bns;
    EXPECT_EQ(n.BNS_Number, bns);
    EXPECT_EQ(n.Reduced_Ops, g.Reduced_Ops) << bns;
  }
}

// Axis permutations, origin shifts and a det-1 cell change, then the way back.
TEST(MagneticSettingChange, RoundTripGivesTheOriginalOperators) {
  const char* settings[] = {"b,c,a;0,0,0", "a,b,c;1/4,1/3,1/8", "c,a,b;1/2,0,1/4", "-b,a,c;0,0,1/2"};
  for (const char* bns : groups)
    for (const char* setting : settings) {
      const Magnetic_Space_Group_Type g = reference_group(bns);
      const Magnetic_Space_Group_Type n = changed(setting, g);
      Magnetic_Space_Group_Type back;
      setting_change_maggroup(setting, n, back, true);
      EXPECT_FALSE(err_symm) << bns << " " << setting << ": " << err_symm_mess;
      expect_same_set(back, g, std::string(bns) + " " + setting);
      EXPECT_EQ(back.Num_Centring, g.Num_Centring) << bns << " " << setting;
    }
}

// P -1 with its time-reversed translation (0,0,1/2), hand-worked: b,c,a sends
// the old c to the new b (Q (0,0,1/2) = (0,1/2,0)), and the shift p = (1/4,1/4,1/4) moves the inversion
// to -x+1/2,-y+1/2,-z+1/2.
TEST(MagneticSettingChange, HandWorkedPermutationAndOriginShift) {
  const Magnetic_Space_Group_Type g = reference_group("2.7");
  const Magnetic_Space_Group_Type n = changed("b,c,a;0,0,0", g);
  ASSERT_EQ(n.Multiplicity, 4);
  EXPECT_EQ(n.Operator_Texts, (std::vector<std::string>{"x,y,z", "-x,-y,-z", "x,y+1/2,z", "-x,-y+1/2,-z"}));
  EXPECT_EQ(n.Mag_Operator_Texts, (std::vector<std::string>{"u,v,w", "u,v,w", "-u,-v,-w", "-u,-v,-w"}));
  ASSERT_EQ(n.Num_Anti_Centring, 1);
  expect_point(n.Anti_Centring_Vectors[0], {0.f, 0.5f, 0.f});
  EXPECT_EQ(n.Centric_Code, 2);
  EXPECT_EQ(n.Centrosymmetry, "Centrosymmetric, -1@the origin");

  const Magnetic_Space_Group_Type s = changed("a,b,c;1/4,1/4,1/4", g);
  EXPECT_EQ(s.Operator_Texts[1], "-x+1/2,-y+1/2,-z+1/2");
  EXPECT_EQ(s.Centric_Code, 0);
  EXPECT_EQ(s.Centrosymmetry, "Centrosymmetric, -1 not @the origin");
  expect_point(s.Centre_At, {0.25f, 0.25f, 0.25f});
  EXPECT_EQ(s.Trans_To_Standard, "a,b,c;-1/4,-1/4,-1/4 -> det:   1.0000");

  const Magnetic_Space_Group_Type m = changed("b,c,a;0,0,0", reference_group("6.18"));
  EXPECT_EQ(m.Operators[1].Rotation, rotation_of("-x,y,z"));
}

// 2a,b,c doubles a primitive cell: (1/2,0,0) is the new centring vector and the
// second half of the operators is the first with it added.
TEST(MagneticSettingChange, DoubledCellAddsItsTranslation) {
  const Magnetic_Space_Group_Type g = reference_group("6.18");
  Magnetic_Space_Group_Type n;
  setting_change_maggroup("2a,b,c;0,0,0", g, n, false);
  ASSERT_FALSE(err_symm) << err_symm_mess;
  ASSERT_EQ(n.Multiplicity, 4);
  ASSERT_EQ(n.Num_Centring, 2);
  expect_point(n.Centring_Vectors[1], {0.5f, 0.f, 0.f});
  EXPECT_EQ(n.Lattice_Type, "Z") << "(1/2,0,0) is no conventional centring";
  EXPECT_EQ(n.Operator_Texts, (std::vector<std::string>{"x,y,z", "x,-y,z", "x+1/2,y,z", "x+1/2,-y,z"}));
  EXPECT_EQ(n.Trans_To_Standard, "a/2,b,c;0,0,0 -> det:   0.5000");
  EXPECT_EQ(n.Trans_From_Standard, "2a,b,c;0,0,0 -> det:   2.0000");
  EXPECT_EQ(n.Num_Anti_Centring, 0);
  EXPECT_EQ(nlat, 2);
}

// With inverse true the text is the way back: a,b,2c halves the cell of P 1.
TEST(MagneticSettingChange, InverseAppliesTheWayBack) {
  Magnetic_Space_Group_Type n;
  setting_change_maggroup("a,b,2c;0,0,0", reference_group("1.1"), n, true);
  ASSERT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(n.Multiplicity, 1);
  EXPECT_EQ(n.Num_Centring, 1);
  EXPECT_EQ(n.Trans_To_Standard, "a,b,2c;0,0,0 -> det:   2.0000");
  EXPECT_EQ(n.Trans_From_Standard, "a,b,c/2;0,0,0 -> det:   0.5000");
  EXPECT_EQ(n.Centrosymmetry, "Non-Centrosymmetric");
}

TEST(MagneticSettingChange, MomentNotationSplitsAtTheBlank) {
  Magnetic_Space_Group_Type g = reference_group("1.3");
  g.Moment_Notation = true;
  const Magnetic_Space_Group_Type n = changed("a,b,c;0,0,0", g);
  EXPECT_EQ(n.Operator_Texts, (std::vector<std::string>{"x,y,z", "x,y,z+1/2"}));
  EXPECT_EQ(n.Mag_Operator_Texts, (std::vector<std::string>{"mx,my,mz +1", "-mx,-my,-mz -1"}));
}

TEST(MagneticSettingChange, RefusedSettings) {
  Magnetic_Space_Group_Type short_group = reference_group("2.7");
  short_group.Mag_Operators.resize(2);
  const Magnetic_Space_Group_Type p1bar = reference_group("2.7");
  const Magnetic_Space_Group_Type g123 = reference_group("123.340");
  const Magnetic_Space_Group_Type g194 = reference_group("194.270");
  const Magnetic_Space_Group_Type g222 = reference_group("222.99");
  const Magnetic_Space_Group_Type g230 = reference_group("230.149");
  const struct {
    const char* setting;
    const Magnetic_Space_Group_Type* group;
    std::string message;
  } cases[] = {
      {"", &p1bar, " => The string containing the setting change is empty!"},
      {"   ", &p1bar, " => The string containing the setting change is empty!"},
      {"-a,b,c;0,0,0", &p1bar, " => The transformation matrix should have a positive determinant!"},
      {"b,a,c;0,0,0", &p1bar, " => The transformation matrix should have a positive determinant!"},
      {"a,a,c;0,0,0", &p1bar, " => Wrong setting! Inversion Matrix Failed in Setting_Change_MagGroup!"},
      // half a primitive cell is no cell of the lattice
      {"a/2,b,c;0,0,0", &p1bar, " => Error! The total multiplicity has not been recovered"},
      // 200 lattice points per cell are beyond the lattice state
      {"10a,10b,2c;0,0,0", &p1bar, " => Error! The new cell needs more centring vectors than the lattice can hold (191)"},
      {"a,b,c;0,0,0", &short_group, " => Error! The magnetic group holds fewer operators than its multiplicity"},
      // Rotations that are not integral in the new cell, worked by hand from P^-1 W P over the
      // database's operator order (cctbx's change_of_basis_op("2a,b,c") gives -1/2*y,-2*x,-z too):
      // -y,-x,-z on 2a,b,c has -1/2 at row 1, column 2.
      {"2a,b,c;0,0,0", &g123, " => Error! Operator 2 (-y,-x,-z) has no integral rotation in the new setting"},
      {"2a,b,c;0,0,0", &g194, " => Error! Operator 2 (-y,-x,-z+1/2) has no integral rotation in the new setting"},
      {"a,b,2c;0,0,0", &g230,
       " => Error! Operator 2 (-x+1/4,z+1/4,-y+3/4) has no integral rotation in the new setting"},
      {"a+b,-a+b,c;0,0,0", &g222,
       " => Error! Operator 3 (-z+1/2,-y+1/2,x+1/2) has no integral rotation in the new setting"},
  };
  for (const auto& c : cases) {
    Magnetic_Space_Group_Type n;
    n.Multiplicity = 7;
    setting_change_maggroup(c.setting, *c.group, n);
    EXPECT_TRUE(err_symm) << c.setting;
    EXPECT_EQ(err_symm_mess, c.message) << c.setting;
    expect_reset(n, c.setting);
  }
  Magnetic_Space_Group_Type n;
  setting_change_maggroup("b,a,-c;0,0,0", p1bar, n);
  EXPECT_FALSE(err_symm) << err_symm_mess;
}

// Shrinking a centred cell to its primitive cell is refused: the expected
// multiplicity must equal the old one when the cell gains no centring vector.
TEST(MagneticSettingChange, ShrunkCellMustKeepItsMultiplicity) {
  const Magnetic_Space_Group_Type g = reference_group("6.18");
  Magnetic_Space_Group_Type doubled;
  setting_change_maggroup("2a,b,c;0,0,0", g, doubled);
  ASSERT_FALSE(err_symm);
  Magnetic_Space_Group_Type back;
  setting_change_maggroup("2a,b,c;0,0,0", doubled, back, true);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " => Error! The total multiplicity has not been recovered");
  expect_reset(back, "2a,b,c;0,0,0 back");
}
