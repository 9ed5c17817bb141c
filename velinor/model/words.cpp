/*
 * Splits, trims, pads, wraps and masks byte strings. Most word functions rest on one forward scan
 * that takes a delimiter test and either finds word n or, asked for word 0, counts the words;
 * FindWord turns its result into yes or no for the functions that extract, locate or cut a word.
 * LastWord and IsWordPresent walk the text themselves. Internal bounds are half-open and count
 * from 0; they become positions from 1 where a function hands them out. No state is kept between
 * calls, and asking for a missing word, column or mask run gives an empty text or zeros, not an
 * error.
 */
#include "velinor/model/words.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

namespace velinor {

namespace {

// The cast matters where char is signed: bytes from 128 up, as in UTF-8 text, would be negative
// there, pass as 32 or less and be trimmed away.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

// Scans the words of s up to word n; returns how many words were seen and,
// when word n exists, its bounds as [start, end) counted from 0. A character
// at position i is a delimiter when isDelimiter(i) says so.
template <typename IsDelimiter>
int ScanWordsWith(std::string_view s, const IsDelimiter& isDelimiter, int n, std::size_t& start, std::size_t& end) {
    // In " ab  cd" word 1 is [1, 3) and word 2 is [5, 7). k is at least 1 when it is compared with
    // n, so n = 0 matches no word and the scan runs to the end, which gives the word count. start
    // and end are written only when word n is found.
    int k = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isDelimiter(i)) ++i;
        // Delimiters at the end of the text must not count as one more, empty word.
        if (i >= s.size()) break;
        ++k;
        const std::size_t first = i;
        while (i < s.size() && !isDelimiter(i)) ++i;
        if (k == n) {
            start = first;
            end = i;
            return k;
        }
    }
    return k;
}

int ScanWords(std::string_view s, const TCharSet& delims, int n, std::size_t& start, std::size_t& end) {
    return ScanWordsWith(s, [&](std::size_t i) { return delims.Contains(s[i]); }, n, start, end);
}

// Whether the "-" at position i signs the exponent of the number before it
// ("5.0E-01", Fortran's "1.2D-01"): it follows an exponent letter that
// follows a digit or the point.
bool IsExponentSign(std::string_view s, std::size_t i) {
    // Both an exponent letter and the character before it are needed, so a "-" at index 0 or 1
    // can't be an exponent sign. In "5.0E-01" the "-" at index 4 follows "E" and "0" and is one;
    // in "Fe-O" the "e" follows "F", so that "-" separates.
    if (i < 2) return false;
    const char letter = s[i - 1], before = s[i - 2];
    const bool exponent = letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd';
    return exponent && (std::isdigit(static_cast<unsigned char>(before)) || before == '.');
}

// The words of s split at delims and before every "-" that signs no exponent.
int ScanSignedWords(std::string_view s, const TCharSet& delims, int n, std::size_t& start, std::size_t& end) {
    // A "-" is decided by its context alone, whatever delims holds: it splits even when delims
    // lacks it, and an exponent sign stays in its word even when delims contains "-".
    const auto isDelimiter = [&](std::size_t i) {
        return s[i] == '-' ? !IsExponentSign(s, i) : delims.Contains(s[i]);
    };
    return ScanWordsWith(s, isDelimiter, n, start, end);
}

// Bounds of word n as [start, end) counted from 0; false when there is none.
bool FindWord(int n, std::string_view s, const TCharSet& delims, std::size_t& start,
              std::size_t& end) {
    // The test of n comes first because a scan for word 0 of a text without words returns 0, which
    // would equal n and report a word whose bounds were never set.
    return n >= 1 && ScanWords(s, delims, n, start, end) == n;
}

// A text already n bytes long or longer comes back whole; padding never cuts. The early return
// also keeps n - len positive for the cast below.
std::string Pad(std::string_view s, char ch, int n, bool left) {
    const auto len = static_cast<int>(s.size());
    if (len >= n) return std::string(s);
    const std::string fill(static_cast<std::size_t>(n - len), ch);
    return left ? fill + std::string(s) : std::string(s) + fill;
}

}  // namespace

