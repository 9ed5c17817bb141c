#include "orbilab/symmetry/operator_listings.hpp"

#include <span>
#include <string>
#include <string_view>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/symmetry/operator_labels.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/seitz_symbols.hpp"
#include "orbilab/tables/symmetry_tables.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

namespace tables = zorb_symmetry_tables;
using zorb_string_utilities::fixed_field;
using zorb_string_utilities::integer_field;

// The labels of one point group's operations, numbered as operation_number.
struct Operation_Tables {
  std::span<const std::string_view> symbols;
  std::span<const std::string_view> kovalev;
  int first_moment_row;  // magmat index of operation 1
  int moment_width;
};

const Operation_Tables cubic_tables{tables::intsymoh, tables::kov_oh, 0, 13};
const Operation_Tables hexagonal_tables{tables::intsymd6h, tables::kov_d6h, 48, 19};

std::string trimmed(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

// A text in a field of the given width: cut on the right, or padded with blanks.
std::string in_field(std::string_view text, int width) {
  std::string field(text.substr(0, static_cast<std::size_t>(width)));
  field.resize(static_cast<std::size_t>(width), ' ');
  return field;
}

// A moment is an axial vector: it turns with det(R) R, the proper operation
// (numbers after the first half of a table are the proper ones times -1).
std::string moment_action(const Operation_Tables& t, int number) {
  if (number == 0) return in_field({}, t.moment_width);
  const int proper_count = static_cast<int>(t.symbols.size()) / 2;
  const int proper = number > proper_count ? number - proper_count : number;
  return in_field(tables::magmat[static_cast<std::size_t>(t.first_moment_row + proper - 1)], t.moment_width);
}

}  // namespace

void write_sym(std::ostream& out, int index, const Mat3<int>& rot, const Vec3<float>& tr, float phase,
               bool magnetic) {
  const Operation_Tables& t = hexa ? hexagonal_tables : cubic_tables;
  const int number = operation_number(rot);
  std::string line = integer_field(index, 4);
  const std::size_t row = static_cast<std::size_t>(number - 1);
  if (number != 0) line += " :: " + trimmed(t.symbols[row]) + " :: " + trimmed(t.kovalev[row]);
  line += " :: " + trimmed(get_symsymbi(rot, tr));
  if (number != 0) line += " :: " + trimmed(get_seitz(number, tr));
  out << line << '\n';
  if (!magnetic) return;
  out << "      (" << integer_field(index, 2) << "): " << moment_action(t, number) << " MPhas: "
      << fixed_field(phase, 12, 4) << '\n';
}

}  // namespace zorb_crystallographic_symmetry
