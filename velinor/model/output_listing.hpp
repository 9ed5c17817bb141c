#pragma once
// The long output listing of a Tarvik run: Bragg R-factors, space-group data,
// reflection lists, correlations, convergence, the uncertainties of atoms and
// propagation vectors, and the negative-FWHM warnings.
#include <array>
#include <string_view>

#include "velinor/model/read_context.hpp"
#include "velinor/model/text_lines.hpp"
#include "velinor/model/values.hpp"

namespace velinor {

class TRefinement;

// Word positions (from 1) of the columns of a reflection-list header; 0 when
// the column is absent. Indexed by THKLColumn.
enum THKLColumn {
    hcCode, hcH, hcK, hcL, hcMult, hc2theta, hcIcalc, hcIobs, hcSigma, hcDhkl,
    hcImag, hcIVK, hcH1, hcH2, hcH3
};
using THKLColumns = std::array<int, 15>;

// Reads files.FileWith(".out") after the summary. A missing file adds one
// line to messages.PhasesReportLines. Never throws; true when every section
// was read without an error.
bool ReadOUT(TRefinement& refinement, const TRefinementFiles& files, TUserMessages& messages);

// The reading sections on already loaded lines (also the fuzzing entry). The
// phases' R-factors that the lines do not print are not read. Lines of an
// incomplete listing (no "Run finished" line) give only what they hold; what
// they lack of the rest is not read.
bool ReadOUTLines(TRefinement& refinement, const TTextLines& lines, bool complete = true);

// Bragg R-factors, weight fractions and cell volumes of every phase and pattern.
void GetBraggRFactorsOUT(TRefinement& refinement, const TTextLines& lines);

// Atom and propagation-vector uncertainties after the last cycle; false when
// the listing has no cycle line or the reading stopped on an error.
bool AtomsErrorsFormOUT(TRefinement& refinement, const TTextLines& lines);

void GetHKLColumns(std::string_view header, THKLColumns& columns);

// Value and uncertainty of the value(esd) number after key; -999 when the
// key is missing or no number is left.
TReadReal ValueAfterKey(std::string_view line, std::string_view key);
double ErrorAfterKey(std::string_view line, std::string_view key);

}  // namespace velinor