std::string TrimLeftBlanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlankOrControl(s[i])) ++i;
    return std::string(s.substr(i));
}

std::string TrimRightBlanks(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && IsBlankOrControl(s[n - 1])) --n;
    return std::string(s.substr(0, n));
}

std::string LowerAZ(std::string_view s) {
    std::string result(s);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return result;
}

// The second loop stops at first, so a text of blanks alone ends with both bounds equal and gives
// an empty result.
std::string TrimBlanks(std::string_view s) {
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && IsBlankOrControl(s[first])) ++first;
    while (last > first && IsBlankOrControl(s[last - 1])) --last;
    return std::string(s.substr(first, last - first));
}

int WordCount(std::string_view s, const TCharSet& delims) {
    std::size_t start = 0;
    std::size_t end = 0;
    return ScanWords(s, delims, 0, start, end);
}

std::string ExtractWord(int n, std::string_view s, const TCharSet& delims) {
    std::size_t start = 0;
    std::size_t end = 0;
    if (!FindWord(n, s, delims, start, end)) return {};
    return std::string(s.substr(start, end - start));
}

std::string ExtractSignedWord(int n, std::string_view s, const TCharSet& delims,
                              bool minusSeparates) {
    std::size_t start = 0;
    std::size_t end = 0;
    const bool found = minusSeparates ? n >= 1 && ScanSignedWords(s, delims, n, start, end) == n
                                      : FindWord(n, s, delims, start, end);
    if (!found) return {};
    // The scan leaves a separating "-" outside the word, so it is taken back here as the sign: in
    // "0.123-0.004" word 2 is found at [6, 11) and returned from index 5 as "-0.004".
    if (start > 0 && s[start - 1] == '-') --start;
    return std::string(s.substr(start, end - start));
}

int SignedWordCount(std::string_view s, const TCharSet& delims) {
    std::size_t start = 0;
    std::size_t end = 0;
    return ScanSignedWords(s, delims, 0, start, end);
}

std::string FirstWord(std::string_view s, const TCharSet& delims) {
    return ExtractWord(1, s, delims);
}

// Scans from the right, so the cost depends on the tail and not on the number of words. With
// delimiters only, end and start both reach 0 and the result is empty.
std::string LastWord(std::string_view s, const TCharSet& delims) {
    std::size_t end = s.size();
    while (end > 0 && delims.Contains(s[end - 1])) --end;
    std::size_t start = end;
    while (start > 0 && !delims.Contains(s[start - 1])) --start;
    return std::string(s.substr(start, end - start));
}

std::string ExtractColumn(int n, std::string_view s, const std::vector<int>& widths) {
    if (widths.empty() || n < 1) return {};
    // Negative widths count as 0, so the start of a column can't move backwards.
    auto width = [&](int column) {  // column from 0; the last width repeats
        const auto i = std::min(static_cast<std::size_t>(column), widths.size() - 1);
        return static_cast<std::size_t>(std::max(widths[i], 0));
    };
    std::size_t start = 0;
    // With widths {5, 8}, column 4 starts at 5 + 8 + 8 = 21 and is 8 wide. The loop ends early
    // once start has passed the text, however large n is.
    for (int column = 0; column < n - 1 && start < s.size(); ++column) start += width(column);
    if (start >= s.size()) return {};
    return TrimBlanks(s.substr(start, width(n - 1)));
}

void WordBounds(int n, std::string_view s, const TCharSet& delims, int& start, int& stop) {
    std::size_t first = 0;
    std::size_t end = 0;
    if (!FindWord(n, s, delims, first, end)) {
        start = 0;
        stop = 0;
        return;
    }
    // Only the start moves by one: the exclusive end counted from 0 equals the inclusive last
    // position counted from 1. Word 2 of "ab cd" is [3, 5), reported as 4 and 5.
    start = static_cast<int>(first) + 1;
    stop = static_cast<int>(end);
}

