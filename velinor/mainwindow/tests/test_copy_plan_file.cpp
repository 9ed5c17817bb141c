// The plan of a backup or rename in the folder: its text, and what a later
// start makes of a run that was killed, held by another process, or raced
// by a running refinement that writes its files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "copy_scenarios.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/cleanup_table.hpp"
#include "velinor/mainwindow/copy_plan_file.hpp"
#include "velinor/mainwindow/folder_listing.hpp"
#include "velinor/mainwindow/refinement_files.hpp"

#include <fmt/format.h>

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::FolderBytes;
using testing::FullTable;
using testing::InChild;
using testing::ReadText;
using testing::TTemporaryFolder;
using testing::WriteText;

TCopyOutcome RunPlan(const fs::path& folder, bool rename, const TStepTaken& taken = {},
                     const TRenameStep& step = SystemRename) {
    return ExecuteCopyPlan(PlanNewBaseName(FullTable(), folder, "abc.pcr", "xyz", {}), rename, step, taken);
}

std::vector<std::string> PlanNames(const fs::path& folder) {
    std::vector<std::string> plans;
    for (const auto& entry : fs::directory_iterator(folder))
        if (IsPlanFileName(entry.path().filename().string())) plans.push_back(entry.path().filename().string());
    return plans;
}

TPlannedCopy PlannedCopy(std::string source, std::string target) {
    return {std::move(source), std::move(target), "c", "", "", {1, 2, 3, 4, 5}, std::nullopt};
}

TEST(CopyPlanFile, EveryByteOfANameReadsBack) {
    TCopyPlanRecord record{true, {}};
    // Blanks, line breaks, colons, digits and bytes that are no UTF-8.
    const std::vector<std::string> names{"a b.pcr", "line\nbreak.sum", "12:34.out", std::string("\xff\xfe.prf"),
                                         std::string("tab\tand\rcr.bac")};
    for (const std::string& name : names) record.Copies.push_back(PlannedCopy(name, "new-" + name));
    record.Copies[1].TargetAside = "aside";
    record.Copies[1].TargetFile = TFileIdentity{7, 8, 9, -10, 11};
    const std::optional<TReadPlan> read =
        ReadPlanText(PlanText(record) + CopiedLine(3, {1, 99, 0, 0, 0}) + PlacedLine(2, {1, 98, 0, 0, 7}));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->Record.Rename);
    ASSERT_EQ(read->Record.Copies.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(read->Record.Copies[i].Source, names[i]);
        EXPECT_EQ(read->Record.Copies[i].Target, "new-" + names[i]);
        EXPECT_EQ(read->Record.Copies[i].SourceFile, (TFileIdentity{1, 2, 3, 4, 5}));
    }
    EXPECT_EQ(read->Record.Copies[1].TargetFile, (TFileIdentity{7, 8, 9, -10, 11}));
    EXPECT_EQ(read->Copied[3], (TFileIdentity{1, 99, 0, 0, 0}));
    EXPECT_FALSE(read->Copied[0]);
    EXPECT_EQ(read->Placed[2], (TFileIdentity{1, 98, 0, 0, 7}));
    EXPECT_FALSE(read->Placed[3]);
}

// A plan cut short, or one that would act outside its folder, is not acted on.
TEST(CopyPlanFile, APlanWithoutItsEndOrWithAnythingButPlainNamesIsRefused) {
    TCopyPlanRecord good{false, {PlannedCopy("abc.pcr", "xyz.pcr")}};
    const std::string text = PlanText(good);
    ASSERT_TRUE(ReadPlanText(text));
    for (std::size_t cut = 0; cut < text.size(); ++cut)
        EXPECT_FALSE(ReadPlanText(text.substr(0, cut))) << "cut at " << cut;
    for (const char* bad : {"", ".", "..", "../abc.pcr", "sub/abc.pcr", "/tmp/abc.pcr"})
        for (const bool asTarget : {false, true}) {
            TCopyPlanRecord record = good;
            (asTarget ? record.Copies[0].Target : record.Copies[0].Source) = bad;
            EXPECT_FALSE(ReadPlanText(PlanText(record))) << '"' << bad << '"';
        }
    // A step line cut by a kill is passed over.
    EXPECT_TRUE(ReadPlanText(text + "step 3 mo"));
}

// A later start reads no plan larger than 1 MiB, so no run writes one that
// could grow so far: a refinement of 1100 files ("abc_<n>.cif"), whose plan
// the lines of its run could take past 1 MiB (at up to a kilobyte a file),
// is not backed up, and nothing is written.
TEST(CopyPlanFile, APlanThatCouldGrowPastWhatAStartReadsIsNotWritten) {
    TTemporaryFolder folder;
    WriteText(folder.Path() / "abc.pcr", "abc.pcr");
    for (int n = 0; n < 1100; ++n) WriteText(folder.Path() / fmt::format("abc_{}.cif", n), "");
    const std::map<std::string, std::string> before = FolderBytes(folder.Path());
    const TCopyOutcome outcome = RunPlan(folder.Path(), false);
    EXPECT_EQ(CopyFailureText(outcome, false), "The plan of the backup could not be written in the folder: it would "
                                               "be larger than 1 MB, which no plan may be\nNo file was copied.");
    EXPECT_EQ(FolderBytes(folder.Path()), before);
}

// The plan is none of a refinement's files and no control file: the clean-up
// lists of every mode and the folder's list pass over it.
TEST(CopyPlanFile, NoTemplateAndNoListingTakesThePlan) {
    TTemporaryFolder folder;
    for (const char* name : {"abc.pcr", "abc.sum", "abc_1.prf"}) WriteText(folder.Path() / name, name);
    std::string failure;
    TPlanFile plan = TPlanFile::Create(folder.Path(), {false, {PlannedCopy("abc.pcr", "xyz.pcr")}}, failure);
    ASSERT_FALSE(plan.Path().empty()) << failure;
    const std::string planName = plan.Path().filename().string();
    EXPECT_TRUE(IsPlanFileName(planName));
    EXPECT_TRUE(planName.starts_with(".velinor-plan-"));
    for (const TCleanUpMode mode : {cmDeleteControlFiles, cmCleanSelected, cmCleanAll}) {
        const std::vector<std::string> files =
            CleanUpFileNames(FullTable(), folder.Path(), {"abc.pcr"}, mode, {"abc.dat"});
        std::set<std::string> expected{"abc.sum", "abc_1.prf"};
        if (mode == cmDeleteControlFiles) expected.insert("abc.pcr");  // only a deletion takes the control file
        EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), expected) << "mode " << mode;
    }
    EXPECT_EQ(ListFolder(folder.Path().string() + "/", {}, "").Items, std::vector<std::string>{"abc.pcr"});
    plan.Remove();
    EXPECT_TRUE(PlanNames(folder.Path()).empty());
}

