#include "orbilab/symmetry/hall_from_generators.hpp"

namespace zorb_crystallographic_symmetry {

void get_hallsymb_from_gener(Space_Group_Type&, std::string*) {}

}  // namespace zorb_crystallographic_symmetry
