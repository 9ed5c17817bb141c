#include "velinor/model/strict_numbers.hpp"

#include <fmt/format.h>

#include "velinor/model/errors.hpp"
#include "velinor/model/number_texts.hpp"

namespace velinor {

int StrictInt(std::string_view text) {
    if (const auto value = TryParseInt(text)) return *value;
    throw EVelinorError(fmt::format("'{}' is not a valid integer value", text));
}

double StrictReal(std::string_view text) {
    if (const auto value = TryParseReal(text)) return *value;
    throw EVelinorError(fmt::format("'{}' is not a valid floating point value", text));
}

}  // namespace velinor
