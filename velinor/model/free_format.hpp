#pragma once
// Numbers of Tarvik's free-format lines: separated by blanks or tabs, read
// strictly. A text that is not a number throws EVelinorError, so a reader
// can tell a damaged file from a value of -999.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "velinor/model/text_lines.hpp"

#include "velinor/model/strict_numbers.hpp"

namespace velinor {


bool IsBlankLine(std::string_view line);

// The decoded lines of a side file; throws EVelinorError when it cannot be read.
TTextLines LoadSideFile(const std::filesystem::path& fileName);

// Reads the numbers of one line from the left; Rest() is what follows the
// last number read.
class TFreeFormatLine {
public:
    explicit TFreeFormatLine(std::string_view line) : line_(line) {}

    bool AtEnd();                  // no further number on the line
    std::string_view NextToken();  // throws at the end of the line
    double ReadReal() { return StrictReal(NextToken()); }
    std::int32_t ReadInt() { return StrictInt(NextToken()); }
    std::string_view Rest() const { return line_.substr(pos_); }

private:
    void SkipBlanks();
    std::string_view line_;
    std::size_t pos_ = 0;
};

}  // namespace velinor
