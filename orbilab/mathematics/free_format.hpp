// The free-format line decoder of zorb_string_utilities.
//
// findfmt turns a data line of numbers and words separated by blanks into an
// exact fixed-column read format ("(i4,f5.0,tr1,a3)"), so that a program can
// read the line with fixed field widths and still tell where and why a line
// is malformed. The fields expected are named by a descriptor, one character
// a field: I an integer, F a real, 1 to 9 and A to E a word of at most 1 to
// 14 characters. Failures leave a status in ierr_fmt and up to five message
// lines in mess_findfmt.
//
// Positions in a line count the characters already consumed (0 before the
// first); a field code is -1 (integer), -2 (real) or 48 + a word's width.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zorb_string_utilities {

// Status of the last decoding: 0 no error, -1 end of file, below -1 a
// reading error (-100 minus the reading status), 1 to 12 a decoding error.
extern int ierr_fmt;

struct FindfmtMessages {
    int nlines = 0;
    std::array<std::string, 5> txt;
};
extern FindfmtMessages mess_findfmt;

// Sets line_nb to the number of lines already read and empties the messages.
void init_findfmt(int start_line = 0);

// Builds in `format` the read format of the data line: the caller's line
// when lun <= 0, else the next line from unit lun that is neither blank nor
// a comment ("!" or "#" first), returned cleaned in `line`. format_capacity
// is the longest format the caller can use (error 9 beyond). Lines read are
// copied, trimmed, to echo_unit when it is above 0; with cut_comments and a
// descriptor ending in I or F, a line read loses any "#" or "!" comment.
void findfmt(int lun, std::string& line, std::string_view descriptor, std::string& format,
             int format_capacity, int echo_unit = 0, bool cut_comments = false);

// Lines 1 to 3 of mess_findfmt for the current ierr_fmt: the message, the
// line and a caret under the character at which decoding stopped.
void findfmt_err(std::string_view line, int position);

// Appends one field and a comma to the format, whose first `length`
// characters are kept; sets ierr_fmt to 9 when it does not fit the capacity.
void buildfmt(int code, int width, int& length, std::string& format, int capacity);

// Scans the numeric field that starts at `position` in the first n
// characters of the line; a tab opening the field becomes a blank.
void treatnumerfield(int code, std::string& line, int n, int& position, int& width);

// Scans the word that starts at `position`; code goes in as 48 + the most
// characters allowed and comes out as 48 + those found.
void treatmcharfield(int& code, std::string_view line, int n, int& position, int& blanks);

// The code of the descriptor's character at `position` (upper case), which
// then moves on; 0 past the end, and ierr_fmt 6 for an invalid character.
int sgetftmfield(std::string_view descriptor, int& position);

// The number of columns that a numeric format such as "(F10.4,2X,3I5)"
// covers; 0 with err_string set (not cleared first) when it cannot tell.
int numcol_from_numfmt(std::string_view format);

}  // namespace zorb_string_utilities
