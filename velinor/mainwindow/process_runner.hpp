#pragma once
// Starts the outside programs that the core describes, always as a program
// with an argument list and never through a shell, with Velinor's own
// environment changed only in the entries the launch names; and the digests
// of release files.
#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "velinor/mainwindow/launch_options.hpp"
#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/mainwindow/program_end.hpp"

namespace velinor {

// Program, arguments, working directory and environment of launch, for a
// run whose output the caller reads.
void PrepareProcess(QProcess& process, const TProgramLaunch& launch);

// A followed run that Velinor may stop: each program it starts leads a
// process group of its own, so that a stop reaches what it starts in turn
// (the programs of a wrapper script). The group of every run is kept until
// nothing of it is left, since a group may outlive its leader; an empty
// group is forgotten at once, since its id may then be given to another
// program's group, which a stop must not reach. A program that leaves its
// group (a new session or group of its own) cannot be reached this way.
// Programs that Velinor starts and leaves running are not started through this.
class TProcessGroup {
public:
    static constexpr int GraceMs = 2000;
    // While any group is kept, how often it is looked at for members.
    static constexpr int CheckMs = 1000;

    // Every start of process through Start puts the child in a group of its own.
    explicit TProcessGroup(QProcess& process);
    // Stops the groups still kept.
    ~TProcessGroup();
    TProcessGroup(const TProcessGroup&) = delete;
    TProcessGroup& operator=(const TProcessGroup&) = delete;

    void Start(QIODevice::OpenMode mode = QIODevice::ReadWrite);
    // SIGTERM to every group still kept, returning at once: TStoppedGroups
    // then sees them to their end. ended runs once the leader and the groups
    // have ended (or been given up), never before Stop has returned.
    void Stop(std::function<void()> ended = {});

private:
    void ForgetEmptyGroups();

    QProcess& FProcess;
    std::vector<qint64> FGroups;
    QTimer FCheck;
    QMetaObject::Connection FLeaderEnd;
};

// The process groups that a stop has sent SIGTERM, kept by Velinor itself
// until nothing of them is left, since the run or the window that stopped
// them may be gone first: SIGKILL follows GraceMs after the SIGTERM to what
// is left, and a member left GraceMs after that (one in uninterruptible
// sleep, or another user's) is named on standard error and in the debug log
// and given up.
class TStoppedGroups : public QObject {
public:
    static constexpr int PollMs = 50;

    // Velinor's one, for its whole run.
    static TStoppedGroups& Instance();

    // groups have just been sent SIGTERM; leader, while it runs, is their
    // leading process, whose end is waited for too.
    void Add(std::vector<qint64> groups, QProcess* leader, std::function<void()> ended);
    // At the quit: blocks until every stop has ended or been given up.
    void WaitForAll();

private:
    struct TStop {
        std::vector<qint64> Groups;
        QPointer<QProcess> Leader;
        std::function<void()> Ended;
        QDeadlineTimer Kill;    // SIGKILL to what is left
        QDeadlineTimer GiveUp;  // the survivors are named and left
        bool Killed = false;
    };
    TStoppedGroups();
    // Sends the SIGKILLs that are due and takes the stops that have ended
    // out of the list; true when one was.
    bool Step();
    // Whether stop has ended, after what is due to it has been done.
    static bool Advance(TStop& stop);

    std::vector<TStop> FStops;
    QTimer FPoll;
};

// The processes of a group that have not ended (zombies excepted), each as
// 'process 1234 ("sleep")'.
std::vector<std::string> GroupMembers(qint64 group);

// How a process that has finished ended.
TProgramEnd ProgramEnd(const QProcess& process);

// Starts launch without waiting; false when it could not be started.
bool StartDetached(const TProgramLaunch& launch);

// Runs launch and waits at most timeoutMs for its end; false when it could not
// be started or did not end in time (it is then killed).
bool RunAndWait(const TProgramLaunch& launch, int timeoutMs);

// MD5 and SHA-256 of a file; empty when it cannot be read, or when cancelled
// is set while it is read (another thread may set it).
std::optional<TFileDigests> FileDigests(const std::filesystem::path& file,
                                        const std::atomic<bool>* cancelled = nullptr);

}  // namespace velinor
