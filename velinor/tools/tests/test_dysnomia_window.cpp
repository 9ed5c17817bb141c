#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "dysnomia_stub.hpp"
#include "held_pipe.hpp"
#include "main_window_fixture.hpp"
#include "quit_questions.hpp"
#include "return_in_dialogs.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/process_runner.hpp"
#include "velinor/mainwindow/supplementary_menus.hpp"
#include "velinor/mainwindow/settings_file.hpp"
#include "velinor/tools/dysnomia_window.hpp"
#include "velinor/tools/editor_window.hpp"
#include "velinor/tools/program.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::WriteText;

using TKind = TRecordingUserInterface::TKind;

constexpr int RunLimitMs = 3000;

// Velinor's own standard error goes to a file while this lives.
class TCapturedStandardError {
public:
    explicit TCapturedStandardError(const fs::path& file) : file_(file) {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int target = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(target, STDERR_FILENO);
        ::close(target);
    }
    ~TCapturedStandardError() { Restore(); }
    TCapturedStandardError(const TCapturedStandardError&) = delete;
    TCapturedStandardError& operator=(const TCapturedStandardError&) = delete;

    std::string Text() {
        Restore();
        return ReadText(file_);
    }

private:
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    fs::path file_;
    int saved_ = -1;
};

class DysnomiaWindow : public testing::TMainWindowFixture {
protected:
    void SetUp() override {
        TMainWindowFixture::SetUp();
        ASSERT_TRUE(Folder.isValid() && Bin.isValid());
        testing::WriteConditionFile(ConditionFile());
    }
    fs::path Dir() const { return Folder.path().toStdString(); }
    fs::path BinDir() const { return Bin.path().toStdString(); }
    std::string ConditionFile() const { return (Dir() / "run_dys_01.prf").string(); }

    // Dysnomia of the stub folder, with the test folder as working folder.
    TfrmMain& OpenWithDysnomia(const std::string& body, fs::perms perms = fs::perms::owner_all) {
        TfrmMain& window = Open();
        window.LoadFiles(Folder.path() + "/");
        testing::UseDysnomiaStub(window, BinDir(), body, perms);
        return window;
    }
    // QTest's own QTRY macros report to no test of this suite: a wait that times out must fail here.
    static void WaitForEnd(TTools& tools, int limitMs = RunLimitMs) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return tools.frmDysnomia && !tools.frmDysnomia->Running(); }, limitMs));
    }
    [[nodiscard]] static bool ReachesCycle(TTools& tools, int cycle) {
        return QTest::qWaitFor([&] { return tools.frmDysnomia && tools.frmDysnomia->pbDys->value() == cycle; },
                               RunLimitMs);
    }
    // The example refinement "single" with a MEM data set and its condition file.
    void CopyExampleWithDataSet() const {
        for (const char* name : {"single.pcr", "single.out", "single.prf", "single.sum"})
            fs::copy_file(fs::path(EXAMPLES_DIR) / name, Dir() / name);
        WriteText(Dir() / "single_dys_01.mem", "x\n");
        testing::WriteConditionFile(Dir() / "single_dys_01.prf");
    }
    // The items of the main window's Dysnomia menu, over its phases.
    static std::vector<QAction*> DysnomiaMenuItems(TfrmMain& window) {
        std::vector<QAction*> items;
        for (QAction* phase : window.SupplementaryMenus()->Button(sbDys)->menu()->actions())
            for (QAction* item : phase->menu() ? phase->menu()->actions() : QList<QAction*>()) items.push_back(item);
        return items;
    }
    static bool HasItem(TfrmMain& window, const QString& text) {
        const std::vector<QAction*> items = DysnomiaMenuItems(window);
        return std::any_of(items.begin(), items.end(), [&](QAction* item) { return item->text() == text; });
    }
    // Velinor as its main body builds it, shown on the test folder, with a run
    // of the stub at its first cycle.
    std::unique_ptr<TProgram> ProgramWithRun(const std::string& body) {
        auto program = std::make_unique<TProgram>(UserInterface, QStringList{});
        program->Main().LoadFiles(Folder.path() + "/");
        program->Main().show();
        testing::UseDysnomiaStub(program->Main(), BinDir(), body);
        program->Tools().RunDysnomia(ConditionFile());
        EXPECT_TRUE(ReachesCycle(program->Tools(), 1));
        return program;
    }
    // "notes.txt" of the test folder open in the editor, with a change typed.
    fs::path OpenChangedFile(TTools& tools) const {
        const fs::path file = Dir() / "notes.txt";
        WriteText(file, "text\n");
        tools.OpenFileInEditor(file.string());
        tools.Editor().ActiveTab()->Memo->insertAt("x", 0, 0);
        return file;
    }
    // The stub's own process id, which it writes first: the id of its group.
    long long StubGroup() const {
        EXPECT_TRUE(QTest::qWaitFor([&] { return ReadText(Dir() / "pid").ends_with('\n'); }, RunLimitMs));
        return std::atoll(ReadText(Dir() / "pid").c_str());
    }

    QTemporaryDir Folder;
    QTemporaryDir Bin;
};

