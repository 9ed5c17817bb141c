// The main window's costs, offscreen; the children that measure a start or
// the window in use build the program as its main body does, tool windows
// included (TProgram):
// - zooming by a drag of the mouse and redrawing the profile page: a pattern
//   of a million points against one of 4,000, and the real Y2O3 pattern
//   enlarged to 940,160 points against it as written (7,345 points, 45 % of
//   them excluded), with the thinned curves costing the long pattern at most
//   three times the short one; and the real time-of-flight cecual enlarged
//   to 941,715 points against it as written (3,693 points), at most 2.5 times;
// - opening a folder until the reports and the profile are filled, against
//   the readers alone on the same refinement: at most twice. The folders
//   hold refinements of benchmark size (a long output listing and a
//   fine-stepped profile), where the readers' work is what a user waits for;
// - rebuilding the supplementary-file menus in a folder of 40 refinements
//   with 400 files, which runs after every read and should stay well under
//   the 10 ms a user could notice;
// - starting the program, in fresh processes, until the phases report is
//   drawn: with each enlarged folder (the example's million profile points,
//   the real-shaped folders' 940,000 of synthetic_refinement.hpp) within the
//   start without a folder plus twice the floor of reading its files
//   (bench_velinor_model), and the window's peak memory within that of the
//   start without a folder plus 1.5 times the files;
// - the window in use, in a fresh process: the folder opened, the profile
//   page shown and the file reloaded five times, with the peak memory within
//   that of the empty window with its profile page shown (the same size)
//   plus 1.5 times the files.
// The benchmarks on the real-shaped folders are left out, with a word, when
// the real refinement folders are absent.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include <fmt/format.h>

#include "fresh_process.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/process_memory.hpp"
#include "velinor/mainwindow/profile_viewer.hpp"
#include "velinor/mainwindow/report_memo.hpp"
#include "velinor/mainwindow/settings_file.hpp"
#include "velinor/mainwindow/supplementary_files.hpp"
#include "velinor/mainwindow/user_interface.hpp"
#include "velinor/model/profile_file.hpp"
#include "velinor/model/read_driver.hpp"
#include "velinor/tools/program.hpp"
#include "synthetic_refinement.hpp"

namespace {

namespace fs = std::filesystem;

// The old-layout fixture's control file beside a profile of `points` points
// from 2θ 15.5 to 115 (form 3, a few reflections).
void WriteProfileFolder(const fs::path& folder, int points) {
    fs::copy_file(fs::path(VELINOR_FIXTURES) / "old-layout" / "single.pcr", folder / "bench.pcr");
    std::string prf = " BaTiO3 zoom benchmark\n";
    prf += fmt::format("  1 {:8d}     1.54056     1.54439    -0.02410     0.00000     0.00000    0\n", points);
    prf += "    4     0     2\n       0.00000      15.00000\n     120.00000     180.00000\n";
    prf += " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK\n";
    std::mt19937 random(16122026);
    std::uniform_real_distribution<double> noise(-30.0, 30.0);
    const double step = 99.5 / points;
    for (int i = 0; i < points; ++i) {
        const double x = 15.5 + i * step;
        const double ycalc = 200 + 5000 / (1 + (x - 40) * (x - 40) * 20) + 3000 / (1 + (x - 70) * (x - 70) * 20);
        const double yobs = ycalc + noise(random);
        prf += fmt::format("{:12.5f}\t{:8.1f}\t{:8.1f}\t{:8.1f}\t{:8.1f}\n", x, yobs, ycalc, yobs - ycalc, 200.0);
    }
    for (const char* hkl : {"(  0  0  1)", "(  1  0  0)", "(  1  0  1)", "(  1  1  0)"})
        prf += fmt::format("{:12.4f}\t        \t        \t        \t        \t       0\t{}\t  0  1\n",
                           40.0 + (hkl[3] - '0') * 30, hkl);
    std::ofstream(folder / "bench.prf", std::ios::binary) << prf;
}

struct TShownProfile {
    velinor::TAxisLabelSource Labels;
    velinor::TRefinement Refinement;
    std::unique_ptr<velinor::TProfileViewer> Viewer;

