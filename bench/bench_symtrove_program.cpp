#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_folder.hpp"
#include "symtrove/program/program_driver.hpp"

namespace {

namespace fs = std::filesystem;

// A whole run of Symtrove for Fm-3m with four sites (4a, 4b, 8c and 24e),
// axial vectors, on an input in a temporary folder; the terminal discarded.
void BM_SymtroveFm3mFourSites(benchmark::State& state, const std::string& kvec) {
  const bench::ScratchFolder scratch("symtrove_bench");
  const fs::path& folder = scratch.Path();
  std::ofstream(folder / "fm3m.qvl") << "TITLE Fm-3m with four sites\nSPGR F m -3 m\n"
                                     << kvec << "\nTROVE AXI\nATOM A1 A 0 0 0\nATOM A2 A 0.5 0.5 0.5\n"
                                     << "ATOM A3 A 0.25 0.25 0.25\nATOM A4 A 0.23 0 0\n";
  const std::vector<std::string> args = {(folder / "fm3m").string()};
  std::ostream discard(nullptr);
  for (auto _ : state) {
    std::istringstream in;
    benchmark::DoNotOptimize(mod_symtrove::symtrove_main(args, in, discard));
  }
}
BENCHMARK_CAPTURE(BM_SymtroveFm3mFourSites, Gamma, std::string("KVEC 0 0 0 GM"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SymtroveFm3mFourSites, General, std::string("KVEC 0.123 0.271 0.377 GP"))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
