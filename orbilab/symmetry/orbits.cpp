#include "orbilab/symmetry/orbits.hpp"

#include <algorithm>

namespace zorb_crystallographic_symmetry {

std::span<const Sym_Oper_Type> held_operators(std::span<const Sym_Oper_Type> operators, int multiplicity) {
  const auto held = multiplicity < 0 ? std::size_t{0} : static_cast<std::size_t>(multiplicity);
  return operators.first(std::min(held, operators.size()));
}

void build_orbit(const Vec3<float>& position, std::span<const Sym_Oper_Type>, std::string_view, bool, Orbit& orbit) {
  orbit.points.assign(1, position);
  orbit.op_of_point.assign(1, 0);
}

Orbit get_orbit(const Vec3<float>& position, const Space_Group_Type&, Orbit_Options) { return {{position}, {0}}; }
Orbit get_morbit_pos(const Vec3<float>& position, const Magnetic_Space_Group_Type&) { return {{position}, {0}}; }
Magnetic_Orbit get_morbit_mom(const Vec3<float>& position, const Vec3<float>& moment, const Magnetic_Space_Group_Type&) {
  return {{position}, {moment}, {0}};
}
Stabilizer get_stabilizerc(const Vec3<float>&, const Space_Group_Type&) { return {{0}, {Vec3<float>{}}}; }
Stabilizer get_stabilizerm(const Vec3<float>&, const Magnetic_Space_Group_Type&) { return {{0}, {Vec3<float>{}}}; }
int get_multip_pos_crys(const Vec3<float>&, const Space_Group_Type& sp_group) { return sp_group.Num_Centring; }
int get_multip_pos_mag(const Vec3<float>&, const Magnetic_Space_Group_Type&) { return 0; }
float get_occ_site(const Vec3<float>&, const Space_Group_Type&) { return 0.0f; }

}  // namespace zorb_crystallographic_symmetry
