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

// The end of a line that arrives in pieces of any size: its last Width
// characters, UTF-8 sequences kept whole, and how many came before them.
// Holds a few times Width bytes, however long the line grows.
class TLineEnd {
public:
    explicit TLineEnd(std::size_t width) : FWidth(width) {}

    void Append(std::string_view text);
    void Clear();
    std::string_view Kept() const;
    std::size_t CutCharacters() const;
    bool Empty() const { return FText.empty(); }

private:
    std::size_t FWidth;
    std::string FText;  // ends with the last Width characters
    std::size_t FCharacters = 0;
};

// Output that arrives in pieces of any size, split at CR, LF and CR LF, each
// one line end, also when CR and LF come in different pieces: onText gets
// each run of text between line ends, onLineEnd is called at each line end.
class TLineEndReader {
public:
    template <typename OnText, typename OnLineEnd>
    void Add(std::string_view piece, OnText&& onText, OnLineEnd&& onLineEnd) {
        while (!piece.empty()) {
            const std::size_t end = piece.find_first_of("\r\n");
            if (const std::string_view text = piece.substr(0, end); !text.empty()) {
                FAfterReturn = false;
                onText(text);
            }
            if (end == std::string_view::npos) return;
            if (piece[end] == '\r' || !FAfterReturn) onLineEnd();
            FAfterReturn = piece[end] == '\r';
            piece.remove_prefix(end + 1);
        }
    }

private:
    bool FAfterReturn = false;  // an LF now completes a CR LF and ends no line of its own
};

// The last lines of an output that arrives in pieces of any size; CR, LF and
// CR LF each end one line, also when CR and LF come in different pieces. Of
// each line the last characters are kept, UTF-8 sequences whole, and a cut
// line begins with "…"; nothing else of the output is kept, however long it runs.
class TOutputTail {
public:
    static constexpr std::size_t DefaultLines = 20;
    static constexpr std::size_t DefaultWidth = 200;
    explicit TOutputTail(std::size_t lines = DefaultLines, std::size_t width = DefaultWidth)
        : FMaxLines(lines), FOpenLine(width) {}

    void Add(std::string_view piece);
    // The kept lines joined by "\n", a last line without its line end
    // included; empty when nothing came.
    std::string Text() const;

private:
    void EndLine();
    std::string OpenLineText() const;

    std::size_t FMaxLines;
    std::deque<std::string> FLines;
    TLineEndReader FLineEnds;
    TLineEnd FOpenLine;
};

// The last DefaultLines lines of a whole output, cut as above.
std::string OutputTail(std::string_view output);

}  // namespace velinor
