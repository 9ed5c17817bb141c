// Sizes, the clean-up dialog's texts and lists, and the backup, rename and
// deletion of refinements on temporary folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "copy_scenarios.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/cleanup_table.hpp"
#include "velinor/mainwindow/copy_plan_file.hpp"
#include "velinor/mainwindow/refinement_files.hpp"
#include "write_failures.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::ChangedNames;
using testing::FolderBytes;
using testing::FullTable;
using testing::ReadText;
using testing::TFileSizeLimit;
using testing::TOrdinaryPermissions;
using testing::TTemporaryFolder;
using testing::WriteText;

// Each file holds its own name, so a test sees where a content went.
void WriteFiles(const fs::path& folder, const std::vector<std::string>& names) {
    for (const std::string& name : names) WriteText(folder / name, name);
}

std::set<std::string> FolderNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TCopyOutcome NewBaseName(const fs::path& folder, const std::string& controlFile, const std::string& newBase,
                         bool rename, const std::vector<std::string>& dataFiles = {}) {
    return ExecuteCopyPlan(PlanNewBaseName(FullTable(), folder, controlFile, newBase, dataFiles), rename);
}

TEST(RefinementFiles, FormatsFileSizesWithTheirUnit) {
    struct TCase {
        std::int64_t Size;
        const char* Text;
    };
    // Divisions by hand: 1025/1024 = 1.001, 1048575/1024 = 1023.999, 1234567/2^20 = 1.177.
    const TCase cases[] = {
        {0, "0 bytes"},
        {1, "1 bytes"},
        {1023, "1023 bytes"},
        {1024, "1024 bytes"},
        {1025, "1 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024 KB"},
        {1048576, "1024 KB"},
        {1048577, "1 MB"},
        {1234567, "1.18 MB"},
        {(std::int64_t{1} << 30) + 1, "1 GB"},
        {std::int64_t{5} << 30, "5 GB"},
        {(std::int64_t{5} << 29), "2.5 GB"},
    };
    for (const TCase& c : cases) EXPECT_EQ(FormatFileSize(c.Size), c.Text) << c.Size;
}

TEST(RefinementFiles, JoinsControlFileBaseNamesAndCutsLongLists) {
    const TControlFileNames two = ControlFileNamesText({"abc.pcr", "a.b.pcr"});
    EXPECT_EQ(two.Shown, "abc, a.b");
    EXPECT_EQ(two.Full, "abc, a.b");

    // Ten names of four letters: 10 * 4 + 9 * 2 = 58 characters, three over.
    std::vector<std::string> files;
    for (char c = 'a'; c < 'a' + 10; ++c) files.push_back(std::string(4, c) + ".pcr");
    const TControlFileNames ten = ControlFileNamesText(files);
    EXPECT_EQ(ten.Full.size(), 58U);
    EXPECT_EQ(ten.Shown, ten.Full.substr(0, 55) + ", ...");
}

TEST(RefinementFiles, CutsNamesBetweenCharactersNotInsideThem) {
    // Names of two two-byte letters: the cut counts characters, not bytes.
    const TControlFileNames names = ControlFileNamesText(std::vector<std::string>(20, "ää.pcr"));
    // 55 characters of "ää, " repeated: 13 full groups (52) and "ää," (3).
    std::string expected;
    for (int i = 0; i < 13; ++i) expected += "ää, ";
    expected += "ää,";
    EXPECT_EQ(names.Shown, expected + ", ...");
}

TEST(RefinementFiles, GivesTheDialogCaptionsOfEachMode) {
    const std::vector<std::string> files{"abc.pcr", "xyz.pcr"};
    const TCleanDialogTexts deleting = CleanDialogTexts(files, cmDeleteControlFiles);
    EXPECT_EQ(deleting.ModeWord, "Delete");
    EXPECT_EQ(deleting.Caption, "Delete refinement/supplementary file(s)");
    EXPECT_EQ(deleting.FileLabel, "PCR file name(s) [2]: abc, xyz");
    EXPECT_EQ(deleting.FileHint, "abc, xyz");

    const TCleanDialogTexts cleaning = CleanDialogTexts(files, cmCleanSelected);
    EXPECT_EQ(cleaning.Caption, "Clean refinement/supplementary file(s)");

    const TCleanDialogTexts all = CleanDialogTexts(std::vector<std::string>(40, "a.pcr"), cmCleanAll);
    EXPECT_EQ(all.ModeWord, "Clean ALL");
    EXPECT_EQ(all.Caption, "Clean ALL refinement/supplementary file(s)");
    EXPECT_EQ(all.FileLabel, "PCR file name(s) [40]: All in the working directory");
    EXPECT_EQ(all.FileHint, "");

    EXPECT_EQ(SelectedCountText(3), "Number of files to delete: 3");
    EXPECT_EQ(SelectedSizeText(1536), "Size of selected files: 1.5 KB");
}

TEST(RefinementFiles, ListsTheFilesOfEveryControlFileOnce) {
    TTemporaryFolder folder;
    WriteFiles(folder.Path(), {"abc.pcr", "abc.out", "abc.sum", "xyz.pcr", "xyz.out", "d1_prof.cif", "other.txt"});
    const TSuppFilesGroups table = FullTable();
    const std::vector<std::string> both{"abc.pcr", "xyz.pcr"};
    EXPECT_EQ(CleanUpFileNames(table, folder.Path(), both, cmCleanSelected, {"d1.dat"}),
              (std::vector<std::string>{"abc.out", "abc.sum", "d1_prof.cif", "xyz.out"}));
    EXPECT_EQ(CleanUpFileNames(table, folder.Path(), both, cmDeleteControlFiles, {}),
              (std::vector<std::string>{"abc.out", "abc.pcr", "abc.sum", "xyz.out", "xyz.pcr"}));
    // The profile CIF is found for both control files in mode 2 and listed once.
    EXPECT_EQ(CleanUpFileNames(table, folder.Path(), both, cmCleanAll, {}),
              (std::vector<std::string>{"abc.out", "abc.sum", "d1_prof.cif", "xyz.out"}));
}

