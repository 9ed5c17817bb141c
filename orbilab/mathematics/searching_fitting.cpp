/*
 * Searches sorted tables, sorts indices, partitions texts, finds medians, and interpolates,
 * differentiates and fits tabulated data. Counts of array elements are cut by leading_count to
 * what the arrays hold, and data too short for a result give zeros or an empty vector. For
 * derivatives, second_derivative runs first and its result goes into first_derivative as d2. No
 * state is kept between calls, but am_median and partition reorder the caller's data.
 */
#include "orbilab/mathematics/searching_fitting.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <utility>

#include "orbilab/mathematics/splines.hpp"

namespace zorb_math_general {

namespace {

// A negative n becomes 0 before the cast, which would otherwise turn it into a huge count. n = 10
// with arrays of 8 and 6 elements gives 6.
int leading_count(int n, std::initializer_list<std::size_t> sizes) {
    return static_cast<int>(std::min(static_cast<std::size_t>(std::max(n, 0)), std::min(sizes)));
}

// t must be ascending over its first n elements. Between the ends the result is the last 0-based
// position whose value lies strictly below x: in {1, 3, 5} x = 4 gives 1 and x = 3 gives 0, while
// x = 5, the upper end, gives 2.
template <class T>
int locate(std::span<const T> t, int n, T x) {
    n = leading_count(n, {t.size()});
    if (n <= 0 || x <= t[0]) return 0;
    if (x >= t[static_cast<std::size_t>(n - 1)]) return n - 1;
    int below = -1, above = n;  // bisection on 0-based positions
    while (above - below > 1) {
        const int mid = (below + above + 2) / 2 - 1;  // the 1-based halving
        if (t[static_cast<std::size_t>(mid)] < x)
            below = mid;
        else
            above = mid;
    }
    // below is still -1 when x is a NaN, for which the comparisons above are all false.
    return std::max(below, 0);
}

// Blank-padded comparison of unsigned bytes.
int compare_padded(std::string_view a, std::string_view b) {
    for (std::size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
        const auto ca = static_cast<unsigned char>(k < a.size() ? a[k] : ' ');
        const auto cb = static_cast<unsigned char>(k < b.size() ? b[k] : ' ');
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

// Partial quicksort on 1-based positions until the median is isolated.
class Median {
public:
    explicit Median(std::span<float> x) : x_(x), n_(static_cast<int>(x.size())), h_(n_ / 2), h1_(h_ + 1) {}

    // Each pass splits lo..hi about a pivot and keeps the part that holds the middle, so what lies
    // outside is already on its proper side. For n = 7 the median is at h1_ = 4; for n = 6 it is
    // the mean of positions 3 and 4.
    float find() {
        int lo = 1, hi = n_;
        const bool odd = n_ % 2 == 1;
        do {
            const float pivot = median_of_three(lo, hi);
            auto [i, j] = split(lo, hi, pivot);
            if (!odd && j == h_ && i == h1_) return between_halves(lo, hi, i, j);
            if (odd) {
                if (j < h1_) lo = i;
                if (i > h1_) hi = j;
                if (i == j && i == h1_) return pivot;
            } else {
                if (j < h_) lo = i;
                if (i > h1_) hi = j;
                // Both scans stopped on one element equal to the pivot, which is then in its final
                // place. If that is a middle position, the range is cut there but keeps it, as the
                // other middle one is still open.
                if (i == j) {
                    if (i == h_) lo = h_;
                    if (i == h1_) hi = h1_;
                }
            }
        } while (lo < hi - 1);
        // At most two positions are left. For even n they are h_ and h1_, whose order does not
        // matter to the mean; for odd n they must be put in order first.
        if (!odd) return (at(h_) + at(h1_)) * 0.5f;
        if (at(lo) > at(hi)) std::swap(at(lo), at(hi));
        return at(h1_);
    }

private:
    float& at(int p) { return x_[static_cast<std::size_t>(p - 1)]; }

    float median_of_three(int lo, int hi) {
        const float a = at(lo), b = at(hi);
        // The pivot is a value from the range, so the scans in split stop inside it. Ends 9 and 5
        // with 2 in the middle give 5.
        return std::clamp(at((lo + hi) / 2), std::min(a, b), std::max(a, b));
    }

    std::pair<int, int> split(int lo, int hi, float pivot) {
        int i = lo, j = hi;
        for (;;) {
            while (at(i) < pivot) ++i;
            while (at(j) > pivot) --j;
            if (i >= j) return {i, j};
            std::swap(at(i), at(j));
            // Stepping past the swapped pair keeps the loop moving when both elements equal the
            // pivot.
            ++i;
            --j;
            if (i > j) return {i, j};
        }
    }

    // n even with the halves split exactly: the largest of the lower half
    // and the smallest of the upper one.
    float between_halves(int lo, int hi, int i, int j) {
        float largest = at(1), smallest = at(n_);
        for (int k = lo; k <= j; ++k) largest = std::max(largest, at(k));
        for (int k = i; k <= hi; ++k) smallest = std::min(smallest, at(k));
        return (largest + smallest) * 0.5f;
    }

    std::span<float> x_;
    int n_, h_, h1_;
};

// Powers x^k, k = 1 .. kmax, by successive products in single precision.
template <class Add>
void for_powers(float x, int kmax, Add add) {
    float power = 1.0f;
    for (int k = 1; k <= kmax; ++k) {
        power *= x;
        add(k, power);
    }
}

// Gaussian elimination without pivoting on the normal equations a c = b;
// false on a zero pivot.
bool solve_without_pivoting(Matrix<float>& a, std::vector<float>& b, std::vector<float>& c) {
    // Overwrites a and b; c must already have one element per row. A false return from the back
    // substitution can leave c partly filled.
    const int order = a.rows();
    for (int k = 0; k < order - 1; ++k) {
        if (a(k, k) == 0.0f) return false;
        for (int r = k + 1; r < order; ++r) {
            const float factor = a(r, k) / a(k, k);
            for (int col = k; col < order; ++col) a(r, col) -= factor * a(k, col);
            b[static_cast<std::size_t>(r)] -= factor * b[static_cast<std::size_t>(k)];
        }
    }
    for (int r = order - 1; r >= 0; --r) {
        if (a(r, r) == 0.0f) return false;
        float sum = b[static_cast<std::size_t>(r)];
        for (int col = r + 1; col < order; ++col) sum -= a(r, col) * c[static_cast<std::size_t>(col)];
        c[static_cast<std::size_t>(r)] = sum / a(r, r);
    }
    return true;
}

}  // namespace

int locate_i(std::span<const int> t, int n, int x) { return locate(t, n, x); }
int locate_r(std::span<const float> t, int n, float x) { return locate(t, n, x); }
int locate_ib(std::span<const int> t, int x) { return locate(t, static_cast<int>(t.size()), x); }
int locate_rb(std::span<const float> t, float x) { return locate(t, static_cast<int>(t.size()), x); }

// Sorts positions in key: key {30, 10, 20} with p {0, 1, 2} gives {1, 2, 0}, and equal keys keep
// their order in p. A single position outside key leaves the whole copy unsorted, since its key
// cannot be read.
std::vector<int> in_sort(std::span<const int> key, int n, std::span<const int> p) {
    std::vector<int> q(p.begin(), p.begin() + leading_count(n, {p.size()}));
    const auto valid = [&](int j) { return j >= 0 && static_cast<std::size_t>(j) < key.size(); };
    if (!std::all_of(q.begin(), q.end(), valid)) return q;
    std::stable_sort(q.begin(), q.end(), [&](int a, int b) {
        return key[static_cast<std::size_t>(a)] < key[static_cast<std::size_t>(b)];
    });
    return q;
}

int partition(std::span<std::string> texts) {
    const int n = static_cast<int>(texts.size());
    if (n < 2) return n;
    const auto text = [&](int p) -> std::string& { return texts[static_cast<std::size_t>(p - 1)]; };
    // A copy, because the swaps move the first text away.
    const std::string pivot = texts.front();
    int i = 0, j = n + 1;  // 1-based, as the scans are classically told
    for (;;) {
        do --j;
        while (compare_padded(text(j), pivot) > 0);
        do ++i;
        while (compare_padded(text(i), pivot) < 0);
        // Returns how many texts form the lower part, none of them above the pivot; the rest are
        // not below it. {b, c, a} becomes {a, c, b} and gives 1.
        if (i >= j) return (i == j ? i + 1 : i) - 1;
        std::swap(text(i), text(j));
    }
}

float am_median(std::span<float> x, int n) {
    const std::span<float> values = x.first(static_cast<std::size_t>(leading_count(n, {x.size()})));
    if (values.empty()) return 0.0f;
    // A NaN has no place in the order that the splitting relies on, so it is answered before any
    // element moves.
    if (std::any_of(values.begin(), values.end(), [](float v) { return std::isnan(v); }))
        return std::numeric_limits<float>::quiet_NaN();
    if (values.size() == 1) return values[0];
    if (values.size() == 2) return (values[0] + values[1]) * 0.5f;
    return Median(values).find();
}

float linear_interpolation(std::span<const float> x, std::span<const float> y, float xi) {
    const int n = leading_count(static_cast<int>(x.size()), {y.size()});
    if (n < 2) return n == 1 ? y[0] : 0.0f;
    // Above the table the last interval is extended from its upper end.
    const auto j = static_cast<std::size_t>(locate(x, n, xi));
    // The last position has no successor, so the slope is taken towards j - 1. With x {0, 1}, y
    // {0, 10} and xi = 2 this gives 10 + 1 · (-10) / (-1) = 20.
    const std::size_t from = j, to = j + 1 < static_cast<std::size_t>(n) ? j + 1 : j - 1;
    return y[from] + (xi - x[from]) * (y[to] - y[from]) / (x[to] - x[from]);
}

Matrix<float> points_in_line2d(std::span<const float, 2> p1, std::span<const float, 2> p2, int n) {
    Matrix<float> points(2, std::max(n, 0));
    const float x1 = p1[0], y1 = p1[1], x2 = p2[0], y2 = p2[1];
    const float d = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    if (n < 2 || !(d > 1.0e-4f)) return points;
    const auto put = [&](int k, float px, float py) {
        points(0, k) = px;
        points(1, k) = py;
    };
    put(0, x1, y1);
    put(n - 1, x2, y2);
    const float steps = static_cast<float>(n - 1);
    for (int k = 1; k < n - 1; ++k) {
        const float fk = static_cast<float>(k);
        if (std::abs(y2 - y1) <= 1.0e-4f) {
            put(k, x1 + std::copysign(fk * (std::abs(x2 - x1) / steps), x2 - x1), y1);
        } else if (std::abs(x2 - x1) <= 1.0e-4f) {
            put(k, x1, y1 + std::copysign(fk * (std::abs(y2 - y1) / steps), y2 - y1));
        } else {
            // The roots of the line's intersection with the circle of radius s
            // around p1, x1 -+ s / sqrt(1 + m^2), without the cancellation of
            // the quadratic formula.
            const float m = (y2 - y1) / (x2 - x1), b = y1 - m * x1;
            const float offset = fk * d / steps / std::sqrt(1.0f + m * m);
            const float larger = x1 + offset;
            // The larger root lies between the ends when x grows from p1 to p2; otherwise the
            // smaller one is taken. From (0,0) to (3,4) with n = 6, k = 1 goes 1 along the line:
            // the offset is 0.6 and the point (0.6, 0.8).
            const float px = std::min(x1, x2) <= larger && larger <= std::max(x1, x2) ? larger : x1 - offset;
            put(k, px, m * px + b);
        }
    }
    return points;
}

std::vector<float> second_derivative(std::span<const float> x, std::span<const float> y, int n) {
    n = leading_count(n, {x.size(), y.size()});
    if (n < 2) return std::vector<float>(static_cast<std::size_t>(n), 0.0f);
    const auto slope = [&](std::size_t i) { return (y[i + 1] - y[i]) / (x[i + 1] - x[i]); };
    // The first and last chords supply the end slopes, so the two x values of each must differ.
    return spline(x, y, n, slope(0), slope(static_cast<std::size_t>(n - 2)));
}

std::vector<float> first_derivative(std::span<const float> x, std::span<const float> y, int n,
                                    std::span<const float> d2) {
    n = leading_count(n, {x.size(), y.size(), d2.size()});
    std::vector<float> d1(static_cast<std::size_t>(n), 0.0f);
    if (n < 2) return d1;
    for (std::size_t i = 0; i < d1.size(); ++i) {
        // The last node has no interval after it and borrows the one before. At the two end nodes
        // the difference reaches half an interval outside the table.
        const std::size_t step = i + 1 < d1.size() ? i : i - 1;
        const float h = x[step + 1] - x[step];
        d1[i] = (splint(x, y, d2, n, x[i] + h / 2.0f) - splint(x, y, d2, n, x[i] - h / 2.0f)) / h;
    }
    return d1;
}

std::vector<float> polynomial_fit(std::span<const float> x, std::span<const float> y, int npts, int m) {
    std::vector<float> coefficients(static_cast<std::size_t>(std::max(m + 1, 0)), 0.0f);
    npts = leading_count(npts, {x.size(), y.size()});
    if (m < 0 || npts < m + 1) return coefficients;
    std::vector<float> s(static_cast<std::size_t>(2 * m + 1), 0.0f), t(static_cast<std::size_t>(m + 1), 0.0f);
    for (int i = 0; i < npts; ++i) {
        const float xi = x[static_cast<std::size_t>(i)], yi = y[static_cast<std::size_t>(i)];
        t[0] += yi;
        // The matrix needs sums up to the power 2m, the right-hand side only up to m. s[0] stays
        // 0, and npts takes its place when the matrix is filled.
        for_powers(xi, 2 * m, [&](int k, float power) {
            s[static_cast<std::size_t>(k)] += power;
            if (k <= m) t[static_cast<std::size_t>(k)] += yi * power;
        });
    }
    if (m == 0) return {t[0] / static_cast<float>(npts)};
    Matrix<float> normal(m + 1, m + 1);
    for (int r = 0; r <= m; ++r)
        for (int c = 0; c <= m; ++c) normal(r, c) = r + c == 0 ? static_cast<float>(npts) : s[static_cast<std::size_t>(r + c)];
    // The points (0,1), (1,3) and (2,5) with m = 1 give the equations 3, 3 | 9 and 3, 5 | 13,
    // solved by 1 and 2, the constant first. The reset clears what a failed solution has already
    // written.
    if (!solve_without_pivoting(normal, t, coefficients)) std::fill(coefficients.begin(), coefficients.end(), 0.0f);
    return coefficients;
}

}  // namespace zorb_math_general
