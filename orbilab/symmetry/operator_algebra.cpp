/*
 * Composes, inverts, compares and reduces symmetry operators, each an integer rotation with a
 * single-precision translation. Plain equality does not forgive whole-cell shifts, so both
 * operators should be reduced in the same way first; the lattice-aware tests do forgive them.
 * Products are built on applyso and stay unreduced unless sym_prod reduces them. Translations in
 * twelfths pass through to_twelfths and one shared table, so equal fractions become identical
 * floats.
 */
#include "orbilab/symmetry/operator_algebra.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "orbilab/mathematics/integer_arithmetic.hpp"
#include "orbilab/mathematics/three_vectors.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

bool equal_translations(const Vec3<float>& a, const Vec3<float>& b) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a[i] - b[i]) > translation_tolerance) return false;
  return true;
}

// k / 12 in single precision, k = 0 .. 11, as the division in double rounds it.
constexpr std::array<float, 12> twelfth_values = [] {
  std::array<float, 12> values{};
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = static_cast<float>(static_cast<double>(k) / 12.0);
  return values;
}();

// The nearest integer, halves away from zero, for |x| below 2^52.
long long nearest_integer(double x) {
  // For -2.5 the floor is -3 with 0.5 left over, and a negative x stays at -3; 2.5 has floor 2 and
  // moves up to 3.
  const double below = detail::floor_of(x);
  const double behind_point = x - below;  // exact
  return static_cast<long long>(below) + (behind_point > 0.5 || (behind_point == 0.5 && x > 0) ? 1 : 0);
}

Vec3<float> difference(const Vec3<float>& a, const Vec3<float>& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Mat3<int> product(const Mat3<int>& a, const Mat3<int>& b) {
  Mat3<int> c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c(i, j) = a(i, 0) * b(0, j) + a(i, 1) * b(1, j) + a(i, 2) * b(2, j);
  return c;
}

// The rotation kind by trace, for determinant +1 (proper) and -1 (improper);
// traces -3..3, 0 where no crystallographic rotation has that trace.
constexpr std::array<int, 7> proper_kind_by_trace{0, 0, 2, 3, 4, 6, 1};
// Minus a proper rotation has the opposite trace, so this is the proper table reversed with its
// signs changed: a mirror with trace 1 falls at index 4 and gives -2.
constexpr std::array<int, 7> improper_kind_by_trace{-1, -6, -4, -3, -2, 0, 0};

}  // namespace

// Closeness within a tolerance is not transitive: 0 equals 0.00015 and that equals 0.0003, yet 0
// and 0.0003 differ.
bool operator==(const Sym_Oper_Type& a, const Sym_Oper_Type& b) { return equal_symop(a, b); }
Sym_Oper_Type operator*(const Sym_Oper_Type& a, const Sym_Oper_Type& b) { return product_symop(a, b); }

Vec3<float> applyso(const Sym_Oper_Type& op, const Vec3<float>& vec) {
  Vec3<float> y{};
  for (int i = 0; i < 3; ++i)
    y[i] = op.Rotation(i, 0) * vec[0] + op.Rotation(i, 1) * vec[1] + op.Rotation(i, 2) * vec[2] + op.Translation[i];
  return y;
}

Mat3<int> proper_part(const Mat3<int>& rot) { return zorb_math_3d::determ_a_i(rot) < 0 ? negated(rot) : rot; }

int axes_rotation(const Mat3<int>& rot) {
  const int d = zorb_math_3d::determ_a_i(rot);
  // The trace as trace_i forms it (in 64 bits), without its general view.
  const auto s = static_cast<int>(std::int64_t{rot(0, 0)} + rot(1, 1) + rot(2, 2));
  // A determinant of 1 or -1 does not bound the trace, so the range is tested before s + 3 becomes
  // an index.
  if ((d != 1 && d != -1) || s < -3 || s > 3) return 0;
  const auto row = static_cast<std::size_t>(s + 3);
  return d == 1 ? proper_kind_by_trace[row] : improper_kind_by_trace[row];
}

bool equal_symop(const Sym_Oper_Type& op_a, const Sym_Oper_Type& op_b) {
  return equal_translations(op_a.Translation, op_b.Translation) && op_a.Rotation == op_b.Rotation;
}

bool equiv_symop(const Sym_Oper_Type& op_a, const Sym_Oper_Type& op_b, std::string_view lattice_letter) {
  return op_a.Rotation == op_b.Rotation &&
         lattice_trans(difference(op_a.Translation, op_b.Translation), lattice_letter);
}

