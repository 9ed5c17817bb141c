#include "orbilab/symmetry/wyckoff_orbits.hpp"

#include <algorithm>
#include <cstddef>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/operator_text.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

// A point of an orbit: the free coordinates (x, y, z) -> w (x, y, z) + c.
struct Orbit_Point {
  Mat3<float> w;
  Vec3<float> c;
};

// The same point once lattice translations, centring included, are allowed
// (constants within epss).
bool same_point(const Orbit_Point& a, const Orbit_Point& b, std::span<const Vec3<float>> centring) {
  if (a.w.e != b.w.e) return false;
  int which = -1;
  return is_lattice_vec({a.c[0] - b.c[0], a.c[1] - b.c[1], a.c[2] - b.c[2]}, centring,
                        static_cast<int>(centring.size()), which);
}

Orbit_Point image_of(const Sym_Oper_Type& op, const Orbit_Point& p) {
  Orbit_Point image{{}, op.Translation};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t k = 0; k < 3; ++k) {
      const auto rik = static_cast<float>(op.Rotation(i, k));
      image.c[i] += rik * p.c[k];
      for (std::size_t l = 0; l < 3; ++l) image.w(i, l) += rik * p.w(k, l);
    }
  image.c = reduced_to_cell(image.c);
  return image;
}

}  // namespace

std::vector<std::string> wyckoff_orbit(const Space_Group_Type& group, std::string_view position) {
  init_err_symm();
  std::vector<std::string> orbit;
  std::string_view text = zorb_string_utilities::trimmed(zorb_string_utilities::without_leading_blanks(position));
  if (text.empty()) return orbit;
  orbit.emplace_back(text);

  Mat3<int> w_int{};
  Orbit_Point first{};
  read_xsym(text, 0, w_int, &first.c, false);
  init_err_symm();
  for (std::size_t i = 0; i < 9; ++i) first.w.e[i] = static_cast<float>(w_int.e[i]);
  std::vector<Orbit_Point> points{first};

  int centrings = std::max(group.Num_Centring, 1);
  auto ops = static_cast<std::size_t>(std::clamp(group.Multiplicity / centrings, 0, static_cast<int>(group.Operators.size())));
  auto vectors = std::min(static_cast<std::size_t>(centrings), group.Centring_Vectors.size());
  std::span<const Vec3<float>> centring(group.Centring_Vectors.data(), vectors);
  for (std::size_t j = 1; j < ops && orbit.size() < static_cast<std::size_t>(max_orbit_points); ++j) {
    const Orbit_Point image = image_of(group.Operators[j], first);
    if (std::any_of(points.begin(), points.end(), [&](const Orbit_Point& p) { return same_point(p, image, centring); }))
      continue;
    points.push_back(image);
    orbit.push_back(get_symsymbr(image.w, image.c));
  }
  return orbit;
}

}  // namespace zorb_crystallographic_symmetry
