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

TEST(DysnomiaRun, CarriageReturnsEndCycleLinesAcrossPieces) {
    struct TCase {
        std::vector<std::string> Pieces;
        int Expected;
    };
    const std::vector<TCase> cases{
        // A progress line redrawn with CR: each line counts as soon as its CR has come.
        {{"CYCLE 1: a\rCYCLE 2: b\rCYCLE 3"}, 2},
        {{"CYCLE 4: a\r", "CYCLE 5: b\r"}, 5},
        {{"CYCLE 6: a\r", "\nCYCLE 7"}, 6},  // CR and LF of one line end in two pieces
        {{"CYCLE 8: a\r\r\n"}, 8},
    };
    for (const TCase& c : cases) EXPECT_EQ(CycleAfter(c.Pieces, false), c.Expected) << c.Pieces.front();
}

// A line of 8 MiB without a line end is read by its beginning: its second
// word still gives the cycle, and what follows the kept bytes is not read.
TEST(DysnomiaRun, LongLineIsReadByItsBeginning) {
    TDysnomiaOutput output;
    output.Add("CYCLE 9: ");
    const std::string piece(64 * 1024, 'x');
    for (int i = 0; i < 128; ++i) output.Add(piece);
    output.Add(" CYCLE 10:\n");
    EXPECT_EQ(output.Cycle(), 9);
    output.Add(std::string(TDysnomiaOutput::KeptLineBytes, 'y') + " : CYCLE\n");
    EXPECT_EQ(output.Cycle(), 9);  // "CYCLE" only beyond the kept bytes
}

// The view as a terminal would show it: the edits applied to a text in turn.
class TShownView {
public:
    void Add(std::string_view piece) {
        const TViewEdit edit = View.Add(piece);
        if (edit.Start == TViewEdit::ReplaceAll) Text.clear();
        if (edit.Start == TViewEdit::ReplaceOpenLine) {
            const std::size_t lastLineEnd = Text.rfind('\n');
            Text.erase(lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
        }
        Text += edit.Text;
    }
    TOutputView View;
    std::string Text;
};

std::string ShownAfter(const std::vector<std::string>& pieces) {
    TShownView shown;
    for (const std::string& piece : pieces) shown.Add(piece);
    return shown.Text;
}

TEST(DysnomiaRun, ViewShowsLinesAsATerminalDoes) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Pieces;
        std::string Shown;
    };
    const std::vector<TCase> cases{
        {"lines", {"abc\n", "def\n"}, "abc\ndef\n"},
        {"a line over two pieces", {"line 1\nCYC", "LE 5: x\n"}, "line 1\nCYCLE 5: x\n"},
        {"an empty piece", {"open", ""}, "open"},
        {"CR LF", {"a\r\nb\r\n"}, "a\nb\n"},
        {"CR LF over two pieces", {"a\r", "\nb"}, "a\nb"},
        {"CR redraws the line", {"10 %\r20 %\r30 %"}, "30 %"},
        {"CR redraws over pieces", {"line\n10 %\r", "20 %\r", "30 %\r"}, "line\n30 %"},
        {"a shorter redraw leaves nothing behind", {"100 %\rdone\n"}, "done\n"},
        {"a trailing CR changes nothing", {"last\r"}, "last"},
        {"CR CR LF", {"a\r\r\nb"}, "a\nb"},
        {"LF CR", {"a\n\rb"}, "a\nb"},
    };
    for (const TCase& c : cases) EXPECT_EQ(ShownAfter(c.Pieces), c.Shown) << c.Name;
}

TEST(DysnomiaRun, ViewEditsAppendWhatIsNew) {
    TOutputView view;
    EXPECT_EQ(view.Add("line 1\nCYC"), (TViewEdit{TViewEdit::Append, "line 1\nCYC"}));
    EXPECT_EQ(view.Add("LE 5"), (TViewEdit{TViewEdit::Append, "LE 5"}));
    EXPECT_EQ(view.Add("\r"), (TViewEdit{TViewEdit::Append, ""}));
    EXPECT_EQ(view.Add("CYCLE 6\n"), (TViewEdit{TViewEdit::ReplaceOpenLine, "CYCLE 6\n"}));
    EXPECT_EQ(view.Add(""), TViewEdit());
}

// 8 MiB without a line end in pieces of 64 KiB: the view holds the marker and
// the last 4,096 characters, however much came.
TEST(DysnomiaRun, ViewCutsALongLineToItsEnd) {
    TShownView shown;
    std::string piece;
    for (int i = 0; i < 64 * 1024 / 8; ++i) piece += "abcdefg ";
    for (int i = 0; i < 128; ++i) shown.Add(piece);
    const std::string cut = "[… " + std::to_string(8 * 1024 * 1024 - 4096) + " characters cut] ";
    std::string last;
    for (int i = 0; i < 4096 / 8; ++i) last += "abcdefg ";
    EXPECT_EQ(shown.Text, cut + last);
    // The redraw of a cut line begins it anew.
    shown.Add("\rshort\n");
    EXPECT_EQ(shown.Text, "short\n");
}

TEST(DysnomiaRun, ViewCountsCharactersNotBytes) {
    // "é" is two bytes in UTF-8: 4,100 of them leave 4 out.
    std::string line;
    for (int i = 0; i < 4100; ++i) line += "\xC3\xA9";
    std::string kept;
    for (int i = 0; i < 4096; ++i) kept += "\xC3\xA9";
    EXPECT_EQ(ShownAfter({line + "\n"}), "[… 4 characters cut] " + kept + "\n");
    EXPECT_EQ(ShownAfter({std::string(4096, 'x') + "\n"}), std::string(4096, 'x') + "\n");
}

TEST(DysnomiaRun, ViewKeepsItsLastThousandLines) {
    // Lines "line 1" … "line 1500" in one piece and in pieces of one line.
    std::string all;
    std::vector<std::string> pieces;
    for (int i = 1; i <= 1500; ++i) {
        pieces.push_back("line " + std::to_string(i) + "\n");
        all += pieces.back();
    }
    std::string last999;
    for (int i = 502; i <= 1500; ++i) last999 += "line " + std::to_string(i) + "\n";
    // A piece of more lines than the view holds: its last 999 and the open line after them.
    EXPECT_EQ(ShownAfter({all}), last999);
    TShownView shown;
    shown.Add("old\n");
    const TViewEdit edit = shown.View.Add(all + "open");
    EXPECT_EQ(edit.Start, TViewEdit::ReplaceAll);
    EXPECT_EQ(edit.Text, last999 + "open");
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
