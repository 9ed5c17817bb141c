#include "orbilab/symmetry/magnetic_report.hpp"

namespace zorb_crystallographic_symmetry {

void write_magnetic_space_group(const Magnetic_Space_Group_Type&, std::ostream&, bool) {}

}  // namespace zorb_crystallographic_symmetry
