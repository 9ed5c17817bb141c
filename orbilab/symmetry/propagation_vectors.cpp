#include "orbilab/symmetry/propagation_vectors.hpp"

namespace zorb_propagation_vectors {

bool k_equiv(const Vec3<float>&, const Vec3<float>&, std::string_view) { return false; }
bool k_equiv_minus_k(const Vec3<float>&, std::string_view) { return false; }
bool hk_equiv(const Vec3<float>&, const Vec3<float>&, const Group_k_Type&, bool) { return false; }
void k_star(const Vec3<float>&, const Space_Group_Type&, Group_k_Type& gk, bool) { gk = {}; }
void set_gk(const Group_k_Type&, Space_Group_Type& H, bool) { H = {}; }

}  // namespace zorb_propagation_vectors
