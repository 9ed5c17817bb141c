/*
 * Turns operators, translations and changes of setting into short report texts. The public writers
 * take the operator part from a fixed table or from a triplet writer, the translation from a
 * fraction writer, and join the pieces with concat. The two writers that take an operator number
 * choose their table by the module flag hexa, so hexa must already suit the current group when
 * they are called.
 */
#include "orbilab/symmetry/seitz_symbols.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>

#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/tables/symmetry_tables.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

namespace tables = zorb_symmetry_tables;
using zorb_string_utilities::get_fraction_2dig;
using zorb_string_utilities::pack_string;

struct Seitz_Fraction {
  float value;
  const char* text;
};
// Each text is exactly three characters, which keeps the columns of get_seitz aligned. Whole
// numbers end at 4, so a magnitude of 5 goes to the general fraction writer.
constexpr std::array<Seitz_Fraction, 16> seitz_fractions{{{0.f, " 0 "},
                                                          {1.f / 2.f, "1/2"},
                                                          {1.f / 3.f, "1/3"},
                                                          {2.f / 3.f, "2/3"},
                                                          {1.f / 4.f, "1/4"},
                                                          {3.f / 4.f, "3/4"},
                                                          {1.f / 6.f, "1/6"},
                                                          {5.f / 6.f, "5/6"},
                                                          {1.f / 8.f, "1/8"},
                                                          {3.f / 8.f, "3/8"},
                                                          {5.f / 8.f, "5/8"},
                                                          {7.f / 8.f, "7/8"},
                                                          {1.f, "1  "},
                                                          {2.f, "2  "},
                                                          {3.f, "3  "},
                                                          {4.f, "4  "}}};
// Wide enough for 0.3333 to count as 1/3, and far below 1/24, the smallest gap between two
// entries, so a value can match one entry at most.
constexpr float seitz_tolerance = 0.0002f;

// The magnitude of a translation component in three columns; a value off the
// fixed table is written as the general fraction writer gives it.
std::string seitz_magnitude(float t) {
  // The sign is dropped because get_seitz writes it in a column of its own: -0.25 gives "1/4" here
  // and "-1/4" there.
  const float magnitude = std::fabs(t);
  for (const Seitz_Fraction& f : seitz_fractions)
    if (std::fabs(f.value - magnitude) < seitz_tolerance) return f.text;
  std::string text = get_fraction_2dig(magnitude);
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  // Only short texts are adjusted; one longer than three characters is kept whole and widens its
  // column.
  if (text.size() < 3) text.resize(3, ' ');
  return text;
}

// The components written by the fraction writer, separated by commas.
std::string signed_fractions(const Vec3<float>& tr) {
  std::string text;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) text += ',';
    text += get_fraction_2dig(tr[i]);
  }
  return text;
}

// Puts a blank in place of each plus, which get_transl_symbol keeps; callers that want no blanks
// pass the result on to pack_string.
std::string without_plus_signs(std::string text) {
  std::replace(text.begin(), text.end(), '+', ' ');
  return text;
}

// Moves only x, y and z, by their distance from 'x', so signs, digits and commas stay: "-x,-y,z"
// becomes "-a,-b,c".
void xyz_to_abc(std::string& text) {
  for (char& c : text)
    if (c >= 'x' && c <= 'z') c = static_cast<char>('a' + (c - 'x'));
}

template <class... Parts>
std::string concat(const Parts&... parts) {
  std::string text;
  (text.append(std::string_view(parts)), ...);
  return text;
}

using Text_Table = std::span<const std::string_view>;

// Row number (1-based) of the table of the current axes; empty outside it.
std::string_view row_of(Text_Table cubic, Text_Table hexagonal, int number) {
  const Text_Table table = hexa ? hexagonal : cubic;
  if (number < 1 || number > static_cast<int>(table.size())) return {};
  return table[static_cast<std::size_t>(number - 1)];
}

}  // namespace

std::string get_seitz(int op_number, const Vec3<float>& tr) {
  const std::string_view triplet = row_of(tables::x_oh, tables::x_d6h, op_number);
  // Keeps size() - 2 below from wrapping round. The first and last characters of the table's
  // triplet are cut off, since the braces and the bar are written here.
  if (triplet.size() < 2) return {};
  std::string text = concat("{", triplet.substr(1, triplet.size() - 2), "|");
  for (const float t : tr) text += concat(t < 0.f ? "-" : " ", seitz_magnitude(t));
  return text + '}';
}

std::string get_seitz_symbol(int op_number, int time_sign, const Vec3<float>& tr) {
  const std::string_view label = row_of(tables::litvin_point_op_label, tables::litvin_point_op_hex_label, op_number);
  if (label.empty()) return {};
  // Packing comes last so that it removes both the blanks around the bar and those left by plus
  // signs.
  std::string text = pack_string(concat("(", label, " | ", without_plus_signs(signed_fractions(tr)), ")"));
  if (time_sign == -1) text += '\'';
  return text;
}

std::string get_trasfm_symbol(const Mat3<int>& trans_matrix, const Vec3<float>& origin, bool opposite) {
  // A null translation leaves only the axes in the triplet; the origin is written as a separate
  // part.
  std::string axes = get_symsymbi(trans_matrix, Vec3<float>{});
  xyz_to_abc(axes);
  const std::string shift = pack_string(without_plus_signs(signed_fractions(origin)));
  if (opposite) return concat("(", axes, "; ", shift, ")");
  return concat("(", shift, "; ", axes, ")");
}

std::string get_transl_symbol(const Vec3<float>& tr) {
  return concat("(", without_plus_signs(signed_fractions(tr)), ")");
}

std::string get_setting_info(const Mat3<float>& trans_matrix, const Vec3<float>& origin, std::string_view matrix_kind) {
  Mat3<float> s = trans_matrix;
  if (matrix_kind == "it" || matrix_kind == "IT")
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) s(i, j) = trans_matrix(j, i);
  std::string text = get_symsymbr(s, Vec3<float>{});
  const auto first_comma = text.find(',');
  const auto last_comma = text.rfind(',');
  if (first_comma != last_comma) {
    // The later comma is served first, so that first_comma is still a valid position for the
    // second insert. For "x-y,x+y,z" the commas are at 3 and 7, and the inserts at 8 and then 4
    // give "x-y, b'=x+y, c'=z".
    text.insert(last_comma + 1, " c'=");
    text.insert(first_comma + 1, " b'=");
  }
  xyz_to_abc(text);
  return concat("a'=", text, "  -> Origin: ", zorb_string_utilities::frac_trans_2dig(origin));
}

}  // namespace zorb_crystallographic_symmetry
