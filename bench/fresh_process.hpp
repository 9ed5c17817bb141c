#pragma once
// Measurements in fresh processes. A benchmark program starts itself again
// with "--child" and the work to do; the child does it once, times it and
// reports its peak resident memory (VmHWM), so that neither what the parent
// holds nor what an earlier run left resident counts. Parent and children
// run on the one CPU the parent is pinned to.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

struct ChildReport {
    double seconds = 0;         // the work, timed by the child
    double processSeconds = 0;  // from the child's start to the end of its work
    std::uint64_t peakBytes = 0;
};

// Pins this process to the CPU it runs on unless its affinity already names
// one CPU; children inherit it. Returns that CPU.
int PinToOneCpu();

// Runs this program as `program --child args...` with the environment
// entries ("NAME=value") added, and returns what the child reported. Throws
// std::runtime_error with the child's last words when it fails.
ChildReport RunChild(const std::vector<std::string>& args, const std::vector<std::string>& environment = {});

// In the child: hands the time of its work to the parent, with the peak memory now.
void ReportToParent(double seconds);

// The least a reader of the files must do: each read with one read() into a
// freshly allocated buffer, split at blanks, tabs and line ends, and every
// word converted with std::from_chars. Returns the sum of the numbers.
double FloorPass(const std::vector<std::filesystem::path>& files);

// Keeps, per benchmark, the least time and the largest peak memory of its
// repetitions besides printing them.
class FreshProcessReporter : public benchmark::ConsoleReporter {
public:
    struct Best {
        double seconds = 0;  // the time the benchmark reports, in seconds
        double peakBytes = 0;
    };
    FreshProcessReporter();  // coloured on a terminal only
    void ReportRuns(const std::vector<Run>& runs) override;
    // The best of a benchmark named with its arguments ("BM_Zoom/4000"), or null when it did not run.
    const Best* Find(const std::string& name) const;
    // Every benchmark's least time and largest peak memory, one line each.
    void PrintBest() const;

private:
    std::map<std::string, Best> best_;
};

// The command line for benchmark::Initialize with nine repetitions,
// interleaved, put before its own options, which may override both; the
// list ends with a null pointer.
std::vector<char*> WithInterleavedRepetitions(int argc, char** argv);

// Runs the benchmarks that the command line selects, with the repetitions of
// WithInterleavedRepetitions, then prints the ratios from their best runs.
// Returns the exit status of main.
int RunBenchmarks(int argc, char** argv, void (*printRatios)(const FreshProcessReporter&));

// One line "what: ratio (at most limit)" and whether the target is met.
void PrintRatio(std::string_view what, double ratio, double limit);

// Peak memory as a benchmark counter and in the reporter.
inline constexpr const char* PeakCounter = "peak_MB";

}  // namespace bench
