#include "orbilab/symmetry/operator_algebra.hpp"

namespace zorb_crystallographic_symmetry {

bool operator==(const Sym_Oper_Type& a, const Sym_Oper_Type& b) { return equal_symop(a, b); }
Sym_Oper_Type operator*(const Sym_Oper_Type& a, const Sym_Oper_Type& b) { return product_symop(a, b); }

Vec3<float> applyso(const Sym_Oper_Type&, const Vec3<float>&) { return {}; }
int axes_rotation(const Mat3<int>&) { return 0; }
bool equal_symop(const Sym_Oper_Type&, const Sym_Oper_Type&) { return false; }
bool equiv_symop(const Sym_Oper_Type&, const Sym_Oper_Type&, std::string_view) { return false; }
bool is_lattice_vec(const Vec3<float>&, std::span<const Vec3<float>>, int, int& which) {
  which = -1;
  return false;
}
bool is_new_op(const Sym_Oper_Type&, int, std::span<const Sym_Oper_Type>) { return true; }
Sym_Oper_Type product_symop(const Sym_Oper_Type&, const Sym_Oper_Type&) { return {}; }
Sym_Oper_Type sym_prod(const Sym_Oper_Type&, const Sym_Oper_Type&, bool) { return {}; }
void inverse_symm(const Mat3<int>&, const Vec3<float>&, Mat3<int>& rot_inv, Vec3<float>& tr_inv) {
  rot_inv = {};
  tr_inv = {};
}
Sym_Oper_Type inverse(const Sym_Oper_Type&) { return {}; }
void mod_trans(int, int, std::span<Vec3<float>>, int*) {}

}  // namespace zorb_crystallographic_symmetry
