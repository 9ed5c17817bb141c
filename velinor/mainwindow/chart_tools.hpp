#pragma once
// A chart view with the tools of Velinor's charts: zoom by dragging a
// rectangle with the left button (a drag towards the left goes one zoom
// back, down to the full view), pan by dragging with the right button, the
// chart position under the mouse as a signal, HTML hints of the points of
// chosen series shown when the mouse rests near one, and a distance tool
// that measures between two points with the left button (zooming then needs
// Ctrl).
#include <QChartView>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QXYSeries>

#include <optional>
#include <vector>

#include "velinor/mainwindow/axis_units.hpp"

class QRubberBand;
class QValueAxis;

namespace velinor {

struct TChartToolOptions {
    bool ZoomY = true;             // false: a zoom keeps the y range
    bool LimitPanToExtent = false;  // pan no further than the full extent
    int PanMinDragRadius = 10;     // pixels before a right-button drag pans
    double HintRadius = 5;         // pixels from a point that show its hint
};

// A point of a hinted series near the mouse.
struct TPointHit {
    QXYSeries* Series = nullptr;
    int Index = -1;
};

class TChartView : public QChartView {
    Q_OBJECT
public:
    explicit TChartView(QChart* chart, QWidget* parent = nullptr);

    void SetOptions(const TChartToolOptions& options) { FOptions = options; }
    // The source of the marks of both axes, or of the x axis only; null: the
    // axes' own marks. It must outlive the view.
    void SetAxisLabelSource(const TAxisLabelSource* source) { FXLabels = FYLabels = source; }
    void SetXAxisLabelSource(const TAxisLabelSource* source) { FXLabels = source; }
    const TChartToolOptions& Options() const { return FOptions; }

    // The axes every tool moves; the chart's first horizontal and vertical ones.
    QValueAxis* XAxis() const;
    QValueAxis* YAxis() const;

    // The ranges of the axes; setting them marks the chart as zoomed.
    QRectF LogicalExtent() const;
    void SetLogicalExtent(const QRectF& extent);
    void SetXRange(double min, double max);
    // The range the data fills; shown when the chart is not zoomed.
    void SetFullExtent(const QRectF& extent);
    QRectF FullExtent() const { return FFullExtent; }
    bool IsZoomed() const { return FZoomed; }
    void ZoomFull();
    // One step back through the zooms; past the first, the full view.
    void UndoZoom();
    int ZoomHistoryCount() const { return static_cast<int>(FHistory.size()); }

    // The points of `series` whose hints (HTML, one per point) are shown;
    // the series searched first wins.
    void SetPointHints(QXYSeries* series, const QStringList& hints);
    void ClearPointHints();
    // The nearest point within the hint radius of a pixel position, looking
    // through the hinted series in order; the first series with one wins.
    std::optional<TPointHit> PointNear(QPointF pixel) const;
    QString HintOf(const TPointHit& hit) const;

    // While measuring, a plain left drag measures and Ctrl + left drag zooms;
    // switching it off clears the measurement.
    void SetMeasuring(bool measuring);
    bool IsMeasuring() const { return FMeasuring; }
    // 0 x and y, 1 x only, 2 y only; a change clears the measurement.
    void SetMeasureMode(int mode);
    int MeasureMode() const { return FMeasureMode; }
    // The last measurement stays drawn after the button is released until
    // it is cleared or another one starts.
    void ClearMeasurement();
    bool HasMeasurement() const { return FMeasurement.has_value(); }
    // The text of the measurement's label.
    void SetMeasureLabel(const QString& text);
    QString MeasureLabel() const { return FMeasureLabel; }

    QPointF PixelToValue(QPointF pixel) const;
    QPointF ValueToPixel(QPointF value) const;
    // The plot area in view pixels.
    QRectF PlotPixels() const;

signals:
    // The mouse at a pixel of the view and the chart position there; `inside`
    // false outside the plot area.
    void PointerMoved(QPointF pixel, QPointF value, bool inside);
    // The x range was changed by a zoom, an undo or a pan of the user.
    void XRangeChanged(double min, double max);
    // The measurement's start and end in chart coordinates, at every move of
    // the drag and at its release.
    void MeasureChanged(QPointF start, QPointF end);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    struct THintedSeries {
        QXYSeries* Series;
        QStringList Hints;
    };
    void ZoomToPixels(const QRectF& pixels);
    void PanBy(QPointF pixelDelta);
    void ApplyExtent(const QRectF& extent);
    void ShowHintAt(QPointF pixel);
    void MeasureTo(QPointF pixel);
    void DrawMeasurement(QPainter& painter) const;

    TChartToolOptions FOptions;
    const TAxisLabelSource* FXLabels = nullptr;
    const TAxisLabelSource* FYLabels = nullptr;
    QRectF FFullExtent;
    bool FZoomed = false;
    struct TZoomStep {
        QRectF Extent;
        bool Zoomed;
    };
    std::vector<TZoomStep> FHistory;
    std::vector<THintedSeries> FHinted;
    QRubberBand* FRubberBand = nullptr;
    QPointF FPressPixel;
    QString FShownHint;
    QRectF FPressExtent;
    bool FZooming = false;
    bool FPanning = false;
    struct TMeasurement {
        QPointF Start, End;  // chart coordinates
    };
    bool FMeasuring = false;
    bool FMeasureDragging = false;
    int FMeasureMode = 0;
    std::optional<TMeasurement> FMeasurement;
    QString FMeasureLabel;
};

// Sets the axis range with its marks at the steps the source chooses for
// it; the marks come first, so the axis never lays out a range with the
// marks of another.
void SetAxisRange(QValueAxis& axis, double min, double max, const TAxisLabelSource* source);

}  // namespace velinor
