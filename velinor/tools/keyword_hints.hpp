#pragma once
// The keyword hint file: keyword lines "<%KeyWord%>" and the HTML
// descriptions below them; and the word of a line at a position, as the
// hints and the completion look it up.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velinor/tools/pcr_syntax.hpp"

namespace velinor {

// The hint of a keyword without a description.
inline constexpr std::string_view NoHintYet = "- no hint yet -";

// The keywords in file order and, at the same index, their descriptions.
struct TKeywordHintTable {
    TKeyArray KeyWords;
    TKeyArray HintTexts;
};

// Lines before the first keyword line are ignored; a description is its
// lines joined without separator, up to the next keyword line; an empty line
// right after the keyword line leaves the keyword without one.
TKeywordHintTable ParseKeywordHints(const std::vector<std::string>& lines);

// The index of the first keyword equal to the word, letter case included.
std::optional<std::size_t> FindKeyword(const TKeyArray& keyWords, std::string_view word);

// A character that ends a word besides blanks and control characters.
using TWordBreak = bool (*)(char);

// [Start, End) of a word in a line, in bytes; Start == End when empty.
struct TWordSpan {
    std::size_t Start = 0;
    std::size_t End = 0;
    bool Empty() const { return Start == End; }
};

// The word that holds the character at index (empty over a blank or break).
TWordSpan WordSpanAt(std::string_view line, std::size_t index, TWordBreak isBreak);
// The word that holds the caret or ends right before it.
TWordSpan WordSpanAtCaret(std::string_view line, std::size_t caret, TWordBreak isBreak);

}  // namespace velinor
