#include "orbilab/symmetry/magnetic_groups.hpp"

namespace zorb_crystallographic_symmetry {

void init_magnetic_space_group_type(Magnetic_Space_Group_Type& mag_group) { (void)mag_group; }

void read_msymm(std::string_view mag_text, Mat3<int>& mag_matrix, float& mag_phase,
                bool reject_singular) {
  (void)mag_text;
  (void)reject_singular;
  mag_matrix = {};
  mag_phase = 0.0f;
}

std::string get_magmatsymb(std::string_view xyz_text, bool moment_letters) {
  (void)moment_letters;
  return std::string(xyz_text);
}

std::string get_shubnikov_operator_symbol(const Mat3<int>& coord_matrix,
                                          const Mat3<int>& moment_matrix,
                                          const Vec3<float>& tr, bool moment_form,
                                          int* time_inversion) {
  (void)coord_matrix;
  (void)moment_matrix;
  (void)tr;
  (void)moment_form;
  if (time_inversion != nullptr) *time_inversion = 1;
  return {};
}

}  // namespace zorb_crystallographic_symmetry
