/*
 * Writes the profile chart of one pattern as a text table: two lines starting with "!", a header
 * line and rows of numbers separated by blanks. The phases that take part in the pattern are found
 * first, and from them the column pairs for the contributions and the Bragg positions. Header and
 * rows are both made from these same lists in the same order, which keeps headings and numbers
 * together. Profile points and Bragg positions are counted separately, since leaving out excluded
 * points must not drop reflections. The finished text is handed on for writing in one piece, and
 * exceptions become a failure text for the caller.
 */
#include "velinor/mainwindow/sxy_file.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <vector>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/file_utilities.hpp"

namespace velinor {

namespace {

// A nuclear and magnetic phase has two contributions.
constexpr int JbtNuclearAndMagnetic = 10;

// Two columns of a file: the x and y of one series, past its end "0 0".
// A series the charts do not hold writes "0 0" in every row, so that each
// row keeps the columns its header names.
struct TColumnPair {
    // Null when the charts lack the series. Otherwise it points into the chart, which must stay
    // unchanged while the pairs are in use.
    const TChartSeries* Series;
    std::string XHeading, YHeading;
};

// Both counts are kept because the series names differ in their base: the second phase has its
// contribution in "d_Sub2" but its marks in "d_Braggs1".
struct TTakingPart {
    int Index;  // from 0
    std::string Number;  // from 1
    std::string Name;    // blanks replaced by "_"
    bool NuclearAndMagnetic;
};

// Returns the first match as a pointer into list, or null; it holds only as long as the list is
// not changed.
const TChartSeries* FindSeries(const std::vector<TChartSeries>& list, const std::string& name) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const TChartSeries& s) { return s.Name == name; });
    return found == list.end() ? nullptr : &*found;
}

std::vector<TTakingPart> PhasesTakingPart(const TRefinement& refinement, int pattern) {
    std::vector<TTakingPart> phases;
    for (int i = 0; i < refinement.PhasesCount(); ++i) {
        const TPhase& phase = refinement.GetPhase(i);
        // A phase with no entry for this pattern is treated as not contributing, and so is an
        // entry other than 1.
        if (pattern >= phase.Contributes.Count() || phase.Contributes[pattern] != 1) continue;
        std::string name = phase.Name;
        std::replace(name.begin(), name.end(), ' ', '_');
        // The sign of Jbt is ignored, so -10 counts as nuclear and magnetic just like 10.
        phases.push_back({i, std::to_string(i + 1), std::move(name),
                          std::abs(phase.Jbt) == JbtNuclearAndMagnetic});
    }
    return phases;
}

// One such series is enough to give all phases their contribution columns; those whose series is
// absent are filled with zeros.
bool HasContributionSeries(const TProfileChart& chart) {
    return std::any_of(chart.SubSeries.begin(), chart.SubSeries.end(), [](const TChartSeries& s) {
        return s.Name.find("d_Sub") != std::string::npos;
    });
}

std::vector<TColumnPair> ContributionPairs(const TProfileChart& chart,
                                           const std::vector<TTakingPart>& phases) {
    std::vector<TColumnPair> pairs;
    if (!HasContributionSeries(chart)) return pairs;
    for (const TTakingPart& phase : phases) {
        const TChartSeries* total = FindSeries(chart.SubSeries, "d_Sub" + phase.Number);
        // For a phase 3 with both parts this gives "d_Sub3_nuc" under "X_Ph_3_nuc" and the plain
        // "d_Sub3" under "X_Ph_3_mag".
        if (phase.NuclearAndMagnetic) {
            pairs.push_back({FindSeries(chart.SubSeries, "d_Sub" + phase.Number + "_nuc"),
                             "X_Ph_" + phase.Number + "_nuc", phase.Name + "-nuclear"});
            pairs.push_back({total, "X_Ph_" + phase.Number + "_mag", phase.Name + "-magnetic"});
        } else {
            pairs.push_back({total, "X_Ph_" + phase.Number, phase.Name});
        }
    }
    return pairs;
}

// A saveBragg of 0 gives one pair for the chart's common Bragg series, 1 gives pairs by phase, and
// other values give no Bragg columns.
std::vector<TColumnPair> BraggPairs(const TProfileChart& chart,
                                    const std::vector<TTakingPart>& phases, int saveBragg) {
    std::vector<TColumnPair> pairs;
    if (saveBragg == 0) pairs.push_back({&chart.sBragg, "Bragg_X", "Bragg_Y"});
    if (saveBragg != 1) return pairs;
    for (const TTakingPart& phase : phases) {
        const TChartSeries* marks =
            FindSeries(chart.BraggSeries, "d_Braggs" + std::to_string(phase.Index));
        pairs.push_back({marks, "Bragg_X_Ph_" + phase.Number + "_nuc", phase.Name});
        // The magnetic pair repeats the nuclear one's series, so both show the same positions.
        if (phase.NuclearAndMagnetic)
            pairs.push_back({marks, "Bragg_X_Ph_" + phase.Number + "_mag", phase.Name});
    }
    return pairs;
}

// Null series are skipped and an empty list gives 0, so without Bragg columns no rows are added
// after the profile.
std::size_t LongestSeries(const std::vector<TColumnPair>& pairs) {
    std::size_t rows = 0;
    for (const TColumnPair& pair : pairs)
        if (pair.Series) rows = std::max(rows, pair.Series->Points.size());
    return rows;
}

std::string XHeading(TXAxisState state, int kind) {
    switch (EffectiveXAxisState(state, kind)) {
        case xasQ: return "Q(AA-1)";
        case xasD: return "d(AA)";
        default: return kind == UnitTwoTheta ? "2Theta(deg)" : "TOF(us)";
    }
}

