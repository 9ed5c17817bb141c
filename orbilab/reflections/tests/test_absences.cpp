#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "orbilab/reflections/absences.hpp"
#include "reflection_reference.hpp"

namespace zru = zorb_reflections_utilities;
namespace zcs = zorb_crystallographic_symmetry;
using orbilab::Mat3;
using orbilab::Vec3;

using reflection_reference::as_real;
using reflection_reference::magnetic_group;

namespace {

// A group of the identity and one pure translation t: an operator that
// leaves every reflection unchanged with the phase h·t.
zcs::Space_Group_Type translation_group(const Vec3<float>& t) {
  zcs::Space_Group_Type group;
  group.Operators = {{Mat3<int>::identity(), {}}, {Mat3<int>::identity(), t}};
  group.Multiplicity = 2;
  return group;
}

const zcs::Sym_Oper_Type identity_op{Mat3<int>::identity(), {}};
// -x, y+1/2, -z
const zcs::Sym_Oper_Type screw_2y{{{-1, 0, 0, 0, 1, 0, 0, 0, -1}}, {0.0f, 0.5f, 0.0f}};

}  // namespace

// Reference: cctbx is_sys_absent for h, k, l in -4..4 in the 230 standard settings.
TEST(Absences, IntegerAndRealTestsAgreeWithReferenceInEveryStandardSetting) {
  for (const auto& reference : reflection_reference::reference_groups()) {
    const zcs::Space_Group_Type group = reflection_reference::built(reference.hall);
    for (const auto& r : reference.reflections) {
      ASSERT_EQ(zru::hkl_absenti(r.h, group), r.absent)
          << reference.hall << " h = " << r.h[0] << ' ' << r.h[1] << ' ' << r.h[2];
      ASSERT_EQ(zru::hkl_absentr(as_real(r.h), group), r.absent)
          << reference.hall << " h = " << r.h[0] << ' ' << r.h[1] << ' ' << r.h[2];
    }
  }
}

