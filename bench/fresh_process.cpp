/*
 * Runs benchmark work in newly started copies of the running executable and sums up the results of
 * repeated runs. The parent starts a child with --child and a pipe as its standard output; the
 * child prints one line with its own time, the clock at its end and its peak memory, and the
 * parent parses that line. Both sides read the same monotonic clock, so their times can be
 * subtracted. The reporter then keeps one best entry per benchmark, from which ratios are printed
 * once the runs are over.
 */
#include "fresh_process.hpp"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

extern char** environ;

namespace bench {
namespace {

namespace fs = std::filesystem;

double MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The kernel gives the high-water mark in units of 1024 bytes; stoull skips the blanks before the
// number and stops at the unit. Without such a line the result is 0.
std::uint64_t PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

// Takes errno at the time of the call, so nothing that may change it should come between the
// failure and this.
std::system_error SystemError(const std::string& what) { return {errno, std::generic_category(), what}; }

// The parent's environment with the entries given replacing those of the same name.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& added) {
    std::vector<std::string> entries(added);
    const auto replaced = [&](std::string_view entry) {
        // The name keeps its '=', so an added "LANG=C" replaces "LANG=de" but leaves "LANGUAGE=de"
        // alone.
        const std::string_view name = entry.substr(0, entry.find('=') + 1);
        for (const std::string& a : added)
            if (a.rfind(name, 0) == 0) return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) entries.emplace_back(*e);
    return entries;
}

// The pointers lead into the strings' own buffers, so texts must stay alive and unchanged while
// they are used. The null at the end marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw SystemError("reading a child's report");
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Adds up the words that start with a number: "12 abc 3x" gives 15, since from_chars accepts a
// leading number and fails on "abc".
double FloorPass(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) throw SystemError("opening " + file.string());
    struct stat status {};
    ::fstat(fd, &status);
    const auto size = static_cast<std::size_t>(status.st_size);
    // Plain new leaves the buffer uninitialised, so no time goes into clearing it before the read.
    const std::unique_ptr<char[]> text(new char[size]);
    const ssize_t got = ::read(fd, text.get(), size);
    ::close(fd);
    // Linux caps a single read just below 2 GiB, so a larger file ends here.
    if (got != static_cast<ssize_t>(size)) throw SystemError("reading " + file.string() + " with one read");
    double sum = 0;
    const char* p = text.get();
    const char* const end = p + size;
    while (p < end) {
        while (p < end && IsSeparator(*p)) ++p;
        const char* const word = p;
        while (p < end && !IsSeparator(*p)) ++p;
        double value;
        if (p > word && std::from_chars(word, p, value).ec == std::errc()) sum += value;
    }
    return sum;
}

}  // namespace

// Child processes inherit the affinity, so those started afterwards run on the same CPU. If only
// one CPU is allowed, its number is looked up and nothing is changed.
int PinToOneCpu() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    int cpu = sched_getcpu();
    if (CPU_COUNT(&allowed) == 1) {
        for (cpu = 0; !CPU_ISSET(cpu, &allowed); ++cpu) {
        }
        return cpu;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) throw SystemError("pinning to one CPU");
    return cpu;
}

ChildReport RunChild(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
    const std::string program = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> argv{program, "--child"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp = ChildEnvironment(environment);
    int out[2];
    if (::pipe(out) != 0) throw SystemError("making a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Taken before the spawn, so that processSeconds includes starting and loading the program.
    const double started = MonotonicSeconds();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, Pointers(argv).data(),
                                    Pointers(envp).data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        // posix_spawn returns its error instead of setting errno, and the close above could change
        // errno, so it is stored only now.
        errno = spawned;
        throw SystemError("starting " + program);
    }
    // Reading ends when no write end is open, which is why the parent closed its own first. It
    // comes before waitpid because a child blocked on a full pipe would never exit.
    const std::string text = ReadAll(out[0]);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The report is the last line the child wrote.
    const std::size_t last = text.find_last_of('\n', text.size() >= 2 ? text.size() - 2 : 0);
    // The search starts before the final newline: in "log\n1 2 3\n", 10 characters, it starts at
    // 8, finds the newline at 3 and leaves "1 2 3\n".
    std::istringstream report(text.substr(last == std::string::npos ? 0 : last + 1));
    ChildReport result;
    double finished = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !(report >> result.seconds >> finished >> result.peakBytes))
        throw std::runtime_error(fmt::format("the child run \"{}\" failed: {}", fmt::join(args, " "), text));
    // The child read this end time while reporting, so its exit is not counted.
    result.processSeconds = finished - started;
    return result;
}

// Must be the child's last output, as the parent parses only the last line.
void ReportToParent(double seconds) {
    fmt::print("{:.9f} {:.9f} {}\n", seconds, MonotonicSeconds(), PeakResidentBytes());
    std::fflush(stdout);
}

double FloorPass(const std::vector<fs::path>& files) {
    double sum = 0;
    for (const fs::path& file : files) sum += FloorPass(file);
    return sum;
}


FreshProcessReporter::FreshProcessReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

// Keeps the shortest time and the highest peak of the repetitions: runs of 0.30 s and 80 MB, then
// 0.25 s and 90 MB, leave 0.25 s and 90 MB. Aggregates such as the mean, and failed runs, are left
// out.
void FreshProcessReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
        const double seconds = run.real_accumulated_time / double(run.iterations);
        const auto peak = run.counters.find(PeakCounter);
        const double peakBytes = peak == run.counters.end() ? 0 : peak->second.value * 1e6;
        const std::string& args = run.run_name.args;
        // Built from function and arguments alone, so that all repetitions share one entry.
        const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
        const auto [entry, added] = best_.try_emplace(name, Best{seconds, peakBytes});
        if (added) continue;
        entry->second.seconds = std::min(entry->second.seconds, seconds);
        entry->second.peakBytes = std::max(entry->second.peakBytes, peakBytes);
    }
    ConsoleReporter::ReportRuns(runs);
}

// Null if the benchmark had no successful run, for instance when a filter left it out.
const FreshProcessReporter::Best* FreshProcessReporter::Find(const std::string& name) const {
    const auto found = best_.find(name);
    return found == best_.end() ? nullptr : &found->second;
}

void FreshProcessReporter::PrintBest() const {
    for (const auto& [name, best] : best_) {
        fmt::print("{:<40} {:10.1f} ms", name, best.seconds * 1e3);
        // A peak of 0 means that no run carried the counter.
        if (best.peakBytes > 0) fmt::print("  peak {:7.1f} MB", best.peakBytes * 1e-6);
        fmt::print("\n");
    }
}

// The unrounded ratio is compared: 1.204 against 1.2 prints as 1.20 and still is NOT met.
void PrintRatio(std::string_view what, double ratio, double limit) {
    fmt::print("{}: {:.2f} (at most {}): {}\n", what, ratio, limit, ratio <= limit ? "met" : "NOT met");
}

// The defaults stand before the caller's arguments, so a repetition count given on the command
// line comes later and wins. The arrays are static because the returned pointers outlive this
// call.
std::vector<char*> WithInterleavedRepetitions(int argc, char** argv) {
    static char repetitions[] = "--benchmark_repetitions=9";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args{argv[0], repetitions, interleaving};
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    return args;
}

int RunBenchmarks(int argc, char** argv, void (*printRatios)(const FreshProcessReporter&)) {
    std::vector<char*> args = WithInterleavedRepetitions(argc, argv);
    // Leaves out the closing null, as argc does.
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    FreshProcessReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
