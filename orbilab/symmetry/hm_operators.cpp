/*
 * Turns a Hermann-Mauguin symbol into a list of symmetry operators. The symbol is upper-cased and
 * split into up to three directions in an HM_Work record, from which the crystal system is decided
 * and, once the symbol has passed its checks, a builder chosen. The record's spans point at the
 * caller's arrays, so the builders write straight into the output. A builder for a higher system
 * may leave half of the list to be made by multiplying with a secondary generator. The
 * translations and the centre go through mod_trans last, when the list is complete.
 */
#include "orbilab/symmetry/hm_operators.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/hm_builders.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

namespace hm_detail {

bool HM_Work::holds(int d, char c) const {
  const auto& dir = hms[static_cast<std::size_t>(d)];
  return std::find(dir.begin(), dir.end(), c) != dir.end();
}

bool near(float a, float b) { return std::abs(a - b) <= hm_tolerance; }

// Components are set, not added, and those no letter names keep their value, so the directions can
// be applied in turn to the same t.
void apply_direction_translation(const HM_Work& w, int d, Vec3<float>& t, bool d_glides) {
  const auto other = [d](int k) { return static_cast<std::size_t>((d + k) % 3); };
  if (w.at(d, 0) == '2' && w.at(d, 1) == '1') t[static_cast<std::size_t>(d)] = 0.5f;
  for (int p = 0; p < 4; ++p) {
    const char c = w.at(d, p);
    if (c == 'A' || c == 'B' || c == 'C') {
      t[static_cast<std::size_t>(c - 'A')] = 0.5f;
    } else if (c == 'N') {
      t[other(1)] = t[other(2)] = 0.5f;
    } else if (c == 'D' && d_glides) {
      // Centrosymmetric: the glide lies in the plane; otherwise along the body diagonal.
      if (w.slash == 0) {
        t[other(1)] = t[other(2)] = 0.25f;
      } else {
        // Replaces the whole vector, a screw component set above included.
        t = {0.25f, 0.25f, 0.25f};
      }
    }
  }
}

}  // namespace hm_detail

namespace {

using namespace hm_detail;

constexpr std::string_view lattice_code_letters = "PABCIRF";  // lattice_code 1..7
constexpr std::string_view lattice_index_letters = "PABCFIR";

// Places the directions of the upper-cased symbol into w.hms; returns the
// lattice letter, or 0 when the first character is none.
char read_symbol(std::string_view group, HM_Work& w) {
  char lattice = 0;
  bool inside = false;
  int placed = 0;
  for (char c : zorb_string_utilities::trimmed(group)) {
    if (c == ' ') {
      inside = false;
      placed = 0;
      continue;
    }
    if (lattice == 0) {
      if (lattice_code_letters.find(c) == std::string_view::npos) return 0;
      lattice = c;
      continue;
    }
    if (!inside) {
      // A fourth token overwrites the third direction; the place check refuses it.
      w.num_dirs = std::min(w.num_dirs + 1, 3);
      ++w.num_fields;
      inside = true;
    }
    // Characters past the fourth of a direction overwrite its last place, so the write stays
    // inside the table.
    w.hms[static_cast<std::size_t>(w.num_dirs - 1)][static_cast<std::size_t>(std::min(placed, 3))] = c;
    ++placed;
    if (c == '/') w.centre = w.slash = 0;
  }
  return lattice;
}

// The values are the system_code handed out and, less one, the index into builders, so both orders
// must change together.
enum System_Code : int { triclinic = 1, monoclinic, orthorhombic, tetragonal, trigonal, hexagonal, cubic };

struct Main_Axis_Test {
  int direction;
  char digit;
  int system;
  char family;
};

// Tried in this order at each position of the directions, the first position first.
constexpr std::array<Main_Axis_Test, 4> main_axis_tests{{
    {1, '3', cubic, 'c'}, {0, '3', trigonal, 'h'}, {0, '4', tetragonal, 't'}, {0, '6', hexagonal, 'h'}}};

// The crystal system and the family letter; a short monoclinic symbol is
// rewritten with b as its unique axis.
std::pair<int, char> decide_crystal_system(HM_Work& w) {
  // Position goes before test: "63" is hexagonal by its 6 before its 3 could make it trigonal.
  // Within a position the cubic test comes first, so "4 3 2" is not taken as tetragonal.
  for (int p = 0; p < 4; ++p)
    for (const auto& test : main_axis_tests)
      if (w.at(test.direction, p) == test.digit) return {test.system, test.family};
  if (w.num_dirs < 2) {
    if (w.starts(0, '-') || w.starts(0, '1')) return {triclinic, 'a'};
    // "P 21/C" becomes "P 1 21/C 1"; num_dirs stays 1.
    w.hms[1] = w.hms[0];
    w.hms[0] = w.hms[2] = {'1', ' ', ' ', ' '};
    return {monoclinic, 'm'};
  }
  // A full monoclinic symbol has a "1" in its first or second direction whichever axis is unique,
  // so two tests are enough.
  if (!w.starts(0, '1') && !w.starts(1, '1')) return {orthorhombic, 'o'};
  return {monoclinic, 'm'};
}

int build_triclinic(HM_Work& w) {
  if (w.starts(0, '-')) w.centre = 0;
  return 0;
}

// The unique axis is the last direction that is not "1".
int build_monoclinic(HM_Work& w) {
  w.num_ops = 2;
  const int u = !w.starts(2, '1') ? 2 : !w.starts(1, '1') ? 1 : 0;
  // "2/M" gives the rotation, not the mirror; the inversion is left to centre. For "P 21/C" the
  // loop below adds (0, 1/2, 1/2) to it.
  w.rot(1) = w.starts(u, '2') ? axis_diagonal(u, 1, -1) : axis_diagonal(u, -1, 1);
  for (int d = 0; d < 3; ++d) apply_direction_translation(w, d, w.t(1), false);
  return 0;
}

using Builder = int (*)(HM_Work&);
constexpr std::array<Builder, 7> builders{build_triclinic,   build_monoclinic,         build_orthorhombic,
                                          build_tetragonal,  build_trigonal_hexagonal, build_trigonal_hexagonal,
                                          build_cubic};

// Operators n .. 2n-1 are (e, te) times operators 0 .. n-1.
void double_list(HM_Work& w, int n) {
  const Sym_Oper_Type generator{w.e, w.te};
  // Operator n is the generator itself, as operator 0 is the identity. Only entries below n are
  // read, so none is used after being overwritten.
  for (int k = 0; k < n; ++k) w.set_op(n + k, product_symop(generator, w.op(k)));
}

// The builders set only the components a symbol asks for and rely on zeros elsewhere.
void reset_outputs(std::span<Mat3<int>> rots, std::span<Vec3<float>> translations) {
  std::fill_n(rots.begin(), max_hm_operators, Mat3<int>{});
  std::fill_n(translations.begin(), max_hm_operators, Vec3<float>{});
  rots[0] = Mat3<int>::identity();
}

}  // namespace

