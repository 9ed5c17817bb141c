/*
 * Turns expression text into coefficients and back by rewriting strings around the fraction reader
 * and writer. Reading goes down from get_transf through get_mat_from_symb to get_num_string, where
 * for_each_term cuts an expression into signed terms and coefficient turns a term that holds a
 * symbol into something read_fract accepts. Writing goes the other way: get_symb_from_mat joins
 * three rows, which row_expression builds from the text of frac_trans_2dig. Failures travel
 * through the shared err_string flag; the two outer readers clear it on entry and get_num_string
 * does not, so a failed row stays visible after later rows are read.
 */
#include "orbilab/mathematics/expressions.hpp"

#include <algorithm>
#include <array>

#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/mathematics/text_words.hpp"

namespace zorb_string_utilities {

namespace {

// A missing symbol becomes a blank: with "ab", k = 2 gives ' '. Terms are packed before they are
// searched, so a blank finds nothing in them.
char symbol(std::string_view symbols, std::size_t k) { return k < symbols.size() ? symbols[k] : ' '; }

void illegal_expression(std::string_view text) {
    set_err_string(std::string(" The provided symbol is illegal: ") + std::string(trimmed(text)));
}

// The symbol gives way to what read_fract needs for the rest of the term:
// "1" where the symbol stands for a unit numerator ("a/2", "-a/2", "a"),
// nothing where a coefficient or a bare sign is already written ("2a", "-a").
float coefficient(std::string term, std::size_t q) {
    const char next = q + 1 < term.size() ? term[q + 1] : ' ';
    const bool unit = q == 0 ? term.size() == 1 || next == '/' : term[q - 1] == '-' && next == '/';
    term[q] = unit ? '1' : ' ';
    return read_fract(pack_string(term));
}

// Splits at every "+" and "-" outside double quotes except a leading one;
// a "+" is dropped, a "-" starts its term. Calls read_term on each term.
template <class ReadTerm>
bool for_each_term(std::string_view text, ReadTerm read_term) {
    bool quoted = false;
    // On "-a+b" the "-" at 0 is skipped, the "+" at 2 yields "-a" and moves start to 3, and the
    // call after the loop yields "b". Two signs in a row, as in "a+-b", pass an empty term in
    // between.
    std::size_t start = !text.empty() && text.front() == '+' ? 1 : 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (quoted || i == 0 || (text[i] != '+' && text[i] != '-')) continue;
        if (!read_term(text.substr(start, i - start))) return false;
        start = text[i] == '+' ? i + 1 : i;
    }
    // No sign follows the last term, so it is handed over here. For "a+" start equals the length,
    // which substr accepts, and the term is empty.
    return read_term(text.substr(std::min(start, text.size())));
}

// The fraction with its symbol: "1" -> "a", "-1/2" -> "-a/2", "3/4" -> "3a/4", "-2" -> "-2a".
std::string with_symbol(std::string fraction, char s) {
    // Without a slash find gives npos, and the minimum makes end the length, so the symbol goes
    // behind the whole number.
    const std::size_t end = std::min(fraction.find('/'), fraction.size());
    const std::string_view number = std::string_view(fraction).substr(0, end);
    if (number == "1" || number == "-1")
        fraction[end - 1] = s;
    else
        fraction.insert(end, 1, s);
    return fraction;
}

std::string row_expression(const Mat3<float>& matrix, int i, std::string_view symbols) {
    const std::array<float, 3> row{matrix(i, 0), matrix(i, 1), matrix(i, 2)};
    std::string fractions = frac_trans_2dig(row);
    fractions = fractions.substr(1, fractions.size() - 2);
    std::string expression;
    std::size_t start = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t comma = std::min(fractions.find(',', start), fractions.size());
        const std::string fraction = fractions.substr(start, comma - start);
        start = comma + 1;
        if (fraction == "0") continue;  // a zero term vanishes with its plus
        expression += with_symbol(fraction, symbol(symbols, k));
        // The fractions carry no "+", so one is added unless the next value is negative and brings
        // its own "-". The row (1, -1, 0) grows from "a" to "a-b+", and the plus left at the end
        // is removed after the loop.
        if (k < 2 && row[k + 1] >= 0) expression += '+';
    }
    if (!expression.empty() && expression.back() == '+') expression.pop_back();
    return pack_string(expression);
}

// Erases the "+" in the first occurrence of the pair, on whichever side of the pair it stands.
void drop_plus_of_first(std::string& text, std::string_view pair) {
    if (const auto at = text.find(pair); at != std::string::npos) text.erase(at + (pair[0] == '+' ? 0 : 1), 1);
}

}  // namespace

