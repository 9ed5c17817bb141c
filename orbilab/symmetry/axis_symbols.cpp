#include "orbilab/symmetry/axis_symbols.hpp"

namespace zorb_crystallographic_symmetry {

const std::array<Axis_Matrix, 19> axis_matrices{};

bool is_axis_matrix(const Mat3<int>&) { return false; }
Hall_Axis axis_symbol(const Mat3<int>&, int) { return {}; }
std::string translation_symbol(const Vec3<float>&, int, char) { return {}; }
std::string centre_symbol(const Vec3<float>&) { return {}; }

}  // namespace zorb_crystallographic_symmetry
