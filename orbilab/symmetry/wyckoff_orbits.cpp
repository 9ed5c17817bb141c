#include "orbilab/symmetry/wyckoff_orbits.hpp"

#include <algorithm>
#include <cstddef>

#include "orbilab/mathematics/integer_arithmetic.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/operator_text.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

using zorb_math_general::modulo_lat;

bool held(const std::vector<std::string>& orbit, const std::string& text) {
  return std::find(orbit.begin(), orbit.end(), text) != orbit.end();
}

// The image text equals a point held, also after adding a centring vector.
bool already_in_orbit(const std::vector<std::string>& orbit, const std::string& image, const Mat3<float>& w,
                      const Vec3<float>& c, std::span<const Vec3<float>> centring) {
  if (held(orbit, image)) return true;
  for (std::size_t v = 1; v < centring.size(); ++v) {
    Vec3<float> shifted = modulo_lat(Vec3<float>{c[0] + centring[v][0], c[1] + centring[v][1], c[2] + centring[v][2]});
    if (held(orbit, get_symsymbr(w, shifted))) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> wyckoff_orbit(const Space_Group_Type& group, std::string_view position) {
  init_err_symm();
  std::vector<std::string> orbit;
  std::string_view text = zorb_string_utilities::trimmed(zorb_string_utilities::without_leading_blanks(position));
  if (text.empty()) return orbit;
  orbit.emplace_back(text);

  Mat3<int> w_int{};
  Vec3<float> c{};
  read_xsym(text, 0, w_int, &c, false);
  init_err_symm();
  Mat3<float> w{};
  for (std::size_t i = 0; i < 9; ++i) w.e[i] = static_cast<float>(w_int.e[i]);

  int centrings = std::max(group.Num_Centring, 1);
  auto ops = static_cast<std::size_t>(std::clamp(group.Multiplicity / centrings, 0, static_cast<int>(group.Operators.size())));
  auto vectors = std::min(static_cast<std::size_t>(centrings), group.Centring_Vectors.size());
  std::span<const Vec3<float>> centring(group.Centring_Vectors.data(), vectors);
  for (std::size_t j = 1; j < ops && orbit.size() < static_cast<std::size_t>(max_orbit_points); ++j) {
    const Sym_Oper_Type& op = group.Operators[j];
    Mat3<float> w_image{};
    Vec3<float> c_image{};
    for (int i = 0; i < 3; ++i) {
      c_image[static_cast<std::size_t>(i)] = op.Translation[static_cast<std::size_t>(i)];
      for (int k = 0; k < 3; ++k) {
        auto rik = static_cast<float>(op.Rotation(i, k));
        c_image[static_cast<std::size_t>(i)] += rik * c[static_cast<std::size_t>(k)];
        for (int l = 0; l < 3; ++l) w_image(i, l) += rik * w(k, l);
      }
    }
    c_image = modulo_lat(c_image);
    std::string image = get_symsymbr(w_image, c_image);
    if (!already_in_orbit(orbit, image, w_image, c_image, centring)) orbit.push_back(std::move(image));
  }
  return orbit;
}

}  // namespace zorb_crystallographic_symmetry
