#include "velinor/mainwindow/summary_export.hpp"

#include "velinor/model/refinement.hpp"

namespace velinor {

std::string ExportPhaseInfo(const TRefinement&, std::string_view, const TReadPreferences&) { return {}; }

std::string CellLines(const TRefinement&, bool, const std::vector<std::string>&) { return {}; }

std::string InfoFileText(std::string_view, std::string_view, std::string_view) { return {}; }

}  // namespace velinor
