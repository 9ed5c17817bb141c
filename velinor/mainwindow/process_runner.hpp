#pragma once
// Starts the outside programs that the core describes, always as a program
// with an argument list and never through a shell, with Velinor's own
// environment changed only in the entries the launch names; and the digests
// of release files.
#include <QProcess>

#include <filesystem>
#include <optional>

#include "velinor/mainwindow/launch_options.hpp"
#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/mainwindow/program_end.hpp"

namespace velinor {

// Program, arguments, working directory and environment of launch, for a
// run whose output the caller reads.
void PrepareProcess(QProcess& process, const TProgramLaunch& launch);

// A followed run that Velinor may stop: its program starts as the leader of a
// process group of its own, so that a stop reaches what it starts in turn (the
// programs of a wrapper script). The group's id is kept from the start, since
// the group may outlive its leader. A program that leaves the group (a new
// session or group of its own) cannot be reached this way. Programs that
// Velinor starts and leaves running are not started through this.
class TProcessGroup {
public:
    static constexpr int GraceMs = 2000;

    // Every start of process through Start puts the child in a group of its own.
    explicit TProcessGroup(QProcess& process);
    // Stops whatever is left of the group. A group found empty when its
    // leader ends is forgotten then: its id may be given to a stranger's
    // group later, which a stop must not reach.
    ~TProcessGroup();
    TProcessGroup(const TProcessGroup&) = delete;
    TProcessGroup& operator=(const TProcessGroup&) = delete;

    void Start(QIODevice::OpenMode mode = QIODevice::ReadWrite);
    // SIGTERM to the group, and SIGKILL GraceMs later if anything of it is
    // left; returns once the leader's end has been taken (its finished signal
    // has been sent). Does nothing once the group has been stopped.
    void Stop();

private:
    QProcess& FProcess;
    qint64 FGroup = 0;
    QMetaObject::Connection FLeaderEnd;
};

// How a process that has finished ended.
TProgramEnd ProgramEnd(const QProcess& process);

// Starts launch without waiting; false when it could not be started.
bool StartDetached(const TProgramLaunch& launch);

// Runs launch and waits at most timeoutMs for its end; false when it could not
// be started or did not end in time (it is then killed).
bool RunAndWait(const TProgramLaunch& launch, int timeoutMs);

// MD5 and SHA-256 of a file; empty when it cannot be read.
std::optional<TFileDigests> FileDigests(const std::filesystem::path& file);

}  // namespace velinor
