#include "velinor/mainwindow/chart_series.hpp"

#include <QAbstractAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "velinor/mainwindow/point_thinning.hpp"

namespace velinor {

QColor ToQColor(TColor colour) { return QColor(colour.r, colour.g, colour.b); }

namespace {

// The image drawn at every point of a marks series, centred on the point.
QImage MarkImage(TMarkShape shape, const QColor& colour, double width, double height) {
    const int side = std::max(1, static_cast<int>(std::ceil(std::max(width, height))));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, shape == TMarkShape::Circle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QRectF mark((side - width) / 2, (side - height) / 2, width, height);
    if (shape == TMarkShape::Circle)
        painter.drawEllipse(mark);
    else
        painter.drawRect(mark);
    return image;
}

// A line series without its line: the marks are the one image drawn at each
// point, where a scatter series would keep a graphics item per point.
QXYSeries* CreateMarks(const QColor& colour, const TSeriesLook& look) {
    auto* series = new QLineSeries;
    series->setPen(Qt::NoPen);
    series->setPointsVisible(true);
    series->setColor(colour);
    series->setLightMarker(MarkImage(look.Shape, colour, look.MarkWidth, look.MarkHeight));
    series->setMarkerSize(std::max(look.MarkWidth, look.MarkHeight));
    return series;
}

QXYSeries* CreateLine(const TChartSeries& model, const QColor& colour, const TSeriesLook& look) {
    auto* series = new QLineSeries;
    QPen pen(colour);
    pen.setWidthF(look.PenWidth);
    pen.setStyle(model.LineStyle == TLineStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
    series->setPen(pen);
    return series;
}

}  // namespace

QXYSeries* CreateQtSeries(const TChartSeries& model, const TSeriesLook& look) {
    const QColor colour = model.PointerPenColour ? ToQColor(*model.PointerPenColour)
                          : model.Colour         ? ToQColor(*model.Colour)
                                                 : look.Colour.value_or(QColor(Qt::black));
    const bool marks = !model.LineVisible || model.Pointer == TPointerStyle::VerticalBar || !look.Line;
    TSeriesLook markLook = look;
    if (model.Pointer == TPointerStyle::VerticalBar) markLook.Shape = TMarkShape::VerticalBar;
    if (model.PointerHeight > 0) markLook.MarkHeight = 2 * model.PointerHeight + 1;
    QXYSeries* series = marks ? CreateMarks(colour, markLook) : CreateLine(model, colour, look);
    series->setObjectName(QString::fromStdString(model.Name));
    // Legend labels are rich text; a phase name from a file is shown as written.
    series->setName(look.Title.isEmpty() ? QString::fromStdString(model.Title).toHtmlEscaped()
                                         : look.Title);
    return series;
}

void AddSeries(QChart& chart, QXYSeries* series, bool inLegend, QAbstractAxis* x,
               QAbstractAxis* y) {
    chart.addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
    for (QLegendMarker* marker : chart.legend()->markers(series)) marker->setVisible(inLegend);
}

void FillQtSeries(QXYSeries& series, const TChartSeries& model, double xMin, double xMax,
                  int columns) {
    QList<QPointF> points;
    // Hints belong to their point's index, so hinted series are drawn whole.
    if (!model.Labels.empty() || columns <= 0) {
        points.reserve(static_cast<qsizetype>(model.Points.size()));
        for (const TChartPoint& p : model.Points) points.append({p.X, p.Y});
    } else {
        const std::vector<std::size_t> kept = ThinToColumns(model.Points, xMin, xMax, columns);
        points.reserve(static_cast<qsizetype>(kept.size()));
        for (std::size_t i : kept) points.append({model.Points[i].X, model.Points[i].Y});
    }
    series.replace(points);
}

QStringList SeriesHints(const TChartSeries& model) {
    QStringList hints;
    hints.reserve(static_cast<qsizetype>(model.Points.size()));
    for (std::size_t i = 0; i < model.Points.size(); ++i)
        hints.append(QString::fromStdString(std::string(model.Label(i))));
    return hints;
}

void ScaleSeriesForDPI(QXYSeries& series, const TScreenScale& scale) {
    if (!scale.ChangesSizes()) return;
    QPen pen = series.pen();
    pen.setWidth(scale.PenWidth());
    series.setPen(pen);
    series.setMarkerSize(scale.PointerSize(static_cast<int>(series.markerSize())));
}

void ScaleChartForDPI(QChart& chart, const TScreenScale& scale) {
    if (!scale.ChangesSizes()) return;
    for (QAbstractAxis* axis : chart.axes()) {
        QPen pen = axis->linePen();
        pen.setWidth(scale.PenWidth());
        axis->setLinePen(pen);
    }
    QPen frame = chart.plotAreaBackgroundPen();
    frame.setWidth(scale.PenWidth());
    chart.setPlotAreaBackgroundPen(frame);
    QPen legend = chart.legend()->pen();
    legend.setWidth(scale.PenWidth());
    chart.legend()->setPen(legend);
}

void SetFontSize(QFont font, int pointSize, const std::function<void(const QFont&)>& apply) {
    if (pointSize > 0) font.setPointSize(pointSize);
    apply(font);
}

void SetAxisFontSizes(QAbstractAxis& axis, int marks, int title) {
    SetFontSize(axis.labelsFont(), marks, [&axis](const QFont& f) { axis.setLabelsFont(f); });
    SetFontSize(axis.titleFont(), title, [&axis](const QFont& f) { axis.setTitleFont(f); });
}

QChart* NewPlotChart() {
    auto* chart = new QChart;
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(true);
    for (const Qt::Alignment side : {Qt::AlignBottom, Qt::AlignLeft}) {
        auto* axis = new QValueAxis;
        axis->setLabelFormat("%g");
        chart->addAxis(axis, side);
    }
    return chart;
}

namespace {

// The text in lines no wider than width, broken at blanks; a word longer
// than a line fills the line it begins on and as many after it as it needs.
QStringList WrappedLines(const QString& text, const QFontMetricsF& metrics, qreal width) {
    const auto fits = [&](const QString& line) { return metrics.horizontalAdvance(line) <= width; };
    QStringList lines{QString()};
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        const QString joined = lines.back().isEmpty() ? word : lines.back() + ' ' + word;
        if (fits(joined)) {
            lines.back() = joined;
        } else if (fits(word)) {
            lines.append(word);
        } else {
            if (!lines.back().isEmpty()) lines.back() += ' ';
            for (const QChar character : word) {
                if (!lines.back().trimmed().isEmpty() && !fits(lines.back() + character)) lines.append(QString());
                lines.back() += character;
            }
        }
    }
    return lines;
}

}  // namespace

void FitLegendLabels(QChart& chart) {
    if (chart.size().width() <= 0) return;
    const QFontMetricsF metrics(chart.legend()->font());
    // The legend may take 40 % of the chart's width: the lines stay within it
    // with room to spare for the marks, the gaps and the margins of the texts.
    const qreal entryRoom = 2.5 * metrics.height() + 8;
    const qreal line = std::max(0.38 * chart.size().width() - entryRoom, 8 * metrics.averageCharWidth());
    for (QLegendMarker* marker : chart.legend()->markers()) {
        const QString name = marker->series()->name();
        QString label = name;
        if (metrics.horizontalAdvance(name) > line) {
            QStringList lines = WrappedLines(name, metrics, line);
            for (QString& text : lines) text = text.toHtmlEscaped();
            label = lines.join("<br>");
        }
        if (marker->label() == label) continue;
        marker->setLabel(label);
        // A new label alone leaves the entry with the size of the old one.
        marker->setFont(marker->font());
    }
}

}  // namespace velinor
