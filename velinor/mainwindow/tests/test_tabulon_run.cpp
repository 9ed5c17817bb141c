#include "velinor/mainwindow/tabulon_run.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "held_pipe.hpp"
#include "velinor/mainwindow/process_runner.hpp"
#include "temporary_folder.hpp"
#include "write_failures.hpp"

namespace {

// While a test holds them, the fsync calls of this program wait until the
// test lets them go (at most 5 s), so that the test sees what the window
// does while a file goes to the disk.
std::atomic<bool> HoldFsync{false};
std::atomic<bool> FsyncWaiting{false};
std::atomic<bool> FsyncLetGo{false};

}  // namespace

// In place of the C library's, for the whole test program.
extern "C" int fsync(int fd) {
    if (HoldFsync) {
        FsyncWaiting = true;
        for (int waited = 0; waited < 500 && !FsyncLetGo; ++waited) ::usleep(10'000);
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TTemporaryFolder;
using testing::WriteText;

constexpr const char* Prompt = "Press <Enter> key to continue.";

class TabulonRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Tvk());
        fs::create_directories(Work());
        WriteText(Qvl(), "CELL 5 5 5 90 90 90\n");
    }
    fs::path Tvk() const { return folder.Path() / "tvk dir"; }
    fs::path Work() const { return folder.Path() / "work dir"; }
    fs::path Qvl() const { return Work() / "sample_tu_1.qvl"; }
    fs::path Tui() const { return Work() / "sample_tu_1.tui"; }

    // Tarvik's directory gets a "tabulon" that runs body under sh.
    void WriteTabulon(const std::string& body) const {
        WriteText(Tvk() / "tabulon", "#!/bin/sh\n" + body);
        fs::permissions(Tvk() / "tabulon", fs::perms::owner_all);
    }
    TTabulonRequest Request(int timeoutMs = 5000) const {
        return {Tvk().string() + "/", Work().string() + "/", Qvl().string(), timeoutMs};
    }

    TTemporaryFolder folder;
};

TEST_F(TabulonRunTest, EveryPromptIsAnsweredAndTheWholeOutputKept) {
    WriteTabulon(std::string("for i in 1 2 3; do\n"
                             "  printf 'Step %s\\n") + Prompt + "\\n' \"$i\"\n"
                             "  IFS= read -r answer || exit 3\n"
                             "  printf 'got[%s]\\n' \"$answer\"\n"
                             "done\n"
                             "echo done >&2\n");
    const TTabulonResult result = OpenTabulon(nullptr, Request());
    EXPECT_EQ(result.Failure, "");
    EXPECT_EQ(result.OutputFile, Tui().string());
    EXPECT_EQ(ReadText(Tui()), std::string("Step 1\n") + Prompt + "\ngot[ ]\nStep 2\n" + Prompt +
                                   "\ngot[ ]\nStep 3\n" + Prompt + "\ngot[ ]\ndone\n");
}

TEST_F(TabulonRunTest, PromptSplitBetweenTwoWritesIsAnswered) {
    WriteTabulon("printf 'Press <Ent'\n"
                 "sleep 0.2\n"
                 "printf 'er> key to continue.\\n'\n"
                 "IFS= read -r x || exit 3\n"
                 "printf 'answered[%s]\\n' \"$x\"\n");
    const TTabulonResult result = OpenTabulon(nullptr, Request());
    EXPECT_EQ(result.Failure, "");
    EXPECT_EQ(ReadText(Tui()), std::string(Prompt) + "\nanswered[ ]\n");
}

TEST_F(TabulonRunTest, SilentProgramIsStoppedAndEarlierResultsStay) {
    WriteText(Tui(), "earlier results\n");
    WriteText(Work() / "tabulon.log", "log\n");
    WriteTabulon("echo waiting\nIFS= read -r x\necho never\n");
    QElapsedTimer clock;
    clock.start();
    const TTabulonResult result = OpenTabulon(nullptr, Request(300));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(result.Failure, "Tabulon wrote nothing for 0.3 s and was stopped; no results were saved.");
    EXPECT_EQ(result.OutputFile, "");
    EXPECT_EQ(ReadText(Tui()), "earlier results\n");
    EXPECT_TRUE(fs::exists(Work() / "tabulon.log"));
}

