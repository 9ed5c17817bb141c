/*
 * Cuts one line into words by moving a single offset from left to right, and turns a side file
 * that was not loaded into an exception. AtEnd and NextToken both step over blanks first, so a
 * reader can ask AtEnd before a number without losing it.
 */
#include "velinor/model/free_format.hpp"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "velinor/model/errors.hpp"
#include "velinor/model/text_file.hpp"

namespace velinor {

namespace {

// Where char is signed, the bytes of UTF-8 letters are negative and would pass for blanks without
// the cast.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

bool IsBlankLine(std::string_view line) {
    for (char c : line)
        if (!IsBlank(c)) return false;
    return true;
}

TTextLines LoadSideFile(const std::filesystem::path& fileName) {
    TLoadedText loaded = LoadTextFile(fileName);
    if (!loaded.Found) throw EUnreadableFile(loaded.ErrorText);
    return std::move(loaded.Lines);
}

// Pointers rather than indexes: the profile reader splits five million words.
void TFreeFormatLine::SkipBlanks() {
    const char* p = line_.data() + pos_;
    const char* const end = line_.data() + line_.size();
    while (p < end && IsBlank(*p)) ++p;
    pos_ = static_cast<std::size_t>(p - line_.data());
}

bool TFreeFormatLine::AtEnd() {
    SkipBlanks();
    return pos_ == line_.size();
}

std::string_view TFreeFormatLine::NextToken() {
    if (AtEnd()) throw EVelinorError("Unexpected end of line");
    const char* const start = line_.data() + pos_;
    const char* const end = line_.data() + line_.size();
    const char* p = start;
    while (p < end && !IsBlank(*p)) ++p;
    // The offset stops on the blank after the word, so Rest() begins with that blank.
    pos_ += static_cast<std::size_t>(p - start);
    return std::string_view(start, static_cast<std::size_t>(p - start));
}

}  // namespace velinor
