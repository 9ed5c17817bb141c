#include "orbilab/reflections/condition_reports.hpp"

namespace zorb_reflections_utilities {

void init_ref_cond() {}
void integral_conditions(const Space_Group_Type&, std::ostream*) {}
void screw_axis_conditions(const Space_Group_Type&, std::ostream*) {}
void search_extinctions_iunit(const Space_Group_Type&, std::ostream&) {}
std::vector<std::string> search_extinctions_file(const Space_Group_Type&) { return {}; }

}  // namespace zorb_reflections_utilities
