// The first space group of a fresh process, Orbilab's against gemmi's, in
// instructions:
//   build/bench/bench_first_group [--rounds N] [--counter perf|callgrind]
// A program that builds one group builds it once, in a process that has
// built nothing before: no register or cache of an earlier call helps it.
// For each Hall symbol of a list that spans the crystal systems and lattices,
// this program starts itself again as a child that makes the one call and
// exits, and as a child that skips the call by an argument; the call costs
// the difference of their instructions, each the median over the rounds.
// The calls are
//   Orbilab  set_spacegroup(h, group, nullptr, std::nullopt, "HAL")
//   gemmi    gemmi::symops_from_hall(h).all_ops_sorted()
// and, beside them, Symtrove's own route: its SPGR line builds the group
// from the International Tables generators of the setting's number,
// set_spacegroup(number, group, nullptr, std::nullopt, "ITC"). Orbilab's
// children fill the settings table (set_spgr_info) whether they call or not;
// that fill is counted on its own line. The instructions are those of user
// space (perf stat -e instructions:u), or callgrind's count of them where the
// machine offers no hardware counter: callgrind counts alike in every round,
// however loaded the machine is. Needs linux-perf or valgrind; run by hand,
// never by test.sh.
#include <gemmi/symmetry.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/symmetry/space_group_builder.hpp"
#include "orbilab/tables/symmetry_tables.hpp"
#include "scratch_folder.hpp"

extern char** environ;

namespace {

namespace zcs = zorb_crystallographic_symmetry;
namespace fs = std::filesystem;

// One setting of every crystal system, acentric and centric, on each lattice
// type but A, B and C, with screw axes and glides, and the largest groups.
constexpr std::array<std::string_view, 16> hall_symbols{
    "P 1", "-P 1", "P 2yb", "-P 2ybc", "P 2ac 2ab", "-P 2ac 2n", "I 4 2",       "-I 4bd 2",
    "P 3", "-R 3", "P 6 2", "-P 6 2",  "P 2 2 3",   "-F 4 2 3",  "-I 4bd 2c 3", "F 4d 2 3 -1d"};

constexpr double target_ratio = 3.0;

// Stops the run; main reports the message, after the scratch folder is gone.
[[noreturn]] void stop_run(const std::string& message) { throw std::runtime_error(message); }

// ---- The child: one call, or none ----

// What a child does: its side and whether it skips the call.
enum class Side { orbilab_hall, orbilab_itc, gemmi, settings_table };

constexpr std::array<std::string_view, 4> side_names{"hall", "itc", "gemmi", "table"};

std::string side_name(Side side) { return std::string(side_names[static_cast<std::size_t>(side)]); }

std::optional<Side> side_of(std::string_view name) {
  for (std::size_t k = 0; k < side_names.size(); ++k)
    if (side_names[k] == name) return static_cast<Side>(k);
  return std::nullopt;
}

long orbilab_multiplicity(std::string_view text, std::string_view mode) {
  zcs::Space_Group_Type group;
  zcs::set_spacegroup(text, group, nullptr, std::nullopt, mode);
  return zcs::err_symm ? -1 : group.Multiplicity;
}

// Prints the number of operators made (0 when skipped), so that the call is
// not left out, through the same printf in both processes.
int run_child(Side side, const std::string& text, bool skip) {
  long operators = 0;
  if (side != Side::gemmi && !(side == Side::settings_table && skip)) zorb_symmetry_tables::set_spgr_info();
  if (!skip) {
    switch (side) {
      case Side::orbilab_hall:
        operators = orbilab_multiplicity(text, "HAL");
        break;
      case Side::orbilab_itc:
        operators = orbilab_multiplicity(text, "ITC");
        break;
      case Side::gemmi:
        operators = static_cast<long>(gemmi::symops_from_hall(text.c_str()).all_ops_sorted().size());
        break;
      case Side::settings_table:
        break;
    }
  }
  std::printf("%ld\n", operators);
  return EXIT_SUCCESS;
}

// ---- The parent: children under an instruction counter ----

struct Child_Count {
  long instructions = 0;
  long operators = 0;  // as the child printed it
};

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) stop_run("cannot read a child's output");
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// Runs the command with its standard output into a pipe, its standard error
// left to ours; gives what it wrote, or nothing when it could not start or failed.
std::optional<std::string> output_of(std::vector<std::string> command) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) stop_run("cannot make a pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  if (failed != 0) {
    ::close(pipe_ends[0]);
    return std::nullopt;
  }
  std::string output = read_all(pipe_ends[0]);
  ::close(pipe_ends[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

long whole_number(std::string_view text, std::string_view what) {
  long value = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc{})
    stop_run("no number in " + std::string(what) + ": " + std::string(text));
  return value;
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// An instruction counter that wraps a command and writes its count into a report file.
struct Counter {
  std::string name;
  std::vector<std::string> (*command)(const fs::path& report);
  std::optional<long> (*count_in)(const std::string& report);
};

std::vector<std::string> perf_command(const fs::path& report) {
  return {"perf", "stat", "-x", ",", "-e", "instructions:u", "-o", report.string(), "--"};
}

// The CSV line "count,unit,instructions:u,..."; none when the counter is not supported.
std::optional<long> perf_count(const std::string& report) {
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("instructions") == std::string::npos) continue;
    const std::string_view field = std::string_view(line).substr(0, line.find(','));
    long value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec == std::errc{} && end == field.data() + field.size()) return value;
  }
  return std::nullopt;
}

