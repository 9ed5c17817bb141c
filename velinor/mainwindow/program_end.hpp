#pragma once
// How an outside program that Velinor follows ended by itself, and the last
// lines of its output, for the message that tells the user that it failed.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace velinor {

struct TProgramEnd {
    bool BySignal = false;  // Number is then the signal, else the exit status
    int Number = 0;
};

// "ended with exit status 3" or "was ended by signal 11 (SIGSEGV)"; empty for
// exit status 0, the one end that is a success.
std::string EndFailure(const TProgramEnd& end);

// The last lines of an output that arrives in pieces of any size, each line
// cut to a number of characters (UTF-8 sequences are kept whole); nothing
// else of the output is kept, however long it runs.
class TOutputTail {
public:
    static constexpr std::size_t DefaultLines = 20;
    static constexpr std::size_t DefaultWidth = 200;
    explicit TOutputTail(std::size_t lines = DefaultLines, std::size_t width = DefaultWidth)
        : FMaxLines(lines), FWidth(width) {}

    void Add(std::string_view piece);
    // The kept lines joined by "\n", a last line without its line end
    // included; empty when nothing came.
    std::string Text() const;

private:
    void EndLine();

    std::size_t FMaxLines;
    std::size_t FWidth;
    std::deque<std::string> FLines;
    std::string FOpenLine;
    std::size_t FOpenChars = 0;
};

// The last DefaultLines lines of a whole output, cut as above.
std::string OutputTail(std::string_view output);

}  // namespace velinor
