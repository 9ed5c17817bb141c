/*
 * Writes three text reports on a refinement (phases, peak profile, refinement summary) into a
 * report document as lines of pieces, where a piece carries its own kind. The public functions at
 * the end go through one template, which clears the document, writes the notes on unfinished files
 * and then runs a report object once. The report classes share a base holding the refinement,
 * preferences, kinds, writer and the uncertainty factors per pattern. Values reach the page
 * through the base's text helpers, which put a "not read" mark in place of a value missing from
 * its source file. The phase-based reports must set the current phase style before they write that
 * phase's lines.
 */
#include "velinor/mainwindow/report_pages.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <fmt/format.h>

#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/number_texts.hpp"
#include "velinor/model/read_driver.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

// These texts equal the starts of lines written by the phases report: the phase heading, and the
// atom table heading, where "Name" padded to 7 columns gives "Name" and three blanks. Changing
// that heading or its width means changing the text here too.
const std::vector<std::string> PhasesSections = {"Phase N.", "Name   "};
// Must stay equal to the starts of the phase, pattern and dataset lines in TProfileReport.
const std::vector<std::string> ProfileSections = {"Phase name:", "For pattern #", "For dataset #"};
// Must stay equal to the line starts in TRefinementReport; the last one is put together there from
// two pieces, "List of " and "negative FWHM ".
const std::vector<std::string> RefSections = {"Parameters with Correlation", "Pattern #",
                                              "List of negative FWHM"};

namespace {

// ---- Texts ----

struct TPiece {
    std::string Text;
    TTokenKind Kind;
};

// A new line of the pieces in order.
void Line(TReportWriter& writer, std::initializer_list<TPiece> pieces) {
    // The first piece has to open the line, since appending would put it on the end of the line
    // before. An empty list therefore writes nothing, not even an empty line.
    bool first = true;
    for (const TPiece& piece : pieces) {
        if (first)
            writer.AddInfoLine(piece.Text, piece.Kind);
        else
            writer.AppendInfoText(piece.Text, piece.Kind);
        first = false;
    }
}

// The pieces appended to the last line.
void Append(TReportWriter& writer, std::initializer_list<TPiece> pieces) {
    // Needs a Line call before it, because the pieces go wherever the last line ends.
    for (const TPiece& piece : pieces) writer.AppendInfoText(piece.Text, piece.Kind);
}

// A quotient with a zero divisor is written as the readers' mark for a missing value.
double Quotient(double a, double b) { return b == 0 ? MissingReal : a / b; }

// Formats whatever number it gets, the missing mark included, so callers test for the mark
// themselves. Fixed(1.23456, 3) gives "1.235".
std::string Fixed(double x, int decimals) { return fmt::format("{:.{}f}", x, decimals); }
std::string Int(std::int32_t n) { return std::to_string(n); }

// Width is a minimum: it is the column's share of the row, not a limit on the text.
struct TCell {
    std::string Text;
    int Width;
};

// The cells padded to their widths; a longer text shifts the rest of the row,
// and a blank keeps it from running into a next cell's text that has none.
std::string Row(std::initializer_list<TCell> cells) {
    std::string row;
    for (const TCell& cell : cells) {
        // The blank is added when neither side supplies one. An 8-character name in a 7-wide
        // column followed by "5.1" gets a blank between them, while a following " 5.1" already
        // brings its own.
        if (!row.empty() && row.back() != ' ' && !cell.Text.starts_with(' ')) row += ' ';
        row += PadRight(cell.Text, cell.Width);
    }
    return row;
}

// 94 is the sum of the column widths of the atom tables: 7 + 3*13 + 2*12 + 4 + 9 + 11 for nuclear
// atoms and 7 + 3*13 + 2*6 + 3*12 for magnetic ones. A change to a column width has to be balanced
// in its row or carried over to both rules.
const std::string EqualsRule(94, '=');
const std::string MinusRule(94, '-');

// The kinds of one phase's lines; phases beyond the fifteenth reuse the entries from the first.
struct TPhaseStyle {
    // Plain, bold and italic kind of the same phase, used for labels, values and table headings in
    // that order.
    TTokenKind P, PB, PI;
};

// One entry number indexes the three parallel arrays, so the plain, bold and italic kinds of a
// phase stay together. The phase number counts from 0.
TPhaseStyle StyleOfPhase(const TPhaseKinds& kinds, int phase) {
    const auto entry = static_cast<std::size_t>(TPhaseKinds::EntryOfPhase(phase));
    return {kinds.PhaseKinds[entry], kinds.BoldPhaseKinds[entry], kinds.ItalicPhaseKinds[entry]};
}

// The factor of the uncertainties of pattern p: its Scor when applied, else 1.
std::vector<double> ScorFactors(const TRefinement& refinement, const TReportPreferences& preferences) {
    // Holds one entry per pattern, so an index below PatternsCount() is valid. A refinement
    // without patterns gives an empty vector, which F0() has to allow for.
    std::vector<double> factors;
    for (int p = 0; p < refinement.PatternsCount(); ++p)
        factors.push_back(refinement.UncertaintyFactor(p, preferences.ApplyScor));
    return factors;
}

// Patterns count from 0 in the code and from 1 on the page: p = 0 gives " <- Pat#1".
std::string PatternMark(int p) { return " <- Pat#" + Int(p + 1); }
// The short form serves lines that list several patterns one after another.
std::string ShortPatternMark(int p) { return " <-#" + Int(p + 1); }

// What a report reads and writes while it runs.
struct TReportBase {
    // The factors are worked out once here, so a later change of ApplyScor does not reach a report
    // that already exists.
    TReportBase(const TRefinement& refinement, const TReportPreferences& preferences, const TPhaseKinds& kinds,
                TReportDocument& document)
        : Refinement(refinement), Preferences(preferences), Kinds(kinds), Writer(document),
          F(ScorFactors(refinement, preferences)) {}

    // The references own nothing. The arguments must outlive the report, which holds because
    // PrintReport creates, runs and drops it within a single statement.
    const TRefinement& Refinement;
    const TReportPreferences& Preferences;
    const TPhaseKinds& Kinds;
    TReportWriter Writer;
    const std::vector<double> F;  // the uncertainty factor of each pattern
    // Empty until WritePhase sets it, so a phase line written earlier would get the default kinds.
    // The refinement summary does not use it.
    TPhaseStyle S{};              // the kinds of the phase being written