TEST_F(DysnomiaWindow, RunShowsOutputAndTheLatestCycle) {
    // The line "CYCLE 20: ..." reaches the window in two writes.
    TTools tools(OpenWithDysnomia(
        "{ pwd; echo \"$1\"; echo \"$PATH\"; } > record.txt\n"
        "printf 'Dysnomia\\nCYCLE 1: a\\n'\nsleep 0.05\nprintf 'CYCLE 2'\nsleep 0.05\n"
        "printf '0: b\\nCYCLE 25 no colon\\nend'\n"));
    tools.RunDysnomia(ConditionFile());
    ASSERT_TRUE(tools.frmDysnomia);
    TfrmDysnomia& form = *tools.frmDysnomia;
    EXPECT_TRUE(form.Running());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), "run_dys_01.prf");
    EXPECT_EQ(form.pbDys->maximum(), 30);
    WaitForEnd(tools);

    EXPECT_EQ(form.pbDys->value(), 20);
    // All that the stub printed, the line written in two pieces joined.
    EXPECT_EQ(form.memDys->toPlainText(), "Dysnomia\nCYCLE 1: a\nCYCLE 20: b\nCYCLE 25 no colon\nend\nDysnomia ended.");
    // Working folder, the one argument and PATH with the stub's folder added.
    const QStringList record = QString::fromStdString(ReadText(Dir() / "record.txt")).split('\n');
    ASSERT_EQ(record.size(), 4);
    EXPECT_EQ(record[0].toStdString(), fs::canonical(Dir()).string());
    EXPECT_EQ(record[1].toStdString(), ConditionFile());
    EXPECT_TRUE(record[2].endsWith(":" + Bin.path())) << record[2].toStdString();
    EXPECT_TRUE(UserInterface.Calls.empty());
    form.grab().save("/tmp/H-dysnomia.png");
}

TEST_F(DysnomiaWindow, SilentRunGivesOneEmptyPieceThenTheEnd) {
    TTools tools(OpenWithDysnomia("exit 0\n"));
    tools.frmDysnomia = new TfrmDysnomia(tools.Main(), tools);
    QSignalSpy progress(tools.frmDysnomia->DysThread, &TDysnomiaRun::Progress);
    QSignalSpy finished(tools.frmDysnomia->DysThread, &TDysnomiaRun::Finished);
    tools.RunDysnomia(ConditionFile());
    WaitForEnd(tools);
    ASSERT_EQ(progress.count(), 1);
    EXPECT_EQ(progress.at(0).at(0).toString(), "");
    EXPECT_EQ(progress.at(0).at(1).toInt(), 0);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toString(), "");
    EXPECT_EQ(finished.at(0).at(1).toString(), "");
}

