#include "velinor/mainwindow/program_end.hpp"

#include <fmt/format.h>

#include <cstring>

namespace velinor {

std::string EndFailure(const TProgramEnd& end) {
    if (!end.BySignal) return end.Number == 0 ? std::string() : fmt::format("ended with exit status {}", end.Number);
    // The C library's table of abbreviations knows no real-time signals.
    const char* name = sigabbrev_np(end.Number);
    if (name == nullptr) return fmt::format("was ended by signal {}", end.Number);
    return fmt::format("was ended by signal {} (SIG{})", end.Number, name);
}

void TOutputTail::Add(std::string_view piece) {
    for (const char c : piece) {
        if (c == '\n') {
            EndLine();
            continue;
        }
        // A byte 10xxxxxx continues the character before it.
        const bool startsCharacter = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (startsCharacter) {
            if (FOpenChars == FWidth) FOpenChars = FWidth + 1;  // the rest of the line is dropped
            if (FOpenChars > FWidth) continue;
            ++FOpenChars;
        } else if (FOpenChars > FWidth) {
            continue;
        }
        FOpenLine += c;
    }
}

void TOutputTail::EndLine() {
    // A CR LF line end loses its CR.
    if (!FOpenLine.empty() && FOpenLine.back() == '\r' && FOpenChars <= FWidth) FOpenLine.pop_back();
    FLines.push_back(std::move(FOpenLine));
    if (FLines.size() > FMaxLines) FLines.pop_front();
    FOpenLine.clear();
    FOpenChars = 0;
}

std::string TOutputTail::Text() const {
    // An open last line counts as one of the kept lines.
    const bool open = !FOpenLine.empty();
    const std::size_t first = open && FLines.size() == FMaxLines ? 1 : 0;
    std::string text;
    for (std::size_t i = first; i < FLines.size(); ++i) text += (i > first ? "\n" : "") + FLines[i];
    if (open) text += (FLines.size() > first ? "\n" : "") + FOpenLine;
    return text;
}

std::string OutputTail(std::string_view output) {
    TOutputTail tail;
    tail.Add(output);
    return tail.Text();
}

}  // namespace velinor