// Cases from the documented edge cases of the absence tests.
TEST(Absences, TwoFoldScrewAxisAlongB) {
  const zcs::Space_Group_Type group = reflection_reference::built("P 1 21 1");
  const struct {
    Vec3<int> h;
    bool absent;
  } cases[] = {{{0, 1, 0}, true}, {{0, -3, 0}, true}, {{0, 2, 0}, false}, {{1, 1, 0}, false}, {{0, 0, 0}, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(zru::hkl_absenti(c.h, group), c.absent) << c.h[1];
    EXPECT_EQ(zru::hkl_absentr(as_real(c.h), group), c.absent) << c.h[1];
  }
  const auto magnetic = magnetic_group(1, {identity_op, screw_2y});
  for (const auto& c : cases) EXPECT_EQ(zru::hkl_absent_sh(c.h, magnetic), c.absent) << c.h[1];
}

// A phase counts as integral within 0.0002 inclusive; halves are never integral.
TEST(Absences, PhaseToleranceIsInclusive) {
  const struct {
    float shift;
    bool absent;
  } cases[] = {{0.0002f, false}, {0.0003f, true}, {1.0001f, false}, {0.5f, true}, {-0.5f, true}, {2.9999f, false}};
  for (const auto& c : cases) {
    const auto group = translation_group({c.shift, 0.0f, 0.0f});
    EXPECT_EQ(zru::hkl_absenti({1, 0, 0}, group), c.absent) << c.shift;
    EXPECT_EQ(zru::hkl_absentr({1.0f, 0.0f, 0.0f}, group), c.absent) << c.shift;
  }
}

// The image of (x, 1, z) under the screw, (-x, 1, -z), is the triple itself
// while 2x and 2z stay within the tolerance.
TEST(Absences, RealTripleMatchesItsImageWithinTolerance) {
  const zcs::Space_Group_Type group = reflection_reference::built("P 1 21 1");
  EXPECT_TRUE(zru::hkl_absentr({0.00005f, 1.0f, -0.00005f}, group));
  EXPECT_FALSE(zru::hkl_absentr({0.0003f, 1.0f, 0.0f}, group));
}

TEST(Absences, OperatorCountBeyondTheListReadsOnlyTheOperatorsHeld) {
  auto group = translation_group({0.5f, 0.0f, 0.0f});
  group.Multiplicity = 1000;
  EXPECT_TRUE(zru::hkl_absenti({1, 0, 0}, group));
  group.Multiplicity = 0;
  EXPECT_FALSE(zru::hkl_absenti({1, 0, 0}, group));
  group.Multiplicity = -3;
  EXPECT_FALSE(zru::hkl_absentr({1.0f, 0.0f, 0.0f}, group));
  EXPECT_FALSE(zru::hkl_absenti({1, 0, 0}, zcs::Space_Group_Type{}));
}

// Integral conditions of the International Tables for the centred lattices.
TEST(Absences, LatticeCentring) {
  const std::vector<Vec3<float>> body{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
  const std::vector<Vec3<float>> faces{{0, 0, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}};
  const std::vector<Vec3<float>> rhombohedral{
      {0, 0, 0}, {2.0f / 3, 1.0f / 3, 1.0f / 3}, {1.0f / 3, 2.0f / 3, 2.0f / 3}};
  const struct {
    const std::vector<Vec3<float>>& vectors;
    int n;
    Vec3<int> h;
    bool absent;
  } cases[] = {
      {body, 1, {1, 0, 0}, false},         {body, 2, {1, 0, 0}, true},           {body, 2, {1, 1, 0}, false},
      {faces, 4, {1, 0, 0}, true},         {faces, 4, {1, 1, 0}, true},          {faces, 4, {0, 1, 1}, true},
      {faces, 4, {1, 1, 1}, false},        {faces, 4, {2, 0, 0}, false},         {faces, 4, {-3, 1, 5}, false},
      {rhombohedral, 3, {1, 0, 0}, true},  {rhombohedral, 3, {1, 0, 1}, false},  {rhombohedral, 3, {1, 1, 0}, false},
      {faces, 0, {1, 0, 0}, false},        {faces, -4, {1, 0, 0}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(zru::hkl_lat_absent(c.h, c.vectors, c.n), c.absent)
        << "n = " << c.n << " h = " << c.h[0] << ' ' << c.h[1] << ' ' << c.h[2];
}

// A count beyond the vectors given reads only those given.
TEST(Absences, LatticeCountBeyondTheVectorsGiven) {
  const std::vector<Vec3<float>> body{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
  EXPECT_TRUE(zru::hkl_lat_absent({1, 0, 0}, body, 400));
  EXPECT_FALSE(zru::hkl_lat_absent({1, 1, 0}, body, 400));
  EXPECT_FALSE(zru::hkl_lat_absent({1, 0, 0}, {}, 4));
}

// h+k = 4e9 is even although 2 h·t lies beyond the 32-bit range; a vector that
// is not a number extinguishes nothing.
TEST(Absences, LatticeTestOfExtremeInput) {
  const std::vector<Vec3<float>> c_face{{0, 0, 0}, {0.5f, 0.5f, 0}};
  EXPECT_FALSE(zru::hkl_lat_absent({2'000'000'000, 2'000'000'000, 0}, c_face, 2));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Vec3<float>> broken{{0, 0, 0}, {nan, 0.5f, 0}};
  EXPECT_FALSE(zru::hkl_lat_absent({1, 0, 0}, broken, 2));
  EXPECT_FALSE(zru::hkl_absenti({1, 0, 0}, translation_group({nan, 0.0f, 0.0f})));
}

TEST(Absences, MagneticTypesTwoAndOthers) {
  EXPECT_TRUE(zru::mhkl_absent({1, 1, 1}, magnetic_group(2, {identity_op})));
  EXPECT_FALSE(zru::mhkl_absent({1, 1, 1}, magnetic_group(5, {identity_op})));
  EXPECT_FALSE(zru::mhkl_absent({1, 1, 1}, magnetic_group(0, {identity_op})));
}

TEST(Absences, MagneticTypeFourByAntiTranslations) {
  auto group = magnetic_group(4, {identity_op});
  group.Num_Anti_Centring = 1;
  group.Anti_Centring_Vectors = {{0.0f, 0.0f, 0.5f}};
  EXPECT_FALSE(zru::mhkl_absent({0, 0, 1}, group));
  EXPECT_TRUE(zru::mhkl_absent({0, 0, 2}, group));
  group.Num_Anti_Centring = 9;   // more than held: only the vector given is read
  EXPECT_FALSE(zru::mhkl_absent({0, 0, 1}, group));
  group.Num_Anti_Centring = 0;
  EXPECT_TRUE(zru::mhkl_absent({0, 0, 1}, group));
  group.Num_Anti_Centring = 1;
  group.Anti_Centring_Vectors = {{0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()}};
  EXPECT_TRUE(zru::mhkl_absent({0, 0, 1}, group));
}

TEST(Absences, MagneticTypesOneAndThreeByTraces) {
  const auto identity_only = magnetic_group(1, {identity_op});
  for (const Vec3<int>& h : {Vec3<int>{0, 0, 0}, Vec3<int>{1, 2, 3}, Vec3<int>{0, 1, 0}})
    EXPECT_FALSE(zru::mhkl_absent(h, identity_only));
  EXPECT_TRUE(zru::mhkl_absent({1, 2, 3}, magnetic_group(3, {})));
  // (0 1 0): +3 from the identity, cos(pi) times the trace -1 of the screw's
  // moment rotation from the screw, 4 in all.
  const auto screw = magnetic_group(3, {identity_op, screw_2y});
  EXPECT_FALSE(zru::mhkl_absent({0, 1, 0}, screw));
  // A translation (1/2, 0, 0) with the identity moment rotation: 3 - 3 for odd h.
  auto cancelling = magnetic_group(1, {identity_op, {Mat3<int>::identity(), {0.5f, 0.0f, 0.0f}}});
  EXPECT_FALSE(zru::mhkl_absent({0, 1, 0}, cancelling));
  EXPECT_TRUE(zru::mhkl_absent({1, 0, 0}, cancelling));
  cancelling.Multiplicity = 50;   // beyond the lists: only the operators held count
  EXPECT_TRUE(zru::mhkl_absent({1, 0, 0}, cancelling));
}