// Progress lines redrawn with carriage returns, and CR LF line ends, some
// split between two writes: the view shows what a terminal would.
TEST_F(DysnomiaWindow, CarriageReturnsRedrawTheLineAndCrLfEndsIt) {
    const struct {
        const char* Name;
        const char* Body;
        const char* Shown;
        int Cycle;
    } cases[] = {
        {"progress",
         "printf 'start\\nCYCLE 1: a\\r'\nsleep 0.1\nprintf 'CYCLE 2: b\\r'\nsleep 0.1\nprintf 'CYCLE 3: c\\r'\n",
         "start\nCYCLE 3: c\nDysnomia ended.", 3},
        {"CR LF", "printf 'line 1\\r\\nline 2\\r'\nsleep 0.1\nprintf '\\nCYCLE 4: d\\r\\n'\n",
         "line 1\nline 2\nCYCLE 4: d\nDysnomia ended.", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTools tools(OpenWithDysnomia(c.Body));
        tools.RunDysnomia(ConditionFile());
        WaitForEnd(tools);
        EXPECT_EQ(tools.frmDysnomia->memDys->toPlainText().toStdString(), c.Shown);
        EXPECT_EQ(tools.frmDysnomia->pbDys->value(), c.Cycle);
    }
}

// A line ended by CR alone counts at once: the bar moves while the program runs.
TEST_F(DysnomiaWindow, CycleLinesEndedByCarriageReturnsMoveTheBar) {
    TTools tools(OpenWithDysnomia("printf 'CYCLE 1: a\\r'\nsleep 0.3\nprintf 'CYCLE 2: b\\r'\nsleep 30\n"));
    tools.RunDysnomia(ConditionFile());
    ASSERT_TRUE(tools.frmDysnomia);
    const QProgressBar& bar = *tools.frmDysnomia->pbDys;
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.value() == 1; }, RunLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.value() == 2; }, RunLimitMs));
    EXPECT_TRUE(tools.frmDysnomia->Running());
    EXPECT_EQ(tools.frmDysnomia->memDys->toPlainText(), "CYCLE 2: b");
    tools.frmDysnomia->DysThread->Terminate();
}

// 8 MiB without a line end: the view holds the marker and the last 4,096 characters.
TEST_F(DysnomiaWindow, LongLineWithoutLineEndIsCutToItsEnd) {
    TTools tools(OpenWithDysnomia("printf 'CYCLE 3: start '\nhead -c 8388608 /dev/zero | tr '\\0' x\n"));
    tools.RunDysnomia(ConditionFile());
    WaitForEnd(tools, 60000);
    ASSERT_TRUE(tools.frmDysnomia && !tools.frmDysnomia->Running());
    // "CYCLE 3: start " is 15 characters, then 8,388,608 of "x".
    const QString cut = QString("[… %1 characters cut] ").arg(15 + 8388608 - 4096);
    EXPECT_EQ(tools.frmDysnomia->memDys->toPlainText(), cut + QString(4096, 'x') + "\nDysnomia ended.");
    EXPECT_EQ(tools.frmDysnomia->pbDys->value(), 3);  // the last line counts at the end
}

TEST_F(DysnomiaWindow, ViewKeepsTheLastThousandLines) {
    TTools tools(OpenWithDysnomia("i=1\nwhile [ $i -le 1500 ]; do echo \"line $i\"; i=$((i+1)); done\n"));
    tools.RunDysnomia(ConditionFile());
    WaitForEnd(tools);
    // Lines 502 to 1500 and, after the last line end, the end of the run.
    QString last;
    for (int i = 502; i <= 1500; ++i) last += QString("line %1\n").arg(i);
    EXPECT_EQ(tools.frmDysnomia->memDys->toPlainText(), last + "Dysnomia ended.");
    EXPECT_EQ(tools.frmDysnomia->memDys->blockCount(), 1000);
}