    // The text of a value that only the output listing or only the summary gives.
    std::string FromOutput(std::string text) const { return OrNotRead(Refinement.OutputNotRead, std::move(text)); }
    // The overload with one argument asks only whether the file was read. Where the file can be
    // read and still lack the value, the overload with the value belongs here.
    std::string FromSummary(std::string text) const { return OrNotRead(Refinement.SummaryNotRead, std::move(text)); }
    // The same for a value that its file may lack, which the readers mark.
    template <typename T>
    std::string FromOutput(T value, std::string text) const {
        // The value serves only for the test; what is shown is the text. The caller has built that
        // text before the test runs, so it may have been formatted from a missing mark and is then
        // dropped.
        return OrNotRead(Refinement.OutputNotRead || IsNotRead(value), std::move(text));
    }
    template <typename T>
    std::string FromSummary(T value, std::string text) const {
        // Either reason is enough for the mark: the whole summary is not read, or it was read
        // without this value.
        return OrNotRead(Refinement.SummaryNotRead || IsNotRead(value), std::move(text));
    }
    // A count or list taken from a listing that Tarvik had not finished.
    std::string OutputListText(std::string text) const {
        // A count of 12 becomes "12 (may be incomplete)". Callers put this inside FromOutput or
        // OrNotRead, so that a listing not read at all shows the mark alone.
        return Refinement.OutputIncomplete ? text + " (may be incomplete)" : text;
    }
    // In place of a value(esd) text the mark keeps the blank of the value's sign, so that columns line up.
    static std::string ValueOrNotRead(bool notRead, std::string valueText) {
        return notRead ? " " + std::string(NotReadText) : valueText;
    }
    // A value(esd) with the uncertainty scaled by factor, followed by its unit.
    std::string ValueText(const TErrorDouble& e, double factor, std::string_view unit = {}) const {
        // The factor acts on the uncertainty and leaves the value as it is. The unit belongs to
        // the value text, so it goes when the mark takes its place.
        return ValueOrNotRead(IsNotRead(e.Value),
                              ValueWithErrorText(e, factor, -1, false, Preferences.ErrorLength) + std::string(unit));
    }
    // A number with fixed decimals followed by its unit.
    static std::string FixedText(double x, int decimals, std::string_view unit = {}) {
        // Unlike ValueText this puts no blank before the mark, because these numbers stand after a
        // label and not in a column.
        return OrNotRead(IsNotRead(x), Fixed(x, decimals) + std::string(unit));
    }
    // A text of the control file.
    static std::string Text(const std::string& text) { return OrNotRead(IsNotRead(text), text); }
};

// The notes on files that the run had not finished, at the top of a report.
void WriteIncompleteNotes(TReportWriter& writer, const TRefinement& refinement, const TPhaseKinds& kinds) {
    // One bold line per note; without notes the report starts directly with its own first line.
    for (const std::string& note : refinement.IncompleteNotes) Line(writer, {{note, kinds.BoldKind}});
}

// ---- Phases report ----

class TPhasesReport : TReportBase {
public:
    using TReportBase::TReportBase;

    // A control file changed since its run is said once, above the phases.
    void Write() {
        // This note follows the notes on unfinished files, which PrintReport has written before it
        // calls Write.
        if (!Refinement.RunDifferenceNote.empty()) Line(Writer, {{Refinement.RunDifferenceNote, Kinds.BoldKind}});
        Line(Writer, {{"Title: ", TextKind}, {Text(Refinement.Title), Kinds.BoldKind}});
        for (int i = 0; i < Refinement.PhasesCount(); ++i) WritePhase(i);
    }

private:
    // Atoms and propagation vectors take the first pattern's factor.
    double F0() const { return F.empty() ? 1.0 : F[0]; }
    std::string AtomValue(const TAtom& atom, TAtomParam param) const { return ValueText(atom.Params[param], F0()); }
    // True for Jbt 10, -10 and -6. It decides two things that should stay in step: which number
    // stands beside the space group symbol, and whether the agreement block gets its line of
    // nuclear and magnetic R-factors.
    static bool ShowsBNSNumber(const TPhase& phase) { return std::abs(phase.Jbt) == 10 || phase.Jbt == -6; }
    int PatternsCount() const { return Refinement.PatternsCount(); }

    // Sets the style first, since the writers called below take their kinds from S. Agreement and
    // cell have separate loops over the patterns, so the agreement lines of a phase stand together
    // above its composition and the cell lines together below it.
    void WritePhase(int i) {
        const TPhase& phase = Refinement.GetPhase(i);
        S = StyleOfPhase(Kinds, i);
        Line(Writer, {{" ", TextKind}});
        WriteHeading(phase, i);
        WriteSpaceGroup(phase);
        for (int p = 0; p < PatternsCount(); ++p) WriteAgreement(phase, p);
        WriteComposition(phase);
        for (int p = 0; p < PatternsCount(); ++p) WriteCell(phase, p);
        WriteVolumes(phase, i);
        WriteOverallB(phase);
        WritePropagationVectors(phase);
        // Pure magnetic phases get a table with moment columns in place of Biso and occupancy;
        // magnetic atoms in other phases get their moments as extra rows under the nuclear row.
        if (phase.PureMagnetic)
            WriteMagneticAtomTable(phase);
        else
            WriteNuclearAtomTable(phase);
    }

    void WriteHeading(const TPhase& phase, int i) {
        // The line is opened here and grows by one count per pattern, for example "Phase N. 1:
        // name (number of refl.: 120 <-Pat#1 95 <-Pat#2)". The bracket opened in the last piece is
        // closed after the loop, so nothing may start a new line in between.
        Line(Writer, {{fmt::format("Phase N. {}: ", i + 1), S.P},
                      {Text(phase.Name), S.PB},
                      {" (number of refl.:", S.P}});
        for (int p = 0; p < PatternsCount(); ++p) {
            // Listed separates a reflection list that was never found from one with a count of
            // zero: the first shows the mark, the second shows 0.
            const THKL& hkl = phase.GetHKL(p);
            Append(Writer, {{fmt::format(" {} <-Pat#{}", OrNotRead(!hkl.Listed, OutputListText(Int(hkl.HKLCount()))),
                                         p + 1),
                             S.P}});
        }
        Append(Writer, {{")", S.P}});
    }

    void WriteSpaceGroup(const TPhase& phase) {
        // Kept apart from the number chosen next because it is needed twice: beside the symbol of
        // an ordinary phase, and beside the parent group when a BNS number is given.
        const std::string spgNumber = OrNotRead(Refinement.SPGNumberNotRead(phase), Int(phase.SPGNumber));
        const std::string number = ShowsBNSNumber(phase) ? phase.BNSNumber : spgNumber;
        // A magnetic phase whose control file gives no BNS number shows its symbol alone, as does
        // a group of which neither symbol nor number is read.
        const bool symbolAlone = number.empty() || (IsNotRead(phase.SPG) && number == NotReadText);
        // An ordinary phase reads "Space group: P n m a (62); general multiplicity: 8". With
        // symbolAlone the bracket is left out, which avoids "()" for an empty number and a doubled
        // mark when both symbol and number are missing.
        Line(Writer, {{"Space group: ", S.P},
                      {symbolAlone ? Text(phase.SPG) : Text(phase.SPG) + " (" + number + ")", S.PB},
                      {"; general multiplicity: " + FromOutput(phase.GenMult, Int(phase.GenMult)), S.P}});
        // The test is on the BNS number itself and not on Jbt, so the parent group and the two
        // transformations appear for any phase that has one.
        if (phase.BNSNumber.empty()) return;
        Line(Writer, {{"Parent group: ", S.P}, {phase.ParentSPG + " (" + spgNumber + ")", S.PB}});
        Line(Writer, {{"Transformation from parent: ", S.P}, {phase.TransformFromParent, S.PB}});
        Line(Writer, {{"Transformation to standard: ", S.P}, {phase.TransformToStandard, S.PB}});
    }

    // A phase that does not contribute to the pattern, or whose contribution is not read.
    void WriteNoContribution(const TPhase& phase, int p) {
        // Callers come here whenever Contributes is not 1, so both cases still have to be told
        // apart: the missing mark gives the "not read" text, other values the sentence.
        const bool notRead = IsNotRead(phase.Contributes[p]);
        Line(Writer, {{notRead ? std::string(NotReadText) : "No contribution from this phase", S.PB},
                      {PatternMark(p), S.P}});
    }

