#include "velinor/mainwindow/process_runner.hpp"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

#include "velinor/mainwindow/qt_text.hpp"

namespace velinor {

namespace {

constexpr int GroupPollMs = 20;

// Velinor's own environment with the launch's entries set or extended; an
// empty list gets no leading ":", which would add the current folder to PATH.
QProcessEnvironment LaunchEnvironment(const std::vector<TEnvironmentChange>& changes) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const TEnvironmentChange& change : changes) {
        const QString name = ToQt(change.Name);
        const QString present = environment.value(name);
        const QString value = ToQt(change.Value);
        environment.insert(name, change.AppendToList && !present.isEmpty() ? present + ":" + value : value);
    }
    return environment;
}

// Whether a process of the group still runs. A member that has ended stays a
// zombie until it is reaped (an orphan by the system's first process, which
// may take a second), and signals still reach a zombie; so the members are
// looked up by their state in /proc, and only without /proc does any member
// count.
bool GroupIsLeft(qint64 group) {
    std::error_code error;
    std::filesystem::directory_iterator processes("/proc", error);
    if (error) return ::kill(static_cast<pid_t>(-group), 0) == 0 || errno == EPERM;
    for (const auto& entry : processes) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (name) state ppid pgrp ...", where the name may hold blanks and ")".
        const std::size_t nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos) continue;
        std::istringstream fields(line.substr(nameEnd + 1));
        char state = 0;
        long long parent = 0, memberOf = 0;
        if (fields >> state >> parent >> memberOf && memberOf == group && state != 'Z' && state != 'X')
            return true;
    }
    return false;
}

std::string Hex(const QCryptographicHash& hash) { return hash.result().toHex().toStdString(); }

}  // namespace

void PrepareProcess(QProcess& process, const TProgramLaunch& launch) {
    process.setProgram(ToQt(launch.Program));
    QStringList arguments;
    for (const std::string& argument : launch.Arguments) arguments << ToQt(argument);
    process.setArguments(arguments);
    if (!launch.WorkingDirectory.empty()) process.setWorkingDirectory(ToQt(launch.WorkingDirectory));
    process.setProcessEnvironment(LaunchEnvironment(launch.Environment));
}

TProcessGroup::TProcessGroup(QProcess& process) : FProcess(process) {
    FProcess.setChildProcessModifier([] { ::setpgid(0, 0); });
    // While a member is left the system gives the id to no other process.
    FLeaderEnd = QObject::connect(&FProcess, &QProcess::finished, [this] {
        if (FGroup > 0 && !GroupIsLeft(FGroup)) FGroup = 0;
    });
}

TProcessGroup::~TProcessGroup() {
    QObject::disconnect(FLeaderEnd);
    Stop();
}

void TProcessGroup::Start(QIODevice::OpenMode mode) {
    FProcess.start(mode);
    FGroup = FProcess.processId();
    // Also from this side, so that a stop that comes before the child has
    // run its own call still finds the group (this one fails after exec).
    if (FGroup > 0) ::setpgid(static_cast<pid_t>(FGroup), static_cast<pid_t>(FGroup));
}

void TProcessGroup::Stop() {
    const qint64 group = std::exchange(FGroup, 0);
    // An empty group's id may already name another program's group.
    if (group <= 0 || (FProcess.state() == QProcess::NotRunning && !GroupIsLeft(group))) return;
    ::kill(static_cast<pid_t>(-group), SIGTERM);
    QDeadlineTimer grace(GraceMs);
    while (FProcess.state() != QProcess::NotRunning || GroupIsLeft(group)) {
        if (grace.hasExpired()) {
            ::kill(static_cast<pid_t>(-group), SIGKILL);
            FProcess.waitForFinished(GraceMs);
            return;
        }
        if (FProcess.state() != QProcess::NotRunning)
            FProcess.waitForFinished(GroupPollMs);
        else
            QThread::msleep(GroupPollMs);
    }
}

TProgramEnd ProgramEnd(const QProcess& process) {
    // After a crash the toolkit gives the signal as the exit code.
    return {process.exitStatus() == QProcess::CrashExit, process.exitCode()};
}

bool StartDetached(const TProgramLaunch& launch) {
    QProcess process;
    PrepareProcess(process, launch);
    return process.startDetached();
}

bool RunAndWait(const TProgramLaunch& launch, int timeoutMs) {
    QProcess process;
    PrepareProcess(process, launch);
    process.start();
    if (!process.waitForStarted(timeoutMs)) return false;
    if (process.waitForFinished(timeoutMs)) return true;
    process.kill();
    process.waitForFinished(timeoutMs);
    return false;
}

std::optional<TFileDigests> FileDigests(const std::filesystem::path& file) {
    QFile input(QString::fromStdString(file.string()));
    if (!input.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash md5(QCryptographicHash::Md5);
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    constexpr qint64 BlockSize = 1 << 16;
    for (QByteArray block = input.read(BlockSize); !block.isEmpty(); block = input.read(BlockSize)) {
        md5.addData(block);
        sha256.addData(block);
    }
    if (input.error() != QFileDevice::NoError) return std::nullopt;
    return TFileDigests{Hex(md5), Hex(sha256)};
}

}  // namespace velinor
