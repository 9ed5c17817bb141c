#include "symtrove/program/input_reading.hpp"

#include <charconv>
#include <cmath>

#include "symtrove/program/symtrove_state.hpp"

namespace mod_symtrove {

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

// The next free-format word of text from pos on, pos moved behind it; empty
// at the end of the text.
std::string_view next_word(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && is_separator(text[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !is_separator(text[pos])) ++pos;
    return text.substr(start, pos - start);
}

std::string_view without_plus(std::string_view word) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    return word;
}

std::optional<float> parse_real(std::string_view word) {
    std::string number(without_plus(word));
    for (char& c : number) {
        if (c == 'd' || c == 'D') c = 'e';  // a Fortran double-precision exponent
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!allowed) return std::nullopt;
    }
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> parse_integer(std::string_view word) {
    const std::string_view digits = without_plus(word);
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

template <typename T, typename Parser>
std::optional<std::vector<T>> read_free(std::string_view text, std::size_t count, Parser parse) {
    std::vector<T> values;
    std::size_t pos = 0;
    while (values.size() < count) {
        const std::string_view word = next_word(text, pos);
        if (word.empty()) return std::nullopt;
        const std::optional<T> value = parse(word);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

}  // namespace

std::optional<std::vector<float>> read_free_reals(std::string_view text, std::size_t count) {
    return read_free<float>(text, count, parse_real);
}

std::optional<std::vector<int>> read_free_integers(std::string_view text, std::size_t count) {
    return read_free<int>(text, count, parse_integer);
}

float snap_to_simple_fraction(float component) {
    const float a = std::fabs(component);
    for (const float f : frac) {
        if (std::fabs(a - f) <= 0.001f) return component < 0.0f ? -f : f;
    }
    return component;
}

void read_sym(const std::vector<std::string>&) {}

}  // namespace mod_symtrove
