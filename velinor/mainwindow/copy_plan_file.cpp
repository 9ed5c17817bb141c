#include "velinor/mainwindow/copy_plan_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/mainwindow/folder_listing.hpp"

namespace velinor {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view PlanPrefix = ".velinor-plan-";
constexpr std::string_view PlanHeader = "velinor copy plan 1\n";
constexpr std::string_view EndMark = "end of plan\n";

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

TFileIdentity IdentityOfStatus(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_size, Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim)};
}

// A folder's names made durable: the plan's own, and later its removal.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

std::string IdentityText(const TFileIdentity& file) {
    return fmt::format("{} {} {} {} {}", file.Device, file.Inode, file.Size, file.Modified, file.Changed);
}

std::string NameText(const std::string& name) { return fmt::format("{}:{}\n", name.size(), name); }

bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads the plan's text piece by piece; any malformed piece stops it.
class TPlanReader {
public:
    explicit TPlanReader(std::string_view text) : text_(text) {}
    bool Literal(std::string_view literal) {
        if (!text_.starts_with(literal)) return false;
        text_.remove_prefix(literal.size());
        return true;
    }
    std::optional<std::string> Line() {
        const std::size_t end = text_.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        std::string line(text_.substr(0, end));
        text_.remove_prefix(end + 1);
        return line;
    }
    std::optional<std::string> Name() {
        const std::size_t colon = text_.find(':');
        if (colon == std::string_view::npos || colon == 0 || colon > 9) return std::nullopt;
        std::size_t length = 0;
        for (const char c : text_.substr(0, colon)) {
            if (c < '0' || c > '9') return std::nullopt;
            length = length * 10 + static_cast<std::size_t>(c - '0');
        }
        if (text_.size() < colon + 1 + length + 1 || text_[colon + 1 + length] != '\n') return std::nullopt;
        std::string name(text_.substr(colon + 1, length));
        text_.remove_prefix(colon + 1 + length + 1);
        return name;
    }
    bool AtEnd() const { return text_.empty(); }

private:
    std::string_view text_;
};

std::optional<TFileIdentity> ParseIdentity(const std::string& line) {
    TFileIdentity file;
    unsigned long long device = 0, inode = 0;
    long long size = 0, modified = 0, changed = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "%llu %llu %lld %lld %lld%n", &device, &inode, &size, &modified, &changed,
                    &used) != 5 ||
        static_cast<std::size_t>(used) != line.size())
        return std::nullopt;
    file = {device, inode, size, modified, changed};
    return file;
}

// A name the plan may act on: one file of its own folder.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool IsValidCopy(const TPlannedCopy& copy) {
    const bool asideValid = (copy.TargetAside.empty() || IsPlainName(copy.TargetAside)) &&
                            (copy.SourceAside.empty() || IsPlainName(copy.SourceAside));
    return IsPlainName(copy.Source) && IsPlainName(copy.Target) && (copy.Copy.empty() || IsPlainName(copy.Copy)) &&
           asideValid && copy.TargetAside.empty() == !copy.TargetFile;
}

std::optional<TPlannedCopy> ReadCopy(TPlanReader& reader) {
    TPlannedCopy copy;
    for (std::string* name : {&copy.Source, &copy.Target, &copy.Copy, &copy.TargetAside, &copy.SourceAside}) {
        std::optional<std::string> read = reader.Name();
        if (!read) return std::nullopt;
        *name = std::move(*read);
    }
    const std::optional<std::string> source = reader.Line();
    const std::optional<std::string> target = reader.Line();
    if (!source || !target) return std::nullopt;
    const std::optional<TFileIdentity> sourceFile = ParseIdentity(*source);
    if (!sourceFile) return std::nullopt;
    copy.SourceFile = *sourceFile;
    if (*target != "-") {
        copy.TargetFile = ParseIdentity(*target);
        if (!copy.TargetFile) return std::nullopt;
    }
    return IsValidCopy(copy) ? std::optional(copy) : std::nullopt;
}

