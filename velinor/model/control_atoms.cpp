// The atoms of every phase. Only values are read here; their uncertainties
// come later from the summary and the output listing.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "velinor/model/control_file.hpp"
#include "velinor/model/control_steps.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/number_texts.hpp"
#include "velinor/model/refinement.hpp"

namespace velinor {

using namespace pcr;

namespace {

// Word positions of the named columns of the atom header line, and the
// number of columns it names: its words before the first that begins with
// "/" ("/Codes", "/Line below:Codes").
struct TAtomColumns {
    int N_t, Typ, Vek, X, Y, Z, Occ, Biso;
    int Count;
};

int AtomColumnCount(std::string_view header) {
    header.remove_prefix(std::min(header.find('!') + 1, header.size()));
    int count = 0;
    for (std::string word = Word(header, 1); !word.empty() && !word.starts_with('/'); word = Word(header, count + 1))
        ++count;
    return count;
}

TAtomColumns AtomColumns(std::string_view header) {
    const auto exact = [header](std::string_view key) { return FindKeywordColumn(key, header, true); };
    return {FindKeywordColumn("N_t", header, false), exact("Typ"), exact("Vek"), exact("X"),
            exact("Y"), exact("Z"), exact("Occ"), exact("Biso"), AtomColumnCount(header)};
}

const TCharSet SignedDelimiters = Blank.With('-');

// The signed words of a line before its comment: split at blanks and before
// every "-", so that numbers written together stay apart.
int SignedWordCount(std::string_view line) { return WordCount(BeforeComment(line), SignedDelimiters); }

// An atom line before its comment, split as signed words; a charged type
// such as O-2 moves the columns by one.
class TAtomLine {
public:
    explicit TAtomLine(std::string_view line)
        : line_(BeforeComment(line)), shift_(Holds(Word(line_, 2), '-') ? 1 : 0) {}

