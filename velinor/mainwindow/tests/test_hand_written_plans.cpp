// Plans written by hand, or damaged, in a folder of other files: the next
// start acts only on the files that a plan's own run would have made or
// moved, whether the plan carries a digest of its text or is of the form
// before it, which has none. A plan name that is no regular file, or a file
// under it too large for any plan, is passed over.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "copy_scenarios.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/copy_plan_file.hpp"
#include "velinor/mainwindow/sha256.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::FolderBytes;
using testing::InChild;
using testing::PreviousPlanForm;
using testing::TTemporaryFolder;
using testing::WriteText;

// The plan of a program whose process number was 4242; the names of its run
// share the number 3 (the writer draws it apart from the plan's 7).
const std::string PlanName = ".velinor-plan-4242-7";

std::string Joined(const TPlanFinishing& finishing) {
    std::string text;
    for (const auto* part : {&finishing.Done, &finishing.Left})
        for (const std::string& paragraph : *part) text += paragraph + "\n";
    return text;
}

// One hand-made plan: the folder's files (each holding its own text) and the
// plan's text from their identities.
struct THandMadePlan {
    const char* Name;
    std::map<std::string, std::string> Files;
    std::function<std::string(const fs::path& folder)> Text;
    const char* Told;  // what the user reads of it
};

TFileIdentity Identity(const fs::path& folder, const std::string& name) { return IdentityAt(folder / name).value(); }

TPlannedCopy Planned(std::string source, std::string target, std::string copy, std::string targetAside,
                     std::string sourceAside, TFileIdentity sourceFile,
                     std::optional<TFileIdentity> targetFile = std::nullopt) {
    return {std::move(source), std::move(target),     std::move(copy), std::move(targetAside),
            std::move(sourceAside), sourceFile, targetFile};
}

constexpr const char* OfAnotherForm = "the names it gives its own files are not of the form that its run gives them";

const std::vector<THandMadePlan>& HandMadePlans() {
    static const std::vector<THandMadePlan> plans{
        {"a copy named as another refinement's control file",
         {{"abc.pcr", "abc.pcr"}, {"other.pcr", "other.pcr of another refinement"}},
         [](const fs::path& folder) {
             return PlanText({false, {Planned("abc.pcr", "xyz.pcr", "other.pcr", "", "",
                                              Identity(folder, "abc.pcr"))}});
         },
         OfAnotherForm},
        {"a new spelling onto another name, of the very file recorded",
         {{"other.pcr", "other.pcr of another refinement"}},
         [](const fs::path& folder) {
             return PlanText({true, {Planned("other.pcr", "zzz.pcr", "", "", "", Identity(folder, "other.pcr"))}});
         },
         OfAnotherForm},
        {"a new spelling of a file other than the one recorded",
         {{"abc.pcr", "abc.pcr"}, {"other.pcr", "other.pcr of another refinement"}},
         [](const fs::path& folder) {
             return PlanText({true, {Planned("other.pcr", "OTHER.pcr", "", "", "", Identity(folder, "abc.pcr"))}});
         },
         "has been completed"},
        {"a source moved aside to a name of another form, the very file recorded",
         {{"other.prf", "other.prf of another refinement"}},
         [](const fs::path& folder) {
             return PlanText({true, {Planned("abc.prf", "xyz.prf", "xyz.prf.tmp-4242-3-0", "", "other.prf",
                                              Identity(folder, "other.prf"))}});
         },
         OfAnotherForm},
        {"a file under the source's aside name that the plan did not move there",
         {{"abc.prf.tmp-4242-3-0-old", "someone's file"}, {"other.prf", "other.prf of another refinement"}},
         [](const fs::path& folder) {
             return PlanText({true, {Planned("abc.prf", "xyz.prf", "xyz.prf.tmp-4242-3-0", "",
                                              "abc.prf.tmp-4242-3-0-old", Identity(folder, "other.prf"))}});
         },
         // Nothing is named as put back: abc.prf was never there.
         "has been undone.\nThese files were kept as they are:\nabc.prf.tmp-4242-3-0-old: it is not the file that "
         "the rename moved there, and is kept"},
        {"a file under the copy's name that is not the copy recorded",
         {{"abc.pcr", "abc.pcr"}, {"xyz.pcr.tmp-4242-3-0", "someone's file"}},
         [](const fs::path& folder) {
             return PlanText({false, {Planned("abc.pcr", "xyz.pcr", "xyz.pcr.tmp-4242-3-0", "", "",
                                              Identity(folder, "abc.pcr"))}}) +
                    CopiedLine(0, Identity(folder, "abc.pcr"));
         },
         "xyz.pcr.tmp-4242-3-0: it is not the copy that the backup made, and is kept"},
        {"an old target moved aside and written since, with its size and time put back",
         {{"abc.pcr", "abc.pcr"}, {"xyz.pcr", "abc.pcr"}, {"xyz.pcr.tmp-4242-3-0-old", "the old xyz.pcr"}},
         [](const fs::path& folder) {
             const TFileIdentity aside = Identity(folder, "xyz.pcr.tmp-4242-3-0-old");
             TFileIdentity before = aside;
             before.Changed -= 1;  // its change time when it was moved aside
             return PlanText({false, {Planned("abc.pcr", "xyz.pcr", "xyz.pcr.tmp-4242-3-0",
                                              "xyz.pcr.tmp-4242-3-0-old", "", Identity(folder, "abc.pcr"),
                                              aside)}}) +
                    CopiedLine(0, Identity(folder, "xyz.pcr")) + MovedAsideLine(0, false, before);
         },
         "xyz.pcr.tmp-4242-3-0-old: the old xyz.pcr"},
    };
    return plans;
}

