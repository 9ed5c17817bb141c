/*
 * Turns the phases of a refinement into plain text: a tab-separated or LaTeX summary, lines of
 * cell numbers, and a report made of three given texts. For the summary, a writer object walks the
 * phases, appends line after line to one buffer and returns it; both styles share the atom table
 * code and differ there just by a table of separators, headers and row ends. Numbers pass through
 * small helpers that attach the pattern's uncertainty factor and mark what was not read. The cell
 * lines skip the writer and join raw numbers instead, though they take their factor from the same
 * function.
 */
#include "velinor/mainwindow/summary_export.hpp"

#include <array>
#include <cctype>
#include <initializer_list>

#include <fmt/format.h>

#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/model/number_texts.hpp"
#include "velinor/model/refinement.hpp"

namespace velinor {

namespace {

// The separator goes before each field but the first, so {"a", "b"} with "\t" gives "a\tb", one
// field stands alone and an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& fields, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += separator;
        text += fields[i];
    }
    return text;
}

// Keeps the order of the parts, so a table row can be written as name, values and extra cells in
// one expression; an empty part adds no cell.
std::vector<std::string> Concatenated(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The radiation of a pattern in the LaTeX notation both summary styles use;
// empty for a Job that names none.
std::string RadiationText(const TPattern& pattern) {
    // Two Job values share each text: Job 0 with Lambda1 1.5406 gives "X-ray ($\lambda$ =
    // 1.54060\AA) ". The blank at the end keeps the radiations apart when LatexPhase strings them
    // together on one row.
    switch (pattern.Job) {
        case -3:
        case -1: return fmt::format("TOF bank at {:.2f}$^{{\\circ}}$ ", pattern.Ratio);
        case 0:
        case 2: return fmt::format("X-ray ($\\lambda$ = {:.5f}\\AA) ", pattern.Lambda1);
        case 1:
        case 3: return fmt::format("Neutrons ($\\lambda$ = {:.5f}\\AA) ", pattern.Lambda1);
        default: return {};
    }
}

// The factor of pattern j's uncertainties: its Scor when applied, else 1.
double ScorFactor(const TRefinement& refinement, int j, bool applyScor) {
    // The atom helpers ask for pattern 0 even when the refinement has no pattern, so the count is
    // tested before an index is used.
    return refinement.PatternsCount() == 0 ? 1.0 : refinement.UncertaintyFactor(j, applyScor);
}

// How one summary style writes the atom table of a phase.
struct TAtomTableLayout {
    // AtomTable puts the separator between cells and a row end after the last one. The header
    // strings are complete lines, so their columns have to be kept in step with the parameter
    // arrays by hand.
    std::string_view Separator;
    std::string_view FirstCell;   // the empty first cell of the beta and moment lines
    std::string_view RowEnd;
    std::string_view PureRowEnd;  // the row end of a purely magnetic phase
    std::string_view Header, BetaHeader, MomentHeader, PureHeader;
};

// The beta and moment headers have seven cells, starting with a blank one under the atom name. The
// moment header fills its last three with blanks to match the six beta columns.
const TAtomTableLayout TabAtomTable{
    "\t", " ", "", "",
    "Name\tx\ty\tz\tBiso\tOcc.\tMult.\tCompos.",
    " \tbeta11\tbeta22\tbeta33\tbeta12\tbeta13\tbeta23",
    " \tMx\tMy\tMz\t \t \t ",
    "Name\tx\ty\tz\tMx\tMy\tMz"};

// The tabular has eight columns. A purely magnetic row fills seven, the name and six parameters,
// so its row end brings one more "&" before the line break.
const TAtomTableLayout LatexAtomTable{
    "&", "", R"(\\ )", R"(& \\ )",
    R"(Atom&\textit{~~~~x~~~~}&\textit{~~~~y~~~~}&\textit{~~~~z~~~~}&~~~~B$_{iso}$~~~~&~~~~Occ.~~~~&~~~~Mult.~~~~&Compos. \\ \hline)",
    R"(& $\beta_{11}$&$\beta_{22}$&$\beta_{33}$&$\beta_{12}$&$\beta_{13}$&$\beta_{23}$& \\)",
    R"(& M$_{x}$& M$_{y}$& M$_{z}$& & & & \\)",
    R"(Atom&\textit{~~~~x~~~~}&\textit{~~~~y~~~~}&\textit{~~~~z~~~~}&~~~~M$_{x}$~~~~&~~~~M$_{y}~~~~$&~~~~M$_{z}$~~~~& \\ \hline)"};

// The order is that of the beta headers, 11, 22, 33, 12, 13, 23; changing one without the other
// would put values under the wrong heading.
constexpr std::array<TAtomParam, 6> BetaParams{apB11, apB22, apB33, apB12, apB13, apB23};
constexpr std::array<TAtomParam, 3> MomentParams{apR1, apR2, apR3};
// Positions first and moments after them, as in PureHeader, because such a phase gets one row per
// atom instead of a site row with a moment row below.
constexpr std::array<TAtomParam, 6> PureMagneticParams{apX, apY, apZ, apR1, apR2, apR3};

// Names and values of one group of cell parameters in the LaTeX cell line.
struct TCellGroup {
    // Names[k] belongs to Parameters[k]. The pointers to members let CellGroupText treat lengths
    // and angles with the same code.
    std::array<std::string_view, 3> Names;
    std::string_view Unit;
    std::array<TErrorArray TPhase::*, 3> Parameters;
};

const TCellGroup CellLengths{
    {R"(\textbf{a})", R"(\textbf{b})", R"(\textbf{c})"}, R"(\AA)",
    {&TPhase::CellA, &TPhase::CellB, &TPhase::CellC}};
const TCellGroup CellAngles{
    {R"($\alpha$)", R"($\beta$)", R"($\gamma$)"}, R"($^\circ$)",
    {&TPhase::CellAlpha, &TPhase::CellBeta, &TPhase::CellGamma}};

// The cell parameters of the cell lines; the volume follows them.
constexpr std::array<TErrorArray TPhase::*, 6> CellParameters{
    &TPhase::CellA, &TPhase::CellB, &TPhase::CellC, &TPhase::CellAlpha, &TPhase::CellBeta, &TPhase::CellGamma};

// "tab:" labels keep the letters of the phase name only, in lower case.
std::string LatexLabel(std::string_view name) {
    std::string label;
    // Digits, blanks and signs are dropped, so "Fe2O3 (alpha)" becomes "feoalpha".
    for (char c : name) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which bytes of a UTF-8 name can have where char is signed.
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower >= 'a' && lower <= 'z') label += lower;
    }
    return label;
}

