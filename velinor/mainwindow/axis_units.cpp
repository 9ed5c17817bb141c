/*
 * Converts profile chart positions between the pattern's own unit, Q and d, converts intensities
 * between their display modes, and works out axis titles, marks and enlarged pen sizes.
 * Conversions of x between two units go through d, with one constant p that is a wavelength or a
 * time-of-flight factor. A chart is converted once, from values as read, because the x and y
 * passes overwrite the series they visit. The mark source keeps a sorted, never empty list of step
 * factors, which its step choice relies on.
 */
#include "velinor/mainwindow/axis_units.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string_view>

#include <fmt/format.h>

#include "velinor/model/number_texts.hpp"

namespace velinor {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double DegToRad = Pi / 180;

// d from a position in the pattern's own unit, and back.
double NativeToD(int kind, double x, double p) {
    // For 2θ this is Bragg's law: with p = 1.54 and x = 60, sin 30° = 0.5 gives d = 1.54. Time of
    // flight is taken as proportional to d, without further terms.
    return kind == UnitTwoTheta ? p / (2 * std::sin(x / 2 * DegToRad)) : x / p;
}

double DToNative(int kind, double d, double p) {
    // For example d = 0.5 with p = 1.54 gives a sine of 1.54, which is clamped to 1 and so ends at
    // 180°; unclamped, asin would return NaN.
    if (kind != UnitTwoTheta) return d * p;
    // A d the wavelength cannot reach lies at the end of the angle range.
    const double sinTheta = std::clamp(p / (2 * d), -1.0, 1.0);
    return 2 * std::asin(sinTheta) / DegToRad;
}

// The range test works on ordinals, so it depends on the order of the TXAxisState values from xasT
// to xasD.
bool ServesAxisUnit(int kind, int axisUnit) {
    return HasUnitConversion(kind) && axisUnit >= xasT && axisUnit <= xasD;
}

}  // namespace

double AxisValueToD(int kind, int axisUnit, double x, double p) {
    if (!ServesAxisUnit(kind, axisUnit)) return -1;
    switch (axisUnit) {
        case xasT: return NativeToD(kind, x, p);
        case xasQ: return 2 * Pi / x;
        default: return x;
    }
}

double AxisValueToQ(int kind, int axisUnit, double x, double p) {
    // The check has to come before the division: the -1 that AxisValueToD returns for an unserved
    // unit would otherwise turn into a Q of about -6.28.
    if (!ServesAxisUnit(kind, axisUnit)) return -1;
    return axisUnit == xasQ ? x : 2 * Pi / AxisValueToD(kind, axisUnit, x, p);
}

double AxisValueToNative(int kind, int axisUnit, double x, double p) {
    if (!ServesAxisUnit(kind, axisUnit)) return -1;
    return axisUnit == xasT ? x : DToNative(kind, AxisValueToD(kind, axisUnit, x, p), p);
}

double AxisValueTo(TXAxisState to, int kind, TXAxisState from, double x, double p) {
    if (to == from) return x;  // also for kinds without conversion
    switch (to) {
        case xasT: return AxisValueToNative(kind, from, x, p);
        case xasQ: return AxisValueToQ(kind, from, x, p);
        default: return AxisValueToD(kind, from, x, p);
    }
}

// The resolution file's Dtt1 is the whole constant, not a correction of the
// control file's: both files of a bank carry the same value.
double ConversionConstant(const TPattern& pattern) {
    return pattern.Lambda1IRF != 0 ? pattern.Lambda1IRF : pattern.Lambda1.Value;
}

bool HasUnitConversion(int kind) { return kind == UnitTwoTheta || kind == UnitTimeOfFlight; }

TXAxisState EffectiveXAxisState(TXAxisState state, int kind) {
    return HasUnitConversion(kind) ? state : xasT;
}

// As the position grows, d = p / (2 sin θ) falls for an angle, and Q = 2πp / x falls for a time of
// flight. A kind without conversion also gets xasQ here, which never matches its effective state
// xasT.
TXAxisState ReversingXAxisState(int kind) { return kind == UnitTwoTheta ? xasD : xasQ; }

TAxisRange ConvertXRange(TAxisRange range, TXAxisState from, TXAxisState to, int kind, double p) {
    from = EffectiveXAxisState(from, kind);
    to = EffectiveXAxisState(to, kind);
    const TXAxisState reversing = ReversingXAxisState(kind);
    // The ends trade places when exactly one of the two modes runs backwards, so Min stays the
    // smaller value. With 2θ and p = 1.54, the range 30..60 is swapped to 60..30 and becomes d =
    // 1.54..2.98.
    if ((from == reversing) != (to == reversing)) std::swap(range.Min, range.Max);
    return {AxisValueTo(to, kind, from, range.Min, p), AxisValueTo(to, kind, from, range.Max, p)};
}

bool IsExcludedX(const TPattern& pattern, TXAxisState state, double x, double p) {
    // Without the effective state, a pattern without conversion shown in mode Q or d would be
    // tested at -1 instead of at x.
    return pattern.IsExcluded(
        AxisValueTo(xasT, pattern.Uni, EffectiveXAxisState(state, pattern.Uni), x, p));
}

