/*
 * Checks how control files are listed, ordered and selected, how recently used folders are kept,
 * and how a selected file is read into a TRefinement. ListFolder takes a path, the names in their
 * earlier order and the earlier selection, and answers with the items, the selected index and the
 * texts to show. FolderRefusal tells why a folder cannot be opened, which the listing itself does
 * not say. ReadFile takes a request with the working folder, the file and the present caption,
 * fills the refinement and calls back when things are to be cleared. Working folders are written
 * with a trailing slash, because the file name is appended directly.
 */
#include "velinor/mainwindow/folder_listing.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temporary_folder.hpp"
#include "unlistable_folder.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/refinement.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::TTemporaryFolder;
using testing::WriteText;

const fs::path ModelData = MODEL_DATA_DIR;

// Takes a string and not a single char because "é" is two bytes long in UTF-8. A count of zero or
// less gives an empty string.
std::string Repeated(std::string_view s, int n) {
    std::string result;
    for (int i = 0; i < n; ++i) result += s;
    return result;
}

// The extension is dropped whatever the case of its letters, and only at the end: "a.b.pcr" keeps
// its inner dot. The name ".pcr" stays whole, since nothing would be left of it.
TEST(ControlFileBaseName, DropsOnlyThePcrExtension) {
    // One rule wherever a file is selected from: the name without ".pcr".
    const struct {
        std::string_view Item, Base;
    } cases[] = {{"abc.pcr", "abc"}, {"a.b.pcr", "a.b"}, {"x.PCR", "x"},
                 {"noext", "noext"}, {"run.out", "run.out"}, {".pcr", ".pcr"}};
    for (const auto& c : cases) EXPECT_EQ(ControlFileBaseName(c.Item), c.Base) << c.Item;
}

// A text that fits is returned unchanged. The second folder has 48 characters and shows as a head
// of 6, three dots and an end of 31, which makes 40. In the fourth case the head is cut at 36
// characters, so that one is left for the end after the dots.
TEST(StatusFolderText, ShortensToFortyCharacters) {
    // Expected texts counted by hand: head up to the second "/", "...", then the end.
    const struct {
        std::string Folder, Shown;
    } cases[] = {
        {"/home/user/short/", "/home/user/short/"},
        {"/home/user/projects/refinements/batio3/run-2024/",
         "/home/...ts/refinements/batio3/run-2024/"},
        // the second "/" lies beyond length - 20 = 29: the head stops there
        {"/" + Repeated("a", 45) + "/b/", "/" + Repeated("a", 28) + "..." + "aaaaa/b/"},
        // first two folders longer than the width: the end still shows
        {"/" + Repeated("a", 60) + "/" + Repeated("b", 60) + "/", "/" + Repeated("a", 35) + "..." + "/"},
        // characters, not bytes
        {"/ééé/" + Repeated("é", 40) + "/", "/ééé/..." + Repeated("é", 31) + "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(StatusFolderText(c.Folder), c.Shown) << c.Folder;
}

class FolderListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"b.pcr", "a.pcr", "C.PCR", "a.b.pcr", "d.txt", ".hidden.pcr", "c.Pcr"})
            WriteText(folder.Path() / name, "");
    }
    std::string Dir() const { return folder.Path().string() + "/"; }
    TTemporaryFolder folder;
};

TEST_F(FolderListingTest, ListsControlFilesSortedWithoutRegardToCase) {
    const TFolderListing listing = ListFolder(Dir(), {}, "");
    EXPECT_EQ(listing.WorkingDir, Dir());
    EXPECT_EQ(listing.FileName, "");
    // The dot sorts before "p", which puts a.b.pcr ahead of a.pcr; C.PCR comes last because its
    // case is ignored.
    const std::vector<std::string> expected{"a.b.pcr", "a.pcr", "b.pcr", "C.PCR"};
    EXPECT_EQ(listing.Items, expected);
    EXPECT_EQ(listing.StatusCount, "Number of PCR files: 4");
    // Without an earlier selection the first item is taken, and the current name is that item
    // without its extension.
    EXPECT_EQ(listing.SelectedIndex, 0);
    EXPECT_EQ(listing.CurrentFileName, "a.b");
}

TEST_F(FolderListingTest, KeepsTheEarlierOrderAndPutsNewFilesAfterIt) {
    WriteText(folder.Path() / "0.pcr", "");
    // The place that gone.pcr had is filled by the first of the new names in sorted order, 0.pcr;
    // the other new ones follow after a.pcr.
    const TFolderListing listing = ListFolder(Dir(), {"b.pcr", "gone.pcr", "a.pcr"}, "a.pcr");
    // b and a keep places 0 and 2 (gone.pcr holds no place); the rest sorted.
    const std::vector<std::string> expected{"b.pcr", "0.pcr", "a.pcr", "a.b.pcr", "C.PCR"};
    EXPECT_EQ(listing.Items, expected);
    // The selection follows the name a.pcr to wherever it now stands.
    EXPECT_EQ(listing.SelectedIndex, 2);
}

