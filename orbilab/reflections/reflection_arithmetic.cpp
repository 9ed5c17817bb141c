/*
 * Does the arithmetic of reflections under symmetry: images, equivalence, multiplicity, lists of
 * equivalents, phase shifts, sin(theta)/lambda and Cartesian directions. Templates serve integer
 * and real indices alike, comparing integers through hkl_equali and reals within hkl_tolerance,
 * and the functions after the unnamed namespace pick the type. Multiplicities and lists share
 * collect_images, which gathers distinct images and merges h with -h when Friedel's law or a
 * centre applies. Multiplicity_Counter checks once that the operators form a group and then counts
 * by stabiliser, falling back to hkl_multi when the check fails.
 */
#include "orbilab/reflections/reflection_arithmetic.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "orbilab/mathematics/three_vectors.hpp"

namespace zorb_reflections_utilities {

namespace {

// Integer images wrap instead of overflowing: no index of a real reflection comes near.
int wrapped(std::int64_t value) { return static_cast<int>(static_cast<std::uint32_t>(value)); }

Vec3<int> image(const Vec3<int>& h, const Mat3<int>& r) { return hr_i(h, r); }

// h is a row vector on the left of the matrix, so component j sums down column j of the rotation;
// treating h as a column would use the transpose.
Vec3<float> image(const Vec3<float>& h, const Mat3<int>& r) {
  Vec3<float> k{};
  for (int j = 0; j < 3; ++j)
    k[j] = h[0] * static_cast<float>(r(0, j)) + h[1] * static_cast<float>(r(1, j)) +
           h[2] * static_cast<float>(r(2, j));
  return k;
}

template <class T>
Vec3<T> negated(const Vec3<T>& h) {
  // Going through 64 bits keeps the negation defined for the lowest int, which wraps back to
  // itself.
  if constexpr (std::is_same_v<T, int>)
    return {wrapped(-std::int64_t{h[0]}), wrapped(-std::int64_t{h[1]}), wrapped(-std::int64_t{h[2]})};
  else
    return {-h[0], -h[1], -h[2]};
}

bool same(const Vec3<int>& a, const Vec3<int>& b) { return hkl_equali(a, b); }
bool same(const Vec3<float>& a, const Vec3<float>& b) { return hkl_equalr(a, b); }

// The reduced operators that may be read: never past the operator list.
template <class Group>
int reduced_operators(const Group& group) {
  // The list size is capped before the cast to int. The clamp then turns a negative Reduced_Ops
  // into 0 and one beyond the list into the list's length.
  const auto listed = static_cast<int>(std::min<std::size_t>(group.Operators.size(), std::numeric_limits<int>::max()));
  return std::clamp(group.Reduced_Ops, 0, listed);
}

// Operators 0..count-1 of the list carry h to k, or to -k with with_negatives.
template <class T, class Group>
bool carried_to(const Vec3<T>& h, const Vec3<T>& k, const Group& group, int count, bool with_negatives) {
  const Vec3<T> minus_k = negated(k);
  for (int i = 0; i < count; ++i) {
    const Vec3<T> hk = image(h, group.Operators[static_cast<std::size_t>(i)].Rotation);
    if (same(hk, k) || (with_negatives && same(hk, minus_k))) return true;
  }
  return false;
}

// Holds at most max_reduced_images images, which no group reaches; a bad
// record with more distinct images is counted up to that capacity.
template <class T>
struct Image_Set {
  // Left uninitialised, so only the first count entries may be read.
  std::array<Vec3<T>, max_reduced_images> images;
  int count = 0;

  void add(const Vec3<T>& k) {
    if (count < max_reduced_images) images[static_cast<std::size_t>(count++)] = k;
  }

