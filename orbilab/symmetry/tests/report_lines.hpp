#pragma once
// Helpers of the report tests: a report captured as its lines, with or
// without their trailing blanks.

#include <sstream>
#include <string>
#include <vector>

namespace report_lines {

// The lines of a text whose every line ends in '\n'.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string without_trailing_blanks(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// The text with the trailing blanks of each line removed, for golden texts.
inline std::string trimmed_text(const std::string& text) {
  std::string out;
  for (const std::string& line : lines_of(text)) out += without_trailing_blanks(line) + '\n';
  return out;
}

}  // namespace report_lines
