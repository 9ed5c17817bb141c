#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <cstdint>
#include <fstream>

#include "velinor/tools/dysnomia_run.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;

// A file of the test's own, removed afterwards.
class TTestFile {
public:
    TTestFile(const std::string& name, const std::string& text)
        : FPath(fs::temp_directory_path() / (std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                             "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + name)) {
        std::ofstream(FPath, std::ios::binary) << text;
    }
    ~TTestFile() { fs::remove(FPath); }
    const fs::path& Path() const { return FPath; }

private:
    fs::path FPath;
};

std::optional<int> MaxCyclesOf(const std::string& text) {
    return ReadMaxCycles(TTestFile("_dys_01.prf", text).Path());
}

TEST(DysnomiaRun, MaxCyclesFromTheLineAfterTheMarker) {
    struct TCase {
        const char* Text;
        int Expected;
    };
    const std::vector<TCase> cases{
        {"# Title\nrun\n# Maximum number of cycles\n  500  \n# Other\n7\n", 500},
        {"# Maximum number of cycles (default 300)\r\n250\r\n", 250},
        {"# Maximum number of cycles\n100\n# Maximum number of cycles\n200\n", 100},  // the first marker
        {"# Title\n300\n", 0},                                                      // no marker
        {"# Maximum number of cycles\n", 0},                                        // marker on the last line
        {"# Maximum number of cycles\nmany\n", 0},                                  // no number
        {"# Maximum number of cycles\n12.5\n", 0},                                  // not whole
        {"", 0},
    };
    for (const TCase& c : cases) EXPECT_EQ(MaxCyclesOf(c.Text), c.Expected) << c.Text;
}

TEST(DysnomiaRun, MissingConditionFileIsNoCount) {
    EXPECT_EQ(ReadMaxCycles(fs::temp_directory_path() / "velinor-no-such_dys_01.prf"), std::nullopt);
}

int CycleAfter(const std::vector<std::string>& pieces, bool finished = true) {
    TDysnomiaOutput output;
    for (const std::string& piece : pieces) output.Add(piece);
    if (finished) output.Finish();
    return output.Cycle();
}

TEST(DysnomiaRun, CycleFromTheLatestCompleteCycleLine) {
    struct TCase {
        std::vector<std::string> Pieces;
        int Expected;
    };
    const std::vector<TCase> cases{
        {{"start\nCYCLE 12: entropy 1.0\nCYCLE 13: entropy 0.9\n"}, 13},  // the bottom line of a piece
        {{"CYCLE 7 without colon\n"}, 0},
        {{"CYCLE 4: x\n", "CYCLE 7 no colon\n"}, 4},
        {{"CYCLE 5:\n", "CYCLE five: bad\n"}, 5},          // an unreadable number leaves the cycle
        {{"CYCLE 5:\n", "CYCLE:\n"}, 5},                   // no second word
        {{"CY", "CLE 2", "1: chi2\n"}, 21},                // one line over three pieces
        {{"CYCLE 3: a\r\nCYCLE 4: b\r\n"}, 4},
        {{"  CYCLE   9 : x\n"}, 9},                        // blanks and colons separate words
        {{"Entropy CYCLE 9: x\n"}, 0},                     // the second word is "CYCLE"
        {{""}, 0},
    };
    for (const TCase& c : cases) EXPECT_EQ(CycleAfter(c.Pieces), c.Expected) << c.Pieces.front();
}

TEST(DysnomiaRun, OpenLastLineCountsOnlyAtTheEnd) {
    // "CYCLE 1" is complete only once "0:" arrives; before that it is not read.
    EXPECT_EQ(CycleAfter({"CYCLE 1"}, false), 0);
    EXPECT_EQ(CycleAfter({"CYCLE 1", "0: x"}, false), 0);
    EXPECT_EQ(CycleAfter({"CYCLE 1", "0: x"}, true), 10);
}

TEST(DysnomiaRun, ViewKeepsTheOpenLastLineAndDropsOlderOutput) {
    EXPECT_EQ(NextOutputView("", "abc\n"), "abc\n");
    EXPECT_EQ(NextOutputView("line 1\nline 2\n", "line 3\n"), "line 3\n");
    EXPECT_EQ(NextOutputView("line 1\nCYC", "LE 5: x\n"), "CYCLE 5: x\n");
    EXPECT_EQ(NextOutputView("open", ""), "open");
    EXPECT_EQ(NextOutputView("line 1\nline 2\n", ""), "line 1\nline 2\n");
}

THistogramData HistogramOf(const std::string& text) {
    return ReadHistogramPoints(TTestFile("_dys_01_eps.raw", text).Path());
}

TEST(DysnomiaRun, HistogramPointsFromFirstAndLastFields) {
    const THistogramData data = HistogramOf(" -1.5 , 3\n-1.0,ignored, 12 \r\n\n0.5,+7e1\n");
    EXPECT_TRUE(data.Readable());
    EXPECT_EQ(data.Points, (std::vector<THistogramPoint>{{-1.5, 3}, {-1.0, 12}, {0.5, 70}}));
    EXPECT_TRUE(data.Notes.empty());
}

TEST(DysnomiaRun, HistogramBadLinesAreLeftOutWithANote) {
    const THistogramData data = HistogramOf("x,y\n1,2\n3,\n4,five\n,\n5,6");
    // "3," has "3" as its first and its last field.
    EXPECT_EQ(data.Points, (std::vector<THistogramPoint>{{1, 2}, {3, 3}, {5, 6}}));
    ASSERT_EQ(data.Notes.size(), 3u);
    EXPECT_EQ(data.Notes[0], "line 1: \"x,y\" is not two numbers separated by \",\"");
    EXPECT_EQ(data.Notes[1], "line 4: \"4,five\" is not two numbers separated by \",\"");
    EXPECT_EQ(data.Notes[2], "line 5: \",\" is not two numbers separated by \",\"");
}

TEST(DysnomiaRun, HistogramOfAMissingOrEmptyFile) {
    const fs::path none = fs::temp_directory_path() / "velinor-no-such_eps.raw";
    const THistogramData missing = ReadHistogramPoints(none);
    EXPECT_FALSE(missing.Readable());
    EXPECT_TRUE(missing.Points.empty());
    EXPECT_EQ(missing.Problem, "File \"" + none.string() + "\" does not exist.");
    const THistogramData empty = HistogramOf("");
    EXPECT_TRUE(empty.Readable());
    EXPECT_TRUE(empty.Points.empty());
    EXPECT_TRUE(empty.Notes.empty());
}

// A folder where the file was is no histogram file, and no empty one either.
TEST(DysnomiaRun, HistogramOfAFolderSaysWhy) {
    const fs::path folder = fs::temp_directory_path() / "velinor-folder_eps.raw";
    fs::create_directories(folder);
    const THistogramData data = ReadHistogramPoints(folder);
    fs::remove(folder);
    EXPECT_FALSE(data.Readable());
    EXPECT_EQ(data.Problem, "File \"" + folder.string() + "\" cannot be read: it is a folder.");
}

}  // namespace
}  // namespace velinor
