/*
 * Works out the geometric element of an operator from its rotation and translation. The signed
 * order of the rotation selects the kind; then the operator is multiplied by itself to separate
 * the glide or screw part from the part that only shifts the element. What remains is solved for
 * its fixed points, which give the location text. For rotations of order above two, and for
 * rotoinversions, the sign of a determinant gives the sense of the turn.
 */
#include "orbilab/symmetry/symmetry_elements.hpp"

#include <array>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "orbilab/mathematics/integer_arithmetic.hpp"
#include "orbilab/mathematics/linear_systems.hpp"
#include "orbilab/mathematics/three_vectors.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/operator_text.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

constexpr float symbol_tolerance = 0.0002f;

bool near(float a, float b) { return std::fabs(a - b) <= symbol_tolerance; }

bool near(const Vec3<float>& a, const Vec3<float>& b) {
  return near(a[0], b[0]) && near(a[1], b[1]) && near(a[2], b[2]);
}

bool is_null(const Vec3<float>& v) { return near(v, Vec3<float>{}); }

Vec3<float> scaled(const Vec3<float>& v, float f) { return {v[0] * f, v[1] * f, v[2] * f}; }

Vec3<float> difference(const Vec3<float>& a, const Vec3<float>& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// The operator applied n times; its translation is (I + R + ... + R^(n-1)) t.
Sym_Oper_Type power(const Sym_Oper_Type& op, int n) {
  Sym_Oper_Type result = op;
  for (int k = 1; k < n; ++k) result = op * result;
  return result;
}

// The points x with rot x - x = rhs: coordinate i is ts[i] + coef[i] * parameter ix[i].
struct Locus {
  Vec3<float> ts{};
  Vec3<float> coef{};
  Vec3<int> ix{};

  Vec3<float> at(float parameter) const {
    Vec3<float> p{};
    // One value is used for all free coordinates, which suits an axis, where they move together.
    // The points at 0 and 1 then differ by the direction of the axis.
    for (int i = 0; i < 3; ++i) p[i] = ix[i] != 0 ? ts[i] + coef[i] * parameter : ts[i];
    return p;
  }
};

// A fixed point satisfies R x + t = x, that is (R - I) x = -t, so callers pass the negated
// translation. Any glide or screw part must be taken out first: for -x,-y,z+1/2 the third row
// would read 0 = -1/2 and have no solution.
Locus fixed_points(const Mat3<int>& rot, const Vec3<float>& rhs) {
  Mat3<int> w = rot;
  for (int i = 0; i < 3; ++i) w(i, i) -= 1;
  Locus locus;
  zorb_math_3d::resolv_sist_3x3(w, rhs, locus.ts, locus.coef, locus.ix);
  return locus;
}

std::string locus_text(const Locus& locus) { return get_string_resolv(locus.ts, locus.coef, locus.ix); }

std::string point_text(const Vec3<float>& v) { return get_string_resolv(v, Vec3<float>{}, Vec3<int>{}); }

// The parts of a symbol joined in order.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

std::string in_parentheses(const Vec3<float>& v) { return joined({"(", point_text(v), ")"}); }

// A point off the axis through p0 and p1: p1 seen from the origin is turned a
// quarter turn in the plane of its first positive coordinate.
Vec3<float> point_off_axis(const Vec3<float>& p0, const Vec3<float>& p1) {
  constexpr std::array<Vec3<float>, 3> factors{{{0.0f, 0.7f, 0.5f}, {0.5f, 0.0f, 0.7f}, {0.5f, 0.7f, 0.0f}}};
  int pivot = 0;
  while (pivot < 3 && !(p1[pivot] > 0.0f)) ++pivot;
  if (pivot == 3) {  // no positive coordinate: a negative one serves the same construction
    pivot = 0;
    while (pivot < 3 && p1[pivot] == 0.0f) ++pivot;
  }
  // Kept as it is when p1 is the origin and there is no coordinate to divide by.
  Vec3<float> p2{1.0f, 0.0f, 0.0f};
  if (pivot < 3) {
    const Vec3<float>& f = factors[static_cast<std::size_t>(pivot)];
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
      if (i == pivot) continue;
      p2[i] = f[i] * p1[i];
      sum += f[i] * p1[i] * p1[i];
    }
    // Makes the product of p1 and p2 zero: p1 = (1,1,1) has pivot 0, sum 1.2 and p2 = (-1.2, 0.7,
    // 0.5).
    p2[pivot] = -sum / p1[pivot];
  }
  constexpr std::array<float, 3> moved{0.5f, 1.0f, 1.5f};
  // Coordinates shared with p0 are shifted by unequal amounts. For the axis 0,0,z the construction
  // gives p2 = (0,0,0), which lies on the axis; this step moves it to (0.5, 1, 1.5).
  for (int i = 0; i < 3; ++i)
    if (near(p2[i], p0[i])) p2[i] = p2[i] * p2[i] + moved[static_cast<std::size_t>(i)];
  return p2;
}

