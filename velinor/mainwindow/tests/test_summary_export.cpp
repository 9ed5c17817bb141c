/*
 * Builds refinement records in memory, or reads them from data folders, and compares the exported
 * texts with texts written by hand, down to blanks, tabs and line ends. FillSilicon makes a record
 * of one phase with its patterns; AddMagneticIron adds a second phase and takes the pattern count
 * from the record, so it has to run after FillSilicon. A test then changes the one value it is
 * about and exports the record. Whole texts are compared where the layout itself is at stake;
 * elsewhere Lines, LinesFrom and Occurrences pick out the part in question. The tests share
 * constants but no record, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "velinor/mainwindow/summary_export.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/read_driver.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

// Texts below are worked by hand from the value(esd) rule with ErrorLength 2:
// (5.4311, 0.0002) gives " 5.4311(2)", (90, 0) gives " 90.00", (0.45, 0.02) gives " 0.45(2)".

TAtom MakeAtom(const std::string& name, std::initializer_list<std::pair<TAtomParam, TErrorDouble>> params,
               int mult) {
    // Parameters that are not in the list keep the default of a new TAtom. AddMagneticIron relies
    // on this: it gives no position, and its row shows " 0.0" for x, y and z.
    TAtom atom;
    atom.Name = name;
    atom.aType = AtomTypeFromName(name);
    for (const auto& [param, value] : params) atom.Params[param] = value;
    atom.Mult = mult;
    return atom;
}

// Writes the six cell values and the volume of pattern j. The volume is stored as given and not
// derived from the cell, so a test can make the two disagree. The callers set the pattern count
// before they come here.
void SetCell(TPhase& phase, int j, std::array<TErrorDouble, 6> cell, TErrorDouble volume) {
    std::array<TErrorArray*, 7> parameters{&phase.CellA,    &phase.CellB,     &phase.CellC,     &phase.CellAlpha,
                                           &phase.CellBeta, &phase.CellGamma, &phase.CellVolume};
    // The index k pairs each value with its array, so the cell has to come in the order a, b, c,
    // alpha, beta, gamma.
    for (std::size_t k = 0; k < 6; ++k) parameters[k]->SetItem(j, cell[k].Value, cell[k].Error);
    phase.CellVolume.SetItem(j, volume.Value, volume.Error);
}

// The three lengths agree in value and uncertainty, which lets the LaTeX text write them as one
// group. The angles have an uncertainty of 0 and so print without brackets, as " 90.00".
const std::array<TErrorDouble, 6> SiCell{TErrorDouble{5.4311, 0.0002}, {5.4311, 0.0002}, {5.4311, 0.0002},
                                         {90, 0},  {90, 0},  {90, 0}};

// A silicon standard in patterns patternsCount, Scor 2 then 3.
void FillSilicon(TRefinement& r, int patternsCount) {
    r.Title = "Si standard";
    r.GlobalChi2 = 1.75;
    // The patterns are set before the phase, since the loop further down writes the phase's values
    // once for each pattern.
    r.SetPatternsCount(patternsCount);
    for (int j = 0; j < patternsCount; ++j) {
        r.GetPattern(j).Job = j;  // X-ray, then neutrons
        r.GetPattern(j).Lambda1 = j == 0 ? 1.5406 : 1.594;
        // Scor differs between the patterns so that a scaled uncertainty shows which pattern's
        // factor was used: 0.0002 becomes 0.0004 with the first and 0.0006 with the second.
        r.GetPattern(j).Scor = 2.0 + j;
    }
    r.SetPhasesCount(1);
    TPhase& phase = r.GetPhase(0);
    phase.Name = "Si-std 1";
    phase.SPG = "F d -3 m";
    phase.SPGNumber = 227;
    // GenMult and Z feed two different amounts: 192 x 0.0417 = 8.0064 in the atom's row, and 192 /
    // 8 x 0.0417 = 1.0008 in the LaTeX composition.
    phase.GenMult = 192;
    phase.Z = 8;
    // The blank at the end is part of the text. TAB prints this string as it stands, while LATEX
    // works the composition out from the atoms and does not show it.
    phase.Composition = "Si8.01(2) ";
    for (int j = 0; j < patternsCount; ++j) {
        SetCell(phase, j, SiCell, {160.2, 0.02});
        phase.WeightFraction.SetItem(j, 62.5, 0.3);
        // As the listing prints them: "3.46", "2.10".
        phase.BraggR[j] = TReadReal(3.46, 2);
        // The second argument keeps the number of decimals, so 2.1 comes out as "2.10".
        phase.RfFactor[j] = TReadReal(2.1, 2);
        // The listing's table of the pattern, with 3 + j rows.
        phase.GetHKL(j).Listed = true;
        // Unequal tables show that each pattern's line counts its own reflections: 3 for the first
        // pattern, 4 for the second.
        for (int k = 0; k < 3 + j; ++k) phase.GetHKL(j).Add(TBraggReflection{});
    }
    // The uncertainty of the occupancy carries over to the amount: 0.0001 x 192 = 0.0192, hence
    // the (2) in " 8.01(2)".
    phase.Atoms.push_back(
        MakeAtom("Si", {{apX, 0.125}, {apY, 0.125}, {apZ, 0.125}, {apBiso, {0.45, 0.02}}, {apOcc, {0.0417, 0.0001}}},
                 8));
}

// An anisotropic magnetic iron atom in a second phase.
void AddMagneticIron(TRefinement& r) {
    TPhase& phase = r.AddNewPhase();
    // A phase added by hand gets its pattern count here, before SetCell writes the values of each
    // pattern. The weight fraction is left unset, and the cell lines show it as 0 with uncertainty
    // 0.
    phase.SetPatternCount(r.PatternsCount());
    phase.Name = "Fe(bcc)";
    phase.GenMult = 4;
    phase.Z = 2;
    // The second moment component is left out on purpose of the expected rows, which show " 0.0"
    // between " 2.5(1)" and "-1.2(1)". The occupancy has no uncertainty, so its amount 0.5 x 4
    // prints as a bare " 2.00".
    TAtom atom = MakeAtom("Fe1", {{apBiso, {0.3, 0.02}}, {apOcc, 0.5}, {apR1, {2.5, 0.1}}, {apR3, {-1.2, 0.1}}}, 2);
    for (TAtomParam beta : {apB11, apB22, apB33, apB12, apB13, apB23}) atom.Params[beta] = {0.0012, 0.0001};
    // With both flags set the atom takes five lines in the ordinary table: its own row, then a
    // heading and a row of values for the betas, then the same for the moments.
    atom.Isotropic = false;
    atom.Magnetic = true;
    phase.Atoms.push_back(atom);
    for (int j = 0; j < r.PatternsCount(); ++j) SetCell(phase, j, SiCell, {160.2, 0.02});
}

// Splits at the line feed alone. A line feed at the end of the text adds no empty last line, and a
// carriage return stays on its line, which the cell-line tests count on.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines from the first one equal to `first` on, count of them.
std::vector<std::string> LinesFrom(const std::string& text, const std::string& first, std::size_t count) {
    const std::vector<std::string> lines = Lines(text);
    const auto start = std::find(lines.begin(), lines.end(), first);
    // The test for the end comes first. A missing first line and a text that stops too early both
    // give an empty list, so the caller's comparison fails without reading past the end.
    if (start == lines.end() || static_cast<std::size_t>(lines.end() - start) < count) return {};
    return {start, start + static_cast<std::ptrdiff_t>(count)};
}

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The two settings differ in the second member alone, ApplyScor. The first is the ErrorLength of 2
// that the hand-worked texts assume.
const TReadPreferences Plain{2, false};
const TReadPreferences WithScor{2, true};

// Numbers in value(esd) form begin with a blank where a negative one has its minus sign, compare
// "-1.2(1)" in the iron rows. That is why two blanks follow "Phase fraction:" here.
TEST(SummaryExport, TabLayoutOfOnePatternIsTheHandWrittenText) {
    TRefinement r;
    FillSilicon(r, 1);
    // Compos. = 0.0417(1) x 192 = 8.0064(192), written 8.01(2).
    EXPECT_EQ(ExportPhaseInfo(r, "TAB", Plain),
              "Title: Si standard\n"
              "Global user-weigthed Chi2 (Bragg contrib.): 1.75\n"
              "\n"
              "Phase N. 1: Si-std 1 (number of refl.: 3)\n"
              "Space group: F d -3 m (227); general multiplicity: 192\n"
              "Composition: Si8.01(2) \n"
              "Phase fraction:  62.5(3)% Bragg R-factor: 3.46 RF-factor: 2.10\n"
              "a = 5.4311(2)Å, b = 5.4311(2)Å, c = 5.4311(2)Å, α = 90.00° β = 90.00° γ = 90.00°\n"
              "Name\tx\ty\tz\tBiso\tOcc.\tMult.\tCompos.\n"
              "Si\t 0.125\t 0.125\t 0.125\t 0.45(2)\t 0.0417(1)\t8\t 8.01(2)\n");
}

// The TAB heading belongs to the record and is written even when there is no phase. LaTeX tables
// are made per phase, so without one there is no text at all.
TEST(SummaryExport, EmptyRecordGivesTheThreeFixedTabLinesAndNoLatex) {
    TRefinement r;
    EXPECT_EQ(ExportPhaseInfo(r, "TAB", Plain), "Title: \nGlobal user-weigthed Chi2 (Bragg contrib.): 0\n\n");
    EXPECT_EQ(ExportPhaseInfo(r, "LATEX", Plain), "");
}

// The style has to match exactly, in case and length: "tab" and "TAB " with a blank at its end are
// both unknown. An unknown style gives an empty text and no exception.
TEST(SummaryExport, OtherStylesGiveAnEmptyText) {
    TRefinement r;
    FillSilicon(r, 1);
    for (const char* style : {"tab", "Latex", "STD", "", "TAB "}) EXPECT_EQ(ExportPhaseInfo(r, style, Plain), "") << style;
}

// Two amounts of Si stand in this table. The row multiplies the occupancy by 192 and gives
// 8.01(2), while the composition line counts per formula unit and gives 1.0008(24), its
// uncertainty being 24 x 0.0001. The eight columns of the heading are also the width of every
// \multicolumn line.
TEST(SummaryExport, LatexTableOfOnePattern) {
    TRefinement r;
    FillSilicon(r, 1);
    // The composition is computed again: 192 / 8 x 0.0417(1) = 1.0008(24), in its own value(esd) form.
    EXPECT_EQ(ExportPhaseInfo(r, "LATEX", Plain),
              "\\begin{table}[h!tb]\n"
              "\\centering\n"
              "\\begin{tabular}{cccccccc} \\hline \\hline\n"
              "Atom&\\textit{~~~~x~~~~}&\\textit{~~~~y~~~~}&\\textit{~~~~z~~~~}&~~~~B$_{iso}$~~~~&~~~~Occ.~~~~&"
              "~~~~Mult.~~~~&Compos. \\\\ \\hline\n"
              "Si& 0.125& 0.125& 0.125& 0.45(2)& 0.0417(1)&8& 8.01(2)\\\\ \n"
              "\\hline\n"
              "\\multicolumn{8}{l}{\\textbf{a} = \\textbf{b} = \\textbf{c} =  5.4311(2)\\AA, "
              "$\\alpha$ = $\\beta$ = $\\gamma$ =  90.00$^\\circ$}\\\\ \\hline\n"
              "\\multicolumn{8}{l}{Space group: \\textbf{\\textit{F d -3 m}} (227); Composition: "
              "Si$_{1.0008(24)}$ } \\\\ \\hline\n"
              "\\multicolumn{8}{l}{Phase fraction:  62.5(3)\\%}\\\\ \\hline\n"
              "\\multicolumn{8}{l}{Bragg R-factor: 3.46; RF-factor: 2.10; Global user-weighted $\\chi^2$ "
              "(Bragg contrib.): 1.75}\\\\ \\hline \\hline\n"
              "\\end{tabular}\n"
              "\n"
              "\\caption{Refined structural parameters for the phase Si-std 1 of the sample Si standard.}\n"
              "\\label{tab:sistd}\n"
              "\\end{table}\n"
              "\n");
}

// With more than one pattern, what belongs to a pattern is repeated under a "Pat n: " prefix,
// while the table of atoms is written once for the phase.
TEST(SummaryExport, TwoPatternsWritePerPatternLinesTwiceWithPrefixes) {
    TRefinement r;
    FillSilicon(r, 2);
    const std::string tab = ExportPhaseInfo(r, "TAB", Plain);
    EXPECT_NE(tab.find("Pat 1: Phase N. 1: Si-std 1 (number of refl.: 3)\n"
                       "Pat 2: Phase N. 1: Si-std 1 (number of refl.: 4)\n"),
              std::string::npos);
    // The "a =" at the end of the searched text ties the cell line to the fraction line of the
    // same pattern: the two alternate by pattern and are not gathered into two blocks.
    EXPECT_NE(tab.find("Pat 1: Phase fraction:  62.5(3)% Bragg R-factor: 3.46 RF-factor: 2.10\na ="),
              std::string::npos);
    EXPECT_NE(tab.find("Pat 2: Phase fraction:  62.5(3)% Bragg R-factor: 3.46 RF-factor: 2.10\na ="),
              std::string::npos);
    // The radiation lines come after the patterns' lines and directly before the heading of the
    // atom table. TAB uses the same LaTeX markup for the wavelength as LATEX does, with five
    // decimals: 1.594 gives 1.59400.
    EXPECT_NE(tab.find("Pat 1 - X-ray ($\\lambda$ = 1.54060\\AA) \n"
                       "Pat 2 - Neutrons ($\\lambda$ = 1.59400\\AA) \n"
                       "Name\tx"),
              std::string::npos);

    const std::string latex = ExportPhaseInfo(r, "LATEX", Plain);
    const std::string cell = "\\textbf{a} = \\textbf{b} = \\textbf{c} =  5.4311(2)\\AA, "
                             "$\\alpha$ = $\\beta$ = $\\gamma$ =  90.00$^\\circ$";
    // Within a group of pattern rows, the rule \hline follows the last row alone; the row of "Pat
    // 1" ends with a plain line break.
    EXPECT_NE(latex.find("{Pat 1: " + cell + "}\\\\\n\\multicolumn{8}{l}{Pat 2: " + cell + "}\\\\ \\hline\n"),
              std::string::npos);
    EXPECT_NE(latex.find("{Pat 1: Phase fraction:  62.5(3)\\%}\\\\\n"
                         "\\multicolumn{8}{l}{Pat 2: Phase fraction:  62.5(3)\\%}\\\\ \\hline\n"),
              std::string::npos);
    EXPECT_NE(latex.find("(Bragg contrib.): 1.75}\\\\\n\\multicolumn{8}{l}{Pat 2: Bragg R-factor"), std::string::npos);
    // The double rule closes the R-factor group once, not once per pattern. The double rule at the
    // head of the table is not counted, because there no row end stands before it.
    EXPECT_EQ(Occurrences(latex, "}\\\\ \\hline \\hline\n"), 1u);
    // The small radiation line is the last row, below the double rule, and holds both patterns on
    // one line.
    EXPECT_NE(latex.find("\\multicolumn{8}{l}{\\tiny Pat 1 - X-ray ($\\lambda$ = 1.54060\\AA) "
                         "Pat 2 - Neutrons ($\\lambda$ = 1.59400\\AA) } \\\\\n\\end{tabular}"),
              std::string::npos);
}

// Neither the title nor the phase name of the silicon record contains the searched words, so a hit
// could come from the export alone.
TEST(SummaryExport, OnePatternHasNoPrefixesRadiationsOrTinyLine) {
    TRefinement r;
    FillSilicon(r, 1);
    for (const char* style : {"TAB", "LATEX"}) {
        const std::string text = ExportPhaseInfo(r, style, Plain);
        EXPECT_EQ(text.find("Pat "), std::string::npos) << style;
        EXPECT_EQ(text.find("X-ray"), std::string::npos) << style;
        EXPECT_EQ(text.find("\\tiny"), std::string::npos) << style;
    }
}

TEST(SummaryExport, RadiationTextsByJob) {
    struct TCase {
        int Job;
        std::string Text;
    };
    // The two time-of-flight values, -3 and -1, share one text, as do 0 and 2 for X-rays and 1 and
    // 3 for neutrons. Values outside these sets, here -2 and 4, give an empty text.
    const TCase cases[] = {
        {-3, "TOF bank at 152.83$^{\\circ}$ "}, {-1, "TOF bank at 152.83$^{\\circ}$ "},
        {0, "X-ray ($\\lambda$ = 1.54060\\AA) "}, {2, "X-ray ($\\lambda$ = 1.54060\\AA) "},
        {1, "Neutrons ($\\lambda$ = 1.54060\\AA) "}, {3, "Neutrons ($\\lambda$ = 1.54060\\AA) "},
        {-2, ""}, {4, ""}};
    for (const TCase& c : cases) {
        TRefinement r;
        // Two patterns are needed, since a record with one pattern writes no radiation at all.
        FillSilicon(r, 2);
        r.GetPattern(0).Job = c.Job;
        // Both the angle and the wavelength are set in every case, so the text shows which of them
        // the Job picks. The angle is cut to two decimals: 152.834 gives 152.83.
        r.GetPattern(0).Ratio = 152.834;
        r.GetPattern(0).Lambda1 = 1.5406;
        const std::string tab = ExportPhaseInfo(r, "TAB", Plain);
        // The searched text runs on into the second pattern, which proves that nothing follows the
        // first one's radiation. TAB puts a line end between the two, LATEX does not.
        EXPECT_NE(tab.find("\nPat 1 - " + c.Text + "\nPat 2 - Neutrons"), std::string::npos) << c.Job;
        EXPECT_NE(ExportPhaseInfo(r, "LATEX", Plain).find("{\\tiny Pat 1 - " + c.Text + "Pat 2 - Neutrons"),
                  std::string::npos)
            << c.Job;
    }
}

TEST(SummaryExport, JobWithoutRadiationStillEndsItsTabLine) {
    TRefinement r;
    FillSilicon(r, 2);
    r.GetPattern(0).Job = -2;
    const std::vector<std::string> lines = LinesFrom(ExportPhaseInfo(r, "TAB", Plain), "Pat 1 - ", 2);
    // If the first pattern's line did not end, the second pattern's text would be joined to it,
    // LinesFrom would find no equal line, and the list would be empty. The ASSERT stops there,
    // before lines[1] is read.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Pat 2 - Neutrons ($\\lambda$ = 1.59400\\AA) ");
}

TEST(SummaryExport, LatexCellGroupsByEqualValueAndUncertainty) {
    struct TCase {
        std::array<TErrorDouble, 6> Cell;
        std::string Text;
    };
    // Values are joined from the front: all three, or the first two. In the third case a and c are
    // equal but b lies between them with another uncertainty, so all stay apart; beta and gamma
    // are equal there too, yet are not joined, because alpha differs.
    const TCase cases[] = {
        {SiCell, "\\textbf{a} = \\textbf{b} = \\textbf{c} =  5.4311(2)\\AA, "
                 "$\\alpha$ = $\\beta$ = $\\gamma$ =  90.00$^\\circ$"},
        {{TErrorDouble{3.9, 0.1}, {3.9, 0.1}, {7.5, 0.2}, {90, 0}, {90, 0}, {120, 0}},
         "\\textbf{a} = \\textbf{b} =  3.9(1)\\AA, \\textbf{c} =  7.5(2)\\AA, "
         "$\\alpha$ = $\\beta$ =  90.00$^\\circ$, $\\gamma$ =  120.000$^\\circ$"},
        {{TErrorDouble{3.9, 0.1}, {3.9, 0.2}, {3.9, 0.1}, {90, 0.1}, {90, 0}, {90, 0}},
         "\\textbf{a} =  3.9(1)\\AA, \\textbf{b} =  3.9(2)\\AA, \\textbf{c} =  3.9(1)\\AA, "
         "$\\alpha$ =  90.0(1)$^\\circ$, $\\beta$ =  90.00$^\\circ$, $\\gamma$ =  90.00$^\\circ$"},
        {{TErrorDouble{3.9, 0.1}, {3.9, 0.1}, {3.8, 0.1}, {90, 0}, {91, 0}, {90, 0}},
         "\\textbf{a} = \\textbf{b} =  3.9(1)\\AA, \\textbf{c} =  3.8(1)\\AA, "
         "$\\alpha$ =  90.00$^\\circ$, $\\beta$ =  91.00$^\\circ$, $\\gamma$ =  90.00$^\\circ$"}};
    for (const TCase& c : cases) {
        TRefinement r;
        FillSilicon(r, 1);
        // This replaces the cell that FillSilicon stored. The LaTeX table does not show the
        // volume, so the 1 has no effect on the text.
        SetCell(r.GetPhase(0), 0, c.Cell, {1, 0});
        EXPECT_NE(ExportPhaseInfo(r, "LATEX", Plain).find("\\multicolumn{8}{l}{" + c.Text + "}\\\\ \\hline\n"),
                  std::string::npos)
            << c.Text;
    }
}

TEST(SummaryExport, CellEqualityIsTestedBeforeScaling) {
    // With a Scor of 0 both uncertainties print as 0, yet a and b stay apart.
    TRefinement r;
    FillSilicon(r, 1);
    // 0.1 x 0 and 0.2 x 0 are both 0. A comparison made after the scaling would find a, b and c
    // all equal and write them as one group.
    r.GetPattern(0).Scor = 0;
    SetCell(r.GetPhase(0), 0, {TErrorDouble{3.9, 0.1}, {3.9, 0.2}, {3.9, 0.1}, {90, 0}, {90, 0}, {90, 0}}, {1, 0});
    EXPECT_NE(ExportPhaseInfo(r, "LATEX", WithScor)
                  .find("{\\textbf{a} =  3.9\\AA, \\textbf{b} =  3.9\\AA, \\textbf{c} =  3.9\\AA, $\\alpha$ = $\\beta$"),
              std::string::npos);
}

TEST(SummaryExport, AnisotropicMagneticAtomWritesRowBetasThenMoments) {
    TRefinement r;
    FillSilicon(r, 1);
    AddMagneticIron(r);
    const std::string beta = " 0.0012(1)";
    // The first expected line also serves as the search key. If the atom's own row changes,
    // LinesFrom returns an empty list, and the failure then concerns that row and not the four
    // below it.
    EXPECT_EQ(LinesFrom(ExportPhaseInfo(r, "TAB", Plain), "Fe1\t 0.0\t 0.0\t 0.0\t 0.30(2)\t 0.5\t2\t 2.00", 5),
              (std::vector<std::string>{
                  "Fe1\t 0.0\t 0.0\t 0.0\t 0.30(2)\t 0.5\t2\t 2.00",
                  " \tbeta11\tbeta22\tbeta33\tbeta12\tbeta13\tbeta23",
                  " \t" + beta + "\t" + beta + "\t" + beta + "\t" + beta + "\t" + beta + "\t" + beta,
                  " \tMx\tMy\tMz\t \t \t ",
                  " \t 2.5(1)\t 0.0\t-1.2(1)\t \t \t "}));
    EXPECT_EQ(LinesFrom(ExportPhaseInfo(r, "LATEX", Plain), "Fe1& 0.0& 0.0& 0.0& 0.30(2)& 0.5&2& 2.00\\\\ ", 5),
              (std::vector<std::string>{
                  "Fe1& 0.0& 0.0& 0.0& 0.30(2)& 0.5&2& 2.00\\\\ ",
                  "& $\\beta_{11}$&$\\beta_{22}$&$\\beta_{33}$&$\\beta_{12}$&$\\beta_{13}$&$\\beta_{23}$& \\\\",
                  "&" + beta + "&" + beta + "&" + beta + "&" + beta + "&" + beta + "&" + beta + "\\\\ ",
                  "& M$_{x}$& M$_{y}$& M$_{z}$& & & & \\\\",
                  "& 2.5(1)& 0.0&-1.2(1)& & & \\\\ "}));
}

// A multiplicity and a beta esd that the summary does not give are "not read", never -999;
// the beta whose esd it is stays beside it.
TEST(SummaryExport, AtomValuesThatTheSummaryDoesNotGive) {
    TRefinement r;
    FillSilicon(r, 1);
    AddMagneticIron(r);
    TAtom& iron = r.GetPhase(1).Atoms[0];
    // The amount stays at 2.00 although the atom's multiplicity is gone, because it is the
    // occupancy times the phase's general multiplicity, 0.5 x 4.
    iron.Mult = MissingInt;
    // The uncertainty alone is marked as missing. The value beside it has been read and must still
    // be printed.
    iron.Params[apB22].Error = MissingReal;
    const std::string beta = " 0.0012(1)";
    EXPECT_EQ(LinesFrom(ExportPhaseInfo(r, "TAB", Plain), "Fe1\t 0.0\t 0.0\t 0.0\t 0.30(2)\t 0.5\tnot read\t 2.00", 3),
              (std::vector<std::string>{
                  "Fe1\t 0.0\t 0.0\t 0.0\t 0.30(2)\t 0.5\tnot read\t 2.00",
                  " \tbeta11\tbeta22\tbeta33\tbeta12\tbeta13\tbeta23",
                  " \t" + beta + "\t 0.0012(not read)\t" + beta + "\t" + beta + "\t" + beta + "\t" + beta}));
}

TEST(SummaryExport, PureMagneticPhaseWritesPositionsAndMoments) {
    TRefinement r;
    FillSilicon(r, 1);
    AddMagneticIron(r);
    // The flag swaps the columns from Biso to Compos. for the moments. It also outweighs the
    // atom's own flags: the iron atom is still anisotropic, but its betas are not written.
    r.GetPhase(1).PureMagnetic = true;
    const std::string tab = ExportPhaseInfo(r, "TAB", Plain);
    const std::string tabTable = "Name\tx\ty\tz\tMx\tMy\tMz\nFe1\t 0.0\t 0.0\t 0.0\t 2.5(1)\t 0.0\t-1.2(1)\n";
    // Iron is the last phase, so its table ends the text. The length is checked first because the
    // unsigned subtraction below would wrap round on a shorter text.
    ASSERT_GE(tab.size(), tabTable.size());
    EXPECT_EQ(tab.substr(tab.size() - tabTable.size()), tabTable);
    // Counting over the whole text is enough, as the silicon atom is isotropic and writes no betas
    // either.
    EXPECT_EQ(Occurrences(tab, "beta11"), 0u);
    EXPECT_NE(ExportPhaseInfo(r, "LATEX", Plain)
                  .find("Atom&\\textit{~~~~x~~~~}&\\textit{~~~~y~~~~}&\\textit{~~~~z~~~~}&~~~~M$_{x}$~~~~&"
                        "~~~~M$_{y}~~~~$&~~~~M$_{z}$~~~~& \\\\ \\hline\n"
                        "Fe1& 0.0& 0.0& 0.0& 2.5(1)& 0.0&-1.2(1)& \\\\ \n\\hline\n"),
              std::string::npos);
}

TEST(SummaryExport, ApplyScorScalesAtomsByTheFirstPatternAndCellsByTheirOwn) {
    TRefinement r;
    // Atoms are stored once per phase and have no pattern of their own, so the first pattern's
    // factor is used for them. Cells are stored per pattern and take the factor of theirs.
    FillSilicon(r, 2);  // Scor 2 and 3
    const std::string tab = ExportPhaseInfo(r, "TAB", WithScor);
    // Biso 0.02 x 2, Compos. 0.0192 x 2, a 0.0002 x 2 and x 3; the fraction keeps 0.3.
    EXPECT_NE(tab.find("Si\t 0.125\t 0.125\t 0.125\t 0.45(4)\t 0.0417(2)\t8\t 8.01(4)\n"), std::string::npos);
    EXPECT_NE(tab.find("Pat 1: Phase fraction:  62.5(3)% Bragg R-factor: 3.46 RF-factor: 2.10\na = 5.4311(4)Å,"),
              std::string::npos);
    EXPECT_NE(tab.find("Pat 2: Phase fraction:  62.5(3)% Bragg R-factor: 3.46 RF-factor: 2.10\na = 5.4311(6)Å,"),
              std::string::npos);
    const std::string latex = ExportPhaseInfo(r, "LATEX", WithScor);
    EXPECT_NE(latex.find("Si& 0.125& 0.125& 0.125& 0.45(4)& 0.0417(2)&8& 8.01(4)\\\\ \n"), std::string::npos);
    EXPECT_NE(latex.find("{Pat 1: \\textbf{a} = \\textbf{b} = \\textbf{c} =  5.4311(4)\\AA"), std::string::npos);
    EXPECT_NE(latex.find("{Pat 2: \\textbf{a} = \\textbf{b} = \\textbf{c} =  5.4311(6)\\AA"), std::string::npos);
    // The weight fraction is the exception: its uncertainty stays 0.3 in both patterns, even with
    // Scor applied.
    EXPECT_EQ(Occurrences(latex, "Phase fraction:  62.5(3)\\%"), 2u);
}

TEST(SummaryExport, LatexLabelKeepsLettersOnly) {
    TRefinement r;
    FillSilicon(r, 1);
    // Digits, blanks, the underscore, brackets and the hyphen are dropped and the rest is put in
    // lower case, which leaves "yocubicia".
    r.GetPhase(0).Name = "Y2O3 Cubic_(Ia-3)";
    EXPECT_NE(ExportPhaseInfo(r, "LATEX", Plain).find("\n\\label{tab:yocubicia}\n"), std::string::npos);
}

TEST(SummaryExport, LatexPassesOnTheCompositionError) {
    TRefinement r;
    FillSilicon(r, 1);
    r.GetPhase(0).Z = 0;  // atoms in no formula unit
    // LATEX needs Z to work out the composition, and the exception reaches the caller. TAB prints
    // the stored composition without any arithmetic, so the same record passes there.
    EXPECT_THROW(ExportPhaseInfo(r, "LATEX", Plain), EVelinorError);
    EXPECT_NO_THROW(ExportPhaseInfo(r, "TAB", Plain));
}

// A line has 17 fields: the name, the fraction, the six cell values and the volume, each number
// followed by its uncertainty in a column of its own. Numbers are plain here, not in value(esd)
// form, and the line ends with a carriage return and a line feed.
TEST(SummaryExport, CellLinesOfOnePhaseAndPattern) {
    TRefinement r;
    FillSilicon(r, 1);
    EXPECT_EQ(CellLines(r, false),
              "Si-std 1\t62.5\t0.3\t5.4311\t0.0002\t5.4311\t0.0002\t5.4311\t0.0002\t90\t0\t90\t0\t90\t0\t160.2\t0.02\r\n");
}

TEST(SummaryExport, CellLinesOfEveryPhaseAndPatternWithLeadingFields) {
    TRefinement r;
    FillSilicon(r, 2);  // Scor 2 and 3
    AddMagneticIron(r);
    // The leading fields are repeated at the start of each line. Two phases with two patterns give
    // four lines, in which the patterns of one phase stay together.
    const std::vector<std::string> lines = Lines(CellLines(r, true, {"si.pcr", "Si standard"}));
    ASSERT_EQ(lines.size(), 4u);
    // Scor scales the uncertainties of the cell and the volume, 0.0002 x 2 and 0.02 x 2, but not
    // the 0.3 of the fraction.
    EXPECT_EQ(lines[0], "si.pcr\tSi standard\tSi-std 1\t62.5\t0.3\t5.4311\t0.0004\t5.4311\t0.0004\t5.4311\t0.0004"
                        "\t90\t0\t90\t0\t90\t0\t160.2\t0.04\r");
    EXPECT_EQ(lines[1], "si.pcr\tSi standard\tSi-std 1\t62.5\t0.3\t5.4311\t0.0006\t5.4311\t0.0006\t5.4311\t0.0006"
                        "\t90\t0\t90\t0\t90\t0\t160.2\t0.06\r");
    // The first 33 characters reach just into the length a. They show the name and the unset
    // fraction, 0 with uncertainty 0.
    EXPECT_EQ(lines[2].substr(0, 33), "si.pcr\tSi standard\tFe(bcc)\t0\t0\t5.");
    EXPECT_EQ(lines[3].substr(0, 33), "si.pcr\tSi standard\tFe(bcc)\t0\t0\t5.");
}

TEST(SummaryExport, CellLinesComputeAVolumeOfZero) {
    TRefinement r;
    FillSilicon(r, 1);
    // A stored volume of 0 counts as not given, and the volume is worked out from the cell. The
    // stored uncertainty of 0.5 does not belong to the new value, so 0 is written in its place.
    r.GetPhase(0).CellVolume.SetItem(0, 0, 0.5);
    std::vector<std::string> fields;
    std::istringstream in(CellLines(r, false));
    // The split is at tabs, so the line end stays on the last field. The volume is field 15, after
    // the name, two fields for the fraction and twelve for the cell.
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 17u);
    EXPECT_NEAR(std::stod(fields[15]), std::pow(5.4311, 3), 1e-9);  // a cubic cell: a^3
    EXPECT_EQ(fields[16], "0\r\n");
}

// Numbers that could not be read enter no arithmetic. Compos. 0.0417 x 192 =
// 8.0064 without its uncertainty, also with Scor applied; a fraction not read;
// in the cell lines each such number "not read" in its own column, and the
// volume of a cell with a value not read is not computed.
TEST(SummaryExport, NumbersThatCouldNotBeReadEnterNoArithmetic) {
    TRefinement r;
    FillSilicon(r, 1);
    TPhase& phase = r.GetPhase(0);
    phase.Atoms[0].Params[apOcc].Error = MissingReal;
    // The value is missing while its uncertainty of 0.3 is present. The phase text then drops both
    // and says "not read" once; the cell lines further down still show the 0.3 in its own column.
    phase.WeightFraction.SetItem(0, MissingReal, 0.3);
    // The run with Scor matters because a missing number multiplied by 2 would no longer equal its
    // marker and would be printed like a real one. The Biso beside it shows that scaling did take
    // place: (2) becomes (4).
    for (const TReadPreferences& preferences : {Plain, WithScor}) {
        const std::string tab = ExportPhaseInfo(r, "TAB", preferences);
        EXPECT_NE(tab.find("\nSi\t 0.125\t 0.125\t 0.125\t 0.45(" + std::string(preferences.ApplyScor ? "4" : "2") +
                           ")\t 0.0417(not read)\t8\t 8.01\n"),
                  std::string::npos)
            << tab;
        EXPECT_NE(tab.find("\nPhase fraction: not read Bragg R-factor: 3.46 RF-factor: 2.10\n"), std::string::npos);
        EXPECT_NE(ExportPhaseInfo(r, "LATEX", preferences).find("\nSi& 0.125& 0.125& 0.125& 0.45("), std::string::npos);
    }
    EXPECT_NE(ExportPhaseInfo(r, "LATEX", Plain).find("& 0.0417(not read)&8& 8.01\\\\ \n"), std::string::npos);
    // A row none of whose values is read gives no composition either.
    for (TAtomParam param : {apX, apY, apZ, apBiso}) phase.Atoms[0].Params[param].Error = MissingReal;
    EXPECT_NE(ExportPhaseInfo(r, "TAB", Plain)
                  .find("\nSi\t 0.125(not read)\t 0.125(not read)\t 0.125(not read)\t 0.45(not read)\t 0.0417(not read)"
                        "\t8\tnot read\n"),
              std::string::npos)
        << ExportPhaseInfo(r, "TAB", Plain);
    for (TAtomParam param : {apX, apY, apZ, apBiso}) phase.Atoms[0].Params[param].Error = 0;
    // One missing uncertainty and one missing value, in different lengths: a keeps its value and b
    // its scaled uncertainty of 0.0004. The volume of 0 asks for a calculation, which b makes
    // impossible, so both volume columns read "not read".
    phase.CellA.SetError(0, MissingReal);
    phase.CellB.SetValue(0, MissingReal);
    phase.CellVolume.SetItem(0, 0, 0);
    EXPECT_EQ(CellLines(r, true),
              "Si-std 1\tnot read\t0.3\t5.4311\tnot read\tnot read\t0.0004\t5.4311\t0.0004\t90\t0\t90\t0\t90\t0"
              "\tnot read\tnot read\r\n");
    // With this flag set, the uncertainty of an unread fraction is reported as "not read" as well,
    // although 0.3 is still stored.
    r.OutputNotRead = true;
    EXPECT_EQ(CellLines(r, false).substr(0, 27), "Si-std 1\tnot read\tnot read\t");
}

TEST(SummaryExport, CellLinesOfARecordWithoutPhaseOrPatternAreEmpty) {
    TRefinement r;
    EXPECT_EQ(CellLines(r, true), "");
    // A pattern without a phase gives no line, and leading fields do not bring one about.
    r.SetPatternsCount(1);
    EXPECT_EQ(CellLines(r, true, {"a.pcr", ""}), "");
}

// Line ends become plain line feeds, and a report that lacks its last one gets it. A blank line
// separates the sections; an empty report keeps its heading, with nothing after it.
TEST(SummaryExport, InfoFileTextPutsTheReportsUnderTheirHeadings) {
    EXPECT_EQ(InfoFileText("Phase A\nAtoms\n", "Profile\r\nU V W", ""),
              "-------- Phases information --------\n"
              "Phase A\n"
              "Atoms\n"
              "\n"
              "-------- Profile parameters --------\n"
              "Profile\n"
              "U V W\n"
              "\n"
              "-------- Refinement summary --------\n");
}

// Returns the record it was given, so that the read can stand inside the call of the export. The
// messages of the reader are dropped on return; the tests judge the record by its text alone.
TRefinement& ReadUnreadFixture(TRefinement& r, const std::string& base) {
    TUserMessages messages;
    ReadTVK(r, {std::filesystem::path(MODEL_DATA_DIR) / "unread", base}, messages, Plain);
    return r;
}

// old-layout/single without its listing: what only the listing gives (space-group
// number, multiplicity, reflections, fraction, R-factors, composition) reads
// "not read"; the summary's uncertainties, Chi2 and multiplicities stay, and
// its atom rows give the atoms theirs (no-out.sum: Ba1 "0.350( 21)", Ti1
// "0.51800( 90)", O1 "-0.02300(110)  0.550( 40)", O2 "0.48600( 70)  0.600( 35)").
TEST(SummaryExport, TabLayoutWithoutTheListing) {
    // Uncertainties are rounded to the form of the layout: "0.600( 35)" becomes " 0.60(4)" and
    // "-0.02300(110)" becomes "-0.023(1)". Compos. is missing in each row because the general
    // multiplicity it needs comes from the listing.
    TRefinement r;
    EXPECT_EQ(ExportPhaseInfo(ReadUnreadFixture(r, "no-out"), "TAB", Plain),
              "Title: BaTiO3 tetragonal, room temperature, Cu tube\n"
              "Global user-weigthed Chi2 (Bragg contrib.): 2.871\n"
              "\n"
              "Phase N. 1: BaTiO3 (number of refl.: not read)\n"
              "Space group: P 4 m m (not read); general multiplicity: not read\n"
              "Composition: not read\n"
              "Phase fraction: not read Bragg R-factor: not read RF-factor: not read\n"
              "a = 3.99410(4)Å, b = 3.99410(4)Å, c = 4.03380(6)Å, α = 90.00° β = 90.00° γ = 90.00°\n"
              "Name\tx\ty\tz\tBiso\tOcc.\tMult.\tCompos.\n"
              "Ba1\t 0.0\t 0.0\t 0.0\t 0.35(2)\t 0.125\t1\tnot read\n"
              "Ti1\t 0.5\t 0.5\t 0.5180(9)\t 0.0\t 0.125\t1\tnot read\n"
              " \tbeta11\tbeta22\tbeta33\tbeta12\tbeta13\tbeta23\n"
              " \t 0.0041(3)\t 0.0041(3)\t 0.0052(4)\t 0.0\t 0.0\t 0.0\n"
              "O1\t 0.5\t 0.5\t-0.023(1)\t 0.55(4)\t 0.125\t1\tnot read\n"
              "O2\t 0.5\t 0.0\t 0.4860(7)\t 0.60(4)\t 0.25\t2\tnot read\n");
}

// single without its summary: Chi2 and the atoms' multiplicities read "not
// read"; Compos. is occupancy x the listing's multiplicity 8. The betas of
// Ti1, which the control file refines (codes 71.00 71.00 81.00) and only the
// summary would give the uncertainties of, have theirs not read, and so has
// the cell (codes 181.00 181.00 191.00; its angles 0.00, fixed).
TEST(SummaryExport, TabLayoutWithoutTheSummary) {
    // The amounts do not need the atoms' own multiplicities: 0.125 x 8 = 1.00 for Ba1 and 0.25 x 8
    // = 2.00 for O2.
    TRefinement r;
    EXPECT_EQ(ExportPhaseInfo(ReadUnreadFixture(r, "no-sum"), "TAB", Plain),
              "Title: BaTiO3 tetragonal, room temperature, Cu tube\n"
              "Global user-weigthed Chi2 (Bragg contrib.): not read\n"
              "\n"
              "Phase N. 1: BaTiO3 (number of refl.: 3)\n"
              "Space group: P 4 m m (99); general multiplicity: 8\n"
              "Composition: Ba1 Ti1 O3 \n"
              "Phase fraction:  100.0(4)% Bragg R-factor: 3.77 RF-factor: 2.95\n"
              "a = 3.9941(not read)Å, b = 3.9941(not read)Å, c = 4.0338(not read)Å, α = 90.00° β = 90.00° γ = "
              "90.00°\n"
              "Name\tx\ty\tz\tBiso\tOcc.\tMult.\tCompos.\n"
              "Ba1\t 0.0\t 0.0\t 0.0\t 0.35(2)\t 0.125\tnot read\t 1.00\n"
              "Ti1\t 0.5\t 0.5\t 0.5180(9)\t 0.0\t 0.125\tnot read\t 1.00\n"
              " \tbeta11\tbeta22\tbeta33\tbeta12\tbeta13\tbeta23\n"
              " \t 0.0041(not read)\t 0.0041(not read)\t 0.0052(not read)\t 0.0\t 0.0\t 0.0\n"
              "O1\t 0.5\t 0.5\t-0.023(1)\t 0.55(4)\t 0.125\tnot read\t 1.00\n"
              "O2\t 0.5\t 0.0\t 0.4860(7)\t 0.60(4)\t 0.25\tnot read\t 2.00\n");
}

// The LaTeX rows of the same two folders.
TEST(SummaryExport, LatexLayoutMarksWhatTheMissingFileGives) {
    // The raw strings hold the backslashes as they are printed. The blank before the closing
    // bracket of the first line in each case is part of the row's end.
    const struct {
        const char* base;
        std::vector<std::string> lines;
    } cases[] = {
        {"no-out",
         {R"(Ba1& 0.0& 0.0& 0.0& 0.35(2)& 0.125&1&not read\\ )",
          R"(\multicolumn{8}{l}{Space group: \textbf{\textit{P 4 m m}} (not read); Composition: not read} \\ \hline)",
          R"(\multicolumn{8}{l}{Phase fraction: not read}\\ \hline)",
          R"(\multicolumn{8}{l}{Bragg R-factor: not read; RF-factor: not read; Global user-weighted $\chi^2$ (Bragg contrib.): 2.871}\\ \hline \hline)"}},
        {"no-sum",
         {R"(Ba1& 0.0& 0.0& 0.0& 0.35(2)& 0.125&not read& 1.00\\ )",
          R"(\multicolumn{8}{l}{Space group: \textbf{\textit{P 4 m m}} (99); Composition: Ba$_{1}$ Ti$_{1}$ O$_{3}$ } \\ \hline)",
          R"(\multicolumn{8}{l}{Phase fraction:  100.0(4)\%}\\ \hline)",
          R"(\multicolumn{8}{l}{Bragg R-factor: 3.77; RF-factor: 2.95; Global user-weighted $\chi^2$ (Bragg contrib.): not read}\\ \hline \hline)"}},
    };
    // Whole lines are compared, not parts of the text, so anything extra before or after an
    // expected line makes the check fail.
    for (const auto& c : cases) {
        TRefinement r;
        const std::vector<std::string> lines = Lines(ExportPhaseInfo(ReadUnreadFixture(r, c.base), "LATEX", Plain));
        for (const std::string& line : c.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << c.base << ": " << line;
    }
}

TEST(SummaryExport, RealFolderTabAndLatexTextsHoldTheFilesValues) {
    SKIP_WITHOUT_REAL_DATA();
    TRefinement r;
    TUserMessages messages;
    ReadTVK(r, {std::filesystem::path(REAL_DATA_DIR) / "y2o3-xray-new-layout", "Y2O3"}, messages, Plain);
    // The counts are asserted first since the later checks build on them: a single pattern means
    // no "Pat " prefix, and one phase with one pattern means one cell line.
    ASSERT_EQ(r.PhasesCount(), 1);
    ASSERT_EQ(r.PatternsCount(), 1);
    const std::string tab = ExportPhaseInfo(r, "TAB", Plain);
    // Y2O3.pcr: Y1 at 1/4 1/4 1/4 with occupancy 0.16667 and multiplicity 8 in I a -3 (206).
    EXPECT_NE(tab.find("Space group: I a -3 (206); general multiplicity: 48\n"), std::string::npos);
    // The searched text stops after the three coordinates, so the values of the following columns
    // are not tied down here.
    EXPECT_NE(tab.find("\nY1\t 0.25\t 0.25\t 0.25\t"), std::string::npos);
    EXPECT_EQ(tab.find("Pat "), std::string::npos);
    const std::string latex = ExportPhaseInfo(r, "LATEX", Plain);
    EXPECT_NE(latex.find("\\textbf{a} = \\textbf{b} = \\textbf{c} = "), std::string::npos);
    EXPECT_NE(latex.find("$\\alpha$ = $\\beta$ = $\\gamma$ = "), std::string::npos);
    EXPECT_EQ(Lines(CellLines(r, false)).size(), 1u);
}

// dsmo.out prints "Bragg R-factor:   35.5" and "Rf-factor=  34.8", dsmo.sum
// "Chi2 (Bragg contrib.):   380."; the amounts without uncertainty by hand:
// Mn 8 x 0.5, Dy and Sr 8 x 0.24522 = 1.96, O 8 x (0.50003 + 1.06274) = 12.50.
TEST(SummaryExport, RealFolderTextsKeepTheFilesDigits) {
    SKIP_WITHOUT_REAL_DATA();
    TRefinement r;
    TUserMessages messages;
    ReadTVK(r, {std::filesystem::path(REAL_DATA_DIR) / "dsmo-xray", "dsmo"}, messages, Plain);
    const std::vector<std::string> tab = Lines(ExportPhaseInfo(r, "TAB", Plain));
    // Each number keeps the decimals of its file, so 35.5 has one where the silicon record's 3.46
    // has two. "380." loses its bare point, and 12.50 is written as O12.5 in the composition.
    for (const char* line : {"Global user-weigthed Chi2 (Bragg contrib.): 380", "Composition: Mn4 Dy1.96 Sr1.96 O12.5 ",
                             "Phase fraction:  100.000% Bragg R-factor: 35.5 RF-factor: 34.8"})
        EXPECT_NE(std::find(tab.begin(), tab.end(), line), tab.end()) << line;
    const std::vector<std::string> latex = Lines(ExportPhaseInfo(r, "LATEX", Plain));
    for (const char* line :
         {R"(\multicolumn{8}{l}{Space group: \textbf{\textit{P b n m}} (62); Composition: Mn$_{4}$ Dy$_{1.96}$ Sr$_{1.96}$ O$_{12.5}$ } \\ \hline)",
          R"(\multicolumn{8}{l}{Bragg R-factor: 35.5; RF-factor: 34.8; Global user-weighted $\chi^2$ (Bragg contrib.): 380}\\ \hline \hline)"})
        EXPECT_NE(std::find(latex.begin(), latex.end(), line), latex.end()) << line;
}

}  // namespace
}  // namespace velinor
