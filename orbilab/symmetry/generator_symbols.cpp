/*
 * Builds one line of text by using up the generators in stages. A leading lattice symbol is split
 * off and the other texts are read into rotations and translations. Without a given lattice
 * symbol, pure translations are then folded into a centring letter; the first inversion becomes
 * either the "-" before that letter or a centre text kept for the end. What is left is written
 * word by word in input order. The stages share the generators vector, where a zero rotation means
 * "already dealt with", so both must run before the final loop.
 */
#include "orbilab/symmetry/generator_symbols.hpp"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/symmetry_elements.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

using zorb_string_utilities::pack_string;
using zorb_string_utilities::trimmed;
using zorb_string_utilities::without_leading_blanks;

constexpr std::array<std::string_view, 16> lattice_symbols{"-I", "-A", "-B", "-C", "-R", "-F", "-Z", "-P",
                                                           "I",  "A",  "B",  "C",  "R",  "F",  "P",  "Z"};
// Both limits are compared with the sum of the three absolute components, not with each component.
constexpr float null_tolerance = 0.0002f;
constexpr float centring_tolerance = 0.0006f;

Mat3<int> unit_matrix(int diagonal) {
  Mat3<int> m{};
  for (int i = 0; i < 3; ++i) m(i, i) = diagonal;
  return m;
}

bool same_rotation(const Mat3<int>& a, const Mat3<int>& b) { return a.e == b.e; }

float absolute_sum(const Vec3<float>& v) { return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]); }

// A generator whose rotation was taken into the lattice or the centre is marked
// by the zero rotation.
bool used_up(const Sym_Oper_Type& g) { return same_rotation(g.Rotation, Mat3<int>{}); }

// The given lattice symbol ("C", "-I") when the first text is exactly one.
std::string_view lattice_symbol_of(std::span<const std::string> gen_list) {
  if (gen_list.empty()) return {};
  const std::string_view first = trimmed(without_leading_blanks(gen_list[0]));
  // The match is exact, and the view returned points into the constant table, so it does not
  // depend on the lifetime of gen_list.
  for (const std::string_view symbol : lattice_symbols)
    if (first == symbol) return symbol;
  return {};
}

// Pure translations become centring vectors; the identity itself names no centring.
char fold_translations_into_lattice(std::vector<Sym_Oper_Type>& generators) {
  const Mat3<int> identity = unit_matrix(1);
  std::vector<Vec3<float>> centring;
  for (Sym_Oper_Type& g : generators) {
    if (!same_rotation(g.Rotation, identity)) continue;
    // A null translation adds no centring vector, yet its generator is marked too, so x,y,z leaves
    // no word in the symbol.
    if (absolute_sum(g.Translation) >= centring_tolerance) centring.push_back(g.Translation);
    g.Rotation = Mat3<int>{};
  }
  if (centring.empty()) return 'P';
  int count = static_cast<int>(centring.size());
  const std::string letter = get_centring_vectors(count, centring);
  return letter.empty() ? 'P' : letter[0];
}

// The element word of one generator: its sense mark "+" dropped, the intrinsic
// translation kept ("2(0,0,1/2)", "3", "-4", "m", "3-").
std::string generator_token(const Sym_Oper_Type& g) {
  const std::string symbol = symmetry_symbol_str(g.Rotation, g.Translation);
  // A blank element symbol falls back on the rotation order: order -4 gives "-4[]".
  if (trimmed(symbol).empty()) return std::to_string(axes_rotation(g.Rotation)) + "[]";
  // Text behind the first closing parenthesis is cut: "2 (0,0,1/2) 0,0,z" keeps the translation
  // and loses the axis position.
  const auto closing = symbol.find(')');
  if (closing != std::string::npos) {
    std::string head = symbol.substr(0, closing + 1);
    const auto plus = head.find('+');
    if (plus != std::string::npos) head[plus] = ' ';
    return pack_string(head);
  }
  const std::string_view word = std::string_view(symbol).substr(0, symbol.find(' '));
  // Without a "+" find returns npos and the whole word stays: "3+" becomes "3", while "3-" is
  // unchanged.
  return std::string(word.substr(0, word.find('+')));
}

}  // namespace

std::string get_gensymb_from_gener(std::span<const std::string> gen_list) {
  const std::string_view given_lattice = lattice_symbol_of(gen_list);
  const std::span<const std::string> texts = gen_list.subspan(given_lattice.empty() ? 0 : 1);
  // The limit counts triplets only, so a lattice symbol followed by 24 generators still passes.
  if (texts.size() > static_cast<std::size_t>(max_symbol_generators)) {
    set_err_symm(" Too many generators for a generator symbol: at most 24 are accepted");
    return {};
  }
  std::string symbol(given_lattice);
  if (texts.empty()) return symbol.empty() ? "P" : symbol;

  std::vector<Sym_Oper_Type> generators(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i)
    read_xsym(texts[i], 0, generators[i].Rotation, &generators[i].Translation);
  // back() takes the letter behind a sign: 'I' from "-I".
  const char lattice_letter = given_lattice.empty() ? fold_translations_into_lattice(generators) : given_lattice.back();
  if (given_lattice.empty()) symbol = lattice_letter;

  std::string centre_text;
  const Mat3<int> inversion = unit_matrix(-1);
  for (Sym_Oper_Type& g : generators) {
    if (!same_rotation(g.Rotation, inversion)) continue;
    g.Rotation = Mat3<int>{};
    if (absolute_sum(g.Translation) < null_tolerance) {
      // The symbol holds only the lattice part here, so it is replaced rather than extended; a
      // given "-I" stays "-I".
      symbol = std::string("-") + lattice_letter;
    } else {
      // An inversion with translation t maps x to t - x and fixes x = t/2: a translation of
      // 1/2,1/2,1/2 puts the centre at 1/4,1/4,1/4.
      const Vec3<float> centre{g.Translation[0] / 2.f, g.Translation[1] / 2.f, g.Translation[2] / 2.f};
      centre_text = "-1" + zorb_string_utilities::frac_trans_2dig(centre);
    }
    break;
  }

  for (const Sym_Oper_Type& g : generators) {
    if (used_up(g)) continue;
    symbol += ' ';
    symbol += generator_token(g);
  }
  if (!centre_text.empty()) symbol += ' ' + centre_text;
  return symbol;
}

}  // namespace zorb_crystallographic_symmetry