  bool holds(const Vec3<T>& k, bool with_negatives) const {
    for (int i = 0; i < count; ++i) {
      const Vec3<T>& listed = images[static_cast<std::size_t>(i)];
      if (same(k, listed) || (with_negatives && same(k, negated(listed)))) return true;
    }
    return false;
  }
};

// h and its distinct images under the reduced operators, in operator order;
// with_negatives identifies an image with the negative of a listed one.
template <class T, class Group>
void collect_images(const Vec3<T>& h, const Group& group, bool with_negatives, Image_Set<T>& set) {
  // h goes in without a look at operator 0, which is taken to be the identity, and the loop starts
  // at 1. An empty operator list thus still gives one image.
  set.images[0] = h;
  set.count = 1;
  const int n = reduced_operators(group);
  for (int i = 1; i < n; ++i) {
    const Vec3<T> k = image(h, group.Operators[static_cast<std::size_t>(i)].Rotation);
    if (!set.holds(k, with_negatives)) set.add(k);
  }
}

bool centrosymmetric(const Space_Group_Type& spg) {
  return spg.Centric_Code == zorb_crystallographic_symmetry::centre_at_origin ||
         spg.Centric_Code == zorb_crystallographic_symmetry::centre_off_origin;
}

// The inversion partners follow the reduced set; only their rotations act on h.
template <class T>
bool equivalent(const Vec3<T>& h, const Vec3<T>& k, const Space_Group_Type& spg, bool friedel) {
  // With a centre the range doubles, so 4 reduced operators mean that 8 are read, but never more
  // than are listed.
  int n = reduced_operators(spg);
  if (centrosymmetric(spg))
    n = static_cast<int>(std::min<std::size_t>(2 * static_cast<std::size_t>(n), spg.Operators.size()));
  return carried_to(h, k, spg, n, friedel);
}

template <class T>
int multiplicity(const Vec3<T>& h, const Space_Group_Type& spg, bool friedel) {
  // With h and -h merged, each stored image stands for two reflections. For the four rotations of
  // a 4-fold axis along c plus a centre, (1,0,0) stores itself and one of (0,1,0) and (0,-1,0),
  // giving 2*2=4; (0,0,1) stores only itself, giving 2.
  const bool doubled = friedel_pairs_equivalent(spg, friedel);
  Image_Set<T> set;
  collect_images(h, spg, doubled, set);
  return doubled ? 2 * set.count : set.count;
}

template <class T>
std::vector<Vec3<T>> equivalents(const Vec3<T>& h, const Space_Group_Type& spg, bool friedel) {
  const bool doubled = friedel_pairs_equivalent(spg, friedel);
  Image_Set<T> set;
  collect_images(h, spg, doubled, set);
  // Images come first and their negatives follow in the same order, so an image and its negative
  // lie set.count places apart.
  std::vector<Vec3<T>> list(set.images.begin(), set.images.begin() + set.count);
  if (doubled)
    for (int i = 0; i < set.count; ++i) list.push_back(negated(set.images[static_cast<std::size_t>(i)]));
  return list;
}

// Entries beyond this keep a record off the group route: products and
// determinants of such rotations then stay far inside the int range.
constexpr int largest_group_entry = 64;

// The range check short-circuits, so the determinant is taken only of entries up to 64 in size,
// where it cannot exceed 6*64^3 = 1572864.
bool small_unimodular(const Mat3<int>& r) {
  return std::all_of(r.e.begin(), r.e.end(),
                     [](int x) { return x >= -largest_group_entry && x <= largest_group_entry; }) &&
         std::abs(zorb_math_3d::determ_a_i(r)) == 1;
}

Mat3<int> minus(const Mat3<int>& r) {
  Mat3<int> m = r;
  for (int& x : m.e) x = -x;
  return m;
}

bool by_elements(const Mat3<int>& a, const Mat3<int>& b) { return a.e < b.e; }

// The reduced rotations when, with their negatives where the count is
// doubled, they are distinct and closed under products, the identity first;
// closed unimodular rotations are a group. Empty otherwise.
std::vector<Mat3<int>> reduced_group(const Space_Group_Type& spg, bool doubled) {
  const int n = reduced_operators(spg);
  if (n < 1 || n > max_reduced_images) return {};
  std::vector<Mat3<int>> rotations;
  for (int i = 0; i < n; ++i) rotations.push_back(spg.Operators[static_cast<std::size_t>(i)].Rotation);
  if (rotations.front() != Mat3<int>::identity() ||
      !std::all_of(rotations.begin(), rotations.end(), small_unimodular))
    return {};
  std::vector<Mat3<int>> members = rotations;
  if (doubled)
    for (const Mat3<int>& r : rotations) members.push_back(minus(r));
  // Sorting serves both the duplicate check between neighbours and the binary search, which must
  // use the same ordering.
  std::sort(members.begin(), members.end(), by_elements);
  // With doubling this also rejects a list that already holds both a rotation and its negative.
  if (std::adjacent_find(members.begin(), members.end()) != members.end()) return {};
  // Multiplying the plain rotations is enough: negated factors change a product by its sign at
  // most, and members holds both signs when doubled.
  for (const Mat3<int>& a : rotations)
    for (const Mat3<int>& b : rotations)
      if (!std::binary_search(members.begin(), members.end(), orbilab::matmul(a, b), by_elements)) return {};
  return rotations;
}

template <class T>
float sin_theta_over_lambda(const Vec3<T>& h, const Unit_Cell_Type& cell) {
  const Mat3<float>& g = cell.Recip_Metric;
  const float x = static_cast<float>(h[0]), y = static_cast<float>(h[1]), z = static_cast<float>(h[2]);
  // Each off-diagonal term is read once and doubled, which relies on a symmetric metric. With
  // g(0,0)=0.01, the reflection (2,0,0) gives q=0.04 and a result of 0.1.
  const float q = g(0, 0) * x * x + g(1, 1) * y * y + g(2, 2) * z * z + 2.0f * g(0, 1) * x * y +
                  2.0f * g(0, 2) * x * z + 2.0f * g(1, 2) * y * z;
  return 0.5f * std::sqrt(q);
}

template <class T>
Shifted_Reflection<T> shifted(const Vec3<T>& h, float phase, const Sym_Oper_Type& op) {
  const Vec3<float>& t = op.Translation;
  const float ht = static_cast<float>(h[0]) * t[0] + static_cast<float>(h[1]) * t[1] +
                   static_cast<float>(h[2]) * t[2];
  // Phases are in degrees. The ten added turns keep the sum positive for moderate h·t, because
  // trunc rounds toward zero and a negative sum would leave a negative remainder. Phase 30 with
  // h·t=0.5 gives 3450, and taking off nine turns leaves 210.
  const double psi = phase + 3600.0f - 360.0f * ht;
  return {image(h, op.Rotation), static_cast<float>(psi - 360.0 * std::trunc(psi / 360.0))};
}

// Here the vector is a column on the right of the matrix, the other way round from image.
Vec3<float> times(const Mat3<float>& m, const Vec3<float>& v) {
  Vec3<float> r{};
  for (int i = 0; i < 3; ++i) r[i] = m(i, 0) * v[0] + m(i, 1) * v[1] + m(i, 2) * v[2];
  return r;
}

template <class T>
Vec3<float> cartesian_unit(const Vec3<T>& h, const Unit_Cell_Type& cell) {
  const Vec3<float> hf{static_cast<float>(h[0]), static_cast<float>(h[1]), static_cast<float>(h[2])};
  // The reciprocal metric turns indices into components along the direct axes, which Frac_To_Cart
  // can then take to Cartesian ones.
  const Vec3<float> c = times(cell.Frac_To_Cart, times(cell.Recip_Metric, hf));
  const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  // The negated comparison catches a NaN length as well as zero; both return the zero vector
  // instead of dividing.
  if (!(length > 0.0f)) return {};
  return {c[0] / length, c[1] / length, c[2] / length};
}

}  // namespace

Vec3<float> hr_r(const Vec3<float>& h, const Mat3<int>& rotation) { return image(h, rotation); }

float hs_i(const Vec3<int>& h, const Unit_Cell_Type& cell) { return sin_theta_over_lambda(h, cell); }
float hs_r(const Vec3<float>& h, const Unit_Cell_Type& cell) { return sin_theta_over_lambda(h, cell); }

// Each index is compared on its own, and the negated test makes a NaN index unequal to everything.
bool hkl_equalr(const Vec3<float>& h1, const Vec3<float>& h2) {
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(h1[i] - h2[i]) <= hkl_tolerance)) return false;
  return true;
}

