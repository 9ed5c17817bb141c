// Filling the refinement record from a long output listing and a large
// profile file, against one plain tokenising pass over the same files.
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "synthetic_refinement.hpp"
#include "velinor/model/profile_file.hpp"
#include "velinor/model/read_driver.hpp"
#include "velinor/model/refinement.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const bench::SyntheticRefinementFolder folder("velinor_bench_refinement");
    return folder.Path();
}

std::uintmax_t FilesBytes() {
    return fs::file_size(Folder() / "bench.out") + fs::file_size(Folder() / "bench.prf");
}

// The least any reader must do: read the file, split lines and words, and
// convert every word that is a number.
double TokenisingPass(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    double sum = 0;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
            std::size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
            double value;
            if (j > i && std::from_chars(line.data() + i, line.data() + j, value).ec == std::errc())
                sum += value;
            i = j;
        }
    }
    return sum;
}

// Resident memory of the process in bytes, now and at its peak since the last
// reset of the peak (Linux: /proc/self/status, /proc/self/clear_refs).
std::size_t StatusBytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stoul(line.substr(field.size())) * 1024;
    return 0;
}

void ResetPeakResidentMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

double TokenisingSeconds() {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(TokenisingPass(Folder() / "bench.out"));
    benchmark::DoNotOptimize(TokenisingPass(Folder() / "bench.prf"));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void FillRecord() {
    velinor::TRefinement refinement;
    const velinor::TRefinementFiles files{Folder(), "bench"};
    velinor::TUserMessages messages;
    velinor::ReadTVK(refinement, files, messages, {});
    velinor::TProfileChart chart;
    velinor::ReadPRFTarvik(refinement, files, 0, {}, chart, messages);
    benchmark::DoNotOptimize(chart);
}

void BM_TokenisingPass(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(TokenisingSeconds());
    state.SetBytesProcessed(state.iterations() * FilesBytes());
}

// Reports the time against a tokenising pass made in the same run, and the
// peak resident memory that one fill adds, against the size of the files.
void BM_FillRecord(benchmark::State& state) {
    double fillSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FillRecord();
        fillSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    fillSeconds /= double(state.iterations());
    double tokenising = 0;
    for (int i = 0; i < 3; ++i) tokenising += TokenisingSeconds() / 3;

    ResetPeakResidentMemory();
    const std::size_t before = StatusBytes("VmRSS:");
    FillRecord();
    const double peak = double(StatusBytes("VmHWM:") - before);

    state.SetBytesProcessed(state.iterations() * FilesBytes());
    state.counters["time_over_tokenising"] = fillSeconds / tokenising;
    state.counters["peak_memory_over_files"] = peak / double(FilesBytes());
}

BENCHMARK(BM_TokenisingPass)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FillRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The files are written before the clock of any benchmark starts.
int main(int argc, char** argv) {
    Folder();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
