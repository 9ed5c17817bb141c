#pragma once
// Line access and searches shared by the summary and output-listing readers.
// Both stop a section when a line index runs past the text or a strictly read
// number is no number; the errors below carry that to the section's handler.
#include <string>
#include <string_view>
#include <vector>

#include "velinor/model/strict_numbers.hpp"
#include "velinor/model/keyword_search.hpp"
#include "velinor/model/text_lines.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

inline constexpr TCharSet BlankDelims{" "};

// Line i; throws EVelinorError past either end of the text.
std::string_view LineAt(const TTextLines& lines, int i);

// The first line from start on that holds every key; -1 when none.
int FindFirstLine(const TTextLines& lines, const std::vector<std::string>& keys, int start = 0,
                  std::string_view stopKey = {}, bool caseSensitive = false);
// Every line that holds the key.
TiVector FindAllLines(const TTextLines& lines, const std::string& key);

// The whole text read as a number; throws EVelinorError when it is none.

// The line, among the 21 from `from` on, whose first word is the atom's
// name; -1 when none of them starts with it.
int FindAtomLine(const TTextLines& lines, int from, std::string_view name);

// Splits a line at blanks into views of its words, reusing `words`.
void SplitBlankWords(std::string_view line, std::vector<std::string_view>& words);
// Word n (from 1) of the split line; empty when there is none.
std::string_view WordOf(const std::vector<std::string_view>& words, int n);

}  // namespace velinor
