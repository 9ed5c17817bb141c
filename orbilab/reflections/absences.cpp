#include "orbilab/reflections/absences.hpp"

namespace zorb_reflections_utilities {

bool hkl_absenti(const Vec3<int>&, const Space_Group_Type&) { return false; }
bool hkl_absentr(const Vec3<float>&, const Space_Group_Type&) { return false; }
bool hkl_absent_sh(const Vec3<int>&, const Magnetic_Space_Group_Type&) { return false; }
bool hkl_lat_absent(const Vec3<int>&, std::span<const Vec3<float>>, int) { return false; }
bool mhkl_absent(const Vec3<int>&, const Magnetic_Space_Group_Type&) { return false; }

}  // namespace zorb_reflections_utilities
