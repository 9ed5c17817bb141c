#include "velinor/model/keyword_search.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "velinor/model/number_texts.hpp"
#include "velinor/model/text_file.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

namespace {

char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// A key made ready once per search: lower-cased unless the search is case
// sensitive, and for an "@" key without the "@" and its blanks.
struct TSearchKey {
    std::string text;
    bool blankFree = false;  // blanks removed on both sides
    bool blankRuns = false;  // every run of blanks and tabs one blank on both sides
};

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The text with every run of blanks and tabs made one blank.
std::string OneBlankPerRun(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!IsBlankOrTab(text[i]))
            result.push_back(text[i]);
        else if (i == 0 || !IsBlankOrTab(text[i - 1]))
            result.push_back(' ');
    return result;
}

TSearchKey MakeSearchKey(std::string_view key, bool caseSensitive, bool anyBlankRun) {
    TSearchKey result{caseSensitive ? std::string(key) : LowerAZ(key)};
    if (!result.text.empty() && result.text[0] == '@') {
        result.text = RemoveChar(' ', std::string_view(result.text).substr(1));
        result.blankFree = true;
    } else if (anyBlankRun) {
        result.text = OneBlankPerRun(result.text);
        result.blankRuns = true;
    }
    return result;
}

// The line in the form the key is compared with, made in `scratch` when the
// line itself is not that form.
std::string_view ComparedForm(std::string_view line, const TSearchKey& key, bool caseSensitive, std::string& scratch) {
    if (caseSensitive && !key.blankFree && !key.blankRuns) return line;
    scratch.clear();
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (key.blankRuns && IsBlankOrTab(c)) {
            if (i == 0 || !IsBlankOrTab(line[i - 1])) scratch.push_back(' ');
        } else if (!key.blankFree || c != ' ') {
            scratch.push_back(caseSensitive ? c : LowerCase(c));
        }
    }
    return scratch;
}

bool Holds(std::string_view line, const TSearchKey& key, bool caseSensitive, std::string& scratch) {
    return ComparedForm(line, key, caseSensitive, scratch).find(key.text) != std::string_view::npos;
}

bool Matches(std::string_view line, const std::vector<TSearchKey>& keys, bool allKeys, bool caseSensitive,
             std::string& scratch) {
    for (const TSearchKey& key : keys)
        if (Holds(line, key, caseSensitive, scratch) != allKeys) return !allKeys;
    return allKeys;
}

// How rarely a character stands in Tarvik's files, rarest first: a line
// can only hold a key when it holds each character of it (blanks aside), so
// the search looks at the lines with the key's rarest character only.
constexpr std::string_view RarestFirst =
    "#%@!$&?<>=*[]{}^~|\\;\"'`qzjxkvbywgpfmucdlhrsniotae:()/,+_.-9876543210";

int Rarity(char c) {
    const std::size_t at = RarestFirst.find(LowerCase(c));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);  // others are rarer still
}

// The key's rarest character other than a blank; none when it has none, as
// an empty key, which every line holds.
std::optional<char> RarestCharacter(const TSearchKey& key) {
    std::optional<char> rarest;
    for (char c : key.text)
        if (c != ' ' && (!rarest || Rarity(c) < Rarity(*rarest))) rarest = c;
    return rarest;
}

// The lines that may hold one of the keys: those with one of the
// characters given (in either case when the search ignores case). Without
// characters every line is such a line.
class TCandidateLines {
public:
    TCandidateLines(const TTextLines& lines, const std::vector<std::optional<char>>& characters, bool caseSensitive)
        : lines_(lines) {
        for (const std::optional<char>& c : characters) {
            if (!c) {
                everyLine_ = true;
                return;
            }
            cursors_.push_back({*c});
            const char upper = *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 32) : *c;
            if (!caseSensitive && upper != *c) cursors_.push_back({upper});
        }
    }

    // The first candidate at or after line `from`; Count() when there is none.
    int From(int from) {
        if (everyLine_ || from >= lines_.Count()) return from;
        const std::string_view text = lines_.Text();
        const std::size_t start = lines_.Begin(from);
        std::size_t nearest = text.size();
        for (TCursor& cursor : cursors_) {
            if (!cursor.looked || cursor.next < start) {
                cursor.looked = true;
                const void* at = std::memchr(text.data() + start, cursor.c, text.size() - start);
                cursor.next = at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : text.size();
            }
            nearest = std::min(nearest, cursor.next);
        }
        return nearest == text.size() ? lines_.Count() : std::max(from, lines_.LineOfOffset(nearest));
    }

private:
    struct TCursor {
        char c;
        bool looked = false;
        std::size_t next = 0;  // offset of the character at or after the last start, or the text's end
    };
    const TTextLines& lines_;
    std::vector<TCursor> cursors_;
    bool everyLine_ = false;
};

// Every key must be held: the rarest of the keys' rarest characters; any
// key: each key's own. The stop key's line must be seen as well.
std::vector<std::optional<char>> CandidateCharacters(const std::vector<TSearchKey>& keys, bool allKeys,
                                                     const std::optional<TSearchKey>& stop) {
    std::vector<std::optional<char>> characters;
    if (allKeys) {
        std::optional<char> rarest;
        for (const TSearchKey& key : keys)
            if (const auto c = RarestCharacter(key); c && (!rarest || Rarity(*c) < Rarity(*rarest))) rarest = c;
        characters.push_back(rarest);  // no key with a character: every line holds them all
    } else {
        for (const TSearchKey& key : keys) characters.push_back(RarestCharacter(key));
    }
    if (stop) characters.push_back(RarestCharacter(*stop));
    return characters;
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
                           int occurrence, std::string_view stopKey, bool caseSensitive, bool anyBlankRun) {
    found.clear();
    std::vector<TSearchKey> searchKeys;
    searchKeys.reserve(keys.size());
    for (const std::string& key : keys) searchKeys.push_back(MakeSearchKey(key, caseSensitive, anyBlankRun));
    std::optional<TSearchKey> stop;
    if (!stopKey.empty()) stop = MakeSearchKey(stopKey, caseSensitive, anyBlankRun);
    TCandidateLines candidates(lines, CandidateCharacters(searchKeys, allKeys, stop), caseSensitive);
    std::string scratch;
    int count = 0;
    for (int i = candidates.From(std::max(startLine, 0)); i < lines.Count(); i = candidates.From(i + 1)) {
        const std::string_view line = lines[i];
        if (stop && Holds(line, *stop, caseSensitive, scratch)) break;
        if (!Matches(line, searchKeys, allKeys, caseSensitive, scratch)) continue;
        ++count;
        if (occurrence != -1 && count < occurrence) continue;
        found.push_back(i);
        if (firstOnly) break;
    }
    return !found.empty();
}

bool LineHoldsKey(std::string_view line, std::string_view key, bool caseSensitive, bool anyBlankRun) {
    std::string scratch;
    return Holds(line, MakeSearchKey(key, caseSensitive, anyBlankRun), caseSensitive, scratch);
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
