#include <benchmark/benchmark.h>

#include <string>

#include "orbilab/reflections/reflection_lists.hpp"
#include "orbilab/reflections/unique_reflections.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"

namespace {

namespace zcs = zorb_crystallographic_symmetry;
namespace zru = zorb_reflections_utilities;

constexpr float cell_edge = 20.0f;
constexpr float smax = 1.0f;

zru::Unit_Cell_Type cubic_cell() {
  zru::Unit_Cell_Type cell;
  cell.Lengths = {cell_edge, cell_edge, cell_edge};
  for (int i = 0; i < 3; ++i) cell.Recip_Metric(i, i) = 1.0f / (cell_edge * cell_edge);
  return cell;
}

// The unique reflections up to sin(theta)/lambda = 1 of a 20 Angstrom cubic
// cell, into a list sized by the estimate of get_maxnumref.
void BM_UniqueReflections(benchmark::State& state, const std::string& symbol) {
  zcs::Space_Group_Type group;
  zcs::set_spacegroup(symbol, group);
  const zru::Unit_Cell_Type cell = cubic_cell();
  const int capacity = zru::get_maxnumref(smax, cell_edge * cell_edge * cell_edge, std::nullopt, group.Multiplicity);
  zru::Reflection_List_Type list;
  for (auto _ : state) {
    zru::hkl_uni_refllist(cell, group, true, 0.0f, smax, "S", capacity, list);
    benchmark::DoNotOptimize(list.NumRef);
  }
  state.counters["reflections"] = list.NumRef;
  state.SetItemsProcessed(state.iterations() * list.NumRef);
}
BENCHMARK_CAPTURE(BM_UniqueReflections, Fm_3m, std::string("F m -3 m"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UniqueReflections, P1, std::string("P 1"))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
