/*
 * Edits, compares and splits texts in which trailing blanks carry no meaning, so most operations
 * trim their arguments before they search or compare. Word splitting is layered: getword works on
 * its own copy of the line and takes unquoted words through cutst, which in turn relies on
 * drop_leading_blanks. Failures are reported through the shared err_string and err_string_mess,
 * which getword clears on entry, so a caller must read them before the next call. Functions that
 * return a string_view point into the caller's text, which must outlive the result.
 */
#include "orbilab/mathematics/text_words.hpp"

#include <algorithm>

#include "orbilab/mathematics/error_flags.hpp"
#include "orbilab/mathematics/module_state.hpp"

namespace zorb_string_utilities {

// The module state that text_words.hpp declares, in place before other files' start-up code runs.
constinit bool err_string = false;
// The string is set up by a constructor at start-up rather than by constinit, so its turn depends
// on this priority; otherwise another file's initialiser could store a message before the string
// exists.
[[gnu::init_priority(orbilab::module_state_priority)]] std::string err_string_mess;
constinit int line_nb = 0;

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Start positions of the non-overlapping occurrences of a non-empty sub-text.
std::vector<std::size_t> occurrences(std::string_view text, std::string_view sub) {
    std::vector<std::size_t> found;
    // Stepping by the whole sub-text keeps the matches apart: "aa" in "aaa" is found at 0 only. An
    // empty sub-text would match at the same place for ever, hence the precondition.
    for (std::size_t p = text.find(sub); p != std::string_view::npos; p = text.find(sub, p + sub.size()))
        found.push_back(p);
    return found;
}

}  // namespace

void init_err_string() { orbilab::clear_error(err_string, err_string_mess); }

void set_err_string(std::string_view message) { orbilab::raise_error(err_string, err_string_mess, message); }

// Trimming comes after the cut because the cut can expose a blank: "ab cd" cut to 3 is "ab ",
// returned as "ab".
std::string_view cut_to(std::string_view text, std::size_t length) { return trimmed(text.substr(0, length)); }

std::string_view without_leading_blanks(std::string_view text) {
    // On a blank text the search gives npos, for which substr would throw; the minimum turns that
    // into an empty view.
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

void drop_leading_blanks(std::string& text) { text.erase(0, std::min(text.find_first_not_of(' '), text.size())); }

int len_trim(std::string_view text) { return static_cast<int>(trimmed(text).size()); }

bool same_text(std::string_view a, std::string_view b) { return trimmed(a) == trimmed(b); }

std::string u_case(std::string_view text) {
    std::string s(text);
    ucase(s);
    return s;
}

std::string l_case(std::string_view text) {
    std::string s(text);
    lcase(s);
    return s;
}

void ucase(std::string& text) { std::transform(text.begin(), text.end(), text.begin(), upper_char); }
void lcase(std::string& text) { std::transform(text.begin(), text.end(), text.begin(), lower); }

std::string pack_string(std::string_view text) {
    std::string packed;
    packed.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(packed), [](char c) { return c != ' '; });
    return packed;
}

std::string strip_string(std::string_view text, std::string_view stop) {
    const std::string_view whole = trimmed(text), key = trimmed(stop);
    // A blank stop text cuts nothing off.
    if (key.empty()) return std::string(whole);
    // The last occurrence counts: "a.b.c" with stop "." gives "a.b". The part kept is not trimmed
    // again, so a blank just before the stop text stays.
    const auto p = whole.rfind(key);
    return std::string(p == std::string_view::npos ? whole : whole.substr(0, p));
}

int string_count(std::string_view text, std::string_view sub) {
    const std::string_view key = trimmed(sub);
    // The empty key must be turned away here, since occurrences would not end on it.
    return key.empty() ? 0 : static_cast<int>(occurrences(trimmed(text), key).size());
}

std::string cutst(std::string& line, int* new_length) {
    drop_leading_blanks(line);
    std::string word;
    const auto blank = line.find(' ');
    if (blank == std::string::npos) {
        // With no blank left the whole line is the word, and the swap leaves the line empty.
        word.swap(line);
    } else {
        word = line.substr(0, blank);
        // The line "  ab  cd " gives "ab" and leaves "cd ", with 2 as the new length: trailing
        // blanks stay in the line but are not counted.
        line.erase(0, blank);
        drop_leading_blanks(line);
    }
    if (new_length) *new_length = len_trim(line);
    return word;
}

