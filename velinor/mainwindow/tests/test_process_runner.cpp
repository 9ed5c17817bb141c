#include "velinor/mainwindow/process_runner.hpp"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "held_pipe.hpp"
#include "temporary_folder.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TTemporaryFolder;
using testing::WriteText;

// Sets an environment variable of this run for one test and restores it.
class TScopedVariable {
public:
    TScopedVariable(const char* name, const QByteArray& value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~TScopedVariable() {
        if (wasSet_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    TScopedVariable(const TScopedVariable&) = delete;
    TScopedVariable& operator=(const TScopedVariable&) = delete;

private:
    const char* name_;
    bool wasSet_;
    QByteArray old_;
};

// A stand-in program that writes its arguments, folder and environment into
// record; the file appears complete or not at all.
void WriteStub(const fs::path& program, const fs::path& record, std::string_view before = "") {
    WriteText(program, "#!/bin/sh\n" + std::string(before) +
                           "{\n"
                           "  for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done\n"
                           "  printf 'pwd=%s\\n' \"$(pwd -P)\"\n"
                           "  printf 'TARVIK=%s\\n' \"${TARVIK-unset}\"\n"
                           "  printf 'PATH=%s\\n' \"$PATH\"\n"
                           "  printf 'PATHOTHER=%s\\n' \"${PATHOTHER-unset}\"\n"
                           "} > '" + record.string() + ".part'\n"
                           "mv '" + record.string() + ".part' '" + record.string() + "'\n");
    fs::permissions(program, fs::perms::owner_all);
}

std::optional<std::vector<std::string>> WaitForRecord(const fs::path& record) {
    QDeadlineTimer deadline(10000);
    while (!fs::exists(record)) {
        if (deadline.hasExpired()) return std::nullopt;
        QThread::msleep(20);
    }
    std::vector<std::string> lines;
    const std::string text = ReadText(record);
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::string Canonical(const fs::path& path) { return fs::canonical(path).string(); }

class ProcessRunnerTest : public ::testing::Test {
protected:
    fs::path Record() const { return folder.Path() / "record.txt"; }
    fs::path Make(const std::string& name) const {
        fs::create_directories(folder.Path() / name);
        return folder.Path() / name;
    }
    TTemporaryFolder folder;
};

TEST_F(ProcessRunnerTest, SuiteProgramGetsItsFolderTarvikAndTheFileAsOneArgument) {
    const fs::path tvk = Make("tvk");
    const fs::path work = Make("work dir");
    WriteStub(tvk / "tvkgui", Record());
    const TScopedVariable oldTarvik("TARVIK", "/old/tvk");
    const fs::path ownFolder = fs::current_path();
    TSuiteContext context{tvk.string() + "/", 0, work.string() + "/", "a b;$(touch x).pcr", 1, 0};

    ASSERT_TRUE(StartDetached(*SuiteProgramLaunch(0, context)));
    const auto record = WaitForRecord(Record());
    ASSERT_TRUE(record);
    const std::string path = qEnvironmentVariable("PATH").toStdString();
    const std::vector<std::string> expected{"arg=" + work.string() + "/a b;$(touch x).pcr",
                                            "pwd=" + Canonical(work), "TARVIK=" + tvk.string() + "/",
                                            "PATH=" + path, "PATHOTHER=unset"};
    EXPECT_EQ(*record, expected);
    EXPECT_EQ(fs::current_path(), ownFolder);
    EXPECT_FALSE(fs::exists(work / "x"));
}

TEST_F(ProcessRunnerTest, DysnomiaChangesOnlyPath) {
    const fs::path dys = Make("dys");
    WriteStub(dys / "Dysnomia", Record());
    const TScopedVariable other("PATHOTHER", "keep");
    const std::string path = qEnvironmentVariable("PATH").toStdString();

    ASSERT_TRUE(StartDetached(DysnomiaLaunch(dys.string() + "/", folder.Path().string() + "/", "r_dys_01.prf")));
    const auto record = WaitForRecord(Record());
    ASSERT_TRUE(record);
    const std::vector<std::string> expected{"arg=r_dys_01.prf", "pwd=" + Canonical(folder.Path()),
                                            "TARVIK=" + qEnvironmentVariable("TARVIK", "unset").toStdString(),
                                            "PATH=" + path + ":" + dys.string(), "PATHOTHER=keep"};
    EXPECT_EQ(*record, expected);
}

// Stub terminals first on PATH, one at a time: each opens in the folder, a
// known one with its own option, xterm and one behind an alternatives link
// without any.
TEST_F(ProcessRunnerTest, TerminalStartsInTheFolderWithItsOwnOption) {
    const fs::path work = Make("my work");
    const std::string dir = work.string() + "/";
    const struct {
        const char* Terminal;  // the stub's name on PATH
        const char* Desktop;
        const char* LinkedTo;  // the alternatives link's target in the stub folder, if any
        std::vector<std::string> Arguments;
    } cases[] = {
        {"konsole", "KDE", nullptr, {"arg=--workdir", "arg=" + dir}},
        {"gnome-terminal", "GNOME", nullptr, {"arg=--working-directory=" + dir}},
        {"xterm", "", nullptr, {}},
        {"x-terminal-emulator", "", "myterm", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Terminal);
        const fs::path bin = folder.Path() / "bin";
        const fs::path alternatives = folder.Path() / "alternatives";
        fs::remove_all(bin);
        fs::remove_all(alternatives);
        fs::remove(Record());
        Make("bin");
        Make("alternatives");
        WriteStub(bin / (c.LinkedTo ? c.LinkedTo : c.Terminal), Record());
        if (c.LinkedTo) {
            WriteStub(bin / c.Terminal, folder.Path() / "wrong.txt");
            fs::create_symlink(bin / c.LinkedTo, alternatives / c.Terminal);
        }
        const TScopedVariable path("PATH", QByteArray::fromStdString(bin.string()) + ":" + qgetenv("PATH"));
        const TScopedVariable desktop("XDG_CURRENT_DESKTOP", c.Desktop);
        // Only the stub folder is searched, whatever terminals this machine has.
        const TEnvironmentLookup stubsOnly = [&](const std::string& name) {
            return name == "PATH" ? bin.string() : qEnvironmentVariable(name.c_str()).toStdString();
        };

        const TTerminalStart start = OpenTerminal(dir, stubsOnly, alternatives);
        ASSERT_TRUE(start.Launch);
        ASSERT_TRUE(StartDetached(*start.Launch));
        auto record = WaitForRecord(Record());
        ASSERT_TRUE(record);
        std::vector<std::string> expected = c.Arguments;
        expected.push_back("pwd=" + Canonical(work));
        ASSERT_GE(record->size(), expected.size());
        record->resize(expected.size());  // the environment lines after the folder
        EXPECT_EQ(*record, expected);
    }
}

TEST_F(ProcessRunnerTest, RunAndWaitEndsWithTheProgramOrTheTimeout) {
    WriteStub(folder.Path() / "vnupdater-x86_64", Record());
    EXPECT_TRUE(RunAndWait({(folder.Path() / "vnupdater-x86_64").string(), {"-close"}, {}, {}}, 10000));
    const auto record = WaitForRecord(Record());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->front(), "arg=-close");

    const fs::path slow = folder.Path() / "slow";
    WriteStub(slow, folder.Path() / "slow.txt", "exec sleep 5\n");
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(RunAndWait({slow.string(), {}, {}, {}}, 300));
    EXPECT_LT(elapsed.elapsed(), 3000);
    EXPECT_FALSE(RunAndWait({(folder.Path() / "missing").string(), {}, {}, {}}, 1000));
}

// A wrapper script that runs sleep as its child (no exec), so that stopping
// only the script would leave sleep, and the pipe it holds, for 30 s.
fs::path WriteWrapper(const fs::path& folder, const std::string& before = "") {
    const fs::path script = folder / "wrapper";
    WriteText(script, "#!/bin/sh\n" + before + "echo started\nsleep 30\necho after\n");
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

// The wrapper started in its group; returns once sleep should be running.
void StartWrapper(QProcess& process, TProcessGroup& group, const fs::path& script) {
    process.setProgram(QString::fromStdString(script.string()));
    group.Start();
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(process.waitForReadyRead(5000));
    QTest::qWait(100);  // from "started" to the start of sleep
}

// Whether the process runs and is no zombie (proc(5): state "Z").
bool Alive(qint64 pid) {
    const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t nameEnd = stat.rfind(')');
    return nameEnd != std::string::npos && stat.size() > nameEnd + 2 && stat[nameEnd + 2] != 'Z';
}

// The stop returns at once, and the event loop runs on while the group ends:
// on SIGTERM, or on the SIGKILL that follows GraceMs later when the script
// ignores SIGTERM (its trap is set before it says "started"). The leader's
// end is still taken: SIGTERM is signal 15 and SIGKILL 9 on Linux (signal(7)).
TEST_F(ProcessRunnerTest, StoppingAGroupEndsTheWrappersChildTooAndReturnsAtOnce) {
    const struct {
        const char* Name;
        std::string Before;  // of the script
        qint64 AtLeastMs;    // until the end
        TProgramEnd End;
    } cases[] = {
        {"ends on SIGTERM", "", 0, {true, 15}},
        // Ignored signals stay ignored across exec, so sleep ignores it too.
        {"ignores SIGTERM", "trap '' TERM\n", TProcessGroup::GraceMs, {true, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        testing::THeldPipe pipe;
        ASSERT_TRUE(pipe.IsOpen());
        QProcess process;
        TProcessGroup group(process);
        StartWrapper(process, group, WriteWrapper(folder.Path(), c.Before));
        pipe.CloseWriteEnd();
        const qint64 pid = process.processId();
        QElapsedTimer clock;
        clock.start();
        bool ended = false;
        group.Stop([&] { ended = true; });
        std::optional<bool> aliveAfterStop;
        QTimer::singleShot(0, [&] { aliveAfterStop = Alive(pid); });
        EXPECT_FALSE(ended);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, TProcessGroup::GraceMs + 2000));
        const qint64 endMs = clock.elapsed();
        ASSERT_TRUE(aliveAfterStop.has_value());
        if (c.AtLeastMs > 0) {
            EXPECT_TRUE(*aliveAfterStop);
        }
        EXPECT_EQ(process.state(), QProcess::NotRunning);
        EXPECT_EQ(ProgramEnd(process).BySignal, c.End.BySignal);
        EXPECT_EQ(ProgramEnd(process).Number, c.End.Number);
        EXPECT_TRUE(pipe.ReachesEndWithin(1000));
        EXPECT_GE(endMs, c.AtLeastMs);
        EXPECT_LT(endMs, TProcessGroup::GraceMs + 1000);
        EXPECT_FALSE(process.readAll().contains("after"));
    }
}

// A second start keeps the first run's group, whose child outlived its
// script: the stop reaches both.
TEST_F(ProcessRunnerTest, AStopReachesTheGroupOfEveryRun) {
    testing::THeldPipe pipe;
    ASSERT_TRUE(pipe.IsOpen());
    QProcess process;
    TProcessGroup group(process);
    const fs::path script = folder.Path() / "leaves-a-child";
    WriteText(script, "#!/bin/sh\nsleep 30 >/dev/null 2>&1 &\necho started\n");
    fs::permissions(script, fs::perms::owner_all);
    StartWrapper(process, group, script);
    ASSERT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 5000));
    StartWrapper(process, group, WriteWrapper(folder.Path()));
    pipe.CloseWriteEnd();
    bool ended = false;
    group.Stop([&] { ended = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, TProcessGroup::GraceMs + 2000));
    EXPECT_TRUE(pipe.ReachesEndWithin(1000));
}

// The survivors of a stop are named with their process ids.
TEST_F(ProcessRunnerTest, GroupMembersAreNamedWithTheirIds) {
    QProcess process;
    TProcessGroup group(process);
    process.setProgram("sleep");
    process.setArguments({"30"});
    group.Start();
    ASSERT_TRUE(process.waitForStarted());
    const qint64 id = process.processId();
    EXPECT_EQ(GroupMembers(id), std::vector<std::string>{"process " + std::to_string(id) + " (\"sleep\")"});
    process.kill();
    ASSERT_TRUE(process.waitForFinished());
    EXPECT_TRUE(GroupMembers(id).empty());
}

TEST_F(ProcessRunnerTest, AGroupThatGoesAwayIsStopped) {
    testing::THeldPipe pipe;
    ASSERT_TRUE(pipe.IsOpen());
    {
        QProcess process;
        TProcessGroup group(process);
        StartWrapper(process, group, WriteWrapper(folder.Path()));
        pipe.CloseWriteEnd();
    }
    EXPECT_TRUE(pipe.ReachesEndWithin(5000));
}

// Where the system lets us choose the next process id, a stranger's group
// is given the id of a group that ended, with its leader or after it (the
// group is looked at every second while it is kept): the end of our group's
// keeper must leave the stranger running.
TEST_F(ProcessRunnerTest, AnEndedGroupsIdGivenToAStrangerIsNotStopped) {
    const char* lastPid = "/proc/sys/kernel/ns_last_pid";
    if (!std::ofstream(lastPid)) GTEST_SKIP() << "the next process id cannot be chosen here (no writable ns_last_pid)";
    const struct {
        const char* Name;
        const char* Script;
        int WaitMs;  // after the leader's end
    } cases[] = {
        {"with its leader", "sleep 0.2", 0},
        {"after its leader", "sleep 0.3 >/dev/null 2>&1 & exit 0", TProcessGroup::CheckMs + 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QProcess stranger;
        {
            QProcess process;
            TProcessGroup group(process);
            process.setProgram("/bin/sh");
            process.setArguments({"-c", c.Script});
            group.Start();
            ASSERT_TRUE(process.waitForStarted());
            const qint64 id = process.processId();
            ASSERT_TRUE(process.waitForFinished(5000));
            QTest::qWait(c.WaitMs);
            stranger.setProgram("sleep");
            stranger.setArguments({"30"});
            stranger.setChildProcessModifier([] { ::setpgid(0, 0); });
            // Another process may take the id first, often so while other tests
            // run beside this one: many tries, each of a few milliseconds.
            for (int attempt = 0; attempt < 100 && stranger.processId() != id; ++attempt) {
                stranger.kill();
                stranger.waitForFinished();
                // Each write from the start of the file: the system takes no other.
                std::ofstream(lastPid) << id - 1 << std::flush;
                stranger.start();
                ASSERT_TRUE(stranger.waitForStarted());
            }
            if (stranger.processId() != id) GTEST_SKIP() << "the id was taken by another process";
        }
        EXPECT_FALSE(stranger.waitForFinished(300));
        EXPECT_EQ(stranger.state(), QProcess::Running);
        stranger.kill();
        stranger.waitForFinished();
    }
}

TEST_F(ProcessRunnerTest, HowAProcessEnded) {
    // What each stub does to itself; SIGSEGV is signal 11 on Linux (signal(7)).
    const struct {
        const char* Body;
        TProgramEnd End;
    } cases[] = {
        {"exit 0\n", {false, 0}},
        {"exit 3\n", {false, 3}},
        {"ulimit -c 0\nkill -SEGV $$\n", {true, 11}},
    };
    const fs::path stub = folder.Path() / "stub";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        WriteText(stub, std::string("#!/bin/sh\n") + c.Body);
        fs::permissions(stub, fs::perms::owner_all);
        QProcess process;
        process.start(QString::fromStdString(stub.string()), {});
        ASSERT_TRUE(process.waitForFinished(5000));
        const TProgramEnd end = ProgramEnd(process);
        EXPECT_EQ(end.BySignal, c.End.BySignal);
        EXPECT_EQ(end.Number, c.End.Number);
    }
}

TEST_F(ProcessRunnerTest, AMissingProgramIsNotStarted) {
    EXPECT_FALSE(StartDetached({(folder.Path() / "missing").string(), {}, {}, {}}));
}

TEST_F(ProcessRunnerTest, DigestsOfAFile) {
    // RFC 1321 and FIPS 180-2 test vectors of "abc" and of the empty input.
    WriteText(folder.Path() / "abc", "abc");
    WriteText(folder.Path() / "empty", "");
    const auto abc = FileDigests(folder.Path() / "abc");
    ASSERT_TRUE(abc);
    EXPECT_EQ(abc->MD5, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(abc->SHA256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const auto empty = FileDigests(folder.Path() / "empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->MD5, "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(empty->SHA256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_FALSE(FileDigests(folder.Path() / "missing"));
}

}  // namespace
}  // namespace velinor
