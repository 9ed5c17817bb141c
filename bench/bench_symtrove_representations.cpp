#include <benchmark/benchmark.h>

#include <sstream>

#include "symtrove/representations/karep_driver.hpp"

namespace {

namespace kp = karep_proc;

// One run of Zak's method for Fm-3m, its listing written to a memory stream
// as a run of the program writes it: Gamma (48 operators, 10 irreps), X (16
// operators) and a general point (the identity alone).
void BM_KarepFm3m(benchmark::State& state, kp::Vec3<float> k) {
  std::size_t listing_size = 0;
  for (auto _ : state) {
    std::ostringstream listing;
    kp::karep(listing, k, 1, "KP", "225", 0, false);
    listing_size = listing.view().size();
    benchmark::DoNotOptimize(kp::nreps);
  }
  // The same listing before and after a change has the same size.
  state.counters["listing_bytes"] = static_cast<double>(listing_size);
}
BENCHMARK_CAPTURE(BM_KarepFm3m, Gamma, kp::Vec3<float>{0.0f, 0.0f, 0.0f})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KarepFm3m, X, kp::Vec3<float>{1.0f, 0.0f, 0.0f})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KarepFm3m, General, kp::Vec3<float>{0.123f, 0.271f, 0.377f})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
