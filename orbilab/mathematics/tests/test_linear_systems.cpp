// Small linear systems that locate symmetry elements. Expected solutions are
// the documented examples and cases worked by hand through the case tree;
// ix names the parameter (1 = x, 2 = y, 3 = z, 0 fixed).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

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

// Rows with one zero each whose ratios are no whole numbers: the line comes
// from the rows themselves (worked by hand), not from truncated quotients.
TEST_F(LinearSystems, LinesOfRowsWithFractionalRatiosSatisfyBothRows) {
    const Case2x3 cases[] = {
        // y + 2z = 1, x + 2z = 1: (x, x, 1/2 - x/2).
        {{{0, 1, 2, 1, 0, 2}}, {1, 1}, {{0, 0, 0.5f}, {1, 1, -0.5f}, {1, 1, 1}, ""}},
        // y + 2z = 1, x + 2z = 0: (x, 1 + x, -x/2), once refused.
        {{{0, 1, 2, 1, 0, 2}}, {1, 0}, {{0, 1, 0}, {1, 1, -0.5f}, {1, 1, 1}, ""}},
        // y + 2z = 1, 2x + 2z = 1: (x, 2x, 1/2 - x), once x = 0 with y free.
        {{{0, 1, 2, 2, 0, 2}}, {1, 1}, {{0, 0, 0.5f}, {1, 2, -1}, {1, 1, 1}, ""}},
    };
    run<3>(cases, resolv_sist_2x3);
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
        // Two zero rows: the third alone; their right-hand sides must vanish.
        {{{0, 0, 0, 0, 0, 2, 0, 0, 0}}, {0, 1, 0}, {{0, 0, 0.5f}, {1, 1, 0}, {1, 2, 0}, ""}},
        {{{0, 0, 0, 0, 0, 2, 0, 0, 0}}, {9, 1, 9},
         {zeros3, ones3, {0, 0, 0}, "Inconsistent system (3 x 3): equation 1 is not satisfied"}},
        // Row 2 = 2 row 1 is merged into row 1 (its t too): x, 1/2-x, 1/4.
        {{{1, 1, 0, 2, 2, 0, 0, 0, 1}}, {0.5f, 1, 0.25f}, {{0, 0.5f, 0.25f}, {1, -1, 0}, {1, 1, 0}, ""}},
        // Row 1 = 2 row 2: the smaller row 2 stays, and t(1) becomes t(2).
        {{{2, -2, 0, 1, -1, 0, 0, 0, 1}}, {0.5f, 0.25f, 0.1f}, {{0, -0.25f, 0.1f}, {1, 1, 0}, {1, 1, 0}, ""}},
        // All three rows multiples of the first: x, y, 1/2-y.
        {{{0, 1, 1, 0, 2, 2, 0, -1, -1}}, {0.5f, 1, -0.5f}, {{0, 0, 0.5f}, {1, 1, -1}, {1, 2, 2}, ""}},
        {{{1, 1, 1, 1, 1, 1, 1, 1, 1}}, {0, 0, 0}, {zeros3, ones3, {0, 0, 0}, "Inconsistent case ax+by+cz=t (1x3)"}},
        // Rows 1 and 3 merge; the dropped row is checked at the end: x = 1/4 and -x = 7 fail.
        {{{1, 0, 0, 0, 1, 0, -1, 0, 0}}, {0.25f, 0.5f, -0.25f}, {{0.25f, 0.5f, 0}, {0, 0, 1}, {0, 0, 3}, ""}},
        {{{1, 0, 0, 0, 1, 0, -1, 0, 0}}, {0.25f, 0.5f, 7},
         {zeros3, ones3, {0, 0, 0}, "Inconsistent system (3 x 3): equation 3 is not satisfied"}},
        // Rows 1 and 2 parallel but no whole multiples: rows 1 and 3 are solved, x, 1/4 - x/2, 1/4.
        {{{2, 4, 0, 3, 6, 0, 0, 0, 1}}, {1, 1.5f, 0.25f}, {{0, 0.25f, 0.25f}, {1, -0.5f, 0}, {1, 1, 0}, ""}},
        // Rows 2 and 3 equal: 1/2, y, 1/4-y.
        {{{1, 0, 0, 0, 1, 1, 0, 1, 1}}, {0.5f, 0.25f, 0.25f}, {{0.5f, 0, 0.25f}, {0, 1, -1}, {0, 2, 2}, ""}},
        // The three-fold axis along [111] through (0, -1/4, 1/2): no rows merge, row 3 is dropped.
        {{{-1, 0, 1, 1, -1, 0, 0, 1, -1}}, {0.5f, 0.25f, -0.75f}, {{0, -0.25f, 0.5f}, {1, 1, 1}, {1, 1, 1}, ""}},
    };
    run<3>(cases, resolv_sist_3x3);
}

