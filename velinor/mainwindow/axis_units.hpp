#pragma once
// The units the profile chart's axes can show: a position in the pattern's
// own unit (2θ or time of flight), as Q or as d, and an intensity as read,
// relative or as a square root; the axis marks at nice steps; and the
// enlargement of pens and marks on screens of more than 96 pixels per inch.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velinor/model/chart_data.hpp"
#include "velinor/model/refinement.hpp"

namespace velinor {

// TPattern::Uni values; other kinds (energy) have no conversion.
inline constexpr int UnitTwoTheta = 0;
inline constexpr int UnitTimeOfFlight = 1;
inline constexpr int UnitEnergy = 2;

// X given in the axis unit axisUnit (the ordinal of a TXAxisState) of a
// pattern of unit kind `kind`, with the wavelength or Dtt1 p; -1 for a kind
// without conversion.
double AxisValueToQ(int kind, int axisUnit, double x, double p);
double AxisValueToD(int kind, int axisUnit, double x, double p);
double AxisValueToNative(int kind, int axisUnit, double x, double p);
// The same, into the unit of mode `to`; x itself when `to` is `from`.
double AxisValueTo(TXAxisState to, int kind, TXAxisState from, double x, double p);

// The wavelength, or for time of flight Dtt1: the resolution file's when it
// gave one, else the control file's.
double ConversionConstant(const TPattern& pattern);

// Q and d exist only for 2θ and time-of-flight patterns; any other pattern
// is drawn in its own unit whatever mode is chosen.
bool HasUnitConversion(int kind);
TXAxisState EffectiveXAxisState(TXAxisState state, int kind);
// The mode whose values run against the pattern's own order: d for 2θ, Q otherwise.
TXAxisState ReversingXAxisState(int kind);

struct TAxisRange {
    double Min = 0, Max = 0;
    bool operator==(const TAxisRange&) const = default;
};

// The x range shown in mode `from` as the same part of the pattern in mode
// `to`, minimum first.
TAxisRange ConvertXRange(TAxisRange range, TXAxisState from, TXAxisState to, int kind, double p);

// A position shown in mode `state` lies in an excluded region of the pattern
// (the regions are in the pattern's own unit).
bool IsExcludedX(const TPattern& pattern, TXAxisState state, double x, double p);

// Converts the x values of the series read from the profile file (never
// converted before) into mode `state`; series whose values then descend are
// rebuilt from last to first so that x ascends. sRawBGR keeps the file's x.
void ConvertProfileX(TProfileChart& chart, TXAxisState state, int kind, double p);
// Empty: the title stays as it is.
std::optional<std::string> BottomAxisTitle(TXAxisState state, int kind);

// Converts the y values of the profile chart's series (not the marks) from
// intensities as read into mode `state`, relative to the observed curve.
void ConvertProfileY(TProfileChart& chart, TYaxisState state);
std::string LeftAxisTitle(TYaxisState state);
// One y value of mode `from` in mode `to`, with the observed maximum and
// minimum; a value that would need a division by zero stays as it is.
double ConvertYValue(double y, TYaxisState from, TYaxisState to, double max, double min);

// Round to the nearest integer, halves to the even neighbour.
int RoundHalfEven(double x);

// Pen, tick and mark sizes on a screen of PixelsPerInch; at 96 nothing changes.
struct TScreenScale {
    double PixelsPerInch = 96;

    bool ChangesSizes() const { return PixelsPerInch != 96; }
    double Factor() const { return PixelsPerInch / 96; }
    int PenWidth() const;
    int InnerTickLength() const;
    int PointerSize(int size) const;
};

// The text before and after the "E" of the value's exponent form.
void SplitMantissaExponent(double value, double& mantissa, int& exponent);

// Places axis marks at steps of chosen factors (1, 2 or 5 by default) times
// a power of ten, aiming at StepCount intervals over the visible range.
class TAxisLabelSource {
public:
    // A range that would take more marks than this gets none.
    static constexpr std::size_t MaxMarks = 1000;

    TAxisLabelSource();

    int StepCount() const { return FStepCount; }
    // 0 changes nothing; a negative count is taken as its absolute value.
    void SetStepCount(int count);
    double Interval() const { return FInterval; }
    // Not 0: the absolute value is the fixed step.
    void SetInterval(double interval);
    const std::string& NiceSteps() const { return FNiceSteps; }
    // Factors separated by "|"; empty acts as "0.2|0.5|1.0".
    void SetNiceSteps(std::string_view steps);
    // The parsed factors, each in [1, 10), ascending.
    const std::vector<double>& Steps() const { return FSteps; }

    // The step of the marks over min..max; 0 when min >= max.
    double StepFor(double min, double max) const;
    // The mark values from the step below min to the first step beyond max.
    std::vector<double> ValuesInRange(double min, double max) const;

private:
    void ParseNiceSteps();

    int FStepCount = 5;
    double FInterval = 0;
    std::string FNiceSteps = "1|2|5";
    std::vector<double> FSteps;
};

}  // namespace velinor
