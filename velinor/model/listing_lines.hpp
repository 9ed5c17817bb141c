#pragma once
// Line access and searches shared by the summary and output-listing readers.
// Both stop a section when a line index runs past the text or a strictly read
// number is no number; the errors below carry that to the section's handler.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "velinor/model/strict_numbers.hpp"
#include "velinor/model/keyword_search.hpp"
#include "velinor/model/read_context.hpp"
#include "velinor/model/text_lines.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

// The first line from start on that holds every key; -1 when none.
int FindFirstLine(const TTextLines& lines, const std::vector<std::string>& keys, int start = 0,
                  std::string_view stopKey = {}, bool caseSensitive = false);
// Every line that holds the key.
TiVector FindAllLines(const TTextLines& lines, const std::string& key);

// The first line of [from, end) whose first word is name; -1 when none.
int FindNameLine(const TTextLines& lines, int from, int end, std::string_view name);

// The rows [First, End) of a table whose header is line `header`: from the
// first line after it that is not blank to the next blank line, within the
// lines before `end`. A table whose rows are deleted has none: the header of
// the next table ("Atom  B11 ...") begins no row of it.
struct TTableRows {
    int First = 0, End = 0;
};
TTableRows TableRows(const TTextLines& lines, int header, int end);

// The rows [first, end) of a table that begin with atom labels: a row
// belongs to the atom with its label, the n-th atom with a label takes the
// n-th row with it.
class TLabelledRows {
public:
    TLabelledRows(const TTextLines& lines, int first, int end) : lines_(lines), first_(first), end_(end) {}
    // The row of the next atom with label; -1 when the table holds no more rows with it.
    int Next(const std::string& label);

private:
    const TTextLines& lines_;
    int first_, end_;
    std::map<std::string, int> from_;  // where each label's next row is looked for
};

// Splits a line at blanks into views of its words, reusing `words`.
void SplitBlankWords(std::string_view line, std::vector<std::string_view>& words);
// Word n (from 1) of the split line; empty when there is none.
std::string_view WordOf(const std::vector<std::string_view>& words, int n);

// Tarvik ends every complete summary and output listing with its
// " => Run finished at:" line: whether the last line that is not blank holds it.
bool EndsWithRunFinished(const TTextLines& lines);

// A summary or output listing as loaded. One without its closing line is
// incomplete, a run in progress or one that died, and its last line, which
// may be cut, is left out.
struct TListingFile {
    const TTextLines& Lines;
    std::string Name;  // without folder
    bool Complete;
};

// The note on an incomplete summary or listing: what it lacks is not read,
// and `more` when not empty.
std::string IncompleteListingNote(std::string_view name, std::string_view more);

// Loads the file with `extension` beside the control file (FindCompanionFile)
// and parses it; a missing file adds "File <name><extension> doesn't exist!"
// to the phases report, with the files that match it but for letter case. A
// file that is there but cannot be read gives a warning saying why. Never
// throws; false when the file is missing or unreadable or parse fails.
bool ReadBesideControlFile(const TRefinementFiles& files, std::string_view extension,
                           std::string_view loadedLog, TUserMessages& messages,
                           const std::function<bool(const TListingFile&)>& parse);

}  // namespace velinor
