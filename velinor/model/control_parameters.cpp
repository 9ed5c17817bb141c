// Instrument values of the patterns, and what the control file says about
// each phase apart from its atoms.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <fmt/format.h>

#include "velinor/model/control_file.hpp"
#include "velinor/model/control_steps.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/number_texts.hpp"
#include "velinor/model/refinement.hpp"

namespace velinor {

using namespace pcr;

namespace {

// A real of the pattern record at a word of a value line; word 0 is the
// column of the line's NamedColumn in its header.
struct TInstrumentWord {
    TReadReal TPattern::*Field;
    int Word;
};

struct TInstrumentLine {
    std::vector<std::string> Keys;
    std::vector<TInstrumentWord> Words;
    // The header word whose column holds the value of word 0. Its values line
    // holds no more words than the header names: the bank's angle is not the
    // last word of a line that a hand edit has lengthened.
    std::string_view NamedColumn = {};
};

std::vector<TInstrumentLine> InstrumentLines(const TRefinement& refinement, int i) {
    const std::string patt = NumberedKey("@Patt# ", i + 1);
    const bool old = refinement.Old;
    if (refinement.GetPattern(i).Job < 0)
        return {{{"Zero", patt},
                 {{&TPattern::Zero, 1}, {&TPattern::Lambda1, 3}, {&TPattern::Lambda2, 5},
                  {&TPattern::Ratio, 0}},
                 "2ThetaBank"},
                {{"Bkpos", NumberedKey("@Pattern#  ", i + 1)},
                 {{&TPattern::Wdt, 2}, {&TPattern::muR, 3}}}};
    return {{old ? std::vector<std::string>{"Lambda1", "Lambda2"} : std::vector{std::string("Lambda1"), patt},
             {{&TPattern::Lambda1, 1}, {&TPattern::Lambda2, 2}, {&TPattern::Ratio, 3},
              {&TPattern::Wdt, 5}, {&TPattern::Cthm, 6}, {&TPattern::muR, 7},
              {&TPattern::AsyLim, 8}}},
            {old ? std::vector<std::string>{"Zero", "Sycos", "Sysin"} : std::vector{std::string("Zero"), patt},
             {{&TPattern::Zero, 1}, {&TPattern::SyCos, 3}, {&TPattern::SySin, 5}}}};
}

// The word of the values line that each field is read from; -1 for a named
// column that the header lacks.
int WordOf(const TInstrumentLine& section, const TInstrumentWord& word, std::string_view header) {
    return word.Word == 0 ? FindKeywordColumn(section.NamedColumn, header, true) : word.Word;
}

// Whether the values line below the header fits it: numbers up to the last
// word read, and for a line with a named column no more than the header names.
bool FitsHeader(const TInstrumentLine& section, std::string_view header, std::string_view values) {
    int words = 0;
    for (const TInstrumentWord& word : section.Words) {
        const int n = WordOf(section, word, header);
        if (n < 0) return false;
        words = std::max(words, n);
    }
    return IsNumbersLine(values, words) &&
           (section.NamedColumn.empty() || WordCount(BeforeComment(values), Blank) <= NamedColumnCount(header));
}

}  // namespace

bool ExtractProfileParam1(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing) {
    static const char* const name =
        "ExtractProfileParam1 (Lambda1 Lambda2 Ratio Wdt Cthm muR AsyLim Zero Dtt1 Dtt2 "
        "TwoThetaBanks)";
    DebugLog(fmt::format("START -> {}", name));
    for (int i = 0; i < refinement.PatternsCount(); ++i) {
        TPattern& pattern = refinement.GetPattern(i);
        const std::vector<TInstrumentLine> sections = InstrumentLines(refinement, i);
        // What the read does not reach is not read, not the record's X-ray defaults.
        for (const TInstrumentLine& section : sections)
            for (const TInstrumentWord& word : section.Words) pattern.*word.Field = MissingReal;
        for (const TInstrumentLine& section : sections) {
            const int header = FindFirst(lines, section.Keys);
            if (header < 0) {
                missing.Lacks(KeysLine(section.Keys));
                break;
            }
            if (!FitsHeader(section, lines[header], LineAt(lines, header + 1))) {
                missing.Damaged(header, KeysLine(section.Keys));
                continue;
            }
            for (const TInstrumentWord& word : section.Words)
                pattern.*word.Field = RealWord(lines, header + 1, WordOf(section, word, lines[header]));
        }
    }
    DebugLog(fmt::format("EXIT -> {}", name));
    return true;
}

namespace {

std::string_view Before(std::string_view text, std::string_view marker) {
    return text.substr(0, text.find(marker));
}

std::string_view After(std::string_view text, std::size_t position) {
    return position == std::string_view::npos ? text : text.substr(position + 1);
}

int SkipCommentLinesUp(const TTextLines& lines, int i) {
    while (IsComment(LineAt(lines, i))) --i;
    return i;
}

// The line above a phase header that names the phase, passing comment lines
// and a COMMANDS ... END_COMMANDS block.
int PhaseNameLine(const TTextLines& lines, int header) {
    int i = SkipCommentLinesUp(lines, header - 1);
    if (!Contains(lines.Lower(i), "commands")) return i;
    do LineAt(lines, --i);
    while (FirstWord(lines.Lower(i), Blank) != "commands");
    return SkipCommentLinesUp(lines, i - 1);
}

void ReadPhaseName(TPhase& phase, std::string_view text) {
    const std::size_t z = text.find("Z=");
    if (z != std::string_view::npos) {
        std::size_t end = z + 2;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        const int value = ParseInt(text.substr(z + 2, end - z - 2));
        if (value != MissingInt) phase.Z = value;
    }
    for (const char* marker : {"VARY", "FIX", "Z=", "magph"}) text = Before(text, marker);
    phase.Name = TrimBlanks(text);
}

// Text after the last ":" of a line, without a trailing "<--" comment.
std::string SettingAfterColon(std::string_view line) {
    const std::string value = TrimBlanks(After(line, line.rfind(':')));
    return Contains(value, "<-") ? TrimBlanks(Before(value, "<")) : value;
}

void ReadSpaceGroup(TPhase& phase, std::string_view line) {
    phase.SPG = TPhase().SPG;  // a line naming the group in none of these forms keeps the default
    if (Contains(line, "HALL")) phase.SPG = TrimBlanks(line.substr(std::min<std::size_t>(4, line.size())));
    if (LineHoldsKey(line, "Magnetic symmetry", true, true)) phase.SPG = TrimBlanks(line.substr(0, 20));
    if (Contains(line, "<-")) phase.SPG = TrimBlanks(Before(line, "<"));
}

void ReadParentGroup(TPhase& phase, std::string_view line) {
    const std::size_t colon = line.find(':');
    const std::size_t it = line.find("IT_");
    const bool between = colon != std::string_view::npos && it != std::string_view::npos && it >= colon + 2;
    phase.ParentSPG = between ? TrimBlanks(line.substr(colon + 1, it - colon - 2)) : std::string();
    const std::string_view numbered = BeforeComment(Contains(line, "<-") ? Before(line, "<") : line);
    phase.SPGNumber = ParseInt(LastWord(numbered, Blank));
    phase.SPGNumberFromControlFile = true;
}

// The header lines that the phase blocks lack, as the user is told of them.
constexpr std::string_view PhaseHeader = "!Nat …";
constexpr std::string_view SpaceGroupHeader = "… <--Space group symbol";
constexpr std::string_view ContributionsHeader = "!Contributions (0/1) of this phase …";
constexpr std::string_view CellHeader = "! a b c alpha beta gamma";

void ReadMagneticGroup(TPhase& phase, const TPhaseBlock& block) {
    if (!Contains(phase.SPG, "number")) return;
    const std::string spg = phase.SPG;
    phase.BNSNumber = TrimBlanks(After(spg, spg.rfind(':')));
    phase.SPG = TrimBlanks(Before(spg, "number"));
    const std::pair<const char*, std::string TPhase::*> settings[] = {
        {"@Transform to standard:", &TPhase::TransformToStandard},
        {"@Transform from Parent:", &TPhase::TransformFromParent}};
    for (const auto& [key, field] : settings) {
        const int line = block.Optional(key);
        if (line >= 0) phase.*field = SettingAfterColon(block.Lines[line]);
    }
    // Without its parent group the file gives no group number, not even the default.
    phase.SPGNumber = MissingInt;
    const int parent = block.Optional("@Parent Space Group:");
    if (parent >= 0) ReadParentGroup(phase, block.Lines[parent]);
}

// The items of one phase; a missing section skips the items after it.
void ReadPhaseParam1(TRefinement& refinement, TPhase& phase, const TPhaseBlock& block) {
    const TTextLines& lines = block.Lines;
    const std::string_view nameLine = lines[PhaseNameLine(lines, block.Header)];
    // A line of numbers alone ends the block above: the phase's name line is missing.
    if (HoldsNumbersOnly(nameLine))
        block.Missing.Add("lacks the name line", block.Phase);
    else
        ReadPhaseName(phase, TrimBlanks(nameLine));
    const int jbt = block.Find({"Jbt"}, "!… Jbt …");
    if (jbt < 0) return;
    phase.Jbt = IntBelowColumn(lines, jbt, jbt + 1, "Jbt");
    phase.PureMagnetic = phase.Jbt == 1 || phase.Jbt == -1 || phase.Jbt == 5;
    for (const auto& [key, field] : {std::pair{"Isy", &TPhase::Isy}, std::pair{"Nvk", &TPhase::Nvk}}) {
        const int line = block.Find({key}, fmt::format("!… {} …", key));
        if (line < 0) return;
        phase.*field = IntBelowColumn(lines, block.Header, line + 1, key);
    }
    const int group = block.Find({"Space group symbol", "HALL ", "Magnetic symmetry"}, SpaceGroupHeader, false);
    if (group < 0) return;
    ReadSpaceGroup(phase, lines[group]);
    ReadMagneticGroup(phase, block);
    if (refinement.Old) {
        phase.Contributes[0] = 1;
        return;
    }
    const int contributions = block.Find({"Contributions"}, ContributionsHeader);
    if (contributions < 0) return;
    for (int i = 0; i < refinement.PatternsCount(); ++i)
        phase.Contributes[i] = IntWord(lines, contributions + 1, i + 1);
}

// A phase before its block is read: its name, group and contributions are not read.
void MarkPhaseNotRead(TPhase& phase) {
    phase.Name = MissingText;
    phase.SPG = MissingText;
    for (std::int32_t& contributes : phase.Contributes.Items) contributes = MissingInt;
}

// False, with the first missing header told, when there are fewer header lines than phases.
bool EveryPhaseHasAHeader(const TRefinement& refinement, const TiVector& headers, TMissingBlocks& missing) {
    const int found = static_cast<int>(headers.size());
    if (found < refinement.PhasesCount()) missing.Lacks(PhaseHeader, found);
    return found > 0 && found >= refinement.PhasesCount();
}

}  // namespace

bool ExtractPhaseParam1(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing) {
    static const char* const name = "ExtractPhaseParam1 (Name SPG Contribution Jbt)";
    DebugLog(fmt::format("START -> {}", name));
    for (TPhase& phase : refinement.Phases) MarkPhaseNotRead(phase);
    const TiVector headers = PhaseHeaderLines(lines);
    if (!EveryPhaseHasAHeader(refinement, headers, missing)) return false;
    for (int p = 0; p < refinement.PhasesCount(); ++p)
        ReadPhaseParam1(refinement, refinement.GetPhase(p), BlockOfPhase(lines, headers, p, missing));
    DebugLog(fmt::format("EXIT -> {}", name));
    return true;
}

namespace {

// Runs read on every phase with its block when there is one header line for
// every phase; false otherwise, before anything is stored.
bool ForEveryPhaseBlock(TRefinement& refinement, const TTextLines& lines, std::string_view name,
                        TMissingBlocks& missing, const std::function<void(TPhase&, const TPhaseBlock&)>& read) {
    DebugLog(fmt::format("START -> {}", name));
    const TiVector headers = PhaseHeaderLines(lines);
    if (!EveryPhaseHasAHeader(refinement, headers, missing)) return false;
    if (static_cast<int>(headers.size()) != refinement.PhasesCount()) {
        missing.Add(fmt::format("has {} phase header lines \"{}\" for {} phase(s)", headers.size(), PhaseHeader,
                                refinement.PhasesCount()));
        return false;
    }
    for (int p = 0; p < refinement.PhasesCount(); ++p)
        read(refinement.GetPhase(p), BlockOfPhase(lines, headers, p, missing));
    DebugLog(fmt::format("EXIT -> {}", name));
    return true;
}

using TValueWords = std::initializer_list<std::pair<TErrorArray TPhase::*, int>>;

// The values of a values line, and from the codes line below it which of
// them the run refines (FreesValue); without a codes line none.
void SetValues(TPhase& phase, int pattern, const TTextLines& lines, int valueLine, TValueWords targets) {
    const std::string_view below = LineAt(lines, valueLine + 1);
    const std::string_view codes = IsNumbersLine(below) ? below : std::string_view{};
    for (const auto& [field, word] : targets) {
        (phase.*field).SetValue(pattern, RealWord(lines, valueLine, word));
        (phase.*field).SetRefined(pattern, FreesValue(ValueWord(codes, word)));
    }
}

template <std::size_t N>
void SetEntries(std::array<TErrorDouble, N>& entries, const TTextLines& lines, int valueLine) {
    for (std::size_t k = 0; k < N; ++k)
        entries[k] = TErrorDouble(RealWord(lines, valueLine, static_cast<int>(k) + 1), 0);
}

// The header line of a block of refined values: the keys it is found by, and
// the line as the user is told of it.
struct TRefinedHeader {
    std::vector<std::string> Keys;
    std::string_view Shown;
    bool AllKeys = true;
};

// The block `below` lines under the first line from start on holding the
// header's keys: set(its values line) when it fits its shape; a block that
// does not is told, and its values stay not read. False when the header line
// is missing (told).
bool ReadRefinedBlock(const TPhaseBlock& block, const TRefinedHeader& header, int start, int words,
                      const std::function<void(int)>& set, int below = 1) {
    const int values = block.ValueLine(header.Keys, header.Shown, start, header.AllKeys, below);
    if (values < 0) return false;
    if (block.FitsRefinedBlock(values, words, values - below, header.Shown)) set(values);
    return true;
}

// The same for the words of the values line that go to pattern i's values of the phase.
bool ReadRefinedValues(TPhase& phase, int i, const TPhaseBlock& block, const TRefinedHeader& header, int start,
                       TValueWords targets, int below = 1) {
    int words = 0;
    for (const auto& target : targets) words = std::max(words, target.second);
    return ReadRefinedBlock(
        block, header, start, words, [&](int values) { SetValues(phase, i, block.Lines, values, targets); }, below);
}

std::vector<std::string> NumberedKeys(std::string_view key, int count) {
    std::vector<std::string> keys;
    for (int k = 1; k <= count; ++k) keys.push_back(NumberedKey(key, k));
    return keys;
}

// The section of the pattern's values after line start; false when one of the
// headers without which the rest cannot be placed is missing.
bool ReadProfileValues(const TPattern& pattern, TPhase& phase, int i, const TPhaseBlock& block, int start) {
    const TTextLines& lines = block.Lines;
    const TRefinedHeader scale{{"Scale"}, "! Scale …"};
    const TValueWords scaleWords{{&TPhase::Scale, 1}, {&TPhase::Bov, 3}, {&TPhase::Shape1, 2}};
    if (pattern.Uni != 0) {
        ReadRefinedValues(phase, i, block, scale, start, scaleWords);
        const int below = pattern.Res == 1 || pattern.Res == 5 ? 2 : 1;
        return ReadRefinedValues(phase, i, block, {{"Sig-2", "Sigma-2"}, "! Sig-2 Sig-1 Sig-0 …", false}, start,
                                 {{&TPhase::U, 1}, {&TPhase::V, 2}, {&TPhase::W, 3}}, below) &&
               ReadRefinedValues(phase, i, block, {{"Gam-2", "Gamma-2"}, "! Gam-2 Gam-1 Gam-0 …", false}, start,
                                 {{&TPhase::X, 1}, {&TPhase::Y, 2}, {&TPhase::Gam0, 3}}, below);
    }
    if (pattern.Int == 0) {
        ReadRefinedValues(phase, i, block, scale, start, scaleWords);
        ReadRefinedValues(phase, i, block, {{"U", "V", "W"}, "! U V W X Y …"}, start,
                          {{&TPhase::U, 1}, {&TPhase::V, 2}, {&TPhase::W, 3}, {&TPhase::X, 4}, {&TPhase::Y, 5}});
        return true;
    }
    const auto p = static_cast<std::size_t>(i);
    if (!ReadRefinedBlock(block, {NumberedKeys("Sc", 6), "! Sc1 Sc2 Sc3 Sc4 Sc5 Sc6"}, start, 6,
                          [&](int values) { SetEntries(phase.Scales[p], lines, values); }))
        return false;
    ReadRefinedBlock(block, {NumberedKeys("Ext", 7), "! Ext1 Ext2 Ext3 Ext4 Ext5 Ext6 Ext7"}, start, 7,
                     [&](int values) { SetEntries(phase.Extinctions[p], lines, values); });
    return true;
}

// Lengths above 0 and angles between 0 and 180°: the refinement codes read
// in place of the values (the two lines swapped) give no cell.
bool IsCell(const TTextLines& lines, int values) {
    for (int n = 1; n <= 6; ++n) {
        const double value = RealWord(lines, values, n);
        if (!(value > 0 && (n <= 3 || value < 180))) return false;
    }
    return true;
}

// The cell of pattern i after line start; a block that holds no cell is told
// as damaged, and all six values stay not read.
void ReadCell(TPhase& phase, int i, const TPhaseBlock& block, int start) {
    ReadRefinedBlock(block, {{"a", "b", "c", "alpha", "beta", "gamma"}, CellHeader}, start, 6, [&](int values) {
        if (!IsCell(block.Lines, values)) {
            block.Missing.Damaged(values - 1, CellHeader, block.Phase);
            return;
        }
        SetValues(phase, i, block.Lines, values,
                  {{&TPhase::CellA, 1}, {&TPhase::CellB, 2}, {&TPhase::CellC, 3}, {&TPhase::CellAlpha, 4},
                   {&TPhase::CellBeta, 5}, {&TPhase::CellGamma, 6}});
    });
}

std::vector<std::string> ProfileSectionKeys(const TRefinement& refinement, int i) {
    const TPattern& pattern = refinement.GetPattern(i);
    const bool integrated = pattern.Uni == 0 && pattern.Int == 1;
    if (!refinement.Old || pattern.Uni != 0)
        return {NumberedKey(integrated ? "@Scale, Extinction and  Cell Parameters for Pattern #  "
                                       : "@Profile Parameters for Pattern #  ",
                            i + 1)};
    return integrated ? std::vector<std::string>{"Scale ", "Factors"}
                      : std::vector<std::string>{"Scale", "Shape1"};
}

// The end of a phase's section of pattern values that begins at line section:
// the next such section of the phase, or the end of its block.
int SectionEnd(const TPhaseBlock& block, int section) {
    static const std::vector<std::string> sections{"@Profile Parameters for Pattern #",
                                                   "@Scale, Extinction and  Cell Parameters for Pattern #"};
    const int next = FindFirst(block.Lines, sections, section + 1, false);
    return next >= 0 && next < block.End ? next : block.End;
}

void ReadPhasePatternProfile(const TRefinement& refinement, TPhase& phase, const TPhaseBlock& block, int i) {
    const TTextLines& lines = block.Lines;
    const std::vector<std::string> nprKeys{
        "Npr", refinement.Old ? std::string("More") : NumberedKey("@for Pattern#  ", i + 1)};
    const int npr = block.Find(nprKeys, KeysLine(nprKeys));
    if (npr < 0) return;
    const int column = FindKeywordColumn("Npr", lines[npr], true);
    if (IsNumbersLine(LineAt(lines, npr + 1), column))
        phase.ProfileFunction[i] = ParseInt(ValueWord(lines[npr + 1], column));
    else
        block.Missing.Damaged(npr, KeysLine(nprKeys), block.Phase);
    const std::vector<std::string> sectionKeys = ProfileSectionKeys(refinement, i);
    const int section = block.Find(sectionKeys, KeysLine(sectionKeys));
    if (section < 0) return;
    // A header that the section lacks is not taken from the next pattern's section.
    TPhaseBlock inSection = block;
    inSection.End = SectionEnd(block, section);
    if (!ReadProfileValues(refinement.GetPattern(i), phase, i, inSection, section)) return;
    ReadCell(phase, i, inSection, section);
}

// The profile values that pattern's section gives a phase, by the kind of pattern.
std::vector<TErrorArray TPhase::*> ProfileFields(const TPattern& pattern) {
    std::vector<TErrorArray TPhase::*> fields{&TPhase::CellA,     &TPhase::CellB,    &TPhase::CellC,
                                              &TPhase::CellAlpha, &TPhase::CellBeta, &TPhase::CellGamma};
    if (pattern.Uni != 0 || pattern.Int == 0)
        fields.insert(fields.end(), {&TPhase::Scale, &TPhase::Bov, &TPhase::Shape1, &TPhase::U, &TPhase::V,
                                     &TPhase::W, &TPhase::X, &TPhase::Y});
    if (pattern.Uni != 0) fields.push_back(&TPhase::Gam0);
    return fields;
}

// A phase's profile values for pattern i before its section is read.
void MarkProfileNotRead(TPhase& phase, const TPattern& pattern, int i) {
    phase.ProfileFunction[i] = MissingInt;
    for (TErrorArray TPhase::*field : ProfileFields(pattern)) {
        (phase.*field).SetValue(i, MissingReal);
        (phase.*field).SetRefined(i, false);
    }
    if (pattern.Uni != 0 || pattern.Int == 0) return;
    phase.Scales[static_cast<std::size_t>(i)].fill(TErrorDouble(MissingReal));
    phase.Extinctions[static_cast<std::size_t>(i)].fill(TErrorDouble(MissingReal));
}

}  // namespace

bool ExtractProfileParam2(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing) {
    for (TPhase& phase : refinement.Phases)
        for (int i = 0; i < refinement.PatternsCount(); ++i)
            if (phase.Contributes[i] != 0) MarkProfileNotRead(phase, refinement.GetPattern(i), i);
    return ForEveryPhaseBlock(
        refinement, lines, "ExtractProfileParam2 (Bov Shape U V W X Y Sig-2 Sig-1 Sig-0 a b c d e f)", missing,
        [&](TPhase& phase, const TPhaseBlock& block) {
            for (int i = 0; i < refinement.PatternsCount(); ++i)
                if (phase.Contributes[i] == 1) ReadPhasePatternProfile(refinement, phase, block, i);
        });
}

namespace {

constexpr std::string_view PrefHeader = "! Pref1 Pref2 …";

// One direction: Pr1 Pr2 Pr3 of the phase's position-th "Pr1" header, and
// the March-Dollase values of its position-th "Pref1" header.
void ReadOnePrefO(TPhase& phase, int i, const TPhaseBlock& block, int position) {
    const TTextLines& lines = block.Lines;
    const TiVector pr = block.Every({"Pr1", "Pr2", "Pr3"});
    if (static_cast<int>(pr.size()) <= position) {
        block.Missing.Lacks("! Pr1 Pr2 Pr3 …", block.Phase);
        return;
    }
    const int line = pr[static_cast<std::size_t>(position)];
    const int col = FindKeywordColumn("Pr1", lines[line], true);
    const TReadReal h = RealWord(lines, line + 1, col);
    const TReadReal k = RealWord(lines, line + 1, col + 1);
    const TReadReal l = RealWord(lines, line + 1, col + 2);
    phase.SetPrefOrientation(i, 0, h, k, l, MissingReal, MissingReal);
    const TiVector pref = block.Every({"Pref1", "Pref2"});
    if (static_cast<int>(pref.size()) <= position) {
        block.Missing.Lacks(PrefHeader, block.Phase);
        return;
    }
    const int header = pref[static_cast<std::size_t>(position)];
    const int value = IsComment(LineAt(lines, header + 1)) ? header + 2 : header + 1;
    if (block.FitsRefinedBlock(value, 2, header, PrefHeader))
        phase.SetPrefOrientation(i, 0, h, k, l, RealWord(lines, value, 1), RealWord(lines, value, 2));
}

// Several directions after the phase's position-th multi-axial header.
void ReadMultiAxialPrefO(TPhase& phase, int i, const TTextLines& lines, int line) {
    const int count = CheckedCount(IntWord(lines, line + 1, 1), lines, "preferred orientations");
    phase.SetPrefOrientation(i, -1, count, 0, 0, 0, 0);
    for (int k = 0; k < count; ++k) {
        const int row = line + 3 + k;
        phase.SetPrefOrientation(i, k, RealWord(lines, row, 1), RealWord(lines, row, 2),
                                 RealWord(lines, row, 3), RealWord(lines, row, 4),
                                 RealWord(lines, row, 6));
    }
}

constexpr std::string_view MultiAxialHeader = "… March-Dollase multi-axial …";

void ReadPhasePrefO(const TRefinement& refinement, TPhase& phase, const TPhaseBlock& block) {
    int skipped = 0;  // patterns before this one that the phase has no sections for
    for (int i = 0; i < refinement.PatternsCount(); ++i) {
        const int nor = refinement.GetPattern(i).Nor;
        const bool contributes = phase.Contributes[i] != 0;
        if (nor == 0 || nor == 1) {
            phase.SetPrefOrientation(i, -1, 1, 0, 0, 0, 0);
            if (!contributes) {
                ++skipped;
                continue;
            }
            phase.SetPrefOrientation(i, 0, MissingReal, MissingReal, MissingReal, MissingReal, MissingReal);
            ReadOnePrefO(phase, i, block, i - skipped);
        } else if (nor == 2) {
            const TiVector multi = block.Every({"March-Dollase multi-axial"});
            if (multi.empty()) {
                if (contributes) block.Missing.Lacks(MultiAxialHeader, block.Phase);
                continue;
            }
            if (!contributes) {
                phase.SetPrefOrientation(i, -1, 1, 0, 0, 0, 0);
                ++skipped;
            } else if (static_cast<int>(multi.size()) > i - skipped) {
                ReadMultiAxialPrefO(phase, i, block.Lines, multi[static_cast<std::size_t>(i - skipped)]);
            } else {
                block.Missing.Lacks(MultiAxialHeader, block.Phase);
            }
        }
    }
}

}  // namespace

bool ExtractPrefO(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing) {
    return ForEveryPhaseBlock(refinement, lines, "ExtractPrefO", missing, [&](TPhase& phase, const TPhaseBlock& block) {
        ReadPhasePrefO(refinement, phase, block);
    });
}

namespace {

void AppendPropagationVector(TPhase& phase, TReadReal kx, TReadReal ky, TReadReal kz) {
    phase.SetPropagationVector(-1, kx, ky, kz);
    phase.SetPropagationVectorErrors(phase.PropagationVectorCount() - 1, 0, 0, 0);
}

constexpr std::string_view VectorsHeader = "!-------> Propagation vectors:";

// Each vector is a line of three numbers and its codes line.
bool VectorBlockFits(const TPhaseBlock& block, int section, long long count) {
    for (long long i = 1; i <= 2 * count; ++i)
        if (!IsNumbersLine(LineAt(block.Lines, section + static_cast<int>(i)), 3)) {
            block.Missing.Damaged(section, VectorsHeader, block.Phase);
            return false;
        }
    return true;
}

void ReadPhasePropV(TPhase& phase, const TPhaseBlock& block) {
    if (phase.Nvk == 0) {
        AppendPropagationVector(phase, 0, 0, 0);
        phase.PropV.Add({0, 0, 0}, {0, 0, 0});
        return;
    }
    const TTextLines& lines = block.Lines;
    const long long count = std::llabs(static_cast<long long>(phase.Nvk));
    const int section = block.Find({"Propagation vectors"}, VectorsHeader);
    if (section < 0 || !VectorBlockFits(block, section, count)) {
        // The vectors that the phase names, none of them read.
        for (int j = CheckedCount(count, lines, "propagation vectors"); j > 0; --j)
            AppendPropagationVector(phase, MissingReal, MissingReal, MissingReal);
        return;
    }
    for (long long j = 0; j < count; ++j) {
        // Throws at the first line beyond the file, long before the index could overflow.
        const int line = section + 1 + 2 * static_cast<int>(j);
        const TReadReal kx = RealWord(lines, line, 1), ky = RealWord(lines, line, 2),
                        kz = RealWord(lines, line, 3);
        AppendPropagationVector(phase, kx, ky, kz);
        const bool zero = kx == 0 && ky == 0 && kz == 0;
        const bool alongC = kx == 0 && ky == 0 && kz == 1;
        if (phase.Nvk < 0 && !zero && !alongC) {
            DebugLog(fmt::format("kx: {:.5f} ky: {:.5f} kz: {:.5f} - adding -k", kx, ky, kz));
            AppendPropagationVector(phase, -kx, -ky, -kz);
        }
    }
}

}  // namespace

bool ExtractPropV(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing) {
    return ForEveryPhaseBlock(refinement, lines, "ExtractPropV", missing,
                              [&](TPhase& phase, const TPhaseBlock& block) { ReadPhasePropV(phase, block); });
}

}  // namespace velinor
