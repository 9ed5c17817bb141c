#pragma once
// One read of a refinement: the control file, then the summary and the
// output listing, then what no file states directly: the element of every
// atom and the composition of every phase.
#include <string>
#include <string_view>

#include "velinor/model/read_context.hpp"
#include "velinor/model/values.hpp"

namespace velinor {

class TRefinement;
struct TPhase;
struct TAtom;

// The preferences that the read and the composition text depend on.
struct TReadPreferences {
    int ErrorLength = 2;     // digits of an uncertainty in value(esd) texts
    bool ApplyScor = false;  // uncertainties multiplied by pattern 0's Scor
};

// Fills a cleared record from files. Passes on the EVelinorError that the
// control-file reader or the composition raises; a refused control file ends
// the read quietly (its reasons are already in messages and the log).
void ReadTVK(TRefinement& refinement, const TRefinementFiles& files, TUserMessages& messages,
             const TReadPreferences& preferences);
// ReadTVK in its two steps, for a caller that reads the control file into a
// record aside before the record shown gives way to it: the control file,
// false when it is refused; then, on the record that it filled, the summary,
// the output listing, the element types and the compositions.
bool ReadTVKControlFile(TRefinement& refinement, const TRefinementFiles& files, TUserMessages& messages);
void ReadTVKRunFiles(TRefinement& refinement, const TRefinementFiles& files, TUserMessages& messages,
                     const TReadPreferences& preferences);

// Element symbol of an atom label: Fe1 gives Fe, O12 and OW give O.
std::string AtomTypeFromName(std::string_view name);

// The atoms of a site in the cell: its occupancy × the phase's general
// multiplicity, without uncertainty (Error 0) when the occupancy's is not read.
TErrorDouble SiteComposition(const TPhase& phase, const TAtom& atom);
// What SiteComposition needs is not read: the output listing, which gives the
// general multiplicity, or the occupancy itself.
bool SiteCompositionNotRead(const TRefinement& refinement, const TPhase& phase, const TAtom& atom);
// The same for the composition shown on an atom's row, which is not read
// either where none of the row's values is (its block not read, or a copy
// of a block, which no row of the listing gives uncertainties): a row that
// is not read shows no value derived from it.
bool SiteRowCompositionNotRead(const TRefinement& refinement, const TPhase& phase, const TAtom& atom);

// Composition of phase (from 0) as "STD", "NOERRORS" or "LATEX" text; any other
// style gives an empty text, a phase with atoms of which a SiteComposition is
// not read NotReadText, as does a phase whose atoms the control file does not
// give or holds more blocks of than its count. An amount without uncertainty, or whose uncertainty needs one that is
// not read, is written with at most two decimals and no trailing zeros. Throws EVelinorError "Problem during
// composition calculation for phase N" (N from 1) when the calculation fails.
std::string GetPhaseComposition(const TRefinement& refinement, int phase, std::string_view style,
                                const TReadPreferences& preferences);

}  // namespace velinor
