#pragma once
// The three report pages of a refinement: phases, profile parameters and
// the refinement summary. Each rebuilds its document from the record; the
// window then shows it and restores the memo's saved view state.
#include "velinor/mainwindow/report_document.hpp"
#include "velinor/model/read_driver.hpp"

namespace velinor {

class TRefinement;

// The preferences the reports read at the time of the call: ErrorLength and
// ApplyScor (uncertainties multiplied by the pattern's Scor).
using TReportPreferences = TReadPreferences;

// Each begins by emptying the document's lines and ranges.
void PrintInfoPhases(const TRefinement& refinement, const TReportPreferences& preferences,
                     const TPhaseKinds& kinds, TReportDocument& document);
void PrintInfoProfile(const TRefinement& refinement, const TReportPreferences& preferences,
                      const TPhaseKinds& kinds, TReportDocument& document);
void PrintInfoRefinement(const TRefinement& refinement, const TReportPreferences& preferences,
                         const TPhaseKinds& kinds, TReportDocument& document);

// The section headings of the three report highlighters, in order.
extern const std::vector<std::string> PhasesSections;
extern const std::vector<std::string> ProfileSections;
extern const std::vector<std::string> RefSections;

}  // namespace velinor
