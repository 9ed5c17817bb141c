// The main window offscreen on a refinement that Tarvik has not finished
// writing, on a control file that a run rewrites in pieces while the user
// reloads, and on a control file deleted by another program: what the
// window shows and tells, without a message box on every reload.
#include <gtest/gtest.h>

#include <QChart>
#include <QXYSeries>
#include <QListWidget>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "main_window_fixture.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/control_file_wait.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/profile_viewer.hpp"
#include "velinor/mainwindow/report_memo.hpp"
#include "velinor/mainwindow/user_interface.hpp"
#include "velinor/model/debug_log.hpp"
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
    // Every file of a real folder as it is.
    void CopyFolder(const fs::path& real) {
        for (const auto& file : fs::directory_iterator(real))
            testing::WriteText(Folder.Path() / file.path().filename(), testing::ReadText(file.path()));
    }
    // The example refinement, twice: as alpha and as beta.
    void CopyExampleAsAlphaAndBeta() {
        for (const char* extension : {".pcr", ".out", ".sum", ".prf"})
            for (const char* base : {"alpha", "beta"}) {
                const fs::path example = std::string(EXAMPLES_DIR "/single") + extension;
                Copy(example, base, testing::ReadText(example));
            }
    }
    static void ClickItem(TfrmMain& window, int row) {
        QListWidget* list = window.FileList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    testing::TTemporaryFolder Folder;
};

// alpha and beta are the example; beta.pcr is deleted after the folder was
// listed, and then clicked.
TEST_F(RunWindow, AClickOnAControlFileDeletedOutsideNamesItAsGone) {
    CopyExampleAsAlphaAndBeta();
    TfrmMain& window = ShowFolder();
    ASSERT_EQ(window.windowTitle(), "alpha.pcr - Velinor");
    fs::remove(Folder.Path() / "beta.pcr");
    UserInterface.Calls.clear();
    ClickItem(window, 1);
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
        CopyFolder(real);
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
        {"emptied",
         [](const fs::path& pcr) {
             testing::WriteText(pcr, "");
             testing::AgeByAnHour(pcr);
         },
         false},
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

// A run's rewriting of a control file, on a thread of its own: the file
// emptied, then its first half appended 200 bytes at a time, round after
// round, so that it is never whole for long and never still; stopped, it
// leaves the whole text. The first piece is written before the constructor
// returns.
class TPieceWriter {
public:
    TPieceWriter(fs::path file, std::string text) : file_(std::move(file)), text_(std::move(text)) {
        testing::WriteText(file_, text_.substr(0, Piece));
        thread_ = std::thread([this] { Run(); });
    }
    ~TPieceWriter() { Stop(); }
    void Stop() {
        if (!thread_.joinable()) return;
        stop_ = true;
        thread_.join();
    }

private:
    static constexpr std::size_t Piece = 200;
    void Run() {
        while (!stop_) {
            std::ofstream out(file_, std::ios::binary | std::ios::trunc);
            for (std::size_t written = 0; written < text_.size() / 2 && !stop_; written += Piece) {
                out << text_.substr(written, Piece) << std::flush;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        testing::WriteText(file_, text_);
    }
    fs::path file_;
    std::string text_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// Reads of the control file that the debug log holds.
int ControlFileReads() {
    const std::string log = testing::ReadText(DebugLogPath());
    int reads = 0;
    for (std::size_t at = log.find("] START -> ReadTVK"); at != std::string::npos; at = log.find("] START -> ReadTVK", at + 1))
        ++reads;
    return reads;
}

// cecual.pcr rewritten in pieces while F5 is pressed twice: no box, the pages
// keep the refinement read whole before, the second F5 joins the wait of the
// first without a read of its own, and once the file has not been still
// within the wait, the status line says that it is being written. After the
// run, F5 reads the whole file.
TEST_F(RunWindow, AControlFileRewrittenInPiecesDuringReloadsIsWaitedOutWithoutABox) {
    SKIP_WITHOUT_REAL_DATA();
    const fs::path real = fs::path(REAL_DATA_DIR) / "cecual-tof";
    CopyFolder(real);
    TfrmMain& window = ShowFolder();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QString title = window.windowTitle();
    const QString phases = window.Memo(pgPhases)->text();
    ASSERT_TRUE(phases.contains("I 4 m m")) << phases.toStdString();
    OpenDebugLog(ConfigDir());
    SetDebugLogEnabled(true);
    UserInterface.Calls.clear();
    TPieceWriter writer(Folder.Path() / "cecual.pcr", testing::ReadText(real / "cecual.pcr"));
    QTest::keyClick(&window, Qt::Key_F5);
    ASSERT_TRUE(window.WaitsForControlFile());  // and the key's handler has returned
    const int reads = ControlFileReads();
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(ControlFileReads(), reads);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.WaitsForControlFile(); }, 20000));
    SetDebugLogEnabled(false);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(window.StatusText(spHint), QString::fromStdString(BeingWrittenStatus("cecual.pcr")));
    EXPECT_EQ(window.windowTitle(), title);
    EXPECT_EQ(window.Memo(pgPhases)->text(), phases);
    writer.Stop();
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.WaitsForControlFile(); }, 20000));
    EXPECT_TRUE(window.StatusText(spHint).startsWith("File reloaded!")) << window.StatusText(spHint).toStdString();
    EXPECT_EQ(window.Memo(pgPhases)->text(), phases);
    EXPECT_TRUE(Warnings().empty());
}

