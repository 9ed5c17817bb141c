/*
 * Drives a TProfileViewer as a user would and checks what its charts, captions and buttons then
 * hold. In the usual path the fixture reads a refinement with ReadTVK, shows and exposes the
 * window, and hands refinement and files to PrintInfoPRF. The tests then trigger axis actions,
 * click pattern buttons or send mouse moves, and compare series, axis ranges and read-outs with
 * values worked out by hand from the data files. Tests of missing files or patterns call
 * PrintInfoPRF directly. The last tests grab the window as an image and compare pixels, which
 * needs the layout to be finished first.
 */
#include "velinor/mainwindow/profile_viewer.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolBar>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "velinor/mainwindow/chart_series.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/read_driver.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

// The build must define both folder macros. The second folder serves only the test that is skipped
// without real data.
const std::filesystem::path Data = MODEL_DATA_DIR;
const std::filesystem::path Real = REAL_DATA_DIR;

// Gives the names in the order of the chart's series list. The tests pick series by their index in
// that list and cast them, so a comparison of these names also proves that the indices they use
// are right.
QStringList SeriesNames(const TChartView* view) {
    QStringList names;
    for (const QAbstractSeries* series : view->chart()->series()) names << series->objectName();
    return names;
}

// The names come from the tool bar's actions in the order they stand there, so the result shows
// both which buttons exist and how they are arranged.
QStringList ButtonNames(const TProfileViewer& viewer) {
    QStringList names;
    for (const QAction* action : viewer.findChild<QToolBar*>("tBarPRF")->actions())
        names << action->objectName();
    return names;
}