// Each hand-made plan leaves every file of the folder as it was, with a digest
// that matches its text or in the previous form, and the user reads why.
TEST(HandWrittenPlan, APlanActsOnlyOnFilesOfItsOwnMaking) {
    for (const THandMadePlan& plan : HandMadePlans())
        for (const bool previousForm : {false, true}) {
            SCOPED_TRACE(std::string(plan.Name) + (previousForm ? ", previous form" : ", with its digest"));
            TTemporaryFolder folder;
            for (const auto& [name, text] : plan.Files) WriteText(folder.Path() / name, text);
            const std::string text = plan.Text(folder.Path());
            WriteText(folder.Path() / PlanName, previousForm ? PreviousPlanForm(text) : text);
            std::set<std::string> told;
            const TPlanFinishing finishing = FinishInterruptedPlans(folder.Path(), told);
            std::map<std::string, std::string> now = FolderBytes(folder.Path());
            now.erase(PlanName);
            EXPECT_EQ(now, plan.Files);
            EXPECT_NE(Joined(finishing).find(plan.Told), std::string::npos) << Joined(finishing);
        }
}

// What the system says of a file, as a plan's line gives it: device, inode,
// size, and the modification and change times in nanoseconds.
std::string StatText(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    const auto nanoseconds = [](const timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    return fmt::format("{} {} {} {} {}", status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim),
                       nanoseconds(status.st_ctim));
}

// Rewrites a file through its own inode with text of the same length and puts
// its modification time back, as a program may; only the change time tells.
void RewriteKeepingSizeAndTime(const fs::path& path, const std::string& text) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_EQ(static_cast<std::size_t>(before.st_size), text.size());
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    struct stat after {};
    // The change time follows a clock of coarse ticks: written again until a tick has passed.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
        const timespec times[2]{{0, UTIME_OMIT}, before.st_mtim};
        ASSERT_EQ(::futimens(fd, times), 0);
        ASSERT_EQ(::fstat(fd, &after), 0);
        if (after.st_ctim.tv_sec != before.st_ctim.tv_sec || after.st_ctim.tv_nsec != before.st_ctim.tv_nsec) break;
        const timespec pause{0, 2000000};
        ::nanosleep(&pause, nullptr);
    }
    ::close(fd);
    EXPECT_NE(after.st_ctim.tv_nsec + after.st_ctim.tv_sec * 1000000000LL,
              before.st_ctim.tv_nsec + before.st_ctim.tv_sec * 1000000000LL);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// One file of a plan written by hand: its five names, and the identity
// lines of the source and of the old target ("-" for none).
struct TWrittenCopy {
    std::string Source, Target, Copy, TargetAside, SourceAside;
    std::string SourceFile, TargetFile = "-";
};

