#pragma once
// The refinement folders the Velinor benchmarks read, written at run time
// into scratch folders of their own:
// - the bundled example refinement (examples/single.*) enlarged to the sizes
//   that long runs and fine-stepped patterns reach: its profile resampled to
//   a million points (about 50 MB) and its output listing given 142,680
//   reflection rows and longer cycles (about 20 MB); the control file, the
//   summary and the microstructure file are copied as they are;
// - the real Y2O3 refinement of the shared real folders, whose two excluded
//   regions hold 45 % of its points (the example's hold 4.5 %), enlarged by
//   repeating its own lines: each profile line 128 times over a 2θ step 128
//   times finer (940,160 points, about 46 MB), its reflection rows numbered
//   on until the listing holds 20 MB; control file and summary as they are.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scratch_folder.hpp"

namespace bench {

struct SyntheticSizes {
    int profilePoints = 1'000'000;
    int reflectionRows = 142'680;
    std::uintmax_t outputBytes = 20'000'000;  // the cycles' listings fill the rest
};

// A refinement's files in a folder and what a whole read of them must find.
struct EnlargedRefinement {
    std::filesystem::path folder;
    std::string baseName;  // of its .pcr, .sum, .out and .prf
    int profilePoints = 0;
    int reflectionRows = 0;  // of its one phase

    // The file with this extension (".pcr").
    std::filesystem::path File(std::string_view extension) const;
    std::vector<std::filesystem::path> Files(std::initializer_list<const char*> extensions) const;
    std::uintmax_t Bytes(std::initializer_list<const char*> extensions) const;
    // The bytes of the files the readers take: control file, summary, listing, profile.
    std::uintmax_t ReadBytes() const { return Bytes({".pcr", ".sum", ".out", ".prf"}); }
};

// Writes single.pcr, .sum, .out, .prf and single1.mic into folder.
EnlargedRefinement WriteEnlargedExample(const std::filesystem::path& folder, const SyntheticSizes& sizes = {});

// The real folder of Y2O3, or nothing, after saying so, when it is absent.
std::optional<std::filesystem::path> RealY2O3Folder();
// Writes Y2O3.pcr, .sum, .out and .prf into folder.
EnlargedRefinement WriteEnlargedY2O3(const std::filesystem::path& realFolder, const std::filesystem::path& folder);

// A scratch folder holding one of those refinements; removed with its files at the end.
class RefinementFolder {
public:
    static std::unique_ptr<RefinementFolder> Synthetic(std::string_view prefix, const SyntheticSizes& sizes = {});
    // Null, after saying so, when the real Y2O3 folder is absent.
    static std::unique_ptr<RefinementFolder> RealShaped(std::string_view prefix);

    explicit RefinementFolder(std::string_view prefix) : folder_(prefix) {}
    const EnlargedRefinement& Refinement() const { return refinement_; }

private:
    ScratchFolder folder_;
    EnlargedRefinement refinement_;
};

}  // namespace bench