// The lines after the end mark: the copies complete, then the steps taken. A
// line cut short by a kill is the last one and is passed over.
void ReadSteps(TPlanReader& reader, TReadPlan& plan) {
    while (std::optional<std::string> line = reader.Line()) {
        std::size_t index = 0;
        int used = 0;
        if (std::sscanf(line->c_str(), "copied %zu %n", &index, &used) != 1 || used == 0) continue;
        if (index < plan.Copied.size())
            plan.Copied[index] = ParseIdentity(line->substr(static_cast<std::size_t>(used)));
    }
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

// A plan file open for reading, closed (and its lock let go) when it goes.
class TOpenPlan {
public:
    explicit TOpenPlan(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) {}
    ~TOpenPlan() {
        if (fd_ >= 0) ::close(fd_);
    }
    TOpenPlan(const TOpenPlan&) = delete;
    TOpenPlan& operator=(const TOpenPlan&) = delete;
    bool Opened() const { return fd_ >= 0; }
    // False while another program holds the plan.
    bool Lock() { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }
    std::string Text() const { return ReadAll(fd_); }

private:
    int fd_;
};

std::vector<fs::path> PlanFiles(const fs::path& folder) {
    std::vector<fs::path> plans;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (IsPlanFileName(it->path().filename().string())) plans.push_back(it->path());
    std::sort(plans.begin(), plans.end());
    return plans;
}

}  // namespace

std::optional<TFileIdentity> IdentityAt(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 && ::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return IdentityOfStatus(status);
}

bool IsUnchangedSinceMoved(const TFileIdentity& now, const TFileIdentity& recorded) {
    return now.SameFile(recorded) && now.Size == recorded.Size && now.Modified == recorded.Modified;
}

std::optional<TFileIdentity> IdentityOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::nullopt;
    return IdentityOfStatus(status);
}

std::string PlanText(const TCopyPlanRecord& record) {
    std::string text(PlanHeader);
    text += record.Rename ? "rename\n" : "backup\n";
    text += fmt::format("{}\n", record.Copies.size());
    for (const TPlannedCopy& copy : record.Copies) {
        for (const std::string* name : {&copy.Source, &copy.Target, &copy.Copy, &copy.TargetAside, &copy.SourceAside})
            text += NameText(*name);
        text += IdentityText(copy.SourceFile) + "\n";
        text += (copy.TargetFile ? IdentityText(*copy.TargetFile) : "-") + "\n";
    }
    return text + std::string(EndMark);
}

std::string CopiedLine(std::size_t index, const TFileIdentity& copy) {
    return fmt::format("copied {} {}\n", index, IdentityText(copy));
}

std::optional<TReadPlan> ReadPlanText(const std::string& text) {
    TPlanReader reader(text);
    TReadPlan plan;
    if (!reader.Literal(PlanHeader)) return std::nullopt;
    const std::optional<std::string> kind = reader.Line();
    const std::optional<std::string> count = reader.Line();
    if (!kind || (*kind != "rename" && *kind != "backup") || !count || count->size() > 6 || !IsDigits(*count))
        return std::nullopt;
    plan.Record.Rename = *kind == "rename";
    for (std::size_t i = 0, n = std::stoul(*count); i < n; ++i) {
        std::optional<TPlannedCopy> copy = ReadCopy(reader);
        if (!copy) return std::nullopt;
        plan.Record.Copies.push_back(std::move(*copy));
    }
    if (!reader.Literal(EndMark)) return std::nullopt;
    plan.Copied.resize(plan.Record.Copies.size());
    ReadSteps(reader, plan);
    return plan;
}

bool IsPlanFileName(const std::string& name) {
    if (!name.starts_with(PlanPrefix)) return false;
    const std::string_view rest = std::string_view(name).substr(PlanPrefix.size());
    const std::size_t dash = rest.find('-');
    return dash != std::string_view::npos && IsDigits(rest.substr(0, dash)) && IsDigits(rest.substr(dash + 1));
}

unsigned NextPlanNumber() {
    static std::atomic<unsigned> counter{0};
    return counter++;
}

std::string PlanTemporaryName(const fs::path& folder, const std::string& name, unsigned plan, std::size_t index,
                              const char* role) {
    for (unsigned attempt = 0;; ++attempt) {
        std::string candidate =
            fmt::format("{}.tmp-{}-{}-{}{}", name, static_cast<long>(::getpid()), plan, index, role);
        if (attempt > 0) candidate += fmt::format("-{}", attempt);
        std::error_code error;
        if (!fs::exists(fs::symlink_status(folder / candidate, error))) return candidate;
    }
}

