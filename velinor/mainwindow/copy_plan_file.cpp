#include "velinor/mainwindow/copy_plan_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <span>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/mainwindow/folder_listing.hpp"
#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/mainwindow/sha256.hpp"

namespace velinor {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view PlanPrefix = ".velinor-plan-";
constexpr std::string_view PlanHeader = "velinor copy plan 2\n";
constexpr std::string_view PreviousPlanHeader = "velinor copy plan 1\n";  // no digest
constexpr std::string_view DigestKey = "digest ";
constexpr std::string_view EndMark = "end of plan\n";
constexpr const char* IncompletePlan = "it is incomplete or names a file outside its folder";
constexpr const char* OfAnotherNameForm =
    "the names it gives its own files are not of the form that its run gives them";

// No plan comes near this size (a few hundred bytes a file), so a larger file
// under a plan's name is no plan, and is not read: it could hold gigabytes.
constexpr std::int64_t LargestPlan = std::int64_t{1} << 20;
constexpr const char* TooLargePlan = "it is larger than 1 MB, which no plan may be";
// The most that the lines of a run add for one copy: its steps, and the
// records of the copy made, put in place and of the two files moved aside.
constexpr std::int64_t LargestStepLinesOfACopy = 1024;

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

// A number as the plan's writer prints it: no sign and no leading zero.
bool IsPrintedNumber(std::string_view text) { return IsDigits(text) && (text == "0" || text[0] != '0'); }

// Reads the plan's text piece by piece; any malformed piece stops it.
class TPlanReader {
public:
    explicit TPlanReader(std::string_view text) : whole_(text), text_(text) {}
    std::string_view Read() const { return whole_.substr(0, whole_.size() - text_.size()); }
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
    std::string_view whole_;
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

// The lines after the end mark: the copies complete, the files put in place
// and moved aside, and the steps taken. A line cut short by a kill is the
// last one, and any line that does not parse is passed over. The previous
// form records no file put in place or moved aside.
void ReadSteps(TPlanReader& reader, TReadPlan& plan, bool previousForm) {
    const std::size_t copies = plan.Record.Copies.size();
    for (auto* recorded : {&plan.Copied, &plan.Placed, &plan.SourceMoved, &plan.TargetMoved}) recorded->resize(copies);
    const struct {
        const char* Form;
        std::vector<std::optional<TFileIdentity>>* Recorded;
    } kinds[] = {{"copied %zu %n", &plan.Copied},
                 {"placed %zu %n", &plan.Placed},
                 {"aside %zu source %n", &plan.SourceMoved},
                 {"aside %zu target %n", &plan.TargetMoved}};
    while (std::optional<std::string> line = reader.Line()) {
        // Each step is written before it is taken: a copy's step as the last
        // one tells the copy that the run was making when it was cut short.
        if (line->starts_with("step ")) {
            std::size_t copy = 0;
            const bool copying = std::sscanf(line->c_str(), "step %*u copy %zu", &copy) == 1 && copy < copies;
            plan.CutWhileCopying = copying ? std::optional(copy) : std::nullopt;
            continue;
        }
        for (const auto& kind : previousForm ? std::span(kinds, 1) : std::span(kinds)) {
            std::size_t index = 0;
            int used = 0;
            if (std::sscanf(line->c_str(), kind.Form, &index, &used) != 1 || used == 0) continue;
            if (index < copies) (*kind.Recorded)[index] = ParseIdentity(line->substr(static_cast<std::size_t>(used)));
            break;
        }
    }
}

// The number n of name when it is <owner>.tmp-<pid>-<n>-<index><role>,
// perhaps followed by -<attempt>, as PlanTemporaryName gives it.
std::optional<std::string_view> PlanNumberIn(std::string_view name, const std::string& owner, std::string_view pid,
                                             std::size_t index, std::string_view role) {
    const std::string start = fmt::format("{}.tmp-{}-", owner, pid);
    if (!name.starts_with(start)) return std::nullopt;
    name.remove_prefix(start.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || !IsPrintedNumber(name.substr(0, dash))) return std::nullopt;
    const std::string_view number = name.substr(0, dash);
    const std::string own = fmt::format("-{}{}", index, role);
    if (!name.substr(dash).starts_with(own)) return std::nullopt;
    const std::string_view attempt = name.substr(dash + own.size());
    if (!attempt.empty() && (!attempt.starts_with('-') || !IsPrintedNumber(attempt.substr(1)) || attempt == "-0"))
        return std::nullopt;
    return number;
}

// The whole file, or nothing where it holds more than LargestPlan bytes: it
// may have grown since its size was looked at.
std::optional<std::string> ReadWholePlan(int fd) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(count));
        if (std::ssize(text) > LargestPlan) return std::nullopt;
    }
}

