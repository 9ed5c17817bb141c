#include "orbilab/symmetry/magnetic_setting_change.hpp"

namespace zorb_crystallographic_symmetry {

void setting_change_maggroup(std::string_view, const Magnetic_Space_Group_Type&,
                             Magnetic_Space_Group_Type& new_group) {
  new_group = Magnetic_Space_Group_Type{};
  init_err_symm();
}

void setting_change_maggroup(std::string_view, const Magnetic_Space_Group_Type&,
                             Magnetic_Space_Group_Type& new_group, bool) {
  new_group = Magnetic_Space_Group_Type{};
  init_err_symm();
}

}  // namespace zorb_crystallographic_symmetry