TEST_F(TabulonRunTest, TimeLimitCountsFromTheLastOutput) {
    // Four lines 0.3 s apart run longer than the limit but never fall silent for it.
    WriteTabulon("for i in 1 2 3 4; do echo line $i; sleep 0.3; done\n");
    const TTabulonResult result = OpenTabulon(nullptr, Request(1000));
    EXPECT_EQ(result.Failure, "");
    EXPECT_EQ(ReadText(Tui()), "line 1\nline 2\nline 3\nline 4\n");
}

// Presses Cancel of the visible progress dialog after ms; shownModal tells
// whether the dialog was modal.
void CancelAfter(int ms, bool& shownModal) {
    QTimer::singleShot(ms, [&shownModal] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(widget);
            if (progress == nullptr || !progress->isVisible()) continue;
            shownModal = progress->isModal();
            for (QPushButton* button : progress->findChildren<QPushButton*>())
                if (button->text() == "Cancel") QTest::mouseClick(button, Qt::LeftButton);
        }
    });
}

TEST_F(TabulonRunTest, CancelStopsTheRunWhileTheDialogIsShown) {
    WriteTabulon("IFS= read -r x\n");
    bool shownModal = false;
    CancelAfter(100, shownModal);
    QElapsedTimer clock;
    clock.start();
    const TTabulonResult result = OpenTabulon(nullptr, Request(20000));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(shownModal);
    EXPECT_EQ(result.Failure, "The Tabulon run was cancelled; no results were saved.");
    EXPECT_FALSE(fs::exists(Tui()));
}

// A stub that prints a line and then runs sleep as its child (no exec): Cancel
// and the silence limit end sleep too, and with it the pipe that it holds.
TEST_F(TabulonRunTest, CancelAndSilenceStopTheProgramsChildrenToo) {
    const struct {
        const char* Name;
        bool Cancel;
        const char* Failure;
    } cases[] = {
        {"silence", false, "Tabulon wrote nothing for 0.3 s and was stopped; no results were saved."},
        {"cancel", true, "The Tabulon run was cancelled; no results were saved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteTabulon("echo waiting\nsleep 30\necho never\n");
        testing::THeldPipe pipe;
        ASSERT_TRUE(pipe.IsOpen());
        bool shownModal = false;
        if (c.Cancel) CancelAfter(300, shownModal);
        const TTabulonResult result = OpenTabulon(nullptr, Request(c.Cancel ? 20000 : 300));
        EXPECT_EQ(result.Failure, c.Failure);
        EXPECT_TRUE(pipe.ReachesEndWithin(5000));
        EXPECT_FALSE(fs::exists(Tui()));
    }
}

// Cancel sends SIGTERM and returns at once: a program that ignores it runs
// on while the event loop does (a zero-delay timer posted after the Cancel
// finds it alive), until the SIGKILL GraceMs later, and the run fails as
// cancelled. The stub's trap is set before it says "waiting".
TEST_F(TabulonRunTest, CancelOfAProgramThatIgnoresSIGTERMLeavesTheWindowAnswering) {
    WriteTabulon("trap '' TERM\necho $$ > '" + (folder.Path() / "pid").string() + "'\necho waiting\nsleep 30\n");
    std::optional<bool> aliveAfterCancel;
    QTimer::singleShot(500, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(widget); progress && progress->isVisible())
                for (QPushButton* button : progress->findChildren<QPushButton*>())
                    if (button->text() == "Cancel") QTest::mouseClick(button, Qt::LeftButton);
        const std::string pid = ReadText(folder.Path() / "pid");
        QTimer::singleShot(0, [&aliveAfterCancel, pid] {
            aliveAfterCancel = !pid.empty() && ::kill(std::atoi(pid.c_str()), 0) == 0;
        });
    });
    QElapsedTimer clock;
    clock.start();
    const TTabulonResult result = OpenTabulon(nullptr, Request(20000));
    EXPECT_GE(clock.elapsed(), 500 + TProcessGroup::GraceMs);
    ASSERT_TRUE(aliveAfterCancel.has_value());
    EXPECT_TRUE(*aliveAfterCancel);
    EXPECT_EQ(result.Failure, "The Tabulon run was cancelled; no results were saved.");
    EXPECT_FALSE(fs::exists(Tui()));
}