// Writes one summary and is then done with: Tab and Latex append to the same Text, so a second
// call on one object would repeat the first report. The refinement and the preferences are held by
// reference and must outlive the writer.
class TSummaryWriter {
public:
    TSummaryWriter(const TRefinement& refinement, const TReadPreferences& preferences)
        : Refinement(refinement), Preferences(preferences) {}

    // The title and the global Chi2 stand once at the head, followed by an empty line and the
    // phases.
    std::string Tab() {
        Line("Title: " + Refinement.Title);
        Line("Global user-weigthed Chi2 (Bragg contrib.): " +
             FromSummary(ReadRealText(Refinement.GlobalChi2), IsNotRead(Refinement.GlobalChi2)));
        Line("");
        for (int i = 0; i < Refinement.PhasesCount(); ++i) TabPhase(i);
        return Text;
    }

    // There is no head here; each phase becomes a table of its own that repeats the title in its
    // caption and the global Chi2 in its rows.
    std::string Latex() {
        for (int i = 0; i < Refinement.PhasesCount(); ++i) LatexPhase(i);
        return Text;
    }

private:
    void Line(std::string_view s) {
        Text += s;
        Text += '\n';
    }

    int PatternsCount() const { return Refinement.PatternsCount(); }
    bool SeveralPatterns() const { return PatternsCount() > 1; }
    bool IsLastPattern(int j) const { return j == PatternsCount() - 1; }
    // Patterns are counted from 0 inside and from 1 in the text: with two patterns, j = 1 gives
    // "Pat 2: ". A single pattern gets no prefix.
    std::string PatPrefix(int j) const { return SeveralPatterns() ? fmt::format("Pat {}: ", j + 1) : ""; }
    std::string PatternRadiation(int j) const {
        return fmt::format("Pat {} - ", j + 1) + RadiationText(Refinement.GetPattern(j));
    }
    double S(int j) const { return ScorFactor(Refinement, j, Preferences.ApplyScor); }
    // The text of a value that only the output listing or only the summary gives, and that it may lack.
    std::string FromOutput(std::string text, bool valueNotRead = false) const {
        // The flag is the sum of two reasons: the whole listing was not read, or this one value is
        // missing from it. FromSummary does the same for the summary file.
        return OrNotRead(Refinement.OutputNotRead || valueNotRead, std::move(text));
    }
    std::string FromSummary(std::string text, bool valueNotRead = false) const {
        return OrNotRead(Refinement.SummaryNotRead || valueNotRead, std::move(text));
    }
    std::string SPGNumberText(const TPhase& phase) const {
        return OrNotRead(Refinement.SPGNumberNotRead(phase), std::to_string(phase.SPGNumber));
    }
    std::string RFactorText(const TReadReal& r) const { return FromOutput(ReadRealText(r), IsNotRead(r)); }

