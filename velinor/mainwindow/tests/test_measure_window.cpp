/*
 * Drives the measuring tool of the profile chart with real mouse and key events and checks both
 * ends: the values written in the tool window's grid and the state of the chart. The fixture shows
 * a window with one pattern and keeps two pixels inside the plot; most tests then switch the tool
 * on, drag between these pixels and read the grid back. The tool window lives only from switching
 * on to closing, so it is asked for anew from the main window, and pending deletes must run before
 * its absence can be checked.
 */
#include "velinor/mainwindow/measure_window.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "main_window_fixture.hpp"
#include "velinor/mainwindow/chart_tools.hpp"
#include "velinor/mainwindow/profile_viewer.hpp"

namespace velinor {
namespace {

// The modifier keys go with the press and the release only, because QTest::mouseMove takes none.
// The stop at the midpoint gives the chart a move event on the way, as a real drag does.
void LeftDrag(QWidget* viewport, QPoint from, QPoint to, Qt::KeyboardModifiers keys = {}) {
    QTest::mousePress(viewport, Qt::LeftButton, keys, from);
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, keys, to);
}

// Qt destroys an object given to deleteLater() only when its DeferredDelete event is delivered. A
// test that closes the tool window calls this first, then checks that the window is gone or opens
// a new one.
void FinishDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The example folder's one 2θ pattern on the profile page, shown offscreen.
class MeasureWindow : public testing::TMainWindowFixture {
protected:
    void SetUp() override {
        TMainWindowFixture::SetUp();
        TfrmMain& window = Open({QStringLiteral(EXAMPLES_DIR "/single.sum")});
        window.Action("acPRF")->trigger();
        window.resize(1000, 700);
        window.show();
        // The chart's plot rectangle is read below, so the window has to be on screen and laid out
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Chart = window.ProfileViewer()->MainChart();
        const QRectF plot = Chart->PlotPixels();
        ASSERT_GT(plot.width(), 100);
        // The drag runs from upper right to lower left. With a plot 900 × 500 pixels at (50, 20),
        // From is (680, 170) and To is (230, 420), so the start has the larger x value and the
        // grid has to sort the two ends.
        From = (plot.topLeft() + QPointF(0.7 * plot.width(), 0.3 * plot.height())).toPoint();
        To = (plot.topLeft() + QPointF(0.2 * plot.width(), 0.8 * plot.height())).toPoint();
    }

    // The action is a toggle: a second call while the tool is on would switch it off. The result
    // is null if no window was opened, and it must not be used after the window is closed.
    TfrmMeasure* SwitchOn() {
        Window->Action("acMeasure")->trigger();
        return Window->MeasureWindow();
    }
    // Column 1 holds the values and column 0 the row names. Both readers go through the open tool
    // window, so they may be called only while it exists.
    QString Value(int row) const { return Window->MeasureWindow()->grDistance()->item(row, 1)->text(); }
    QString Label(int row) const { return Window->MeasureWindow()->grDistance()->item(row, 0)->text(); }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {}) const {
        LeftDrag(Chart->viewport(), from, to, keys);
    }

    TChartView* Chart = nullptr;
    QPoint From, To;
};

TEST_F(MeasureWindow, ActionOpensTheToolWindowInItsStartState) {
    ASSERT_EQ(Window->MeasureWindow(), nullptr);
    TfrmMeasure* form = SwitchOn();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Window->Action("acMeasure")->isChecked());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Measurement tool");
    EXPECT_EQ(form->minimumSize(), QSize(250, 290));
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    // The window type is a value of several bits, and Qt::Tool shares bits with Qt::Dialog.
    // Masking and comparing accepts a tool window alone.
    EXPECT_EQ(form->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(form->MeasureMode(), 1);
    EXPECT_EQ(form->lblInfo()->text(), "Zoom with \"Ctrl\"! \"Esc\" for clear.");
    EXPECT_TRUE(form->lblInfo()->font().bold());
    const QStringList labels{"Xmin", "Xmax", "Ymin", "Ymax", "Δ X", "Δ Y", "Δ general"};
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(Label(row), labels[row]);
        EXPECT_TRUE(Value(row).isEmpty());
        EXPECT_FALSE(form->grDistance()->item(row, 1)->flags() & Qt::ItemIsEditable);
    }
    EXPECT_TRUE(Chart->IsMeasuring());
    EXPECT_EQ(Chart->MeasureMode(), 1);
    const auto* button = qobject_cast<QToolButton*>(
        Window->MenuToolBar()->widgetForAction(Window->Action("acMeasure")));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isChecked());
}

