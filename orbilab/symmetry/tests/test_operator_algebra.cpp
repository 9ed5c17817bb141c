// Expected values: the worked cases of the operator-algebra documentation and
// the operators of the International Tables (hexagonal 3+ and 6+, their inverses).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"

namespace zcs = zorb_crystallographic_symmetry;
using V = orbilab::Vec3<float>;
using M = orbilab::Mat3<int>;

namespace {

// The nine entries run row by row, and a row gives one new coordinate: 0,-1,0 as the first row
// means that the new x is -y.
M rows(std::array<int, 9> e) { return M{e}; }
zcs::Sym_Oper_Type op(std::array<int, 9> e, V t = {0, 0, 0}) { return {rows(e), t}; }

const M identity = rows({1, 0, 0, 0, 1, 0, 0, 0, 1});

// Compares without reducing by lattice translations, so 1 and 0 count as different. The product
// tests rely on this to tell a reduced translation from one left as it is.
void expect_near(const V& actual, const V& expected) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-6) << "component " << k;
}

}  // namespace

// Determinant and trace together fix the kind of a crystallographic rotation: with determinant 1,
// traces 3, -1, 0, 1 and 2 belong to orders 1, 2, 3, 4 and 6. A rotoinversion has both signs
// reversed, so the mirror x,-y,z with determinant -1 and trace 1 is -2. The result 0 stands for a
// matrix that is no such operation, as with the determinant 2 of 2x,y,z.
TEST(OperatorAlgebra, AxesRotationKinds) {
  struct Case {
    std::array<int, 9> rot;
    int kind;
  };
  const Case cases[] = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 1},     {{-1, 0, 0, 0, -1, 0, 0, 0, -1}, -1},
      {{-1, 0, 0, 0, 1, 0, 0, 0, -1}, 2},   {{1, 0, 0, 0, -1, 0, 0, 0, 1}, -2},
      {{0, -1, 0, 1, -1, 0, 0, 0, 1}, 3},   {{0, 1, 0, -1, 1, 0, 0, 0, -1}, -3},
      {{0, -1, 0, 1, 0, 0, 0, 0, 1}, 4},    {{0, 1, 0, -1, 0, 0, 0, 0, -1}, -4},
      {{1, -1, 0, 1, 0, 0, 0, 0, 1}, 6},    {{-1, 1, 0, -1, 0, 0, 0, 0, -1}, -6},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},     {{2, 0, 0, 0, 1, 0, 0, 0, 1}, 0},
      {{1, 0, 0, 0, -1, 0, 0, 0, -1}, 2},   {{-1, 0, 0, 0, -1, 0, 0, 0, 1}, 2},
      // determinant 1 with trace -2 belongs to no rotation
      {{-1, 0, 0, 0, -1, 0, 0, 1, 0}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(zcs::axes_rotation(rows(c.rot)), c.kind) << "case " << (&c - cases);
}

TEST(OperatorAlgebra, EqualAndEquivalentOperators) {
  const auto e = op({1, 0, 0, 0, 1, 0, 0, 0, 1});
  const auto shifted = op({1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0});
  const auto c_shift = op({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5f, 0.5f, 0});
  // Plain equality does not forgive a whole lattice translation. That is left to equiv_symop,
  // which accepts the same pair below.
  EXPECT_FALSE(zcs::equal_symop(e, shifted));
  EXPECT_TRUE(zcs::equal_symop(e, op({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.0002f, 0, -0.0002f})));
  // Together with the line above this brackets the tolerance on a translation component: a
  // difference of 0.0002 still passes and 0.0003 does not.
  EXPECT_FALSE(zcs::equal_symop(e, op({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.0003f, 0, 0})));
  EXPECT_FALSE(zcs::equal_symop(e, op({-1, 0, 0, 0, 1, 0, 0, 0, 1})));
  EXPECT_TRUE(e == e);
  // A whole-cell shift is a translation of any lattice, so it must be accepted even for letters
  // that name no conventional centring.
  for (const char* letter : {"P", "C", "F", "Z", "?"}) EXPECT_TRUE(zcs::equiv_symop(e, shifted, letter)) << letter;
  EXPECT_TRUE(zcs::equiv_symop(e, c_shift, "C"));
  EXPECT_FALSE(zcs::equiv_symop(e, c_shift, "P"));
  EXPECT_FALSE(zcs::equiv_symop(e, op({-1, 0, 0, 0, 1, 0, 0, 0, 1}), "P"));
}

