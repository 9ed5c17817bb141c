/*
 * Checks the reflection arithmetic on small cases worked by hand: images under rotations,
 * sin(theta)/lambda, equality, equivalence, multiplicity, phase shifts and Cartesian directions.
 * The cases start from cells filled in by helpers, from groups built from symbols, or from groups
 * put together or altered in place to reach odd operator counts and centre codes. Where a function
 * has both an integer and a real form, the same case is usually put through both. Multiplicities
 * and lists are checked side by side, because the length of a list must equal the count.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "orbilab/reflections/reflection_arithmetic.hpp"
#include "reflection_reference.hpp"

namespace zru = zorb_reflections_utilities;
namespace zcs = zorb_crystallographic_symmetry;
using orbilab::Mat3;
using orbilab::Vec3;

using reflection_reference::as_real;

namespace {

const Mat3<int> identity = Mat3<int>::identity();
// Rotation matrices are written row by row.
const Mat3<int> two_fold_y{{-1, 0, 0, 0, 1, 0, 0, 0, -1}};

zru::Unit_Cell_Type cubic_cell(float a) {
  zru::Unit_Cell_Type cell;
  cell.Lengths = {a, a, a};
  for (int i = 0; i < 3; ++i) {
    // For a = 4 the diagonal of G* is 1/16 = 0.0625; the off-diagonal terms are left as the cell
    // type creates them.
    cell.Recip_Metric(i, i) = 1.0f / (a * a);
    cell.Frac_To_Cart(i, i) = a;
  }
  return cell;
}

// a = b = 1, c = 1, gamma = 120 degrees; G* is the inverse of the direct metric.
zru::Unit_Cell_Type hexagonal_cell() {
  zru::Unit_Cell_Type cell;
  cell.Lengths = {1.0f, 1.0f, 1.0f};
  // The direct metric of the a, b plane is (1, -1/2; -1/2, 1) with determinant 3/4, so its inverse
  // has 1 / (3/4) = 4/3 on the diagonal and (1/2) / (3/4) = 2/3 off it.
  cell.Recip_Metric(0, 0) = cell.Recip_Metric(1, 1) = 4.0f / 3.0f;
  cell.Recip_Metric(0, 1) = cell.Recip_Metric(1, 0) = 2.0f / 3.0f;
  cell.Recip_Metric(2, 2) = 1.0f;
  cell.Frac_To_Cart(0, 0) = 1.0f;
  // The columns are the cell axes: a lies along x, and b is (cos 120, sin 120) = (-0.5, 0.866).
  cell.Frac_To_Cart(0, 1) = -0.5f;
  cell.Frac_To_Cart(1, 1) = std::sqrt(3.0f) / 2.0f;
  cell.Frac_To_Cart(2, 2) = 1.0f;
  return cell;
}

void expect_near(const Vec3<float>& got, const Vec3<float>& expected) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], expected[i], 1e-5f) << "component " << i;
}

}  // namespace

// Expected images worked by hand from k(j) = sum_i h(i) R(i, j); the first is the documented example.
TEST(ReflectionArithmetic, ImageIsRowVectorTimesRotation) {
  const Mat3<int> swap_xy_minus_z{{0, 1, 0, 1, 0, 0, 0, 0, -1}};
  // This matrix is not symmetric, so it tells the two product orders apart: (1,0,0) picks out row
  // 0, (0,1,0), while a matrix times column product would give (0,-1,0).
  const Mat3<int> hexagonal_three{{0, 1, 0, -1, -1, 0, 0, 0, 1}};
  struct Case { Vec3<int> h; Mat3<int> r; Vec3<int> k; };
  for (const Case& c : {Case{{1, 2, 3}, swap_xy_minus_z, {2, 1, -3}}, Case{{1, 2, 3}, two_fold_y, {-1, 2, -3}},
                        Case{{1, 0, 0}, hexagonal_three, {0, 1, 0}}, Case{{0, 1, 0}, hexagonal_three, {-1, -1, 0}}}) {
    EXPECT_EQ(zru::hr_i(c.h, c.r), c.k);
    EXPECT_EQ(zru::hr_r(as_real(c.h), c.r), as_real(c.k));
  }
  // All these components are exact binary fractions, so exact comparison is sound.
  EXPECT_EQ(zru::hr_r({0.5f, 0.25f, -0.125f}, swap_xy_minus_z), (Vec3<float>{0.25f, 0.5f, 0.125f}));
}

// Indices far beyond any real reflection wrap in two's complement instead of overflowing.
TEST(ReflectionArithmetic, HugeIndicesDoNotOverflow) {
  const Mat3<int> sum_x{{1, 0, 0, 1, 0, 0, 0, 0, 0}};
  // 2^30 + 2^30 = 2^31 is one past INT_MAX and wraps to INT_MIN.
  EXPECT_EQ(zru::hr_i({1 << 30, 1 << 30, 0}, sum_x), (Vec3<int>{INT_MIN, 0, 0}));
  // The negative of INT_MIN does not fit in an int either and wraps back to INT_MIN.
  EXPECT_EQ(zru::hr_i({INT_MIN, 0, 0}, Mat3<int>{{-1, 0, 0, 0, -1, 0, 0, 0, -1}}), (Vec3<int>{INT_MIN, 0, 0}));
}

// Expected values by hand from s = sqrt(h G* h) / 2; the first is the documented example.
TEST(ReflectionArithmetic, SinThetaOverLambdaFromReciprocalMetric) {
  // h G* h = 4 / 16 = 0.25, whose root 0.5 is halved to 0.25. The half index below gives 0.25 / 16
  // = 1/64, root 0.125, halved to 0.0625.
  EXPECT_FLOAT_EQ(zru::hs_i({2, 0, 0}, cubic_cell(4.0f)), 0.25f);
  EXPECT_FLOAT_EQ(zru::hs_r({0.5f, 0.0f, 0.0f}, cubic_cell(4.0f)), 0.0625f);
  // Only the upper triangle is read: the lower one holds rubbish here.
  zru::Unit_Cell_Type cell;
  cell.Recip_Metric(0, 0) = cell.Recip_Metric(1, 1) = 0.25f;
  cell.Recip_Metric(2, 2) = 0.04f;
  cell.Recip_Metric(0, 1) = 0.05f;
  cell.Recip_Metric(1, 0) = cell.Recip_Metric(2, 0) = cell.Recip_Metric(2, 1) = 100.0f;
  // The sum is 0.25 + 0.25 + 0.04 + 2 * 0.05 = 0.64, with root 0.8 and half of that 0.4. With
  // (1,-1,0) the cross term changes sign: 0.5 - 0.1 = 0.4. One entry of 100 from the lower
  // triangle would swamp either sum.
  EXPECT_FLOAT_EQ(zru::hs_i({1, 1, 1}, cell), 0.4f);
  EXPECT_FLOAT_EQ(zru::hs_i({1, -1, 0}, cell), std::sqrt(0.4f) / 2.0f);
  EXPECT_FLOAT_EQ(zru::hs_i({0, 0, 0}, cell), 0.0f);
}

// The documented tolerance cases, the inclusive bound and a NaN component.
TEST(ReflectionArithmetic, EqualityExactOrWithinTolerance) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case { Vec3<float> a, b; bool equal; };
  // A gap of 0.0002 passes and one of 0.00021 fails, which pins the tolerance between them. NaN is
  // unequal even to itself, because every ordered comparison with it is false.
  for (const Case& c : {Case{{0.5f, 0, 0}, {0.5002f, 0, 0}, true}, Case{{0.5f, 0, 0}, {0.5003f, 0, 0}, false},
                        Case{{0, 0, 1}, {0, 0, 1.0001f}, true}, Case{{0, 0, 0}, {0, -0.00021f, 0}, false},
                        Case{{nan, 0, 0}, {nan, 0, 0}, false}, Case{{1, 2, 3}, {1, 2, nan}, false}})
    EXPECT_EQ(zru::hkl_equalr(c.a, c.b), c.equal) << c.b[0] << " " << c.b[1] << " " << c.b[2];
  EXPECT_TRUE(zru::hkl_equali({1, -2, 3}, {1, -2, 3}));
  EXPECT_FALSE(zru::hkl_equali({1, -2, 3}, {1, 2, 3}));
}

// Documented examples in point group 2 (unique axis b) and 2/m.
TEST(ReflectionArithmetic, EquivalenceUnderTwoFoldAxis) {
  const auto p2 = reflection_reference::built("P 1 2 1");
  ASSERT_EQ(p2.Centric_Code, zcs::acentric);
  struct Case { Vec3<int> h, k; bool without_friedel, with_friedel; };
  // The axis sends (h,k,l) to (-h,k,-l). It maps (1,0,0) onto its own negative, so the flag makes
  // no difference there, while (1,1,0) goes to (-1,1,0) and reaches (-1,-1,0) only as a Friedel
  // mate.
  for (const Case& c : {Case{{1, 0, 0}, {-1, 0, 0}, true, true}, Case{{1, 1, 0}, {-1, -1, 0}, false, true},
                        Case{{1, 1, 0}, {-1, 1, 0}, true, true}, Case{{1, 1, 0}, {1, 0, 1}, false, false},
                        Case{{1, 2, 3}, {1, 2, 3}, true, true}}) {
    EXPECT_EQ(zru::hkl_equivi(c.h, c.k, p2), c.without_friedel) << c.k[0] << c.k[1] << c.k[2];
    EXPECT_EQ(zru::hkl_equivi(c.h, c.k, p2, true), c.with_friedel) << c.k[0] << c.k[1] << c.k[2];
    // Shifts of 0.0001 stay inside the tolerance, so the real form must answer as the integer one
    // does; the shift of 0.0003 after the loop is too large.
    const Vec3<float> k_nearby{float(c.k[0]) + 0.0001f, float(c.k[1]), float(c.k[2]) - 0.0001f};
    EXPECT_EQ(zru::hkl_equivr(as_real(c.h), k_nearby, p2, true), c.with_friedel);
  }
  EXPECT_FALSE(zru::hkl_equivr({1, 0, 0}, {-1.0003f, 0, 0}, p2));
  const auto p2m = reflection_reference::built("P 1 2/m 1");
  ASSERT_EQ(p2m.Centric_Code, zcs::centre_at_origin);
  // No flag is passed: the centre of symmetry by itself relates h and -h.
  EXPECT_TRUE(zru::hkl_equivi({1, 1, 0}, {-1, -1, 0}, p2m));
  EXPECT_TRUE(zru::hkl_equivi({1, 1, 0}, {1, -1, 0}, p2m));
}

// Documented multiplicities and lists of point groups 2 and 2/m.
TEST(ReflectionArithmetic, MultiplicityAndListAgree) {
  const auto p2 = reflection_reference::built("P 1 2 1");
  const auto p2m = reflection_reference::built("P 1 2/m 1");
  struct Case {
    const zcs::Space_Group_Type* group; Vec3<int> h; bool friedel; std::vector<Vec3<int>> list;
  };
  // The order within a list matters, since whole vectors are compared: the distinct rotation
  // images come first, starting with h, and then their negatives in the same order. For (1,0,0) in
  // group 2 the negatives are already present, so the flag adds nothing. For (0,1,0) both
  // rotations give the same image, and the centre makes it two.
  const std::vector<Case> cases = {
      {&p2, {1, 0, 0}, false, {{1, 0, 0}, {-1, 0, 0}}},
      {&p2, {1, 0, 0}, true, {{1, 0, 0}, {-1, 0, 0}}},
      {&p2, {1, 1, 1}, false, {{1, 1, 1}, {-1, 1, -1}}},
      {&p2, {1, 1, 1}, true, {{1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, 1}}},
      {&p2m, {1, 0, 0}, false, {{1, 0, 0}, {-1, 0, 0}}},
      {&p2m, {1, 1, 1}, false, {{1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, 1}}},
      {&p2m, {0, 1, 0}, true, {{0, 1, 0}, {0, -1, 0}}},
  };
  for (const Case& c : cases) {
    // Names the case in the failure message of every check in this pass of the loop.
    SCOPED_TRACE(testing::Message() << c.h[0] << c.h[1] << c.h[2] << " friedel " << c.friedel);
    EXPECT_EQ(zru::hkl_multi(c.h, *c.group, c.friedel), static_cast<int>(c.list.size()));
    EXPECT_EQ(zru::hkl_equiv_listi(c.h, *c.group, c.friedel), c.list);
    EXPECT_EQ(zru::hkl_multr(as_real(c.h), *c.group, c.friedel), static_cast<int>(c.list.size()));
    EXPECT_EQ(zru::hkl_equiv_listr(as_real(c.h), *c.group, c.friedel).size(), c.list.size());
  }
}

// Documented: (0,0,0) doubles with the Friedel flag or a centre of symmetry;
// a centre off the origin relates h and -h as one at the origin does.
TEST(ReflectionArithmetic, DocumentedDoublingRules) {
  const auto p1 = reflection_reference::built("P 1");
  const auto p2m = reflection_reference::built("P 1 2/m 1");
  EXPECT_EQ(zru::hkl_multi({0, 0, 0}, p1, false), 1);
  EXPECT_EQ(zru::hkl_multi({0, 0, 0}, p1, true), 2);
  EXPECT_EQ(zru::hkl_multi({0, 0, 0}, p2m, false), 2);
  // The list repeats the origin so that its length still equals the multiplicity of 2.
  EXPECT_EQ(zru::hkl_equiv_listi({0, 0, 0}, p2m, false), (std::vector<Vec3<int>>{{0, 0, 0}, {0, 0, 0}}));

  auto off_origin = reflection_reference::built("P -1");
  // Only the code changes; the operators stay those of P -1. The flag must not double the count
  // again, so (1,2,3) gives 2 with and without it.
  off_origin.Centric_Code = zcs::centre_off_origin;
  EXPECT_EQ(zru::hkl_multi({1, 2, 3}, off_origin, false), 2);
  EXPECT_EQ(zru::hkl_multi({1, 2, 3}, off_origin, true), 2);
  EXPECT_EQ(zru::hkl_multi({0, 0, 0}, off_origin, false), 2);
  EXPECT_TRUE(zru::hkl_equivi({1, 2, 3}, {-1, -2, -3}, off_origin));
  EXPECT_EQ(zru::hkl_equiv_listi({1, 2, 3}, off_origin, false), (std::vector<Vec3<int>>{{1, 2, 3}, {-1, -2, -3}}));

  // P n n n:1 ("P 2 2 -1n"), centre at 1/4,1/4,1/4: multiplicity 8 for -3,-3,-3 (cctbx, anomalous_flag True).
  const auto pnnn1 = reflection_reference::built("P N N N:1");
  ASSERT_EQ(pnnn1.Centric_Code, zcs::centre_off_origin);
  // The four rotations of 222 give four distinct images of (-3,-3,-3), and the centre doubles them
  // to 8.
  EXPECT_EQ(zru::hkl_multi({-3, -3, -3}, pnnn1, false), 8);
  EXPECT_EQ(zru::Multiplicity_Counter(pnnn1, false)({-3, -3, -3}), 8);
  EXPECT_EQ(zru::hkl_equiv_listi({-3, -3, -3}, pnnn1, false).size(), 8u);
  EXPECT_TRUE(zru::hkl_equivi({1, 2, 3}, {-1, -2, -3}, pnnn1));
}

// Hand-built magnetic groups: Friedel pairs are always admitted and counted.
TEST(ReflectionArithmetic, MagneticEquivalenceAndMultiplicity) {
  const auto trivial = reflection_reference::magnetic_group(1, {{identity, {}}});
  // One operator leaves h alone, and its Friedel mate makes 2; no flag is passed.
  EXPECT_EQ(zru::hkl_mult_sh({1, 2, 3}, trivial), 2);
  EXPECT_EQ(zru::hkl_mult_sh({0, 0, 0}, trivial), 2);
  EXPECT_TRUE(zru::hkl_equiv_sh({1, 2, 3}, {-1, -2, -3}, trivial));
  EXPECT_FALSE(zru::hkl_equiv_sh({1, 2, 3}, {-1, 2, -3}, trivial));

  const auto two_fold = reflection_reference::magnetic_group(1, {{identity, {}}, {two_fold_y, {}}});
  EXPECT_EQ(zru::hkl_mult_sh({1, 1, 1}, two_fold), 4);
  // The axis turns (1,0,0) into (-1,0,0), which is already its Friedel mate, so the count is 2 and
  // not 4.
  EXPECT_EQ(zru::hkl_mult_sh({1, 0, 0}, two_fold), 2);
  // (1,-1,0) is the negative of the rotated image (-1,1,0), so it takes the rotation and the
  // Friedel pair together.
  EXPECT_TRUE(zru::hkl_equiv_sh({1, 1, 0}, {1, -1, 0}, two_fold));
  EXPECT_FALSE(zru::hkl_equiv_sh({1, 1, 0}, {0, 1, 1}, two_fold));

  auto overcounted = two_fold;
  // The count claims 7 operators where the list holds 2; the results must match those of the
  // unaltered group.
  overcounted.Reduced_Ops = 7;
  EXPECT_EQ(zru::hkl_mult_sh({1, 1, 1}, overcounted), 4);
  EXPECT_TRUE(zru::hkl_equiv_sh({1, 1, 1}, {-1, 1, -1}, overcounted));

  auto empty = two_fold;
  empty.Reduced_Ops = 0;
  // With no operator to apply, not even the identity, h is not equivalent to itself. The
  // multiplicity still counts h and its mate, giving 2.
  EXPECT_FALSE(zru::hkl_equiv_sh({1, 1, 0}, {1, 1, 0}, empty));
  EXPECT_EQ(zru::hkl_mult_sh({1, 1, 1}, empty), 2);
}

// Bad records: counts beyond the operator list, none at all, more distinct images than any group.
TEST(ReflectionArithmetic, BadOperatorCountsStayInsideTheList) {
  auto p2m = reflection_reference::built("P 1 2/m 1");
  p2m.Reduced_Ops = 50;
  EXPECT_EQ(zru::hkl_multi({1, 1, 1}, p2m, false), 4);
  EXPECT_TRUE(zru::hkl_equivi({1, 1, 1}, {1, -1, 1}, p2m));
  p2m.Operators.clear();
  // Here h itself and the centre are all that is left to count, while equivalence, which needs an
  // operator, fails even for h with itself.
  EXPECT_EQ(zru::hkl_multi({1, 1, 1}, p2m, false), 2);
  EXPECT_FALSE(zru::hkl_equivi({1, 1, 1}, {1, 1, 1}, p2m));

  auto p2 = reflection_reference::built("P 1 2 1");
  // A negative count behaves as zero: the list starts from h regardless, and the Friedel flag adds
  // -h.
  for (int count : {0, -3}) {
    p2.Reduced_Ops = count;
    EXPECT_FALSE(zru::hkl_equivi({1, 0, 0}, {1, 0, 0}, p2));
    EXPECT_EQ(zru::hkl_multi({1, 1, 1}, p2, false), 1);
    EXPECT_EQ(zru::hkl_equiv_listi({1, 1, 1}, p2, true), (std::vector<Vec3<int>>{{1, 1, 1}, {-1, -1, -1}}));
  }

  zcs::Space_Group_Type scaled;
  scaled.Centric_Code = zcs::acentric;
  scaled.Reduced_Ops = scaled.Multiplicity = 200;
  // Operator i sends (1,0,0) to (i,0,0), giving 200 distinct images, which no crystallographic
  // group could produce.
  for (int i = 1; i <= 200; ++i) scaled.Operators.push_back({Mat3<int>{{i, 0, 0, 0, 1, 0, 0, 0, 1}}, {}});
  // The number of distinct images stops at max_reduced_images, and the flag then doubles the
  // capped list.
  EXPECT_EQ(zru::hkl_multi({1, 0, 0}, scaled, false), zru::max_reduced_images);
  EXPECT_EQ(zru::hkl_equiv_listi({1, 0, 0}, scaled, true).size(), 2u * zru::max_reduced_images);
  // Only the last operator gives (200,0,0), so the cap on stored images must not shorten the
  // equivalence search.
  EXPECT_TRUE(zru::hkl_equivi({1, 0, 0}, {200, 0, 0}, scaled));
}

// Documented phase examples and values worked by hand from (phase + 3600 - 360 h.t) mod 360.
TEST(ReflectionArithmetic, PhaseShiftUnderOperator) {
  struct Case { Vec3<int> h; float phase; Vec3<float> t; float shifted; };
  // First case: 90 + 3600 - 180 = 3510, which leaves 270. In the second, 360 * 10.5 = 3780 exceeds
  // 3600, and the remainder keeps the sign of -180, so results are not confined to 0..360. The
  // last case shows that h.t takes the original h: 0.75 gives 3360 and so 120, whereas the rotated
  // index (-1,1,0) would give 300.
  for (const Case& c : {Case{{1, 0, 0}, 90.0f, {0.5f, 0, 0}, 270.0f}, Case{{21, 0, 0}, 0.0f, {0.5f, 0, 0}, -180.0f},
                        Case{{1, 2, 3}, 45.0f, {0, 0, 0}, 45.0f}, Case{{0, 0, 1}, -10.0f, {0, 0, 0}, 350.0f},
                        Case{{1, 1, 0}, 30.0f, {0.25f, 0.5f, 0}, 120.0f}}) {
    const zcs::Sym_Oper_Type op{two_fold_y, c.t};
    const auto got = zru::hkl_rpi(c.h, c.phase, op);
    EXPECT_EQ(got.K, zru::hr_i(c.h, two_fold_y));
    EXPECT_NEAR(got.Phase, c.shifted, 1e-3f) << c.h[0] << c.h[1] << c.h[2];
    const auto real = zru::hkl_rpr(as_real(c.h), c.phase, op);
    EXPECT_NEAR(real.Phase, c.shifted, 1e-3f);
  }
  // h.t = 0.5 * 0.5 = 0.25, a quarter turn: 3600 - 90 = 3510 leaves 270.
  const auto half = zru::hkl_rpr({0.5f, 0.0f, 0.0f}, 0.0f, {identity, {0.5f, 0, 0}});
  EXPECT_EQ(half.K, (Vec3<float>{0.5f, 0.0f, 0.0f}));
  EXPECT_NEAR(half.Phase, 270.0f, 1e-3f);
}

// Documented orthogonal example; in the hexagonal cell a* lies 30 degrees from a, normal to b.
TEST(ReflectionArithmetic, CartesianUnitVector) {
  expect_near(zru::unit_cart_hkli({0, 0, 2}, cubic_cell(5.0f)), {0, 0, 1});
  expect_near(zru::unit_cart_hkli({1, 1, 0}, cubic_cell(5.0f)), {std::sqrt(0.5f), std::sqrt(0.5f), 0});
  // G* h = (4/3, 2/3, 0) in fractions of the cell axes becomes (1, 0.577, 0) in Cartesian terms,
  // and dividing by its length 1.155 gives (0.866, 0.5, 0).
  expect_near(zru::unit_cart_hkli({1, 0, 0}, hexagonal_cell()), {std::sqrt(3.0f) / 2.0f, 0.5f, 0});
  // The factor of one half drops out when the vector is scaled to unit length, so only the
  // direction of b* remains.
  expect_near(zru::unit_cart_hklr({0.0f, 0.5f, 0.0f}, hexagonal_cell()), {0, 1, 0});
}

// (0,0,0) has no direction: the null vector, not a division by zero.
TEST(ReflectionArithmetic, CartesianUnitVectorOfOriginIsNull) {
  EXPECT_EQ(zru::unit_cart_hkli({0, 0, 0}, cubic_cell(5.0f)), (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(zru::unit_cart_hklr({0, 0, 0}, hexagonal_cell()), (Vec3<float>{0, 0, 0}));
  // A cell with nothing filled in also gives the null vector, even though h is not zero.
  EXPECT_EQ(zru::unit_cart_hkli({1, 2, 3}, zru::Unit_Cell_Type{}), (Vec3<float>{0, 0, 0}));
}
