// Tetragonal, trigonal, hexagonal and cubic operators from a Hermann-Mauguin
// symbol: the operators of the main axis (and for cubic the three two-fold
// axes and the three-fold axis), then the secondary generator that doubles them.

#include <array>

#include "orbilab/symmetry/hm_builders.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"

namespace zorb_crystallographic_symmetry::hm_detail {

namespace {

// Each row gives one new coordinate, so four_fold turns x,y,z into -y,x,z. The six-fold and the
// hexagonal three-fold are written on hexagonal axes, where six_fold applied twice gives
// three_fold_hexagonal.
constexpr Mat3<int> four_fold = rows({0, -1, 0}, {1, 0, 0}, {0, 0, 1});
constexpr Mat3<int> six_fold = rows({1, -1, 0}, {1, 0, 0}, {0, 0, 1});
constexpr Mat3<int> three_fold_hexagonal = rows({0, -1, 0}, {1, -1, 0}, {0, 0, 1});
constexpr Mat3<int> three_fold_cubic = rows({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
constexpr Mat3<int> three_fold_cubic_inverse = rows({0, 0, 1}, {1, 0, 0}, {0, 1, 0});

// The screw digit at position 2 of direction 1, 0 when there is none.
int screw_digit(const HM_Work& w, int order) {
  const char c = w.at(0, 1);
  // A digit not below the order counts as no screw. In "-3" and "-6" this place holds the order
  // itself, which a call with order 3 turns into 0.
  return c >= '1' && c < static_cast<char>('0' + order) ? c - '0' : 0;
}

// The mirror normal to a that a letter of direction 2 names, and its translation.
struct Glide_Translation {
  char letter;
  Vec3<float> te;
};
constexpr std::array<Glide_Translation, 3> tetragonal_glides{
    {{'B', {0.5f, 0.5f, 0.0f}}, {'C', {0.0f, 0.0f, 0.5f}}, {'N', {0.5f, 0.5f, 0.5f}}}};

void set_tetragonal_mirror(HM_Work& w) {
  w.e = axis_diagonal(0, -1, 1);
  // A letter that is not listed, such as M, matches nothing and leaves te at zero: a plain mirror.
  for (const auto& glide : tetragonal_glides)
    if (w.starts(1, glide.letter)) w.te = glide.te;
}

// The z component comes from the screw digit alone, 42 giving 0.25 * 2 = 0.5. The tests on x and y
// are ordered: a later one overwrites what an earlier one has set.
void place_four_fold_translation(HM_Work& w) {
  Vec3<float>& t = w.t(1);
  const char c1 = w.at(0, 1), c2 = w.at(0, 2), c3 = w.at(0, 3);
  const bool lattice_i = w.lattice_index == lat_I;
  t[2] = 0.25f * static_cast<float>(screw_digit(w, 4));
  if (c2 == 'N' || (c3 == 'N' && w.num_dirs == 3)) t[0] = 0.5f;
  if ((c3 == 'N' && w.num_dirs == 1) || (c1 == '1' && w.slash == 1 && lattice_i)) t[1] = 0.5f;
  // "I 41/A" gets (3/4, 1/4, 1/4) and "I 41/A M D" gets (1/4, 3/4, 1/4).
  if (c1 == '1' && w.slash == 0 && lattice_i) {
    t[0] = w.num_dirs == 1 ? 0.75f : 0.25f;
    t[1] = w.num_dirs == 1 ? 0.25f : 0.75f;
  } else if (w.at(1, 1) == '1' || (c3 != 'N' && w.starts(1, 'N') && w.starts(2, 'M'))) {
    // Reached by a 21 in the second direction, as in "P 4 21 2", and by "P 42 N M".
    t[0] = t[1] = 0.5f;
  }
}

void choose_tetragonal_generator(HM_Work& w) {
  if (w.slash == 0) {
    set_tetragonal_mirror(w);
    // The N stands at position 3 in "4/N" and at position 4 in "42/N". Its half is added to the
    // glide of the mirror, so "P 4/N B M" has 0.5 + 0.5 = 1 along a.
    if (w.at(0, 2) == 'N' || w.at(0, 3) == 'N') w.te[0] += 0.5f;
  } else if (w.starts(1, '2') && w.starts(2, '2')) {
    w.e = rows({0, 1, 0}, {1, 0, 0}, {0, 0, -1});
    const int screw = screw_digit(w, 4);
    if (w.at(1, 1) == ' ' && screw > 0 && w.lattice_index != lat_I)
      w.te[2] = 0.25f * static_cast<float>(4 - screw);
  } else if (w.starts(1, '2')) {
    w.e = axis_diagonal(0, 1, -1);
    if (w.starts(2, 'C')) w.te[2] = 0.5f;
    if (w.starts(2, 'D')) {
      w.te[1] = 0.5f;
      w.te[2] = 0.25f;
    }
    if (w.at(1, 1) == '1') w.te[0] = w.te[1] = 0.5f;
  } else {
    set_tetragonal_mirror(w);
  }
}

void choose_hexagonal_generator(HM_Work& w) {
  // Needs the screw of the main axis already in place: 61 holds 1/6 and gives 1/3, 31 holds 1/3
  // and gives 2/3.
  const float twice_screw = 2.0f * w.t(1)[2];
  if (w.starts(1, '1') && w.starts(2, '2')) {
    w.e = rows({0, -1, 0}, {-1, 0, 0}, {0, 0, -1});
    w.te[2] = twice_screw;
  } else if (w.starts(1, '1')) {
    w.e = rows({0, 1, 0}, {1, 0, 0}, {0, 0, 1});
    if (w.starts(2, 'C')) w.te[2] = 0.5f;
  } else if (w.starts(1, '2')) {
    w.e = rows({0, 1, 0}, {1, 0, 0}, {0, 0, -1});
    const bool three_screw = w.starts(0, '3') && (w.at(0, 1) == '1' || w.at(0, 1) == '2');
    w.te[2] = three_screw ? 0.0f : twice_screw;
  } else {
    w.e = rows({0, -1, 0}, {-1, 0, 0}, {0, 0, 1});
    if (w.starts(1, 'C')) w.te[2] = 0.5f;
  }
}

void choose_cubic_generator(HM_Work& w) {
  w.e = rows({0, 1, 0}, {1, 0, 0}, {0, 0, w.starts(2, '2') ? -1 : 1});
  if (w.starts(2, 'C')) w.te[2] = 0.5f;
  const char c = w.at(0, 1), d = w.at(2, 0);
  const bool quarter = d == 'D' || c == '1' || c == '3';
  if (c == '2' || d == 'N') {
    w.te.fill(quarter ? 0.25f : 0.5f);
  } else if (quarter) {
    w.te.fill(0.25f);
  }
  // "P 41 3 2" ends with (3/4, 1/4, 1/4), "P 43 3 2" and "I 41 3 2" with (1/4, 3/4, 3/4). In an F
  // lattice the quarters filled above stand.
  if (c == '1' && w.lattice_index == lat_P) w.te[0] = 0.75f;
  if ((c == '1' && w.lattice_index == lat_I) || (c == '3' && w.lattice_index == lat_P)) w.te[1] = w.te[2] = 0.75f;
}

}  // namespace

int build_tetragonal(HM_Work& w) {
  w.num_ops = w.num_dirs == 3 ? 8 : 4;
  if (w.starts(0, '-')) {
    w.rot(1) = negated(four_fold);
  } else {
    w.rot(1) = four_fold;
    place_four_fold_translation(w);
  }
  w.set_op(2, product_symop(w.op(1), w.op(1)));
  if (w.lattice_index == lat_I && near(w.t(2)[0], 0.5f) && near(w.t(2)[1], 0.5f) && near(w.t(2)[2], 0.5f))
    w.t(2) = {};
  w.set_op(3, product_symop(w.op(1), w.op(2)));
  if (w.num_dirs == 1) return 0;
  // With two directions the doubled operators are written but not counted.
  choose_tetragonal_generator(w);
  return 4;
}

int build_trigonal_hexagonal(HM_Work& w) {
  const bool minus_three = w.starts(0, '-') && w.at(0, 1) == '3';
  const bool minus_six = w.starts(0, '-') && w.at(0, 1) == '6';
  const bool six = w.starts(0, '6');
  // The inversion of "-3" is carried by centre alone, so the list starts with the three proper
  // rotations, as for "3".
  if (minus_three) w.centre = 0;
  const int doubled = minus_three || w.starts(0, '3') ? 3 : 6;
  if (six) {
    w.num_ops = 6;
    w.rot(1) = six_fold;
    w.t(1)[2] = static_cast<float>(screw_digit(w, 6)) / 6.0f;
    for (int k = 2; k < 6; ++k) w.set_op(k, sym_prod(w.op(1), w.op(k - 1)));
    if (w.num_dirs == 1) return 0;
  } else {
    w.num_ops = 3;
    w.rot(1) = three_fold_hexagonal;
    w.t(1)[2] = static_cast<float>(screw_digit(w, 3)) / 3.0f;
    w.set_op(2, sym_prod(w.op(1), w.op(1)));
    if (w.num_dirs == 1 && !minus_six) return 0;
    if (minus_six) {
      w.num_ops = 6;
      // The three rotations again, each combined with the mirror normal to c that turns z into -z.
      for (int k = 3; k < 6; ++k) {
        w.rot(k) = w.rot(k - 3);
        w.rot(k)(2, 2) = -1;
        w.t(k) = {};
      }
      if (w.num_dirs == 1) return 0;
    }
    // For "-6" the C lifts the mirrored operators by half of c. For the three-fold groups these
    // entries are overwritten when the list is doubled.
    if (w.starts(1, 'C') || w.starts(2, 'C'))
      for (int k = 3; k < 6; ++k) w.t(k)[2] = 0.5f;
  }
  w.num_ops = 2 * (six || minus_six ? 6 : 3);
  choose_hexagonal_generator(w);
  return doubled;
}

int build_cubic(HM_Work& w) {
  w.num_ops = w.num_dirs == 3 ? 24 : 12;
  const char first = w.at(0, 0);
  // "M -3", "N -3", "D -3" and "A -3" are centrosymmetric without a slash to say so; "2/M" has had
  // centre cleared by its slash.
  if (first != '-' && first != '2' && first != '4') w.centre = 0;
  const float glide = first == 'N' ? 0.5f : first == 'D' ? 0.25f : 0.0f;
  // Gives the two-folds about a, b and c the translations (1/2, 1/2, 0), (0, 1/2, 1/2) and (1/2,
  // 0, 1/2). An F lattice is left out, as these are its own centring translations.
  const bool screw_arrangement =
      (w.starts(2, 'D') || first == 'A' || w.at(0, 1) == '1' || w.at(0, 1) == '3') && w.lattice_index != lat_F;
  for (int a = 0; a < 3; ++a) {
    w.rot(a + 1) = axis_diagonal(a, 1, -1);
    Vec3<float>& t = w.t(a + 1);
    t[static_cast<std::size_t>((a + 1) % 3)] = t[static_cast<std::size_t>((a + 2) % 3)] = glide;
    // The arrangement of the screw axes of P 21 3.
    if (screw_arrangement) t[static_cast<std::size_t>(a)] = t[static_cast<std::size_t>((a + 1) % 3)] = 0.5f;
  }
  const Sym_Oper_Type cycle{three_fold_cubic, {}};
  const Sym_Oper_Type cycle_back{three_fold_cubic_inverse, {}};
  // The identity and the three two-folds must be complete here: multiplying them by the three-fold
  // and its inverse gives operators 5 to 12.
  for (int k = 0; k < 4; ++k) {
    w.set_op(4 + k, product_symop(cycle, w.op(k)));
    w.set_op(8 + k, product_symop(cycle_back, w.op(k)));
  }
  if (w.num_dirs != 3) return 0;
  choose_cubic_generator(w);
  return 12;
}

}  // namespace zorb_crystallographic_symmetry::hm_detail
