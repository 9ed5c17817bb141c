#pragma once
// What a user of a window would notice during a long job, measured in the
// benchmark's own process: the resident memory above the idle window's, and
// the longest pause of its event loop, one at a time or both over a
// benchmark's iteration; and the main body of such a program.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "scratch_folder.hpp"

namespace bench {

// Kilobytes of a line "Name:   123 kB" of /proc/self/status, in bytes.
inline std::int64_t StatusBytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(name + ":")) return std::stoll(line.substr(name.size() + 1)) * 1024;
    return -1;
}

// Sets the peak resident memory (VmHWM) back to what is resident now.
inline bool ResetPeakMemory() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

// The longest gap between the ticks of a 10 ms timer of the event loop.
class TPauseWatch : public QObject {
public:
    using Clock = std::chrono::steady_clock;
    TPauseWatch() {
        connect(&Ticks, &QTimer::timeout, this, [this] {
            const Clock::time_point now = Clock::now();
            Longest = std::max(Longest, now - Last);
            Last = now;
        });
        Ticks.start(10);
    }
    // The gap since the last tick counts too: a pause may last till the end.
    void Stop() {
        Ticks.stop();
        Longest = std::max(Longest, Clock::now() - Last);
    }
    double LongestMs() const { return std::chrono::duration<double, std::milli>(Longest).count(); }

private:
    QTimer Ticks;
    Clock::time_point Last = Clock::now();
    Clock::duration Longest{};
};

// From its making to End: the memory above the idle one, the longest pause
// and the time, which End gives to the iteration with the counters
// "peak_above_idle_MB" and "longest_pause_ms".
class TMeasurement {
public:
    using Clock = std::chrono::steady_clock;
    explicit TMeasurement(benchmark::State& state) : State(state) {
        if (!ResetPeakMemory()) state.SkipWithError("cannot reset the peak memory");
    }
    void End() {
        Pauses.Stop();
        PeakMB = double(StatusBytes("VmHWM") - Idle) * 1e-6;
        State.SetIterationTime(std::chrono::duration<double>(Clock::now() - Start).count());
        State.counters["peak_above_idle_MB"] = PeakMB;
        State.counters["longest_pause_ms"] = Pauses.LongestMs();
    }
    double PeakAboveIdleMB() const { return PeakMB; }
    double LongestPauseMs() const { return Pauses.LongestMs(); }
    bool WithinTargets(double peakTargetMB, double pauseTargetMs) const {
        return PeakMB <= peakTargetMB && LongestPauseMs() <= pauseTargetMs;
    }

private:
    benchmark::State& State;
    const std::int64_t Idle = StatusBytes("VmRSS");
    TPauseWatch Pauses;
    const Clock::time_point Start = Clock::now();
    double PeakMB = 0;
};

// Runs the benchmarks offscreen unless a platform is asked for, with the
// windows' settings in a folder of the benchmark's own, not the user's.
inline int RunWindowBenchmarks(int argc, char** argv, std::string_view configFolderPrefix) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const ScratchFolder config(configFolderPrefix);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.Path().string()));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
