#pragma once
// Every Tarvik text file is loaded the same way: the whole file at once, line
// ends unified, NUL characters removed, the encoding detected and the text
// turned into UTF-8 lines that the readers search.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "velinor/model/text_lines.hpp"

namespace velinor {

struct TLoadedText {
    bool Found = false;         // false: the file is missing, unreadable or too large
    std::string ErrorText;      // why, when Found is false
    int LoadedLineCount = 0;    // lines as loaded, before re-encoding
    TTextLines Lines;           // the decoded UTF-8 lines
};

// Larger files are refused rather than read into memory.
inline constexpr std::size_t MaxTextFileBytes = std::size_t{1} << 30;

// Never throws: a file that cannot be read gives Found false and ErrorText.
TLoadedText LoadTextFile(const std::filesystem::path& path);

// The same decoding on bytes in memory.
TTextLines DecodeText(std::string_view bytes);

}  // namespace velinor
