#include "orbilab/symmetry/symmetry_elements.hpp"

namespace zorb_crystallographic_symmetry {

std::string symmetry_symbol_str(const Mat3<int>&, const Vec3<float>&) {
  init_err_symm();
  return {};
}

}  // namespace zorb_crystallographic_symmetry
