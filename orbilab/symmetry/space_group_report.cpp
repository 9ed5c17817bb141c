#include "orbilab/symmetry/space_group_report.hpp"

namespace zorb_crystallographic_symmetry {

void write_spacegroup(const Space_Group_Type&, std::ostream&, bool) {}

}  // namespace zorb_crystallographic_symmetry
