#pragma once
// Numbers that must be there: a text that is no number raises an error that
// names it, where the lenient readers of number_texts.hpp store -999.
#include <charconv>
#include <cmath>
#include <string_view>

namespace velinor {

int StrictInt(std::string_view text);

namespace detail {
// StrictReal of a text that from_chars alone does not read whole.
double StrictRealOfOtherText(std::string_view text);
}  // namespace detail

// The readers' words, five million of them in a profile, hold nothing but
// their number: from_chars alone reads them, in line. Any other text gets the
// whole reading, which allows leading blanks and a "+", and its error.
inline double StrictReal(std::string_view text) {
    double value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (ec == std::errc() && stop == end && std::isfinite(value)) [[likely]]
        return value;
    return detail::StrictRealOfOtherText(text);
}

}  // namespace velinor
