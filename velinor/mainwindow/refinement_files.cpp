#include "velinor/mainwindow/refinement_files.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "velinor/mainwindow/folder_listing.hpp"
#include "velinor/model/file_utilities.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

namespace fs = std::filesystem;

namespace {

struct TSizeUnit {
    std::int64_t Above;
    double Divisor;
    const char* Name;
};

constexpr std::array<TSizeUnit, 4> SizeUnits{{
    {std::int64_t{1} << 30, 1073741824.0, "GB"},
    {std::int64_t{1} << 20, 1048576.0, "MB"},
    {std::int64_t{1} << 10, 1024.0, "KB"},
    {-1, 1.0, "bytes"},
}};

// At most two decimals and no trailing zeros.
std::string ShortNumber(double value) {
    std::string text = fmt::format("{:.2f}", value);
    while (text.ends_with('0')) text.pop_back();
    if (text.ends_with('.')) text.pop_back();
    return text;
}

// The first count characters of a UTF-8 text; a character is never cut in two.
std::string FirstCharacters(const std::string& text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < count; ++characters)
        do ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
    return text.substr(0, end);
}

constexpr std::size_t ShownNamesLength = 55;

constexpr std::array<const char*, 3> ModeWords{"Delete", "Clean", "Clean ALL"};

// The name of a file without its last extension, and that extension with its dot.
std::pair<std::string, std::string> SplitExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {name, ""};
    return {name.substr(0, dot), name.substr(dot)};
}

bool NeedsQuotes(const std::string& name) {
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == 127; });
}

std::string FileNameLines(const std::vector<fs::path>& files) {
    std::string lines;
    for (const fs::path& file : files) lines += "\n" + file.filename().string();
    return lines;
}

std::string FailureLines(const std::vector<TFileFailure>& failures) {
    std::string lines;
    for (const TFileFailure& failure : failures)
        lines += "\n" + failure.Path.filename().string() + ": " + failure.Reason;
    return lines;
}

// The copy goes to a fresh file beside the target and replaces the target
// only when complete, so a failed copy leaves an existing target as it was.
// Gives the system's reason when it fails.
std::error_code CopyKeepingTime(const TFileCopy& copy) {
    std::string pattern = (copy.Target.parent_path() / ".velinor_copy_XXXXXX").string();
    const int handle = ::mkstemp(pattern.data());
    if (handle < 0) return {errno, std::generic_category()};
    ::close(handle);
    const fs::path temporary = pattern;
    std::error_code error;
    fs::copy_file(copy.Source, temporary, fs::copy_options::overwrite_existing, error);
    if (!error) {
        const fs::file_time_type time = fs::last_write_time(copy.Source, error);
        if (!error) fs::last_write_time(temporary, time, error);
        if (!error) fs::rename(temporary, copy.Target, error);
    }
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    return error;
}

}  // namespace

std::string FormatFileSize(std::int64_t size) {
    for (const TSizeUnit& unit : SizeUnits)
        if (size > unit.Above) return ShortNumber(static_cast<double>(size) / unit.Divisor) + " " + unit.Name;
    return fmt::format("{} bytes", size);
}

TControlFileNames ControlFileNamesText(const std::vector<std::string>& controlFiles) {
    TControlFileNames names;
    for (const std::string& file : controlFiles)
        names.Full += (names.Full.empty() ? "" : ", ") + ControlFileBaseName(file);
    names.Shown = FirstCharacters(names.Full, ShownNamesLength);
    if (names.Shown.size() < names.Full.size()) names.Shown += ", ...";
    return names;
}

TCleanDialogTexts CleanDialogTexts(const std::vector<std::string>& controlFiles, TCleanUpMode mode) {
    TCleanDialogTexts texts;
    texts.ModeWord = ModeWords.at(static_cast<std::size_t>(mode));
    texts.Caption = texts.ModeWord + " refinement/supplementary file(s)";
    if (mode == cmCleanAll) {
        texts.FileLabel =
            fmt::format("PCR file name(s) [{}]: All in the working directory", controlFiles.size());
    } else {
        const TControlFileNames names = ControlFileNamesText(controlFiles);
        texts.FileLabel = fmt::format("PCR file name(s) [{}]: {}", controlFiles.size(), names.Shown);
        texts.FileHint = names.Full;
    }
    return texts;
}

std::string SelectedCountText(int count) { return fmt::format("Number of files to delete: {}", count); }

std::string SelectedSizeText(std::int64_t size) { return "Size of selected files: " + FormatFileSize(size); }

std::string DeleteQuestionText(const std::vector<std::string>& controlFiles) {
    std::string text = "Are you want to delete the file(s)?";
    for (const std::string& name : controlFiles) text += "\n" + (NeedsQuotes(name) ? '"' + name + '"' : name);
    return text + "\nSelect supplementary files in next form.";
}

std::vector<std::string> CleanUpFileNames(const TSuppFilesGroups& table, const fs::path& workingDir,
                                          const std::vector<std::string>& controlFiles, TCleanUpMode mode,
                                          const std::vector<std::string>& dataFiles) {
    std::vector<std::string> names;
    for (const std::string& controlFile : controlFiles) {
        const TSuppFilesQuery query{workingDir, controlFile, mode, dataFiles, false, true};
        for (const fs::path& file : GetSuppFilesList(table, query)) {
            std::string name = file.filename().string();
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
        }
    }
    return names;
}

std::int64_t TotalFileSize(const fs::path& folder, const std::vector<std::string>& names) {
    std::int64_t total = 0;
    for (const std::string& name : names) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(folder / name, error);
        if (!error) total += static_cast<std::int64_t>(size);
    }
    return total;
}