TEST(RefinementFiles, ListsNothingOrTheControlFilesWithoutChosenGroups) {
    TTemporaryFolder folder;
    WriteFiles(folder.Path(), {"abc.pcr", "abc.out", "xyz.pcr", "xyz.sum"});
    TSuppFilesGroups table = FullTable();
    for (TSuppFilesGroup& group : table) group.Clean = group.Delete = false;
    const std::vector<std::string> both{"abc.pcr", "xyz.pcr"};
    EXPECT_TRUE(CleanUpFileNames(table, folder.Path(), both, cmCleanSelected, {}).empty());
    EXPECT_EQ(CleanUpFileNames(table, folder.Path(), both, cmDeleteControlFiles, {}),
              (std::vector<std::string>{"abc.pcr", "xyz.pcr"}));
}

TEST(RefinementFiles, SumsTheSizesOfTheFilesThatExist) {
    TTemporaryFolder folder;
    WriteText(folder.Path() / "a.out", std::string(1000, 'x'));
    WriteText(folder.Path() / "a.sum", std::string(536, 'x'));
    EXPECT_EQ(TotalFileSize(folder.Path(), {"a.out", "a.sum", "gone.prf"}), 1536);
    EXPECT_EQ(TotalFileSize(folder.Path(), {}), 0);
}

TEST(RefinementFiles, DeletesWhatItCanAndNamesWhatStays) {
    TTemporaryFolder folder;
    WriteFiles(folder.Path(), {"a.out", "a.sum"});
    // A folder in the file's place, with something in it, cannot be deleted as a file.
    fs::create_directory(folder.Path() / "a.prf");
    WriteText(folder.Path() / "a.prf" / "inside", "x");
    const TDeletion deletion = DeleteFiles(folder.Path(), {"a.out", "a.prf", "a.sum", "gone.bac"});
    EXPECT_EQ(deletion.Deleted, 2);
    EXPECT_EQ(deletion.Failed, (std::vector<std::string>{"a.prf", "gone.bac"}));
    EXPECT_EQ(FolderNames(folder.Path()), (std::set<std::string>{"a.prf"}));
}

TEST(RefinementFiles, ReplacesTheBaseNameFromItsFirstOccurrence) {
    struct TCase {
        const char *Old, *Found, *New, *Result;
    };
    const TCase cases[] = {
        {"abc", "abc", "xyz", "xyz"},
        {"abc", "abc_1", "xyz", "xyz_1"},
        {"abc", "abc_dys_01", "abc-backup", "abc-backup_dys_01"},
        {"abc", "myabc_prof", "xyz", "xyz_prof"},  // what precedes is dropped
        {"abc", "abcabc", "x", "xabc"},
        {"abc", "d1_prof", "xyz", "d1_prof"},
        {"a.b", "a.b_1", "n", "n_1"},
    };
    for (const TCase& c : cases) EXPECT_EQ(ReplaceBaseName(c.Old, c.Found, c.New), c.Result) << c.Found;
}

TEST(RefinementFiles, ReplacesForbiddenCharactersInTheirOrder) {
    const std::vector<TCharacterReplacement> steps = ForbiddenCharacterReplacements("a/b*c");
    ASSERT_EQ(steps.size(), 2U);
    EXPECT_EQ(steps[0].Message,
              "Bad character \"*\" in structure file name will be replaced by \"_\". "
              "Output structure file name will be \"a/b_c\".");
    EXPECT_EQ(steps[0].NewName, "a/b_c");
    EXPECT_EQ(steps[1].Message,
              "Bad character \"/\" in structure file name will be replaced by \"_\". "
              "Output structure file name will be \"a_b_c\".");
    EXPECT_EQ(steps[1].NewName, "a_b_c");

    const std::vector<TCharacterReplacement> backslashes = ForbiddenCharacterReplacements("a\\b\\c");
    ASSERT_EQ(backslashes.size(), 1U);
    EXPECT_EQ(backslashes[0].NewName, "a_b_c");
    EXPECT_TRUE(ForbiddenCharacterReplacements("abc-backup").empty());
}

TEST(RefinementFiles, RefusesEmptyAndDotNames) {
    for (const char* name : {"", "   ", "\t", ".", "..", " .. "})
        EXPECT_FALSE(NewBaseNameRefusal(name).empty()) << '"' << name << '"';
    for (const char* name : {"abc", ".abc", "a..b", "...", "abc-backup"})
        EXPECT_EQ(NewBaseNameRefusal(name), "") << name;
    EXPECT_EQ(NewBaseNameRefusal(""), "The new structure file name is empty.");
    EXPECT_EQ(NewBaseNameRefusal(".."), "\"..\" cannot be the name of a structure file.");
}

TEST(RefinementFiles, BackupCopiesEveryFileUnderTheNewBaseName) {
    TTemporaryFolder folder;
    const std::vector<std::string> files{"abc.pcr", "abc.sum", "abc_1.prf", "abc1.scn", "abc_dys_01.mem"};
    WriteFiles(folder.Path(), files);
    const TCopyOutcome outcome = NewBaseName(folder.Path(), "abc.pcr", "abc-backup", false);
    EXPECT_TRUE(outcome.Failed.empty());
    EXPECT_TRUE(outcome.Deleted.empty());
    EXPECT_EQ(outcome.Copied.size(), 5U);
    // The worked example: each file with its backup beside it.
    const std::vector<std::string> copies{"abc-backup.pcr", "abc-backup.sum", "abc-backup_1.prf",
                                          "abc-backup1.scn", "abc-backup_dys_01.mem"};
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(ReadText(folder.Path() / files[i]), files[i]);
        EXPECT_EQ(ReadText(folder.Path() / copies[i]), files[i]) << copies[i];
    }
    EXPECT_EQ(FolderNames(folder.Path()).size(), 10U);
}

