#include "velinor/model/summary_file.hpp"

#include <cmath>
#include <exception>
#include <functional>

#include <fmt/format.h>

#include "velinor/model/debug_log.hpp"
#include "velinor/model/listing_lines.hpp"
#include "velinor/model/number_texts.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/run_values.hpp"

namespace velinor {

namespace {

double LastReal(std::string_view line) { return ParseReal(LastWord(line, Blank)); }

// The value that a line of the profile or global-parameter block prints
// before its uncertainty, the last word: "8.47884   0.00015".
TReadReal ValueBeforeLastWord(std::string_view line) {
    std::vector<std::string_view> words;
    SplitBlankWords(line, words);
    return words.size() < 2 ? TReadReal(MissingReal) : ParseReadReal(words[words.size() - 2]);
}

// One row of the profile block: its key(s), the first line after the key
// line, the fields that the last words of the following lines belong to.
struct TProfileRow {
    std::vector<std::string> Keys;
    int FirstOffset;
    std::vector<TErrorArray TPhase::*> Fields;
    const char* Log;
};

const std::vector<TProfileRow>& ProfileRows() {
    static const std::vector<TProfileRow> rows = {
        {{"Cell parameters"}, 1,
         {&TPhase::CellA, &TPhase::CellB, &TPhase::CellC, &TPhase::CellAlpha, &TPhase::CellBeta,
          &TPhase::CellGamma}, nullptr},
        {{"overall scale factor"}, 0, {&TPhase::Scale}, "-> Getting errors for the scale factor"},
        {{"Overall tem", "factor"}, 0, {&TPhase::Bov}, "-> Getting errors for Bov"},
        {{"Eta(p-v) or m(p-vii)"}, 0, {&TPhase::Shape1}, "-> Getting errors for Shape1"},
        {{"Halfwidth parameters"}, 0, {&TPhase::U, &TPhase::V, &TPhase::W},
         "-> Getting errors for U, V, W constant wavelength"},
        {{"T.O.F. FWHM sig-2,1,0"}, 0, {&TPhase::U, &TPhase::V, &TPhase::W},
         "-> Getting errors for U, V, W TOF TVK <= 7.30"},
        {{"T.O.F. Gaussian variances Sig-2, Sig-1, Sig-0"}, 1, {&TPhase::U, &TPhase::V, &TPhase::W},
         "-> Getting errors for U, V, W TOF TVK > 7.40"},
        {{"X and y parameters"}, 0, {&TPhase::X, &TPhase::Y},
         "-> Getting errors for X, Y constant wavelength"},
        // The "Xtof and ytof params" that follow the sigmas are not the X and Y
        // of the control file's "Gam-2 Gam-1 Gam-0" line, which these are.
        {{"T.O.F. FWHM gam-2,1,0"}, 0, {&TPhase::X, &TPhase::Y, &TPhase::Gam0},
         "-> Getting errors for X, Y TOF case TVK <= 7.30"},
        {{"T.O.F. Lorentzian FWHM Gam-2, Gam-1, Gam-0"}, 1, {&TPhase::X, &TPhase::Y, &TPhase::Gam0},
         "-> Getting errors for X, Y TOF case TVK > 7.40"},
    };
    return rows;
}

// The end of a phase's profile block for one pattern: the next profile,
// global-parameter or phase header, so that a block lacking a section never
// takes it from another phase or pattern.
int ProfileBlockEnd(const TTextLines& lines, int q) {
    TiVector found;
    if (!FindLinesWithKeywords({"PROFILE PARAMETERS FOR PATTERN#", "GLOBAL PARAMETERS FOR PATTERN#",
                                "@Phase No."},
                               lines, found, false, true, q + 1))
        return lines.Count();
    return found.front();
}

void ReadProfileErrors(TPhase& phase, int pattern, const TTextLines& lines, int q, TRunValues& run) {
    const int end = ProfileBlockEnd(lines, q);
    for (const TProfileRow& row : ProfileRows()) {
        if (row.Log) DebugLog(row.Log);
        const int l = FindFirstLine(lines, row.Keys, q);
        if (l < 0 || l >= end) continue;
        for (std::size_t i = 0; i < row.Fields.size(); ++i) {
            TErrorArray& field = phase.*row.Fields[i];
            const std::string_view line = LineAt(lines, l + row.FirstOffset + static_cast<int>(i));
            const double esd = PrintedUncertainty(ParseReadReal(LastWord(line, Blank)), field.IsRefined(pattern));
            run.Pair(field, pattern, ValueBeforeLastWord(line), esd);
        }
    }
}

// The header of a phase's results, "=> Phase No.  2  name", in its letter
// case: the run's conditions say "... selected for phase no. 2" before it.
int PhaseHeaderLine(const TTextLines& lines, int phase) {
    return FindFirstLine(lines, {"=>", fmt::format("@Phase No.  {}", phase + 1)}, 0, {}, true);
}

// A complete summary without the line fitted none; an incomplete one keeps the mark.
void ReadFittedParameters(TRefinement& refinement, const TTextLines& lines, bool complete) {
    DebugLog("-> Getting the number of fitted parameters");
    const int l = FindFirstLine(lines, {"No. of fitted parameters:"});
    if (l >= 0) refinement.ParamsCount = ParseInt(LastWord(lines[l], Blank));
    if (l < 0 && complete) refinement.ParamsCount = 0;
}

void ReadProfileParameters(TRefinement& refinement, const TTextLines& lines) {
    TRunValues run(refinement, refinement.SummaryDiffers);
    for (int ph = 0; ph < refinement.PhasesCount(); ++ph) {
        const int p0 = PhaseHeaderLine(lines, ph);
        if (p0 < 0) continue;
        for (int pat = 0; pat < refinement.PatternsCount(); ++pat) {
            DebugLog(fmt::format("Cycle for Pattern count: {}", pat + 1));
            const int q = FindFirstLine(lines, {fmt::format("@PROFILE PARAMETERS FOR PATTERN#  {}", pat + 1)}, p0);
            if (q < 0) continue;
            DebugLog(fmt::format("-> Getting errors for cell parameters for Phase: {} (line: {}) pattern: {} (line {})",
                                 ph + 1, p0, pat + 1, q));
            ReadProfileErrors(refinement.GetPhase(ph), pat, lines, q, run);
        }
    }
}

void ReadZeroShifts(TRefinement& refinement, const TTextLines& lines) {
    DebugLog("-> Getting Zero-point");
    TRunValues run(refinement, refinement.SummaryDiffers);
    for (int pat = 0; pat < refinement.PatternsCount(); ++pat) {
        const int g = FindFirstLine(lines, {fmt::format("@GLOBAL PARAMETERS FOR PATTERN#  {}", pat + 1)});
        if (g < 0) continue;
        const int l = FindFirstLine(lines, {"Zero-point:"}, g);
        TPattern& pattern = refinement.GetPattern(pat);
        if (l >= 0) run.Pair(pattern.Zero, pattern.Zero_e, ValueBeforeLastWord(lines[l]), LastReal(lines[l]));
    }
}

void ReadGlobalChi2(TRefinement& refinement, const TTextLines& lines) {
    DebugLog("-> Getting Global user-weigthed Chi2");
    const int l = FindFirstLine(lines, {"Global user-weigthed Chi2"});
    if (l >= 0) refinement.GlobalChi2 = ParseReadReal(LastWord(lines[l], Blank));
}

void ReadDensities(TRefinement& refinement, const TTextLines& lines) {
    DebugLog("-> Getting density of each phase");
    for (int ph = 0; ph < refinement.PhasesCount(); ++ph) {
        const int l = FindFirstLine(lines, {fmt::format("@The density (volumic mass) of phase {} is:", ph + 1)});
        if (l < 0) continue;
        const std::string_view line = lines[l];
        const std::size_t colon = line.find(':');
        refinement.GetPhase(ph).Density = ParseReal(TrimBlanks(line.substr(colon + 1, 10)));
    }
}

// Patterns without a "Scor:" line of their own get 1.0 as well, unless the
// summary is incomplete: their Scor may still come.
void ReadScor(TRefinement& refinement, const TTextLines& lines, bool complete) {
    DebugLog("-> Getting SCOR");
    const TiVector found = FindAllLines(lines, "Scor:");
    for (int pat = 0; pat < refinement.PatternsCount(); ++pat) {
        double& scor = refinement.GetPattern(pat).Scor;
        if (pat < static_cast<int>(found.size()))
            scor = ParseReal(LastWord(lines[found[pat]], TCharSet(" :")));
        else if (complete)
            scor = 1.0;
    }
}

// Reads one analysis value: the strict last word of line l (delims as given).
int LastStrictInt(const TTextLines& lines, int l) { return StrictInt(LastWord(LineAt(lines, l), Blank)); }
double LastStrictReal(const TTextLines& lines, int l, const TCharSet& delims = Blank) {
    return StrictReal(LastWord(LineAt(lines, l), delims));
}
double StrictWord(const TTextLines& lines, int l, int n) {
    return StrictReal(ExtractWord(n, LineAt(lines, l), Blank));
}

int FindFrom(const TTextLines& lines, const char* key, int a, const char* log) {
    const int l = FindFirstLine(lines, {key}, a);
    if (l >= 0) DebugLog(fmt::format(fmt::runtime(log), l));
    return l;
}

void ReadPatternAnalysis(TPattern& pattern, const TTextLines& lines, int a) {
    int l = FindFrom(lines, "Total number of \"independent\" reflections", a,
                     "Index of \"Total number of \"independent\" reflections\" is {}");
    if (l >= 0) {
        pattern.IndependentReflections = LastStrictInt(lines, l);
        DebugLog(fmt::format("Total number of \"independent\" reflections: {}", pattern.IndependentReflections));
    }
    l = FindFrom(lines, "Effective number (account for resolution) of reflections", a,
                 "Index \"Effective number (account for resolution) of reflections\" is {}");
    if (l >= 0) {
        const TCharSet delims(" :");
        pattern.SetEffectiveReflections(LastStrictReal(lines, l + 1, delims), LastStrictReal(lines, l + 2, delims),
                                        LastStrictReal(lines, l + 3, delims));
        DebugLog(fmt::format("Effective number (account for resolution) of reflections is {:f} {:f} {:f}",
                             pattern.EffReflP100, pattern.EffReflP050, pattern.EffReflP025));
    }
    l = FindFrom(lines, "Number of global  refined parameters", a,
                 "Index \"Number of global  refined parameters\" is {}");
    if (l >= 0) {
        pattern.NPGlobal = LastStrictInt(lines, l);
        pattern.NPProfile = LastStrictInt(lines, l + 1);
        pattern.NPIntensity = LastStrictInt(lines, l + 2);
        DebugLog(fmt::format("NPGlobal: {}", pattern.NPGlobal));
        DebugLog(fmt::format("NPProfile: {}", pattern.NPProfile));
        DebugLog(fmt::format("NPIntensity: {}", pattern.NPIntensity));
    }
    l = FindFrom(lines, "(Effective Number of reflections)/(Number of intensity parameters)", a,
                 "Index \"(Effective Number of reflections)/(Number of intensity parameters)\" is {}");
    if (l >= 0) {
        pattern.SetEffectiveRatios(LastStrictReal(lines, l + 2), LastStrictReal(lines, l + 3), LastStrictReal(lines, l + 1));
        DebugLog(fmt::format("(Effective Number of reflections)/(Number of intensity parameters) is {:f} {:f} {:f}",
                             pattern.EffRatioP100, pattern.EffRatioP050, pattern.EffRatioP025));
    }
}

// Phases that do not contribute to the pattern use no line of these tables.
void ReadSharpReflections(TRefinement& refinement, int pat, const TTextLines& lines, int a) {
    const int s = FindFrom(lines, "Positions and FWHM of the sharpest reflection", a,
                           "Index \"Positions and FWHM of the sharpest reflection\" is {}");
    if (s < 0) return;
    int k = 0;
    for (TPhase& phase : refinement.Phases) {
        if (phase.Contributes[pat] == 0) continue;
        const int l = s + 4 + k++;
        phase.SetSharpReflection(pat, StrictWord(lines, l, 2), StrictWord(lines, l, 3), StrictWord(lines, l, 7));
    }
}

void ReadPhaseRefni(TRefinement& refinement, int pat, const TTextLines& lines, int a) {
    const int e = FindFrom(lines, "Enref(Effective)", a, "Index \"Enref(Effective)\" index is {}");
    if (e < 0) return;
    int k = 0;
    for (TPhase& phase : refinement.Phases) {
        if (phase.Contributes[pat] == 0) continue;
        const int l = e + 2 + 2 * k++;
        const std::string_view counts = LineAt(lines, l);
        phase.NPIntensity[pat] = StrictInt(ExtractWord(3, counts, Blank));
        phase.NPProfile[pat] = StrictInt(ExtractWord(4, counts, Blank));
        phase.SetRefni(pat, StrictWord(lines, l + 1, 1), StrictWord(lines, l + 1, 2), StrictWord(lines, l + 1, 3));
    }
}

void ReadCorrelationAnalysis(TPattern& pattern, const TTextLines& lines, int a) {
    int c = FindFrom(lines, "ANALYSIS OF CORRELATED PARAMETERS", a,
                     "Index of \"ANALYSIS OF CORRELATED PARAMETERS\" is {}");
    if (c < 0) return;
    while (LineAt(lines, c + 1).find("=>") == std::string_view::npos) ++c;
    for (; !LineAt(lines, c + 1).empty(); ++c) pattern.AddCorrelationAnalysisLine(std::string(lines[c + 1]));
}

void ReadAnalysis(TRefinement& refinement, const TTextLines& lines) {
    DebugLog("-> START: Getting TVK rating and other analysis information");
    for (int pat = 0; pat < refinement.PatternsCount(); ++pat) {
        TPattern& pattern = refinement.GetPattern(pat);
        if (pattern.Ana != 1) continue;
        TiVector found;
        if (!FindLinesWithKeywords({fmt::format("@ANALYSIS OF THE REFINEMENT FOR PATTERN #  {}", pat + 1),
                                    "-    ANALYSIS OF THE REFINEMENT    -"},
                                   lines, found, false, true))
            continue;
        const int a = found.front();
        DebugLog(fmt::format("Pattern {} information position index {}", pat + 1, a));
        ReadPatternAnalysis(pattern, lines, a);
        ReadSharpReflections(refinement, pat, lines, a);
        ReadPhaseRefni(refinement, pat, lines, a);
        ReadCorrelationAnalysis(pattern, lines, a);
    }
    DebugLog("<- END: Getting TVK rating and other analysis information");
}

// The lines of a block of the summary: from the line after its header up to
// the next line that holds "=>" (the next block's header) or the end.
struct TBlock {
    int First = 0, End = 0;
};

TBlock BlockAfter(const TTextLines& lines, int header) {
    int end = header + 1;
    while (end < lines.Count() && !Contains(lines[end], "=>")) ++end;
    return {header + 1, end};
}

// A value and its esd as an atom row of the summary prints them, the esd a
// count of units of the value's last digit: "0.18749(   9)", "0.500(  0)".
struct TPrintedEsd {
    TReadReal Value, Esd;
};

// An esd field of asterisks, or the 999 that Tarvik writes for one too large
// for it, is clipped: the esd is not read.
TReadReal EsdOfField(const TReadReal& value, std::string_view field) {
    const std::string text = TrimBlanks(field);
    int units = 0;
    if (IsNotRead(value) || text == "999" || !TryParseInt(text, units) || !value.HasDecimals()) return MissingReal;
    return {units * std::pow(10.0, -value.Decimals), value.Decimals};
}

// The value(esd) fields of an atom row after its label, up to the multiplicity.
std::vector<TPrintedEsd> EsdFields(std::string_view row) {
    std::vector<TPrintedEsd> fields;
    std::size_t at = static_cast<std::size_t>(WordEnd(1, row, Blank));
    for (std::size_t open = row.find('(', at); open != std::string_view::npos; open = row.find('(', at)) {
        const std::size_t close = row.find(')', open);
        if (close == std::string_view::npos) break;
        const TReadReal value = ParseReadReal(row.substr(at, open - at));
        fields.push_back({value, EsdOfField(value, row.substr(open + 1, close - open - 1))});
        at = close + 1;
    }
    return fields;
}

// Each atom's row is the line that begins with its name, the n-th such line
// for the n-th atom with that name. It gives the atom its multiplicity unless
// it prints another x, y or z (a row of another atom, or of another state of
// it), and the uncertainties of the values that it prints as the control
// file holds them. An atom without a row in the block is none of the run's.
void ReadAtomRows(TPhase& phase, const TTextLines& lines, TBlock block, TRunValues& run) {
    TLabelledRows rows(lines, block.First, block.End);
    for (TAtom& atom : phase.Atoms) {
        if (AtomNotRead(atom)) continue;
        const int l = rows.Next(atom.Name);
        if (l < 0 && block.First < block.End) run.Unlisted(atom);
        const std::vector<TPrintedEsd> fields = l < 0 ? std::vector<TPrintedEsd>{} : EsdFields(lines[l]);
        bool samePlace = l >= 0 && fields.size() >= 3;
        for (std::size_t i = 0; i < std::min(fields.size(), SiteRowParams.size()); ++i) {
            const bool same = run.PairAtom(atom, SiteRowParams[i], fields[i].Value, fields[i].Esd);
            if (i < 3) samePlace = samePlace && same;
        }
        atom.Mult = samePlace ? ParseInt(LastWord(lines[l], Blank)) : MissingInt;
        DebugLog(fmt::format("Multiplicity for atom {} is {} ", atom.Name, atom.Mult));
    }
}

// A beta or its esd as the summary prints them, times 1E4.
TReadReal BetaOfText(std::string_view text) {
    const TReadReal printed = ParseReadReal(text);
    if (IsNotRead(printed) || !printed.HasDecimals()) return printed;
    return {printed.Value * 1e-4, printed.Decimals + 4};
}

// An atom's betas on its line l of the block (-1: none), their esds on the
// line below. A next line whose first word is no number is another atom's:
// the esd line is missing and the esds are not read.
void ReadBetas(TAtom& atom, const TTextLines& lines, int l, TBlock block, TRunValues& run) {
    const bool hasErrors =
        l >= 0 && l + 1 < block.End && ParseReal(ExtractWord(1, lines[l + 1], Blank)) != MissingReal;
    if (!hasErrors) DebugLog(fmt::format("No beta errors for atom {}: they are not read", atom.Name));
    for (int b = 0; b < 6; ++b) {
        const TReadReal printed = l < 0 ? TReadReal(MissingReal) : BetaOfText(ExtractWord(b + 2, lines[l], Blank));
        const TReadReal esd = hasErrors ? BetaOfText(ExtractWord(b + 1, lines[l + 1], Blank)) : TReadReal(MissingReal);
        run.PairAtom(atom, apB11 + b, printed, esd);
    }
}

// The atom block from its header line (-1: the phase has none), then the
// anisotropic block right after it; what neither holds is not read.
void ReadAtomsOfPhase(TPhase& phase, const TTextLines& lines, int header, TRunValues& run) {
    const TBlock atoms = header < 0 ? TBlock{} : BlockAfter(lines, header);
    ReadAtomRows(phase, lines, atoms, run);
    const bool betasFollow = header >= 0 && atoms.End < lines.Count() && Contains(lines[atoms.End], "Anisotropic");
    const TBlock betas = betasFollow ? BlockAfter(lines, atoms.End) : TBlock{};
    // The n-th atom with a name takes the n-th line that begins with it.
    TLabelledRows rows(lines, betas.First, betas.End);
    for (TAtom& atom : phase.Atoms)
        if (!atom.Isotropic) ReadBetas(atom, lines, rows.Next(atom.Name), betas, run);
}

// ---- an incomplete summary ----

// The agreement factors are shown only as the summary prints them, never as
// the record's 0.
void MarkAgreementNotRead(TRefinement& refinement) {
    refinement.GlobalChi2 = MissingReal;
    for (TPattern& p : refinement.Patterns) p.Rp = p.Rwp = p.Rexp = p.Chi2 = p.cRp = p.cRwp = p.cRexp = MissingReal;
}

// Everything else that only the summary gives, before an incomplete one is
// read: what it does not hold yet stays not read.
void MarkSummaryValuesNotRead(TRefinement& refinement) {
    refinement.ParamsCount = MissingInt;
    for (TPattern& pattern : refinement.Patterns) {
        pattern.Zero_e = MissingReal;
        pattern.Scor = MissingReal;
        pattern.IndependentReflections = pattern.NPGlobal = pattern.NPProfile = pattern.NPIntensity = MissingInt;
        pattern.SetEffectiveRatios(MissingReal, MissingReal, MissingReal);
        pattern.SetEffectiveReflections(MissingReal, MissingReal, MissingReal);
    }
    for (TPhase& phase : refinement.Phases) {
        phase.Density = MissingReal;
        for (TAtom& atom : phase.Atoms) {
            atom.Mult = MissingInt;
            for (int b = apB11; b <= apB23; ++b) atom.Params[b].Error = MissingReal;
        }
        for (int pat = 0; pat < refinement.PatternsCount(); ++pat) {
            for (const TProfileRow& row : ProfileRows())
                for (TErrorArray TPhase::*field : row.Fields) (phase.*field).SetError(pat, MissingReal);
            phase.SetSharpReflection(pat, MissingReal, MissingReal, MissingReal);
            phase.SetRefni(pat, MissingReal, MissingReal, MissingReal);
            phase.NPIntensity[pat] = phase.NPProfile[pat] = MissingInt;
        }
    }
}

// The results of an incomplete summary are those of its last results block:
// what comes before it (the run's start, earlier blocks) is no result. Without
// such a block there are none.
TTextLines LastResultsBlock(const TTextLines& lines) {
    const TiVector blocks = FindAllLines(lines, "RESULTS OF REFINEMENT");
    std::vector<std::string> block;
    for (int i = blocks.empty() ? lines.Count() : blocks.back(); i < lines.Count(); ++i) block.emplace_back(lines[i]);
    return TTextLines(block);
}

bool ScorNotRead(const TRefinement& refinement) {
    for (const TPattern& pattern : refinement.Patterns)
        if (IsNotRead(pattern.Scor)) return true;
    return false;
}

}  // namespace

TReadReal NumberAfterKey(std::string_view line, std::string_view key) {
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos) return MissingReal;
    const std::string rest = TrimBlanks(line.substr(at + key.size()));
    return ParseReadReal(TrimBlanks(std::string_view(rest).substr(0, rest.find(' '))));
}