// Handedness of the turn of op about its axis: the sign of the volume spanned by
// the axis and a point off it with that point's image.
bool turns_positively(const Sym_Oper_Type& op, const Locus& axis) {
  const Vec3<float> p0 = axis.at(0.0f);
  const Vec3<float> p1 = axis.at(1.0f);
  const Vec3<float> p2 = point_off_axis(p0, p1);
  // A screw part in op does no harm: it is parallel to the first row of the matrix and leaves the
  // determinant unchanged. For -y,x,z about 0,0,z, p2 = (0.5, 1, 1.5) goes to (-1, 0.5, 1.5) and
  // the determinant is 1.25, a positive turn.
  const Vec3<float> p3 = applyso(op, p2);
  Mat3<float> m{};
  const std::array<Vec3<float>, 3> rows{difference(p1, p0), difference(p2, p0), difference(p3, p0)};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m(i, j) = rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
  return zorb_math_3d::determ_a_r(m) > 0.0f;
}

struct Glide_Letter {
  Vec3<float> glide;
  char letter;
};

constexpr float h = 0.5f;
constexpr float q = 0.25f;

constexpr std::array<Glide_Letter, 10> glide_letters{{
    {{0, 0, h}, 'c'},   {{h, 0, 0}, 'a'},   {{0, h, 0}, 'b'},   {{h, h, 0}, 'n'},
    {{h, 0, h}, 'n'},   {{0, h, h}, 'n'},   {{h, h, h}, 'n'},   {{-h, h, h}, 'n'},
    {{h, -h, h}, 'n'},  {{h, h, -h}, 'n'},
}};

// Brings each component to its shortest equivalent, so 3/4 becomes -1/4 while 1/2 stays.
Vec3<float> centred_in_cell(const Vec3<float>& v) {
  Vec3<float> p = zorb_math_general::modulo_lat(v);
  for (float& c : p)
    if (c > 0.5f) c -= 1.0f;
  return p;
}

// A diamond glide moves by a quarter along two or three axes: reduced into
// (-1/2, 1/2], every component is 0 or +-1/4, at least two of them non-zero.
bool is_diamond_glide(const Vec3<float>& glide) {
  int quarters = 0;
  for (const float c : centred_in_cell(glide)) {
    if (near(std::fabs(c), q))
      ++quarters;
    else if (!near(c, 0.0f))
      return false;
  }
  return quarters >= 2;
}

char glide_letter(const Vec3<float>& glide) {
  // Tested before the table, which holds only halves. A vector that fits neither, such as a single
  // quarter, gets 'g'.
  if (is_diamond_glide(glide)) return 'd';
  for (const Glide_Letter& entry : glide_letters)
    if (near(glide, entry.glide)) return entry.letter;
  return 'g';
}

Vec3<float> negated(const Vec3<float>& v) { return scaled(v, -1.0f); }

