/*
 * Works out what the microstructure page shows from a refinement, the current selection and the
 * points read from a file, without touching a widget. CorrectMicSelection and CorrectPlotKind
 * change the selection in place, and the other functions only read it. The phase and pattern have
 * to be settled first, because the plot kinds on offer depend on them. A strain or size of exactly
 * 0 stands for "no model refined", and button states and plot choice both rest on that. The texts
 * and scaling of the three plots come from one table indexed by plot kind.
 */
#include "velinor/mainwindow/microstructure_page.hpp"

#include <array>
#include <system_error>

#include <fmt/format.h>

#include "velinor/mainwindow/profile_page.hpp"
#include "velinor/model/file_utilities.hpp"
#include "velinor/model/resolution_files.hpp"

namespace velinor {

namespace {

// An index outside the array gives 0, the same answer as a pattern without a model, so callers
// need no range check of their own.
double ValueAt(const TErrorArray& values, int pattern) {
    return pattern >= 0 && pattern < values.Count() ? values.GetValue(pattern) : 0;
}

const TPhase* PhaseOrNull(const TRefinement& refinement, int phase) {
    return phase >= 0 && phase < refinement.PhasesCount() ? &refinement.GetPhase(phase) : nullptr;
}

// One of the two values is enough: a phase refined with strain only still has a file worth
// showing.
bool HasMicValues(const TRefinement& refinement, int phase, int pattern) {
    return MicStrainOf(refinement, phase, pattern) != 0 || MicSizeOf(refinement, phase, pattern) != 0;
}

// What differs between the three plots.
struct TMicPlotRow {
    // A pointer to member, so that one row can pick its series out of whichever chart object is
    // passed in.
    TChartSeries TMicrostructureChart::*Series;
    std::string_view TitleStart;
    std::string_view LeftAxisTitle;
    bool YFromZero;  // else from 0.9 × the smallest y
    std::string_view Quantity;
    std::string_view Unit;
};

// The rows stand in the order of TMicPlotKind, since RowOf uses the kind directly as the index. A
// new kind needs its row at the same position, and the bound in RowOf raised.
constexpr std::array<TMicPlotRow, 3> MicPlotRows{{
    {&TMicrostructureChart::sWHPlot, "Williamson-Hall plot", "β* x 1000 (Åˉ¹)", true, "β*", "x 1000 Åˉ¹"},
    {&TMicrostructureChart::sStrain, "Maximum strain", "ε (x10ˉ⁴)", false, "ε", "x 10ˉ⁴"},
    {&TMicrostructureChart::sSize, "Apparent size", "L-app (Å)", false, "L-app", "Å"},
}};

// A kind outside 0 to 2 gets the Williamson-Hall row, so the lookup never leaves the table.
const TMicPlotRow& RowOf(int plotKind) {
    return MicPlotRows[plotKind >= 0 && plotKind < 3 ? static_cast<std::size_t>(plotKind) : 0];
}

// A range the chart can draw: an upper bound not above the lower one is moved up by 1.
double UpperBound(double lower, double upper) { return upper > lower ? upper : lower + 1; }

}  // namespace

double MicStrainOf(const TRefinement& refinement, int phase, int pattern) {
    const TPhase* p = PhaseOrNull(refinement, phase);
    return p ? ValueAt(p->MicStrain, pattern) : 0;
}

double MicSizeOf(const TRefinement& refinement, int phase, int pattern) {
    const TPhase* p = PhaseOrNull(refinement, phase);
    return p ? ValueAt(p->MicSize, pattern) : 0;
}

// The phase is settled before the pattern because the pattern is looked up for that phase. Doing
// it the other way round could leave a pattern that belongs to the phase just dropped.
void CorrectMicSelection(const TRefinement& refinement, TMicSelection& selection) {
    // A phase left over from a larger refinement counts as one without data.
    if (!PhaseOrNull(refinement, selection.MicPhase) || !refinement.PhaseHasMIC(selection.MicPhase))
        selection.MicPhase = refinement.FirstPhaseWithMIC();
    // A later pattern is replaced even when it has data of its own, so showing a refinement starts
    // at the phase's first pattern with data.
    if (!refinement.IsFirstPatternWithMIC(selection.MicPattern, selection.MicPhase))
        selection.MicPattern = refinement.FirstPatternWithMIC(selection.MicPhase);
}

// The button is judged against the selected pattern, not against every pattern of the phase. With
// pattern 0 selected, a phase that has values only in pattern 1 is disabled. The phase must exist,
// as its name is read without a range check.
TMicButton MicPhaseButton(const TRefinement& refinement, const TMicSelection& selection, int phase) {
    TMicButton button;
    button.Caption = refinement.GetPhase(phase).Name;
    button.Enabled = HasMicValues(refinement, phase, selection.MicPattern);
    button.Hint = button.Enabled ? button.Caption : "No size/strain model used in the refinement for this phase!";
    button.Down = phase == selection.MicPhase;
    return button;
}

// The mirror of MicPhaseButton: the phase is held fixed and the pattern varies. A selected phase
// that is out of range disables the button, because its values then read as 0.
TMicButton MicPatternButton(const TRefinement& refinement, const TMicSelection& selection, int pattern) {
    TMicButton button;
    button.Caption = PatternButtonCaption(pattern);
    button.Enabled = HasMicValues(refinement, selection.MicPhase, pattern);
    button.Hint = button.Enabled ? PatternButtonHint(refinement.GetPattern(pattern))
                                 : "No size/strain model used in the refinement for this pattern!";
    button.Down = pattern == selection.MicPattern;
    return button;
}

TCompanionFile MicrostructureFileName(const TRefinement& refinement, const TRefinementFiles& files,
                                      const TMicSelection& selection) {
    return PhaseFileName(refinement, files, selection.MicPhase, selection.MicPattern, ".mic");
}

std::string MissingMicrostructureTitle(std::string_view fileName) {
    return fmt::format("File {} deosn't exist!", JustFileName(std::string(fileName)));
}

// The button states are returned even when the kind is left alone. Afterwards the kind lies within
// 0 to 2, which ShowPlot relies on when it indexes its buttons with it.
TMicPlotButtons CorrectPlotKind(const TRefinement& refinement, TMicSelection& selection) {
    const TMicPlotButtons buttons{MicStrainOf(refinement, selection.MicPhase, selection.MicPattern) != 0,
                                  MicSizeOf(refinement, selection.MicPhase, selection.MicPattern) != 0};
    if ((selection.MicPlotKind == mpkSize && !buttons.SizeEnabled) ||
        (selection.MicPlotKind == mpkStrain && !buttons.StrainEnabled) ||
        selection.MicPlotKind < mpkWilliamsonHall || selection.MicPlotKind > mpkSize)
        selection.MicPlotKind = mpkWilliamsonHall;
    return buttons;
}

const TChartSeries& MicPlotSeries(const TMicrostructureChart& chart, int plotKind) {
    return chart.*RowOf(plotKind).Series;
}

TMicPlot MicPlot(const TRefinement& refinement, const TMicSelection& selection,
                 const TMicrostructureChart& chart) {
    const TMicPlotRow& row = RowOf(selection.MicPlotKind);
    const TPhase* phase = PhaseOrNull(refinement, selection.MicPhase);
    TMicPlot plot;
    plot.Title = fmt::format("{} for {} from pattern #{}", row.TitleStart, phase ? phase->Name : "",
                             selection.MicPattern + 1);
    plot.LeftAxisTitle = row.LeftAxisTitle;
    plot.BottomAxisTitle = "d* (Åˉ¹)";
    const TChartSeries& series = chart.*row.Series;
    // With no points the default range 0 to 1 stays. Otherwise 5% is added on the right: a largest
    // d* of 0.4 gives an axis from 0 to 0.42.
    if (const auto x = XExtent(series)) plot.XMax = UpperBound(plot.XMin, 1.05 * x->Max);
    if (const auto y = YExtent(series)) {
        // For strain or size values from 10 to 20 the axis runs from 9 to 22; a Williamson-Hall
        // plot of the same values would run from 0 to 22. If every y is 0, both bounds come out as
        // 0 and UpperBound makes the range 0 to 1.
        plot.YMin = row.YFromZero ? 0 : 0.9 * y->Min;
        plot.YMax = UpperBound(plot.YMin, 1.1 * y->Max);
    }
    return plot;
}

// For kind 0, x = 0.25 and y = 1.5 this gives "d* = 0.2500 Åˉ¹ β* = 1.5000 x 1000 Åˉ¹".
std::string MicCoordinateText(int plotKind, double x, double y) {
    const TMicPlotRow& row = RowOf(plotKind);
    return fmt::format("d* = {:.4f} Åˉ¹ {} = {:.4f} {}", x, row.Quantity, y, row.Unit);
}

// The label "1 0 1#text" gives "1 0 1". A label without "#" gives no mark, and the viewer then
// draws nothing at that point.
std::string MicPointMark(std::string_view label) {
    const std::size_t hash = label.find('#');
    return hash == std::string_view::npos ? std::string() : std::string(label.substr(0, hash));
}

// The part before "#" is escaped and the part after it is inserted as it stands, so whoever builds
// the labels must escape any names placed there. Without "#" the reflection stays empty and the
// whole label follows, escaped.
std::string MicPointHint(std::string_view label, std::string_view phaseName, TColor colour) {
    const std::size_t hash = label.find('#');
    // After "#" comes the hint the reader built, HTML already; a label without
    // one is plain text.
    const std::string rest =
        hash == std::string_view::npos ? EscapeHtml(label) : std::string(label.substr(hash + 1));
    return PhaseHintPiece(phaseName, colour) +
           fmt::format("<i>Reflection:</i> <b>{}</b> <br>{}", EscapeHtml(MicPointMark(label)), rest);
}

}  // namespace velinor
