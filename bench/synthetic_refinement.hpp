#pragma once
// A refinement folder of benchmark size: the old-layout fixture's control
// file beside a generated output listing and profile file of the sizes that
// long runs and fine-stepped patterns reach.
#include <cstdint>
#include <filesystem>

namespace bench {

struct SyntheticSizes {
    std::uintmax_t outputBytes = 50'000'000;
    std::uintmax_t profileBytes = 20'000'000;
};

// Writes <folder>/bench.pcr (copied), bench.sum (copied when the fixture
// has one), bench.out and bench.prf.
void WriteSyntheticRefinement(const std::filesystem::path& folder, const SyntheticSizes& sizes);

}  // namespace bench
