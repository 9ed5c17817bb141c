#include "velinor/model/text_lines.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using velinor::TCharBuffer;
using velinor::TTextLines;

TEST(TextLines, SplitsAtEveryKindOfLineEnd) {
    const auto lines = TTextLines::FromText("a\r\nb\nc\rd\r\n\r\ne");
    EXPECT_EQ(lines.ToVector(), (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
    EXPECT_EQ(TTextLines::FromText("a\n").Count(), 1);
    EXPECT_EQ(TTextLines::FromText("").Count(), 0);
    EXPECT_EQ(TTextLines::FromText("\n").Count(), 1);
}

TEST(TextLines, NormalisedFormsKeepLinesApart) {
    const TTextLines lines({"Patt#  1 Phase", "", "A b C"});
    EXPECT_EQ(lines.Lower(0), "patt#  1 phase");
    EXPECT_EQ(lines.Stripped(0), "Patt#1Phase");
    EXPECT_EQ(lines.LowerStripped(2), "abc");
    EXPECT_EQ(lines.LowerStripped(1), "");
    EXPECT_EQ(lines[2], "A b C");
}

// Text without CR or NUL is split at its line feeds alone; the split is the
// same as for any other text.
TEST(TextLines, LoadedBytesWithLineFeedsOnly) {
    const auto split = [](std::string_view text) {
        TCharBuffer buffer(text.size());
        std::copy(text.begin(), text.end(), buffer.Data());
        bool allAscii = false;
        return TTextLines::FromLoadedBytes(std::move(buffer), 0, text.size(), allAscii).ToVector();
    };
    EXPECT_EQ(split("a\nb\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(split("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(split("\n"), std::vector<std::string>{""});
    EXPECT_EQ(split(""), std::vector<std::string>{});
    EXPECT_EQ(split(std::string_view("a\0b\r\nc", 6)), (std::vector<std::string>{"ab", "c"}));
}

// Whether the text stops inside its last line, by hand; the last line
// forgotten, the line before it had its line end.
TEST(TextLines, ATextThatStopsInsideItsLastLine) {
    const std::pair<std::string_view, bool> cases[] = {
        {"a\nb", true}, {"a\nb\n", false}, {"a\r\nb\r", false}, {"a\n", false}, {"", false}, {" ", true}};
    for (const auto& [text, inside] : cases) {
        TTextLines lines = TTextLines::FromText(text);
        EXPECT_EQ(lines.EndsInsideALine(), inside) << text;
        lines.DropLastLine();
        EXPECT_FALSE(lines.EndsInsideALine()) << text;
    }
    EXPECT_FALSE(TTextLines({"a", "b"}).EndsInsideALine());
}

TEST(TextLines, ListedLinesStayAsTheyAre) {
    const TTextLines lines({"a\r\nb", "", "c"});
    EXPECT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines[0], "a\r\nb");
    EXPECT_EQ(lines[1], "");
}

// Offsets into the text that holds the lines: "ab\r\n\ncd" has lines at 0, 4 and 5.
TEST(TextLines, LineOfAnOffset) {
    const auto lines = TTextLines::FromText("ab\r\n\ncd");
    EXPECT_EQ(lines.Text(), "ab\r\n\ncd");
    EXPECT_EQ(lines.Begin(2), 5u);
    const std::vector<std::pair<std::size_t, int>> cases = {{0, 0}, {1, 0}, {3, 0}, {4, 1}, {5, 2}, {6, 2}};
    for (const auto& [offset, line] : cases) EXPECT_EQ(lines.LineOfOffset(offset), line) << offset;
}
