// The atoms of every phase. Only values are read here; their uncertainties
// come later from the summary and the output listing.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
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

// Where an atom line holds each value, as the phase's Jbt lays it out (words
// from 1; 0 where the line holds none), the words that must be integers, and
// how many words it holds, exactly or at least.
struct TAtomLayout {
    int X, Y, Z, Biso, Occ, N_t, Vek;
    std::array<int, 3> Integers;
    int LastRead;
    int Words;
    bool Exactly;
};

// Jbt 0 and every kind that is not magnetic: Atom Typ X Y Z Biso Occ In Fin N_t Spc.
constexpr TAtomLayout NuclearLayout{3, 4, 5, 6, 7, 10, 0, {8, 9, 10}, 10, 11, true};
// Jbt 10 and -10: Atom Typ Mag Vek X Y Z Biso Occ N_type Spc.
constexpr TAtomLayout MagneticLayout{5, 6, 7, 8, 9, 10, 4, {3, 4, 10}, 10, 11, true};
// Purely magnetic phases: Atom Typ Mag Vek X Y Z Biso Occ and three moment
// words, and whatever follows them.
constexpr TAtomLayout PureMagneticLayout{5, 6, 7, 8, 9, 0, 4, {3, 4, 0}, 12, 12, false};

// An atom line before its comment: its label and its type are its first two
// words split at blanks, whatever they hold ("Mn1-1", "O-2"); its numbers
// are the signed words of the rest, counted on from 3.
class TAtomLine {
public:
    explicit TAtomLine(std::string_view line) : line_(BeforeComment(line)), numbers_(AfterTwoWords(line_)) {}

    std::string Name() const { return Word(line_, 1); }
    std::string Type() const { return Word(line_, 2); }
    // Word n, from 3.
    std::string Number(int n) const { return n < 3 ? std::string() : ExtractSignedWord(n - 2, numbers_, Blank, true); }
    TReadReal Real(int n) const { return RealOfWord(Number(n)); }
    int Words() const { return std::min(WordCount(line_, Blank), 2) + SignedWordCount(numbers_, Blank); }

private:
    static std::string_view AfterTwoWords(std::string_view line) {
        const int end = WordEnd(2, line, Blank);
        return end == 0 ? std::string_view() : line.substr(static_cast<std::size_t>(end));
    }
    std::string_view line_, numbers_;
};

using TSignedWords = std::initializer_list<std::pair<TAtomParam, int>>;

void SetSignedWords(TAtom& atom, std::string_view line, TSignedWords words) {
    for (const auto& [param, word] : words) atom.Params[param].Value = RealOfWord(SignedValueWord(line, word));
}

// The words of line i of the file; they are not read when the file ends
// before it, which the check of the block's shape then tells.
void SetSignedWordsOfLine(TAtom& atom, const TTextLines& lines, int i, TSignedWords words) {
    for (const auto& [param, word] : words) atom.Params[param].Value = MissingReal;
    if (i < lines.Count()) SetSignedWords(atom, lines[i], words);
}

// Which of the parameters the run refines: those that their codes on the
// codes line i free (FreesValue). The codes of the place stand in the order
// X Y Z Biso Occ, those of moments and betas in the order of their values.
void SetRefined(TAtom& atom, const TTextLines& lines, int i, TSignedWords codes) {
    for (const auto& [param, word] : codes)
        atom.Refined[param] = i < lines.Count() && FreesValue(SignedValueWord(lines[i], word));
}

void SetPlace(TAtom& atom, const TAtomLine& line, const TAtomLayout& layout) {
    const std::pair<TAtomParam, int> words[] = {
        {apX, layout.X}, {apY, layout.Y}, {apZ, layout.Z}, {apBiso, layout.Biso}, {apOcc, layout.Occ}};
    for (const auto& [param, word] : words) atom.Params[param].Value = line.Real(word);
}

void SetMagneticType(TAtom& atom, const TAtomLine& line, const TAtomLayout& layout) {
    atom.mType = line.Type();
    atom.MVec = layout.Vek == 0 ? MissingInt : ParseInt(line.Number(layout.Vek));
}

// A line of numbers below the atom line: its signed words before the
// comment, exactly or at least as many, the first `read` of them values.
struct TLineShape {
    int Words;
    bool Exactly = false;
    int Read = 0;
};

// The shape of each line of an atom's block: the atom line, then a codes
// line, and a line of moments or betas with its codes line each.
struct TBlockShape {
    const TAtomLayout& Atom;
    std::vector<TLineShape> Below;
    int Lines() const { return 1 + static_cast<int>(Below.size()); }
};

