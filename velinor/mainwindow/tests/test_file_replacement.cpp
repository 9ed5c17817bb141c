/*
 * Checks that a file's contents are replaced as a whole or not at all, and that a refused write
 * leaves nothing extra in the folder. Some cases hand the full text to WriteFileAtomically, which
 * returns whether it worked and fills in a reason; the last two drive TFileReplacement by hand,
 * where Write adds pieces to a separate new file and only Commit puts that file in the old one's
 * place. The cases work in temporary folders of their own and count the entries, so that a
 * leftover new file shows up.
 */
#include "velinor/mainwindow/file_replacement.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "temporary_folder.hpp"
#include "write_failures.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::EntriesIn;
using testing::ReadText;
using testing::TFileSizeLimit;
using testing::TOrdinaryPermissions;
using testing::TTemporaryFolder;
using testing::WriteText;

// The two texts differ in length and content, so a file that was only partly written equals
// neither of them.
const std::string OldText = "! the refined values of the last run\n" + std::string(200, 'o') + "\n";
const std::string NewText(1000, 'n');

fs::perms PermissionsOf(const fs::path& path) { return fs::status(path).permissions(); }

// Each way a replacement fails keeps the old file byte for byte, leaves no
// file of its own beside it and names the system's reason (strerror's texts).
TEST(FileReplacement, AFailureKeepsTheOldFileAndSaysWhy) {
    const struct {
        const char* Name;
        std::function<void(const fs::path&)> Break;  // given the file, before the write
        // Runs the write under a file size limit, which is why the reason expected is "File too
        // large" and not a text about disk space.
        bool FullDisk;
        const char* Reason;
    } cases[] = {
        {"full disk", [](const fs::path&) {}, true, "File too large"},
        {"read-only file", [](const fs::path& file) { fs::permissions(file, fs::perms::owner_read); }, false,
         "Permission denied"},
        {"read-only folder",
         [](const fs::path& file) {
             // Reading and entering the folder stay possible, but without the write permission no
             // new entry can be made in it. The file's own permissions are untouched here, so the
             // refusal comes from the folder alone.
             fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         false, "Permission denied"},
    };
    for (const auto& c : cases) {
        TTemporaryFolder folder;
        const fs::path file = folder.Path() / "dsmo.pcr";
        WriteText(file, OldText);
        c.Break(file);
        std::string failure;
        // Starts as true so that the check below holds only if the call itself returned false.
        bool written = true;
        {
            // This object and the limit last just for the inner block, so both are gone before the
            // results are read back and checked.
            TOrdinaryPermissions ordinary;
            // The optional lets one case set a limit that lives to the end of the block, while the
            // others run without one.
            std::optional<TFileSizeLimit> limit;
            if (c.FullDisk) {
                // If the limit could not be set, the write would have no reason to fail and the
                // case would prove nothing.
                ASSERT_TRUE(limit.emplace().IsSet());
            }
            written = WriteFileAtomically(file, NewText, failure);
        }
        // Gives the folder back the write permission that one case took away; deleting the entries
        // inside needs it.
        fs::permissions(folder.Path(), fs::perms::owner_all);
        EXPECT_FALSE(written) << c.Name;
        EXPECT_EQ(failure, c.Reason) << c.Name;
        EXPECT_EQ(ReadText(file), OldText) << c.Name;
        EXPECT_EQ(EntriesIn(folder.Path()), 1) << c.Name;
    }
}

TEST(FileReplacement, NothingToReplaceIsRefusedWithTheSystemsReason) {
    TTemporaryFolder folder;
    fs::create_directory(folder.Path() / "folder");
    // The link points to itself, so following it never reaches a file and the system gives up with
    // its text for too many links.
    fs::create_symlink("loop", folder.Path() / "loop");
    const struct {
        fs::path Path;
        const char* Reason;
    } cases[] = {
        {folder.Path() / "missing" / "a.pcr", "No such file or directory"},
        {folder.Path() / "folder", "Is a directory"},
        {folder.Path() / "loop", "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        std::string failure;
        EXPECT_FALSE(WriteFileAtomically(c.Path, NewText, failure)) << c.Path;
        EXPECT_EQ(failure, c.Reason) << c.Path;
    }
    EXPECT_TRUE(fs::is_empty(folder.Path() / "folder"));
    // The two entries are the folder and the link made above: the missing folder was not created
    // on the way to "a.pcr".
    EXPECT_EQ(EntriesIn(folder.Path()), 2);
}

// The file at the end of the chain has to be the one replaced. Putting the new file in the place
// of far.pcr would turn the link into a plain file and leave runs/dsmo.pcr with its old text.
TEST(FileReplacement, ASymbolicLinkIsFollowedAndStays) {
    TTemporaryFolder folder;
    fs::create_directory(folder.Path() / "runs");
    WriteText(folder.Path() / "runs" / "dsmo.pcr", OldText);
    // A link to a link, the first relative to its own folder.
    fs::create_symlink("runs/dsmo.pcr", folder.Path() / "near.pcr");
    fs::create_symlink(folder.Path() / "near.pcr", folder.Path() / "far.pcr");
    std::string failure;
    ASSERT_TRUE(WriteFileAtomically(folder.Path() / "far.pcr", NewText, failure)) << failure;
    EXPECT_EQ(ReadText(folder.Path() / "runs" / "dsmo.pcr"), NewText);
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "far.pcr"));
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "near.pcr"));
    // These are runs and the two links. Together with the count in runs, this shows that no new
    // file was left behind, neither beside the links nor beside the real file.
    EXPECT_EQ(EntriesIn(folder.Path()), 3);
    EXPECT_EQ(EntriesIn(folder.Path() / "runs"), 1);
}

