/*
 * Turns a refinement into one Tabulon command file per phase, describes how the program is to be
 * started on such a file, and counts the prompts in its console output. CreateQvlFiles builds a
 * phase's complete text in memory through QvlText and a short-lived TQvlWriter, then hands it to
 * WriteFileAtomically. The writer appends line by line in the order Tabulon gets them: header,
 * patterns, space group, atoms, formula units, closing commands. Commands that lack a value stay
 * in the text behind "!", so the user can complete them by hand. TTabulonConsole works apart from
 * this and carries state from one chunk to the next.
 */
#include "velinor/mainwindow/tabulon_files.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fmt/format.h>
#include <initializer_list>
#include <vector>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/file_utilities.hpp"
#include "velinor/model/read_driver.hpp"

namespace velinor {

namespace {

// Pairs a pattern's Job value with the word written after BEAM.
struct TBeam {
    int Job;
    std::string_view Radiation;
};

// A Job absent from this table gets no BEAM line at all, so a new Job value needs an entry here.
constexpr std::array<TBeam, 6> Beams{{
    {0, "X"}, {2, "X"}, {1, "NEUT"}, {-1, "NEUT"}, {3, "NEUT"}, {-3, "NEUT"},
}};

// Builds the text of one phase. It keeps references to the refinement and the context, so both
// must outlive it.
class TQvlWriter {
public:
    TQvlWriter(const TRefinement& refinement, const TQvlContext& context, int phase)
        : Refinement(refinement), Context(context), PhaseIndex(phase), Phase(refinement.GetPhase(phase)) {}

    // Meant for one call per writer: text_ is never cleared, so a second call would return the
    // text twice over.
    std::string Text() {
        Header();
        for (int j = 0; j < Refinement.PatternsCount(); ++j) PatternLines(j);
        SpaceGroup();
        Atoms();
        Add("! Number of formula units");
        Add(fmt::format("Z {}", Phase.Z));
        Examples();
        return text_;
    }

private:
    const TRefinement& Refinement;
    const TQvlContext& Context;
    const int PhaseIndex;
    const TPhase& Phase;
    std::string text_;

    void Add(std::string_view line) {
        text_ += line;
        text_ += '\n';
    }

    // Right-aligned value(esd) text with automatic decimals; the value alone
    // when its uncertainty is not read.
    std::string Value(const TErrorDouble& value, int width) const {
        const std::string text = IsNotRead(value.Value)
                                     ? std::string(NotReadText)
                                     : WithoutUnreadError(value).ToStr(-1, false, Context.ErrorLength);
        // The width is a minimum: a longer text is not cut but pushes the following columns to the
        // right.
        return fmt::format("{:>{}}", text, width);
    }

    std::string Cell(const TErrorArray& parameter, int pattern) const {
        // Cell parameters are held per pattern. A phase with too few of them ends the whole text
        // with this exception, even when the pattern concerned is not the current one.
        if (pattern >= parameter.Count()) throw EVelinorError("Invalid Pattern index!");
        return Value(parameter.GetItem(pattern), 10);
    }

    // Tabulon skips a command that is commented out: one of a pattern other
    // than the current, or one that lacks a value which is not read.
    static std::string Commented(bool commented) { return commented ? "!" : ""; }
    // One unread value among those given is enough to comment out the whole command.
    static bool AnyNotRead(std::initializer_list<double> values) {
        return std::any_of(values.begin(), values.end(), [](double x) { return IsNotRead(x); });
    }

    void Header() {
        const std::string address = Context.DocumentationAddress.empty() ? std::string(TabulonDocumentationPath)
                                                                         : Context.DocumentationAddress;
        Add(fmt::format("! QVL created by Velinor from {}.pcr for Phase: \"{}\"", Context.CurrentFileName,
                        Phase.Name));
        Add("! See sll options on " + address);
        Add("! Uncomment (remove \"!\")/adjust/add commands and rerun Tabulon as needed");
    }

