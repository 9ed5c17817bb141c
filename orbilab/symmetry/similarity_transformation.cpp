/*
 * Carries a group into a new basis by rebuilding it from generator texts, so that the result is an
 * ordinary integral record. Operators are transformed, written as text and screened twice: by a
 * translation window chosen from the input's crystal system, then by one chosen from the system
 * the survivors show. The list holds centring generators first, then operators, then the
 * inversion. That order counts, because the final build drops entries from the back while pure
 * translations outside the chosen lattice remain.
 */
#include "orbilab/symmetry/similarity_transformation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/crystal_classes.hpp"
#include "orbilab/symmetry/hall_from_generators.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/seitz_symbols.hpp"
#include "orbilab/symmetry/setting_transformation.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"
#include "orbilab/symmetry/symmetry_elements.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

namespace zmg = zorb_math_general;
namespace zsu = zorb_string_utilities;

constexpr std::size_t generator_length = 40;
constexpr std::size_t symbol_length = 20;
constexpr std::size_t setting_length = 80;

// Components of a translation are zero or lie within [lo, hi], within epss:
// a reduced 1/6 or 5/6 lands on either side of the bound, and a reduced -0 near 1.
struct Window {
  float lo = 0.5f;
  float hi = 0.5f;
  // Expects components reduced to [0, 1); a value at or below epss counts as zero. The window is
  // an interval, not a set of fractions, so quarters lets 1/3 through but refuses 1/6.
  bool passes(const Vec3<float>& t) const {
    const float eps = zmg::epss;
    for (float c : t)
      if (c > eps && c < 1.0f - eps && (c > hi + eps || c < lo - eps)) return false;
    return true;
  }
};

constexpr Window any_translation{0.0f, 1.0f};
constexpr Window halves{0.5f, 0.5f};
constexpr Window quarters{0.25f, 0.75f};
constexpr Window sixths{1.0f / 6.0f, 5.0f / 6.0f};

struct Centring_Generators {
  char letter;
  std::array<std::string_view, 2> texts;
};

// For F the two vectors add to (1, 1/2, 1/2), the third one modulo 1; for R, twice (2/3, 1/3, 1/3)
// gives (1/3, 2/3, 2/3). A letter without a row, such as P, yields no generator.
constexpr std::array<Centring_Generators, 6> centring_generators{{
    {'A', {"x,y+1/2,z+1/2", {}}},
    {'B', {"x+1/2,y,z+1/2", {}}},
    {'C', {"x+1/2,y+1/2,z", {}}},
    {'I', {"x+1/2,y+1/2,z+1/2", {}}},
    {'R', {"x+2/3,y+1/3,z+1/3", {}}},
    {'F', {"x+1/2,y+1/2,z", "x+1/2,y,z+1/2"}},
}};

std::vector<std::string> centring_generator_texts(char letter) {
  std::vector<std::string> gens;
  for (const auto& row : centring_generators)
    if (row.letter == letter)
      for (std::string_view t : row.texts)
        if (!t.empty()) gens.emplace_back(t);
  return gens;
}

// Monoclinic and unrecognised names share the last return. Orthorhombic F admits quarters because
// diamond glides, as in Fddd, carry them.
Window window_of_system_name(std::string_view name, char letter) {
  const std::string_view system = zsu::trimmed(name);
  if (system == "Triclinic") return any_translation;
  if (system == "Orthorhombic") return letter == 'F' ? quarters : halves;
  if (system == "Tetragonal" || system == "Cubic") return quarters;
  if (system == "Rhombohedral" || system == "Hexagonal" || system == "Trigonal") return sixths;
  return halves;
}

Window window_of_system_code(int code, char letter) {
  switch (code) {
    case 2:
      return halves;
    case 3:
      return letter == 'F' ? quarters : halves;
    case 4:
    case 7:
      return quarters;
    case 5:
    case 6:
      return sixths;
    default:
      return any_translation;
  }
}

char centring_letter(const Space_Group_Type& spg_in, const Setting_Change& change,
                     std::optional<std::string_view> lattice_letter) {
  // An imposed letter is taken without computing the new lattice; an empty one becomes a blank,
  // which has no centring row.
  if (lattice_letter) return lattice_letter->empty() ? ' ' : lattice_letter->front();
  std::vector<Vec3<float>> centring = transformed_centring_candidates(spg_in, change);
  if (err_symm) return ' ';
  int count = static_cast<int>(centring.size());
  std::string letter = get_centring_vectors(count, centring);
  if (err_symm) return ' ';
  // Z has no row in centring_generators, so a letter from max_conv_lattice_type replaces it.
  if (letter == "Z") letter = max_conv_lattice_type(count, centring);
  return letter.front();
}

