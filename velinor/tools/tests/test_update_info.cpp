/*
 * Checks the pieces of the program's update: comparing versions, reading the lines of the update
 * information, building download addresses, judging digests and clearing leftover downloads.
 * ParseUpdateInfo turns the lines into a TUpdateInfo; its version line has the form that
 * NewVersion judges, and its digests are what DigestRefusal holds against those of a downloaded
 * file. Refusals are texts, and an empty one means that the file is accepted. Only the last test
 * touches the disk.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "velinor/mainwindow/tests/temporary_folder.hpp"
#include "velinor/tools/update_info.hpp"

namespace velinor {
namespace {

// Digests of the empty input and of "abc" (RFC 1321 and FIPS 180-2 test vectors).
const TFileDigests EmptyDigests{"d41d8cd98f00b204e9800998ecf8427e",
                                "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"};
// Two digest sets of different inputs let a test use one as the match and the other as the
// mismatch.
const TFileDigests AbcDigests{"900150983cd24fb0d6963f7d28e17f72",
                              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"};

// The literal pins the current version, so raising it means changing this text and the cases
// around 0.9.4 build 1 in the next tests. 65535 is the largest value of a 16-bit field.
TEST(UpdateInfo, OwnVersionText) {
    EXPECT_EQ(FileVersionInfoStr(), "0.9.4 build 1");
    EXPECT_EQ(VersionText(OwnVersion), FileVersionInfoStr());
    EXPECT_EQ(VersionText(TVersion{{1, 0, 12, 65535}}), "1.0.12 build 65535");
}

// The "_new" mark goes after the architecture; the cleanup test at the end relies on both names.
TEST(UpdateInfo, FileNamesOfThisPlatform) {
    EXPECT_EQ(AdjustFileNameByOS("vnupdater", false), "vnupdater-x86_64");
    EXPECT_EQ(AdjustFileNameByOS("Velinor", true), "Velinor-x86_64_new");
}

// The first field that differs from 0.9.4 build 1 decides, so 0.9.3 build 9 is not newer despite
// its higher build. Fields compare as numbers: 0.10.0 is newer because 10 > 9, although as text it
// would sort before 0.9. An equal version counts as not newer.
TEST(UpdateInfo, VersionsComparedFieldByField) {
    const std::vector<std::pair<std::string, TVersionCheck>> cases{
        {"0.9.4 build 1", TVersionCheck::NotNewer},
        {"0.9.4 build 2", TVersionCheck::Newer},
        {"0.9.5 build 0", TVersionCheck::Newer},
        {"1.0.0 build 0", TVersionCheck::Newer},
        {"0.9.3 build 9", TVersionCheck::NotNewer},
        {"0.8.99 build 99", TVersionCheck::NotNewer},
        {"0.10.0 build 0", TVersionCheck::Newer},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(NewVersion(text), expected) << text;
}

// A separate result keeps an error page or a cut line from passing for "no newer version".
TEST(UpdateInfo, UnreadableVersionLineIsAFailedCheck) {
    // 65536 does not fit the 16-bit field; "-1" would wrap to 65535.
    for (const std::string text : {"", "Error", "<html>404</html>", "0.9 build 1", "0.9.x build 1",
                                   "0.9.4 build", "0.9.4 build two", "0.9.4 build 65536", "0.-1.4 build 1"})
        EXPECT_EQ(NewVersion(text), TVersionCheck::Unreadable) << text;
}

// The MD5 is taken from the fifth line, while the SHA-256 lines are recognised by their prefixes
// further down. Lines for the other platforms and the heading between them are passed over.
TEST(UpdateInfo, ParsedFromTheFileLines) {
    const TUpdateInfo info = ParseUpdateInfo({"0.9.5 build 2", "Win32-MD5Sum: a", "Linux32-MD5Sum: b",
                                              "Win64-MD5Sum: c", "Linux64-MD5Sum: " + AbcDigests.MD5,
                                              "What is new:", "Updater-SHA256: " + EmptyDigests.SHA256,
                                              "Linux64-SHA256: " + AbcDigests.SHA256});
    EXPECT_EQ(info.VersionLine, "0.9.5 build 2");
    EXPECT_EQ(info.ProgramMD5, AbcDigests.MD5);
    EXPECT_EQ(info.ProgramSHA256, AbcDigests.SHA256);
    EXPECT_EQ(info.UpdaterSHA256, EmptyDigests.SHA256);
}

TEST(UpdateInfo, ShortOrForeignFileGivesNoDigests) {
    const TUpdateInfo empty = ParseUpdateInfo({});
    EXPECT_EQ(empty.VersionLine, "");
    EXPECT_EQ(empty.ProgramMD5, "");
    // A SHA-256 line in the MD5 lines is not taken; line 5 must carry its prefix.
    const TUpdateInfo shifted =
        ParseUpdateInfo({"0.9.5 build 2", "Updater-SHA256: x", "3", "Linux64-MD5Sum: early", "other"});
    EXPECT_EQ(shifted.ProgramMD5, "");
    EXPECT_EQ(shifted.UpdaterSHA256, "");
}

TEST(UpdateInfo, OnlySecureBaseAddresses) {
    EXPECT_EQ(UpdateBaseAddress("https://example.org/velinor"), "https://example.org/velinor/");
    EXPECT_EQ(UpdateBaseAddress(" HTTPS://example.org/v/ "), "HTTPS://example.org/v/");
    for (const std::string text : {"", "https://", "http://example.org/", "ftp://example.org/", "example.org"})
        EXPECT_EQ(UpdateBaseAddress(text), "") << text;
    EXPECT_EQ(UpdateFileAddress("https://example.org/v/", "vnupdateinfo.txt"),
              "https://example.org/v/main/autoupdate/vnupdateinfo.txt?raw=true");
}

// An MD5 is required for the program, and its SHA-256 is checked when given. Letter case of the
// digest does not matter, and a file without computed digests (nullopt) is refused.
TEST(UpdateInfo, ProgramNeedsItsMD5AndMatchesEveryGivenDigest) {
    TUpdateInfo info;
    EXPECT_NE(DigestRefusal(info, TDownloadedFile::Program, AbcDigests).find("Linux64-MD5Sum:"),
              std::string::npos);
    info.ProgramMD5 = "900150983CD24FB0D6963F7D28E17F72";
    EXPECT_EQ(DigestRefusal(info, TDownloadedFile::Program, AbcDigests), "");
    EXPECT_NE(DigestRefusal(info, TDownloadedFile::Program, EmptyDigests), "");
    EXPECT_NE(DigestRefusal(info, TDownloadedFile::Program, std::nullopt), "");
    // The MD5 still matches AbcDigests, so the refusal that follows comes from the SHA-256 alone.
    info.ProgramSHA256 = EmptyDigests.SHA256;
    EXPECT_NE(DigestRefusal(info, TDownloadedFile::Program, AbcDigests).find("differs"), std::string::npos);
}

// The MD5 set here belongs to the program and equals that of the file, yet the updater is refused
// until its own SHA-256 is known.
TEST(UpdateInfo, UpdaterNeedsItsSHA256) {
    TUpdateInfo info;
    info.ProgramMD5 = EmptyDigests.MD5;
    EXPECT_NE(DigestRefusal(info, TDownloadedFile::Updater, EmptyDigests).find("Updater-SHA256:"),
              std::string::npos);
    info.UpdaterSHA256 = EmptyDigests.SHA256;
    EXPECT_EQ(DigestRefusal(info, TDownloadedFile::Updater, EmptyDigests), "");
    EXPECT_NE(DigestRefusal(info, TDownloadedFile::Updater, AbcDigests), "");
    EXPECT_EQ(ExpectedDigests(info, TDownloadedFile::Updater).MD5, "");
}

// The names that the new files beside the three downloaded files get, and
// near misses; a lock on an open file of this process's own is as good as
// one of another process (flock locks belong to the open file).
TEST(UpdateInfo, AbandonedDownloadsAreRemovedAndLockedOnesKept) {
    struct TCase {
        const char* Name;
        bool Removed;
    };
    // A name is removed only if it is one of the three download names followed by ".tmp-", digits,
    // "-" and digits. "Velinor-x86_64.tmp-1-0" stays because it lacks "_new".
    const std::vector<TCase> files{
        {"vnupdateinfo.txt.tmp-12-0", true},   {"vnupdater-x86_64.tmp-1-22", true},
        {"Velinor-x86_64_new.tmp-9-9", true},  {"vnupdateinfo.txt.tmp-12-", false},
        {"vnupdateinfo.txt.tmp-1a-0", false},  {"vnupdateinfo.txt.tmp-1-0-0", false},
        {"vnupdateinfo.txt.tmp--0", false},    {"Velinor-x86_64.tmp-1-0", false},
        {"x.tmp-1-0", false},                  {"vnupdateinfo.txt", false},
        {"locked: vnupdateinfo.txt.tmp-3-3", false}};
    testing::TTemporaryFolder folder;
    // Drops a label such as "locked: " up to the first blank. Without a blank, find gives npos,
    // and npos + 1 wraps to 0, so the whole name is kept.
    const auto path = [&](std::string name) { return folder.Path() / name.substr(name.find(' ') + 1); };
    for (const TCase& file : files) testing::WriteText(path(file.Name), "partial");
    const int locked = ::open(path("vnupdateinfo.txt.tmp-3-3").c_str(), O_RDONLY | O_CLOEXEC);
    // Taken before the cleanup and released by the close after it, so the lock is held throughout
    // the call. LOCK_NB makes a conflict fail at once instead of hanging the test.
    ASSERT_EQ(::flock(locked, LOCK_EX | LOCK_NB), 0);
    // Neither a folder nor a link of such a name is a temporary, nor what the link points at.
    std::filesystem::create_directory(folder.Path() / "vnupdater-x86_64.tmp-5-5");
    // The link's target is itself in the list as a file to keep, so the loop below would notice if
    // the cleanup had followed the link.
    std::filesystem::create_symlink(path("vnupdateinfo.txt"), folder.Path() / "vnupdateinfo.txt.tmp-7-7");

    RemoveAbandonedDownloads(folder.Path());
    ::close(locked);

    for (const TCase& file : files) EXPECT_EQ(!std::filesystem::exists(path(file.Name)), file.Removed) << file.Name;
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "vnupdater-x86_64.tmp-5-5"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "vnupdateinfo.txt.tmp-7-7"));
}

}  // namespace
}  // namespace velinor
