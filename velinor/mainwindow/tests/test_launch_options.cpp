/*
 * Checks how launch parameters turn into actions and how a self-update treats its information
 * file, the updater beside it and the program folder. Most tests write small files into a
 * temporary folder, call one function on it, then compare the returned text and often the bytes
 * left on disk. The writing and refusing functions return a message, and an empty one means
 * success or permission, which is why so many checks compare with "". GoogleTest builds a new
 * fixture object for each test, so no test sees files left by another.
 */
#include "velinor/mainwindow/launch_options.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "denied_folders.hpp"
#include "temporary_folder.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TTemporaryFolder;
using testing::WriteText;

// Digests of the empty input and of "abc" (RFC 1321 and FIPS 180-2 test vectors).
const TFileDigests EmptyDigests{"d41d8cd98f00b204e9800998ecf8427e",
                                "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"};
const TFileDigests AbcDigests{"900150983cd24fb0d6963f7d28e17f72",
                              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"};

// Both control files are empty because a parameter only has to name an existing file to be loaded;
// "missing.pcr" is never written and so serves as the missing case.
class LaunchParametersTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteText(folder.Path() / "a.pcr", "");
        WriteText(folder.Path() / "b.pcr", "");
    }
    // Runs the parameters through handlers that append a word to one shared list, so a single
    // comparison checks which handlers ran, how often and in what order. The handlers hold a
    // reference to the local list and must not outlive this call.
    std::vector<std::string> Handle(const std::vector<std::string>& parameters) {
        std::vector<std::string> calls;
        TLaunchHandlers handlers{[&calls](const std::string& file) { calls.push_back("load " + file); },
                                 [&calls] { calls.push_back("update"); },
                                 [&calls] { calls.push_back("md5"); },
                                 [&calls] { calls.push_back("version"); }};
        HandleLaunchParameters(parameters, handlers);
        return calls;
    }
    std::string File(const char* name) const { return (folder.Path() / name).string(); }
    TTemporaryFolder folder;
};