std::vector<std::string> callgrind_command(const fs::path& report) {
  return {"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", "--log-file=" + report.string()};
}

// The line "==pid== Collected : count".
std::optional<long> callgrind_count(const std::string& report) {
  const std::string key = "Collected :";
  const std::size_t at = report.find(key);
  if (at == std::string::npos) return std::nullopt;
  std::string_view rest = std::string_view(report).substr(at + key.size());
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  return whole_number(rest.substr(0, rest.find('\n')), "callgrind's report");
}

const Counter perf_counter{"perf stat -e instructions:u", perf_command, perf_count};
const Counter callgrind_counter{"valgrind --tool=callgrind", callgrind_command, callgrind_count};

// Runs this program as children under the counter, each writing its count
// into the one report file.
class Children {
 public:
  Children(const Counter& counter, const fs::path& report)
      : counter_(counter), report_(report), program_(fs::read_symlink("/proc/self/exe").string()) {}

  // The command's instructions and the first number it printed; none when
  // it failed or the counter gave no count.
  std::optional<Child_Count> run(const std::vector<std::string>& words) const {
    std::vector<std::string> command = counter_.command(report_);
    command.insert(command.end(), words.begin(), words.end());
    const std::optional<std::string> printed = output_of(command);
    if (!printed) return std::nullopt;
    const std::optional<long> instructions = counter_.count_in(file_text(report_));
    if (!instructions) return std::nullopt;
    const std::string_view first_line = std::string_view(*printed).substr(0, printed->find('\n'));
    return Child_Count{*instructions, first_line.empty() ? 0 : whole_number(first_line, "a child's output")};
  }

  Child_Count run_child(Side side, std::string_view text, bool skip) const {
    const std::optional<Child_Count> count =
        run({program_, "--child", side_name(side), std::string(text), skip ? "skip" : "call"});
    if (!count) stop_run(counter_.name + " gave no count of the child " + side_name(side) + " " + std::string(text));
    return *count;
  }

 private:
  const Counter& counter_;
  fs::path report_;
  std::string program_;
};

long median(std::vector<long> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The call's instructions: the median of the calling children less the
// median of the skipping ones, the rounds in turn; and the operators it made.
struct Call_Cost {
  long instructions = 0;
  long operators = 0;
};

Call_Cost call_cost(const Children& children, Side side, std::string_view text, int rounds) {
  std::vector<long> calling, skipping;
  long operators = 0;
  for (int round = 0; round < rounds; ++round)
    for (const bool skip : {false, true}) {
      const Child_Count count = children.run_child(side, text, skip);
      (skip ? skipping : calling).push_back(count.instructions);
      if (!skip) operators = count.operators;
    }
  return {median(calling) - median(skipping), operators};
}

// The counter asked for, or the first that counts on this machine.
const Counter& chosen_counter(std::optional<std::string_view> name, const fs::path& report) {
  if (name == "callgrind") return callgrind_counter;
  if (name == "perf") return perf_counter;
  for (const Counter* counter : {&perf_counter, &callgrind_counter})
    if (Children(*counter, report).run({"/bin/true"})) return *counter;
  stop_run("neither " + perf_counter.name + " nor " + callgrind_counter.name +
           " counts instructions here: install linux-perf or valgrind");
}

struct Options {
  int rounds = 5;
  std::optional<std::string_view> counter;
};

Options options_of(int argc, char** argv) {
  const std::string usage = "usage: bench_first_group [--rounds N] [--counter perf|callgrind]";
  Options options;
  for (int i = 1; i < argc; i += 2) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) stop_run(usage);
    const std::string_view value = argv[i + 1];
    if (name == "--rounds") {
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), options.rounds);
      if (ec != std::errc{} || end != value.data() + value.size() || options.rounds < 1) stop_run(usage);
    } else if (name == "--counter" && (value == "perf" || value == "callgrind")) {
      options.counter = value;
    } else {
      stop_run(usage);
    }
  }
  return options;
}

// The number of the setting whose Hall symbol this is: the text that
// Symtrove's SPGR line hands to the generator route.
std::string setting_number(std::string_view hall) {
  for (const auto& entry : zorb_symmetry_tables::spgr_info)
    if (entry.hall_symbol == hall) return std::to_string(entry.number);
  stop_run("no setting has the Hall symbol " + std::string(hall));
}