// The pixel is in the viewport's coordinates, as ValueToPixel gives it, and the event goes to the
// viewport because a scroll-area view receives its mouse events there. sendEvent returns after the
// event has been handled, so a caption can be read on the next line.
void MoveMouse(TChartView* view, QPointF pixel) {
    QMouseEvent event(QEvent::MouseMove, pixel, view->viewport()->mapToGlobal(pixel),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
}

class ProfileViewer : public ::testing::Test {
protected:
    void Show(const std::string& folder, const std::string& base, bool pageActive = true) {
        ShowFiles({Data / folder, base}, pageActive);
    }

    // Reads the refinement, then shows it in a window of fixed size. The fatal ASSERT checks need
    // a function that returns void, and they leave this function only, not the test that called
    // it.
    void ShowFiles(const TRefinementFiles& files, bool pageActive = true) {
        const std::string folder = files.WorkingDir.string();
        // Kept in the fixture so that a test can pass the same files to PrintInfoPRF again after
        // changing the refinement.
        Files = files;
        TUserMessages messages;
        ReadTVK(Refinement, Files, messages, {});
        ASSERT_GT(Refinement.PatternsCount(), 0) << folder;
        Viewer->resize(900, 640);
        Viewer->show();
        // Conversions between values and pixels depend on a laid-out chart, so the window has to
        // be on screen before the profile is drawn and measured.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Viewer.get()));
        Viewer->PrintInfoPRF(Refinement, Files, pageActive);
        // Lets the layout and paint events that the new profile has queued run before a test looks
        // at the charts.
        QApplication::processEvents();
    }

    // The chart's object name goes into the failure text because several tests call this for one
    // chart after another.
    void ExpectXRange(const TChartView* view, double min, double max, double tolerance = 1e-4) {
        EXPECT_NEAR(view->XAxis()->min(), min, tolerance) << view->objectName().toStdString();
        EXPECT_NEAR(view->XAxis()->max(), max, tolerance) << view->objectName().toStdString();
    }

    void Choose(QAction* action) { action->trigger(); }

    // Declared before Viewer, which is constructed from it: members are built in this order and
    // destroyed in reverse, so the label source exists for the viewer's whole life.
    TAxisLabelSource Labels;
    std::unique_ptr<TProfileViewer> Viewer = std::make_unique<TProfileViewer>(Labels);
    TRefinement Refinement;
    TRefinementFiles Files;
};

// old-layout/single.prf: x 14 … 36 by 2 with the file's zero −0.0241, so drawn
// at 14.0241 … 36.0241; 14.0241 lies in the excluded region 0 … 15; four
// reflections; λ 1.54056 in the control file.
TEST_F(ProfileViewer, SeriesOfTheSingleFixture) {
    Show("old-layout", "single");
    EXPECT_EQ(SeriesNames(Viewer->MainChart()), (QStringList{"sCalc", "sData", "sExclude"}));
    EXPECT_EQ(SeriesNames(Viewer->BraggChart()), (QStringList{"sBraggHL", "d_Braggs0"}));
    EXPECT_EQ(SeriesNames(Viewer->BackgroundChart()), (QStringList{"sBGR"}));
    EXPECT_EQ(SeriesNames(Viewer->DifferenceChart()), (QStringList{"sObsCalc"}));
    const auto* data = static_cast<const QXYSeries*>(Viewer->MainChart()->chart()->series()[1]);
    // The file has (36 − 14)/2 + 1 = 12 points. The first, at 14.0241, is in the excluded region,
    // which leaves 11 for the observed curve.
    EXPECT_EQ(data->count(), 11);
    EXPECT_EQ(data->name(), "Yobs");
    EXPECT_EQ(Viewer->MainChart()->XAxis()->titleText(), "Angle 2θ (°)");
    EXPECT_EQ(Viewer->MainChart()->YAxis()->titleText(), "Intensity (arb.u.)");
    // The range still begins at the excluded first point, although the observed curve begins at
    // 16.0241.
    ExpectXRange(Viewer->MainChart(), 14.0241, 36.0241);
    for (const TChartView* small : {Viewer->BraggChart(), Viewer->BackgroundChart(), Viewer->DifferenceChart()})
        ExpectXRange(small, 14.0241, 36.0241);
    // The background is 80 everywhere: 0.9·80 … 1.1·80.
    EXPECT_NEAR(Viewer->BackgroundChart()->YAxis()->min(), 72, 1e-9);
    EXPECT_NEAR(Viewer->BackgroundChart()->YAxis()->max(), 88, 1e-9);
    EXPECT_EQ(ButtonNames(*Viewer), QStringList{"tbPat1"});
    EXPECT_TRUE(Viewer->PatternButton(0)->isChecked());
    EXPECT_EQ(Viewer->PatternButton(0)->text(), "Pattern #1");
}

TEST_F(ProfileViewer, ReflectionMarksCarryHints) {
    Show("old-layout", "single");
    TChartView* bragg = Viewer->BraggChart();
    const auto* marks = static_cast<QXYSeries*>(bragg->chart()->series()[1]);
    ASSERT_EQ(marks->count(), 4);
    // The first reflection of the file, 22.0189 + 0.0241.
    EXPECT_NEAR(marks->at(0).x(), 22.043, 1e-9);
    // The search works in pixels, so the mark's value is converted first. The result may be empty
    // and is checked before it is dereferenced.
    const auto hit = bragg->PointNear(bragg->ValueToPixel(marks->at(0)));
    ASSERT_TRUE(hit);
    EXPECT_TRUE(bragg->HintOf(*hit).contains("<i>Reflection:</i> <b>0 0 1</b>"))
        << bragg->HintOf(*hit).toStdString();
    // The mouse on the mark shows the highlight there and the read-out.
    MoveMouse(bragg, bragg->ValueToPixel(marks->at(0)));
    // The highlight is the first series of the strip and holds one point, which moves to the mark
    // under the mouse.
    const auto* highlight = static_cast<QXYSeries*>(bragg->chart()->series()[0]);
    EXPECT_TRUE(highlight->isVisible());
    ASSERT_EQ(highlight->count(), 1);
    EXPECT_NEAR(highlight->at(0).x(), 22.043, 1e-9);
    EXPECT_TRUE(Viewer->CoordinateCaption().endsWith(" Bragg reflections"));
}

TEST_F(ProfileViewer, UnitSwitchConvertsTheRange) {
    Show("old-layout", "single");
    // d = λ/(2 sin θ) of 36.0241 and 14.0241, smallest first.
    Choose(Viewer->XAxisAction(xasD));
    // The bounds change places: the largest angle gives the smallest d. For 36.0241, θ is
    // 18.01205° and 1.54056 / (2 · 0.30921) is about 2.4911.
    ExpectXRange(Viewer->MainChart(), 2.491066, 6.309732, 1e-5);
    ExpectXRange(Viewer->BraggChart(), 2.491066, 6.309732, 1e-5);
    EXPECT_EQ(Viewer->MainChart()->XAxis()->titleText(), "d (Å)");
    EXPECT_EQ(Viewer->findChild<QToolButton*>("tbxAxis")->text(), "x -> d (Å)");
    const TPointList& d = Viewer->ProfileChart().sData.Points;
    // In the file's order the d values would fall, since d shrinks as the angle grows. The points
    // must therefore have been put in ascending order.
    EXPECT_TRUE(std::is_sorted(d.begin(), d.end(),
                               [](const TChartPoint& a, const TChartPoint& b) { return a.X < b.X; }));
    // Q = 2π/d of the same bounds.
    Choose(Viewer->XAxisAction(xasQ));
    // The bounds change places once more: 2π / 6.309732 = 0.995792 comes from the largest d and is
    // now the minimum.
    ExpectXRange(Viewer->MainChart(), 0.995792, 2.522285, 1e-5);
    Choose(Viewer->XAxisAction(xasT));
    // After two conversions the angles must be those of the file again, so the tolerance is
    // tighter than the default.
    ExpectXRange(Viewer->MainChart(), 14.0241, 36.0241, 1e-6);
    EXPECT_EQ(Viewer->MainChart()->XAxis()->titleText(), "Angle 2θ (°)");
}

TEST_F(ProfileViewer, IntensityScaleSwitch) {
    Show("old-layout", "single");
    // Attached after the profile is shown, so the count covers the switch of the scale alone.
    QSignalSpy changed(Viewer.get(), &TProfileViewer::AxisModeChanged);
    Choose(Viewer->YAxisAction(yasR));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Viewer->MainChart()->YAxis()->titleText(), "Relative (%)");
    // Observed maximum 1046.4 outside the excluded region: 873 is 83.4289 %.
    const TPointList& data = Viewer->ProfileChart().sData.Points;
    // With the excluded 14.0241 left out, index 0 is 16.0241 and index 8 is 32.0241. Its 873
    // becomes 873 / 1046.4 · 100.
    EXPECT_NEAR(data[8].Y, 83.428899, 1e-6);
    EXPECT_NEAR(std::max_element(data.begin(), data.end(),
                                 [](const TChartPoint& a, const TChartPoint& b) { return a.Y < b.Y; })->Y,
                100, 1e-9);
    Choose(Viewer->YAxisAction(yasO));
    // Switching back must give the file's own intensity again, not a value scaled twice.
    EXPECT_NEAR(Viewer->ProfileChart().sData.Points[8].Y, 873, 1e-9);
}

