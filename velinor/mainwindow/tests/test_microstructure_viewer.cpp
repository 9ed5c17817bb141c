// The microstructure page offscreen: shown only with microstructure data,
// its buttons switching phase, pattern and plot, a missing file, the marks,
// hints and the coordinate read-out.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTextDocument>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QValueAxis>

#include <filesystem>
#include <string>

#include "main_window_fixture.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/microstructure_viewer.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::TTemporaryFolder;
using testing::WriteText;

// For paths handed to the window, which takes Qt strings.
QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

// The example folder copied, so that files can be removed.
struct TExampleCopy {
    TTemporaryFolder Folder;
    // Only the files directly in the folder are copied; subfolders are left out. Tests can then
    // delete or change files without touching the examples that other tests read.
    TExampleCopy() {
        for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), Folder.Path() / entry.path().filename());
    }
    // The slash at the end marks the path as a folder and not a file for LoadFiles().
    QString Dir() const { return Q(Folder.Path()) + "/"; }
};

using TMicrostructurePage = testing::TMainWindowFixture;

TEST_F(TMicrostructurePage, ExampleFolderShowsTheWilliamsonHallPlot) {
    TExampleCopy examples;
    TfrmMain& window = Open();
    window.LoadFiles(examples.Dir());
    EXPECT_TRUE(window.Page()->isTabVisible(pgMIC));
    EXPECT_TRUE(window.Action("acMICViewer")->isEnabled());
    EXPECT_TRUE(window.Action("acExportMICPython")->isEnabled());
    TMicrostructureViewer& viewer = *window.MicrostructureViewer();
    // Checked with ASSERT because the lines below use the button directly and would crash on null.
    ASSERT_NE(viewer.PhaseButton(0), nullptr);
    EXPECT_EQ(viewer.PhaseButton(0)->objectName(), "tbMicPhase1");
    EXPECT_EQ(viewer.PhaseButton(0)->text(), "BaTiO3");
    EXPECT_TRUE(viewer.PhaseButton(0)->isChecked());
    ASSERT_NE(viewer.PatternButton(0), nullptr);
    EXPECT_EQ(viewer.PatternButton(0)->objectName(), "tbMicPattern1");
    EXPECT_EQ(viewer.PatternButton(0)->text(), "Pattern #1");
    // single1.mic: two reflections, strain averaged, size "cannot be calculated".
    EXPECT_EQ(viewer.PlotSeries(mpkWilliamsonHall)->count(), 2);
    EXPECT_TRUE(viewer.PlotSeries(mpkWilliamsonHall)->isVisible());
    EXPECT_FALSE(viewer.PlotSeries(mpkStrain)->isVisible());
    EXPECT_TRUE(viewer.PlotButton(mpkWilliamsonHall)->isChecked());
    EXPECT_TRUE(viewer.PlotButton(mpkStrain)->isEnabled());
    EXPECT_FALSE(viewer.PlotButton(mpkSize)->isEnabled());
    const QChart& chart = *viewer.Chart()->chart();
    EXPECT_EQ(chart.title(), "Williamson-Hall plot for BaTiO3 from pattern #1");
    EXPECT_EQ(viewer.Chart()->YAxis()->titleText(), "β* x 1000 (Åˉ¹)");
    EXPECT_EQ(viewer.Chart()->XAxis()->titleText(), "d* (Åˉ¹)");
    // Largest d* 0.250344 and β* 1.6601 of the file.
    EXPECT_DOUBLE_EQ(viewer.Chart()->FullExtent().right(), 1.05 * 0.250344);
    EXPECT_DOUBLE_EQ(viewer.Chart()->FullExtent().bottom(), 1.1 * 1.6601);
    EXPECT_EQ(viewer.Marks(mpkWilliamsonHall), (QStringList{"0 0 1", "1 0 0"}));
    // Point 1 is the second reflection of the series, so its hint has to agree with the second
    // mark, "1 0 0".
    const QString hint = viewer.Chart()->HintOf({viewer.PlotSeries(mpkWilliamsonHall), 1});
    // The check stops at the "#", so it does not depend on the colour set for the phase.
    EXPECT_TRUE(hint.startsWith("<i>Phase name:</i> <font color=\"#")) << hint.toStdString();
    EXPECT_TRUE(hint.contains("<b>BaTiO3</b></font><br><i>Reflection:</i> <b>1 0 0</b> <br>d*: <b>0.2503"))
        << hint.toStdString();
    // Up to here the page was filled without being opened. The rest shows it and checks that a
    // click still switches the plot.
    window.resize(1000, 700);
    window.Action("acMICViewer")->trigger();
    EXPECT_EQ(window.Page()->currentIndex(), pgMIC);
    window.show();
    QApplication::processEvents();
    QTest::mouseClick(viewer.PlotButton(mpkStrain), Qt::LeftButton);
    EXPECT_EQ(viewer.Chart()->chart()->title(), "Maximum strain for BaTiO3 from pattern #1");
}

