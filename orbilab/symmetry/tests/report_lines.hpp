#pragma once
// Helpers of the report tests: a report captured as its lines, with or
// without their trailing blanks.

#include <algorithm>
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

// The lines of the text from the first that starts with first, n at the most.
inline std::vector<std::string> lines_from(const std::string& text, const std::string& first, std::size_t n) {
  std::vector<std::string> lines = lines_of(text);
  auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(first, 0) == 0; });
  auto left = static_cast<std::size_t>(lines.end() - at);
  return {at, at + static_cast<long>(std::min(n, left))};
}

}  // namespace report_lines