// cecual.pcr cut at its middle, as a run that is writing it leaves it, and F5
// pressed; then the run writes the rest. The read waits for the file to be
// still and shows it whole, without a box.
TEST_F(RunWindow, AReloadOfAControlFileInWritingShowsItOnceItIsWhole) {
    SKIP_WITHOUT_REAL_DATA();
    const fs::path real = fs::path(REAL_DATA_DIR) / "cecual-tof";
    CopyFolder(real);
    TfrmMain& window = ShowFolder();
    const QString phases = window.Memo(pgPhases)->text();
    ASSERT_TRUE(phases.contains("I 4 m m")) << phases.toStdString();
    const std::string text = testing::ReadText(real / "cecual.pcr");
    testing::WriteText(Folder.Path() / "cecual.pcr", text.substr(0, text.size() / 2));
    UserInterface.Calls.clear();
    window.Action("acReload")->trigger();
    ASSERT_TRUE(window.WaitsForControlFile());
    EXPECT_EQ(window.Memo(pgPhases)->text(), phases);
    testing::WriteText(Folder.Path() / "cecual.pcr", text);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.WaitsForControlFile(); }, 20000));
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(window.StatusText(spHint).startsWith("File reloaded!")) << window.StatusText(spHint).toStdString();
    EXPECT_EQ(window.Memo(pgPhases)->text(), phases);
}

// pbso4.pcr, which holds other values than its run, cut at its middle and
// reloaded, then written whole: once it is read, the status line tells of
// the other values (pbso4.sum: "Date: 11/05/2014  Time: 23:29:14.732") as a
// read without a wait does.
TEST_F(RunWindow, AControlFileWaitedOutTellsThatItHoldsOtherValuesThanItsRun) {
    SKIP_WITHOUT_REAL_DATA();
    const fs::path real = fs::path(REAL_DATA_DIR) / "pbso4-neutron-crlf-nul";
    CopyFolder(real);
    TfrmMain& window = ShowFolder();
    const std::string note = "The control file \"pbso4.pcr\" holds other values than the run that wrote "
                             "\"pbso4.sum\" (11/05/2014 23:29:14)";
    ASSERT_TRUE(window.StatusText(spHint).startsWith(QString::fromStdString(note)))
        << window.StatusText(spHint).toStdString();
    const std::string text = testing::ReadText(real / "pbso4.pcr");
    testing::WriteText(Folder.Path() / "pbso4.pcr", text.substr(0, text.size() / 2));
    UserInterface.Calls.clear();
    window.Action("acReload")->trigger();
    ASSERT_TRUE(window.WaitsForControlFile());
    testing::WriteText(Folder.Path() / "pbso4.pcr", text);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.WaitsForControlFile(); }, 20000));
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(window.StatusText(spHint).startsWith(QString::fromStdString("File reloaded! " + note)))
        << window.StatusText(spHint).toStdString();
}

// Two refinements; beta.pcr cut at its middle when it is clicked, and left so.
// The pages do not show alpha's refinement under beta's name meanwhile, and
// once beta has been still its damage is told as for any damaged file.
TEST_F(RunWindow, AnotherControlFileInWritingEmptiesThePagesAndIsToldOnceStill) {
    CopyExampleAsAlphaAndBeta();
    TfrmMain& window = ShowFolder();
    ASSERT_EQ(window.windowTitle(), "alpha.pcr - Velinor");
    ASSERT_FALSE(window.Memo(pgPhases)->text().isEmpty());
    const std::string text = testing::ReadText(EXAMPLES_DIR "/single.pcr");
    testing::WriteText(Folder.Path() / "beta.pcr", text.substr(0, text.size() / 2));
    UserInterface.Calls.clear();
    ClickItem(window, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.WaitsForControlFile(); }, 20000));
    EXPECT_EQ(window.windowTitle(), "beta.pcr - Velinor");
    EXPECT_TRUE(window.Memo(pgPhases)->text().isEmpty());
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.WaitsForControlFile(); }, 20000));
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_TRUE(Warnings().front().startsWith("The control file \"beta.pcr\"")) << Warnings().front().toStdString();
}

}  // namespace
}  // namespace velinor
