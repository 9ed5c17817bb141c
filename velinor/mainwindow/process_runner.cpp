#include "velinor/mainwindow/process_runner.hpp"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

#include <fmt/format.h>

#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/model/debug_log.hpp"

namespace velinor {

namespace {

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

struct TProcessEntry {
    long long Pid = 0;
    long long Group = 0;
    std::string Name;
};

// The processes that have not ended. A member that has ended stays a zombie
// until it is reaped (an orphan by the system's first process, which may
// take a second), and signals still reach a zombie; so the processes are
// read with their state from /proc. Empty when /proc cannot be read.
std::optional<std::vector<TProcessEntry>> LiveProcesses() {
    std::error_code error;
    std::filesystem::directory_iterator processes("/proc", error);
    if (error) return std::nullopt;
    std::vector<TProcessEntry> live;
    for (const auto& entry : processes) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (name) state ppid pgrp ...", where the name may hold blanks and ")".
        const std::size_t nameStart = line.find('(');
        const std::size_t nameEnd = line.rfind(')');
        if (nameStart == std::string::npos || nameEnd == std::string::npos || nameEnd < nameStart) continue;
        std::istringstream fields(line.substr(nameEnd + 1));
        char state = 0;
        long long parent = 0, group = 0;
        if (!(fields >> state >> parent >> group) || state == 'Z' || state == 'X') continue;
        live.push_back({std::atoll(line.c_str()), group, line.substr(nameStart + 1, nameEnd - nameStart - 1)});
    }
    return live;
}

// Whether a process of the group still runs; without /proc any member counts.
bool GroupIsLeft(qint64 group, const std::optional<std::vector<TProcessEntry>>& live) {
    if (!live) return ::kill(static_cast<pid_t>(-group), 0) == 0 || errno == EPERM;
    return std::any_of(live->begin(), live->end(), [group](const TProcessEntry& p) { return p.Group == group; });
}

void Signal(const std::vector<qint64>& groups, int signal) {
    for (const qint64 group : groups) ::kill(static_cast<pid_t>(-group), signal);
}

bool Running(const QPointer<QProcess>& process) { return process && process->state() != QProcess::NotRunning; }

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
    FLeaderEnd = QObject::connect(&FProcess, &QProcess::finished, [this] { ForgetEmptyGroups(); });
    FCheck.setInterval(CheckMs);
    QObject::connect(&FCheck, &QTimer::timeout, [this] { ForgetEmptyGroups(); });
}

TProcessGroup::~TProcessGroup() {
    QObject::disconnect(FLeaderEnd);
    Stop();
}

void TProcessGroup::Start(QIODevice::OpenMode mode) {
    ForgetEmptyGroups();
    FProcess.start(mode);
    const qint64 group = FProcess.processId();
    if (group <= 0) return;
    // Also from this side, so that a stop that comes before the child has
    // run its own call still finds the group (this one fails after exec).
    ::setpgid(static_cast<pid_t>(group), static_cast<pid_t>(group));
    FGroups.push_back(group);
    FCheck.start();
}

// While a member is left the system gives the id to no other process.
void TProcessGroup::ForgetEmptyGroups() {
    const auto live = LiveProcesses();
    std::erase_if(FGroups, [&](qint64 group) { return !GroupIsLeft(group, live); });
    if (FGroups.empty()) FCheck.stop();
}

void TProcessGroup::Stop(std::function<void()> ended) {
    ForgetEmptyGroups();
    Signal(FGroups, SIGTERM);
    TStoppedGroups::Instance().Add(std::exchange(FGroups, {}),
                                   FProcess.state() != QProcess::NotRunning ? &FProcess : nullptr,
                                   std::move(ended));
    FCheck.stop();
}

TStoppedGroups& TStoppedGroups::Instance() {
    // Never destroyed: it must not outlive the application's event loop as a timer.
    static TStoppedGroups* const instance = new TStoppedGroups;
    return *instance;
}

