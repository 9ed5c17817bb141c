/*
 * Turns the lines of a keyword hint file into a table of keywords and descriptions, and finds the
 * word at a position in a line. ParseKeywordHints makes one pass and gathers the description below
 * each keyword line; FindKeyword gives the index that serves both arrays of the table. The word
 * functions work on bytes and take the set of break characters from the caller.
 */
#include "velinor/tools/keyword_hints.hpp"

#include <algorithm>

namespace velinor {

namespace {

constexpr std::string_view KeywordStart = "<%";
constexpr std::size_t KeywordMarksLength = 4;  // "<%" and "%>"

bool IsKeywordLine(std::string_view line) { return line.starts_with(KeywordStart); }

// A line shorter than both marks gives an empty keyword.
std::string KeywordOf(std::string_view line) {
    // "<%TITL%>" has 8 characters, so 8 - 4 = 4 are taken from offset 2: "TITL". The last two
    // characters are dropped without a look at them.
    if (line.size() < KeywordMarksLength) return {};
    return std::string(line.substr(2, line.size() - KeywordMarksLength));
}

// The lines after the keyword line up to the next keyword line, joined;
// empty when the first of them is empty or missing.
std::string DescriptionAfter(const std::vector<std::string>& lines, std::size_t keywordLine) {
    std::string description;
    std::size_t j = keywordLine + 1;
    if (j >= lines.size() || lines[j].empty()) return description;
    // Empty lines after the first add nothing and do not end the description.
    for (; j < lines.size() && !IsKeywordLine(lines[j]); ++j) description += lines[j];
    return description;
}

bool IsWordChar(char c, TWordBreak isBreak) {
    // The cast makes bytes from 0x80 up count as word characters, so a UTF-8 letter does not split
    // a word.
    return static_cast<unsigned char>(c) > ' ' && c != '\x7f' && !isBreak(c);
}

}  // namespace

TKeywordHintTable ParseKeywordHints(const std::vector<std::string>& lines) {
    TKeywordHintTable table;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!IsKeywordLine(lines[i])) continue;
        // Each keyword line adds one entry to both arrays, which keeps their indexes equal. A
        // repeated keyword is kept, but FindKeyword returns the first.
        table.KeyWords.push_back(KeywordOf(lines[i]));
        const std::string description = DescriptionAfter(lines, i);
        table.HintTexts.push_back(description.empty() ? std::string(NoHintYet) : description);
    }
    return table;
}

std::optional<std::size_t> FindKeyword(const TKeyArray& keyWords, std::string_view word) {
    const auto found = std::find(keyWords.begin(), keyWords.end(), word);
    if (found == keyWords.end()) return std::nullopt;
    return static_cast<std::size_t>(found - keyWords.begin());
}

TWordSpan WordSpanAt(std::string_view line, std::size_t index, TWordBreak isBreak) {
    index = std::min(index, line.size());
    if (index == line.size() || !IsWordChar(line[index], isBreak)) return {index, index};
    TWordSpan span{index, index};
    while (span.Start > 0 && IsWordChar(line[span.Start - 1], isBreak)) --span.Start;
    while (span.End < line.size() && IsWordChar(line[span.End], isBreak)) ++span.End;
    return span;
}

TWordSpan WordSpanAtCaret(std::string_view line, std::size_t caret, TWordBreak isBreak) {
    caret = std::min(caret, line.size());
    const TWordSpan span = WordSpanAt(line, caret, isBreak);
    // In "ab cd" a caret at 2 stands over the blank, so the look one byte back gives [0, 2); a
    // caret at 3 gives [3, 5) directly.
    if (!span.Empty() || caret == 0) return span;
    const TWordSpan before = WordSpanAt(line, caret - 1, isBreak);
    return before.Empty() ? span : before;
}

}  // namespace velinor