// A plan's text as a hand writes it, byte by byte, in form 1 (no digest) or
// form 2 (the SHA-256 of the text from its first byte to the digest line,
// computed here), followed by the end mark and the lines after it.
std::string WrittenPlan(int form, bool rename, const std::vector<TWrittenCopy>& copies, const std::string& lines = "") {
    std::string text = fmt::format("velinor copy plan {}\n{}\n{}\n", form, rename ? "rename" : "backup", copies.size());
    for (const TWrittenCopy& copy : copies) {
        for (const std::string* name : {&copy.Source, &copy.Target, &copy.Copy, &copy.TargetAside, &copy.SourceAside})
            text += fmt::format("{}:{}\n", name->size(), *name);
        text += copy.SourceFile + "\n" + copy.TargetFile + "\n";
    }
    if (form == 2) text += "digest " + Sha256Hex(text) + "\n";
    return text + "end of plan\n" + lines;
}

// A folder of a user's files and a plan written by hand in the form given,
// from the files as they are, which it may change afterwards.
struct TWrittenPlanCase {
    const char* Name;
    std::map<std::string, std::string> Files;
    std::function<std::string(const fs::path& folder, int form)> Text;
    std::string Told[2];  // what the user reads of the file kept, of a plan of form 1 and of form 2
};

const std::string LongTarget = std::string(238, 'n') + ".pcr";  // with ".tmp-4242-0-0", 255 bytes

const std::vector<TWrittenPlanCase>& WrittenPlanCases() {
    static const std::vector<TWrittenPlanCase> cases{
        {"a user's file under a copy's name, without a line that records the copy",
         {{"old.pcr", "old.pcr"}, {"new.pcr.tmp-4242-0-0", "a user's new.pcr.tmp-4242-0-0"}},
         [](const fs::path& folder, int form) {
             return WrittenPlan(form, false, {{"old.pcr", "new.pcr", "new.pcr.tmp-4242-0-0", "", "",
                                               StatText(folder / "old.pcr")}});
         },
         {"new.pcr.tmp-4242-0-0: the plan does not record making it, and it is kept",
          "new.pcr.tmp-4242-0-0: the plan does not record making it, and it is kept"}},
        {"the same with a line break in the names",
         {{"old\nline.pcr", "old.pcr"}, {"new\nline.pcr.tmp-4242-0-0", "a user's file"}},
         [](const fs::path& folder, int form) {
             return WrittenPlan(form, false, {{"old\nline.pcr", "new\nline.pcr", "new\nline.pcr.tmp-4242-0-0", "", "",
                                               StatText(folder / "old\nline.pcr")}});
         },
         {"new\nline.pcr.tmp-4242-0-0: the plan does not record making it, and it is kept",
          "new\nline.pcr.tmp-4242-0-0: the plan does not record making it, and it is kept"}},
        {"the same with a name of 255 bytes",
         {{"old.pcr", "old.pcr"}, {LongTarget + ".tmp-4242-0-0", "a user's file"}},
         [](const fs::path& folder, int form) {
             return WrittenPlan(form, false, {{"old.pcr", LongTarget, LongTarget + ".tmp-4242-0-0", "", "",
                                               StatText(folder / "old.pcr")}});
         },
         {LongTarget + ".tmp-4242-0-0: the plan does not record making it, and it is kept",
          LongTarget + ".tmp-4242-0-0: the plan does not record making it, and it is kept"}},
        {"a user's file under a rename's aside name, the very file of the plan, without a line of its move",
         {{"old.pcr.tmp-4242-0-0-old", "a user's file"}},
         [](const fs::path& folder, int form) {
             const fs::path aside = folder / "old.pcr.tmp-4242-0-0-old";
             return WrittenPlan(form, true, {{"old.pcr", "new.pcr", "new.pcr.tmp-4242-0-0", "",
                                              "old.pcr.tmp-4242-0-0-old", StatText(aside)}});
         },
         {"old.pcr.tmp-4242-0-0-old: the old old.pcr is kept under this name, as the plan does not record it after "
          "its move",
          "old.pcr.tmp-4242-0-0-old: the old old.pcr is kept under this name, as the plan does not record it after "
          "its move"}},
        {"a file under a copy's name that its line no longer matches",
         {{"old.pcr", "old.pcr"}, {"new.pcr.tmp-4242-0-0", "old.pcr"}},
         [](const fs::path& folder, int form) {
             const std::string copied = "copied 0 " + StatText(folder / "new.pcr.tmp-4242-0-0") + "\n";
             WriteText(folder / "new.pcr.tmp-4242-0-0", "old.pcr and more, written since");
             return WrittenPlan(form, false, {{"old.pcr", "new.pcr", "new.pcr.tmp-4242-0-0", "", "",
                                               StatText(folder / "old.pcr")}},
                                copied);
         },
         {"new.pcr.tmp-4242-0-0: it is not the copy that the backup made, and is kept",
          "new.pcr.tmp-4242-0-0: it is not the copy that the backup made, and is kept"}},
        {"an old target aside that its line no longer matches: written since, its size and time put back",
         {{"old.pcr", "old.pcr"}, {"new.pcr.tmp-4242-0-0-old", "the old new.pcr"}},
         [](const fs::path& folder, int form) {
             const fs::path aside = folder / "new.pcr.tmp-4242-0-0-old";
             const std::string identity = StatText(aside);
             RewriteKeepingSizeAndTime(aside, "THE OLD NEW.PCR");
             return WrittenPlan(form, false, {{"old.pcr", "new.pcr", "new.pcr.tmp-4242-0-0",
                                               "new.pcr.tmp-4242-0-0-old", "", StatText(folder / "old.pcr"), identity}},
                                "aside 0 target " + identity + "\n");
         },
         {"new.pcr.tmp-4242-0-0-old: the old new.pcr is kept under this name, as the plan does not record it after "
          "its move",
          "new.pcr.tmp-4242-0-0-old: the old new.pcr, which changed during the backup, is kept under this name"}},
        {"a copy in place, rewritten since with its size and time put back, while another copy is not made",
         {{"a.pcr", "a.pcr"}, {"a.sum", "a.sum"}, {"x.pcr", "a.pcr"}},
         [](const fs::path& folder, int form) {
             const std::string identity = StatText(folder / "x.pcr");
             RewriteKeepingSizeAndTime(folder / "x.pcr", "A.PCR");
             return WrittenPlan(form, false,
                                {{"a.pcr", "x.pcr", "x.pcr.tmp-4242-0-0", "", "", StatText(folder / "a.pcr")},
                                 {"a.sum", "x.sum", "x.sum.tmp-4242-0-1", "", "", StatText(folder / "a.sum")}},
                                "copied 0 " + identity + "\nplaced 0 " + identity + "\n");
         },
         {"x.pcr: the plan does not record putting it there, and it is kept",
          "x.pcr: it was written after the backup put it there, and is kept"}},
    };
    return cases;
}