// A plan file open for reading, closed (and its lock let go) when it goes.
// Only a regular file is opened: a FIFO under a plan's name would block the
// open, and a device may act on it. The open does not block either, in case
// another file took the name in the meantime.
class TOpenPlan {
public:
    explicit TOpenPlan(const fs::path& path) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) return;
        noRegularFile_ = !S_ISREG(status.st_mode);
        if (noRegularFile_) return;
        fd_ = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            noRegularFile_ = errno == ELOOP || errno == ENXIO;
            return;
        }
        noRegularFile_ = ::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode);
        if (noRegularFile_) ::close(std::exchange(fd_, -1));
        tooLarge_ = status.st_size > LargestPlan;
    }
    ~TOpenPlan() {
        if (fd_ >= 0) ::close(fd_);
    }
    TOpenPlan(const TOpenPlan&) = delete;
    TOpenPlan& operator=(const TOpenPlan&) = delete;
    bool Opened() const { return fd_ >= 0; }
    bool NoRegularFile() const { return noRegularFile_; }
    // False while another program holds the plan.
    bool Lock() { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }
    // The plan read, or why it is none.
    std::optional<TReadPlan> Read(const fs::path& path, std::string& fault) const {
        const std::optional<std::string> text = tooLarge_ ? std::nullopt : ReadWholePlan(fd_);
        if (!text) {
            fault = TooLargePlan;
            return std::nullopt;
        }
        std::optional<TReadPlan> plan = ReadPlanText(*text, fault);
        if (plan && !HasItsOwnNameForms(plan->Record, path.filename().string())) {
            fault = OfAnotherNameForm;
            return std::nullopt;
        }
        return plan;
    }

private:
    int fd_ = -1;
    bool noRegularFile_ = false;
    bool tooLarge_ = false;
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
    text += fmt::format("{}{}\n", DigestKey, Sha256Hex(text));
    return text + std::string(EndMark);
}

std::string CopiedLine(std::size_t index, const TFileIdentity& copy) {
    return fmt::format("copied {} {}\n", index, IdentityText(copy));
}

std::string PlacedLine(std::size_t index, const TFileIdentity& placed) {
    return fmt::format("placed {} {}\n", index, IdentityText(placed));
}

std::string MovedAsideLine(std::size_t index, bool source, const TFileIdentity& moved) {
    return fmt::format("aside {} {} {}\n", index, source ? "source" : "target", IdentityText(moved));
}

std::optional<TReadPlan> ReadPlanText(const std::string& text) {
    std::string fault;
    return ReadPlanText(text, fault);
}

std::optional<TReadPlan> ReadPlanText(const std::string& text, std::string& fault) {
    TPlanReader reader(text);
    TReadPlan plan;
    fault = IncompletePlan;
    const bool previousForm = reader.Literal(PreviousPlanHeader);
    if (!previousForm && !reader.Literal(PlanHeader)) return std::nullopt;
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
    if (!previousForm) {
        const std::string digest = Sha256Hex(reader.Read());
        const std::optional<std::string> line = reader.Line();
        if (!line || !line->starts_with(DigestKey)) return std::nullopt;
        if (line->substr(DigestKey.size()) != digest) {
            fault = "its text is not the one that its digest was made of";
            return std::nullopt;
        }
    }
    if (!reader.Literal(EndMark)) return std::nullopt;
    ReadSteps(reader, plan, previousForm);
    fault.clear();
    return plan;
}

