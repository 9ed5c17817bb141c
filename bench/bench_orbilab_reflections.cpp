// Orbilab's unique-reflection lists of data/unique_reflection_cases.txt, each
// one new list in a fresh process, timed in processor time as
// compare_with_peers.py times the peer's lists.
//   bench_orbilab_reflections [benchmark options]   (nine interleaved repetitions unless told otherwise)
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fresh_process.hpp"
#include "orbilab/mathematics/three_vectors.hpp"
#include "orbilab/reflections/reflection_lists.hpp"
#include "orbilab/reflections/unique_reflections.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"

namespace {

namespace zcs = zorb_crystallographic_symmetry;
namespace zru = zorb_reflections_utilities;

struct Cell_Parameters {
  double a, b, c, alpha, beta, gamma;  // Angstrom and degrees
};

// One unique-reflection list: the group, its cell, the smallest spacing and
// the count that the reference gives for them (Friedel pairs merged).
struct Reflection_Case {
  std::string name;
  std::string symbol;
  Cell_Parameters cell;
  double d_min;
  int expected_count;
};

[[noreturn]] void stop_run(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(EXIT_FAILURE);
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '|');) {
    const auto first = field.find_first_not_of(' ');
    const auto last = field.find_last_not_of(' ');
    fields.push_back(first == std::string::npos ? std::string() : field.substr(first, last - first + 1));
  }
  return fields;
}

// The cases are shared with the script that times the reference library on them.
std::vector<Reflection_Case> read_reflection_cases() {
  const std::string path = BENCH_DATA "/unique_reflection_cases.txt";
  std::ifstream in(path);
  if (!in) stop_run("cannot read " + path);
  std::vector<Reflection_Case> cases;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string> f = fields_of(line);
    Reflection_Case c;
    bool read = f.size() == 5;
    if (read) {
      c.name = f[0];
      c.symbol = f[1];
      Cell_Parameters& p = c.cell;
      std::istringstream numbers(f[2] + ' ' + f[3] + ' ' + f[4]);
      read = static_cast<bool>(numbers >> p.a >> p.b >> p.c >> p.alpha >> p.beta >> p.gamma >> c.d_min >>
                               c.expected_count);
    }
    if (!read) stop_run(path + ": not a case line: \"" + line + "\"");
    cases.push_back(c);
  }
  return cases;
}

struct Cell_Cosines {
  double alpha, beta, gamma;
};

Cell_Cosines cosines_of(const Cell_Parameters& p) {
  const auto cosine = [](double degrees) { return std::cos(degrees * std::numbers::pi / 180.0); };
  return {cosine(p.alpha), cosine(p.beta), cosine(p.gamma)};
}

// The reciprocal metric is the inverse of the direct one, G(i, j) = a_i . a_j.
zru::Unit_Cell_Type unit_cell_of(const Cell_Parameters& p) {
  const Cell_Cosines c = cosines_of(p);
  const orbilab::Mat3<double> g{{p.a * p.a, p.a * p.b * c.gamma, p.a * p.c * c.beta, p.a * p.b * c.gamma, p.b * p.b,
                                 p.b * p.c * c.alpha, p.a * p.c * c.beta, p.b * p.c * c.alpha, p.c * p.c}};
  const orbilab::Mat3<double> g_star = zorb_math_3d::invert_dp(g);
  zru::Unit_Cell_Type cell;
  cell.Lengths = {static_cast<float>(p.a), static_cast<float>(p.b), static_cast<float>(p.c)};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) cell.Recip_Metric(i, j) = static_cast<float>(g_star(i, j));
  return cell;
}

float volume_of(const Cell_Parameters& p) {
  const Cell_Cosines c = cosines_of(p);
  return static_cast<float>(p.a * p.b * p.c *
                            std::sqrt(1 - c.alpha * c.alpha - c.beta * c.beta - c.gamma * c.gamma +
                                      2 * c.alpha * c.beta * c.gamma));
}

// A timing of a wrong list means nothing: stop the whole run.
void require_expected_count(const Reflection_Case& c, int count) {
  if (count == c.expected_count && !zru::err_refl) return;
  stop_run("BM_UniqueReflections/" + c.name + ": " + std::to_string(count) + " reflections instead of " +
           std::to_string(c.expected_count) + (zru::err_refl ? ", error: " + zru::err_refl_mess : ""));
}

// A list and what its builder needs, made before the clock starts.
struct Prepared_Case {
  zcs::Space_Group_Type group;
  zru::Unit_Cell_Type cell;
  float smax = 0.0f;
  int capacity = 0;
};

Prepared_Case prepared(const Reflection_Case& c) {
  Prepared_Case p;
  zcs::set_spacegroup(c.symbol, p.group);
  if (zcs::err_symm) stop_run("BM_UniqueReflections/" + c.name + ": " + zcs::err_symm_mess);
  p.cell = unit_cell_of(c.cell);
  p.smax = static_cast<float>(0.5 / c.d_min);
  p.capacity = zru::get_maxnumref(p.smax, volume_of(c.cell), std::nullopt, p.group.Multiplicity);
  return p;
}

// The processor time of this process, which the peer's timing counts too.
double process_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// In the child: one new list of the case, built and released within the
// timing, as a caller who asks for a list gets and drops it (the peer's
// timing frees each of its lists too).
int child_main(const std::string& name) {
  for (const Reflection_Case& c : read_reflection_cases()) {
    if (c.name != name) continue;
    const Prepared_Case p = prepared(c);
    const double start = process_seconds();
    int count = 0;
    {
      zru::Reflection_List_Type list;
      zru::hkl_uni_refllist(p.cell, p.group, true, 0.0f, p.smax, "S", p.capacity, list);
      count = list.NumRef;
    }
    const double seconds = process_seconds() - start;
    require_expected_count(c, count);
    bench::ReportToParent(seconds);
    return EXIT_SUCCESS;
  }
  stop_run("no reflection case \"" + name + "\"");
}

// The unique reflections (Friedel pairs merged) up to sin(theta)/lambda =
// 1/(2 d_min), with the capacity that get_maxnumref estimates: one new list in
// a fresh process at each repetition, so that nothing an earlier list left
// behind serves the next, with the child's processor time and peak memory.
void BM_UniqueReflections(benchmark::State& state, const Reflection_Case& c) {
  for (auto _ : state) {
    try {
      const bench::ChildReport report = bench::RunChild({c.name});
      state.SetIterationTime(report.seconds);
      state.counters[bench::PeakCounter] = static_cast<double>(report.peakBytes) * 1e-6;
    } catch (const std::exception& error) {
      stop_run("BM_UniqueReflections/" + c.name + ": " + error.what());
    }
  }
  // The child stops unless its list held this count.
  state.counters["reflections"] = c.expected_count;
  state.SetItemsProcessed(state.iterations() * c.expected_count);
}

void register_cases() {
  for (const Reflection_Case& c : read_reflection_cases())
    benchmark::RegisterBenchmark(("BM_UniqueReflections/" + c.name).c_str(), BM_UniqueReflections, c)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--child") return child_main(argv[2]);
  // On standard error: standard output may be the JSON that a script reads.
  std::fprintf(stderr, "Pinned to CPU %d\n", bench::PinToOneCpu());
  register_cases();
  std::vector<char*> args = bench::WithInterleavedRepetitions(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return EXIT_FAILURE;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return EXIT_SUCCESS;
}