TEST(RefinementFiles, RenameMovesEveryFileAndRemovesTheOldOnes) {
    TTemporaryFolder folder;
    WriteFiles(folder.Path(), {"abc.pcr", "abc.out", "abc_1_site.scn", "abc_dys_12.pgrid"});
    const TCopyOutcome outcome = NewBaseName(folder.Path(), "abc.pcr", "xyz", true);
    EXPECT_TRUE(outcome.Failed.empty());
    EXPECT_EQ(outcome.Deleted.size(), 4U);
    EXPECT_EQ(FolderNames(folder.Path()),
              (std::set<std::string>{"xyz.pcr", "xyz.out", "xyz_1_site.scn", "xyz_dys_12.pgrid"}));
    EXPECT_EQ(ReadText(folder.Path() / "xyz_1_site.scn"), "abc_1_site.scn");
}

TEST(RefinementFiles, LeavesTheFilesOfALongerControlFileNameAlone) {
    TTemporaryFolder folder;
    const std::vector<std::string> others{"name_2.pcr", "name_2.out", "name_2_site.scn", "name_21.scn",
                                          "name_2_x.cif", "name_2.vesta"};
    WriteFiles(folder.Path(), others);
    WriteFiles(folder.Path(), {"name.pcr", "name.out", "name_site.scn"});
    NewBaseName(folder.Path(), "name.pcr", "moved", true);
    std::set<std::string> expected(others.begin(), others.end());
    expected.insert({"moved.pcr", "moved.out", "moved_site.scn"});
    EXPECT_EQ(FolderNames(folder.Path()), expected);
}

// The folder of a rename or backup: what it holds before and after, name by name.
struct TNewNameCase {
    const char* Name;
    std::vector<std::string> Files;
    const char* ControlFile;
    const char* NewBase;
    std::vector<std::string> DataFiles;
    std::map<std::string, std::string> AfterRename;  // name: the file it was
    std::map<std::string, std::string> AddedByBackup;
    std::vector<std::string> TwinsLeft;  // named in the closing message
};

void ExpectNewName(const TNewNameCase& c, bool rename) {
    SCOPED_TRACE(std::string(c.Name) + (rename ? ", rename" : ", backup"));
    TTemporaryFolder folder;
    WriteFiles(folder.Path(), c.Files);
    const TRefinementCopyPlan plan = PlanNewBaseName(FullTable(), folder.Path(), c.ControlFile, c.NewBase, c.DataFiles);
    std::vector<std::string> twins;
    for (const fs::path& twin : plan.TwinsLeft) twins.push_back(twin.filename().string());
    EXPECT_EQ(twins, c.TwinsLeft);
    const TCopyOutcome outcome = ExecuteCopyPlan(plan, rename);
    EXPECT_TRUE(outcome.Failed.empty());
    EXPECT_TRUE(outcome.NotDeleted.empty());
    std::map<std::string, std::string> expected = rename ? c.AfterRename : c.AddedByBackup;
    if (!rename)
        for (const std::string& file : c.Files) expected[file] = file;
    EXPECT_EQ(FolderBytes(folder.Path()), expected);
}

