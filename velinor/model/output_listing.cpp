#include "velinor/model/output_listing.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "velinor/model/debug_log.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/listing_lines.hpp"
#include "velinor/model/number_texts.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/run_values.hpp"

namespace velinor {

namespace {


bool IsMagneticJbt(const TPhase& phase) { return std::abs(phase.Jbt) == 10 || phase.Jbt == -6; }

double LastReal(std::string_view line) { return ParseReal(LastWord(line, Blank)); }

double SignedWordReal(int n, std::string_view line) {
    return ParseReal(ExtractSignedWord(n, line, Blank, true));
}

TReadReal SignedWordReadReal(int n, std::string_view line) {
    return ParseReadReal(ExtractSignedWord(n, line, Blank, true));
}

// Runs one section; an error ends that section only, the later ones still run.
bool RunSection(const std::function<void()>& section) {
    try {
        section();
        return true;
    } catch (const std::exception&) {
        DebugLog("Unable to read all the data from OUT file!");
        return false;
    }
}

// The first of the lines that holds the key.
int FirstLineWith(const TTextLines& lines, const TiVector& among, std::string_view key) {
    for (int i : among)
        if (LineHoldsKey(lines[i], key)) return i;
    return -1;
}

// ---- Bragg R-factors -------------------------------------------------------

void ReadBraggOfPhase(TPhase& phase, int pat, const TTextLines& lines, int f1, int f2) {
    const std::string_view first = LineAt(lines, f1 + 1);
    phase.BraggR[pat] = ValueAfterKey(first, "R-factor:");
    if (phase.PureMagnetic) return;
    phase.RfFactor[pat] = ValueAfterKey(LineAt(lines, f1 + 2), "Rf-factor=");
    phase.WeightFraction.SetItem(pat, ValueAfterKey(first, "Fract(%):"), ErrorAfterKey(first, "Fract(%):"));
    phase.CellVolume.SetItem(pat, ValueAfterKey(first, "Vol:"), ErrorAfterKey(first, "Vol:"));
    if (!IsMagneticJbt(phase) || f2 < 0) return;
    phase.NuclearR[pat] = ValueAfterKey(LineAt(lines, f2 + 1), "Nuclear R-factor:");
    phase.MagneticR[pat] = ValueAfterKey(LineAt(lines, f2 + 2), "Magnetic R-factor:");
}

// ---- Phase block -----------------------------------------------------------

void LogFound(const char* what, const std::string& value, int l, int from) {
    DebugLog(fmt::format("{} \"{}\" read from line {} (scan from {})", what, value, l, from));
}

std::string TransformationText(std::string_view line) {
    std::string t = TrimBlanks(line);
    if (Contains(t, "->")) t = TrimBlanks(FirstWord(t, TCharSet("-")));
    return TrimBlanks(LastWord(t, TCharSet(":")));
}

struct TPhaseBlock {
    const TTextLines& Lines;
    int From;
    std::string Stop;
    int Find(const char* key) const { return FindFirstLine(Lines, {key}, From, Stop); }
};

void ReadMagneticGroup(TPhase& phase, const TPhaseBlock& block) {
    const TTextLines& lines = block.Lines;
    if (int l = block.Find("Parent group Symbol:"); l >= 0) {
        phase.ParentSPG = TrimBlanks(LastWord(lines[l], TCharSet(":")));
        if (Contains(phase.ParentSPG, "Symbol")) phase.ParentSPG.clear();
    }
    if (int l = block.Find("Parent group number:"); l >= 0) {
        phase.SPGNumber = ParseInt(LastWord(lines[l], Blank));
        LogFound("Parent group number", std::to_string(phase.SPGNumber), l, block.From);
    }
    int bns = block.Find("BNS Number:");
    if (bns >= 0) phase.BNSNumber = TrimBlanks(LastWord(lines[bns], Blank));
    if (phase.BNSNumber.empty() && (bns = block.Find("OG Number:")) >= 0)
        phase.BNSNumber = TrimBlanks(LastWord(lines[bns], Blank));
    if (bns >= 0) LogFound("BNS number of group", phase.BNSNumber, bns, block.From);
    if (int l = block.Find("@Transformation from parent:"); l >= 0 && phase.TransformFromParent.empty())
        phase.TransformFromParent = TransformationText(lines[l]);
    if (int l = block.Find("@Transformation to standard:"); l >= 0 && phase.TransformToStandard.empty())
        phase.TransformToStandard = TransformationText(lines[l]);
}

void ReadPhaseBlock(TPhase& phase, const TPhaseBlock& block) {
    const TTextLines& lines = block.Lines;
    if (int l = block.Find("Number of Space group:"); l >= 0) {
        phase.SPGNumber = ParseInt(LastWord(lines[l], Blank));
        if (phase.SPGNumber == 0) phase.SPGNumber = Contains(phase.SPG, "-1") ? 2 : 1;
        LogFound("Space group number", std::to_string(phase.SPGNumber), l, block.From);
    } else {
        ReadMagneticGroup(phase, block);
    }
    if (int l = block.Find("General multiplicit"); l >= 0) {
        phase.GenMult = ParseInt(LastWord(lines[l], Blank));
        LogFound("General multiplicity", std::to_string(phase.GenMult), l, block.From);
    }
}

std::string PhaseNoKey(int ph) { return fmt::format("@Phase  No. {}", ph + 1); }

// The phase information precedes the refinement cycles: the last phase's
// block ends at the first cycle line instead of running through the listing.
void ReadPhaseBlocks(TRefinement& refinement, const TTextLines& lines) {
    DebugLog("-> Getting SPG numbers for phases");
    for (int ph = 0; ph < refinement.PhasesCount(); ++ph) {
        const int p = FindFirstLine(lines, {PhaseNoKey(ph)});
        if (p < 0) continue;
        DebugLog(fmt::format("Phase No. {} info on line {}", ph + 1, p));
        const bool last = ph + 1 == refinement.PhasesCount();
        ReadPhaseBlock(refinement.GetPhase(ph), {lines, p, last ? std::string("CYCLE No.:") : PhaseNoKey(ph + 1)});
    }
    DebugLog("<- SPG numbers for phases read");
}

// ---- Reflection lists ------------------------------------------------------

struct TRowReader {
    const THKLColumns& C;
    bool CodeIsReflectionCode;
    std::vector<std::string_view> Words;