TEST_F(MeasureWindow, DragFillsTheGridWithTheChartValuesAtThePixels) {
    TfrmMeasure* form = SwitchOn();
    // Mode 0 measures both directions. The start mode 1 would leave "-" in the Y rows.
    form->rgMeasureMode()->button(0)->click();
    // Converted before the drag, so that the expected values rest on the scale that the drag
    // itself sees.
    const QPointF a = Chart->PixelToValue(From), b = Chart->PixelToValue(To);
    Drag(From, To);
    EXPECT_FALSE(Chart->IsZoomed());
    const double x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
    const double y0 = std::min(a.y(), b.y()), y1 = std::max(a.y(), b.y());
    const auto text = [](double value, std::string_view unit) {
        return QString::fromStdString(fmt::format("{:.6f} {}", value, unit));
    };
    EXPECT_EQ(Value(0), text(x0, "° 2θ"));
    EXPECT_EQ(Value(1), text(x1, "° 2θ"));
    EXPECT_EQ(Value(2), text(y0, "arb. u."));
    EXPECT_EQ(Value(3), text(y1, "arb. u."));
    EXPECT_EQ(Value(4), text(x1 - x0, "° 2θ"));
    EXPECT_EQ(Value(5), text(y1 - y0, "arb. u."));
    // The last row is the length of the diagonal in chart values: differences of 3 and 4 would
    // give 5.000000. It carries no unit, since the two axes have different ones.
    const std::string general = fmt::format("{:.6f}", std::hypot(x1 - x0, y1 - y0));
    EXPECT_EQ(Value(6).toStdString(), general);
    EXPECT_EQ(Chart->MeasureLabel().toStdString(), "Δ general: " + general);
    EXPECT_TRUE(Chart->HasMeasurement());
}

TEST_F(MeasureWindow, UnitsFollowTheModesShown) {
    // The axis modes are chosen before measuring, because the units are written into the grid
    // together with the values.
    Window->Action("xD")->trigger();
    Window->Action("y100")->trigger();
    TfrmMeasure* form = SwitchOn();
    form->rgMeasureMode()->button(0)->click();
    Drag(From, To);
    EXPECT_TRUE(Value(0).endsWith(" Å")) << Value(0).toStdString();
    EXPECT_TRUE(Value(2).endsWith(" %")) << Value(2).toStdString();
}

TEST_F(MeasureWindow, ModeClickClearsTheDrawingAndChangesTheLastRow) {
    TfrmMeasure* form = SwitchOn();
    Drag(From, To);
    EXPECT_EQ(Label(6), "X ratio");
    EXPECT_EQ(Value(2), "-");
    // The first drag leaves a drawing behind, so the click has something to clear. The new name of
    // the last row is checked after the next drag.
    form->rgMeasureMode()->button(2)->click();
    EXPECT_EQ(Chart->MeasureMode(), 2);
    EXPECT_FALSE(Chart->HasMeasurement());
    Drag(From, To);
    EXPECT_EQ(Label(6), "Y ratio");
    EXPECT_EQ(Value(0), "-");
}

