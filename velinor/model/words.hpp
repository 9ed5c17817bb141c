#pragma once
// Text and word routines on byte strings. Positions and word numbers count
// from 1; a word is a maximal run of characters that are not delimiters.
// Nothing here allocates beyond the text it returns, so the readers can call
// ExtractWord and WordCount on every line of a large listing.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velinor {

// A set of byte values: the delimiters of the word routines.
class TCharSet {
public:
    constexpr TCharSet() = default;
    constexpr TCharSet(std::string_view chars) {
        for (char c : chars) Add(c);
    }
    constexpr TCharSet(const char* chars) : TCharSet(std::string_view(chars)) {}

    constexpr void Add(char c) {
        const auto b = static_cast<unsigned char>(c);
        bits_[b / 64] |= std::uint64_t{1} << (b % 64);
    }
    constexpr bool Contains(char c) const {
        const auto b = static_cast<unsigned char>(c);
        return (bits_[b / 64] >> (b % 64)) & 1U;
    }
    constexpr TCharSet With(char c) const {
        TCharSet result = *this;
        result.Add(c);
        return result;
    }

private:
    std::array<std::uint64_t, 4> bits_{};
};

// The delimiter set of words separated by blanks.
inline constexpr TCharSet Blank{" "};

// Whether key occurs in text, as written.
inline bool Contains(std::string_view text, std::string_view key) {
    return text.find(key) != std::string_view::npos;
}

// The character that marks the places to fill in a mask text.
inline constexpr char MaskChar = 'X';

// s with A to Z lower-cased and every other byte as it is, so positions stay.
std::string LowerAZ(std::string_view s);

// Trimming removes characters of code 32 or less (blanks and controls).
std::string TrimBlanks(std::string_view s);
std::string TrimLeftBlanks(std::string_view s);
std::string TrimRightBlanks(std::string_view s);

int WordCount(std::string_view s, const TCharSet& delims);
std::string ExtractWord(int n, std::string_view s, const TCharSet& delims);
// As ExtractWord, but a "-" directly before the word belongs to it;
// minusSeparates adds "-" to the delimiters ("0.123-0.004" gives two words),
// except where it signs an exponent ("5.0E-01" and "1.2D-01" are one word).
std::string ExtractSignedWord(int n, std::string_view s, const TCharSet& delims,
                              bool minusSeparates);
// The number of words that ExtractSignedWord with minusSeparates finds.
int SignedWordCount(std::string_view s, const TCharSet& delims);
std::string FirstWord(std::string_view s, const TCharSet& delims);
std::string LastWord(std::string_view s, const TCharSet& delims);
// Field n of a fixed-width line, trimmed; the last width repeats.
std::string ExtractColumn(int n, std::string_view s, const std::vector<int>& widths);

// First and last position of word n; both 0 when there is no word n.
void WordBounds(int n, std::string_view s, const TCharSet& delims, int& start, int& stop);
int WordStart(int n, std::string_view s, const TCharSet& delims);
int WordEnd(int n, std::string_view s, const TCharSet& delims);
// Returns word n and deletes its characters from s; the delimiters stay.
std::string CutWord(int n, std::string& s, const TCharSet& delims);
// Word n replaced by newWord; without a word n, newWord goes in front of s
// (callers make sure that word n exists).
std::string ReplaceWord(int n, std::string_view newWord, std::string_view s,
                        const TCharSet& delims);
bool IsWordPresent(std::string_view w, std::string_view s, const TCharSet& delims);
int CountSetChars(std::string_view s, const TCharSet& delims);

std::string ReplaceFirst(std::string_view oldText, std::string_view newText, std::string_view s);
std::string RemoveChar(char ch, std::string_view s);
std::string ReplaceChar(std::string_view s, char oldChar, char newChar);

std::string PadRight(std::string_view s, char ch, int n);
std::string PadRight(std::string_view s, int n);
std::string PadLeft(std::string_view s, char ch, int n);
std::string PadLeft(std::string_view s, int n);
std::string CenterText(std::string_view s, char ch, int n);
std::string CenterText(std::string_view s, int n);
std::string CutRight(std::string_view s, int n);
std::string RepeatChar(char ch, int n);
std::string RepeatChar(int n);
std::string RepeatText(std::string_view s, int n);
std::string JoinWithSeparator(std::string_view a, std::string_view sep, std::string_view b);
std::string IfEmpty(std::string_view a, std::string_view b);
std::string ReverseText(std::string_view s);
void SwapTexts(std::string& a, std::string& b);
std::string TrimLeadingZeros(std::string_view s);
std::string CapitalizeWords(std::string_view s);
std::int32_t ByteSum(std::string_view s);
// sub written over s from position pos; s is padded with blanks first when short.
std::string OverwriteAt(int pos, std::string_view sub, std::string_view s);
std::string EntabText(std::string_view s, int n);
std::string DetabText(std::string_view s, int n);
// Splits s into a first line of at most width characters, broken at a blank,
// and the rest without its leading blanks.
void WrapText(std::string_view s, std::string& line, std::string& rest, int width, bool pad);

std::string MaskExtract(std::string_view mask, std::string_view s, char maskChar = MaskChar);
std::string MaskMerge(std::string_view mask, std::string_view s, char maskChar = MaskChar);
// With mask and s of equal length: the part of s under the first run of ch in
// mask at or after pos (0 taken as 1); pos is left at the start of that run.
std::string MaskField(char ch, std::string_view mask, std::string_view s, int& pos);
// The first run of ch in mask from pos on: its position and length; false
// (pos 0, count 0) when there is none.
bool FindCharRun(char ch, std::string_view mask, int& pos, int& count);

}  // namespace velinor
