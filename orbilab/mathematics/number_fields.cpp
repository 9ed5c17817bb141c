/*
 * Turns real and integer numbers into right-justified text of a given width, with asterisks in
 * place of text that is too long. Fixed notation goes through conversion, removal of a zero's
 * sign, removal of a dispensable leading zero, and padding; exponent notation builds its own
 * mantissa and shares the last two steps. Only Repeated_Fields keeps anything between calls,
 * namely text it has already made.
 */
#include "orbilab/mathematics/number_fields.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

namespace zorb_string_utilities {

namespace {

void append_right_justified(std::string& text, std::string_view field_text, int width) {
    const auto w = static_cast<std::size_t>(std::max(width, 0));
    // The field keeps its width even on overflow, so later columns stay aligned; a negative width
    // counts as 0 and adds nothing.
    if (field_text.size() > w) {
        text.append(w, '*');
        return;
    }
    text.append(w - field_text.size(), ' ').append(field_text);
}

std::string right_justified(std::string_view text, int width) {
    std::string field;
    append_right_justified(field, text, width);
    return field;
}

std::string non_finite(double value) { return std::isnan(value) ? "NaN" : value < 0 ? "-Inf" : "Inf"; }

// "-0.000" is zero: the sign of a value that rounds to zero is not shown.
void drop_sign_of_zero(std::string& text) {
    if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
}

// "0.5" or "-0.5" loses its zero when the field has no room for it.
void drop_optional_zero(std::string& text, int width) {
    // With width 3, "0.50" becomes ".50"; with width 4, "-0.50" becomes "-.50".
    const std::size_t zero = text.front() == '-' ? 1 : 0;
    if (static_cast<int>(text.size()) > width && text.compare(zero, 2, "0.") == 0) text.erase(zero, 1);
}

// The value with d decimals as "{:.{}f}" writes it: both round the exact
// binary value to the nearest, ties to even; to_chars is the quicker.
std::string fixed_digits(double value, int d) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, d);
    // A large value such as 1e100 needs more than 64 characters; to_chars then reports an error
    // and the slower formatter takes over.
    if (ec == std::errc()) return std::string(buffer, end);
    return fmt::format("{:.{}f}", value, d);
}

}  // namespace

void append_fixed_field(std::string& text, double value, int width, int decimals) {
    if (!std::isfinite(value)) {
        append_right_justified(text, non_finite(value), width);
        return;
    }
    const int d = std::max(decimals, 0);
    std::string digits = fixed_digits(value, d);
    // The point counts towards the width: 5 without decimals is "5." and overflows a field of
    // width 1.
    if (d == 0) digits += '.';
    // The sign goes first: "-0.00" in width 4 becomes "0.00", which fits and keeps its leading
    // zero.
    drop_sign_of_zero(digits);
    drop_optional_zero(digits, width);
    append_right_justified(text, digits, width);
}

void Repeated_Fields::append(std::string& text, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (const auto& [made_bits, field] : made_)
        if (made_bits == bits) {
            text += field;
            return;
        }
    std::string field;
    append_fixed_field(field, value, width_, decimals_);
    text += field;
    // Once the store is full, new values are converted at each call; the output is the same, and
    // the linear search stays short.
    if (made_.size() < kept_values) made_.emplace_back(bits, std::move(field));
}

std::string fixed_field(double value, int width, int decimals) {
    std::string field;
    append_fixed_field(field, value, width, decimals);
    return field;
}

std::string exponent_field(double value, int width, int digits) {
    if (!std::isfinite(value)) return right_justified(non_finite(value), width);
    const int d = std::max(digits, 0);
    std::string mantissa(static_cast<std::size_t>(d), '0');
    int exponent = 0;
    if (value != 0) {
        // d.ddde+xx rounded to d significant digits, then moved behind the point.
        const std::string sci = fmt::format("{:.{}e}", std::abs(value), std::max(d - 1, 0));
        // With 3 digits, 1234.5 gives "1.23e+03"; the point is removed to leave "123", and the
        // exponent rises from 3 to 4, giving "0.123E+04".
        const auto e = sci.find('e');
        std::string significant = sci.substr(0, e);
        significant.erase(std::remove(significant.begin(), significant.end(), '.'), significant.end());
        mantissa = significant.substr(0, static_cast<std::size_t>(d));
        exponent = std::atoi(sci.c_str() + e + 1) + 1;
    }
    std::string text = fmt::format("{}0.{}E{}{:02d}", std::signbit(value) && value != 0 ? "-" : "", mantissa,
                                   exponent < 0 ? '-' : '+', std::abs(exponent));
    drop_optional_zero(text, width);
    return right_justified(std::move(text), width);
}

void append_integer_field(std::string& text, long long value, int width) {
    // The longest long long takes 20 characters with its sign, so the conversion cannot run out of
    // room.
    char buffer[24];
    append_right_justified(text, std::string_view(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr),
                           width);
}

std::string integer_field(long long value, int width) {
    std::string field;
    append_integer_field(field, value, width);
    return field;
}

}  // namespace zorb_string_utilities