void getword(std::string_view line, std::span<std::string> dire, int& nword) {
    init_err_string();
    nword = 0;
    std::string rest(line);
    for (;;) {
        drop_leading_blanks(rest);
        std::string word;
        // A quote counts only at the start of a word; inside one it is an ordinary character, so
        // ab"c d" splits at its blank.
        if (!rest.empty() && rest.front() == '"') {
            const auto close = rest.find('"', 1);
            if (close == std::string::npos) {
                // Words stored before the open quote stay in dire, and nword counts just those.
                set_err_string("Non balanced quotes!");
                return;
            }
            // For "a b" in quotes close is 4, so three characters are taken and five erased.
            // Leading blanks inside the quotes are kept, trailing ones dropped.
            word = trimmed(std::string_view(rest).substr(1, close - 1));
            rest.erase(0, close + 1);
        } else {
            word = cutst(rest);
        }
        if (len_trim(word) == 0) return;
        ++nword;
        // The test stands between the count and the store, so an excess word is counted but never
        // written past the end of dire.
        if (nword > static_cast<int>(dire.size())) {
            set_err_string("Dimension of DIRE exceeded");
            return;
        }
        dire[static_cast<std::size_t>(nword - 1)] = std::move(word);
    }
}

std::vector<int> get_separator_pos(std::string_view line, char separator) {
    std::vector<int> positions;
    // Trimming first keeps trailing padding from being reported when the separator is itself a
    // blank.
    const std::string_view text = trimmed(line);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            i = text.find('"', i + 1);  // a quoted stretch is skipped, its closing quote tested
            // An unclosed quote hides the rest of the text. With balanced quotes, a,"b,c",d gives
            // 1 and 7 for a comma.
            if (i == std::string_view::npos) break;
        }
        if (text[i] == separator) positions.push_back(static_cast<int>(i));
    }
    return positions;
}

std::vector<int> get_substring_positions(std::string_view text, std::string_view sub) {
    std::vector<int> positions;
    const std::string_view whole = trimmed(text), key = trimmed(sub);
    if (key.empty()) return positions;
    // A step of one character lets matches overlap: "aa" in "aaa" is found at 0 and 1, where
    // string_count would count one.
    for (std::size_t p = whole.find(key); p != std::string_view::npos; p = whole.find(key, p + 1))
        positions.push_back(static_cast<int>(p));
    return positions;
}

bool equal_sets_text(std::span<const std::string> a, int na, std::span<const std::string> b, int nb) {
    if (na != nb) return false;
    // A negative count must not be converted to a huge unsigned size. Neither count may exceed the
    // size of its span.
    const auto first_b = b.first(static_cast<std::size_t>(std::max(nb, 0)));
    for (int i = 0; i < na; ++i)
        if (std::none_of(first_b.begin(), first_b.end(),
                         [&](const std::string& line) { return same_text(a[static_cast<std::size_t>(i)], line); }))
            return false;
    return true;
}

void sstring_replace(std::string& text, std::string_view sub, std::string_view replacement, std::string& warning) {
    warning.clear();
    if (sub.empty()) return;
    // Here a replacement can join its neighbours into a new match, which is replaced too: removing
    // "ab" from "aabb" leaves "ab", then nothing.
    if (replacement.find(sub) == std::string_view::npos) {
        // Searching again from just before the replacement finds the same first
        // occurrence as a search from the start: the text before it is unchanged.
        for (auto p = text.find(sub); p != std::string::npos;
             p = text.find(sub, p + 1 > sub.size() ? p + 1 - sub.size() : 0))
            text.replace(p, sub.size(), replacement);
        return;
    }
    // The replacement holds the sub-text: rebuild the text from the pieces
    // between the occurrences, each without its trailing blanks.
    const std::string_view key = trimmed(sub);
    // All positions are taken before anything is inserted, so the sub-text inside a replacement is
    // not matched again. Replacing "a" by "(a)" in "x a y" gives "x(a) y".
    const auto found = occurrences(text, key);
    if (found.empty()) return;
    std::string rebuilt;
    std::size_t piece_start = 0;
    for (std::size_t p : found) {
        rebuilt += trimmed(std::string_view(text).substr(piece_start, p - piece_start));
        rebuilt += replacement;
        piece_start = p + key.size();
    }
    rebuilt += trimmed(std::string_view(text).substr(piece_start));
    // The pieces are views into text, so it can be overwritten only once the last one has been
    // copied.
    text = std::move(rebuilt);
}

}  // namespace zorb_string_utilities
