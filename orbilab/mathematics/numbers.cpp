#include "orbilab/mathematics/numbers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"

namespace zorb_string_utilities {

namespace {

// 10.0**n of single precision with an integer n, formed by repeated squaring
// in single precision as the run time always did; the readers' rounding
// follows from it.
constexpr float powered_ten(int n) {
    unsigned m = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    float x = 10.0f;
    float y = (m & 1u) ? x : 1.0f;
    while (m >>= 1u) {
        x = x * x;
        if (m & 1u) y = y * x;
    }
    return n < 0 ? 1.0f / y : y;
}

constexpr int tabulated_power = 38;  // the largest power of ten below the single-precision limit
constexpr auto powers_of_ten = [] {
    std::array<float, 2 * tabulated_power + 1> table{};
    for (int n = -tabulated_power; n <= tabulated_power; ++n) table[n + tabulated_power] = powered_ten(n);
    return table;
}();

float power_of_ten(int n) {
    return std::abs(n) <= tabulated_power ? powers_of_ten[static_cast<std::size_t>(n + tabulated_power)]
                                          : powered_ten(n);
}

// An exponent beyond this gives infinity or zero whatever its digits.
constexpr int exponent_cap = 100000;

bool is_exponent_letter(char c) { return c == 'E' || c == 'e'; }

// The next blank-separated word, cut off the front of rest; empty at its end.
std::string_view next_word(std::string_view& rest) {
    rest = without_leading_blanks(rest);
    const auto end = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

enum class WordReading { number, bad_character, bad_digit };

struct WordNumber {
    float real = 0;
    int integer = 0;
};

// Checks the characters of a word and finds its first point and first
// exponent letter (the word's size when there is none).
bool scan_word(std::string_view word, std::size_t& point, std::size_t& exponent_at) {
    point = exponent_at = word.size();
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (is_digit(c) || c == '-') continue;
        if (c == '.') {
            point = std::min(point, i);
        } else if (is_exponent_letter(c)) {
            exponent_at = std::min(exponent_at, i);
        } else if (!(c == '+' && i > 0 && is_exponent_letter(word[i - 1]))) {
            return false;
        }
    }
    return true;
}

// The mantissa's digits are placed by the first point alone; the real value
// is summed digit by digit in single precision, the integer part wraps
// modulo 2^32 like the 32-bit arithmetic it was read with.
WordReading read_number_word(std::string_view word, WordNumber& number) {
    std::size_t point = 0, exponent_at = 0;
    if (!scan_word(word, point, exponent_at)) return WordReading::bad_character;
    const bool negative = word.front() == '-';
    const std::size_t start = negative ? 1 : 0;
    const std::size_t mantissa_end = std::max(exponent_at, start);
    int place = static_cast<int>(point == word.size() ? mantissa_end : point) - static_cast<int>(start) - 1;
    float value = 0;
    std::uint32_t integer = 0;
    for (std::size_t i = start; i < mantissa_end; ++i) {
        const char c = word[i];
        if (c == '.') continue;
        if (!is_digit(c)) return WordReading::bad_digit;
        const int digit = c - '0';
        value += static_cast<float>(digit) * power_of_ten(place);
        if (place >= 0) integer = integer * 10u + static_cast<std::uint32_t>(digit);
        --place;
    }
    if (exponent_at < word.size()) {
        std::size_t i = exponent_at + 1;
        const bool negative_exponent = i < word.size() && word[i] == '-';
        if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
        int exponent = 0;
        for (; i < word.size(); ++i) {
            if (!is_digit(word[i])) return WordReading::bad_digit;
            exponent = std::min(exponent * 10 + (word[i] - '0'), exponent_cap);
        }
        value *= power_of_ten(negative_exponent ? -exponent : exponent);
    }
    number.real = negative ? -value : value;
    number.integer = static_cast<int>(negative ? 0u - integer : integer);
    return WordReading::number;
}

const char* getnum_message(WordReading reading) {
    return reading == WordReading::bad_character ? "The variable cannot be computed as a number in GETNUM"
                                                 : "Limits of digit variable exceeded in GETNUM";
}

// A part of a word that must read as exactly one number.
bool read_single_number(std::string_view part, float& value) {
    WordNumber number;
    if (part.empty() || read_number_word(part, number) != WordReading::number) return false;
    value = number.real;
    return true;
}

std::string_view without_comment(std::string_view line) {
    auto comment = line.find('!');
    if (comment == std::string_view::npos) comment = line.find('#');
    return line.substr(0, comment);
}

// Value and uncertainty when the uncertainty matters: the uncertainty keeps
// two significant digits below 2 (one when they round up to 20), and the
// value as many decimals as the uncertainty has.
std::string value_with_uncertainty(float value, float uncertainty) {
    int decimals = 0;
    float scaled = uncertainty;
    while (scaled < 2) {
        scaled = scaled * 10;
        ++decimals;
    }
    const float whole = std::trunc(scaled);
    double digits = static_cast<double>(whole) + (scaled - whole > 0.09999f ? 1 : 0);
    if (digits == 20 && uncertainty < 1) {
        digits = 2;
        --decimals;
    }
    std::string text = std::string(without_leading_blanks(fixed_field(value, 64, decimals)));
    if (text.back() == '.') text.pop_back();
    return text + fmt::format("({:.0f})", digits);
}

}  // namespace

void getnum(std::string_view line, std::vector<float>& vet, std::vector<int>& ivet, int& iv) {
    init_err_string();
    vet.clear();
    ivet.clear();
    iv = 0;
    std::string_view rest = line;
    for (std::string_view word = next_word(rest); !word.empty(); word = next_word(rest)) {
        WordNumber number;
        if (const WordReading reading = read_number_word(word, number); reading != WordReading::number) {
            set_err_string(getnum_message(reading));
            return;
        }
        vet.push_back(number.real);
        ivet.push_back(number.integer);
        ++iv;
    }
}

void getnum_std(std::string_view line, std::vector<float>& value, std::vector<float>& uncertainty, int& n) {
    value.clear();
    uncertainty.clear();
    n = 0;
    init_err_string();
    if (len_trim(line) == 0) {
        set_err_string("Blank line");
        return;
    }
    std::string_view rest = without_comment(line);
    for (std::string_view word = next_word(rest); !word.empty(); word = next_word(rest)) {
        const auto open = word.find('('), close = word.find(')');
        const bool has_open = open != std::string_view::npos, has_close = close != std::string_view::npos;
        if (has_open != has_close || (has_open && close < open)) {
            set_err_string("Wrong format using Standard values");
            return;
        }
        float number = 0;
        if (!read_single_number(word.substr(0, open), number)) {
            set_err_string("Bad format");
            return;
        }
        value.push_back(number);
        uncertainty.push_back(0);
        ++n;
        if (!has_open) continue;
        if (!read_single_number(word.substr(open + 1, close - open - 1), number)) {
            set_err_string("Bad format");
            return;
        }
        // The uncertainty counts in units of the value's last decimal.
        const auto point = word.substr(0, open).find('.');
        uncertainty.back() = point == std::string_view::npos
                         ? number
                         : number * power_of_ten(-static_cast<int>(open - point - 1));
    }
}

std::string setnum_std(float value, float uncertainty) {
    if (uncertainty < 0) {
        set_err_string("A negative standard deviation was passed on SetNum_Std procedure!");
        return {};
    }
    std::string text;
    if (uncertainty < 1.0e-8f)
        text = without_leading_blanks(rformat(value, 8));
    else if (std::abs(value / uncertainty) > 1.0e6f || value == 0)
        text = std::abs(value) <= 999999 ? std::string(without_leading_blanks(fixed_field(value, 16, 5)))
                                           : fmt::format("{}", value);
    else
        text = value_with_uncertainty(value, uncertainty);
    if (text.empty() || text.front() != '-') text.insert(0, 1, ' ');
    return text;
}

std::string rformat(float value, int w) {
    w = std::clamp(w, 4, 10);
    if (std::isnan(value)) return fmt::format("{:>{}}", "NaN", w);
    if (std::isinf(value)) return fmt::format("{:>{}}", "INF", w);
    // The 0.001 steers the layout only: a value just below zero is laid out
    // as a non-negative one.
    const float v = value + 0.001f;
    const bool negative = !(v > 0);
    const int sign_room = negative ? 1 : 0;
    float c = std::abs(v);
    int limit = 1;
    for (int i = 0; i < w - 1 - sign_room; ++i) limit *= 10;
    if (c > static_cast<float>(limit - 1)) {
        const int digits = w - 6 - sign_room;
        return exponent_field(value, w, digits < 0 ? 1 : digits);
    }
    int decimals = w - 2 - sign_room;
    do {
        c = c * 0.1f;
        --decimals;
    } while (c > 1);
    return fixed_field(value, w, std::max(decimals, 0));
}

}  // namespace zorb_string_utilities