namespace {

// Takes the points to be in the pattern's own unit still; a second call would treat converted
// values as native ones.
void ConvertInPlace(TChartSeries& series, TXAxisState state, int kind, double p) {
    for (double& x : series.Points.OwnX()) x = AxisValueTo(state, kind, xasT, x, p);
}

// Points, labels and order reversed so that the converted x ascends.
void ConvertReversed(TChartSeries& series, TXAxisState state, int kind, double p) {
    series.Points.Reverse();
    // Labels belong to points by index, so they must turn round together with the points.
    std::reverse(series.Labels.begin(), series.Labels.end());
    ConvertInPlace(series, state, kind, p);
}

// The series of the profile chart, its marks chart, the difference and
// the background; sRawBGR keeps the file's positions. The curves that show
// rows of the raw curves come first: they take their points before the raw
// ones change, which then need no copy.
template <typename Visit>
void ForEachXConvertedSeries(TProfileChart& chart, Visit visit) {
    for (TChartSeries* series : {&chart.sCalc, &chart.sData, &chart.sObsCalc, &chart.sBGR, &chart.sExclude,
                                 &chart.sRawCalc, &chart.sRawData, &chart.sRawObsCalc, &chart.sBragg})
        visit(*series);
    for (TChartSeries& series : chart.SubSeries) visit(series);
    for (TChartSeries& series : chart.BraggSeries) visit(series);
}

// The series drawn against the profile chart's intensity axis.
template <typename Visit>
void ForEachMainChartSeries(TProfileChart& chart, Visit visit) {
    for (TChartSeries* series : {&chart.sCalc, &chart.sData, &chart.sExclude, &chart.sRawCalc,
                                 &chart.sRawData, &chart.sRawObsCalc})
        visit(*series);
    for (TChartSeries& series : chart.SubSeries) visit(series);
}

}  // namespace

void ConvertProfileX(TProfileChart& chart, TXAxisState state, int kind, double p) {
    state = EffectiveXAxisState(state, kind);
    // Patterns without conversion also leave here, since their effective state is xasT.
    if (state == xasT) return;
    const bool reversed = state == ReversingXAxisState(kind);
    ForEachXConvertedSeries(chart, [&](TChartSeries& series) {
        if (reversed)
            ConvertReversed(series, state, kind, p);
        else
            ConvertInPlace(series, state, kind, p);
    });
}

std::optional<std::string> BottomAxisTitle(TXAxisState state, int kind) {
    switch (EffectiveXAxisState(state, kind)) {
        case xasQ: return "Q (Å ˉ¹)";
        case xasD: return "d (Å)";
        default: break;
    }
    switch (kind) {
        case UnitTwoTheta: return "Angle 2θ (°)";
        case UnitTimeOfFlight: return "TOF (μs)";
        case UnitEnergy: return "Energy (keV)";
        default: return std::nullopt;
    }
}

void ConvertProfileY(TProfileChart& chart, TYaxisState state) {
    if (state == yasO || chart.sData.Points.empty()) return;
    const auto [low, high] = std::minmax_element(
        chart.sData.Points.begin(), chart.sData.Points.end(),
        [](const TChartPoint& a, const TChartPoint& b) { return a.Y < b.Y; });
    // Both extremes are copied out before the loop, because sData is itself converted there and
    // the iterators would then refer to changed values.
    const double min = low->Y, max = high->Y;
    ForEachMainChartSeries(chart, [&](TChartSeries& series) {
        for (double& y : series.Points.OwnY()) y = ConvertYValue(y, yasO, state, max, min);
    });
}

std::string LeftAxisTitle(TYaxisState state) {
    switch (state) {
        case yasR: return "Relative (%)";
        case yasZero: return "Relative - zero = Min(Y) (%)";
        case yasSqR: return "Intensity ^½ (arb.u. ^½)";
        default: return "Intensity (arb.u.)";
    }
}

// Goes back to the intensity as read first, then on to the target mode. With max = 200 and min =
// 20, a relative 50 % is an intensity of 100, which in yasZero is 80 / 180, or 44.4 %.
double ConvertYValue(double y, TYaxisState from, TYaxisState to, double max, double min) {
    if (from == to) return y;
    // A flat or zero curve gives no scale to divide by; y then comes back still in mode `from`.
    if ((to == yasR && max == 0) || (to == yasZero && max == min)) return y;
    double original = y;
    switch (from) {
        case yasR: original = y / 100 * max; break;
        case yasZero: original = y / 100 * (max - min) + min; break;
        case yasSqR: original = y * y; break;
        default: break;
    }
    switch (to) {
        case yasR: return original / max * 100;
        case yasZero: return (original - min) / (max - min) * 100;
        // The absolute value keeps a negative intensity from giving NaN: -9 becomes 3.
        case yasSqR: return std::sqrt(std::abs(original));
        default: return original;
    }
}

int RoundHalfEven(double x) { return static_cast<int>(std::nearbyint(x)); }

int TScreenScale::PenWidth() const { return RoundHalfEven(Factor()); }