bool friedel_pairs_equivalent(const Space_Group_Type& spg, bool friedel) { return friedel || centrosymmetric(spg); }

bool hkl_equivi(const Vec3<int>& h, const Vec3<int>& k, const Space_Group_Type& spg, bool friedel) {
  return equivalent(h, k, spg, friedel);
}

bool hkl_equivr(const Vec3<float>& h, const Vec3<float>& k, const Space_Group_Type& spg, bool friedel) {
  return equivalent(h, k, spg, friedel);
}

// k and -k count as the same here, so no Friedel flag is asked for, and only the reduced operators
// are read.
bool hkl_equiv_sh(const Vec3<int>& h, const Vec3<int>& k, const Magnetic_Space_Group_Type& spg) {
  return carried_to(h, k, spg, reduced_operators(spg), true);
}

int hkl_multi(const Vec3<int>& h, const Space_Group_Type& spg, bool friedel) {
  return multiplicity(h, spg, friedel);
}

int hkl_multr(const Vec3<float>& h, const Space_Group_Type& spg, bool friedel) {
  return multiplicity(h, spg, friedel);
}

// group_ is built with doubled_, so the class must declare doubled_ ahead of it: members are
// initialised in declaration order.
Multiplicity_Counter::Multiplicity_Counter(const Space_Group_Type& spg, bool friedel)
    : spg_(spg), friedel_(friedel), doubled_(friedel_pairs_equivalent(spg, friedel)),
      group_(reduced_group(spg, doubled_)) {}

