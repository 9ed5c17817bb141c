#pragma once
// Conversion of 8-bit text between nine code-page tables of the same 127
// characters: entry k of every table stands for the Kamenicky character of
// code 127 + k (the Czech and Slovak MS-DOS code page).
//   0 Kamenicky              3 ISO 8859-2     6 letters without diacritics
//   1 Windows-1250           4 code page 852  7 7-bit ASCII
//   2 Windows-1250, Greek    5 code page 437  8 Macintosh Central European
//     and mathematics as Latin look-alikes
#include <string>
#include <string_view>

namespace velinor {

inline constexpr int CodePageTableCount = 9;

// Every character of code 128 or more that fromTable holds becomes the
// character at the same entry of toTable; other characters stay. A table
// number outside 0..8 leaves the text unchanged.
std::string ConvertCodePage(std::string_view s, int fromTable, int toTable);

}  // namespace velinor
