/*
 * Turns the numbers of a pattern and its charts into the texts and y ranges the profile page
 * shows, keeping nothing between calls. CoordinateText builds on XReadoutText, which settles the
 * axis mode first and then converts the position to the two other units. SmallChartYRanges takes
 * the extents of the curves and passes them through DrawableRange, so that a flat curve still gets
 * a range with some height.
 */
#include "velinor/mainwindow/profile_page.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace velinor {

std::string PatternButtonCaption(int patternIndex) {
    return "Pattern #" + std::to_string(patternIndex + 1);
}

std::string PatternButtonHint(const TPattern& pattern) {
    // A Lambda1 of 1.5406 is written as "X-ray (λ = 1.54060Å) - " and the file name; the negative
    // jobs show Ratio as an angle instead.
    switch (pattern.Job) {
        case 0:
        case 2: return fmt::format("X-ray (λ = {:.5f}Å) - {}", pattern.Lambda1, pattern.DatFile);
        case 1:
        case 3: return fmt::format("Neutrons (λ = {:.5f}Å) - {}", pattern.Lambda1, pattern.DatFile);
        case -1:
        case -3: return fmt::format("TOF bank at {:.2f}° - {}", pattern.Ratio, pattern.DatFile);
        default: return {};
    }
}

// The text goes straight behind the number, so a blank that is wanted belongs to it: "35.2000° 2θ"
// but "35.2000 μs".
std::string_view NativeUnitText(int kind) {
    switch (kind) {
        case UnitTwoTheta: return "° 2θ";
        case UnitTimeOfFlight: return " μs";
        case UnitEnergy: return " keV";
        default: return "";
    }
}

std::string_view YUnitText(TYaxisState state) {
    switch (state) {
        case yasR:
        case yasZero: return "%";
        case yasSqR: return "(arb.u.)^½";
        default: return "arb. u.";
    }
}

namespace {

}  // namespace

std::string XReadoutText(TXAxisState state, int kind, double x, double p) {
    const std::string_view unit = NativeUnitText(kind);
    // The case below and the conversions in it use the state returned here, so that the label and
    // the numbers agree.
    state = EffectiveXAxisState(state, kind);
    switch (state) {
        case xasQ:
            return fmt::format("x = {:.5f} Åˉ¹ (T = {:.2f}{}; d = {:.5f} Å)", x,
                               AxisValueToNative(kind, state, x, p), unit,
                               AxisValueToD(kind, state, x, p));
        case xasD:
            return fmt::format("x = {:.5f} Å (Q = {:.5f} Åˉ¹; T = {:.2f}{})", x,
                               AxisValueToQ(kind, state, x, p),
                               AxisValueToNative(kind, state, x, p), unit);
        default:
            return fmt::format("x = {:.4f}{} (Q = {:.5f} Åˉ¹; d = {:.5f} Å)", x, unit,
                               AxisValueToQ(kind, state, x, p), AxisValueToD(kind, state, x, p));
    }
}

std::string CoordinateText(const TReadout& readout, double x, double y) {
    const std::string xText = XReadoutText(readout.XState, readout.Kind, x, readout.P);
    switch (readout.Chart) {
        case ctBragg: return fmt::format("{} Bragg reflections", xText);
        case ctBackground: return fmt::format("{} Background: {:.1f}", xText, y);
        // The curve is drawn shifted by ObsCalcTag, which is taken off first: y = 150 with a tag
        // of 100 and a DataMax of 1000 reads 5.00%.
        case ctDifference:
            return fmt::format("{} Yobs - Ycalc: {:.2f}%", xText,
                               (y - readout.ObsCalcTag) / readout.DataMax * 100);
        default: return fmt::format("{} y = {:.1f} {}", xText, y, YUnitText(readout.YState));
    }
}

namespace {

template <typename Coordinate>
std::optional<TAxisRange> Extent(const TChartSeries& series, Coordinate coordinate) {
    // For an empty series minmax_element would return the end iterator, which must not be
    // dereferenced.
    if (series.Points.empty()) return std::nullopt;
    const auto [low, high] = std::minmax_element(
        series.Points.begin(), series.Points.end(),
        [&](const TChartPoint& a, const TChartPoint& b) { return coordinate(a) < coordinate(b); });
    return TAxisRange{coordinate(*low), coordinate(*high)};
}

// Without marks both ends count as 0, which gives -20 to 20. Marks from -100 to 0 give -120 to 20:
// a fifth of the depth is added below and the same amount left above zero.
TAxisRange BraggYRange(const std::optional<TAxisRange>& marks) {
    const double m = marks ? marks->Min : 0, M = marks ? marks->Max : 0;
    if (M != m) return DrawableRange(1.2 * m, std::abs(m - 1.2 * m));
    if (m == 0) return {-20, 20};
    return DrawableRange(1.1 * m, 1.1 * M);
}

}  // namespace

TAxisRange DrawableRange(double a, double b) {
    if (a == b) return {a - 1, b + 1};
    return {std::min(a, b), std::max(a, b)};
}

std::optional<TAxisRange> XExtent(const TChartSeries& series) {
    return Extent(series, [](const TChartPoint& p) { return p.X; });
}

std::optional<TAxisRange> YExtent(const TChartSeries& series) {
    return Extent(series, [](const TChartPoint& p) { return p.Y; });
}

TSmallChartRanges SmallChartYRanges(const TProfileChart& chart) {
    TSmallChartRanges ranges;
    // The marks have their own rule for an empty series; an empty background or difference curve
    // keeps the 0 to 1 set in the struct.
    ranges.Bragg = BraggYRange(YExtent(chart.sBragg));
    // A background from 100 to 200 gets the range 90 to 220.
    if (const auto background = YExtent(chart.sBGR))
        ranges.Background = DrawableRange(0.9 * background->Min, 1.1 * background->Max);
    if (const auto difference = YExtent(chart.sObsCalc))
        ranges.Difference = DrawableRange(difference->Min, difference->Max);
    return ranges;
}

}  // namespace velinor