    // The mark depends on the value alone, and s reaches nothing but the uncertainty's formatting,
    // so callers pass the unscaled parameter and must not scale it beforehand.
    std::string ValueText(const TErrorDouble& e, double s) const {
        return OrNotRead(IsNotRead(e.Value), ValueWithErrorText(e, s, -1, false, Preferences.ErrorLength));
    }
    // Weight fractions are never scaled; percent is the text after the number.
    std::string FractionText(const TPhase& phase, int j, std::string_view percent) const {
        const TErrorDouble fraction = phase.WeightFraction.GetItem(j);
        return FromOutput(WithoutUnreadError(fraction).ToStr(-1, false, Preferences.ErrorLength) + std::string(percent),
                          IsNotRead(fraction.Value));
    }
    // Cell parameters are stored per pattern and take the factor of that same pattern, unlike the
    // atoms, which have one set of values for all patterns.
    std::string CellText(const TErrorArray& parameter, int j) const { return ValueText(parameter.GetItem(j), S(j)); }

    // Atoms take the first pattern's factor.
    template <std::size_t N>
    std::vector<std::string> AtomValues(const TAtom& atom, const std::array<TAtomParam, N>& params) const {
        // N comes from the array passed in, so site, beta, moment and purely magnetic rows share
        // this code; the cells come out in the order of params.
        std::vector<std::string> values;
        for (TAtomParam param : params) values.push_back(ValueText(atom.Params[param], S(0)));
        return values;
    }
    std::string CompositionText(const TPhase& phase, const TAtom& atom) const {
        // The uncertainty is scaled here by ErrorScaled, because this text does not go through
        // ValueText, which takes the factor as an argument.
        return OrNotRead(SiteRowCompositionNotRead(Refinement, phase, atom),
                         SiteComposition(phase, atom).ErrorScaled(S(0)).ToStr(2, false, Preferences.ErrorLength));
    }