int WordStart(int n, std::string_view s, const TCharSet& delims) {
    int start = 0;
    int stop = 0;
    WordBounds(n, s, delims, start, stop);
    return start;
}

int WordEnd(int n, std::string_view s, const TCharSet& delims) {
    int start = 0;
    int stop = 0;
    WordBounds(n, s, delims, start, stop);
    return stop;
}

std::string CutWord(int n, std::string& s, const TCharSet& delims) {
    std::size_t start = 0;
    std::size_t end = 0;
    if (!FindWord(n, s, delims, start, end)) return {};
    std::string word = s.substr(start, end - start);
    s.erase(start, end - start);
    return word;
}

std::string ReplaceWord(int n, std::string_view newWord, std::string_view s,
                        const TCharSet& delims) {
    std::string result(s);
    // The position must be read before the cut, because afterwards word n is gone and the same
    // number would name the following word or none.
    const int p = WordStart(n, result, delims);
    CutWord(n, result, delims);
    result.insert(p > 0 ? static_cast<std::size_t>(p - 1) : 0, newWord);
    return result;
}

bool IsWordPresent(std::string_view w, std::string_view s, const TCharSet& delims) {
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && delims.Contains(s[i])) ++i;
        const std::size_t first = i;
        while (i < s.size() && !delims.Contains(s[i])) ++i;
        // Whole words are compared, byte for byte: "cell" is not present in "unit cells". An empty
        // w is never found, since a word here has at least one character.
        if (i > first && s.substr(first, i - first) == w) return true;
    }
    return false;
}

int CountSetChars(std::string_view s, const TCharSet& delims) {
    return static_cast<int>(
        std::count_if(s.begin(), s.end(), [&](char c) { return delims.Contains(c); }));
}

std::string ReplaceFirst(std::string_view oldText, std::string_view newText, std::string_view s) {
    std::string result(s);
    // find would report an empty oldText at position 0 and newText would be put in front, so an
    // empty oldText counts as not found.
    const std::size_t at = oldText.empty() ? std::string_view::npos : s.find(oldText);
    if (at != std::string_view::npos) result.replace(at, oldText.size(), newText);
    return result;
}

std::string RemoveChar(char ch, std::string_view s) {
    std::string result;
    result.reserve(s.size());
    for (char c : s)
        if (c != ch) result.push_back(c);
    return result;
}

std::string ReplaceChar(std::string_view s, char oldChar, char newChar) {
    std::string result(s);
    std::replace(result.begin(), result.end(), oldChar, newChar);
    return result;
}

std::string PadRight(std::string_view s, char ch, int n) { return Pad(s, ch, n, false); }
std::string PadRight(std::string_view s, int n) { return Pad(s, ' ', n, false); }
std::string PadLeft(std::string_view s, char ch, int n) { return Pad(s, ch, n, true); }
std::string PadLeft(std::string_view s, int n) { return Pad(s, ' ', n, true); }

std::string CenterText(std::string_view s, char ch, int n) {
    const auto len = static_cast<int>(s.size());
    if (len >= n) return std::string(s);
    std::string result = RepeatChar(ch, n);
    // An odd number of fill characters leaves the extra one on the right: "abc" centered in 6 gets
    // one before and two after.
    result.replace(static_cast<std::size_t>((n - len) / 2), s.size(), s);
    return result;
}

std::string CenterText(std::string_view s, int n) { return CenterText(s, ' ', n); }

// Removes the last n bytes; n of 0 or less removes nothing, and n at or above the length leaves an
// empty text.
std::string CutRight(std::string_view s, int n) {
    if (n <= 0) return std::string(s);
    if (static_cast<std::size_t>(n) >= s.size()) return {};
    return std::string(s.substr(0, s.size() - static_cast<std::size_t>(n)));
}

std::string RepeatChar(char ch, int n) {
    return n > 0 ? std::string(static_cast<std::size_t>(n), ch) : std::string();
}