TEST(OperatorAlgebra, IsLatticeVec) {
  const std::vector<V> centring{{0, 0, 0}, {0.5f, 0.5f, 0}};
  int which = 7;
  EXPECT_TRUE(zcs::is_lattice_vec({1, 0, -2}, centring, 2, which));
  // An integral vector reports -1 and not index 0, although the list starts with the zero vector.
  EXPECT_EQ(which, -1);
  EXPECT_TRUE(zcs::is_lattice_vec({0.5f, 0.5f, 0}, centring, 2, which));
  EXPECT_EQ(which, 1);
  // The match is modulo whole cells: (-0.5,1.5,1) minus (0.5,0.5,0) is (-1,1,1), which is
  // integral, so the index is again 1.
  EXPECT_TRUE(zcs::is_lattice_vec({-0.5f, 1.5f, 1}, centring, 2, which));
  EXPECT_EQ(which, 1);
  EXPECT_FALSE(zcs::is_lattice_vec({0.5f, 0.5f, 0}, centring, 0, which));
  // The index is reset on failure too. As -1 also goes with an integral vector, a caller has to
  // look at the returned bool to tell the two apart.
  EXPECT_EQ(which, -1);
  EXPECT_FALSE(zcs::is_lattice_vec({0.5f, 0.5f, 0}, centring, -3, which));
  EXPECT_TRUE(zcs::is_lattice_vec({0.5f, 0.5f, 0}, centring, 99, which));  // count beyond the list
}

TEST(OperatorAlgebra, IsNewOp) {
  const std::vector<zcs::Sym_Oper_Type> ops{op({1, 0, 0, 0, 1, 0, 0, 0, 1}), op({-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 0.5f})};
  EXPECT_FALSE(zcs::is_new_op(ops[1], 2, ops));
  // Only the first n operators of the list count as known. With n = 1 the second one is still new,
  // and with n = 0 even the identity is.
  EXPECT_TRUE(zcs::is_new_op(ops[1], 1, ops));
  EXPECT_TRUE(zcs::is_new_op(ops[0], 0, ops));
  // The rotation is already in the list, but without the translation 1/2 along z, and that alone
  // makes the operator new.
  EXPECT_TRUE(zcs::is_new_op(op({-1, 0, 0, 0, -1, 0, 0, 0, 1}), 2, ops));
  EXPECT_FALSE(zcs::is_new_op(ops[1], 10, ops));
}

TEST(OperatorAlgebra, ProductsApplyTheRightOperandFirst) {
  const auto half_x = op({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5f, 0, 0});
  // By default sym_prod brings the translation back into the cell, so 1/2 + 1/2 becomes 0.
  // product_symop, and sym_prod with false as its last argument, keep the 1.
  expect_near(zcs::sym_prod(half_x, half_x).Translation, {0, 0, 0});
  expect_near(zcs::product_symop(half_x, half_x).Translation, {1, 0, 0});
  expect_near(zcs::sym_prod(half_x, half_x, false).Translation, {1, 0, 0});

  // 4+ about z after the glide x+1/2,-y,z: (-y,x,z) applied to (x+1/2,-y,z) = (y,x+1/2,z)
  const auto four = op({0, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0.25f});
  const auto glide = op({1, 0, 0, 0, -1, 0, 0, 0, 1}, {0.5f, 0, 0});
  // The operands do not commute: glide * four would give (-y+1/2,-x,z+1/4), with another rotation
  // and another translation.
  const auto p = four * glide;
  EXPECT_EQ(p.Rotation, rows({0, 1, 0, 1, 0, 0, 0, 0, 1}));
  expect_near(p.Translation, {0, 0.5f, 0.25f});
  expect_near(zcs::applyso(four, {0.1f, 0.2f, 0.3f}), {-0.2f, 0.1f, 0.55f});
}

