#include "orbilab/symmetry/wyckoff_orbits.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/operator_text.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

// A point of an orbit: the free coordinates (x, y, z) -> w (x, y, z) + c,
// w by rows as in Mat3. Equal matrices w have equal keys, so the key tells
// most points apart. No member initialisers: a list of 48 points is only
// filled as far as it is used.
struct Orbit_Point {
  std::array<float, 9> w;
  Vec3<float> c;
  std::uint64_t w_key;
};

std::uint64_t key_of(const std::array<float, 9>& w) {
  std::uint64_t key = 0;
  // Adding zero turns -0 into +0, the one pair of equal values with other bits.
  for (const float e : w) key = (key << 7 | key >> 57) ^ std::bit_cast<std::uint32_t>(e + 0.0f);
  return key;
}

// The same point once lattice translations, centring included, are allowed
// (constants within epss).
bool same_point(const Orbit_Point& a, const Orbit_Point& b, std::span<const Vec3<float>> centring) {
  if (a.w_key != b.w_key || a.w != b.w) return false;
  int which = -1;
  return is_lattice_vec({a.c[0] - b.c[0], a.c[1] - b.c[1], a.c[2] - b.c[2]}, centring,
                        static_cast<int>(centring.size()), which);
}

Orbit_Point image_of(const Sym_Oper_Type& op, const Orbit_Point& p) {
  Orbit_Point image{{}, op.Translation, 0};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t k = 0; k < 3; ++k) {
      const auto rik = static_cast<float>(op.Rotation(static_cast<int>(i), static_cast<int>(k)));
      image.c[i] += rik * p.c[k];
      for (std::size_t l = 0; l < 3; ++l) image.w[3 * i + l] += rik * p.w[3 * k + l];
    }
  image.c = reduced_to_cell(image.c);
  image.w_key = key_of(image.w);
  return image;
}

}  // namespace

std::vector<std::string> wyckoff_orbit(const Space_Group_Type& group, std::string_view position) {
  init_err_symm();
  std::vector<std::string> orbit;
  std::string_view text = zorb_string_utilities::trimmed(zorb_string_utilities::without_leading_blanks(position));
  if (text.empty()) return orbit;

  Mat3<int> w_int{};
  Orbit_Point first{};
  read_xsym(text, 0, w_int, &first.c, false);
  init_err_symm();
  for (std::size_t i = 0; i < 9; ++i) first.w[i] = static_cast<float>(w_int.e[i]);
  first.w_key = key_of(first.w);
  // The orbit never holds more than max_orbit_points points.
  std::array<Orbit_Point, max_orbit_points> points;
  points[0] = first;
  std::size_t held = 1;

  int centrings = std::max(group.Num_Centring, 1);
  auto ops = static_cast<std::size_t>(std::clamp(group.Multiplicity / centrings, 0, static_cast<int>(group.Operators.size())));
  auto vectors = std::min(static_cast<std::size_t>(centrings), group.Centring_Vectors.size());
  std::span<const Vec3<float>> centring(group.Centring_Vectors.data(), vectors);
  for (std::size_t j = 1; j < ops && held < points.size(); ++j) {
    const Orbit_Point image = image_of(group.Operators[j], first);
    if (std::none_of(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(held),
                     [&](const Orbit_Point& p) { return same_point(p, image, centring); }))
      points[held++] = image;
  }
  orbit.reserve(held);
  orbit.emplace_back(text);
  for (std::size_t k = 1; k < held; ++k) orbit.push_back(get_symsymbr(Mat3<float>{points[k].w}, points[k].c));
  return orbit;
}

}  // namespace zorb_crystallographic_symmetry