// Systems whose solution set the test knows, solved and then checked with the
// test's own exact integer arithmetic.
namespace known_systems {

using Row = Vec3<long long>;

long long dot(const Row& a, const Row& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Row cross(const Row& a, const Row& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Row row_of(const Mat3<int>& w, int i) { return {w(i, 0), w(i, 1), w(i, 2)}; }

// The rank of the rows of W, with t (in twelfths) as a fourth column when given.
int rank_of(const Mat3<int>& w, const Row& t12 = {}) {
    std::vector<std::array<long long, 4>> rows;
    for (int i = 0; i < 3; ++i) rows.push_back({w(i, 0), w(i, 1), w(i, 2), t12[i]});
    int rank = 0;
    for (int c = 0; c < 4 && rank < 3; ++c) {
        int p = rank;
        while (p < 3 && rows[p][c] == 0) ++p;
        if (p == 3) continue;
        std::swap(rows[p], rows[rank]);
        for (int r = rank + 1; r < 3; ++r) {  // fraction-free elimination
            const long long f = rows[r][c];
            for (int k = 0; k < 4; ++k) rows[r][k] = rows[r][k] * rows[rank][c] - f * rows[rank][k];
        }
        ++rank;
    }
    return rank;
}

struct System {
    Mat3<int> w;
    Row t12;  // the right-hand side in twelfths
    bool consistent;
};

// W u = t for a point u on twelfths: t = W u.
System through_point(const Mat3<int>& w, const Row& u12) {
    return {w, {dot(row_of(w, 0), u12), dot(row_of(w, 1), u12), dot(row_of(w, 2), u12)}, true};
}

std::string text(const System& s) {
    std::string out = "W";
    for (int v : s.w.e) out += " " + std::to_string(v);
    out += " t(12ths)";
    for (long long v : s.t12) out += " " + std::to_string(v);
    return out;
}

// What is wrong with a solution set ts + span(directions): a row that fails
// at ts or varies along a direction, or fewer or more parameters than W
// leaves free. Parameter p must be the value of coordinate p, which keeps the
// directions independent.
std::string fault_of_solution(const System& s, const Vec3<float>& ts, const Vec3<float>& x, const Vec3<int>& ix) {
    std::vector<Vec3<double>> directions;
    for (int p = 1; p <= 3; ++p) {
        if (std::find(ix.begin(), ix.end(), p) == ix.end()) continue;
        if (ix[p - 1] != p || x[p - 1] != 1.0f) return "parameter " + std::to_string(p) + " is not its coordinate";
        Vec3<double> d{};
        for (int j = 0; j < 3; ++j)
            if (ix[j] == p) d[j] = x[j];
        directions.push_back(d);
    }
    if (static_cast<int>(directions.size()) != 3 - rank_of(s.w)) return "wrong number of free parameters";
    for (int i = 0; i < 3; ++i) {
        double residual = -static_cast<double>(s.t12[i]) / 12.0;
        for (int j = 0; j < 3; ++j) residual += s.w(i, j) * static_cast<double>(ts[j]);
        if (!(std::abs(residual) < 1.0e-4)) return "equation " + std::to_string(i + 1) + " fails at ts";
        for (const auto& d : directions)
            if (!(std::abs(s.w(i, 0) * d[0] + s.w(i, 1) * d[1] + s.w(i, 2) * d[2]) < 1.0e-4))
                return "equation " + std::to_string(i + 1) + " varies along a free parameter";
    }
    return "";
}

// Solves s; a consistent system must be solved right or refused as the
// unsupported form (a row without a zero coefficient), an inconsistent one
// refused with the starting values. Returns what went wrong, counting the solved.
std::string fault_of_solve(const System& s, int& solved) {
    const Vec3<float> t{static_cast<float>(s.t12[0]) / 12.0f, static_cast<float>(s.t12[1]) / 12.0f,
                        static_cast<float>(s.t12[2]) / 12.0f};
    Vec3<float> ts{}, x{};
    Vec3<int> ix{};
    resolv_sist_3x3(s.w, t, ts, x, ix);
    if (!err_math3d) ++solved;
    if (!s.consistent) {
        if (!err_math3d) return "inconsistent system solved";
        return ts == zeros3 && x == ones3 && ix == Vec3<int>{} ? "" : "refused without the starting values";
    }
    if (err_math3d)
        return err_math3d_mess == "Inconsistent case ax+by+cz=t (1x3)" ? "" : "refused: " + err_math3d_mess;
    return fault_of_solution(s, ts, x, ix);
}

class Maker {
public:
    explicit Maker(unsigned seed) : engine_(seed) {}

    // A system of the given rank, rows in a random order, through a point on
    // twelfths; an inconsistent one gets a quarter added to one right-hand side
    // where W cannot reach it.
    System make(int rank, bool consistent) {
        for (;;) {
            std::array<Row, 3> rows = rows_of_rank(rank);
            for (int k = 2; k > 0; --k) std::swap(rows[k], rows[engine_() % (k + 1)]);
            Mat3<int> w;
            bool small_entries = true;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    w(i, j) = static_cast<int>(rows[i][j]);
                    small_entries = small_entries && std::llabs(rows[i][j]) <= 6;
                }
            if (!small_entries || rank_of(w) != rank) continue;
            System s = through_point(w, {twelfths(), twelfths(), twelfths()});
            if (consistent) return s;
            s.consistent = false;
            s.t12[engine_() % 3] += 3;
            if (rank_of(s.w, s.t12) == rank + 1) return s;
        }
    }

private:
    // Integers from -2 to 2, zeros twice as likely as the others: crystallographic
    // rows are mostly zeros and ones.
    long long small() {
        static constexpr int values[] = {-2, -1, 0, 0, 1, 2};
        return values[engine_() % 6];
    }
    long long twelfths() { return static_cast<long long>(engine_() % 25) - 12; }
    Row row() { return {small(), small(), small()}; }
    Row combination(const Row& u, const Row& v) {
        const long long f = small(), g = small();
        return {f * u[0] + g * v[0], f * u[1] + g * v[1], f * u[2] + g * v[2]};
    }

    // Rows orthogonal to 3 - rank random directions (checked by the caller).
    std::array<Row, 3> rows_of_rank(int rank) {
        switch (rank) {
            case 3:
                return {row(), row(), row()};
            case 2: {
                const Row d = row(), u = cross(d, row()), v = cross(d, row());
                return {combination(u, v), combination(u, v), combination(u, v)};
            }
            case 1: {
                const Row n = cross(row(), row());
                return {combination(n, {}), combination(n, {}), combination(n, {})};
            }
            default:
                return {};
        }
    }

    std::mt19937 engine_;
};

}  // namespace known_systems

// 3,000 consistent random systems of every rank and 1,000 inconsistent ones.
TEST_F(LinearSystems, RandomSystemsAreSolvedRightOrRefused) {
    using namespace known_systems;
    Maker maker(20240933u);
    int solved = 0;
    for (int k = 0; k < 4000; ++k) {
        const bool consistent = k < 3000;
        const System s = maker.make(consistent ? k % 4 : k % 3, consistent);
        EXPECT_EQ(fault_of_solve(s, solved), "") << text(s);
    }
    EXPECT_GT(solved, 2000);  // the refusals stay the exception
}

// The systems of the symmetry module: W = R - I for every point operation
// whose matrix has entries -1, 0 and 1 (determinant +-1, R^12 = I), through
// a few points on twelfths.
TEST_F(LinearSystems, CrystallographicOperationsAreSolvedRightOrRefused) {
    using namespace known_systems;
    const auto product = [](const Mat3<int>& a, const Mat3<int>& b) {
        Mat3<int> c{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) c(i, j) += a(i, k) * b(k, j);
        return c;
    };
    int solved = 0;
    for (int code = 0; code < 19683; ++code) {
        Mat3<int> r;
        for (int i = 0, c = code; i < 9; ++i, c /= 3) r.e[i] = c % 3 - 1;
        Mat3<int> power = r;
        for (int k = 1; k < 12; ++k) power = product(power, r);
        if (power != Mat3<int>::identity() || std::abs(determ_a_i(r)) != 1) continue;
        for (int i = 0; i < 3; ++i) r(i, i) -= 1;
        for (const Row& u : {Row{0, 0, 0}, {5, -3, 4}, {-7, 6, 11}}) {
            const System s = through_point(r, u);
            EXPECT_EQ(fault_of_solve(s, solved), "") << text(s);
        }
    }
    EXPECT_GT(solved, 4000);  // of some 1,600 operations, three points each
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