// A large refinement abc renamed or backed up onto the refinement xyz, or
// into a fresh name.
class InterruptedCopyPlan : public ::testing::Test {
protected:
    using TScenario = testing::TCopyScenario;
    static constexpr const auto& Scenarios = testing::CopyScenarios;
    const std::vector<std::string> Sources{"abc.bac", "abc.out", "abc.pcr", "abc.sum", "abc_1.prf"};
    const std::vector<std::string> OldTargets{"xyz.bac", "xyz.out", "xyz.pcr", "xyz.sum"};  // no xyz_1.prf

    // Each file holds its own name; the listing 300000 bytes more.
    std::map<std::string, std::string> Fill(const TScenario& scenario) {
        for (const auto& entry : fs::directory_iterator(Folder.Path())) fs::remove(entry.path());
        std::map<std::string, std::string> files{{"other.pcr", "other.pcr"}};
        for (const std::string& name : Sources) files[name] = name;
        if (scenario.OverExisting)
            for (const std::string& name : OldTargets) files[name] = name;
        files["abc.out"] += std::string(300000, 'o');
        for (const auto& [name, text] : files) WriteText(Folder.Path() / name, text);
        return files;
    }
    // The folder after the whole run.
    std::map<std::string, std::string> After(const TScenario& scenario, std::map<std::string, std::string> files) {
        for (const std::string& source : Sources) {
            files["xyz" + source.substr(3)] = files.at(source);
            if (scenario.Rename) files.erase(source);
        }
        return files;
    }

    // The run in a child, killed once it records step killedAt: how the child ended.
    int KilledAt(const TScenario& scenario, std::size_t killedAt) {
        return InChild([&] {
            RunPlan(Folder.Path(), scenario.Rename, [&](std::size_t step) {
                if (step == killedAt) ::raise(SIGKILL);
            });
        });
    }
    // Whether the plan in the folder holds the line.
    bool PlanRecords(const std::string& line) const {
        for (const std::string& plan : PlanNames(Folder.Path()))
            if (ReadText(Folder.Path() / plan).find(line) != std::string::npos) return true;
        return false;
    }
    // The run in a child, killed once its plan records the line.
    int KilledOnceRecorded(bool rename, const std::string& line) {
        return InChild([&] {
            RunPlan(Folder.Path(), rename, [&](std::size_t) {
                if (PlanRecords(line)) ::raise(SIGKILL);
            });
        });
    }
    // The name that a run has given name aside, when a file of the folder bears it; else empty.
    std::string AsideName(const std::string& name) const {
        for (const auto& entry : fs::directory_iterator(Folder.Path()))
            if (std::string found = entry.path().filename().string();
                found.starts_with(name + ".tmp-") && found.ends_with("-old"))
                return found;
        return {};
    }

    TTemporaryFolder Folder;
    std::set<std::string> Told;
};

// Killed at every step the plan records, the next start leaves each
// refinement byte for byte as it was before the run or as after it, with no
// file left over and no plan.
TEST_F(InterruptedCopyPlan, AKilledRunIsUndoneOrCompletedAtTheNextStart) {
    for (const TScenario& scenario : Scenarios) {
        std::set<std::string> outcomes;
        for (std::size_t killedAt = 0;; ++killedAt) {
            SCOPED_TRACE(scenario.Name() + ", killed at step " + std::to_string(killedAt));
            const std::map<std::string, std::string> before = Fill(scenario);
            const int ended = KilledAt(scenario, killedAt);
            if (ended == 0) {  // no step left to kill at
                EXPECT_GT(killedAt, 10U);
                EXPECT_EQ(FolderBytes(Folder.Path()), After(scenario, before));
                break;
            }
            ASSERT_EQ(ended, -SIGKILL);
            ASSERT_EQ(PlanNames(Folder.Path()).size(), 1U);
            const TPlanFinishing finishing = FinishInterruptedPlans(Folder.Path(), Told);
            EXPECT_TRUE(finishing.Left.empty());
            ASSERT_EQ(finishing.Done.size(), 1U);
            const std::map<std::string, std::string> now = FolderBytes(Folder.Path());
            if (now == before) {
                outcomes.insert("undone");
                EXPECT_NE(finishing.Done[0].find("has been undone"), std::string::npos) << finishing.Done[0];
            } else {
                outcomes.insert("completed");
                EXPECT_EQ(now, After(scenario, before));
                EXPECT_NE(finishing.Done[0].find("has been completed"), std::string::npos) << finishing.Done[0];
            }
            // Finishing twice does no harm.
            EXPECT_TRUE(FinishInterruptedPlans(Folder.Path(), Told).Done.empty());
            EXPECT_EQ(FolderBytes(Folder.Path()), now);
        }
        EXPECT_EQ(outcomes, (std::set<std::string>{"completed", "undone"})) << scenario.Name();
    }
}

// Where the file system cannot rename without replacing, a move is a link
// and an unlink; a run killed between the two leaves one file under two
// names, which the next start takes for one.
TEST_F(InterruptedCopyPlan, AMoveCutBetweenItsLinkAndUnlinkIsUndone) {
    const TScenario scenario{true, false};
    const std::map<std::string, std::string> before = Fill(scenario);
    const std::size_t firstMove = Sources.size();  // after a step for each copy
    // Killed once xyz.bac, the first old target, is moved aside.
    ASSERT_EQ(InChild([&] {
                  RunPlan(Folder.Path(), false, [&](std::size_t step) {
                      if (step == firstMove + 1) ::raise(SIGKILL);
                  });
              }),
              -SIGKILL);
    ASSERT_FALSE(fs::exists(Folder.Path() / "xyz.bac"));
    const std::string aside = AsideName("xyz.bac");
    ASSERT_FALSE(aside.empty());
    fs::create_hard_link(Folder.Path() / aside, Folder.Path() / "xyz.bac");  // the link made, the unlink not yet
    const TPlanFinishing finishing = FinishInterruptedPlans(Folder.Path(), Told);
    EXPECT_TRUE(finishing.Left.empty()) << finishing.Left[0];
    EXPECT_EQ(FolderBytes(Folder.Path()), before);
}