int MoveToFreeName(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    return ::unlink(from.c_str()) == 0 ? 0 : errno;
}

TPlanFile::TPlanFile(TPlanFile&& other) noexcept
    : path_(std::exchange(other.path_, {})), fd_(std::exchange(other.fd_, -1)) {}

TPlanFile::~TPlanFile() {
    if (fd_ >= 0) ::close(fd_);
}

TPlanFile TPlanFile::Create(const fs::path& folder, const TCopyPlanRecord& record, std::string& failure) {
    TPlanFile plan;
    for (int attempt = 0; attempt < 100 && plan.fd_ < 0; ++attempt) {
        plan.path_ = folder / fmt::format("{}{}-{}", PlanPrefix, static_cast<long>(::getpid()), NextPlanNumber());
        plan.fd_ = ::open(plan.path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (plan.fd_ < 0 && errno != EEXIST) break;
    }
    // A finisher that opens the plan in the moment before the lock sees no
    // end mark yet and leaves it alone; the blocking lock waits for it.
    if (plan.fd_ < 0 || ::flock(plan.fd_, LOCK_EX) != 0 || !plan.Append(PlanText(record))) {
        failure = SystemReason(errno);
        if (plan.fd_ >= 0) plan.Remove();
        plan.path_.clear();
        return plan;
    }
    SyncFolder(folder);
    return plan;
}

bool TPlanFile::Append(const std::string& line) {
    std::string_view bytes = line;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::fsync(fd_) == 0 || errno == EINVAL;
}

void TPlanFile::Remove() {
    if (path_.empty()) return;
    ::unlink(path_.c_str());
    SyncFolder(path_.parent_path());
    ::close(std::exchange(fd_, -1));
    path_.clear();
}

namespace {

// The changes that finish one plan, worked out from the files themselves.
class TPlanFinisher {
public:
    TPlanFinisher(const fs::path& folder, const TReadPlan& plan) : folder_(folder), plan_(plan) {}

    // Completed when every copy is in place under its target, else undone.
    bool CopiesInPlace() const {
        for (std::size_t i = 0; i < plan_.Record.Copies.size(); ++i)
            if (!plan_.Record.Copies[i].Copy.empty() && !HoldsOurCopy(i)) return false;
        return true;
    }
    // The names that a file must be given back to and that another file
    // holds; an undo waits until they are free.
    std::vector<std::string> TakenNames() const {
        std::vector<std::string> taken;
        for (std::size_t i = 0; i < plan_.Record.Copies.size(); ++i) {
            const TPlannedCopy& copy = plan_.Record.Copies[i];
            if (Exists(copy.SourceAside) && Exists(copy.Source) && !OneFile(copy.SourceAside, copy.Source))
                taken.push_back(TakenName(copy.Source, copy.SourceAside));
            if (Exists(copy.TargetAside) && Exists(copy.Target) && !IsOurCopy(i) &&
                !OneFile(copy.TargetAside, copy.Target))
                taken.push_back(TakenName(copy.Target, copy.TargetAside));
        }
        return taken;
    }
    void Complete() {
        for (const TPlannedCopy& copy : plan_.Record.Copies) {
            if (copy.Copy.empty()) {
                if (plan_.Record.Rename && Exists(copy.Source) && !Exists(copy.Target)) Move(copy.Source, copy.Target);
                continue;
            }
            names_.push_back(copy.Target);
            RemoveOurs(copy.Copy);
            RemoveIfUnchanged(copy.TargetAside, copy.TargetFile, copy.Target);
            if (!plan_.Record.Rename) continue;
            RemoveIfUnchanged(copy.SourceAside, copy.SourceFile, copy.Source);
            RemoveIfUnchanged(copy.Source, copy.SourceFile, copy.Source);
        }
    }
    void Undo() {
        for (std::size_t i = plan_.Record.Copies.size(); i-- > 0;) {
            const TPlannedCopy& copy = plan_.Record.Copies[i];
            if (copy.Copy.empty()) {
                const std::optional<TFileIdentity> target = At(copy.Target);
                if (target && target->SameFile(copy.SourceFile) && !Exists(copy.Source)) Move(copy.Target, copy.Source);
                continue;
            }
            PutBack(copy.SourceAside, copy.Source);
            if (IsOurCopy(i))
                RemoveOurs(copy.Target);
            else if (HoldsOurCopy(i))
                kept_.push_back(fmt::format("{}: it was written after the {} put it there, and is kept",
                                            copy.Target, Kind()));
            PutBack(copy.TargetAside, copy.Target);
            RemoveOurs(copy.Copy);
            if (copy.TargetFile) names_.push_back(copy.Target);
            names_.push_back(copy.Source);
        }
        std::reverse(names_.begin(), names_.end());
    }
    const std::vector<std::string>& Names() const { return names_; }
    const std::vector<std::string>& Kept() const { return kept_; }
    const std::vector<std::string>& Left() const { return left_; }
    std::string Kind() const { return plan_.Record.Rename ? "rename" : "backup"; }
    // The names that the plan's files have now, with what each holds.
    std::vector<std::string> PresentNames() const {
        std::vector<std::string> present;
        for (const TPlannedCopy& copy : plan_.Record.Copies)
            for (const auto& [name, what] : {std::pair{copy.Source, std::string("a file of the old name")},
                                             std::pair{copy.Target, std::string("a file of the new name")},
                                             std::pair{copy.Copy, "a new copy of " + copy.Source},
                                             std::pair{copy.TargetAside, "the old " + copy.Target},
                                             std::pair{copy.SourceAside, "the old " + copy.Source}})
                if (Exists(name)) present.push_back(name + ": " + what);
        return present;
    }

private:
    std::optional<TFileIdentity> At(const std::string& name) const {
        return name.empty() ? std::nullopt : IdentityAt(folder_ / name);
    }
    bool Exists(const std::string& name) const { return At(name).has_value(); }
    std::string TakenName(const std::string& name, const std::string& aside) const {
        return fmt::format("{} (its file before the {} is now named {})", name, Kind(), aside);
    }
    // Two names of one file: a move by link and unlink that was cut between the two.
    bool OneFile(const std::string& a, const std::string& b) const {
        const std::optional<TFileIdentity> first = At(a), second = At(b);
        return first && second && first->SameFile(*second);
    }
    void PutBack(const std::string& aside, const std::string& name) {
        if (OneFile(aside, name))
            RemoveOurs(aside);
        else if (Exists(aside))
            Move(aside, name);
    }
    // The target's name holds the file of the plan's copy.
    bool HoldsOurCopy(std::size_t index) const {
        const std::optional<TFileIdentity> target = At(plan_.Record.Copies[index].Target);
        return plan_.Copied[index] && target && target->SameFile(*plan_.Copied[index]);
    }
    // The target's name holds the plan's copy as it was made: once a program
    // has written it in place (Tarvik run on the new name), it is the user's.
    bool IsOurCopy(std::size_t index) const {
        const std::optional<TFileIdentity> target = At(plan_.Record.Copies[index].Target);
        return HoldsOurCopy(index) && IsUnchangedSinceMoved(*target, *plan_.Copied[index]);
    }
    void Move(const std::string& from, const std::string& to) {
        if (const int error = MoveToFreeName(folder_ / from, folder_ / to))
            left_.push_back(fmt::format("{}: it could not be named {} again ({})", from, to, SystemReason(error)));
    }
    // A name of the plan's own, or the plan's copy under the target's name.
    void RemoveOurs(const std::string& name) {
        if (Exists(name) && ::unlink((folder_ / name).c_str()) != 0)
            left_.push_back(fmt::format("{}: it could not be removed ({})", name, SystemReason(errno)));
    }
    // A user's file is removed only while it is the file the plan recorded.
    void RemoveIfUnchanged(const std::string& name, const std::optional<TFileIdentity>& recorded,
                           const std::string& ownName) {
        const std::optional<TFileIdentity> now = At(name);
        if (!now) return;
        if (recorded && (name == ownName ? *now == *recorded : IsUnchangedSinceMoved(*now, *recorded)))
            return RemoveOurs(name);
        kept_.push_back(name == ownName ? fmt::format("{}: it changed during the {}, and is kept", name, Kind())
                                        : fmt::format("{}: the old {}, which changed during the {}, is kept under "
                                                      "this name", name, ownName, Kind()));
    }

    fs::path folder_;
    const TReadPlan& plan_;
    std::vector<std::string> names_;
    std::vector<std::string> kept_;  // files of the user's that changed: theirs now, under these names
    std::vector<std::string> left_;  // changes that failed: the plan stays, to be tried again
};

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n" + line;
    return text;
}

std::string ControlFileOf(const TCopyPlanRecord& record) {
    for (const TPlannedCopy& copy : record.Copies)
        if (IsControlFileName(copy.Source)) return copy.Source + " to " + copy.Target;
    return record.Copies.empty() ? std::string("no file") : record.Copies.front().Source;
}

void FinishPlan(const fs::path& path, const TReadPlan& plan, TPlanFinishing& finishing) {
    TPlanFinisher finisher(path.parent_path(), plan);
    const std::string what = fmt::format("The {} of {} that was cut short ({})", finisher.Kind(),
                                         ControlFileOf(plan.Record), path.filename().string());
    const bool complete = finisher.CopiesInPlace();
    if (!complete) {
        if (const std::vector<std::string> taken = finisher.TakenNames(); !taken.empty()) {
            finishing.Left.push_back(what + " cannot be undone, as other files have taken these names:" +
                                     Lines(taken) + "\nEvery file is left where it is:" +
                                     Lines(finisher.PresentNames()));
            return;
        }
    }
    if (complete)
        finisher.Complete();
    else
        finisher.Undo();
    std::string text = complete ? what + " has been completed. These files hold the new copies:"
                                : what + " has been undone. These files are back as they were:";
    text += Lines(finisher.Names());
    if (!finisher.Kept().empty()) text += "\nThese files were kept as they are:" + Lines(finisher.Kept());
    if (!finisher.Left().empty()) text += "\nThese files could not be put right:" + Lines(finisher.Left());
    (finisher.Left().empty() && finisher.Kept().empty() ? finishing.Done : finishing.Left).push_back(text);
    if (finisher.Left().empty()) {
        ::unlink(path.c_str());
        SyncFolder(path.parent_path());
    }
}

}  // namespace

