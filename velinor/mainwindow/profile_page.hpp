#pragma once
// The widget-free work of the profile page: the texts of the pattern
// buttons and of the coordinate read-out, and the ranges of the three small
// charts under the profile chart.
#include <optional>
#include <string>
#include <string_view>

#include "velinor/mainwindow/axis_units.hpp"
#include "velinor/model/chart_data.hpp"
#include "velinor/model/refinement.hpp"

namespace velinor {

// "Pattern #" + (index + 1).
std::string PatternButtonCaption(int patternIndex);
// The radiation and data file of the pattern by its Job; empty for an unknown Job.
std::string PatternButtonHint(const TPattern& pattern);

// The charts of the page, by their tags.
enum TProfileChartTag { ctMain = 0, ctBragg = 1, ctBackground = 2, ctDifference = 3 };

inline constexpr std::string_view NoCoordinateText = "x = - y = -";

// The unit written after a position in the pattern's own unit: "° 2θ", " μs", " keV"; empty for another kind.
std::string_view NativeUnitText(int kind);
// The unit written after an intensity in mode `state`: "arb. u.", "%" or "(arb.u.)^½".
std::string_view YUnitText(TYaxisState state);

// The position under the mouse in the mode shown and in the two others.
std::string XReadoutText(TXAxisState state, int kind, double x, double p);

// What the read-out shows for a position inside a chart's plot area.
struct TReadout {
    TProfileChartTag Chart = ctMain;
    TXAxisState XState = xasT;
    TYaxisState YState = yasO;
    int Kind = UnitTwoTheta;
    double P = 0;
    double ObsCalcTag = 0;  // the mean of the difference curve, whole part
    double DataMax = 0;     // the largest observed intensity drawn
};
std::string CoordinateText(const TReadout& readout, double x, double y);

// Smallest and largest x and y of a series; empty for an empty series.
std::optional<TAxisRange> XExtent(const TChartSeries& series);
std::optional<TAxisRange> YExtent(const TChartSeries& series);

// Minimum first; a range of no height is opened by 1 each way so it can be drawn.
TAxisRange DrawableRange(double a, double b);

// The y ranges of the marks, background and difference charts, minimum first.
struct TSmallChartRanges {
    TAxisRange Bragg{-20, 20}, Background{0, 1}, Difference{0, 1};
};
TSmallChartRanges SmallChartYRanges(const TProfileChart& chart);

}  // namespace velinor
