#include "velinor/mainwindow/program_end.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velinor {
namespace {

TEST(ProgramEnd, FailureTellsTheStatusOrTheSignalByName) {
    // Signal numbers and names of Linux on x86-64, from signal(7).
    const struct {
        TProgramEnd End;
        const char* Failure;
    } cases[] = {
        {{false, 0}, ""},
        {{false, 3}, "ended with exit status 3"},
        {{false, 255}, "ended with exit status 255"},
        {{true, 11}, "was ended by signal 11 (SIGSEGV)"},
        {{true, 15}, "was ended by signal 15 (SIGTERM)"},
        {{true, 9}, "was ended by signal 9 (SIGKILL)"},
        {{true, 6}, "was ended by signal 6 (SIGABRT)"},
    };
    for (const auto& c : cases) EXPECT_EQ(EndFailure(c.End), c.Failure) << c.End.BySignal << " " << c.End.Number;
}

// Lines "line 1" to "line <count>", each ended by end.
std::string NumberedLines(int first, int count, const std::string& end) {
    std::string text;
    for (int i = first; i < first + count; ++i) text += "line " + std::to_string(i) + end;
    return text;
}

std::string TailOfPieces(const std::string& output, std::size_t pieceSize) {
    TOutputTail tail;
    for (std::size_t at = 0; at < output.size(); at += pieceSize) tail.Add(output.substr(at, pieceSize));
    return tail.Text();
}

// "é" is two bytes in UTF-8, "€" three.
std::string Repeated(const std::string& text, int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += text;
    return repeated;
}

TEST(ProgramEnd, TailKeepsTheLastTwentyLinesEachWithItsLastTwoHundredCharacters) {
    const std::string ascii300 = Repeated("0123456789", 30);
    const struct {
        const char* Name;
        std::string Output;
        std::string Tail;
    } cases[] = {
        {"nothing", "", ""},
        {"one open line", "partial results", "partial results"},
        {"fewer than twenty", NumberedLines(1, 3, "\n"), "line 1\nline 2\nline 3"},
        {"twenty-five", NumberedLines(1, 25, "\n"), NumberedLines(6, 19, "\n") + "line 25"},
        {"twenty-five, the last open", NumberedLines(1, 24, "\n") + "open", NumberedLines(6, 19, "\n") + "open"},
        {"CR LF ends", NumberedLines(1, 2, "\r\n"), "line 1\nline 2"},
        {"blank lines count", "a\n\n\nb\n", "a\n\n\nb"},
        // Of 300 characters "0123456789..." the last 200 begin with "0", 100 characters in.
        {"long ASCII line", "start\n" + ascii300 + "\nend\n", "start\n…" + Repeated("0123456789", 20) + "\nend"},
        {"long UTF-8 line", Repeated("\xC3\xA9", 250) + "\n", "…" + Repeated("\xC3\xA9", 200)},
        {"long line of three-byte characters", "x" + Repeated("\xE2\x82\xAC", 200),
         "…" + Repeated("\xE2\x82\xAC", 200)},
        {"exactly 200", std::string(200, 'y') + "\r\n", std::string(200, 'y')},
        {"201", std::string(201, 'y') + "\r\n", "…" + std::string(200, 'y')},
        // A progress line redrawn with carriage returns: each CR ends a line.
        {"CR only", NumberedLines(0, 30, "\r"), NumberedLines(10, 19, "\n") + "line 29"},
        {"CR then CR LF", "a\r\r\nb", "a\n\nb"},
        {"LF CR", "a\n\rb", "a\n\nb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(OutputTail(c.Output), c.Tail);
        // Pieces of one byte and of seven bytes split lines, CR LF and characters anywhere.
        EXPECT_EQ(TailOfPieces(c.Output, 1), c.Tail);
        EXPECT_EQ(TailOfPieces(c.Output, 7), c.Tail);
    }
}

TEST(ProgramEnd, TailOfAVeryLongLineKeepsItsEnd) {
    // 8 MiB of "x" in pieces of 64 KiB, then the line's end "the end".
    TOutputTail tail;
    const std::string piece(64 * 1024, 'x');
    for (int i = 0; i < 128; ++i) tail.Add(piece);
    tail.Add("the end");
    EXPECT_EQ(tail.Text(), "…" + std::string(193, 'x') + "the end");
}

}  // namespace
}  // namespace velinor
