#include "velinor/model/chart_data.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace velinor {
namespace {

std::vector<double> Xs(const TPointList& points) {
    std::vector<double> xs;
    for (const TChartPoint& p : points) xs.push_back(p.X);
    return xs;
}

TPointList FourPoints() { return std::vector<TChartPoint>{{1, 10}, {2, 20}, {3, 30}, {4, 40}}; }

TEST(ChartData, CopiesOfPointsChangeApart) {
    TChartSeries a;
    a.Points = FourPoints();
    TChartSeries b = a;
    b.Points.OwnX()[0] = 9;
    b.Add(5, 50);
    EXPECT_EQ(Xs(a.Points), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(Xs(b.Points), (std::vector<double>{9, 2, 3, 4, 5}));
}

TEST(ChartData, RowsOfAnotherListAndTheirChange) {
    TPointList raw = FourPoints();
    const auto rows = std::make_shared<const std::vector<std::uint32_t>>(std::vector<std::uint32_t>{1, 3});
    TPointList kept = TPointList::Rows(raw, rows);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].Y, 20);
    EXPECT_EQ(kept.back().Y, 40);
    EXPECT_EQ(Xs(kept), (std::vector<double>{2, 4}));
    EXPECT_EQ(std::max_element(kept.begin(), kept.end(),
                               [](const TChartPoint& p, const TChartPoint& q) { return p.Y < q.Y; })->X,
              4);
    // Rows of rows are rows of the first list.
    const auto first = std::make_shared<const std::vector<std::uint32_t>>(std::vector<std::uint32_t>{1});
    EXPECT_EQ(TPointList::Rows(kept, first)[0].X, 4);
    // Changing either leaves the other as it was.
    raw.OwnY()[1] = -1;
    EXPECT_EQ(kept[0].Y, 20);
    kept.push_back({5, 50});
    EXPECT_EQ(Xs(kept), (std::vector<double>{2, 4, 5}));
    EXPECT_EQ(Xs(raw), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(raw[1].Y, -1);
}

// A curve derived on another's x: without a shift it lends the x column of a
// list that shows its columns whole, else its x values are computed.
TEST(ChartData, PointsOnTheXOfAnother) {
    const TPointList raw = FourPoints();
    const TPointList run = TPointList::Run(raw, 1, 3);
    const struct {
        const char* What;
        const TPointList& Source;
        double Shift;
        bool Shares;
        std::vector<double> X;
    } cases[] = {
        {"whole, unshifted", raw, 0, true, {1, 2, 3}},
        {"whole, shifted", raw, 0.5, false, {1.5, 2.5, 3.5}},
        {"a run of it", run, 0, false, {2, 3, 4}},
    };
    for (const auto& c : cases) {
        TPointList derived = TPointList::OnXOf(c.Source, c.Shift, {7, 8, 9});
        EXPECT_EQ(derived.SharesXWith(c.Source), c.Shares) << c.What;
        EXPECT_EQ(Xs(derived), c.X) << c.What;
        EXPECT_EQ(derived.back().Y, 9) << c.What;
        // Changed, it takes a column of its own and leaves the source alone.
        derived.OwnX()[0] = -1;
        EXPECT_EQ(c.Source[0].X, c.X[0] - c.Shift) << c.What;
        EXPECT_EQ(Xs(derived), (std::vector<double>{-1, c.X[1], c.X[2]})) << c.What;
    }
}

TEST(ChartData, EmptyList) {
    TPointList none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.begin(), none.end());
    none.reserve(3);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace velinor
