#pragma once
// Damaged copies of a file's text for tests: its lines with their line ends,
// so that CR LF files stay as they are, and the text with one of them
// deleted, cut or doubled.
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

// The line's first `kept` characters and its line end.
inline std::string CutLine(const std::string& line, std::size_t kept) {
    return line.substr(0, kept) + line.substr(LineText(line).size());
}

// Where each blank-separated word of a line begins and ends (one past its last character).
struct TWordSpan {
    std::size_t Begin, End;
};

inline std::vector<TWordSpan> WordSpans(const std::string& line) {
    const std::string text = LineText(line);
    std::vector<TWordSpan> words;
    for (std::size_t begin = text.find_first_not_of(' '); begin != std::string::npos;
         begin = text.find_first_not_of(' ', words.back().End))
        words.push_back({begin, std::min(text.find(' ', begin), text.size())});
    return words;
}

}  // namespace velinor::testing