// The profile CIF named after the data file stays where it is, for the other
// refinement of that data file too; files in another letter case move with
// the refinement, each keeping the letters of its extension; of names that
// differ only in letter case (one file on a case-blind disk) one moves: the
// one the read takes (the name as written, as the reader's "doesn't exist"
// texts show), else the one that spells the base name as the control file
// does, else none; another refinement keeps its files.
TEST(RefinementFiles, RenameAndBackupMoveWhatBelongsToTheRefinementAndNothingElse) {
    const TNewNameCase cases[] = {
        {"profile CIF of the data file",
         {"s.pcr", "s.sum", "dsmo_prof.cif", "other.pcr"}, "s.pcr", "t", {"dsmo.dat"},
         {{"t.pcr", "s.pcr"}, {"t.sum", "s.sum"}, {"dsmo_prof.cif", "dsmo_prof.cif"}, {"other.pcr", "other.pcr"}},
         {{"t.pcr", "s.pcr"}, {"t.sum", "s.sum"}}, {}},
        {"control file and summary in capitals",
         {"abc.PCR", "abc.SUM"}, "abc.PCR", "t", {},
         {{"t.PCR", "abc.PCR"}, {"t.SUM", "abc.SUM"}},
         {{"t.PCR", "abc.PCR"}, {"t.SUM", "abc.SUM"}}, {}},
        {"two summaries that differ in letter case",
         {"abc.pcr", "abc.sum", "abc.SUM", "abc_1.prf"}, "abc.pcr", "t", {},
         {{"t.pcr", "abc.pcr"}, {"t.sum", "abc.sum"}, {"abc.SUM", "abc.SUM"}, {"t_1.prf", "abc_1.prf"}},
         {{"t.pcr", "abc.pcr"}, {"t.sum", "abc.sum"}, {"t_1.prf", "abc_1.prf"}}, {"abc.SUM"}},
        {"summaries whose base names differ in letter case",
         {"dsmo.pcr", "dsmo.out", "Dsmo.sum", "dsmo.sum"}, "dsmo.pcr", "new", {},
         {{"new.pcr", "dsmo.pcr"}, {"new.out", "dsmo.out"}, {"new.sum", "dsmo.sum"}, {"Dsmo.sum", "Dsmo.sum"}},
         {{"new.pcr", "dsmo.pcr"}, {"new.out", "dsmo.out"}, {"new.sum", "dsmo.sum"}}, {"Dsmo.sum"}},
        {"summaries of which the read takes none",
         {"dsmo.pcr", "DSMO.sum", "dsmo.SUM"}, "dsmo.pcr", "new", {},
         {{"new.pcr", "dsmo.pcr"}, {"new.SUM", "dsmo.SUM"}, {"DSMO.sum", "DSMO.sum"}},
         {{"new.pcr", "dsmo.pcr"}, {"new.SUM", "dsmo.SUM"}}, {"DSMO.sum"}},
        {"three numbered profiles",
         {"dsmo.pcr", "DSMO_1.PRF", "Dsmo_1.prf", "dsmo_1.prf"}, "dsmo.pcr", "new", {},
         {{"new.pcr", "dsmo.pcr"}, {"new_1.prf", "dsmo_1.prf"}, {"DSMO_1.PRF", "DSMO_1.PRF"},
          {"Dsmo_1.prf", "Dsmo_1.prf"}},
         {{"new.pcr", "dsmo.pcr"}, {"new_1.prf", "dsmo_1.prf"}}, {"DSMO_1.PRF", "Dsmo_1.prf"}},
        {"files of a control file written in other letter cases",
         {"Abc_G41.pcr", "abc_g41.out", "ABC_G41_1.prf", "abc_g41.sum", "ABC_G41.SUM", "abc.pcr", "abc.out"},
         "Abc_G41.pcr", "New", {},
         {{"New.pcr", "Abc_G41.pcr"}, {"New.out", "abc_g41.out"}, {"New_1.prf", "ABC_G41_1.prf"},
          {"abc_g41.sum", "abc_g41.sum"}, {"ABC_G41.SUM", "ABC_G41.SUM"}, {"abc.pcr", "abc.pcr"},
          {"abc.out", "abc.out"}},
         {{"New.pcr", "Abc_G41.pcr"}, {"New.out", "abc_g41.out"}, {"New_1.prf", "ABC_G41_1.prf"}},
         {"ABC_G41.SUM", "abc_g41.sum"}},
        {"other control files in other letter cases",
         {"abc.PCR", "abc.pcr", "ABC.pcr", "ABC.sum", "abc.OUT"}, "abc.PCR", "t", {},
         {{"t.PCR", "abc.PCR"}, {"abc.pcr", "abc.pcr"}, {"ABC.pcr", "ABC.pcr"}, {"ABC.sum", "ABC.sum"},
          {"t.OUT", "abc.OUT"}},
         {{"t.PCR", "abc.PCR"}, {"t.OUT", "abc.OUT"}}, {}},
    };
    for (const TNewNameCase& c : cases)
        for (const bool rename : {true, false}) ExpectNewName(c, rename);
}

TEST(RefinementFiles, ConfirmingTheOldNameKeepsFilesOfAnotherLetterCase) {
    TTemporaryFolder folder;
    WriteFiles(folder.Path(), {"Abc_G41.pcr", "abc_g41.sum"});
    for (const bool rename : {false, true}) {
        const TCopyOutcome outcome = NewBaseName(folder.Path(), "Abc_G41.pcr", "Abc_G41", rename);
        EXPECT_TRUE(outcome.Copied.empty());
        EXPECT_TRUE(outcome.Deleted.empty());
    }
    const TCopyOutcome backup = NewBaseName(folder.Path(), "Abc_G41.pcr", "Abc_G41-backup", false);
    EXPECT_EQ(backup.Copied, (std::vector<fs::path>{folder.Path() / "Abc_G41-backup.pcr",
                                                    folder.Path() / "Abc_G41-backup.sum"}));
    EXPECT_EQ(ReadText(folder.Path() / "Abc_G41-backup.sum"), "abc_g41.sum");
}

TEST(RefinementFiles, TakesTheWholeNameBeforePcrAsBaseName) {
    TTemporaryFolder folder;
    WriteFiles(folder.Path(), {"a.b.pcr", "a.b.sum", "a.b_1.prf", "a.pcr", "a.sum"});
    const TRefinementCopyPlan plan = PlanNewBaseName(FullTable(), folder.Path(), "a.b.pcr", "new", {});
    std::set<std::string> targets;
    for (const TFileCopy& copy : plan.Copies) targets.insert(copy.Target.filename().string());
    EXPECT_EQ(targets, (std::set<std::string>{"new.pcr", "new.sum", "new_1.prf"}));
}

TEST(RefinementFiles, NamesTheTargetsThatWouldBeReplaced) {
    TTemporaryFolder folder;
    WriteFiles(folder.Path(), {"abc.pcr", "abc.sum", "abc.out", "xyz.pcr", "xyz.out", "xyz.new"});
    const TRefinementCopyPlan plan = PlanNewBaseName(FullTable(), folder.Path(), "abc.pcr", "xyz", {});
    EXPECT_EQ(ExistingTargets(plan),
              (std::vector<fs::path>{folder.Path() / "xyz.out", folder.Path() / "xyz.pcr"}));
    EXPECT_TRUE(ExistingTargets(PlanNewBaseName(FullTable(), folder.Path(), "abc.pcr", "abc", {})).empty());
}

TEST(RefinementFiles, SameNameKeepsEveryFile) {
    TTemporaryFolder folder;
    WriteFiles(folder.Path(), {"abc.pcr", "abc.sum", "d1_prof.cif"});
    for (const bool rename : {false, true}) {
        const TCopyOutcome outcome = NewBaseName(folder.Path(), "abc.pcr", "abc", rename, {"d1.dat"});
        EXPECT_TRUE(outcome.Copied.empty());
        EXPECT_TRUE(outcome.Failed.empty());
        EXPECT_TRUE(outcome.Deleted.empty());
        EXPECT_EQ(ReadText(folder.Path() / "abc.sum"), "abc.sum");
    }
    EXPECT_EQ(FolderNames(folder.Path()), (std::set<std::string>{"abc.pcr", "abc.sum", "d1_prof.cif"}));
}

