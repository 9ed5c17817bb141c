/*
 * Moves the ranges of a chart's first horizontal and vertical value axes by mouse and draws a
 * measured distance over the plot. A press records the pixel and the axis ranges; moves and the
 * release turn the distance from there into a zoom, a pan or a measurement. PlotPixels and
 * LogicalExtent give the two rectangles that PixelToValue and ValueToPixel convert between, and
 * the tools work through these. In a value rectangle top() is the lowest y and bottom() the
 * highest, the reverse of what the names suggest on screen. Range changes made by the user end in
 * XRangeChanged, while the plain setters stay silent.
 */
#include "velinor/mainwindow/chart_tools.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velinor {

namespace {

// The cast yields null when the first axis is of another kind, such as a logarithmic one, so
// callers must expect null even on a chart that has axes.
QValueAxis* FirstValueAxis(const QChart* chart, Qt::Orientation orientation) {
    const QList<QAbstractAxis*> axes = chart->axes(orientation);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

// The shift that keeps [min, max] + shift inside [low, high] as far as it fits.
double LimitShift(double shift, double min, double max, double low, double high) {
    // A range as wide as the limits cannot move. Leaving early also keeps the clamp's lower bound
    // below its upper one. For 2 to 4 within 0 to 10 the shift may run from -2 to 6, so a shift of
    // 9 becomes 6.
    if (max - min >= high - low) return 0;
    return std::clamp(shift, low - min, high - max);
}

// Half the height of the guide lines at the ends of an x-and-y measurement;
// the other modes draw them over the whole plot height.
constexpr double ShortGuideHalfHeight = 4;
// Pixels around the label's text, used as the radius of the box's corners too.
constexpr int LabelMargin = 3;

}  // namespace

TChartView::TChartView(QChart* chart, QWidget* parent)
    : QChartView(chart, parent), FRubberBand(new QRubberBand(QRubberBand::Rectangle, this)) {
    // Moves must arrive with no button held as well, or PointerMoved and the hints would work only
    // during a drag.
    setMouseTracking(true);
    setRenderHint(QPainter::Antialiasing);
    // The built-in rubber band stays off because the zoom rectangle is drawn by FRubberBand, a
    // child of this view that is deleted with it.
    setRubberBand(QChartView::NoRubberBand);
}

QValueAxis* TChartView::XAxis() const { return FirstValueAxis(chart(), Qt::Horizontal); }

QValueAxis* TChartView::YAxis() const { return FirstValueAxis(chart(), Qt::Vertical); }

// With either axis missing the result is an empty rectangle, which ValueToPixel answers with the
// point (0, 0).
QRectF TChartView::LogicalExtent() const {
    const QValueAxis* x = XAxis();
    const QValueAxis* y = YAxis();
    if (!x || !y) return {};
    return QRectF(QPointF(x->min(), y->min()), QPointF(x->max(), y->max()));
}

// Leaves FZoomed alone, so that ZoomFull and UndoZoom can set the flag to what fits the range they
// bring back.
void TChartView::ApplyExtent(const QRectF& extent) {
    if (QValueAxis* x = XAxis()) SetAxisRange(*x, extent.left(), extent.right(), FXLabels);
    if (QValueAxis* y = YAxis()) SetAxisRange(*y, extent.top(), extent.bottom(), FYLabels);
}

void TChartView::SetLogicalExtent(const QRectF& extent) {
    ApplyExtent(extent);
    FZoomed = true;
}

void TChartView::SetXRange(double min, double max) {
    if (QValueAxis* x = XAxis()) SetAxisRange(*x, min, max, FXLabels);
    FZoomed = true;
}

// While the chart is zoomed the new extent is only remembered, and the user's view stays put until
// ZoomFull applies it.
void TChartView::SetFullExtent(const QRectF& extent) {
    FFullExtent = extent;
    if (!FZoomed) ApplyExtent(extent);
}

void TChartView::ZoomFull() {
    FHistory.clear();
    FZoomed = false;
    ApplyExtent(FFullExtent);
    emit XRangeChanged(FFullExtent.left(), FFullExtent.right());
}

void TChartView::UndoZoom() {
    if (FHistory.empty()) {
        ZoomFull();
        return;
    }
    // The step holds the range and the flag from before the zoom. Undoing the first zoom of an
    // unzoomed chart therefore makes it follow SetFullExtent again, which SetLogicalExtent would
    // prevent by setting FZoomed.
    const TZoomStep step = FHistory.back();
    FHistory.pop_back();
    ApplyExtent(step.Extent);
    FZoomed = step.Zoomed;
    emit XRangeChanged(step.Extent.left(), step.Extent.right());
}

// Adds an entry without replacing an earlier one for the same series, so new hints need
// ClearPointHints first. The pointer is kept and used at later mouse moves, so the series must
// exist until the hints are cleared.
void TChartView::SetPointHints(QXYSeries* series, const QStringList& hints) {
    FHinted.push_back({series, hints});
}

void TChartView::ClearPointHints() {
    FHinted.clear();
    FShownHint.clear();
}

// The plot area is given in the chart's own coordinates and goes through the scene to the view.
// The last mapping rounds to whole pixels.
QRectF TChartView::PlotPixels() const {
    const QRectF area = chart()->plotArea();
    return QRectF(mapFromScene(chart()->mapToScene(area.topLeft())).toPointF(),
                  mapFromScene(chart()->mapToScene(area.bottomRight())).toPointF());
}

QPointF TChartView::PixelToValue(QPointF pixel) const {
    const QRectF plot = PlotPixels();
    const QRectF extent = LogicalExtent();
    if (plot.width() <= 0 || plot.height() <= 0) return {};
    // Pixels grow downwards and values upwards, so y is counted from the highest value. With a
    // plot 100 pixels high and y from 0 to 50, a pixel 20 below the top gives 50 - 20 / 100 * 50 =
    // 40.
    return {extent.left() + (pixel.x() - plot.left()) / plot.width() * extent.width(),
            extent.bottom() - (pixel.y() - plot.top()) / plot.height() * extent.height()};
}

QPointF TChartView::ValueToPixel(QPointF value) const {
    const QRectF plot = PlotPixels();
    const QRectF extent = LogicalExtent();
    if (extent.width() <= 0 || extent.height() <= 0) return {};
    return {plot.left() + (value.x() - extent.left()) / extent.width() * plot.width(),
            plot.top() + (extent.bottom() - value.y()) / extent.height() * plot.height()};
}

std::optional<TPointHit> TChartView::PointNear(QPointF pixel) const {
    for (const THintedSeries& hinted : FHinted) {
        double best = FOptions.HintRadius;
        int bestIndex = -1;
        const QList<QPointF> points = hinted.Series->points();
        for (int i = 0; i < points.size(); ++i) {
            const QPointF d = ValueToPixel(points[i]) - pixel;
            const double distance = std::hypot(d.x(), d.y());
            // Since best starts at the radius, a point exactly that far away still counts. Of
            // equally near points the later one wins.
            if (distance <= best) {
                best = distance;
                bestIndex = i;
            }
        }
        if (bestIndex >= 0) return TPointHit{hinted.Series, bestIndex};
    }
    return std::nullopt;
}

QString TChartView::HintOf(const TPointHit& hit) const {
    for (const THintedSeries& hinted : FHinted)
        if (hinted.Series == hit.Series && hit.Index >= 0 && hit.Index < hinted.Hints.size())
            return hinted.Hints[hit.Index];
    return {};
}

void TChartView::ShowHintAt(QPointF pixel) {
    if (FHinted.empty()) return;
    const std::optional<TPointHit> hit = PointNear(pixel);
    const QString hint = hit ? HintOf(*hit) : QString();
    // Mouse moves come in quick succession, so the tooltip is touched only when the text changes.
    if (hint == FShownHint) return;
    FShownHint = hint;
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(mapToGlobal(pixel.toPoint()), hint, this);
}

void TChartView::ZoomToPixels(const QRectF& pixels) {
    const QRectF area = pixels.normalized().intersected(PlotPixels());
    // A plain click or a tiny drag is no zoom and must not add a step to the history. The height
    // counts only when y is zoomed too.
    if (area.width() < 2 || (FOptions.ZoomY && area.height() < 2)) return;
    const QPointF a = PixelToValue(area.topLeft());
    const QPointF b = PixelToValue(area.bottomRight());
    QRectF extent = LogicalExtent();
    FHistory.push_back({extent, FZoomed});
    extent.setLeft(a.x());
    extent.setRight(b.x());
    if (FOptions.ZoomY) {
        // The lower right pixel has the smaller y value, which belongs in top().
        extent.setTop(b.y());
        extent.setBottom(a.y());
    }
    SetLogicalExtent(extent);
    emit XRangeChanged(extent.left(), extent.right());
}

// The delta is the whole way since the press and is applied to the range of that moment, so
// successive moves do not add up. Dragging right shows smaller x values and dragging down larger y
// values. A pan adds no step to the zoom history.
void TChartView::PanBy(QPointF pixelDelta) {
    const QRectF plot = PlotPixels();
    if (plot.width() <= 0 || plot.height() <= 0) return;
    double dx = -pixelDelta.x() / plot.width() * FPressExtent.width();
    double dy = pixelDelta.y() / plot.height() * FPressExtent.height();
    if (FOptions.LimitPanToExtent) {
        dx = LimitShift(dx, FPressExtent.left(), FPressExtent.right(), FFullExtent.left(),
                        FFullExtent.right());
        dy = LimitShift(dy, FPressExtent.top(), FPressExtent.bottom(), FFullExtent.top(),
                        FFullExtent.bottom());
    }
    const QRectF extent = FPressExtent.translated(dx, dy);
    SetLogicalExtent(extent);
    emit XRangeChanged(extent.left(), extent.right());
}

void TChartView::SetMeasuring(bool measuring) {
    FMeasuring = measuring;
    if (!measuring) ClearMeasurement();
}

void TChartView::SetMeasureMode(int mode) {
    FMeasureMode = mode;
    ClearMeasurement();
}

// Dragging ends together with the measurement, because MeasureTo needs one to write to. The
// label's text is kept.
void TChartView::ClearMeasurement() {
    FMeasureDragging = false;
    FMeasurement.reset();
    viewport()->update();
}

void TChartView::SetMeasureLabel(const QString& text) {
    FMeasureLabel = text;
    viewport()->update();
}

void TChartView::MeasureTo(QPointF pixel) {
    // A pointer that leaves the plot during the drag measures up to the plot's edge.
    const QRectF plot = PlotPixels();
    const QPointF inside(std::max(plot.left(), std::min(pixel.x(), plot.right())),
                         std::max(plot.top(), std::min(pixel.y(), plot.bottom())));
    FMeasurement->End = PixelToValue(inside);
    viewport()->update();
    emit MeasureChanged(FMeasurement->Start, FMeasurement->End);
}

void TChartView::mousePressEvent(QMouseEvent* event) {
    FPressPixel = event->position();
    FPressExtent = LogicalExtent();
    const bool left = event->button() == Qt::LeftButton;
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (left && FMeasuring && !control) {
        // Only a drag that starts inside the plot area measures.
        if (PlotPixels().contains(FPressPixel)) {
            FMeasureDragging = true;
            const QPointF start = PixelToValue(FPressPixel);
            FMeasurement = TMeasurement{start, start};
            viewport()->update();
        }
    } else if (left && control == FMeasuring) {  // Ctrl zooms only while measuring
        FZooming = true;
        FRubberBand->setGeometry(QRect(FPressPixel.toPoint(), QSize()));
        FRubberBand->show();
    }
    event->accept();
}

void TChartView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pixel = event->position();
    if (FZooming) FRubberBand->setGeometry(QRectF(FPressPixel, pixel).normalized().toRect());
    if ((event->buttons() & Qt::RightButton) && !FPanning) {
        const QPointF d = pixel - FPressPixel;
        // Once the radius is reached the pan lasts until the button is released, even if the mouse
        // returns to the start.
        FPanning = std::hypot(d.x(), d.y()) >= FOptions.PanMinDragRadius;
    }
    if (FPanning) PanBy(pixel - FPressPixel);
    if (FMeasureDragging) MeasureTo(pixel);
    emit PointerMoved(pixel, PixelToValue(pixel), PlotPixels().contains(pixel));
    if (!FZooming && !FPanning && !FMeasureDragging) ShowHintAt(pixel);
    event->accept();
}