// A codes line holds a code for each value of the line it codes, at least
// (SetRefined). Those of a purely magnetic phase, from which nothing is read,
// are lines of numbers, however many.
constexpr TLineShape CodesLine{1};
constexpr TLineShape PlaceCodesLine{5, false, 5}, MomentCodesLine{7, false, 7}, BetaCodesLine{6, false, 6};
constexpr TLineShape MomentLine{7, true, 7}, BetaLine{6, true, 6};

// An atom of a phase with nuclear scattering; answers the shape of its block,
// none when its N_t, which sets that shape, is not a number.
std::optional<TBlockShape> ReadAtom(TAtom& atom, const TTextLines& lines, int a, const TAtomLayout& layout) {
    DebugLog(fmt::format("Start to read atom on line: {}", a));
    const std::string_view text = LineAt(lines, a);
    const TAtomLine line(text);
    atom.Name = line.Name();
    atom.N_t = ParseInt(line.Number(layout.N_t));
    DebugLog(fmt::format("parametr N_t = {} at position: {} at line {} - {}", atom.N_t, layout.N_t, a, text));
    if (atom.N_t == MissingInt) return std::nullopt;
    atom.Magnetic = atom.N_t == 1 || atom.N_t == 3;
    DebugLog(fmt::format("atom {} is {}magnetic", atom.Name, atom.Magnetic ? "" : "NOT "));
    SetPlace(atom, line, layout);
    SetRefined(atom, lines, a + 1, {{apX, 1}, {apY, 2}, {apZ, 3}, {apBiso, 4}, {apOcc, 5}});
    atom.Isotropic = atom.N_t != 2 && atom.N_t != 3;
    TBlockShape shape{layout, {PlaceCodesLine}};
    // Moments come before betas, each line with its codes line.
    for (const auto& [has, values, codes] : {std::tuple{atom.Magnetic, MomentLine, MomentCodesLine},
                                             std::tuple{!atom.Isotropic, BetaLine, BetaCodesLine}})
        if (has) {
            shape.Below.push_back(values);
            shape.Below.push_back(codes);
        }
    if (atom.Magnetic) {
        SetMagneticType(atom, line, layout);
        const TSignedWords moments = {{apR1, 1}, {apR2, 2}, {apR3, 3}, {apI1, 4}, {apI2, 5}, {apI3, 6}, {apMagPh, 7}};
        SetSignedWordsOfLine(atom, lines, a + 2, moments);
        SetRefined(atom, lines, a + 3, moments);
    }
    if (!atom.Isotropic) {
        const TSignedWords betas = {{apB11, 1}, {apB22, 2}, {apB33, 3}, {apB12, 4}, {apB13, 5}, {apB23, 6}};
        const int b = a + (atom.Magnetic ? 4 : 2);
        SetSignedWordsOfLine(atom, lines, b, betas);
        SetRefined(atom, lines, b + 1, betas);
    }
    return shape;
}

// An atom of a purely magnetic phase: fixed positions, always four lines.
TBlockShape ReadMagneticAtom(TAtom& atom, const TTextLines& lines, int a, int jbt) {
    const TAtomLayout& layout = PureMagneticLayout;
    const TAtomLine line(LineAt(lines, a));
    atom.Isotropic = true;
    atom.Magnetic = true;
    atom.Name = line.Name();
    SetMagneticType(atom, line, layout);
    SetPlace(atom, line, layout);
    for (const auto& [param, word] : {std::pair{apR1, 10}, std::pair{apR2, 11}, std::pair{apR3, 12}})
        atom.Params[param].Value = line.Real(word);
    const bool imaginary = jbt != 5;
    if (imaginary) SetSignedWordsOfLine(atom, lines, a + 2, {{apI1, 1}, {apI2, 2}, {apI3, 3}, {apMagPh, 7}});
    return {layout, {CodesLine, imaginary ? TLineShape{7, false, 7} : CodesLine, CodesLine}};
}

// An atom whose block was not read: no name (a damaged block's atom then
// takes the label of its line), no N_t and so no kind, no values and no
// multiplicity, which the summary gives only to atoms read.
void MarkAtomNotRead(TAtom& atom) {
    atom = TAtom();
    atom.Name = MissingText;
    atom.N_t = atom.MVec = atom.Mult = MissingInt;
    atom.Params.fill({MissingReal, MissingReal});
}