TEST(RefinementFiles, RenameKeepsTheProfileCifOfTheDataFile) {
    TTemporaryFolder folder;
    WriteFiles(folder.Path(), {"abc.pcr", "d1_prof.cif"});
    const TCopyOutcome outcome = NewBaseName(folder.Path(), "abc.pcr", "xyz", true, {"d1.dat"});
    EXPECT_TRUE(outcome.Failed.empty());
    EXPECT_EQ(FolderNames(folder.Path()), (std::set<std::string>{"xyz.pcr", "d1_prof.cif"}));
}

TEST(RefinementFiles, AFailedCopyLeavesEveryOriginalOfARename) {
    TTemporaryFolder folder;
    WriteFiles(folder.Path(), {"abc.pcr", "abc.out", "abc.sum"});
    fs::create_directory(folder.Path() / "xyz.out");  // the target cannot become a file
    const TCopyOutcome outcome = NewBaseName(folder.Path(), "abc.pcr", "xyz", true);
    // rename(2) onto a folder: EISDIR.
    EXPECT_EQ(outcome.Failed, (std::vector<TFileFailure>{{folder.Path() / "abc.out", "Is a directory"}}));
    EXPECT_TRUE(outcome.Deleted.empty());
    for (const char* name : {"abc.pcr", "abc.out", "abc.sum"}) EXPECT_EQ(ReadText(folder.Path() / name), name);
    EXPECT_TRUE(fs::is_directory(folder.Path() / "xyz.out"));
    // Nothing is left under the new name, and no temporary copy.
    EXPECT_EQ(FolderNames(folder.Path()), (std::set<std::string>{"abc.pcr", "abc.out", "abc.sum", "xyz.out"}));
}

// A FIFO where a summary should be would never end: the plan is refused
// before anything is written. A link that leads nowhere has no bytes to copy.
TEST(RefinementFiles, ASourceThatIsNoFileIsRefused) {
    TTemporaryFolder folder;
    WriteFiles(folder.Path(), {"abc.pcr", "abc.out"});
    ASSERT_EQ(::mkfifo((folder.Path() / "abc.sum").c_str(), 0600), 0);
    fs::create_symlink("gone", folder.Path() / "abc.prf");
    for (const bool rename : {false, true}) {
        const TCopyOutcome outcome = NewBaseName(folder.Path(), "abc.pcr", "xyz", rename);
        // strerror's text for ENOENT.
        EXPECT_EQ(outcome.Failed, (std::vector<TFileFailure>{{folder.Path() / "abc.prf", "No such file or directory"},
                                                             {folder.Path() / "abc.sum", "it is not a regular file"}}));
        EXPECT_EQ(FolderNames(folder.Path()), (std::set<std::string>{"abc.pcr", "abc.out", "abc.prf", "abc.sum"}));
    }
}

TEST(RefinementFiles, NeverCopiesOverAnotherFileOfTheRefinement) {
    TTemporaryFolder folder;
    // abc.prf would go to abc_1.prf, which itself goes to abc_1_1.prf.
    WriteFiles(folder.Path(), {"abc.pcr", "abc.prf", "abc_1.prf"});
    const TCopyOutcome outcome = NewBaseName(folder.Path(), "abc.pcr", "abc_1", true);
    EXPECT_EQ(outcome.Failed,
              (std::vector<TFileFailure>{{folder.Path() / "abc.prf", "abc_1.prf is another file of the refinement"}}));
    EXPECT_TRUE(outcome.Deleted.empty());
    EXPECT_EQ(ReadText(folder.Path() / "abc.prf"), "abc.prf");
    EXPECT_EQ(ReadText(folder.Path() / "abc_1.prf"), "abc_1.prf");
    // None of the other copies is made either.
    EXPECT_EQ(FolderNames(folder.Path()), (std::set<std::string>{"abc.pcr", "abc.prf", "abc_1.prf"}));
}

// On a case-blind disk abc.pcr and ABC.pcr are one file; a hard link stands in
// for it here. A rename to ABC must not copy the file onto itself and then
// delete it: the file itself (its inode) goes on under the new name.
TEST(RefinementFiles, ATargetThatIsTheSourceItselfIsRenamedNotCopiedAndDeleted) {
    TTemporaryFolder folder;
    WriteFiles(folder.Path(), {"abc.pcr", "abc.sum"});
    fs::create_hard_link(folder.Path() / "abc.sum", folder.Path() / "ABC.sum");
    const auto inode = [](const fs::path& path) {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
    };
    const auto original = inode(folder.Path() / "abc.sum");
    // Nothing is replaced, so the user is not asked; the two names are no twins.
    const TRefinementCopyPlan plan = PlanNewBaseName(FullTable(), folder.Path(), "abc.pcr", "ABC", {});
    EXPECT_TRUE(ExistingTargets(plan).empty());
    EXPECT_TRUE(plan.TwinsLeft.empty());
    const TCopyOutcome outcome = NewBaseName(folder.Path(), "abc.pcr", "ABC", true);
    EXPECT_TRUE(outcome.Failed.empty());
    EXPECT_TRUE(outcome.NotDeleted.empty());
    EXPECT_EQ(outcome.Copied, (std::vector<fs::path>{folder.Path() / "ABC.pcr"}));
    EXPECT_EQ(inode(folder.Path() / "ABC.sum"), original);
    EXPECT_EQ(ReadText(folder.Path() / "ABC.sum"), "abc.sum");
    EXPECT_EQ(ReadText(folder.Path() / "ABC.pcr"), "abc.pcr");
}

