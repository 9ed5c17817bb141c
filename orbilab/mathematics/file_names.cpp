/*
 * Keeps one table from unit numbers to open text streams and builds the line readers on it.
 * Counting and reading lines both go through read_from_start, which prefers the stream of a unit
 * that already holds the file and otherwise opens the file for that one call. Both move the
 * position of such a unit: counting rewinds it afterwards, while reading_lines leaves it where it
 * stopped. get_logunit reserves nothing, so open_unit has to follow before the next search or the
 * same number comes back.
 */
#include "orbilab/mathematics/file_names.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "orbilab/mathematics/text_words.hpp"

namespace zorb_string_utilities {

namespace {

constexpr int first_library_unit = 7;
constexpr int last_library_unit = 499;

struct Unit {
    std::filesystem::path file;
    std::fstream stream;
};

// The table is built on first use. A map leaves its elements in place when others come or go, so a
// pointer from find_unit holds until that unit is closed.
std::map<int, Unit>& unit_table() {
    static std::map<int, Unit> table;
    return table;
}

Unit* find_unit(int unit) {
    const auto found = unit_table().find(unit);
    return found == unit_table().end() ? nullptr : &found->second;
}

void rewind(std::iostream& stream) {
    // The flags are cleared first, since a failbit left by reading past the end would make the
    // seeks fail.
    stream.clear();
    stream.seekg(0);
    stream.seekp(0);
}

// One whole line; a carriage return before the line end is not part of it.
int read_line(std::istream& in, std::string& line) {
    // The eofbit separates a normal end from a stream that never opened. A last line without a
    // line end is still returned with 0; the call after it gives iostat_end.
    if (!std::getline(in, line)) return in.bad() || !in.eof() ? iostat_error : iostat_end;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return 0;
}

std::filesystem::path path_of(std::string_view file_name) { return std::string(trimmed(file_name)); }

bool file_exists(const std::filesystem::path& file) {
    // With an error code, a path that cannot be examined gives false instead of an exception.
    std::error_code ec;
    return std::filesystem::exists(file, ec);
}

// Runs the reader on the stream of the unit that holds the file, rewound to
// its start, or else on the file opened for the occasion.
template <class Reader>
void read_from_start(const std::filesystem::path& file, Reader&& reader) {
    // When no unit holds the file the number is -1, which open_unit never admits to the table, so
    // find_unit returns null.
    if (Unit* unit = find_unit(unit_of_file(file))) {
        rewind(unit->stream);
        reader(unit->stream);
        // Removes the end flags without moving the position, so the unit stays usable.
        unit->stream.clear();
        return;
    }
    std::ifstream in(file);
    reader(in);
}

// Only the line is converted here; stop has to arrive trimmed and in upper case.
bool begins_with_stop_text(std::string line, std::string_view stop) {
    drop_leading_blanks(line);
    return u_case(line).starts_with(stop);
}

int count_lines(std::string_view file_name, std::optional<std::string_view> stop_text) {
    const auto file = path_of(file_name);
    if (!file_exists(file)) return 0;
    const std::string stop = stop_text ? u_case(trimmed(*stop_text)) : std::string();
    int count = 0;
    read_from_start(file, [&](std::istream& in) {
        // The increment runs after the body, so break leaves the stop line uncounted: a stop text
        // on the fourth line gives 3.
        for (std::string line; read_line(in, line) == 0; ++count)
            if (stop_text && begins_with_stop_text(line, stop)) break;
    });
    rewind_unit(unit_of_file(file));
    return count;
}

}  // namespace

std::string get_basename(std::string_view file_name, std::string_view separator) {
    const std::string_view name = trimmed(file_name), key = trimmed(separator);
    // An empty key needs its own case, because rfind would match it at the very end and the result
    // would be empty.
    const auto p = key.empty() ? std::string_view::npos : name.rfind(key);
    return std::string(p == std::string_view::npos ? name : name.substr(p + key.size()));
}

std::string get_dirname(std::string_view file_name) {
    const std::string_view name = trimmed(file_name);
    return std::string(name.substr(0, name.rfind('/')));
}

std::string get_extension(std::string_view file_name, bool keep_dot) {
    const std::string_view name = trimmed(file_name);
    const auto p = name.rfind('.');
    if (p == std::string_view::npos) return {};
    return std::string(name.substr(keep_dot ? p : p + 1));
}

bool open_unit(int unit, const std::filesystem::path& file, unit_mode mode) {
    if (unit < 0) return false;
    // Closing comes first, so a failed open leaves the unit closed. It also frees the key, as
    // emplace does not replace an existing entry.
    close_unit(unit);
    const auto flags = mode == unit_mode::read_existing
                           ? std::ios::in
                           : std::ios::in | std::ios::out | std::ios::trunc;
    std::fstream stream(file, flags);
    if (!stream.is_open()) return false;
    unit_table().emplace(unit, Unit{file, std::move(stream)});
    return true;
}

// Erasing the entry destroys its stream, which flushes and closes the file; an unused number has
// no effect.
void close_unit(int unit) { unit_table().erase(unit); }

bool is_unit_open(int unit) { return find_unit(unit) != nullptr; }

int unit_of_file(const std::filesystem::path& file) {
    for (const auto& [number, unit] : unit_table()) {
        std::error_code ec;
        // Compares the files themselves and not their spelling, so "a.txt" and "./a.txt" match; an
        // error counts as no match.
        if (std::filesystem::equivalent(unit.file, file, ec)) return number;
    }
    return -1;
}

void rewind_unit(int unit) {
    if (Unit* u = find_unit(unit)) rewind(u->stream);
}

int read_unit_line(int unit, std::string& line) {
    Unit* u = find_unit(unit);
    return u ? read_line(u->stream, line) : iostat_error;
}

bool write_unit_line(int unit, std::string_view text) {
    Unit* u = find_unit(unit);
    return u && (u->stream << text << '\n');
}

int get_logunit() {
    for (int unit = first_library_unit; unit <= last_library_unit; ++unit)
        if (!is_unit_open(unit)) return unit;
    return -1;
}

int number_lines(std::string_view file_name) { return count_lines(file_name, std::nullopt); }

int number_lines(std::string_view file_name, std::string_view stop_text) {
    return count_lines(file_name, stop_text);
}

std::vector<std::string> reading_lines(std::string_view file_name, int nlines) {
    init_err_string();
    const auto file = path_of(file_name);
    std::vector<std::string> lines(static_cast<std::size_t>(std::max(nlines, 0)));
    if (!file_exists(file)) {
        set_err_string(fmt::format("The file{} does not exist ", trimmed(file_name)));
        return lines;
    }
    // Counts complete lines and is also the next index to fill. The size is tested before the
    // read, so no line beyond the requested ones is consumed.
    std::size_t read = 0;
    read_from_start(file, [&](std::istream& in) {
        while (read < lines.size() && read_line(in, lines[read]) == 0) ++read;
    });
    if (read < lines.size()) {
        lines[read].clear();  // a failed read may leave part of a line behind
        set_err_string(fmt::format("Only {} of {} lines could be read from the file {}", read, lines.size(),
                                   trimmed(file_name)));
    }
    return lines;
}

void inc_linenum(int n) { line_nb += n; }

}  // namespace zorb_string_utilities