TEST(OperatorAlgebra, InverseOfHexagonalThreeFold) {
  M rot_inv;
  V tr_inv;
  // The inverse of (W, w) is (W^-1, -W^-1 w). The shift lies along the axis, so it only changes
  // sign, and -1/3 is expected as it is, not reduced to 2/3.
  zcs::inverse_symm(rows({0, -1, 0, 1, -1, 0, 0, 0, 1}), {0, 0, 1 / 3.f}, rot_inv, tr_inv);
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_EQ(rot_inv, rows({-1, 1, 0, -1, 0, 0, 0, 0, 1}));
  expect_near(tr_inv, {0, 0, -1 / 3.f});

  // Here the translation also has a part across the axis, so a mere change of sign would fail. The
  // inverse carries (0,1/2,-1/6), which six turns into (-1/2,0,-1/6) before its own (1/2,0,1/6)
  // cancels it.
  const auto six = op({1, -1, 0, 1, 0, 0, 0, 0, 1}, {0.5f, 0, 1 / 6.f});
  const auto product = six * zcs::inverse(six);
  EXPECT_EQ(product.Rotation, identity);
  expect_near(product.Translation, {0, 0, 0});
}

TEST(OperatorAlgebra, InverseOfSingularMatrixFails) {
  // Both outputs start out non-zero, so the zeros expected below must have been written by the
  // failing call.
  M rot_inv = identity;
  V tr_inv{1, 1, 1};
  zcs::inverse_symm(M{}, {0.5f, 0, 0}, rot_inv, tr_inv);
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_EQ(zcs::err_symm_mess, "Inversion Matrix Failed");
  EXPECT_EQ(rot_inv, M{});
  expect_near(tr_inv, {0, 0, 0});
  // The error flag is shared by all calls, so a success has to clear what the failure before it
  // left behind.
  zcs::inverse_symm(identity, {0, 0, 0}, rot_inv, tr_inv);
  EXPECT_FALSE(zcs::err_symm);
}

TEST(OperatorAlgebra, ModTransReducesIntoTheCell) {
  std::vector<V> t{{-0.25f, 1.5f, 0}, {2, -3.75f, 0.5f}, {-0.5f, 0, 0}};
  int code = -1;
  // The count 2 limits the reduction to the first two vectors and leaves the third at -0.5.
  // Components move by whole cells: -0.25 becomes 0.75 and -3.75 becomes 0.25.
  zcs::mod_trans(2, 1, t, &code);
  expect_near(t[0], {0.75f, 0.5f, 0});
  expect_near(t[1], {0, 0.25f, 0.5f});
  expect_near(t[2], {-0.5f, 0, 0});
  EXPECT_EQ(code, 1);
  zcs::mod_trans(5, 0, t, &code);  // a count beyond the list reduces what is held
  expect_near(t[2], {0.5f, 0, 0});
  EXPECT_EQ(code, 2);
}

// Exact values: k/12 as the nearest single-precision number, and the
// components reduced by whole periods (worked by hand).
TEST(OperatorAlgebra, TranslationsReducedToTwelfthsAndIntoTheCell) {
  struct Case {
    V given;
    V twelfths;
    V in_cell;
  };
  const float third = 1.0f / 3.0f, two_thirds = 2.0f / 3.0f;
  // For the twelfths 1.3333330 gives 12 x = 15.999996, rounded to 16, which is 4 modulo 12 and so
  // 1/3. The value 0.9999 rounds up to 12 twelfths and wraps to 0, yet stays as it is in the cell
  // because it is further from 1 than the tolerance.
  const Case cases[] = {
      {{0.999999f, -1e-7f, 0.6666670f}, {0, 0, two_thirds}, {0, 0, 0.6666670f}},
      {{1.3333330f, -0.25f, 12.5f}, {third, 0.75f, 0.5f}, {1.3333330f - 1.0f, 0.75f, 0.5f}},
      {{-1.0000001f, 0.04f, 0.9999f}, {0, 0, 0}, {0, 0.04f, 0.9999f}},
  };
  for (const Case& c : cases) {
    const V twelfths = zcs::reduced_to_twelfths(c.given);
    const V in_cell = zcs::reduced_to_cell(c.given);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(twelfths[i], c.twelfths[i]) << c.given[i];
      EXPECT_NEAR(in_cell[i], c.in_cell[i], 1e-7f) << c.given[i];
      EXPECT_GE(in_cell[i], 0.0f);
      EXPECT_LT(in_cell[i], 1.0f);
    }
  }
}

