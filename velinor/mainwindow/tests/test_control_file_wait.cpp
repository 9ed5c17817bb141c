#include "velinor/mainwindow/control_file_wait.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temporary_folder.hpp"
#include "velinor/mainwindow/folder_listing.hpp"
#include "velinor/model/errors.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::TTemporaryFolder;
using TStep = TControlFileWait::TStep;

const fs::path ModelData = MODEL_DATA_DIR;
constexpr std::int64_t Second = 1'000'000'000;

TFileStamp Stamp(std::uintmax_t size, std::int64_t modified) { return {true, size, modified, modified}; }

TEST(MetWhileWritten, AChangeDuringTheReadOrARecentDamage) {
    // The clock at 100 s; the file modified at 99 s unless said otherwise.
    const std::int64_t now = 100 * Second;
    const TFileStamp file = Stamp(4398, 99 * Second);
    const struct {
        const char* what;
        TControlFileSight sight;
        std::optional<TFileStamp> still;
        bool met;
    } cases[] = {
        {"whole and still", {file, file, false}, {}, false},
        {"grown during the read", {Stamp(100, 99 * Second), file, false}, {}, true},
        {"modified during the read at the same size", {Stamp(4398, 98 * Second), file, false}, {}, true},
        {"damaged, modified 1 s ago", {file, file, true}, {}, true},
        {"damaged, modified 2 s ago", {Stamp(4398, 98 * Second), Stamp(4398, 98 * Second), true}, {}, false},
        {"damaged, modified an hour ago", {Stamp(4398, 0), Stamp(4398, 0), true}, {}, false},
        // A file server's clock ahead of ours.
        {"damaged, modified 1 s ahead", {Stamp(4398, 101 * Second), Stamp(4398, 101 * Second), true}, {}, true},
        {"damaged, modified an hour ahead", {Stamp(4398, 3700 * Second), Stamp(4398, 3700 * Second), true}, {}, false},
        {"gone, and so not damaged by a writer", {TFileStamp{}, TFileStamp{}, true}, {}, false},
        // After a wait: the file as it stayed still is taken, damaged or not.
        {"damaged, as it stayed still", {file, file, true}, file, false},
        {"changed since it was still", {file, file, true}, Stamp(4000, 99 * Second), true},
        {"changed during the read after the wait", {Stamp(100, 99 * Second), file, false}, file, true},
    };
    for (const auto& c : cases) EXPECT_EQ(MetWhileWritten(c.sight, now, c.still), c.met) << c.what;
}

// The default times: still 0.5 s before the next read, 3 s in all.
TEST(ControlFileWait, ReadsAgainOnceTheFileIsStill) {
    TControlFileWait wait(Stamp(10, 1), 0.0);
    EXPECT_EQ(wait.Poll(Stamp(10, 1), 0.2), TStep::Wait);
    EXPECT_EQ(wait.Poll(Stamp(20, 2), 0.3), TStep::Wait);  // still from 0.3 on
    EXPECT_EQ(wait.Poll(Stamp(20, 2), 0.7), TStep::Wait);
    EXPECT_EQ(wait.Poll(Stamp(20, 2), 0.8), TStep::ReadAgain);
    EXPECT_EQ(wait.LastSeen(), Stamp(20, 2));
}

TEST(ControlFileWait, GivesUpAfterThreeSecondsOfChanges) {
    TControlFileWait wait(Stamp(0, 0), 0.0);
    // A change every 0.4 s, never still for 0.5 s.
    for (int i = 1; i < 8; ++i) EXPECT_EQ(wait.Poll(Stamp(i, i), 0.4 * i), TStep::Wait) << i;
    EXPECT_EQ(wait.Poll(Stamp(8, 8), 3.2), TStep::GiveUp);
}

TEST(ControlFileWait, AReadThatMeetsTheWriterAgainWaitsOnWithinTheThreeSeconds) {
    TControlFileWait wait(Stamp(0, 0), 0.0);
    ASSERT_EQ(wait.Poll(Stamp(0, 0), 0.5), TStep::ReadAgain);
    // The read at 0.5 s found the file changed again: a new still time from there.
    EXPECT_EQ(wait.MetAgain(Stamp(5, 5), 0.5), TStep::Wait);
    EXPECT_EQ(wait.Poll(Stamp(5, 5), 0.9), TStep::Wait);
    ASSERT_EQ(wait.Poll(Stamp(5, 5), 1.0), TStep::ReadAgain);
    EXPECT_EQ(wait.MetAgain(Stamp(6, 6), 3.0), TStep::GiveUp);
}

