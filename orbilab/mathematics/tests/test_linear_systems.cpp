// Small linear systems that locate symmetry elements. Expected solutions are
// the documented examples and cases worked by hand through the case tree;
// ix names the parameter (1 = x, 2 = y, 3 = z, 0 fixed).
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "orbilab/mathematics/linear_systems.hpp"

using namespace zorb_math_3d;

namespace {

class LinearSystems : public ::testing::Test {
protected:
    void TearDown() override {
        set_eps_default();
        init_err_math3d();
    }
};

template <std::size_t N>
struct Expected {
    std::array<float, N> ts, x;
    std::array<int, N> ix;
    std::string error;  // empty: success
};

template <std::size_t N>
void check(const std::array<float, N>& ts, const std::array<float, N>& x, const std::array<int, N>& ix,
           const Expected<N>& e, const std::string& what) {
    EXPECT_EQ(err_math3d, !e.error.empty()) << what;
    EXPECT_EQ(err_math3d_mess, e.error) << what;
    EXPECT_EQ(ix, e.ix) << what;
    for (std::size_t i = 0; i < N; ++i) {
        EXPECT_FLOAT_EQ(ts[i], e.ts[i]) << what << " ts " << i;
        EXPECT_FLOAT_EQ(x[i], e.x[i]) << what << " x " << i;
    }
}

template <class W, class T, std::size_t N>
struct Case {
    W w;
    T t;
    Expected<N> e;
};

template <std::size_t N, class Cases, class Solve>
void run(const Cases& cases, Solve solve) {
    int k = 0;
    for (const auto& c : cases) {
        std::array<float, N> ts{}, x{};
        std::array<int, N> ix{};
        solve(c.w, c.t, ts, x, ix);
        check(ts, x, ix, c.e, "case " + std::to_string(k++));
    }
}

// Starting values, kept on failure.
const std::array<float, 3> zeros3{0, 0, 0}, ones3{1, 1, 1};
const std::array<float, 2> zeros2{0, 0}, ones2{1, 1};

using Case1x2 = Case<std::array<int, 2>, float, 2>;

TEST_F(LinearSystems, OneEquationInTwoUnknowns) {
    const Case1x2 cases[] = {
        {{1, -1}, 0.0f, {{0, 0}, {1, 1}, {1, 1}, ""}},
        {{2, 4}, 1.0f, {{0, 0.25f}, {1, -0.5f}, {1, 1}, ""}},
        {{2, 0}, 1.0f, {{0.5f, 0}, {0, 1}, {0, 2}, ""}},
        {{0, 4}, 1.0f, {{0, 0.25f}, {1, 0}, {1, 0}, ""}},
        {{0, 0}, 0.0f, {zeros2, ones2, {1, 2}, ""}},
        {{0, 0}, 1.0f, {zeros2, ones2, {0, 0}, "Inconsistent solution (1x2)"}},
        {{0, 0}, 1.0e-5f, {zeros2, ones2, {0, 0}, "Inconsistent solution (1x2)"}},  // strict test
    };
    run<2>(cases, resolv_sist_1x2);
}

using Case1x3 = Case<Vec3<int>, float, 3>;

TEST_F(LinearSystems, OneEquationInThreeUnknowns) {
    const Case1x3 cases[] = {
        {{0, 2, 4}, 1.0f, {{0, 0, 0.25f}, {1, 1, -0.5f}, {1, 2, 2}, ""}},
        {{3, 0, -1}, 1.0f, {{0, 0, -1}, {1, 1, 3}, {1, 2, 1}, ""}},
        {{0, 0, 4}, 1.0f, {{0, 0, 0.25f}, {1, 1, 0}, {1, 2, 0}, ""}},
        {{0, -2, 0}, 1.0f, {{0, -0.5f, 0}, {1, 0, 1}, {1, 0, 3}, ""}},
        {{0, 0, 0}, 0.0f, {zeros3, ones3, {1, 2, 3}, ""}},
        {{0, 0, 0}, 0.5f, {zeros3, ones3, {0, 0, 0}, "Inconsistent solution (1 x 3)"}},
        {{1, 1, 1}, 0.0f, {zeros3, ones3, {0, 0, 0}, "Inconsistent case ax+by+cz=t (1x3)"}},
    };
    run<3>(cases, resolv_sist_1x3);
}

using Case2x2 = Case<FixedMatrix<int, 2, 2>, std::array<float, 2>, 2>;

TEST_F(LinearSystems, TwoEquationsInTwoUnknowns) {
    const Case2x2 cases[] = {
        {{{1, 1, 1, -1}}, {1, 0}, {{0.5f, 0.5f}, {0, 0}, {0, 0}, ""}},
        {{{0, 0, 2, 0}}, {5, 1}, {{0.5f, 0}, {0, 1}, {0, 2}, ""}},              // zero row: its t is ignored
        {{{1, -1, -2, 2}}, {0.5f, 99}, {{0, -0.5f}, {1, 1}, {1, 1}, ""}},       // second row dropped
        {{{0, 2, 0, 4}}, {1, 2}, {{0, 0.5f}, {1, 0}, {1, 0}, ""}},              // one zero column
        {{{0, 0, 0, 0}}, {1.0e-5f, 0}, {zeros2, ones2, {1, 2}, ""}},            // not strict
        {{{0, 0, 0, 0}}, {0, 2.0e-5f}, {zeros2, ones2, {0, 0}, "Inconsistent solution (2x2)"}},
    };
    run<2>(cases, resolv_sist_2x2);
}

using Case2x3 = Case<FixedMatrix<int, 2, 3>, std::array<float, 2>, 3>;

TEST_F(LinearSystems, TwoEquationsInThreeUnknowns) {
    const Case2x3 cases[] = {
        // Documented: the row with more zeros goes first; x,x,1/2.
        {{{0, 0, 2, 1, -1, 0}}, {1, 0}, {{0, 0, 0.5f}, {1, 1, 0}, {1, 1, 0}, ""}},
        {{{0, 2, 0, 1, 1, 1}}, {1, 2}, {{0, 0.5f, 1.5f}, {1, 0, -1}, {1, 0, 1}, ""}},
        {{{0, 0, 0, 0, 0, 0}}, {0, 1.0e-5f}, {zeros3, ones3, {1, 2, 3}, ""}},
        {{{0, 0, 0, 0, 0, 0}}, {1, 0}, {zeros3, ones3, {0, 0, 0}, "Inconsistent solution in (2x3)"}},
        {{{0, 0, 0, 0, 0, 4}}, {0.3f, 1}, {{0, 0, 0.25f}, {1, 1, 0}, {1, 2, 0}, ""}},     // two zero columns
        {{{1, 0, 1, 1, 0, -1}}, {1, 0}, {{0.5f, 0, 0.5f}, {0, 1, 0}, {0, 2, 0}, ""}},     // one zero column
        {{{1, 2, 3, 0, 0, 0}}, {1, 0}, {zeros3, ones3, {0, 0, 0}, "Inconsistent case ax+by+cz=t (1x3)"}},
        {{{1, 1, 1, 1, 2, 3}}, {1, 0}, {zeros3, ones3, {0, 0, 0}, "Inconsistent case ax+by+cz=t (1x3)"}},
        // One zero in the first row, none in the second: the line x, x, 1-2x.
        {{{1, -1, 0, 1, 1, 1}}, {0, 1}, {{0, 0, 1}, {1, 1, -2}, {1, 1, 1}, ""}},
        // Zeros in different columns (the three-fold axis along [111]): x, x-1/4, x+1/2.
        {{{-1, 0, 1, 1, -1, 0}}, {0.5f, 0.25f}, {{0, -0.25f, 0.5f}, {1, 1, 1}, {1, 1, 1}, ""}},
        // Coordinate 1 constant along the line: y is the parameter, (1, y, 1-y).
        {{{0, 1, 1, 1, 2, 2}}, {1, 3}, {{1, 0, 1}, {0, 1, -1}, {2, 2, 2}, ""}},
    };
    run<3>(cases, resolv_sist_2x3);
}

TEST_F(LinearSystems, TruncatedQuotientsDecideTheCaseButLinesSatisfyBothRows) {
    Vec3<float> ts{}, x{};
    Vec3<int> ix{};
    // Rows y + 2z = 1 and x + 2z = 1: both quotients 1 div 2 truncate to 0; the
    // line is still found from the rows themselves: (x, x, 1/2 - x/2).
    resolv_sist_2x3({{0, 1, 2, 1, 0, 2}}, {1, 1}, ts, x, ix);
    check(ts, x, ix, Expected<3>{{0, 0, 0.5f}, {1, 1, -0.5f}, {1, 1, 1}, ""}, "both truncated");
    // The same rows with right-hand sides whose truncated reduction is inconsistent.
    resolv_sist_2x3({{0, 1, 2, 1, 0, 2}}, {1, 0}, ts, x, ix);
    check(ts, x, ix, Expected<3>{zeros3, ones3, {0, 0, 0}, "Inconsistent solution (1x2)"}, "rejected");
    // y + 2z = 1 and 2x + 2z = 1: 1 div 2 = 0 fixes x, and z follows from the second row.
    resolv_sist_2x3({{0, 1, 2, 2, 0, 2}}, {1, 1}, ts, x, ix);
    check(ts, x, ix, Expected<3>{{0, 0, 0.5f}, {0, 1, 0}, {0, 2, 0}, ""}, "one truncated");
}

using Case3x3 = Case<Mat3<int>, Vec3<float>, 3>;

TEST_F(LinearSystems, ThreeEquationsInThreeUnknowns) {
    const Case3x3 cases[] = {
        // Documented examples.
        {{{2, 0, 0, 0, 2, 0, 0, 0, 2}}, {1, 1, 1}, {{0.5f, 0.5f, 0.5f}, {0, 0, 0}, {0, 0, 0}, ""}},
        {{{0, 0, 0, 0, 0, 0, 0, 0, 0}}, {0, 0, 0}, {zeros3, ones3, {1, 2, 3}, ""}},
        {{{0, 0, 0, 0, 0, 0, 0, 0, 0}}, {0, 0, 0.5f}, {zeros3, ones3, {0, 0, 0}, "Inconsistent system (3 x 3)"}},
        {{{1, 0, 0, 0, 1, 0, 0, 0, 0}}, {0.25f, 0.5f, 0}, {{0.25f, 0.5f, 0}, {0, 0, 1}, {0, 0, 3}, ""}},
        {{{-1, 1, 0, 1, -1, 0, 0, 0, -2}}, {0, 0, -0.5f}, {{0, 0, 0.25f}, {1, 1, 0}, {1, 1, 0}, ""}},
        // Unique solutions by Cramer's rule.
        {{{1, 1, 0, 0, 1, 1, 1, 0, 1}}, {1, 1, 1}, {{0.5f, 0.5f, 0.5f}, {0, 0, 0}, {0, 0, 0}, ""}},
        {{{0, -1, 0, 1, 0, 0, 0, 0, -1}}, {0.5f, 0, 0.25f}, {{0, -0.5f, -0.25f}, {0, 0, 0}, {0, 0, 0}, ""}},
        // Two zero rows: the third alone.
        {{{0, 0, 0, 0, 0, 2, 0, 0, 0}}, {9, 1, 9}, {{0, 0, 0.5f}, {1, 1, 0}, {1, 2, 0}, ""}},
        // Row 2 = 2 row 1 is merged into row 1 (its t too): x, 1/2-x, 1/4.
        {{{1, 1, 0, 2, 2, 0, 0, 0, 1}}, {0.5f, 1, 0.25f}, {{0, 0.5f, 0.25f}, {1, -1, 0}, {1, 1, 0}, ""}},
        // Row 1 = 2 row 2: the smaller row 2 stays, and t(1) becomes t(2).
        {{{2, -2, 0, 1, -1, 0, 0, 0, 1}}, {0.5f, 0.25f, 0.1f}, {{0, -0.25f, 0.1f}, {1, 1, 0}, {1, 1, 0}, ""}},
        // All three rows multiples of the first: x, y, 1/2-y.
        {{{0, 1, 1, 0, 2, 2, 0, -1, -1}}, {0.5f, 1, -0.5f}, {{0, 0, 0.5f}, {1, 1, -1}, {1, 2, 2}, ""}},
        {{{1, 1, 1, 1, 1, 1, 1, 1, 1}}, {0, 0, 0}, {zeros3, ones3, {0, 0, 0}, "Inconsistent case ax+by+cz=t (1x3)"}},
        // Rows 1 and 3 merge; the merged row's t is not compared (7 is dropped).
        {{{1, 0, 0, 0, 1, 0, -1, 0, 0}}, {0.25f, 0.5f, 7}, {{0.25f, 0.5f, 0}, {0, 0, 1}, {0, 0, 3}, ""}},
        // Rows 2 and 3 equal: 1/2, y, 1/4-y.
        {{{1, 0, 0, 0, 1, 1, 0, 1, 1}}, {0.5f, 0.25f, 0.25f}, {{0.5f, 0, 0.25f}, {0, 1, -1}, {0, 2, 2}, ""}},
        // The three-fold axis along [111] through (0, -1/4, 1/2): no rows merge, row 3 is dropped.
        {{{-1, 0, 1, 1, -1, 0, 0, 1, -1}}, {0.5f, 0.25f, -0.75f}, {{0, -0.25f, 0.5f}, {1, 1, 1}, {1, 1, 1}, ""}},
    };
    run<3>(cases, resolv_sist_3x3);
}

TEST_F(LinearSystems, ToleranceOfTheZeroRightHandSideFollowsEps) {
    Vec3<float> ts{}, x{};
    Vec3<int> ix{};
    set_eps(0.01f);
    resolv_sist_3x3(Mat3<int>{}, {0.005f, -0.005f, 0}, ts, x, ix);
    EXPECT_FALSE(err_math3d);
    EXPECT_EQ(ix, (Vec3<int>{1, 2, 3}));
    set_eps(0.0f);
    resolv_sist_3x3(Mat3<int>{}, {0, 0, 0}, ts, x, ix);
    EXPECT_TRUE(err_math3d) << "with eps 0 the strict test holds for nothing";
}

TEST_F(LinearSystems, HugeEntriesDoNotOverflow) {
    Vec3<float> ts{}, x{};
    Vec3<int> ix{};
    constexpr int big = 2147483647, low = -2147483647 - 1;
    // The quotients low div -1 and the products of the merge test exceed 32 bits.
    resolv_sist_3x3({{low, 0, 0, -1, 0, 0, 0, low, -1}}, {1, 1, 1}, ts, x, ix);
    resolv_sist_2x3({{0, low, -1, -1, 0, big}}, {1, 1}, ts, x, ix);
    std::array<float, 2> ts2{}, x2{};
    std::array<int, 2> ix2{};
    resolv_sist_2x2({{big, big, big, big}}, {1, 1}, ts2, x2, ix2);
    EXPECT_EQ(ix2, (std::array<int, 2>{1, 1}));  // the first row alone: x, 1/big - x
}

}  // namespace