TEST_F(FolderListingTest, AnOldNameBeyondTheListGoesLast) {
    // The earlier list has a.b.pcr at index 5, but only four files exist now, so it lands at the
    // last index, 3, behind the three sorted ones.
    const TFolderListing listing =
        ListFolder(Dir(), {"x.pcr", "y.pcr", "z.pcr", "w.pcr", "v.pcr", "a.b.pcr"}, "");
    const std::vector<std::string> expected{"a.pcr", "b.pcr", "C.PCR", "a.b.pcr"};
    EXPECT_EQ(listing.Items, expected);
}

// Three choices are tried in order: the control file with the base name of the given file, if the
// extension is a known one; then the earlier selection; then the first item. So "a.new" gives
// a.pcr although the earlier selection is gone, and "noext" falls through to a.b.pcr. The named
// files are not created, so their names alone decide.
TEST_F(FolderListingTest, ANamedRefinementFileSelectsItsControlFile) {
    const struct {
        std::string File;
        std::string Selected;  // earlier selection
        std::string Expected;
    } cases[] = {
        {"a.out", "b.pcr", "a.pcr"},      {"a.b.cif", "b.pcr", "a.b.pcr"},
        {"a.dat", "b.pcr", "b.pcr"},      {"a.OUT", "b.pcr", "b.pcr"},  // exact case only
        {"zz.sum", "b.pcr", "b.pcr"},     {"b.vesta", "", "b.pcr"},
        {"a.new", "gone.pcr", "a.pcr"},   {"noext", "gone.pcr", "a.b.pcr"},
    };
    for (const auto& c : cases) {
        const TFolderListing listing = ListFolder(Dir() + c.File, {}, c.Selected);
        EXPECT_EQ(listing.WorkingDir, Dir());
        EXPECT_EQ(listing.FileName, c.File);
        // An index of -1 means that nothing is selected and must not reach the subscript below.
        ASSERT_GE(listing.SelectedIndex, 0) << c.File;
        EXPECT_EQ(listing.Items[listing.SelectedIndex], c.Expected) << c.File;
    }
}

// A last part without a slash could be a file name. Since "sub" is a folder on disk, it is listed
// itself and the working folder gets the slash added.
TEST_F(FolderListingTest, AFolderWithoutTrailingSlashIsListedItself) {
    fs::create_directory(folder.Path() / "sub");
    WriteText(folder.Path() / "sub" / "s.pcr", "");
    const TFolderListing listing = ListFolder((folder.Path() / "sub").string(), {}, "");
    EXPECT_EQ(listing.WorkingDir, Dir() + "sub/");
    EXPECT_EQ(listing.FileName, "");
    EXPECT_EQ(listing.Items, std::vector<std::string>{"s.pcr"});
}

// A missing folder is no error here and looks just like an empty one. The earlier names and
// selection are not carried over when their files are gone.
TEST(FolderListing, AMissingOrEmptyFolderListsNothing) {
    TTemporaryFolder folder;
    for (const std::string& dir : {folder.Path().string() + "/", folder.Path().string() + "/missing/"}) {
        const TFolderListing listing = ListFolder(dir, {"a.pcr"}, "a.pcr");
        EXPECT_TRUE(listing.Items.empty());
        EXPECT_EQ(listing.SelectedIndex, -1);
        EXPECT_EQ(listing.CurrentFileName, "");
        EXPECT_EQ(listing.StatusCount, "Number of PCR files: 0");
    }
}

// The system's reasons are the texts of ENOENT and ENOTDIR; a folder or a
// file in it that can be listed is no refusal.
TEST(FolderRefusal, NamesTheFolderAndTheSystemsReason) {
    TTemporaryFolder folder;
    const std::string dir = folder.Path().string() + "/";
    WriteText(folder.Path() / "a.pcr", "");
    // The message names the folder part of the path, up to its last slash, so "missing/a.pcr" is
    // reported as "missing/". With a slash after it, a.pcr is taken for a folder and refused for
    // not being one.
    const std::pair<std::string, std::string> cases[] = {
        {dir, ""},
        {folder.Path().string(), ""},
        {dir + "a.pcr", ""},
        {dir + "missing/", "The folder \"" + dir + "missing/\" cannot be opened: No such file or directory."},
        {dir + "missing/a.pcr", "The folder \"" + dir + "missing/\" cannot be opened: No such file or directory."},
        {dir + "a.pcr/", "The folder \"" + dir + "a.pcr/\" cannot be opened: Not a directory."},
    };
    for (const auto& [path, refusal] : cases) EXPECT_EQ(FolderRefusal(path), refusal) << path;
}