// tof/bank.prf: times 12000 … 19500 by 500 with the zero −3.512, drawn at
// 12003.512 … 19503.512 (the last in the excluded 19500 … 21000); Dtt1 7456.12.
TEST_F(ProfileViewer, TimeOfFlightBank) {
    Show("tof", "bank");
    EXPECT_EQ(SeriesNames(Viewer->MainChart()), (QStringList{"sCalc", "sData", "sExclude"}));
    EXPECT_EQ(SeriesNames(Viewer->BraggChart()), (QStringList{"sBraggHL", "d_Braggs0"}));
    EXPECT_EQ(Viewer->MainChart()->XAxis()->titleText(), "TOF (μs)");
    ExpectXRange(Viewer->MainChart(), 12003.512, 19503.512);
    // Q = 2π·Dtt1/t, rebuilt ascending.
    Choose(Viewer->XAxisAction(xasQ));
    // The longest time gives the smallest Q: 2π · 7456.12 / 19503.512 = 2.402038. The excluded
    // last point still sets this bound.
    ExpectXRange(Viewer->MainChart(), 2.402038, 3.902873, 1e-5);
    const TPointList& q = Viewer->ProfileChart().sCalc.Points;
    ASSERT_FALSE(q.empty());
    // Q falls as the time rises, so a curve left in the file's order would run backwards.
    EXPECT_LT(q.front().X, q.back().X);
    // d = t/Dtt1; the reflection 211 at 12646.28 + 3.512 gives d 1.6966, a = 4.1569/√6.
    Choose(Viewer->XAxisAction(xasD));
    ExpectXRange(Viewer->MainChart(), 1.609887, 2.615772, 1e-5);
    // The two sides are 1.6966 from the time and 1.6971 from the cell, about 0.0005 apart, hence
    // the tolerance of 0.001.
    EXPECT_NEAR(Viewer->ProfileChart().sBragg.Points[0].X, 4.1569 / std::sqrt(6.0), 1e-3);
}

