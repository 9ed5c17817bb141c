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

// Word positions of the named columns of the atom header line.
struct TAtomColumns {
    int N_t, Typ, Vek, X, Y, Z, Occ, Biso;
};

TAtomColumns AtomColumns(std::string_view header) {
    const auto exact = [header](std::string_view key) { return FindKeywordColumn(key, header, true); };
    return {FindKeywordColumn("N_t", header, false), exact("Typ"), exact("Vek"), exact("X"),
            exact("Y"), exact("Z"), exact("Occ"), exact("Biso")};
}

// An atom line split at blanks and before every "-", so that numbers written
// together stay apart; a charged type such as O-2 moves the columns by one.
class TAtomLine {
public:
    explicit TAtomLine(std::string_view line)
        : line_(line), shift_(Holds(Word(line, 2), '-') ? 1 : 0) {}

    std::string Signed(int n) const { return ExtractSignedWord(n, line_, Blank, true); }
    // The signed word that holds a named column.
    int WordOf(int column) const { return column + shift_; }
    std::string Column(int column) const { return Signed(WordOf(column)); }
    double RealColumn(int column) const { return ParseReal(Column(column)); }
    std::string Name() const { return Word(line_, 1); }

private:
    static bool Holds(const std::string& word, char c) { return word.find(c) != std::string::npos; }
    std::string_view line_;
    int shift_;
};

using TSignedWords = std::initializer_list<std::pair<TAtomParam, int>>;

void SetSignedWords(TAtom& atom, std::string_view line, TSignedWords words) {
    for (const auto& [param, word] : words)
        atom.Params[param].Value = ParseReal(ExtractSignedWord(word, line, Blank, true));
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

// The signed words that each line of an atom's block must hold, from its atom
// line on: the atom line up to the last column read, a codes line one, and a
// line of moments or betas every value read from it.
using TBlockShape = std::vector<int>;

constexpr int MomentWords = 7, BetaWords = 6;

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
    TBlockShape shape{line.WordOf(std::max({c.N_t, c.X, c.Y, c.Z, c.Biso, c.Occ})), 1};
    if (atom.Magnetic) {
        SetMagneticType(atom, line, c);
        shape[0] = std::max({shape[0], line.WordOf(c.Typ), line.WordOf(c.Vek)});
        shape.insert(shape.end(), {MomentWords, 1});
    }
    if (!atom.Isotropic) shape.insert(shape.end(), {BetaWords, 1});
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
    return {std::max({12, line.WordOf(c.Typ), line.WordOf(c.Vek)}), 1, imaginary ? MomentWords : 1, 1};
}

// An atom whose block was not read: no name, no N_t and so no kind, no values.
void MarkAtomNotRead(TAtom& atom) {
    atom = TAtom();
    atom.Name = MissingText;
    atom.N_t = atom.MVec = MissingInt;
    atom.Params.fill({MissingReal, MissingReal});
}

// An atom line is a label, a type word (with any charge) and numbers up to
// the last word read; what follows "#" or "!" is no part of it.
bool IsAtomLine(std::string_view text, int words) {
    const std::string_view line = BeforeComment(text);
    if (!IsLabelLine(line) || IsNumberWord(Word(line, 2))) return false;
    const TAtomLine atom(line);
    for (int n = atom.WordOf(3); n <= words; ++n)
        if (!IsNumberWord(atom.Signed(n))) return false;
    return words >= atom.WordOf(3);
}

// The atom line a and the lines of its block after it (codes, moments, betas
// and their codes, each a line of numbers) hold the words of their shape.
bool AtomBlockFits(const TTextLines& lines, int a, const TBlockShape& shape) {
    if (!IsAtomLine(lines[a], shape[0])) return false;
    for (std::size_t i = 1; i < shape.size(); ++i)
        if (!IsNumbersLine(LineAt(lines, a + static_cast<int>(i)), shape[i], true)) return false;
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
        const bool endsThere = shape && (endsAt < 0 || a + static_cast<int>(shape->size()) == endsAt);
        if (endsThere && AtomBlockFits(lines, a, *shape)) {
            DebugLog(fmt::format("Atom: {} name: {} read correctly", k + 1, atom.Name));
            return a + static_cast<int>(shape->size());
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

// "atom 2", "atoms 2, 3 and 7" (from 1).
std::string AtomsText(const std::vector<int>& atoms) {
    std::string text = atoms.size() == 1 ? "atom " : "atoms ";
    for (std::size_t i = 0; i < atoms.size(); ++i)
        text += (i == 0 ? "" : i + 1 == atoms.size() ? " and " : ", ") + std::to_string(atoms[i] + 1);
    return text;
}

// False when the phase has atoms but its block no atom header line.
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
        const int next = ReadAtomBlock(phase, k, lines, a, columns);
        if (next < 0) {
            const std::vector<int> notRead = ReadAtomsFromTheEnd(phase, k, block, a, columns);
            const std::string atoms = notRead.empty() ? "" : " (not read: " + AtomsText(notRead) + ")";
            block.Missing.Add(fmt::format("has a damaged block for atom {} at line {} of phase {}{}", k + 1, a + 1,
                                          block.Phase + 1, atoms));
            break;
        }
        a = next;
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