    void WriteAgreement(const TPhase& phase, int p) {
        // Testing for 1, and not for 0, also catches a contribution that is not read, which would
        // pass as contributing otherwise.
        if (phase.Contributes[p] != 1) return WriteNoContribution(phase, p);
        // For a pure magnetic phase BraggR is shown under the label of a magnetic R-factor, and
        // the line with fraction, Bragg and RF-factor is skipped.
        if (phase.PureMagnetic) {
            Line(Writer, {{"Magnetic phase", S.PB},
                          {" -> Magnetic R-factor: ", S.P},
                          {FromOutput(phase.BraggR[p], ReadRealText(phase.BraggR[p])), S.PB},
                          {PatternMark(p), S.P}});
            return;
        }
        // The mark appears if the output listing was not read or if it held no fraction for this
        // phase and pattern.
        const TErrorDouble fraction = phase.WeightFraction.GetItem(p);
        Line(Writer, {{"Phase fraction:", S.P},
                      {ValueOrNotRead(Refinement.OutputNotRead || IsNotRead(fraction.Value),
                                      WithoutUnreadError(fraction).ToStr(-1, false, Preferences.ErrorLength) + "%") +
                           " ",
                       S.PB},
                      {"Bragg R-factor: ", S.P},
                      {FromOutput(phase.BraggR[p], ReadRealText(phase.BraggR[p])), S.PB},
                      {" RF-factor: ", S.P},
                      {FromOutput(phase.RfFactor[p], ReadRealText(phase.RfFactor[p])), S.PB},
                      {PatternMark(p), S.P}});
        // The second line repeats the pattern mark, since with several patterns the lines of one
        // phase follow each other without a heading.
        if (!ShowsBNSNumber(phase)) return;
        Line(Writer, {{"Nuclear R-factor: ", S.P},
                      {FromOutput(phase.NuclearR[p], ReadRealText(phase.NuclearR[p])), S.PB},
                      {" Magnetic R-factor: ", S.P},
                      {FromOutput(phase.MagneticR[p], ReadRealText(phase.MagneticR[p])), S.PB},
                      {PatternMark(p), S.P}});
    }

    void WriteComposition(const TPhase& phase) {
        Line(Writer, {{"Composition: ", S.P}, {phase.Composition, S.PB}});
        // Z = 1 goes without saying; Z = 4 adds "(Z=4)" to the composition.
        if (phase.Z != 1) Append(Writer, {{"(Z=", S.P}, {Int(phase.Z), S.PB}, {")", S.P}});
        // Only the summary gives the density: without it the line says so instead of vanishing.
        if (phase.Density != 0 || Refinement.SummaryNotRead)
            Append(Writer, {{" Theoretical density: ", S.P},
                            {FromSummary(phase.Density, FloatToStr(phase.Density) + " g/cm3"), S.PB}});
    }

    void WriteCell(const TPhase& phase, int p) {
        // A pattern without this phase writes its notice here again, so the cell block also has
        // one line per pattern.
        if (phase.Contributes[p] != 1) return WriteNoContribution(phase, p);
        // Binds the pattern and its factor, so the six cell parameters share the same uncertainty
        // scaling.
        const auto cell = [&](const TErrorArray& parameter, const char* unit) {
            return ValueText(parameter.GetItem(p), F[p], unit);
        };
        // No blank follows the equals signs because the value text brings the blank of its sign,
        // and so does the mark from ValueOrNotRead.
        Line(Writer, {{fmt::format("a ={}, b ={}, c ={}, α ={} β ={} γ ={}", cell(phase.CellA, "Å"),
                                   cell(phase.CellB, "Å"), cell(phase.CellC, "Å"), cell(phase.CellAlpha, "°"),
                                   cell(phase.CellBeta, "°"), cell(phase.CellGamma, "°")),
                       S.PB},
                      {PatternMark(p), S.P}});
    }

    // One unread parameter out of six is enough, since a volume needs them together.
    static bool CellNotRead(const TPhase& phase, int p) {
        for (const TErrorArray* parameter : {&phase.CellA, &phase.CellB, &phase.CellC, &phase.CellAlpha,
                                             &phase.CellBeta, &phase.CellGamma})
            if (IsNotRead(parameter->GetItem(p))) return true;
        return false;
    }

    std::string VolumeText(const TPhase& phase, int i, int p) const {
        const TErrorDouble volume = phase.CellVolume.GetItem(p);
        // A stored volume of 0 means that none was given; the volume is then calculated from the
        // cell. A stored one gets the pattern's uncertainty factor like the cell parameters.
        if (volume.Value != 0) return ValueText(volume, F[p], "Å³");
        const int e = Preferences.ErrorLength;
        const double computed = CalcCellVolume(Refinement, i, p);
        // A cell shown as not read gives no volume either.
        return ValueOrNotRead(CellNotRead(phase, p) || IsNotRead(computed),
                              TErrorDouble(computed).ToStr(e, false, e) + "Å³");
    }

    void WriteVolumes(const TPhase& phase, int i) {
        Line(Writer, {{"Unit volume:", S.P}});
        for (int p = 0; p < PatternsCount(); ++p) {
            const std::int32_t contributes = phase.Contributes[p];
            // Three outcomes: 1 gives the volume, the missing mark gives the "not read" text,
            // anything else "NA". The entry is never left out, so the line has one for each
            // pattern.
            const std::string volume = contributes == 1          ? VolumeText(phase, i, p)
                                       : IsNotRead(contributes) ? std::string(NotReadText)
                                                                : "NA";
            Append(Writer, {{volume, S.PB}, {ShortPatternMark(p), S.P}});
        }
    }

    // A pattern whose contribution is not read lists its B as not read too.
    void WriteOverallB(const TPhase& phase) {
        // B = 0 counts as not used and is skipped. The same test serves the two passes below, so
        // the heading cannot appear without an entry after it.
        const auto shown = [&](int p) {
            return (phase.Contributes[p] == 1 || IsNotRead(phase.Contributes[p])) && phase.Bov.GetValue(p) != 0;
        };
        bool any = false;
        // A first pass only finds out whether there is anything to list; the heading goes out
        // before the first value and could not be taken back.
        for (int p = 0; p < PatternsCount(); ++p) any = any || shown(p);
        if (!any) return;
        Line(Writer, {{"Overall temp. factor:", S.P}});
        for (int p = 0; p < PatternsCount(); ++p)
            if (shown(p))
                Append(Writer, {{ValueText(phase.Bov.GetItem(p), F[p], "Å²"), S.PB}, {ShortPatternMark(p), S.P}});
    }

    void WritePropagationVectors(const TPhase& phase) {
        // A nonmagnetic phase is passed over only when it also has Nvk = 0. Magnetic phases go on
        // to the loop whatever Nvk says.
        if (!phase.PureMagnetic && !phase.HasMagneticAtoms() && phase.Nvk == 0) return;
        // The mark is written without the sign's blank here, because the format string already
        // separates the components inside the brackets.
        const auto component = [&](const TErrorDouble& k) {
            return OrNotRead(IsNotRead(k.Value), ValueWithErrorText(k, F0(), -1, true, Preferences.ErrorLength));
        };
        // The vectors are numbered from 1 on the page: k = 0 is headed "Propagation vector 1".
        for (int k = 0; k < phase.PropagationVectorCount(); ++k) {
            const TPropagationVector v = phase.GetPropagationVector(k);
            Line(Writer, {{fmt::format("Propagation vector {}: [k] = ", k + 1), S.P},
                          {fmt::format("({} {} {})", component(v.kx), component(v.ky), component(v.kz)), S.PB}});
        }
    }

    // ---- Atom tables ----

