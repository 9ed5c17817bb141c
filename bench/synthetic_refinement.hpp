#pragma once
// The refinement folders the Velinor benchmarks read, written at run time
// into scratch folders of their own:
// - the bundled example refinement (examples/single.*) enlarged to the sizes
//   that long runs and fine-stepped patterns reach: its profile resampled to
//   a million points (about 50 MB) and its output listing given 142,680
//   reflection rows and longer cycles (about 20 MB); the control file, the
//   summary and the microstructure file are copied as they are;
// - four real refinements of the shared real folders, each enlarged to
//   about 940,000 profile points by repeating its own lines: every profile
//   line (and every line of its phase-contribution files) followed by copies
//   of its counts at x stepped evenly towards the next line's, and every
//   intensity of a grid-form contribution file followed by copies of it on
//   a grid as much finer. The X-ray Y2O3, whose two excluded regions hold
//   45 % of its points (the example's hold 4.5 %), with its reflection rows
//   numbered on until its listing holds 20 MB; the time-of-flight CeCuAl3
//   (cecual), whose reflections stand on its profile lines; the two-phase
//   "full", with a phase-contribution file per phase in the list form; and
//   the magnetic URu2Si2 (1.0.2_URu0.96Rh0.04Si2), whose one phase draws a
//   magnetic and a nuclear contribution from its grid-form file. Control
//   files and summaries as they are.
// The real folders are taken from VELINOR_REAL_DATA when it is set, else
// from ../shared/realdata beside the checkout.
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
    std::string baseName;
    int profilePoints = 0;
    int phases = 1;
    int reflectionRows = 0;  // of its first phase in the listing; 0 without a listing

    // The file named by the base name and this suffix (".pcr", "1.sub").
    std::filesystem::path File(std::string_view suffix) const;
    // The suffixes of the files the readers take that the folder holds: the
    // control file, summary and listing; the profile and phase-contribution files.
    std::vector<std::string> ListingFiles() const;
    std::vector<std::string> ProfileFiles() const;
    std::vector<std::string> ReadFiles() const;  // both
    std::vector<std::filesystem::path> Files(const std::vector<std::string>& suffixes) const;
    std::uintmax_t Bytes(const std::vector<std::string>& suffixes) const;
    // The bytes of all the files the readers take.
    std::uintmax_t ReadBytes() const { return Bytes(ReadFiles()); }
};

// Writes single.pcr, .sum, .out, .prf and single1.mic into folder.
EnlargedRefinement WriteEnlargedExample(const std::filesystem::path& folder, const SyntheticSizes& sizes = {});

// The shared real folders, or nothing, after saying where they were looked
// for, when they are absent.
std::optional<std::filesystem::path> RealDataFolder();
// The real folder of those that holds the refinement of this base name.
std::filesystem::path RealFolderOf(const std::filesystem::path& realData, std::string_view baseName);
// Writes the enlarged copies of the four real refinements, each into a
// folder of that name under folder.
std::vector<EnlargedRefinement> WriteEnlargedRealFolders(const std::filesystem::path& realData,
                                                         const std::filesystem::path& folder);

// A scratch folder holding refinements of those; removed with its files at the end.
class RefinementFolder {
public:
    static std::unique_ptr<RefinementFolder> Synthetic(std::string_view prefix, const SyntheticSizes& sizes = {});
    // Null when the real folders are absent.
    static std::unique_ptr<RefinementFolder> RealShaped(std::string_view prefix);

    explicit RefinementFolder(std::string_view prefix) : folder_(prefix) {}
    const std::vector<EnlargedRefinement>& Refinements() const { return refinements_; }

private:
    ScratchFolder folder_;
    std::vector<EnlargedRefinement> refinements_;
};

}  // namespace bench
