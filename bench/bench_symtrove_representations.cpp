#include <benchmark/benchmark.h>

#include <ostream>

#include "symtrove/representations/karep_driver.hpp"

namespace {

namespace kp = karep_proc;

// One run of Zak's method for Fm-3m, listing to a stream that discards it:
// Gamma (48 operators, 10 irreps), X (16 operators) and a general point
// (the identity alone).
void BM_KarepFm3m(benchmark::State& state, kp::Vec3<float> k) {
  std::ostream discard(nullptr);
  for (auto _ : state) {
    kp::karep(discard, k, 1, "KP", "225", 0, false);
    benchmark::DoNotOptimize(kp::nreps);
  }
}
BENCHMARK_CAPTURE(BM_KarepFm3m, Gamma, kp::Vec3<float>{0.0f, 0.0f, 0.0f})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KarepFm3m, X, kp::Vec3<float>{1.0f, 0.0f, 0.0f})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KarepFm3m, General, kp::Vec3<float>{0.123f, 0.271f, 0.377f})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