// A plan written by hand in either form, with a valid digest, finishes
// without removing or renaming any file that it does not record exactly as
// its run made or moved it, and names each file kept.
TEST(HandWrittenPlan, NoFileIsRemovedOrRenamedThatThePlanDoesNotRecordAsItIs) {
    for (const TWrittenPlanCase& c : WrittenPlanCases())
        for (const int form : {1, 2}) {
            SCOPED_TRACE(fmt::format("{}, form {}", c.Name, form));
            TTemporaryFolder folder;
            for (const auto& [name, text] : c.Files) WriteText(folder.Path() / name, text);
            WriteText(folder.Path() / PlanName, c.Text(folder.Path(), form));
            std::map<std::string, std::string> before = FolderBytes(folder.Path());
            std::set<std::string> told;
            const TPlanFinishing finishing = FinishInterruptedPlans(folder.Path(), told);
            std::map<std::string, std::string> now = FolderBytes(folder.Path());
            before.erase(PlanName);
            now.erase(PlanName);
            EXPECT_EQ(now, before);
            EXPECT_TRUE(finishing.Done.empty());
            EXPECT_NE(Joined(finishing).find(c.Told[form - 1]), std::string::npos) << Joined(finishing);
        }
}

// A file under a copy's name that the plan does not record is called likely
// an unfinished copy, which may be deleted, only where the plan's last step
// is the making of that copy; it is kept all the same.
TEST(HandWrittenPlan, OnlyAFileThatTheRunWasCopyingWhenCutIsCalledAnUnfinishedCopy) {
    const std::string kept = "new.pcr.tmp-4242-0-0: the plan does not record making it, and it is kept";
    const struct {
        const char* Steps;
        std::string Told;
    } cases[] = {
        {"", kept + "\n"},
        {"step 0 copy 0\n", kept + "; the backup was cut short while it copied old.pcr to this name, so it is likely "
                                   "an unfinished copy, which may be deleted\n"},
        {"step 0 copy 0\nstep 1 move 0\n", kept + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Steps);
        TTemporaryFolder folder;
        WriteText(folder.Path() / "old.pcr", "old.pcr");
        WriteText(folder.Path() / "new.pcr.tmp-4242-0-0", "old");
        WriteText(folder.Path() / PlanName,
                  WrittenPlan(2, false, {{"old.pcr", "new.pcr", "new.pcr.tmp-4242-0-0", "", "",
                                          StatText(folder.Path() / "old.pcr")}},
                              c.Steps));
        std::set<std::string> told;
        const std::string text = Joined(FinishInterruptedPlans(folder.Path(), told));
        EXPECT_TRUE(text.ends_with("\nThese files were kept as they are:\n" + c.Told)) << text;
        EXPECT_EQ(testing::ReadText(folder.Path() / "new.pcr.tmp-4242-0-0"), "old");
    }
}