// A run that ends by itself with a status other than 0, or by a signal, may
// have printed only part of its results: they are not saved, and the user
// reads what it printed last.
TEST_F(TabulonRunTest, FailedRunKeepsTheEarlierResultsAndTellsHowItEnded) {
    const std::string earlier("earlier\r\nresults\0with a NUL\n", 28);
    const std::string program = Tvk().string() + "/tabulon";
    // Each stub prints "partial results" and ends as named; SIGSEGV is signal 11 on Linux (signal(7)).
    const struct {
        const char* Name;
        const char* End;
        std::string Failure;
    } cases[] = {
        {"exit 3", "exit 3\n", "Tabulon \"" + program + "\" ended with exit status 3; no results were saved."},
        {"SIGSEGV", "ulimit -c 0\nkill -SEGV $$\n",
         "Tabulon \"" + program + "\" was ended by signal 11 (SIGSEGV); no results were saved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteText(Tui(), earlier);
        WriteText(Work() / "tabulon.log", "log\n");
        WriteTabulon(std::string("echo 'partial results'\n") + c.End);
        const TTabulonResult result = OpenTabulon(nullptr, Request());
        EXPECT_EQ(result.Failure, c.Failure + "\nIts last output:\npartial results");
        EXPECT_EQ(result.OutputFile, "");
        EXPECT_EQ(ReadText(Tui()), earlier);
        EXPECT_EQ(ReadText(Work() / "tabulon.log"), "log\n");
        EXPECT_EQ(testing::EntriesIn(Work()), 3);  // the qvl file, the earlier results and the log
    }
}

TEST_F(TabulonRunTest, FailedRunShowsItsLastTwentyLinesEachWithItsLastTwoHundredCharacters) {
    // 25 lines "line 1" to "line 25", line 24 of 300 characters, and no line end after the last.
    WriteTabulon("i=1\n"
                 "while [ $i -le 23 ]; do echo \"line $i\"; i=$((i+1)); done\n"
                 "printf 'line 24 %0292d\\n' 0\n"
                 "printf 'line 25'\n"
                 "exit 1\n");
    std::string lastLines;
    for (int i = 6; i <= 23; ++i) lastLines += "line " + std::to_string(i) + "\n";
    lastLines += "…" + std::string(200, '0') + "\nline 25";  // the last 200 of line 24's 300 characters
    const TTabulonResult result = OpenTabulon(nullptr, Request());
    EXPECT_EQ(result.Failure, "Tabulon \"" + Tvk().string() +
                                  "/tabulon\" ended with exit status 1; no results were saved.\nIts last output:\n" +
                                  lastLines);
    EXPECT_FALSE(fs::exists(Tui()));
}

// Stubs that print a line of zeros of exactly the bound, or one byte more,
// with printf's field width: the bound passes, one byte more is stopped.
TEST_F(TabulonRunTest, OutputBeyondTheBoundStopsTheRunAndKeepsTheEarlierResults) {
    EXPECT_EQ(TTabulonRequest().OutputLimit, 64 * 1024 * 1024);
    const std::string earlier("earlier\r\nresults\0with a NUL\n", 28);
    const struct {
        const char* Name;
        const char* Body;
        std::int64_t Limit;
        std::string Failure;  // empty for a success
        std::string Tui;
    } cases[] = {
        {"exactly the bound", "printf '%0999d\\n' 0\n", 1000, "", std::string(999, '0') + "\n"},
        {"one byte more", "printf '%01000d\\n' 0\n", 1000,
         "Tabulon wrote more than 1000 bytes and was stopped; no results were saved.", earlier},
        // 1048576 bytes are "1024 KB" as the file sizes are written.
        {"without end", "yes 'a line of results'\n", 1 << 20,
         "Tabulon wrote more than 1024 KB and was stopped; no results were saved.", earlier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteText(Tui(), earlier);
        WriteText(Work() / "tabulon.log", "log\n");
        WriteTabulon(c.Body);
        testing::THeldPipe pipe;
        ASSERT_TRUE(pipe.IsOpen());
        TTabulonRequest request = Request();
        request.OutputLimit = c.Limit;
        const TTabulonResult result = OpenTabulon(nullptr, request);
        EXPECT_TRUE(pipe.ReachesEndWithin(5000));
        EXPECT_EQ(result.Failure, c.Failure);
        EXPECT_EQ(result.OutputFile, c.Failure.empty() ? Tui().string() : "");
        EXPECT_EQ(ReadText(Tui()), c.Tui);
        EXPECT_EQ(fs::exists(Work() / "tabulon.log"), !c.Failure.empty());
        // The qvl file, the results and, after a failure, the log: no new file is left.
        EXPECT_EQ(testing::EntriesIn(Work()), c.Failure.empty() ? 2 : 3);
    }
}

// The stub prints a line, then waits for the test's "go" before the second:
// meanwhile the first line is in a new file beside the results, which are
// still the earlier ones.
TEST_F(TabulonRunTest, OutputGoesIntoANewFileAsItArrives) {
    WriteText(Tui(), "earlier\n");
    WriteTabulon("echo 'part 1'\nwhile [ ! -e go ]; do sleep 0.02; done\necho 'part 2'\n");
    std::string seen;
    std::string tuiMeanwhile;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (const auto& entry : fs::directory_iterator(Work())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("sample_tu_1.tui.") && ReadText(entry.path()) == "part 1\n") {
                seen = name;
                tuiMeanwhile = ReadText(Tui());
                WriteText(Work() / "go", "");
                poll.stop();
            }
        }
    });
    poll.start(20);
    const TTabulonResult result = OpenTabulon(nullptr, Request());
    EXPECT_EQ(result.Failure, "");
    EXPECT_NE(seen, "");
    EXPECT_EQ(tuiMeanwhile, "earlier\n");
    EXPECT_EQ(ReadText(Tui()), "part 1\npart 2\n");
    EXPECT_FALSE(fs::exists(Work() / seen));
}

