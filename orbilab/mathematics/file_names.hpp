// File names, numbered open files (units) and line counting.
//
// A unit is a number that designates an open text file. The programs open
// their own files on units below 7 and the library takes free ones from 7 to
// 499 (get_logunit). The unit table is shared by the programs and by the
// library's line readers, which read through the unit that already holds
// their file instead of opening it a second time.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zorb_string_utilities {

// The part of the name after the last occurrence of the trimmed separator;
// the whole name when it does not occur.
std::string get_basename(std::string_view file_name, std::string_view separator);
// The part before the last "/"; the whole name when it holds none.
std::string get_dirname(std::string_view file_name);
// The name from its last "." on (without the dot unless keep_dot); empty
// when the name holds no ".". A dot in a directory counts like any other.
std::string get_extension(std::string_view file_name, bool keep_dot = true);

enum class unit_mode {
    read_existing,  // an existing file, for reading
    replace,        // created or emptied, for writing and reading back
};

// Reading status of read_unit_line.
inline constexpr int iostat_end = -1;   // no line left
inline constexpr int iostat_error = 1;  // the unit is not open or the file cannot be read

// Opens the file on the unit (closing what the unit held); false when the
// file cannot be opened in that mode or the unit number is negative.
bool open_unit(int unit, const std::filesystem::path& file, unit_mode mode);
void close_unit(int unit);
bool is_unit_open(int unit);
// The unit that holds the file, -1 when no unit does.
int unit_of_file(const std::filesystem::path& file);
// Back to the start of the file; no effect on a unit that is not open.
void rewind_unit(int unit);
// Reads the next whole line (without its line end): 0, iostat_end or iostat_error.
int read_unit_line(int unit, std::string& line);
// Appends the text as one line; false when the unit is not open or the write fails.
bool write_unit_line(int unit, std::string_view text);

// The first unit from 7 to 499 that is not open; -1 when all are.
int get_logunit();

// The number of lines of the file, or of the lines before the first one that
// begins, after its leading blanks and regardless of case, with the trimmed
// stop text; 0 when the file does not exist or cannot be read. A file open on
// a unit is counted through that unit and left rewound to its start.
int number_lines(std::string_view file_name);
int number_lines(std::string_view file_name, std::string_view stop_text);

// The first nlines lines of the file; always nlines elements. Clears
// err_string, and sets it when the file does not exist or holds fewer lines
// (the missing ones are then empty). A file open on a unit is read from its
// start through that unit and left after the last line read.
std::vector<std::string> reading_lines(std::string_view file_name, int nlines);

// Adds n to line_nb.
void inc_linenum(int n);

}  // namespace zorb_string_utilities
