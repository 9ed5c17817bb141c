#pragma once
// What the control-file steps share: strict numbers, checked line access,
// words split at blanks, and the keyword searches on the cached line forms.
#include <string>
#include <string_view>
#include <vector>

#include "velinor/model/strict_numbers.hpp"
#include "velinor/model/keyword_search.hpp"
#include "velinor/model/text_lines.hpp"
#include "velinor/model/words.hpp"

namespace velinor::pcr {

// Word n (from 1) of a line split at blanks; empty beyond the last word.
inline std::string Word(std::string_view line, int n) { return ExtractWord(n, line, Blank); }
int IntWord(const TTextLines& lines, int line, int n);
double RealWord(const TTextLines& lines, int line, int n);

// The strict integer below the header word equal to key (empty word: error).
int IntBelowColumn(const TTextLines& lines, int columnLine, int valueLine, std::string_view key);

// First line from start on that holds all keys (or any key); -1 when none.
int FindFirst(const TTextLines& lines, const std::vector<std::string>& keys, int start = 0,
              bool allKeys = true);
// Every line from start on that holds all keys.
TiVector FindEvery(const TTextLines& lines, const std::vector<std::string>& keys, int start = 0);

// The phase header lines: every line that holds "Nat ".
inline TiVector PhaseHeaderLines(const TTextLines& lines) { return FindEvery(lines, {"Nat "}); }

// A count read from the file that is negative or larger than the file can
// describe (each item needs a line of its own) is refused with EVelinorError.
int CheckedCount(long long count, const TTextLines& lines, std::string_view what);

// The "@" key of a pattern or phase number, such as "@Patt# " followed by 2.
inline std::string NumberedKey(std::string_view key, int number) {
    return std::string(key) + std::to_string(number);
}

}  // namespace velinor::pcr
