#pragma once
// Plain chart data that the profile, phase-contribution and microstructure
// readers fill; the windows turn it into series of their charts. A point
// label that carries a hint is HTML (texts from files are escaped).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velinor/model/refinement.hpp"

namespace velinor {

struct TChartPoint {
    double X = 0;
    double Y = 0;
};

enum class TLineStyle { Solid, Dotted };
enum class TPointerStyle { None, VerticalBar };

struct TChartSeries {
    std::string Name;
    std::string Title;
    std::optional<TColor> Colour;         // empty: the colour the window gives it
    bool Active = true;                   // drawn
    bool ShowInLegend = true;
    bool LineVisible = true;              // points joined by a line
    TLineStyle LineStyle = TLineStyle::Solid;
    TPointerStyle Pointer = TPointerStyle::None;  // mark drawn at each point
    std::optional<TColor> PointerPenColour;
    int PointerHeight = 0;                // 0: the window's default size
    bool Stacked = false;
    int Tag = 0;
    // Labels and point colours are kept beside the points, and only once a
    // point has one: the long profile curves carry neither.
    std::vector<TChartPoint> Points;
    std::vector<std::string> Labels;                 // empty, or one per point
    std::vector<std::optional<TColor>> PointColours;  // empty: the series' colour

    void Add(double x, double y, std::string label = {},
             std::optional<TColor> colour = std::nullopt);
    std::string_view Label(std::size_t i) const {
        return i < Labels.size() ? std::string_view(Labels[i]) : std::string_view();
    }
    std::optional<TColor> PointColour(std::size_t i) const {
        return i < PointColours.size() ? PointColours[i] : std::nullopt;
    }
};

inline TChartSeries NamedSeries(std::string name, bool active = true) {
    TChartSeries series;
    series.Name = std::move(name);
    series.Active = active;
    return series;
}

// The series of the profile viewer. The raw series hold every profile
// point and sBragg every reflection; they are not drawn but serve the axis
// conversions and exports.
struct TProfileChart {
    TChartSeries sRawData = NamedSeries("sRawData", false);
    TChartSeries sRawCalc = NamedSeries("sRawCalc", false);
    TChartSeries sRawObsCalc = NamedSeries("sRawObsCalc", false);
    TChartSeries sRawBGR = NamedSeries("sRawBGR", false);
    TChartSeries sData = NamedSeries("sData");
    TChartSeries sCalc = NamedSeries("sCalc");
    TChartSeries sObsCalc = NamedSeries("sObsCalc");
    TChartSeries sBGR = NamedSeries("sBGR");
    TChartSeries sExclude = NamedSeries("sExclude");
    TChartSeries sBragg = NamedSeries("sBragg", false);
    std::vector<TChartSeries> BraggSeries;  // "d_Braggs" + phase index, on the marks chart
    std::vector<TChartSeries> SubSeries;    // "d_Sub" + phase number, on the profile chart
    std::string Title;                      // the profile chart's title, lines joined by "\n"

    void AddTitleLine(std::string_view line);
};

// Empties every series and removes the series made while reading.
inline void ClearCharts(TProfileChart& chart) { chart = TProfileChart{}; }

// The series of the microstructure viewer.
struct TMicrostructureChart {
    TChartSeries sWHPlot = NamedSeries("sWHPlot");  // Williamson-Hall: breadth against d*
    TChartSeries sStrain = NamedSeries("sStrain");
    TChartSeries sSize = NamedSeries("sSize");
};

// "&", "<" and ">" written as entities, for file texts put into HTML hints.
std::string EscapeHtml(std::string_view text);

// The name the component library gives a colour ("clRed"), or "$" and
// eight hexadecimal digits for a colour without a name.
std::string ColorToString(TColor colour);
// The colour of one of those names, compared without regard to case.
std::optional<TColor> ColorFromName(std::string_view name);
// "#RRGGBB".
std::string ColorToHtml(TColor colour);
// "<i>Phase name:</i> <font color=\"#RRGGBB\"><b>name</b></font><br>", the name escaped.
std::string PhaseHintPiece(std::string_view phaseName, TColor colour);

}  // namespace velinor
