/*
 * Reduces a long curve to a few point indices per pixel column. The visible range is found by
 * binary search, then one pass gathers each column's points and appends the ones that shape its
 * line.
 */
#include "velinor/mainwindow/point_thinning.hpp"

#include <algorithm>

namespace velinor {

namespace {

// The first, lowest, highest and last point of one pixel column.
struct TColumnPoints {
    std::size_t First, Lowest, Highest, Last;
    double Low, High;

    // Needs ascending i, as the latest point becomes Last. Of equal heights the earliest is kept.
    void Take(std::size_t i, double y) {
        if (y < Low) {
            Lowest = i;
            Low = y;
        }
        if (y > High) {
            Highest = i;
            High = y;
        }
        Last = i;
    }

    // Sorting restores curve order, and repeats are dropped: 10, 14, 12, 19 gives 10, 12, 14, 19.
    void AppendTo(std::vector<std::size_t>& kept) const {
        std::size_t order[] = {First, Lowest, Highest, Last};
        std::sort(std::begin(order), std::end(order));
        for (std::size_t i : order)
            if (kept.empty() || kept.back() != i) kept.push_back(i);
    }
};

}  // namespace

std::vector<std::size_t> ThinToColumns(const TPointList& points, double xMin, double xMax, int columns) {
    const auto byX = [](const TChartPoint& p, double x) { return p.X < x; };
    const auto lo = static_cast<std::size_t>(
        std::lower_bound(points.begin(), points.end(), xMin, byX) - points.begin());
    const auto hi = static_cast<std::size_t>(
        std::upper_bound(points.begin(), points.end(), xMax,
                         [](double x, const TChartPoint& p) { return x < p.X; }) -
        points.begin());
    const TPointList::const_iterator point = points.begin();
    std::vector<std::size_t> kept;
    if (lo > 0) kept.push_back(lo - 1);
    // Thinning starts above four points per column on average. The first two conditions also keep
    // the division and the clamp below valid.
    const bool thin = columns > 0 && xMax > xMin && hi > lo + 4 * std::size_t(columns);
    const double perColumn = thin ? columns / (xMax - xMin) : 0;
    // A point at xMax would fall one column too far: for 0 to 10 in 5 columns, x = 10 gives 5 and
    // is clamped to 4.
    const auto columnOf = [&](double x) { return std::clamp(static_cast<int>((x - xMin) * perColumn), 0, columns - 1); };
    for (std::size_t i = lo; i < hi;) {
        if (!thin) {
            kept.push_back(i++);
            continue;
        }
        const TChartPoint& start = point[static_cast<std::ptrdiff_t>(i)];
        const int column = columnOf(start.X);
        TColumnPoints group{i, i, i, i, start.Y, start.Y};
        for (++i; i < hi; ++i) {
            const TChartPoint& p = point[static_cast<std::ptrdiff_t>(i)];
            // Leaves i on the first point of the next column, which starts the next group.
            if (columnOf(p.X) != column) break;
            group.Take(i, p.Y);
        }
        group.AppendTo(kept);
    }
    if (hi < points.size()) kept.push_back(hi);
    return kept;
}

}  // namespace velinor