bool GetAtomsSUM(TRefinement& refinement, const TTextLines& lines) {
    DebugLog("START -> ------- GetAtomsSUM -------");
    TRunValues run(refinement, refinement.SummaryDiffers);
    try {
        for (int ph = 0; ph < refinement.PhasesCount(); ++ph) {
            TPhase& phase = refinement.GetPhase(ph);
            const int p0 = PhaseHeaderLine(lines, ph);
            // The atom block of this phase, never the next phase's.
            const int a = p0 < 0 ? -1
                                 : FindFirstLine(lines, {"ATOM PARAMETERS"}, p0,
                                                 fmt::format("@Phase No.  {}", ph + 2));
            ReadAtomsOfPhase(phase, lines, a, run);
        }
    } catch (const std::exception&) {
        DebugLog("END -> ======= Exit GetAtomsSUM with ERROR! =======");
        return false;
    }
    DebugLog("END -> ------- GetAtomsSUM -------");
    return true;
}

void GetRFactorsSUM(TRefinement& refinement, const TTextLines& lines) {
    for (int pat = 0; pat < refinement.PatternsCount(); ++pat) {
        TPattern& pattern = refinement.GetPattern(pat);
        int l = FindFirstLine(lines, {fmt::format("@R-factors (not corrected for background) for Pattern:  {}", pat + 1)});
        if (l >= 0) {
            const std::string_view line = LineAt(lines, l + 1);
            pattern.Rp = NumberAfterKey(line, "Rp:");
            pattern.Rwp = NumberAfterKey(line, "Rwp:");
            pattern.Rexp = NumberAfterKey(line, "Rexp:");
            pattern.Chi2 = NumberAfterKey(line, "Chi2:");
        }
        l = FindFirstLine(lines, {fmt::format("@Conventional Rietveld R-factors for Pattern:  {}", pat + 1)});
        if (l >= 0) {
            const std::string_view line = LineAt(lines, l + 1);
            pattern.cRp = NumberAfterKey(line, "Rp:");
            pattern.cRwp = NumberAfterKey(line, "Rwp:");
            pattern.cRexp = NumberAfterKey(line, "Rexp:");
        }
    }
}

