/*
 * Prints a space group as a readable listing. write_spacegroup writes the header and the
 * asymmetric unit first, then branches on full: the short form lists the reduced operators, the
 * full form lists the centring vectors, the operators with their symmetry symbols, and the Wyckoff
 * positions. The functions work from the stored texts and counts of the group and change nothing
 * in it. Layout in two columns is shared through the report_columns helpers.
 */
#include "orbilab/symmetry/space_group_report.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/report_columns.hpp"
#include "orbilab/symmetry/symmetry_elements.hpp"
#include "orbilab/symmetry/wyckoff_report.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

using report_columns::held;
using report_columns::put_field;
using report_columns::two_column_lines;
using zorb_string_utilities::fixed_field;
using zorb_string_utilities::frac_trans_1dig;
using zorb_string_utilities::len_trim;
using zorb_string_utilities::trimmed;

// The short listing holds this many lines, the last one kept for the notice.
constexpr std::size_t max_listing_lines = 192;
// A longer symmetry symbol is cut to this many characters before it joins the operator line.
constexpr std::size_t symbol_width = 100;

// " => SYMM(  3): x,y,z", the number right-justified in three columns (more
// when it needs them); written directly, as it is made for every operator.
std::string symm_entry(std::size_t i, std::string_view text) {
  // The index counts from 0 and the printed number from 1, so i = 2 gives "  3" after padding to
  // three columns.
  const std::string number = std::to_string(i + 1);
  std::string entry = " => SYMM(";
  if (number.size() < 3) entry.append(3 - number.size(), ' ');
  entry += number;
  entry += "): ";
  entry += trimmed(text);
  return entry;
}

void write_header(const Space_Group_Type& g, std::ostream& out) {
  out << "\n\n        Information on Space Group: \n"
      << "        --------------------------- \n\n"
      << fmt::format(" =>   Number of Space group: {:3d}\n", g.Number)
      << " =>  Hermann-Mauguin Symbol: " << trimmed(g.HM_Symbol) << '\n'
      << " =>             Hall Symbol: " << trimmed(g.Hall_Symbol) << '\n';
  // This line and the table setting appear only when their text has at least 2 characters, so an
  // empty or one-character value prints no line.
  if (len_trim(g.Gen_Hall_Symbol) >= 2) out << " => Generalized Hall Symbol: " << trimmed(g.Gen_Hall_Symbol) << '\n';
  if (len_trim(g.Table_Setting) >= 2) out << " =>    Table Setting Choice: " << trimmed(g.Table_Setting) << '\n';
  out << " =>            Setting Type: " << trimmed(g.Setting_Type) << '\n'
      << " =>          Crystal System: " << trimmed(g.Crystal_System) << '\n'
      << " =>              Laue Class: " << trimmed(g.Laue_Class) << '\n'
      << " =>             Point Group: " << trimmed(g.Point_Group) << '\n'
      << " =>         Bravais Lattice: " << g.Lattice_Letter << '\n'
      << " =>          Lattice Symbol: " << trimmed(g.Lattice_Symbol) << '\n'
      << fmt::format(" =>  Reduced Number of S.O.: {:3d}\n", g.Reduced_Ops)
      << fmt::format(" =>    General multiplicity: {:3d}\n", g.Multiplicity)
      << " =>          Centrosymmetry: " << trimmed(g.Centrosymmetry) << '\n'
      << fmt::format(" =>  Generators (exc. -1&L): {:3d}\n", g.Num_Generators);
}

void write_asymmetric_unit(const Space_Group_Type& g, std::ostream& out) {
  constexpr std::string_view labels[] = {" =>         Asymmetric unit: ", "                             ",
                                         "                             "};
  constexpr char axes[] = {'x', 'y', 'z'};
  for (int i = 0; i < 3; ++i)
    out << labels[i] << fixed_field(g.Asym_Unit(i, 0), 6, 3) << " <= " << axes[i]
        << " <= " << fixed_field(g.Asym_Unit(i, 1), 6, 3) << '\n';
  // The centre is of interest only when it lies away from the origin. Code 0 is also the default
  // of a reset record, so such a record gets this line too.
  if (g.Centric_Code == centre_off_origin)
    out << " =>               Centre at: " << trimmed(frac_trans_1dig(g.Centre_At)) << '\n';
}