TEST_F(ProfileViewer, ZoomAndUndoMoveAllCharts) {
    Show("old-layout", "single");
    TChartView* main = Viewer->MainChart();
    // The rectangle's top is the smaller intensity, so this zooms to x 20 … 30 and y 0 … 500.
    main->SetLogicalExtent(QRectF(QPointF(20, 0), QPointF(30, 500)));
    // The test emits the signal itself after setting the extent; it carries the new range to the
    // strips under the main chart.
    emit main->XRangeChanged(20, 30);
    ExpectXRange(Viewer->DifferenceChart(), 20, 30);
    // Nothing is emitted by hand here: undoing the zoom has to bring the strips back by itself.
    main->UndoZoom();
    EXPECT_FALSE(main->IsZoomed());
    ExpectXRange(main, 14.0241, 36.0241);
    ExpectXRange(Viewer->BraggChart(), 14.0241, 36.0241);
    // A zoomed range stays when the file is read again for another y mode.
    main->SetLogicalExtent(QRectF(QPointF(20, 0), QPointF(30, 500)));
    Choose(Viewer->YAxisAction(yasSqR));
    ExpectXRange(main, 20, 30);
    // The y range of the zoom is converted with the data: its upper bound 500 becomes √500, about
    // 22.36, in the square-root scale.
    EXPECT_NEAR(main->YAxis()->max(), std::sqrt(500.0), 1e-9);
}

TEST_F(ProfileViewer, CoordinateReadOut) {
    Show("old-layout", "single");
    QSignalSpy texts(Viewer.get(), &TProfileViewer::CoordinateTextChanged);
    TChartView* main = Viewer->MainChart();
    MoveMouse(main, main->ValueToPixel({30, 500}));
    ASSERT_EQ(texts.count(), 1);
    const QString text = texts.at(0).at(0).toString();
    EXPECT_TRUE(text.startsWith("x = 3")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(" arb. u.")) << text.toStdString();
    // This corner pixel lies outside the plot area, where there is no value to read, so dashes
    // replace the coordinates.
    MoveMouse(main, QPointF(1, 1));
    EXPECT_EQ(Viewer->CoordinateCaption(), "x = - y = -");
}

// The difference read-out over chDiff, (y − the mean difference in the
// series' tag) / the largest observed intensity · 100, takes that maximum
// from the curve drawn after every redraw: another y mode, another file.
// The maxima are the files' largest Yobs outside the excluded regions:
// single.prf 1046.4 at 22°, bank.prf 601.4 at 15500 μs.
TEST_F(ProfileViewer, TheDifferenceReadOutTakesTheMaximumOfTheCurveDrawn) {
    // The steps build on each other and their order matters: a step without a folder keeps the
    // file shown before it, and bank.prf is first shown while the viewer still stands in the
    // square-root mode.
    const struct {
        const char* Shown;
        const char* Folder;  // shown anew when given
        const char* Base;
        TYaxisState Mode;
        double Maximum;
    } steps[] = {
        {"single.prf as read", "old-layout", "single", yasO, 1046.4},
        {"relative", nullptr, nullptr, yasR, 100},
        {"square root", nullptr, nullptr, yasSqR, std::sqrt(1046.4)},
        {"bank.prf in the square root", "tof", "bank", yasSqR, std::sqrt(601.4)},
        {"bank.prf as read", nullptr, nullptr, yasO, 601.4},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Shown);
        if (step.Folder) Show(step.Folder, step.Base);
        Choose(Viewer->YAxisAction(step.Mode));
        TChartView* difference = Viewer->DifferenceChart();
        const QRectF plot = difference->PlotPixels();
        // The pixel lies away from the middle of the strip. Where y equals the mean difference the
        // read-out would be 0 % for every maximum and would prove nothing.
        const QPointF pixel(plot.center().x(), plot.top() + plot.height() / 5);
        MoveMouse(difference, pixel);
        const double y = difference->PixelToValue(pixel).y();
        // The expected percentage is worked out from the step's own maximum. A deviation of 52.32
        // in single.prf gives 52.32 / 1046.4 = 5 %; with a stale maximum of 100 it would read
        // 52.32 %.
        const double percent = (y - Viewer->ProfileChart().sObsCalc.Tag) / step.Maximum * 100;
        const QString caption = Viewer->CoordinateCaption();
        EXPECT_TRUE(caption.endsWith(QString(" Yobs - Ycalc: %1%").arg(percent, 0, 'f', 2))) << caption.toStdString();
    }
}