    void WriteNuclearAtomTable(const TPhase& phase) {
        // The numeric headings start with a blank to stand over the digits, whose first column is
        // kept for the sign. The widths must match those in WriteNuclearAtom cell by cell.
        Line(Writer, {{Row({{"Name", 7}, {" x", 13}, {" y", 13}, {" z", 13}, {" Biso", 12}, {" Occ.", 12},
                            {"Mul.", 4}, {" Compos.", 9}, {" Frac.", 11}}),
                       S.PI}});
        Line(Writer, {{EqualsRule, S.P}});
        for (const TAtom& atom : phase.Atoms) WriteNuclearAtom(phase, atom);
    }

    void WriteNuclearAtom(const TPhase& phase, const TAtom& atom) {
        // The uncertainty is scaled once here, and the fraction below is derived from this result,
        // so neither may be scaled again.
        const TErrorDouble composition = SiteComposition(phase, atom).ErrorScaled(F0());
        const int e = Preferences.ErrorLength;
        // Frac. also needs the site multiplicity of the summary.
        const bool compositionNotRead = SiteRowCompositionNotRead(Refinement, phase, atom);
        const std::string compositionText = ValueOrNotRead(compositionNotRead, composition.ToStr(2, false, e));
        const bool multNotRead = Refinement.SummaryNotRead || IsNotRead(atom.Mult);
        // The fraction is the composition per site: a composition of 4 on a site of multiplicity 8
        // gives 4 * 0.125 = 0.5. The 0 for a multiplicity of 0 merely avoids the division; the
        // condition below shows the mark in that case.
        const double perSite = atom.Mult == 0 ? 0 : 1.0 / atom.Mult;
        // Stricter than the composition column: an atom can show its composition while its
        // fraction is marked, because the multiplicity comes from another file.
        const std::string fractionText = ValueOrNotRead(compositionNotRead || multNotRead || atom.Mult == 0,
                                                        composition.Scaled(perSite).ToStr(2, false, e));
        Line(Writer, {{Row({{Text(atom.Name), 7}, {AtomValue(atom, apX), 13}, {AtomValue(atom, apY), 13},
                            {AtomValue(atom, apZ), 13}, {AtomValue(atom, apBiso), 12},
                            {AtomValue(atom, apOcc), 12}, {OrNotRead(multNotRead, Int(atom.Mult)), 4},
                            {compositionText, 9}, {fractionText, 11}}),
                       S.P}});
        // The extra rows belong to the atom just written and follow it directly, betas before
        // moments. Both blocks end with a rule that sets them off from the next atom.
        if (!atom.Isotropic) WriteBetas(atom);
        if (atom.Magnetic) WriteMoments(phase, atom);
    }

    // The blank first cell has the width of the name column, so beta11 to beta33 stand under x, y
    // and z.
    void WriteBetas(const TAtom& atom) {
        Line(Writer, {{Row({{" ", 7}, {" beta11", 13}, {" beta22", 13}, {" beta33", 13}, {" beta12", 13},
                            {" beta13", 13}, {" beta23", 13}, {" ", 9}}),
                       S.PI}});
        Line(Writer, {{Row({{" ", 7}, {AtomValue(atom, apB11), 13}, {AtomValue(atom, apB22), 13},
                            {AtomValue(atom, apB33), 13}, {AtomValue(atom, apB12), 13},
                            {AtomValue(atom, apB13), 13}, {AtomValue(atom, apB23), 13}, {" ", 9}}),
                       S.P}});
        Line(Writer, {{MinusRule, S.P}});
    }

    void WriteMoments(const TPhase& phase, const TAtom& atom) {
        // Used for the log line below and nothing else; the table formats the moments through
        // AtomValue.
        const TErrorDouble& mx = atom.Params[apR1];
        DebugLog(fmt::format("Atom {} is magnetic: example - Mx: {} Mx-err: {} Score: {} Mx-err*Score: {}",
                             atom.Name, FloatToStr(mx.Value), FloatToStr(mx.Error), FloatToStr(F0()),
                             FloatToStr(F0() * mx.Error)));
        // Negative Jbt values other than -6 have their moments labelled as size and two angles: -1
        // gives Moment, Phi, Theta, while 1 and -6 give Mx, My, Mz. The stored numbers are printed
        // as they are; only the headings change.
        const bool spherical = phase.Jbt < 0 && phase.Jbt != -6;
        const std::string vector = " " + VectorNumber(atom);
        // An atom without an imaginary part gets the short layout, filled up with 43 blanks to the
        // full 94 columns.
        if (!atom.HasImaginaryMoment()) {
            Line(Writer, {{Row({{" ", 7}, {spherical ? " Moment" : " Mx", 10}, {spherical ? " Phi" : " My", 10},
                                {spherical ? " Theta" : " Mz", 10}, {" MType", 6}, {" MVec", 8}, {" ", 43}}),
                           S.PI}});
            // The widths 11 and 5 differ from the heading's 10 and 6 on purpose of position: mType
            // has no leading blank, and the extra column puts it under the M of " MType". Both
            // pairs add up to 16, so MVec stays in line.
            Line(Writer, {{Row({{" ", 7}, {AtomValue(atom, apR1), 10}, {AtomValue(atom, apR2), 10},
                                {AtomValue(atom, apR3), 11}, {atom.mType, 5}, {vector, 8}, {" ", 43}}),
                           S.P}});
        } else {
            // Six components, the phase and two more columns fill the same 94 columns: 7 + 7*10 +
            // 6 + 11.
            Line(Writer, {{Row({{" ", 7}, {spherical ? " Rmoment" : " Rx", 10}, {spherical ? " Rphi" : " Ry", 10},
                                {spherical ? " Rtheta" : " Rz", 10}, {spherical ? " Imoment" : " Ix", 10},
                                {spherical ? " Iphi" : " Iy", 10}, {spherical ? " Itheta" : " Iz", 10},
                                {" MagPhase", 10}, {" MType", 6}, {" MVec", 11}}),
                           S.PI}});
            Line(Writer, {{Row({{" ", 7}, {AtomValue(atom, apR1), 10}, {AtomValue(atom, apR2), 10},
                                {AtomValue(atom, apR3), 10}, {AtomValue(atom, apI1), 10},
                                {AtomValue(atom, apI2), 10}, {AtomValue(atom, apI3), 10},
                                {AtomValue(atom, apMagPh), 10}, {atom.mType, 6}, {vector, 11}}),
                           S.P}});
        }
        Line(Writer, {{MinusRule, S.P}});
    }

    // The number of the atom's propagation vector, not read where its line
    // holds none (the atom lines of Jbt 0) or its block was not read.
    static std::string VectorNumber(const TAtom& atom) {
        // Vector 1 becomes " 1", two columns wide, so numbers up to 99 line up at the right.
        return ValueOrNotRead(IsNotRead(atom.MVec), fmt::format("{:2d}", atom.MVec));
    }

    using THeadings = std::array<const char*, 3>;

    // The first matching test wins, so Jbt goes before Isy: Jbt = -1 with Isy = 2 gives Rmoment,
    // Rphi, Rtheta, and Jbt = 1 with Isy = -2 gives C1, C2, C3.
    static THeadings RealMomentHeadings(const TPhase& phase) {
        if (phase.Jbt == -1) return {" Rmoment", " Rphi", " Rtheta"};
        if (phase.Jbt == 5) return {" Moment", " ConeAngle", " MagPhase"};
        if (std::abs(phase.Isy) == 2) return {" C1", " C2", " C3"};
        return {" Rx", " Ry", " Rz"};
    }