void get_so_from_hms(int& system_code, int& centric_code, int& lattice_code, int& num_ops,
                     std::span<Mat3<int>> rots, std::span<Vec3<float>> translations, std::string& bravais_symbol,
                     std::string_view symbol) {
  init_err_symm();
  system_code = triclinic;
  lattice_code = 0;
  // Must precede reset_outputs, which fills max_hm_operators entries without looking at the sizes.
  if (rots.size() < max_hm_operators || translations.size() < max_hm_operators) {
    num_ops = 0;
    set_err_symm(" Too little room for the operators of a Hermann-Mauguin symbol");
    return;
  }
  num_ops = 1;
  reset_outputs(rots, translations);

  HM_Work w;
  w.rots = rots;
  w.tr = translations;
  std::string group(zorb_string_utilities::without_leading_blanks(symbol).substr(0, 20));
  zorb_string_utilities::ucase(group);
  const char lattice = read_symbol(group, w);
  // A lattice letter alone would otherwise be read as a mirror group.
  if (lattice == 0 || w.num_dirs == 0) {
    // On this return and the one after the checks num_ops is still 1 and centric_code is not
    // written, so callers must look at err_symm.
    set_err_symm(std::string(" Wrong space-group symbol: ") + std::string(symbol));
    return;
  }
  lattice_code = static_cast<int>(lattice_code_letters.find(lattice)) + 1;
  w.lattice_index = static_cast<int>(lattice_index_letters.find(lattice)) + 1;

  const auto [system, family] = decide_crystal_system(w);
  system_code = system;
  // Trigonal keeps its lattice letter, so "R 3" gives "hR".
  bravais_symbol = std::string{family, system == hexagonal ? 'P' : lattice};

  check_symbol_hm(w.hms);
  if (!err_symm) check_symbol_places(w.hms, w.num_fields, symbol);
  if (err_symm) return;
  latsym(std::string_view(&lattice, 1));

  const int doubled = builders[static_cast<std::size_t>(system - 1)](w);
  if (doubled > 0) double_list(w, doubled);
  num_ops = w.num_ops;
  mod_trans(num_ops, w.centre, translations, &centric_code);
}

}  // namespace zorb_crystallographic_symmetry
