/*
 * Walks a field descriptor and a data line side by side and builds the read format that fits them.
 * findfmt resets the status, fetches a line when a unit is given, and calls decode_line, which
 * takes a code from sgetftmfield, measures the field with treatnumerfield or treatmcharfield, and
 * has buildfmt append the item. The scanners report progress through position and failure through
 * the shared ierr_fmt, which decode_line tests before it goes on. Most errors pass through
 * report_error, which refills the shared mess_findfmt. numcol_from_numfmt stands apart and adds up
 * the columns of a numeric format.
 */
#include "orbilab/mathematics/free_format.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <optional>

#include <fmt/format.h>

#include "orbilab/mathematics/file_names.hpp"
#include "orbilab/mathematics/module_state.hpp"
#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"

namespace zorb_string_utilities {

// The module state that free_format.hpp declares, in place before other files' start-up code runs.
constinit int ierr_fmt = 0;
[[gnu::init_priority(orbilab::module_state_priority)]] FindfmtMessages mess_findfmt;

namespace {

constexpr int integer_code = -1;
constexpr int real_code = -2;
// A word code is this base plus the width, so widths 1 to 14 give 49 to 62, clear of the negative
// numeric codes and of the 0 that marks the end of the descriptor.
constexpr int word_code_base = 48;
constexpr std::size_t quoted_line_limit = 130;

constexpr std::string_view read_error_message = "FindFMT: data line FORTRAN read error nber:";
// Entry k - 1 is the text of error code k, so the order is tied to the numbers stored in ierr_fmt:
// code 12 takes the last entry.
constexpr std::array<std::string_view, 12> decoding_messages = {
    "FindFMT: empty format descriptor (0 field) !",
    "FindFMT: data string, read error !",
    "FindFMT: integer field found real !",
    "FindFMT: begged dot, sign or 'e' character !",
    "FindFMT: invalid character in an integer field !",
    "FindFMT: invalid field in format descriptor !",
    "FindFMT: invalid character in a numeric field !",
    "FindFMT: 0 character in current field !",
    "FindFMT: format string length exceeded !",
    "FindFMT: separator missing !",
    "FindFMT: incomplete E or D format !",
    "FindFMT: incomplete number !",
};

bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_exponent_letter(char c) { return c == 'D' || c == 'E' || c == 'd' || c == 'e'; }

// The record holds five lines: later ones are dropped.
void add_message_line(std::string text) {
    if (mess_findfmt.nlines < static_cast<int>(mess_findfmt.txt.size()))
        mess_findfmt.txt[static_cast<std::size_t>(mess_findfmt.nlines++)] = std::move(text);
}

std::string error_text(int code) {
    // Undoes the coding of read_data_line, which stores -100 - status: status 5 is kept as -105,
    // and -100 + 105 gives 5 again.
    if (code < -1) return fmt::format("{}{}", read_error_message, integer_field(-100LL - code, 4));
    if (code > static_cast<int>(decoding_messages.size()))
        return "FMT decode error number:" + integer_field(code, 2);
    // Holds for codes 1 to 12; 0 and -1 would index before the table, and findfmt_err returns on
    // both before it gets here.
    return std::string(decoding_messages[static_cast<std::size_t>(code - 1)]);
}

void report_error(std::string_view line, int position) {
    // Has to come first, because it empties the record before writing; a line number added earlier
    // would be lost.
    findfmt_err(line, position);
    add_message_line(" => Please check your input file at line: " + integer_field(line_nb, 6) + " !");
}

// Where a field scan that began at `start` stopped: before index `end`, or
// just after the offending character of an error, which the width includes.
struct FieldScan {
    // A copy, because position refers to the caller's variable and is overwritten by the scan,
    // while widths are counted from the start.
    int start;
    int& position;
    int& width;
    void end_before(int end) const {
        width = end - start;
        position = end;
    }
    // For a field that starts at index 3 with a bad character at index 5, the width is 3 and
    // position becomes 6, the count of characters up to and including the bad one.
    void fail(int code, int at) const {
        ierr_fmt = code;
        width = at - start + 1;
        position = at + 1;
    }
};

// Skips the blanks and signs before a number that begins with one; the index
// of its first significant character, or -1 when the field has ended.
int skip_number_opening(const FieldScan& scan, std::string_view line, int n) {
    const int p = scan.start;
    // A blank or sign in the last usable place is a field of width 1 and no error; position lands
    // beyond n, which ends the loop in decode_line.
    if (p == n - 1) {
        scan.width = 1;
        scan.position = p + 2;
        return -1;
    }
    for (int i = p + 1; i < n; ++i) {
        const char c = line[static_cast<std::size_t>(i)];
        const bool after_sign = is_sign(line[static_cast<std::size_t>(i - 1)]);
        // A sign must touch its number: "- 5" stops here with error 12.
        if ((c == ' ' || c == '\t') && after_sign) {
            scan.fail(12, i);
            return -1;
        }
        if (c == '\t') {
            scan.end_before(i);
            return -1;
        }
        if (c != ' ' && !is_sign(c)) return i;
    }
    scan.end_before(n);
    return -1;
}

// Scans a number from its first significant character to its end.
void scan_number(const FieldScan& scan, std::string_view line, int n, int first, bool real) {
    const char lead = line[static_cast<std::size_t>(first)];
    bool dot = lead == '.';
    if (dot && !real) return scan.fail(3, first);
    if (is_exponent_letter(lead)) return scan.fail(real ? 11 : 5, first);
    if (!dot && !is_digit(lead)) return scan.fail(7, first);
    for (int i = first + 1; i < n; ++i) {
        const char c = line[static_cast<std::size_t>(i)], previous = line[static_cast<std::size_t>(i - 1)];
        if (c == ' ' || c == '\t') return is_sign(previous) ? scan.fail(12, i) : scan.end_before(i);
        if (is_sign(c)) {
            if (is_sign(previous)) return scan.fail(4, i);
            // With two integer fields, "12-3" is split at the minus: both fields get width 2 and
            // the format is "(i2,i2)", with no blank needed between them.
            if (!(real && is_exponent_letter(previous))) return scan.end_before(i);  // the next field's sign
        } else if (c == '.') {
            if (dot) return scan.fail(4, i);
            if (!real) return scan.fail(3, i);
            dot = true;
        } else if (is_exponent_letter(c)) {
            if (is_sign(previous)) return scan.fail(11, i);
            if (c == previous) return scan.fail(4, i);
        } else if (!is_digit(c)) {
            return scan.fail(7, i);
        }
    }
    scan.end_before(n);
}

// Keeps the scanners inside the text when a caller passes a negative n or one longer than the
// line.
int usable_length(std::string_view line, int n) { return std::clamp(n, 0, static_cast<int>(line.size())); }

void cut_comment(std::string& line, char mark) {
    const auto p = line.find(mark);
    // A mark at index 0 stays, so a comment line keeps its text for the echo and is then skipped
    // by its first character.
    if (p != std::string::npos && p > 0) line.erase(p);
}

// Reads the next data line from the unit into `line`; false, with ierr_fmt
// and the messages set, at the end of the file or on a reading error.
bool read_data_line(int lun, std::string& line, char last_field, int echo_unit, bool cut_comments) {
    // When the last field is a word nothing is cut, since "#" or "!" can belong to the word.
    const bool cut = cut_comments && (last_field == 'F' || last_field == 'I');
    for (std::string text;; ++line_nb) {  // skipped lines are counted too
        const int status = read_unit_line(lun, text);
        if (status == iostat_end) {
            ierr_fmt = -1;
            // findfmt_err ignores code -1, so this text is added behind the messages already
            // recorded instead of replacing them.
            add_message_line(" => Non FATAL End of file !,  logical unit: " + integer_field(lun, 4));
            return false;
        }
        if (status != 0) {
            ierr_fmt = -100 - status;
            // The failed read went into text, so line still holds what the caller passed or the
            // last line skipped, and that is what the message shows.
            report_error(line, 0);
            return false;
        }
        // Done before leading blanks are dropped, so that an indented comment shows its mark at
        // index 0 whichever way it was indented.
        std::replace(text.begin(), text.end(), '\t', ' ');
        drop_leading_blanks(text);
        if (cut) {
            cut_comment(text, '#');
            cut_comment(text, '!');
        }
        // The echo precedes the test below, so skipped comment lines are copied too, in their
        // cleaned form.
        if (echo_unit > 0) write_unit_line(echo_unit, trimmed(text));
        line = text;
        if (!line.empty() && line.front() != '!' && line.front() != '#') return true;
    }
}

// Walks the descriptor over the line, appending one field to the format for
// each of its characters.
void decode_line(std::string& line, std::string_view fields, std::string& format, int& length, int capacity) {
    const int n = len_trim(line);
    int position = 0, next_field = 0;
    // The body runs once even for an empty line: a word field then keeps its full width, and a
    // numeric field ends as error 8.
    do {
        int code = sgetftmfield(fields, next_field);
        if (ierr_fmt != 0) return report_error(line, position);
        // The descriptor is used up, and text left on the line is ignored.
        if (code == 0) break;
        int width = 0;
        if (code < 0) {
            treatnumerfield(code, line, n, position, width);
            // Width 0 without an error comes from an empty line or from a tab at index 0, where
            // treatnumerfield returns before scanning.
            if (ierr_fmt == 0 && width == 0) {
                ierr_fmt = 8;  // reported by the code alone
                return;
            }
        } else {
            treatmcharfield(code, line, n, position, width);
        }
        if (ierr_fmt == 0) buildfmt(code, width, length, format, capacity);
        if (ierr_fmt != 0) return report_error(line, position);
    } while (position < n);
    // Fields beyond the end of the line read as zero or blank behind one blank.
    while (next_field < static_cast<int>(fields.size())) {
        const int code = sgetftmfield(fields, next_field);
        // Descriptor characters are still checked after the line has ended: an invalid one sets
        // error 6 and nothing is appended for it.
        if (ierr_fmt == 0) buildfmt(code, 1, length, format, capacity);
        if (ierr_fmt != 0) return report_error(line, position);
    }
    // At least one field has been appended by now, so the last character is the comma from
    // buildfmt, which gives way to the parenthesis.
    format[static_cast<std::size_t>(length - 1)] = ')';
}

// A count or width of a format item; 0 when the text is no integer.
long long integer_or_zero(std::string_view text) {
    // std::from_chars accepts a minus but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "5A" gives 0, and so does a number beyond the range of int.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// The columns of one item such as "F10", "2X" or "3I5"; nullopt without an edit letter.
std::optional<long long> item_columns(std::string_view item) {
    item = item.substr(0, 10);
    // Decimals take no columns of their own, so "F10.4" counts as "F10".
    item = item.substr(0, item.find('.'));
    const auto letter = item.find_first_of("FIGEX");
    if (letter == std::string_view::npos) return std::nullopt;
    const auto before = item.substr(0, letter), after = item.substr(letter + 1);
    if (letter == 0) return integer_or_zero(after);
    if (item[letter] == 'X') return integer_or_zero(before);
    // "3I5" gives 3 * 5 = 15. Both factors come from int values, so the product fits in long long.
    return integer_or_zero(before) * integer_or_zero(after);
}

// The columns of the comma-separated items; nullopt when one is illegal or
// the total leaves the integer range.
std::optional<long long> total_columns(std::string_view items) {
    long long total = 0;
    for (std::size_t start = 0;;) {
        // After the last comma find returns npos; the minimum turns it into the end of the text,
        // which also ends the loop below.
        const auto comma = std::min(items.find(',', start), items.size());
        const auto columns = item_columns(items.substr(start, comma - start));
        // An empty item, from empty text or a doubled comma, has no edit letter and makes the
        // format illegal.
        if (!columns) return std::nullopt;
        total += *columns;
        // Tested after each item, which keeps the running sum far from the limits of long long.
        if (std::abs(total) > INT_MAX) return std::nullopt;
        if (comma == items.size()) return total;
        start = comma + 1;
    }
}

}  // namespace

void init_findfmt(int start_line) {
    // findfmt adds one before it reads, so a start of 0 makes the first line number 1.
    line_nb = start_line;
    mess_findfmt = {};
}

void findfmt(int lun, std::string& line, std::string_view descriptor, std::string& format, int format_capacity,
             int echo_unit, bool cut_comments) {
    // The first field overwrites the closing parenthesis.
    format = std::string("()").substr(0, static_cast<std::size_t>(std::clamp(format_capacity, 0, 2)));
    int length = 1;
    ierr_fmt = 0;
    // Counted before the descriptor is examined, so a call with an empty descriptor or with the
    // caller's own line advances the number as well.
    ++line_nb;
    // sgetftmfield recognises upper case letters alone.
    const std::string fields = u_case(trimmed(descriptor));
    if (fields.empty()) {
        ierr_fmt = 1;
        return report_error(line, 0);
    }
    if (lun > 0 && !read_data_line(lun, line, fields.back(), echo_unit, cut_comments)) return;
    decode_line(line, fields, format, length, format_capacity);
}

void findfmt_err(std::string_view line, int position) {
    if (ierr_fmt == 0 || ierr_fmt == -1) return;
    mess_findfmt = {};
    add_message_line(fmt::format(" {}", error_text(ierr_fmt)));
    const std::string_view data = trimmed(line);
    const bool quoted = data.size() < quoted_line_limit;
    add_message_line(quoted ? fmt::format(" '{}'", data) : fmt::format(" {}", data));
    // Decoding stops at most two places past the end; a caret further out marks nothing.
    const auto caret = static_cast<std::size_t>(std::clamp(position, 0, static_cast<int>(data.size()) + 2));
    if (quoted && caret == 1)
        add_message_line("   ^----");
    else if (caret >= 1)
        add_message_line(fmt::format(" {}^", std::string(quoted ? caret : caret - 1, '-')));
}

void buildfmt(int code, int width, int& length, std::string& format, int capacity) {
    std::string field;
    // In a Fortran read a decimal point in the data overrides the 0 decimals given here, so " 3.5"
    // under f4.0 is 3.5.
    if (code == real_code)
        field = fmt::format("f{}.0,", width);
    else if (code == integer_code)
        field = fmt::format("i{},", width);
    else
        field = fmt::format("{}a{},", width > 0 ? fmt::format("tr{},", width) : "", code - word_code_base);
    const int room = std::max(capacity, 0);
    const int kept = std::clamp(length, 0, room);
    format.resize(static_cast<std::size_t>(kept), ' ');
    // An item too long for the room is cut, not left out: with capacity 8, "(i2," and "f4.0,"
    // become "(i2,f4.0", with length 8 and error 9.
    const auto fits = std::min(static_cast<std::size_t>(room - kept), field.size());
    format.append(field, 0, fits);
    length = static_cast<int>(format.size());
    if (fits < field.size()) ierr_fmt = 9;
}

void treatnumerfield(int code, std::string& line, int n, int& position, int& width) {
    ierr_fmt = 0;
    width = 0;
    n = usable_length(line, n);
    const int p = std::max(position, 0);
    if (p >= n) {
        position = p + 1;
        return;
    }
    char& first = line[static_cast<std::size_t>(p)];
    if (first == '\t') {
        if (p == 0) return;
        first = ' ';
    }
    const FieldScan scan{p, position, width};
    int significant = p;
    if (first == ' ' || is_sign(first)) {
        significant = skip_number_opening(scan, line, n);
        if (significant < 0) return;
    } else if (p >= 2) {
        // From index 2 on a field must open with a blank, a tab or a sign. At index 1 it may
        // follow directly: "1I" on "a12" gives "(a1,i2)".
        return scan.fail(10, p);
    }
    scan_number(scan, line, n, significant, code == real_code);
}

void treatmcharfield(int& code, std::string_view line, int n, int& position, int& blanks) {
    ierr_fmt = 0;
    blanks = 0;
    n = usable_length(line, n);
    int p = std::max(position, 0);
    position = p;
    // code keeps the largest width here, so buildfmt still writes an item for the absent word.
    if (p >= n) return;
    const auto at = [&](int i) { return line[static_cast<std::size_t>(i)]; };
    if (p >= 2) {
        if (at(p) != ' ' && at(p) != '\t') {
            ierr_fmt = 10;
            position = p + 1;
            return;
        }
        // The separator counts as the first blank, so the tr item skips it along with the others.
        blanks = 1;
        ++p;
    }
    for (; p < n && at(p) == ' '; ++p) ++blanks;
    position = p;
    if (p == n) return;
    int end = p;
    while (end < n && end - p < code - word_code_base && at(end) != ' ' && at(end) != '\t') ++end;
    // The loop above passes blanks but not tabs, so a tab standing here leaves the word empty.
    if (end == p) {
        ierr_fmt = 8;
        position = p + 1;
        return;
    }
    // A word over its limit is split: limit 3 on "abcdef" takes "abc", and a following field then
    // fails with error 10 for want of a separator.
    code = word_code_base + end - p;
    position = end;
}

int sgetftmfield(std::string_view descriptor, int& position) {
    if (position < 0 || position >= static_cast<int>(descriptor.size())) return 0;
    const char c = descriptor[static_cast<std::size_t>(position++)];
    if (c == 'I') return integer_code;
    if (c == 'F') return real_code;
    if (c >= '1' && c <= '9') return word_code_base + (c - '0');
    // 'B' gives 48 + 10 + 1 = 59, a word of at most 11 characters.
    if (c >= 'A' && c <= 'E') return word_code_base + 10 + (c - 'A');
    ierr_fmt = 6;
    return 0;
}

int numcol_from_numfmt(std::string_view format) {
    // Must outlive items, which is a view into it.
    const std::string packed = pack_string(u_case(format));
    const std::string_view items =
        packed.size() < 2 ? std::string_view{} : std::string_view(packed).substr(1, packed.size() - 2);
    const auto total = total_columns(items);
    // "(F10.4,2X,3I5)" adds up to 10 + 2 + 15 = 27. A sum of 0 is treated as an illegal format,
    // since 0 is the failure result.
    if (!total || *total == 0) {
        set_err_string("Illegal format string passed to subroutine:  NumCol_from_NumFmt");
        return 0;
    }
    return static_cast<int>(*total);
}

}  // namespace zorb_string_utilities