// A plan of no file, in either form, has nothing to finish: it goes, and
// nothing is told.
TEST(HandWrittenPlan, APlanOfNoFileGoesWithoutABox) {
    for (const int form : {1, 2}) {
        SCOPED_TRACE(form);
        TTemporaryFolder folder;
        WriteText(folder.Path() / PlanName, WrittenPlan(form, form == 2, {}));
        std::set<std::string> told;
        const TPlanFinishing finishing = FinishInterruptedPlans(folder.Path(), told);
        EXPECT_EQ(Joined(finishing), "");
        EXPECT_FALSE(fs::exists(folder.Path() / PlanName));
    }
}

// A file under a plan's name that another program holds locked: only a
// plan of Velinor's own form is said to be another Velinor's backup or
// rename; any other such file is named for what it is. Each stops the
// operation.
TEST(HandWrittenPlan, OnlyAHeldPlanOfVelinorsFormIsAnotherVelinorsRun) {
    const std::string refused = "Nothing was done; try again when it lets it go.";
    const struct {
        const char* Name;
        std::function<std::string(const fs::path& folder)> Text;
        std::string Told;
    } cases[] = {
        {"a plan of a backup of abc",
         [](const fs::path& folder) {
             return WrittenPlan(2, false, {{"abc.pcr", "xyz.pcr", "xyz.pcr.tmp-4242-0-0", "", "",
                                            StatText(folder / "abc.pcr")}});
         },
         "Another Velinor is backing up or renaming files of this refinement in this folder (" + PlanName +
             "). Nothing was done; try again when it has ended."},
        {"a text that is no plan", [](const fs::path&) { return std::string("a note of the user's\n"); },
         "Another program holds the file " + PlanName + " of this folder, which bears the name of a plan of a "
         "backup or rename but is none: it is incomplete or names a file outside its folder. " + refused},
        {"a plan whose names are not of its run's form",
         [](const fs::path& folder) {
             return WrittenPlan(2, false, {{"abc.pcr", "xyz.pcr", "other.pcr", "", "", StatText(folder / "abc.pcr")}});
         },
         "Another program holds the file " + PlanName + " of this folder, which bears the name of a plan of a "
         "backup or rename but is none: " + OfAnotherForm + ". " + refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTemporaryFolder folder;
        WriteText(folder.Path() / "abc.pcr", "abc.pcr");
        WriteText(folder.Path() / PlanName, c.Text(folder.Path()));
        const int held = ::open((folder.Path() / PlanName).c_str(), O_RDONLY);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        EXPECT_EQ(BusyPlanRefusal(folder.Path(), {"abc.pcr"}), c.Told);
        ::close(held);
        EXPECT_EQ(BusyPlanRefusal(folder.Path(), {"abc.pcr"}), "");
    }
}

// The peak resident memory (VmHWM) of this process, in KiB, after its reset
// to what is resident now.
long PeakMemoryKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return -1;
}