TEST_F(ProfileViewer, EnergyPatternsHaveNoQOrD) {
    Show("old-layout", "single");
    // Q is chosen first, so the viewer is in a unit that the energy pattern does not offer and has
    // to leave it.
    Choose(Viewer->XAxisAction(xasQ));
    Refinement.GetPattern(0).Uni = UnitEnergy;
    // The unit was changed in the refinement alone; the viewer takes it up when the pattern is
    // printed again.
    Viewer->PrintInfoPRF(Refinement, Files, true);
    EXPECT_FALSE(Viewer->XAxisAction(xasQ)->isEnabled());
    EXPECT_FALSE(Viewer->XAxisAction(xasD)->isEnabled());
    EXPECT_EQ(Viewer->MainChart()->XAxis()->titleText(), "Energy (keV)");
    EXPECT_NEAR(Viewer->ProfileChart().sData.Points[0].X, 16.0241, 1e-9);  // the file's keV
}

TEST_F(ProfileViewer, MissingProfileFileIsReported) {
    Files = {std::filesystem::temp_directory_path() / "velinor-no-such-folder", "single"};
    TUserMessages messages;
    // The refinement is read from the real folder while Files names one that does not exist. It
    // therefore has a pattern, and the missing profile is the one thing to report; without
    // patterns PrintInfoPRF throws instead.
    ReadTVK(Refinement, {Data / "old-layout", "single"}, messages, {});
    QSignalSpy status(Viewer.get(), &TProfileViewer::StatusTextChanged);
    Viewer->PrintInfoPRF(Refinement, Files, false);
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status.at(0).at(0).toString().toStdString(), "File single.prf doesn't exist!");
    // The same text stands as the main chart's title, in place of a curve.
    EXPECT_EQ(Viewer->MainChart()->chart()->title().toStdString(), "File single.prf doesn't exist!");
}

TEST_F(ProfileViewer, PatternButtonsOrderAndChoice) {
    TRefinement three;
    three.SetPatternsCount(3);
    Files = {std::filesystem::temp_directory_path(), "velinor-no-such-base"};
    Viewer->PrintInfoPRF(three, Files, true);
    // With the last argument true the buttons run from the last pattern to the first, with false
    // from the first to the last. Comparing the full list also shows that no button of the earlier
    // call is left over.
    EXPECT_EQ(ButtonNames(*Viewer), (QStringList{"tbPat3", "tbPat2", "tbPat1"}));
    EXPECT_TRUE(Viewer->PRFButtonsReversed());
    Viewer->PrintInfoPRF(three, Files, false);
    EXPECT_EQ(ButtonNames(*Viewer), (QStringList{"tbPat1", "tbPat2", "tbPat3"}));
    EXPECT_FALSE(Viewer->PRFButtonsReversed());

    // The base name has no profile file, so each attempt to read one sends a status text. The
    // number of texts thus counts the reads.
    QSignalSpy reads(Viewer.get(), &TProfileViewer::StatusTextChanged);
    Viewer->PatternButton(2)->click();
    // Patterns are counted from 0 here and from 1 in the button names and captions.
    EXPECT_EQ(Viewer->CurrentPattern(), 2);
    EXPECT_EQ(reads.count(), 1);
    Viewer->PatternButton(2)->click();  // already shown: nothing is read
    EXPECT_EQ(reads.count(), 1);
    EXPECT_TRUE(Viewer->PatternButton(2)->isChecked());
    EXPECT_FALSE(Viewer->PatternButton(0)->isChecked());

    TRefinement two;
    two.SetPatternsCount(2);
    Viewer->PrintInfoPRF(two, Files, false);
    // The pattern chosen before, 2, does not exist among two patterns (0 and 1), so the choice
    // falls back to the first.
    EXPECT_EQ(Viewer->CurrentPattern(), 0);
    EXPECT_TRUE(Viewer->PatternButton(0)->isChecked());
}

TEST_F(ProfileViewer, RefinementWithoutPatternsIsAnError) {
    TRefinement none;
    Files = {std::filesystem::temp_directory_path(), "velinor-no-such-base"};
    // Caught by hand because the message is compared as well; ADD_FAILURE covers the case that
    // nothing is thrown.
    try {
        Viewer->PrintInfoPRF(none, Files, true);
        ADD_FAILURE() << "no error";
    } catch (const EVelinorError& error) {
        EXPECT_STREQ(error.what(), " -> Problem when preparing the PRF tab info!");
    }
    // The page stays usable: the modes change and the mouse shows nothing.
    Choose(Viewer->XAxisAction(xasD));
    EXPECT_EQ(Viewer->XAxisState(), xasD);
    MoveMouse(Viewer->BraggChart(), QPointF(100, 20));
    EXPECT_EQ(Viewer->CoordinateCaption(), "x = - y = -");
}