Mat3<int> nearest_integers(const Mat3<float>& m) {
  Mat3<int> r{};
  // Rounded, not truncated, so that 0.99999 becomes 1. As 0.5 is rounded too, the caller tests
  // integrality on the real matrix.
  for (std::size_t i = 0; i < 9; ++i) r.e[i] = static_cast<int>(std::lround(m.e[i]));
  return r;
}

bool is_unit_entries(const Mat3<int>& m) {
  for (int v : m.e)
    if (v < -1 || v > 1) return false;
  return true;
}

std::string generator_text(const Mat3<int>& rot, const Vec3<float>& tr) {
  return std::string(zsu::cut_to(get_symsymbi(rot, tr), generator_length));
}

// Reduced operators that stay integral with entries -1, 0, 1 and whose
// translation fits the window; the others are no generators of the new group.
void append_operator_candidates(const Space_Group_Type& spg_in, const Setting_Change& change, const Window& window,
                                std::vector<std::string>& gens) {
  // Starts after the identity. With c doubled, z,x,y acquires the entries 2 and 1/2 and is dropped
  // while -x,-y,z stays, so a cubic group can lose its threefold axes here.
  for (int i = 1; i < spg_in.Reduced_Ops; ++i) {
    const Sym_Oper_Type& op = spg_in.Operators[static_cast<std::size_t>(i)];
    const Mat3<float> rot = change.rotation(op.Rotation);
    const Mat3<int> irot = nearest_integers(rot);
    if (!zmg::zbelongm(rot) || !is_unit_entries(irot)) continue;
    const Vec3<float> tr = change.translation(op.Rotation, op.Translation);
    if (window.passes(tr)) gens.push_back(generator_text(irot, tr));
  }
}

bool contains_any(std::string_view text, std::string_view letters) {
  return text.find_first_of(letters) != std::string_view::npos;
}

// Each coordinate on its own axis (systems 1-3), or the z axis apart (4-6).
bool keeps_axes(std::string_view text, int system_code) {
  // The later pieces keep their leading comma, which does not matter to a search for letters.
  // y,x,-z fails for code 3 but passes for 4; z,x,y fails for 4 but passes for 7, which is
  // unrestricted.
  const auto c1 = text.find(',');
  const auto c2 = text.rfind(',');
  if (c1 == std::string_view::npos) return true;
  const std::string_view first = text.substr(0, c1);
  const std::string_view second = text.substr(c1, c2 - c1);
  const std::string_view third = text.substr(c2);
  if (system_code >= 1 && system_code <= 3)
    return !contains_any(first, "yz") && !contains_any(second, "xz") && !contains_any(third, "xy");
  if (system_code >= 4 && system_code <= 6) return !contains_any(text.substr(0, c2), "z") && !contains_any(third, "xy");
  return true;
}

std::vector<std::string> filtered_generators(const std::vector<std::string>& gens, int system_code,
                                             const Window& window) {
  std::vector<std::string> kept;
  // Centring texts are screened too, so translations are read back from the text:
  // x+2/3,y+1/3,z+1/3 does not survive the window of halves.
  for (const std::string& text : gens) {
    Mat3<int> rot{};
    Vec3<float> tr{};
    read_xsym(text, 0, rot, &tr);
    if (window.passes(tr) && keeps_axes(text, system_code)) kept.push_back(text);
  }
  return kept;
}

void append_inversion(const Space_Group_Type& spg_in, const Setting_Change& change, char letter, const Window& window,
                      std::vector<std::string>& gens) {
  if (spg_in.Centric_Code == acentric) return;
  const Sym_Oper_Type& inversion = spg_in.Operators[static_cast<std::size_t>(spg_in.Reduced_Ops)];
  Vec3<float> t = change.translation(inversion.Rotation, inversion.Translation);
  if (lattice_trans(t, std::string(1, letter))) t = {};
  if (window.passes(t)) gens.push_back(generator_text(inversion.Rotation, t));
}

