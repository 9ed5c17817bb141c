/*
 * Prints a magnetic group record as a labelled text report, reading the record without changing
 * it. The public function writes the sections in a fixed order: symbols, lattice data,
 * translations, operators. Counts come from the number fields of the record while vectors and
 * operators come from its lists, so the loops are bounded by what the lists really hold. Each
 * operator line joins two sources: the coordinate text gives the symmetry element, the matrices
 * give the Shubnikov symbol.
 */
#include "orbilab/symmetry/magnetic_report.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/report_columns.hpp"
#include "orbilab/symmetry/symmetry_elements.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

using report_columns::held;
using report_columns::leading;
using report_columns::padded;
using report_columns::put_field;
using report_columns::two_column_lines;
using zorb_string_utilities::frac_trans_1dig;
using zorb_string_utilities::trimmed;

// The limit on an element symbol is applied before its leading blanks are removed, so those blanks
// count towards it.
constexpr std::size_t symbol_width = 100;

// The widths in the number formats are minimums: a larger number prints in full and only moves the
// end of its line.
void write_symbols(const Magnetic_Space_Group_Type& g, std::ostream& out) {
  out << "\n\n        Information on Magnetic Space Group: \n"
      << "        ------------------------------------ \n\n"
      << fmt::format(" =>              Shubnikov Number: {:4d}\n", g.Shubnikov_Number)
      << " =>                    BNS Number: " << trimmed(g.BNS_Number) << '\n'
      << " =>                     OG Number: " << trimmed(g.OG_Number) << '\n'
      << " =>                    BNS Symbol: " << trimmed(g.BNS_Symbol) << '\n'
      << " =>                     OG Symbol: " << trimmed(g.OG_Symbol) << '\n'
      << " =>                UNIFIED Symbol: " << trimmed(g.Unified_Symbol) << '\n'
      << fmt::format(" =>        Type of Magnetic group: {:3d}\n", g.Mag_Type)
      << fmt::format(" =>           Parent group number: {:3d}\n", g.Parent_Number)
      << " =>           Parent group Symbol: " << trimmed(g.Parent_Symbol) << '\n'
      << " =>   Magnetic point group Symbol: " << trimmed(g.Mag_Point_Group) << '\n'
      << " =>   Laue Class for Cell constr.: " << trimmed(g.Laue_Class) << '\n'
      << " =>    Transformation   to parent: " << trimmed(g.Trans_To_Parent) << '\n'
      << " =>    Transformation from parent: " << trimmed(g.Trans_From_Parent) << '\n'
      << " =>    Transformation to standard: " << trimmed(g.Trans_To_Standard) << '\n'
      << " =>  Transformation from standard: " << trimmed(g.Trans_From_Standard) << '\n';
}

// Lattice, counts and centrosymmetry; the fixed-length texts keep their width.
void write_lattice(const Magnetic_Space_Group_Type& g, std::ostream& out) {
  // Num_Centring includes the null vector, so one is taken off: 4 prints as 3. The maximum with 0
  // keeps a record with no centring count from printing -1.
  out << " =>                Crystal system: " << padded(g.Crystal_System, 12) << '\n'
      << " =>                  Lattice type: " << padded(g.Lattice_Type, 3) << '\n'
      << " =>           Lattice type Symbol: " << padded(g.Lattice_Symbol, 4) << '\n'
      << fmt::format(" =>    Number of centring vectors: {:3d}\n", std::max(g.Num_Centring - 1, 0))
      << fmt::format(" =>   Number of anti-translations: {:3d}\n", g.Num_Anti_Centring)
      << fmt::format(" => Number of reduced set of S.O.: {:3d}\n", g.Reduced_Ops)
      << fmt::format(" =>         General Multiplicitiy: {:3d}\n", g.Multiplicity)
      << fmt::format(" =>                       Centred: {:3d}\n", g.Centric_Code);
  // Centre_At has a meaning only for this code; for the others the line is left out.
  if (g.Centric_Code == centre_off_origin)
    out << " =>                     Centre at: " << trimmed(frac_trans_1dig(g.Centre_At)) << '\n';
  out << " =>                Centrosymmetry: " << padded(g.Centrosymmetry, 80) << '\n'
      << fmt::format(" =>        Generators (exc. -1&L): {:3d}\n", g.Num_Generators);
  if (g.Mag_Type == 2)
    out << "\n =>  This is a Paramagnetic Space Group: the number of cosets should be doubled with "
           "TimeReversal = +1\n";
}