    // Follows the same order of tests as the real headings, and its C4 to C6 continue their C1 to
    // C3. The two functions have to be changed together.
    static THeadings ImaginaryMomentHeadings(const TPhase& phase) {
        if (phase.Jbt == -1) return {" Imoment", " Iphi", " Itheta"};
        if (std::abs(phase.Isy) == 2) return {" C4", " C5", " C6"};
        return {" Ix", " Iy", " Iz"};
    }

    // The headings depend on the phase and not on the atom, so they are picked once before the
    // loop.
    void WriteMagneticAtomTable(const TPhase& phase) {
        const THeadings real = RealMomentHeadings(phase);
        Line(Writer, {{Row({{"Name", 7}, {" x", 13}, {" y", 13}, {" z", 13}, {"MType", 6}, {"MVec", 6},
                            {real[0], 12}, {real[1], 12}, {real[2], 12}}),
                       S.PI}});
        Line(Writer, {{EqualsRule, S.P}});
        const THeadings imaginary = ImaginaryMomentHeadings(phase);
        for (const TAtom& atom : phase.Atoms) {
            Line(Writer, {{Row({{Text(atom.Name), 7}, {AtomValue(atom, apX), 13}, {AtomValue(atom, apY), 13},
                                {AtomValue(atom, apZ), 13}, {OrNotRead(AtomNotRead(atom), atom.mType), 6},
                                {VectorNumber(atom), 6},
                                {AtomValue(atom, apR1), 12}, {AtomValue(atom, apR2), 12},
                                {AtomValue(atom, apR3), 12}}),
                           S.P}});
            // Such an atom takes a single row without a closing rule; the two extra rows and the
            // rule are written only for an atom with an imaginary part.
            if (!atom.HasImaginaryMoment()) continue;
            // 45 + 13 = 58 is also the sum of the columns before the first real component, 7 +
            // 3*13 + 2*6, so the imaginary components stand right under the real ones.
            Line(Writer, {{Row({{" ", 45}, {" MagPhase", 13}, {imaginary[0], 12}, {imaginary[1], 12},
                                {imaginary[2], 12}}),
                           S.PI}});
            Line(Writer, {{Row({{" ", 45}, {AtomValue(atom, apMagPh), 13}, {AtomValue(atom, apI1), 12},
                                {AtomValue(atom, apI2), 12}, {AtomValue(atom, apI3), 12}}),
                           S.P}});
            Line(Writer, {{MinusRule, S.P}});
        }
    }

};

// ---- Profile report ----

constexpr const char* ProfileFunctionNames[] = {
    "Gaussian",
    "Cauchy (Lorentzian)",
    "Modified 1 Lorentzian",
    "Modified 2 Lorentzian",
    "Tripled pseudo-Voigt",
    "pseudo-Voigt",
    "Person VII",
    "Thompson-Cox-Hastings pseudo-Voigt",
    "numerical profile in CODFIL.shp",
    "T.O.F. convolution pseudo-Voigt",
    "T.O.F. convolution pseudo-Voigt (d-spacing)",
    "Split pseudo-Voigt",
    "pseudo-Voigt convoluted with axial divergence",
    "T.O.F. pseudo-Voigt convoluted with Ikeda-Carpenter",
};

// The code is the index into the names, so their order is fixed: 0 is "Gaussian", 7 the
// Thompson-Cox-Hastings function. The missing mark is tested before the range, and a code outside
// it, such as 14, gives an empty text.
std::string ProfileFunctionName(std::int32_t code) {
    constexpr int count = static_cast<int>(std::size(ProfileFunctionNames));
    if (IsNotRead(code)) return std::string(NotReadText);
    return code >= 0 && code < count ? ProfileFunctionNames[code] : "";
}

// For each phase the patterns are passed one by one, and the pattern's mode picks one of two
// layouts: scales and extinction for integrated intensities, or shape, widths and microstructure
// for a powder pattern. The values are shown with their pattern's uncertainty factor through
// Scaled, except where a fixed factor is given.
class TProfileReport : TReportBase {
public:
    using TReportBase::TReportBase;

    void Write() {
        Line(Writer, {{"Title: ", TextKind}, {Text(Refinement.Title), Kinds.BoldKind}});
        Line(Writer, {{" ", NoAttributeKind}});
        for (int i = 0; i < Refinement.PhasesCount(); ++i) WritePhase(i);
    }

private:
    std::string Scaled(const TErrorArray& values, int p) const {
        return ValueText(values.GetItem(p), F[static_cast<std::size_t>(p)]);
    }

    void WritePhase(int i) {
        const TPhase& phase = Refinement.GetPhase(i);
        S = StyleOfPhase(Kinds, i);
        Line(Writer, {{"Phase name: ", S.P}, {Text(phase.Name), S.PB}});
        for (int p = 0; p < Refinement.PatternsCount(); ++p) {
            // Only a definite 0 skips the pattern. One whose contribution is not read is still
            // written, unlike in the phases report.
            if (phase.Contributes[p] == 0) continue;
            const std::int32_t mode = Refinement.GetPattern(p).Int;
            // Modes other than 0 and 1 write nothing for this pattern.
            if (mode == 1) WriteIntegrated(phase, p);
            if (mode == 0) WritePowder(phase, p);
        }
        Line(Writer, {{" ", TextKind}});
    }

    void WriteIntegrated(const TPhase& phase, int p) {
        Line(Writer, {{"Single crystall or integrated intensity case", S.P}});
        Line(Writer, {{"For dataset #" + Int(p + 1), S.PB}});
        Line(Writer, {{"Twin/cluster ratio: ", S.P}});
        // The label takes 7 + 1 columns, the same 8 as a value with its percent sign below, so
        // each ratio stands under its twin.
        for (int k = 1; k <= 6; ++k) Append(Writer, {{fmt::format("{:>7}{}", "Twin", k), S.P}});
        const TScale& scales = phase.Scales[static_cast<std::size_t>(p)];
        double sum = 0;
        // The sum may include missing marks at this point; it is used only after the test below
        // has found every scale read.
        for (const TErrorDouble& scale : scales) sum += scale.Value;
        // 20 blanks are the length of "Twin/cluster ratio: ", which puts the values under the
        // labels. With scales 3 and 1 and the rest 0 the sum is 4, and the line shows 75.00%,
        // 25.00% and then 0.00%.
        Line(Writer, {{std::string(20, ' '), S.P}});
        // A ratio needs all six scales.
        if (std::any_of(scales.begin(), scales.end(), [](const TErrorDouble& scale) { return IsNotRead(scale); }))
            Append(Writer, {{std::string(NotReadText), S.PB}});
        else
            for (const TErrorDouble& scale : scales)
                Append(Writer, {{fmt::format("{:7.2f}%", Quotient(100 * scale.Value, sum)), S.PB}});
        Line(Writer, {{"Extinction parameters: ", S.P}});
        // Works like the twin table with other widths: 10 + 1 columns per label, 11 per value, and
        // 23 blanks for the length of "Extinction parameters: ".
        for (int k = 1; k <= 7; ++k) Append(Writer, {{fmt::format("{:>10}{}", "Ext", k), S.P}});
        Line(Writer, {{std::string(23, ' '), S.P}});
        // The factor 1.0 leaves these uncertainties unscaled, whether or not Scor is applied.
        for (const TErrorDouble& extinction : phase.Extinctions[static_cast<std::size_t>(p)])
            Append(Writer, {{fmt::format("{:>11}", ValueText(extinction, 1.0)), S.PB}});
    }