// Every component against the reduction worked in long double, where x,
// 12 x, the floor and the rounding are exact: halves, neighbours of the
// twelfths and of the integers, -0, large values, infinities and NaN, for
// several tolerances. The bits must agree, the sign of zero included.
TEST(OperatorAlgebra, ReductionsAgreeWithExactArithmetic) {
  // 3.0e9 lies beyond a 32-bit integer and 1.0e20 beyond a 64-bit one, so a floor taken through an
  // integer type would break on them. From 8388608 = 2^23 upwards a float has no fractional part
  // left.
  std::vector<float> values{0.0f, -0.0f, 0.5f, -0.5f, 1.0e-30f, -1.0e-30f, 3.0e9f, -3.0e9f, 1.0e20f, -1.0e20f,
                            8388607.5f, -8388607.5f, 8388608.0f, 0.9999999f, -0.9999999f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
  // Steps of 1/24 from -2.5 to 2.5 meet the twelfths at even k and the midpoints between them at
  // odd k, where the rounding changes direction.
  for (int k = -60; k <= 60; ++k) {
    const float centre = static_cast<float>(k) / 24.0f;
    values.insert(values.end(), {centre, std::nextafter(centre, 10.0f), std::nextafter(centre, -10.0f),
                                 centre + 4.0e-6f, centre - 4.0e-6f, centre + 0.002f});
  }
  const auto exact_in_cell = [](float x, float eps) {
    if (!std::isfinite(x)) return 0.0f;
    const long double v = x;
    const long double in_cell = v - std::floor(v);
    const auto single = static_cast<float>(in_cell);
    // Within epss below 1, or rounded up to 1, the component is taken as 0.
    return in_cell >= static_cast<long double>(1.0 - static_cast<double>(eps)) || single >= 1.0f ? 0.0f : single;
  };
  // The inner fmod keeps the sign and makes the value small enough for an int; adding 12 and
  // taking fmod again makes it non-negative. For x = -0.25 this runs -3, 9, 9 and gives 0.75.
  const auto exact_twelfths = [](float x) {
    if (!std::isfinite(x)) return 0.0f;
    const long double twelve_x = 12.0L * x;
    const long double nearest = std::round(twelve_x);  // halves away from zero
    const auto k = static_cast<int>(std::fmod(std::fmod(nearest, 12.0L) + 12.0L, 12.0L));
    return static_cast<float>(static_cast<double>(k) / 12.0);
  };
  // Comparing floats with == would let -0 pass for 0, so the bit patterns are compared instead.
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  for (const float eps : {1.0e-5f, 0.0f, 0.002f, 0.3f}) {
    zorb_math_general::set_epsg_sp(eps);
    // Below the origin, x + 1 and x + 2 rounded to single precision may lie on
    // the other side of 1 - epss than the exact values.
    std::vector<float> near_top = values;
    for (int step = -400; step <= 400; ++step)
      for (const double whole : {1.0, 2.0})
        near_top.push_back(static_cast<float>(1.0 - static_cast<double>(eps) - whole + step * 1.0e-10));
    for (const float x : near_top) {
      const V in_cell = zcs::reduced_to_cell(V{x, -x, x});
      const V twelfths = zcs::reduced_to_twelfths(V{x, -x, x});
      EXPECT_EQ(bits(in_cell[0]), bits(exact_in_cell(x, eps))) << x << " with epss " << eps;
      EXPECT_EQ(bits(in_cell[1]), bits(exact_in_cell(-x, eps))) << -x << " with epss " << eps;
      EXPECT_EQ(bits(twelfths[0]), bits(exact_twelfths(x))) << x;
      EXPECT_EQ(bits(twelfths[1]), bits(exact_twelfths(-x))) << -x;
    }
  }
  // The tolerance is global, so it must be put back for the tests that run afterwards. A failed
  // EXPECT does not leave the test, so this line is still reached.
  zorb_math_general::set_epsg_default();
}
