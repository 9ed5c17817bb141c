#include "orbilab/symmetry/tabulated_setting_change.hpp"

namespace zorb_crystallographic_symmetry {

void setting_change_conv(std::string_view, std::string_view, Space_Group_Type&, std::string& transformation_text,
                         std::string& inverse_text) {
  init_err_symm();
  transformation_text.clear();
  inverse_text.clear();
}

}  // namespace zorb_crystallographic_symmetry