// A backup whose target is a file of the refinement itself, through a link
// or as a second name of it, would leave the target pointing at the live
// file: it is refused by name and nothing is written. A link to a file
// outside the refinement is a target like any other, asked about first.
TEST(RefinementFiles, ATargetThatIsAFileOfTheRefinementThroughALinkIsRefused) {
    const struct {
        const char* Name;
        std::function<void(const fs::path&)> Make;
        const char* Reason;
    } cases[] = {
        {"link", [](const fs::path& f) { fs::create_symlink("abc.out", f / "old.out"); },
         "old.out is a link to abc.out, a file of the refinement"},
        {"link to another file", [](const fs::path& f) { fs::create_symlink("abc.sum", f / "old.out"); },
         "old.out is a link to abc.sum, a file of the refinement"},
        {"hard link", [](const fs::path& f) { fs::create_hard_link(f / "abc.out", f / "old.out"); },
         "old.out is the same file as abc.out, a file of the refinement"},
    };
    for (const auto& c : cases)
        for (const bool rename : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (rename ? ", rename" : ", backup"));
            TTemporaryFolder folder;
            WriteFiles(folder.Path(), {"abc.pcr", "abc.out", "abc.sum"});
            c.Make(folder.Path());
            const std::map<std::string, std::string> before = FolderBytes(folder.Path());
            const TRefinementCopyPlan plan = PlanNewBaseName(FullTable(), folder.Path(), "abc.pcr", "old", {});
            EXPECT_EQ(CopyPlanRefusals(plan), (std::vector<TFileFailure>{{folder.Path() / "abc.out", c.Reason}}));
            const TCopyOutcome outcome = ExecuteCopyPlan(plan, rename);
            EXPECT_EQ(outcome.Failed, (std::vector<TFileFailure>{{folder.Path() / "abc.out", c.Reason}}));
            EXPECT_EQ(FolderBytes(folder.Path()), before);
            EXPECT_TRUE(fs::is_symlink(folder.Path() / "old.out") == std::string(c.Name).starts_with("link"));
        }
    TTemporaryFolder folder, outside;
    WriteFiles(folder.Path(), {"abc.pcr", "abc.out"});
    WriteText(outside.Path() / "kept.out", "kept.out");
    fs::create_symlink(outside.Path() / "kept.out", folder.Path() / "old.out");
    const TRefinementCopyPlan plan = PlanNewBaseName(FullTable(), folder.Path(), "abc.pcr", "old", {});
    EXPECT_TRUE(CopyPlanRefusals(plan).empty());
    EXPECT_EQ(ExistingTargets(plan), std::vector<fs::path>{folder.Path() / "old.out"});
}

TEST(RefinementFiles, CopiesKeepTheModificationTimeAndPermissions) {
    TTemporaryFolder folder;
    WriteFiles(folder.Path(), {"abc.pcr", "abc.sum"});
    const auto past = fs::last_write_time(folder.Path() / "abc.sum") - std::chrono::hours(24 * 400);
    fs::last_write_time(folder.Path() / "abc.sum", past);
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read;
    fs::permissions(folder.Path() / "abc.pcr", readOnly);
    NewBaseName(folder.Path(), "abc.pcr", "abc-backup", false);
    EXPECT_EQ(fs::last_write_time(folder.Path() / "abc-backup.sum"), past);
    EXPECT_EQ(fs::status(folder.Path() / "abc-backup.pcr").permissions(), readOnly);
}

// A disk that fills up and a folder that may not be written: the backup and
// the rename copy nothing, the rename deletes nothing, and the user reads the
// system's reason (strerror's texts) beside each file; in a folder that may
// not be written already the plan of the run cannot be made.
TEST(RefinementFiles, AFailedCopyNamesTheSystemsReason) {
    const struct {
        const char* Name;
        bool FullDisk;
        const char* Reason;
    } cases[] = {
        {"full disk", true, "File too large"},
        {"read-only folder", false, "Permission denied"},
    };
    constexpr rlim_t Limit = 20000;        // room for the plan, none for a copy of
    const std::string big(100000, 'x');  // these files
    for (const auto& c : cases)
        for (const bool rename : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (rename ? ", rename" : ", backup"));
            TTemporaryFolder folder;
            WriteText(folder.Path() / "abc.pcr", big);
            WriteText(folder.Path() / "abc.sum", big);
            if (!c.FullDisk) fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
            TCopyOutcome outcome;
            {
                TOrdinaryPermissions ordinary;
                std::optional<TFileSizeLimit> limit;
                if (c.FullDisk) {
                    ASSERT_TRUE(limit.emplace(Limit).IsSet());
                }
                outcome = NewBaseName(folder.Path(), "abc.pcr", "xyz", rename);
            }
            fs::permissions(folder.Path(), fs::perms::owner_all);
            EXPECT_TRUE(outcome.Deleted.empty());
            EXPECT_EQ(FolderNames(folder.Path()), (std::set<std::string>{"abc.pcr", "abc.sum"}));
            EXPECT_EQ(ReadText(folder.Path() / "abc.sum"), big);
            const std::string ending = rename ? "\nNo file was renamed." : "\nNo file was copied.";
            if (!c.FullDisk) {
                EXPECT_TRUE(outcome.Failed.empty());
                EXPECT_EQ(CopyFailureText(outcome, rename),
                          std::string("The plan of the ") + (rename ? "rename" : "backup") +
                              " could not be written in the folder: " + c.Reason + ending);
                continue;
            }
            EXPECT_EQ(outcome.Failed, (std::vector<TFileFailure>{{folder.Path() / "abc.pcr", c.Reason},
                                                                 {folder.Path() / "abc.sum", c.Reason}}));
            EXPECT_EQ(CopyFailureText(outcome, rename),
                      std::string("These file(s) could not be copied:\nabc.pcr: ") + c.Reason + "\nabc.sum: " +
                          c.Reason + ending);
        }
}

