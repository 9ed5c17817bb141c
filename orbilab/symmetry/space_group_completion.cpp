#include "orbilab/symmetry/space_group_builder.hpp"

namespace zorb_crystallographic_symmetry {

void complete_spacegroup(Space_Group_Type& /*sp_group*/, std::span<const Sym_Oper_Type> /*reduced*/,
                         Build_Route /*route*/, int /*entry*/) {}

}  // namespace zorb_crystallographic_symmetry