    void AtomTable(const TPhase& phase, const TAtomTableLayout& layout) {
        const std::string first(layout.FirstCell), blank = " ";
        // A purely magnetic phase has a different set of columns throughout, so it is written
        // completely here and leaves before the site rows.
        if (phase.PureMagnetic) {
            Line(layout.PureHeader);
            for (const TAtom& atom : phase.Atoms)
                Line(Joined(Concatenated({{atom.Name}, AtomValues(atom, PureMagneticParams)}), layout.Separator) +
                     std::string(layout.PureRowEnd));
            return;
        }
        Line(layout.Header);
        for (const TAtom& atom : phase.Atoms) {
            const std::string mult =
                OrNotRead(Refinement.SummaryNotRead || IsNotRead(atom.Mult), std::to_string(atom.Mult));
            // SiteRowParams has to supply the cells from x to Occ. in header order, since the
            // multiplicity and the composition are appended right behind them.
            const std::vector<std::string> row =
                Concatenated({{atom.Name}, AtomValues(atom, SiteRowParams), {mult, CompositionText(phase, atom)}});
            Line(Joined(row, layout.Separator) + std::string(layout.RowEnd));
            // The beta lines follow the row of their own atom and repeat the header each time,
            // because isotropic and anisotropic atoms can alternate in one phase.
            if (!atom.Isotropic) {
                Line(layout.BetaHeader);
                Line(Joined(Concatenated({{first}, AtomValues(atom, BetaParams)}), layout.Separator) +
                     std::string(layout.RowEnd));
            }
            if (atom.Magnetic) {
                Line(layout.MomentHeader);
                // Three moments and three blanks bring the row to the seven cells of a beta row.
                Line(Joined(Concatenated({{first}, AtomValues(atom, MomentParams), {blank, blank, blank}}),
                            layout.Separator) +
                     std::string(layout.RowEnd));
            }
        }
    }

    void TabPhase(int i) {
        const TPhase& phase = Refinement.GetPhase(i);
        for (int j = 0; j < PatternsCount(); ++j) {
            // The reflection count belongs to phase and pattern together, which is why the phase
            // line is repeated for each pattern; a list that was not given is marked instead of
            // being shown as 0.
            const THKL& hkl = phase.GetHKL(j);
            Line(PatPrefix(j) + fmt::format("Phase N. {}: {} (number of refl.: {})", i + 1, phase.Name,
                                            OrNotRead(!hkl.Listed, std::to_string(hkl.HKLCount()))));
        }
        Line(fmt::format("Space group: {} ({}); general multiplicity: {}", phase.SPG, SPGNumberText(phase),
                         FromOutput(std::to_string(phase.GenMult), IsNotRead(phase.GenMult))));
        Line("Composition: " + phase.Composition);
        for (int j = 0; j < PatternsCount(); ++j) {
            Line(PatPrefix(j) + fmt::format("Phase fraction: {} Bragg R-factor: {} RF-factor: {}",
                                            FractionText(phase, j, "%"), RFactorText(phase.BraggR[j]),
                                            RFactorText(phase.RfFactor[j])));
            Line(fmt::format("a ={}Å, b ={}Å, c ={}Å, α ={}° β ={}° γ ={}°", CellText(phase.CellA, j),
                             CellText(phase.CellB, j), CellText(phase.CellC, j), CellText(phase.CellAlpha, j),
                             CellText(phase.CellBeta, j), CellText(phase.CellGamma, j)));
        }
        // Each pattern's radiation on a line of its own, also when its Job names none.
        if (SeveralPatterns())
            for (int j = 0; j < PatternsCount(); ++j) Line(PatternRadiation(j));
        // The atoms come last and once per phase, after the lines that depend on the pattern.
        AtomTable(phase, TabAtomTable);
    }

