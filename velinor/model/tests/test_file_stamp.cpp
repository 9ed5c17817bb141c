/*
 * Checks the stamp that StampOf takes of a file: whether it exists, its size, and its modification
 * and status change times in nanoseconds. Each test works on one file in a temporary folder of its
 * own.
 */
#include "velinor/model/file_stamp.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace velinor {
namespace {

namespace fs = std::filesystem;

class FileStamp : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velinor_stamp_XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path File() const { return folder_ / "run.pcr"; }
    // Opening truncates, so a second call replaces the text; the stream closes at the end of the
    // statement, before a stamp is taken.
    void Write(const char* text) const { std::ofstream(File(), std::ios::binary) << text; }

private:
    fs::path folder_;
};

TEST_F(FileStamp, HoldsTheSizeAndTheTimesThatTheSystemKeeps) {
    Write("COMM x\n");
    // Modified at 1e9 s and 123456789 ns after 1970, set through the system.
    const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 123'456'789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, File().c_str(), times, 0), 0);
    const TFileStamp stamp = StampOf(File());
    EXPECT_TRUE(stamp.Exists);
    EXPECT_EQ(stamp.Size, 7u);
    // 1'000'000'000 s times 1e9 plus 123'456'789 ns, so no digit is lost to rounding.
    EXPECT_EQ(stamp.Modified, 1'000'000'000'123'456'789);
    // The status changed when the times were set, just now.
    EXPECT_LT(std::llabs(SystemNanoseconds() - stamp.Changed), 60'000'000'000LL);
}

TEST_F(FileStamp, ChangesWithWhatAWriterDoes) {
    Write("COMM x\n");
    const TFileStamp first = StampOf(File());
    EXPECT_EQ(StampOf(File()), first);
    Write("COMM xy\n");
    // The size goes from 7 to 8 bytes, so the stamps differ even if both writes fall into one
    // clock tick.
    EXPECT_NE(StampOf(File()), first);
}

TEST_F(FileStamp, OfNoFileIsEmpty) {
    EXPECT_EQ(StampOf(File()), TFileStamp{});
    EXPECT_FALSE(StampOf(File()).Exists);
}

}  // namespace
}  // namespace velinor