    void PatternLines(int j) {
        const TPattern& pattern = Refinement.GetPattern(j);
        const bool other = j != Context.CurrentPattern;
        const std::string p = Commented(other);
        Add(fmt::format("! Info for Pattern #{} - data file: {}", j + 1, pattern.DatFile));
        // Job 2 gives "BEAM X" and Job -3 gives "BEAM NEUT"; for a pattern other than the current
        // the line starts with "!".
        const auto beam = std::find_if(Beams.begin(), Beams.end(),
                                       [&](const TBeam& b) { return b.Job == pattern.Job; });
        if (beam != Beams.end()) Add(fmt::format("{}BEAM {}", p, beam->Radiation));
        if (pattern.Job < 0) Add("! TOF neutron data has no wavelength; so there will be some limitation in the output");
        // The wavelength has its own condition, so an unread Lambda1 disables WAVE while BEAM of
        // the same pattern stays active.
        Add(fmt::format("{}WAVE {}", Commented(other || IsNotRead(pattern.Lambda1)),
                        OrNotRead(IsNotRead(pattern.Lambda1), fmt::format("{:.5f}", pattern.Lambda1))));
        Add(fmt::format("! Cell parameters calculated for Pattern #{}", j + 1));
        const std::string cell = fmt::format("CELL {} {} {} {} {} {}", Cell(Phase.CellA, j), Cell(Phase.CellB, j),
                                             Cell(Phase.CellC, j), Cell(Phase.CellAlpha, j), Cell(Phase.CellBeta, j),
                                             Cell(Phase.CellGamma, j));
        const bool cellNotRead =
            AnyNotRead({Phase.CellA.GetValue(j), Phase.CellB.GetValue(j), Phase.CellC.GetValue(j),
                        Phase.CellAlpha.GetValue(j), Phase.CellBeta.GetValue(j), Phase.CellGamma.GetValue(j)});
        // The six values are written even when the line is commented out, so those that were read
        // remain visible.
        Add(Commented(other || cellNotRead) + cell);
    }

    void SpaceGroup() {
        Add("! Space group - number is used instead of text due to the formating");
        // The symbol where the number says less, or is not read.
        const bool numberNotRead = Refinement.SPGNumberNotRead(Phase);
        // Symbol "P n m a" with number 62 gives "SG 62", but with number 1 or an unread number it
        // gives "SG P n m a". A bare "P" is never written: with number 1 the result is "SG 1",
        // with an unread number a commented line.
        if (!IsNotRead(Phase.SPG) && Phase.SPG != "P" && (Phase.SPGNumber == 1 || numberNotRead))
            Add("SG " + Phase.SPG);
        else
            Add(numberNotRead ? "!SG " + std::string(NotReadText) : fmt::format("SG {}", Phase.SPGNumber));
        Add("! More information about the space group");
        Add("!SG_INFO");
        Add("! All atoms info - Name Type x y z Biso Occ");
    }

    void Atoms() {
        for (const TAtom& atom : Phase.Atoms) {
            const auto& v = atom.Params;
            const bool notRead = AnyNotRead({v[apX].Value, v[apY].Value, v[apZ].Value, v[apBiso].Value,
                                             v[apOcc].Value});
            // An atom with an unread value keeps its line, commented out, so the list still shows
            // all atoms of the phase.
            Add(fmt::format("{}ATOM {:>6} {:>4} {} {} {} {} {}", Commented(notRead), atom.Name, atom.aType,
                            Value(v[apX], 12), Value(v[apY], 12), Value(v[apZ], 12), Value(v[apBiso], 10),
                            Value(v[apOcc], 10)));
        }
    }