    // "a = b = c = …" when the values and uncertainties agree, before scaling.
    std::string CellGroupText(const TPhase& phase, const TCellGroup& group, int j) const {
        // The values decide which names are joined, the texts are what is printed. Angles of 90,
        // 90 and 120 give "$\alpha$ = $\beta$ = 90$^\circ$, $\gamma$ = 120$^\circ$" when the first
        // two uncertainties agree as well.
        std::array<TErrorDouble, 3> values;
        std::array<std::string, 3> texts;
        for (std::size_t k = 0; k < 3; ++k) {
            values[k] = (phase.*group.Parameters[k]).GetItem(j);
            texts[k] = CellText(phase.*group.Parameters[k], j);
        }
        const auto item = [&](std::string_view names, std::size_t k) {
            return std::string(names) + " = " + texts[k] + std::string(group.Unit);
        };
        const std::string n0(group.Names[0]), n1(group.Names[1]), n2(group.Names[2]);
        if (values[0] == values[1] && values[0] == values[2]) return item(n0 + " = " + n1 + " = " + n2, 0);
        // Just the first pair is joined. When b equals c but not a, the three are written one by
        // one.
        if (values[0] == values[1]) return item(n0 + " = " + n1, 0) + ", " + item(n2, 2);
        return item(n0, 0) + ", " + item(n1, 1) + ", " + item(n2, 2);
    }

    // The brace closes the \multicolumn group that the row opened; the rule is drawn below the
    // last pattern, so the rows of one block stay together.
    std::string EndMark(int j) const { return IsLastPattern(j) ? R"(}\\ \hline)" : R"(}\\)"; }

    void LatexPhase(int i) {
        // Opens a cell across all eight columns and leaves its brace open. Each row that starts
        // with it must end with EndMark or with a text that begins with "}".
        static const std::string column = R"(\multicolumn{8}{l}{)";
        const TPhase& phase = Refinement.GetPhase(i);
        Line(R"(\begin{table}[h!tb])");
        Line(R"(\centering)");
        Line(R"(\begin{tabular}{cccccccc} \hline \hline)");
        AtomTable(phase, LatexAtomTable);
        Line(R"(\hline)");
        for (int j = 0; j < PatternsCount(); ++j)
            Line(column + PatPrefix(j) + CellGroupText(phase, CellLengths, j) + ", " +
                 CellGroupText(phase, CellAngles, j) + EndMark(j));
        // GetPhaseComposition takes the phase index, not the phase. When it throws, the text built
        // so far is lost with the writer.
        Line(column + R"(Space group: \textbf{\textit{)" + phase.SPG + "}} (" + SPGNumberText(phase) +
             "); Composition: " + GetPhaseComposition(Refinement, i, "LATEX", Preferences) + R"(} \\ \hline)");
        for (int j = 0; j < PatternsCount(); ++j)
            Line(column + PatPrefix(j) + "Phase fraction: " + FractionText(phase, j, R"(\%)") + EndMark(j));
        for (int j = 0; j < PatternsCount(); ++j)
            Line(column + PatPrefix(j) +
                 fmt::format("Bragg R-factor: {}; RF-factor: {}; Global user-weighted $\\chi^2$ (Bragg contrib.): {}",
                             RFactorText(phase.BraggR[j]), RFactorText(phase.RfFactor[j]),
                             FromSummary(ReadRealText(Refinement.GlobalChi2), IsNotRead(Refinement.GlobalChi2))) +
                 (IsLastPattern(j) ? R"(}\\ \hline \hline)" : R"(}\\)"));
        // With one pattern the radiation row is left out; with several, all radiations share one
        // row in tiny type.
        if (SeveralPatterns()) {
            std::string radiations;
            for (int j = 0; j < PatternsCount(); ++j) radiations += PatternRadiation(j);
            Line(column + R"(\tiny )" + radiations + R"(} \\)");
        }
        Line(R"(\end{tabular})");
        Line("");
        Line(R"(\caption{Refined structural parameters for the phase )" + phase.Name + " of the sample " +
             Refinement.Title + ".}");
        Line(R"(\label{tab:)" + LatexLabel(phase.Name) + "}");
        Line(R"(\end{table})");
        Line("");
    }

