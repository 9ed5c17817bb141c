#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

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

// The unique reflections (Friedel pairs merged) up to sin(theta)/lambda =
// 1/(2 d_min), with the capacity that get_maxnumref estimates, each call into
// a new list that is released again, as a caller who asks for a list gets and
// drops it (the peer's timing frees each of its lists too).
void BM_UniqueReflections(benchmark::State& state, const Reflection_Case& c) {
  zcs::Space_Group_Type group;
  zcs::set_spacegroup(c.symbol, group);
  if (zcs::err_symm) stop_run("BM_UniqueReflections/" + c.name + ": " + zcs::err_symm_mess);
  const zru::Unit_Cell_Type cell = unit_cell_of(c.cell);
  const float smax = static_cast<float>(0.5 / c.d_min);
  const int capacity = zru::get_maxnumref(smax, volume_of(c.cell), std::nullopt, group.Multiplicity);
  const auto new_list = [&] {
    zru::Reflection_List_Type list;
    zru::hkl_uni_refllist(cell, group, true, 0.0f, smax, "S", capacity, list);
    return list;
  };
  const int count = new_list().NumRef;
  require_expected_count(c, count);
  for (auto _ : state) benchmark::DoNotOptimize(new_list().NumRef);
  state.counters["reflections"] = count;
  state.SetItemsProcessed(state.iterations() * count);
}

[[maybe_unused]] const bool cases_registered = [] {
  for (const Reflection_Case& c : read_reflection_cases())
    benchmark::RegisterBenchmark(("BM_UniqueReflections/" + c.name).c_str(), BM_UniqueReflections, c)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