// Another user's folder of mode 700 (EACCES), named itself or by a file in it.
TEST(FolderRefusal, AFolderThatCannotBeListedIsRefusedWithPermissionDenied) {
    TTemporaryFolder folder;
    const fs::path secret = folder.Path() / "secret";
    const std::vector<fs::path> folders{secret};
    EXPECT_WHERE_FOLDERS_CANNOT_BE_LISTED(folders, [&] {
        const std::string refusal = "The folder \"" + secret.string() + "/\" cannot be opened: Permission denied.";
        // Both paths lie in the same folder, so the text is the same and does not mention x.pcr.
        EXPECT_EQ(FolderRefusal(secret.string() + "/"), refusal);
        EXPECT_EQ(FolderRefusal(secret.string() + "/x.pcr"), refusal);
    });
}

// Fills the slots from the front with "/d<first>/" to "/d<last>/" and leaves "-" in the rest. A
// last below first, as in Numbered(1, 0), gives a list with no folder. The index is not checked,
// so the range must not be longer than the array.
TRecentDirs Numbered(int first, int last) {
    TRecentDirs dirs;
    dirs.fill("-");
    for (int i = first; i <= last; ++i) dirs[i - first] = "/d" + std::to_string(i) + "/";
    return dirs;
}

// A new folder goes to the front and shifts the others down; with ten listed, /d11/ drops out. A
// folder already listed moves up instead, and only the entries above its old place shift: with
// /d5/ the folders from /d6/ on stay where they are. Copies are not merged, so the list with /a/
// twice still has it twice afterwards.
TEST(RecentDirs, AddMovesUpOrPushesTheOldestOut) {
    const struct {
        std::string_view Name;
        TRecentDirs Before;
        std::string Dir;
        TRecentDirs After;
    } cases[] = {
        {"fresh", Numbered(1, 0), "/d1/", Numbered(1, 1)},
        {"eleventh folder", Numbered(2, 11), "/d1/", Numbered(1, 10)},
        {"listed folder to the top",
         Numbered(1, 10),
         "/d5/",
         {"/d5/", "/d1/", "/d2/", "/d3/", "/d4/", "/d6/", "/d7/", "/d8/", "/d9/", "/d10/"}},
        {"already first", Numbered(1, 3), "/d1/", Numbered(1, 3)},
        {"the last of two copies moves",
         {"/a/", "/b/", "/a/", "-", "-", "-", "-", "-", "-", "-"},
         "/a/",
         {"/a/", "/a/", "/b/", "-", "-", "-", "-", "-", "-", "-"}},
    };
    for (const auto& c : cases) {
        TRecentDirs dirs = c.Before;
        AddRecentDir(dirs, c.Dir);
        EXPECT_EQ(dirs, c.After) << c.Name;
    }
}

TEST(RecentDirs, MenusShowTheUsedSlots) {
    EXPECT_TRUE(RecentDirMenuSlots(Numbered(1, 0)).empty());
    // Both "-" and an empty text mark an unused slot. Slots are numbered from 1 for the menu, so
    // the array indices 0, 3 and 9 come back as 1, 4 and 10.
    const TRecentDirs dirs{"/a/", "-", "", "/b/", "-", "-", "-", "-", "-", "/c/"};
    EXPECT_EQ(RecentDirMenuSlots(dirs), (std::vector<int>{1, 4, 10}));
}

// Read builds the request for a control file from its folder and base name, and the callback it
// passes counts its calls. The refinement is a member so that a test can fill it beforehand or
// look into it afterwards; each test gets a fresh fixture, with the count back at 0.
class ReadFileTest : public ::testing::Test {
protected:
    TReadFileResult Read(const fs::path& dir, const std::string& base, const std::string& caption) {
        TReadFileRequest request;
        request.WorkingDir = dir.string() + "/";
        request.FileName = base + ".pcr";
        request.CurrentFileName = base;
        request.CurrentCaption = caption;
        return ReadFile(refinement, request, [this] { ++clears; });
    }
    TRefinement refinement;
    int clears = 0;
};

