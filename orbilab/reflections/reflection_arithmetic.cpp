#include "orbilab/reflections/reflection_arithmetic.hpp"

namespace zorb_reflections_utilities {

Vec3<int> hr_i(const Vec3<int>&, const Mat3<int>&) { return {}; }
Vec3<float> hr_r(const Vec3<float>&, const Mat3<int>&) { return {}; }
float hs_i(const Vec3<int>&, const Unit_Cell_Type&) { return 0.0f; }
float hs_r(const Vec3<float>&, const Unit_Cell_Type&) { return 0.0f; }
bool hkl_equali(const Vec3<int>&, const Vec3<int>&) { return false; }
bool hkl_equalr(const Vec3<float>&, const Vec3<float>&) { return false; }
bool hkl_equivi(const Vec3<int>&, const Vec3<int>&, const Space_Group_Type&, bool) { return false; }
bool hkl_equivr(const Vec3<float>&, const Vec3<float>&, const Space_Group_Type&, bool) { return false; }
bool hkl_equiv_sh(const Vec3<int>&, const Vec3<int>&, const Magnetic_Space_Group_Type&) { return false; }
int hkl_multi(const Vec3<int>&, const Space_Group_Type&, bool) { return 0; }
int hkl_multr(const Vec3<float>&, const Space_Group_Type&, bool) { return 0; }
int hkl_mult_sh(const Vec3<int>&, const Magnetic_Space_Group_Type&) { return 0; }
std::vector<Vec3<int>> hkl_equiv_listi(const Vec3<int>&, const Space_Group_Type&, bool) { return {}; }
std::vector<Vec3<float>> hkl_equiv_listr(const Vec3<float>&, const Space_Group_Type&, bool) { return {}; }
Shifted_Reflection<int> hkl_rpi(const Vec3<int>&, float, const Sym_Oper_Type&) { return {}; }
Shifted_Reflection<float> hkl_rpr(const Vec3<float>&, float, const Sym_Oper_Type&) { return {}; }
Vec3<float> unit_cart_hkli(const Vec3<int>&, const Unit_Cell_Type&) { return {}; }
Vec3<float> unit_cart_hklr(const Vec3<float>&, const Unit_Cell_Type&) { return {}; }

}  // namespace zorb_reflections_utilities
