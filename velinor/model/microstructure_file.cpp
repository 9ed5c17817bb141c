/*
 * Reads microstructure files in two separate ways. LoadMicrostructureInfo takes the averages from
 * the last 20 lines and stores them in the phase's MicSize and MicStrain; LoadMicrostructure turns
 * the table at the top into points for three plots, with hint texts. The averages in those hints
 * come from the phase, not from the file being read, so the first has to run before the second,
 * for the same phase and pattern, if they are to be current. A pattern index outside the phase's
 * arrays throws in both.
 */
#include "velinor/model/microstructure_file.hpp"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "velinor/model/debug_log.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/free_format.hpp"
#include "velinor/model/number_texts.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

namespace {


// NaN is unequal to every number, so a later comparison with MissingReal would not find it.
double MissingIfNaN(double value) { return std::isnan(value) ? MissingReal : value; }

// The element of MicSize or MicStrain that a summary line goes to.
TErrorArray& MicValues(const TMicrostructureContext& context, bool size) {
    TPhase& phase = context.Refinement.GetPhase(context.PhaseIndex);
    TErrorArray& values = size ? phase.MicSize : phase.MicStrain;
    // Checked before the caller parses or stores anything, so a bad index leaves the phase as it
    // was. Patterns count from 0 here, and the log adds 1.
    if (context.PatternIndex < 0 || context.PatternIndex >= values.Count())
        throw EVelinorError("Invalid Pattern index!");
    return values;
}

// "... : value ... (anisotropy)": the first word after the first ":" and
// the number in the last pair of parentheses.
void ReadAverageLine(const TMicrostructureContext& context, std::string_view line, bool size) {
    TErrorArray& values = MicValues(context, size);
    const std::size_t colon = line.find(':');
    // Without a colon the whole line is searched for the value.
    const std::string_view rest = colon == std::string_view::npos ? line : line.substr(colon + 1);
    const double value = MissingIfNaN(ParseReal(FirstWord(rest, Blank)));
    const double anisotropy = MissingIfNaN(ParseReal(LastWord(rest, TCharSet("()"))));
    // The anisotropy takes the place of the error, and GetError returns it below. A line ending in
    // ": 512.3 (0.015)" stores 512.3 as the value and 0.015 as the error.
    values.SetItem(context.PatternIndex, value, anisotropy);
    const TPhase& phase = context.Refinement.GetPhase(context.PhaseIndex);
    const int p = context.PatternIndex;
    if (size)
        DebugLog(fmt::format("LoadMicrostructureInfo -> Phase[{}] \"{}\": AppSize: {:.4f} "
                             "Anisotropy: {:.4f}",
                             context.PhaseIndex + 1, phase.Name, phase.MicSize.GetValue(p),
                             phase.MicSize.GetError(p)));
    else
        DebugLog(fmt::format("LoadMicrostructureInfo for pattern [{}] -> Phase[{}] \"{}\": "
                             "AppStrain: {:.4f} Anisotropy: {:.4f}",
                             p + 1, context.PhaseIndex + 1, phase.Name,
                             phase.MicStrain.GetValue(p), phase.MicStrain.GetError(p)));
}

double Average(const TErrorArray& values, int pattern) {
    if (pattern < 0 || pattern >= values.Count()) throw EVelinorError("Invalid Pattern index!");
    return values.GetValue(pattern);
}

bool SkippedTableLine(const TTextLines& lines, int i) {
    const std::string_view line = lines[i];
    // front() needs a line that is not empty, which the loop in LoadMicrostructureLines ensures by
    // stopping at the first empty one. The lower-cased line is searched so that NaN is found in
    // any spelling of its case, and one of them drops the whole row.
    return line.front() == '!' || Contains(line, "<-") || Contains(lines.Lower(i), "nan");
}

// Breadth 8, else 6, else 7: 0 marks a missing breadth.
double Breadth(double b6, double b7, double b8) {
    // Breadths 6, 7 and 8 of 3.1, 4.2 and 0 give 3.1, and 0, 4.2 and 0 give 4.2. Three zeros give
    // 0, which AddTableLine keeps out of the plot.
    if (b8 != 0) return b8;
    return b6 != 0 ? b6 : b7;
}

// "{:.4f}" followed by unit, or NotReadText for a number that could not be read.
std::string HintNumber(double x, std::string_view unit) {
    return IsNotRead(x) ? std::string(NotReadText) : fmt::format("{:.4f}{}", x, unit);
}

// A number printed as asterisks is drawn nowhere: a row whose d* is not read
// gives no point, and each plot takes the row only when its own value is read.
void AddTableLine(std::string_view line, double averageStrain, double averageSize,
                  TMicrostructureChart& chart) {
    const auto real = [&](int n) { return ParseReal(ExtractWord(n, line, Blank)); };
    const auto integer = [&](int n) { return ParseInt(ExtractWord(n, line, Blank)); };
    const double dStar = real(1);
    const double beta = Breadth(real(6), real(7), real(8));
    const double size = real(10);
    const double strain = real(11);
    if (IsNotRead(dStar)) return;
    std::string hint = fmt::format("{} {} {}#d*: <b>{:.4f} Åˉ¹</b> β*: <b>{}</b> <br>", integer(12), integer(13),
                                   integer(14), dStar, HintNumber(beta, "x1000 Åˉ¹"));
    // A strain of 0 or a size of 99999 gets neither a hint line nor a point. A row with breadth
    // 5.2, strain 0 and size 850 thus adds a point to sWHPlot and to sSize, but none to sStrain.
    const bool hasStrain = strain != 0 && !IsNotRead(strain);
    const bool hasSize = size != 99999 && !IsNotRead(size);
    if (hasStrain)
        hint += fmt::format("<i>Max-strain:</i> <b>{:.4f}x10<sup>-4</sup></b> <br><i>Average "
                            "strain:</i> <b>{}</b> <br>",
                            strain, HintNumber(averageStrain, "x10<sup>-4</sup>"));
    if (hasSize)
        hint += fmt::format("<i>App-size:</i> <b>{:.4f} Å</b> <br><i>Average size:</i> <b>{}</b> <br>", size,
                            HintNumber(averageSize, " Å"));
    // The points of a row share one hint, so it has to be complete before the first of them is
    // added.
    if (beta != 0 && !IsNotRead(beta)) chart.sWHPlot.Add(dStar, beta, hint);
    if (hasStrain) chart.sStrain.Add(dStar, strain, hint);
    if (hasSize) chart.sSize.Add(dStar, size, hint);
}

}  // namespace