// Each stub prints a cycle, then 25 lines on its standard error (line 24 of
// 300 characters, no line end after the last) and ends as named. SIGSEGV is
// signal 11 and SIGTERM 15 on Linux (signal(7)); the SIGTERM is the stub's own.
TEST_F(DysnomiaWindow, FailedRunIsToldInTheViewAndInAWarning) {
    const struct {
        const char* End;
        const char* Failure;
    } cases[] = {
        {"exit 3\n", "Dysnomia ended with exit status 3."},
        {"ulimit -c 0\nkill -SEGV $$\n", "Dysnomia was ended by signal 11 (SIGSEGV)."},
        {"kill -TERM $$\n", "Dysnomia was ended by signal 15 (SIGTERM)."},
    };
    std::string errors;
    for (int i = 1; i <= 23; ++i) errors += "error " + std::to_string(i) + "\n";
    errors += "error 24 " + std::string(291, 'e') + "\nerror 25";
    std::string lastErrors;
    for (int i = 6; i <= 23; ++i) lastErrors += "error " + std::to_string(i) + "\n";
    lastErrors += "…" + std::string(200, 'e') + "\nerror 25";  // the last 200 of line 24's 300 characters
    for (const auto& c : cases) {
        SCOPED_TRACE(c.End);
        UserInterface.Calls.clear();
        WriteText(Dir() / "errors.txt", errors);
        TTools tools(OpenWithDysnomia(std::string("echo 'CYCLE 2: a'\ncat errors.txt >&2\n") + c.End));
        TCapturedStandardError captured(Dir() / "captured.txt");
        tools.RunDysnomia(ConditionFile());
        WaitForEnd(tools);

        TfrmDysnomia& form = *tools.frmDysnomia;
        EXPECT_EQ(form.pbDys->value(), 2);
        EXPECT_TRUE(form.memDys->toPlainText().endsWith(QString("CYCLE 2: a\n") + c.Failure))
            << form.memDys->toPlainText().toStdString();
        EXPECT_EQ(UserInterface.Texts(TKind::Warning),
                  std::vector<QString>{QString(c.Failure) + "\n" + QString::fromStdString(lastErrors)});
        EXPECT_TRUE(UserInterface.Texts(TKind::Error).empty());
        EXPECT_TRUE(form.isVisible());
        // Idle as after a normal end: the next run starts instead of being refused.
        tools.RunDysnomia(ConditionFile());
        EXPECT_TRUE(form.Running());
        WaitForEnd(tools);
        const std::string copied = captured.Text();
        EXPECT_NE(copied.find(errors), std::string::npos) << copied;
    }
}

// "terminate" and the run's end with its window reach a program that a
// wrapper script runs as its child (no exec), and the pipe that it holds.
TEST_F(DysnomiaWindow, StoppedRunEndsTheProgramsChildrenToo) {
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "terminate");
        UserInterface.Calls.clear();
        testing::THeldPipe pipe;
        ASSERT_TRUE(pipe.IsOpen());
        TTools tools(OpenWithDysnomia("echo 'CYCLE 3: a'\nsleep 30\necho never\n"));
        tools.RunDysnomia(ConditionFile());
        ASSERT_TRUE(tools.frmDysnomia);
        ASSERT_TRUE(ReachesCycle(tools, 3));
        QTest::qWait(100);  // from the echo to the start of sleep
        if (destroyed) {
            delete tools.frmDysnomia->DysThread;
        } else {
            UserInterface.QuestionAnswers.push_back(true);
            EXPECT_TRUE(tools.frmDysnomia->close());
        }
        EXPECT_TRUE(pipe.ReachesEndWithin(5000));
        // A stop is no failure.
        EXPECT_TRUE(UserInterface.Texts(TKind::Warning).empty());
        EXPECT_TRUE(UserInterface.Texts(TKind::Error).empty());
        if (destroyed) delete tools.frmDysnomia;
    }
}