// The centring vectors after the null vector, two to a line at full width.
void write_centring(const Space_Group_Type& g, std::ostream& out) {
  // Outside the Z case the printed number leaves out the null vector: an F lattice with 4 stored
  // vectors prints 3.
  if (g.Lattice_Letter == "Z")
    out << fmt::format(" => Non-conventional Centring vectors:{:3d}\n", g.Num_Centring);
  else
    out << fmt::format(" => Centring vectors:{:3d}\n", g.Num_Centring - 1);
  std::span<const Vec3<float>> vectors = report_columns::leading(g.Centring_Vectors, g.Num_Centring);
  // The null vector comes first and is dropped from the list. The test is needed because
  // subspan(1) is not defined on an empty span, as for a reset group.
  if (!vectors.empty()) vectors = vectors.subspan(1);
  for (const std::string& line : two_column_lines(report_columns::vector_entries(" => Latt(", vectors)))
    out << line << '\n';
}

void write_all_operators(const Space_Group_Type& g, std::ostream& out) {
  out << "\n => List of all Symmetry Operators and Symmetry Symbols\n\n";
  // Both the multiplicity and the number of stored texts go into the bound, since a record may
  // hold fewer texts than its count says.
  for (std::size_t i = 0; i < held(g.Multiplicity, g.Operator_Texts.size()); ++i) {
    Mat3<int> rot{};
    Vec3<float> tr{};
    // Rotation and translation are parsed back from the text, so the symbol belongs to the
    // operator as printed; the Operators list is not consulted.
    read_xsym(g.Operator_Texts[i], 0, rot, &tr);
    // Kept in a named string because the view taken from it below must not outlive its characters.
    const std::string symbol = symmetry_symbol_str(rot, tr);
    std::string line = symm_entry(i, g.Operator_Texts[i]);
    put_field(line, 49, "Symbol: ");
    line += trimmed(std::string_view(symbol).substr(0, symbol_width));
    line += '\n';
    out << line;
  }
}

// The reduced operators two to a line, trailing blanks removed.
void write_reduced_operators(const Space_Group_Type& g, std::ostream& out) {
  out << "\n => List of S.O. without inversion and lattice centring translations\n";
  std::size_t count = held(g.Reduced_Ops, g.Operator_Texts.size());
  // The cap is 2 * (192 - 1) = 382 entries at two to a line. A group with 381 reduced operators is
  // listed without the notice; from 382 on the count is held at 382 and the notice is set.
  bool exhausted = count >= 2 * (max_listing_lines - 1);
  if (exhausted) count = 2 * (max_listing_lines - 1);
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < count; ++i) entries.push_back(symm_entry(i, g.Operator_Texts[i]));
  std::vector<std::string> lines = two_column_lines(entries);
  if (exhausted) lines.back() = "   <= Maximum number of lines exhausted!";
  for (const std::string& line : lines) out << trimmed(line) << '\n';
}

}  // namespace

void write_spacegroup(const Space_Group_Type& group, std::ostream& out, bool full) {
  write_header(group, out);
  write_asymmetric_unit(group, out);
  // Unconventional centring cannot be told from the lattice letter Z alone, so its vectors are
  // printed even in the short form.
  if (group.Lattice_Letter == "Z" || full) write_centring(group, out);
  if (!full) {
    write_reduced_operators(group, out);
    return;
  }
  write_all_operators(group, out);
  write_wyckoff(group.Wyckoff, group.HM_Symbol, out);
}

}  // namespace zorb_crystallographic_symmetry