TEST_F(TMicrostructurePage, PlotButtonsSwitchThePlot) {
    TExampleCopy examples;
    TfrmMain& window = Open();
    window.LoadFiles(examples.Dir());
    TMicrostructureViewer& viewer = *window.MicrostructureViewer();
    QTest::mouseClick(viewer.PlotButton(mpkStrain), Qt::LeftButton);
    EXPECT_EQ(viewer.Selection().MicPlotKind, mpkStrain);
    EXPECT_TRUE(viewer.PlotSeries(mpkStrain)->isVisible());
    EXPECT_FALSE(viewer.PlotSeries(mpkWilliamsonHall)->isVisible());
    EXPECT_TRUE(viewer.PlotButton(mpkStrain)->isChecked());
    EXPECT_FALSE(viewer.PlotButton(mpkWilliamsonHall)->isChecked());
    EXPECT_EQ(viewer.Chart()->chart()->title(), "Maximum strain for BaTiO3 from pattern #1");
    EXPECT_EQ(viewer.Chart()->YAxis()->titleText(), "ε (x10ˉ⁴)");
    // Strains 12.1203 and 12.2010: from 0.9 × the smallest to 1.1 × the largest.
    EXPECT_DOUBLE_EQ(viewer.Chart()->FullExtent().top(), 0.9 * 12.1203);
    EXPECT_DOUBLE_EQ(viewer.Chart()->FullExtent().bottom(), 1.1 * 12.2010);
    // The choice survives a reload of the same refinement.
    window.ReloadSelectedFile();
    EXPECT_EQ(viewer.Selection().MicPlotKind, mpkStrain);
    QTest::mouseClick(viewer.PlotButton(mpkWilliamsonHall), Qt::LeftButton);
    EXPECT_EQ(viewer.Selection().MicPlotKind, mpkWilliamsonHall);
    EXPECT_TRUE(viewer.PlotSeries(mpkWilliamsonHall)->isVisible());
}

TEST_F(TMicrostructurePage, FolderWithoutMicrostructureHidesThePageEvenWhileShowing) {
    TExampleCopy examples;
    TfrmMain& window = Open();
    window.LoadFiles(examples.Dir());
    window.Action("acMICViewer")->trigger();
    ASSERT_EQ(window.Page()->currentIndex(), pgMIC);
    // Moves the selection away from its default, so that the last check can show that it was
    // reset.
    QTest::mouseClick(window.MicrostructureViewer()->PlotButton(mpkStrain), Qt::LeftButton);
    // The data vanishes while its page is the current one. The window then has to hide the tab and
    // also move to another page.
    fs::remove(examples.Folder.Path() / "single1.mic");
    window.ReloadFolder();
    EXPECT_FALSE(window.Page()->isTabVisible(pgMIC));
    EXPECT_NE(window.Page()->currentIndex(), pgMIC);
    EXPECT_FALSE(window.Action("acMICViewer")->isEnabled());
    EXPECT_FALSE(window.Action("acExportMICPython")->isEnabled());
    EXPECT_EQ(window.MicrostructureViewer()->Selection(), TMicSelection{});
}