TEST_F(DysnomiaWindow, ProgramThatCannotStartEndsTheRunWithAMessage) {
    struct TCase {
        const char* Name;
        bool Present;
        fs::perms Perms;
    };
    for (const TCase c : {TCase{"missing", false, fs::perms::owner_all},
                          TCase{"not executable", true, fs::perms::owner_read | fs::perms::owner_write}}) {
        SCOPED_TRACE(c.Name);
        UserInterface.Calls.clear();
        TTools tools(OpenWithDysnomia("echo 'CYCLE 1: a'\n", c.Perms));
        if (!c.Present) fs::remove(BinDir() / "Dysnomia");
        tools.RunDysnomia(ConditionFile());
        WaitForEnd(tools);
        const std::vector<QString> errors = UserInterface.Texts(TKind::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].startsWith(QString("Unable to start Dysnomia \"%1/Dysnomia\"").arg(Bin.path())))
            << errors[0].toStdString();
        // The window is free for the next run, which fails the same way instead of being refused.
        tools.RunDysnomia(ConditionFile());
        WaitForEnd(tools);
        EXPECT_TRUE(UserInterface.Texts(TKind::Warning).empty());
        EXPECT_EQ(UserInterface.Texts(TKind::Error).size(), 2u);
    }
}

// A run that never started has not run: its bar stops empty, also where the
// condition file gave no maximum and the bar was the busy one.
TEST_F(DysnomiaWindow, ARunThatCouldNotStartLeavesTheBarEmpty) {
    WriteText(ConditionFile(), "# Title\nrun\n");
    TTools tools(OpenWithDysnomia("echo 'CYCLE 1: a'\n", fs::perms::owner_read | fs::perms::owner_write));
    tools.RunDysnomia(ConditionFile());
    WaitForEnd(tools);
    ASSERT_EQ(UserInterface.Texts(TKind::Error).size(), 1u);
    const QProgressBar& bar = *tools.frmDysnomia->pbDys;
    EXPECT_EQ(bar.maximum(), 1);  // a maximum of 0 is the moving busy bar
    EXPECT_EQ(bar.value(), 0);
}

TEST_F(DysnomiaWindow, UnreadableConditionFileStartsNothing) {
    TTools tools(OpenWithDysnomia("touch started\n"));
    const std::string missing = (Dir() / "none_dys_01.prf").string();
    tools.RunDysnomia(missing);
    ASSERT_TRUE(tools.frmDysnomia);
    EXPECT_FALSE(tools.frmDysnomia->Running());
    EXPECT_FALSE(tools.frmDysnomia->isVisible());
    EXPECT_EQ(UserInterface.Texts(TKind::Error),
              std::vector<QString>{QString::fromStdString("Unable to read the Dysnomia file \"" + missing + "\".")});
    QTest::qWait(50);
    EXPECT_FALSE(fs::exists(Dir() / "started"));
}

// The Dysnomia menu offers a run as soon as the MEM data set is there; the
// condition file may be missing still.
TEST_F(DysnomiaWindow, LaunchWithoutTheConditionFileWarnsAndStartsNothing) {
    CopyExampleWithDataSet();
    fs::remove(Dir() / "single_dys_01.prf");
    TfrmMain& window = OpenWithDysnomia("touch started\n");
    TTools tools(window);
    window.SetToolWindows(&tools);
    window.CheckAdditionalFiles();
    QAction* launch = nullptr;
    for (QAction* item : DysnomiaMenuItems(window))
        if (item->text() == "Launch Dysnomia") launch = item;
    ASSERT_NE(launch, nullptr);

    launch->trigger();
    QTest::qWait(50);
    const std::string missing = (Dir() / "single_dys_01.prf").string();
    EXPECT_EQ(UserInterface.Texts(TKind::Warning),
              std::vector<QString>{QString::fromStdString("The Dysnomia condition file \"" + missing +
                                                          "\" does not exist.")});
    EXPECT_EQ(UserInterface.Calls.size(), 1u);
    EXPECT_TRUE(tools.frmDysnomia.isNull());
    EXPECT_FALSE(fs::exists(Dir() / "started"));
}

