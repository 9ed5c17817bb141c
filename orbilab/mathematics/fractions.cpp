#include "orbilab/mathematics/fractions.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include <fmt/format.h>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/tolerances.hpp"

namespace zorb_string_utilities {

namespace {

struct FractionLayout {
    int max_numerator, max_denominator;
    int positive_integer_width, other_integer_width;
    bool zero_as_positive_decimal;
    int positive_width, positive_decimals;
    int negative_width, negative_decimals;
};

constexpr FractionLayout one_digit{9, 9, 2, 3, true, 7, 3, 8, 4};
constexpr FractionLayout two_digits{24, 24, 3, 4, false, 9, 4, 10, 4};

std::string fraction_text(float v, const FractionLayout& layout) {
    using zorb_math_general::negligibler;
    if (zorb_math_general::zbelongn(v)) {
        const int n = zorb_math_general::nint(v);
        return pack_string(v > 0 ? "+" + integer_field(n, layout.positive_integer_width)
                                 : integer_field(n, layout.other_integer_width));
    }
    const float magnitude = std::abs(v);
    for (int j = 1; j <= layout.max_numerator; ++j)
        for (int d = 2; d <= layout.max_denominator; ++d)
            if (negligibler(static_cast<float>(j) * (1.0f / static_cast<float>(d)) - magnitude))
                return fmt::format("{}{}/{}", v > 0 ? '+' : '-', j, d);
    const bool positive = layout.zero_as_positive_decimal ? v >= 0 : v > 0;
    return pack_string(positive ? "+" + fixed_field(v, layout.positive_width, layout.positive_decimals)
                                : fixed_field(v, layout.negative_width, layout.negative_decimals));
}

std::string translation_text(std::span<const float, 3> v, const FractionLayout& layout) {
    std::string text = "(";
    for (std::size_t i = 0; i < 3; ++i) {
        std::string component = fraction_text(v[i], layout);
        if (const auto plus = component.find('+'); plus != std::string::npos) component.erase(plus, 1);
        text += component;
        text += i < 2 ? ',' : ')';
    }
    return text;
}

std::size_t digits_from(std::string_view text, std::size_t i) {
    while (i < text.size() && is_digit(text[i])) ++i;
    return i;
}

// An optionally signed decimal number, with or without a point, with an
// optional exponent; blanks around it are allowed.
bool read_free_real(std::string_view text, float& value) {
    std::string_view body = trimmed(without_leading_blanks(text));
    const std::size_t mantissa = !body.empty() && (body.front() == '+' || body.front() == '-') ? 1 : 0;
    std::size_t end = digits_from(body, mantissa);
    bool has_digit = end > mantissa;
    if (end < body.size() && body[end] == '.') {
        const std::size_t decimals_end = digits_from(body, end + 1);
        has_digit = has_digit || decimals_end > end + 1;
        end = decimals_end;
    }
    if (!has_digit) return false;
    if (end < body.size() && (body[end] == 'e' || body[end] == 'E')) {
        std::size_t e = end + 1;
        if (e < body.size() && (body[e] == '+' || body[e] == '-')) ++e;
        end = digits_from(body, e);
        if (end == e) return false;
    }
    if (end != body.size()) return false;
    if (body.front() == '+') body.remove_prefix(1);
    const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    return ec == std::errc() && ptr == body.data() + body.size();
}

float illegal_symbol(std::string_view part) {
    set_err_string(std::string(" The provided symbol is illegal: ") + std::string(trimmed(part)));
    return 0;
}

}  // namespace

std::string get_fraction_1dig(float v) { return fraction_text(v, one_digit); }
std::string get_fraction_2dig(float v) { return fraction_text(v, two_digits); }
std::string frac_trans_1dig(std::span<const float, 3> v) { return translation_text(v, one_digit); }
std::string frac_trans_2dig(std::span<const float, 3> v) { return translation_text(v, two_digits); }

float read_fract(std::string_view text) {
    const std::string_view t = trimmed(text);
    if (t.empty() || t == "+") return 1;
    if (t == "-") return -1;
    const auto slash = t.find('/');
    float value = 0;
    if (slash == std::string_view::npos) return read_free_real(t, value) ? value : illegal_symbol(t);
    float numerator = 0, denominator = 0;
    if (!read_free_real(t.substr(0, slash), numerator)) return illegal_symbol(t.substr(0, slash));
    if (!read_free_real(t.substr(slash + 1), denominator)) return illegal_symbol(t.substr(slash + 1));
    // A zero denominator would silently turn an origin or a coefficient into infinity.
    if (denominator == 0) return illegal_symbol(t);
    return numerator / denominator;
}

}  // namespace zorb_string_utilities
