#pragma once
// The lexical parts of a control file as its highlighter sees them: tokens,
// keywords and the section keys at which folds begin.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "velinor/mainwindow/report_document.hpp"

namespace velinor {

using TKeyArray = std::vector<std::string>;
using TCharArray = std::vector<char>;

struct TPCRSyntax {
    TCharArray SpecialChars;
    TKeyArray KeyWords;
    TKeyArray Sections;

    bool IsSpecialChar(char c) const;
    // Exact, case-sensitive comparison with the whole text.
    bool IsKeyWord(std::string_view text) const;
    void AddKeyWords(const TKeyArray& keys);
    void ClearKeyWords();
    void AddSections(const TKeyArray& keys);
};

// The special characters and the section keys; the keywords come from the
// keyword hint file.
void SetupPCRHighlighter(TPCRSyntax& syntax);

// The numbers are those reported to the editor per token.
enum class TPCRTokenKind { None = 0, Blank = 1, Special = 2, Identifier = 3, KeyWord = 4 };

struct TPCRToken {
    std::size_t Start = 0;  // byte offset in the line, from 0
    std::size_t Length = 0;
    TPCRTokenKind Kind = TPCRTokenKind::None;
    bool operator==(const TPCRToken&) const = default;
};

// The tokens of one line given without its line-end characters.
std::vector<TPCRToken> TokenizePCRLine(const TPCRSyntax& syntax, std::string_view line);

// The number of section keys that match at the line's tokens: each match
// closes the open section and opens the next.
int SectionMatches(const TPCRSyntax& syntax, std::string_view line);

// A line's place in the fold tree from the open blocks at its start, the
// fewest while it is scanned and those at its end. A line that reopens
// after closing heads the new block; one that only closes still belongs to
// the block it ends.
TFoldLine FoldLineOf(int startDepth, int lowestDepth, int endDepth);

// The fold line of a control-file line after a line whose depth at its end
// was openBefore (0 before the first section, 1 after).
TFoldLine PCRFoldLine(const TPCRSyntax& syntax, std::string_view line, int openBefore);
std::vector<TFoldLine> PCRFoldLines(const TPCRSyntax& syntax, const std::vector<std::string>& lines);

// The characters that end a word for the word at a position, blanks and
// control characters included.
bool IsPCRWordBreak(char c);
// The characters that make up words, for the editor component.
std::string WordCharacters(bool (*isWordBreak)(char));

}  // namespace velinor