// The same cut in the move of the copy of abc.bac into place as xyz.bac:
// the undo gives the name xyz.bac back (to the old xyz.bac, where there was
// one); the copy, which the link changed since the plan recorded it, stays
// under its temporary name, and the box says what it is.
TEST_F(InterruptedCopyPlan, AMoveIntoPlaceCutBetweenItsLinkAndUnlinkIsUndoneAndNamesTheCopy) {
    for (const TScenario& scenario : Scenarios) {
        SCOPED_TRACE(scenario.Name());
        std::map<std::string, std::string> expected = Fill(scenario);
        // A step for each copy; over xyz, the move aside of the old xyz.bac first.
        const std::size_t intoPlace = Sources.size() + (scenario.OverExisting ? 1 : 0);
        ASSERT_EQ(KilledAt(scenario, intoPlace), -SIGKILL);
        std::string copy;
        for (const auto& entry : fs::directory_iterator(Folder.Path()))
            if (const std::string name = entry.path().filename().string(); name.starts_with("xyz.bac.tmp-") &&
                                                                          !name.ends_with("-old"))
                copy = name;
        ASSERT_FALSE(copy.empty());
        ASSERT_FALSE(fs::exists(Folder.Path() / "xyz.bac"));
        fs::create_hard_link(Folder.Path() / copy, Folder.Path() / "xyz.bac");  // the link made, the unlink not yet
        const TPlanFinishing finishing = FinishInterruptedPlans(Folder.Path(), Told);
        ASSERT_EQ(finishing.Left.size(), 1U);
        EXPECT_NE(finishing.Left[0].find("has been undone"), std::string::npos) << finishing.Left[0];
        EXPECT_NE(finishing.Left[0].find("\nThese files were kept as they are:\n" + copy + ": the " +
                                         (scenario.Rename ? "rename" : "backup") + " made it as a copy of abc.bac, "
                                         "and was cut short as it put it in place as xyz.bac; it is kept"),
                  std::string::npos)
            << finishing.Left[0];
        expected[copy] = "abc.bac";  // each file of the fixture holds its own name
        EXPECT_EQ(FolderBytes(Folder.Path()), expected);
    }
}

// Killed once every copy is in place: the next start completes the backup,
// but the old xyz.sum, which someone wrote since, is kept under its
// present name and named, and the plan goes all the same.
TEST_F(InterruptedCopyPlan, AnOldTargetChangedSinceIsKeptWhenCompleting) {
    const TScenario scenario{true, false};
    const std::map<std::string, std::string> before = Fill(scenario);
    std::string planText;
    ASSERT_EQ(KilledOnceRecorded(false, " remove 0\n"), -SIGKILL);
    fs::path aside;
    for (const auto& entry : fs::directory_iterator(Folder.Path()))
        if (entry.path().filename().string().starts_with("xyz.sum.tmp-")) aside = entry.path();
    ASSERT_FALSE(aside.empty());
    WriteText(aside, "xyz.sum written again");
    const TPlanFinishing finishing = FinishInterruptedPlans(Folder.Path(), Told);
    EXPECT_TRUE(finishing.Done.empty());
    ASSERT_EQ(finishing.Left.size(), 1U);
    EXPECT_TRUE(finishing.Left[0].ends_with("These files were kept as they are:\n" + aside.filename().string() +
                                            ": the old xyz.sum, which changed during the backup, is kept under "
                                            "this name"))
        << finishing.Left[0];
    std::map<std::string, std::string> expected = After(scenario, before);
    expected[aside.filename().string()] = "xyz.sum written again";
    EXPECT_EQ(FolderBytes(Folder.Path()), expected);
}

// Killed once xyz.bac is moved aside, and another program has written a new
// xyz.bac since: the backup cannot be undone without replacing that file, so
// every file stays where it is, each named as it is now, and the plan stays.
TEST_F(InterruptedCopyPlan, APlanThatCannotBeUndoneLeavesEveryFileAndNamesIt) {
    const TScenario scenario{true, false};
    Fill(scenario);
    const std::size_t firstMove = Sources.size();
    ASSERT_EQ(InChild([&] {
                  RunPlan(Folder.Path(), false, [&](std::size_t step) {
                      if (step == firstMove + 1) ::raise(SIGKILL);
                  });
              }),
              -SIGKILL);
    WriteText(Folder.Path() / "xyz.bac", "a new xyz.bac");
    const std::map<std::string, std::string> killed = FolderBytes(Folder.Path());
    std::string aside;
    for (const auto& [name, bytes] : killed)
        if (name.starts_with("xyz.bac.tmp-")) aside = name;
    const TPlanFinishing finishing = FinishInterruptedPlans(Folder.Path(), Told);
    EXPECT_TRUE(finishing.Done.empty());
    ASSERT_EQ(finishing.Left.size(), 1U);
    const std::string& text = finishing.Left[0];
    EXPECT_NE(text.find("cannot be undone, as other files have taken these names:\nxyz.bac (its file before the "
                        "backup is now named " + aside + ")\nEvery file is left where it is:\n"),
              std::string::npos)
        << text;
    for (const std::string line : {"abc.bac: a file of the old name", "xyz.bac: a file of the new name",
                                   "xyz.pcr: a file of the new name"})
        EXPECT_NE(text.find("\n" + line), std::string::npos) << line;
    EXPECT_NE(text.find("\n" + aside + ": the old xyz.bac"), std::string::npos) << text;
    EXPECT_EQ(FolderBytes(Folder.Path()), killed);
    EXPECT_EQ(PlanNames(Folder.Path()).size(), 1U);
}

