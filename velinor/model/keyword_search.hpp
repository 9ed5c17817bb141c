#pragma once
// Finding the lines of a loaded Tarvik file by the keywords printed on them,
// and reading the values printed after a key text.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velinor/model/text_lines.hpp"

namespace velinor {

using TiVector = std::vector<int>;

// Indexes (from 0) of the lines from startLine on that hold every key
// (allKeys) or any key. Unless caseSensitive, keys and lines are compared
// lower-cased (A-Z only); a key beginning with "@" is compared without the
// "@" and with every blank removed from key and line. Matches are counted,
// and only those from the occurrence-th on are taken (-1 or 0: all);
// firstOnly stops after the first one taken. The search ends before a line
// that holds stopKey (same comparison). With anyBlankRun, a run of blanks in
// a key (not an "@" key) matches any run of blanks and tabs. True when a line
// was found.
bool FindLinesWithKeywords(const std::vector<std::string>& keys, const TTextLines& lines,
                           TiVector& found, bool allKeys = true, bool firstOnly = true,
                           int startLine = 0, int occurrence = -1,
                           std::string_view stopKey = {}, bool caseSensitive = false,
                           bool anyBlankRun = false);

// Whether the line holds the key, compared as FindLinesWithKeywords compares.
bool LineHoldsKey(std::string_view line, std::string_view key, bool caseSensitive = false,
                  bool anyBlankRun = false);

// Number (from 1) of the first word after the line's first "!" that equals
// (exact) or contains the trimmed key, both lower-cased; -1 when none does.
int FindKeywordColumn(std::string_view key, std::string_view line, bool exact);

// Values printed after the first occurrence of key on a line: the first word
// of the trimmed remainder, parsed; [-999] (texts: ["-"]) when no line holds
// the key. stopLine, when not empty, ends the search at a line equal to it.
std::vector<int> IntsAfterKey(std::string_view key, const TTextLines& lines, bool firstOnly,
                              std::string_view stopLine = {});
std::vector<int> IntAfterKey(std::string_view key, std::string_view text);
std::vector<double> RealsAfterKey(std::string_view key, const TTextLines& lines);
std::vector<double> RealAfterKey(std::string_view key, std::string_view text);
// The whole trimmed remainder of each line, not cut at a blank.
std::vector<std::string> TextsAfterKey(std::string_view key, const TTextLines& lines,
                                       bool firstOnly, std::string_view stopLine = {});

// Points (x, y) of a two-column file whose first 6 lines are a header.
struct TChartPoints {
    std::vector<std::pair<double, double>> Points;
    bool Success = false;  // false when the file is missing or a line is no "x y"
};
TChartPoints LoadChartPoints(const std::filesystem::path& fileName);

}  // namespace velinor
