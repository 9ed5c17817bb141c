/*
 * Solves integer systems of one to three equations by sorting them on which coefficients are zero,
 * then handing what remains to a solver for a smaller system. Each solver returns a Solution by
 * value; when the unknowns are a subset of the coordinates, place puts the result back where it
 * belongs. Failures travel separately, through the shared flag err_math3d. Every public routine
 * therefore clears the flag first, solves next, and calls deliver last, which reads the flag to
 * decide what the caller receives. The 3x3 routine adds a check of the finished solution between
 * the last two steps.
 */
#include "orbilab/mathematics/linear_systems.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace zorb_math_3d {

namespace {

using Wide = long long;  // integer quotients and products without overflow

// A freshly constructed object (ts 0, x 1, ix 0) is also the result handed out on failure, so
// changing these defaults changes what callers see after an error.
template <std::size_t N>
struct Solution {
    std::array<float, N> ts{};
    std::array<float, N> x;
    std::array<int, N> ix{};

    Solution() { x.fill(1.0f); }
    void fix(int i, float value) {
        ts[i] = value;
        x[i] = 0.0f;
        ix[i] = 0;
    }
    void free(int i) {
        ts[i] = 0.0f;
        x[i] = 1.0f;
        // Parameters are numbered from 1 because 0 in ix already means a fixed coordinate.
        ix[i] = i + 1;
    }
    void free_all() {
        for (int i = 0; i < static_cast<int>(N); ++i) free(i);
    }
};

// Puts the solution of a system in two of the coordinates onto coordinates
// a < b, renaming its parameters 1 and 2 to a + 1 and b + 1.
void place(Solution<3>& s, const Solution<2>& sub, int a, int b) {
    // Indexing by the old name renames it: with a = 0 and b = 2 the table is {0, 1, 3}, so
    // parameter 2 of the smaller system becomes 3 and a fixed coordinate stays 0. The third
    // coordinate is not touched; the caller has to set it.
    const int names[3] = {0, a + 1, b + 1};
    const int at[2] = {a, b};
    for (int k = 0; k < 2; ++k) {
        s.ts[at[k]] = sub.ts[k];
        s.x[at[k]] = sub.x[k];
        s.ix[at[k]] = names[sub.ix[k]];
    }
}

// The two coordinates other than k, in increasing order.
std::array<int, 2> others(int k) { return {k == 0 ? 1 : 0, k == 2 ? 1 : 2}; }

template <std::size_t N>
int count_zeros(const std::array<int, N>& v) {
    return static_cast<int>(std::count(v.begin(), v.end(), 0));
}

// Yields N when there is no zero, which is not a valid index, so callers establish the number of
// zeros first. The same holds for first_nonzero.
template <std::size_t N>
int first_zero(const std::array<int, N>& v) {
    return static_cast<int>(std::find(v.begin(), v.end(), 0) - v.begin());
}

template <std::size_t N>
int first_nonzero(const std::array<int, N>& v) {
    return static_cast<int>(std::find_if(v.begin(), v.end(), [](int a) { return a != 0; }) - v.begin());
}

template <int R, int C>
std::array<int, C> row(const FixedMatrix<int, R, C>& w, int r) {
    std::array<int, C> v;
    for (int j = 0; j < C; ++j) v[j] = w(r, j);
    return v;
}

template <int R, int C>
std::array<int, C> nonzero_columns(const FixedMatrix<int, R, C>& w) {
    std::array<int, C> nonzero{};
    for (int j = 0; j < C; ++j)
        for (int i = 0; i < R; ++i) nonzero[j] |= w(i, j) != 0;
    return nonzero;
}

// The value of coordinate k when column k is the only non-zero one, from
// the first row that has it.
template <int C>
float value_from_column(const FixedMatrix<int, 2, C>& w, const std::array<float, 2>& t, int k) {
    // Column k must have a non-zero entry, otherwise the second division is by zero. When both
    // rows have one, the second equation is not compared with the first.
    return w(0, k) != 0 ? t[0] / static_cast<float>(w(0, k)) : t[1] / static_cast<float>(w(1, k));
}

// A NaN in either element makes the comparison false, so it leads to the error branch and not to a
// free solution.
bool all_within(const std::array<float, 2>& t, float tol) { return std::abs(t[0]) <= tol && std::abs(t[1]) <= tol; }

// For 2u + 4v = 3 the result is ts = (0, 0.75), x = (1, -0.5), ix = (1, 1): u is the parameter
// itself and v = 0.75 - 0.5u.
Solution<2> solve_1x2(Wide w0, Wide w1, float t) {
    Solution<2> s;
    const float f0 = static_cast<float>(w0), f1 = static_cast<float>(w1);
    if (w0 == 0 && w1 == 0) {
        if (std::abs(t) < eps)
            s.free_all();
        else
            set_err_math3d("Inconsistent solution (1x2)");
    } else if (w0 != 0 && w1 != 0) {
        // Both coordinates name parameter 1, because moving along the line changes them together.
        // Only w1 is used as a divisor here.
        s.ix = {1, 1};
        s.ts = {0.0f, t / f1};
        s.x = {1.0f, -(f0 / f1)};
    } else if (w0 != 0) {
        s.fix(0, t / f0);
        s.free(1);
    } else {
        s.free(0);
        s.fix(1, t / f1);
    }
    return s;
}

Solution<3> solve_1x3(const Vec3<int>& w, float t) {
    Solution<3> s;
    switch (count_zeros(w)) {
        // Three non-zero coefficients describe a plane on which some coordinate depends on two
        // parameters, while a Solution has room for one parameter per coordinate.
        case 0:
            set_err_math3d("Inconsistent case ax+by+cz=t (1x3)");
            break;
        case 1: {
            // The coordinate with the zero coefficient does not enter the equation, so it is freed
            // separately after the other two have been solved as a 1x2 system.
            const int z = first_zero(w);
            const auto [a, b] = others(z);
            place(s, solve_1x2(w[a], w[b], t), a, b);
            s.free(z);
            break;
        }
        case 2: {
            const int k = first_nonzero(w);
            // Everything is freed first and coordinate k is then fixed; in the opposite order the
            // fixed value would be overwritten.
            s.free_all();
            s.fix(k, t / static_cast<float>(w[k]));
            break;
        }
        default:
            if (std::abs(t) < eps)
                s.free_all();
            else
                set_err_math3d("Inconsistent solution (1 x 3)");
    }
    return s;
}

Solution<2> solve_2x2(const FixedMatrix<int, 2, 2>& w, const std::array<float, 2>& t) {
    Solution<2> s;
    // The products are formed in 64 bits, so the test for zero is exact even where an int product
    // would overflow.
    const Wide det = Wide{w(0, 0)} * w(1, 1) - Wide{w(1, 0)} * w(0, 1);
    if (det != 0) {
        const float d = static_cast<float>(det);
        s.fix(0, (static_cast<float>(w(1, 1)) * t[0] - static_cast<float>(w(0, 1)) * t[1]) / d);
        s.fix(1, (static_cast<float>(w(0, 0)) * t[1] - static_cast<float>(w(1, 0)) * t[0]) / d);
        return s;
    }
    const bool row_zero[2] = {count_zeros(row(w, 0)) == 2, count_zeros(row(w, 1)) == 2};
    if (row_zero[0] && row_zero[1]) {
        if (all_within(t, eps))
            s.free_all();
        else
            set_err_math3d("Inconsistent solution (2x2)");
        return s;
    }
    if (row_zero[0] || row_zero[1]) {
        // The zero row is dropped together with its right-hand side, and r is the row that still
        // says something.
        const int r = row_zero[0] ? 1 : 0;
        return solve_1x2(w(r, 0), w(r, 1), t[r]);
    }
    // With a zero determinant and no zero row, two non-zero columns mean that all four entries are
    // non-zero and the rows are proportional. The first row then stands for both. Otherwise a
    // single column carries the system: it fixes its own coordinate and leaves the other one free.
    const std::array<int, 2> nonzero_column = nonzero_columns(w);
    if (nonzero_column[0] && nonzero_column[1]) return solve_1x2(w(0, 0), w(0, 1), t[0]);
    const int k = nonzero_column[0] ? 0 : 1;
    s.fix(k, value_from_column(w, t, k));
    s.free(1 - k);
    return s;
}

// The line where two rows meet, every coordinate a linear function of the
// first coordinate k that varies along it, by Cramer's rule in the two others.
Solution<3> line_of_two_rows(const Vec3<int>& a, const Vec3<int>& b, float t1, float t2) {
    Solution<3> s;
    for (int k = 0; k < 3; ++k) {
        const auto [i, j] = others(k);
        // Up to sign this is component k of the cross product of the rows, which is the direction
        // of the line. Zero means that coordinate k is constant along it and cannot serve as the
        // parameter.
        const Wide det = Wide{a[i]} * b[j] - Wide{a[j]} * b[i];
        if (det == 0) continue;
        const float d = static_cast<float>(det);
        const auto f = [](Wide v) { return static_cast<float>(v); };
        // All three coordinates name the same parameter, including one that stays constant and
        // gets x = 0. The call to free then gives coordinate k its ts = 0 and x = 1.
        s.ix = {k + 1, k + 1, k + 1};
        s.free(k);
        // For a = (1, 1, 0), b = (0, 1, 1), t1 = 1, t2 = 2: k = 0 and det = 1, giving ts = (0, 1,
        // 1) and x = (1, -1, 1). Putting p, 1 - p, 1 + p back into the rows gives 1 and 2 for any
        // p. The integer differences are taken before the conversion to float, so they cancel
        // exactly.
        s.ts[i] = (t1 * f(b[j]) - f(a[j]) * t2) / d;
        s.x[i] = f(Wide{a[j]} * b[k] - Wide{a[k]} * b[j]) / d;
        s.ts[j] = (f(a[i]) * t2 - f(b[i]) * t1) / d;
        s.x[j] = f(Wide{b[i]} * a[k] - Wide{a[i]} * b[k]) / d;
        return s;
    }
    return s;  // parallel rows: the callers never pass them
}

Solution<3> solve_2x3(const FixedMatrix<int, 2, 3>& w, const std::array<float, 2>& t) {
    Solution<3> s;
    const Vec3<int> nonzero_column = nonzero_columns(w);
    // Counts the coordinates that appear in neither row. Those are free whatever the right-hand
    // side, and only the remaining columns need solving.
    switch (count_zeros(nonzero_column)) {
        case 3:
            if (all_within(t, eps))
                s.free_all();
            else
                set_err_math3d("Inconsistent solution in (2x3)");
            return s;
        case 2: {
            const int k = first_nonzero(nonzero_column);
            s.free_all();
            s.fix(k, value_from_column(w, t, k));
            return s;
        }
        case 1: {
            const int z = first_zero(nonzero_column);
            const auto [a, b] = others(z);
            const FixedMatrix<int, 2, 2> sub{{w(0, a), w(0, b), w(1, a), w(1, b)}};
            place(s, solve_2x2(sub, t), a, b);
            s.free(z);
            return s;
        }
        default:
            break;
    }
    Vec3<int> rows[2] = {row(w, 0), row(w, 1)};
    std::array<float, 2> rhs = t;
    // No column is zero at this point, so if one row is zero the other has three non-zero
    // coefficients and solve_1x3 reports it as unsolved.
    for (int r = 0; r < 2; ++r)
        if (count_zeros(rows[r]) == 3) return solve_1x3(rows[1 - r], rhs[1 - r]);
    // The row with more zeros goes first, so the switch below needs to look at one row only. The
    // right-hand sides must be exchanged along with the rows.
    if (count_zeros(rows[1]) > count_zeros(rows[0])) {
        std::swap(rows[0], rows[1]);
        std::swap(rhs[0], rhs[1]);
    }
    const Vec3<int>& a = rows[0];
    const Vec3<int>& b = rows[1];
    switch (count_zeros(a)) {
        case 0:
            return solve_1x3(a, rhs[0]);
        case 2: {
            const int k = first_nonzero(a);
            // The first row fixes coordinate k, and its value is moved to the right-hand side of
            // the second. With a = (0, 2, 0), b = (1, 1, 1) and right-hand sides 1 and 2, u2 = 0.5
            // and u1 + u3 = 1.5 remains, so ts = (0, 0.5, 1.5), x = (1, 0, -1), ix = (1, 0, 1).
            s.fix(k, rhs[0] / static_cast<float>(a[k]));
            const auto [p, q] = others(k);
            place(s, solve_1x2(b[p], b[q], rhs[1] - static_cast<float>(b[k]) * s.ts[k]), p, q);
            return s;
        }
        default:
            // A has one zero and B at most one, elsewhere: the rows are not parallel.
            return line_of_two_rows(a, b, rhs[0], rhs[1]);
    }
}

// Of two rows that are whole multiples of each other, the one with the
// smaller entries (the earlier one on equal magnitudes) replaces the other,
// right-hand side included. The first column that decides ends the test.
void merge_if_multiples(Mat3<int>& w, Vec3<float>& t, int i, int j) {
    for (int col = 0; col < 3; ++col) {
        const bool j_smaller = std::llabs(w(j, col)) < std::llabs(w(i, col));
        const int kept = j_smaller ? j : i, replaced = j_smaller ? i : j;
        if (w(kept, col) == 0) continue;
        // The division truncates, so its result is only a candidate factor, and the loop confirms
        // it on all three columns. For (2, 4, 0) and (3, 6, 0) the candidate is 1 in both usable
        // columns and fails, so the rows stay as they are.
        const Wide factor = Wide{w(replaced, col)} / w(kept, col);
        bool multiple = factor != 0;
        for (int k = 0; k < 3 && multiple; ++k) multiple = w(replaced, k) == factor * w(kept, k);
        if (!multiple) continue;
        for (int k = 0; k < 3; ++k) w(replaced, k) = w(kept, k);
        // The replaced right-hand side is lost here without being compared. check_every_row still
        // sees the original system, since the caller works on copies of w and t.
        t[replaced] = t[kept];
        return;
    }
}

// Compares the three cross products exactly in 64 bits. A zero row would count as parallel to
// anything, so the rows passed in must be non-zero.
bool parallel(const Vec3<int>& a, const Vec3<int>& b) {
    for (int k = 0; k < 3; ++k) {
        const auto [i, j] = others(k);
        if (Wide{a[i]} * b[j] != Wide{a[j]} * b[i]) return false;
    }
    return true;
}

FixedMatrix<int, 2, 3> two_rows(const Mat3<int>& w, int r0, int r1) {
    return {{w(r0, 0), w(r0, 1), w(r0, 2), w(r1, 0), w(r1, 1), w(r1, 2)}};
}

// Expects three non-zero rows with a zero determinant, so at most two of the equations are
// independent. The arguments are taken by value because merging rewrites them.
Solution<3> solve_singular_3x3(Mat3<int> w, Vec3<float> t) {
    for (const auto& [i, j] : {std::array{0, 1}, std::array{0, 2}, std::array{1, 2}}) merge_if_multiples(w, t, i, j);
    const auto same = [&](int p, int q) { return row(w, p) == row(w, q); };
    if (same(0, 1) && same(1, 2)) return solve_1x3(row(w, 0), t[0]);
    if (same(0, 1)) return solve_2x3(two_rows(w, 0, 2), {t[1], t[2]});
    if (same(0, 2)) return solve_2x3(two_rows(w, 0, 1), {t[0], t[1]});
    if (same(1, 2)) return solve_2x3(two_rows(w, 0, 2), {t[0], t[1]});
    // Rows 1 and 2 may be parallel without being whole multiples (2, 4, 0 and
    // 3, 6, 0); row 3 then holds the second independent equation.
    if (parallel(row(w, 0), row(w, 1))) return solve_2x3(two_rows(w, 0, 2), {t[0], t[2]});
    return solve_2x3(two_rows(w, 0, 1), {t[0], t[1]});
}

// Raises the flag unless every row of W holds at the solution's point and
// along each of its free parameters, within eps: the equations that the
// reductions drop are checked here.
void check_every_row(const Mat3<int>& w, const Vec3<float>& t, const Solution<3>& s) {
    static constexpr char names[] = "xyz";
    const auto within = [](double r) { return std::abs(r) <= eps; };  // a NaN fails
    for (int i = 0; i < 3; ++i) {
        double at_point = -static_cast<double>(t[i]);
        for (int j = 0; j < 3; ++j) at_point += w(i, j) * static_cast<double>(s.ts[j]);
        if (!within(at_point))
            return set_err_math3d(fmt::format("Inconsistent system (3 x 3): equation {} is not satisfied", i + 1));
        for (int p = 1; p <= 3; ++p) {
            double along = 0.0;
            // Adds up what one unit of parameter p changes in equation i. For x + y = t with y = t
            // - x, the coefficients of parameter 1 are 1 and -1 and the sum is 0, as it must be
            // for the equation to hold along the line.
            for (int j = 0; j < 3; ++j)
                if (s.ix[j] == p) along += w(i, j) * static_cast<double>(s.x[j]);
            if (!within(along))
                return set_err_math3d(
                    fmt::format("Unsolved system (3 x 3): equation {} varies along {}", i + 1, names[p - 1]));
        }
    }
}

Solution<3> solve_3x3(const Mat3<int>& w, const Vec3<float>& t) {
    Solution<3> s;
    // A non-zero determinant means a single point, so all three coordinates are fixed. Only a zero
    // determinant leads on to the reductions below.
    const int det = determ_a_i(w);
    if (det != 0) {
        Mat3<float> wf;
        std::transform(w.e.begin(), w.e.end(), wf.e.begin(), [](int a) { return static_cast<float>(a); });
        const Vec3<float> u = detail::cramer_sp(wf, t, static_cast<float>(det));
        for (int i = 0; i < 3; ++i) s.fix(i, u[i]);
        return s;
    }
    // Collects the indices of the non-zero rows in their original order, so that each right-hand
    // side can be picked with its row. The right-hand side of a dropped zero row is tested later
    // by check_every_row.
    int nonzero_rows[3], n = 0;
    for (int r = 0; r < 3; ++r)
        if (count_zeros(row(w, r)) < 3) nonzero_rows[n++] = r;
    switch (n) {
        case 0:
            if (std::abs(t[0]) < eps && std::abs(t[1]) < eps && std::abs(t[2]) < eps)
                s.free_all();
            else
                set_err_math3d("Inconsistent system (3 x 3)");
            return s;
        case 1:
            return solve_1x3(row(w, nonzero_rows[0]), t[nonzero_rows[0]]);
        case 2:
            return solve_2x3(two_rows(w, nonzero_rows[0], nonzero_rows[1]), {t[nonzero_rows[0]], t[nonzero_rows[1]]});
        default:
            return solve_singular_3x3(w, t);
    }
}

// A failed solve hands back the starting values, whatever a partial reduction left.
template <std::size_t N>
void deliver(const Solution<N>& s, std::array<float, N>& ts, std::array<float, N>& x, std::array<int, N>& ix) {
    // The flag must be final by now. The solver runs while the argument of deliver is evaluated,
    // and so before this line.
    const Solution<N> out = err_math3d ? Solution<N>{} : s;
    ts = out.ts;
    x = out.x;
    ix = out.ix;
}

}  // namespace