TStoppedGroups::TStoppedGroups() {
    FPoll.setInterval(PollMs);
    connect(&FPoll, &QTimer::timeout, this, [this] {
        Step();
        if (FStops.empty()) FPoll.stop();
    });
}

void TStoppedGroups::Add(std::vector<qint64> groups, QProcess* leader, std::function<void()> ended) {
    if (groups.empty() && !leader && !ended) return;
    TStop& stop = FStops.emplace_back();
    stop.Groups = std::move(groups);
    stop.Leader = leader;
    stop.Ended = std::move(ended);
    stop.Kill.setRemainingTime(TProcessGroup::GraceMs);
    stop.GiveUp.setRemainingTime(2 * TProcessGroup::GraceMs);
    FPoll.start();
}

bool TStoppedGroups::Advance(TStop& stop) {
    const auto live = LiveProcesses();
    std::erase_if(stop.Groups, [&](qint64 group) { return !GroupIsLeft(group, live); });
    if (stop.Groups.empty() && !Running(stop.Leader)) return true;
    if (!stop.Killed && stop.Kill.hasExpired()) {
        stop.Killed = true;
        Signal(stop.Groups, SIGKILL);
        if (Running(stop.Leader)) ::kill(static_cast<pid_t>(stop.Leader->processId()), SIGKILL);
    }
    if (!stop.GiveUp.hasExpired()) return false;
    std::vector<std::string> survivors;
    for (const qint64 group : stop.Groups) std::ranges::move(GroupMembers(group), std::back_inserter(survivors));
    if (Running(stop.Leader) && survivors.empty())
        survivors.push_back(fmt::format("process {}", stop.Leader->processId()));
    for (const std::string& survivor : survivors) {
        const std::string text = fmt::format("A stopped program's {} did not end after SIGKILL; it is left running.",
                                             survivor);
        std::fprintf(stderr, "%s\n", text.c_str());
        DebugLog(text);
    }
    return true;
}

bool TStoppedGroups::Step() {
    std::vector<std::function<void()>> ended;
    bool removed = false;
    for (auto stop = FStops.begin(); stop != FStops.end();) {
        if (!Advance(*stop)) {
            ++stop;
            continue;
        }
        if (stop->Ended) ended.push_back(std::move(stop->Ended));
        stop = FStops.erase(stop);
        removed = true;
    }
    // Called after the list is settled: an end may start or stop another run.
    for (const auto& end : ended) end();
    return removed;
}

void TStoppedGroups::WaitForAll() {
    while (!FStops.empty()) {
        if (Step()) continue;
        // The leaders' ends are taken here, since no event loop runs any more.
        bool waited = false;
        for (const TStop& stop : FStops)
            if (Running(stop.Leader) && !waited) waited = stop.Leader->waitForFinished(PollMs);
        if (!waited) QThread::msleep(PollMs);
    }
}

std::vector<std::string> GroupMembers(qint64 group) {
    std::vector<std::string> members;
    if (const auto live = LiveProcesses())
        for (const TProcessEntry& process : *live)
            if (process.Group == group) members.push_back(fmt::format("process {} (\"{}\")", process.Pid, process.Name));
    return members;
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

std::optional<TFileDigests> FileDigests(const std::filesystem::path& file, const std::atomic<bool>* cancelled) {
    QFile input(QString::fromStdString(file.string()));
    if (!input.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash md5(QCryptographicHash::Md5);
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    constexpr qint64 BlockSize = 1 << 16;
    for (QByteArray block = input.read(BlockSize); !block.isEmpty(); block = input.read(BlockSize)) {
        if (cancelled && *cancelled) return std::nullopt;
        md5.addData(block);
        sha256.addData(block);
    }
    if (input.error() != QFileDevice::NoError) return std::nullopt;
    return TFileDigests{Hex(md5), Hex(sha256)};
}

}  // namespace velinor