class AsideRead : public ::testing::Test {
protected:
    // A fixture copied into the folder, written now as a writer would.
    TRefinementFiles Copied(const fs::path& fixture) {
        const fs::path copy = Folder.Path() / fixture.filename();
        fs::copy_file(fixture, copy);
        return {Folder.Path(), fixture.stem().string()};
    }
    TTemporaryFolder Folder;
};

TEST_F(AsideRead, DamagedMeansRefusedToldDamagedOrAValueThatCannotBeRead) {
    // The fixtures' own comments say what each one lacks.
    const struct {
        fs::path fixture;
        bool damaged, error;
    } cases[] = {
        {ModelData / "old-layout" / "single.pcr", false, false},
        {ModelData / "bad" / "truncated-atoms.pcr", true, false},  // ends inside its atom block
        {ModelData / "bad" / "ten-lines.pcr", true, false},        // refused: fewer than 11 lines
        {ModelData / "bad" / "bad-number.pcr", true, true},        // a word that is no number
    };
    for (const auto& c : cases) {
        const TControlFileRead read = ReadControlFileAside(Copied(c.fixture));
        EXPECT_EQ(read.Sight.Damaged, c.damaged) << c.fixture;
        EXPECT_EQ(bool(read.Error), c.error) << c.fixture;
        EXPECT_TRUE(read.Sight.Before.Exists) << c.fixture;
        EXPECT_EQ(read.Sight.Before, read.Sight.After) << c.fixture;
        EXPECT_EQ(read.Sight.After.Size, fs::file_size(Folder.Path() / c.fixture.filename())) << c.fixture;
    }
}

TEST_F(AsideRead, AControlFileThatCannotBeReadAtAllIsNoDamagedOne) {
    fs::create_directory(Folder.Path() / "folder.pcr");
    const TControlFileRead read = ReadControlFileAside({Folder.Path(), "folder"});
    EXPECT_FALSE(read.Sight.Damaged);
    ASSERT_TRUE(read.Error);
    EXPECT_THROW(std::rethrow_exception(read.Error), EUnreadableFile);
}

// truncated-atoms.pcr written just now, as a run that has written half of it
// leaves it, read into a record that holds two patterns of the refinement shown.
class ReadOfAFileInWriting : public AsideRead {
protected:
    void SetUp() override {
        Copied(ModelData / "bad" / "truncated-atoms.pcr");
        Request.WorkingDir = Folder.Path().string() + "/";
        Request.FileName = "truncated-atoms.pcr";
        Request.CurrentFileName = "truncated-atoms";
        Shown.SetPatternsCount(2);
    }
    TReadFileResult Read() {
        return ReadFile(Shown, Request, [this] { ++Clears; });
    }
    TReadFileRequest Request;
    TRefinement Shown;
    int Clears = 0;
};

TEST_F(ReadOfAFileInWriting, LeavesTheRefinementShownAlone) {
    const TReadFileResult result = Read();
    EXPECT_TRUE(result.BeingWritten);
    EXPECT_EQ(result.ControlFileStamp, StampOf(Folder.Path() / Request.FileName));
    EXPECT_TRUE(result.Messages.Warnings.empty());
    EXPECT_EQ(Clears, 0);
    EXPECT_EQ(Shown.PatternsCount(), 2);
}

TEST_F(ReadOfAFileInWriting, AFileThatStayedStillIsToldAsDamaged) {
    Request.StillStamp = StampOf(Folder.Path() / Request.FileName);
    const TReadFileResult result = Read();
    EXPECT_FALSE(result.BeingWritten);
    EXPECT_EQ(result.Messages.Warnings.size(), 1u);
    EXPECT_GE(Clears, 1);
    EXPECT_EQ(Shown.PatternsCount(), 1);  // the damaged file's own
}

TEST_F(ReadOfAFileInWriting, AFileThatChangedSinceItWasStillIsWaitedFor) {
    Request.StillStamp = TFileStamp{true, 1, 1, 1};
    EXPECT_TRUE(Read().BeingWritten);
    EXPECT_EQ(Clears, 0);
}

TEST_F(ReadOfAFileInWriting, AnOldDamagedFileIsToldAsDamaged) {
    testing::AgeByAnHour(Folder.Path() / Request.FileName);
    const TReadFileResult result = Read();
    EXPECT_FALSE(result.BeingWritten);
    EXPECT_EQ(result.Messages.Warnings.size(), 1u);
}

TEST(BeingWrittenStatus, NamesTheFile) {
    EXPECT_EQ(BeingWrittenStatus("cecual.pcr"),
              "The control file \"cecual.pcr\" is being written (a run in progress?): F5 reads it when it is still.");
}

}  // namespace
}  // namespace velinor
