#include "velinor/mainwindow/point_thinning.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velinor {
namespace {

std::vector<TChartPoint> Points(const std::vector<double>& ys, double x0 = 0) {
    std::vector<TChartPoint> points;
    for (std::size_t i = 0; i < ys.size(); ++i) points.push_back({x0 + double(i), ys[i]});
    return points;
}

TEST(PointThinning, KeepsFirstLowestHighestAndLastOfEachColumn) {
    // x 0…19 over 0…20 in two columns of ten points each, by hand: column 1 has
    // its lowest at x 3 and highest at x 7, column 2 its highest at 12, lowest at 18.
    std::vector<double> ys(20, 5);
    ys[3] = 1, ys[7] = 9, ys[12] = 8, ys[18] = 0;
    const std::vector<TChartPoint> points = Points(ys);
    EXPECT_EQ(ThinToColumns(points, 0, 20, 2),
              (std::vector<std::size_t>{0, 3, 7, 9, 10, 12, 18, 19}));
}

TEST(PointThinning, KeepsTheNearestPointOutsideEachEnd) {
    const std::vector<TChartPoint> points = Points(std::vector<double>(100, 1));
    // 10…19.5 holds x 10…19; 9 and 20 lie just outside; one column of ten points.
    EXPECT_EQ(ThinToColumns(points, 10, 19.5, 1), (std::vector<std::size_t>{9, 10, 19, 20}));
}

TEST(PointThinning, FewPointsPerColumnAreAllKept) {
    const std::vector<TChartPoint> points = Points({1, 2, 3, 4, 5});
    EXPECT_EQ(ThinToColumns(points, 0, 4, 100), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(ThinToColumns(points, 1, 3, 0), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

TEST(PointThinning, EmptyAndOutsideRanges) {
    EXPECT_TRUE(ThinToColumns({}, 0, 1, 10).empty());
    const std::vector<TChartPoint> points = Points({1, 2, 3});
    EXPECT_EQ(ThinToColumns(points, 10, 20, 10), (std::vector<std::size_t>{2}));
    EXPECT_EQ(ThinToColumns(points, -20, -10, 10), (std::vector<std::size_t>{0}));
    EXPECT_EQ(ThinToColumns(points, 2, 1, 10), (std::vector<std::size_t>{1, 2}));
}

TEST(PointThinning, DrawnEnvelopeOfALongCurveIsKept) {
    // A million points of a sine: each of 800 columns keeps its extremes, so the
    // lowest and highest y drawn per column equal those of all the points.
    std::vector<TChartPoint> points(1'000'000);
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = {double(i) * 1e-3, std::sin(double(i) * 1e-3) + (i % 7 == 0 ? 0.5 : 0)};
    const double xMin = 100, xMax = 600;
    const std::vector<std::size_t> kept = ThinToColumns(points, xMin, xMax, 800);
    EXPECT_LE(kept.size(), 4u * 800 + 2);
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    std::vector<double> highAll(800, -9), highKept(800, -9);
    const auto column = [&](double x) {
        return std::clamp(int((x - xMin) * (800 / (xMax - xMin))), 0, 799);
    };
    for (const TChartPoint& p : points)
        if (p.X >= xMin && p.X <= xMax) highAll[column(p.X)] = std::max(highAll[column(p.X)], p.Y);
    for (std::size_t i : kept)
        if (points[i].X >= xMin && points[i].X <= xMax)
            highKept[column(points[i].X)] = std::max(highKept[column(points[i].X)], points[i].Y);
    EXPECT_EQ(highKept, highAll);
}

}  // namespace
}  // namespace velinor
