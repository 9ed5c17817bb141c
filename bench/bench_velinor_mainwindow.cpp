// The main window's costs, offscreen:
// - redrawing the profile page after a zoom: a pattern of a million points
//   against one of 4,000; the thinned curves should make the long pattern cost
//   at most three times the short one;
// - opening a folder until the reports and the profile are filled, against
//   the readers alone on the same refinement: at most twice. The folder holds
//   a refinement of benchmark size (a long output listing and a fine-stepped
//   profile), where the readers' work is what a user waits for;
// - rebuilding the supplementary-file menus in a folder of 40 refinements
//   with 400 files, which runs after every read and should stay well under
//   the 10 ms a user could notice;
// - starting the program, in fresh processes, until the phases report is
//   drawn: with the enlarged example folder (a million profile points)
//   within the start without a folder plus twice the floor of reading its
//   files (bench_velinor_model), and the window's peak memory within twice
//   the files.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

#include <fmt/format.h>

#include "fresh_process.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/profile_viewer.hpp"
#include "velinor/mainwindow/report_memo.hpp"
#include "velinor/mainwindow/settings_file.hpp"
#include "velinor/mainwindow/supplementary_files.hpp"
#include "velinor/mainwindow/user_interface.hpp"
#include "velinor/model/profile_file.hpp"
#include "velinor/model/read_driver.hpp"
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
    bench::ScratchFolder Folder{"velinor_bench_zoom"};
    velinor::TAxisLabelSource Labels;
    velinor::TRefinement Refinement;
    std::unique_ptr<velinor::TProfileViewer> Viewer;

    explicit TShownProfile(int points) {
        WriteProfileFolder(Folder.Path(), points);
        const velinor::TRefinementFiles files{Folder.Path(), "bench"};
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

// A zoom into one of two ranges in turn, then the whole page painted.
void BM_ZoomRedraw(benchmark::State& state) {
    TShownProfile shown(static_cast<int>(state.range(0)));
    velinor::TChartView* main = shown.Viewer->MainChart();
    const QRectF extent = main->LogicalExtent();
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        const double width = extent.width() * (narrow ? 0.25 : 0.5);
        const double left = extent.left() + extent.width() * 0.2;
        main->SetLogicalExtent(QRectF(QPointF(left, extent.top()), QPointF(left + width, extent.bottom())));
        emit main->XRangeChanged(left, left + width);
        const QImage page = shown.Viewer->grab().toImage();
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_ZoomRedraw)->Arg(4'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

const bench::SyntheticRefinementFolder& Enlarged() {
    static const bench::SyntheticRefinementFolder folder("velinor_bench_window_refinement");
    return folder;
}

const fs::path& LargeFolder() { return Enlarged().Path(); }

const std::string EnlargedName(bench::SyntheticRefinementFolder::BaseName);

void BM_ReadersAlone(benchmark::State& state) {
    const velinor::TRefinementFiles files{LargeFolder() / "", EnlargedName};
    for (auto _ : state) {
        velinor::TRefinement refinement;
        velinor::TUserMessages messages;
        velinor::ReadTVK(refinement, files, messages, {});
        velinor::TProfileChart chart;
        velinor::ReadPRFTarvik(refinement, files, 0, {}, chart, messages);
        benchmark::DoNotOptimize(chart);
    }
}
BENCHMARK(BM_ReadersAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The folder opened as the menu does, on the profile page: listed, the
// control file read, the reports written, the profile drawn and the settings
// file saved.
void BM_OpenFolderToReports(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    velinor::TRecordingUserInterface userInterface;
    velinor::TfrmMain window(userInterface, {});
    window.show();
    window.Page()->setCurrentIndex(velinor::pgPRF);
    const QString folder = QString::fromStdString((LargeFolder() / "").string());
    for (auto _ : state) {
        window.LoadFiles(folder);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OpenFolderToReports)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    velinor::TfrmMain window(userInterface, parameters);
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

void BM_FreshStart(benchmark::State& state, bool withFolder) {
    for (auto _ : state) {
        const bench::ScratchFolder config("velinor_bench_start_config");
        std::vector<std::string> args{"start"};
        if (withFolder) args.push_back((LargeFolder() / (EnlargedName + ".pcr")).string());
        const bench::ChildReport report =
            bench::RunChild(args, {"XDG_CONFIG_HOME=" + config.Path().string()});
        state.SetIterationTime(report.processSeconds);
        state.counters[bench::PeakCounter] = double(report.peakBytes) * 1e-6;
    }
}
BENCHMARK_CAPTURE(BM_FreshStart, empty, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FreshStart, enlarged_folder, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

std::vector<fs::path> EnlargedFiles() {
    std::vector<fs::path> files;
    for (const char* extension : {".pcr", ".sum", ".out", ".prf"}) files.push_back(LargeFolder() / (EnlargedName + extension));
    return files;
}

int FloorChild(const std::vector<fs::path>& files) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(bench::FloorPass(files));
    bench::ReportToParent(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}

// The floor of bench_velinor_model on the same files.
void BM_FreshFloor(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::string> args{"floor"};
        for (const fs::path& file : EnlargedFiles()) args.push_back(file.string());
        const bench::ChildReport report = bench::RunChild(args);
        state.SetIterationTime(report.seconds);
        state.counters[bench::PeakCounter] = double(report.peakBytes) * 1e-6;
    }
}
BENCHMARK(BM_FreshFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The children's work: "start [control file]" or "floor files...".
int ChildMain(int argc, char** argv) {
    const std::string work = argv[2];
    std::vector<std::string> rest(argv + 3, argv + argc);
    if (work == "floor") return FloorChild(std::vector<fs::path>(rest.begin(), rest.end()));
    QStringList parameters;
    for (const std::string& parameter : rest) parameters.append(QString::fromStdString(parameter));
    int qtArgc = 1;
    return work == "start" ? StartChild(qtArgc, argv, parameters) : 2;
}

void PrintRatios(const bench::FreshProcessReporter& reporter) {
    const auto printRatio = [&](const char* what, const char* slow, const char* fast, double limit) {
        const auto* slowRun = reporter.Find(slow);
        const auto* fastRun = reporter.Find(fast);
        if (slowRun && fastRun) bench::PrintRatio(what, slowRun->seconds / fastRun->seconds, limit);
    };
    fmt::print("\nThe least time and the largest peak memory of the repetitions, on one CPU\n");
    reporter.PrintBest();
    printRatio("Zoom redraw, 1,000,000 against 4,000 points", "BM_ZoomRedraw/1000000", "BM_ZoomRedraw/4000", 3);
    printRatio("Folder opened to filled reports, against the readers alone", "BM_OpenFolderToReports",
               "BM_ReadersAlone", 2);
    const auto* empty = reporter.Find("BM_FreshStart/empty");
    const auto* enlarged = reporter.Find("BM_FreshStart/enlarged_folder");
    const auto* floor = reporter.Find("BM_FreshFloor");
    if (empty && enlarged && floor) {
        fmt::print("Start to the phases report drawn: {:.0f} ms without a folder, {:.0f} ms with the enlarged one; "
                   "floor of its files {:.0f} ms\n",
                   empty->seconds * 1e3, enlarged->seconds * 1e3, floor->seconds * 1e3);
        bench::PrintRatio("Start with the enlarged folder against the start without one plus twice the floor",
                          enlarged->seconds / (empty->seconds + 2 * floor->seconds), 1);
    }
    if (enlarged)
        bench::PrintRatio("Peak memory of the window with the enlarged folder against its files",
                          enlarged->peakBytes / double(Enlarged().ReadBytes()), 2);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && std::string_view(argv[1]) == "--child") return ChildMain(argc, argv);
    fmt::print("Pinned to CPU {}\n", bench::PinToOneCpu());
    QApplication application(argc, argv);
    Enlarged();  // written before the clock of any benchmark starts
    return bench::RunBenchmarks(argc, argv, PrintRatios);
}