// A link that leads nowhere yet: the file is made where the link points, in
// its own folder, and the link stays; where that folder is missing, nothing is made.
TEST(FileReplacement, ALinkThatLeadsNowhereGetsItsFileInTheLinksFolder) {
    TTemporaryFolder folder;
    fs::create_directory(folder.Path() / "runs");
    const struct {
        const char* Link;
        fs::path Target;    // as the link holds it
        fs::path Written;   // empty: the write is refused
        const char* Reason;
    } cases[] = {
        {"near.sxy", "runs/near.sxy", folder.Path() / "runs" / "near.sxy", ""},
        {"far.sxy", folder.Path() / "runs" / "far.sxy", folder.Path() / "runs" / "far.sxy", ""},
        {"gone.sxy", "gone/gone.sxy", {}, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Link);
        const fs::path link = folder.Path() / c.Link;
        fs::create_symlink(c.Target, link);
        // Counted anew for each case because the files written earlier stay in runs: it holds 0
        // entries before the first case, 1 before the second and 2 before the third, which must
        // leave it at 2.
        const auto entries = EntriesIn(folder.Path() / "runs");
        std::string failure;
        EXPECT_EQ(WriteFileAtomically(link, NewText, failure), !c.Written.empty());
        EXPECT_EQ(failure, c.Reason);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), c.Target);
        if (!c.Written.empty()) {
            EXPECT_EQ(ReadText(c.Written), NewText);
        }
        EXPECT_EQ(EntriesIn(folder.Path() / "runs"), entries + (c.Written.empty() ? 0 : 1));
    }
    EXPECT_EQ(EntriesIn(folder.Path()), 4);  // runs and the three links
}

TEST(FileReplacement, TheFileKeepsItsPermissionsAndANewOneFollowsTheMask) {
    TTemporaryFolder folder;
    const fs::path file = folder.Path() / "dsmo.pcr";
    WriteText(file, OldText);
    // This is 0640, which differs from the 0644 that a new file gets under a mask of 022, so
    // permissions that were not carried over would show under that common mask.
    const fs::perms kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(file, kept);
    std::string failure;
    ASSERT_TRUE(WriteFileAtomically(file, NewText, failure)) << failure;
    EXPECT_EQ(PermissionsOf(file), kept);

    // The mask belongs to the whole process, so it is set to a known value for this one write and
    // then put back. Mode 0666 without the bits of 022 gives the 0644 expected below.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(WriteFileAtomically(folder.Path() / "new.pcr", NewText, failure)) << failure;
    ::umask(mask);
    EXPECT_EQ(PermissionsOf(folder.Path() / "new.pcr"), fs::perms(0644));
    EXPECT_EQ(ReadText(folder.Path() / "new.pcr"), NewText);
}

TEST(FileReplacement, PiecesTakeTheOldPlaceOnlyWhenCommitted) {
    TTemporaryFolder folder;
    const fs::path file = folder.Path() / "Velinor_new-x86_64";
    WriteText(file, OldText);
    {
        TFileReplacement replacement(file);
        EXPECT_TRUE(replacement.Write("first "));
        EXPECT_TRUE(replacement.Write("second"));
        EXPECT_EQ(ReadText(file), OldText);
        // The second entry is the new file being written, while the old one still has its full
        // text.
        EXPECT_EQ(EntriesIn(folder.Path()), 2);
    }  // given up: the new file goes
    EXPECT_EQ(ReadText(file), OldText);
    EXPECT_EQ(EntriesIn(folder.Path()), 1);

    // A second replacement of the same file starts from nothing: the pieces given up above must
    // not turn up in it, so the result is "first second" just once.
    TFileReplacement replacement(file);
    EXPECT_TRUE(replacement.Write("first "));
    EXPECT_TRUE(replacement.Write("second"));
    EXPECT_TRUE(replacement.Commit());
    EXPECT_EQ(replacement.Failure(), "");
    EXPECT_EQ(ReadText(file), "first second");
    EXPECT_EQ(EntriesIn(folder.Path()), 1);
}

TEST(FileReplacement, APieceThatDoesNotFitStopsTheReplacement) {
    TTemporaryFolder folder;
    const fs::path file = folder.Path() / "Velinor_new-x86_64";
    WriteText(file, OldText);
    TFileReplacement replacement(file);
    {
        // Of the 64 bytes allowed the first piece takes 60; the second would bring the file to 120
        // and so fails.
        TFileSizeLimit limit(64);
        ASSERT_TRUE(limit.IsSet());
        EXPECT_TRUE(replacement.Write(std::string(60, 'a')));
        EXPECT_FALSE(replacement.Write(std::string(60, 'b')));
        // A single byte is refused as well: after one failed piece the replacement takes no more,
        // so a file with a gap in it cannot come about.
        EXPECT_FALSE(replacement.Write("c"));
    }
    // The limit's block has ended, yet Commit still refuses, so the failure is remembered. The
    // reason reported stays that of the piece that did not fit.
    EXPECT_FALSE(replacement.Commit());
    EXPECT_EQ(replacement.Failure(), "File too large");
    EXPECT_EQ(ReadText(file), OldText);
    // The replacement object is still alive here, so the unfinished new file was removed without
    // waiting for its destructor.
    EXPECT_EQ(EntriesIn(folder.Path()), 1);
}

}  // namespace
}  // namespace velinor
