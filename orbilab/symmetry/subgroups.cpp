#include "orbilab/symmetry/subgroups.hpp"

namespace zorb_crystallographic_symmetry {

int get_t_subgroups(const Space_Group_Type&, std::span<Space_Group_Type>, std::vector<std::vector<bool>>*) {
  init_err_symm();
  return 0;
}

void set_intersection_spg(std::span<const Space_Group_Type>, Space_Group_Type& intersection) {
  init_err_symm();
  intersection = Space_Group_Type{};
}

void set_spg_mult_table(const Space_Group_Type&, orbilab::Matrix<int>& mult_table, bool) { mult_table = {}; }

}  // namespace zorb_crystallographic_symmetry
