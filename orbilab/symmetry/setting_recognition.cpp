#include "orbilab/symmetry/setting_recognition.hpp"

namespace zorb_crystallographic_symmetry {

int find_hall_setting(std::string_view, int) { return -1; }
void set_tabulated_setting(std::string_view, Space_Group_Type&) {}

}  // namespace zorb_crystallographic_symmetry
