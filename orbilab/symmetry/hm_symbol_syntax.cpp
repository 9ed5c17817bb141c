#include "orbilab/symmetry/hm_symbol_syntax.hpp"

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

void check_symbol_hm(const HM_Direction_Table&) { init_err_symm(); }

bool is_axis(std::string_view) { return false; }
bool is_plane(std::string_view) { return false; }
bool is_digit(std::string_view) { return false; }
bool is_hexa(int, std::span<const orbilab::Mat3<int>>) { return false; }

}  // namespace zorb_crystallographic_symmetry