TEST_F(DysnomiaWindow, RunningWindowRefusesASecondRunAndAsksBeforeClosing) {
    TTools tools(OpenWithDysnomia("echo 'CYCLE 3: a'\nexec sleep 5\n"));
    tools.RunDysnomia(ConditionFile());
    ASSERT_TRUE(tools.frmDysnomia);
    ASSERT_TRUE(ReachesCycle(tools, 3));

    tools.RunDysnomia(ConditionFile());
    EXPECT_EQ(UserInterface.Texts(TKind::Warning),
              std::vector<QString>{"Dysnomia is still running. Wait till it finishes calculations."});

    // Return answers No, the default: the run and the window stay.
    {
        testing::TReturnInDialogs dialogs(UserInterface);
        EXPECT_FALSE(tools.frmDysnomia->close());
        using TShown = testing::TReturnInDialogs::TShown;
        EXPECT_EQ(dialogs.Shown, (std::vector<TShown>{{"Dysnomia is still running. Do you want to terminate?",
                                                       QMessageBox::No, QMessageBox::No}}));
    }
    EXPECT_EQ(UserInterface.Texts(TKind::Question),
              std::vector<QString>{"Dysnomia is still running. Do you want to terminate?"});
    QTest::qWait(20);
    ASSERT_TRUE(tools.frmDysnomia);
    EXPECT_TRUE(tools.frmDysnomia->Running());

    // Yes: the program ends, the window closes and frees itself.
    UserInterface.QuestionAnswers.push_back(true);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(tools.frmDysnomia->close());
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tools.frmDysnomia.isNull(); }, RunLimitMs));
    EXPECT_TRUE(UserInterface.Texts(TKind::Error).empty());
}

TEST_F(DysnomiaWindow, IdleWindowClosesWithoutAsking) {
    TTools tools(OpenWithDysnomia("exit 0\n"));
    tools.RunDysnomia(ConditionFile());
    WaitForEnd(tools);
    EXPECT_TRUE(tools.frmDysnomia->close());
    EXPECT_TRUE(UserInterface.Texts(TKind::Question).empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tools.frmDysnomia.isNull(); }, RunLimitMs));
}

// The first run leaves a child that outlives it; the group of each run is
// kept until nothing of it is left, so that closing the idle window, or the
// stop of a second run, reaches that child too.
TEST_F(DysnomiaWindow, EachRunsGroupIsKeptUntilItHasEnded) {
    const std::string body =
        "if [ -e first-done ]; then echo 'CYCLE 3: a'; sleep 30; else\n"
        "  touch first-done; sleep 30 >/dev/null 2>&1 &\nfi\n";
    for (const bool secondRun : {false, true}) {
        SCOPED_TRACE(secondRun ? "stop of a second run" : "idle window closed");
        fs::remove(Dir() / "first-done");
        UserInterface.Calls.clear();
        testing::THeldPipe pipe;
        ASSERT_TRUE(pipe.IsOpen());
        TTools tools(OpenWithDysnomia(body));
        tools.RunDysnomia(ConditionFile());
        WaitForEnd(tools);
        if (secondRun) {
            tools.RunDysnomia(ConditionFile());
            ASSERT_TRUE(ReachesCycle(tools, 3));
            UserInterface.QuestionAnswers.push_back(true);
        }
        EXPECT_TRUE(tools.frmDysnomia->close());
        EXPECT_TRUE(pipe.ReachesEndWhileEventsRun(5000));
    }
}

