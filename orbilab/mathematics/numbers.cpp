#include "orbilab/mathematics/numbers.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"

namespace zorb_string_utilities {

namespace {

// An exponent beyond this gives infinity or zero whatever its digits.
constexpr int exponent_cap = 100000;

// The single-precision number nearest to digits * 10^power (digits with no
// leading zero, none for zero), rounded once from the decimal text: a double
// rounded again could fall on the wrong side of a midpoint. False beyond the
// range; a value below half the smallest subnormal is 0.
bool to_single(std::string_view digits, int power, float& single) {
    single = 0;
    if (digits.empty()) return true;
    const std::string text = std::string(digits) + 'e' + std::to_string(power);
    if (std::from_chars(text.data(), text.data() + text.size(), single).ec == std::errc{}) return true;
    // Out of range: too large when the leading digit stands at 10^0 or above, else too small.
    single = 0;
    return static_cast<long>(power) + static_cast<long>(digits.size()) - 1 < 0;
}

bool is_exponent_letter(char c) { return c == 'E' || c == 'e'; }

// The next blank-separated word, cut off the front of rest; empty at its end.
std::string_view next_word(std::string_view& rest) {
    rest = without_leading_blanks(rest);
    const auto end = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

enum class WordReading { number, bad_character, bad_digit, out_of_range };

struct WordNumber {
    float real = 0;
    int integer = 0;
    bool integer_held = false;  // the integer part lay beyond 32 bits: integer is the nearer end
    int unit_power = 0;  // the power of ten of the mantissa's last digit, exponent included
    std::string digits;  // the mantissa's significant digits, leading zeros left out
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

// The text after the exponent letter: an optional sign, then digits only
// (none read as 0).
bool read_exponent(std::string_view text, int& exponent) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    exponent = 0;
    for (const char c : text) {
        if (!is_digit(c)) return false;
        exponent = std::min(exponent * 10 + (c - '0'), exponent_cap);
    }
    if (negative) exponent = -exponent;
    return true;
}

// The mantissa's digits are placed by the first point alone and read as one
// whole number times the last digit's power of ten; an integer part beyond
// the 32-bit range is held at its nearer end.
WordReading read_number_word(std::string_view word, WordNumber& number) {
    std::size_t point = 0, exponent_at = 0;
    if (!scan_word(word, point, exponent_at)) return WordReading::bad_character;
    const bool negative = word.front() == '-';
    const std::size_t start = negative ? 1 : 0;
    const std::size_t mantissa_end = std::max(exponent_at, start);
    int place = static_cast<int>(point == word.size() ? mantissa_end : point) - static_cast<int>(start) - 1;
    std::string& digits = number.digits;
    digits.clear();
    // Counted up to just past 2^31, the magnitude of the range's lower end.
    constexpr std::int64_t beyond = std::int64_t{1} << 31 | 1;
    std::int64_t integer = 0;
    for (std::size_t i = start; i < mantissa_end; ++i) {
        const char c = word[i];
        if (c == '.') continue;
        if (!is_digit(c)) return WordReading::bad_digit;
        const int digit = c - '0';
        if (digit != 0 || !digits.empty()) digits += c;
        if (place >= 0) integer = std::min(integer * 10 + digit, beyond);
        --place;
    }
    int exponent = 0;
    if (exponent_at < word.size() && !read_exponent(word.substr(exponent_at + 1), exponent))
        return WordReading::bad_digit;
    number.unit_power = place + 1 + exponent;
    float real = 0;
    if (!to_single(digits, number.unit_power, real)) return WordReading::out_of_range;
    number.real = negative ? -real : real;
    const std::int64_t signed_integer = negative ? -integer : integer;
    const std::int64_t held = std::clamp<std::int64_t>(signed_integer, std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max());
    number.integer = static_cast<int>(held);
    number.integer_held = held != signed_integer;
    return WordReading::number;
}

std::string getnum_message(WordReading reading, std::string_view word) {
    switch (reading) {
        case WordReading::bad_character: return "The variable cannot be computed as a number in GETNUM";
        case WordReading::out_of_range:
            return fmt::format("The number {} lies beyond the single-precision range in GETNUM", word);
        default: return "Limits of digit variable exceeded in GETNUM";
    }
}

// A part of a word that must read as exactly one number.
bool read_single_number(std::string_view part, WordNumber& number) {
    return !part.empty() && read_number_word(part, number) == WordReading::number;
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
            set_err_string(getnum_message(reading, word));
            return;
        }
        // The first word whose integer part is held is named; the words after it are still read.
        if (number.integer_held && !err_string)
            set_err_string(fmt::format("The integer part of {} lies beyond the 32-bit range in GETNUM", word));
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
        WordNumber number;
        if (!read_single_number(word.substr(0, open), number)) {
            set_err_string("Bad format");
            return;
        }
        value.push_back(number.real);
        uncertainty.push_back(0);
        ++n;
        if (!has_open) continue;
        WordNumber sigma;
        if (!read_single_number(word.substr(open + 1, close - open - 1), sigma)) {
            set_err_string("Bad format");
            return;
        }
        if (sigma.real < 0) {
            set_err_string(fmt::format("The standard uncertainty of {} is negative", word));
            return;
        }
        // The uncertainty counts in units of the mantissa's last digit, scaled by the exponent.
        if (!to_single(sigma.digits, sigma.unit_power + number.unit_power, uncertainty.back())) {
            set_err_string(fmt::format("The standard uncertainty of {} lies beyond the single-precision range", word));
            return;
        }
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
