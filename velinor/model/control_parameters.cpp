// Instrument values of the patterns, and what the control file says about
// each phase apart from its atoms.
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

// A real of the pattern record at a word of a value line; word 0 is the last word.
struct TInstrumentWord {
    double TPattern::*Field;
    int Word;
};

struct TInstrumentLine {
    std::vector<std::string> Keys;
    std::vector<TInstrumentWord> Words;
};

std::vector<TInstrumentLine> InstrumentLines(const TRefinement& refinement, int i) {
    const std::string patt = NumberedKey("@Patt# ", i + 1);
    const bool old = refinement.Old;
    if (refinement.GetPattern(i).Job < 0)
        return {{{"Zero", patt},
                 {{&TPattern::Zero, 1}, {&TPattern::Lambda1, 3}, {&TPattern::Lambda2, 5},
                  {&TPattern::Ratio, 0}}},
                {{"Bkpos", NumberedKey("@Pattern#  ", i + 1)},
                 {{&TPattern::Wdt, 2}, {&TPattern::muR, 3}}}};
    return {{old ? std::vector<std::string>{"Lambda1", "Lambda2"} : std::vector{std::string("Lambda1"), patt},
             {{&TPattern::Lambda1, 1}, {&TPattern::Lambda2, 2}, {&TPattern::Ratio, 3},
              {&TPattern::Wdt, 5}, {&TPattern::Cthm, 6}, {&TPattern::muR, 7},
              {&TPattern::AsyLim, 8}}},
            {old ? std::vector<std::string>{"Zero", "Sycos", "Sysin"} : std::vector{std::string("Zero"), patt},
             {{&TPattern::Zero, 1}, {&TPattern::SyCos, 3}, {&TPattern::SySin, 5}}}};
}

double RealOrLastWord(const TTextLines& lines, int line, int word) {
    return word == 0 ? StrictReal(LastWord(LineAt(lines, line), Blank)) : RealWord(lines, line, word);
}

}  // namespace

