#pragma once
// The tags, names and folds of the hint file's mark-up, as its highlighter
// sees them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velinor/tools/pcr_syntax.hpp"

namespace velinor {

// The numbers are those reported to the editor per token.
enum class THintTokenKind {
    Entity = 0,
    AspBlock = 1,  // "<%" ... "%>"
    CData = 2,
    Comment = 3,
    Identifier = 4,
    KnownTag = 5,
    EndOfLine = 6,
    Space = 7,
    QuotedText = 8,
    Symbol = 9,
    Text = 10,
    UnknownTag = 11,
    Value = 12,
    Doctype = 13,
};

enum class THintScanState {
    Entity = 0,
    AspBlock = 1,
    CData = 2,
    Comment = 3,
    TagName = 4,
    InTag = 5,
    Text = 6,
    Unknown = 7,
    Value = 8,
    Doctype = 9,
};

enum class THintFoldKind { TagNode = 0, Comment = 1, AspBlock = 2, CData = 3 };

struct THintFoldBlock {
    THintFoldKind Kind = THintFoldKind::TagNode;
    std::string Name;  // upper-cased tag name of a tag node
    bool operator==(const THintFoldBlock&) const = default;
};

// What is carried from one line's end to the next line's start.
struct THintLineState {
    THintScanState State = THintScanState::Text;
    std::vector<THintFoldBlock> OpenBlocks;
    bool SimpleTag = false;  // the tag being read has no end tag
    bool operator==(const THintLineState&) const = default;
};

struct THintToken {
    std::size_t Start = 0;  // byte offset in the line, from 0
    std::size_t Length = 0;
    THintTokenKind Kind = THintTokenKind::Text;
    bool operator==(const THintToken&) const = default;
};

struct THintLine {
    std::vector<THintToken> Tokens;
    TFoldLine Fold;
};

// Scans one line given without its line-end characters, from the state at
// the end of the line before, which it advances to this line's end.
THintLine ScanHintLine(std::string_view line, THintLineState& state);

// The kind of a tag name: known, unknown or (hash above 255) identifier;
// simple is set for the known tags that have no end tag.
struct THintTagName {
    std::size_t Length = 0;
    THintTokenKind Kind = THintTokenKind::UnknownTag;
    bool Simple = false;
};
// The name that starts the text: letters, "!" and "/", then digits.
THintTagName ReadHintTagName(std::string_view text);
int HintTagHash(std::string_view name);
// The 261 names the tag table knows, opening ones first.
const std::vector<std::string>& HintTagNames();
std::optional<std::size_t> FindHintEntity(std::string_view text);  // index in the table

// The control file's word breaks and the per-cent sign.
bool IsHintWordBreak(char c);

}  // namespace velinor
