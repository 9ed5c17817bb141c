/*
 * Turns two chart points into the seven rows of the distance grid and the label on the chart.
 * DistanceTexts first orders the points on each axis, so it does not matter which was set first. A
 * table of quantities fills the first six rows, with "-" where the mode leaves a row out; the last
 * row and the chart label are written for each mode separately. Nothing is kept between calls.
 */
#include "velinor/mainwindow/distance_texts.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "velinor/mainwindow/profile_page.hpp"

namespace velinor {

namespace {

// Indexed by TMeasureMode, so the order here must follow the values of that enum.
constexpr std::array<std::string_view, 3> LastRowLabels{"Δ general", "X ratio", "Y ratio"};

// Rows 0 to 5: the quantity and whether it is a position (x) or an intensity (y).
struct TQuantityRow {
    double (*Value)(const TAxisRange& x, const TAxisRange& y);
    bool IsX;
};
// The order must match the first six labels of InitialDistanceLabels, since labels and values are
// joined by row number alone.
constexpr std::array<TQuantityRow, 6> QuantityRows{{
    {[](const TAxisRange& x, const TAxisRange&) { return x.Min; }, true},
    {[](const TAxisRange& x, const TAxisRange&) { return x.Max; }, true},
    {[](const TAxisRange&, const TAxisRange& y) { return y.Min; }, false},
    {[](const TAxisRange&, const TAxisRange& y) { return y.Max; }, false},
    {[](const TAxisRange& x, const TAxisRange&) { return x.Max - x.Min; }, true},
    {[](const TAxisRange&, const TAxisRange& y) { return y.Max - y.Min; }, false},
}};

TAxisRange Ordered(double a, double b) { return {std::min(a, b), std::max(a, b)}; }

std::string Fixed6(double value) {
    // A ratio to a maximum of 0 ends here: -3 / 0 is infinite and 0 / 0 is not a number.
    if (!std::isfinite(value)) return "-";
    return fmt::format("{:.6f}", value);
}

// The x values of the "X - distance" mode are written without a blank before the unit.
std::string QuantityText(int mode, const TQuantityRow& row, const TAxisRange& x,
                         const TAxisRange& y, std::string_view xUnit, std::string_view yUnit) {
    // Mode mmX shows the rows with IsX set, mmY those without it, mmXAndY both kinds.
    const bool shown = mode == mmXAndY || row.IsX == (mode == mmX);
    if (!shown) return "-";
    const std::string_view separator = mode == mmX ? "" : " ";
    return fmt::format("{:.6f}{}{}", row.Value(x, y), separator, row.IsX ? xUnit : yUnit);
}

}  // namespace

std::array<std::string_view, DistanceRowCount> InitialDistanceLabels() {
    return {"Xmin", "Xmax", "Ymin", "Ymax", "Δ X", "Δ Y", LastRowLabels[mmXAndY]};
}

std::string_view MeasureXUnit(TXAxisState state, int kind) {
    switch (EffectiveXAxisState(state, kind)) {
        case xasQ: return " Åˉ¹";
        case xasD: return " Å";
        default: return NativeUnitText(kind);
    }
}

std::optional<TDistanceTexts> DistanceTexts(int mode, TMeasurePoint start, TMeasurePoint end,
                                            std::string_view xUnit, std::string_view yUnit) {
    // Also keeps mode within LastRowLabels, which is indexed with it below.
    if (mode < mmXAndY || mode > mmY) return std::nullopt;
    const TAxisRange x = Ordered(start.X, end.X);
    const TAxisRange y = Ordered(start.Y, end.Y);
    TDistanceTexts texts;
    const std::array<std::string_view, DistanceRowCount> labels = InitialDistanceLabels();
    std::copy(labels.begin(), labels.end() - 1, texts.Labels.begin());
    texts.Labels.back() = LastRowLabels[mode];
    for (std::size_t row = 0; row < QuantityRows.size(); ++row)
        texts.Values[row] = QuantityText(mode, QuantityRows[row], x, y, xUnit, yUnit);
    const double dx = x.Max - x.Min, dy = y.Max - y.Min;
    switch (mode) {
        case mmXAndY:
            texts.Values.back() = Fixed6(std::hypot(dx, dy));
            texts.ChartLabel = fmt::format("Δ general: {:.6f}", std::hypot(dx, dy));
            break;
        case mmX:
            // Smaller end over larger: points at x = 8 and x = 2 give 0.250000.
            texts.Values.back() = Fixed6(x.Min / x.Max);
            texts.ChartLabel = fmt::format("Δ X: {:.6f}{}", dx, xUnit);
            break;
        default:
            texts.Values.back() = Fixed6(y.Min / y.Max);
            texts.ChartLabel = fmt::format("Δ Y: {:.6f} {}", dy, yUnit);
            break;
    }
    return texts;
}

}  // namespace velinor
