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

void TFreeFormatLine::SkipBlanks() {
    while (pos_ < line_.size() && IsBlank(line_[pos_])) ++pos_;
}

bool TFreeFormatLine::AtEnd() {
    SkipBlanks();
    return pos_ == line_.size();
}

std::string_view TFreeFormatLine::NextToken() {
    if (AtEnd()) throw EVelinorError("Unexpected end of line");
    const std::size_t start = pos_;
    while (pos_ < line_.size() && !IsBlank(line_[pos_])) ++pos_;
    return line_.substr(start, pos_ - start);
}

}  // namespace velinor
