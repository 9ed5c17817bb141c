#pragma once
// The input file of the analysis: its keyword lines (TITLE, SHORT_OUTPUT,
// SPGR, GEN, KVEC, TROVE, ATOM, SUBL) and the representation block turned
// into the analysis state, with the opening part of the listing and the list
// of the sites.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mod_symtrove {

// Reads the lines of the input file (as the driver read them) into slin and
// sets up the whole analysis state: the group and its representations, k,
// the kind of vector and the orbits of every site. Writes the listing. What
// stops the run (a line that cannot be read, no space group, a table limit)
// sets err_symtrove with its " => " message; the function then returns at
// once.
void read_sym(const std::vector<std::string>& lines);

// The line as the keywords are read from it: a control character (NUL, tab,
// carriage return and the like) is a blank.
std::string with_controls_as_blanks(std::string_view line);

// False, with err_symtrove naming the first, when a line that is read (for a
// keyword, a number or a block) holds a NUL byte: taken as a blank, "0.\0 2"
// would read as two numbers. Comment lines and lines of blanks pass.
bool lines_free_of_nul_bytes(const std::vector<std::string>& lines);

// A component of k within 0.001 of one of the fractions of frac (in absolute
// value) becomes that fraction, with the component's sign; others stay.
float snap_to_simple_fraction(float component);

// The first count numbers of text in free format: separated by blanks,
// tabs or commas, what follows them ignored. Nothing when the text holds
// fewer or one of them is no number (such as 1/4). The integer form refuses
// a number with a decimal point or an exponent.
std::optional<std::vector<float>> read_free_reals(std::string_view text, std::size_t count);
std::optional<std::vector<int>> read_free_integers(std::string_view text, std::size_t count);

// The largest magnitude of a coordinate or a component of k that the
// analysis takes: beyond it a position in single precision keeps too few
// digits of its fractional part for the lattice tests.
inline constexpr float max_coordinate = 1000.0f;

// True when every value is finite and within max_coordinate; otherwise false,
// with err_symtrove set naming the limit and line, the line that gave them.
bool within_coordinate_limit(std::span<const float> values, std::string_view line);

}  // namespace mod_symtrove