// Grows with the square of the factor, unlike the pen: at 144 pixels per inch a tick is 4 * 1.5 *
// 1.5 = 9 long while the pen is 2 wide.
int TScreenScale::InnerTickLength() const { return RoundHalfEven(4 * Factor() * Factor()); }

int TScreenScale::PointerSize(int size) const { return RoundHalfEven(size * Factor()); }

// Formatting does the rounding and the carry together: 1234.5 is cut into "1.23450000000000" and
// "+03". Infinity and NaN have no "E" in their text and come back as the mantissa with exponent 0.
void SplitMantissaExponent(double value, double& mantissa, int& exponent) {
    const std::string text = fmt::format("{:.14E}", value);
    const std::size_t e = text.find('E');
    const std::optional<double> m = e == std::string::npos ? std::nullopt
                                                            : TryParseReal(text.substr(0, e));
    const std::optional<int> x = e == std::string::npos ? std::nullopt
                                                         : TryParseInt(text.substr(e + 1));
    mantissa = m && x ? *m : value;
    exponent = m && x ? *x : 0;
}

// Parsing here fills FSteps before StepFor can be called, which reads its front element unchecked.
TAxisLabelSource::TAxisLabelSource() { ParseNiceSteps(); }

void TAxisLabelSource::SetStepCount(int count) {
    if (count == 0 || count == FStepCount) return;
    // Widened to 64 bits because the absolute value of the smallest int does not fit an int; that
    // one value is capped at the largest int.
    FStepCount = static_cast<int>(std::min<std::int64_t>(std::abs(std::int64_t{count}),
                                                         std::numeric_limits<int>::max()));
}

// Setting 0 returns to steps computed from the range.
void TAxisLabelSource::SetInterval(double interval) {
    if (interval == FInterval) return;
    FInterval = std::abs(interval);
}

void TAxisLabelSource::SetNiceSteps(std::string_view steps) {
    if (steps == FNiceSteps) return;
    FNiceSteps = steps;
    ParseNiceSteps();
}

// Keeps only the mantissa of each factor, as the power of ten comes from the range: 0.2 is stored
// as 2. A piece that cannot be parsed counts as 0 and is dropped.
void TAxisLabelSource::ParseNiceSteps() {
    const std::string_view text =
        FNiceSteps.empty() ? std::string_view("0.2|0.5|1.0") : std::string_view(FNiceSteps);
    FSteps.clear();
    std::size_t start = 0;
    // A missing bar is read as the end of the text, so the last piece sets start to size + 1 and
    // ends the loop. A trailing bar leaves one empty piece at start == size, where substr is still
    // valid.
    while (start <= text.size()) {
        const std::size_t bar = std::min(text.find('|', start), text.size());
        double mantissa = 0;
        int exponent = 0;
        SplitMantissaExponent(TryParseReal(text.substr(start, bar - start)).value_or(0), mantissa,
                              exponent);
        // A factor that is no positive number would give a step of 0.
        if (mantissa > 0 && std::isfinite(mantissa)) FSteps.push_back(mantissa);
        start = bar + 1;
    }
    if (FSteps.empty()) FSteps = {1, 2, 5};
    // StepFor searches from the largest factor down and needs ascending order.
    std::sort(FSteps.begin(), FSteps.end());
}

double TAxisLabelSource::StepFor(double min, double max) const {
    // Written as a negation so that a NaN limit also gives 0.
    if (!(min < max)) return 0;
    if (FInterval != 0) return FInterval;
    double mantissa = 0;
    int exponent = 0;
    SplitMantissaExponent((max - min) / FStepCount, mantissa, exponent);
    const double base = std::pow(10.0, exponent);
    // Takes the largest factor not above the ideal step's mantissa, with 0.001 of tolerance. For
    // 0..37 and 5 intervals the ideal step is 7.4, so 5 is chosen; 1.9995 still counts as 2. Index
    // 0 is left untested as the fallback, which also keeps the unsigned index from wrapping.
    for (std::size_t i = FSteps.size() - 1; i >= 1; --i)
        if (std::abs(FSteps[i] - mantissa) < 0.001 || FSteps[i] < mantissa) return FSteps[i] * base;
    return FSteps.front() * base;
}

std::vector<double> TAxisLabelSource::ValuesInRange(double min, double max) const {
    const double step = StepFor(min, max);
    if (!(step > 0) || !std::isfinite(step)) return {};
    double v = std::floor(min / step) * step;
    // The negated comparison also rejects a NaN quotient, such as one from infinite limits.
    if (!((max - v) / step < MaxMarks)) return {};
    std::vector<double> values;
    // Testing v - step lets one mark beyond max through: 3..37 with step 5 gives 0, 5, ... 35, 40.
    while (v - step <= max && values.size() < MaxMarks) {
        // Repeated addition misses zero slightly: -0.3 plus three times 0.1 leaves about 3e-17,
        // which would show up as a label of its own.
        if (v >= -1e-10 && v <= 1e-10) v = 0;
        values.push_back(v);
        if (v + step == v) break;  // a step below the resolution of v
        v += step;
    }
    return values;
}

}  // namespace velinor
