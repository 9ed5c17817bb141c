// The main window offscreen on a refinement that Tarvik has not finished
// writing, and on a control file deleted by another program: what the
// window shows and tells, without a message box on every reload.
#include <gtest/gtest.h>

#include <QChart>
#include <QXYSeries>
#include <QListWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <string>

#include "main_window_fixture.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/profile_viewer.hpp"
#include "velinor/mainwindow/report_memo.hpp"
#include "velinor/mainwindow/user_interface.hpp"
#include "velinor/model/read_context.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using TKind = TRecordingUserInterface::TKind;

class RunWindow : public testing::TMainWindowFixture {
protected:
    TfrmMain& ShowFolder() {
        TfrmMain& window = Open();
        window.resize(1000, 700);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.LoadFiles(QString::fromStdString(Folder.Path().string() + "/"));
        QCoreApplication::processEvents();
        return window;
    }
    void Copy(const fs::path& from, const std::string& base, const std::string& text) {
        testing::WriteText(Folder.Path() / (base + from.extension().string()), text);
    }
    std::vector<QString> Warnings() const { return UserInterface.Texts(TKind::Warning); }

    testing::TTemporaryFolder Folder;
};

// alpha and beta are the example; beta.pcr is deleted after the folder was
// listed, and then clicked.
TEST_F(RunWindow, AClickOnAControlFileDeletedOutsideNamesItAsGone) {
    for (const char* extension : {".pcr", ".out", ".sum", ".prf"})
        for (const char* base : {"alpha", "beta"}) {
            const fs::path example = std::string(EXAMPLES_DIR "/single") + extension;
            Copy(example, base, testing::ReadText(example));
        }
    TfrmMain& window = ShowFolder();
    ASSERT_EQ(window.windowTitle(), "alpha.pcr - Velinor");
    fs::remove(Folder.Path() / "beta.pcr");
    UserInterface.Calls.clear();
    QListWidget* list = window.FileList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCoreApplication::processEvents();
    const QString gone = QString("The control file \"beta.pcr\" no longer exists in %1/.").arg(QString::fromStdString(Folder.Path().string()));
    EXPECT_EQ(Warnings(), std::vector<QString>{gone});
    // The reports are emptied for beta, whose name the title carries.
    EXPECT_EQ(window.windowTitle(), "beta.pcr - Velinor");
    EXPECT_TRUE(window.Memo(pgPhases)->text().isEmpty());
    window.ReloadSelectedFile();
    EXPECT_NE(window.StatusText(spHint), "File reloaded!");
    EXPECT_EQ(Warnings(), (std::vector<QString>{gone, gone}));
}

// Every series of a chart is empty.
bool ChartIsEmpty(const QChart& chart) {
    const QList<QAbstractSeries*> series = chart.series();
    return std::all_of(series.begin(), series.end(),
                       [](const QAbstractSeries* s) { return static_cast<const QXYSeries*>(s)->count() == 0; });
}