// Whether the pixel is the colour drawn over white with an opacity of a third at least.
bool IsShadeOf(const QColor& pixel, const QColor& colour) {
    // Solves drawn = 255 − a · (255 − full) for the opacity a. A channel of 55 drawn as 155 gives
    // 100 / 200 = 0.5. A colour with a channel of 255 would divide by zero and match no pixel, so
    // the colour needs all three channels below that.
    const auto opacity = [](int drawn, int full) { return (255.0 - drawn) / (255.0 - full); };
    const double r = opacity(pixel.red(), colour.red()), g = opacity(pixel.green(), colour.green()),
                 b = opacity(pixel.blue(), colour.blue());
    // A blend of the colour with white has the same opacity in all three channels; other colours
    // give values that disagree. The bound of a third leaves out faint edge pixels.
    return b > 1.0 / 3 && std::abs(r - b) < 0.1 && std::abs(g - b) < 0.1;
}

// The real magnetic phase: its magnetic contribution (dotted) and its nuclear
// part are drawn in the phase's colour, which their points do not carry each.
TEST_F(ProfileViewer, PhaseContributionsAreDrawnInThePhaseColour) {
    SKIP_WITHOUT_REAL_DATA();
    TProfileViewerPreferences preferences;
    preferences.Profile.PhaseColours = DefaultPhaseColours();
    // Set before the files are shown, so that the curves are drawn with these colours.
    Viewer->SetPreferences(preferences);
    ShowFiles({Real / "uru2si2-magnetic", "1.0.2_URu0.96Rh0.04Si2"});
    const QColor phase = ToQColor(DefaultPhaseColours().PhaseColour(0));
    // A fatal check, as the lines below index series 3 and 4 and cast them.
    ASSERT_EQ(SeriesNames(Viewer->MainChart()),
              (QStringList{"sCalc", "sData", "sExclude", "d_Sub1_nuc", "d_Sub1"}));
    for (const int i : {3, 4}) {
        const auto* series = static_cast<const QXYSeries*>(Viewer->MainChart()->chart()->series()[i]);
        const std::string name = series->objectName().toStdString();
        EXPECT_EQ(series->color(), phase) << name;
        EXPECT_EQ(series->pen().style(), i == 4 ? Qt::DotLine : Qt::SolidLine) << name;
        EXPECT_GT(series->count(), 0) << name;
    }
    // The calculated and observed curves could cover the phase's curves, so they are hidden before
    // the picture is taken.
    Viewer->MainChart()->chart()->series()[0]->hide();
    Viewer->MainChart()->chart()->series()[1]->hide();
    QApplication::processEvents();
    // The image is read below with the widget's own pixel coordinates, which fits a device pixel
    // ratio of 1.
    const QImage image = Viewer->MainChart()->grab().toImage();
    image.save(QString::fromStdString((std::filesystem::path(::testing::TempDir()) /
                                       "velinor-phase-contributions.png").string()));
    // The curves cross the plot area: in most of its columns a pixel of the
    // phase's colour, or of it blended with the white below (antialiasing).
    const QRect plot = Viewer->MainChart()->PlotPixels().toRect();
    int columns = 0;
    for (int x = plot.left(); x <= plot.right(); ++x)
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            if (IsShadeOf(image.pixelColor(x, y), phase)) {
                ++columns;
                // One matching pixel is enough, so each column counts once however thick or steep
                // the curve is there.
                break;
            }
    // For a plot area 800 pixels wide more than 600 columns must be crossed, which leaves room for
    // the gaps of the dotted curve.
    EXPECT_GT(columns, plot.width() * 3 / 4);
}

TEST_F(ProfileViewer, PageIsDrawn) {
    Show("old-layout", "single");
    QApplication::processEvents();
    const QImage image = Viewer->grab().toImage();
    image.save(QString::fromStdString((std::filesystem::path(::testing::TempDir()) /
                                       "velinor-profile-page.png").string()));
    // The observed points are red circles.
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(Qt::red)) ++red;
    // Asks for more than 55 pixels, on average over five for each of the 11 observed points.
    // Pixels blended at a circle's rim are not pure red and do not count.
    EXPECT_GT(red, 11 * 5);
}

