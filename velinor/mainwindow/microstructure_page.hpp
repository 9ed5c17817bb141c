#pragma once
// The rules of the microstructure page without its widgets: the file shown,
// the plot chosen, its ranges and its texts.
#include <filesystem>
#include <string>
#include <string_view>

#include "velinor/model/chart_data.hpp"
#include "velinor/model/companion_files.hpp"
#include "velinor/model/read_context.hpp"
#include "velinor/model/refinement.hpp"

namespace velinor {

// The three ways of plotting one microstructure file; the values are the
// tags of the page's plot buttons.
enum TMicPlotKind : int { mpkWilliamsonHall = 0, mpkStrain = 1, mpkSize = 2 };

// The phase and pattern shown (from 0) and the plot chosen; all 0 at start.
struct TMicSelection {
    int MicPhase = 0;
    int MicPattern = 0;
    int MicPlotKind = mpkWilliamsonHall;
    bool operator==(const TMicSelection&) const = default;
};

// The average maximum strain and apparent size of a phase in a pattern; 0
// (no such model refined) also for a phase or pattern the refinement lacks.
double MicStrainOf(const TRefinement& refinement, int phase, int pattern);
double MicSizeOf(const TRefinement& refinement, int phase, int pattern);

// Keeps the phase when it has microstructure data, else takes the first
// phase with data, and then the first pattern of that phase with data
// unless the pattern is already that one.
void CorrectMicSelection(const TRefinement& refinement, TMicSelection& selection);

// A phase or pattern button of the page.
struct TMicButton {
    std::string Caption;
    std::string Hint;
    bool Enabled = false;
    bool Down = false;
};
TMicButton MicPhaseButton(const TRefinement& refinement, const TMicSelection& selection, int phase);
TMicButton MicPatternButton(const TRefinement& refinement, const TMicSelection& selection, int pattern);

// The control file's name + phase + "_" + pattern + ".mic" (both from 1),
// or without "_" and the pattern when the refinement has one pattern and
// that file exists; in any letter case when missing as written.
TCompanionFile MicrostructureFileName(const TRefinement& refinement, const TRefinementFiles& files,
                                      const TMicSelection& selection);
// The chart title shown for a file that does not exist.
std::string MissingMicrostructureTitle(std::string_view fileName);

// The enabled states of the strain and size buttons for the selection; a
// plot whose button is disabled falls back to the Williamson-Hall plot.
struct TMicPlotButtons {
    bool StrainEnabled = false;
    bool SizeEnabled = false;
};
TMicPlotButtons CorrectPlotKind(const TRefinement& refinement, TMicSelection& selection);

// The series drawn by a plot kind.
const TChartSeries& MicPlotSeries(const TMicrostructureChart& chart, int plotKind);

// Titles and the fixed extent of the chart for the selection's plot.
struct TMicPlot {
    std::string Title;
    std::string LeftAxisTitle;
    std::string BottomAxisTitle;
    double XMin = 0, XMax = 1, YMin = 0, YMax = 1;
};
TMicPlot MicPlot(const TRefinement& refinement, const TMicSelection& selection,
                 const TMicrostructureChart& chart);

// The read-out for a chart position inside the plot area.
std::string MicCoordinateText(int plotKind, double x, double y);

// The mark of a point: its label before the first "#" (empty without one).
std::string MicPointMark(std::string_view label);
// The HTML hint of a point of a phase drawn in colour.
std::string MicPointHint(std::string_view label, std::string_view phaseName, TColor colour);

}  // namespace velinor