    void WritePowder(const TPhase& phase, int p) {
        const TPattern& pattern = Refinement.GetPattern(p);
        Line(Writer, {{"For pattern #" + Int(p + 1), S.PB}});
        // A pattern with Res names its resolution file in the control file.
        if (!pattern.ResFile.empty() || pattern.Res != 0) {
            // This line is also written when Res is set but no file name was found, and then shows
            // the mark.
            Line(Writer,
                 {{"Using resolution file: ", S.P}, {OrNotRead(pattern.ResFile.empty(), pattern.ResFile), S.PB}});
            Line(Writer, {{"Resulotion file type: ", S.P}, {Int(pattern.Res), S.PB}});
        }
        Line(Writer, {{"Profile: ", S.P}, {ProfileFunctionName(phase.ProfileFunction[p]), S.PB}});
        Line(Writer, {{"Eta(p-v) or m(p-vii):", S.P}, {Scaled(phase.Shape1, p), S.PB}});
        WriteWidths(phase, pattern, p);
        // As in the phases report, a B of 0 is taken as unused and gets no line.
        if (phase.Bov.GetValue(p) != 0) Line(Writer, {{"B-overall:", S.P}, {Scaled(phase.Bov, p), S.PB}});
        if (pattern.Ana == 1) WriteAnalysis(phase, p);
        WritePreferredOrientation(phase.GetPrefOrientation(p), pattern.Nor);
        WriteMicrostructure(phase, p);
    }

    void WriteWidths(const TPhase& phase, const TPattern& pattern, int p) {
        // The negative jobs are the time-of-flight ones, see JobTexts. The same fields are then
        // labelled as Sigma and Gamma terms, and Gam0 is added, which the other layout does not
        // show.
        if (pattern.Job < 0) {
            Line(Writer, {{"Sigma-2:", S.P}, {Scaled(phase.U, p), S.PB}, {" Sigma-1:", S.P},
                          {Scaled(phase.V, p), S.PB}, {" Sigma-0:", S.P}, {Scaled(phase.W, p), S.PB}});
            Line(Writer, {{"Gamma-2:", S.P}, {Scaled(phase.X, p), S.PB}, {" Gamma-1:", S.P},
                          {Scaled(phase.Y, p), S.PB}, {" Gamma-0:", S.P}, {Scaled(phase.Gam0, p), S.PB}});
            return;
        }
        Line(Writer, {{"U:", S.P}, {Scaled(phase.U, p), S.PB}, {" V:", S.P}, {Scaled(phase.V, p), S.PB},
                      {" W:", S.P}, {Scaled(phase.W, p), S.PB}, {" X:", S.P}, {Scaled(phase.X, p), S.PB},
                      {" Y:", S.P}, {Scaled(phase.Y, p), S.PB}});
    }

    void WriteAnalysis(const TPhase& phase, int p) {
        // The values in this block come from the summary, so without it the labels remain and the
        // mark stands in their place.
        const TSharpReflection& sharp = phase.GetSharpReflection(p);
        Line(Writer, {{"Sharpest reflection: positions -> ", S.P},
                      {FromSummary(sharp.Position, Fixed(sharp.Position, 3)), S.PB},
                      {"; FWHM -> ", S.P}, {FromSummary(sharp.FWHM, Fixed(sharp.FWHM, 5)), S.PB},
                      {"; Dd/d -> ", S.P}, {FromSummary(sharp.DdD, Fixed(sharp.DdD, 4)), S.PB}});
        Line(Writer, {{"Number of intensity-affecting -> ", S.P},
                      {FromSummary(phase.NPIntensity[p], Int(phase.NPIntensity[p])), S.PB},
                      {"; profile -> ", S.P}, {FromSummary(phase.NPProfile[p], Int(phase.NPProfile[p])), S.PB},
                      {" refined parameters", S.P}});
        Line(Writer, {{"Effective Number of reflections / Number of intensity-affecting refined parameters -> ", S.P}});
        const TRefni& refni = phase.GetRefni(p);
        // Gives the value both as the thing to test and as the text to show, so that the two
        // cannot differ.
        const auto real = [&](double x) { return FromSummary(x, FloatToStr(x)); };
        Line(Writer, {{"Optimistic view,p=0.25: ", S.P}, {real(refni.EffRatioP025), S.PB},
                      {"; Pessimistic view,p=1.00: ", S.P}, {real(refni.EffRatioP100), S.PB},
                      {"; Eclectic view,p=0.50: ", S.P}, {real(refni.EffRatioP050), S.PB}});
    }

    // complement: the line shows the part 1 - Fraction.
    void WriteOrientationLine(std::string heading, const TPrefOrientation& po, int j, bool complement) {
        // A fraction of 0.3 is shown as 70.0000% with complement and as 30.0000% without.
        const double fraction = complement ? 1 - po.Fraction[j] : po.Fraction[j];
        const std::string hkl = ReadRealText(po.H[j]) + " " + ReadRealText(po.K[j]) + " " + ReadRealText(po.L[j]);
        const std::string percent = Fixed(fraction * 100, 4) + "%";
        // The mark of H stands for the whole direction, and the mark of the fraction is tested on
        // the stored value, not on the one calculated from it.
        Line(Writer, {{std::move(heading), S.P},
                      {OrNotRead(IsNotRead(po.H[j]), hkl), S.PB},
                      {" Coeff: ", S.P}, {FixedText(po.MDr[j], 4), S.PB},
                      {" Fraction: ", S.P}, {OrNotRead(IsNotRead(po.Fraction[j]), percent), S.PB}});
    }

    // A direction that the files did not give is left out.
    void WritePreferredOrientation(const TPrefOrientation& po, std::int32_t nor) {
        const auto model = [](const char* name) {
            return std::string("Preferred orientation \"") + name + "\" -> HKL: ";
        };
        // The two models with one direction use entry 0 and show the complement of its fraction.
        // Count() is tested first because MDr[0] exists only if there is a direction. The line is
        // left out at a coefficient of 0 for this model and of 1 for the next.
        if (nor == 0 && po.Count() > 0 && po.MDr[0] != 0)
            WriteOrientationLine(model("exponencial model"), po, 0, true);
        if (nor == 1 && po.Count() > 0 && po.MDr[0] != 1)
            WriteOrientationLine(model("Modified March's model"), po, 0, true);
        // From here on only the multiaxial model is left. It lists its directions one per line,
        // with the fraction as stored and without a test of the coefficient.
        if (nor != 2) return;
        Line(Writer, {{"Preferred orientation \"Modified March's multiaxial model\" -> number of preferred "
                       "orientaion: ", S.P},
                      {Int(po.Count()), S.PB}});
        for (int j = 0; j < po.Count(); ++j) WriteOrientationLine("HKL: ", po, j, false);
    }

    // An average that is not read is told so; an anisotropy that is not read, or cannot be calculated, is left out.
    static std::string AverageText(const TErrorDouble& average, double factor, int decimals, std::string_view unit) {
        // The factor multiplies average and anisotropy alike: 512.5 and 20.25 with factor 1 and 4
        // decimals give "512.5000 (20.2500) [Å]". When the anisotropy is missing, its brackets go
        // too.
        if (IsNotRead(average.Value)) return std::string(NotReadText);
        const std::string anisotropy =
            IsNotRead(average.Error) ? "" : fmt::format(" ({:.{}f})", factor * average.Error, decimals);
        return fmt::format("{:.{}f}{} {}", factor * average.Value, decimals, anisotropy, unit);
    }