    explicit TShownProfile(const velinor::TRefinementFiles& files) {
        velinor::TUserMessages messages;
        velinor::ReadTVK(Refinement, files, messages, {});
        Viewer = std::make_unique<velinor::TProfileViewer>(Labels);
        Viewer->resize(1000, 700);
        Viewer->show();
        QApplication::processEvents();
        Viewer->PrintInfoPRF(Refinement, files, true);
        QApplication::processEvents();
    }
};

void SendMouse(QWidget* viewport, QEvent::Type type, QPointF pixel, Qt::MouseButtons buttons) {
    QMouseEvent event(type, pixel, viewport->mapToGlobal(pixel), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

constexpr int DragMoves = 30;

// A zoom as the user drags it, from the full view into one of two ranges in
// turn (from 20 % of the plot's width, a quarter or half of it wide): the
// button pressed, the mouse moved DragMoves times and released, then the
// whole page painted. The way back to the full view is not timed.
void ZoomRedraws(benchmark::State& state, const velinor::TRefinementFiles& files) {
    TShownProfile shown(files);
    velinor::TChartView* main = shown.Viewer->MainChart();
    QWidget* viewport = main->viewport();
    bool narrow = false;
    for (auto _ : state) {
        state.PauseTiming();
        main->ZoomFull();
        QApplication::processEvents();
        state.ResumeTiming();
        narrow = !narrow;
        const QRectF plot = main->PlotPixels();
        const QPointF from(plot.left() + plot.width() * 0.2, plot.top() + 2);
        const QPointF to(from.x() + plot.width() * (narrow ? 0.25 : 0.5), plot.bottom() - 2);
        SendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int move = 1; move <= DragMoves; ++move)
            SendMouse(viewport, QEvent::MouseMove, from + (to - from) * move / DragMoves, Qt::LeftButton);
        SendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::NoButton);
        const QImage page = shown.Viewer->grab().toImage();
        benchmark::DoNotOptimize(page.constBits());
    }
}

void BM_ZoomRedraw(benchmark::State& state) {
    const bench::ScratchFolder folder("velinor_bench_zoom");
    WriteProfileFolder(folder.Path(), static_cast<int>(state.range(0)));
    ZoomRedraws(state, {folder.Path(), "bench"});
}
BENCHMARK(BM_ZoomRedraw)->Arg(4'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

using bench::EnlargedRefinement;

velinor::TRefinementFiles FilesOf(const EnlargedRefinement& refinement) {
    return {refinement.folder / "", refinement.baseName};
}

void BM_ReadersAlone(benchmark::State& state, const EnlargedRefinement& refinement) {
    const velinor::TRefinementFiles files = FilesOf(refinement);
    for (auto _ : state) {
        velinor::TRefinement read;
        velinor::TUserMessages messages;
        velinor::ReadTVK(read, files, messages, {});
        velinor::TProfileChart chart;
        velinor::ReadPRFTarvik(read, files, 0, {}, chart, messages);
        benchmark::DoNotOptimize(chart);
    }
}

// The folder opened as the menu does, on the profile page: listed, the
// control file read, the reports written, the profile drawn and the settings
// file saved.
void BM_OpenFolderToReports(benchmark::State& state, const EnlargedRefinement& refinement) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    velinor::TRecordingUserInterface userInterface;
    velinor::TProgram program(userInterface, {});
    velinor::TfrmMain& window = program.Main();
    window.show();
    window.Page()->setCurrentIndex(velinor::pgPRF);
    const QString folder = QString::fromStdString((refinement.folder / "").string());
    for (auto _ : state) {
        window.LoadFiles(folder);
        QApplication::processEvents();
    }
}

// 40 control files name0.pcr … name39.pcr of two phases and two patterns,
// each with the files Tarvik and its programs leave: 400 files in all.
void WriteCrowdedFolder(const fs::path& folder) {
    constexpr const char* Leftovers[] = {".pcr", ".out", ".sum", "_1.prf", "_2.prf", "_1.dis",
                                         "1_1.mic", "1_2.mic", "_1_site.scn", "_extra.cif"};
    for (int refinement = 0; refinement < 40; ++refinement)
        for (const char* leftover : Leftovers)
            std::ofstream(folder / fmt::format("name{}{}", refinement, leftover)) << "x\n";
}

void BM_RebuildSupplementaryMenus(benchmark::State& state) {
    const bench::ScratchFolder folder("velinor_bench_supplementary");
    WriteCrowdedFolder(folder.Path());
    velinor::TSettings settings;
    velinor::BuildCleanUpTable(settings.CleanUpTable);
    velinor::TRefinement refinement;
    refinement.SetPatternsCount(2);
    refinement.SetPhasesCount(2);
    velinor::TSuppContext context;
    context.WorkingDir = (folder.Path() / "").string();
    context.CurrentFileName = "name1";  // name10 … name19 begin with it too
    context.RefinementDir = "/opt/tarvik/";
    context.CIFAppName = "/usr/bin/VESTA";
    context.CleanUpTable = &settings.CleanUpTable;
    for (auto _ : state) benchmark::DoNotOptimize(velinor::BuildSupplementaryMenus(refinement, context));
}
BENCHMARK(BM_RebuildSupplementaryMenus)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the start in fresh processes ---------------------------------------------

// Quits the application once the watched widget has been painted, after the
// painting has reached the screen.
class TFirstPaint : public QObject {
public:
    explicit TFirstPaint(QWidget* watched) { watched->installEventFilter(this); }
    bool Painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !Painted) {
            Painted = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

// The program's start as its main body does it, with the control file given
// or none; reports when the phases report is on the screen.
int StartChild(int argc, char** argv, const QStringList& parameters) {
    QApplication application(argc, argv);
    velinor::TRecordingUserInterface userInterface;
    velinor::TProgram program(userInterface, parameters);
    velinor::TfrmMain& window = program.Main();
    TFirstPaint painted(window.Memo(velinor::pgPhases)->viewport());
    window.show();
    QApplication::exec();
    const bool readAsked =
        parameters.isEmpty() || (window.Refinement().PhasesCount() > 0 && window.Memo(velinor::pgPhases)->length() > 0);
    if (!painted.Painted || !readAsked || !userInterface.Calls.empty()) {
        std::fprintf(stderr, "the start did not show the refinement as it should\n");
        return 1;
    }
    bench::ReportToParent(0);
    return 0;
}

// The program started on a control file, its profile page shown and drawn,
// then the file read again `reloads` times, each time drawn again: the
// window in use, as a user who follows a refinement does. Without a control
// file, the empty window with its profile page shown, at the same size.
int ReloadsChild(int argc, char** argv, const QStringList& parameters, int reloads) {
    QApplication application(argc, argv);
    velinor::TRecordingUserInterface userInterface;
    velinor::TProgram program(userInterface, parameters);
    velinor::TfrmMain& window = program.Main();
    window.show();
    const auto start = std::chrono::steady_clock::now();
    // Each step from the event loop, as a user's click is handled, so that
    // what a step leaves to be deleted later is deleted before the next one.
    int done = -1;
    std::function<void()> step = [&] {
        if (done < 0) window.Action("acPRF")->trigger();
        else window.ReloadSelectedFile();
        window.repaint();
        QTimer::singleShot(0, &window, ++done < reloads ? step : [] { QApplication::quit(); });
    };
    QTimer::singleShot(0, &window, step);
    QApplication::exec();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool drawn = parameters.isEmpty() || !window.ProfileViewer()->ProfileChart().sRawData.Points.empty();
    if (!drawn || !userInterface.Calls.empty()) {
        std::fprintf(stderr, "the window did not show the profile as it should\n");
        return 1;
    }
    bench::ReportToParent(seconds);
    return 0;
}

constexpr int Reloads = 5;

// A child doing `work` on the folder's control file, or without a folder
// when `refinement` is null, with settings of its own; timed by the child,
// or from the child's start.
void RunWindowChild(benchmark::State& state, const char* work, const EnlargedRefinement* refinement,
                    bool fromItsStart) {
    for (auto _ : state) {
        const bench::ScratchFolder config(fmt::format("velinor_bench_{}_config", work));
        std::vector<std::string> args{work};
        if (refinement) args.push_back(refinement->File(".pcr").string());
        const bench::ChildReport report = bench::RunChild(args, {"XDG_CONFIG_HOME=" + config.Path().string()});
        state.SetIterationTime(fromItsStart ? report.processSeconds : report.seconds);
        state.counters[bench::PeakCounter] = double(report.peakBytes) * 1e-6;
    }
}

void BM_FreshReloads(benchmark::State& state, const EnlargedRefinement* refinement) {
    RunWindowChild(state, "reloads", refinement, false);
}
BENCHMARK_CAPTURE(BM_FreshReloads, empty, nullptr)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FreshStart(benchmark::State& state, const EnlargedRefinement* refinement) {
    RunWindowChild(state, "start", refinement, true);
}
BENCHMARK_CAPTURE(BM_FreshStart, empty, nullptr)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int FloorChild(const std::vector<fs::path>& files) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(bench::FloorPass(files));
    bench::ReportToParent(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}

// The floor of bench_velinor_model on the same files.
void BM_FreshFloor(benchmark::State& state, const EnlargedRefinement& refinement) {
    for (auto _ : state) {
        std::vector<std::string> args{"floor"};
        for (const fs::path& file : refinement.Files(refinement.ReadFiles())) args.push_back(file.string());
        const bench::ChildReport report = bench::RunChild(args);
        state.SetIterationTime(report.seconds);
        state.counters[bench::PeakCounter] = double(report.peakBytes) * 1e-6;
    }
}

// The enlarged example, and the enlarged real folders when the real folders
// are there; written before the clock of any benchmark starts.
std::vector<std::unique_ptr<bench::RefinementFolder>> Folders;

template <typename Function, typename... Arguments>
benchmark::internal::Benchmark* Register(const std::string& name, Function function, Arguments... arguments) {
    return benchmark::RegisterBenchmark(name.c_str(), function, arguments...)->Unit(benchmark::kMillisecond);
}

void RegisterFolderBenchmarks(const EnlargedRefinement& refinement) {
    const std::string& name = refinement.baseName;
    Register("BM_ReadersAlone/" + name, BM_ReadersAlone, refinement)->UseRealTime();
    Register("BM_OpenFolderToReports/" + name, BM_OpenFolderToReports, refinement)->UseRealTime();
    Register("BM_FreshStart/" + name, BM_FreshStart, &refinement)->Iterations(1)->UseManualTime();
    Register("BM_FreshFloor/" + name, BM_FreshFloor, refinement)->Iterations(1)->UseManualTime();
    Register("BM_FreshReloads/" + name, BM_FreshReloads, &refinement)->Iterations(1)->UseManualTime();
}

// The real pattern as Tarvik wrote it, read where it lies, against its enlarged copy.
void RegisterRealShapedRedraws(const EnlargedRefinement& enlarged, const fs::path& realData) {
    const std::string& name = enlarged.baseName;
    const fs::path real = bench::RealFolderOf(realData, name);
    Register("BM_ZoomRedraw/" + name + "_as_written", ZoomRedraws, velinor::TRefinementFiles{real / "", name})
        ->UseRealTime();
    Register("BM_ZoomRedraw/" + name, ZoomRedraws, FilesOf(enlarged))->UseRealTime();
}

// The children's work: "start [control file]", "reloads control-file" or "floor files...".
int ChildMain(int argc, char** argv) {
    velinor::KeepLargeBlocksOutOfTheHeap();  // as the program's main body does
    const std::string work = argv[2];
    std::vector<std::string> rest(argv + 3, argv + argc);
    if (work == "floor") return FloorChild(std::vector<fs::path>(rest.begin(), rest.end()));
    QStringList parameters;
    for (const std::string& parameter : rest) parameters.append(QString::fromStdString(parameter));
    int qtArgc = 1;
    if (work == "reloads" && parameters.size() <= 1)
        return ReloadsChild(qtArgc, argv, parameters, parameters.isEmpty() ? 0 : Reloads);
    return work == "start" ? StartChild(qtArgc, argv, parameters) : 2;
}

// "what: slow / fast" of the two benchmarks' times, when both ran.
void PrintTimeRatio(const bench::FreshProcessReporter& reporter, const std::string& what, const std::string& slow,
                    const std::string& fast, double limit) {
    const auto* slowRun = reporter.Find(slow);
    const auto* fastRun = reporter.Find(fast);
    if (slowRun && fastRun) bench::PrintRatio(what, slowRun->seconds / fastRun->seconds, limit);
}

void PrintFolderRatios(const bench::FreshProcessReporter& reporter, const EnlargedRefinement& refinement) {
    const std::string& name = refinement.baseName;
    const double files = double(refinement.ReadBytes());
    fmt::print("\n{}: {:.1f} MB of files the readers take\n", name, files * 1e-6);
    PrintTimeRatio(reporter, "Folder opened to filled reports, against the readers alone",
                   "BM_OpenFolderToReports/" + name, "BM_ReadersAlone/" + name, 2);
    const auto* empty = reporter.Find("BM_FreshStart/empty");
    const auto* enlarged = reporter.Find("BM_FreshStart/" + name);
    const auto* floor = reporter.Find("BM_FreshFloor/" + name);
    if (empty && enlarged && floor) {
        fmt::print("Start to the phases report drawn: {:.0f} ms without a folder, {:.0f} ms with the enlarged one; "
                   "floor of its files {:.0f} ms\n",
                   empty->seconds * 1e3, enlarged->seconds * 1e3, floor->seconds * 1e3);
        bench::PrintRatio("Start with the enlarged folder against the start without one plus twice the floor",
                          enlarged->seconds / (empty->seconds + 2 * floor->seconds), 1);
    }
    // What the window adds to the empty one of the same size, against the files.
    const auto memoryAbove = [&](const std::string& what, const char* benchmark) {
        const auto* with = reporter.Find(fmt::format("{}/{}", benchmark, name));
        const auto* without = reporter.Find(fmt::format("{}/empty", benchmark));
        if (with && without)
            bench::PrintRatio(fmt::format("Peak memory of the window {}, above the empty window's ({:.1f} MB), "
                                          "against its files",
                                          what, without->peakBytes * 1e-6),
                              (with->peakBytes - without->peakBytes) / files, 1.5);
    };
    memoryAbove("started with the enlarged folder", "BM_FreshStart");
    memoryAbove(fmt::format("with its profile page shown and {} reloads", Reloads), "BM_FreshReloads");
}

void PrintRatios(const bench::FreshProcessReporter& reporter) {
    fmt::print("\nThe least time and the largest peak memory of the repetitions, on one CPU\n");
    reporter.PrintBest();
    PrintTimeRatio(reporter, "Zoom redraw, 1,000,000 against 4,000 points", "BM_ZoomRedraw/1000000",
                   "BM_ZoomRedraw/4000", 3);
    PrintTimeRatio(reporter, "Zoom redraw, Y2O3 enlarged against as written", "BM_ZoomRedraw/Y2O3",
                   "BM_ZoomRedraw/Y2O3_as_written", 3);
    PrintTimeRatio(reporter, "Zoom redraw, time-of-flight cecual enlarged against as written", "BM_ZoomRedraw/cecual",
                   "BM_ZoomRedraw/cecual_as_written", 2.5);
    for (const auto& folder : Folders)
        for (const EnlargedRefinement& refinement : folder->Refinements()) PrintFolderRatios(reporter, refinement);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && std::string_view(argv[1]) == "--child") return ChildMain(argc, argv);
    fmt::print("Pinned to CPU {}\n", bench::PinToOneCpu());
    QApplication application(argc, argv);
    Folders.push_back(bench::RefinementFolder::Synthetic("velinor_bench_window_refinement"));
    if (auto real = bench::RefinementFolder::RealShaped("velinor_bench_window_real_shaped")) {
        // The X-ray Y2O3 and the time-of-flight cecual are also redrawn against their folders as written.
        for (const EnlargedRefinement& refinement : real->Refinements())
            if (refinement.baseName == "Y2O3" || refinement.baseName == "cecual")
                RegisterRealShapedRedraws(refinement, *bench::RealDataFolder());
        Folders.push_back(std::move(real));
    }
    for (const auto& folder : Folders)
        for (const EnlargedRefinement& refinement : folder->Refinements()) RegisterFolderBenchmarks(refinement);
    return bench::RunBenchmarks(argc, argv, PrintRatios);
}