void resolv_sist_1x2(const std::array<int, 2>& w, float t, std::array<float, 2>& ts, std::array<float, 2>& x,
                     std::array<int, 2>& ix) {
    init_err_math3d();
    deliver(solve_1x2(w[0], w[1], t), ts, x, ix);
}

void resolv_sist_1x3(const Vec3<int>& w, float t, Vec3<float>& ts, Vec3<float>& x, Vec3<int>& ix) {
    init_err_math3d();
    deliver(solve_1x3(w, t), ts, x, ix);
}

void resolv_sist_2x2(const FixedMatrix<int, 2, 2>& w, const std::array<float, 2>& t, std::array<float, 2>& ts,
                     std::array<float, 2>& x, std::array<int, 2>& ix) {
    init_err_math3d();
    deliver(solve_2x2(w, t), ts, x, ix);
}

void resolv_sist_2x3(const FixedMatrix<int, 2, 3>& w, const std::array<float, 2>& t, Vec3<float>& ts, Vec3<float>& x,
                     Vec3<int>& ix) {
    init_err_math3d();
    deliver(solve_2x3(w, t), ts, x, ix);
}

void resolv_sist_3x3(const Mat3<int>& w, const Vec3<float>& t, Vec3<float>& ts, Vec3<float>& x, Vec3<int>& ix) {
    init_err_math3d();
    const Solution<3> s = solve_3x3(w, t);
    // Skipped after a failure, so that an unfinished solution is not tested and the solver's own
    // message is kept.
    if (!err_math3d) check_every_row(w, t, s);
    deliver(s, ts, x, ix);
}

}  // namespace zorb_math_3d
