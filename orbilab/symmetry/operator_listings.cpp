#include "orbilab/symmetry/operator_listings.hpp"

namespace zorb_crystallographic_symmetry {

void write_sym(std::ostream& out, int index, const Mat3<int>& rot, const Vec3<float>& tr, float phase,
               bool magnetic) {
  (void)out, (void)index, (void)rot, (void)tr, (void)phase, (void)magnetic;
}

}  // namespace zorb_crystallographic_symmetry