    int Int(int column) const { return ParseInt(WordOf(Words, C[column])); }
    double Real(int column) const { return ParseReal(WordOf(Words, C[column])); }

    void Fill(THKL& hkl, std::size_t r, std::string_view line) {
        SplitBlankWords(line, Words);
        const int code = Int(hcCode);
        hkl.Code[r] = CodeIsReflectionCode ? code : 0;
        hkl.WaveID[r] = CodeIsReflectionCode ? 1 : code;
        hkl.h[r] = Int(hcH);
        hkl.k[r] = Int(hcK);
        hkl.l[r] = Int(hcL);
        hkl.Mult[r] = Int(hcMult);
        hkl.X[r] = Real(hc2theta);
        hkl.Ycalc[r] = Real(hcIcalc);
        hkl.Yobs[r] = Real(hcIobs);
        hkl.Sigma[r] = Real(hcSigma);
        hkl.d[r] = Real(hcDhkl);
        if (C[hcImag] != 0) hkl.Ymag[r] = Real(hcImag);
        if (C[hcIVK] == 0) return;
        hkl.IVK[r] = Int(hcIVK);
        hkl.Code[r] = hkl.IVK[r];
        hkl.H1[r] = SignedWordReal(C[hcH1], line);
        hkl.H2[r] = SignedWordReal(C[hcH2], line);
        hkl.H3[r] = SignedWordReal(C[hcH3], line);
    }
};

// Rows of the list whose header is line l, counted up to its closing dashes
// or the end of the file, so that the sixteen columns grow once.
int CountRows(const TTextLines& lines, int l) {
    int rows = 0;
    for (int i = l; i < lines.Count() && !Contains(lines[i], "-------------"); ++i)
        if (!lines[i].empty() && !Contains(lines[i], "Code")) ++rows;
    return rows;
}

void ReadReflectionList(TPhase& phase, int pat, const TTextLines& lines, int l) {
    if (Contains(LineAt(lines, l + 2), "=> F2cal")) return;
    while (!Contains(LineAt(lines, l), "No.  Code")) ++l;
    THKLColumns columns;
    GetHKLColumns(lines[l], columns);
    TRowReader reader{columns, IsMagneticJbt(phase) || phase.Jbt == -6, {}};
    THKL& hkl = phase.GetHKL(pat);
    hkl.Listed = true;
    hkl.Reserve(CountRows(lines, l));
    int r = 0;
    for (int o = 0;; ++o) {
        const std::string_view line = LineAt(lines, l + o);
        if (Contains(line, "-------------")) break;
        if (line.empty() || Contains(line, "Code")) continue;
        if (hkl.HKLCount() <= r) hkl.Add(0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        reader.Fill(hkl, static_cast<std::size_t>(r), line);
        ++r;
    }
    DebugLog(fmt::format("Reflections count (read/created): {}/{}", r, hkl.HKLCount()));
}

void ReadReflectionLists(TRefinement& refinement, const TTextLines& lines) {
    DebugLog("-> Getting HKL for each phase and pattern");
    // The keys asked once per pattern and phase are tested on these lines only.
    const TiVector candidates = FindAllLines(lines, "@phaseno");
    for (int pat = 0; pat < refinement.PatternsCount(); ++pat) {
        if (refinement.GetPattern(pat).Ioc == 0) continue;
        for (int ph = 0; ph < refinement.PhasesCount(); ++ph) {
            DebugLog(fmt::format("Getting info for pattern {} and phase {}", pat + 1, ph + 1));
            // Listings of older versions print "Phase No:" without the point.
            int l = FirstLineWith(lines, candidates, fmt::format("@Pattern#  {} Phase No.:   {}", pat + 1, ph + 1));
            if (l < 0) l = FirstLineWith(lines, candidates, fmt::format("@Pattern#  {} Phase No:   {}", pat + 1, ph + 1));
            if (l >= 0) ReadReflectionList(refinement.GetPhase(ph), pat, lines, l);
        }
    }
    DebugLog("<- HKL for each phase and pattern read");
}

// ---- Correlations, convergence, warnings -----------------------------------

void ReadCorrelations(TRefinement& refinement, const TTextLines& lines) {
    DebugLog("-> Getting correlation parameters");
    if (refinement.Mat != 1) return;
    int c = FindFirstLine(lines, {"Parameters with Correlation greater that 50%"});
    if (c < 0) return;
    for (; Contains(LineAt(lines, c + 1), "Correlation of parameter"); ++c) {
        const std::string_view line = lines[c + 1];
        const std::string r = TrimBlanks(line.substr(line.find(':') + 1));
        const std::string value = TrimBlanks(ExtractWord(2, r, TCharSet("%>")));
        StrictReal(value);  // a value that is no number ends the list
        refinement.AddCorrelation(TrimBlanks(ExtractWord(1, r, Blank)), TrimBlanks(ExtractWord(3, r, Blank)),
                                  ParseReadReal(value));
    }
}

// The largest number of the "CYCLE No.: N" lines: a converged run repeats its
// last line, so counting lines would count that cycle twice. Without a
// readable cycle line the count is not read.
void ReadConvergence(TRefinement& refinement, const TTextLines& lines, const TiVector& cycles) {
    DebugLog("-> Getting convergency and number of last cycles");
    refinement.ConvergenceReached = FindFirstLine(lines, {"Convergence reached at this CYCLE !!!!"}) >= 0;
    refinement.LastCycles = MissingInt;
    for (const int c : cycles) {
        // The key was found without regard to case.
        const std::size_t after = lines.Lower(c).find("cycle no.:") + 10;
        const int n = ParseInt(FirstWord(lines[c].substr(after), Blank));
        refinement.LastCycles = std::max(refinement.LastCycles, n);
    }
}

void ReadNegativeFWHM(TRefinement& refinement, const TTextLines& lines) {
    DebugLog("-> Getting negative FWHM");
    const int first = FindFirstLine(lines, {"=> ", "FWHM", " < 0"});
    if (first < 0) return;
    for (int i = first; Contains(LineAt(lines, i), "=>"); ++i) refinement.NegativeFWHM.emplace_back(lines[i]);
}

// ---- Atom uncertainties ----------------------------------------------------

// A phase's block after the last cycle: its lines [First, End), up to the
// next phase's block. First is -1 when the cycle lists no such phase (one
// added to the control file since the run).
struct TListedPhase {
    int First = -1, End = -1;
};

// The block's first line that holds every key; -1 when the block has none
// (a later phase's does not count).
int FindInBlock(const TTextLines& lines, const std::vector<std::string>& keys, const TListedPhase& block) {
    const int found = block.First < 0 ? -1 : FindFirstLine(lines, keys, block.First);
    return found < block.End ? found : -1;
}

// The rows of the block's table under line header; none without a header.
TTableRows OwnTableRows(const TTextLines& lines, const TListedPhase& block, int header) {
    return header < 0 ? TTableRows{} : TableRows(lines, header, block.End);
}

// Each atom's row gives the uncertainties of the values that it prints as the
// control file holds them. An atom without a row, or of a phase without its
// table, keeps those of the summary, or none.
void ReadPositionErrors(TPhase& phase, const TTextLines& lines, const TListedPhase& block, TRunValues& run) {
    const int h = FindInBlock(lines, {"Atom", "x", "dx", "sx"}, block);
    const std::string_view header = h < 0 ? std::string_view{} : lines[h];
    const std::array<const char*, 5> valueNames = {"x", "y", "z", "B", "occ."};
    const std::array<const char*, 5> esdNames = {"sx", "sy", "sz", "sB", "socc."};
    std::array<int, 5> values{}, esds{};
    for (std::size_t i = 0; i < SiteRowParams.size(); ++i) {
        values[i] = FindKeywordColumn(valueNames[i], header, true);
        esds[i] = FindKeywordColumn(esdNames[i], header, true);
    }
    // The next table (of betas) and the next phase's begin their rows with the same labels.
    const TTableRows rows = OwnTableRows(lines, block, h);
    TLabelledRows labelled(lines, rows.First, rows.End);
    for (TAtom& atom : phase.Atoms) {
        if (AtomNotRead(atom)) continue;
        const int l = labelled.Next(atom.Name);
        if (l < 0) {
            DebugLog(fmt::format("Atom {} has no row of positions: the listing gives no uncertainties", atom.Name));
            continue;
        }
        for (std::size_t i = 0; i < SiteRowParams.size(); ++i)
            run.PairAtom(atom, SiteRowParams[i], SignedWordReadReal(values[i], lines[l]),
                         SignedWordReadReal(esds[i], lines[l]));
    }
}

void ReadPropagationVectorErrors(TPhase& phase, const TTextLines& lines, int p, int ph, TRunValues& run) {
    DebugLog("Getting propagation vectors errors");
    if (phase.PropagationVectorCount() == 0) return;
    const int v = FindFirstLine(lines, {"Kx", "dKx", "sKx"}, p, fmt::format("Phase  {} Name:", ph + 2));
    if (v < 0) return;
    for (int k = 0; k < phase.PropagationVectorCount(); ++k) {
        const std::string_view line = LineAt(lines, v + 1 + k);
        const std::size_t at = line.find("]=");
        const std::string_view rest = at == std::string_view::npos ? std::string_view{} : line.substr(at + 2);
        TPropagationVector& vector = phase.PropagationVectors[static_cast<std::size_t>(k)];
        int word = 1;
        for (TErrorDouble* component : {&vector.kx, &vector.ky, &vector.kz}) {
            run.Pair(*component, ParseReadReal(ExtractWord(word, rest, Blank)),
                     ParseReal(ExtractWord(word + 2, rest, Blank)));
            word += 3;
        }
    }
}

// Values names the columns of the three values, none where the table does
// not print them in words (Jbt 5).
struct TMagneticVariant {
    const char* Log;
    std::function<bool(const TPhase&)> Applies;
    std::array<const char*, 4> HeaderKeys;
    std::array<const char*, 3> Columns;
    std::array<const char*, 3> Values;
};

const std::vector<TMagneticVariant>& MagneticVariants() {
    static const std::vector<TMagneticVariant> variants = {
        {"Jbt=+10, -6 nebo +1",
         [](const TPhase& ph) { return ph.Jbt == 10 || ph.Jbt == -6 || (ph.Jbt == 1 && std::abs(ph.Isy) != 2); },
         {"Atom", "Mx", "dMx", "sMx"}, {"sMx", "sMy", "sMz"}, {"Mx", "My", "Mz"}},
        {"Jbt=\u00b11 and Isy = \u00b12",
         [](const TPhase& ph) { return std::abs(ph.Jbt) == 1 && std::abs(ph.Isy) == 2; },
         {"Atom", "C1", "dC1", "sC1"}, {"sC1", "sC2", "sC3"}, {"C1", "C2", "C3"}},
        {"Jbt=-10, -1",
         [](const TPhase& ph) { return ph.Jbt == -10 || (ph.Jbt == -1 && std::abs(ph.Isy) != 2); },
         {"Atom", "Mom", "dMo", "sMo"}, {"sMo", "sPh", "sTe"}, {"Mom", "Phi", "Theta"}},
        {"Jbt=5", [](const TPhase& ph) { return ph.Jbt == 5; },
         {"Atom", "Moment", "dmom", "Sigmom"}, {"Sigmom", "SigConeAng", "SigMagPh"}, {}},
    };
    return variants;
}

// The header line of a phase's moment table, and the word positions of the
// three uncertainties and of the three values (0 where none is printed).
struct TMagneticTable {
    int Header = -1;
    std::array<int, 3> Columns{}, Values{};
};

TMagneticTable FindMagneticTable(const TPhase& phase, const TTextLines& lines, const TListedPhase& block) {
    for (const TMagneticVariant& variant : MagneticVariants()) {
        if (!variant.Applies(phase)) continue;
        const std::vector<std::string> keys(variant.HeaderKeys.begin(), variant.HeaderKeys.end());
        const int m = FindInBlock(lines, keys, block);
        if (m < 0) continue;
        DebugLog(variant.Log);
        TMagneticTable table{m, {}, {}};
        for (std::size_t i = 0; i < 3; ++i) {
            table.Columns[i] = FindKeywordColumn(variant.Columns[i], lines[m], true);
            if (variant.Values[i]) table.Values[i] = FindKeywordColumn(variant.Values[i], lines[m], true);
        }
        return table;
    }
    return {};
}

void MarkMomentErrorsNotRead(TAtom& atom) {
    for (TAtomParam param : {apR1, apR2, apR3, apI1, apI2, apI3, apMagPh}) atom.Params[param].Error = MissingReal;
}

// The uncertainties of one magnetic atom from its row on line m, of the
// moments whose values the row prints as the control file holds them.
void ReadMomentErrors(TAtom& atom, const TPhase& phase, const TTextLines& lines, int m, const TMagneticTable& table,
                      TRunValues& run) {
    const std::array<int, 3>& c = table.Columns;
    const std::string_view line = LineAt(lines, m);
    const bool twoLines = atom.MVec < 0 || (atom.MVec == 0 && std::abs(phase.Jbt) == 1);
    if (phase.Jbt == 5) {
        const std::vector<int> widths = {9, 10};
        for (int i = 0; i < 3; ++i) atom.Params[apR1 + i].Error = ParseReal(ExtractColumn(c[i], line, widths));
        atom.Params[apMagPh].Error = LastReal(line);
        return;
    }
    // The imaginary line below holds no label: its columns are one word to the left.
    const auto pair = [&](int first, std::string_view row, int shift) {
        for (int i = 0; i < 3; ++i)
            run.PairAtom(atom, first + i, SignedWordReadReal(table.Values[i] - shift, row),
                         SignedWordReadReal(c[i] - shift, row));
    };
    pair(apR1, line, 0);
    if (twoLines) pair(apI1, LineAt(lines, m + 1), 1);
    atom.Params[apMagPh].Error = LastReal(LineAt(lines, std::abs(phase.Isy) == 2 ? m + 3 : m));
}

// As the positions: each magnetic atom takes the row with its label.
void ReadMagneticErrors(TPhase& phase, const TTextLines& lines, const TListedPhase& block, TRunValues& run) {
    if (!phase.PureMagnetic && !IsMagneticJbt(phase)) return;
    DebugLog(fmt::format("Getting errors for magnetic moments. Jbt={} Isy={}", phase.Jbt, phase.Isy));
    const TMagneticTable table = FindMagneticTable(phase, lines, block);
    const TTableRows rows = OwnTableRows(lines, block, table.Header);
    TLabelledRows labelled(lines, rows.First, rows.End);
    for (TAtom& atom : phase.Atoms) {
        if (AtomNotRead(atom) || !atom.Magnetic) continue;
        const int m = labelled.Next(atom.Name);
        if (m < 0) {
            DebugLog(fmt::format("Atom {} has no row of moments: its uncertainties are not read", atom.Name));
            MarkMomentErrorsNotRead(atom);
            continue;
        }
        DebugLog(fmt::format("----> index: {} atom: {} mxe: {}", m - rows.First, atom.Name,
                             ExtractWord(table.Columns[0], lines[m], Blank)));
        ReadMomentErrors(atom, phase, lines, m, table, run);
    }
}

bool AtomErrorsAfterCycle(TRefinement& refinement, const TTextLines& lines, const TiVector& cycles) {
    DebugLog("START -> ------- Starting AtomsErrorsFormOUT -------");
    if (cycles.empty()) return false;
    const int k = cycles.back();
    DebugLog(fmt::format("Last cycle info on index {}", k));
    TRunValues run(refinement, refinement.OutputDiffers);
    try {
        for (int ph = 0; ph < refinement.PhasesCount(); ++ph) {
            const int p = FindFirstLine(lines, {fmt::format("@Phase  {} Name:", ph + 1)}, k);
            TListedPhase block;
            if (p >= 0) {
                DebugLog(fmt::format("Getting errors for phase {} at index {}", ph + 1, p));
                const int next = FindFirstLine(lines, {fmt::format("@Phase  {} Name:", ph + 2)}, p + 1);
                block = {p, next < 0 ? lines.Count() : next};
            }
            TPhase& phase = refinement.GetPhase(ph);
            ReadPositionErrors(phase, lines, block, run);
            if (p >= 0) ReadPropagationVectorErrors(phase, lines, p, ph, run);
            ReadMagneticErrors(phase, lines, block, run);
        }
    } catch (const std::exception&) {
        DebugLog("END -> ======= Exit AtomsErrorsFormOUT with ERROR! =======");
        return false;
    }
    DebugLog("END -> ------- AtomsErrorsFormOUT -------");
    return true;
}

// ---- the final values of the refined parameters ----

// A name of the final list, "Cell_A_ph1_pat1", "X_O_1_ph2", "Zero_pat1", in
// its parts: the first ("Cell", "X", "U-Cagl"), those after it up to the
// numbers, joined again ("A", "O_1", the atom label), and the phase and
// pattern (from 0; -1 where the name gives none).
struct TSymbolicName {
    std::string Kind, Rest;
    int Phase = -1, Pattern = -1;
};

// The number of "ph2" after prefix "ph", from 0; -1 for another part.
int NumberedPart(std::string_view part, std::string_view prefix) {
    if (!part.starts_with(prefix) || part.size() == prefix.size()) return -1;
    int n = 0;
    const std::string_view digits = part.substr(prefix.size());
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return error == std::errc{} && end == digits.data() + digits.size() && n > 0 ? n - 1 : -1;
}

TSymbolicName SplitSymbolicName(std::string_view name) {
    std::vector<std::string> parts;
    for (std::size_t at = 0;;) {
        const std::size_t end = name.find('_', at);
        parts.emplace_back(name.substr(at, end - at));
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    TSymbolicName split;
    if (parts.size() > 1 && (split.Pattern = NumberedPart(parts.back(), "pat")) >= 0) parts.pop_back();
    if (parts.size() > 1 && (split.Phase = NumberedPart(parts.back(), "ph")) >= 0) parts.pop_back();
    split.Kind = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) split.Rest += (i > 1 ? "_" : "") + parts[i];
    return split;
}

// The profile value of a phase and a constant-wavelength pattern that a kind
// names: "Scale", "EtaPV", the letter of "U-Cagl", "X-tan", "Y-cos", or
// "Cell" with the length "A", "B" or "C"; none for another.
TErrorArray* ProfileValueNamed(TPhase& phase, const TSymbolicName& name) {
    if (name.Kind == "Cell") {
        if (name.Rest == "A") return &phase.CellA;
        if (name.Rest == "B") return &phase.CellB;
        if (name.Rest == "C") return &phase.CellC;
        return nullptr;
    }
    if (!name.Rest.empty()) return nullptr;
    if (name.Kind == "Scale") return &phase.Scale;
    if (name.Kind == "EtaPV") return &phase.Shape1;
    static const std::pair<const char*, TErrorArray TPhase::*> halfWidths[] = {
        {"U-", &TPhase::U}, {"V-", &TPhase::V}, {"W-", &TPhase::W}, {"X-", &TPhase::X}, {"Y-", &TPhase::Y}};
    for (const auto& [prefix, field] : halfWidths)
        if (name.Kind.starts_with(prefix)) return &(phase.*field);
    return nullptr;
}

// The parameter of an atom that a kind names: "X", "Y", "Z", "Biso", "Occ".
int AtomParamNamed(std::string_view kind) {
    static const std::pair<const char*, TAtomParam> params[] = {
        {"X", apX}, {"Y", apY}, {"Z", apZ}, {"Biso", apBiso}, {"Occ", apOcc}};
    for (const auto& [text, param] : params)
        if (kind == text) return param;
    return -1;
}

// One line of the final list, "->  Parameter number    9 :  Cell_A_ph1_pat1
// 10.675412    ( +/-    0.13197443E-03 )": its name and value.
struct TFinalValue {
    std::string Name;
    TReadReal Value;
};

std::optional<TFinalValue> FinalValueOfLine(std::string_view line) {
    const std::size_t colon = line.find(':'), open = line.find('('), sign = line.find("+/-");
    if (colon == std::string_view::npos || open == std::string_view::npos || sign == std::string_view::npos ||
        !(colon < open && open < sign))
        return std::nullopt;
    const std::string_view named = line.substr(colon + 1, open - colon - 1);
    const std::string name = FirstWord(named, Blank);
    return TFinalValue{name, ParseReadReal(named.substr(named.find(name) + name.size()))};
}

// The run's final values of its refined parameters, after its last cycle,
// compared by name with the values of the record that they stand for; a name
// that stands for none is passed over. The n-th atom with a label takes the
// n-th value of a parameter named with it, as the rows do. They give no
// uncertainty: the rows give those. The list of "Symbolic Name:" lines before
// the cycles holds the starting values.
void CompareFinalValues(TRefinement& refinement, const TTextLines& lines, int lastCycle) {
    DebugLog("-> Comparing the final values of the refined parameters");
    TRunValues run(refinement, refinement.OutputDiffers);
    std::map<std::string, int> taken;  // values of a parameter of an atom label already compared
    for (int l = lastCycle; l < lines.Count(); ++l) {
        if (!Contains(lines[l], "Parameter number") || !Contains(lines[l], "+/-")) continue;
        const std::optional<TFinalValue> final = FinalValueOfLine(lines[l]);
        if (!final) continue;
        const TSymbolicName name = SplitSymbolicName(final->Name);
        const bool pattern = name.Pattern >= 0 && name.Pattern < refinement.PatternsCount();
        if (pattern && name.Phase < 0 && name.Kind == "Zero" && name.Rest.empty()) {
            TPattern& p = refinement.GetPattern(name.Pattern);
            run.Compare(p.Zero, p.Zero_e, final->Value);
        }
        if (name.Phase < 0 || name.Phase >= refinement.PhasesCount()) continue;
        TPhase& phase = refinement.GetPhase(name.Phase);
        if (pattern && refinement.GetPattern(name.Pattern).Uni == 0) {
            if (TErrorArray* field = ProfileValueNamed(phase, name); field && name.Pattern < field->Count())
                run.Compare(field->Values[name.Pattern], field->Errors[name.Pattern], final->Value);
            continue;
        }
        const int param = AtomParamNamed(name.Kind);
        if (name.Pattern >= 0 || param < 0 || name.Rest.empty()) continue;
        int nth = taken[fmt::format("{} {} {}", name.Phase, name.Kind, name.Rest)]++;
        for (TAtom& atom : phase.Atoms)
            if (!AtomNotRead(atom) && atom.Name == name.Rest && nth-- == 0) {
                run.CompareAtom(atom, param, final->Value);
                break;
            }
    }
}

// ---- an incomplete listing ----

// The agreement factors of the phases are shown only as the listing prints
// them, never as the record's 0.
void MarkBraggRNotRead(TRefinement& refinement) {
    for (TPhase& phase : refinement.Phases)
        for (TAdvReadArray* r : {&phase.BraggR, &phase.RfFactor, &phase.NuclearR, &phase.MagneticR})
            r->Items.assign(r->Items.size(), MissingReal);
}

// Everything else that only the listing gives, before an incomplete one is
// read: what it does not hold yet stays not read. A volume that it lacks is
// computed from the cell, as for a listing that does not print it. The
// summary gives the uncertainties of the places that the listing lacks.
void MarkListingValuesNotRead(TRefinement& refinement) {
    for (TPhase& phase : refinement.Phases) {
        for (int pat = 0; pat < phase.WeightFraction.Count(); ++pat)
            phase.WeightFraction.SetItem(pat, MissingReal, MissingReal);
        if (!phase.SPGNumberFromControlFile) phase.SPGNumber = MissingInt;
        phase.GenMult = MissingInt;
        for (TAtom& atom : phase.Atoms) MarkMomentErrorsNotRead(atom);
        for (int k = 0; k < phase.PropagationVectorCount(); ++k)
            phase.SetPropagationVectorErrors(k, MissingReal, MissingReal, MissingReal);
    }
}

}  // namespace

TReadReal ValueAfterKey(std::string_view line, std::string_view key) {
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos) return MissingReal;
    std::string rest = TrimBlanks(line.substr(at + key.size()));
    rest = rest.substr(0, rest.find(' '));
    return ParseReadReal(TrimBlanks(std::string_view(rest).substr(0, rest.find('('))));
}

double ErrorAfterKey(std::string_view line, std::string_view key) {
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos) return MissingReal;
    std::string rest = TrimBlanks(line.substr(at + key.size()));
    const std::size_t open = rest.find('('), close = rest.find(')');
    if (open != std::string::npos && close != std::string::npos)
        rest = close > open ? rest.substr(open + 1, close - open - 1) : std::string();
    return ParseReal(TrimBlanks(rest));
}

