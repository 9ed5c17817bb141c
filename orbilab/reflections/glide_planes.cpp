#include "orbilab/reflections/condition_reports.hpp"

namespace zorb_reflections_utilities {

void glide_planes_conditions(const Space_Group_Type&, std::ostream*) {}

}  // namespace zorb_reflections_utilities