// A file under a plan's name far larger than any plan (a sparse one of
// 2 GiB) is not read: it is named once and left, and where another program
// holds it, it is named for what it is. Reading it would take 2 GB; the
// process's peak grows by less than 50 MB.
TEST(HandWrittenPlan, AFileUnderAPlansNameLargerThanAnyPlanIsNotRead) {
    TTemporaryFolder folder;
    WriteText(folder.Path() / "abc.pcr", "abc.pcr");
    const fs::path path = folder.Path() / PlanName;
    const std::int64_t size = std::int64_t{2} << 30;
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }
    ASSERT_TRUE(static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"));
    const long start = PeakMemoryKiB();
    ASSERT_GT(start, 0);
    const std::string tooLarge = "it is larger than 1 MB, which no plan may be";
    std::set<std::string> told;
    EXPECT_EQ(FinishInterruptedPlans(folder.Path(), told).Left,
              std::vector<std::string>{"The plan " + PlanName + " of a backup or rename that was cut short was not "
                                       "acted on and is left in place: " + tooLarge + "."});
    EXPECT_TRUE(FinishInterruptedPlans(folder.Path(), told).Left.empty());
    const int held = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(BusyPlanRefusal(folder.Path(), {"abc.pcr"}),
              "Another program holds the file " + PlanName + " of this folder, which bears the name of a plan of a "
              "backup or rename but is none: " + tooLarge + ". Nothing was done; try again when it lets it go.");
    ::close(held);
    EXPECT_LT(PeakMemoryKiB() - start, 50 * 1024);
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(path)), size);
    EXPECT_EQ(testing::ReadText(folder.Path() / "abc.pcr"), "abc.pcr");
}

// The record of a plan carries the digest of its text: a change of any byte
// of it is refused, and named as such where the record still reads; the same
// record in the previous form reads without a digest.
TEST(HandWrittenPlan, AChangedByteOfTheRecordIsRefusedByItsDigest) {
    const TCopyPlanRecord record{
        true, {Planned("abc.pcr", "xyz.pcr", "xyz.pcr.tmp-4242-3-0", "xyz.pcr.tmp-4242-3-0-old",
                       "abc.pcr.tmp-4242-3-0-old", {1, 2, 3, 4, 5}, TFileIdentity{6, 7, 8, 9, 10})}};
    const std::string text = PlanText(record);
    ASSERT_TRUE(ReadPlanText(text));
    ASSERT_TRUE(ReadPlanText(PreviousPlanForm(text)));
    const std::size_t end = text.find("end of plan\n");
    ASSERT_NE(end, std::string::npos);
    std::size_t toldByDigest = 0;
    for (std::size_t at = 0; at < end; ++at)
        for (const unsigned char bit : {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}) {
            std::string changed = text;
            changed[at] = static_cast<char>(changed[at] ^ bit);
            std::string fault;
            EXPECT_FALSE(ReadPlanText(changed, fault)) << "byte " << at << " ^ " << int{bit};
            EXPECT_FALSE(fault.empty());
            toldByDigest += fault == "its text is not the one that its digest was made of";
        }
    // Most changes leave a record that reads, but for its digest.
    EXPECT_GT(toldByDigest, end * 8 / 2);
}

// A FIFO under a plan's name would block an open for reading for ever; a
// folder, a link or a socket is no plan either. Each is named once and left,
// and no operation is refused for it.
TEST(HandWrittenPlan, APlanNameThatIsNoRegularFileIsNamedOnceAndPassedOver) {
    const struct {
        const char* Kind;
        std::function<bool(const fs::path&)> Make;
    } kinds[] = {
        {"a FIFO", [](const fs::path& path) { return ::mkfifo(path.c_str(), 0644) == 0; }},
        {"a folder", [](const fs::path& path) { return fs::create_directory(path); }},
        {"a link to a plan",
         [](const fs::path& path) {
             const fs::path plan = path.parent_path() / "elsewhere";
             WriteText(plan, PlanText({false, {Planned("abc.pcr", "xyz.pcr", "xyz.pcr.tmp-4242-3-0", "", "",
                                                       {1, 2, 3, 4, 5})}}));
             fs::create_symlink(plan, path);
             return true;
         }},
        {"a socket",
         [](const fs::path& path) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             path.string().copy(address.sun_path, sizeof address.sun_path - 1);
             const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             return bound;
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.Kind);
        TTemporaryFolder folder;
        WriteText(folder.Path() / "abc.pcr", "abc.pcr");
        const fs::path path = folder.Path() / PlanName;
        ASSERT_TRUE(kind.Make(path));
        std::set<std::string> told;
        // Tried first in a child that an alarm ends, so that a blocked open fails the test.
        ASSERT_EQ(InChild([&] {
                      ::alarm(20);
                      FinishInterruptedPlans(folder.Path(), told);
                      BusyPlanRefusal(folder.Path(), {"abc.pcr"});
                  }),
                  0);
        const TPlanFinishing first = FinishInterruptedPlans(folder.Path(), told);
        EXPECT_TRUE(first.Done.empty());
        EXPECT_EQ(first.Left, std::vector<std::string>{"The plan " + PlanName + " of a backup or rename that was cut "
                                                       "short was not acted on and is left in place: it is no regular "
                                                       "file."});
        EXPECT_TRUE(FinishInterruptedPlans(folder.Path(), told).Left.empty());
        EXPECT_EQ(BusyPlanRefusal(folder.Path(), {"abc.pcr"}), "");
        EXPECT_TRUE(fs::exists(fs::symlink_status(path)));
        EXPECT_EQ(testing::ReadText(folder.Path() / "abc.pcr"), "abc.pcr");
    }
}