// The fsync of the results is held until the window has answered a timer
// (the event loop turned meanwhile), the earlier results still in place;
// with Cancel pressed then, they stay.
TEST_F(TabulonRunTest, TheWindowAnswersWhileTheResultsGoToTheDisk) {
    const std::string earlier("earlier\r\nresults\0with a NUL\n", 28);
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "Cancel while saving" : "saved");
        WriteText(Tui(), earlier);
        WriteTabulon("echo 'new results'\n");
        FsyncWaiting = false;
        FsyncLetGo = false;
        HoldFsync = true;
        std::optional<std::string> tuiWhileSaving;
        bool shownModal = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!FsyncWaiting) return;
            poll.stop();
            tuiWhileSaving = ReadText(Tui());
            if (cancel) CancelAfter(0, shownModal);
            QTimer::singleShot(50, [] { FsyncLetGo = true; });
        });
        poll.start(10);
        const TTabulonResult result = OpenTabulon(nullptr, Request());
        HoldFsync = false;
        ASSERT_TRUE(tuiWhileSaving.has_value()) << "the window did not answer while the results were saved";
        EXPECT_EQ(*tuiWhileSaving, earlier);
        EXPECT_TRUE(shownModal || !cancel) << "no dialog while the results were saved";
        EXPECT_EQ(result.Failure, cancel ? "The Tabulon run was cancelled; no results were saved." : "");
        EXPECT_EQ(ReadText(Tui()), cancel ? earlier : "new results\n");
        EXPECT_EQ(testing::EntriesIn(Work()), 2);  // the qvl file and the results
    }
}

// The dialog shown, or nothing when there is none.
QProgressDialog* ShownProgress() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<QProgressDialog*>(widget); progress && progress->isVisible())
            return progress;
    return nullptr;
}

// A stop asked while the program still runs (it ignores SIGTERM and waits
// for the test's "go") or while its results go to the disk (their fsync held)
// leaves the modal dialog up until the run has ended: the event loop turns
// meanwhile, and no window behind the dialog may be closed, nor anything
// started in it, by the user until then. The earlier results stay.
TEST_F(TabulonRunTest, AfterAStopIsAskedTheDialogStaysUntilTheRunHasEnded) {
    const std::string earlier("earlier\r\nresults\0with a NUL\n", 28);
    const std::pair<const char*, std::function<void(QProgressDialog&)>> asks[] = {
        {"Cancel", [](QProgressDialog& progress) {
             for (QPushButton* button : progress.findChildren<QPushButton*>())
                 if (button->text() == "Cancel") QTest::mouseClick(button, Qt::LeftButton);
         }},
        {"Escape", [](QProgressDialog& progress) { QTest::keyClick(&progress, Qt::Key_Escape); }},
        {"its close button", [](QProgressDialog& progress) { progress.close(); }},
    };
    for (const bool saving : {false, true})
        for (const auto& [ask, stop] : asks) {
            SCOPED_TRACE(std::string(saving ? "saving, " : "running, ") + ask);
            WriteText(Tui(), earlier);
            fs::remove(Work() / "go");
            fs::remove(Work() / "ready");
            WriteTabulon(saving ? "echo 'new results'\n"
                                : "trap '' TERM\n: > ready\nwhile [ ! -e go ]; do sleep 0.02; done\n");
            FsyncWaiting = false;
            FsyncLetGo = false;
            HoldFsync = saving;
            std::optional<bool> modalAfterTheStop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (!(saving ? FsyncWaiting.load() : fs::exists(Work() / "ready"))) return;
                poll.stop();
                QProgressDialog* progress = ShownProgress();
                if (progress) stop(*progress);
                QTimer::singleShot(50, [&, progress] {
                    modalAfterTheStop = progress && QApplication::activeModalWidget() == progress &&
                                        ShownProgress() == progress;
                    FsyncLetGo = true;
                    WriteText(Work() / "go", "");
                });
            });
            poll.start(10);
            const TTabulonResult result = OpenTabulon(nullptr, Request());
            HoldFsync = false;
            ASSERT_TRUE(modalAfterTheStop.has_value());
            EXPECT_TRUE(*modalAfterTheStop);
            EXPECT_EQ(ShownProgress(), nullptr);
            EXPECT_EQ(result.Failure, "The Tabulon run was cancelled; no results were saved.");
            EXPECT_EQ(ReadText(Tui()), earlier);
        }
}

