#include "symtrove/program/expression_simplification.hpp"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "orbilab/mathematics/text_words.hpp"

namespace mod_symtrove {

namespace {

using zorb_string_utilities::pack_string;
using zorb_string_utilities::trimmed;

bool is_sign(char c) { return c == '+' || c == '-'; }

// The characters first .. last of the text (0-based, inclusive); empty where
// the range is empty or lies outside the text.
std::string_view span_of(std::string_view text, std::size_t first, std::size_t last) {
    if (first > last || last >= text.size()) return {};
    return text.substr(first, last - first + 1);
}

void blank_range(std::string& text, std::size_t first, std::size_t last) {
    for (std::size_t p = first; p <= last && p < text.size(); ++p) text[p] = ' ';
}

std::string bracketed(const std::array<std::string, 3>& c) {
    return "(" + std::string(trimmed(c[0])) + "," + std::string(trimmed(c[1])) + "," +
           std::string(trimmed(c[2])) + ")";
}

bool is_name_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The constant that multiplies a term: the name before its "."; none
// without a ".".
std::string_view multiplier_of(std::string_view term) {
    const std::size_t dot = term.find('.');
    return dot == std::string_view::npos ? std::string_view{} : constant_name_before(term, dot);
}

// Every term of the component is multiplied by the factor, or the
// component is "0": the terms start at position 0 and at each sign after it.
bool every_term_holds(std::string_view component, std::string_view factor) {
    const std::string_view text = trimmed(component);
    if (text == "0") return true;
    std::vector<int> starts = plus_minus_sep(text);
    if (starts.empty() || starts.front() != 0) starts.insert(starts.begin(), 0);
    starts.push_back(static_cast<int>(text.size()));
    for (std::size_t t = 0; t + 1 < starts.size(); ++t) {
        const auto term = text.substr(static_cast<std::size_t>(starts[t]),
                                      static_cast<std::size_t>(starts[t + 1] - starts[t]));
        if (multiplier_of(term) != factor) return false;
    }
    return true;
}

// The component without the factor and its "." in front of each term.
std::string without_factor(std::string_view component, std::string_view factor) {
    std::string text(trimmed(component));
    for (int p : rep_char(text, std::string(factor) + "."))
        if (p == 0 || !is_name_character(text[static_cast<std::size_t>(p) - 1]))
            blank_range(text, static_cast<std::size_t>(p), static_cast<std::size_t>(p) + factor.size());
    return pack_string(text);
}

// Every term of each comma-separated component with its sign reversed; a
// first term without a sign counts as "+", and a leading "+" is dropped.
std::string negated_vector(std::string_view inside) {
    std::string result;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = inside.find(',', start);
        std::string component(inside.substr(start, comma == std::string_view::npos ? inside.npos : comma - start));
        if (!component.empty() && component != "0") {
            if (!is_sign(component.front())) component.insert(0, "+");
            for (char& c : component)
                if (is_sign(c)) c = c == '+' ? '-' : '+';
            if (component.front() == '+') component.erase(0, 1);
        }
        result += component;
        if (comma == std::string_view::npos) break;
        result += ',';
        start = comma + 1;
    }
    return pack_string(result);
}

void insert_after_first(std::string& text, char mark, std::string_view insertion) {
    const std::size_t p = text.find(mark);
    text.insert(p == std::string::npos ? 0 : p + 1, insertion);
}

}  // namespace

std::string_view constant_name_before(std::string_view text, std::size_t end) {
    std::size_t start = std::min(end, text.size());
    while (start > 0 && is_name_character(text[start - 1])) --start;
    return text.substr(start, std::min(end, text.size()) - start);
}

std::vector<int> rep_char(std::string_view text, std::string_view pattern) {
    if (!trimmed(pattern).empty()) return zorb_string_utilities::get_substring_positions(text, pattern);
    std::vector<int> every(trimmed(text).size() + 1);
    std::iota(every.begin(), every.end(), 0);
    return every;
}

std::vector<int> plus_minus_sep(std::string_view text) {
    std::vector<int> signs;
    for (std::size_t p = 0; p < text.size(); ++p)
        if (is_sign(text[p])) signs.push_back(static_cast<int>(p));
    return signs;
}

std::string common_fact(std::array<std::string, 3>& components) {
    const std::string plain = bracketed(components);
    // The candidate is the constant name just before the first "."; a "."
    // right after the opening bracket names none.
    const std::size_t dot = plain.find('.');
    if (dot == std::string::npos) return plain;
    const std::string factor(constant_name_before(plain, dot));
    if (factor.empty()) return plain;
    for (const auto& c : components)
        if (!every_term_holds(c, factor)) return plain;
    for (auto& c : components) c = without_factor(c, factor);
    return factor + "." + bracketed(components);
}

std::string phase_fact(std::string_view real_part, std::string_view imaginary_part) {
    std::string result = std::string(trimmed(real_part)) + std::string(trimmed(imaginary_part));
    const std::size_t d1 = result.find('.'), d2 = result.rfind('.'), q = result.find('i');
    if (d1 == std::string::npos || d1 == d2 || q == std::string::npos || q < 2) return result;
    const std::size_t n = result.size();
    // The insides of the brackets of the real and of the imaginary vector.
    const std::string x(span_of(result, d1 + 2, q - 3));
    const std::string y(span_of(result, d2 + 2, n - 2));
    char sign = '+';
    if (x != y) {
        if (x != negated_vector(y)) return result;
        sign = '-';
    }
    blank_range(result, d1 + 1, q - 2);
    blank_range(result, d2 + 1, n - 2);
    result[d1] = ' ';
    result[d2] = ' ';
    if (sign == '-') result[q - 1] = '-';
    result = pack_string(result);
    insert_after_first(result, ':', " (");
    insert_after_first(result, 'i', ".");
    return result + ".(" + x + ")";
}

}  // namespace mod_symtrove
