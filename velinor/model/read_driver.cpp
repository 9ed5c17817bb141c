#include "velinor/model/read_driver.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fmt/format.h>

#include "velinor/model/control_file.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/number_texts.hpp"
#include "velinor/model/output_listing.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/summary_file.hpp"

namespace velinor {

std::string AtomTypeFromName(std::string_view name) {
    const bool secondStartsNext = name.size() > 1 && (std::isdigit(static_cast<unsigned char>(name[1])) ||
                                                      (name[1] >= 'A' && name[1] <= 'Z'));
    return std::string(name.substr(0, secondStartsNext ? 1 : 2));
}

TErrorDouble SiteComposition(const TPhase& phase, const TAtom& atom) {
    return WithoutUnreadError(atom.Params[apOcc]).Scaled(phase.GenMult);
}

bool SiteCompositionNotRead(const TRefinement& refinement, const TPhase& phase, const TAtom& atom) {
    return refinement.OutputNotRead || IsNotRead(phase.GenMult) || IsNotRead(atom.Params[apOcc].Value);
}

bool SiteRowCompositionNotRead(const TRefinement& refinement, const TPhase& phase, const TAtom& atom) {
    const auto notRead = [&atom](TAtomParam param) { return IsNotRead(atom.Params[param]); };
    const bool rowNotRead = std::all_of(SiteRowParams.begin(), SiteRowParams.end(), notRead);
    return SiteCompositionNotRead(refinement, phase, atom) || rowNotRead;
}

namespace {

// Amount of one element in the formula unit, with its uncertainty.
struct TElementAmount {
    std::string Symbol;
    double Amount = 0;
    double Variance = 0;
    bool ErrorNotRead = false;  // the uncertainty of one of its occupancies
};

std::vector<TElementAmount> ElementAmounts(const TPhase& phase, double scor) {
    std::vector<TElementAmount> elements;
    // Atoms in no formula units have no composition: the division is refused.
    if (phase.Z == 0 && !phase.Atoms.empty()) throw EVelinorError("Z is 0");
    for (const TAtom& atom : phase.Atoms) {
        auto element = std::find_if(elements.begin(), elements.end(),
                                    [&](const TElementAmount& e) { return e.Symbol == atom.aType; });
        if (element == elements.end()) {
            DebugLog(elements.empty() ? "-> Adding first type of: " + atom.aType
                                      : fmt::format("-> Adding new type {} of: {}", elements.size() + 1, atom.aType));
            element = elements.insert(elements.end(), {atom.aType});
        }
        const TErrorDouble site = SiteComposition(phase, atom);
        element->Amount += site.Value / phase.Z;
        element->Variance += std::pow(site.Error * scor / phase.Z, 2);
        element->ErrorNotRead = element->ErrorNotRead || IsNotRead(atom.Params[apOcc].Error);
    }
    return elements;
}

// An amount without uncertainty is a count of atoms in the formula unit,
// whatever its size: at most two decimals, without trailing zeros ("2",
// "1.96", "12.5", "107.2", "112"). An amount that two decimals would write as
// none, a trace of a dopant, keeps two significant digits ("0.002").
std::string CountText(double amount) {
    if (amount != 0 && std::abs(amount) < 0.005) return fmt::format("{:.2g}", amount);
    std::string text = fmt::format("{:.2f}", amount);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

std::string AmountText(const TElementAmount& e, std::string_view style, int errorLength) {
    const std::string noErrors = fmt::format("{:.2f}", e.Amount);
    const auto withError = [&] {
        const double error = e.ErrorNotRead ? 0 : std::sqrt(e.Variance);
        if (error < NoErrorBelow) return CountText(e.Amount);
        return ValueErrorToStr(2, true, false, e.Amount, error, errorLength);
    };
    if (style == "STD") return e.Symbol + withError() + " ";
    if (style == "NOERRORS") return e.Symbol + noErrors + " ";
    if (style == "LATEX") return e.Symbol + "$_{" + withError() + "}$ ";
    return {};
}

// Until the run's summary or listing gives it, the uncertainty of a value that
// the run refines is not known: where neither does, it stays not read, never
// the exact value of an uncertainty 0. A run that refines nothing gives none.
void MarkRefinedUncertaintiesNotRead(TRefinement& refinement) {
    if (refinement.RefinesNothing()) return;
    // The profile values and the cell, whose codes lines the control file gives per pattern.
    constexpr TErrorArray TPhase::*coded[] = {&TPhase::Scale, &TPhase::Bov,       &TPhase::Shape1,   &TPhase::U,
                                              &TPhase::V,     &TPhase::W,         &TPhase::X,        &TPhase::Y,
                                              &TPhase::Gam0,  &TPhase::CellA,     &TPhase::CellB,    &TPhase::CellC,
                                              &TPhase::CellAlpha, &TPhase::CellBeta, &TPhase::CellGamma};
    for (TPhase& phase : refinement.Phases) {
        for (TAtom& atom : phase.Atoms)
            for (std::size_t p = 0; p < atom.Params.size(); ++p)
                if (atom.Refined[p]) atom.Params[p].Error = MissingReal;
        for (TErrorArray TPhase::*field : coded)
            for (int i = 0; i < (phase.*field).Count(); ++i)
                if ((phase.*field).IsRefined(i)) (phase.*field).SetError(i, MissingReal);
    }
}

}  // namespace

std::string GetPhaseComposition(const TRefinement& refinement, int phase, std::string_view style,
                                const TReadPreferences& preferences) {
    try {
        DebugLog("ReadTVK -> Composition calculation for each phase");
        DebugLog(fmt::format("Composition calculation -> for phase: {}", phase + 1));
        const TPhase& p = refinement.GetPhase(phase);
        const double scor = refinement.UncertaintyFactor(0, preferences.ApplyScor);
        std::string text;
        for (const TElementAmount& element : ElementAmounts(p, scor))
            text += AmountText(element, style, preferences.ErrorLength);
        // The control file gives a phase whose block it lacks no atoms at all.
        const bool siteNotRead = std::any_of(p.Atoms.begin(), p.Atoms.end(), [&](const TAtom& atom) {
            return SiteCompositionNotRead(refinement, p, atom);
        });
        const bool knownStyle = !AmountText({}, style, preferences.ErrorLength).empty();
        if (knownStyle && (IsNotRead(p.Name) || siteNotRead || p.AtomBlocksBeyondCount)) text = NotReadText;
        DebugLog("-> Compostion: " + text);
        return text;
    } catch (const std::exception&) {
        throw EVelinorError(fmt::format("Problem during composition calculation for phase {}", phase + 1));
    }
}

void ReadTVK(TRefinement& refinement, const TRefinementFiles& files, TUserMessages& messages,
             const TReadPreferences& preferences) {
    if (ReadTVKControlFile(refinement, files, messages)) ReadTVKRunFiles(refinement, files, messages, preferences);
}

bool ReadTVKControlFile(TRefinement& refinement, const TRefinementFiles& files, TUserMessages& messages) {
    DebugLog("START -> ReadTVK - reading all info for Tarvik structure");
    if (!ReadPCR(refinement, files, messages)) {
        DebugLog("RadTVK -> error reading PCR file");
        return false;
    }
    return true;
}

void ReadTVKRunFiles(TRefinement& refinement, const TRefinementFiles& files, TUserMessages& messages,
                     const TReadPreferences& preferences) {
    MarkRefinedUncertaintiesNotRead(refinement);
    ReadSUM(refinement, files, messages);
    ReadOUT(refinement, files, messages);
    // Said once per read, where it stops no one who reloads during a run.
    for (const std::string& note : refinement.IncompleteNotes) AddStatusText(messages, note);
    if (!refinement.RunDifferenceNote.empty()) AddStatusText(messages, refinement.RunDifferenceNote);
    DebugLog("ReadTVK -> Extracting atoms types");
    for (TPhase& phase : refinement.Phases)
        for (TAtom& atom : phase.Atoms) atom.aType = AtomTypeFromName(atom.Name);
    for (int j = 0; j < refinement.PhasesCount(); ++j)
        refinement.GetPhase(j).Composition = GetPhaseComposition(refinement, j, "STD", preferences);
    DebugLog("EXIT -> ReadTVK - reading all info for Tarvik structure");
}

}  // namespace velinor