void GetHKLColumns(std::string_view header, THKLColumns& columns) {
    static const std::array<std::pair<const char*, THKLColumn>, 11> contained = {{
        {"Mult", hcMult}, {"2theta", hc2theta}, {"Icalc", hcIcalc}, {"Iobs", hcIobs}, {"Sigma", hcSigma},
        {"d-hkl", hcDhkl}, {"Imag", hcImag}, {"IVK", hcIVK}, {"H1", hcH1}, {"H2", hcH2}, {"H3", hcH3},
    }};
    columns.fill(0);
    std::vector<std::string_view> words;
    SplitBlankWords(header, words);
    for (int i = 1; i <= static_cast<int>(words.size()); ++i) {
        const std::string_view w = words[static_cast<std::size_t>(i - 1)];
        if (Contains(w, "Code")) columns[hcCode] = i;
        if (w == "H") columns[hcH] = i;
        if (w == "K") columns[hcK] = i;
        if (w == "L") columns[hcL] = i;
        for (const auto& [name, column] : contained)
            if (Contains(w, name)) columns[column] = i;
    }
}

void GetBraggRFactorsOUT(TRefinement& refinement, const TTextLines& lines) {
    const std::string blockKey = "@BRAGG R-Factors and weight fractions for Pattern #";
    for (int pat = 0; pat < refinement.PatternsCount(); ++pat) {
        const int b = FindFirstLine(lines, {fmt::format("{}  {}", blockKey, pat + 1)});
        if (b < 0) continue;
        for (int ph = 0; ph < refinement.PhasesCount(); ++ph) {
            // The block ends where the next pattern's block begins.
            const std::string key = fmt::format("@Phase:  {}", ph + 1);
            const int f1 = FindFirstLine(lines, {key}, b + 1, blockKey);
            if (f1 < 0) continue;
            const int f2 = FindFirstLine(lines, {key}, f1 + 1, blockKey);
            ReadBraggOfPhase(refinement.GetPhase(ph), pat, lines, f1, f2);
        }
    }
}

