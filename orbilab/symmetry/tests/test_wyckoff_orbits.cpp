// wyckoff_orbit on groups given by their operators. Expected orbits:
// International Tables for Crystallography, Vol. A (coordinates of the
// Wyckoff positions of P -1, P 2/m, C 2/m, P 21/c and P m m m).

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/setting_lookup.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"
#include "orbilab/symmetry/wyckoff_orbits.hpp"
#include "orbilab/tables/symmetry_tables.hpp"

namespace zcs = zorb_crystallographic_symmetry;
namespace tab = zorb_symmetry_tables;

namespace {

// A group from its operators without centring translations and its centring vectors.
zcs::Space_Group_Type group_of(const std::vector<std::string>& ops, const std::vector<orbilab::Vec3<float>>& centring) {
  zcs::Space_Group_Type g;
  for (const std::string& text : ops) {
    zcs::Sym_Oper_Type op;
    zcs::read_xsym(text, 0, op.Rotation, &op.Translation);
    g.Operators.push_back(op);
  }
  g.Num_Centring = static_cast<int>(centring.size()) + 1;
  g.Centring_Vectors.push_back({0.f, 0.f, 0.f});
  g.Centring_Vectors.insert(g.Centring_Vectors.end(), centring.begin(), centring.end());
  g.Multiplicity = static_cast<int>(ops.size()) * g.Num_Centring;
  return g;
}

const std::vector<std::string> p2_m{"x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z"};
const std::vector<std::string> p21_c{"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"};
const std::vector<std::string> pmmm{"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "-x,-y,-z", "x,y,-z", "x,-y,z", "-x,y,z"};

}  // namespace

TEST(WyckoffOrbits, ExpandsTheRepresentative) {
  struct Case {
    const std::vector<std::string>* ops;
    std::vector<orbilab::Vec3<float>> centring;
    const char* position;
    std::vector<std::string> orbit;
  };
  const Case cases[] = {
      {&p21_c, {}, "0,0,0", {"0,0,0", "0,1/2,1/2"}},
      {&p21_c, {}, "1/2,0,1/2", {"1/2,0,1/2", "1/2,1/2,0"}},
      {&p2_m, {}, "0,y,0", {"0,y,0", "0,-y,0"}},
      {&p2_m, {{0.5f, 0.5f, 0.f}}, "1/4,1/4,0", {"1/4,1/4,0", "3/4,1/4,0"}},
      {&p2_m, {{0.5f, 0.5f, 0.f}}, "0,0,0", {"0,0,0"}},
      {&pmmm, {}, "x,0,0", {"x,0,0", "-x,0,0"}},
      {&pmmm, {}, "x,y,1/2", {"x,y,1/2", "-x,-y,1/2", "-x,y,1/2", "x,-y,1/2"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> orbit = zcs::wyckoff_orbit(group_of(*c.ops, c.centring), c.position);
    EXPECT_EQ(orbit, c.orbit) << c.position;
    EXPECT_FALSE(zcs::err_symm) << c.position;
  }
}

// Positions written otherwise than the table writes them (terms summed, upper
// case, blanks, a denominator that does not divide 24) read as they are
// written. Orbits worked by hand in P 2/m.
TEST(WyckoffOrbits, PositionsWrittenOtherwiseReadAsWritten) {
  struct Case {
    const char* position;
    std::vector<std::string> orbit;
  };
  const Case cases[] = {
      {"x+1/2-1/4,0,z", {"x+1/2-1/4,0,z", "-x+3/4,0,-z"}},
      {"X,1/4,Z", {"X,1/4,Z", "-x,1/4,-z", "-x,3/4,-z", "x,3/4,z"}},
      {"x, 0 ,z", {"x, 0 ,z", "-x,0,-z"}},
      {"1/5,y,0", {"1/5,y,0", "4/5,y,0", "4/5,-y,0", "1/5,-y,0"}},
      {"-2x,x,0", {"-2x,x,0", "2x,x,0", "2x,-x,0", "-2x,-x,0"}},
  };
  const zcs::Space_Group_Type g = group_of(p2_m, {});
  for (const Case& c : cases) EXPECT_EQ(zcs::wyckoff_orbit(g, c.position), c.orbit) << c.position;
}

TEST(WyckoffOrbits, KeepsTheRepresentativeAsGivenAndLeftJustified) {
  std::vector<std::string> orbit = zcs::wyckoff_orbit(group_of({"x,y,z", "-x,-y,-z"}, {}), "   0,0,0   ");
  EXPECT_EQ(orbit, (std::vector<std::string>{"0,0,0"}));
}

TEST(WyckoffOrbits, BlankOrUnreadablePositions) {
  zcs::Space_Group_Type g = group_of(p2_m, {});
  EXPECT_TRUE(zcs::wyckoff_orbit(g, "").empty());
  EXPECT_TRUE(zcs::wyckoff_orbit(g, "      ").empty());
  zcs::set_err_symm(" earlier failure");
  std::vector<std::string> orbit = zcs::wyckoff_orbit(g, "q,?,1");
  ASSERT_FALSE(orbit.empty());
  EXPECT_EQ(orbit[0], "q,?,1");
  EXPECT_FALSE(zcs::err_symm);
}

TEST(WyckoffOrbits, GroupWithoutOperatorsGivesTheRepresentativeOnly) {
  zcs::Space_Group_Type empty;
  EXPECT_EQ(zcs::wyckoff_orbit(empty, "x,0,0"), (std::vector<std::string>{"x,0,0"}));
}

// More images than an orbit can hold (a list that is no group) are cut at
// the capacity of the site.
TEST(WyckoffOrbits, NeverHoldsMoreThanTheCapacity) {
  std::vector<std::string> ops{"x,y,z"};
  for (int k = 1; k < 60; ++k) ops.push_back("x+" + std::to_string(k) + "/60,y,z");
  std::vector<std::string> orbit = zcs::wyckoff_orbit(group_of(ops, {}), "x,0,0");
  EXPECT_EQ(orbit.size(), static_cast<std::size_t>(zcs::max_orbit_points));
}

// Translations that carry the residues of single-precision products (the
// twelfths of a screw axis and 0.999999 for a whole period): images are the
// same point when they differ by a lattice translation, centring included,
// within the tolerance. Expected orbits worked by hand.
TEST(WyckoffOrbits, ImagesDifferingByALatticeTranslationWithinTheToleranceAreOne) {
  struct Case {
    std::vector<std::string> ops;
    std::vector<orbilab::Vec3<float>> residues;  // added to the translations, one per operator
    std::vector<orbilab::Vec3<float>> centring;
    const char* position;
    std::vector<std::string> orbit;
  };
  const orbilab::Vec3<float> none{};
  const Case cases[] = {
      {{"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3", "x-y,-y,-z+1"},
       {none, {0.f, 0.f, 3e-7f}, {0.f, 0.f, -4e-7f}, {0.f, 0.f, -1e-6f}},
       {},
       "0,0,0",
       {"0,0,0", "0,0,1/3", "0,0,2/3"}},
      {{"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3", "x-y,-y,-z+1"},
       {none, {0.f, 0.f, 3e-7f}, {0.f, 0.f, -4e-7f}, {0.f, 0.f, -1e-6f}},
       {},
       "0,0,z",
       {"0,0,z", "0,0,z+1/3", "0,0,z+2/3", "0,0,-z"}},
      {{"x,y,z", "-x+1/2,y+1/2,-z"}, {none, {-1e-6f, 1e-6f, 0.f}}, {{0.5f, 0.5f, 0.f}}, "0,y,0", {"0,y,0"}},
  };
  for (const Case& c : cases) {
    zcs::Space_Group_Type g = group_of(c.ops, c.centring);
    for (std::size_t k = 0; k < c.residues.size(); ++k)
      for (int i = 0; i < 3; ++i) g.Operators[k].Translation[i] += c.residues[k][i];
    EXPECT_EQ(zcs::wyckoff_orbit(g, c.position), c.orbit) << c.position;
  }
}

TEST(WyckoffOrbits, SeveralPositionsAtOnceAreEachOnItsOwn) {
  const zcs::Space_Group_Type g = group_of(p2_m, {{0.5f, 0.5f, 0.f}});
  const std::vector<std::string_view> positions{"0,0,0", "", "1/4,1/4,0", "x,0,z", "q,?,1", "0.1,y,0"};
  const std::vector<std::vector<std::string>> orbits = zcs::wyckoff_orbits(g, positions);
  ASSERT_EQ(orbits.size(), positions.size());
  for (std::size_t k = 0; k < positions.size(); ++k) EXPECT_EQ(orbits[k], zcs::wyckoff_orbit(g, positions[k])) << k;
}

// The tabulated settings hold their constants in 24ths, and their orbits are
// formed exactly at the usual tolerance; at a tolerance below 5e-6 they are
// formed in single precision, and must be the same points in the same order.
// (A tolerance above 0.02 would also write the constants otherwise.)
TEST(WyckoffOrbits, TwentyFourthsAndSinglePrecisionAgreeOnEveryTabulatedSetting) {
  int positions = 0;
  for (std::size_t i = 0; i < tab::spgr_info_entries.size(); ++i) {
    const tab::Spgr_Info_Type& e = tab::spgr_info_entries[i];
    zcs::Space_Group_Type g;
    zcs::set_spacegroup(e.hall_symbol, g, nullptr, std::nullopt, "HAL");
    ASSERT_FALSE(zcs::err_symm) << e.hall_symbol;
    const int row_number = zcs::wyckoff_row_of_setting(static_cast<int>(i));
    if (row_number < 0) continue;  // a setting the Wyckoff table does not hold
    const tab::Wyckoff_Info_Type& row = zcs::wyckoff_row(row_number);
    for (int l = 0; l < g.Wyckoff.Num_Positions; ++l, ++positions) {
      const std::string_view position = row.positions[static_cast<std::size_t>(l)];
      zorb_math_general::set_epsg_sp(4.0e-6f);
      EXPECT_EQ(zcs::wyckoff_orbit(g, position), g.Wyckoff.Positions[static_cast<std::size_t>(l)].Orbit)
          << e.hall_symbol << " " << position;
      zorb_math_general::set_epsg_default();
    }
  }
  EXPECT_GT(positions, 2000);
}