// Every new basis vector is a translation of the input's lattice: otherwise the
// rebuilt group would hold translations that are no symmetry of the crystal.
bool is_cell_of_lattice(const Space_Group_Type& spg_in, const Setting_Change& change) {
  std::vector<Vec3<float>> centring = spg_in.Centring_Vectors;
  // The zero vector makes an empty list act as a primitive lattice, where the columns of P must be
  // integral.
  if (centring.empty()) centring.push_back({});
  for (int j = 0; j < 3; ++j) {
    // In a C lattice, (1/2, -1/2, 0) less (1/2, 1/2, 0) is (0, -1, 0), so it is accepted; (1/2, 0,
    // 0) leaves a half against both lattice vectors and is refused.
    const Vec3<float> column{change.p(0, j), change.p(1, j), change.p(2, j)};
    const bool on_lattice = std::any_of(centring.begin(), centring.end(), [&](const Vec3<float>& v) {
      return zmg::zbelongv(Vec3<float>{column[0] - v[0], column[1] - v[1], column[2] - v[2]});
    });
    if (!on_lattice) {
      set_err_symm("The new basis vector " + std::to_string(j + 1) + " is not a lattice translation of the group");
      return false;
    }
  }
  return true;
}

bool is_pure_translation_off_lattice(const Sym_Oper_Type& op, char letter) {
  const std::string symbol = symmetry_symbol_str(op.Rotation, op.Translation);
  const std::string_view adjusted = zsu::without_leading_blanks(symbol);
  return !adjusted.empty() && adjusted.front() == 't' && !lattice_trans(op.Translation, std::string(1, letter));
}

// Builds from the generators, dropping the last one while the group holds a
// pure translation outside the lattice of the new setting. The builder itself
// turns such translations into an unconventional centring, so they are judged
// against the letter chosen for the new setting, not against the built one.
void build_without_extra_translations(std::vector<std::string> gens, char letter, Space_Group_Type& spg_out) {
  // Each repeat shortens the list by one, and an empty list ends the loop with the trivial group.
  // The inversion, when present, is dropped first and the centring generators last.
  while (true) {
    spg_out = Space_Group_Type{};
    set_spacegroup("  ", spg_out, &gens, static_cast<int>(gens.size()), "GEN");
    bool extra = false;
    for (const auto& op : spg_out.Operators) extra = extra || is_pure_translation_off_lattice(op, letter);
    if (!extra || gens.empty()) return;
    gens.pop_back();
  }
}

}  // namespace

void similar_transf_sg(const Mat3<float>& trans_matrix, const Vec3<float>& origin, const Space_Group_Type& spg_in,
                       Space_Group_Type& spg_out, std::string_view matrix_kind,
                       std::optional<std::string_view> lattice_letter) {
  err_symm = false;  // only the flag: the message of an earlier failure is kept
  // Reset before spg_in is read, so the two must be different records.
  spg_out = Space_Group_Type{};
  const std::optional<Setting_Change> change =
      prepare_setting_change(trans_matrix, origin, spg_in, matrix_kind, "Inversion Matrix Failed on: similar_SG");
  if (!change || !is_cell_of_lattice(spg_in, *change)) return;
  const char letter = centring_letter(spg_in, *change, lattice_letter);
  if (err_symm) return;
  std::vector<std::string> gens = centring_generator_texts(letter);
  append_operator_candidates(spg_in, *change, window_of_system_name(spg_in.Crystal_System, letter), gens);
  // Dropped operators may have lowered the symmetry, so the system is found again from the
  // remaining texts and decides the second window.
  int system_code = 1;
  char family = ' ';
  get_crystal_system_r_st(gens, system_code, family);
  const Window second = window_of_system_code(system_code, letter);
  gens = filtered_generators(gens, system_code, second);
  append_inversion(spg_in, *change, letter, second, gens);
  build_without_extra_translations(gens, letter, spg_out);

  std::string hall;
  // The labels are written after the build because set_spacegroup resets the record.
  get_hallsymb_from_gener(spg_out, &hall);
  spg_out.Hall_Symbol = std::string(zsu::without_leading_blanks(hall));
  const std::string packed(zsu::trimmed(zsu::pack_string(spg_in.HM_Symbol)));
  // With a one-letter lattice the added text takes 12 of the 20 characters, so a packed symbol
  // longer than 8 pushes the letter out.
  spg_out.HM_Symbol =
      zsu::cut_to(lattice_letter ? "From(" + packed + ") Lat:" + std::string(*lattice_letter) : "From(" + packed + ")",
          symbol_length);
  spg_out.Setting_Type = zsu::cut_to(get_setting_info(trans_matrix, origin, matrix_kind), setting_length);
}

}  // namespace zorb_crystallographic_symmetry
