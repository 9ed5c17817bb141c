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

#include "velinor/mainwindow/copy_plan_file.hpp"
#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/mainwindow/folder_listing.hpp"
#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/model/companion_files.hpp"
#include "velinor/model/file_utilities.hpp"
#include "velinor/model/refinement.hpp"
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

std::string CleanQuestionText(const std::vector<std::string>& names, std::int64_t size) {
    if (names.size() == 1)
        return fmt::format("Delete the file \"{}\" ({})? It cannot be recovered.", names.front(), FormatFileSize(size));
    return fmt::format("Delete {} files ({})? They cannot be recovered.", names.size(), FormatFileSize(size));
}

std::vector<std::string> PatternDataFiles(const TRefinement& refinement) {
    std::vector<std::string> files;
    for (const TPattern& pattern : refinement.Patterns) files.push_back(pattern.DatFile);
    return files;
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

std::string OwnNameBackupText(std::string_view controlFile) {
    return fmt::format("The backup name \"{}\" is the name of the structure file {} itself. Nothing was copied.",
                       ControlFileBaseName(controlFile), controlFile);
}

namespace {

// A target that is its source under another spelling, as on a case-blind disk
// when only the letter case of the name changes. A target of another name
// that is the source through a link is no spelling of it.
bool IsRespelling(const TFileCopy& copy) {
    std::error_code error;
    return copy.Target == copy.Source ||
           (SameTextIgnoringCase(copy.Target.filename().string(), copy.Source.filename().string()) &&
            fs::equivalent(copy.Source, copy.Target, error));
}

}  // namespace

std::vector<fs::path> ExistingTargets(const TRefinementCopyPlan& plan) {
    std::vector<fs::path> existing;
    for (const TFileCopy& copy : plan.Copies)
        if (!IsRespelling(copy) && IsExistingName(copy.Target)) existing.push_back(copy.Target);
    return existing;
}

std::string ReplaceQuestionText(const std::vector<fs::path>& targets) {
    return "These file(s) exist already and will be replaced:" + FileNameLines(targets) +
           "\nDo you want to replace them?";
}

namespace {

constexpr std::size_t CopyBufferSize = std::size_t{1} << 16;

// A running refinement or an editor writing a source while it is copied or renamed.
constexpr const char* ChangedWhileCopied = "it changed while it was being copied";
constexpr const char* ChangedWhileRenamed = "it changed while it was being renamed";
constexpr const char* AppearedWhileRenamed = "a new file appeared under this name while it was being renamed";

// A failure that the writer of a source caused, which only its stopping mends.
bool IsSourceChange(const TFileFailure& failure) {
    return failure.Reason == ChangedWhileCopied || failure.Reason == ChangedWhileRenamed ||
           failure.Reason == AppearedWhileRenamed;
}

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

// The source's bytes in the new file, with the source's permissions and
// modification time, all of it on disk; else why not: the reason of the call
// that failed ("No space left on device"), or a source that is not the file
// the plan recorded or that changed while it was read.
std::string CopyBeside(const TFileCopy& copy, const TFileIdentity& recorded, TNewFileBeside& file) {
    const TReadHandle source(copy.Source);
    struct stat status {};
    if (source.Fd() < 0 || ::fstat(source.Fd(), &status) != 0) {
        file.Fail(errno);
        return file.Failure();
    }
    if (IdentityOf(source.Fd()) != recorded) return ChangedWhileCopied;
    std::vector<char> buffer(CopyBufferSize);
    for (;;) {
        const ssize_t count = ::read(source.Fd(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) file.Fail(errno);
        if (count <= 0 || !file.Write({buffer.data(), static_cast<std::size_t>(count)})) break;
    }
    if (!file.Failed() && IdentityOf(source.Fd()) != recorded) return ChangedWhileCopied;
    const timespec times[2]{{0, UTIME_OMIT}, status.st_mtim};
    if (!file.Failed() && ::fchmod(file.Handle(), status.st_mode & 07777) != 0) file.Fail(errno);
    if (!file.Failed() && ::futimens(file.Handle(), times) != 0) file.Fail(errno);
    return file.Failure();
}

// A copy on its way, under the names the plan gave it: the complete copy
// beside its target, and where the existing target and, in a rename, the
// source are moved aside to.
struct TStagedCopy {
    TFileCopy Copy;
    TPlannedCopy Planned;
    TNewFileBeside File;
    fs::path OldTarget;  // where the old target went
    fs::path OldSource;  // where the source went
    // What each was just after its move aside, as the plan records it.
    std::optional<TFileIdentity> OldTargetFile, OldSourceFile;
    TFileIdentity Made;  // the complete copy, as the plan records it
    fs::path In(const std::string& name) const { return Copy.Target.parent_path() / name; }
};

// Why a copy must not be made; empty when it may. A source that is no file
// (a FIFO would never end) is refused with the rest, and so is a target that
// is a file of the refinement under another name, through a link or as the
// same file.
std::string Refusal(const TFileCopy& copy, const std::set<fs::path>& sources, std::set<fs::path>& targets) {
    std::error_code error;
    const fs::file_status source = fs::status(copy.Source, error);
    if (error) return error.message();
    if (!fs::is_regular_file(source)) return "it is not a regular file";
    const std::string target = copy.Target.filename().string();
    if (sources.contains(copy.Target)) return target + " is another file of the refinement";
    if (!targets.insert(copy.Target).second) return target + " is the new name of another file of the refinement too";
    for (const fs::path& other : sources)
        if (fs::equivalent(copy.Target, other, error))
            return fmt::format("{} is {} {}, a file of the refinement", target,
                               fs::is_symlink(fs::symlink_status(copy.Target, error)) ? "a link to"
                                                                                      : "the same file as",
                               other.filename().string());
    if (fs::is_directory(fs::symlink_status(copy.Target, error))) return SystemReason(EISDIR);
    return {};
}

// The run of one plan: each step is written to the plan before it is taken.
class TPlanRun {
public:
    TPlanRun(TPlanFile& plan, const TRenameStep& step, const TStepTaken& taken)
        : plan_(plan), step_(step), taken_(taken) {}
    void Record(const char* what, std::size_t index) {
        plan_.Append(fmt::format("step {} {} {}\n", count_, what, index));
        if (taken_) taken_(count_);
        ++count_;
    }
    TPlanFile& Plan() { return plan_; }
    int Rename(const char* what, std::size_t index, const fs::path& from, const fs::path& to) {
        Record(what, index);
        return step_(from, to);
    }

private:
    TPlanFile& plan_;
    const TRenameStep& step_;
    const TStepTaken& taken_;
    std::size_t count_ = 0;
};

// The changes of name made so far, which a failure undoes, last first. Every
// name a file goes to is free: nothing of anyone's is replaced on the way.
class TMoves {
public:
    explicit TMoves(TPlanRun& run) : run_(run) {}
    // 0, or the system's error number. A copy of ours is moved into a user's
    // name; anything else is a user's file.
    int Move(std::size_t index, const fs::path& from, const fs::path& to, bool copy = false) {
        if (const int error = run_.Rename("move", index, from, to)) return error;
        done_.push_back({index, from, to, copy});
        return 0;
    }
    // A file of ours (the copy made, or a file that only takes a new
    // spelling of its name) moved into a user's name, and what it is there,
    // written to the plan: an undo by the next start removes or renames only
    // a file still so. A write in place since, even one that puts the size
    // and the time back, sets its change time.
    int MoveIntoPlace(std::size_t index, const fs::path& from, const fs::path& to, const TFileIdentity& file,
                      bool copy) {
        if (const int error = Move(index, from, to, copy)) return error;
        // Another file in the name the moment after the move is none of ours.
        if (const std::optional<TFileIdentity> placed = IdentityAt(to); placed && placed->SameFile(file))
            run_.Plan().Append(PlacedLine(index, *placed));
        return 0;
    }
    // A user's file moved aside, and what it is after the move, written to
    // the plan: only a file still so is removed later, by this run or the
    // next start. A write through an open file that keeps its size and puts
    // its time back still sets its change time.
    int MoveAside(std::size_t index, const fs::path& from, const fs::path& to, bool source,
                  std::optional<TFileIdentity>& moved) {
        if (const int error = Move(index, from, to)) return error;
        moved = IdentityAt(to);
        if (moved) run_.Plan().Append(MovedAsideLine(index, source, *moved));
        return 0;
    }
    // The names that could not be given back, each with where its file is now.
    std::vector<TFileFailure> PutBack() {
        std::vector<TFileFailure> stuck;
        for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
            const int error = run_.Rename("back", it->Index, it->To, it->From);
            if (error == 0) continue;
            if (!it->Copy) {
                stuck.push_back({it->From, fmt::format("it is now named {} ({})", it->To.filename().string(),
                                                       SystemReason(error))});
                continue;
            }
            if (::unlink(it->To.c_str()) != 0)
                stuck.push_back({it->To, "a copy is left under this name (" + SystemReason(errno) + ")"});
        }
        done_.clear();
        return stuck;
    }

private:
    struct TMove {
        std::size_t Index;
        fs::path From, To;
        bool Copy;
    };
    TPlanRun& run_;
    std::vector<TMove> done_;
};

// Every copy made beside its target; the failures, by source. A failed copy
// gives its room back at once, so that the next file is told only what the
// others take. Each complete copy is written to the plan.
std::vector<TFileFailure> Stage(std::vector<TStagedCopy>& staged, TPlanRun& run) {
    std::vector<TFileFailure> failed;
    for (std::size_t i = 0; i < staged.size(); ++i) {
        TStagedCopy& copy = staged[i];
        run.Record("copy", i);
        copy.File = TNewFileBeside::Named(copy.In(copy.Planned.Copy));
        std::string reason = copy.File.Failed() ? copy.File.Failure()
                                                : CopyBeside(copy.Copy, copy.Planned.SourceFile, copy.File);
        const std::optional<TFileIdentity> made = reason.empty() ? IdentityOf(copy.File.Handle()) : std::nullopt;
        if (made) copy.Made = *made;
        if (reason.empty() && copy.File.Finish() && made && run.Plan().Append(CopiedLine(i, *made))) continue;
        if (reason.empty()) reason = copy.File.Failed() ? copy.File.Failure() : SystemReason(errno);
        failed.push_back({copy.Copy.Source, reason});
        copy.File.Discard();
    }
    return failed;
}

bool IsUnchanged(const fs::path& path, const std::optional<TFileIdentity>& recorded) {
    return recorded && IdentityAt(path) == recorded;
}

// A file moved aside is still the file that was planned, but for the change
// time that the move set.
bool MovedUnchanged(const std::optional<TFileIdentity>& moved, const TFileIdentity& planned) {
    return moved && IsUnchangedSinceMoved(*moved, planned);
}

// The existing target moved aside and the copy put in its place; empty, or why not.
std::string PutInPlace(std::size_t index, TStagedCopy& copy, TMoves& moves, const char* kind) {
    const std::string target = copy.Copy.Target.filename().string();
    if (copy.Planned.TargetFile) {
        if (!IsUnchanged(copy.Copy.Target, copy.Planned.TargetFile))
            return fmt::format("{} changed while the {} ran", target, kind);
        const fs::path aside = copy.In(copy.Planned.TargetAside);
        if (const int error = moves.MoveAside(index, copy.Copy.Target, aside, false, copy.OldTargetFile))
            return fmt::format("{} could not be moved aside: {}", target, SystemReason(error));
        copy.OldTarget = aside;
        if (!MovedUnchanged(copy.OldTargetFile, *copy.Planned.TargetFile))
            return fmt::format("{} changed while the {} ran", target, kind);
    }
    const int error = moves.MoveIntoPlace(index, copy.File.Path(), copy.Copy.Target, copy.Made, true);
    if (error == EEXIST) return fmt::format("another file took the name {} while the {} ran", target, kind);
    return error ? SystemReason(error) : std::string();
}

// A rename's source moved aside, once it is seen to be the file that was copied.
std::string MoveSourceAside(std::size_t index, TStagedCopy& copy, TMoves& moves) {
    if (!IsUnchanged(copy.Copy.Source, copy.Planned.SourceFile)) return ChangedWhileRenamed;
    const fs::path aside = copy.In(copy.Planned.SourceAside);
    if (const int error = moves.MoveAside(index, copy.Copy.Source, aside, true, copy.OldSourceFile))
        return "it could not be removed: " + SystemReason(error);
    copy.OldSource = aside;
    // A writer may have changed it in the moment between the look and the move.
    return MovedUnchanged(copy.OldSourceFile, copy.Planned.SourceFile) ? std::string() : ChangedWhileRenamed;
}

// Every name changed, or none: the first failure puts back what was done.
void Commit(std::vector<TStagedCopy>& staged, const std::vector<TFileCopy>& respellings, bool rename,
            TPlanRun& run, TCopyOutcome& outcome) {
    TMoves moves(run);
    const auto failed = [&](const fs::path& source, const std::string& reason) {
        if (reason.empty()) return false;
        outcome.Failed.push_back({source, reason});
        outcome.NotRestored = moves.PutBack();
        return true;
    };
    const char* kind = rename ? "rename" : "backup";
    for (std::size_t i = 0; i < staged.size(); ++i)
        if (failed(staged[i].Copy.Source, PutInPlace(i, staged[i], moves, kind))) return;
    if (!rename) return;
    // Copying such a file onto itself and deleting the source would delete it: it is only renamed.
    for (std::size_t j = 0; j < respellings.size(); ++j) {
        const TFileCopy& copy = respellings[j];
        const TFileIdentity planned = IdentityAt(copy.Source).value_or(TFileIdentity{});
        if (const int error = moves.MoveIntoPlace(staged.size() + j, copy.Source, copy.Target, planned, false))
            if (failed(copy.Source, SystemReason(error))) return;
    }
    for (std::size_t i = 0; i < staged.size(); ++i)
        if (failed(staged[i].Copy.Source, MoveSourceAside(i, staged[i], moves))) return;
    // What a running refinement wrote under a source's name meanwhile is new
    // data; so is what it wrote on through a source it holds open, which went
    // aside with its file while the later sources were moved.
    for (const TStagedCopy& copy : staged) {
        if (IsExistingName(copy.Copy.Source) && failed(copy.Copy.Source, AppearedWhileRenamed)) return;
        if (IdentityAt(copy.OldSource) != copy.OldSourceFile && failed(copy.Copy.Source, ChangedWhileRenamed))
            return;
    }
}

// The files moved aside go once every copy is in place, each only while it
// is the file that the plan recorded. A source that cannot be removed gets
// its name back.
void RemoveMovedAside(std::vector<TStagedCopy>& staged, TPlanRun& run, TCopyOutcome& outcome) {
    for (std::size_t i = 0; i < staged.size(); ++i) {
        TStagedCopy& copy = staged[i];
        copy.File.Release();
        outcome.Copied.push_back(copy.Copy.Target);
        run.Record("remove", i);
        if (!copy.OldTarget.empty()) {
            if (IdentityAt(copy.OldTarget) != copy.OldTargetFile)
                outcome.NotDeleted.push_back({copy.OldTarget, fmt::format("the old {} changed meanwhile and is kept",
                                                                          copy.Copy.Target.filename().string())});
            else if (::unlink(copy.OldTarget.c_str()) != 0)
                outcome.NotDeleted.push_back({copy.OldTarget, SystemReason(errno)});
        }
        if (copy.OldSource.empty()) continue;
        const bool changed = IdentityAt(copy.OldSource) != copy.OldSourceFile;
        if (!changed && ::unlink(copy.OldSource.c_str()) == 0) {
            outcome.Deleted.push_back(copy.Copy.Source);
            continue;
        }
        const std::string reason = changed ? "it changed while it was being renamed and is kept" : SystemReason(errno);
        const bool back = MoveToFreeName(copy.OldSource, copy.Copy.Source) == 0;
        outcome.NotDeleted.push_back({back ? copy.Copy.Source : copy.OldSource, reason});
    }
}

// The plan's record: the names each file takes on the way, and what each
// file moved is now.
TCopyPlanRecord PlanRecord(std::vector<TStagedCopy>& staged, const std::vector<TFileCopy>& respellings,
                           bool rename) {
    TCopyPlanRecord record{rename, {}};
    const unsigned number = NextPlanNumber();
    for (std::size_t i = 0; i < staged.size(); ++i) {
        TStagedCopy& copy = staged[i];
        const fs::path folder = copy.Copy.Target.parent_path();
        TPlannedCopy& planned = copy.Planned;
        planned.Source = copy.Copy.Source.filename().string();
        planned.Target = copy.Copy.Target.filename().string();
        planned.Copy = PlanTemporaryName(folder, planned.Target, number, i, "");
        planned.SourceFile = IdentityAt(copy.Copy.Source).value_or(TFileIdentity{});
        planned.TargetFile = IdentityAt(copy.Copy.Target);
        if (planned.TargetFile) planned.TargetAside = PlanTemporaryName(folder, planned.Target, number, i, "-old");
        if (rename) planned.SourceAside = PlanTemporaryName(folder, planned.Source, number, i, "-old");
        record.Copies.push_back(planned);
    }
    for (const TFileCopy& copy : respellings)
        record.Copies.push_back({copy.Source.filename().string(), copy.Target.filename().string(), {}, {}, {},
                                 IdentityAt(copy.Source).value_or(TFileIdentity{}), std::nullopt});
    return record;
}

std::set<std::string> NamesOf(const TCopyPlanRecord& record) {
    std::set<std::string> names;
    for (const TPlannedCopy& copy : record.Copies) names.insert({copy.Source, copy.Target});
    return names;
}

}  // namespace

int SystemRename(const fs::path& from, const fs::path& to) {
    const int error = MoveToFreeName(from, to);
    // Two names of one file, as on a case-blind disk: only the spelling changes.
    std::error_code same;
    if (error == EEXIST && fs::equivalent(from, to, same)) return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    return error;
}

std::vector<TFileFailure> CopyPlanRefusals(const TRefinementCopyPlan& plan) {
    std::set<fs::path> sources, targets;
    for (const TFileCopy& copy : plan.Copies) sources.insert(copy.Source);
    std::vector<TFileFailure> refused;
    for (const TFileCopy& copy : plan.Copies)
        if (!IsRespelling(copy))
            if (std::string reason = Refusal(copy, sources, targets); !reason.empty())
                refused.push_back({copy.Source, std::move(reason)});
    return refused;
}

TCopyOutcome ExecuteCopyPlan(const TRefinementCopyPlan& plan, bool rename, const TRenameStep& renameStep,
                             const TStepTaken& stepTaken) {
    TCopyOutcome outcome;
    outcome.Failed = CopyPlanRefusals(plan);
    if (!outcome.Failed.empty() || plan.Copies.empty()) return outcome;
    std::vector<TStagedCopy> staged;
    std::vector<TFileCopy> respellings;
    for (const TFileCopy& copy : plan.Copies) {
        if (!IsRespelling(copy))
            staged.push_back({copy, {}, {}, {}, {}, {}, {}, {}});
        else if (copy.Target != copy.Source)
            respellings.push_back(copy);
    }
    const fs::path folder = plan.Copies.front().Source.parent_path();
    const TCopyPlanRecord record = PlanRecord(staged, respellings, rename);
    TPlanFile planFile = TPlanFile::Create(folder, record, outcome.PlanFailure);
    if (!outcome.PlanFailure.empty()) return outcome;
    outcome.Busy = BusyPlanRefusal(folder, NamesOf(record), planFile.Path());
    if (!outcome.Busy.empty()) {
        planFile.Remove();
        return outcome;
    }
    TPlanRun run(planFile, renameStep, stepTaken);
    outcome.Failed = Stage(staged, run);
    if (outcome.Failed.empty()) Commit(staged, respellings, rename, run, outcome);
    if (outcome.Failed.empty()) RemoveMovedAside(staged, run, outcome);
    run.Record("end", 0);
    staged.clear();  // the copies not put in place go before the plan that names them
    // A file that could not be given its name back is named in the plan
    // alone: the plan stays, so that the next opening of the folder finishes it.
    if (outcome.NotRestored.empty()) planFile.Remove();
    return outcome;
}

std::string CopyFailureText(const TCopyOutcome& outcome, bool rename) {
    const std::string nothingDone = rename ? "\nNo file was renamed." : "\nNo file was copied.";
    if (!outcome.Busy.empty()) return outcome.Busy;
    if (!outcome.PlanFailure.empty())
        return "The plan of the " + std::string(rename ? "rename" : "backup") +
               " could not be written in the folder: " + outcome.PlanFailure + nothingDone;
    std::string text;
    if (!outcome.Failed.empty()) {
        text = "These file(s) could not be copied:" + FailureLines(outcome.Failed);
        if (outcome.NotRestored.empty())
            text += nothingDone;
        else
            text += "\n\nThese file(s) could not be given back their names:" + FailureLines(outcome.NotRestored);
        if (std::any_of(outcome.Failed.begin(), outcome.Failed.end(), IsSourceChange))
            text += "\nA running refinement must stop first.";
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
