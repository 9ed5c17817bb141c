#pragma once
// The model's chart series as QtCharts series: a line, or marks at the
// points (circles, or vertical bars for reflection positions), with the
// name, title, colour and style of the model and the look a window gives it.
#include <QColor>
#include <QStringList>
#include <QXYSeries>

#include <functional>
#include <optional>

#include "velinor/mainwindow/axis_units.hpp"
#include "velinor/model/chart_data.hpp"

class QAbstractAxis;
class QChart;
class QFont;

namespace velinor {

enum class TMarkShape { Circle, VerticalBar };

// What a window sets for one of its series; the model's own settings win.
struct TSeriesLook {
    QString Title;                    // empty: the model's title
    std::optional<QColor> Colour;     // empty: the chart theme's colour
    bool Line = true;                 // false: marks only
    TMarkShape Shape = TMarkShape::Circle;
    double MarkWidth = 4, MarkHeight = 4;  // pixels
    double PenWidth = 1;
    bool InLegend = true;
};

QColor ToQColor(TColor colour);

// A new series showing the model series (not yet filled); objectName is the
// model's Name.
QXYSeries* CreateQtSeries(const TChartSeries& model, const TSeriesLook& look);

// Adds the series to the chart on the two axes, listed in the legend only
// when both the model and the look list it.
void AddSeries(QChart& chart, QXYSeries* series, bool inLegend, QAbstractAxis* x,
               QAbstractAxis* y);

// Replaces the points of `series` by those of the model, thinned to the
// pixel columns of the x range unless the model carries hints.
void FillQtSeries(QXYSeries& series, const TChartSeries& model, double xMin, double xMax,
                  int columns);
// The hints of the model's points, one per point ("" where none).
QStringList SeriesHints(const TChartSeries& model);

// Wider pens and larger marks on screens of more than 96 pixels per inch.
void ScaleSeriesForDPI(QXYSeries& series, const TScreenScale& scale);
void ScaleChartForDPI(QChart& chart, const TScreenScale& scale);

// The font with pointSize (when above 0) handed to apply, which sets it.
void SetFontSize(QFont font, int pointSize, const std::function<void(const QFont&)>& apply);
// Point sizes of the axis's marks and title; 0 or less keeps a font as it is.
void SetAxisFontSizes(QAbstractAxis& axis, int marks, int title);

// A chart on the window's colour with a white plot area and value axes
// below and on the left, their marks in the general number form.
QChart* NewPlotChart();

// Breaks the labels of a legend beside the plot into lines where they are
// wider than the legend may be, so that every entry is shown whole (long
// phase names end in " - nuclear" or " - magnetic"). Called again when the
// chart's width or the legend's entries change.
void FitLegendLabels(QChart& chart);

}  // namespace velinor
