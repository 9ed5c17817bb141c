#pragma once
// The completion templates of the control file: header lines shown in the
// list, bodies of "=" lines that replace a chosen name, the caret mark "|".
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velinor {

struct TTemplate {
    std::string Name;  // the header's text before its first blank
    std::vector<std::string> Body;  // the "=" lines without their "="
};

struct TCompletionTemplates {
    std::vector<std::string> Headers;  // every line that is no body line, in order
    std::vector<TTemplate> Templates;  // one a header, in the same order
};

// A line beginning with "=" is a body line, any other a header line (an
// empty one too, with an empty name); body lines before any header are none's.
TCompletionTemplates ParseCompletionTemplates(const std::vector<std::string>& lines);

// The template's name of a header line: the text before its first blank.
std::string TemplateName(std::string_view header);

// The headers that contain the current string, letter case ignored; all of
// them when it is empty.
std::vector<std::string> FilterHeaders(const std::vector<std::string>& headers, std::string_view current);

// A piece of an entry as the list draws it.
struct TTextRun {
    std::size_t Start = 0;
    std::size_t Length = 0;
    bool Bold = false;
    bool operator==(const TTextRun&) const = default;
};

// The whole entry in pieces: every match of the current string (letter case
// ignored) bold, the rest normal.
std::vector<TTextRun> MatchRuns(std::string_view entry, std::string_view current);

// The first template whose name equals the word, letter case ignored; none
// for an empty word.
const TTemplate* FindTemplate(const TCompletionTemplates& templates, std::string_view word);

// A body as inserted: lines joined by the line break, the caret mark of the last
// line that has one removed and its place kept; the end without a mark.
struct TExpansion {
    std::string Text;
    std::size_t Caret = 0;  // byte offset in Text
};

TExpansion ExpandTemplate(const TTemplate& entry, std::string_view lineBreak = "\n");

}  // namespace velinor