// A backup or rename of abc onto xyz, over the refinement xyz or into the
// fresh name, that fails at any one step: both refinements keep every byte,
// no file is added under either name (no temporary either), and the message
// names the file and the reason of the step that failed.
class CopyPlanFailure : public ::testing::Test {
protected:
    using TScenario = testing::TCopyScenario;
    static constexpr const auto& Scenarios = testing::CopyScenarios;
    // In the order the plan takes them, as the folder search sorts them: "." before "_".
    const std::vector<std::string> Sources{"abc.out", "abc.pcr", "abc.sum", "abc_1.prf"};
    const std::vector<std::string> OldTargets{"xyz.out", "xyz.pcr", "xyz.sum"};  // no xyz_1.prf

    // Each file holds its own name, big ones that and 100000 bytes more.
    std::map<std::string, std::string> Fill(const TScenario& scenario, const std::string& big = "") {
        std::map<std::string, std::string> files{{"other.pcr", "other.pcr"}};
        for (const std::string& name : Sources) files[name] = name;
        if (scenario.OverExisting)
            for (const std::string& name : OldTargets) files[name] = name;
        if (!big.empty()) files[big] += std::string(100000, 'x');
        for (const auto& [name, text] : files) WriteText(Folder.Path() / name, text);
        return files;
    }
    TCopyOutcome Execute(const TScenario& scenario, const TRenameStep& step = SystemRename) {
        return ExecuteCopyPlan(PlanNewBaseName(FullTable(), Folder.Path(), "abc.pcr", "xyz", {}), scenario.Rename,
                               step);
    }
    static std::string Ending(const TScenario& scenario) {
        return scenario.Rename ? "\nNo file was renamed." : "\nNo file was copied.";
    }
    // The steps that change a name, as the plan makes them, each with the
    // line that its failure gives: every old target moved aside and its copy
    // put in place, file by file, then in a rename every source moved aside.
    std::vector<std::string> StepFailureLines(const TScenario& scenario, const std::string& reason) const {
        std::vector<std::string> lines;
        for (const std::string& source : Sources) {
            const std::string target = "xyz" + source.substr(3);
            if (scenario.OverExisting && target != "xyz_1.prf")
                lines.push_back(source + ": " + target + " could not be moved aside: " + reason);
            lines.push_back(source + ": " + reason);
        }
        if (scenario.Rename)
            for (const std::string& source : Sources) lines.push_back(source + ": it could not be removed: " + reason);
        return lines;
    }

    TTemporaryFolder Folder;
};

TEST_F(CopyPlanFailure, ACopyThatFailsLeavesBothRefinementsAsTheyWere) {
    for (const TScenario& scenario : Scenarios)
        for (const std::string& big : Sources) {
            SCOPED_TRACE(scenario.Name() + ", " + big + " too big");
            for (const std::string& name : FolderNames(Folder.Path())) fs::remove(Folder.Path() / name);
            const std::map<std::string, std::string> before = Fill(scenario, big);
            TCopyOutcome outcome;
            {
                TFileSizeLimit limit(20000);  // room for the plan, none for the big copy
                ASSERT_TRUE(limit.IsSet());
                outcome = Execute(scenario);
            }
            EXPECT_EQ(ChangedNames(Folder.Path(), before), std::set<std::string>{});
            EXPECT_TRUE(outcome.Copied.empty());
            EXPECT_TRUE(outcome.Deleted.empty());
            // The write past the limit fails with EFBIG; strerror's text.
            EXPECT_EQ(CopyFailureText(outcome, scenario.Rename),
                      "These file(s) could not be copied:\n" + big + ": File too large" + Ending(scenario));
        }
}

TEST_F(CopyPlanFailure, ANameChangeThatFailsPutsEveryFileBack) {
    for (const TScenario& scenario : Scenarios) {
        // EBUSY and strerror's text for it.
        const std::vector<std::string> lines = StepFailureLines(scenario, "Device or resource busy");
        for (std::size_t failing = 0; failing <= lines.size(); ++failing) {
            SCOPED_TRACE(scenario.Name() + ", step " + std::to_string(failing));
            for (const std::string& name : FolderNames(Folder.Path())) fs::remove(Folder.Path() / name);
            const std::map<std::string, std::string> before = Fill(scenario);
            std::size_t calls = 0;
            const TCopyOutcome outcome = Execute(scenario, [&](const fs::path& from, const fs::path& to) {
                return calls++ == failing ? EBUSY : SystemRename(from, to);
            });
            if (failing == lines.size()) {  // no step failed: the plan is carried out
                EXPECT_TRUE(outcome.Failed.empty());
                std::map<std::string, std::string> after = before;
                for (const std::string& source : Sources) {
                    after["xyz" + source.substr(3)] = source;
                    if (scenario.Rename) after.erase(source);
                }
                EXPECT_EQ(FolderBytes(Folder.Path()), after);
                continue;
            }
            EXPECT_EQ(ChangedNames(Folder.Path(), before), std::set<std::string>{});
            EXPECT_TRUE(outcome.Copied.empty());
            EXPECT_TRUE(outcome.NotRestored.empty());
            EXPECT_EQ(CopyFailureText(outcome, scenario.Rename),
                      "These file(s) could not be copied:\n" + lines[failing] + Ending(scenario));
        }
    }
}

