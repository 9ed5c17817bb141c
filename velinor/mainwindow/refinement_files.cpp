#include "velinor/mainwindow/refinement_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/mainwindow/folder_listing.hpp"
#include "velinor/model/companion_files.hpp"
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

namespace {

// The run of files from first on whose names equal first's but for letter case.
std::vector<TSuppFile>::const_iterator EndOfTwins(std::vector<TSuppFile>::const_iterator first,
                                                  std::vector<TSuppFile>::const_iterator end) {
    const std::string lower = LowerAZ(first->Path.filename().string());
    return std::find_if(first, end, [&](const TSuppFile& file) {
        return LowerAZ(file.Path.filename().string()) != lower;
    });
}

// Of files whose names differ only in letter case, the one the read of the
// control file takes, else the one that spells the base name as the control
// file does; none when that does not tell one.
const TSuppFile* TwinTaken(std::vector<TSuppFile>::const_iterator first,
                           std::vector<TSuppFile>::const_iterator last, const fs::path& workingDir,
                           const std::string& baseName) {
    const std::string name = first->Path.filename().string();
    if (!LowerAZ(name).starts_with(LowerAZ(baseName))) return nullptr;
    const TCompanionFile read =
        FindCompanionFile({workingDir, baseName}, {LowerAZ(name.substr(baseName.size()))});
    const auto taken = [&](const TSuppFile& file) { return read.Found && file.Path == read.Path; };
    if (const auto it = std::find_if(first, last, taken); it != last) return &*it;
    const auto spelled = [&](const TSuppFile& file) {
        return file.Path.filename().string().starts_with(baseName);
    };
    const auto it = std::find_if(first, last, spelled);
    return it != last && std::count_if(first, last, spelled) == 1 ? &*it : nullptr;
}

// One file of every name, letter case aside (files sorted so that such names
// are neighbours); the twins not taken are added to left, but for those that
// are the taken file itself under another spelling.
std::vector<TSuppFile> OnePerLetterCase(const std::vector<TSuppFile>& files, const fs::path& workingDir,
                                        const std::string& baseName, std::vector<fs::path>& left) {
    std::vector<TSuppFile> taken;
    for (auto first = files.begin(); first != files.end();) {
        const auto last = EndOfTwins(first, files.end());
        const TSuppFile* one = last - first == 1 ? &*first : TwinTaken(first, last, workingDir, baseName);
        if (one) taken.push_back(*one);
        for (auto it = first; it != last; ++it) {
            std::error_code error;
            if (!one || (it->Path != one->Path && !fs::equivalent(it->Path, one->Path, error)))
                left.push_back(it->Path);
        }
        first = last;
    }
    return taken;
}

}  // namespace

