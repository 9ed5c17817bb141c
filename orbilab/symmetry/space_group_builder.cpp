#include "orbilab/symmetry/space_group_builder.hpp"

namespace zorb_crystallographic_symmetry {

void set_spacegroup(std::string_view /*spg_text*/, Space_Group_Type& sp_group,
                    const std::vector<std::string>* /*gen*/, std::optional<int> /*num_gen*/,
                    std::optional<std::string_view> /*mode*/, bool /*force_hall*/) {
  sp_group = Space_Group_Type{};
  init_err_symm();
  set_err_symm(" Problems in SpaceGroup");
}

}  // namespace zorb_crystallographic_symmetry