TEST_F(MeasureWindow, CtrlDragStillZoomsWhileTheToolIsOn) {
    SwitchOn();
    Drag(From, To);
    // Emptied by hand, so that an empty cell at the end proves that the Ctrl drag wrote nothing.
    Window->MeasureWindow()->ClearDistanceValues();
    // The corners are sorted so that the zooming drag runs from upper left to lower right, unlike
    // From to To.
    const QPoint left(std::min(From.x(), To.x()), std::min(From.y(), To.y()));
    const QPoint right(std::max(From.x(), To.x()), std::max(From.y(), To.y()));
    Drag(left, right, Qt::ControlModifier);
    EXPECT_TRUE(Chart->IsZoomed());
    EXPECT_TRUE(Value(0).isEmpty());
}

TEST_F(MeasureWindow, ClosingTheWindowGivesTheLeftDragBackToZooming) {
    TfrmMeasure* form = SwitchOn();
    Drag(From, To);
    form->close();
    FinishDeletes();
    EXPECT_EQ(Window->MeasureWindow(), nullptr);
    EXPECT_FALSE(Window->Action("acMeasure")->isChecked());
    EXPECT_FALSE(Chart->IsMeasuring());
    EXPECT_FALSE(Chart->HasMeasurement());
    // Attached only after closing, so the count covers the zooming drag and not the measurement
    // made before.
    QSignalSpy measured(Chart, &TChartView::MeasureChanged);
    const QPoint left(std::min(From.x(), To.x()), std::min(From.y(), To.y()));
    Drag(left, left + QPoint(80, 60));
    EXPECT_TRUE(Chart->IsZoomed());
    EXPECT_EQ(measured.count(), 0);
}

TEST_F(MeasureWindow, ActionSwitchedOffClosesTheWindow) {
    SwitchOn();
    Window->Action("acMeasure")->trigger();
    FinishDeletes();
    EXPECT_EQ(Window->MeasureWindow(), nullptr);
    EXPECT_FALSE(Chart->IsMeasuring());
    // Reopened, it starts afresh in the x mode.
    TfrmMeasure* form = SwitchOn();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->MeasureMode(), 1);
}

TEST_F(MeasureWindow, EscClearsOnlyWhileTheToolIsOn) {
    TfrmMeasure* form = SwitchOn();
    Drag(From, To);
    const QString before = Value(0);
    ASSERT_FALSE(before.isEmpty());
    // setChecked() emits toggled() but not triggered(), which the menu uses. The tool goes off
    // while its window stays open, so form can still be used below.
    Window->Action("acMeasure")->setChecked(false);
    QTest::keyRelease(form->grDistance(), Qt::Key_Escape);
    EXPECT_EQ(Value(0), before);
    EXPECT_TRUE(Chart->HasMeasurement());
    Window->Action("acMeasure")->setChecked(true);
    QTest::keyRelease(form->grDistance(), Qt::Key_Escape);
    EXPECT_TRUE(Value(0).isEmpty());
    EXPECT_FALSE(Chart->HasMeasurement());
}

TEST_F(MeasureWindow, WithoutTheWindowTheChartMeasuresNothing) {
    QSignalSpy measured(Chart, &TChartView::MeasureChanged);
    Drag(From, To);
    EXPECT_EQ(measured.count(), 0);
    EXPECT_FALSE(Chart->HasMeasurement());
    EXPECT_EQ(Window->MeasureWindow(), nullptr);
}

TEST_F(MeasureWindow, EnabledOnlyOnTheProfilePage) {
    EXPECT_TRUE(Window->Action("acMeasure")->isEnabled());
    Window->Action("acPhases")->trigger();
    EXPECT_FALSE(Window->Action("acMeasure")->isEnabled());
}

TEST_F(MeasureWindow, PlaceIsKeptForTheNextOpening) {
    // The form is destroyed between the two openings, so its size has to be kept outside it.
    // Without FinishDeletes() the second opening could meet the old form.
    TfrmMeasure* form = SwitchOn();
    form->resize(300, 340);
    form->close();
    FinishDeletes();
    form = SwitchOn();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->size(), QSize(300, 340));
}

}  // namespace
}  // namespace velinor
