#include "velinor/mainwindow/tabulon_files.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fmt/format.h>
#include <vector>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/file_utilities.hpp"
#include "velinor/model/read_driver.hpp"

namespace velinor {

namespace {

struct TBeam {
    int Job;
    std::string_view Radiation;
};

constexpr std::array<TBeam, 6> Beams{{
    {0, "X"}, {2, "X"}, {1, "NEUT"}, {-1, "NEUT"}, {3, "NEUT"}, {-3, "NEUT"},
}};

class TQvlWriter {
public:
    TQvlWriter(const TRefinement& refinement, const TQvlContext& context, int phase)
        : Refinement(refinement), Context(context), PhaseIndex(phase), Phase(refinement.GetPhase(phase)) {}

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

    // Right-aligned value(esd) text with automatic decimals.
    std::string Value(const TErrorDouble& value, int width) const {
        return fmt::format("{:>{}}", value.ToStr(-1, false, Context.ErrorLength), width);
    }

    std::string Cell(const TErrorArray& parameter, int pattern) const {
        if (pattern >= parameter.Count()) throw EVelinorError("Invalid Pattern index!");
        return Value(parameter.GetItem(pattern), 10);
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
        const std::string p = j == Context.CurrentPattern ? "" : "!";
        Add(fmt::format("! Info for Pattern #{} - data file: {}", j + 1, pattern.DatFile));
        const auto beam = std::find_if(Beams.begin(), Beams.end(),
                                       [&](const TBeam& b) { return b.Job == pattern.Job; });
        if (beam != Beams.end()) Add(fmt::format("{}BEAM {}", p, beam->Radiation));
        if (pattern.Job < 0) Add("! TOF neutron data has no wavelength; so there will be some limitation in the output");
        Add(fmt::format("{}WAVE {:.5f}", p, pattern.Lambda1));
        Add(fmt::format("! Cell parameters calculated for Pattern #{}", j + 1));
        Add(fmt::format("{}CELL {} {} {} {} {} {}", p, Cell(Phase.CellA, j), Cell(Phase.CellB, j),
                        Cell(Phase.CellC, j), Cell(Phase.CellAlpha, j), Cell(Phase.CellBeta, j),
                        Cell(Phase.CellGamma, j)));
    }

    void SpaceGroup() {
        Add("! Space group - number is used instead of text due to the formating");
        const bool byNumber = Phase.SPGNumber != MissingInt && (Phase.SPGNumber != 1 || Phase.SPG == "P");
        Add(byNumber ? fmt::format("SG {}", Phase.SPGNumber) : "SG " + Phase.SPG);
        Add("! More information about the space group");
        Add("!SG_INFO");
        Add("! All atoms info - Name Type x y z Biso Occ");
    }

    void Atoms() {
        for (const TAtom& atom : Phase.Atoms)
            Add(fmt::format("ATOM {:>6} {:>4} {} {} {} {} {}", atom.Name, atom.aType, Value(atom.Params[apX], 12),
                            Value(atom.Params[apY], 12), Value(atom.Params[apZ], 12),
                            Value(atom.Params[apBiso], 10), Value(atom.Params[apOcc], 10)));
    }

    // The commands for the phase's own atoms, or commented examples without atoms. The
    // formula needs the general multiplicity, which only the output listing gives.
    void Examples() {
        const bool atoms = Phase.AtomCount() > 0;
        const bool formula = atoms && !Refinement.OutputNotRead;
        const std::string element = atoms ? Phase.Atoms.front().aType : "Mn";
        Add("! Molecular information and also the absorption for particular radiation defined above");
        Add(formula ? "CHEM " + GetPhaseComposition(Refinement, PhaseIndex, "NOERRORS", {Context.ErrorLength, false})
                    : "!CHEM H2 S1 O4");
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
    return {dir + "tabulon",
            {JustFileName(qvlFile)},
            std::filesystem::path(qvlFile).parent_path().string(),
            {{"PATH", dir, true}, {"TARVIK", dir}}};
}

int TTabulonConsole::Add(std::string_view chunk) {
    output_ += chunk;
    int prompts = 0;
    for (std::size_t at; (at = output_.find(TabulonPrompt, scanFrom_)) != std::string::npos;) {
        ++prompts;
        scanFrom_ = at + TabulonPrompt.size();
    }
    // A prompt not found yet can only begin within its own length of the end.
    const std::size_t tail = TabulonPrompt.size() - 1;
    if (output_.size() > tail) scanFrom_ = std::max(scanFrom_, output_.size() - tail);
    return prompts;
}

}  // namespace velinor