    void WriteMicrostructure(const TPhase& phase, int p) {
        const TErrorDouble size = phase.MicSize.GetItem(p);
        // A size of 0 means that none is available and writes no line; an unread one is passed on
        // and told by AverageText. The strain below follows the same rule.
        if (size.Value != 0)
            Line(Writer, {{"Average apparent size (anisotropy): ", S.P}, {AverageText(size, 1, 4, "[Å]"), S.PB}});
        const TErrorDouble strain = phase.MicStrain.GetItem(p);
        if (strain.Value != 0)
            Line(Writer, {{"Average maximum strain (anisotropy): ", S.P},
                          {AverageText(strain, 100, 2, "[μstrain]"), S.PB}});
    }

};

// ---- Refinement summary ----

struct TJobText {
    std::int32_t Job;
    const char* Text;
};

// The codes include negative values and leave gaps, so they are searched for and not used as an
// index. The order of the entries does not matter as long as no code occurs twice.
constexpr TJobText JobTexts[] = {
    {0, "X-ray"},
    {1, "Neutron (constant wavelength, nuclear and magnetic)"},
    {2, "Pattern calculation (X-ray)"},
    {3, "Pattern calculation (neutron, constat wavelength)"},
    {-1, "Neutron (T.O.F., nuclear and magnetic)"},
    {-3, "Pattern calculation (neutron, T.O.F.)"},
};

// A code without an entry, such as 4 or -2, gives an empty text, and the "Job: " label then stands
// alone.
std::string JobText(std::int32_t job) {
    for (const TJobText& entry : JobTexts)
        if (entry.Job == job) return entry.Text;
    return "";
}

// Writes the totals of the refinement first, then one block per pattern, and last the list of
// negative FWHM points, which is kept for the refinement as a whole. It uses the plain and bold
// kinds throughout, not the phase kinds.
class TRefinementReport : TReportBase {
public:
    // An own constructor is needed because B is constant and has to be set from kinds; the other
    // reports inherit the base's.
    TRefinementReport(const TRefinement& refinement, const TReportPreferences& preferences,
                      const TPhaseKinds& kinds, TReportDocument& document)
        : TReportBase(refinement, preferences, kinds, document), B(kinds.BoldKind) {}

    void Write() {
        Line(Writer, {{"Title: ", T}, {Text(Refinement.Title), B}});
        Line(Writer, {{"PCR file: ", T}, {Refinement.StructureFile, B}});
        Line(Writer, {{"Global user-weigthed Chi2 (Bragg contrib.): ", T},
                      {FromSummary(Refinement.GlobalChi2, ReadRealText(Refinement.GlobalChi2)), B}});
        Line(Writer, {{"Number of refined parameters: ", T},
                      {FromSummary(Refinement.ParamsCount, Int(Refinement.ParamsCount)), B}});
        WriteCycles();
        Line(Writer, {{" ", T}});
        // The correlation section, heading included, is written only for Mat = 1.
        if (Refinement.Mat == 1) WriteCorrelations();
        for (int p = 0; p < Refinement.PatternsCount(); ++p) WritePattern(Refinement.GetPattern(p), p);
        WriteNegativeFWHM();
    }

private:
    static constexpr TTokenKind T = TextKind;
    // An agreement factor with the summary's digits.
    std::string FactorText(const TReadReal& x) const { return FromSummary(x, ReadRealText(x)) + " "; }

    void WriteCycles() {
        // LastCycles keeps its missing mark when the listing was read but did not tell the cycles,
        // so both cases are tested.
        const bool cyclesNotRead = Refinement.OutputNotRead || Refinement.LastCycles == MissingInt;
        if (cyclesNotRead)
            Line(Writer, {{"Last run cycles: ", T}, {std::string(NotReadText), B}});
        else
            Line(Writer, {{"Last run was(were) performed ", T}, {OutputListText(Int(Refinement.LastCycles)), B},
                          {" cycle(s).", T}});
        // An unfinished listing may still come to its convergence line.
        if (Refinement.OutputNotRead || (Refinement.OutputIncomplete && !Refinement.ConvergenceReached)) {
            Line(Writer, {{"Convergence at the last cycle: ", T}, {std::string(NotReadText), B}});
            return;
        }
        // Reached only when the answer is certain: the listing is complete, or it is unfinished
        // but already holds its convergence line.
        if (!Refinement.ConvergenceReached)
            Line(Writer, {{"Convergence was ", T}, {"NOT", B}, {" reached at the last cycle.", T}});
        else
            Line(Writer, {{"Convergence was reached at the last cycle.", B}});
    }

    void WriteCorrelations() {
        Line(Writer, {{"Parameters with Correlation greater that 50%", T}});
        for (const TCorrelation& c : Refinement.Correlations)
            Line(Writer, {{c.Param1, B}, {" with ", NoAttributeKind}, {c.Param2, B},
                          {" -> " + ReadRealText(c.Value) + "%", B}});
        // An empty list proves "NONE" only if the listing was read to its end; otherwise the mark
        // is shown. A list with entries from an unfinished listing gets the note below it instead.
        if (Refinement.Correlations.empty())
            Line(Writer, {{OrNotRead(Refinement.OutputNotRead || Refinement.OutputIncomplete, "NONE"), B}});
        else if (Refinement.OutputIncomplete)
            Line(Writer, {{"(the list may be incomplete)", B}});
        Line(Writer, {{" ", T}});
    }

    void WritePattern(const TPattern& pattern, int p) {
        Line(Writer, {{"Pattern #" + Int(p + 1), B}});
        Line(Writer, {{"Relative contribution of the pattern: ", T}, {FixedText(pattern.W_PAT, 3), B}});
        Line(Writer, {{"DAT file: ", T}, {OrNotRead(pattern.DatFile.empty(), pattern.DatFile) + " ", B}});
        // The factors come from the summary through FactorText, which ends them with a blank to
        // keep the next label apart.
        Line(Writer, {{"R-factors (NOT corrected for background) -> ", T}, {"Rp: ", T}, {FactorText(pattern.Rp), B},
                      {"Rwp: ", T}, {FactorText(pattern.Rwp), B}, {"Rexp: ", T}, {FactorText(pattern.Rexp), B},
                      {"Chi2: ", T}, {FactorText(pattern.Chi2), B}, {"Scor: ", T},
                      {FromSummary(pattern.Scor, Fixed(pattern.Scor, 4)), B}});
        // An unread Scor is not applied.
        if (Preferences.ApplyScor && !Refinement.SummaryNotRead && !IsNotRead(pattern.Scor))
            Append(Writer, {{" (applied!)", B}});
        Line(Writer, {{"R-factors (corrected for background) -> ", T}, {"cRp: ", T}, {FactorText(pattern.cRp), B},
                      {"cRwp: ", T}, {FactorText(pattern.cRwp), B}, {"cRexp: ", T}, {FactorText(pattern.cRexp), B}});
        Line(Writer, {{"Job: ", T}, {JobText(pattern.Job), B}});
        WriteInstrument(pattern);
        // The last two blocks are optional: excluded regions need Nex above 0, and the analysis
        // block needs Ana = 1.
        if (pattern.Nex > 0) WriteExcluded(pattern);
        if (pattern.Ana == 1) WriteAnalysis(pattern);
        Line(Writer, {{" ", T}});
    }