bool HoldsWordCount(int words, int expected, bool exactly) { return exactly ? words == expected : words >= expected; }

// A value read from a line is a number: asterisks, which Tarvik writes for
// one too wide for its field, are none.
bool IsValueWord(std::string_view word) {
    double value = 0;
    return TryRealWord(word, value);
}

bool IsIntegerWord(std::string_view word) {
    int value = 0;
    return TryParseInt(word, value);
}

// An atom line is a label, a type word and numbers up to the last word
// read, integers where its layout has them, as many words as the layout
// says; what follows "!", "#" or "<-" is no part of it.
bool IsAtomLine(std::string_view text, const TAtomLayout& layout) {
    const TAtomLine atom(text);
    if (!IsLabelLine(text) || IsNumberWord(atom.Type())) return false;
    for (int n = 3; n <= layout.LastRead; ++n)
        if (!IsValueWord(atom.Number(n))) return false;
    for (const int n : layout.Integers)
        if (n > 0 && !IsIntegerWord(atom.Number(n))) return false;
    return HoldsWordCount(atom.Words(), layout.Words, layout.Exactly);
}

bool IsLineOfShape(std::string_view line, const TLineShape& shape) {
    if (!IsNumbersLine(line, 1, true) ||
        !HoldsWordCount(SignedWordCount(BeforeComment(line), Blank), shape.Words, shape.Exactly))
        return false;
    for (int n = 1; n <= shape.Read; ++n)
        if (!IsValueWord(SignedValueWord(line, n))) return false;
    return true;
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
int ReadAtomBlock(TPhase& phase, int k, const TTextLines& lines, int a, const TAtomLayout& layout,
                  int endsAt = -1) {
    TAtom& atom = phase.GetAtom(k);
    atom = TAtom();
    if (IsLabelLine(LineAt(lines, a))) {
        const std::optional<TBlockShape> shape =
            phase.PureMagnetic ? ReadMagneticAtom(atom, lines, a, phase.Jbt) : ReadAtom(atom, lines, a, layout);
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
                                     const TAtomLayout& layout) {
    int end = EndOfAtomLines(block, a);
    int last = phase.AtomCount() - 1;
    for (; last >= k; --last) {
        int start = end - 1;
        while (start > a && !IsLabelLine(block.Lines[start])) --start;
        if (start <= a || ReadAtomBlock(phase, last, block.Lines, start, layout, end) < 0) break;
        end = start;
    }
    std::vector<int> notRead;
    for (int n = k; n <= last; ++n) {
        MarkAtomNotRead(phase.GetAtom(n));
        notRead.push_back(n);
    }
    return notRead;
}

// "a", "a and b", "a, b and c".
std::string ListText(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

// "atom 2 (Tb)", "atoms 2 (Tb), 3 and 7" (from 1): the atom on line `labelled`
// with the label that its line gives, when it gives one.
std::string AtomsText(const std::vector<int>& atoms, int labelled, std::string_view line) {
    const std::string label = IsLabelLine(line) ? " (" + TAtomLine(line).Name() + ")" : "";
    std::vector<std::string> items;
    for (const int atom : atoms) items.push_back(std::to_string(atom + 1) + (atom == labelled ? label : ""));
    return (atoms.size() == 1 ? "atom " : "atoms ") + ListText(items);
}

// Atom k's block is damaged at line a: the atoms from it on are read from the
// end back. Atom k, when it is not read so, keeps the label of line a.
void ReadAfterDamagedBlock(TPhase& phase, int k, const TPhaseBlock& block, int a, const TAtomLayout& layout) {
    const std::vector<int> notRead = ReadAtomsFromTheEnd(phase, k, block, a, layout);
    const std::string_view line = block.Lines[a];
    if (!notRead.empty() && notRead.front() == k && IsLabelLine(line)) phase.GetAtom(k).Name = TAtomLine(line).Name();
    const std::string atoms = notRead.empty() ? "" : " (not read: " + AtomsText(notRead, k, line) + ")";
    block.Missing.Add(fmt::format("has a damaged block for {} at line {} of phase {}{}", AtomsText({k}, k, line),
                                  a + 1, block.Phase + 1, atoms));
}

// The layout of the phase's atom lines, by its Jbt. A phase of another Jbt
// takes the layout of the first of its atom lines (from line a) that fits
// Jbt 0's or Jbt 10's, so that a damaged first block costs that atom alone;
// Jbt 0's when none fits, and its blocks are then told as damaged.
const TAtomLayout& AtomLayout(const TPhase& phase, const TPhaseBlock& block, int a) {
    if (phase.PureMagnetic) return PureMagneticLayout;
    if (std::abs(phase.Jbt) == 10) return MagneticLayout;
    if (phase.Jbt == 0) return NuclearLayout;
    for (int end = a < block.End ? EndOfAtomLines(block, a) : a; a < end; ++a)
        for (const TAtomLayout* layout : {&NuclearLayout, &MagneticLayout})
            if (IsAtomLine(block.Lines[a], *layout)) return *layout;
    return NuclearLayout;
}

// The first atom line below the atom header line: the header itself when it
// is no comment; the end of the file when only comments follow.
int FirstAtomLine(const TTextLines& lines, int header) {
    int a = header;
    if (IsComment(lines[header]))
        do ++a;
        while (a < lines.Count() && IsComment(lines[a]));
    return a;
}

// "; atom V1 stands twice, at lines 35 and 37" for each label that the atom
// lines (from 0) give more than once, in the order of the lines.
std::string RepeatedLabelsText(const TTextLines& lines, const std::vector<int>& atomLines) {
    std::vector<std::pair<std::string, std::vector<std::string>>> labels;
    for (const int line : atomLines) {
        const std::string label = TAtomLine(lines[line]).Name();
        auto same = std::find_if(labels.begin(), labels.end(), [&](const auto& l) { return l.first == label; });
        if (same == labels.end()) same = labels.insert(labels.end(), {label, {}});
        same->second.push_back(std::to_string(line + 1));
    }
    std::string text;
    for (const auto& [label, at] : labels)
        if (at.size() > 1)
            text += fmt::format("; atom {} stands {}, at lines {}", label,
                                at.size() == 2 ? std::string("twice") : fmt::format("{} times", at.size()),
                                ListText(at));
    return text;
}

// Line a, after the phase's last block, begins one more than its count when
// it is an atom line: told with its line and the labels that stand twice
// among the phase's atom lines, those read (atomLines) and those beyond.
void TellBlocksBeyondCount(TPhase& phase, const TPhaseBlock& block, int a, const TAtomLayout& layout,
                           std::vector<int> atomLines) {
    const TTextLines& lines = block.Lines;
    if (a >= block.End || !IsAtomLine(lines[a], layout)) return;
    phase.AtomBlocksBeyondCount = true;
    for (int i = a, end = EndOfAtomLines(block, a); i < end; ++i)
        if (IsAtomLine(lines[i], layout)) atomLines.push_back(i);
    block.Missing.AddClause(fmt::format("phase {} holds more atom blocks than its count (Nat = {}) from line {} on{}",
                                        block.Phase + 1, phase.AtomCount(), a + 1,
                                        RepeatedLabelsText(lines, atomLines)));
}

// False when the phase has atoms but its block no atom header line. The
// phase's count of atoms ends its list: a comment line where a block is due
// leaves the atoms from there on not read, and an atom line after the last
// block begins one more than the count, as it does below the header of a
// phase without atoms.
bool ReadPhaseAtoms(TPhase& phase, const TPhaseBlock& block) {
    const TTextLines& lines = block.Lines;
    if (phase.AtomCount() == 0) {
        const int header = FindFirst(lines, {"Atom", "Typ"}, block.Header);
        if (header < 0 || header >= block.End) return true;
        const int a = FirstAtomLine(lines, header);
        if (a < block.End) TellBlocksBeyondCount(phase, block, a, AtomLayout(phase, block, a), {});
        return true;
    }
    const int header = block.Find({"Atom", "Typ"}, "!Atom Typ …");
    if (header < 0) return false;
    int a = FirstAtomLine(lines, header);
    const TAtomLayout& layout = AtomLayout(phase, block, a);
    DebugLog(fmt::format("Try to read: {} atoms", phase.AtomCount()));
    std::vector<int> atomLines;
    for (int k = 0; k < phase.AtomCount(); ++k) {
        if (IsComment(LineAt(lines, a))) {
            block.Missing.AddClause(fmt::format("phase {} holds {} atom blocks, fewer than its count (Nat = {})",
                                                block.Phase + 1, k, phase.AtomCount()));
            return true;
        }
        const int next = ReadAtomBlock(phase, k, lines, a, layout);
        if (next < 0) {
            ReadAfterDamagedBlock(phase, k, block, a, layout);
            return true;
        }
        atomLines.push_back(a);
        a = next;
    }
    TellBlocksBeyondCount(phase, block, a, layout, std::move(atomLines));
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