void ReadSizeLine(const TMicrostructureContext& context, std::string_view line) {
    ReadAverageLine(context, line, true);
}

void ReadStrainLine(const TMicrostructureContext& context, std::string_view line) {
    ReadAverageLine(context, line, false);
}

void LoadMicrostructureInfoLines(const TMicrostructureContext& context, const TTextLines& lines) {
    // A text of 50 lines is read from index 30, one of 12 lines from index 0. When a quantity
    // stands there twice, the later line is stored last and wins.
    for (int i = std::max(lines.Count() - 20, 0); i < lines.Count(); ++i) {
        const std::string_view line = lines[i];
        // Tested before the two searches below, so that such a line leaves the phase's values
        // untouched.
        if (Contains(line, "cannot be calculated")) continue;
        if (Contains(line, "Average apparent size")) ReadSizeLine(context, line);
        if (Contains(line, "Average maximum strain")) ReadStrainLine(context, line);
    }
}

void LoadMicrostructureInfo(TRefinement& refinement, const std::filesystem::path& fileName,
                            int patternIndex, int phaseIndex) {
    DebugLog(fmt::format("START -> ------ LoadMicrostructureInfo({}) ------", fileName.string()));
    const TMicrostructureContext context{refinement, fileName.string(), patternIndex, phaseIndex};
    // An unreadable file throws here, before anything is stored, and the log then has a START
    // without its END.
    LoadMicrostructureInfoLines(context, LoadSideFile(fileName));
    DebugLog("END -> ----- LoadMicrostructureInfo ------");
}

void LoadMicrostructureLines(const TRefinement& refinement, const TTextLines& lines,
                             const TMicrostructureView& view, TMicrostructureChart& chart) {
    // Cleared before the pattern is checked, so an invalid one leaves an empty chart and not the
    // points of the previous view.
    chart = TMicrostructureChart{};
    const TPhase& phase = refinement.GetPhase(view.MicPhase);
    const double averageStrain = Average(phase.MicStrain, view.MicPattern);
    const double averageSize = Average(phase.MicSize, view.MicPattern);
    // The first line of length 0 ends the table, so text below it is not taken for rows.
    for (int i = 0; i < lines.Count() && !lines[i].empty(); ++i)
        if (!SkippedTableLine(lines, i)) AddTableLine(lines[i], averageStrain, averageSize, chart);
}

void LoadMicrostructure(const TRefinement& refinement, const std::filesystem::path& fileName,
                        const TMicrostructureView& view, TMicrostructureChart& chart) {
    DebugLog(fmt::format("START -> ----- LoadMicrostructure({}) -----", fileName.string()));
    // The file is loaded before the chart is cleared, so when loading throws, the chart keeps its
    // earlier points.
    LoadMicrostructureLines(refinement, LoadSideFile(fileName), view, chart);
    DebugLog("END -> ----- LoadMicrostructure -----");
}

}  // namespace velinor