// The real two-phase folder, with its phase contributions and reflection marks
// drawn, then its control file deleted, or replaced by a folder or a link that
// leads nowhere, and read again: no curve, mark, contribution or title of the
// refinement that was shown is left under the window title of the file that
// could not be read.
TEST_F(RunWindow, AReadThatFailsLeavesNoProfileOfThePreviousRefinement) {
    SKIP_WITHOUT_REAL_DATA();
    const struct {
        const char* what;
        void (*make)(const fs::path&);
    } cases[] = {
        {"deleted", [](const fs::path&) {}},
        {"a folder", [](const fs::path& pcr) { fs::create_directory(pcr); }},
        {"a link to a file that is gone", [](const fs::path& pcr) { fs::create_symlink("gone.pcr", pcr); }},
    };
    const fs::path real = fs::path(REAL_DATA_DIR) / "two-phases-sub-list";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& file : fs::directory_iterator(real))
            Copy(file.path(), file.path().stem().string(), testing::ReadText(file.path()));
        TfrmMain& window = ShowFolder();
        window.Action("acPRF")->trigger();
        QCoreApplication::processEvents();
        const TProfileViewer& viewer = *window.ProfileViewer();
        // The folder as written: two contributions and the marks of both phases.
        ASSERT_EQ(viewer.ProfileChart().SubSeries.size(), 2u);
        ASSERT_FALSE(ChartIsEmpty(*viewer.MainChart()->chart()));
        ASSERT_FALSE(ChartIsEmpty(*viewer.BraggChart()->chart()));
        ASSERT_FALSE(viewer.MainChart()->chart()->title().isEmpty());
        const fs::path pcr = Folder.Path() / "full.pcr";
        fs::remove(pcr);
        c.make(pcr);
        window.Action("acReload")->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(window.windowTitle(), "full.pcr - Velinor");
        EXPECT_TRUE(viewer.ProfileChart().sRawData.Points.empty());
        EXPECT_TRUE(viewer.ProfileChart().SubSeries.empty());
        EXPECT_TRUE(viewer.ProfileChart().BraggSeries.empty());
        for (const TChartView* chart :
             {viewer.MainChart(), viewer.BraggChart(), viewer.BackgroundChart(), viewer.DifferenceChart()}) {
            EXPECT_TRUE(ChartIsEmpty(*chart->chart())) << chart->objectName().toStdString();
            EXPECT_TRUE(chart->chart()->title().isEmpty()) << chart->objectName().toStdString();
        }
        Window.reset();
        fs::remove_all(pcr);
    }
}

// dsmo's summary just opened by Tarvik (empty) and its profile file written
// up to its point 2854 of 5495 (line 2860: six header lines before the points).
TEST_F(RunWindow, AnIncompleteRunIsToldInTheReportsTheStatusBarAndTheChartTitle) {
    SKIP_WITHOUT_REAL_DATA();
    const fs::path real = fs::path(REAL_DATA_DIR) / "dsmo-xray";
    for (const char* extension : {".pcr", ".out", ".sum", ".prf"}) {
        const fs::path file = real / (std::string("dsmo") + extension);
        std::string text = testing::ReadText(file);
        if (file.extension() == ".sum") text.clear();
        if (file.extension() == ".prf") {
            std::size_t end = 0;
            for (int line = 0; line < 2860; ++line) end = text.find('\n', end) + 1;
            text.resize(end);
        }
        Copy(file, "dsmo", text);
    }
    TfrmMain& window = ShowFolder();
    const std::string summaryNote = IncompleteFileNote(
        "dsmo.sum", "what it lacks is shown as \"not read\"; its Scor is not read, so the uncertainties are "
                    "shown unscaled");
    const std::string profileNote =
        IncompleteFileNote("dsmo.prf", "2854 of its 5495 points and 0 of its 362 reflections are drawn");
    for (TPageIndex page : {pgPhases, pgProfile, pgRef})
        EXPECT_EQ(window.Memo(page)->text().section('\n', 0, 0), QString::fromStdString(summaryNote)) << page;
    const QString summary = window.Memo(pgRef)->text();
    EXPECT_TRUE(summary.contains("Rp: not read Rwp: not read Rexp: not read Chi2: not read Scor: not read"));
    EXPECT_TRUE(summary.contains("Global user-weigthed Chi2 (Bragg contrib.): not read"));
    EXPECT_FALSE(summary.contains("0.00 "));
    TProfileViewer& viewer = *window.ProfileViewer();
    EXPECT_EQ(viewer.ProfileChart().sRawData.Points.size(), 2854u);
    EXPECT_TRUE(viewer.MainChart()->chart()->title().contains(QString::fromStdString(profileNote).toHtmlEscaped()));
    // Reloaded during the run: the notes follow "File reloaded!", and no box stops the user.
    for (int reload = 0; reload < 3; ++reload) {
        window.ReloadSelectedFile();
        EXPECT_EQ(window.StatusText(spHint),
                  QString::fromStdString("File reloaded! " + summaryNote + " " + profileNote));
    }
    EXPECT_TRUE(Warnings().empty());
    // The listing cut before its results: the cell of the control file (dsmo.pcr line 67) is where
    // the run started, so it is shown without an uncertainty, and no volume is computed from it.
    const std::string listing = testing::ReadText(real / "dsmo.out");
    testing::WriteText(Folder.Path() / "dsmo.out", listing.substr(0, listing.find("Convergence reached")));
    window.ReloadSelectedFile();
    const QString phases = window.Memo(pgPhases)->text();
    EXPECT_TRUE(phases.contains("a = 5.40201(not read)Å, b = 5.41494(not read)Å, c = 7.62832(not read)Å"))
        << phases.toStdString();
    EXPECT_TRUE(phases.contains("Unit volume: not read")) << phases.toStdString();
}