TEST_F(ReadFileTest, ReadsTheRefinementAndNamesTheFileInTheCaptions) {
    // single.pcr: one pattern (Uni 0) and the phase BaTiO3.
    const TReadFileResult result = Read(ModelData / "old-layout", "single", "Velinor - refinements");
    EXPECT_TRUE(result.Read);
    // The caption is built anew from the file name; the rest of the earlier one, "refinements", is
    // dropped.
    EXPECT_EQ(result.Caption, "single.pcr - Velinor");
    EXPECT_TRUE(result.HasPhasesAndPatterns);
    EXPECT_EQ(clears, 1);
    ASSERT_EQ(refinement.PhasesCount(), 1);
    EXPECT_EQ(refinement.PatternsCount(), 1);
    EXPECT_EQ(NativeXAxisCaption(refinement, 0), "x -> 2θ(°)");
}

TEST_F(ReadFileTest, KeepsTheNewVersionNotice) {
    const TReadFileResult result =
        Read(ModelData / "old-layout", "single", "Velinor -> new version \"1.2.0\" exists!");
    // The notice found in the earlier caption is kept, but without the version number that was
    // quoted in it.
    EXPECT_EQ(result.Caption, "single.pcr - Velinor -> new version exists!");
}

// Read is true here too, since it only says that a current file was there to be read;
// HasPhasesAndPatterns tells whether there is something to show. A refusal clears twice, a good
// read once.
TEST_F(ReadFileTest, ARefusedControlFileLeavesEverythingEmptied) {
    // ten-lines.pcr is refused: fewer than 11 lines.
    const TReadFileResult result = Read(ModelData / "bad", "ten-lines", "Velinor");
    EXPECT_TRUE(result.Read);
    EXPECT_FALSE(result.HasPhasesAndPatterns);
    EXPECT_EQ(clears, 2);
    EXPECT_EQ(refinement.PhasesCount(), 0);
    // At least one of the two, the warnings or the status text, must say something about the
    // refusal.
    EXPECT_FALSE(result.Messages.Warnings.empty() && result.Messages.StatusText.empty());
}

// Unlike a refused file, which is reported in the result, an unreadable value leaves ReadFile as
// an exception that the caller has to handle.
TEST_F(ReadFileTest, AValueThatCannotBeReadIsPassedOn) {
    EXPECT_THROW(Read(ModelData / "bad", "bad-number", "Velinor"), EVelinorError);
}

// The missing CurrentFileName decides, even though FileName is set. ReadFile then returns before
// it clears anything, so the two patterns set here survive.
TEST_F(ReadFileTest, NoCurrentFileReadsNothing) {
    refinement.SetPatternsCount(2);
    TReadFileRequest request;
    request.FileName = "single.pcr";
    const TReadFileResult result = ReadFile(refinement, request, [this] { ++clears; });
    EXPECT_FALSE(result.Read);
    EXPECT_EQ(clears, 0);
    EXPECT_EQ(refinement.PatternsCount(), 2);
}

TEST(NativeXAxisCaption, FollowsTheUnitOfTheShownPattern) {
    // Uni 0, 1, 2: 2θ, time of flight, energy; anything else names no unit.
    const struct {
        int Uni;
        std::string_view Caption;
    } cases[] = {{0, "x -> 2θ(°)"}, {1, "x -> TOF(μs)"}, {2, "x -> Energy(keV)"},
                 {3, AnyXAxisCaption}, {-999, AnyXAxisCaption}};
    for (const auto& c : cases) {
        TRefinement refinement;
        // Only the second of two patterns gets the unit, so the caption has to come from the index
        // asked for. Indices 2 and -1 lie outside the patterns and give the caption without a
        // unit.
        refinement.SetPatternsCount(2);
        refinement.GetPattern(1).Uni = c.Uni;
        EXPECT_EQ(NativeXAxisCaption(refinement, 1), c.Caption) << c.Uni;
        EXPECT_EQ(NativeXAxisCaption(refinement, 2), AnyXAxisCaption);
        EXPECT_EQ(NativeXAxisCaption(refinement, -1), AnyXAxisCaption);
    }
}

TEST(NativeXAxisCaption, TimeOfFlightFixture) {
    // bank.pcr states Uni 1.
    TRefinement refinement;
    // The values stand in the order of the request's members: working folder, file name, base name
    // and caption, with the last member left empty.
    TReadFileRequest request{(ModelData / "tof").string() + "/", "bank.pcr", "bank", "Velinor", {}};
    ASSERT_TRUE(ReadFile(refinement, request, [] {}).HasPhasesAndPatterns);
    EXPECT_EQ(NativeXAxisCaption(refinement, 0), "x -> TOF(μs)");
}

}  // namespace
}  // namespace velinor
