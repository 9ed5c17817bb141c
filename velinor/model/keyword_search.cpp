#include "velinor/model/keyword_search.hpp"

#include <optional>

#include "velinor/model/number_texts.hpp"
#include "velinor/model/text_file.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

namespace {

// A key made ready once per search, compared with the matching cached form
// of each line.
struct TSearchKey {
    std::string text;
    bool blankFree = false;  // an "@" key: blanks removed on both sides
};

TSearchKey MakeSearchKey(std::string_view key, bool caseSensitive) {
    TSearchKey result{caseSensitive ? std::string(key) : LowerAZ(key)};
    if (!result.text.empty() && result.text[0] == '@') {
        result.text = RemoveChar(' ', std::string_view(result.text).substr(1));
        result.blankFree = true;
    }
    return result;
}

bool Holds(const TTextLines& lines, int i, const TSearchKey& key, bool caseSensitive) {
    std::string_view line;
    if (key.blankFree) line = caseSensitive ? lines.Stripped(i) : lines.LowerStripped(i);
    else line = caseSensitive ? lines[i] : lines.Lower(i);
    return line.find(key.text) != std::string_view::npos;
}

bool Matches(const TTextLines& lines, int i, const std::vector<TSearchKey>& keys, bool allKeys,
             bool caseSensitive) {
    for (const TSearchKey& key : keys)
        if (Holds(lines, i, key, caseSensitive) != allKeys) return !allKeys;
    return allKeys;
}

// The trimmed text after the first occurrence of key; empty when key is absent.
std::optional<std::string> RemainderAfterKey(std::string_view key, std::string_view line) {
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    return TrimBlanks(line.substr(at + key.size()));
}

std::string_view UpToBlank(std::string_view s) { return s.substr(0, s.find(' ')); }

template <typename T, typename Take>
std::vector<T> CollectAfterKey(std::string_view key, const TTextLines& lines, bool firstOnly,
                               std::string_view stopLine, Take take, T missing) {
    std::vector<T> values;
    for (int i = 0; i < lines.Count(); ++i) {
        if (!stopLine.empty() && lines[i] == stopLine) break;
        const auto rest = RemainderAfterKey(key, lines[i]);
        if (!rest) continue;
        values.push_back(take(*rest));
        if (firstOnly) break;
    }
    if (values.empty()) values.push_back(missing);
    return values;
}

int IntOf(const std::string& rest) { return ParseInt(UpToBlank(rest)); }
double RealOf(const std::string& rest) { return ParseReal(UpToBlank(rest)); }

}  // namespace

bool FindLinesWithKeywords(const std::vector<std::string>& keys, const TTextLines& lines,
                           TiVector& found, bool allKeys, bool firstOnly, int startLine,
                           int occurrence, std::string_view stopKey, bool caseSensitive) {
    found.clear();
    std::vector<TSearchKey> searchKeys;
    searchKeys.reserve(keys.size());
    for (const std::string& key : keys) searchKeys.push_back(MakeSearchKey(key, caseSensitive));
    const TSearchKey stop = MakeSearchKey(stopKey, caseSensitive);
    int count = 0;
    for (int i = std::max(startLine, 0); i < lines.Count(); ++i) {
        if (!stopKey.empty() && Holds(lines, i, stop, caseSensitive)) break;
        if (!Matches(lines, i, searchKeys, allKeys, caseSensitive)) continue;
        ++count;
        if (occurrence != -1 && count < occurrence) continue;
        found.push_back(i);
        if (firstOnly) break;
    }
    return !found.empty();
}

int FindKeywordColumn(std::string_view key, std::string_view line, bool exact) {
    const std::size_t bang = line.find('!');
    if (bang != std::string_view::npos) line.remove_prefix(bang + 1);
    const std::string wanted = LowerAZ(TrimBlanks(key));
    const std::string words = LowerAZ(line);
    int number = 0;
    for (std::size_t i = words.find_first_not_of(' '); i != std::string::npos;
         i = words.find_first_not_of(' ', i)) {
        const std::size_t end = std::min(words.find(' ', i), words.size());
        const std::string_view word = std::string_view(words).substr(i, end - i);
        ++number;
        if (exact ? word == wanted : word.find(wanted) != std::string_view::npos) return number;
        i = end;
    }
    return -1;
}

std::vector<int> IntsAfterKey(std::string_view key, const TTextLines& lines, bool firstOnly,
                              std::string_view stopLine) {
    return CollectAfterKey(key, lines, firstOnly, stopLine, IntOf, MissingInt);
}

std::vector<int> IntAfterKey(std::string_view key, std::string_view text) {
    const auto rest = RemainderAfterKey(key, text);
    return {rest ? IntOf(*rest) : MissingInt};
}

std::vector<double> RealsAfterKey(std::string_view key, const TTextLines& lines) {
    return CollectAfterKey(key, lines, false, {}, RealOf, MissingReal);
}

std::vector<double> RealAfterKey(std::string_view key, std::string_view text) {
    const auto rest = RemainderAfterKey(key, text);
    return {rest ? RealOf(*rest) : MissingReal};
}

std::vector<std::string> TextsAfterKey(std::string_view key, const TTextLines& lines,
                                       bool firstOnly, std::string_view stopLine) {
    return CollectAfterKey(key, lines, firstOnly, stopLine,
                           [](const std::string& rest) { return rest; }, std::string("-"));
}

TChartPoints LoadChartPoints(const std::filesystem::path& fileName) {
    constexpr int HeaderLines = 6;
    TChartPoints result;
    const TLoadedText loaded = LoadTextFile(fileName);
    if (!loaded.Found) return result;
    const TTextLines& lines = loaded.Lines;
    result.Points.reserve(static_cast<std::size_t>(std::max(lines.Count() - HeaderLines, 0)));
    for (int i = HeaderLines; i < lines.Count(); ++i) {
        if (WordCount(lines[i], " \t") == 0) continue;  // a blank line carries no point
        const auto x = TryParseReal(ExtractWord(1, lines[i], " \t"));
        const auto y = TryParseReal(ExtractWord(2, lines[i], " \t"));
        if (!x || !y) return result;
        result.Points.emplace_back(*x, *y);
    }
    result.Success = true;
    return result;
}

}  // namespace velinor
