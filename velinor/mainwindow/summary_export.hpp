#pragma once
// The phase summary as tab-separated or LaTeX text, the cell lines of the
// phases and the text of the INFO file: plain texts the main window puts on
// the clipboard or into a file.
#include <string>
#include <string_view>
#include <vector>

#include "velinor/model/read_driver.hpp"

namespace velinor {

class TRefinement;

// The phase summary in the layout "TAB" or "LATEX" (compared exactly), each
// line ended by LF; another style gives an empty text. Uncertainties are
// multiplied by the pattern's Scor when preferences.ApplyScor is set. The
// LaTeX layout passes on the EVelinorError of the phase composition.
std::string ExportPhaseInfo(const TRefinement& refinement, std::string_view style,
                            const TReadPreferences& preferences);

// One line per phase and pattern, each ended by CR LF: leadingFields, the
// phase name and sixteen numbers (weight fraction, a, b, c, alpha, beta,
// gamma and cell volume, each value then uncertainty), TAB-joined. A stored
// cell volume of 0 is replaced by the one computed from the cell.
std::string CellLines(const TRefinement& refinement, bool applyScor,
                      const std::vector<std::string>& leadingFields = {});

// The three report texts under their headings, one line per line of the
// reports, each ended by LF.
std::string InfoFileText(std::string_view phases, std::string_view profile,
                         std::string_view refinement);

}  // namespace velinor
