#pragma once
// The program symtrove: the input code from the command line or the prompt,
// the input file it names, the database step that fills a requested
// representation block into that file, the two output files, and the
// analysis of every site with the explanatory text between its stages.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mod_symtrove {

// The lines of the text of an input file and the line end it uses.
struct Input_Text {
    std::vector<std::string> lines;
    std::string line_end = "\n";
};

// A line ends at a line feed, at a carriage return followed by a line feed,
// or at a lone carriage return; the text's line end is the first of these
// that it holds (a line feed when it holds none). Text after the last line
// end is a line too.
Input_Text split_lines(std::string_view text);

// The input code without what follows its first "!".
std::string cut_code(std::string_view typed);

// The input file a code names and the code that names the output files.
struct Input_File {
    std::string code;      // CODE: the outputs are CODE.stv and CODE.tvk
    std::string filinp;    // the file read
};

// A code with a point in its file name is the file name as typed, and the
// code is cut before that point; otherwise CODE.qvl is read, or CODE.smb
// when there is no CODE.qvl. nullopt when that file does not exist.
std::optional<Input_File> find_input_file(std::string_view code);

// A line whose first word is FULL_GROUP_IR or EXTENDED_LITTLE_GROUP, in any
// letter case and after any indentation, with nothing after it: it asks for
// the block of that kind from the database of physically irreducible
// representations.
bool is_request_line(std::string_view line);

// The database directory under the refinement suite's directory path_name;
// none when path_name is blank (TARVIK unset or empty).
std::optional<std::string> database_directory(std::string_view path_name);

// Replaces every request line of lines, in place, by the block that the
// database gives for the SPGR symbol and the KVEC vector of the whole input
// (the last of each), or by the failure comments and the database's list of
// the group's representations; the lines after a request are kept whole,
// left-adjusted. Sets full_irreps or extended_little_group by the request's
// kind and vk from the KVEC line. Returns whether a line was replaced. A
// KVEC line that cannot be read, a database that cannot be read or, for an
// input with a request, no directory sets err_symtrove and leaves lines as
// they were.
bool database_prepass(std::vector<std::string>& lines, std::optional<std::string_view> directory);

// Writes lines, each followed by line_end, as the new content of file: a
// complete new file beside it is renamed into place, so a failure leaves the
// file as it was; through a symbolic link the file it names is replaced,
// with its permissions. False when the new file cannot be written or
// renamed.
bool rewrite_input_file(const std::filesystem::path& file, const std::vector<std::string>& lines,
                        std::string_view line_end = "\n");

// The six head lines of the control-block file.
void write_block_file_header(std::ostream& unit);

// The text that relates the basis functions of site (from 0) with the
// moments or displacements, into the listing.
void write_explanatory_text(int site);

// One run of the program. args are the command arguments without the
// program's name; only the first, the input code, is used. The code is read
// from in when there is none. out is the terminal. Returns the exit status:
// 0 when the run ends as its input asks, 1 when it cannot do what the input
// asks (its reason written to out). The analysis state is put back to its
// initial values first, so that one process can make several runs.
int symtrove_main(std::span<const std::string> args, std::istream& in, std::ostream& out);
// The same run on the state as it stands: the program's, on the initial
// state that the process starts with, which putting back would only spend
// the time of writing its tables over.
int run_on_initial_state(std::span<const std::string> args, std::istream& in, std::ostream& out);

}  // namespace mod_symtrove