// A file ends the handling: "-md5", a.pcr, "-version" gives "md5" and then the load, and
// "-version" is not reached. Parameters that lead to no call, such as "-sessions", a folder or a
// missing file, are passed over without stopping the rest.
TEST_F(LaunchParametersTest, HandledInOrderUntilTheFirstFile) {
    const std::string folderPath = folder.Path().string();
    const struct {
        std::string_view Name;
        std::vector<std::string> Parameters;
        std::vector<std::string> Calls;
    } cases[] = {
        {"none", {}, {}},
        {"options in order", {"-update", "-sessions", "-version", "-md5"}, {"update", "version", "md5"}},
        {"md5 then a file", {"-md5", File("a.pcr"), "-version"}, {"md5", "load " + File("a.pcr")}},
        {"a second file is not looked at", {File("a.pcr"), File("b.pcr")}, {"load " + File("a.pcr")}},
        {"options are case-sensitive", {"-MD5", "-Version", "--update"}, {}},
        {"folders and missing files ignored", {folderPath, File("missing.pcr"), "-version"}, {"version"}},
        {"an option twice runs twice", {"-version", "-version"}, {"version", "version"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Handle(c.Parameters), c.Calls) << c.Name;
}

// Written by hand: the start folder in front, "." and empty parts gone, ".." kept.
TEST(AbsoluteLaunchPath, PutsTheStartFolderInFrontAndDropsOnlyDotsAndDoubledSlashes) {
    // ".." has to stay because "link" may be a symbolic link: "link/.." is then the parent of the
    // link's target, not /home/user, and shortening the text would name another file.
    const struct {
        std::string_view Parameter;
        std::string_view Expected;
    } cases[] = {
        {"data/y2o3/Y2O3.pcr", "/home/user/data/y2o3/Y2O3.pcr"},
        {"./data//y2o3/./Y2O3.pcr", "/home/user/data/y2o3/Y2O3.pcr"},
        {"Y2O3.pcr", "/home/user/Y2O3.pcr"},
        {"../runs/a.pcr", "/home/user/../runs/a.pcr"},
        {"link/../a.pcr", "/home/user/link/../a.pcr"},
        {"/abs//runs/./a.pcr", "/abs/runs/a.pcr"},
        {"a b/c.pcr", "/home/user/a b/c.pcr"},
    };
    for (const auto& c : cases) EXPECT_EQ(AbsoluteLaunchPath(c.Parameter, "/home/user"), c.Expected) << c.Parameter;
    // The root already ends in a slash, so joining must not give "//a.pcr".
    EXPECT_EQ(AbsoluteLaunchPath("a.pcr", "/"), "/a.pcr");
}

// Started from the folder above the refinement, with a relative name: the
// window is handed the whole path.
TEST_F(LaunchParametersTest, ARelativeFileIsLoadedByItsAbsolutePath) {
    const fs::path started = fs::current_path();
    // The current folder belongs to the whole process. It must be changed before the relative name
    // is handled, and it is put back before the check so that later tests start where they expect.
    fs::current_path(folder.Path().parent_path());
    const std::vector<std::string> calls = Handle({"./" + folder.Path().filename().string() + "//a.pcr"});
    fs::current_path(started);
    EXPECT_EQ(calls, std::vector<std::string>{"load " + File("a.pcr")});
}

class UpdateInfoTest : public ::testing::Test {
protected:
    // Only names the file; a test that needs it absent simply doesn't write it.
    fs::path InfoFile() const { return folder.Path() / "vnupdateinfo.txt"; }
    TTemporaryFolder folder;
};

TEST_F(UpdateInfoTest, VersionReplacesLineOne) {
    // The second line ends in CR LF and comes back with LF alone, so the lines after the first are
    // rewritten too, with their text kept.
    WriteText(InfoFile(), "0.9.3 build 1\nWin32-MD5Sum: x\r\nLinux32-MD5Sum: y\n");
    EXPECT_EQ(WriteVersionLine(folder.Path(), "0.9.4 build 1"), "");
    EXPECT_EQ(ReadText(InfoFile()), "0.9.4 build 1\nWin32-MD5Sum: x\nLinux32-MD5Sum: y\n");
}

TEST_F(UpdateInfoTest, VersionWithoutTheFile) {
    const std::string expected = "Info file \"" + folder.Path().string() + "/vnupdateinfo.txt\" doesn't exist.";
    EXPECT_EQ(WriteVersionLine(folder.Path(), "0.9.4 build 1"), expected);
    // A trailing slash on the folder must not show up as a doubled one in the message.
    EXPECT_EQ(WriteVersionLine(folder.Path().string() + "/", "0.9.4 build 1"), expected);
    EXPECT_FALSE(fs::exists(InfoFile()));
}

TEST_F(UpdateInfoTest, VersionOfAnEmptyFileIsRefused) {
    WriteText(InfoFile(), "");
    EXPECT_NE(WriteVersionLine(folder.Path(), "0.9.4 build 1"), "");
    EXPECT_EQ(ReadText(InfoFile()), "");
}

TEST_F(UpdateInfoTest, DigestLinesOfTheFilesPresent) {
    WriteText(InfoFile(), "0.9.4 build 1\nWin32-MD5Sum: a\nLinux32-MD5Sum: b\nWin64-MD5Sum: c\n"
                          "Linux64-MD5Sum: d\n");
    const std::map<std::string, TFileDigests, std::less<>> digests{
        {"Velinor_new", EmptyDigests}, {"Velinor-x86_64_new", AbcDigests}, {"vnupdater-x86_64", EmptyDigests}};
    EXPECT_EQ(WriteDigestLines(folder.Path(), digests), "");
    EXPECT_EQ(ReadText(InfoFile()),
              "0.9.4 build 1\n"
              "Win32-MD5Sum: a\n"
              "Linux32-MD5Sum: " + EmptyDigests.MD5 + "\n"
              "Win64-MD5Sum: c\n"
              "Linux64-MD5Sum: " + AbcDigests.MD5 + "\n"
              "Linux64-SHA256: " + AbcDigests.SHA256 + "\n"
              "Updater-SHA256: " + EmptyDigests.SHA256 + "\n");
}

TEST_F(UpdateInfoTest, DigestLinesKeepLaterLinesAndAddMissingOnesEmpty) {
    WriteText(InfoFile(), "v\n2\n3\n4\n5\nLinux64-SHA256: old\n");
    EXPECT_EQ(WriteDigestLines(folder.Path(), {}), "");
    EXPECT_EQ(ReadText(InfoFile()), "v\n2\n3\n4\n5\nLinux64-SHA256: old\nUpdater-SHA256: \n");
    WriteText(InfoFile(), "v\n2\n3\n4\n5\n6\n7\nnotes\n");
    EXPECT_EQ(WriteDigestLines(folder.Path(), {{"vnupdater-x86_64", AbcDigests}}), "");
    EXPECT_EQ(ReadText(InfoFile()), "v\n2\n3\n4\n5\n6\nUpdater-SHA256: " + AbcDigests.SHA256 + "\nnotes\n");
}

TEST_F(UpdateInfoTest, DigestLinesNeedFiveLines) {
    EXPECT_EQ(WriteDigestLines(folder.Path(), {}), "Info file \"vnupdateinfo.txt\" doesn't exist.");
    WriteText(InfoFile(), "v\n2\n3\n4\n");
    EXPECT_NE(WriteDigestLines(folder.Path(), {{"Velinor_new", AbcDigests}}), "");
    EXPECT_EQ(ReadText(InfoFile()), "v\n2\n3\n4\n");
}

// The set-up is a state in which the updater may run; the refusal tests then spoil one condition
// or another.
class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteText(Updater(), "");
        // Replacing the mode sets exactly 0700, so write bits left by the umask cannot cause a
        // refusal.
        fs::permissions(Updater(), fs::perms::owner_all, fs::perm_options::replace);
        WriteText(folder.Path() / "vnupdateinfo.txt", "v\n2\n3\n4\n5\n6\nUpdater-SHA256: " + AbcDigests.SHA256 + "\n");
    }
    fs::path Updater() const { return folder.Path() / "vnupdater-x86_64"; }
    TTemporaryFolder folder;
};