bool ReadSUMLines(TRefinement& refinement, const TTextLines& lines, bool complete) {
    MarkAgreementNotRead(refinement);
    refinement.SummaryDiffers = false;
    refinement.SummaryIncomplete = !complete;
    if (!complete) MarkSummaryValuesNotRead(refinement);
    const TTextLines lastBlock = complete ? TTextLines() : LastResultsBlock(lines);
    // The densities and Scor belong to the run's conditions, before the results.
    const TTextLines& results = complete ? lines : lastBlock;
    const std::vector<std::function<void()>> steps = {
        [&] { ReadFittedParameters(refinement, results, complete); },
        [&] { ReadProfileParameters(refinement, results); },
        [&] { ReadZeroShifts(refinement, results); },
        [&] {
            DebugLog("-> Getting ATOM PARAMETERS");
            GetAtomsSUM(refinement, results);
        },
        [&] {
            DebugLog("-> Getting BRAGG CONTRIBUTIONS FOR PATTERN");
            GetRFactorsSUM(refinement, results);
        },
        [&] { ReadGlobalChi2(refinement, results); },
        [&] { ReadDensities(refinement, lines); },
        [&] { ReadScor(refinement, lines, complete); },
        [&] { ReadAnalysis(refinement, results); },
    };
    // An error ends the reading of a complete summary; one that ends early
    // runs past its end in every step that it cuts, and each step reads what it holds.
    bool read = true;
    for (const auto& step : steps) {
        try {
            step();
        } catch (const std::exception&) {
            read = false;
            if (complete) break;
        }
    }
    return read;
}

bool ReadSUM(TRefinement& refinement, const TRefinementFiles& files, TUserMessages& messages) {
    DebugLog("START -> ReadSUM of " + files.CurrentFileName + ".sum");
    refinement.SummaryNotRead = true;
    const bool complete = ReadBesideControlFile(files, ".sum", "<- File read from the stream", messages,
                                                [&](const TListingFile& file) {
                                                    refinement.SummaryNotRead = false;
                                                    const bool read = ReadSUMLines(refinement, file.Lines, file.Complete);
                                                    if (refinement.SummaryDiffers)
                                                        NoteRunDifference(refinement, file);
                                                    if (!file.Complete)
                                                        refinement.IncompleteNotes.push_back(IncompleteListingNote(
                                                            file.Name, ScorNotRead(refinement)
                                                                           ? "its Scor is not read, so the "
                                                                             "uncertainties are shown unscaled"
                                                                           : ""));
                                                    return read;
                                                });
    DebugLog("END -> ReadSUM");
    return complete;
}

}  // namespace velinor
