#pragma once
// A run's summary and output listing print each uncertainty beside the value
// it belongs to. The control file may hold another value by now (edited for
// the next run, restored from a backup, rewritten by a driver that runs
// Tarvik again), so an uncertainty goes to the control file's value only
// where the run printed that same value.
#include <string>
#include <string_view>

#include "velinor/model/listing_lines.hpp"
#include "velinor/model/text_lines.hpp"
#include "velinor/model/values.hpp"

namespace velinor {

class TRefinement;
struct TAtom;

// The uncertainty of a parameter that a run prints as esd: one that is not
// read (a clipped field) stays so; one printed as 0 is below half a unit of
// its last digit, unless the control file keeps the parameter fixed: then it
// has none.
double PrintedUncertainty(const TReadReal& esd, bool refined);

// Pairs the control file's values with the rows of one file of the run.
class TRunValues {
public:
    // differs: the record's flag of that file, set at the first value that differs.
    TRunValues(const TRefinement& refinement, bool& differs);

    // error takes the run's uncertainty where the run printed the control
    // file's value (PrintedValuesAgree) and gives an uncertainty (a clipped
    // field gives none: the error keeps what another file gave, or its mark),
    // and is not read where the run printed another value, which sets the
    // flag. Where either file does not give the value (the record's value
    // was not read from the control file's text), it takes the uncertainty as
    // printed. A run that refines nothing gives none: its values keep the
    // uncertainty they have. False where the two values differ.
    bool Pair(const TReadReal& control, double& error, const TReadReal& printed, double uncertainty);
    bool Pair(TErrorDouble& e, const TReadReal& printed, double uncertainty) {
        return Pair(e.Value, e.Error, printed, uncertainty);
    }
    bool Pair(TErrorArray& values, int i, const TReadReal& printed, double uncertainty) {
        return Pair(values.Values[i], values.Errors[i], printed, uncertainty);
    }
    // The same for a parameter of an atom with the esd as the run prints it
    // (PrintedUncertainty). The Biso of an anisotropic atom that the run
    // prints as 0 stands for none: it is neither compared nor taken.
    bool PairAtom(TAtom& atom, int param, const TReadReal& printed, const TReadReal& esd);
    // A value of the run's final list of its refined parameters, which prints
    // more digits of the run's value than its rows: compared as by Pair, but
    // it gives no uncertainty. A value that differs has none.
    bool Compare(const TReadReal& control, double& error, const TReadReal& printed);
    bool CompareAtom(TAtom& atom, int param, const TReadReal& printed);
    // An atom that the run's table of its phase does not list (added, or its
    // block pasted twice, since the run): the run gives its place, Biso and
    // occupancy no uncertainty, fixed or not.
    void Unlisted(TAtom& atom) const;

private:
    bool refinesNothing_;
    bool& differs_;
};

// The note on a control file whose values differ from those of the run that
// wrote runFile, dated by runLines' first "Date: ... Time: ..." line.
std::string RunDifferenceNote(std::string_view controlFile, std::string_view runFile, const TTextLines& runLines);
// The record's note, naming the first file of the run whose values differ.
void NoteRunDifference(TRefinement& refinement, const TListingFile& file);

}  // namespace velinor
