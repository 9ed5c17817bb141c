/*
 * Lists a folder once into lookup maps and answers from them which file goes with a control file.
 * The constructor sorts the entries into exact names, lower-case names, unreadable entries and
 * control-file bases; Find then tries the exact spelling, the letter-case variants and finally the
 * reasons for unreadable entries. Since the answers come from that listing, files created later
 * are not seen.
 */
#include "velinor/model/companion_files.hpp"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "velinor/model/words.hpp"

namespace velinor {

namespace {

constexpr std::string_view ControlFileExtension = ".pcr";

}  // namespace

std::string TCompanionFile::CandidatesText() const {
    if (Candidates.empty()) return {};
    std::string names;
    for (const std::string& name : Candidates) names += (names.empty() ? "" : ", ") + name;
    return " Several files match it but for letter case, none was taken: " + names + ".";
}

std::string TCompanionFile::MissingText() const {
    if (!Problem.empty()) return fmt::format("File \"{}\" cannot be read: {}.", Path.string(), Problem);
    return fmt::format("File {} doesn't exist!", Path.filename().string()) + CandidatesText();
}

TFolderFiles::TFolderFiles(const std::filesystem::path& folder) : folder_(folder) {
    std::error_code error;
    // An empty folder is listed as ".", while folder_ stays empty, so found paths are bare names.
    // An error ends the listing and keeps the entries gathered so far.
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        std::error_code status;
        if (it->is_directory(status)) {
            // Kept out of the other maps, a folder is never a case variant, yet Find can still
            // tell why its name gives no file.
            unreadable_.emplace(name, "it is a folder");
            continue;
        }
        const bool regular = it->is_regular_file(status);
        // Such an entry still joins the names below, so it counts among the case variants although
        // Holds refuses it.
        if (!regular) unreadable_.emplace(name, status ? status.message() : "it is not a regular file");
        std::string lower = LowerAZ(name);
        regular_.emplace(name, regular);
        if (name.size() > ControlFileExtension.size() && lower.ends_with(ControlFileExtension))
            controlBases_.push_back(name.substr(0, name.size() - ControlFileExtension.size()));
        byLowerName_.emplace(std::move(lower), name);
        names_.push_back(std::move(name));
    }
}

bool TFolderFiles::Holds(std::string_view name) const {
    const auto it = regular_.find(name);
    return it != regular_.end() && it->second;
}

bool TFolderFiles::OwnedByAnother(std::string_view controlBase, std::string_view name) const {
    const std::string lowerName = LowerAZ(name);
    return std::any_of(controlBases_.begin(), controlBases_.end(), [&](const std::string& other) {
        // For controlBase abc, abc_1.prf goes to another base abc_1, which is longer; beside a
        // base ABC, ABC.sum goes to that one but abc.sum stays with abc.
        if (other == controlBase || other.size() < controlBase.size()) return false;
        if (!lowerName.starts_with(LowerAZ(other))) return false;
        return other.size() > controlBase.size() || !name.starts_with(controlBase);
    });
}

std::vector<std::string> TFolderFiles::CaseVariants(std::string_view controlBase, std::string_view name) const {
    std::vector<std::string> variants;
    const auto [first, last] = byLowerName_.equal_range(LowerAZ(name));
    for (auto it = first; it != last; ++it)
        if (!OwnedByAnother(controlBase, it->second)) variants.push_back(it->second);
    std::sort(variants.begin(), variants.end());
    return variants;
}

TCompanionFile TFolderFiles::Find(std::string_view controlBase, const std::vector<std::string>& names) const {
    // All exact spellings come first, so a later name written exactly beats a case variant of an
    // earlier one; ownership is not asked here.
    for (const std::string& name : names)
        if (Holds(name)) return {folder_ / name, true, {}, {}};
    for (const std::string& name : names) {
        std::vector<std::string> variants = CaseVariants(controlBase, name);
        // A lone variant that is no regular file is passed over and the next name tried.
        if (variants.size() == 1 && Holds(variants.front())) return {folder_ / variants.front(), true, {}, {}};
        if (variants.size() > 1) return {folder_ / name, false, std::move(variants), {}};
    }
    for (const std::string& name : names)
        if (const auto it = unreadable_.find(name); it != unreadable_.end())
            return {folder_ / name, false, {}, it->second};
    return {names.empty() ? folder_ : folder_ / names.front(), false, {}, {}};
}

TCompanionFile TFolderFiles::FindBeside(std::string_view controlBase, const std::vector<std::string>& suffixes) const {
    std::vector<std::string> names;
    for (const std::string& suffix : suffixes) names.push_back(std::string(controlBase) + suffix);
    return Find(controlBase, names);
}

TCompanionFile FindCompanionFile(const TRefinementFiles& files, const std::vector<std::string>& suffixes) {
    return TFolderFiles(files.WorkingDir).FindBeside(files.CurrentFileName, suffixes);
}

}  // namespace velinor
