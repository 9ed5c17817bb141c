#pragma once
// Small operations on symmetry operators: application to a point, kind of a
// rotation, comparison (exact and modulo a lattice), products, inverses and
// the reduction of translations into the cell. Translations compare within
// 0.0002 per component; rotations exactly.

#include <cmath>
#include <span>
#include <string_view>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

inline constexpr float translation_tolerance = 0.0002f;

// R vec + t, not reduced into the cell.
Vec3<float> applyso(const Sym_Oper_Type& op, const Vec3<float>& vec);

// 1, 2, 3, 4, 6 for proper rotations, -1, -2, -3, -4, -6 for the inversion,
// mirrors and rotoinversions, 0 for a matrix that is no crystallographic rotation.
int axes_rotation(const Mat3<int>& rot);

// -R: a mirror or rotoinversion from its proper partner, and back.
constexpr Mat3<int> negated(Mat3<int> rot) {
  for (int& e : rot.e) e = -e;
  return rot;
}
// det(R) R: the proper rotation of a mirror or rotoinversion, a proper one itself.
Mat3<int> proper_part(const Mat3<int>& rot);

bool equal_symop(const Sym_Oper_Type& op_a, const Sym_Oper_Type& op_b);
// Equal rotations and translations that differ by a translation of the lattice
// named by lattice_letter (see lattice_trans).
bool equiv_symop(const Sym_Oper_Type& op_a, const Sym_Oper_Type& op_b, std::string_view lattice_letter);

// vec is integral (which = -1) or differs by integers from centring[which],
// searched among the first num_centring vectors (which = -1 when none fits).
bool is_lattice_vec(const Vec3<float>& vec, std::span<const Vec3<float>> centring, int num_centring, int& which);

// op equals none of the first num_ops operators of ops.
bool is_new_op(const Sym_Oper_Type& op, int num_ops, std::span<const Sym_Oper_Type> ops);

// op_a op_b (op_b first): R = Ra Rb, t = Ra tb + ta; sym_prod reduces t into
// [0, 1) unless reduce_tr is false.
Sym_Oper_Type product_symop(const Sym_Oper_Type& op_a, const Sym_Oper_Type& op_b);
Sym_Oper_Type sym_prod(const Sym_Oper_Type& op_a, const Sym_Oper_Type& op_b, bool reduce_tr = true);

// Inverse operator, translation not reduced. A singular rotation raises
// err_symm ("Inversion Matrix Failed") and gives zero outputs.
void inverse_symm(const Mat3<int>& rot, const Vec3<float>& tr, Mat3<int>& rot_inv, Vec3<float>& tr_inv);
Sym_Oper_Type inverse(const Sym_Oper_Type& op);

// Nearest integer of 12 t (halves away from zero) taken into 0..11, as
// (n + 48) mod 12 is for every t from -4 up; a NaN or infinite t gives 0.
int to_twelfths(float t);

// Every component lies within the tolerance (epss) of a multiple of 1/12: a
// translation that tables in twelfths hold exactly.
bool is_in_twelfths(const Vec3<float>& t);

// The translation in [0, 1), each component at its nearest twelfth: operators
// built in twelfths keep no rounding residue (0.999999 becomes 0).
Vec3<float> reduced_to_twelfths(const Vec3<float>& t);
// The translation n / 12 (each n in 0..11) as reduced_to_twelfths gives it.
Vec3<float> twelfths_translation(const Vec3<int>& n);
namespace detail {
using zorb_math_general::detail::integral_from;

// The floor of x below integral_from<T>, whichever way the integer next to x
// was rounded, -0 keeping its sign as in std::floor.
template <class T>
T floor_of(T x) {
  const T n = zorb_math_general::detail::integer_next_to(x);
  return n > x ? n - 1 : std::copysign(n, x);
}
}  // namespace detail

// The translation in [0, 1), a component within epss below 1 taken as 0: for
// operators whose translations are not held in twelfths. x - floor(x) is
// exact in double precision (in single precision it is not for x below 0,
// and would be compared with 1 - epss after rounding); from 2^52 up every
// double is an integer, and a NaN or an infinity gives 0. In line: the orbit
// search reduces every image it makes.
inline Vec3<float> reduced_to_cell(const Vec3<float>& t) {
  const double top = 1.0 - static_cast<double>(zorb_math_general::epss);
  Vec3<float> r{};
  for (int i = 0; i < 3; ++i) {
    const double x = t[i];
    const double in_cell = std::abs(x) < detail::integral_from<double> ? x - detail::floor_of(x) : 0.0;
    const auto single = static_cast<float>(in_cell);
    r[i] = in_cell >= top || single >= 1.0f ? 0.0f : single;
  }
  return r;
}

// Reduces the first num_tr translations into [0, 1); centric_code, when given,
// receives 2 - acentric.
void mod_trans(int num_tr, int acentric, std::span<Vec3<float>> translations, int* centric_code = nullptr);

}  // namespace zorb_crystallographic_symmetry