Vec3<float> get_num_string(std::string_view text, std::string_view symbols) {
    Vec3<float> v{};
    std::array<bool, 3> found{};
    const std::string_view whole = trimmed(text);
    for_each_term(whole, [&](std::string_view raw) {
        const std::string term = pack_string(raw);
        for (std::size_t k = 0; k < 3; ++k) {
            const auto q = term.find(symbol(symbols, k));
            if (q == std::string::npos) continue;
            // A repeated symbol ends the whole reading, because false stops for_each_term; the
            // coefficients found before it stay in v.
            if (found[k]) {
                illegal_expression(whole);
                return false;
            }
            found[k] = true;
            v[k] = coefficient(term, q);
            return true;
        }
        return true;
    });
    return v;
}

Mat3<float> get_mat_from_symb(std::string_view text, std::string_view symbols) {
    init_err_string();
    // With a single comma first equals last, so the middle expression is empty and its row stays
    // zero: "a,b" fills rows 0 and 2.
    const auto first = text.find(','), last = text.rfind(',');
    // Without a comma the first two expressions are empty and the third is the whole text.
    const std::array<std::string_view, 3> expressions =
        first == std::string_view::npos
            ? std::array<std::string_view, 3>{"", "", text}
            : std::array<std::string_view, 3>{
                  text.substr(0, first),
                  last > first ? text.substr(first + 1, last - first - 1) : std::string_view{},
                  text.substr(last + 1)};
    Mat3<float> m{};
    for (int i = 0; i < 3; ++i) {
        const Vec3<float> row = get_num_string(pack_string(expressions[static_cast<std::size_t>(i)]), symbols);
        for (int k = 0; k < 3; ++k) m(i, k) = row[static_cast<std::size_t>(k)];
    }
    return m;
}

void get_transf(std::string_view text, Mat3<float>& matrix, Vec3<float>& origin, std::string_view code) {
    init_err_string();
    matrix = {};
    origin = {};
    constexpr std::string_view default_code = "abc;";
    // The result has four characters whatever the length of code, which the indexing below relies
    // on: "xyz" takes the ";" of the default, and characters after the fourth are ignored.
    const std::string full_code = std::string(code.substr(0, 4)) + std::string(default_code.substr(std::min(code.size(), default_code.size())));
    const std::string_view symbols = std::string_view(full_code).substr(0, 3);
    const char separator = full_code[3];
    std::string work(text);
    for (const char bracket : {'(', ')'})
        if (const auto at = work.find(bracket); at != std::string::npos) work[at] = ' ';
    // The text alone is lowered, so the symbols in code have to be lower case to be found.
    lcase(work);
    drop_leading_blanks(work);

    const auto at = work.find(separator);
    if (at == std::string::npos) {
        set_err_string(std::string(" No appropriate separator (") + separator + ") is present in the input string:" +
                       std::string(trimmed(text)));
        return;
    }
    std::string_view matrix_part = std::string_view(work).substr(0, at);
    std::string_view origin_part = std::string_view(work).substr(at + 1);
    // The first symbol tells the parts apart: "0,0,0;a,b,c" has no "a" before the separator, so
    // the two views change places. Both point into work, which must not be modified from here on.
    if (matrix_part.find(symbol(symbols, 0)) == std::string_view::npos) std::swap(matrix_part, origin_part);

    matrix = get_mat_from_symb(matrix_part, symbols);
    // At this point matrix already holds the rows that were read and origin is still zero.
    if (err_string) {
        set_err_string(" Bad matrix setting...: " + std::string(trimmed(err_string_mess)));
        return;
    }
    const std::vector<int> commas = get_separator_pos(origin_part, ',');
    if (commas.size() != 2) {
        set_err_string(" Bad origin setting...: " + std::string(trimmed(origin_part)));
        return;
    }
    const auto c0 = static_cast<std::size_t>(commas[0]), c1 = static_cast<std::size_t>(commas[1]);
    origin = {read_fract(origin_part.substr(0, c0)), read_fract(origin_part.substr(c0 + 1, c1 - c0 - 1)),
              read_fract(origin_part.substr(c1 + 1))};
    // read_fract sets the flag without clearing it, so one test after the three calls covers all
    // components.
    if (err_string)
        set_err_string(" Bad origing setting...: " + std::string(trimmed(err_string_mess)) + " :: " +
                       std::string(trimmed(origin_part)));
}

std::string get_symb_from_mat(const Mat3<float>& matrix, std::string_view symbols) {
    std::string text = row_expression(matrix, 0, symbols) + ',' + row_expression(matrix, 1, symbols) + ',' +
                       row_expression(matrix, 2, symbols);
    // The row (1, 0, -1) arrives as "a+-c", because its plus was chosen by the zero that then
    // vanished; this makes it "a-c".
    drop_plus_of_first(text, "+-");
    drop_plus_of_first(text, "-+");
    return text;
}

}  // namespace zorb_string_utilities