    void WriteInstrument(const TPattern& pattern) {
        // Dtt1 and Dtt2 add the resolution file's constants to the control file's.
        const auto sum = [](double value, double irf) { return IsNotRead(value) ? value : value + irf; };
        // The same three fields have two meanings. With Uni = 0 they are two wavelengths and their
        // ratio; otherwise Dtt1, Dtt2 and the bank angle, where a Dtt1 of 5000 with 12.5 from the
        // resolution file shows 5012.50000.
        if (pattern.Uni == 0)
            Line(Writer, {{"Lambda1: ", T}, {FixedText(pattern.Lambda1, 5, "Å") + "; ", B},
                          {"Lambda2: ", T}, {FixedText(pattern.Lambda2, 5, "Å") + "; ", B},
                          {"Ration (L2/L1): ", T}, {FixedText(pattern.Ratio, 3), B}});
        else
            Line(Writer, {{"Dtt1: ", T}, {FixedText(sum(pattern.Lambda1, pattern.Lambda1IRF), 5) + "; ", B},
                          {"Dtt2: ", T}, {FixedText(sum(pattern.Lambda2, pattern.Lambda2IRF), 5) + "; ", B},
                          {"2θ-bank position: ", T}, {FixedText(pattern.Ratio, 2, "°"), B}});
        Line(Writer, {{"Cut-off of the peak profile tails: ", T}, {FixedText(pattern.Wdt, 1, " x FWHM"), B}});
        // The time-of-flight jobs, which are negative, have no monochromator line.
        if (pattern.Job >= 0)
            Line(Writer, {{"Monochromator polarization correction: ", T}, {FixedText(pattern.Cthm, 3), B}});
        Line(Writer, {{"Absorption correction: ", T}, {FixedText(pattern.muR, 3), B}});
        Line(Writer, {{"Limit angle for asymmetry correction: ", T}, {FixedText(pattern.AsyLim, 3), B}});
        // The shift shown is the sum of the control file's and the resolution file's values. It is
        // formed even if Zero is missing; the test on the stored Zero at the end then discards the
        // text.
        const double zero = pattern.Zero + pattern.ZeroIRF;
        const int e = Preferences.ErrorLength;
        // With an unread uncertainty the number is formatted with an error of 0, so that the
        // missing mark is not printed as an error, and the text is then marked as lacking it.
        const std::string zeroText = IsNotRead(pattern.Zero_e)
                                         ? WithErrorNotRead(ValueErrorToStr(-1, false, false, zero, 0, e))
                                         : ValueErrorToStr(-1, false, false, zero, pattern.Zero_e, e);
        Line(Writer, {{"Zero shift: ", T}, {OrNotRead(IsNotRead(pattern.Zero), zeroText), B}});
    }

    // The regions read; a pattern whose control file lacks some of its Nex says so.
    void WriteExcluded(const TPattern& pattern) {
        Line(Writer, {{"Excluded regions: ", T}});
        // Taking the smaller number keeps the index inside the regions held. With Nex = 3 and two
        // regions read, both are written and the mark follows for the third.
        const int read = std::min(pattern.Nex, pattern.ExcludedCount());
        for (int r = 0; r < read; ++r) {
            const TExcluded& region = pattern.GetExcluded(r);
            Append(Writer, {{fmt::format("{:.3f} -> {:.3f}; ", region.Low, region.High), B}});
        }
        if (read < pattern.Nex) Append(Writer, {{std::string(NotReadText), B}});
    }

    void WriteAnalysis(const TPattern& pattern) {
        // These two helpers tie the tested value to the shown one, for real numbers and for
        // counts.
        const auto real = [&](double x) { return FromSummary(x, FloatToStr(x)); };
        const auto integer = [&](std::int32_t n) { return FromSummary(n, Int(n)); };
        Line(Writer, {{"Number of global -> ", T}, {integer(pattern.NPGlobal), B}, {"; profile -> ", T},
                      {integer(pattern.NPProfile), B}, {"; intensity-affecting -> ", T},
                      {integer(pattern.NPIntensity), B}, {" refined parameters", T}});
        Line(Writer, {{"Number of \"independent\" reflectons: ", T}, {integer(pattern.IndependentReflections), B}});
        Line(Writer, {{"Effective Number of reflections -> ", T}, {"at level p=1.00: ", T},
                      {real(pattern.EffReflP100), B}, {"; p=0.50: ", T}, {real(pattern.EffReflP050), B},
                      {"; p=0.25: ", T}, {real(pattern.EffReflP025), B}});
        Line(Writer, {{"Effective Number of reflections / Number of intensity-affecting refined parameters -> ", T}});
        Line(Writer, {{"Pessimistic view,p=1.00: ", T}, {real(pattern.EffRatioP100), B},
                      {"; Eclectic view,p=0.50: ", T}, {real(pattern.EffRatioP050), B},
                      {"; Optimistic view,p=0.25: ", T}, {real(pattern.EffRatioP025), B}});
        Line(Writer, {{"Rating:", T}});
        // The rating consists of ready-made lines, which are copied as they are. The notes after
        // them tell a missing or cut-off list from one that is short.
        for (const std::string& line : pattern.CorrelationAnalysis) Line(Writer, {{line, B}});
        if (Refinement.SummaryNotRead) Line(Writer, {{std::string(NotReadText), B}});
        if (Refinement.SummaryIncomplete) Line(Writer, {{"(the list may be incomplete)", B}});
    }

    void WriteNegativeFWHM() {
        // The count is checked twice: an unread listing gives the mark, an unfinished one the
        // number with its "may be incomplete" note. The pieces must still join to the section text
        // in RefSections.
        Line(Writer, {{"List of ", T}, {"negative FWHM ", B}, {"points (", T},
                      {FromOutput(OutputListText(Int(static_cast<std::int32_t>(Refinement.NegativeFWHM.size())))), B},
                      {"):", T}});
        for (const std::string& line : Refinement.NegativeFWHM) Line(Writer, {{line, T}});
    }

    // Set once from the kinds; T needs no such member because the plain kind is a constant.
    const TTokenKind B;
};

// Common frame of the reports. TReport must offer the constructor of TReportBase and a public
// Write().
template <typename TReport>
void PrintReport(const char* startLog, const char* endLog, const TRefinement& refinement,
                 const TReportPreferences& preferences, const TPhaseKinds& kinds, TReportDocument& document) {
    DebugLog(startLog);
    // Clearing comes first, so a repeated call replaces the old report and does not add to it.
    document.Clear();
    // The notes have a writer of their own on the same document. They must be written before the
    // report runs, since both writers add at the end.
    TReportWriter notes(document);
    WriteIncompleteNotes(notes, refinement, kinds);
    TReport(refinement, preferences, kinds, document).Write();
    DebugLog(endLog);
}

}  // namespace

// The three entry points differ only in the report class and the log texts; what they share
// belongs in PrintReport.
void PrintInfoPhases(const TRefinement& refinement, const TReportPreferences& preferences,
                     const TPhaseKinds& kinds, TReportDocument& document) {
    PrintReport<TPhasesReport>("START -> TfrmMain.PrintInfoPhases", "END -> TfrmMain.PrintInfoPhases",
                               refinement, preferences, kinds, document);
}

void PrintInfoProfile(const TRefinement& refinement, const TReportPreferences& preferences,
                      const TPhaseKinds& kinds, TReportDocument& document) {
    PrintReport<TProfileReport>("Start -> TfrmMain.PrintInfoProfile", "END -> TfrmMain.PrintInfoProfile",
                                refinement, preferences, kinds, document);
}

void PrintInfoRefinement(const TRefinement& refinement, const TReportPreferences& preferences,
                         const TPhaseKinds& kinds, TReportDocument& document) {
    PrintReport<TRefinementReport>("START -> TfrmMain.PrintInfoRefinement", "Exit PrintInfoRef", refinement,
                                   preferences, kinds, document);
}

}  // namespace velinor