bool ExtractProfileParam1(TRefinement& refinement, const TTextLines& lines) {
    static const char* const name =
        "ExtractProfileParam1 (Lambda1 Lambda2 Ratio Wdt Cthm muR AsyLim Zero Dtt1 Dtt2 "
        "TwoThetaBanks)";
    DebugLog(fmt::format("START -> {}", name));
    for (int i = 0; i < refinement.PatternsCount(); ++i) {
        TPattern& pattern = refinement.GetPattern(i);
        for (const TInstrumentLine& section : InstrumentLines(refinement, i)) {
            const int header = FindFirst(lines, section.Keys);
            if (header < 0) break;
            for (const TInstrumentWord& word : section.Words)
                pattern.*word.Field = RealOrLastWord(lines, header + 1, word.Word);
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
    while (LineAt(lines, i).starts_with('!')) --i;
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
    if (Contains(line, "HALL")) phase.SPG = TrimBlanks(line.substr(std::min<std::size_t>(4, line.size())));
    if (Contains(line, "Magnetic symmetry")) phase.SPG = TrimBlanks(line.substr(0, 20));
    if (Contains(line, "<-")) phase.SPG = TrimBlanks(Before(line, "<"));
}

void ReadParentGroup(TPhase& phase, std::string_view line) {
    const std::size_t colon = line.find(':');
    const std::size_t it = line.find("IT_");
    const bool between = colon != std::string_view::npos && it != std::string_view::npos && it >= colon + 2;
    phase.ParentSPG = between ? TrimBlanks(line.substr(colon + 1, it - colon - 2)) : std::string();
    const std::string_view numbered = Contains(line, "<-") ? Before(line, "<") : line;
    phase.SPGNumber = ParseInt(LastWord(numbered, Blank));
    phase.SPGNumberFromControlFile = true;
}

void ReadMagneticGroup(TPhase& phase, const TTextLines& lines, int header) {
    if (!Contains(phase.SPG, "number")) return;
    const std::string spg = phase.SPG;
    phase.BNSNumber = TrimBlanks(After(spg, spg.rfind(':')));
    phase.SPG = TrimBlanks(Before(spg, "number"));
    const std::pair<const char*, std::string TPhase::*> settings[] = {
        {"@Transform to standard:", &TPhase::TransformToStandard},
        {"@Transform from Parent:", &TPhase::TransformFromParent}};
    for (const auto& [key, field] : settings) {
        const int line = FindFirst(lines, {key}, header);
        if (line >= 0) phase.*field = SettingAfterColon(lines[line]);
    }
    const int parent = FindFirst(lines, {"@Parent Space Group:"}, header);
    if (parent >= 0) ReadParentGroup(phase, lines[parent]);
}

// The items of one phase; a missing section skips the items after it.
void ReadPhaseParam1(TRefinement& refinement, const TTextLines& lines, TPhase& phase, int header) {
    ReadPhaseName(phase, TrimBlanks(lines[PhaseNameLine(lines, header)]));
    const int jbt = FindFirst(lines, {"Jbt"}, header);
    if (jbt < 0) return;
    phase.Jbt = IntBelowColumn(lines, jbt, jbt + 1, "Jbt");
    phase.PureMagnetic = phase.Jbt == 1 || phase.Jbt == -1 || phase.Jbt == 5;
    for (const auto& [key, field] : {std::pair{"Isy", &TPhase::Isy}, std::pair{"Nvk", &TPhase::Nvk}}) {
        const int line = FindFirst(lines, {key}, header);
        if (line < 0) return;
        phase.*field = IntBelowColumn(lines, header, line + 1, key);
    }
    const int group = FindFirst(lines, {"Space group symbol", "HALL ", "Magnetic symmetry"}, header, false);
    if (group < 0) return;
    ReadSpaceGroup(phase, lines[group]);
    ReadMagneticGroup(phase, lines, header);
    if (refinement.Old) {
        phase.Contributes[0] = 1;
        return;
    }
    const int contributions = FindFirst(lines, {"Contributions"}, header);
    if (contributions < 0) return;
    for (int i = 0; i < refinement.PatternsCount(); ++i)
        phase.Contributes[i] = IntWord(lines, contributions + 1, i + 1);
}

}  // namespace

bool ExtractPhaseParam1(TRefinement& refinement, const TTextLines& lines) {
    static const char* const name = "ExtractPhaseParam1 (Name SPG Contribution Jbt)";
    DebugLog(fmt::format("START -> {}", name));
    const TiVector headers = PhaseHeaderLines(lines);
    if (headers.empty() || static_cast<int>(headers.size()) < refinement.PhasesCount()) return false;
    for (int p = 0; p < refinement.PhasesCount(); ++p)
        ReadPhaseParam1(refinement, lines, refinement.GetPhase(p), headers[p]);
    DebugLog(fmt::format("EXIT -> {}", name));
    return true;
}

namespace {

// Runs read on every phase with its header line when there is one header
// line for every phase; false otherwise, before anything is stored.
bool ForEveryPhaseBlock(TRefinement& refinement, const TTextLines& lines, std::string_view name,
                        const std::function<void(TPhase&, int header)>& read) {
    DebugLog(fmt::format("START -> {}", name));
    const TiVector headers = PhaseHeaderLines(lines);
    if (headers.empty() || static_cast<int>(headers.size()) != refinement.PhasesCount()) return false;
    for (int p = 0; p < refinement.PhasesCount(); ++p) read(refinement.GetPhase(p), headers[p]);
    DebugLog(fmt::format("EXIT -> {}", name));
    return true;
}

// The line `below` lines under the first line from start on holding the keys; -1 when none.
int ValueLineOf(const TTextLines& lines, const std::vector<std::string>& keys, int start,
                bool allKeys = true, int below = 1) {
    const int line = FindFirst(lines, keys, start, allKeys);
    return line < 0 ? -1 : line + below;
}

void SetValues(TPhase& phase, int pattern, const TTextLines& lines, int valueLine,
               std::initializer_list<std::pair<TErrorArray TPhase::*, int>> targets) {
    for (const auto& [field, word] : targets)
        (phase.*field).SetValue(pattern, RealWord(lines, valueLine, word));
}

template <std::size_t N>
void SetEntries(std::array<TErrorDouble, N>& entries, const TTextLines& lines, int valueLine) {
    for (std::size_t k = 0; k < N; ++k)
        entries[k] = TErrorDouble(RealWord(lines, valueLine, static_cast<int>(k) + 1), 0);
}

void ReadScaleLine(TPhase& phase, int i, const TTextLines& lines, int start) {
    const int v = ValueLineOf(lines, {"Scale"}, start);
    if (v >= 0) SetValues(phase, i, lines, v, {{&TPhase::Bov, 3}, {&TPhase::Shape1, 2}});
}

std::vector<std::string> NumberedKeys(std::string_view key, int count) {
    std::vector<std::string> keys;
    for (int k = 1; k <= count; ++k) keys.push_back(NumberedKey(key, k));
    return keys;
}

// The section of the pattern's values after line start; false when one of the
// headers without which the rest cannot be placed is missing.
bool ReadProfileValues(const TPattern& pattern, TPhase& phase, int i, const TTextLines& lines,
                       int start) {
    if (pattern.Uni != 0) {
        ReadScaleLine(phase, i, lines, start);
        const int below = pattern.Res == 1 || pattern.Res == 5 ? 2 : 1;
        const int sig = ValueLineOf(lines, {"Sig-2", "Sigma-2"}, start, false, below);
        if (sig < 0) return false;
        SetValues(phase, i, lines, sig, {{&TPhase::U, 1}, {&TPhase::V, 2}, {&TPhase::W, 3}});
        const int gam = ValueLineOf(lines, {"Gam-2", "Gamma-2"}, start, false, below);
        if (gam < 0) return false;
        SetValues(phase, i, lines, gam, {{&TPhase::X, 1}, {&TPhase::Y, 2}, {&TPhase::Gam0, 3}});
    } else if (pattern.Int == 0) {
        ReadScaleLine(phase, i, lines, start);
        const int uvw = ValueLineOf(lines, {"U", "V", "W"}, start);
        if (uvw >= 0)
            SetValues(phase, i, lines, uvw,
                      {{&TPhase::U, 1}, {&TPhase::V, 2}, {&TPhase::W, 3}, {&TPhase::X, 4}, {&TPhase::Y, 5}});
    } else {
        const int scales = ValueLineOf(lines, NumberedKeys("Sc", 6), start);
        if (scales < 0) return false;
        SetEntries(phase.Scales[static_cast<std::size_t>(i)], lines, scales);
        const int ext = ValueLineOf(lines, NumberedKeys("Ext", 7), start);
        if (ext >= 0) SetEntries(phase.Extinctions[static_cast<std::size_t>(i)], lines, ext);
    }
    return true;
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

void ReadPhasePatternProfile(const TRefinement& refinement, const TTextLines& lines, TPhase& phase,
                             int header, int i) {
    const std::vector<std::string> nprKeys{
        "Npr", refinement.Old ? std::string("More") : NumberedKey("@for Pattern#  ", i + 1)};
    const int npr = FindFirst(lines, nprKeys, header);
    if (npr < 0) return;
    phase.ProfileFunction[i] =
        ParseInt(Word(LineAt(lines, npr + 1), FindKeywordColumn("Npr", lines[npr], true)));
    const int section = FindFirst(lines, ProfileSectionKeys(refinement, i), header);
    if (section < 0 || !ReadProfileValues(refinement.GetPattern(i), phase, i, lines, section)) return;
    const int cell = ValueLineOf(lines, {"a", "b", "c", "alpha", "beta", "gamma"}, section);
    if (cell >= 0)
        SetValues(phase, i, lines, cell,
                  {{&TPhase::CellA, 1}, {&TPhase::CellB, 2}, {&TPhase::CellC, 3},
                   {&TPhase::CellAlpha, 4}, {&TPhase::CellBeta, 5}, {&TPhase::CellGamma, 6}});
}

}  // namespace

bool ExtractProfileParam2(TRefinement& refinement, const TTextLines& lines) {
    return ForEveryPhaseBlock(
        refinement, lines, "ExtractProfileParam2 (Bov Shape U V W X Y Sig-2 Sig-1 Sig-0 a b c d e f)",
        [&](TPhase& phase, int header) {
            for (int i = 0; i < refinement.PatternsCount(); ++i)
                if (phase.Contributes[i] == 1) ReadPhasePatternProfile(refinement, lines, phase, header, i);
        });
}

namespace {

// One direction: Pr1 Pr2 Pr3 of the phase's position-th "Pr1" header, and
// the March-Dollase values of its position-th "Pref1" header.
void ReadOnePrefO(TPhase& phase, int i, const TTextLines& lines, int header, int position) {
    const TiVector pr = FindEvery(lines, {"Pr1", "Pr2", "Pr3"}, header);
    if (static_cast<int>(pr.size()) <= position) return;
    const int line = pr[static_cast<std::size_t>(position)];
    const int col = FindKeywordColumn("Pr1", lines[line], true);
    const double h = RealWord(lines, line + 1, col);
    const double k = RealWord(lines, line + 1, col + 1);
    const double l = RealWord(lines, line + 1, col + 2);
    phase.SetPrefOrientation(i, 0, h, k, l, 0, 0);
    const TiVector pref = FindEvery(lines, {"Pref1", "Pref2"}, header);
    if (static_cast<int>(pref.size()) <= position) return;
    int value = pref[static_cast<std::size_t>(position)] + 1;
    if (LineAt(lines, value).starts_with('!')) ++value;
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

void ReadPhasePrefO(const TRefinement& refinement, const TTextLines& lines, TPhase& phase, int header) {
    int skipped = 0;  // patterns before this one that the phase has no sections for
    for (int i = 0; i < refinement.PatternsCount(); ++i) {
        const int nor = refinement.GetPattern(i).Nor;
        const bool contributes = phase.Contributes[i] != 0;
        if (nor == 0 || nor == 1) {
            phase.SetPrefOrientation(i, -1, 1, 0, 0, 0, 0);
            if (!contributes) ++skipped;
            else ReadOnePrefO(phase, i, lines, header, i - skipped);
        } else if (nor == 2) {
            const TiVector multi = FindEvery(lines, {"March-Dollase multi-axial"}, header);
            if (multi.empty()) continue;
            if (!contributes) {
                phase.SetPrefOrientation(i, -1, 1, 0, 0, 0, 0);
                ++skipped;
            } else if (static_cast<int>(multi.size()) > i - skipped) {
                ReadMultiAxialPrefO(phase, i, lines, multi[static_cast<std::size_t>(i - skipped)]);
            }
        }
    }
}

}  // namespace

bool ExtractPrefO(TRefinement& refinement, const TTextLines& lines) {
    return ForEveryPhaseBlock(refinement, lines, "ExtractPrefO", [&](TPhase& phase, int header) {
        ReadPhasePrefO(refinement, lines, phase, header);
    });
}

namespace {

void AppendPropagationVector(TPhase& phase, double kx, double ky, double kz) {
    phase.SetPropagationVector(-1, kx, ky, kz);
    phase.SetPropagationVectorErrors(phase.PropagationVectorCount() - 1, 0, 0, 0);
}

void ReadPhasePropV(const TTextLines& lines, TPhase& phase, int header) {
    if (phase.Nvk == 0) {
        AppendPropagationVector(phase, 0, 0, 0);
        phase.PropV.Add({0, 0, 0}, {0, 0, 0});
        return;
    }
    const int section = FindFirst(lines, {"Propagation vectors"}, header);
    if (section < 0) return;
    const long long count = std::llabs(static_cast<long long>(phase.Nvk));
    for (long long j = 0; j < count; ++j) {
        // Throws at the first line beyond the file, long before the index could overflow.
        const int line = section + 1 + 2 * static_cast<int>(j);
        const double kx = RealWord(lines, line, 1), ky = RealWord(lines, line, 2),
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

bool ExtractPropV(TRefinement& refinement, const TTextLines& lines) {
    return ForEveryPhaseBlock(refinement, lines, "ExtractPropV",
                              [&](TPhase& phase, int header) { ReadPhasePropV(lines, phase, header); });
}

}  // namespace velinor
