#pragma once
// The distance tool's arithmetic and texts, from two points of the chart.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "velinor/mainwindow/axis_units.hpp"

namespace velinor {

// What the tool measures between the two points.
enum TMeasureMode : int { mmXAndY = 0, mmX = 1, mmY = 2 };

inline constexpr int DistanceRowCount = 7;

// The row labels shown before anything is measured.
std::array<std::string_view, DistanceRowCount> InitialDistanceLabels();

// The unit after an x value in the mode shown: the pattern's own unit
// (of TPattern::Uni `kind`), " Åˉ¹" or " Å".
std::string_view MeasureXUnit(TXAxisState state, int kind);

struct TMeasurePoint {
    double X = 0, Y = 0;
};

// The grid's two columns and the text of the chart's label.
struct TDistanceTexts {
    std::array<std::string, DistanceRowCount> Labels;
    std::array<std::string, DistanceRowCount> Values;
    std::string ChartLabel;
};

// The texts of a measurement from `start` to `end` in chart coordinates;
// empty for a mode the tool does not have. A value that cannot be computed
// (a ratio to a maximum of 0) is written "-".
std::optional<TDistanceTexts> DistanceTexts(int mode, TMeasurePoint start, TMeasurePoint end,
                                            std::string_view xUnit, std::string_view yUnit);

}  // namespace velinor