TRefinementCopyPlan PlanNewBaseName(const TSuppFilesGroups& table, const fs::path& workingDir,
                                    const std::string& controlFile, const std::string& newBase,
                                    const std::vector<std::string>& dataFiles) {
    const std::string oldBase = ControlFileBaseName(controlFile);
    const TSuppFilesQuery query{workingDir, controlFile, cmDeleteControlFiles, dataFiles, true, false, true};
    std::vector<TSuppFile> found = FindSuppFiles(table, query);
    std::erase_if(found, [](const TSuppFile& file) { return file.OfDataFile; });
    TRefinementCopyPlan plan;
    for (const TSuppFile& file : OnePerLetterCase(found, workingDir, oldBase, plan.TwinsLeft)) {
        const auto [stem, extension] = SplitExtension(file.Path.filename().string());
        // Confirming the old name keeps every file as it is, whatever its letter case.
        const std::string& spelled = file.Base.empty() || newBase == oldBase ? oldBase : file.Base;
        plan.Copies.push_back({file.Path, workingDir / (ReplaceBaseName(spelled, stem, newBase) + extension)});
    }
    // Under the old name nothing changes; a twin that a copy replaces is not left as it was.
    std::erase_if(plan.TwinsLeft, [&](const fs::path& twin) {
        return newBase == oldBase || std::any_of(plan.Copies.begin(), plan.Copies.end(),
                                                 [&](const TFileCopy& copy) { return copy.Target == twin; });
    });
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

namespace {

std::string SystemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

constexpr std::size_t CopyBufferSize = std::size_t{1} << 16;

// A file open for reading, closed when it goes.
class TReadHandle {
public:
    explicit TReadHandle(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~TReadHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    TReadHandle(const TReadHandle&) = delete;
    TReadHandle& operator=(const TReadHandle&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

// The source's bytes in a new file beside the target, with the source's
// permissions and modification time, all of it on disk; else the reason of
// the call that failed ("No space left on device").
TNewFileBeside CopyBeside(const TFileCopy& copy) {
    TNewFileBeside file(copy.Target);
    if (file.Failed()) return file;
    const TReadHandle source(copy.Source);
    struct stat status {};
    if (source.Fd() < 0 || ::fstat(source.Fd(), &status) != 0) {
        file.Fail(errno);
        return file;
    }
    std::vector<char> buffer(CopyBufferSize);
    for (;;) {
        const ssize_t count = ::read(source.Fd(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) file.Fail(errno);
        if (count <= 0 || !file.Write({buffer.data(), static_cast<std::size_t>(count)})) break;
    }
    const timespec times[2]{{0, UTIME_OMIT}, status.st_mtim};
    if (!file.Failed() && ::fchmod(file.Handle(), status.st_mode & 07777) != 0) file.Fail(errno);
    if (!file.Failed() && ::futimens(file.Handle(), times) != 0) file.Fail(errno);
    file.Finish();
    return file;
}

// A free name beside path, held by an empty file of our own until a user's
// file is moved onto it.
TNewFileBeside NameBeside(const fs::path& path) {
    TNewFileBeside name(path);
    name.Finish();
    return name;
}

// A copy on its way: the complete copy beside its target, and the names that
// the existing target and, in a rename, the source are moved aside to.
struct TStagedCopy {
    TFileCopy Copy;
    TNewFileBeside File;
    TNewFileBeside TargetAside;  // no file when there is no target yet
    TNewFileBeside SourceAside;  // no file in a backup
    fs::path OldTarget;          // where the old target went
    fs::path OldSource;          // where the source went

    void Discard() {
        for (TNewFileBeside* file : {&File, &TargetAside, &SourceAside}) file->Discard();
    }
};

// Why a copy must not be made; empty when it may. A source that is no file
// (a FIFO would never end) is refused with the rest.
std::string Refusal(const TFileCopy& copy, const std::set<fs::path>& sources, std::set<fs::path>& targets) {
    std::error_code error;
    const fs::file_status source = fs::status(copy.Source, error);
    if (error) return error.message();
    if (!fs::is_regular_file(source)) return "it is not a regular file";
    const std::string target = copy.Target.filename().string();
    if (sources.contains(copy.Target)) return target + " is another file of the refinement";
    if (!targets.insert(copy.Target).second) return target + " is the new name of another file of the refinement too";
    if (fs::is_directory(fs::symlink_status(copy.Target, error))) return SystemReason(EISDIR);
    return {};
}

// The changes of name made so far, which a failure undoes, last first.
class TMoves {
public:
    explicit TMoves(const TRenameStep& step) : step_(step) {}
    // Empty, or the system's reason why from could not be moved to to. A copy
    // of ours is moved into a user's name; anything else is a user's file.
    std::string Move(const fs::path& from, const fs::path& to, bool copy = false) {
        if (const int error = step_(from, to)) return SystemReason(error);
        done_.push_back({from, to, copy});
        return {};
    }
    // The names that could not be given back, each with where its file is now.
    std::vector<TFileFailure> PutBack() {
        std::vector<TFileFailure> stuck;
        for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
            const int error = step_(it->To, it->From);
            if (error == 0) continue;
            if (!it->Copy) {
                stuck.push_back({it->From, fmt::format("it is now named {} ({})", it->To.filename().string(),
                                                       SystemReason(error))});
                continue;
            }
            // The old target, moved back next, takes the copy's place; else the copy goes.
            const bool replaced = std::next(it) != done_.rend() && std::next(it)->From == it->To;
            if (!replaced && ::unlink(it->To.c_str()) != 0)
                stuck.push_back({it->To, "a copy is left under this name (" + SystemReason(errno) + ")"});
        }
        done_.clear();
        return stuck;
    }

private:
    struct TMove {
        fs::path From, To;
        bool Copy;
    };
    const TRenameStep& step_;
    std::vector<TMove> done_;
};

// Every copy made beside its target, and the names to move the existing
// files aside to; the failures, by source. A failed copy gives its room back
// at once, so that the next file is told only what the others take.
std::vector<TFileFailure> Stage(std::vector<TStagedCopy>& staged, bool rename) {
    std::vector<TFileFailure> failed;
    for (TStagedCopy& copy : staged) {
        copy.File = CopyBeside(copy.Copy);
        if (IsExistingName(copy.Copy.Target)) copy.TargetAside = NameBeside(copy.Copy.Target);
        if (rename) copy.SourceAside = NameBeside(copy.Copy.Source);
        for (const TNewFileBeside* file : {&copy.File, &copy.TargetAside, &copy.SourceAside})
            if (file->Failed()) {
                failed.push_back({copy.Copy.Source, file->Failure()});
                copy.Discard();
                break;
            }
    }
    return failed;
}

// The existing target moved aside and the copy put in its place.
std::string PutInPlace(TStagedCopy& copy, TMoves& moves) {
    if (!copy.TargetAside.Path().empty()) {
        if (std::string reason = moves.Move(copy.Copy.Target, copy.TargetAside.Path()); !reason.empty())
            return fmt::format("{} could not be moved aside: {}", copy.Copy.Target.filename().string(), reason);
        copy.OldTarget = copy.TargetAside.Path();
        copy.TargetAside.Release();
    }
    return moves.Move(copy.File.Path(), copy.Copy.Target, true);
}

std::string MoveSourceAside(TStagedCopy& copy, TMoves& moves) {
    if (std::string reason = moves.Move(copy.Copy.Source, copy.SourceAside.Path()); !reason.empty())
        return "it could not be removed: " + reason;
    copy.OldSource = copy.SourceAside.Path();
    copy.SourceAside.Release();
    return {};
}

// Every name changed, or none: the first failure puts back what was done.
void Commit(std::vector<TStagedCopy>& staged, const std::vector<TFileCopy>& respellings, bool rename,
            const TRenameStep& renameStep, TCopyOutcome& outcome) {
    TMoves moves(renameStep);
    const auto failed = [&](const fs::path& source, const std::string& reason) {
        if (reason.empty()) return false;
        outcome.Failed.push_back({source, reason});
        outcome.NotRestored = moves.PutBack();
        return true;
    };
    for (TStagedCopy& copy : staged)
        if (failed(copy.Copy.Source, PutInPlace(copy, moves))) return;
    if (!rename) return;
    // Copying such a file onto itself and deleting the source would delete it: it is only renamed.
    for (const TFileCopy& copy : respellings)
        if (failed(copy.Source, moves.Move(copy.Source, copy.Target))) return;
    for (TStagedCopy& copy : staged)
        if (failed(copy.Copy.Source, MoveSourceAside(copy, moves))) return;
}

// The files moved aside go once every copy is in place. A source that cannot
// be removed gets its name back.
void RemoveMovedAside(std::vector<TStagedCopy>& staged, TCopyOutcome& outcome) {
    for (TStagedCopy& copy : staged) {
        copy.File.Release();
        outcome.Copied.push_back(copy.Copy.Target);
        if (!copy.OldTarget.empty() && ::unlink(copy.OldTarget.c_str()) != 0)
            outcome.NotDeleted.push_back({copy.OldTarget, SystemReason(errno)});
        if (copy.OldSource.empty()) continue;
        if (::unlink(copy.OldSource.c_str()) == 0) {
            outcome.Deleted.push_back(copy.Copy.Source);
            continue;
        }
        const std::string reason = SystemReason(errno);
        const bool back = ::rename(copy.OldSource.c_str(), copy.Copy.Source.c_str()) == 0;
        outcome.NotDeleted.push_back({back ? copy.Copy.Source : copy.OldSource, reason});
    }
}

}  // namespace

int SystemRename(const fs::path& from, const fs::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

TCopyOutcome ExecuteCopyPlan(const TRefinementCopyPlan& plan, bool rename, const TRenameStep& renameStep) {
    std::set<fs::path> sources, targets;
    for (const TFileCopy& copy : plan.Copies) sources.insert(copy.Source);
    std::vector<TStagedCopy> staged;
    std::vector<TFileCopy> respellings;
    TCopyOutcome outcome;
    for (const TFileCopy& copy : plan.Copies) {
        if (IsSameFile(copy)) {
            if (copy.Target != copy.Source) respellings.push_back(copy);
        } else if (const std::string reason = Refusal(copy, sources, targets); !reason.empty()) {
            outcome.Failed.push_back({copy.Source, reason});
        } else {
            staged.push_back({copy, {}, {}, {}, {}, {}});
        }
    }
    if (!outcome.Failed.empty()) return outcome;
    outcome.Failed = Stage(staged, rename);
    if (!outcome.Failed.empty()) return outcome;
    Commit(staged, respellings, rename, renameStep, outcome);
    if (outcome.Failed.empty()) RemoveMovedAside(staged, outcome);
    return outcome;
}

std::string CopyFailureText(const TCopyOutcome& outcome, bool rename) {
    std::string text;
    if (!outcome.Failed.empty()) {
        text = "These file(s) could not be copied:" + FailureLines(outcome.Failed);
        if (outcome.NotRestored.empty())
            text += rename ? "\nNo file was renamed." : "\nNo file was copied.";
        else
            text += "\n\nThese file(s) could not be given back their names:" + FailureLines(outcome.NotRestored);
    }
    if (!outcome.NotDeleted.empty())
        text += (text.empty() ? "" : "\n\n") + std::string("These file(s) could not be deleted:") +
                FailureLines(outcome.NotDeleted);
    return text;
}

TClosingMessage CopyPlanClosingMessage(const TRefinementCopyPlan& plan, const TCopyOutcome& outcome, bool rename) {
    TClosingMessage message{CopyFailureText(outcome, rename), true};
    if (!outcome.Failed.empty() || plan.TwinsLeft.empty()) return message;
    const std::string twins = fmt::format("These file(s) were not {}, as other files of the folder have the same "
                                          "names but for letter case:",
                                          rename ? "renamed" : "copied") +
                              FileNameLines(plan.TwinsLeft);
    if (message.Text.empty()) return {twins, false};
    message.Text += "\n\n" + twins;
    return message;
}

}  // namespace velinor
