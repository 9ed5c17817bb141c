// The output of the outside programs that Velinor follows, offscreen, in the
// benchmark's own process:
// - Dysnomia writing 100 MB without a line end, and 100 MB of a progress line
//   redrawn with carriage returns: no pause of the window's event loop over
//   200 ms, a peak at most 50 MB above the idle window, and the finish event
//   within 2 s of the program's end;
// - Tabulon writing 1 GB of lines, with its output bound raised above that so
//   that all of it is saved, and with the bound as it stands, which stops the
//   run: a peak at most 50 MB above the idle window; the saved results, whose
//   fsync alone takes a few hundred milliseconds, with no pause of the event
//   loop over 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "scratch_folder.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/tabulon_run.hpp"
#include "velinor/mainwindow/tests/temporary_folder.hpp"
#include "velinor/mainwindow/user_interface.hpp"
#include "velinor/model/text_file.hpp"
#include "velinor/tools/dysnomia_window.hpp"
#include "velinor/tools/program.hpp"
#include "velinor/tools/tools.hpp"
#include "window_watch.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double PeakTargetMB = 50;
constexpr double PauseTargetMs = 200;
constexpr double FinishTargetSeconds = 2;
constexpr auto RunDeadline = std::chrono::minutes(5);

void WriteProgram(const fs::path& file, const std::string& body) {
    velinor::testing::WriteText(file, "#!/bin/sh\n" + body);
    fs::permissions(file, fs::perms::owner_all);
}

void Settle() {
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

double SecondsSinceEpoch(std::chrono::system_clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

// The stub writes 100 MB with `output`, then the time of its end.
void BM_DysnomiaOutput(benchmark::State& state, const char* what, const char* output) {
    for (auto _ : state) {
        const bench::ScratchFolder folder("velinor_bench_dysnomia");
        fs::create_directory(folder.Path() / "bin");
        velinor::testing::WriteText(folder.Path() / "run_dys_01.prf", "# Maximum number of cycles\n100\n");
        WriteProgram(folder.Path() / "bin" / "Dysnomia",
                     fmt::format("{} | head -c 100000000\ndate +%s.%N > ended\n", output));

        velinor::TRecordingUserInterface userInterface;
        velinor::TProgram program(userInterface, {});
        velinor::TfrmMain& main = program.Main();
        main.MutableState().WorkingDir = (folder.Path() / "").string();
        main.MutableSettings().Preferences.DysPath = (folder.Path() / "bin" / "").string();
        velinor::TTools& tools = program.Tools();
        tools.frmDysnomia = new velinor::TfrmDysnomia(main, tools);
        velinor::TfrmDysnomia& window = *tools.frmDysnomia;
        window.show();
        std::chrono::system_clock::time_point finishedAt{};
        QObject::connect(window.DysThread, &velinor::TDysnomiaRun::Finished,
                         [&finishedAt] { finishedAt = std::chrono::system_clock::now(); });
        Settle();

        bench::TMeasurement measured(state);
        const Clock::time_point deadline = Clock::now() + RunDeadline;
        tools.RunDysnomia((folder.Path() / "run_dys_01.prf").string());
        while (window.Running() && Clock::now() < deadline)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        measured.End();
        std::string ended;
        velinor::ReadFileBytes(folder.Path() / "ended", ended);
        const double finishSeconds = SecondsSinceEpoch(finishedAt) - std::stod(ended.empty() ? "0" : ended);
        const qsizetype shown = window.memDys->toPlainText().size();

        state.counters["finish_after_end_s"] = finishSeconds;
        const bool met = !window.Running() && measured.WithinTargets(PeakTargetMB, PauseTargetMs) &&
                         finishSeconds >= 0 && finishSeconds <= FinishTargetSeconds;
        fmt::print("Dysnomia, 100 MB {}: peak {:.1f} MB above idle (at most {}), longest pause {:.0f} ms (at most {}), "
                   "finish event {:.2f} s after the program's end (at most {}), {} characters shown: target {}\n",
                   what, measured.PeakAboveIdleMB(), PeakTargetMB, measured.LongestPauseMs(), PauseTargetMs,
                   finishSeconds, FinishTargetSeconds, shown, met ? "met" : "NOT met");
    }
}
BENCHMARK_CAPTURE(BM_DysnomiaOutput, without_line_ends, "without a line end", "tr '\\0' x < /dev/zero")
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DysnomiaOutput, carriage_returns, "in lines ended by CR",
                  "yes 'CYCLE 1: entropy 0.123456' | tr '\\n' '\\r'")
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr std::int64_t TabulonBytes = 1'000'000'000;
constexpr double TabulonPauseTargetMs = 100;

// The stub writes 1 GB of lines; limit is the run's output bound.
void BM_TabulonOutput(benchmark::State& state, const char* what, std::int64_t limit) {
    for (auto _ : state) {
        const bench::ScratchFolder folder("velinor_bench_tabulon");
        const fs::path tvk = folder.Path() / "tvk", work = folder.Path() / "work";
        fs::create_directories(tvk);
        fs::create_directories(work);
        const fs::path qvl = work / "bench_tu_1.qvl", tui = work / "bench_tu_1.tui";
        velinor::testing::WriteText(qvl, "CELL 5 5 5 90 90 90\n");
        velinor::testing::WriteText(tui, "earlier results\n");
        WriteProgram(tvk / "tabulon", fmt::format("yes 'a line of Tabulon results' | head -c {}\n", TabulonBytes));

        QWidget window;
        window.show();
        Settle();
        bench::TMeasurement measured(state);
        velinor::TTabulonRequest request{(tvk / "").string(), (work / "").string(), qvl.string()};
        request.OutputLimit = limit;
        const velinor::TTabulonResult result = velinor::OpenTabulon(&window, request);
        measured.End();

        const bool saved = limit >= TabulonBytes;
        const bool asExpected = saved ? result.Failure.empty() && fs::file_size(tui) == std::uintmax_t(TabulonBytes)
                                      : !result.Failure.empty() && fs::file_size(tui) == 16;
        const bool met = asExpected && measured.PeakAboveIdleMB() <= PeakTargetMB &&
                         (!saved || measured.LongestPauseMs() <= TabulonPauseTargetMs);
        fmt::print("Tabulon, 1 GB {}: peak {:.1f} MB above idle (at most {}), longest pause {:.0f} ms{}, {}: target {}\n",
                   what, measured.PeakAboveIdleMB(), PeakTargetMB, measured.LongestPauseMs(),
                   saved ? fmt::format(" (at most {})", TabulonPauseTargetMs) : "",
                   result.Failure.empty() ? "results saved" : "\"" + result.Failure + "\"", met ? "met" : "NOT met");
    }
}
BENCHMARK_CAPTURE(BM_TabulonOutput, all_saved, "with a bound above 1 GB", 2 * TabulonBytes)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TabulonOutput, stopped_at_the_bound, "with the bound as it stands",
                  velinor::TTabulonRequest().OutputLimit)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv, "velinor_bench_output_config"); }