// A heading with its count, then the vectors two to a line at full width.
void write_vectors(std::string_view heading, int count, std::string_view label, std::span<const Vec3<float>> vectors,
                   std::ostream& out) {
  // The count printed is the one handed in, not the length of vectors. The caller must make the
  // two agree.
  out << '\n' << heading << fmt::format("{:3d}\n", count);
  for (const std::string& line : two_column_lines(report_columns::vector_entries(label, vectors))) out << line << '\n';
}

void write_translations(const Magnetic_Space_Group_Type& g, std::ostream& out) {
  // The list starts with the null vector, so a count of 1 means that there is nothing to show.
  if (g.Num_Centring > 1) {
    std::span<const Vec3<float>> centring = leading(g.Centring_Vectors, g.Num_Centring);
    // The null vector is skipped, which matches the count reduced by one. The test for empty is
    // needed because subspan(1) on an empty span is undefined.
    write_vectors(" => Centring vectors:", g.Num_Centring - 1, " => Latt(",
                  centring.empty() ? centring : centring.subspan(1), out);
  }
  if (g.Num_Anti_Centring > 0)
    write_vectors(" => Anti-Centring vectors:", g.Num_Anti_Centring, " => aLatt(",
                  leading(g.Anti_Centring_Vectors, g.Num_Anti_Centring), out);
}

// The element symbol of a time-reversed operator carries a prime on its first word.
std::string primed(std::string symbol) {
  // The symbol must have no leading blanks, or the prime would land in front of the first word.
  // "-1 0,0,0" becomes "-1' 0,0,0", and a symbol of one word gets the prime at its end.
  std::size_t blank = symbol.find(' ');
  if (blank == std::string::npos) return symbol + "'";
  return symbol.replace(blank, 1, "' ");
}

std::string operator_line(const Magnetic_Space_Group_Type& g, std::size_t i) {
  Mat3<int> rot{};
  Vec3<float> tr{};
  // Rotation and translation for the element symbol are parsed from the coordinate text, not taken
  // from Operators. Both must describe the same operator, or the two halves of the line disagree.
  read_xsym(g.Operator_Texts[i], 0, rot, &tr);
  std::string element(
      zorb_string_utilities::without_leading_blanks(symmetry_symbol_str(rot, tr).substr(0, symbol_width)));
  const Sym_Oper_Type& op = g.Operators[i];
  const MSym_Oper_Type& mop = g.Mag_Operators[i];
  // The moment form is used here whatever Moment_Notation says.
  std::string shubnikov = get_shubnikov_operator_symbol(op.Rotation, mop.Rotation, op.Translation, true);
  // The prime follows the stored Phase, while the sign in the Shubnikov symbol is worked out from
  // the two matrices. They agree only when the moment matrix equals Phase times the determinant
  // times the rotation.
  if (mop.Phase < 0.0f) element = primed(element);
  std::string line = fmt::format(" => SYMM({:3d}): {}", i + 1, trimmed(shubnikov));
  put_field(line, 59, "Symbol: " + std::string(trimmed(element)));
  return line;
}

void write_operators(const Magnetic_Space_Group_Type& g, bool full, std::ostream& out) {
  // The reduced set is read from the front of the lists, so its operators must be stored before
  // those that only add a centring vector.
  int n = full ? g.Multiplicity : g.Reduced_Ops;
  // The heading follows the count, not the flag: a group whose reduced set is already complete
  // gets the heading for all operators even without full.
  out << (n == g.Multiplicity ? "\n => List of all Symmetry Operators and Symmetry Symbols\n\n"
                              : "\n => Reduced set (no centring) of Symmetry Operators and Symmetry Symbols\n\n");
  // operator_line indexes all three lists with the same i, so the shortest one sets the bound.
  std::size_t listed = held(n, std::min({g.Operator_Texts.size(), g.Operators.size(), g.Mag_Operators.size()}));
  for (std::size_t i = 0; i < listed; ++i) out << operator_line(g, i) << '\n';
}

}  // namespace

// Numbers are formatted into strings before they reach out, so number flags set on the stream have
// no effect on them.
void write_magnetic_space_group(const Magnetic_Space_Group_Type& group, std::ostream& out, bool full) {
  write_symbols(group, out);
  write_lattice(group, out);
  write_translations(group, out);
  write_operators(group, full, out);
}

}  // namespace zorb_crystallographic_symmetry