TPlanFinishing FinishInterruptedPlans(const fs::path& folder, std::set<std::string>& told) {
    TPlanFinishing finishing;
    const bool writable = ::access(folder.c_str(), W_OK) == 0;
    for (const fs::path& path : PlanFiles(folder)) {
        TOpenPlan file(path);
        if (!file.Lock()) continue;  // another program's run, or no plan to open
        const std::optional<TReadPlan> plan = ReadPlanText(file.Text());
        if (!writable || !plan) {
            if (!told.insert(path.string()).second) continue;
            finishing.Left.push_back(
                fmt::format("The plan {} of a backup or rename that was cut short was not acted on and is left "
                            "in place: {}.",
                            path.filename().string(),
                            !writable ? "the folder may not be written"
                                      : "it is incomplete or names a file outside its folder"));
            continue;
        }
        FinishPlan(path, *plan, finishing);
    }
    return finishing;
}

std::string BusyPlanRefusal(const fs::path& folder, const std::set<std::string>& names, const fs::path& ownPlan) {
    for (const fs::path& path : PlanFiles(folder)) {
        if (path == ownPlan) continue;
        TOpenPlan file(path);
        if (!file.Opened() || file.Lock()) continue;
        const std::optional<TReadPlan> plan = ReadPlanText(file.Text());
        const auto named = [&](const TPlannedCopy& copy) {
            return names.contains(copy.Source) || names.contains(copy.Target);
        };
        if (plan && std::none_of(plan->Record.Copies.begin(), plan->Record.Copies.end(), named)) continue;
        return fmt::format("Another Velinor is backing up or renaming files of this refinement in this folder "
                           "({}). Nothing was done; try again when it has ended.",
                           path.filename().string());
    }
    return {};
}

}  // namespace velinor
