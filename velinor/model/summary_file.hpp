#pragma once
// The summary that Tarvik writes beside the control file at the end of every
// run. The control file gives the refined values; the summary adds their
// uncertainties, the agreement factors, multiplicities, densities, Scor and
// the analysis of the refinement.
#include <string_view>

#include "velinor/model/read_context.hpp"
#include "velinor/model/text_lines.hpp"
#include "velinor/model/values.hpp"

namespace velinor {

class TRefinement;

// Reads files.FileWith(".sum") into a record that the control-file reader has
// filled. A missing file adds one line to messages.PhasesReportLines. Never
// throws; true when the file was read to the end of every step.
bool ReadSUM(TRefinement& refinement, const TRefinementFiles& files, TUserMessages& messages);

// The reading steps on already loaded lines (also the fuzzing entry). The
// agreement factors that the lines do not print are not read. Lines of an
// incomplete summary (no "Run finished" line) give only what they hold:
// the results of their last results block and the run's Scor and densities.
bool ReadSUMLines(TRefinement& refinement, const TTextLines& lines, bool complete = true);

// Multiplicities and beta uncertainties of every phase's atoms; false when
// it stopped on an error.
bool GetAtomsSUM(TRefinement& refinement, const TTextLines& lines);

// Rp, Rwp, Rexp, Chi2 and the conventional R-factors of every pattern.
void GetRFactorsSUM(TRefinement& refinement, const TTextLines& lines);

// The number that follows the first occurrence of key in line; -999 when the
// key is missing or no number follows.
TReadReal NumberAfterKey(std::string_view line, std::string_view key);

}  // namespace velinor