// Yes on closing returns at once, while the stub, which ignores SIGTERM in
// a child of its own, still runs; the window is gone, and once the group has
// ended (by SIGKILL, after the stub wrote its output file in its trap) the
// run's end is still taken: the main window's menus show that file.
TEST_F(DysnomiaWindow, AStoppedRunsEndIsTakenAfterItsWindowHasGone) {
    CopyExampleWithDataSet();
    TfrmMain& window = OpenWithDysnomia(
        "echo $$ > pid\ntrap 'echo out > single_dys_01.out; exit 0' TERM\n"
        "(trap '' TERM; exec sleep 30) &\necho 'CYCLE 1: a'\nwait\n");
    TTools tools(window);
    window.SetToolWindows(&tools);
    window.CheckAdditionalFiles();
    ASSERT_FALSE(HasItem(window, "Output of calculation"));
    tools.RunDysnomia((Dir() / "single_dys_01.prf").string());
    ASSERT_TRUE(ReachesCycle(tools, 1));
    const long long group = StubGroup();
    QTest::qWait(100);  // from the echo to the wait
    UserInterface.QuestionAnswers.push_back(true);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(tools.frmDysnomia->close());
    std::optional<bool> aliveAfterStop;
    QTimer::singleShot(0, [&] { aliveAfterStop = testing::GroupHasLiveMembers(group); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return aliveAfterStop.has_value(); }, 1000));
    EXPECT_TRUE(*aliveAfterStop);
    EXPECT_LT(clock.elapsed(), TProcessGroup::GraceMs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tools.frmDysnomia.isNull(); }, RunLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !testing::GroupHasLiveMembers(group); }, 2 * TProcessGroup::GraceMs));
    EXPECT_GE(clock.elapsed(), TProcessGroup::GraceMs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return HasItem(window, "Output of calculation"); }, 1000));
    EXPECT_EQ(ReadText(Dir() / "single_dys_01.out"), "out\n");
    EXPECT_TRUE(UserInterface.Texts(TKind::Warning).empty());
    EXPECT_TRUE(UserInterface.Texts(TKind::Error).empty());
}

// The quit asks the Dysnomia question itself, once. After No everything is
// as it was: the run, its window, the editor's tab with its changes and the
// settings file. After Yes the program object ends only once nothing of the
// run's group is left, its child that ignores SIGTERM included.
TEST_F(DysnomiaWindow, TheQuitAsksOnceAndANoKeepsEverything) {
    const QString question = "Dysnomia is still running. Do you want to terminate?";
    auto program = ProgramWithRun("echo $$ > pid\ntrap '' TERM\necho 'CYCLE 1: a'\nsleep 30\n");
    TfrmMain& main = program->Main();
    TTools& tools = program->Tools();
    const long long group = StubGroup();
    const fs::path file = OpenChangedFile(tools);
    const fs::path settings = main.State().ConfigDir + std::string(SettingsFileName);
    std::string failure;
    ASSERT_TRUE(WriteSettingsFile(main.State().ConfigDir, main.Settings(), failure)) << failure;
    const std::string settingsBefore = ReadText(settings);

    EXPECT_FALSE(main.close());  // answered No
    QTest::qWait(100);
    EXPECT_EQ(UserInterface.Texts(TKind::Question), std::vector<QString>{question});
    ASSERT_TRUE(tools.frmDysnomia);
    EXPECT_TRUE(tools.frmDysnomia->Running());
    EXPECT_TRUE(testing::GroupHasLiveMembers(group));
    ASSERT_TRUE(tools.frmEditor);
    ASSERT_EQ(tools.frmEditor->TabCount(), 1);
    EXPECT_EQ(tools.frmEditor->Tab(0)->Caption(), "notes.txt*");
    EXPECT_EQ(ReadText(settings), settingsBefore);

    UserInterface.Calls.clear();
    UserInterface.QuestionAnswers = {true, false};  // stop the run; drop the tab's changes
    EXPECT_TRUE(main.close());
    const std::vector<QString> asked = UserInterface.Texts(TKind::Question);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), question), 1);
    program.reset();
    EXPECT_FALSE(testing::GroupHasLiveMembers(group));
    EXPECT_EQ(ReadText(file), "text\n");
}

