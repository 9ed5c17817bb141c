#pragma once
// Column layout shared by the text reports of the module: texts placed at
// fixed columns of a line, and entries listed two to a line in halves of 50.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/mathematics/text_words.hpp"

namespace zorb_crystallographic_symmetry::report_columns {

inline constexpr std::size_t half_width = 50;
inline constexpr std::size_t line_width = 2 * half_width;

// Writes text from the 0-based column, padded with blanks to width. A text
// placed before that reaches the column keeps all its characters and one
// blank: the new text then starts after that blank.
inline void put_field(std::string& line, std::size_t column, std::string_view text,
                      std::size_t width = 0) {
  auto used = static_cast<std::size_t>(zorb_string_utilities::len_trim(line));
  std::size_t start = used >= column && used > 0 ? used + 1 : column;
  line.resize(start, ' ');
  line += text;
  if (line.size() < start + width) line.resize(start + width, ' ');
}

// The entries two to a line, the first in columns 1-50 and the second from
// column 51, each line at least 100 wide; count/2 + 1 lines, so an even count
// (or none) ends with a blank line.
inline std::vector<std::string> two_column_lines(const std::vector<std::string>& entries) {
  std::vector<std::string> lines(entries.size() / 2 + 1);
  for (std::size_t k = 0; k < entries.size(); ++k)
    put_field(lines[k / 2], (k % 2) * half_width, entries[k], half_width);
  for (std::string& line : lines)
    if (line.size() < line_width) line.resize(line_width, ' ');
  return lines;
}

using orbilab::held;
using orbilab::leading;

// Entries such as " => Latt( 1): (1/2,1/2,0)", numbered from 1 after the label.
inline std::vector<std::string> vector_entries(std::string_view label, std::span<const orbilab::Vec3<float>> vectors) {
  std::vector<std::string> entries;
  for (std::size_t k = 0; k < vectors.size(); ++k)
    entries.push_back(fmt::format("{}{:2d}): {}", label, k + 1,
                                  zorb_string_utilities::trimmed(zorb_string_utilities::frac_trans_1dig(vectors[k]))));
  return entries;
}

// The text padded with blanks to the width of its fixed-length field.
inline std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.resize(width, ' ');
  return out;
}

}  // namespace zorb_crystallographic_symmetry::report_columns
