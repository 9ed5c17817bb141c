// Text case, blanks and words: the base of zorb_string_utilities.
//
// Orbilab's texts were fixed-length, blank-padded fields; here they are
// std::string, and trailing blanks carry no meaning: two texts are the same
// when they agree after the shorter is padded with blanks (same_text). A blank
// is the space character alone; case mapping touches only A-Z and a-z.
// Positions in a text are 0-based.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorb_string_utilities {

extern bool err_string;
extern std::string err_string_mess;
extern int line_nb;  // line counter of the free-format decoder's messages

void init_err_string();
// Raises err_string with its message (cut to 150 characters).
void set_err_string(std::string_view message);

// The text without its trailing blanks, and the length of that.
constexpr std::string_view trimmed(std::string_view text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}
// The text as a field of length characters holds it, trailing blanks removed.
std::string_view cut_to(std::string_view text, std::size_t length);
// The text without its leading blanks; the second form shifts it in place.
std::string_view without_leading_blanks(std::string_view text);
void drop_leading_blanks(std::string& text);
int len_trim(std::string_view text);
inline constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Equal after padding the shorter text with blanks.
bool same_text(std::string_view a, std::string_view b);

// A letter a-z in upper case; any other character as it is.
constexpr char upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
std::string u_case(std::string_view text);
std::string l_case(std::string_view text);
void ucase(std::string& text);
void lcase(std::string& text);

// Every blank removed.
std::string pack_string(std::string_view text);
// The part before the last occurrence of the trimmed stop text, or the
// whole trimmed text when the stop text does not occur.
std::string strip_string(std::string_view text, std::string_view stop);
// Non-overlapping occurrences of the trimmed sub-text in the trimmed text.
int string_count(std::string_view text, std::string_view sub);

// Cuts the first blank-separated word off the line, which is left starting
// with its next non-blank character; returns the word (empty on a blank
// line) and, when asked for, the line's new trimmed length.
std::string cutst(std::string& line, int* new_length = nullptr);

// Splits the line into words; a word between double quotes keeps its blanks.
// The words go into the caller's array, whose size is the capacity;
// nword is the number of words found. Sets err_string on unbalanced quotes
// and when the words do not fit (nword is then one more than the capacity).
void getword(std::string_view line, std::span<std::string> dire, int& nword);

// Positions of the separator outside double-quoted stretches.
std::vector<int> get_separator_pos(std::string_view line, char separator);
// Every start of the trimmed sub-text, overlapping ones included.
std::vector<int> get_substring_positions(std::string_view text, std::string_view sub);

// The first na lines of a and the first nb lines of b hold the same lines
// in any order (duplicates are not matched one to one).
bool equal_sets_text(std::span<const std::string> a, int na, std::span<const std::string> b, int nb);

// Replaces every occurrence of the sub-text. The warning is always blank:
// there is no limit to the length of the pieces of a text.
void sstring_replace(std::string& text, std::string_view sub, std::string_view replacement,
                     std::string& warning);

}  // namespace zorb_string_utilities
