/*
 * Checks the window that draws a two-column result file as a bar chart. Most tests write a small
 * file into a temporary folder, let TTools read and show it, and look at the form's chart while
 * the window is open. The window is modal, so the checks have to be queued before the call that
 * shows it. Warnings and errors end up in the recording user interface of the fixture, where the
 * tests read them back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>

#include "main_window_fixture.hpp"
#include "temporary_folder.hpp"
#include "velinor/tools/histogram_window.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::WriteText;
using TKind = TRecordingUserInterface::TKind;

// Every test gets a fresh fixture object and with it a folder and a recorder of its own, so
// neither files nor messages pass from one test to the next.
class HistogramWindow : public testing::TMainWindowFixture {
protected:
    void SetUp() override {
        // The base class builds what Open and UserInterface rely on, so it is set up before
        // anything of this class.
        TMainWindowFixture::SetUp();
        ASSERT_TRUE(Folder.isValid());
    }
    // The file name is fixed because the tests compare it in the title and in the warning. Two
    // calls in one test would write to the same path.
    std::string File(const std::string& text) const {
        const std::string file = Folder.path().toStdString() + "/run_dys_01_eps.raw";
        WriteText(file, text);
        return file;
    }
    // Shows the histogram modally; inspect runs while it is open, then Esc closes it.
    static void ShowAndInspect(TTools& tools, const std::string& file, const std::function<void(TfrmHistogram&)>& inspect) {
        bool inspected = false;
        // ShowHistogram doesn't return while the modal window is open, so the timer is started
        // first and fires from the window's own event loop. A failed ASSERT inside inspect leaves
        // only inspect; Esc is still sent and the test doesn't hang.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(tools.frmHistogram);
            inspect(*tools.frmHistogram);
            inspected = true;
            QTest::keyClick(tools.frmHistogram, Qt::Key_Escape);
        });
        tools.ShowHistogram(file);
        // Catches the case where the window never opened and the checks in inspect were silently
        // skipped.
        EXPECT_TRUE(inspected);
        // The pointer turns null once the form is destroyed. That may happen only after control is
        // back in the event loop, so this processes events for up to a second.
        EXPECT_TRUE(QTest::qWaitFor([&] { return tools.frmHistogram.isNull(); }, 1000));
    }

    // Removes the folder and its files when the fixture is destroyed.
    QTemporaryDir Folder;
};

TEST_F(HistogramWindow, BarsOfTheFileUnderTheTwoLineTitle) {
    TTools tools(Open());
    ShowAndInspect(tools, File("-1.0, 4\n-0.5, 10\n0.0, 25\n0.5, 9\n1.0, 3\n"), [](TfrmHistogram& form) {
        EXPECT_TRUE(form.isModal());
        EXPECT_EQ(form.windowTitle(), "Histogram - ESC for close");
        EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
        QChart* chart = form.chHist->chart();
        // The title is rich text, so the break tag starts the second line. Only the file name
        // appears there, without its folder.
        EXPECT_EQ(chart->title(), "Dysnomia result histogram for<br>run_dys_01_eps.raw");
        EXPECT_FALSE(chart->legend()->isVisible());
        EXPECT_EQ(chart->axes(Qt::Vertical).front()->titleText(), "Occurence count");
        auto* bottom = static_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).front());
        // The labels are the numbers as read, not the text of the file: "-1.0" becomes "-1" and
        // "0.0" becomes "0".
        EXPECT_EQ(bottom->categories(), (QStringList{"-1", "-0.5", "0", "0.5", "1"}));
        // The set is taken with front() next, which needs at least one set in the series.
        ASSERT_EQ(form.sHistogram->count(), 1);
        const QBarSet* bars = form.sHistogram->barSets().front();
        ASSERT_EQ(bars->count(), 5);
        EXPECT_EQ(bars->at(2), 25);
        // The width is a share of the category, so 1.0 makes neighbouring bars touch as in a
        // histogram.
        EXPECT_EQ(form.sHistogram->barWidth(), 1.0);
        form.grab().save("/tmp/H-histogram.png");
    });
    EXPECT_TRUE(UserInterface.Calls.empty());
}

TEST_F(HistogramWindow, BadLinesAreLeftOutAndSaid) {
    TTools tools(Open());
    ShowAndInspect(tools, File("0.1, 2\nbroken\n0.2, 5\n"), [](TfrmHistogram& form) {
        EXPECT_EQ(form.sHistogram->barSets().front()->count(), 2);
    });
    // Lines are counted from 1, and only the first bad one is quoted. Comparing the whole list
    // also proves that there was exactly one warning.
    EXPECT_EQ(UserInterface.Texts(TKind::Warning),
              std::vector<QString>{"1 line(s) of \"run_dys_01_eps.raw\" were left out of the histogram; the first, "
                                   "line 2: \"broken\" is not two numbers separated by \",\"."});
}

TEST_F(HistogramWindow, SecondShowReplacesTheBars) {
    TTools tools(Open());
    // The form is made directly and never run modally, so no timer is needed. The paths don't have
    // to exist either, as the points are handed over ready-made.
    tools.frmHistogram = new TfrmHistogram(tools.Main());
    tools.frmHistogram->ShowPoints("/w/a_dys_01_eps.raw", {{1, 2}, {2, 3}});
    tools.frmHistogram->ShowPoints("/w/a_dys_02_eps.raw", {{5, 1}});
    // One set with one bar shows that the second call replaced the first set; adding to it would
    // give two sets or three bars.
    EXPECT_EQ(tools.frmHistogram->sHistogram->count(), 1);
    EXPECT_EQ(tools.frmHistogram->sHistogram->barSets().front()->count(), 1);
    EXPECT_EQ(tools.frmHistogram->chHist->chart()->title(), "Dysnomia result histogram for<br>a_dys_02_eps.raw");
}

TEST_F(HistogramWindow, MissingFileShowsAnErrorAndNoWindow) {
    TTools tools(Open());
    const std::string missing = Folder.path().toStdString() + "/none_eps.raw";
    // Called without the timer helper: reading fails before any window opens, so the call returns
    // at once.
    tools.ShowHistogram(missing);
    EXPECT_TRUE(tools.frmHistogram.isNull());
    EXPECT_EQ(UserInterface.Texts(TKind::Error),
              std::vector<QString>{QString::fromStdString("Unable to read the histogram file \"" + missing + "\".\nFile \"" +
                                                          missing + "\" does not exist.")});
}

}  // namespace
}  // namespace velinor