// A name that cannot be given back is told with the file's name now, and the
// message does not say that nothing happened. A copy that cannot be moved
// back from a fresh name is removed.
TEST_F(CopyPlanFailure, ANameThatCannotBeGivenBackIsTold) {
    const TScenario over{true, false};
    const std::map<std::string, std::string> before = Fill(over);
    // Steps: xyz.out aside, its copy in place, xyz.pcr aside (fails); undone:
    // the copy back, xyz.out back (fails).
    std::size_t calls = 0;
    const TCopyOutcome outcome = Execute(over, [&](const fs::path& from, const fs::path& to) {
        const std::size_t call = calls++;
        return call == 2 || call == 4 ? EBUSY : SystemRename(from, to);
    });
    ASSERT_EQ(outcome.NotRestored.size(), 1U);
    EXPECT_EQ(outcome.NotRestored[0].Path, Folder.Path() / "xyz.out");
    const std::string now = outcome.NotRestored[0].Reason;
    ASSERT_TRUE(now.starts_with("it is now named xyz.out.")) << now;
    const std::string aside = now.substr(16, now.find(' ', 16) - 16);
    EXPECT_EQ(ReadText(Folder.Path() / aside), "xyz.out");
    EXPECT_EQ(CopyFailureText(outcome, false),
              "These file(s) could not be copied:\n"
              "abc.pcr: xyz.pcr could not be moved aside: Device or resource busy\n\n"
              "These file(s) could not be given back their names:\nxyz.out: " + now);
    std::map<std::string, std::string> expected = before;
    expected.erase("xyz.out");
    expected[aside] = "xyz.out";
    // The plan stays, the only record of where xyz.out went, and the next
    // opening of the folder gives it its name back.
    std::map<std::string, std::string> left = FolderBytes(Folder.Path());
    const auto plan = std::find_if(left.begin(), left.end(), [](const auto& file) { return IsPlanFileName(file.first); });
    ASSERT_NE(plan, left.end());
    left.erase(plan);
    EXPECT_EQ(left, expected);
    std::set<std::string> told;
    const TPlanFinishing finishing = FinishInterruptedPlans(Folder.Path(), told);
    EXPECT_TRUE(finishing.Left.empty());
    ASSERT_EQ(finishing.Done.size(), 1U);
    EXPECT_NE(finishing.Done[0].find("has been undone. These files are back as they were:\nabc.out\nxyz.out\n"),
              std::string::npos)
        << finishing.Done[0];
    EXPECT_EQ(FolderBytes(Folder.Path()), before);

    TTemporaryFolder fresh;
    WriteFiles(fresh.Path(), Sources);
    // Steps: abc.out's copy in place, abc.pcr's (fails); undone: abc.out's copy back (fails).
    calls = 0;
    const TCopyOutcome removed = ExecuteCopyPlan(
        PlanNewBaseName(FullTable(), fresh.Path(), "abc.pcr", "xyz", {}), false,
        [&](const fs::path& from, const fs::path& to) { return ++calls >= 2 ? EBUSY : SystemRename(from, to); });
    EXPECT_TRUE(removed.NotRestored.empty());
    EXPECT_EQ(CopyFailureText(removed, false),
              "These file(s) could not be copied:\nabc.pcr: Device or resource busy\nNo file was copied.");
    EXPECT_EQ(FolderNames(fresh.Path()), std::set<std::string>(Sources.begin(), Sources.end()));
}

// After a rename or backup the user reads which twins kept their names, also
// beside files that could not be deleted; after a failure only what failed.
TEST(RefinementFiles, TheClosingMessageNamesTheTwinsLeft) {
    TRefinementCopyPlan plan;
    plan.TwinsLeft = {"/run/Dsmo.sum", "/run/DSMO_1.PRF"};
    const std::string twins = "as other files of the folder have the same names but for letter case:\n"
                              "Dsmo.sum\nDSMO_1.PRF";
    const TClosingMessage renamed = CopyPlanClosingMessage(plan, {}, true);
    EXPECT_EQ(renamed.Text, "These file(s) were not renamed, " + twins);
    EXPECT_FALSE(renamed.Warning);
    EXPECT_EQ(CopyPlanClosingMessage(plan, {}, false).Text, "These file(s) were not copied, " + twins);

    TCopyOutcome notDeleted;
    notDeleted.NotDeleted = {{"/run/dsmo.pcr", "Permission denied"}};
    const TClosingMessage both = CopyPlanClosingMessage(plan, notDeleted, true);
    EXPECT_EQ(both.Text, "These file(s) could not be deleted:\ndsmo.pcr: Permission denied\n\n"
                         "These file(s) were not renamed, " + twins);
    EXPECT_TRUE(both.Warning);

    TCopyOutcome failed;
    failed.Failed = {{"/run/dsmo.prf", "No space left on device"}};
    EXPECT_EQ(CopyPlanClosingMessage(plan, failed, true).Text,
              "These file(s) could not be copied:\ndsmo.prf: No space left on device\nNo file was renamed.");
    EXPECT_EQ(CopyPlanClosingMessage({}, {}, true).Text, "");
}

TEST(RefinementFiles, FailureTextNamesEachFileWithItsReason) {
    TCopyOutcome outcome;
    outcome.NotDeleted = {{"/run/abc.pcr", "Permission denied"}, {"/run/abc.sum", "Read-only file system"}};
    EXPECT_EQ(CopyFailureText(outcome, true),
              "These file(s) could not be deleted:\nabc.pcr: Permission denied\nabc.sum: Read-only file system");
    outcome.Failed = {{"/run/abc.out", "No space left on device"}};
    EXPECT_EQ(CopyFailureText(outcome, true),
              "These file(s) could not be copied:\nabc.out: No space left on device\nNo file was renamed.\n\n"
              "These file(s) could not be deleted:\nabc.pcr: Permission denied\nabc.sum: Read-only file system");
    EXPECT_EQ(CopyFailureText({}, true), "");
}

}  // namespace
}  // namespace velinor