// Killed once the copy of abc.bac is in place as xyz.bac, and the new xyz.bac
// written in place since (Tarvik run on xyz, as the folder then shows it): an
// undo must not remove what was written. Over the old xyz, the backup cannot
// be undone and every file stays; into a fresh name, the rest is undone and
// xyz.bac is kept and named.
TEST_F(InterruptedCopyPlan, ACopyWrittenInPlaceSinceIsNotRemovedByTheUndo) {
    const std::string written = "xyz.bac as Tarvik wrote it since";
    for (const bool overExisting : {true, false}) {
        const TScenario scenario{overExisting, false};
        SCOPED_TRACE(scenario.Name());
        const std::map<std::string, std::string> before = Fill(scenario);
        ASSERT_EQ(InChild([&] {
                      RunPlan(Folder.Path(), false, [&](std::size_t) {
                          std::error_code error;
                          if (fs::exists(Folder.Path() / "xyz.bac", error) &&
                              ReadText(Folder.Path() / "xyz.bac") == "abc.bac")
                              ::raise(SIGKILL);
                      });
                  }),
                  -SIGKILL);
        {
            // Rewritten through the same file, as a program that opens it for writing does.
            const int fd = ::open((Folder.Path() / "xyz.bac").c_str(), O_WRONLY | O_TRUNC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, written.data(), written.size()), static_cast<ssize_t>(written.size()));
            ::close(fd);
        }
        const std::map<std::string, std::string> killed = FolderBytes(Folder.Path());
        const TPlanFinishing finishing = FinishInterruptedPlans(Folder.Path(), Told);
        EXPECT_TRUE(finishing.Done.empty());
        ASSERT_EQ(finishing.Left.size(), 1U);
        EXPECT_NE(finishing.Left[0].find("\nxyz.bac"), std::string::npos) << finishing.Left[0];
        if (overExisting) {
            EXPECT_EQ(FolderBytes(Folder.Path()), killed);
            continue;
        }
        std::map<std::string, std::string> expected = before;
        expected["xyz.bac"] = written;
        EXPECT_EQ(FolderBytes(Folder.Path()), expected);
    }
}

// A second process started while the first is held at each step leaves the
// first one's plan alone and refuses to back up or rename the same files;
// the first then ends its run as if alone.
TEST_F(InterruptedCopyPlan, ASecondProgramLeavesALockedPlanAloneAndRefuses) {
    for (const TScenario& scenario : Scenarios) {
        for (std::size_t heldAt = 0;; ++heldAt) {
            SCOPED_TRACE(scenario.Name() + ", held at step " + std::to_string(heldAt));
            const std::map<std::string, std::string> before = Fill(scenario);
            int held[2], release[2];
            ASSERT_EQ(::pipe(held), 0);
            ASSERT_EQ(::pipe(release), 0);
            const pid_t first = ::fork();
            if (first == 0) {
                RunPlan(Folder.Path(), scenario.Rename, [&](std::size_t step) {
                    if (step != heldAt) return;
                    char byte = 'h';
                    (void)!::write(held[1], &byte, 1);
                    (void)!::read(release[0], &byte, 1);
                });
                ::_exit(0);
            }
            ::close(held[1]);
            char byte = 0;
            const bool wasHeld = ::read(held[0], &byte, 1) == 1;  // 0 bytes: the run ended before
            std::map<std::string, std::string> during;
            if (wasHeld) {
                during = FolderBytes(Folder.Path());
                const TPlanFinishing finishing = FinishInterruptedPlans(Folder.Path(), Told);
                EXPECT_TRUE(finishing.Done.empty());
                EXPECT_TRUE(finishing.Left.empty());
                // The window asks about the refinement before it plans; the plan asks again about its files.
                const std::string refusal = BusyPlanRefusal(Folder.Path(), {"abc.pcr"});
                EXPECT_TRUE(refusal.starts_with("Another Velinor is backing up or renaming files of this refinement"))
                    << refusal;
                const TCopyOutcome second = RunPlan(Folder.Path(), scenario.Rename);
                EXPECT_TRUE(second.Copied.empty());
                if (!second.Busy.empty()) {
                    EXPECT_EQ(second.Busy, refusal);
                }
                EXPECT_EQ(FolderBytes(Folder.Path()), during);
            }
            (void)!::write(release[1], "r", 1);
            int status = 0;
            ::waitpid(first, &status, 0);
            for (const int fd : {held[0], release[0], release[1]}) ::close(fd);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(FolderBytes(Folder.Path()), After(scenario, before));
            if (!wasHeld) {
                EXPECT_GT(heldAt, 10U);
                break;
            }
        }
    }
}

// A running refinement rewrites abc.sum at each step of a rename: the new
// summary is never deleted nor replaced, and either nothing was renamed and
// the user reads which file changed, or the rename was complete before the
// write.
TEST_F(InterruptedCopyPlan, ARenameNeverDeletesWhatARunningRefinementWrote) {
    const TScenario scenario{true, true};
    const std::string fresh = "abc.sum as the running refinement wrote it anew";
    for (const bool inPlace : {true, false})
        for (std::size_t writtenAt = 0;; ++writtenAt) {
            SCOPED_TRACE(std::string(inPlace ? "rewritten" : "written anew and renamed") + " at step " +
                         std::to_string(writtenAt));
            const std::map<std::string, std::string> before = Fill(scenario);
            bool written = false;
            const TCopyOutcome outcome = RunPlan(Folder.Path(), true, [&](std::size_t step) {
                if (step != writtenAt) return;
                written = true;
                if (inPlace) return WriteText(Folder.Path() / "abc.sum", fresh);
                WriteText(Folder.Path() / "abc.sum.new", fresh);
                fs::rename(Folder.Path() / "abc.sum.new", Folder.Path() / "abc.sum");
            });
            if (!written) break;
            EXPECT_EQ(ReadText(Folder.Path() / "abc.sum"), fresh);
            // A plan stays only while a file could not be given its name back.
            const std::vector<std::string> plans = PlanNames(Folder.Path());
            EXPECT_EQ(plans.size(), outcome.NotRestored.empty() ? 0U : 1U);
            std::map<std::string, std::string> now = FolderBytes(Folder.Path());
            for (const std::string& plan : plans) now.erase(plan);
            now.erase("abc.sum");
            std::map<std::string, std::string> unchanged = before, renamed = After(scenario, before);
            unchanged.erase("abc.sum");
            if (outcome.Failed.empty()) {
                // Written after the rename was done: a file of its own, beside the renamed set.
                EXPECT_EQ(now, renamed);
                continue;
            }
            const std::string text = CopyFailureText(outcome, true);
            EXPECT_NE(text.find("abc.sum: "), std::string::npos) << text;
            EXPECT_NE(text.find("A running refinement must stop first."), std::string::npos) << text;
            // The old summary, if it lost its name to the new one, is kept and named.
            for (const TFileFailure& stuck : outcome.NotRestored) {
                ASSERT_EQ(stuck.Path, Folder.Path() / "abc.sum") << text;
                const std::string aside = stuck.Reason.substr(16, stuck.Reason.find(' ', 16) - 16);
                EXPECT_EQ(now[aside], before.at("abc.sum"));
                now.erase(aside);
            }
            if (outcome.NotRestored.empty()) {
                EXPECT_NE(text.find("No file was renamed."), std::string::npos) << text;
            }
            EXPECT_EQ(now, unchanged);
        }
}

