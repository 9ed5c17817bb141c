/*
 * Drives a chart view with mouse events and checks what comes back: its logical extent, its
 * signals and its drawn pixels. Tests name positions in chart values; Pixel turns them into
 * viewport pixels, Drag or KeyDrag makes a press, two moves and a release of them, and
 * ExpectExtent compares the range that results. Pixel positions depend on the layout and on the
 * current zoom, so the view must be exposed first and positions must be taken anew after a zoom.
 * The last tests need no view: they check tick placement, scaling for the screen and the
 * conversion of model series to Qt series.
 */
#include "velinor/mainwindow/chart_tools.hpp"
#include "velinor/mainwindow/chart_series.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QChart>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>

#include <memory>

namespace velinor {
namespace {

// sendEvent returns after the widget has handled the event, so a test can check the outcome at
// once. `button` is the one that changed and `buttons` are those still held: a move in a drag
// passes NoButton with the held one, a release passes its button with none held.
void SendMouse(QWidget* widget, QEvent::Type type, QPointF pixel, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, pixel, widget->mapToGlobal(pixel), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Keeps fractional pixel positions, unlike KeyDrag, so the extent after a pan can be compared to
// 1e-6.
void Drag(TChartView& view, QPointF from, QPointF to, Qt::MouseButton button) {
    QWidget* viewport = view.viewport();
    SendMouse(viewport, QEvent::MouseButtonPress, from, button, button);
    SendMouse(viewport, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button);
    SendMouse(viewport, QEvent::MouseMove, to, Qt::NoButton, button);
    SendMouse(viewport, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

// A chart of x 0…100 and y 0…10 with one line, shown offscreen.
class ChartTools : public testing::Test {
protected:
    void SetUp() override {
        auto* chart = new QChart;
        auto* x = new QValueAxis;
        auto* y = new QValueAxis;
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        // The chart takes ownership of the axes and series added to it, so Line is a borrowed
        // pointer and must not be deleted here.
        Line = new QLineSeries;
        Line->append({{0, 0}, {50, 10}, {100, 5}});
        chart->addSeries(Line);
        // Qt attaches an axis only to a series that is already in the chart, so this must follow
        // addSeries.
        Line->attachAxis(x);
        Line->attachAxis(y);
        View = std::make_unique<TChartView>(chart);
        View->resize(500, 400);
        View->show();
        // No axis range is set by hand; the tests count on this call for the 0…100 and 0…10 they
        // start from.
        View->SetFullExtent(Full);
        // Value and pixel conversions need the final layout, so the window must be exposed and
        // pending events handled before a test asks for a position.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(View.get()));
        QApplication::processEvents();
    }

    // Valid for the extent shown at the time of the call: after a zoom the same values lie at
    // other pixels.
    QPointF Pixel(double x, double y) const { return View->ValueToPixel({x, y}); }

    // The y range is a tenth of the x range, so its tolerance is too: 0.5 in x goes with 0.05 in
    // y. In a logical extent top() is the smallest y and bottom() the largest, the reverse of what
    // the screen shows.
    void ExpectExtent(const QRectF& expected, double tolerance) const {
        const QRectF e = View->LogicalExtent();
        EXPECT_NEAR(e.left(), expected.left(), tolerance);
        EXPECT_NEAR(e.right(), expected.right(), tolerance);
        EXPECT_NEAR(e.top(), expected.top(), tolerance / 10);
        EXPECT_NEAR(e.bottom(), expected.bottom(), tolerance / 10);
    }

    const QRectF Full{QPointF(0, 0), QPointF(100, 10)};
    QLineSeries* Line = nullptr;
    std::unique_ptr<TChartView> View;
};

TEST_F(ChartTools, PixelsAndValuesMapBothWays) {
    const QRectF plot = View->PlotPixels();
    ASSERT_GT(plot.width(), 100);
    // The plot's corners are the ends of the axis ranges.
    EXPECT_NEAR(View->PixelToValue(plot.bottomLeft()).x(), 0, 1e-9);
    // Pixel rows grow downwards, so the top edge of the plot holds the largest y.
    EXPECT_NEAR(View->PixelToValue(plot.topRight()).y(), 10, 1e-9);
    const QPointF value = View->PixelToValue(Pixel(30, 4));
    EXPECT_NEAR(value.x(), 30, 1e-9);
    EXPECT_NEAR(value.y(), 4, 1e-9);
}

TEST_F(ChartTools, RectangleZoomsAndUndoGoesBackToTheFullView) {
    EXPECT_FALSE(View->IsZoomed());
    ExpectExtent(Full, 1e-9);
    // From (20, 8) to (60, 2) the pointer goes right and down, the direction that zooms; the same
    // drag to the left would undo a step instead.
    Drag(*View, Pixel(20, 8), Pixel(60, 2), Qt::LeftButton);
    EXPECT_TRUE(View->IsZoomed());
    // One pixel is about 0.25 in x here; the rectangle's corners give the range.
    ExpectExtent(QRectF(QPointF(20, 2), QPointF(60, 8)), 0.5);
    // Pixel is called again here, so these positions belong to the view already zoomed to 20…60.
    Drag(*View, Pixel(30, 6), Pixel(40, 3), Qt::LeftButton);
    ExpectExtent(QRectF(QPointF(30, 3), QPointF(40, 6)), 0.5);
    EXPECT_EQ(View->ZoomHistoryCount(), 2);
    View->UndoZoom();
    ExpectExtent(QRectF(QPointF(20, 2), QPointF(60, 8)), 0.5);
    // A drag towards the left goes one step back: here to the full view.
    Drag(*View, Pixel(50, 5), Pixel(30, 5), Qt::LeftButton);
    // The tight tolerance asks for the exact full extent, not one worked out from pixels.
    ExpectExtent(Full, 1e-9);
    EXPECT_FALSE(View->IsZoomed());
    // With no step left in the history, undoing must leave the full view as it is.
    View->UndoZoom();
    ExpectExtent(Full, 1e-9);
}

TEST_F(ChartTools, ZoomWithoutYKeepsTheYRange) {
    // The other options keep their defaults.
    View->SetOptions({.ZoomY = false});
    QSignalSpy ranges(View.get(), &TChartView::XRangeChanged);
    Drag(*View, Pixel(20, 8), Pixel(60, 2), Qt::LeftButton);
    ExpectExtent(QRectF(QPointF(20, 0), QPointF(60, 10)), 0.5);
    // One zoom gives one signal, not one for each move of the drag; its first argument is the new
    // left end.
    ASSERT_EQ(ranges.count(), 1);
    EXPECT_NEAR(ranges.at(0).at(0).toDouble(), 20, 0.5);
}

TEST_F(ChartTools, TinyRectangleDoesNotZoom) {
    const QPointF at = Pixel(50, 5);
    // One pixel each way is too small a rectangle to count as a zoom.
    Drag(*View, at, at + QPointF(1, 1), Qt::LeftButton);
    EXPECT_FALSE(View->IsZoomed());
}

TEST_F(ChartTools, RightDragPans) {
    // Measured before the pan. With a plot 400 pixels wide this would be 4, so 40 pixels would
    // shift the view by 10, to 10…110. Nothing stops it at 100 because the limit is not switched
    // on here.
    const double pixelsPerUnit = View->PlotPixels().width() / 100;
    // 40 pixels to the left move the view by 40/pixelsPerUnit towards larger x.
    Drag(*View, Pixel(50, 5), Pixel(50, 5) - QPointF(40, 0), Qt::RightButton);
    const double shift = 40 / pixelsPerUnit;
    ExpectExtent(QRectF(QPointF(shift, 0), QPointF(100 + shift, 10)), 1e-6);
    EXPECT_TRUE(View->IsZoomed());
}

TEST_F(ChartTools, PanStopsAtTheFullExtentWhenLimited) {
    View->SetOptions({.LimitPanToExtent = true});
    // The view spans 50 and has room for 10 towards smaller x. The plot is narrower than 500
    // pixels, so a 300 pixel drag asks for more than 30; the view stops at 0 and keeps its width,
    // giving 0…50.
    View->SetLogicalExtent(QRectF(QPointF(10, 0), QPointF(60, 10)));
    Drag(*View, Pixel(30, 5), Pixel(30, 5) + QPointF(300, 0), Qt::RightButton);
    ExpectExtent(QRectF(QPointF(0, 0), QPointF(50, 10)), 1e-6);
}

TEST_F(ChartTools, ShortRightDragDoesNotPan) {
    Drag(*View, Pixel(50, 5), Pixel(50, 5) + QPointF(6, 6), Qt::RightButton);  // 8.5 < 10 pixels
    ExpectExtent(Full, 1e-9);
}

TEST_F(ChartTools, PointerPositionIsSignalled) {
    QSignalSpy moves(View.get(), &TChartView::PointerMoved);
    SendMouse(View->viewport(), QEvent::MouseMove, Pixel(25, 7.5), Qt::NoButton, Qt::NoButton);
    // (2, 2) lies in the margin outside the plot. The move is still signalled, but with false as
    // its third argument.
    SendMouse(View->viewport(), QEvent::MouseMove, QPointF(2, 2), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(moves.count(), 2);
    const QPointF value = moves.at(0).at(1).toPointF();
    EXPECT_NEAR(value.x(), 25, 1e-6);
    EXPECT_NEAR(value.y(), 7.5, 1e-6);
    EXPECT_TRUE(moves.at(0).at(2).toBool());
    EXPECT_FALSE(moves.at(1).at(2).toBool());
}

TEST_F(ChartTools, NearestHintedPointWithinTheRadius) {
    auto* first = new QScatterSeries;
    first->append({{40, 5}, {42, 5}});
    auto* second = new QScatterSeries;
    second->append({{41, 5}, {80, 2}});
    for (QScatterSeries* s : {first, second}) {
        View->chart()->addSeries(s);
        // The points must share the view's axes, or their pixels would not agree with those that
        // Pixel gives.
        s->attachAxis(View->XAxis());
        s->attachAxis(View->YAxis());
    }
    // Hints go with points by index, so each list has one entry for each point of its series.
    View->SetPointHints(first, {"<b>a</b>", "b"});
    View->SetPointHints(second, {"c", "d"});
    // 41.9 is nearest to 42 of the first series, which is searched first.
    auto hit = View->PointNear(Pixel(41.9, 5));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Series, first);
    EXPECT_EQ(View->HintOf(*hit), "b");
    hit = View->PointNear(Pixel(80, 2) + QPointF(3, 3));  // 4.2 pixels away
    ASSERT_TRUE(hit);
    EXPECT_EQ(View->HintOf(*hit), "d");
    // With the hit at 4.2 pixels above, this places the search radius between 4.2 and 5.7 pixels.
    EXPECT_FALSE(View->PointNear(Pixel(80, 2) + QPointF(4, 4)));  // 5.7 pixels
    // Without hints even the exact position of a point finds nothing: the search covers hinted
    // points, not every point of the chart.
    View->ClearPointHints();
    EXPECT_FALSE(View->PointNear(Pixel(40, 5)));
}

// A left drag through QTest, with the keys held from press to release.
void KeyDrag(TChartView& view, QPoint from, QPoint to, Qt::KeyboardModifiers keys) {
    QWidget* viewport = view.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, keys, from);
    // mouseMove has no parameter for keys, so `keys` goes with the press and the release only.
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, keys, to);
}

// The tolerance leaves room for rounding errors alone, so the expected value must come from the
// same whole pixels that the drag used.
void ExpectNear(QPointF actual, QPointF expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

TEST_F(ChartTools, MeasuringDragSignalsBothPointsInsteadOfZooming) {
    View->SetMeasuring(true);
    QSignalSpy measured(View.get(), &TChartView::MeasureChanged);
    // QTest takes whole pixels. The rounded points are kept so that the expected values below are
    // worked out from the very same positions.
    const QPoint from = Pixel(20, 8).toPoint(), to = Pixel(60, 2).toPoint();
    KeyDrag(*View, from, to, Qt::NoModifier);
    EXPECT_FALSE(View->IsZoomed());
    ExpectExtent(Full, 1e-9);
    // Two moves and the release.
    ASSERT_EQ(measured.count(), 3);
    const QList<QVariant> last = measured.last();
    ExpectNear(last.at(0).toPointF(), View->PixelToValue(from));
    ExpectNear(last.at(1).toPointF(), View->PixelToValue(to));
    // The first signal comes from the first move, which is halfway, so its end point is the middle
    // of the drag.
    ExpectNear(measured.at(0).at(1).toPointF(), View->PixelToValue((from + to) / 2));
    EXPECT_TRUE(View->HasMeasurement());
}

TEST_F(ChartTools, CtrlDragZoomsOnlyWhileMeasuring) {
    // Created before both drags, so the count of 0 at the end covers them both.
    QSignalSpy measured(View.get(), &TChartView::MeasureChanged);
    KeyDrag(*View, Pixel(20, 8).toPoint(), Pixel(60, 2).toPoint(), Qt::ControlModifier);
    // Outside measuring mode a left drag with Ctrl does nothing; the key has a meaning only once
    // measuring has taken over the plain drag.
    EXPECT_FALSE(View->IsZoomed());
    View->SetMeasuring(true);
    KeyDrag(*View, Pixel(20, 8).toPoint(), Pixel(60, 2).toPoint(), Qt::ControlModifier);
    ExpectExtent(QRectF(QPointF(20, 2), QPointF(60, 8)), 0.5);
    EXPECT_EQ(measured.count(), 0);
    EXPECT_FALSE(View->HasMeasurement());
}

TEST_F(ChartTools, SwitchingMeasuringOffGivesTheLeftDragBackToZooming) {
    View->SetMeasuring(true);
    KeyDrag(*View, Pixel(20, 8).toPoint(), Pixel(60, 2).toPoint(), Qt::NoModifier);
    View->SetMeasuring(false);
    EXPECT_FALSE(View->HasMeasurement());
    // Created after the switch, so that the signals of the first drag are not counted.
    QSignalSpy measured(View.get(), &TChartView::MeasureChanged);
    KeyDrag(*View, Pixel(20, 8).toPoint(), Pixel(60, 2).toPoint(), Qt::NoModifier);
    ExpectExtent(QRectF(QPointF(20, 2), QPointF(60, 8)), 0.5);
    EXPECT_EQ(measured.count(), 0);
}

TEST_F(ChartTools, ModeChangeAndClearRemoveTheMeasurement) {
    View->SetMeasuring(true);
    KeyDrag(*View, Pixel(20, 8).toPoint(), Pixel(60, 2).toPoint(), Qt::NoModifier);
    View->SetMeasureMode(2);
    EXPECT_EQ(View->MeasureMode(), 2);
    EXPECT_FALSE(View->HasMeasurement());
    // A second measurement is needed here, since the mode change has already removed the first.
    KeyDrag(*View, Pixel(20, 8).toPoint(), Pixel(60, 2).toPoint(), Qt::NoModifier);
    EXPECT_TRUE(View->HasMeasurement());
    View->ClearMeasurement();
    EXPECT_FALSE(View->HasMeasurement());
}

TEST_F(ChartTools, MeasurementStartsInsideThePlotAndEndsAtItsEdge) {
    View->SetMeasuring(true);
    QSignalSpy measured(View.get(), &TChartView::MeasureChanged);
    const QRectF plot = View->PlotPixels();
    // The press lands in the margin outside the plot, so the whole drag is ignored although it
    // ends inside.
    KeyDrag(*View, QPoint(2, 2), Pixel(50, 5).toPoint(), Qt::NoModifier);
    EXPECT_EQ(measured.count(), 0);
    EXPECT_FALSE(View->IsZoomed());
    // Dragged beyond the right edge: the end stays on the edge, at x = 100.
    const QPoint from = Pixel(50, 5).toPoint();
    KeyDrag(*View, from, QPoint(static_cast<int>(plot.right()) + 40, from.y()), Qt::NoModifier);
    ASSERT_FALSE(measured.isEmpty());
    EXPECT_NEAR(measured.last().at(1).toPointF().x(), 100, 1e-9);
}

TEST_F(ChartTools, ClearingDuringADragEndsIt) {
    View->SetMeasuring(true);
    QWidget* viewport = View->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, Pixel(20, 8).toPoint());
    QTest::mouseMove(viewport, Pixel(30, 6).toPoint());
    // Changing the mode in the middle of the drag drops the measurement and the drag with it. The
    // spy follows this call, so it sees just what the remaining move and release cause, which must
    // be nothing.
    View->SetMeasureMode(1);
    QSignalSpy measured(View.get(), &TChartView::MeasureChanged);
    QTest::mouseMove(viewport, Pixel(40, 5).toPoint());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, Pixel(40, 5).toPoint());
    EXPECT_EQ(measured.count(), 0);
    EXPECT_FALSE(View->HasMeasurement());
}

TEST_F(ChartTools, MeasurementIsDrawnWithItsLabel) {
    const QImage before = View->grab().toImage();
    View->SetMeasuring(true);
    KeyDrag(*View, Pixel(20, 8).toPoint(), Pixel(60, 2).toPoint(), Qt::NoModifier);
    const QImage line = View->grab().toImage();
    EXPECT_NE(line, before);
    View->SetMeasureLabel("Δ general: 1.000000");
    const QImage labelled = View->grab().toImage();
    EXPECT_NE(labelled, line);
    View->ClearMeasurement();
    // Equality with the first picture shows that the line and the label are both gone and that
    // nothing else was left changed.
    EXPECT_EQ(View->grab().toImage(), before);
}

TEST(AxisMarks, AxisTicksFollowTheLabelSource) {
    const TAxisLabelSource source;
    QValueAxis axis;
    // The source's worked examples: 0…7 in steps of 1, 0…100 in steps of 20;
    // by hand 13…27 in steps of 2 from 12.
    SetAxisRange(axis, 0, 7, &source);
    EXPECT_EQ(axis.tickType(), QValueAxis::TicksDynamic);
    EXPECT_DOUBLE_EQ(axis.tickAnchor(), 0);
    EXPECT_DOUBLE_EQ(axis.tickInterval(), 1);
    SetAxisRange(axis, 0, 100, &source);
    EXPECT_DOUBLE_EQ(axis.tickInterval(), 20);
    SetAxisRange(axis, 13, 27, &source);
    // The anchor is the multiple of the step at or below the minimum: 12 for 13 with a step of 2,
    // so the marks fall on 14, 16 and so on to 26. The range itself is not widened to the anchor.
    EXPECT_DOUBLE_EQ(axis.tickAnchor(), 12);
    EXPECT_DOUBLE_EQ(axis.tickInterval(), 2);
    EXPECT_DOUBLE_EQ(axis.min(), 13);
    // The same axis had dynamic ticks until now, so this also checks that the type is set back.
    SetAxisRange(axis, 5, 5, &source);  // no marks for an empty range
    EXPECT_EQ(axis.tickType(), QValueAxis::TicksFixed);
}

TEST_F(ChartTools, ViewPlacesMarksFromItsSource) {
    const TAxisLabelSource source;
    View->SetAxisLabelSource(&source);
    // The two ranges are the source's examples, one for each axis: 0…100 has steps of 20 and 0…7
    // steps of 1.
    View->SetLogicalExtent(QRectF(QPointF(0, 0), QPointF(100, 7)));
    EXPECT_DOUBLE_EQ(View->XAxis()->tickInterval(), 20);
    EXPECT_DOUBLE_EQ(View->YAxis()->tickInterval(), 1);
}

TEST(ChartSeries, ScaledForTheScreen) {
    // At 144 pixels per inch pens become 2 wide and marks of 4 become 6; at 96 nothing changes.
    for (const auto& [ppi, pen, marks] : {std::tuple{96.0, 1, 4.0}, std::tuple{144.0, 2, 6.0}}) {
        QLineSeries series;
        series.setPen(QPen(Qt::black, 1));
        series.setMarkerSize(4);
        // 144 / 96 = 1.5, so a mark of 4 becomes 6 and a pen of 1 becomes 1.5, rounded to 2
        // because widths are whole here.
        ScaleSeriesForDPI(series, TScreenScale{ppi});
        EXPECT_EQ(series.pen().width(), pen) << ppi;
        EXPECT_DOUBLE_EQ(series.markerSize(), marks) << ppi;
        QChart chart;
        auto* axis = new QValueAxis;
        chart.addAxis(axis, Qt::AlignBottom);
        ScaleChartForDPI(chart, TScreenScale{ppi});
        EXPECT_EQ(axis->linePen().width(), pen) << ppi;
    }
}

TEST(ChartSeries, ModelSeriesAsQtSeries) {
    TChartSeries model = NamedSeries("d_Braggs0");
    model.Title = "Fe<sub>3</sub>O4";
    model.Pointer = TPointerStyle::VerticalBar;
    model.Colour = TColor{0, 128, 0};
    model.Add(1, 2, "<b>first</b>");
    model.Add(3, 4);
    // The series is never added to a chart, so the test owns it and deletes it below.
    QXYSeries* series = CreateQtSeries(model, {});
    EXPECT_EQ(series->objectName(), "d_Braggs0");
    EXPECT_EQ(series->name(), "Fe&lt;sub&gt;3&lt;/sub&gt;O4");  // shown as written
    EXPECT_EQ(series->color(), QColor(0, 128, 0));
    // Marks: the mark at each point, no line between them.
    EXPECT_TRUE(series->pointsVisible());
    EXPECT_EQ(series->pen().style(), Qt::NoPen);
    FillQtSeries(*series, model, 0, 10, 1);  // hinted: every point, not thinned
    EXPECT_EQ(series->count(), 2);
    // A point added without a hint still gets an empty entry, which keeps the hints in step with
    // the point indices.
    EXPECT_EQ(SeriesHints(model), (QStringList{"<b>first</b>", ""}));
    delete series;
    TChartSeries curve = NamedSeries("sCalc");
    // The y values run 0 to 9 over and over, so each of the ten columns holds about 100 points
    // with the same spread, far more than the four that may remain.
    for (int i = 0; i < 1000; ++i) curve.Add(i, i % 10);
    QXYSeries* line = CreateQtSeries(curve, {});
    FillQtSeries(*line, curve, 0, 999, 10);  // ten columns: at most four points each
    EXPECT_LE(line->count(), 40);
    EXPECT_NE(qobject_cast<QLineSeries*>(line), nullptr);
    EXPECT_FALSE(line->pointsVisible());
    EXPECT_NE(line->pen().style(), Qt::NoPen);
    delete line;
}

}  // namespace
}  // namespace velinor