std::string RepeatChar(int n) { return RepeatChar(' ', n); }

std::string RepeatText(std::string_view s, int n) {
    std::string result;
    // Must come before the reserve, where a negative n would turn into a huge size.
    if (n <= 0) return result;
    result.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) result.append(s);
    return result;
}

std::string JoinWithSeparator(std::string_view a, std::string_view sep, std::string_view b) {
    // The separator appears only between two non-empty parts, so a list can be built up from an
    // empty text without a leading separator.
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string result(a);
    result.append(sep).append(b);
    return result;
}

std::string IfEmpty(std::string_view a, std::string_view b) {
    return std::string(a.empty() ? b : a);
}

std::string ReverseText(std::string_view s) { return std::string(s.rbegin(), s.rend()); }

void SwapTexts(std::string& a, std::string& b) { std::swap(a, b); }

std::string TrimLeadingZeros(std::string_view s) {
    const std::string trimmed = TrimLeftBlanks(s);
    const std::size_t first = trimmed.find_first_not_of('0');
    // A text of zeros alone keeps one, so "000" gives "0", while a blank text gives an empty one.
    // Leading blanks are dropped in either case.
    if (first == std::string::npos) return trimmed.empty() ? std::string() : std::string("0");
    return trimmed.substr(first);
}

std::string CapitalizeWords(std::string_view s) {
    std::string result(s);
    for (std::size_t i = 0; i < result.size(); ++i) {
        char& c = result[i];
        // Only a blank starts a new word: "SPACE group" becomes "Space Group", but "a-b" becomes
        // "A-b". Letters outside A to Z and a to z keep their bytes.
        const bool wordStart = i == 0 || result[i - 1] == ' ';
        if (wordStart && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        else if (!wordStart && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return result;
}

std::int32_t ByteSum(std::string_view s) {
    std::uint32_t sum = 0;
    // The cast makes bytes from 128 up add 128 to 255 instead of a negative number. The unsigned
    // sum wraps on overflow, and the order of the bytes has no influence.
    for (char c : s) sum += static_cast<unsigned char>(c);
    return static_cast<std::int32_t>(sum);
}

std::string OverwriteAt(int pos, std::string_view sub, std::string_view s) {
    const std::size_t at = pos > 1 ? static_cast<std::size_t>(pos - 1) : 0;
    std::string result(s);
    // Writing "xy" at position 5 of "abc" first extends the text to 6 characters, then fills the
    // last two: "abc xy". Text behind the overwritten part stays.
    if (result.size() < at + sub.size()) result.resize(at + sub.size(), ' ');
    result.replace(at, sub.size(), sub);
    return result;
}

std::string EntabText(std::string_view s, int n) {
    if (n <= 0) return std::string(s);
    const std::string run(static_cast<std::size_t>(n), ' ');
    std::string result;
    result.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        // Runs are counted from where they begin, not from tab stops: with n = 4, six blanks
        // become one tab and two blanks. At the end of s fewer than n characters remain to
        // compare, so a short run is copied as it is.
        if (s.compare(i, run.size(), run) == 0) {
            result.push_back('\t');
            i += run.size();
        } else {
            result.push_back(s[i++]);
        }
    }
    return result;
}

std::string DetabText(std::string_view s, int n) {
    // Each tab becomes n blanks wherever it stands, without aligning to columns; with n of 0 or
    // less tabs are simply removed.
    const std::string blanks = RepeatChar(n);
    std::string result;
    result.reserve(s.size());
    for (char c : s) {
        if (c == '\t') result.append(blanks);
        else result.push_back(c);
    }
    return result;
}

namespace {

// Length of the first line of s when wrapped at width (width < length of s).
std::size_t WrapEnd(std::string_view s, std::size_t width) {
    // Requires a width of at least 1. For "alpha beta gamma" and width 8 the search from index 7
    // finds the blank at 10; that line is too long, so the break moves back before "beta" and the
    // result is 5. With width 10 the same blank gives a line that just fits.
    std::size_t blank = width - 1;  // from 0
    while (blank < s.size() && s[blank] != ' ') ++blank;
    std::size_t end = blank;  // the line is [0, end)
    while (end > 0 && s[end - 1] == ' ') --end;
    if (end <= width) return end;
    std::size_t back = end;
    while (back > 0 && s[back - 1] != ' ') --back;
    // No blank precedes the overlong word, so it is cut at width; otherwise the line could not be
    // broken within the limit.
    if (back == 0) return width;
    end = back - 1;
    while (end > 0 && s[end - 1] == ' ') --end;
    return end;
}

}  // namespace

void WrapText(std::string_view s, std::string& line, std::string& rest, int width, bool pad) {
    // A width below 1 would give an empty line and the whole text as the rest.
    const auto w = static_cast<std::size_t>(std::max(width, 1));
    const std::size_t end = s.size() <= w ? s.size() : WrapEnd(s, w);
    // line is assigned before s is read again, so s must not view line. It may view rest, whose
    // new text is built in full before the old one is replaced. For a non-empty s the rest is
    // shorter than s, so wrapping rest repeatedly comes to an end.
    line = std::string(s.substr(0, end));
    std::size_t next = end;
    while (next < s.size() && s[next] == ' ') ++next;
    rest = std::string(s.substr(next));
    if (pad && line.size() < w) line.resize(w, ' ');
}

std::string MaskExtract(std::string_view mask, std::string_view s, char maskChar) {
    // With mask "XX-XX", "12-34" gives "1234". Marked places beyond the end of s give blanks, so
    // the result has one character for each mark unless this shortcut returns s unchanged.
    if (mask.empty() || s.empty()) return std::string(s);
    std::string result;
    for (std::size_t i = 0; i < mask.size(); ++i)
        if (mask[i] == maskChar) result.push_back(i < s.size() ? s[i] : ' ');
    return result;
}

std::string MaskMerge(std::string_view mask, std::string_view s, char maskChar) {
    if (mask.empty()) return std::string(s);
    if (s.empty()) return ReplaceChar(mask, maskChar, ' ');
    std::string result;
    result.reserve(mask.size());
    std::size_t next = 0;
    for (char m : mask) {
        if (m != maskChar) {
            result.push_back(m);
            continue;
        }
        result.push_back(s[next++]);
        // Output stops with the last character of s: mask "XX-XX" and "123" give "12-3", and
        // literals after the last filled place are left out. The stop also keeps next within s for
        // the read above.
        if (next == s.size()) break;
    }
    return result;
}

bool FindCharRun(char ch, std::string_view mask, int& pos, int& count) {
    // Starting inside a run finds only the remainder of it, since the search does not look to the
    // left. In "--XXX" a search for "X" from position 1 sets pos to 3 and count to 3.
    const std::size_t from = pos > 1 ? static_cast<std::size_t>(pos - 1) : 0;
    const std::size_t first = from < mask.size() ? mask.find(ch, from) : std::string_view::npos;
    if (first == std::string_view::npos) {
        pos = 0;
        count = 0;
        return false;
    }
    std::size_t end = mask.find_first_not_of(ch, first);
    if (end == std::string_view::npos) end = mask.size();
    pos = static_cast<int>(first) + 1;
    count = static_cast<int>(end - first);
    return true;
}

std::string MaskField(char ch, std::string_view mask, std::string_view s, int& pos) {
    if (mask.size() != s.size()) return {};
    // The search works on a copy because it sets its position to 0 on failure; the caller's pos
    // changes only on success. To reach the next run the caller must move pos past this one, or
    // the same run is found again.
    int at = pos;
    int count = 0;
    if (!FindCharRun(ch, mask, at, count)) return {};
    pos = at;
    return std::string(s.substr(static_cast<std::size_t>(at - 1), static_cast<std::size_t>(count)));
}

}  // namespace velinor