bool AtomsErrorsFormOUT(TRefinement& refinement, const TTextLines& lines) {
    return AtomErrorsAfterCycle(refinement, lines, FindAllLines(lines, "CYCLE No.:"));
}

bool ReadOUTLines(TRefinement& refinement, const TTextLines& lines, bool wholeRun) {
    MarkBraggRNotRead(refinement);
    refinement.OutputDiffers = false;
    refinement.OutputIncomplete = !wholeRun;
    if (!wholeRun) MarkListingValuesNotRead(refinement);
    const TiVector cycles = FindAllLines(lines, "CYCLE No.:");
    bool everySection = RunSection([&] {
        DebugLog("-> Getting BRAGG R-Factors and weight fractions");
        GetBraggRFactorsOUT(refinement, lines);
    });
    everySection &= RunSection([&] { ReadPhaseBlocks(refinement, lines); });
    everySection &= RunSection([&] { ReadReflectionLists(refinement, lines); });
    everySection &= RunSection([&] { ReadCorrelations(refinement, lines); });
    everySection &= RunSection([&] { ReadConvergence(refinement, lines, cycles); });
    DebugLog("-> Getting errors for atoms positions, Biso, occupation and magnetic parameters");
    AtomErrorsAfterCycle(refinement, lines, cycles);
    if (!cycles.empty()) everySection &= RunSection([&] { CompareFinalValues(refinement, lines, cycles.back()); });
    everySection &= RunSection([&] { ReadNegativeFWHM(refinement, lines); });
    return everySection;
}

bool ReadOUT(TRefinement& refinement, const TRefinementFiles& files, TUserMessages& messages) {
    DebugLog("START -> ReadOUT of " + files.CurrentFileName + ".out");
    refinement.OutputNotRead = true;
    const bool complete = ReadBesideControlFile(files, ".out", "<- File was loaded from stream", messages,
                                                [&](const TListingFile& file) {
                                                    refinement.OutputNotRead = false;
                                                    const bool read = ReadOUTLines(refinement, file.Lines, file.Complete);
                                                    if (refinement.OutputDiffers)
                                                        NoteRunDifference(refinement, file);
                                                    if (!file.Complete)
                                                        refinement.IncompleteNotes.push_back(IncompleteListingNote(
                                                            file.Name, "its reflections, cycles and Bragg "
                                                                       "R-factors may be incomplete"));
                                                    return read;
                                                });
    DebugLog("END -> ReadOUT");
    return complete;
}

}  // namespace velinor