    const TRefinement& Refinement;
    const TReadPreferences& Preferences;
    std::string Text;
};

// Value and uncertainty × s of each cell parameter, then of the volume. A
// number that is not read is told so in its column.
std::vector<std::string> CellNumbers(const TRefinement& refinement, int i, int j, double s) {
    const TPhase& phase = refinement.GetPhase(i);
    std::vector<std::string> numbers;
    // Each call adds two columns, value then uncertainty, and marks them separately. A missing
    // number still fills its column, so the later ones keep their place.
    const auto add = [&](const TErrorDouble& e, double factor, bool fileNotRead = false) {
        numbers.push_back(OrNotRead(fileNotRead || IsNotRead(e.Value), FloatToStr(e.Value)));
        numbers.push_back(OrNotRead(fileNotRead || IsNotRead(e.Error), FloatToStr(e.Error * factor)));
    };
    // Only the output listing gives the weight fractions.
    add(phase.WeightFraction.GetItem(j), 1.0, refinement.OutputNotRead);
    // Together with the weight fraction before and the volume after, the six parameters make eight
    // pairs, the sixteen numbers of a line.
    for (TErrorArray TPhase::*parameter : CellParameters) add((phase.*parameter).GetItem(j), s);
    TErrorDouble volume = phase.CellVolume.GetItem(j);
    if (volume.Value == 0) {
        const double computed = CalcCellVolume(refinement, i, j);
        // When the computed volume is itself not read, that mark is copied to the uncertainty, so
        // both columns show it; otherwise the uncertainty is 0 and stays 0 after scaling.
        volume = {computed, IsNotRead(computed) ? computed : 0};  // computed without uncertainty
    }
    add(volume, s);
    return numbers;
}

// The lines of a report text; a final line end starts no further line.
std::vector<std::string> TextLines(std::string_view text) {
    // Empty lines in between are kept: "a\n\nb\n" gives "a", "" and "b".
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Reports with CR LF line ends lose the CR here, so that InfoFileText ends its lines
        // uniformly with LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        // For a last line without a line end, end is the text's size and start moves one past it,
        // which ends the loop.
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string ExportPhaseInfo(const TRefinement& refinement, std::string_view style,
                            const TReadPreferences& preferences) {
    // A fresh writer for each call gives each report an empty buffer to start from.
    if (style == "TAB") return TSummaryWriter(refinement, preferences).Tab();
    if (style == "LATEX") return TSummaryWriter(refinement, preferences).Latex();
    return {};
}

std::string CellLines(const TRefinement& refinement, bool applyScor, const std::vector<std::string>& leadingFields) {
    std::string text;
    for (int i = 0; i < refinement.PhasesCount(); ++i)
        for (int j = 0; j < refinement.PatternsCount(); ++j) {
            // The leading fields come before the phase name and shift the other columns by their
            // count, the same on each line. Phases form the outer loop, so two phases with three
            // patterns give the three lines of phase 1 first.
            const std::vector<std::string> fields = Concatenated(
                {leadingFields, {refinement.GetPhase(i).Name},
                 CellNumbers(refinement, i, j, ScorFactor(refinement, j, applyScor))});
            text += Joined(fields, "\t") + "\r\n";
        }
    return text;
}

std::string InfoFileText(std::string_view phases, std::string_view profile, std::string_view refinement) {
    std::vector<std::string> lines{"-------- Phases information --------"};
    const auto add = [&lines](std::string_view report) {
        for (std::string& line : TextLines(report)) lines.push_back(std::move(line));
    };
    add(phases);
    // An empty line parts the report before from the next heading; a report without text leaves
    // its heading in place.
    lines.insert(lines.end(), {"", "-------- Profile parameters --------"});
    add(profile);
    lines.insert(lines.end(), {"", "-------- Refinement summary --------"});
    add(refinement);
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    return text;
}

}  // namespace velinor
