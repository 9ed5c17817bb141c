/*
 * Cuts a control-file line into tokens, gives each a kind and derives fold levels from the section
 * keys. SectionMatches tokenizes the line and tries the keys at every token start; PCRFoldLine
 * turns the outcome into a level and a header flag, and PCRFoldLines carries the open depth along,
 * so its lines must come in file order. SetupPCRHighlighter and AddKeyWords fill the TPCRSyntax
 * beforehand; with its lists empty, nothing is special, a keyword or a fold.
 */
#include "velinor/tools/pcr_syntax.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "velinor/mainwindow/outside_programs.hpp"

namespace velinor {

namespace {

constexpr std::string_view PCRWordBreaks = "!\"&'*+,./:;<=>?@[\\]^`{|}~";

// Without the cast a byte above 127 could be negative, pass for a control character and be invalid
// input for isdigit and tolower.
unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Other special characters do not end a word: "a-b" stays one token, while "a#b" gives "a", "#"
// and "b".
bool EndsWord(char c) { return IsBlankOrTab(c) || c == '#' || c == '>'; }

std::size_t BlankRunEnd(std::string_view line, std::size_t pos) {
    while (pos < line.size() && Byte(line[pos]) < Byte('!')) ++pos;
    return pos;
}

// A word takes at least its first character, so a line scans to its end
// whatever the special characters are.
std::size_t WordEnd(std::string_view line, std::size_t pos) {
    ++pos;
    while (pos < line.size() && !EndsWord(line[pos])) ++pos;
    return pos;
}

// Each branch returns an end past start, which keeps the loop in TokenizePCRLine moving.
std::size_t TokenEnd(const TPCRSyntax& syntax, std::string_view line, std::size_t start) {
    const char c = line[start];
    if (syntax.IsSpecialChar(c)) return start + 1;
    if (IsBlankOrTab(c)) return BlankRunEnd(line, start + 1);
    return WordEnd(line, start);
}

bool StartsNumber(std::string_view line, std::size_t pos) {
    return pos < line.size() && (line[pos] == '.' || std::isdigit(Byte(line[pos])));
}

TPCRTokenKind KindOf(const TPCRSyntax& syntax, std::string_view line, std::size_t start,
                     std::size_t end) {
    const char c = line[start];
    if (IsBlankOrTab(c)) return TPCRTokenKind::Blank;
    if (syntax.IsSpecialChar(static_cast<char>(std::tolower(Byte(c))))) {
        // The minus sign of a number looks like the number.
        const bool minusOfNumber = c == '-' && StartsNumber(line, start + 1);
        return minusOfNumber ? TPCRTokenKind::Identifier : TPCRTokenKind::Special;
    }
    return syntax.IsKeyWord(line.substr(start, end - start)) ? TPCRTokenKind::KeyWord
                                                             : TPCRTokenKind::Identifier;
}

// Compares with the rest of the line instead of the token, since a key such as "------->" spans
// several one-character tokens. An empty key would match everywhere and is skipped.
bool SectionStartsAt(const TPCRSyntax& syntax, std::string_view line, std::size_t pos) {
    const std::string_view rest = line.substr(pos);
    return std::any_of(syntax.Sections.begin(), syntax.Sections.end(), [&](const std::string& key) {
        return !key.empty() && rest.size() >= key.size() && SameTextIgnoringCase(rest.substr(0, key.size()), key);
    });
}

}  // namespace

bool TPCRSyntax::IsSpecialChar(char c) const {
    return std::find(SpecialChars.begin(), SpecialChars.end(), c) != SpecialChars.end();
}

bool TPCRSyntax::IsKeyWord(std::string_view text) const {
    return !text.empty() && std::find(KeyWords.begin(), KeyWords.end(), text) != KeyWords.end();
}

void TPCRSyntax::AddKeyWords(const TKeyArray& keys) { KeyWords.insert(KeyWords.end(), keys.begin(), keys.end()); }

void TPCRSyntax::ClearKeyWords() { KeyWords.clear(); }

void TPCRSyntax::AddSections(const TKeyArray& keys) { Sections.insert(Sections.end(), keys.begin(), keys.end()); }

void SetupPCRHighlighter(TPCRSyntax& syntax) {
    syntax.SpecialChars = {'!', '-', '>', '<', '=', '#'};
    syntax.Sections = {"------->", "2Theta/TOF/E(Kev)", "Excluded", "Atom", "Zero",
                       std::string(79, '-'), "SYMM", "Symmetry", "Space", "restraints"};
}

std::vector<TPCRToken> TokenizePCRLine(const TPCRSyntax& syntax, std::string_view line) {
    std::vector<TPCRToken> tokens;
    for (std::size_t start = 0; start < line.size();) {
        const std::size_t end = TokenEnd(syntax, line, start);
        tokens.push_back({start, end - start, KindOf(syntax, line, start, end)});
        start = end;
    }
    return tokens;
}

// Matches may overlap: a line of 80 dashes counts 2, because the 79-dash key fits at its first and
// second dash.
int SectionMatches(const TPCRSyntax& syntax, std::string_view line) {
    const auto tokens = TokenizePCRLine(syntax, line);
    return static_cast<int>(std::count_if(tokens.begin(), tokens.end(), [&](const TPCRToken& token) {
        return SectionStartsAt(syntax, line, token.Start);
    }));
}

// Depths 1, 0, 1 give a header at level 0; depths 1, 0, 0 give a plain line at level 1.
TFoldLine FoldLineOf(int startDepth, int lowestDepth, int endDepth) {
    if (endDepth > lowestDepth) return {lowestDepth, true};
    return {startDepth, false};
}

TFoldLine PCRFoldLine(const TPCRSyntax& syntax, std::string_view line, int openBefore) {
    if (SectionMatches(syntax, line) == 0) return FoldLineOf(openBefore, openBefore, openBefore);
    return FoldLineOf(openBefore, 0, 1);
}

std::vector<TFoldLine> PCRFoldLines(const TPCRSyntax& syntax, const std::vector<std::string>& lines) {
    std::vector<TFoldLine> folds;
    int open = 0;
    for (const std::string& line : lines) {
        folds.push_back(PCRFoldLine(syntax, line, open));
        // A header leaves one block open beyond its own level: a plain line, "Atom" and another
        // plain line get levels 0, 0 and 1.
        open = folds.back().Header ? folds.back().Level + 1 : folds.back().Level;
    }
    return folds;
}

// Bytes above 127 are no breaks, so UTF-8 letters stay inside words.
bool IsPCRWordBreak(char c) {
    return Byte(c) <= Byte(' ') || c == '\x7f' || PCRWordBreaks.find(c) != std::string_view::npos;
}

std::string WordCharacters(bool (*isWordBreak)(char)) {
    std::string chars;
    // Code 0 is left out because it would end the text when passed on as a C string.
    for (int code = 1; code < 256; ++code) {
        const char c = static_cast<char>(code);
        if (!isWordBreak(c)) chars += c;
    }
    return chars;
}

}  // namespace velinor