// The images equal to h, or to -h when doubled, are the stabiliser; the
// classes of equal (or opposite) images then number n over its order.
int Multiplicity_Counter::operator()(const Vec3<int>& h) const {
  // An empty group_ means the operators failed the check, and the images are then compared one by
  // one.
  if (group_.empty()) return hkl_multi(h, spg_, friedel_);
  const Vec3<int> minus_h = negated(h);
  int stabiliser = 0;
  for (const Mat3<int>& r : group_) {
    const Vec3<int> k = hr_i(h, r);
    if (hkl_equali(k, h) || (doubled_ && hkl_equali(k, minus_h))) ++stabiliser;
  }
  // group_ holds the identity, so stabiliser is at least 1, and the division is exact for a group.
  // With a 4-fold axis along c and a centre, the identity and the half turn keep (1,0,0) up to
  // sign: 4/2=2 classes and 4 reflections, as hkl_multi finds.
  const int classes = static_cast<int>(group_.size()) / stabiliser;
  return doubled_ ? 2 * classes : classes;
}

int hkl_mult_sh(const Vec3<int>& h, const Magnetic_Space_Group_Type& spg) {
  Image_Set<int> set;
  collect_images(h, spg, true, set);
  return 2 * set.count;
}

std::vector<Vec3<int>> hkl_equiv_listi(const Vec3<int>& h, const Space_Group_Type& spg, bool friedel) {
  return equivalents(h, spg, friedel);
}

std::vector<Vec3<float>> hkl_equiv_listr(const Vec3<float>& h, const Space_Group_Type& spg, bool friedel) {
  return equivalents(h, spg, friedel);
}

Shifted_Reflection<int> hkl_rpi(const Vec3<int>& h, float phase, const Sym_Oper_Type& op) {
  return shifted(h, phase, op);
}

Shifted_Reflection<float> hkl_rpr(const Vec3<float>& h, float phase, const Sym_Oper_Type& op) {
  return shifted(h, phase, op);
}

Vec3<float> unit_cart_hkli(const Vec3<int>& h, const Unit_Cell_Type& cell) { return cartesian_unit(h, cell); }
Vec3<float> unit_cart_hklr(const Vec3<float>& h, const Unit_Cell_Type& cell) { return cartesian_unit(h, cell); }

}  // namespace zorb_reflections_utilities
