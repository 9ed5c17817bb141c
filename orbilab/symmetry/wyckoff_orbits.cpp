#include "orbilab/symmetry/wyckoff_orbits.hpp"

namespace zorb_crystallographic_symmetry {

std::vector<std::string> wyckoff_orbit(const Space_Group_Type& /*group*/, std::string_view /*position*/) {
  return {};
}

}  // namespace zorb_crystallographic_symmetry
