#include "velinor/model/free_format.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "velinor/model/errors.hpp"

namespace velinor {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// from_chars takes no leading "+"; Tarvik's numbers may carry one.
std::string_view WithoutPlus(std::string_view text) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

template <typename T>
bool ParseWhole(std::string_view text, T& value) {
    text = WithoutPlus(text);
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc{} && ptr == end;
}

}  // namespace

double StrictReal(std::string_view text) {
    double value = 0;
    if (!ParseWhole(text, value) || !std::isfinite(value))
        throw EVelinorError(fmt::format("\"{}\" is an invalid float", text));
    return value;
}

std::int32_t StrictInt(std::string_view text) {
    std::int32_t value = 0;
    if (!ParseWhole(text, value))
        throw EVelinorError(fmt::format("\"{}\" is an invalid integer", text));
    return value;
}

bool IsBlankLine(std::string_view line) {
    for (char c : line)
        if (!IsBlank(c)) return false;
    return true;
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
