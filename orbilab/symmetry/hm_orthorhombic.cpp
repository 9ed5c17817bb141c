// Orthorhombic operators from a Hermann-Mauguin symbol: the three diagonal
// operators, their glides and screws, placed at the origin the library expects.

#include <array>
#include <utility>

#include "orbilab/symmetry/hm_builders.hpp"

namespace zorb_crystallographic_symmetry::hm_detail {

namespace {

bool is_reflection(HM_Work& w, int k) {
  const Mat3<int>& r = w.rot(k);
  return r(0, 0) * r(1, 1) * r(2, 2) == -1;
}

// Operator of the axis that takes the component c when a translation along c
// is moved off the screw or glide that carries it: c -> axis c+2.
int partner_operator(int c) { return (c + 2) % 3 + 1; }

void shift_origin(HM_Work& w, const Vec3<float>& sh) {
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 3; ++i) {
      float& c = w.t(k)[static_cast<std::size_t>(i)];
      c += static_cast<float>(1 - w.rot(k)(i, i)) * sh[static_cast<std::size_t>(i)];
      if (c > 1.0f) c -= 1.0f;
      if (c < 0.0f) c += 1.0f;
    }
  }
}

// The two-fold axes take the intrinsic translations of the glides normal to
// the other two axes; some centred lattices need the origin moved onto -1.
void place_centrosymmetric(HM_Work& w) {
  for (int a = 0; a < 3; ++a) {
    const auto ai = static_cast<std::size_t>(a);
    float& c = w.t(a + 1)[ai];
    c = w.t((a + 1) % 3 + 1)[ai] + w.t((a + 2) % 3 + 1)[ai];
    if (near(c, 1.0f)) c = 0.0f;
  }
  if (w.lattice_index == lat_P || w.lattice_index == lat_F) return;
  std::array<int, 3> nma{};
  int m = 0;
  for (int d = 0; d < 3; ++d) m += nma[static_cast<std::size_t>(d)] = w.holds(d, 'M') ? 1 : 0;
  Vec3<float> sh{0.25f, 0.25f, 0.25f};
  if (w.lattice_index == lat_I) {
    if (m == 2) shift_origin(w, sh);
  } else if (w.lattice_index >= lat_A && w.lattice_index <= lat_C && (m == 1 || m == 2)) {
    const auto x = static_cast<std::size_t>(w.lattice_index - lat_A);
    if (nma[x] == 1) return;
    sh[x] = 0.0f;
    shift_origin(w, sh);
  }
}

void place_mm2(HM_Work& w) {
  const int two_fold = !is_reflection(w, 3) ? 3 : !is_reflection(w, 2) ? 2 : 1;
  bool mirror_then_n_glide = false;
  for (int d = 0; d < 3; ++d) mirror_then_n_glide |= w.starts(d, 'M') && w.starts((d + 1) % 3, 'N');
  for (int c = 0; c < 3; ++c) {
    const auto ci = static_cast<std::size_t>(c);
    const float s = w.t(1)[ci] + w.t(2)[ci] + w.t(3)[ci];
    if (near(s, 0.0f) || near(s, 1.0f)) continue;
    if (mirror_then_n_glide) {
      w.t(partner_operator(c))[ci] = 0.5f;
    } else {
      for (int k = 1; k <= 3; ++k)
        if (k != two_fold) w.t(k)[ci] = 0.5f;
    }
  }
}

// Translations given to (operator, component) for each set of screw axes
// (bit a set when the axis along a is a screw).
struct Screw_Placement {
  int count;
  std::array<std::pair<int, int>, 3> places;
};
constexpr std::array<Screw_Placement, 8> screw_placements{{
    {0, {}},
    {1, {{{3, 0}}}},
    {1, {{{1, 1}}}},
    {2, {{{1, 1}, {2, 0}}}},
    {1, {{{2, 2}}}},
    {2, {{{3, 0}, {1, 2}}}},
    {2, {{{2, 2}, {3, 1}}}},
    {3, {{{1, 1}, {2, 2}, {3, 0}}}},
}};

void place_222(HM_Work& w) {
  std::size_t screws = 0;
  for (int a = 0; a < 3; ++a)
    if (!near(w.t(a + 1)[static_cast<std::size_t>(a)], 0.0f)) screws |= std::size_t{1} << a;
  const Screw_Placement& placement = screw_placements[screws];
  for (int i = 0; i < placement.count; ++i) {
    const auto [k, c] = placement.places[static_cast<std::size_t>(i)];
    w.t(k)[static_cast<std::size_t>(c)] = 0.5f;
  }
}

}  // namespace

int build_orthorhombic(HM_Work& w) {
  w.num_ops = 4;
  // Three plane letters: the short symbol of a centrosymmetric group, built
  // from its three two-fold axes.
  const bool any_two_fold = w.starts(0, '2') || w.starts(1, '2') || w.starts(2, '2');
  const int s = any_two_fold ? 1 : -1;
  if (!any_two_fold) w.centre = w.slash = 0;
  bool d_glides = false;
  for (int d = 0; d < 3; ++d) {
    const int f = w.starts(d, '2') ? -s : s;
    w.rot(d + 1) = axis_diagonal(d, -f, f);
    apply_direction_translation(w, d, w.t(d + 1), true);
    d_glides |= w.holds(d, 'D');
  }
  if (d_glides) return 0;
  if (w.slash == 0) {
    place_centrosymmetric(w);
  } else {
    bool mm2 = false;
    for (int k = 1; k <= 3; ++k) mm2 |= is_reflection(w, k);
    if (mm2) {
      place_mm2(w);
    } else {
      place_222(w);
    }
  }
  return 0;
}

}  // namespace zorb_crystallographic_symmetry::hm_detail
