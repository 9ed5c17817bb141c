#pragma once
// A refinement folder of benchmark size: the old-layout fixture's control
// file beside a generated output listing and profile file of the sizes that
// long runs and fine-stepped patterns reach.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "scratch_folder.hpp"

namespace bench {

struct SyntheticSizes {
    std::uintmax_t outputBytes = 50'000'000;
    std::uintmax_t profileBytes = 20'000'000;
};

// A scratch folder holding bench.pcr (copied), bench.sum (copied when the
// fixture has one), bench.out and bench.prf; removed with them at the end.
class SyntheticRefinementFolder {
public:
    explicit SyntheticRefinementFolder(std::string_view prefix, const SyntheticSizes& sizes = {});
    const std::filesystem::path& Path() const { return folder_.Path(); }

private:
    ScratchFolder folder_;
};

}  // namespace bench
