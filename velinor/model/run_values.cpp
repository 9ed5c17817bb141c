/*
 * Carries a run's printed uncertainties into the refinement record and words the note shown when
 * the control file has moved on from that run. Pair makes the decision for single values and for
 * atom parameters. Compare reuses it but lets only a mismatch through. A mismatch raises a flag
 * owned by the caller, which nothing here lowers, so one flag gathers the result over many rows.
 */
#include "velinor/model/run_values.hpp"

#include <fmt/format.h>

#include "velinor/model/number_texts.hpp"
#include "velinor/model/refinement.hpp"

namespace velinor {

// For a refined parameter, an esd printed as 0.000 becomes 0.0005; for a fixed one it stays 0.
double PrintedUncertainty(const TReadReal& esd, bool refined) {
    if (IsNotRead(esd) || esd.Value != 0) return esd;
    return refined ? HalfUnitOfLastDigit(esd) : 0;
}

// The flag is held by reference, so it must outlive this object.
TRunValues::TRunValues(const TRefinement& refinement, bool& differs)
    : refinesNothing_(refinement.RefinesNothing()), differs_(differs) {}

bool TRunValues::Pair(const TReadReal& control, double& error, const TReadReal& printed, double uncertainty) {
    // A value of the record that no text of the control file gave (a default,
    // a sum with a resolution file's term) is none of its values.
    const bool given = !IsNotRead(control) && control.HasDecimals() && !IsNotRead(printed);
    const bool agree = given && PrintedValuesAgree(control, printed);
    // Set before the early return below, so a run that refines nothing still reports differing
    // values.
    differs_ = differs_ || (given && !agree);
    if (refinesNothing_) return !given || agree;
    if (!given)
        error = uncertainty;
    else if (!agree)
        error = MissingReal;
    else if (!IsNotRead(uncertainty))  // a clipped field gives none: another file's stays
        error = uncertainty;
    return !given || agree;
}

void TRunValues::Unlisted(TAtom& atom) const {
    if (refinesNothing_) return;
    for (TAtomParam param : SiteRowParams) atom.Params[param].Error = MissingReal;
}

// Pair works on a copy because, with no uncertainty to give, it would mark the error as not read
// even where the values cannot be compared. The copy is taken over only on a mismatch.
bool TRunValues::Compare(const TReadReal& control, double& error, const TReadReal& printed) {
    double paired = error;
    const bool same = Pair(control, paired, printed, MissingReal);
    if (!same) error = paired;
    return same;
}

namespace {

// The Biso of an anisotropic atom that the run prints as 0 stands for none.
bool PrintsNoValue(const TAtom& atom, int param, const TReadReal& printed) {
    return param == apBiso && !atom.Isotropic && printed.Value == 0;
}

}  // namespace

bool TRunValues::PairAtom(TAtom& atom, int param, const TReadReal& printed, const TReadReal& esd) {
    if (PrintsNoValue(atom, param, printed)) return true;
    const auto p = static_cast<std::size_t>(param);
    return Pair(atom.Params[p], printed, PrintedUncertainty(esd, atom.Refined[p]));
}

bool TRunValues::CompareAtom(TAtom& atom, int param, const TReadReal& printed) {
    if (PrintsNoValue(atom, param, printed)) return true;
    TErrorDouble& e = atom.Params[static_cast<std::size_t>(param)];
    return Compare(e.Value, e.Error, printed);
}

namespace {

// "11/05/2014 23:29:14" of the line "Date: 11/05/2014  Time: 23:29:14.732";
// empty when the file has no such line.
std::string RunTime(const TTextLines& lines) {
    const int l = FindFirstLine(lines, {"Date:", "Time:"}, 0, {}, true);
    if (l < 0) return {};
    const auto wordAfter = [&](std::string_view key) {
        const std::string_view line = lines[l];
        return FirstWord(line.substr(line.find(key) + key.size()), Blank);
    };
    // Without a point, find gives npos and substr keeps the whole time.
    const std::string time = wordAfter("Time:");
    return TrimBlanks(wordAfter("Date:") + " " + time.substr(0, time.find('.')));
}

}  // namespace

std::string RunDifferenceNote(std::string_view controlFile, std::string_view runFile, const TTextLines& runLines) {
    const std::string time = RunTime(runLines);
    return fmt::format("The control file \"{}\" holds other values than the run that wrote \"{}\"{}: a value that "
                       "differs from that run's is shown without its uncertainty; the R-factors, volumes, densities "
                       "and fractions are that run's.",
                       controlFile, runFile, time.empty() ? "" : " (" + time + ")");
}

// Does not check for a difference itself, so call it only once one is found. A note already set
// stays, so call order decides which file is named.
void NoteRunDifference(TRefinement& refinement, const TListingFile& file) {
    if (refinement.RunDifferenceNote.empty())
        refinement.RunDifferenceNote = RunDifferenceNote(refinement.StructureFile, file.Name, file.Lines);
}

}  // namespace velinor
