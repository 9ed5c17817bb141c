#include "orbilab/symmetry/space_group_file.hpp"

namespace zorb_crystallographic_symmetry {

void read_bin_spacegroup(Space_Group_Type& sp_group, std::istream& lun, bool& ok) {
  (void)lun;
  sp_group = Space_Group_Type{};
  ok = false;
}

}  // namespace zorb_crystallographic_symmetry
