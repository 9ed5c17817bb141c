#pragma once
// The written plan of a backup or rename, kept in the folder while the files
// change their names, so that a run cut short (the program killed, the
// machine down) is completed or undone the next time the folder is opened.
// The plan is a hidden file, locked while its run goes on; it names every
// temporary, every moved-aside name and every target, and what each moved
// file was when the plan was made.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velinor {

// What a name held at one moment: its file (device and inode) and that file's
// size and time stamps to the nanosecond. On a file system with coarse time
// stamps a rewrite of the same size within one tick goes unseen; the inode
// still tells a file that was written anew and renamed into place.
struct TFileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t Modified = 0;  // nanoseconds since the epoch
    std::int64_t Changed = 0;
    bool operator==(const TFileIdentity&) const = default;
    bool SameFile(const TFileIdentity& other) const { return Device == other.Device && Inode == other.Inode; }
};
// The file under a name (a link followed, else the link itself); none when
// there is no such name.
std::optional<TFileIdentity> IdentityAt(const std::filesystem::path& path);
std::optional<TFileIdentity> IdentityOf(int fd);
// A file that a rename of ours moved, against what it was before: a rename
// sets its change time, so only the rest is compared. What it is after the
// move is recorded, and compared whole, before it is removed or moved again.
bool IsUnchangedSinceMoved(const TFileIdentity& now, const TFileIdentity& recorded);

// One file of the plan, every name a plain name in the plan's folder. Copy is
// empty for a file that is only renamed under another spelling of its own name.
struct TPlannedCopy {
    std::string Source;
    std::string Target;
    std::string Copy;         // the new copy's temporary name
    std::string TargetAside;  // where the existing target goes; empty when there is none
    std::string SourceAside;  // where a rename's source goes; empty in a backup
    TFileIdentity SourceFile;
    std::optional<TFileIdentity> TargetFile;
};
struct TCopyPlanRecord {
    bool Rename = false;
    std::vector<TPlannedCopy> Copies;
};

// The plan's text: length-prefixed names, so that any byte reads back, the
// digest of all that, and an end mark; after it, one line for each step as
// the run takes it.
std::string PlanText(const TCopyPlanRecord& record);
std::string CopiedLine(std::size_t index, const TFileIdentity& copy);
// The file of copy index once it is in place under its target (a copy, or a
// file that only took a new spelling of its name), as it is after the move.
std::string PlacedLine(std::size_t index, const TFileIdentity& placed);
// A file that copy index moved aside (its source, else its old target) as it
// is after the move.
std::string MovedAsideLine(std::size_t index, bool source, const TFileIdentity& moved);
// The plan of a text, with the identities of the copies that were complete,
// of the files put in place and of the files moved aside; none when the text
// has no end mark, does not match its digest or names anything but a plain
// name. A plan of the previous form has no digest, and no file moved aside
// or put in place is recorded from it; nor did the writer before this one
// record a file put in place.
struct TReadPlan {
    TCopyPlanRecord Record;
    std::vector<std::optional<TFileIdentity>> Copied;       // by copy, complete under its temporary name
    std::vector<std::optional<TFileIdentity>> Placed;       // by copy, in place under its target
    std::vector<std::optional<TFileIdentity>> SourceMoved;  // by copy, after the move aside
    std::vector<std::optional<TFileIdentity>> TargetMoved;
    std::optional<std::size_t> CutWhileCopying;  // the copy whose making the run's last step began
};
std::optional<TReadPlan> ReadPlanText(const std::string& text);
// The same, with why a text is no plan.
std::optional<TReadPlan> ReadPlanText(const std::string& text, std::string& fault);

// ".velinor-plan-<pid>-<n>": hidden, and matched by no control-file or
// supplementary-file template.
bool IsPlanFileName(const std::string& name);
// Whether every temporary and moved-aside name of the plan in the file
// planFileName is one that its run gives: <name>.tmp-<pid>-<n>-<k> for the
// copy k of the file name, "-old" after it for a file moved aside, either
// followed by "-<attempt>", with the pid of planFileName and one n for the
// whole plan; and whether each file only renamed changes its letter case
// alone.
bool HasItsOwnNameForms(const TCopyPlanRecord& record, const std::string& planFileName);

// A plan on disk, created with O_EXCL, written and flushed with its folder
// before anything else happens, and locked while this object lives. A plan
// file larger than 1 MiB is no plan and is never read; one that could grow
// beyond it with the lines of its run is not written.
class TPlanFile {
public:
    TPlanFile() = default;
    TPlanFile(TPlanFile&& other) noexcept;
    TPlanFile& operator=(TPlanFile&&) = delete;
    ~TPlanFile();  // closes; a plan not removed stays for the next start
    // The plan in folder; empty Path() with the system's reason on failure.
    static TPlanFile Create(const std::filesystem::path& folder, const TCopyPlanRecord& record,
                            std::string& failure);
    const std::filesystem::path& Path() const { return path_; }
    // Appends a line and flushes it; false when it could not be written.
    bool Append(const std::string& line);
    void Remove();  // the run has ended: the plan goes

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

// Gives from the name to, which must be free: 0, or the system's error number
// (EEXIST when to is taken). Where the file system cannot rename without
// replacing, a link to the new name and the removal of the old one do it.
int MoveToFreeName(const std::filesystem::path& from, const std::filesystem::path& to);

// A temporary name beside name for the plan's n-th file, free when asked.
std::string PlanTemporaryName(const std::filesystem::path& folder, const std::string& name, unsigned plan,
                              std::size_t index, const char* role);
unsigned NextPlanNumber();

// What became of the plans found in a folder, as the user reads it.
struct TPlanFinishing {
    std::vector<std::string> Done;  // a paragraph for each plan completed or undone
    std::vector<std::string> Left;  // a paragraph for each plan not acted on, or not wholly finished
};
// Finishes every plan of folder whose lock can be taken: completed when every
// copy is in place, else undone. A plan of another running program is left
// alone; so is one in a folder that may not be written, a damaged one, one
// larger than 1 MiB, or a plan name that is no regular file, each named once
// (told holds them). A plan of no file goes without a word. A file is
// removed or renamed only while it is exactly what the plan recorded when
// the run made or moved it; any other file under the plan's names is kept
// and named.
TPlanFinishing FinishInterruptedPlans(const std::filesystem::path& folder, std::set<std::string>& told);

// Why an operation on these names must wait: another running Velinor holds a
// plan of the folder that names one of them, or another program holds a file
// under a plan's name that is no plan of the form Velinor writes; empty when
// none does. The plan ownPlan, if any, and a plan name that is no regular
// file are passed over.
std::string BusyPlanRefusal(const std::filesystem::path& folder, const std::set<std::string>& names,
                            const std::filesystem::path& ownPlan = {});

}  // namespace velinor