// dsmo's profile cut at its point 2854 says so after "File reloaded!"; the
// reload after its control file went, or was emptied, tells the failure
// instead of keeping that line.
TEST_F(RunWindow, AReadThatFailsIsToldInTheStatusLine) {
    SKIP_WITHOUT_REAL_DATA();
    const fs::path real = fs::path(REAL_DATA_DIR) / "dsmo-xray";
    const struct {
        const char* what;
        void (*make)(const fs::path&);
        bool failureInABox;  // the read's own warning, or the status line alone
    } cases[] = {
        {"deleted", [](const fs::path& pcr) { fs::remove(pcr); }, true},
        {"emptied", [](const fs::path& pcr) { testing::WriteText(pcr, ""); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* extension : {".pcr", ".out", ".sum", ".prf"}) {
            const fs::path file = real / (std::string("dsmo") + extension);
            std::string text = testing::ReadText(file);
            if (file.extension() == ".prf") text.resize(text.size() / 2);
            Copy(file, "dsmo", text);
        }
        TfrmMain& window = ShowFolder();
        window.ReloadSelectedFile();
        ASSERT_TRUE(window.StatusText(spHint).startsWith("File reloaded! ")) << window.StatusText(spHint).toStdString();
        c.make(Folder.Path() / "dsmo.pcr");
        UserInterface.Calls.clear();
        window.ReloadSelectedFile();
        const QString status = window.StatusText(spHint);
        EXPECT_TRUE(status.startsWith("Read failed! ")) << status.toStdString();
        EXPECT_FALSE(status.contains("File reloaded!")) << status.toStdString();
        EXPECT_FALSE(status.contains("incomplete")) << status.toStdString();
        if (c.failureInABox) {
            EXPECT_EQ(status, "Read failed! The control file \"dsmo.pcr\" no longer exists in " +
                                  QString::fromStdString(Folder.Path().string()) + "/.");
            EXPECT_EQ(Warnings(), std::vector<QString>{status.mid(QString("Read failed! ").size())});
        }
        Window.reset();
    }
}

// cecual.prf as a run leaves it while writing its last line: the file ends
// in "-245000.  22", the last background cut from 22201. (line 3693 of the
// points that line 2 announces; 393 reflections on line 3).
TEST_F(RunWindow, AProfileCutInsideItsLastNumberIsToldAndNotDrawn) {
    SKIP_WITHOUT_REAL_DATA();
    const fs::path real = fs::path(REAL_DATA_DIR) / "cecual-tof";
    for (const auto& file : fs::directory_iterator(real)) {
        std::string text = testing::ReadText(file.path());
        if (file.path().extension() == ".prf") text.resize(text.size() - 5);
        testing::WriteText(Folder.Path() / file.path().filename(), text);
    }
    TfrmMain& window = ShowFolder();
    const std::string note =
        IncompleteFileNote("cecual.prf", "3692 of its 3693 points and 393 of its 393 reflections are drawn");
    const TProfileChart& chart = window.ProfileViewer()->ProfileChart();
    ASSERT_EQ(chart.sRawBGR.Points.size(), 3692u);
    EXPECT_EQ(chart.sRawBGR.Points[3691].Y, 22201.0);
    EXPECT_TRUE(window.ProfileViewer()->MainChart()->chart()->title().contains(QString::fromStdString(note).toHtmlEscaped()));
    EXPECT_TRUE(window.StatusText(spHint).contains(QString::fromStdString(note))) << window.StatusText(spHint).toStdString();
    EXPECT_TRUE(Warnings().empty());
}

}  // namespace
}  // namespace velinor
