#include "orbilab/symmetry/similarity_transformation.hpp"

namespace zorb_crystallographic_symmetry {

void similar_transf_sg(const Mat3<float>&, const Vec3<float>&, const Space_Group_Type&, Space_Group_Type& spg_out,
                       std::string_view, std::optional<std::string_view>) {
  spg_out = Space_Group_Type{};
}

}  // namespace zorb_crystallographic_symmetry
