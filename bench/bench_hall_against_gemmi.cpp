// Orbilab's Hall-symbol route against gemmi's C++ on the Hall symbols of the
// settings table, both sides timed in one run and in turn:
//   build/bench/bench_hall_against_gemmi [--rounds N]   (pin it: taskset -c CPU ...)
// Each round times one pass of every work over all symbols; the table gives
// the least CPU time of each over the rounds, and the two ratios against their
// targets. Before any timing, every symbol's record must hold as many
// operators as gemmi's all_ops_sorted().
#include <gemmi/symmetry.hpp>
#include <time.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/symmetry/hall_symbols.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"
#include "orbilab/tables/symmetry_tables.hpp"

namespace {

namespace zcs = zorb_crystallographic_symmetry;

[[noreturn]] void stop_run(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(EXIT_FAILURE);
}

std::vector<std::string> setting_hall_symbols() {
  zorb_symmetry_tables::set_spgr_info();
  std::vector<std::string> symbols;
  for (const auto& entry : zorb_symmetry_tables::spgr_info) symbols.emplace_back(entry.hall_symbol);
  return symbols;
}

// A pass over all symbols gives the count of operators it made, so that no
// pass can be left out and every pass is checked.
using Pass = std::function<long(const std::vector<std::string>&)>;

long gemmi_expansion(const std::vector<std::string>& symbols) {
  long count = 0;
  for (const std::string& hall : symbols) count += gemmi::symops_from_hall(hall.c_str()).order();
  return count;
}

long gemmi_expansion_and_list(const std::vector<std::string>& symbols) {
  long count = 0;
  for (const std::string& hall : symbols)
    count += static_cast<long>(gemmi::symops_from_hall(hall.c_str()).all_ops_sorted().size());
  return count;
}

// The reduced set only: modulo the centring, and modulo the inversion in a
// centrosymmetric group.
long orbilab_expansion(const std::vector<std::string>& symbols) {
  int system_code, centric_code, lattice_code, num_ops, num_gen;
  std::vector<orbilab::Mat3<int>> rots;
  std::vector<orbilab::Vec3<float>> translations;
  std::string lattice_symbol;
  orbilab::Vec3<float> centre;
  long count = 0;
  for (const std::string& hall : symbols) {
    zcs::get_so_from_hall(system_code, centric_code, lattice_code, num_ops, rots, translations, lattice_symbol, centre,
                          num_gen, hall);
    count += num_ops;
  }
  return count;
}

long orbilab_record(const std::vector<std::string>& symbols) {
  zcs::Space_Group_Type group;
  long count = 0;
  for (const std::string& hall : symbols) {
    zcs::set_spacegroup(hall, group, nullptr, std::nullopt, "HAL");
    count += group.Multiplicity;
  }
  return count;
}

// Per symbol, the record's multiplicity against the size of gemmi's list;
// gives the total.
long checked_operator_count(const std::vector<std::string>& symbols) {
  zcs::Space_Group_Type group;
  long total = 0;
  for (const std::string& hall : symbols) {
    zcs::set_spacegroup(hall, group, nullptr, std::nullopt, "HAL");
    if (zcs::err_symm) stop_run("\"" + hall + "\": " + zcs::err_symm_mess);
    const auto peer = static_cast<int>(gemmi::symops_from_hall(hall.c_str()).all_ops_sorted().size());
    if (group.Multiplicity != peer)
      stop_run("\"" + hall + "\": multiplicity " + std::to_string(group.Multiplicity) + ", gemmi's list " +
               std::to_string(peer));
    total += peer;
  }
  return total;
}

double thread_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct Work {
  const char* name;
  Pass pass;
  long expected = 0;  // the count of the first, untimed pass
  double best = std::numeric_limits<double>::infinity();
};

// One pass of each work a round, the order turned by one each round, so that
// a change of the machine's load favours none.
void time_in_turn(std::vector<Work>& works, const std::vector<std::string>& symbols, int rounds) {
  for (Work& w : works) w.expected = w.pass(symbols);
  for (int round = 0; round < rounds; ++round)
    for (std::size_t k = 0; k < works.size(); ++k) {
      Work& w = works[(k + static_cast<std::size_t>(round)) % works.size()];
      const double start = thread_cpu_seconds();
      const long count = w.pass(symbols);
      w.best = std::min(w.best, thread_cpu_seconds() - start);
      if (count != w.expected) stop_run(std::string(w.name) + ": the count changed between passes");
    }
}

struct Ratio {
  const char* name;
  double value;
  double target;
};

void print_results(const std::vector<Work>& works, const std::array<Ratio, 2>& ratios, int rounds) {
  std::printf("\nLeast CPU time per pass over %d rounds\n", rounds);
  std::printf("%-44s | %s\n", "work (one pass over all symbols)", "time");
  for (const Work& w : works) std::printf("%-44s | %.3f ms\n", w.name, 1e3 * w.best);
  std::printf("\n%-58s | %-6s | %-7s | %s\n", "ratio", "value", "at most", "target met?");
  for (const Ratio& r : ratios)
    std::printf("%-58s | %-6.3g | %-7g | %s\n", r.name, r.value, r.target, r.value <= r.target ? "yes" : "NO");
}

int rounds_of(int argc, char** argv) {
  int rounds = 200;
  const std::string_view usage = "usage: bench_hall_against_gemmi [--rounds N]";
  if (argc == 1) return rounds;
  const std::string_view value = argc == 3 && std::string_view(argv[1]) == "--rounds" ? argv[2] : "";
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), rounds);
  if (value.empty() || ec != std::errc{} || end != value.data() + value.size() || rounds < 1)
    stop_run(std::string(usage));
  return rounds;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = rounds_of(argc, argv);
  const std::vector<std::string> symbols = setting_hall_symbols();
  const long operators = checked_operator_count(symbols);
  std::printf("%zu Hall symbols of the settings table; %ld operators in all, centring included: the record's\n"
              "multiplicity equals the size of gemmi's all_ops_sorted() for every symbol\n",
              symbols.size(), operators);

  std::vector<Work> works{{"gemmi symops_from_hall", gemmi_expansion},
                          {"gemmi symops_from_hall + all_ops_sorted()", gemmi_expansion_and_list},
                          {"Orbilab get_so_from_hall (reduced set)", orbilab_expansion},
                          {"Orbilab set_spacegroup(..., \"HAL\") (record)", orbilab_record}};
  time_in_turn(works, symbols, rounds);
  const std::array<Ratio, 2> ratios{{
      {"Hall expansion: get_so_from_hall / symops_from_hall", works[2].best / works[0].best, 1.0},
      {"whole record: set_spacegroup / symops_from_hall + all_ops", works[3].best / works[1].best, 3.0},
  }};
  print_results(works, ratios, rounds);
  return 0;
}
