#pragma once
// The bundled example refinement (examples/single.*) enlarged to the sizes
// that long runs and fine-stepped patterns reach: its profile resampled to a
// million points (about 50 MB) and its output listing given 142,680
// reflection rows and longer cycles (about 20 MB); the control file, the
// summary and the microstructure file are copied as they are.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "scratch_folder.hpp"

namespace bench {

struct SyntheticSizes {
    int profilePoints = 1'000'000;
    int reflectionRows = 142'680;
    std::uintmax_t outputBytes = 20'000'000;  // the cycles' listings fill the rest
};

// Writes single.pcr, .sum, .out, .prf and single1.mic into folder.
void WriteEnlargedExample(const std::filesystem::path& folder, const SyntheticSizes& sizes = {});

// A scratch folder holding single.pcr, .sum, .out, .prf and single1.mic;
// removed with them at the end.
class SyntheticRefinementFolder {
public:
    static constexpr std::string_view BaseName = "single";

    explicit SyntheticRefinementFolder(std::string_view prefix, const SyntheticSizes& sizes = {});
    const std::filesystem::path& Path() const { return folder_.Path(); }
    // The bytes of the files the readers take: control file, summary, listing, profile.
    std::uintmax_t ReadBytes() const;

private:
    ScratchFolder folder_;
};

}  // namespace bench