// The names of a plan's run, by their form: one plan number for all, the
// process number of the plan's own name, and the place of each copy.
TEST(HandWrittenPlan, OnlyTheNamesThatItsRunGivesAreAPlansOwn) {
    const auto copy = [](const std::string& name, const std::string& copyName, const std::string& targetAside,
                         const std::string& sourceAside) {
        const std::optional<TFileIdentity> target = targetAside.empty() ? std::nullopt : std::optional(TFileIdentity{});
        return Planned("abc" + name, "xyz" + name, copyName, targetAside, sourceAside, {1, 2, 3, 4, 5}, target);
    };
    const TCopyPlanRecord good{
        true,
        {copy(".pcr", "xyz.pcr.tmp-4242-3-0", "", "abc.pcr.tmp-4242-3-0-old"),
         copy(".sum", "xyz.sum.tmp-4242-3-1-2", "xyz.sum.tmp-4242-3-1-old-1", "abc.sum.tmp-4242-3-1-old"),
         Planned("abc.out", "Abc.out", "", "", "", {1, 2, 3, 4, 5})}};
    EXPECT_TRUE(HasItsOwnNameForms(good, PlanName));
    const struct {
        const char* Why;
        std::size_t Copy;
        std::string TPlannedCopy::*Name;
        std::string Value;
    } bad[] = {
        {"another process number", 0, &TPlannedCopy::Copy, "xyz.pcr.tmp-4243-3-0"},
        {"another plan number than the others", 1, &TPlannedCopy::TargetAside, "xyz.sum.tmp-4242-4-1-old-1"},
        {"another place", 0, &TPlannedCopy::Copy, "xyz.pcr.tmp-4242-3-1"},
        {"another target's name", 0, &TPlannedCopy::Copy, "xyz.sum.tmp-4242-3-0"},
        {"the source's name for the copy", 0, &TPlannedCopy::Copy, "abc.pcr.tmp-4242-3-0"},
        {"the target's name for the source", 0, &TPlannedCopy::SourceAside, "xyz.pcr.tmp-4242-3-0-old"},
        {"no \"-old\"", 0, &TPlannedCopy::SourceAside, "abc.pcr.tmp-4242-3-0"},
        {"a number with a leading zero", 0, &TPlannedCopy::Copy, "xyz.pcr.tmp-4242-03-0"},
        {"attempt 0", 0, &TPlannedCopy::Copy, "xyz.pcr.tmp-4242-3-0-0"},
        {"something after the attempt", 1, &TPlannedCopy::Copy, "xyz.sum.tmp-4242-3-1-2x"},
        {"a name of its own", 0, &TPlannedCopy::Copy, "other.pcr"},
        {"no aside name for a rename's source", 0, &TPlannedCopy::SourceAside, ""},
        {"a new spelling that changes more than the letter case", 2, &TPlannedCopy::Target, "abd.out"},
        {"a new spelling that moves a file aside", 2, &TPlannedCopy::SourceAside, "abc.out.tmp-4242-3-2-old"},
    };
    for (const auto& c : bad) {
        TCopyPlanRecord record = good;
        record.Copies[c.Copy].*c.Name = c.Value;
        EXPECT_FALSE(HasItsOwnNameForms(record, PlanName)) << c.Why;
    }
    TCopyPlanRecord backup = good;
    backup.Rename = false;  // a backup moves no source aside
    EXPECT_FALSE(HasItsOwnNameForms(backup, PlanName));
    EXPECT_FALSE(HasItsOwnNameForms(good, ".velinor-plan-4243-7"));
}

}  // namespace
}  // namespace velinor
