#include "orbilab/symmetry/suborbits.hpp"

namespace zorb_crystallographic_symmetry {

Suborbits get_suborbits(const Vec3<float>& position, const Space_Group_Type&, std::span<const int>, bool, bool) {
  init_err_symm();
  return {{position}, {0}};
}

}  // namespace zorb_crystallographic_symmetry
