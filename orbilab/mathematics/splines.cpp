/*
 * Solves for the second derivatives of a cubic spline, evaluates such a spline, and smooths
 * vectors by repeated weighted averaging. The result of spline is the y2 that splint expects, so
 * it has to be computed first and from the same table. Both smoothing overloads cut the count,
 * give up on short vectors and then share one in-place helper. No state is kept between calls.
 */
#include "orbilab/mathematics/splines.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>

namespace zorb_math_general {

namespace {

// The count n cut to the sizes of the arrays it counts in.
int table_size(int n, std::initializer_list<std::size_t> sizes) {
    // Negative counts become 0 before the cast; as an unsigned value, -1 would be huge and select
    // the whole array.
    return static_cast<int>(std::min(static_cast<std::size_t>(std::max(n, 0)), std::min(sizes)));
}

constexpr int smallest_smoothed = 6;  // every end formula reaches six values
constexpr std::array<float, 4> neighbour_weight = {0.0f, 10.0f, 5.0f, 1.0f};  // by distance

// One pass from w into s, neighbours summed in order of position so that
// each value is formed exactly as by the fixed formulas of the seven points.
void smoothing_pass(std::span<const float> w, std::span<float> s) {
    const int n = static_cast<int>(w.size());
    for (int i = 0; i < n; ++i) {
        float sum = 0.0f, weight = 0.0f;
        for (int k = std::max(i - 3, 0); k <= std::min(i + 3, n - 1); ++k) {
            if (k == i) continue;
            const float wk = neighbour_weight[static_cast<std::size_t>(std::abs(k - i))];
            sum += wk * w[static_cast<std::size_t>(k)];
            weight += wk;
        }
        // Dividing by the weights actually met keeps the mean right at the ends: they add up to 32
        // inside, but to 10 + 5 + 1 = 16 at i = 0.
        s[static_cast<std::size_t>(i)] = sum / weight;
    }
}

// Runs the passes on values (n >= 6 of them) with one work vector.
void smooth(std::span<float> values, int passes) {
    // A pass must read only old values, so it writes here and is copied back afterwards.
    std::vector<float> work(values.size());
    for (int pass = 0; pass < passes; ++pass) {
        smoothing_pass(values, work);
        std::copy(work.begin(), work.end(), values.begin());
    }
}

}  // namespace

std::vector<float> spline(std::span<const float> x, std::span<const float> y, int n, float yp1, float ypn) {
    n = table_size(n, {x.size(), y.size()});
    // Until the back substitution, y2 holds the elimination factors and u the reduced right-hand
    // sides.
    std::vector<float> y2(static_cast<std::size_t>(n), 0.0f);
    if (n < 2) return y2;
    const auto X = [&](int i) { return x[static_cast<std::size_t>(i)]; };
    const auto Y = [&](int i) { return y[static_cast<std::size_t>(i)]; };
    std::vector<float> u(static_cast<std::size_t>(n), 0.0f);
    if (!(yp1 > natural_end)) {
        y2[0] = -0.5f;
        u[0] = (3.0f / (X(1) - X(0))) * ((Y(1) - Y(0)) / (X(1) - X(0)) - yp1);
    }
    for (int i = 1; i < n - 1; ++i) {
        // For x = 0, 1, 2, y = 0, 1, 0 and natural ends: sig = 0.5, p = 2, y2[1] = -0.25, jump =
        // -2 and u[1] = -3, so the final y2 is 0, -3, 0.
        const float sig = (X(i) - X(i - 1)) / (X(i + 1) - X(i - 1));
        const float p = sig * y2[static_cast<std::size_t>(i - 1)] + 2.0f;
        y2[static_cast<std::size_t>(i)] = (sig - 1.0f) / p;
        const float jump = (Y(i + 1) - Y(i)) / (X(i + 1) - X(i)) - (Y(i) - Y(i - 1)) / (X(i) - X(i - 1));
        u[static_cast<std::size_t>(i)] =
            (6.0f * jump / (X(i + 1) - X(i - 1)) - sig * u[static_cast<std::size_t>(i - 1)]) / p;
    }
    float qn = 0.0f, un = 0.0f;
    if (!(ypn > natural_end)) {
        qn = 0.5f;
        un = (3.0f / (X(n - 1) - X(n - 2))) * (ypn - (Y(n - 1) - Y(n - 2)) / (X(n - 1) - X(n - 2)));
    }
    const std::size_t last = static_cast<std::size_t>(n - 1);
    y2[last] = (un - qn * u[last - 1]) / (qn * y2[last - 1] + 1.0f);
    // Runs downwards because each value needs the finished one above it.
    for (std::size_t k = last; k-- > 0;) y2[k] = y2[k] * y2[k + 1] + u[k];
    return y2;
}

float splint(std::span<const float> x, std::span<const float> y, std::span<const float> y2, int n, float t) {
    n = table_size(n, {x.size(), y.size(), y2.size()});
    if (n < 2) return n == 1 ? y[0] : 0.0f;
    std::size_t lo = 0, hi = static_cast<std::size_t>(n - 1);
    // For t inside the table x[lo] <= t <= x[hi] holds throughout; outside it the search closes on
    // an end interval.
    while (hi - lo > 1) {
        const std::size_t k = (hi + lo + 2) / 2 - 1;  // the 1-based halving, in 0-based positions
        if (x[k] > t)
            hi = k;
        else
            lo = k;
    }
    const float h = x[hi] - x[lo];
    const float a = (x[hi] - t) / h, b = (t - x[lo]) / h;
    // At a table point a and b are 0 and 1, the cubic terms vanish and the ordinate comes back.
    return a * y[lo] + b * y[hi] + ((a * a * a - a) * y2[lo] + (b * b * b - b) * y2[hi]) * (h * h) / 6.0f;
}

void smoothingvec(std::span<float> y, int n, int passes) {
    n = table_size(n, {y.size()});
    if (n < smallest_smoothed) return;
    smooth(y.first(static_cast<std::size_t>(n)), passes);
}

void smoothingvec(std::span<const float> y, int n, int passes, std::span<float> ys) {
    n = table_size(n, {y.size(), ys.size()});
    if (n < smallest_smoothed) return;
    const std::span<float> result = ys.first(static_cast<std::size_t>(n));
    // Entries of ys from n on keep their contents.
    std::copy_n(y.begin(), n, result.begin());
    smooth(result, passes);
}

}  // namespace zorb_math_general