bool IsPlanFileName(const std::string& name) {
    if (!name.starts_with(PlanPrefix)) return false;
    const std::string_view rest = std::string_view(name).substr(PlanPrefix.size());
    const std::size_t dash = rest.find('-');
    return dash != std::string_view::npos && IsDigits(rest.substr(0, dash)) && IsDigits(rest.substr(dash + 1));
}

bool HasItsOwnNameForms(const TCopyPlanRecord& record, const std::string& planFileName) {
    if (!IsPlanFileName(planFileName)) return false;
    const std::string_view rest = std::string_view(planFileName).substr(PlanPrefix.size());
    const std::string_view pid = rest.substr(0, rest.find('-'));
    std::optional<std::string_view> shared;
    const auto isOwn = [&](const std::string& name, const std::string& owner, std::size_t index, std::string_view role) {
        const std::optional<std::string_view> number = PlanNumberIn(name, owner, pid, index, role);
        if (!shared) shared = number;
        return number && *number == *shared;
    };
    for (std::size_t k = 0; k < record.Copies.size(); ++k) {
        const TPlannedCopy& copy = record.Copies[k];
        if (copy.Copy.empty()) {  // only a new spelling of its name
            if (!copy.TargetAside.empty() || !copy.SourceAside.empty() || copy.Source == copy.Target ||
                !SameTextIgnoringCase(copy.Source, copy.Target))
                return false;
            continue;
        }
        if (!isOwn(copy.Copy, copy.Target, k, "") || copy.SourceAside.empty() == record.Rename ||
            (!copy.TargetAside.empty() && !isOwn(copy.TargetAside, copy.Target, k, "-old")) ||
            (!copy.SourceAside.empty() && !isOwn(copy.SourceAside, copy.Source, k, "-old")))
            return false;
    }
    return true;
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
    const std::string text = PlanText(record);
    if (static_cast<std::int64_t>(text.size()) + static_cast<std::int64_t>(record.Copies.size()) *
                                                        LargestStepLinesOfACopy > LargestPlan) {
        failure = "it would be larger than 1 MB, which no plan may be";
        return plan;
    }
    for (int attempt = 0; attempt < 100 && plan.fd_ < 0; ++attempt) {
        plan.path_ = folder / fmt::format("{}{}-{}", PlanPrefix, static_cast<long>(::getpid()), NextPlanNumber());
        plan.fd_ = ::open(plan.path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (plan.fd_ < 0 && errno != EEXIST) break;
    }
    // A finisher that opens the plan in the moment before the lock sees no
    // end mark yet and leaves it alone; the blocking lock waits for it.
    if (plan.fd_ < 0 || ::flock(plan.fd_, LOCK_EX) != 0 || !plan.Append(text)) {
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
// The plan acts only on the files that it recorded: each is removed or
// renamed only while it is exactly the file that the plan recorded under
// that name when its run made it or moved it there; any other file under
// one of the plan's names is kept, and named.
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
            if (IsAsRecorded(copy.SourceAside, plan_.SourceMoved[i]) && Exists(copy.Source) &&
                !OneFile(copy.SourceAside, copy.Source))
                taken.push_back(TakenName(copy.Source, copy.SourceAside));
            if (IsAsRecorded(copy.TargetAside, plan_.TargetMoved[i]) && Exists(copy.Target) && !IsOurCopy(i) &&
                !IsSecondNameOfOurCopy(i) && !OneFile(copy.TargetAside, copy.Target))
                taken.push_back(TakenName(copy.Target, copy.TargetAside));
        }
        return taken;
    }
    void Complete() {
        for (std::size_t i = 0; i < plan_.Record.Copies.size(); ++i) {
            const TPlannedCopy& copy = plan_.Record.Copies[i];
            if (copy.Copy.empty()) {
                if (plan_.Record.Rename && At(copy.Source) == copy.SourceFile && !Exists(copy.Target))
                    Move(copy.Source, copy.Target);
                continue;
            }
            names_.push_back(copy.Target);
            RemoveCopy(i);
            RemoveMovedAside(copy.TargetAside, plan_.TargetMoved[i], copy.TargetFile, copy.Target);
            if (!plan_.Record.Rename) continue;
            RemoveMovedAside(copy.SourceAside, plan_.SourceMoved[i], copy.SourceFile, copy.Source);
            RemoveSource(copy);
        }
    }
    void Undo() {
        for (std::size_t i = plan_.Record.Copies.size(); i-- > 0;) {
            const TPlannedCopy& copy = plan_.Record.Copies[i];
            if (copy.Copy.empty()) {
                if (IsAsRecorded(copy.Target, plan_.Placed[i]) && !Exists(copy.Source)) Move(copy.Target, copy.Source);
                continue;
            }
            PutBack(copy.SourceAside, plan_.SourceMoved[i], copy.SourceFile, copy.Source);
            // A copy cut between the link and the unlink of its move into place
            // gives that name back; its temporary name stays, and is named.
            const bool linkedInPlace = IsSecondNameOfOurCopy(i) && Exists(copy.Source);
            if (linkedInPlace || (IsOurCopy(i) && Exists(copy.Source)))
                RemoveOurs(copy.Target);
            else if (IsOurCopy(i))
                kept_.push_back(fmt::format("{}: it holds the only copy of {}, which is gone, and is kept", copy.Target,
                                            copy.Source));
            else if (HoldsOurCopy(i) && plan_.Placed[i])
                kept_.push_back(fmt::format("{}: it was written after the {} put it there, and is kept",
                                            copy.Target, Kind()));
            else if (HoldsOurCopy(i))
                kept_.push_back(fmt::format("{}: the plan does not record putting it there, and it is kept (the {} "
                                            "made it as a copy of {})",
                                            copy.Target, Kind(), copy.Source));
            if (copy.TargetFile) PutBack(copy.TargetAside, plan_.TargetMoved[i], *copy.TargetFile, copy.Target);
            RemoveCopy(i, linkedInPlace);
            // Only the names that hold their files again; a plan written by hand
            // may name files that were never there.
            if (copy.TargetFile && Holds(copy.Target, *copy.TargetFile)) names_.push_back(copy.Target);
            if (Holds(copy.Source, copy.SourceFile)) names_.push_back(copy.Source);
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
        for (std::size_t i = 0; i < plan_.Record.Copies.size(); ++i) {
            const TPlannedCopy& copy = plan_.Record.Copies[i];
            const std::string newCopy = "a new copy of " + copy.Source;
            const std::string target = HoldsOurCopy(i) ? newCopy : std::string("a file of the new name");
            for (const auto& [name, what] : {std::pair{copy.Source, std::string("a file of the old name")},
                                             std::pair{copy.Target, target},
                                             std::pair{copy.Copy, newCopy},
                                             std::pair{copy.TargetAside, "the old " + copy.Target},
                                             std::pair{copy.SourceAside, "the old " + copy.Source}})
                if (Exists(name)) present.push_back(name + ": " + what);
        }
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
    // The name holds the file that the plan recorded, changed or not.
    bool Holds(const std::string& name, const TFileIdentity& recorded) const {
        const std::optional<TFileIdentity> now = At(name);
        return now && now->SameFile(recorded);
    }
    // The name holds the file exactly as the plan recorded it, to the
    // nanosecond of its change time: a write since, even one that put the
    // size and the modification time back, makes it another's.
    bool IsAsRecorded(const std::string& name, const std::optional<TFileIdentity>& recorded) const {
        return recorded && At(name) == *recorded;
    }
    // Why the file under the name that the run moved a file aside to is
    // kept: moved is what the plan recorded of it after the move, planned
    // what it recorded before.
    std::string KeptAside(const std::string& aside, const std::optional<TFileIdentity>& moved,
                          const std::optional<TFileIdentity>& planned, const std::string& name) const {
        if (moved && Holds(aside, *moved))
            return fmt::format("{}: the old {}, which changed during the {}, is kept under this name", aside, name,
                               Kind());
        if (!moved && planned && Holds(aside, *planned))
            return fmt::format("{}: the old {} is kept under this name, as the plan does not record it after its "
                               "move",
                               aside, name);
        return fmt::format("{}: it is not the file that the {} moved there, and is kept", aside, Kind());
    }
    // The user's file back under its name; a second name of it goes.
    void PutBack(const std::string& aside, const std::optional<TFileIdentity>& moved, const TFileIdentity& planned,
                 const std::string& name) {
        if (!Exists(aside)) return;
        if (OneFile(aside, name) && Holds(aside, planned))
            RemoveOurs(aside);
        else if (IsAsRecorded(aside, moved))
            Move(aside, name);
        else
            kept_.push_back(KeptAside(aside, moved, planned, name));
    }
    // The target's name holds the file of the plan's copy.
    bool HoldsOurCopy(std::size_t index) const {
        const std::optional<TFileIdentity> target = At(plan_.Record.Copies[index].Target);
        return plan_.Copied[index] && target && target->SameFile(*plan_.Copied[index]);
    }
    // The target's name holds the plan's copy exactly as it was put in place:
    // once a program has written it there (Tarvik run on the new name), it
    // is the user's.
    bool IsOurCopy(std::size_t index) const {
        return HoldsOurCopy(index) && IsAsRecorded(plan_.Record.Copies[index].Target, plan_.Placed[index]);
    }
    // The target's name is a second name of the plan's copy, which has its
    // temporary name still: a move into place by link and unlink cut between
    // the two. Removing that name leaves the copy.
    bool IsSecondNameOfOurCopy(std::size_t index) const {
        return HoldsOurCopy(index) && OneFile(plan_.Record.Copies[index].Copy, plan_.Record.Copies[index].Target);
    }
    void Move(const std::string& from, const std::string& to) {
        if (const int error = MoveToFreeName(folder_ / from, folder_ / to))
            left_.push_back(fmt::format("{}: it could not be named {} again ({})", from, to, SystemReason(error)));
    }
    void RemoveOurs(const std::string& name) {
        if (Exists(name) && ::unlink((folder_ / name).c_str()) != 0)
            left_.push_back(fmt::format("{}: it could not be removed ({})", name, SystemReason(errno)));
    }
    // The copy under its temporary name, while it is the complete copy that
    // the plan records, or a second name of that copy in place. Any other
    // file there is kept, and the box says what it is: a copy cut short was
    // never recorded, and one whose move into place was cut between its link
    // and its unlink (linkedInPlace: the undo took that second name away)
    // is no longer as recorded, since the link changed it.
    void RemoveCopy(std::size_t index, bool linkedInPlace = false) {
        const TPlannedCopy& copy = plan_.Record.Copies[index];
        if (!Exists(copy.Copy)) return;
        if (IsAsRecorded(copy.Copy, plan_.Copied[index]) || (HoldsOurCopy(index) && OneFile(copy.Copy, copy.Target)))
            return RemoveOurs(copy.Copy);
        kept_.push_back(KeptCopy(index, linkedInPlace));
    }
    std::string KeptCopy(std::size_t index, bool linkedInPlace) const {
        const TPlannedCopy& copy = plan_.Record.Copies[index];
        if (linkedInPlace)
            return fmt::format("{}: the {} made it as a copy of {}, and was cut short as it put it in place as {}; "
                               "it is kept",
                               copy.Copy, Kind(), copy.Source, copy.Target);
        if (plan_.Copied[index])
            return fmt::format("{}: it is not the copy that the {} made, and is kept", copy.Copy, Kind());
        std::string kept = fmt::format("{}: the plan does not record making it, and it is kept", copy.Copy);
        if (plan_.CutWhileCopying == index)
            kept += fmt::format("; the {} was cut short while it copied {} to this name, so it is likely an "
                                "unfinished copy, which may be deleted",
                                Kind(), copy.Source);
        return kept;
    }
    // A file moved aside goes only while it is as it was recorded after the
    // move, its change time included; without that record it is kept.
    void RemoveMovedAside(const std::string& aside, const std::optional<TFileIdentity>& moved,
                          const std::optional<TFileIdentity>& planned, const std::string& name) {
        if (!Exists(aside)) return;
        if (IsAsRecorded(aside, moved) || OneFile(aside, name)) return RemoveOurs(aside);
        kept_.push_back(KeptAside(aside, moved, planned, name));
    }
    // A rename's source under its own name goes only while it is exactly the recorded file.
    void RemoveSource(const TPlannedCopy& copy) {
        const std::optional<TFileIdentity> now = At(copy.Source);
        if (!now) return;
        if (*now == copy.SourceFile) return RemoveOurs(copy.Source);
        kept_.push_back(fmt::format("{}: it changed during the {}, and is kept", copy.Source, Kind()));
    }

    fs::path folder_;
    const TReadPlan& plan_;
    std::vector<std::string> names_;
    std::vector<std::string> kept_;  // files that are not as the plan recorded them: kept under these names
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
    return record.Copies.front().Source;
}

void RemovePlanFile(const fs::path& path) {
    ::unlink(path.c_str());
    SyncFolder(path.parent_path());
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
    std::string text = what + (complete ? " has been completed." : " has been undone.");
    if (!finisher.Names().empty())
        text += (complete ? " These files hold the new copies:" : " These files are back as they were:") +
                Lines(finisher.Names());
    if (!finisher.Kept().empty()) text += "\nThese files were kept as they are:" + Lines(finisher.Kept());
    if (!finisher.Left().empty()) text += "\nThese files could not be put right:" + Lines(finisher.Left());
    (finisher.Left().empty() && finisher.Kept().empty() ? finishing.Done : finishing.Left).push_back(text);
    if (finisher.Left().empty()) RemovePlanFile(path);
}

}  // namespace

TPlanFinishing FinishInterruptedPlans(const fs::path& folder, std::set<std::string>& told) {
    TPlanFinishing finishing;
    const bool writable = ::access(folder.c_str(), W_OK) == 0;
    for (const fs::path& path : PlanFiles(folder)) {
        TOpenPlan file(path);
        std::string fault;
        std::optional<TReadPlan> plan;
        if (file.NoRegularFile()) {
            fault = "it is no regular file";
        } else if (!file.Lock()) {
            continue;  // another program's run, or no plan to open
        } else {
            plan = file.Read(path, fault);
        }
        if (!writable || !plan) {
            if (!told.insert(path.string()).second) continue;
            finishing.Left.push_back(
                fmt::format("The plan {} of a backup or rename that was cut short was not acted on and is left "
                            "in place: {}.",
                            path.filename().string(), !writable ? "the folder may not be written" : fault));
            continue;
        }
        // A plan of no file has nothing to finish, nor to tell.
        if (plan->Record.Copies.empty())
            RemovePlanFile(path);
        else
            FinishPlan(path, *plan, finishing);
    }
    return finishing;
}

std::string BusyPlanRefusal(const fs::path& folder, const std::set<std::string>& names, const fs::path& ownPlan) {
    for (const fs::path& path : PlanFiles(folder)) {
        if (path == ownPlan) continue;
        TOpenPlan file(path);
        if (!file.Opened() || file.Lock()) continue;
        std::string fault;
        const std::optional<TReadPlan> plan = file.Read(path, fault);
        // Whatever holds it, its names cannot be known.
        if (!plan)
            return fmt::format("Another program holds the file {} of this folder, which bears the name of a plan of "
                               "a backup or rename but is none: {}. Nothing was done; try again when it lets it go.",
                               path.filename().string(), fault);
        const auto named = [&](const TPlannedCopy& copy) {
            return names.contains(copy.Source) || names.contains(copy.Target);
        };
        if (std::none_of(plan->Record.Copies.begin(), plan->Record.Copies.end(), named)) continue;
        return fmt::format("Another Velinor is backing up or renaming files of this refinement in this folder "
                           "({}). Nothing was done; try again when it has ended.",
                           path.filename().string());
    }
    return {};
}

}  // namespace velinor
