/*
 * Splits control-file lines into named templates and answers what a completion list needs from
 * them: which headers to show, which parts of an entry are bold, which template a word names and
 * what text it inserts. ParseCompletionTemplates comes first; FindTemplate searches its result,
 * and ExpandTemplate takes a template found there. Text is matched after LowerAZ on both sides,
 * and no state is kept between calls.
 */
#include "velinor/tools/completion_templates.hpp"

#include <algorithm>

#include "velinor/model/words.hpp"

namespace velinor {

namespace {

constexpr char BodyMark = '=';
constexpr char CaretMark = '|';

bool IsBodyLine(std::string_view line) { return !line.empty() && line.front() == BodyMark; }

}  // namespace

TCompletionTemplates ParseCompletionTemplates(const std::vector<std::string>& lines) {
    TCompletionTemplates templates;
    for (const std::string& line : lines) {
        if (!IsBodyLine(line)) {
            templates.Headers.push_back(line);
            // Pushed together with the header, so that index i means the same entry in Headers and
            // Templates.
            templates.Templates.push_back({TemplateName(line), {}});
        } else if (!templates.Templates.empty()) {
            templates.Templates.back().Body.push_back(line.substr(1));
        }
    }
    return templates;
}

std::string TemplateName(std::string_view header) {
    // A header without a blank gets an empty name, which FindTemplate cannot return because it
    // turns away empty words.
    const std::size_t blank = header.find(' ');
    return blank == std::string_view::npos ? std::string() : std::string(header.substr(0, blank));
}

std::vector<std::string> FilterHeaders(const std::vector<std::string>& headers, std::string_view current) {
    const std::string wanted = LowerAZ(current);
    std::vector<std::string> shown;
    std::copy_if(headers.begin(), headers.end(), std::back_inserter(shown), [&](const std::string& header) {
        return LowerAZ(header).find(wanted) != std::string::npos;
    });
    return shown;
}

// Positions found in the lowered text are used on entry itself, so LowerAZ must keep the length.
// Matches do not overlap: "abcab" with "ab" gives {0,2,bold}, {2,1,normal}, {3,2,bold}.
std::vector<TTextRun> MatchRuns(std::string_view entry, std::string_view current) {
    std::vector<TTextRun> runs;
    const std::string text = LowerAZ(entry);
    const std::string wanted = LowerAZ(current);
    std::size_t position = 0;
    // An empty string would match at every position without moving on, and the loop would not end.
    while (!wanted.empty()) {
        const std::size_t match = text.find(wanted, position);
        if (match == std::string::npos) break;
        if (match > position) runs.push_back({position, match - position, false});
        runs.push_back({match, wanted.size(), true});
        position = match + wanted.size();
    }
    if (position < entry.size()) runs.push_back({position, entry.size() - position, false});
    return runs;
}

const TTemplate* FindTemplate(const TCompletionTemplates& templates, std::string_view word) {
    if (word.empty()) return nullptr;
    const std::string wanted = LowerAZ(word);
    const auto found = std::find_if(templates.Templates.begin(), templates.Templates.end(),
                                    [&](const TTemplate& entry) { return LowerAZ(entry.Name) == wanted; });
    // The pointer leads into templates.Templates and is valid only while that vector is unchanged.
    return found == templates.Templates.end() ? nullptr : &*found;
}

TExpansion ExpandTemplate(const TTemplate& entry, std::string_view lineBreak) {
    const auto marked = std::find_if(entry.Body.rbegin(), entry.Body.rend(), [](const std::string& line) {
        return line.find(CaretMark) != std::string::npos;
    });
    TExpansion expansion;
    std::optional<std::size_t> caret;
    for (auto line = entry.Body.begin(); line != entry.Body.end(); ++line) {
        if (line != entry.Body.begin()) expansion.Text += lineBreak;
        // base() of a reverse iterator points one past its element, hence the prev; rend() is
        // ruled out first because it has no element.
        if (marked != entry.Body.rend() && line == std::prev(marked.base())) {
            const std::size_t mark = line->find(CaretMark);
            // Text already holds the earlier lines and line breaks: for "a|b" and "c|d" joined by
            // "\n" it is 4 bytes long, the mark is at 1, the caret at 5, and the first line keeps
            // its "|".
            caret = expansion.Text.size() + mark;
            expansion.Text += line->substr(0, mark) + line->substr(mark + 1);
        } else {
            expansion.Text += *line;
        }
    }
    expansion.Caret = caret.value_or(expansion.Text.size());
    return expansion;
}

}  // namespace velinor