// Names the four profile columns, then the contributions, then the Bragg pairs. The rows append
// their pairs in this order too; a change must be made in both places.
std::string HeaderLine(const std::string& xHeading, const std::vector<TColumnPair>& contributions,
                       const std::vector<TColumnPair>& bragg) {
    std::string line = xHeading + " Yobs Ycalc Ycalc-Yobs";
    for (const auto* pairs : {&contributions, &bragg})
        for (const TColumnPair& pair : *pairs) line += " " + pair.XHeading + " " + pair.YHeading;
    return line;
}

// A calculated series shorter than the observed one yields "0", so the row keeps its four leading
// columns.
std::string YText(const TChartSeries& series, std::size_t i) {
    return i < series.Points.size() ? SXYNumber(series.Points[i].Y) : "0";
}

void AppendPairs(std::string& line, const std::vector<TColumnPair>& pairs, std::size_t point) {
    for (const TColumnPair& pair : pairs) {
        if (pair.Series && point < pair.Series->Points.size()) {
            const TChartPoint& p = pair.Series->Points[point];
            line += " " + SXYNumber(p.X) + " " + SXYNumber(p.Y);
        } else {
            line += " 0 0";
        }
    }
}

}  // namespace

// For 12.5 the digits are "1.25e+01": the mantissa "1.25" is filled up to "1.2500000000000000",
// the exponent becomes "+001", and the result is " 1.2500000000000000E+001". A value that is not
// negative starts with a blank in place of the minus.
std::string SXYNumber(double value) {
    // The shortest digits that read back as the same double, padded to 17.
    char digits[64];
    const auto result =
        std::to_chars(std::begin(digits), std::end(digits), std::abs(value),
                      std::chars_format::scientific);
    const std::string_view text(digits, static_cast<std::size_t>(result.ptr - digits));
    const std::size_t e = text.find('e');
    // Infinity and NaN have no exponent part and are passed on as the words to_chars gives.
    if (e == std::string_view::npos) return std::string(value < 0 ? "-" : " ") + std::string(text);
    std::string mantissa(text.substr(0, e));
    // A single digit comes without a point, as in "2e-03"; the point is needed before zeros are
    // added, or they would change the value.
    if (mantissa.size() == 1) mantissa += '.';
    // 18 characters are one digit, the point and 16 decimals. The shortest form of a double has at
    // most 17 digits, so this only pads and does not cut.
    mantissa.resize(18, '0');
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    return fmt::format("{}{}E{}{:03d}", value < 0 ? '-' : ' ', mantissa, exponent < 0 ? '-' : '+',
                       std::abs(exponent));
}

std::string SXYFileText(const TProfileChart& chart, const TRefinement& refinement,
                        const TSXYOptions& options) {
    const TPattern& pattern = refinement.GetPattern(options.CurrentPattern);
    // Checked before any text is made, as the hint is dereferenced for the second line.
    if (!options.PatternHint)
        throw EVelinorError(
            fmt::format("No button for pattern #{}", options.CurrentPattern + 1));
    const std::vector<TTakingPart> phases = PhasesTakingPart(refinement, options.CurrentPattern);
    const std::vector<TColumnPair> contributions = ContributionPairs(chart, phases);
    const std::vector<TColumnPair> bragg = BraggPairs(chart, phases, options.SaveBragg);

    std::string text = "! Profile file of refinement: " + refinement.Title + "\n";
    text += "! " + *options.PatternHint + "\n";
    text += HeaderLine(XHeading(options.XAxisState, pattern.Uni), contributions, bragg) + "\n";

    const double constant = ConversionConstant(pattern);
    const std::size_t points = chart.sRawData.Points.size();
    const std::size_t braggRows = LongestSeries(bragg);
    // The reflection positions run on in their own rows, also past the profile.
    for (std::size_t i = 0, j = 0; i < points || j < braggRows; ++i) {
        std::string line;
        if (i < points) {
            const TChartPoint& point = chart.sRawData.Points[i];
            // A skipped point advances i but not j: the contributions stay with their profile
            // point, while the next Bragg position waits for the next row written.
            if (!options.SaveExcluded &&
                IsExcludedX(pattern, options.XAxisState, point.X, constant))
                continue;
            line = SXYNumber(point.X) + " " + SXYNumber(point.Y) + " " +
                   YText(chart.sRawCalc, i) + " " + YText(chart.sRawObsCalc, i);
        } else {
            line = "0 0 0 0";
        }
        AppendPairs(line, contributions, i);
        AppendPairs(line, bragg, j);
        text += line + "\n";
        // Counts rows written. With five points, the second and third excluded, and four marks,
        // the points 0, 3 and 4 carry marks 0 to 2, and a fourth row starting "0 0 0 0" carries
        // mark 3.
        ++j;
    }
    return text;
}

// The index counts from 0 and the name from 1: "abc" with index 0 gives "abc-Pattern_1.sxy".
std::string PatternSXYFileName(std::string_view currentFileName, int patternIndex) {
    return fmt::format("{}-Pattern_{}.sxy", currentFileName, patternIndex + 1);
}

std::string SXYFileName(const std::filesystem::path& fileName) { return EnsureExtension(fileName.string(), "sxy"); }

bool WriteSXYFile(const std::filesystem::path& fileName, const TProfileChart& chart,
                  const TRefinement& refinement, const TSXYOptions& options, std::string& failure) {
    // The text is complete before the writing begins, so an exception while making it, such as the
    // one for a missing pattern hint, leaves an existing file as it was.
    try {
        return WriteFileAtomically(SXYFileName(fileName),
                                   SXYFileText(chart, refinement, options), failure);
    } catch (const std::exception& error) {
        failure = error.what();
        return false;
    }
}

}  // namespace velinor