TEST_F(TMicrostructurePage, EmptyFolderHidesThePage) {
    TTemporaryFolder empty;
    TfrmMain& window = Open();
    // There is nothing to load here, so the page has to stay hidden without any earlier data to
    // clear.
    window.LoadFiles(Q(empty.Path()) + "/");
    EXPECT_FALSE(window.Page()->isTabVisible(pgMIC));
    EXPECT_FALSE(window.Action("acMICViewer")->isEnabled());
}

// A viewer on its own, with a refinement made in the test.
class TMicrostructureViewerTest : public ::testing::Test {
protected:
    // The strain is 10 + i + j: 10 and 11 for the first phase, 11 and 12 for the second, so each
    // phase has a model in both patterns. Only the first phase has a size, and only in the first
    // pattern. Of the four possible files just N1_1.mic is written, so the other choices meet a
    // missing file.
    void SetUp() override {
        Refinement.SetPatternsCount(2);
        Refinement.SetPhasesCount(2);
        for (int i = 0; i < 2; ++i) {
            Refinement.GetPhase(i).Name = "Phase" + std::to_string(i + 1);
            for (int j = 0; j < 2; ++j) Refinement.GetPhase(i).MicStrain.SetValue(j, 10 + i + j);
        }
        Refinement.GetPhase(0).MicSize.SetValue(0, 600);
        WriteMic("N1_1.mic", 3);
        Viewer.resize(800, 600);
    }
    // Writes a header, then one row per reflection, then an empty line. The last three columns are
    // the reflection, so row 2 is marked "2 0 0". Keep lines at 9 or less: the first column is
    // "0." and the row number, and row 10 would give 0.10, the same value as row 1.
    void WriteMic(const std::string& name, int lines) {
        std::string text = "! header\n";
        for (int i = 1; i <= lines; ++i)
            text += "  0." + std::to_string(i) + " 22.0 0.1 0.09 0.02 1.5 0.4 " + std::to_string(i) +
                    ".0 0.28 600.0 12.0 " + std::to_string(i) + " 0 0\n";
        WriteText(Folder.Path() / name, text + "\n");
    }

    // Members are built in this order and destroyed in reverse. The viewer comes last, so its
    // labels exist when it is made, and the refinement and folder outlast it.
    TTemporaryFolder Folder;
    TRefinement Refinement;
    TAxisLabelSource Labels;
    TMicrostructureViewer Viewer{Labels};
};

TEST_F(TMicrostructureViewerTest, MissingFileShowsItsNameAndEmptySeries) {
    // The last argument tells whether the page is being shown, which sets the order of the
    // buttons. The three points loaded here are the ones that have to disappear after the click.
    Viewer.PrintInfoMIC(Refinement, {Folder.Path(), "N"}, false);
    EXPECT_EQ(Viewer.PlotSeries(mpkWilliamsonHall)->count(), 3);
    QTest::mouseClick(Viewer.PhaseButton(1), Qt::LeftButton);
    EXPECT_EQ(Viewer.Selection().MicPhase, 1);
    EXPECT_TRUE(Viewer.PhaseButton(1)->isChecked());
    EXPECT_FALSE(Viewer.PhaseButton(0)->isChecked());
    EXPECT_EQ(Viewer.Chart()->chart()->title(), "File N2_1.mic deosn't exist!");
    // All three series are checked, because points left from N1_1.mic would be drawn under the
    // title of the missing file.
    for (TMicPlotKind kind : {mpkWilliamsonHall, mpkStrain, mpkSize})
        EXPECT_EQ(Viewer.PlotSeries(kind)->count(), 0) << kind;
    // Phase 2 has no size model: the size button is off, the buttons stay usable.
    EXPECT_FALSE(Viewer.PlotButton(mpkSize)->isEnabled());
    // The second phase stays selected, and only the pattern number in the file name changes.
    QTest::mouseClick(Viewer.PatternButton(1), Qt::LeftButton);
    EXPECT_EQ(Viewer.Selection().MicPattern, 1);
    EXPECT_EQ(Viewer.Chart()->chart()->title(), "File N2_2.mic deosn't exist!");
    // Writing the file changes nothing by itself, and the button of the second phase is already
    // down. Going to the first phase and back forces a new read, which then finds the two rows.
    WriteMic("N2_2.mic", 2);
    QTest::mouseClick(Viewer.PhaseButton(0), Qt::LeftButton);
    QTest::mouseClick(Viewer.PhaseButton(1), Qt::LeftButton);
    EXPECT_EQ(Viewer.Chart()->chart()->title(), "Williamson-Hall plot for Phase2 from pattern #2");
    EXPECT_EQ(Viewer.PlotSeries(mpkWilliamsonHall)->count(), 2);
}

