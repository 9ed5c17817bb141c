#include "velinor/mainwindow/program_end.hpp"

#include <fmt/format.h>

#include <cstring>
#include <string>

namespace velinor {

std::string EndFailure(const TProgramEnd& end) {
    if (!end.BySignal) return end.Number == 0 ? std::string() : fmt::format("ended with exit status {}", end.Number);
    // The C library's table of abbreviations knows no real-time signals.
    const char* name = sigabbrev_np(end.Number);
    if (name == nullptr) return fmt::format("was ended by signal {}", end.Number);
    return fmt::format("was ended by signal {} (SIG{})", end.Number, name);
}

namespace {

// A byte 10xxxxxx continues the character before it.
bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

std::size_t CountCharacters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += StartsCharacter(c) ? 1 : 0;
    return count;
}

// The last count characters of text, from the first byte of a character.
std::string_view LastCharacters(std::string_view text, std::size_t count) {
    std::size_t at = text.size();
    for (std::size_t seen = 0; seen < count && at > 0;)
        if (StartsCharacter(text[--at])) ++seen;
    return text.substr(at);
}

constexpr std::string_view CutLineMark = "…";

}  // namespace

void TLineEnd::Append(std::string_view text) {
    FCharacters += CountCharacters(text);
    FText.append(LastCharacters(text, FWidth));
    // Trimmed now and then, so that a long line costs its length once.
    if (FText.size() > 8 * FWidth) FText.erase(0, FText.size() - LastCharacters(FText, FWidth).size());
}

void TLineEnd::Clear() {
    FText.clear();
    FCharacters = 0;
}

std::string_view TLineEnd::Kept() const { return LastCharacters(FText, FWidth); }

std::size_t TLineEnd::CutCharacters() const { return FCharacters > FWidth ? FCharacters - FWidth : 0; }

void TOutputTail::Add(std::string_view piece) {
    FLineEnds.Add(piece, [this](std::string_view text) { FOpenLine.Append(text); }, [this] { EndLine(); });
}

std::string TOutputTail::OpenLineText() const {
    const std::string_view kept = FOpenLine.Kept();
    return FOpenLine.CutCharacters() > 0 ? std::string(CutLineMark).append(kept) : std::string(kept);
}

void TOutputTail::EndLine() {
    FLines.push_back(OpenLineText());
    if (FLines.size() > FMaxLines) FLines.pop_front();
    FOpenLine.Clear();
}

std::string TOutputTail::Text() const {
    // An open last line counts as one of the kept lines.
    const bool open = !FOpenLine.Empty();
    const std::size_t first = open && FLines.size() == FMaxLines ? 1 : 0;
    std::string text;
    for (std::size_t i = first; i < FLines.size(); ++i) text += (i > first ? "\n" : "") + FLines[i];
    if (open) text += (FLines.size() > first ? "\n" : "") + OpenLineText();
    return text;
}

std::string OutputTail(std::string_view output) {
    TOutputTail tail;
    tail.Add(output);
    return tail.Text();
}

}  // namespace velinor