bool is_lattice_vec(const Vec3<float>& vec, std::span<const Vec3<float>> centring, int num_centring, int& which) {
  which = -1;
  if (zorb_math_general::zbelongv(vec)) return true;
  const auto n = static_cast<std::size_t>(std::clamp<long>(num_centring, 0, static_cast<long>(centring.size())));
  for (std::size_t i = 0; i < n; ++i) {
    // The null vector gives -vec, integral exactly when vec is.
    if (centring[i] == Vec3<float>{}) continue;
    // For vec (1.5, 0.5, 0) and centring (0.5, 0.5, 0) the difference is (-1, 0, 0), so the vector
    // fits.
    if (zorb_math_general::zbelongv(difference(centring[i], vec))) {
      which = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

// Translations one cell apart count as new; a count of zero or less makes any operator new.
bool is_new_op(const Sym_Oper_Type& op, int num_ops, std::span<const Sym_Oper_Type> ops) {
  const auto n = static_cast<std::size_t>(std::clamp<long>(num_ops, 0, static_cast<long>(ops.size())));
  return std::none_of(ops.begin(), ops.begin() + static_cast<std::ptrdiff_t>(n),
                      [&](const Sym_Oper_Type& other) { return equal_symop(op, other); });
}

Sym_Oper_Type product_symop(const Sym_Oper_Type& op_a, const Sym_Oper_Type& op_b) {
  Sym_Oper_Type r;
  r.Rotation = product(op_a.Rotation, op_b.Rotation);
  r.Translation = applyso(op_a, op_b.Translation);
  return r;
}

Sym_Oper_Type sym_prod(const Sym_Oper_Type& op_a, const Sym_Oper_Type& op_b, bool reduce_tr) {
  Sym_Oper_Type r = product_symop(op_a, op_b);
  // A twofold screw along z with translation (0, 0, 0.5), times itself, gives (0, 0, 1); only the
  // reduction makes that the identity.
  if (reduce_tr) r.Translation = zorb_math_general::modulo_lat(r.Translation);
  return r;
}

void inverse_symm(const Mat3<int>& rot, const Vec3<float>& tr, Mat3<int>& rot_inv, Vec3<float>& tr_inv) {
  init_err_symm();
  // The outputs are zeroed before the inputs are read, so they must not be the same objects as rot
  // and tr.
  rot_inv = {};
  tr_inv = {};
  Mat3<float> real_rot{};
  for (std::size_t k = 0; k < real_rot.e.size(); ++k) real_rot.e[k] = static_cast<float>(rot.e[k]);
  Mat3<float> inv{};
  int ifail = 0;
  zorb_math_3d::matrix_inverse(real_rot, inv, ifail);
  if (ifail != 0) {
    set_err_symm("Inversion Matrix Failed");
    return;
  }
  // Rounding removes the floating-point residue; it loses nothing for determinant 1 or -1, where
  // the inverse is integral. The translation below uses the unrounded inverse.
  for (std::size_t k = 0; k < inv.e.size(); ++k) rot_inv.e[k] = zorb_math_general::nint(inv.e[k]);
  for (int i = 0; i < 3; ++i) tr_inv[i] = -(inv(i, 0) * tr[0] + inv(i, 1) * tr[1] + inv(i, 2) * tr[2]);
}

Sym_Oper_Type inverse(const Sym_Oper_Type& op) {
  Sym_Oper_Type r;
  inverse_symm(op.Rotation, op.Translation, r.Rotation, r.Translation);
  return r;
}

// Below 2^30 in size x = 12 t (exact for a single-precision t) plus or minus
// a half is exact too, and its truncation is the nearest integer, halves away
// from zero, within an int.
constexpr double int_rounding_below = 0x1p30;

int to_twelfths(float t) {
  const double twelfths = 12.0 * static_cast<double>(t);
  if (std::abs(twelfths) < int_rounding_below) {
    // For t = -0.25, x is -3, -3.5 truncates to -3, and the negative remainder is lifted to 9.
    const int n = static_cast<int>(twelfths >= 0 ? twelfths + 0.5 : twelfths - 0.5) % 12;
    return n < 0 ? n + 12 : n;
  }
  if (std::abs(twelfths) < detail::integral_from<double>) {
    const long long n = nearest_integer(twelfths) % 12;
    return static_cast<int>(n < 0 ? n + 12 : n);
  }
  // Integral already from 2^52 up; taken into 0..11 before any conversion.
  const double whole = std::fmod(twelfths, 12.0);
  // NaN and infinities fail both size tests above, and fmod gives NaN for them, so they end here
  // as 0.
  return std::isfinite(whole) ? static_cast<int>(whole < 0 ? whole + 12.0 : whole) : 0;
}

bool is_in_twelfths(const Vec3<float>& t) {
  // The deviation is measured in twelfths, so the tolerance is scaled by 12 too: 0.3 becomes 3.6,
  // which is 0.4 away from 4.
  const double tolerance = 12.0 * static_cast<double>(zorb_math_general::epss_val());
  return std::all_of(t.begin(), t.end(), [tolerance](float c) {
    const double x = 12.0 * static_cast<double>(c);
    return std::isfinite(x) && std::fabs(x - std::round(x)) <= tolerance;
  });
}

Vec3<float> reduced_to_twelfths(const Vec3<float>& t) {
  Vec3<float> r{};
  // Any value is snapped, even one far from a twelfth: 0.3 becomes 4/12. Where that matters,
  // is_in_twelfths has to be asked first.
  for (std::size_t i = 0; i < 3; ++i) r[i] = twelfth_values[static_cast<std::size_t>(to_twelfths(t[i]))];
  return r;
}

Vec3<float> twelfths_translation(const Vec3<int>& n) {
  Vec3<float> r{};
  // Each n is used as an index without reduction, so a negative value or 12 would read outside the
  // table.
  for (std::size_t i = 0; i < 3; ++i) r[i] = twelfth_values[static_cast<std::size_t>(n[i])];
  return r;
}

void mod_trans(int num_tr, int acentric, std::span<Vec3<float>> translations, int* centric_code) {
  const auto n = static_cast<std::size_t>(std::clamp<long>(num_tr, 0, static_cast<long>(translations.size())));
  for (auto& t : translations.first(n)) t = zorb_math_general::modulo_lat(t);
  if (centric_code != nullptr) *centric_code = 2 - acentric;
}

}  // namespace zorb_crystallographic_symmetry
