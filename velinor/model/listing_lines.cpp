/*
 * Finds lines and table rows by index in a text already split into lines, and loads a listing from
 * beside the control file. A search for one line gives -1 for a miss, while a table without rows
 * gives an empty range. ReadBesideControlFile locates the file, loads it, looks for its closing
 * line and then hands the lines to the caller's parse function. A missing or unreadable file
 * leaves messages as well as a false result.
 */
#include "velinor/model/listing_lines.hpp"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "velinor/model/companion_files.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/free_format.hpp"
#include "velinor/model/number_texts.hpp"
#include "velinor/model/text_file.hpp"

namespace velinor {

int FindFirstLine(const TTextLines& lines, const std::vector<std::string>& keys, int start,
                  std::string_view stopKey, bool caseSensitive) {
    TiVector found;
    if (!FindLinesWithKeywords(keys, lines, found, true, true, start, -1, stopKey, caseSensitive))
        return -1;
    return found.front();
}

TiVector FindAllLines(const TTextLines& lines, const std::string& key) {
    TiVector found;
    FindLinesWithKeywords({key}, lines, found, true, false);
    return found;
}

int FindNameLine(const TTextLines& lines, int from, int end, std::string_view name) {
    std::vector<std::string_view> words;
    // A negative from and an end past the text are clipped, and an empty range gives -1.
    for (int i = std::max(from, 0); i < std::min(end, lines.Count()); ++i) {
        SplitBlankWords(lines[i], words);
        if (WordOf(words, 1) == name) return i;
    }
    return -1;
}

int TLabelledRows::Next(const std::string& label) {
    // try_emplace leaves an existing entry alone, so a label starts at first_ once and later calls
    // resume behind its last row. With a label on rows 10 and 14 of [10, 20), three calls give 10,
    // 14 and -1.
    int& from = from_.try_emplace(label, first_).first->second;
    const int row = FindNameLine(lines_, from, end_, label);
    // After a miss the label is parked at end_, so later calls for it scan nothing.
    from = row < 0 ? end_ : row + 1;
    return row;
}

TTableRows TableRows(const TTextLines& lines, int header, int end) {
    end = std::min(end, lines.Count());
    int first = header + 1;
    while (first < end && IsBlankLine(lines[first])) ++first;
    if (first < end && FirstWord(lines[first], Blank) == FirstWord(lines[header], Blank)) return {first, first};
    int last = first;
    while (last < end && !IsBlankLine(lines[last])) ++last;
    return {first, last};
}

// The views point into the line's text and must not outlive it. A tab does not split words here,
// though IsBlankLine counts it as blank.
void SplitBlankWords(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p < end) {
        while (p < end && *p == ' ') ++p;
        const char* const start = p;
        while (p < end && *p != ' ') ++p;
        if (p > start) words.emplace_back(start, static_cast<std::size_t>(p - start));
    }
}

std::string_view WordOf(const std::vector<std::string_view>& words, int n) {
    if (n < 1 || n > static_cast<int>(words.size())) return {};
    return words[static_cast<std::size_t>(n - 1)];
}

bool EndsWithRunFinished(const TTextLines& lines) {
    // A text of nothing but blank lines takes last down to -1 and counts as unfinished.
    int last = lines.Count() - 1;
    while (last >= 0 && IsBlankLine(lines[last])) --last;
    return last >= 0 && LineHoldsKey(lines[last], "=> Run finished at:");
}

std::string IncompleteListingNote(std::string_view name, std::string_view more) {
    return IncompleteFileNote(name, fmt::format("what it lacks is shown as \"not read\"{}{}", more.empty() ? "" : "; ", more));
}

bool ReadBesideControlFile(const TRefinementFiles& files, std::string_view extension,
                           std::string_view loadedLog, TUserMessages& messages,
                           const std::function<bool(const TListingFile&)>& parse) {
    try {
        const TCompanionFile file = FindCompanionFile(files, {std::string(extension)});
        // A file that is there but cannot be read is no absent one: the user is told why, in a
        // box and on the status line, where it stays once the box is closed.
        const auto unreadable = [&](const std::string& text) {
            messages.Warnings.push_back(text);
            AddStatusText(messages, text);
        };
        if (!file.Found) {
            messages.PhasesReportLines.push_back(file.MissingText());
            if (!file.Problem.empty()) unreadable(file.MissingText());
            return false;
        }
        DebugLog("-> File stream creation and file loading");
        TLoadedText loaded = LoadTextFile(file.Path);
        DebugLog(loadedLog);
        if (!loaded.Found) {
            DebugLog(loaded.ErrorText);
            unreadable(loaded.ErrorText);
            return false;
        }
        const bool complete = EndsWithRunFinished(loaded.Lines);
        if (!complete) {
            DebugLog("-> The file has no \"Run finished\" line: it is incomplete");
            // A number cut short, 12.3 of 12.345 say, would still parse and give a wrong value.
            loaded.Lines.DropLastLine();
        }
        // Lines refers to the local `loaded`, so parse must copy whatever it keeps beyond this
        // call.
        return parse({loaded.Lines, file.Path.filename().string(), complete});
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace velinor