// A running refinement that holds the first source open writes on through its
// file after the rename has moved it aside, while the other sources are
// moved: nothing is renamed, and the source keeps its name and what was
// written.
TEST_F(InterruptedCopyPlan, ASourceWrittenThroughAnOpenFileAfterItsMoveAsideIsNotRenamed) {
    for (const bool overExisting : {true, false}) {
        const TScenario scenario{overExisting, true};
        SCOPED_TRACE(scenario.Name());
        std::map<std::string, std::string> expected = Fill(scenario);
        const TRefinementCopyPlan plan = PlanNewBaseName(FullTable(), Folder.Path(), "abc.pcr", "xyz", {});
        ASSERT_GT(plan.Copies.size(), 1U);
        const fs::path first = plan.Copies.front().Source;
        const int held = ::open(first.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(held, 0);
        const std::string more = " and a cycle more";
        bool written = false;
        const TCopyOutcome outcome = ExecuteCopyPlan(plan, true, SystemRename, [&](std::size_t) {
            std::error_code error;
            if (written || fs::exists(first, error)) return;
            written = ::write(held, more.data(), more.size()) == static_cast<ssize_t>(more.size());
        });
        ::close(held);
        ASSERT_TRUE(written);
        expected[first.filename().string()] += more;
        EXPECT_EQ(FolderBytes(Folder.Path()), expected);
        const std::string text = CopyFailureText(outcome, true);
        EXPECT_NE(text.find(first.filename().string() + ": it changed while it was being renamed"), std::string::npos)
            << text;
        EXPECT_NE(text.find("No file was renamed.\nA running refinement must stop first."), std::string::npos)
            << text;
    }
}

// A backup into fresh names, where another program creates xyz.sum at some
// step: its file is never replaced; the backup puts everything back and says
// that the name was taken.
TEST_F(InterruptedCopyPlan, AFreeNameTakenMeanwhileIsNotReplaced) {
    const TScenario scenario{false, false};
    const std::string theirs = "xyz.sum of another program";
    for (std::size_t takenAt = 0;; ++takenAt) {
        SCOPED_TRACE("taken at step " + std::to_string(takenAt));
        const std::map<std::string, std::string> before = Fill(scenario);
        bool taken = false, ran = false;
        const TCopyOutcome outcome = RunPlan(Folder.Path(), false, [&](std::size_t step) {
            ran = ran || step == takenAt;
            if (step != takenAt) return;
            const int fd = ::open((Folder.Path() / "xyz.sum").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) return;  // the backup's copy has the name already
            taken = true;
            (void)!::write(fd, theirs.data(), theirs.size());
            ::close(fd);
        });
        if (!ran) break;
        if (!taken) {
            EXPECT_EQ(FolderBytes(Folder.Path()), After(scenario, before));
            continue;
        }
        std::map<std::string, std::string> expected = before;
        expected["xyz.sum"] = theirs;
        EXPECT_EQ(FolderBytes(Folder.Path()), expected);
        EXPECT_EQ(CopyFailureText(outcome, false),
                  "These file(s) could not be copied:\nabc.sum: another file took the name xyz.sum while the "
                  "backup ran\nNo file was copied.");
    }
}

// Killed once the first file moved aside is removed, in a rename into fresh
// names, and xyz.sum written anew since (Tarvik run on xyz): the undo that
// follows cannot give abc.bac back, as its file is gone, so the new xyz.bac,
// the only copy of it, is kept and named with xyz.sum, and the rest is undone.
TEST_F(InterruptedCopyPlan, AnUndoKeepsTheOnlyCopyOfASourceThatIsGone) {
    const TScenario scenario{false, true};
    std::map<std::string, std::string> expected = Fill(scenario);
    ASSERT_EQ(KilledOnceRecorded(true, " remove 1\n"), -SIGKILL);
    ASSERT_TRUE(AsideName("abc.bac").empty());
    WriteText(Folder.Path() / "xyz.sum.new", "xyz.sum as Tarvik wrote it");
    fs::rename(Folder.Path() / "xyz.sum.new", Folder.Path() / "xyz.sum");
    const TPlanFinishing finishing = FinishInterruptedPlans(Folder.Path(), Told);
    ASSERT_EQ(finishing.Left.size(), 1U);
    EXPECT_NE(finishing.Left[0].find("\nxyz.bac: it holds the only copy of abc.bac, which is gone, and is kept"),
              std::string::npos)
        << finishing.Left[0];
    expected.erase("abc.bac");
    expected["xyz.bac"] = "abc.bac";
    expected["xyz.sum"] = "xyz.sum as Tarvik wrote it";
    EXPECT_EQ(FolderBytes(Folder.Path()), expected);
}

// A running refinement holding abc.sum open writes the same number of bytes
// through it while the rename has it aside, and puts its modification time
// back: the write is never deleted. Either nothing was renamed, or the rest
// was and abc.sum is kept under its name; the user reads which.
TEST_F(InterruptedCopyPlan, AWriteThatKeepsSizeAndTimeWhileASourceIsAsideIsSeen) {
    const std::string written = "ABC.SUM";  // as long as "abc.sum"
    for (const bool overExisting : {true, false}) {
        const TScenario scenario{overExisting, true};
        std::size_t writes = 0;
        for (std::size_t writtenAt = 0;; ++writtenAt) {
            SCOPED_TRACE(scenario.Name() + ", written at step " + std::to_string(writtenAt));
            std::map<std::string, std::string> before = Fill(scenario);
            const int held = ::open((Folder.Path() / "abc.sum").c_str(), O_WRONLY);
            ASSERT_GE(held, 0);
            bool reached = false, wrote = false;
            const TCopyOutcome outcome = RunPlan(Folder.Path(), true, [&](std::size_t step) {
                reached = reached || step == writtenAt;
                if (step != writtenAt || AsideName("abc.sum").empty()) return;
                struct stat status {};
                ASSERT_EQ(::fstat(held, &status), 0);
                ASSERT_EQ(::pwrite(held, written.data(), written.size(), 0), static_cast<ssize_t>(written.size()));
                const timespec times[2]{{0, UTIME_OMIT}, status.st_mtim};
                ASSERT_EQ(::futimens(held, times), 0);
                wrote = true;
            });
            ::close(held);
            if (!reached) break;
            if (!wrote) continue;
            ++writes;
            std::map<std::string, std::string> renamed = After(scenario, before);
            before["abc.sum"] = renamed["abc.sum"] = written;
            const std::map<std::string, std::string> now = FolderBytes(Folder.Path());
            EXPECT_TRUE(now == before || now == renamed) << CopyFailureText(outcome, true);
            EXPECT_NE(CopyFailureText(outcome, true).find("abc.sum: it changed while it was being renamed"),
                      std::string::npos)
                << CopyFailureText(outcome, true);
        }
        EXPECT_GE(writes, 5U);  // from the move aside of abc.sum to its removal
    }
}

// Killed once every source is aside, just after such a write: the next
// start completes the rename and keeps the written abc.sum under its present
// name, and names it.
TEST_F(InterruptedCopyPlan, AWriteThatKeepsSizeAndTimeIsKeptByTheNextStart) {
    const TScenario scenario{true, true};
    const std::string written = "ABC.SUM";
    std::map<std::string, std::string> expected = After(scenario, Fill(scenario));
    ASSERT_EQ(InChild([&] {
                  const int held = ::open((Folder.Path() / "abc.sum").c_str(), O_WRONLY);
                  RunPlan(Folder.Path(), true, [&](std::size_t) {
                      if (!PlanRecords(" remove 0\n")) return;
                      struct stat status {};
                      (void)::fstat(held, &status);
                      (void)!::pwrite(held, written.data(), written.size(), 0);
                      const timespec times[2]{{0, UTIME_OMIT}, status.st_mtim};
                      (void)::futimens(held, times);
                      ::raise(SIGKILL);
                  });
              }),
              -SIGKILL);
    const std::string aside = AsideName("abc.sum");
    ASSERT_FALSE(aside.empty());
    const TPlanFinishing finishing = FinishInterruptedPlans(Folder.Path(), Told);
    ASSERT_EQ(finishing.Left.size(), 1U);
    EXPECT_TRUE(finishing.Left[0].ends_with("These files were kept as they are:\n" + aside +
                                            ": the old abc.sum, which changed during the rename, is kept under "
                                            "this name"))
        << finishing.Left[0];
    expected[aside] = written;
    EXPECT_EQ(FolderBytes(Folder.Path()), expected);
}

// The plans that the program wrote before plans carried a digest, and those
// of the writer before this one, which recorded no copy put in place, are
// still finished, killed at any step, and lose nothing. Each file that is not
// as before the run or as after it (a copy put in place, a file moved aside
// that such a plan does not record) is kept under its present name, and named.
TEST_F(InterruptedCopyPlan, APlanOfAPreviousFormLosesNothingAndNamesWhatItKeeps) {
    const struct {
        const char* Name;
        std::string (*Form)(std::string);
    } forms[] = {{"without a digest", testing::PreviousPlanForm}, {"of the last build", testing::LastBuildPlanForm}};
    for (const auto& form : forms)
        for (const TScenario& scenario : Scenarios) {
            std::set<std::string> outcomes;
            for (std::size_t killedAt = 0;; ++killedAt) {
                SCOPED_TRACE(std::string(form.Name) + ", " + scenario.Name() + ", killed at step " +
                             std::to_string(killedAt));
                const std::map<std::string, std::string> before = Fill(scenario);
                const std::map<std::string, std::string> after = After(scenario, before);
                const int ended = KilledAt(scenario, killedAt);
                if (ended == 0) break;
                ASSERT_EQ(ended, -SIGKILL);
                const std::vector<std::string> plans = PlanNames(Folder.Path());
                ASSERT_EQ(plans.size(), 1U);
                const std::string previous = form.Form(ReadText(Folder.Path() / plans[0]));
                ASSERT_FALSE(previous.empty());
                WriteText(Folder.Path() / plans[0], previous);
                std::map<std::string, std::string> killed = FolderBytes(Folder.Path());
                killed.erase(plans[0]);
                const TPlanFinishing finishing = FinishInterruptedPlans(Folder.Path(), Told);
                std::map<std::string, std::string> now = FolderBytes(Folder.Path());
                for (const std::string& plan : PlanNames(Folder.Path())) now.erase(plan);
                if (now == before || now == after) {
                    outcomes.insert(now == before ? "undone" : "completed");
                    continue;
                }
                outcomes.insert("kept");
                std::set<std::string> held;
                for (const auto& [name, bytes] : now) held.insert(bytes);
                for (const auto& [name, bytes] : killed) EXPECT_TRUE(held.contains(bytes)) << name << " lost";
                std::string told;
                for (const std::string& paragraph : finishing.Left) told += paragraph + "\n";
                for (const auto& [name, bytes] : now) {
                    const bool asBefore = before.contains(name) && before.at(name) == bytes;
                    const bool asAfter = after.contains(name) && after.at(name) == bytes;
                    if (!asBefore && !asAfter) {
                        EXPECT_NE(told.find("\n" + name + ": "), std::string::npos) << name;
                    }
                }
            }
            // Killed once a copy is in place, or a file aside without its record, a file is kept.
            EXPECT_TRUE(outcomes.contains("undone") && outcomes.contains("kept")) << scenario.Name();
        }
}

// Killed after a file was made or moved and before the plan recorded what it
// is then (the copy made, put in place, or a file moved aside): the next
// start may not remove or rename that file, and so keeps it. It loses
// nothing, and the box names each file kept with what it is: a copy cut
// short (its first half, as a kill in the middle leaves it) as likely an
// unfinished copy that may be deleted, a copy in its target's place as the
// copy of its source.
TEST_F(InterruptedCopyPlan, AKillBeforeARecordLosesNothingAndSaysWhatEachFileKeptIs) {
    for (const TScenario& scenario : Scenarios) {
        const std::string kind = scenario.Rename ? "rename" : "backup";
        for (std::size_t killedAt = 0;; ++killedAt) {
            SCOPED_TRACE(scenario.Name() + ", killed at step " + std::to_string(killedAt));
            const std::map<std::string, std::string> before = Fill(scenario);
            const std::map<std::string, std::string> after = After(scenario, before);
            if (KilledAt(scenario, killedAt) == 0) break;
            const std::vector<std::string> plans = PlanNames(Folder.Path());
            ASSERT_EQ(plans.size(), 1U);
            // Killed before the record written just before that step: the plan ends before it.
            std::string text = ReadText(Folder.Path() / plans[0]);
            const std::size_t lastStep = text.rfind("\nstep ");
            const std::size_t record = text.rfind('\n', lastStep - 1) + 1;
            const std::string line = text.substr(record, lastStep + 1 - record);
            std::size_t index = 0;
            char what[8] = {};
            if (std::sscanf(line.c_str(), "%7s %zu", what, &index) != 2 || std::string(what) == "step") continue;
            text.erase(record);
            WriteText(Folder.Path() / plans[0], text);
            const std::string source = Sources[index];
            const std::string target = "xyz" + source.substr(3);
            std::string copy;
            for (const auto& [name, bytes] : FolderBytes(Folder.Path()))
                if (name.starts_with(target + ".tmp-") && !name.ends_with("-old")) copy = name;
            if (std::string(what) == "copied") {
                ASSERT_FALSE(copy.empty());
                WriteText(Folder.Path() / copy, before.at(source).substr(0, before.at(source).size() / 2));
            }
            std::map<std::string, std::string> killed = FolderBytes(Folder.Path());
            killed.erase(plans[0]);

            const TPlanFinishing finishing = FinishInterruptedPlans(Folder.Path(), Told);
            std::string told;
            for (const std::vector<std::string>* texts : {&finishing.Done, &finishing.Left})
                for (const std::string& paragraph : *texts) told += paragraph + "\n";
            std::map<std::string, std::string> now = FolderBytes(Folder.Path());
            for (const std::string& plan : PlanNames(Folder.Path())) now.erase(plan);
            if (now == after) continue;  // every copy was in place: completed
            const bool completed = told.find("has been completed") != std::string::npos;
            std::set<std::string> held;
            for (const auto& [name, bytes] : now) held.insert(bytes);
            for (const auto& [name, bytes] : killed) {
                const bool replaced = completed && name.find(".tmp-") != std::string::npos &&
                                      std::find(OldTargets.begin(), OldTargets.end(), bytes) != OldTargets.end();
                EXPECT_TRUE(held.contains(bytes) || replaced) << name << " lost";
            }
            for (const auto& [name, bytes] : now) {
                const bool asBefore = before.contains(name) && before.at(name) == bytes;
                const bool asAfter = after.contains(name) && after.at(name) == bytes;
                if (!asBefore && !asAfter) {
                    EXPECT_NE(told.find("\n" + name + ": "), std::string::npos) << name;
                }
            }
            if (std::string(what) == "copied") {
                EXPECT_NE(told.find("\n" + copy + ": the plan does not record making it, and it is kept; the " + kind +
                                    " was cut short while it copied " + source + " to this name, so it is likely "
                                    "an unfinished copy, which may be deleted\n"),
                          std::string::npos)
                    << told;
            }
            if (std::string(what) == "placed") {
                EXPECT_NE(told.find(scenario.OverExisting
                                        ? "\n" + target + ": a new copy of " + source + "\n"
                                        : "\n" + target + ": the plan does not record putting it there, and it is "
                                                          "kept (the " + kind + " made it as a copy of " + source +
                                              ")\n"),
                          std::string::npos)
                    << told;
            }
        }
    }
}

// A plan killed half-way through a rename onto another refinement, with one
// byte of it changed, in a folder that also holds another refinement's
// control file and names one bit away from the refinements' own.
struct TChangedPlan {
    const char* Name;
    bool PreviousForm;
    std::size_t KilledAt;  // steps: a copy each, each copy put in place, each source aside, each removal
};
void PrintTo(const TChangedPlan& plan, std::ostream* out) { *out << plan.Name; }
constexpr std::size_t ChangedPlanCopies = 3;
const TChangedPlan ChangedPlans[] = {
    {"KilledWithOneCopyInPlace", false, ChangedPlanCopies + 2},
    {"KilledWhileRemoving", false, 3 * ChangedPlanCopies + 3},
    {"KilledWithOneCopyInPlaceInThePreviousForm", true, ChangedPlanCopies + 2},
    {"KilledWhileRemovingInThePreviousForm", true, 3 * ChangedPlanCopies + 3},
};

class ChangedPlanByte : public ::testing::TestWithParam<TChangedPlan> {
protected:
    ChangedPlanByte() : Folder(MemoryFolderBase()) {
        for (const std::string& name : Sources) Before[name] = name;
        for (const std::string& name : OldTargets) Before[name] = name;
        for (const auto& [name, bytes] : std::map(Before))
            for (std::size_t at = 0; at < name.size(); ++at) {
                std::string near = name;
                near[at] = static_cast<char>(near[at] ^ 1);
                if (near.find('/') == std::string::npos && !Before.contains(near)) Foreign[near] = near;
            }
        Foreign["other.pcr"] = "other.pcr";
        After = Foreign;
        for (const std::string& name : Sources) After["xyz" + name.substr(3)] = name;
        Before.insert(Foreign.begin(), Foreign.end());
    }
    // Where there is a file system in memory, the plan's many flushes cost nothing there.
    static fs::path MemoryFolderBase() {
        std::error_code error;
        return fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
    }
    // The run killed afresh, and its plan's text in the form asked for.
    std::string Killed() {
        for (const auto& entry : fs::directory_iterator(Folder.Path())) fs::remove(entry.path());
        for (const auto& [name, bytes] : Before) WriteText(Folder.Path() / name, bytes);
        EXPECT_EQ(InChild([&] {
                      RunPlan(Folder.Path(), true, [&](std::size_t step) {
                          if (step == GetParam().KilledAt) ::raise(SIGKILL);
                      });
                  }),
                  -SIGKILL);
        AtKill = FolderBytes(Folder.Path());
        const std::vector<std::string> plans = PlanNames(Folder.Path());
        if (plans.size() != 1) return {};
        PlanName = plans[0];
        const std::string text = AtKill[PlanName];
        AtKill.erase(PlanName);
        return GetParam().PreviousForm ? testing::PreviousPlanForm(text) : text;
    }
    bool Refused(const std::string& text) const {
        const std::optional<TReadPlan> plan = ReadPlanText(text);
        return !plan || !HasItsOwnNameForms(plan->Record, PlanName);
    }
    // All that the finishing reads of a plan, so that changes that read alike run once.
    static std::string ReadAs(const std::string& text) {
        const TReadPlan plan = ReadPlanText(text).value();
        std::string read = PlanText(plan.Record);
        for (const auto* identities : {&plan.Copied, &plan.Placed, &plan.SourceMoved, &plan.TargetMoved})
            for (const std::optional<TFileIdentity>& identity : *identities)
                read += identity ? CopiedLine(0, *identity) : "-\n";
        return read;
    }
    // Finishes the plan text on the killed folder: the other files stay as
    // they were; the refinements are as after the rename or as before it,
    // beside any file kept, or else every file of the killed folder is still
    // there under some name.
    void Finish(const std::string& text, const std::string& what) {
        WriteText(Folder.Path() / PlanName, text);
        std::set<std::string> told;
        FinishInterruptedPlans(Folder.Path(), told);
        std::map<std::string, std::string> now = FolderBytes(Folder.Path());
        for (const std::string& plan : PlanNames(Folder.Path())) now.erase(plan);
        for (const auto& [name, bytes] : Foreign) EXPECT_EQ(now[name], bytes) << what << ": " << name;
        const auto holds = [&](const std::map<std::string, std::string>& files) {
            return std::all_of(files.begin(), files.end(), [&](const auto& file) {
                return now.contains(file.first) && now.at(file.first) == file.second;
            });
        };
        if (holds(After) || holds(Before)) return;
        std::set<std::string> held;
        for (const auto& [name, bytes] : now) held.insert(bytes);
        for (const auto& [name, bytes] : AtKill) EXPECT_TRUE(held.contains(bytes)) << what << ": " << name << " lost";
    }

    const std::vector<std::string> Sources{"abc.pcr", "abc.sum", "abc_1.prf"};
    const std::vector<std::string> OldTargets{"xyz.pcr", "xyz.sum"};
    std::map<std::string, std::string> Before, After, Foreign, AtKill;
    TTemporaryFolder Folder;
    std::string PlanName;
};

// Every change of one bit of the plan is refused by the reading that the
// next start makes of it (by its digest, or in the previous form by its
// form), or the plan is finished without a byte of anyone's lost and without
// touching the other files. The changes that read alike are run once, each
// on a run killed afresh with that byte changed in its own plan.
TEST_P(ChangedPlanByte, IsRefusedOrLosesNothing) {
    ASSERT_EQ(Sources.size(), ChangedPlanCopies);
    const std::string text = Killed();
    ASSERT_FALSE(text.empty());
    const std::size_t recordEnd = text.find("end of plan\n") + 12;
    std::vector<std::pair<std::size_t, unsigned char>> run;
    std::set<std::string> reads{ReadAs(text)};
    std::size_t changes = 0, refusals = 0, recordRefusals = 0;
    for (std::size_t at = 0; at < text.size(); ++at)
        for (const unsigned char bit : {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}) {
            std::string changed = text;
            changed[at] = static_cast<char>(changed[at] ^ bit);
            ++changes;
            if (Refused(changed)) {
                ++refusals;
                recordRefusals += at < recordEnd;
            } else if (reads.insert(ReadAs(changed)).second) {
                run.push_back({at, bit});
            }
        }
    // With a digest, every change of the record up to its end mark is refused.
    if (!GetParam().PreviousForm) {
        EXPECT_EQ(recordRefusals, 8 * recordEnd);
    }
    Finish(text, "the plan as it was written");
    for (const auto& [at, bit] : run) {
        std::string changed = Killed();
        if (changed.size() <= at) continue;
        changed[at] = static_cast<char>(changed[at] ^ bit);
        Finish(changed, fmt::format("byte {} ^ {}", at, bit));
    }
    RecordProperty("changes", fmt::format("{} changes, {} refused, {} run", changes, refusals, run.size()));
}

INSTANTIATE_TEST_SUITE_P(Table, ChangedPlanByte, ::testing::ValuesIn(ChangedPlans),
                         [](const ::testing::TestParamInfo<TChangedPlan>& info) { return info.param.Name; });

// A plan that lost its end, or one in a folder that may not be written, is
// named once and left in place with every file.
TEST(CopyPlanFile, APlanThatCannotBeActedOnIsNamedOnceAndLeft) {
    TTemporaryFolder folder;
    WriteText(folder.Path() / "abc.pcr", "abc.pcr");
    WriteText(folder.Path() / "abc.pcr.tmp-1-0-0", "half a copy");
    const std::string text = PlanText({false, {PlannedCopy("abc.pcr", "xyz.pcr")}});
    WriteText(folder.Path() / ".velinor-plan-1-0", text.substr(0, text.size() - 3));
    const std::map<std::string, std::string> before = FolderBytes(folder.Path());
    std::set<std::string> told;
    const TPlanFinishing first = FinishInterruptedPlans(folder.Path(), told);
    ASSERT_EQ(first.Left.size(), 1U);
    EXPECT_EQ(first.Left[0], "The plan .velinor-plan-1-0 of a backup or rename that was cut short was not acted "
                             "on and is left in place: it is incomplete or names a file outside its folder.");
    EXPECT_TRUE(FinishInterruptedPlans(folder.Path(), told).Left.empty());
    EXPECT_EQ(FolderBytes(folder.Path()), before);

    // A whole plan in a folder that may not be written.
    TTemporaryFolder readOnly;
    std::string name, failure;
    {
        const TPlanFile plan =
            TPlanFile::Create(readOnly.Path(), {false, {PlannedCopy("abc.pcr", "xyz.pcr")}}, failure);
        ASSERT_FALSE(plan.Path().empty()) << failure;
        name = plan.Path().filename().string();
    }  // closed, not removed: as a program killed leaves it
    fs::permissions(readOnly.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(readOnly.Path().c_str(), W_OK) != 0) {  // not so for the superuser
        const TPlanFinishing second = FinishInterruptedPlans(readOnly.Path(), told);
        ASSERT_EQ(second.Left.size(), 1U);
        EXPECT_NE(second.Left[0].find(name), std::string::npos);
        EXPECT_NE(second.Left[0].find("the folder may not be written"), std::string::npos);
        EXPECT_TRUE(FinishInterruptedPlans(readOnly.Path(), told).Left.empty());
        EXPECT_EQ(PlanNames(readOnly.Path()), std::vector<std::string>{name});
    }
    fs::permissions(readOnly.Path(), fs::perms::owner_all);
}

}  // namespace
}  // namespace velinor