// The run's window and the editor closed by the user while the quit asks
// about the editor's tab: the quit asks about each once, so nothing asks
// again and the run's Yes stands; a Cancel at the tab keeps the run, its
// window and the tab, a No ends Velinor and the run with it.
TEST_F(DysnomiaWindow, WindowsClosedDuringTheQuitsQuestionsAreNotAskedAgain) {
    const QString dysnomia = "Dysnomia is still running. Do you want to terminate?";
    using testing::TUserAct;
    using TShown = testing::TActInBoxes::TShown;
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Cancel at the tab" : "No at the tab");
        UserInterface.Calls.clear();
        auto program = ProgramWithRun("echo $$ > pid\necho 'CYCLE 1: a'\nsleep 30\n");
        TfrmMain& main = program->Main();
        TTools& tools = program->Tools();
        const long long group = StubGroup();
        const fs::path file = OpenChangedFile(tools);
        const QString save = QString::fromStdString("Do you want to save changes made in the file \"" + file.string() + "\"?");
        {
            testing::TActInBoxes boxes(UserInterface, {TUserAct::Yes, cancel ? TUserAct::Escape : TUserAct::No});
            boxes.Meanwhile = [&](const QString& text) {
                if (text != save) return;
                if (tools.frmDysnomia) tools.frmDysnomia->close();
                if (tools.frmEditor) tools.frmEditor->close();
            };
            EXPECT_EQ(main.close(), !cancel);
            EXPECT_EQ(boxes.Shown, (std::vector<TShown>{{dysnomia, QMessageBox::Yes},
                                                        {save, cancel ? QMessageBox::Cancel : QMessageBox::No}}));
        }
        QTest::qWait(50);
        if (cancel) {
            ASSERT_TRUE(tools.frmDysnomia);
            EXPECT_TRUE(tools.frmDysnomia->Running());
            EXPECT_TRUE(testing::GroupHasLiveMembers(group));
            ASSERT_TRUE(tools.frmEditor);
            EXPECT_TRUE(tools.frmEditor->isVisible());
            ASSERT_EQ(tools.frmEditor->TabCount(), 1);
            EXPECT_EQ(tools.frmEditor->Tab(0)->Caption(), "notes.txt*");
        }
        program.reset();
        EXPECT_FALSE(testing::GroupHasLiveMembers(group));
        EXPECT_EQ(ReadText(file), "text\n");
    }
}

// At the end of a run the bar no longer moves: it stays where the run left
// it, or is full when the condition file gave no maximum; the view's last
// line says how the run ended.
TEST_F(DysnomiaWindow, AtARunsEndTheBarStopsAndTheViewSaysSo) {
    const struct {
        const char* Name;
        bool MaxCycles;
        const char* End;
        int Value, Maximum;
        const char* LastLine;
    } cases[] = {
        {"ended", true, "exit 0\n", 12, 30, "Dysnomia ended."},
        {"ended without a maximum", false, "exit 0\n", 1, 1, "Dysnomia ended."},
        {"failed without a maximum", false, "exit 2\n", 1, 1, "Dysnomia ended with exit status 2."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.MaxCycles)
            testing::WriteConditionFile(ConditionFile());
        else
            WriteText(ConditionFile(), "# Title\nrun\n");
        TTools tools(OpenWithDysnomia(std::string("echo 'CYCLE 12: a'\n") + c.End));
        tools.RunDysnomia(ConditionFile());
        WaitForEnd(tools);
        const QProgressBar& bar = *tools.frmDysnomia->pbDys;
        EXPECT_EQ(bar.value(), c.Value);
        EXPECT_EQ(bar.maximum(), c.Maximum);  // a maximum of 0 is the moving busy bar
        EXPECT_EQ(tools.frmDysnomia->memDys->document()->lastBlock().text(), QString(c.LastLine));
        EXPECT_TRUE(tools.frmDysnomia->memDys->toPlainText().startsWith("CYCLE 12: a\n"));
    }
}

// Escape and the close button at each question of the quit end it there,
// with the stub running, every tab as it was and the settings untouched.
TEST_F(DysnomiaWindow, EscapeOrTheCloseButtonAtAnyQuestionEndsTheQuitWithNothingDone) {
    const auto program = ProgramWithRun("echo $$ > pid\necho 'CYCLE 1: a'\nsleep 30\n");
    TfrmMain& main = program->Main();
    TTools& tools = program->Tools();
    const long long group = StubGroup();
    testing::ExpectEveryRefusalEndsTheQuit(
        UserInterface, tools, Dir(), [&] { EXPECT_FALSE(main.close()); },
        [&] { return testing::GroupHasLiveMembers(group); }, [&] { EXPECT_TRUE(main.isVisible()); });
}

}  // namespace
}  // namespace velinor