// The strips' vertical grid lines stand at the main chart's x marks, for the
// full range and for a zoomed one.
TEST_F(ProfileViewer, SmallChartsDrawTheirGridAtTheMainChartsXMarks) {
    Show("old-layout", "single");
    TChartView* main = Viewer->MainChart();
    // Dynamic ticks stand at the anchor plus whole multiples of the interval. With the same x
    // range, equal anchors and intervals therefore put the grid lines at the same x.
    const auto expectMainMarks = [&] {
        const QValueAxis& x = *main->XAxis();
        ASSERT_EQ(x.tickType(), QValueAxis::TicksDynamic);
        for (const TChartView* small : {Viewer->BraggChart(), Viewer->BackgroundChart(), Viewer->DifferenceChart()}) {
            const std::string name = small->objectName().toStdString();
            const QValueAxis& own = *small->XAxis();
            EXPECT_EQ(own.tickType(), QValueAxis::TicksDynamic) << name;
            EXPECT_DOUBLE_EQ(own.tickAnchor(), x.tickAnchor()) << name;
            EXPECT_DOUBLE_EQ(own.tickInterval(), x.tickInterval()) << name;
        }
    };
    expectMainMarks();
    // The range shrinks from 22 to 3 units, so marks chosen for the full range would no longer
    // suit; the strips must take over whatever the main chart uses now.
    main->SetLogicalExtent(QRectF(QPointF(20, 0), QPointF(23, 500)));
    emit main->XRangeChanged(20, 23);
    expectMainMarks();
}

// The plot area of a chart in the viewer's pixels.
QRectF PlotAreaInViewer(const TChartView* view, const QWidget* viewer) {
    // PlotPixels counts from the chart's own corner. Adding the chart's position in the viewer
    // makes the areas of different charts comparable.
    return view->PlotPixels().translated(view->mapTo(viewer, QPoint(0, 0)));
}

// The first and last white pixel of a row of a plot area, between the
// horizontal grid lines: the plot area's background as drawn.
std::pair<int, int> WhiteColumns(const QImage& image, const QRectF& plot) {
    const int y = static_cast<int>(plot.top() + 0.375 * plot.height());
    // Both stay −1 when the row has no white pixel. Grid lines and curves inside the area do not
    // matter, since only the outermost white pixels are kept.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == QColor(Qt::white)) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

// The strips under the main chart keep its plot area's left and right edges
// when the window grows and shrinks: as laid out and as drawn (their own
// frame and grid, not only their curves).
TEST_F(ProfileViewer, SmallChartsFollowTheMainChartAtEverySize) {
    Show("old-layout", "single");
    const std::filesystem::path pictures = ::testing::TempDir();
    // The window first keeps the fixture's size, then grows, then shrinks below it, so both
    // directions of resizing are covered.
    for (const QSize size : {QSize(900, 640), QSize(1300, 820), QSize(700, 500)}) {
        SCOPED_TRACE(size.width());
        Viewer->resize(size);
        // The new layout has to be in place before the areas are measured and the picture is
        // taken, or both would show the former size.
        QApplication::processEvents();
        const QImage image = Viewer->grab().toImage();
        image.save(QString::fromStdString(
            (pictures / ("velinor-profile-" + std::to_string(size.width()) + ".png")).string()));
        // Measured anew for each size, as the main chart's plot area moves with the window and is
        // what the strips are held against.
        const QRectF main = PlotAreaInViewer(Viewer->MainChart(), Viewer.get());
        const auto [mainFirst, mainLast] = WhiteColumns(image, main);
        for (const TChartView* small : {Viewer->BraggChart(), Viewer->BackgroundChart(), Viewer->DifferenceChart()}) {
            const std::string name = small->objectName().toStdString();
            const QRectF own = PlotAreaInViewer(small, Viewer.get());
            EXPECT_NEAR(own.left(), main.left(), 1) << name;
            EXPECT_NEAR(own.right(), main.right(), 1) << name;
            const auto [first, last] = WhiteColumns(image, own);
            // Within the antialiased grid line at an edge.
            EXPECT_NEAR(first, mainFirst, 2) << name;
            EXPECT_NEAR(last, mainLast, 2) << name;
        }
    }
}

}  // namespace
}  // namespace velinor
