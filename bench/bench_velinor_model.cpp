// Velinor's readers on the enlarged example folder (a profile of a million
// points, a listing of 142,680 reflection rows), each read in a fresh
// process, against the least any reader must do with the same files in a
// fresh process of its own (FloorPass). Targets: the readers within twice the
// floor, the whole read's peak memory within 1.5 times the files it reads.
//   bench_velinor_model [benchmark options]   (nine interleaved repetitions unless told otherwise)
//   bench_velinor_model --write-folder DIR    (writes the enlarged folder into DIR, made if missing)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "fresh_process.hpp"
#include "synthetic_refinement.hpp"
#include "velinor/model/chart_data.hpp"
#include "velinor/model/profile_file.hpp"
#include "velinor/model/read_driver.hpp"
#include "velinor/model/refinement.hpp"

namespace {

namespace fs = std::filesystem;

const bench::SyntheticSizes Sizes;

const bench::SyntheticRefinementFolder& Folder() {
    static const bench::SyntheticRefinementFolder folder("velinor_bench_refinement", Sizes);
    return folder;
}

std::vector<fs::path> FolderFiles(const fs::path& folder, std::initializer_list<const char*> extensions) {
    std::vector<fs::path> files;
    for (const char* extension : extensions)
        files.push_back(folder / (std::string(bench::SyntheticRefinementFolder::BaseName) + extension));
    return files;
}

const std::initializer_list<const char*> ListingFiles = {".pcr", ".sum", ".out"};
const std::initializer_list<const char*> ProfileFiles = {".prf"};
const std::initializer_list<const char*> AllFiles = {".pcr", ".sum", ".out", ".prf"};

// ---- in the child ------------------------------------------------------------

velinor::TRefinementFiles RefinementFiles(const fs::path& folder) {
    return {folder, std::string(bench::SyntheticRefinementFolder::BaseName)};
}

// A read that went wrong is no measurement: every reflection row and every
// profile point must be in the record.
void CheckRead(const velinor::TRefinement& refinement, const velinor::TProfileChart* chart) {
    const bool listing = refinement.PhasesCount() == 1 &&
                         refinement.GetPhase(0).GetHKL(0).HKLCount() == Sizes.reflectionRows;
    const bool profile = !chart || chart->sRawData.Points.size() == std::size_t(Sizes.profilePoints);
    if (!listing || !profile) throw std::runtime_error("the enlarged folder was not read whole");
}

void ReadListing(velinor::TRefinement& refinement, const fs::path& folder) {
    velinor::TUserMessages messages;
    velinor::ReadTVK(refinement, RefinementFiles(folder), messages, {});
}

void ReadProfile(velinor::TRefinement& refinement, const fs::path& folder, velinor::TProfileChart& chart) {
    velinor::TUserMessages messages;
    if (!velinor::ReadPRFTarvik(refinement, RefinementFiles(folder), 0, {}, chart, messages))
        throw std::runtime_error("the profile was not read: " + messages.StatusText);
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What each child does; only the work inside Seconds() is timed.
const std::map<std::string_view, std::function<double(const fs::path&)>>& ChildWorks() {
    using velinor::TProfileChart;
    using velinor::TRefinement;
    static const std::map<std::string_view, std::function<double(const fs::path&)>> works = {
        {"floor-listing", [](const fs::path& folder) {
             return Seconds([&] { benchmark::DoNotOptimize(bench::FloorPass(FolderFiles(folder, ListingFiles))); });
         }},
        {"floor-profile", [](const fs::path& folder) {
             return Seconds([&] { benchmark::DoNotOptimize(bench::FloorPass(FolderFiles(folder, ProfileFiles))); });
         }},
        {"floor", [](const fs::path& folder) {
             return Seconds([&] { benchmark::DoNotOptimize(bench::FloorPass(FolderFiles(folder, AllFiles))); });
         }},
        {"ReadTVK", [](const fs::path& folder) {
             TRefinement refinement;
             const double seconds = Seconds([&] { ReadListing(refinement, folder); });
             CheckRead(refinement, nullptr);
             return seconds;
         }},
        {"ReadPRFTarvik", [](const fs::path& folder) {
             TRefinement refinement;
             TProfileChart chart;
             ReadListing(refinement, folder);
             const double seconds = Seconds([&] { ReadProfile(refinement, folder, chart); });
             CheckRead(refinement, &chart);
             return seconds;
         }},
        {"whole", [](const fs::path& folder) {
             TRefinement refinement;
             TProfileChart chart;
             const double seconds = Seconds([&] {
                 ReadListing(refinement, folder);
                 ReadProfile(refinement, folder, chart);
             });
             CheckRead(refinement, &chart);
             return seconds;
         }},
    };
    return works;
}

int ChildMain(std::string_view work, const fs::path& folder) {
    const auto found = ChildWorks().find(work);
    if (found == ChildWorks().end()) {
        std::fprintf(stderr, "no child work \"%.*s\"\n", int(work.size()), work.data());
        return 2;
    }
    try {
        bench::ReportToParent(found->second(folder));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

// ---- in the parent -----------------------------------------------------------

void BM_FreshProcess(benchmark::State& state, const char* work) {
    for (auto _ : state) {
        const bench::ChildReport report = bench::RunChild({work, Folder().Path().string()});
        state.SetIterationTime(report.seconds);
        state.counters[bench::PeakCounter] = double(report.peakBytes) * 1e-6;
    }
}

#define FRESH_PROCESS(name, work) \
    BENCHMARK_CAPTURE(BM_FreshProcess, name, work)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)

FRESH_PROCESS(floor_listing, "floor-listing");
FRESH_PROCESS(floor_profile, "floor-profile");
FRESH_PROCESS(floor, "floor");
FRESH_PROCESS(ReadTVK, "ReadTVK");
FRESH_PROCESS(ReadPRFTarvik, "ReadPRFTarvik");
FRESH_PROCESS(whole, "whole");

std::uintmax_t Bytes(std::initializer_list<const char*> extensions) {
    std::uintmax_t bytes = 0;
    for (const fs::path& file : FolderFiles(Folder().Path(), extensions)) bytes += fs::file_size(file);
    return bytes;
}

void PrintRatios(const bench::FreshProcessReporter& reporter) {
    const auto best = [&](const char* name) { return reporter.Find(std::string("BM_FreshProcess/") + name); };
    fmt::print("\nFresh processes on one CPU, least time and largest peak memory of the repetitions; "
               "files: listing {:.1f} MB, profile {:.1f} MB\n",
               double(Bytes(ListingFiles)) * 1e-6, double(Bytes(ProfileFiles)) * 1e-6);
    reporter.PrintBest();
    const auto timeRatio = [&](const char* what, const char* reader, const char* floor) {
        if (best(reader) && best(floor)) bench::PrintRatio(what, best(reader)->seconds / best(floor)->seconds, 2);
    };
    timeRatio("ReadTVK against the floor on .pcr, .sum, .out", "ReadTVK", "floor_listing");
    timeRatio("ReadPRFTarvik against the floor on .prf", "ReadPRFTarvik", "floor_profile");
    timeRatio("ReadTVK + ReadPRFTarvik against the floor on all four", "whole", "floor");
    const auto memoryRatio = [&](const char* what, const char* reader, std::initializer_list<const char*> files) {
        if (best(reader)) bench::PrintRatio(what, best(reader)->peakBytes / double(Bytes(files)), 1.5);
    };
    memoryRatio("Peak memory of ReadTVK + ReadPRFTarvik against all four", "whole", AllFiles);
    // The listing is held whole while its records are made, which take about as much again.
    if (best("ReadTVK"))
        fmt::print("Peak memory of ReadTVK alone against .pcr, .sum, .out: {:.2f} (no target)\n",
                   best("ReadTVK")->peakBytes / double(Bytes(ListingFiles)));
}

}  // namespace

// The files are written before the clock of any benchmark starts.
int main(int argc, char** argv) {
    // The folder for a look of one's own, e.g. opening it in Velinor.
    if (argc == 3 && std::string_view(argv[1]) == "--write-folder") {
        bench::WriteEnlargedExample(argv[2], Sizes);
        return 0;
    }
    if (argc == 4 && std::string_view(argv[1]) == "--child") return ChildMain(argv[2], argv[3]);
    fmt::print("Pinned to CPU {}\n", bench::PinToOneCpu());
    Folder();
    return bench::RunBenchmarks(argc, argv, PrintRatios);
}