TEST_F(TMicrostructureViewerTest, ButtonAlreadyDownReloadsNothing) {
    Viewer.PrintInfoMIC(Refinement, {Folder.Path(), "N"}, false);
    // The file now has one row while the plot holds three points. A count that stays at 3 proves
    // that neither click read the file again.
    WriteMic("N1_1.mic", 1);
    QTest::mouseClick(Viewer.PhaseButton(0), Qt::LeftButton);
    QTest::mouseClick(Viewer.PatternButton(0), Qt::LeftButton);
    EXPECT_TRUE(Viewer.PhaseButton(0)->isChecked());
    EXPECT_TRUE(Viewer.PatternButton(0)->isChecked());
    EXPECT_EQ(Viewer.PlotSeries(mpkWilliamsonHall)->count(), 3);
}

TEST_F(TMicrostructureViewerTest, DisabledButtonsSayWhy) {
    // The second phase has no size, so without this strain it has no model in the first pattern.
    // Its strain of 12 in the second pattern does not help, because the buttons follow the
    // selected pattern.
    Refinement.GetPhase(1).MicStrain.SetValue(0, 0);
    Viewer.PrintInfoMIC(Refinement, {Folder.Path(), "N"}, false);
    EXPECT_TRUE(Viewer.PhaseButton(0)->isEnabled());
    EXPECT_FALSE(Viewer.PhaseButton(1)->isEnabled());
    EXPECT_EQ(Viewer.PhaseButton(1)->toolTip(),
              Qt::convertFromPlainText("No size/strain model used in the refinement for this phase!"));
}

TEST_F(TMicrostructureViewerTest, ShowingPageListsButtonsFromTheLast) {
    // Gives the name of the button that stands first in the bar. The bar must not be empty, as
    // first() needs an element.
    const auto firstButtonName = [](QToolBar* bar) {
        return bar->widgetForAction(bar->actions().first())->objectName();
    };
    Viewer.PrintInfoMIC(Refinement, {Folder.Path(), "N"}, false);
    EXPECT_EQ(firstButtonName(Viewer.findChild<QToolBar*>("tbMicPhases")), "tbMicPhase1");
    // The same data printed again with the page showing: the bars are filled in reverse order.
    Viewer.PrintInfoMIC(Refinement, {Folder.Path(), "N"}, true);
    EXPECT_EQ(firstButtonName(Viewer.findChild<QToolBar*>("tbMicPhases")), "tbMicPhase2");
    EXPECT_EQ(firstButtonName(Viewer.findChild<QToolBar*>("tbMicPatterns")), "tbMicPattern2");
    // Two buttons after two calls: the old ones are removed before the new ones are added.
    EXPECT_EQ(Viewer.findChild<QToolBar*>("tbMicPhases")->actions().size(), 2);
}