    // The commands for the phase's own atoms, or commented examples without atoms. The
    // formula needs the general multiplicity, which only the output listing gives, and
    // the occupancies.
    void Examples() {
        const bool atoms = Phase.AtomCount() > 0;
        // The composition is calculated only when there are atoms; an exception from it passes
        // through QvlText to the caller.
        const std::string formula =
            atoms ? GetPhaseComposition(Refinement, PhaseIndex, "NOERRORS", {Context.ErrorLength, false}) : "";
        const std::string element = atoms ? Phase.Atoms.front().aType : "Mn";
        Add("! Molecular information and also the absorption for particular radiation defined above");
        // An unread composition falls back to the commented example even when the phase has atoms,
        // while WYCKOFF below depends on the atoms alone.
        Add(atoms && formula != NotReadText ? "CHEM " + formula : "!CHEM H2 S1 O4");
        Add("! Detailed info about each atoms - positions / Baniso constrains / occupations / ...");
        Add(atoms ? "WYCKOFF" : "!WYCKOFF");
        Add("! Atomic scattering information (example for the first atom)");
        Add("!MENDEL " + element);
        Add("! Shannon radii information for atoms");
        Add("!SHANNON " + element);
        Add("! Calculation of the scattering factor for a particular reflection");
        Add("!SF_HKL 1 0 1");
        Add("! All commands and help");
        Add("!MAN");
    }
};

}  // namespace

// The parts are joined without a separator, so WorkingDir must bring its own: "/d/", "abc" and
// phase 0 give "/d/abc_tu_1.qvl".
std::string QvlFileName(const TQvlContext& context, int phase) {
    return fmt::format("{}{}_tu_{}.qvl", context.WorkingDir, context.CurrentFileName, phase + 1);
}

std::string QvlText(const TRefinement& refinement, const TQvlContext& context, int phase) {
    return TQvlWriter(refinement, context, phase).Text();
}

bool CreateQvlFiles(const TRefinement& refinement, const TQvlContext& context, std::string& failure) {
    for (int i = 0; i < refinement.PhasesCount(); ++i) {
        const std::string file = QvlFileName(context, i);
        std::string reason;
        try {
            // The text is an argument, so it is complete before the write begins: when building it
            // throws, the phase's existing file is untouched. Both kinds of failure leave their
            // cause in reason and meet below the try block.
            if (WriteFileAtomically(file, QvlText(refinement, context, i), reason)) continue;
        } catch (const EVelinorError& error) {
            reason = error.what();
        }
        failure = fmt::format("Unable to write the Tabulon file \"{}\": {}", file, reason);
        DebugLog("CreateQvlFiles -> " + failure);
        return false;
    }
    return true;
}

std::string TabulonOutputFileName(std::string_view qvlFile) { return ChangeExtension(qvlFile, "tui"); }

TProgramLaunch TabulonLaunch(std::string_view refinementDir, std::string_view qvlFile) {
    const std::string dir(refinementDir);
    // The plain file name resolves because the program runs in the file's own folder. The
    // directory is put straight before "tabulon", so it must end with a separator.
    return {dir + "tabulon",
            {JustFileName(qvlFile)},
            std::filesystem::path(qvlFile).parent_path().string(),
            {{"PATH", dir, true}, {"TARVIK", dir}}};
}

int TTabulonConsole::Add(std::string_view chunk) {
    // The kept end of the earlier output goes in front, so a prompt cut in two is found whole.
    std::string text = std::move(tail_);
    text.append(chunk);
    int prompts = 0;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(TabulonPrompt, from)) != std::string::npos; ++prompts)
        from = at + TabulonPrompt.size();
    // A prompt not found yet can only begin within its own length of the end.
    const std::size_t tail = std::min(text.size(), TabulonPrompt.size() - 1);
    // The prompt has 30 characters, so at most 29 are kept. Starting no earlier than from leaves
    // out the bytes of a prompt already counted. After a chunk ending in "Press <En", the next one
    // beginning "ter> key to continue." returns 1.
    tail_ = text.substr(std::max(from, text.size() - tail));
    return prompts;
}

}  // namespace velinor
