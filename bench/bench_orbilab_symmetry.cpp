/*
 * Times how fast space groups are built from the tabulated Hall symbols, which are gathered once
 * before the timed loop so that table setup stays out of the measurement.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "orbilab/symmetry/space_group_builder.hpp"
#include "orbilab/tables/symmetry_tables.hpp"

namespace {

namespace zcs = zorb_crystallographic_symmetry;

std::vector<std::string> setting_hall_symbols() {
  zorb_symmetry_tables::set_spgr_info();
  std::vector<std::string> symbols;
  for (const auto& entry : zorb_symmetry_tables::spgr_info) symbols.emplace_back(entry.hall_symbol);
  return symbols;
}

// All 612 tabulated settings built from their Hall symbols, Wyckoff positions
// included; the rate counter gives the settings built per second.
void BM_AllSettingsFromHallSymbols(benchmark::State& state) {
  const std::vector<std::string> symbols = setting_hall_symbols();
  // One group object is reused for every build, so each call starts from what the previous symbol
  // left in it.
  zcs::Space_Group_Type group;
  for (auto _ : state) {
    for (const std::string& hall : symbols) {
      zcs::set_spacegroup(hall, group, nullptr, std::nullopt, "HAL");
      benchmark::DoNotOptimize(group.Multiplicity);
    }
  }
  // The flag multiplies the value by the iteration count and divides by the measured time: 612
  // symbols over 10 iterations in 2 s give 3060 per second.
  state.counters["settings"] = benchmark::Counter(static_cast<double>(symbols.size()),
                                                  benchmark::Counter::kIsIterationInvariantRate);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(symbols.size()));
}
BENCHMARK(BM_AllSettingsFromHallSymbols)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
