#include "orbilab/mathematics/fractions.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/thread_storage.hpp"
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

void append_integer(std::string& text, int n) {
    char digits[16];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// The integer n as the integral writers show it: the digits, or asterisks
// filling the field when they do not fit; "+" in front of a positive value.
std::string integral_text(float v, int n, const FractionLayout& layout) {
    std::string text;
    append_integer(text, n);
    const auto width = static_cast<std::size_t>(v > 0 ? layout.positive_integer_width : layout.other_integer_width);
    if (text.size() > width) text.assign(width, '*');
    if (v > 0) text.insert(text.begin(), '+');
    return text;
}

// Of the pairs j / d that pass the scan's test (j * (1/d) within epss of
// magnitude, in single precision), the one whose exact value lies nearest to
// magnitude; of equally near ones the first in the scan's order (smallest
// numerator, then smallest denominator), which also gives lowest terms. The
// first pair alone would write a wide tolerance's neighbour: 1/23 for 1/24 at
// 0.002, 6/7 for 7/8 at 0.02. The distances are taken in double precision:
// in single precision 15/18 could come nearer than 5/6. 0 when no pair
// passes. Only the denominators for which j / d can lie within epss (with a
// margin for the rounding of the single-precision quotient) are tried.
struct Small_Fraction {
    int numerator = 0, denominator = 0;
};
Small_Fraction nearest_small_fraction(float magnitude, const FractionLayout& layout) {
    using zorb_math_general::negligibler;
    if (!std::isfinite(magnitude)) return {};
    const double tolerance = zorb_math_general::epss > 0 ? static_cast<double>(zorb_math_general::epss) : 0.0;
    const double m = magnitude;
    // Bounds the rounding of 1/d, of j * (1/d) and of the difference with m.
    const double reach = tolerance + 1.0e-5 + 1.0e-6 * (tolerance + m);
    const double high = m + reach, low = m - reach;
    const double largest = layout.max_denominator;
    Small_Fraction nearest;
    double nearest_distance = std::numeric_limits<double>::infinity();
    for (int j = 1; j <= layout.max_numerator; ++j) {
        // The quotients are positive and at most largest + 1 here, so a
        // truncation is their floor.
        const double below = std::min(largest + 1, j / high);
        const double above = low > 0 ? std::min(largest, j / low) : largest;
        const int first = std::max(2, static_cast<int>(below));
        int last = static_cast<int>(above);
        if (last < above) ++last;
        for (int d = first; d <= last; ++d) {
            if (!negligibler(static_cast<float>(j) * (1.0f / static_cast<float>(d)) - magnitude)) continue;
            const double distance = std::abs(static_cast<double>(j) / d - m);
            if (distance < nearest_distance) {
                nearest = {j, d};
                nearest_distance = distance;
            }
        }
    }
    return nearest;
}

// Numerators and denominators have one or two digits.
void append_small(std::string& text, int n) {
    if (n >= 10) text += static_cast<char>('0' + n / 10);
    text += static_cast<char>('0' + n % 10);
}

std::string written_fraction(float v, const FractionLayout& layout) {
    if (zorb_math_general::zbelongn(v)) return integral_text(v, zorb_math_general::nint(v), layout);
    if (const Small_Fraction f = nearest_small_fraction(std::abs(v), layout); f.numerator > 0) {
        std::string text(1, v > 0 ? '+' : '-');
        append_small(text, f.numerator);
        text += '/';
        append_small(text, f.denominator);
        return text;
    }
    const bool positive = layout.zero_as_positive_decimal ? v >= 0 : v > 0;
    return pack_string(positive ? "+" + fixed_field(v, layout.positive_width, layout.positive_decimals)
                                : fixed_field(v, layout.negative_width, layout.negative_decimals));
}

// Operator and orbit texts write the same few values over and over: the
// last text of each slot is kept with everything it depends on (the value's
// bits, the tolerance's bits and the layout), so a kept text is the text. A
// text has at most 11 characters (a sign and a field); the slots hold it in
// place, so that the table is made in one piece.
struct Written_Fraction {
    std::uint32_t value_bits = 0, tolerance_bits = 0;
    const FractionLayout* layout = nullptr;
    std::array<char, 23> chars{};
    std::uint8_t size = 0;
};

std::string_view fraction_text(float v, const FractionLayout& layout) {
    if (&layout == &two_digits)
        if (const Tabled_Fraction* f = tabled_fraction(v)) return f->text();
    constexpr int slot_bits = 8;
    auto& written = orbilab::thread_storage<std::array<Written_Fraction, std::size_t{1} << slot_bits>>();
    const auto value_bits = std::bit_cast<std::uint32_t>(v);
    const auto tolerance_bits = std::bit_cast<std::uint32_t>(zorb_math_general::epss);
    Written_Fraction& slot = written[(value_bits * 0x9E3779B1u) >> (32 - slot_bits)];
    if (slot.layout != &layout || slot.value_bits != value_bits || slot.tolerance_bits != tolerance_bits) {
        const std::string text = written_fraction(v, layout);
        slot.size = static_cast<std::uint8_t>(std::min(text.size(), slot.chars.size()));
        std::copy_n(text.begin(), slot.size, slot.chars.begin());
        slot.value_bits = value_bits;
        slot.tolerance_bits = tolerance_bits;
        slot.layout = &layout;
    }
    return {slot.chars.data(), slot.size};
}

std::string translation_text(std::span<const float, 3> v, const FractionLayout& layout) {
    std::string text = "(";
    for (std::size_t i = 0; i < 3; ++i) {
        std::string component(fraction_text(v[i], layout));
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

std::string get_fraction_1dig(float v) { return std::string(fraction_text(v, one_digit)); }
std::string get_fraction_2dig(float v) { return std::string(fraction_text(v, two_digits)); }
std::string_view get_fraction_2dig_view(float v) { return fraction_text(v, two_digits); }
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