TEST_F(TabulonRunTest, MissingProgramIsAStartFailure) {
    const TTabulonResult result = OpenTabulon(nullptr, Request());
    EXPECT_EQ(result.Failure.rfind("Unable to start Tabulon \"" + Tvk().string() + "/tabulon\"", 0), 0u)
        << result.Failure;
    EXPECT_EQ(result.OutputFile, "");
    EXPECT_FALSE(fs::exists(Tui()));
}

TEST_F(TabulonRunTest, RunsInTheQvlFolderOnThePlainFileNameAndDeletesItsLog) {
    WriteText(Work() / "tabulon.log", "log\n");
    WriteText(Work() / "other.log", "kept\n");
    WriteTabulon("printf 'pwd=%s\\n' \"$(pwd -P)\"\n"
                 "printf 'argc=%s\\n' \"$#\"\n"
                 "printf 'arg=%s\\n' \"$1\"\n"
                 "printf 'TARVIK=%s\\n' \"$TARVIK\"\n"
                 "printf 'PATH=%s\\n' \"$PATH\"\n");
    const TTabulonResult result = OpenTabulon(nullptr, Request());
    ASSERT_EQ(result.Failure, "");
    const std::string tvk = Tvk().string() + "/";
    EXPECT_EQ(ReadText(Tui()), "pwd=" + fs::canonical(Work()).string() + "\nargc=1\narg=sample_tu_1.qvl\n" +
                                   "TARVIK=" + tvk + "\nPATH=" + qEnvironmentVariable("PATH").toStdString() +
                                   ":" + tvk + "\n");
    EXPECT_FALSE(fs::exists(Work() / "tabulon.log"));
    EXPECT_TRUE(fs::exists(Work() / "other.log"));
}

TEST_F(TabulonRunTest, ResultsThatCannotBeWrittenAreAFailure) {
    fs::create_directory(Tui());
    WriteTabulon("echo results\n");
    const TTabulonResult result = OpenTabulon(nullptr, Request());
    EXPECT_EQ(result.Failure.rfind("Unable to write the Tabulon results to \"" + Tui().string() + "\"", 0), 0u)
        << result.Failure;
    EXPECT_EQ(result.OutputFile, "");
}

TEST_F(TabulonRunTest, ResultsOnAFullDiskKeepTheEarlierResults) {
    const std::string earlier = "results of the earlier run\n";
    WriteText(Tui(), earlier);
    WriteTabulon("i=0; while [ $i -lt 100 ]; do echo 'a line of results'; i=$((i+1)); done\n");
    TTabulonResult result;
    {
        testing::TFileSizeLimit limit;
        ASSERT_TRUE(limit.IsSet());
        result = OpenTabulon(nullptr, Request());
    }
    EXPECT_EQ(result.Failure, "Unable to write the Tabulon results to \"" + Tui().string() + "\": File too large");
    EXPECT_EQ(result.OutputFile, "");
    EXPECT_EQ(ReadText(Tui()), earlier);
    EXPECT_EQ(testing::EntriesIn(Work()), 2);  // the qvl file and the earlier results
}

}  // namespace
}  // namespace velinor
