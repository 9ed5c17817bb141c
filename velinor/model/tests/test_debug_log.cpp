/*
 * Exercises a debug log whose folder, on/off switch and open file are shared by the whole process
 * and reached through free functions. Entries are written with DebugLog, the file is found through
 * DebugLogPath, which is empty while no log is open, and its text is read back for comparison.
 * Since that state outlives a test, the fixture resets it after each one. Times vary between runs,
 * so entry heads are matched by a pattern or replaced by a marker.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "velinor/model/debug_log.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;

// The match takes in the blank after the bracket, so what follows it is the message itself. It is
// not anchored, so regex_replace marks a head wherever one stands in the text.
const std::regex EntryStart(R"( \[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} Debug\] )");

// Binary mode leaves line ends as they are on disk. A file that cannot be opened reads as empty
// text.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    // directory_iterator would throw on a missing folder; here that counts as holding no files.
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    return files;
}

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X's, so the pattern has to be a modifiable
        // string.
        std::string pattern = (fs::temp_directory_path() / "velinor_log_XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        // Only named here, not created: each test decides whether the folder exists before the log
        // is opened.
        folder_ = root_ / "config";
    }
    void TearDown() override {
        // The switch and the open file would otherwise carry over into the next test, and the log
        // has to be closed before its folder is removed.
        SetDebugLogEnabled(false);
        CloseDebugLog();
        fs::remove_all(root_);
    }
    fs::path root_, folder_;
};

TEST_F(DebugLogTest, SwitchedOffWritesNothing) {
    // The folder exists and is known to the log, so the switch alone can keep a file from
    // appearing.
    fs::create_directory(folder_);
    SetDebugLogFolder(folder_);
    SetDebugLogEnabled(false);
    DebugLog("START -> TRefinement.Clear");
    EXPECT_TRUE(FilesIn(folder_).empty());
}

TEST_F(DebugLogTest, OpenedLogIsNamedAfterTheStartTime) {
    OpenDebugLog(folder_);
    SetDebugLogEnabled(true);
    DebugLog("START -> ------- TfrmMain.FormCreate -------");
    const fs::path path = DebugLogPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.parent_path(), folder_);
    EXPECT_TRUE(std::regex_match(path.filename().string(),
                                 std::regex(R"(debug_\d{4}-\d\d-\d\d_\d\d_\d\d_\d\d\.log)")));
    const std::string text = ReadAll(path);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, EntryStart));
    // Position 0 means that nothing, such as a title line, precedes the first entry.
    EXPECT_EQ(m.position(0), 0);
    EXPECT_EQ(text.substr(static_cast<std::size_t>(m.length(0))),
              "START -> ------- TfrmMain.FormCreate -------\n");
}

TEST_F(DebugLogTest, MissingFolderIsCreatedPrivate) {
    OpenDebugLog(folder_);
    struct stat info {};
    ASSERT_EQ(::stat(folder_.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode; 0700 leaves access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700U);
    // Opening creates the file at once, before any entry is logged.
    EXPECT_EQ(FilesIn(folder_).size(), 1U);
}

TEST_F(DebugLogTest, LineFeedsAndEmptyMessagesAreWrittenUnchanged) {
    OpenDebugLog(folder_);
    SetDebugLogEnabled(true);
    DebugLog("first\nsecond");
    DebugLog("");
    const std::string text = ReadAll(DebugLogPath());
    const std::string rest = std::regex_replace(text, EntryStart, "<E>");
    // A message with a line feed gets one head, not one per line, and each entry is closed by one
    // more line feed.
    EXPECT_EQ(rest, "<E>first\nsecond\n<E>\n");
    EXPECT_NE(text.find("Debug] \n"), std::string::npos);  // an empty message ends with "] "
}

TEST_F(DebugLogTest, SwitchingOnLaterOpensALogInTheKnownFolderOnly) {
    SetDebugLogEnabled(true);
    // Dropped, not held back: the log's text further down begins with "-> first entry".
    DebugLog("no folder known yet");
    EXPECT_TRUE(DebugLogPath().empty());
    SetDebugLogFolder(folder_);
    fs::create_directory(folder_);
    EXPECT_TRUE(FilesIn(folder_).empty());  // switched on, but nothing logged yet
    DebugLog("-> first entry");
    const fs::path path = DebugLogPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.parent_path(), folder_);
    EXPECT_EQ(std::regex_replace(ReadAll(path), EntryStart, "<E>"), "<E>-> first entry\n");
    SetDebugLogEnabled(false);
    DebugLog("while off");
    SetDebugLogEnabled(true);
    DebugLog("on again");
    // Switching off and on again keeps the same file and appends to it; only the entry logged in
    // between is lost.
    EXPECT_EQ(DebugLogPath(), path);
    EXPECT_EQ(std::regex_replace(ReadAll(path), EntryStart, "<E>"), "<E>-> first entry\n<E>on again\n");
}

TEST_F(DebugLogTest, ExistingFilesAndLinksAreNeverReplaced) {
    fs::create_directory(folder_);
    const fs::path target = root_ / "target.txt";
    std::ofstream(target) << "target";
    // Every name the next seconds could give is taken: files, and one link.
    const auto now = std::chrono::system_clock::now();
    std::vector<fs::path> taken;
    // Three stamps allow for the clock moving on before the log is opened: from 12:00:59 they are
    // 12_00_59, 12_01_00 and 12_01_01.
    for (int s = 0; s < 3; ++s) {
        const std::time_t t = std::chrono::system_clock::to_time_t(now + std::chrono::seconds(s));
        std::tm tm{};
        localtime_r(&t, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H_%M_%S", &tm);
        taken.push_back(folder_ / (std::string("debug_") + stamp + ".log"));
    }
    // The link leads to an existing file, so an open that followed it would alter target.txt.
    fs::create_symlink(target, taken[0]);
    std::ofstream(taken[1]) << "keep";
    std::ofstream(taken[2]) << "keep";
    OpenDebugLog(folder_);
    SetDebugLogEnabled(true);
    DebugLog("entry");
    const fs::path path = DebugLogPath();
    ASSERT_FALSE(path.empty());
    for (const auto& t : taken) EXPECT_NE(path, t);
    EXPECT_EQ(ReadAll(target), "target");
    EXPECT_EQ(ReadAll(taken[1]), "keep");
    EXPECT_EQ(ReadAll(taken[2]), "keep");
    EXPECT_NE(ReadAll(path).find("] entry\n"), std::string::npos);
}

TEST_F(DebugLogTest, EntriesOfTwoThreadsNeverInterleave) {
    OpenDebugLog(folder_);
    SetDebugLogEnabled(true);
    constexpr int Entries = 300;
    auto writer = [](char id) {
        // Each entry is one letter 40 times and then its number, so a piece of the other thread's
        // entry inside it shows up as a wrong letter.
        for (int i = 0; i < Entries; ++i) DebugLog(std::string(40, id) + std::to_string(i));
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    // Both threads must have ended before the file is read, or entries could still be on their
    // way.
    a.join();
    b.join();
    std::istringstream lines(ReadAll(DebugLogPath()));
    const std::regex whole(R"( \[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} Debug\] (a{40}|b{40})\d+)");
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
    // 2 * 300 = 600 lines; a lost entry or a stray line break would change the count even where
    // each line matches.
    EXPECT_EQ(count, 2 * Entries);
}

TEST_F(DebugLogTest, CloseEndsTheLog) {
    OpenDebugLog(folder_);
    SetDebugLogEnabled(true);
    CloseDebugLog();
    EXPECT_TRUE(DebugLogPath().empty());
    DebugLog("after close");
    EXPECT_TRUE(DebugLogPath().empty());
    // The switch is still on, yet logging after the close opens no second file: the one found is
    // from OpenDebugLog.
    EXPECT_EQ(FilesIn(folder_).size(), 1U);
}

TEST_F(DebugLogTest, UnwritableFolderIsIgnored) {
    SetDebugLogEnabled(true);
    // The system lets nobody create folders in /proc, so opening fails even for root. An exception
    // leaving any of these calls would fail the test.
    OpenDebugLog("/proc/velinor-no-such-folder");
    DebugLog("goes nowhere");
    EXPECT_TRUE(DebugLogPath().empty());
}

}  // namespace
}  // namespace velinor
