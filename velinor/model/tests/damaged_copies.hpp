#pragma once
// Damaged copies of a file's text for tests: its lines with their line ends,
// so that CR LF files stay as they are, and the text with one of them changed.
#include <algorithm>
#include <string>
#include <vector>

namespace velinor::testing {

inline std::vector<std::string> LinesWithEnds(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// The text with `changed` in the place of its line `at` (from 0).
inline std::string WithLineAt(const std::vector<std::string>& lines, std::size_t at, const std::string& changed) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += i == at ? changed : lines[i];
    return text;
}

// The text without its line `deleted` (from 0).
inline std::string WithoutLineAt(const std::vector<std::string>& lines, std::size_t deleted) {
    return WithLineAt(lines, deleted, "");
}

// A line without its line end.
inline std::string LineText(const std::string& line) { return line.substr(0, line.find_first_of("\r\n")); }

}  // namespace velinor::testing