TEST_F(UpdaterTest, RunsOnlyWithTheListedDigest) {
    // The updater is an empty file, yet the digest of "abc" is accepted: the caller's digest is
    // compared with the listed one, and the file is not hashed here.
    EXPECT_EQ(UpdaterRefusal(folder.Path(), AbcDigests.SHA256), "");
    EXPECT_NE(UpdaterRefusal(folder.Path(), EmptyDigests.SHA256).find("differs"), std::string::npos);
    EXPECT_NE(UpdaterRefusal(folder.Path(), ""), "");
}

TEST_F(UpdaterTest, RefusedWhenOthersCouldHaveChangedIt) {
    for (const fs::perms extra : {fs::perms::group_write, fs::perms::others_write}) {
        // Replacing rather than adding keeps the rounds apart: the modes are 0720 and then 0702.
        fs::permissions(Updater(), fs::perms::owner_all | extra, fs::perm_options::replace);
        EXPECT_NE(UpdaterRefusal(folder.Path(), AbcDigests.SHA256).find("writable by group or others"),
                  std::string::npos);
    }
}

TEST_F(UpdaterTest, RefusedWithoutAListedDigestOrARegularFile) {
    WriteText(folder.Path() / "vnupdateinfo.txt", "v\n2\n3\n4\n5\n");
    EXPECT_NE(UpdaterRefusal(folder.Path(), AbcDigests.SHA256).find("lists no updater digest"), std::string::npos);
    fs::remove(Updater());
    // The link itself is judged, not the program it points to. The information file still lists no
    // digest at this point, so this message also shows that the kind of file is checked before the
    // list.
    fs::create_symlink("/bin/true", Updater());
    EXPECT_NE(UpdaterRefusal(folder.Path(), AbcDigests.SHA256).find("not a regular file"), std::string::npos);
    fs::remove(Updater());
    EXPECT_NE(UpdaterRefusal(folder.Path(), AbcDigests.SHA256), "");
}

// A packaged Velinor leaves its updates to the package manager, whoever runs
// it and whatever its folder allows; any other Velinor only where its user
// may write the folder.
TEST(SelfUpdateRefusal, APackagedVelinorOrOneWhoseFolderIsNotTheUsersUpdatesNothing) {
    const std::string packaged = "Velinor was installed by the package manager: update it with the package manager.";
    TTemporaryFolder place;
    const fs::path program = place.Path() / "velinor";
    fs::create_directory(program);
    EXPECT_EQ(SelfUpdateRefusal(TInstalledBy::User, program.string() + "/"), "");
    EXPECT_EQ(SelfUpdateRefusal(TInstalledBy::PackageManager, program.string() + "/"), packaged);
    // A folder that doesn't exist gets the same answer as one that may not be written.
    EXPECT_EQ(SelfUpdateRefusal(TInstalledBy::User, place.Path() / "gone"),
              "Velinor is installed in \"" + (place.Path() / "gone").string() + "\", which you cannot write.");
    EXPECT_WHERE_FOLDERS_ARE_DENIED(std::vector<fs::path>{program}, testing::WritingDenied, [&] {
        EXPECT_EQ(SelfUpdateRefusal(TInstalledBy::User, program.string() + "/"),
                  "Velinor is installed in \"" + program.string() + "\", which you cannot write.");
        // The packaged answer comes first even where the folder is denied as well.
        EXPECT_EQ(SelfUpdateRefusal(TInstalledBy::PackageManager, program.string() + "/"), packaged);
    });
}

}  // namespace
}  // namespace velinor
