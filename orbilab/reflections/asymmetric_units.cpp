#include "orbilab/reflections/asymmetric_units.hpp"

namespace zorb_reflections_utilities {

Vec3<int> asu_hkl(const Vec3<int>&, const Space_Group_Type&) { return {}; }
Vec3<int> asu_hkl_triclinic(const Vec3<int>&) { return {}; }
Vec3<int> asu_hkl_monoclinic(const Vec3<int>&, std::string_view) { return {}; }
Vec3<int> asu_hkl_orthorhombic(const Vec3<int>&) { return {}; }
Vec3<int> asu_hkl_tetragonal(const Vec3<int>&, std::string_view) { return {}; }
Vec3<int> asu_hkl_trigonal(const Vec3<int>&, std::string_view) { return {}; }
Vec3<int> asu_hkl_hexagonal(const Vec3<int>&, std::string_view) { return {}; }
Vec3<int> asu_hkl_cubic(const Vec3<int>&, std::string_view) { return {}; }
Vec3<int> get_hequiv_asu(const Vec3<int>&, const Space_Group_Type&) { return {}; }
void write_asu(const Space_Group_Type&, std::ostream&) {}

}  // namespace zorb_reflections_utilities