void TChartView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && FZooming) {
        FZooming = false;
        FRubberBand->hide();
        // Only the horizontal direction decides. A drag straight up or down goes to ZoomToPixels,
        // which drops it as too narrow.
        if (event->position().x() < FPressPixel.x())
            UndoZoom();
        else
            ZoomToPixels(QRectF(FPressPixel, event->position()));
    }
    if (event->button() == Qt::LeftButton && FMeasureDragging) {
        FMeasureDragging = false;
        MeasureTo(event->position());
    }
    if (event->button() == Qt::RightButton) FPanning = false;
    event->accept();
}

void TChartView::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    if (!FMeasurement) return;
    painter->save();
    // The measurement is laid out in view pixels, like the mouse that made it.
    painter->resetTransform();
    DrawMeasurement(*painter);
    painter->restore();
}

void TChartView::DrawMeasurement(QPainter& painter) const {
    const QRectF plot = PlotPixels();
    painter.setClipRect(plot);
    const QPointF start = ValueToPixel(FMeasurement->Start);
    QPointF end = ValueToPixel(FMeasurement->End);
    // Only the drawing is flattened to the start's height or column; the stored end and the one
    // sent with MeasureChanged keep both coordinates.
    if (FMeasureMode == 1) end.setY(start.y());
    if (FMeasureMode == 2) end.setX(start.x());
    const QColor text = palette().color(QPalette::WindowText);
    painter.setPen(QPen(text, 1, Qt::DotLine));
    for (const QPointF& p : {start, end}) {
        if (FMeasureMode == 0)
            painter.drawLine(QPointF(p.x(), p.y() - ShortGuideHalfHeight),
                             QPointF(p.x(), p.y() + ShortGuideHalfHeight));
        else
            painter.drawLine(QPointF(p.x(), plot.top()), QPointF(p.x(), plot.bottom()));
    }
    painter.setPen(QPen(text, 1));
    painter.drawLine(start, end);
    if (FMeasureLabel.isEmpty()) return;
    // The label lies along the line, turned so that it never reads upside down.
    double angle = std::atan2(end.y() - start.y(), end.x() - start.x()) * 180 / std::numbers::pi;
    // A drag to the upper left, 100 pixels across and 50 up, gives about -153 degrees and is
    // turned to 27. Straight up, -90, becomes 90, the same as straight down.
    if (angle > 90) angle -= 180;
    if (angle <= -90) angle += 180;
    painter.translate((start + end) / 2);
    painter.rotate(angle);
    const QRectF box = QRectF(painter.fontMetrics().boundingRect(FMeasureLabel))
                           .adjusted(-LabelMargin, -LabelMargin, LabelMargin, LabelMargin);
    // The origin now lies at the middle of the line, so the box is centred on it.
    const QRectF placed = box.translated(-box.center());
    painter.setBrush(palette().color(QPalette::ToolTipBase));
    painter.drawRoundedRect(placed, LabelMargin, LabelMargin);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawText(placed, Qt::AlignCenter, FMeasureLabel);
}

void SetAxisRange(QValueAxis& axis, double min, double max, const TAxisLabelSource* source) {
    const std::vector<double> marks =
        source ? source->ValuesInRange(min, max) : std::vector<double>();
    // One mark gives no interval, so with fewer than two the axis spaces its own ticks. Otherwise
    // the first two set the step for the whole axis, which expects evenly spaced marks: 10, 20, 30
    // gives anchor 10 and interval 10.
    if (marks.size() < 2) {
        axis.setTickType(QValueAxis::TicksFixed);
    } else {
        axis.setTickAnchor(marks[0]);
        axis.setTickInterval(marks[1] - marks[0]);
        axis.setTickType(QValueAxis::TicksDynamic);
    }
    axis.setRange(min, max);
}

}  // namespace velinor