TEST_F(TMicrostructureViewerTest, PhaseNamesAreShownAsPlainText) {
    Refinement.GetPhase(0).Name = "<b>Fe</b> & Co";
    Viewer.PrintInfoMIC(Refinement, {Folder.Path(), "N"}, false);
    // A single & in a button text marks the shortcut letter and would not be seen, so it is
    // doubled. The tags need no change here, since a tool button shows its text as it is.
    EXPECT_EQ(Viewer.PhaseButton(0)->text(), "<b>Fe</b> && Co");
    // Tool tips and chart titles can be read as HTML, so there the name is escaped instead.
    EXPECT_EQ(Viewer.PhaseButton(0)->toolTip(), Qt::convertFromPlainText("<b>Fe</b> & Co"));
    EXPECT_EQ(Viewer.Chart()->chart()->title(), "Williamson-Hall plot for &lt;b&gt;Fe&lt;/b&gt; &amp; Co from pattern #1");
    const QString hint = Viewer.Chart()->HintOf({Viewer.PlotSeries(mpkWilliamsonHall), 0});
    EXPECT_TRUE(hint.contains("<b>&lt;b&gt;Fe&lt;/b&gt; &amp; Co</b>")) << hint.toStdString();
}

TEST_F(TMicrostructureViewerTest, ReadoutInsideThePlotAreaOnly) {
    // The pixels of the plot mean something only after layout. Events run once after showing and
    // again after filling, since new titles and axis labels can change the plot area.
    Viewer.show();
    QApplication::processEvents();
    Viewer.PrintInfoMIC(Refinement, {Folder.Path(), "N"}, false);
    QApplication::processEvents();
    TChartView& view = *Viewer.Chart();
    const QRectF plot = view.PlotPixels();
    // The event is made by hand because QTest::mouseMove takes whole pixels only, while the edges
    // of the plot can lie between them. No button is held, so this is hovering and not a drag.
    const auto move = [&view](QPointF pixel) {
        QMouseEvent event(QEvent::MouseMove, pixel, view.viewport()->mapToGlobal(pixel), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    };
    move(plot.center());
    const QPointF value = view.PixelToValue(plot.center());
    EXPECT_EQ(Viewer.CoordinateCaption(),
              QString::fromStdString(MicCoordinateText(mpkWilliamsonHall, value.x(), value.y())));
    EXPECT_TRUE(Viewer.CoordinateCaption().startsWith("d* = "));
    // The left and top edges count as inside, the right and bottom edges as outside. In a plot 700
    // pixels wide that starts at 60, x = 60 gives a value and x = 760 does not.
    move(plot.topLeft());
    EXPECT_TRUE(Viewer.CoordinateCaption().startsWith("d* = "));
    move(QPointF(plot.right(), plot.center().y()));
    EXPECT_EQ(Viewer.CoordinateCaption(), "x = - y = -");
    move(QPointF(plot.center().x(), plot.bottom()));
    // The earlier values must not stay in the caption once the mouse is outside.
    EXPECT_EQ(Viewer.CoordinateCaption(), "x = - y = -");
}

TEST_F(TMicrostructureViewerTest, SizePlotMarksTheReflections) {
    Viewer.PrintInfoMIC(Refinement, {Folder.Path(), "N"}, false);
    // The size button can be used here because the first phase has a size of 600 in the first
    // pattern, the only one set in the fixture.
    QTest::mouseClick(Viewer.PlotButton(mpkSize), Qt::LeftButton);
    EXPECT_EQ(Viewer.Chart()->chart()->title(), "Apparent size for Phase1 from pattern #1");
    // One mark per row of N1_1.mic and in the order of the file, so a mark's index is also the
    // index of its point.
    EXPECT_EQ(Viewer.Marks(mpkSize), (QStringList{"1 0 0", "2 0 0", "3 0 0"}));
}

}  // namespace
}  // namespace velinor