struct Row {
  std::string_view hall;
  std::string number;
  Call_Cost orbilab_hall, gemmi, orbilab_itc;
};

void check_operators(const Row& row) {
  for (const Call_Cost* ours : {&row.orbilab_hall, &row.orbilab_itc})
    if (ours->operators != row.gemmi.operators)
      stop_run("\"" + std::string(row.hall) + "\": " + std::to_string(ours->operators) + " operators, gemmi's list " +
               std::to_string(row.gemmi.operators));
}

double ratio(long ours, long peer) { return static_cast<double>(ours) / static_cast<double>(peer); }

void print_rows(const std::vector<Row>& rows, long table_fill, const Counter& counter, int rounds) {
  std::printf(
      "Instructions of the first call of a fresh process, less those of the process that skips it\n"
      "(medians of %d rounds; %s)\n\n",
      rounds, counter.name.c_str());
  std::printf("%-14s | %9s | %9s | %6s | %6s | %9s | %6s\n", "Hall symbol", "Orbilab", "gemmi", "ratio", "number",
              "Symtrove", "ratio");
  std::printf("%-14s | %9s | %9s | %6s | %6s | %9s | %6s\n", "", "HAL", "", "", "", "ITC", "");
  long hall_sum = 0, gemmi_sum = 0, itc_sum = 0;
  for (const Row& r : rows) {
    std::printf("%-14s | %9ld | %9ld | %6.2f | %6s | %9ld | %6.2f\n", std::string(r.hall).c_str(),
                r.orbilab_hall.instructions, r.gemmi.instructions,
                ratio(r.orbilab_hall.instructions, r.gemmi.instructions), r.number.c_str(), r.orbilab_itc.instructions,
                ratio(r.orbilab_itc.instructions, r.gemmi.instructions));
    hall_sum += r.orbilab_hall.instructions;
    gemmi_sum += r.gemmi.instructions;
    itc_sum += r.orbilab_itc.instructions;
  }
  std::printf("%-14s | %9ld | %9ld | %6.2f | %6s | %9ld | %6.2f\n", "sum", hall_sum, gemmi_sum,
              ratio(hall_sum, gemmi_sum), "", itc_sum, ratio(itc_sum, gemmi_sum));
  std::printf("\nset_spgr_info, run by both processes of each Orbilab call above: %ld instructions\n", table_fill);
  const double hall_ratio = ratio(hall_sum, gemmi_sum);
  std::printf("\n%-56s | %-6s | %-7s | %s\n", "ratio of the sums", "value", "at most", "target met?");
  std::printf("%-56s | %-6.3g | %-7g | %s\n", "first call: set_spacegroup HAL / symops_from_hall + all", hall_ratio,
              target_ratio, hall_ratio <= target_ratio ? "yes" : "NO");
  std::printf("%-56s | %-6.3g | %-7s | %s\n", "Symtrove's route: set_spacegroup ITC / the same",
              ratio(itc_sum, gemmi_sum), "-", "(shown beside)");
}

int run_parent(const Options& options) {
  const bench::ScratchFolder scratch("bench_first_group");
  const fs::path report = scratch.Path() / "counter_report";
  const Counter& counter = chosen_counter(options.counter, report);
  const Children children(counter, report);
  zorb_symmetry_tables::set_spgr_info();

  std::vector<Row> rows;
  for (const std::string_view hall : hall_symbols) {
    Row row{hall, setting_number(hall), {}, {}, {}};
    row.orbilab_hall = call_cost(children, Side::orbilab_hall, hall, options.rounds);
    row.gemmi = call_cost(children, Side::gemmi, hall, options.rounds);
    row.orbilab_itc = call_cost(children, Side::orbilab_itc, row.number, options.rounds);
    check_operators(row);
    rows.push_back(row);
  }
  const long table_fill = call_cost(children, Side::settings_table, "-", options.rounds).instructions;
  print_rows(rows, table_fill, counter, options.rounds);
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc >= 2 && std::string_view(argv[1]) == "--child") {
    // Both children read the same words and make the same tests of them, so
    // that only the call tells their counts apart.
    const std::optional<Side> side = argc == 5 ? side_of(argv[2]) : std::nullopt;
    const std::string_view word = argc == 5 ? argv[4] : "";
    const bool call = word == "call";
    const bool skip = word == "skip";
    if (!side || call == skip) stop_run("usage: bench_first_group --child SIDE TEXT call|skip");
    return run_child(*side, argv[3], skip);
  }
  return run_parent(options_of(argc, argv));
} catch (const std::exception& e) {
  std::fprintf(stderr, "%s\n", e.what());
  return EXIT_FAILURE;
}
