// Velinor's readers on enlarged folders, each read in a fresh process,
// against the least any reader must do with the same files in a fresh
// process of its own (FloorPass): the example folder (a profile of a million
// points, a listing of 142,680 reflection rows) and, when the real folders
// are there, four real ones of about 940,000 points (synthetic_refinement.hpp:
// Y2O3 with 45 % of its points in excluded regions and a 20 MB listing, the
// time-of-flight cecual, the two-phase full with its phase contributions, the
// magnetic URu2Si2 with its magnetic and nuclear contributions).
// Targets on each: the folder read (ReadTVK and ReadPRFTarvik together)
// within 1.4 times the floor, each reader alone within twice its floor, the
// whole read's peak memory within 1.5 times the files it reads.
//   bench_velinor_model [benchmark options]   (nine interleaved repetitions unless told otherwise)
//   bench_velinor_model --write-folder DIR    (writes the enlarged folders into DIR, made if missing)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "fresh_process.hpp"
#include "synthetic_refinement.hpp"
#include "velinor/model/chart_data.hpp"
#include "velinor/model/profile_file.hpp"
#include "velinor/model/read_driver.hpp"
#include "velinor/model/refinement.hpp"

namespace {

namespace fs = std::filesystem;
using bench::EnlargedRefinement;

// ---- in the child ------------------------------------------------------------

velinor::TRefinementFiles RefinementFiles(const EnlargedRefinement& files) { return {files.folder, files.baseName}; }

// A read that went wrong is no measurement: every phase, every reflection
// row of the listing and every profile point must be in the record.
void CheckRead(const velinor::TRefinement& refinement, const velinor::TProfileChart* chart,
               const EnlargedRefinement& files) {
    const bool listing = refinement.PhasesCount() == files.phases &&
                         (files.reflectionRows == 0 ||
                          refinement.GetPhase(0).GetHKL(0).HKLCount() == files.reflectionRows);
    const bool profile = !chart || chart->sRawData.Points.size() == std::size_t(files.profilePoints);
    if (!listing || !profile) throw std::runtime_error("the enlarged folder was not read whole");
}

void ReadListing(velinor::TRefinement& refinement, const EnlargedRefinement& files) {
    velinor::TUserMessages messages;
    velinor::ReadTVK(refinement, RefinementFiles(files), messages, {});
}

void ReadProfile(velinor::TRefinement& refinement, const EnlargedRefinement& files, velinor::TProfileChart& chart) {
    velinor::TUserMessages messages;
    if (!velinor::ReadPRFTarvik(refinement, RefinementFiles(files), 0, {}, chart, messages))
        throw std::runtime_error("the profile was not read: " + messages.StatusText);
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What each child does; only the work inside Seconds() is timed.
const std::map<std::string_view, std::function<double(const EnlargedRefinement&)>>& ChildWorks() {
    using velinor::TProfileChart;
    using velinor::TRefinement;
    static const std::map<std::string_view, std::function<double(const EnlargedRefinement&)>> works = {
        {"floor_listing", [](const EnlargedRefinement& files) {
             return Seconds([&] { benchmark::DoNotOptimize(bench::FloorPass(files.Files(files.ListingFiles()))); });
         }},
        {"floor_profile", [](const EnlargedRefinement& files) {
             return Seconds([&] { benchmark::DoNotOptimize(bench::FloorPass(files.Files(files.ProfileFiles()))); });
         }},
        {"floor", [](const EnlargedRefinement& files) {
             return Seconds([&] { benchmark::DoNotOptimize(bench::FloorPass(files.Files(files.ReadFiles()))); });
         }},
        {"ReadTVK", [](const EnlargedRefinement& files) {
             TRefinement refinement;
             const double seconds = Seconds([&] { ReadListing(refinement, files); });
             CheckRead(refinement, nullptr, files);
             return seconds;
         }},
        {"ReadPRFTarvik", [](const EnlargedRefinement& files) {
             TRefinement refinement;
             TProfileChart chart;
             ReadListing(refinement, files);
             const double seconds = Seconds([&] { ReadProfile(refinement, files, chart); });
             CheckRead(refinement, &chart, files);
             return seconds;
         }},
        {"whole", [](const EnlargedRefinement& files) {
             TRefinement refinement;
             TProfileChart chart;
             const double seconds = Seconds([&] {
                 ReadListing(refinement, files);
                 ReadProfile(refinement, files, chart);
             });
             CheckRead(refinement, &chart, files);
             return seconds;
         }},
    };
    return works;
}

// The child's arguments: the work, the folder, the base name, and the points,
// phases and reflection rows a whole read finds.
std::vector<std::string> ChildArguments(std::string_view work, const EnlargedRefinement& files) {
    return {std::string(work), files.folder.string(), files.baseName, std::to_string(files.profilePoints),
            std::to_string(files.phases), std::to_string(files.reflectionRows)};
}

int ChildMain(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "a child takes a work, a folder, a base name, and counts of points, phases and rows\n");
        return 2;
    }
    const std::string_view work = argv[2];
    const auto found = ChildWorks().find(work);
    if (found == ChildWorks().end()) {
        std::fprintf(stderr, "no child work \"%.*s\"\n", int(work.size()), work.data());
        return 2;
    }
    try {
        const EnlargedRefinement files{argv[3], argv[4], std::stoi(argv[5]), std::stoi(argv[6]), std::stoi(argv[7])};
        bench::ReportToParent(found->second(files));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

// ---- in the parent -----------------------------------------------------------

// The enlarged example, and the enlarged real folders when the real folders are there.
std::vector<std::unique_ptr<bench::RefinementFolder>> MakeFolders() {
    std::vector<std::unique_ptr<bench::RefinementFolder>> folders;
    folders.push_back(bench::RefinementFolder::Synthetic("velinor_bench_refinement"));
    if (auto real = bench::RefinementFolder::RealShaped("velinor_bench_real_shaped")) folders.push_back(std::move(real));
    return folders;
}

std::string BenchmarkName(std::string_view work, const EnlargedRefinement& files) {
    return fmt::format("BM_FreshProcess/{}/{}", work, files.baseName);
}

void BM_FreshProcess(benchmark::State& state, std::string_view work, const EnlargedRefinement& files) {
    for (auto _ : state) {
        const bench::ChildReport report = bench::RunChild(ChildArguments(work, files));
        state.SetIterationTime(report.seconds);
        state.counters[bench::PeakCounter] = double(report.peakBytes) * 1e-6;
    }
}

void RegisterFreshProcesses(const EnlargedRefinement& files) {
    for (const auto& [work, unused] : ChildWorks())
        benchmark::RegisterBenchmark(BenchmarkName(work, files).c_str(), BM_FreshProcess, work, files)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

void PrintFolderRatios(const bench::FreshProcessReporter& reporter, const EnlargedRefinement& files) {
    const auto best = [&](const char* work) { return reporter.Find(BenchmarkName(work, files)); };
    fmt::print("\n{}: listing {:.1f} MB, profile {:.1f} MB, {} profile points, {} reflection rows\n",
               files.baseName, double(files.Bytes(files.ListingFiles())) * 1e-6,
               double(files.Bytes(files.ProfileFiles())) * 1e-6, files.profilePoints, files.reflectionRows);
    const auto timeRatio = [&](const char* what, const char* reader, const char* floor, double limit) {
        if (best(reader) && best(floor)) bench::PrintRatio(what, best(reader)->seconds / best(floor)->seconds, limit);
    };
    const std::string listing = fmt::format("{}", fmt::join(files.ListingFiles(), ", "));
    const std::string profile = fmt::format("{}", fmt::join(files.ProfileFiles(), ", "));
    // Without a listing the control file and summary alone take microseconds: no target there.
    const bool hasListing = files.reflectionRows > 0;
    if (hasListing) timeRatio(("ReadTVK against the floor on " + listing).c_str(), "ReadTVK", "floor_listing", 2);
    timeRatio(("ReadPRFTarvik against the floor on " + profile).c_str(), "ReadPRFTarvik", "floor_profile", 2);
    timeRatio("ReadTVK + ReadPRFTarvik against the floor on all of them", "whole", "floor", 1.4);
    if (best("whole"))
        bench::PrintRatio("Peak memory of ReadTVK + ReadPRFTarvik against all of them",
                          best("whole")->peakBytes / double(files.ReadBytes()), 1.5);
    // The listing is held whole while its records are made, which take about as much again.
    if (hasListing && best("ReadTVK"))
        fmt::print("Peak memory of ReadTVK alone against {}: {:.2f} (no target)\n", listing,
                   best("ReadTVK")->peakBytes / double(files.Bytes(files.ListingFiles())));
}

std::vector<EnlargedRefinement> Measured;

void PrintRatios(const bench::FreshProcessReporter& reporter) {
    fmt::print("\nFresh processes on one CPU, least time and largest peak memory of the repetitions\n");
    reporter.PrintBest();
    for (const EnlargedRefinement& files : Measured) PrintFolderRatios(reporter, files);
}

}  // namespace

// The files are written before the clock of any benchmark starts.
int main(int argc, char** argv) {
    // The folders for a look of one's own, e.g. opening them in Velinor.
    if (argc == 3 && std::string_view(argv[1]) == "--write-folder") {
        bench::WriteEnlargedExample(argv[2]);
        if (const auto real = bench::RealDataFolder()) bench::WriteEnlargedRealFolders(*real, argv[2]);
        return 0;
    }
    if (argc >= 2 && std::string_view(argv[1]) == "--child") return ChildMain(argc, argv);
    fmt::print("Pinned to CPU {}\n", bench::PinToOneCpu());
    const std::vector<std::unique_ptr<bench::RefinementFolder>> folders = MakeFolders();
    for (const auto& folder : folders)
        for (const EnlargedRefinement& refinement : folder->Refinements()) Measured.push_back(refinement);
    for (const EnlargedRefinement& refinement : Measured) RegisterFreshProcesses(refinement);
    return bench::RunBenchmarks(argc, argv, PrintRatios);
}
