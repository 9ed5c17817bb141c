/*
 * Turns a text into a number with the TryParse readers, and throws an EVelinorError quoting the
 * text when they return false.
 */
#include "velinor/model/strict_numbers.hpp"

#include <fmt/format.h>

#include "velinor/model/errors.hpp"
#include "velinor/model/number_texts.hpp"

namespace velinor {

int StrictInt(std::string_view text) {
    if (int value = 0; TryParseInt(text, value)) return value;
    throw EVelinorError(fmt::format("'{}' is not a valid integer value", text));
}

// StrictReal comes here when from_chars fails, stops before the end or yields a non-finite value.
double detail::StrictRealOfOtherText(std::string_view text) {
    if (double value = 0; TryParseReal(text, value)) return value;
    throw EVelinorError(fmt::format("'{}' is not a valid floating point value", text));
}

}  // namespace velinor
