#include "orbilab/symmetry/setting_transformation.hpp"

namespace zorb_crystallographic_symmetry {

Mat3<float> setting_p_matrix(const Mat3<float>& trans_matrix, std::string_view) { return trans_matrix; }

Vec3<float> transformed_translation(const Mat3<float>&, const Mat3<int>&, const Vec3<float>& tr, const Vec3<float>&) {
  return tr;
}

std::vector<Vec3<float>> transformed_centring_candidates(const Space_Group_Type&, const Mat3<float>&, int) {
  return {};
}

void setting_change_nonconv(const Mat3<float>&, const Vec3<float>&, const Space_Group_Type&,
                            NS_Space_Group_Type& spg_out, std::string_view) {
  spg_out = NS_Space_Group_Type{};
}

}  // namespace zorb_crystallographic_symmetry
