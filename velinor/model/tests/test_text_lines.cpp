#include "velinor/model/text_lines.hpp"

#include <gtest/gtest.h>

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
