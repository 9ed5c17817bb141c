// Redrawing the profile page after a zoom: a pattern of a million points
// against one of 4,000, shown offscreen. The thinned curves should make the
// long pattern cost at most three times the short one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

#include <fmt/format.h>

#include "velinor/mainwindow/profile_viewer.hpp"
#include "velinor/model/read_driver.hpp"

namespace {

namespace fs = std::filesystem;

// The old-layout fixture's control file beside a profile of `points` points
// from 2θ 15.5 to 115 (form 3, a few reflections).
fs::path WriteProfileFolder(int points) {
    const fs::path folder = fs::temp_directory_path() / fmt::format("velinor_bench_zoom_{}", points);
    fs::create_directories(folder);
    fs::copy_file(fs::path(VELINOR_FIXTURES) / "old-layout" / "single.pcr", folder / "bench.pcr",
                  fs::copy_options::overwrite_existing);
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
    return folder;
}

struct TShownProfile {
    velinor::TAxisLabelSource Labels;
    velinor::TRefinement Refinement;
    std::unique_ptr<velinor::TProfileViewer> Viewer;

    explicit TShownProfile(int points) {
        const velinor::TRefinementFiles files{WriteProfileFolder(points), "bench"};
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

// Keeps the time per iteration of each run besides printing it.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) Times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Times;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto shortRun = reporter.Times.find("BM_ZoomRedraw/4000/real_time");
    const auto longRun = reporter.Times.find("BM_ZoomRedraw/1000000/real_time");
    if (shortRun != reporter.Times.end() && longRun != reporter.Times.end())
        fmt::print("Zoom redraw, 1,000,000 against 4,000 points: {:.2f} times (at most 3)\n",
                   longRun->second / shortRun->second);
    benchmark::Shutdown();
    return 0;
}