    std::string Signed(int n) const { return ExtractSignedWord(n, line_, Blank, true); }
    // The signed word that holds a named column.
    int WordOf(int column) const { return column + shift_; }
    std::string Column(int column) const { return Signed(WordOf(column)); }
    double RealColumn(int column) const { return ParseReal(Column(column)); }
    std::string Name() const { return Word(line_, 1); }
    std::string Type() const { return Word(line_, 2); }
    // Its words as the header's columns count them: a charged type is one.
    int Columns() const { return WordCount(line_, SignedDelimiters) - shift_; }

private:
    static bool Holds(const std::string& word, char c) { return word.find(c) != std::string::npos; }
    std::string_view line_;
    int shift_;
};

using TSignedWords = std::initializer_list<std::pair<TAtomParam, int>>;

void SetSignedWords(TAtom& atom, std::string_view line, TSignedWords words) {
    const std::string_view values = BeforeComment(line);
    for (const auto& [param, word] : words)
        atom.Params[param].Value = ParseReal(ExtractSignedWord(word, values, Blank, true));
}

// The words of line i of the file; they are not read when the file ends
// before it, which the check of the block's shape then tells.
void SetSignedWordsOfLine(TAtom& atom, const TTextLines& lines, int i, TSignedWords words) {
    for (const auto& [param, word] : words) atom.Params[param].Value = MissingReal;
    if (i < lines.Count()) SetSignedWords(atom, lines[i], words);
}

void SetPlace(TAtom& atom, const TAtomLine& line, const TAtomColumns& c) {
    const std::pair<TAtomParam, int> columns[] = {
        {apX, c.X}, {apY, c.Y}, {apZ, c.Z}, {apBiso, c.Biso}, {apOcc, c.Occ}};
    for (const auto& [param, column] : columns) atom.Params[param].Value = line.RealColumn(column);
}

void SetMagneticType(TAtom& atom, const TAtomLine& line, const TAtomColumns& c) {
    atom.mType = line.Column(c.Typ);
    atom.MVec = ParseInt(line.Column(c.Vek));
}

// What an atom line holds before its comment: a label, a type, and columns
// (as TAtomLine counts them), exactly or at least as many, numbers from the
// third up to the last one read.
struct TAtomLineShape {
    int Columns;
    bool Exactly;
    int LastRead;
};

// A line of numbers below the atom line: its signed words before the
// comment, exactly or at least as many.
struct TLineShape {
    int Words;
    bool Exactly = false;
};

// The shape of each line of an atom's block: the atom line, then a codes
// line, and a line of moments or betas with its codes line each.
struct TBlockShape {
    TAtomLineShape Atom;
    std::vector<TLineShape> Below;
    int Lines() const { return 1 + static_cast<int>(Below.size()); }
};

// Codes lines are lines of numbers, however many: no value is read from them.
constexpr TLineShape CodesLine{1};
constexpr TLineShape MomentLine{7, true}, BetaLine{6, true};

int LastNuclearColumn(const TAtomColumns& c) { return std::max({c.N_t, c.X, c.Y, c.Z, c.Biso, c.Occ}); }

// The atom line of a phase with nuclear scattering holds the header's columns;
// one of a purely magnetic phase, whose layout no header tells, at least those read.
TAtomLineShape AtomLineShape(const TAtomColumns& c, bool pureMagnetic) {
    if (pureMagnetic) {
        const int read = std::max({12, c.Typ, c.Vek});
        return {read, false, read};
    }
    return {c.Count, true, LastNuclearColumn(c)};
}

// An atom of a phase with nuclear scattering; answers the shape of its block,
// none when its N_t, which sets that shape, is not a number.
std::optional<TBlockShape> ReadAtom(TAtom& atom, const TTextLines& lines, int a, const TAtomColumns& c) {
    DebugLog(fmt::format("Start to read atom on line: {}", a));
    const std::string_view text = LineAt(lines, a);
    const TAtomLine line(text);
    atom.Name = line.Name();
    atom.N_t = ParseInt(line.Column(c.N_t));
    DebugLog(fmt::format("parametr N_t = {} at position: {} at line {} - {}", atom.N_t, c.N_t, a, text));
    if (atom.N_t == MissingInt) return std::nullopt;
    atom.Magnetic = atom.N_t == 1 || atom.N_t == 3;
    DebugLog(fmt::format("atom {} is {}magnetic", atom.Name, atom.Magnetic ? "" : "NOT "));
    SetPlace(atom, line, c);
    atom.Isotropic = atom.N_t != 2 && atom.N_t != 3;
    TBlockShape shape{AtomLineShape(c, false), {CodesLine}};
    // Moments come before betas, each line with its codes line.
    for (const auto& [has, values] : {std::pair{atom.Magnetic, MomentLine}, std::pair{!atom.Isotropic, BetaLine}})
        if (has) {
            shape.Below.push_back(values);
            shape.Below.push_back(CodesLine);
        }
    if (atom.Magnetic) {
        SetMagneticType(atom, line, c);
        shape.Atom.LastRead = std::max({shape.Atom.LastRead, c.Typ, c.Vek});
    }
    if (atom.Magnetic)
        SetSignedWordsOfLine(atom, lines, a + 2,
                             {{apR1, 1}, {apR2, 2}, {apR3, 3}, {apI1, 4}, {apI2, 5}, {apI3, 6}, {apMagPh, 7}});
    if (!atom.Isotropic)
        SetSignedWordsOfLine(atom, lines, a + (atom.Magnetic ? 4 : 2),
                             {{apB11, 1}, {apB22, 2}, {apB33, 3}, {apB12, 4}, {apB13, 5}, {apB23, 6}});
    return shape;
}

// An atom of a purely magnetic phase: fixed positions, always four lines.
TBlockShape ReadMagneticAtom(TAtom& atom, const TTextLines& lines, int a, const TAtomColumns& c, int jbt) {
    const std::string_view text = LineAt(lines, a);
    const TAtomLine line(text);
    atom.Isotropic = true;
    atom.Magnetic = true;
    atom.Name = line.Name();
    SetMagneticType(atom, line, c);
    SetSignedWords(atom, text,
                   {{apX, 5}, {apY, 6}, {apZ, 7}, {apBiso, 8}, {apOcc, 9}, {apR1, 10}, {apR2, 11}, {apR3, 12}});
    const bool imaginary = jbt != 5;
    if (imaginary) SetSignedWordsOfLine(atom, lines, a + 2, {{apI1, 1}, {apI2, 2}, {apI3, 3}, {apMagPh, 7}});
    return {AtomLineShape(c, true), {CodesLine, imaginary ? TLineShape{7} : CodesLine, CodesLine}};
}

// An atom whose block was not read: no name, no N_t and so no kind, no values.
void MarkAtomNotRead(TAtom& atom) {
    atom = TAtom();
    atom.Name = MissingText;
    atom.N_t = atom.MVec = MissingInt;
    atom.Params.fill({MissingReal, MissingReal});
}

bool HoldsWordCount(int words, int expected, bool exactly) { return exactly ? words == expected : words >= expected; }

// An atom line is a label, a type word (with any charge) and numbers up to
// the last column read, as many columns as its shape says; what follows
// "!", "#" or "<-" is no part of it.
bool IsAtomLine(std::string_view text, const TAtomLineShape& shape) {
    const TAtomLine atom(text);
    if (!IsLabelLine(text) || IsNumberWord(atom.Type())) return false;
    for (int n = atom.WordOf(3); n <= atom.WordOf(shape.LastRead); ++n)
        if (!IsNumberWord(atom.Signed(n))) return false;
    return atom.Columns() >= 3 && HoldsWordCount(atom.Columns(), shape.Columns, shape.Exactly);
}

bool IsLineOfShape(std::string_view line, const TLineShape& shape) {
    return IsNumbersLine(line, 1, true) && HoldsWordCount(SignedWordCount(line), shape.Words, shape.Exactly);
}

// The atom line a and the lines of its block after it (codes, moments, betas
// and their codes) hold the words of their shape.
bool AtomBlockFits(const TTextLines& lines, int a, const TBlockShape& shape) {
    if (!IsAtomLine(lines[a], shape.Atom)) return false;
    for (std::size_t i = 0; i < shape.Below.size(); ++i)
        if (!IsLineOfShape(LineAt(lines, a + 1 + static_cast<int>(i)), shape.Below[i])) return false;
    return true;
}

// Atom k from line a, when its block fits its shape: an atom line, then as
// many lines of numbers as its codes call for, ending at line endsAt when
// that is given. The line after its block, or -1 with the atom not read.
int ReadAtomBlock(TPhase& phase, int k, const TTextLines& lines, int a, const TAtomColumns& columns,
                  int endsAt = -1) {
    TAtom& atom = phase.GetAtom(k);
    atom = TAtom();
    if (IsLabelLine(LineAt(lines, a))) {
        const std::optional<TBlockShape> shape =
            phase.PureMagnetic ? ReadMagneticAtom(atom, lines, a, columns, phase.Jbt) : ReadAtom(atom, lines, a, columns);
        const bool endsThere = shape && (endsAt < 0 || a + shape->Lines() == endsAt);
        if (endsThere && AtomBlockFits(lines, a, *shape)) {
            DebugLog(fmt::format("Atom: {} name: {} read correctly", k + 1, atom.Name));
            return a + shape->Lines();
        }
    }
    MarkAtomNotRead(atom);
    return -1;
}

// The line that ends the phase's atoms after line a: the next comment line.
int EndOfAtomLines(const TPhaseBlock& block, int a) {
    int end = a + 1;
    while (end < block.End && !IsComment(block.Lines[end])) ++end;
    return end;
}

// After the damaged block of atom k on line a, the atoms from k on are found
// from the end of the phase's atom lines back, each block ending where the
// next begins: a line doubled, deleted or cut before them moves none of them.
// Atom k itself is found so only below line a, as a doubled line leaves it.
// Answers the atoms (from 0) that are not read.
std::vector<int> ReadAtomsFromTheEnd(TPhase& phase, int k, const TPhaseBlock& block, int a,
                                     const TAtomColumns& columns) {
    int end = EndOfAtomLines(block, a);
    int last = phase.AtomCount() - 1;
    for (; last >= k; --last) {
        int start = end - 1;
        while (start > a && !IsLabelLine(block.Lines[start])) --start;
        if (start <= a || ReadAtomBlock(phase, last, block.Lines, start, columns, end) < 0) break;
        end = start;
    }
    std::vector<int> notRead;
    for (int n = k; n <= last; ++n) {
        MarkAtomNotRead(phase.GetAtom(n));
        notRead.push_back(n);
    }
    return notRead;
}

// "atom 2 (Tb)", "atoms 2 (Tb), 3 and 7" (from 1): the atom on line `labelled`
// with the label that its line gives, when it gives one.
std::string AtomsText(const std::vector<int>& atoms, int labelled, std::string_view line) {
    const std::string label = IsLabelLine(line) ? " (" + TAtomLine(line).Name() + ")" : "";
    std::string text = atoms.size() == 1 ? "atom " : "atoms ";
    for (std::size_t i = 0; i < atoms.size(); ++i)
        text += (i == 0 ? "" : i + 1 == atoms.size() ? " and " : ", ") + std::to_string(atoms[i] + 1) +
                (atoms[i] == labelled ? label : "");
    return text;
}

// Atom k's block is damaged at line a: the atoms from it on are read from the end back.
void ReadAfterDamagedBlock(TPhase& phase, int k, const TPhaseBlock& block, int a, const TAtomColumns& columns) {
    const std::vector<int> notRead = ReadAtomsFromTheEnd(phase, k, block, a, columns);
    const std::string_view line = block.Lines[a];
    const std::string atoms = notRead.empty() ? "" : " (not read: " + AtomsText(notRead, k, line) + ")";
    block.Missing.Add(fmt::format("has a damaged block for {} at line {} of phase {}{}", AtomsText({k}, k, line),
                                  a + 1, block.Phase + 1, atoms));
}

// False when the phase has atoms but its block no atom header line. The
// phase's count of atoms ends its list: a comment line where a block is due
// leaves the atoms from there on not read, and an atom line after the last
// block begins one more than the count.
bool ReadPhaseAtoms(TPhase& phase, const TPhaseBlock& block) {
    if (phase.AtomCount() == 0) return true;
    const TTextLines& lines = block.Lines;
    const int header = block.Find({"Atom", "Typ"}, "!Atom Typ …");
    if (header < 0) return false;
    const TAtomColumns columns = AtomColumns(lines[header]);
    int a = header;
    if (IsComment(lines[header]))
        do ++a;
        while (IsComment(LineAt(lines, a)));
    DebugLog(fmt::format("Try to read: {} atoms", phase.AtomCount()));
    for (int k = 0; k < phase.AtomCount(); ++k) {
        if (IsComment(LineAt(lines, a))) {
            block.Missing.AddClause(fmt::format("phase {} holds {} atom blocks, fewer than its count (Nat = {})",
                                                block.Phase + 1, k, phase.AtomCount()));
            return true;
        }
        const int next = ReadAtomBlock(phase, k, lines, a, columns);
        if (next < 0) {
            ReadAfterDamagedBlock(phase, k, block, a, columns);
            return true;
        }
        a = next;
    }
    if (a < block.End && IsAtomLine(lines[a], AtomLineShape(columns, phase.PureMagnetic))) {
        phase.AtomBlocksBeyondCount = true;
        block.Missing.AddClause(fmt::format("phase {} holds more atom blocks than its count (Nat = {})",
                                            block.Phase + 1, phase.AtomCount()));
    }
    return true;
}

}  // namespace

bool GetAtomsPCR(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing) {
    DebugLog("START -> ------- GetAtomsPCR -------");
    const TiVector headers = PhaseHeaderLines(lines);
    if (headers.empty() || static_cast<int>(headers.size()) < refinement.PhasesCount()) return false;
    for (int p = 0; p < refinement.PhasesCount(); ++p) {
        TPhase& phase = refinement.GetPhase(p);
        phase.SetAtomCount(CheckedCount(IntWord(lines, headers[p] + 1, 1), lines, "atoms"));
        for (TAtom& atom : phase.Atoms) MarkAtomNotRead(atom);
    }
    for (int p = 0; p < refinement.PhasesCount(); ++p)
        if (!ReadPhaseAtoms(refinement.GetPhase(p), BlockOfPhase(lines, headers, p, missing))) return false;
    DebugLog("END -> ------- GetAtomsPCR -------");
    return true;
}

}  // namespace velinor