TDeletion DeleteFiles(const fs::path& folder, const std::vector<std::string>& names) {
    TDeletion deletion;
    for (const std::string& name : names) {
        std::error_code error;
        const fs::path path = folder / name;
        if (!fs::is_directory(path, error) && fs::remove(path, error))
            ++deletion.Deleted;
        else
            deletion.Failed.push_back(name);
    }
    return deletion;
}

std::string ReplaceBaseName(std::string_view oldBase, std::string_view foundBase, std::string_view newBase) {
    const std::size_t at = foundBase.find(oldBase);
    if (at == std::string_view::npos) return std::string(foundBase);
    return std::string(newBase) + std::string(foundBase.substr(at + oldBase.size()));
}

std::vector<TCharacterReplacement> ForbiddenCharacterReplacements(std::string_view name) {
    std::vector<TCharacterReplacement> replacements;
    std::string newName(name);
    for (const char forbidden : {'*', '\\', '/'}) {
        if (newName.find(forbidden) == std::string::npos) continue;
        std::replace(newName.begin(), newName.end(), forbidden, '_');
        replacements.push_back(
            {fmt::format("Bad character \"{}\" in structure file name will be replaced by \"_\". "
                         "Output structure file name will be \"{}\".",
                         forbidden, newName),
             newName});
    }
    return replacements;
}

std::string NewBaseNameRefusal(std::string_view name) {
    const std::string trimmed = TrimBlanks(name);
    if (trimmed.empty()) return "The new structure file name is empty.";
    if (trimmed == "." || trimmed == "..")
        return fmt::format("\"{}\" cannot be the name of a structure file.", trimmed);
    return {};
}

TRefinementCopyPlan PlanNewBaseName(const TSuppFilesGroups& table, const fs::path& workingDir,
                                    const std::string& controlFile, const std::string& newBase,
                                    const std::vector<std::string>& dataFiles) {
    const std::string oldBase = ControlFileBaseName(controlFile);
    const TSuppFilesQuery query{workingDir, controlFile, cmDeleteControlFiles, dataFiles, true, false, true};
    TRefinementCopyPlan plan;
    for (const TSuppFile& file : FindSuppFiles(table, query)) {
        if (file.OfDataFile) continue;
        const auto [stem, extension] = SplitExtension(file.Path.filename().string());
        // Confirming the old name keeps every file as it is, whatever its letter case.
        const std::string& spelled = file.Base.empty() || newBase == oldBase ? oldBase : file.Base;
        plan.Copies.push_back({file.Path, workingDir / (ReplaceBaseName(spelled, stem, newBase) + extension)});
    }
    return plan;
}

namespace {

// A target that is its source under another spelling, as on a case-blind disk
// when only the letter case of the name changes.
bool IsSameFile(const TFileCopy& copy) {
    std::error_code error;
    return copy.Target == copy.Source || fs::equivalent(copy.Source, copy.Target, error);
}

}  // namespace

std::vector<fs::path> ExistingTargets(const TRefinementCopyPlan& plan) {
    std::vector<fs::path> existing;
    for (const TFileCopy& copy : plan.Copies)
        if (!IsSameFile(copy) && IsExistingName(copy.Target)) existing.push_back(copy.Target);
    return existing;
}

std::string ReplaceQuestionText(const std::vector<fs::path>& targets) {
    return "These file(s) exist already and will be replaced:" + FileNameLines(targets) +
           "\nDo you want to replace them?";
}

TCopyOutcome ExecuteCopyPlan(const TRefinementCopyPlan& plan, bool rename) {
    std::set<fs::path> sources;
    for (const TFileCopy& copy : plan.Copies) sources.insert(copy.Source);
    std::vector<TFileCopy> copies, respellings;
    for (const TFileCopy& copy : plan.Copies) {
        if (!IsSameFile(copy)) copies.push_back(copy);
        else if (copy.Target != copy.Source) respellings.push_back(copy);
    }
    std::set<fs::path> targets;
    TCopyOutcome outcome;
    for (const TFileCopy& copy : copies) {
        const std::string target = copy.Target.filename().string();
        std::string reason;
        if (sources.contains(copy.Target))
            reason = target + " is another file of the refinement";
        else if (!targets.insert(copy.Target).second)
            reason = target + " is the new name of another file of the refinement too";
        else if (const std::error_code error = CopyKeepingTime(copy))
            reason = error.message();
        if (reason.empty())
            outcome.Copied.push_back(copy.Target);
        else
            outcome.Failed.push_back({copy.Source, reason});
    }
    if (!rename || !outcome.Failed.empty()) return outcome;
    for (const TFileCopy& copy : copies) {
        std::error_code error;
        if (fs::remove(copy.Source, error))
            outcome.Deleted.push_back(copy.Source);
        else
            outcome.NotDeleted.push_back({copy.Source, error ? error.message() : "it no longer exists"});
    }
    // Copying such a file onto itself and deleting the source would delete it:
    // it is only renamed, and keeps its old name when that fails.
    for (const TFileCopy& copy : respellings) {
        std::error_code error;
        fs::rename(copy.Source, copy.Target, error);
        if (error) outcome.NotDeleted.push_back({copy.Source, error.message()});
    }
    return outcome;
}

std::string CopyFailureText(const TCopyOutcome& outcome, bool rename) {
    std::string text;
    if (!outcome.Failed.empty())
        text = "These file(s) could not be copied:" + FailureLines(outcome.Failed) +
               (rename ? "\nNo file was renamed." : "");
    if (!outcome.NotDeleted.empty())
        text += (text.empty() ? "" : "\n\n") + std::string("These file(s) could not be deleted:") +
                FailureLines(outcome.NotDeleted);
    return text;
}

}  // namespace velinor