std::string plane_symbol(const Sym_Oper_Type& op) {
  // Applying a reflection twice restores the rotation part and leaves twice the glide, as the
  // shift across the plane cancels. For x,-y+1/2,z+1/2 this is (0,0,1), so the glide is (0,0,1/2);
  // the remaining (0,1/2,0) puts the plane at y = 1/4, giving "c x,1/4,z".
  const Vec3<float> twice_glide = power(op, 2).Translation;
  if (is_null(twice_glide)) return joined({"m ", locus_text(fixed_points(op.Rotation, negated(op.Translation)))});
  const Vec3<float> glide = scaled(twice_glide, 0.5f);
  const std::string plane = locus_text(fixed_points(op.Rotation, negated(difference(op.Translation, glide))));
  const std::string letter(1, glide_letter(glide));
  // These letters already fix the glide vector, so it is written out only for the others.
  if (letter == "a" || letter == "b" || letter == "c") return joined({letter, " ", plane});
  return joined({letter, " ", in_parentheses(glide), " ", plane});
}

std::string axis_symbol(const Sym_Oper_Type& op, int order) {
  // After order steps the rotation is the identity and only order times the screw part is left:
  // (0,0,1) for -x,-y,z+1/2, hence a screw of (0,0,1/2).
  const Vec3<float> screw_times_order = power(op, order).Translation;
  const bool pure = is_null(screw_times_order);
  const Vec3<float> screw = scaled(screw_times_order, 1.0f / static_cast<float>(order));
  const Locus axis = fixed_points(op.Rotation, negated(pure ? op.Translation : difference(op.Translation, screw)));
  // A half turn is the same in both senses and gets no mark.
  const std::string_view sense = order == 2 ? "" : turns_positively(op, axis) ? "+" : "-";
  const std::string screw_part = pure ? std::string() : joined({" ", in_parentheses(screw)});
  return joined({std::to_string(order), sense, screw_part, " ", locus_text(axis)});
}

std::string rotoinversion_symbol(const Sym_Oper_Type& op, int order) {
  const Locus centre = fixed_points(op.Rotation, negated(op.Translation));
  // A rotoinversion fixes just one point, its centre. Its square is a proper rotation about the
  // same axis, so the fixed points of the square give the whole line.
  const Sym_Oper_Type square = power(op, 2);
  const Locus axis = fixed_points(square.Rotation, negated(square.Translation));
  // The inversion reverses the image of the test point and with it the sign of the determinant, so
  // the marks are swapped compared with axis_symbol. For y,-x,-z the determinant is negative and
  // the mark is "+".
  const std::string_view sense = turns_positively(op, axis) ? "-" : "+";
  return joined({std::to_string(order), sense, " ", locus_text(axis), "; ", locus_text(centre)});
}

}  // namespace

std::string symmetry_symbol_str(const Mat3<int>& rot, const Vec3<float>& tr) {
  init_err_symm();
  const Sym_Oper_Type op{rot, tr};
  const int order = axes_rotation(rot);
  switch (order) {
    case 1:
      if (std::fabs(tr[0]) + std::fabs(tr[1]) + std::fabs(tr[2]) <= 3.0f * symbol_tolerance) return "1";
      return joined({"t ", in_parentheses(tr)});
    case -1:
      // The centre solves x = -x + t and so lies at t/2: a translation of (1/2,0,1/2) gives
      // 1/4,0,1/4.
      return joined({"-1 ", point_text(scaled(tr, 0.5f))});
    case -2:
      return plane_symbol(op);
    case 2:
    case 3:
    case 4:
    case 6:
      return axis_symbol(op, order);
    case -3:
    case -4:
    case -6:
      return rotoinversion_symbol(op, order);
    default:
      return {};
  }
}

std::string symmetry_symbol_op(const Sym_Oper_Type& op) { return symmetry_symbol_str(op.Rotation, op.Translation); }

std::string symmetry_symbol_xyz(std::string_view triplet) {
  Mat3<int> rot{};
  Vec3<float> tr{};
  read_xsym(triplet, 0, rot, &tr);
  // Must be tested before symmetry_symbol_str is called, because that clears err_symm and the
  // refusal would be lost.
  if (err_symm) return {};
  return symmetry_symbol_str(rot, zorb_math_general::modulo_lat(tr));
}

}  // namespace zorb_crystallographic_symmetry
