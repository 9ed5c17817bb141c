#pragma once
// What the control-file steps share: strict numbers, checked line access,
// words split at blanks, and the keyword searches on the cached line forms.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velinor/model/control_file.hpp"
#include "velinor/model/strict_numbers.hpp"
#include "velinor/model/keyword_search.hpp"
#include "velinor/model/text_lines.hpp"
#include "velinor/model/values.hpp"
#include "velinor/model/words.hpp"

namespace velinor::pcr {

// Word n (from 1) of a line split at blanks (ReadPCRLines has made every tab
// a blank); empty beyond the last word.
inline std::string Word(std::string_view line, int n) { return ExtractWord(n, line, Blank); }
// A line without what follows its first "!", "#" or "<-": Tarvik's files
// write comments there ("#color cyan", "<-MagPar"), which are no values.
std::string_view BeforeComment(std::string_view line);
// Word n of a values line: numbers are read from the text before its comment,
// also from one glued to the last of them ("16.00!0.5").
inline std::string ValueWord(std::string_view line, int n) { return Word(BeforeComment(line), n); }
// The same split at blanks and before every "-" that signs no exponent, so
// that numbers written together ("0.5-0.3") are two words and "5.0E-01" one.
std::string SignedValueWord(std::string_view line, int n);
int IntWord(const TTextLines& lines, int line, int n);
// A real with the decimals of its text (TReadReal).
TReadReal RealWord(const TTextLines& lines, int line, int n);

// The one place where a word of the control file becomes a real, as Tarvik
// reads it: "0.5", "-1.35e-3", "5.0E-01" and Fortran's double-precision
// "1.2D-01" alike. False when the word holds no real.
bool TryRealWord(std::string_view word, double& value);
// The same with the decimals of the word's text, or -999 for a word that holds no real.
TReadReal RealOfWord(std::string_view word);
// A code of a codes line frees its value, the run refines it, when it is any
// number but 0. A code below 10 names no refined parameter, but a value whose
// uncertainty the run's files do not give is shown as exact only where its
// control file plainly keeps it fixed.
bool FreesValue(std::string_view codeWord);

// The shapes of the lines: comment lines begin with "!"; a line of values or
// codes begins with a number, a line that begins with a label (an atom's, a
// phase name) does not. A number is also what Tarvik writes for one too wide
// for its field: asterisks. signedWords splits before each "-" as well, as
// the atom lines are read. Words are those before the line's comment.
inline bool IsComment(std::string_view line) { return line.starts_with('!'); }
bool IsNumberWord(std::string_view word);
// At least `words` words: as many as a reader takes from the line, so that a
// line cut short does not fit.
bool HoldsWords(std::string_view line, int words, bool signedWords = false);
// At least `words` words, the first of them a number.
bool IsNumbersLine(std::string_view line, int words = 1, bool signedWords = false);
bool IsLabelLine(std::string_view line);
// Every word a number: a values or codes line, never a name.
bool HoldsNumbersOnly(std::string_view line);
// The number of words of a header line that name columns: those after its
// "!" and before any "->" (which points at the pattern or phase).
int NamedColumnCount(std::string_view header);

// The strict integer below the header word equal to key (empty word: error).
int IntBelowColumn(const TTextLines& lines, int columnLine, int valueLine, std::string_view key);

// First line from start on that holds all keys (or any key); -1 when none.
int FindFirst(const TTextLines& lines, const std::vector<std::string>& keys, int start = 0,
              bool allKeys = true);
// Every line from start on that holds all keys.
TiVector FindEvery(const TTextLines& lines, const std::vector<std::string>& keys, int start = 0);

// The phase header lines: every line that holds "Nat ".
inline TiVector PhaseHeaderLines(const TTextLines& lines) { return FindEvery(lines, {"Nat "}); }

// Tarvik writes a codes line below the values line of every block of refined
// values; a file made by hand may leave all of them out, but not some.
bool WritesCodesLines(const TTextLines& lines);

// WritesCodesLines, found out when first asked: only a block without its
// codes line asks, so Tarvik's own files never do.
class TCodesLines {
public:
    explicit TCodesLines(const TTextLines& lines) : lines_(lines) {}
    bool Written() const {
        if (!written_) written_ = WritesCodesLines(lines_);
        return *written_;
    }

private:
    const TTextLines& lines_;
    mutable std::optional<bool> written_;
};

// What the phase steps look up in the block of one phase: the lines from its
// header line up to the next phase's, so that a block lacking a section never
// takes the next phase's.
struct TPhaseBlock {
    const TTextLines& Lines;
    int Phase;   // from 0
    int Header;  // the phase's header line, where its searches start
    int End;     // the next phase's header line, or the end of the file
    TMissingBlocks& Missing;
    TCodesLines CodesLines{Lines};

    // The line `below` lines under the first line of the block from start on
    // holding the keys; -1, with `shown` told as missing, when there is none.
    int ValueLine(const std::vector<std::string>& keys, std::string_view shown, int start, bool allKeys = true,
                  int below = 1) const;
    // The first line of the block holding the keys, as ValueLine.
    int Find(const std::vector<std::string>& keys, std::string_view shown, bool allKeys = true) const {
        return ValueLine(keys, shown, Header, allKeys, 0);
    }
    // Every line of the block holding the keys.
    TiVector Every(const std::vector<std::string>& keys) const;
    // Whether the block of refined values from line `values` on fits its
    // shape: its values line with `words` numbers and, when the file writes
    // them, its codes line; told as damaged below line header when not.
    bool FitsRefinedBlock(int values, int words, int header, std::string_view shown) const;
    // The first line of the block holding the key, -1 when none; for what may be missing.
    int Optional(std::string_view key) const;
};

// The block of phase p of the phase header lines, up to the next one's.
TPhaseBlock BlockOfPhase(const TTextLines& lines, const TiVector& headers, int p, TMissingBlocks& missing);

// A count read from the file that is negative or larger than the file can
// describe (each item needs a line of its own) is refused with EVelinorError.
int CheckedCount(long long count, const TTextLines& lines, std::string_view what);

// The "@" key of a pattern or phase number, such as "@Patt# " followed by 2.
inline std::string NumberedKey(std::string_view key, int number) {
    return std::string(key) + std::to_string(number);
}

// The header line that a search for keys looks for, as the user is told of
// it: "! Lambda1 … Patt# 1" for the keys "Lambda1" and "@Patt# 1".
std::string KeysLine(const std::vector<std::string>& keys);

}  // namespace velinor::pcr
