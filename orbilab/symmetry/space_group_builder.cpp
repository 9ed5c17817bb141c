#include "orbilab/symmetry/space_group_builder.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "orbilab/mathematics/numbers.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/fixed_operators.hpp"
#include "orbilab/symmetry/generator_closure.hpp"
#include "orbilab/symmetry/hall_symbols.hpp"
#include "orbilab/symmetry/hm_operators.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/setting_lookup.hpp"
#include "orbilab/tables/symmetry_tables.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

namespace tab = zorb_symmetry_tables;
using zorb_string_utilities::trimmed;
using zorb_string_utilities::without_leading_blanks;

constexpr std::size_t symbol_length = 20;
constexpr std::size_t hm_length = 12;
constexpr std::size_t hall_length = 16;

// Settings whose Hermann-Mauguin symbol the symbol builder reads at another
// origin: they are always built from their Hall symbols, in mode "HMS" too.
constexpr std::array<int, 7> hall_forced_entries{210, 212, 214, 374, 428, 456, 462};

bool hall_forced(int entry) {
  return std::find(hall_forced_entries.begin(), hall_forced_entries.end(), entry) != hall_forced_entries.end();
}

struct Mode_Name {
  std::string_view name;
  Build_Route route;
};
constexpr std::array<Mode_Name, 5> mode_names{{{"HMS", Build_Route::HMS},
                                               {"ITC", Build_Route::ITC},
                                               {"HAL", Build_Route::HAL},
                                               {"FIX", Build_Route::FIX},
                                               {"GEN", Build_Route::GEN}}};

// The reduced operator lists that the builders fill (kept between calls): they
// grow to what a group needs, so that a small group touches little of them.
std::vector<Mat3<int>> work_rots;
std::vector<Vec3<float>> work_translations;

struct Builder_Result {
  int system_code = 0;
  int centric_code = 0;
  int lattice_code = 0;
  int num_ops = 0;
  int num_gen = 0;
  std::string lattice_symbol;
  std::string lattice_text;
  Vec3<float> centre{};
};

struct Route_Choice {
  std::optional<Build_Route> route;  // none: a mode that names no route
  int entry = -1;                    // 0-based settings-table row
  std::string spgm;                  // the text handed to the builder
  std::string whole_text;            // upper case, not cut: a Hall symbol is read to its end
};

std::string upper_symbol(std::string_view text, std::size_t length = symbol_length) {
  std::string_view s = without_leading_blanks(text);
  return std::string(trimmed(zorb_string_utilities::u_case(s.substr(0, std::min(s.size(), length)))));
}

int find_hm_entry(std::string_view spgm) { return setting_of_hm_symbol(zorb_string_utilities::cut_to(spgm, hm_length)); }

// The whole text is compared and built: a change of origin may take a Hall
// symbol past 20 characters, and its first characters may spell a row's
// symbol ("P 64 2c (0 0 -1) ..."), which must not stand for it.
void choose_hall_entry(Route_Choice& choice) {
  choice.spgm = choice.whole_text;
  choice.entry = setting_of_upper_hall_symbol(choice.spgm);
}

const tab::Spgr_Info_Type& entry_row(int entry) { return setting_row(entry); }

int first_entry_of(int number) {
  const std::span<const int> rows = settings_of_number(number);
  return rows.empty() ? -1 : rows.front();
}

// An integer read as a list-directed read takes it: the first item, ended by a
// blank, comma or slash.
std::optional<int> read_integer(std::string_view text) {
  std::string_view s = without_leading_blanks(text);
  std::size_t end = s.find_first_of(" ,/");
  s = s.substr(0, end);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc{} || ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

bool has_colon(std::string_view symbol) { return symbol.find(':') != std::string_view::npos; }

// The setting that a number alone names: origin choice 2 where the table holds
// two origins (the ":1" entry first), hexagonal axes where it holds two axes.
int standard_entry(int first) {
  return has_colon(entry_row(first).hm_symbol) ? first + 1 : first;
}

bool has_rhombohedral_axes(int first) {
  const int next = first + 1;
  return next < setting_rows() && entry_row(next).number == entry_row(first).number &&
         entry_row(next).hm_symbol.ends_with(":R");
}

// The setting named by a number and its suffix ("1", "2" for origin choices,
// "H", "R" for axes); a suffix that names no setting of that number, or none,
// gives the standard setting.
int entry_of_suffix(int first, std::string_view suffix) {
  if (has_colon(entry_row(first).hm_symbol)) {
    if (suffix == "1") return first;
  } else if (has_rhombohedral_axes(first)) {
    if (suffix == "R") return first + 1;
  }
  return standard_entry(first);
}

// The number part and the suffix of "227:1" (the suffix is upper-cased by spgm).
struct Number_Text {
  std::string_view head;
  std::string_view suffix;
};
Number_Text split_suffix(std::string_view spgm) {
  std::size_t p = spgm.find(':');
  if (p == std::string_view::npos) return {spgm, {}};
  return {spgm.substr(0, p), trimmed(without_leading_blanks(spgm.substr(p + 1, 2)))};
}

int entry_of_number(int number, std::string_view suffix) { return entry_of_suffix(first_entry_of(number), suffix); }

bool choose_itc_entry(Route_Choice& choice) {
  Number_Text parts = split_suffix(choice.spgm);
  std::optional<int> number = read_integer(parts.head);
  if (!number) {
    choice.entry = find_hm_entry(choice.spgm);
    return true;
  }
  if (*number < 1 || *number > 230) {
    set_err_symm(" The number of the space group should be in the interval [1,230]");
    return false;
  }
  // The generator table holds the standard setting of each number only.
  choice.entry = entry_of_number(*number, parts.suffix);
  if (choice.entry != standard_entry(first_entry_of(*number))) {
    set_err_symm(std::string(" The IT generators give the standard setting only: ") + choice.spgm);
    return false;
  }
  choice.spgm = std::string(trimmed(parts.head));
  return true;
}

bool choose_by_mode(std::string_view mode, Route_Choice& choice) {
  std::string name = upper_symbol(mode).substr(0, 3);
  auto it = std::find_if(mode_names.begin(), mode_names.end(),
                         [&name](const Mode_Name& m) { return m.name == name; });
  if (it == mode_names.end()) return true;
  choice.route = it->route;
  switch (it->route) {
    case Build_Route::HMS: choice.entry = find_hm_entry(choice.spgm); return true;
    case Build_Route::HAL: choose_hall_entry(choice); return true;
    case Build_Route::ITC: return choose_itc_entry(choice);
    default: return true;
  }
}

void choose_by_symbol(bool has_gen, bool force_hall, Route_Choice& choice) {
  choice.entry = find_hm_entry(choice.spgm);
  if (choice.entry >= 0) {
    choice.route = Build_Route::HMS;
    if (force_hall || hall_forced(choice.entry)) {
      choice.route = Build_Route::HAL;
      choice.spgm = std::string(entry_row(choice.entry).hall_symbol);
    }
    return;
  }
  choose_hall_entry(choice);
  choice.route = (choice.entry < 0 && has_gen) ? Build_Route::GEN : Build_Route::HAL;
}

bool choose_by_text(bool has_gen, bool force_hall, Route_Choice& choice) {
  Number_Text parts = split_suffix(choice.spgm);
  std::vector<float> reals;
  std::vector<int> ints;
  int count = 0;
  zorb_string_utilities::getnum(parts.head, reals, ints, count);
  if (count != 1) {
    choose_by_symbol(has_gen, force_hall, choice);
    return true;
  }
  int number = ints[0];
  // "1e9" or "14.5" read as a number: only an integral value names a group.
  if (number < 1 || number > 230 || reals[0] != static_cast<float>(number)) {
    set_err_symm(" Number of Space Group out of limits");
    return false;
  }
  choice.entry = entry_of_number(number, parts.suffix);
  choice.route = Build_Route::HAL;
  choice.spgm = std::string(entry_row(choice.entry).hall_symbol);
  return true;
}

void fill_entry_labels(Space_Group_Type& g, int entry) {
  const tab::Spgr_Info_Type& e = entry_row(entry);
  g.Number = e.number;
  g.HM_Symbol = std::string(e.hm_symbol);
  g.Hall_Symbol = std::string(e.hall_symbol);
  if (e.laue_index >= 0 && e.laue_index < 16) g.Laue_Class = std::string(trimmed(tab::laue_class[static_cast<std::size_t>(e.laue_index)]));
  // A builder's failure is kept: the labels alone do not make a group.
  if (e.point_group_index >= 0 && e.point_group_index < 41)
    g.Point_Group = std::string(trimmed(tab::point_group[static_cast<std::size_t>(e.point_group_index)]));
  else
    set_err_symm(" Point Group Number Incorrect");
  g.Table_Setting = std::string(e.setting_code);
  for (int i = 0; i < 3; ++i) {
    g.Asym_Unit(i, 0) = static_cast<float>(e.asu_box[static_cast<std::size_t>(i)]) / 24.0f;
    g.Asym_Unit(i, 1) = static_cast<float>(e.asu_box[static_cast<std::size_t>(i + 3)]) / 24.0f;
  }
}

std::string crystal_system_name(int code) {
  return code >= 1 && code <= 7 ? std::string(trimmed(tab::sys_cry[static_cast<std::size_t>(code - 1)])) : std::string();
}

// Number of generators of a tabulated setting built from its symbol.
int hm_generator_count(int number) {
  struct Range {
    int first, last, count;
  };
  static constexpr std::array<Range, 6> ranges{{{1, 2, 0}, {3, 15, 1}, {75, 88, 1}, {143, 148, 1},
                                                {168, 176, 1}, {195, 230, 3}}};
  for (const Range& r : ranges)
    if (number >= r.first && number <= r.last) return r.count;
  return 2;
}

void build_from_hall(std::string_view hall, Builder_Result& b) {
  get_so_from_hall(b.system_code, b.centric_code, b.lattice_code, b.num_ops, work_rots, work_translations,
                   b.lattice_symbol, b.centre, b.num_gen, hall);
}

// The builders that write into spans need the work lists at full capacity.
void restore_work_capacity() {
  work_rots.resize(max_reduced_ops);
  work_translations.resize(max_reduced_ops);
}

// The caller's text as the symbol of a group that is not tabulated.
std::string passed_symbol(std::string_view spg_text) {
  return std::string(trimmed(spg_text.substr(0, std::min(spg_text.size(), symbol_length))));
}

void build_from_hms(std::string_view symbol, Builder_Result& b) {
  restore_work_capacity();
  get_so_from_hms(b.system_code, b.centric_code, b.lattice_code, b.num_ops, work_rots, work_translations,
                  b.lattice_symbol, symbol);
}

void close_generators(int count, Builder_Result& b) {
  b.num_ops = count;
  get_so_from_gener(b.system_code, b.centric_code, b.lattice_code, b.num_ops, work_rots, work_translations,
                    b.lattice_symbol, b.centre, b.num_gen, b.lattice_text);
}

// Reads the first count texts into the work lists; stops at the first text
// that does not read, with its error kept.
bool read_operators(std::span<const std::string> texts) {
  if (work_rots.size() < texts.size()) {
    work_rots.resize(texts.size());
    work_translations.resize(texts.size());
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    read_xsym(texts[i], 0, work_rots[i], &work_translations[i]);
    if (err_symm) return false;
  }
  return true;
}

// The caller's texts to use, or nothing with err_symm raised. No generator
// at all is the trivial group; a complete list needs at least the identity.
std::optional<std::span<const std::string>> given_operators(const std::vector<std::string>* gen,
                                                            std::optional<int> num_gen, int least,
                                                            std::string_view absent_message) {
  if (gen == nullptr || !num_gen || *num_gen < least) {
    set_err_symm(absent_message);
    return std::nullopt;
  }
  if (*num_gen > max_reduced_ops || static_cast<std::size_t>(*num_gen) > gen->size()) {
    set_err_symm(" Number of operators given exceeds the texts provided or the limit of 384: " +
                 std::to_string(*num_gen));
    return std::nullopt;
  }
  return std::span<const std::string>(gen->data(), static_cast<std::size_t>(*num_gen));
}

bool run_fix(std::string_view spg_text, std::span<const std::string> texts, Space_Group_Type& g,
             Builder_Result& b) {
  if (!read_operators(texts) || !check_fixed_list(static_cast<int>(texts.size()), work_rots, work_translations))
    return false;
  std::string_view label = without_leading_blanks(spg_text);
  char letter = label.empty() ? 'Z' : label.front();
  b.num_ops = static_cast<int>(texts.size());
  get_so_from_fix(b.system_code, b.centric_code, b.lattice_code, b.num_ops, work_rots, work_translations,
                  b.lattice_symbol, b.centre, b.lattice_text, letter);
  g.HM_Symbol = "unknown";
  g.Hall_Symbol = "unknown";
  g.Table_Setting = "Fixed";
  g.Setting_Type = "Non-Conventional (user-given operators)";
  g.Num_Generators = std::max(0, b.num_ops - 1);
  return true;
}

bool run_gen(std::span<const std::string> texts, Space_Group_Type& g, Builder_Result& b) {
  for (const std::string& text : texts)
    if (!check_generator(text)) return false;
  if (!read_operators(texts)) return false;
  close_generators(static_cast<int>(texts.size()), b);
  g.HM_Symbol = "unknown";
  g.Crystal_System = crystal_system_name(b.system_code);
  g.Setting_Type = "Non-Conventional (user-given operators)";
  g.Num_Generators = std::max(0, b.num_gen);
  return true;
}

// A text that names no setting is read as a Hall symbol only when it is written
// like one: the reader skips characters it does not know and would build a
// group from junk ("Fm-3m" as F -3).
bool run_hall(std::string_view spg_text, const Route_Choice& choice, Space_Group_Type& g, Builder_Result& b) {
  if (choice.entry < 0 && !is_hall_text(choice.spgm)) {
    set_err_symm(" Neither a tabulated setting nor a Hall symbol: " +
                 std::string(trimmed(without_leading_blanks(spg_text))));
    return false;
  }
  build_from_hall(choice.spgm, b);
  if (choice.entry >= 0)
    fill_entry_labels(g, choice.entry);
  else
    g.Hall_Symbol = std::string(zorb_string_utilities::cut_to(choice.spgm, hall_length));
  g.Crystal_System = crystal_system_name(b.system_code);
  g.Setting_Type = "Generated from Hall symbol";
  g.Num_Generators = std::max(0, b.num_gen);
  return true;
}

void run_hms(std::string_view spg_text, const Route_Choice& choice, Space_Group_Type& g, Builder_Result& b) {
  std::size_t colon = spg_text.find(':');
  if (choice.entry >= 0 && (colon != std::string_view::npos || hall_forced(choice.entry))) {
    const std::string hall(entry_row(choice.entry).hall_symbol);
    Route_Choice by_hall{Build_Route::HAL, choice.entry, hall, hall};
    run_hall(spg_text, by_hall, g, b);
    return;
  }
  build_from_hms(spg_text.substr(0, colon), b);
  b.centre = {};
  g.Setting_Type = "IT (Generated from Hermann-Mauguin symbol)";
  if (choice.entry >= 0) {
    fill_entry_labels(g, choice.entry);
    g.Num_Generators = hm_generator_count(g.Number);
  } else {
    g.HM_Symbol = passed_symbol(spg_text);
  }
  g.Crystal_System = crystal_system_name(b.system_code);
}

// The pieces of an International Tables generator text "g1; g2; ...", read
// into the work lists, which then hold just those.
std::size_t split_generators(std::string_view gener) {
  work_rots.clear();
  work_translations.clear();
  std::size_t start = 0;
  for (;;) {
    std::size_t stop = gener.find(';', start);
    std::string_view piece = gener.substr(start, stop == std::string_view::npos ? gener.size() - start : stop - start);
    piece = without_leading_blanks(piece);
    read_xsym(piece.substr(0, std::min(piece.size(), symbol_length)), 0, work_rots.emplace_back(),
              &work_translations.emplace_back());
    if (stop == std::string_view::npos || work_rots.size() == static_cast<std::size_t>(max_reduced_ops))
      return work_rots.size();
    start = stop + 1;
  }
}

bool run_itc(std::string_view spg_text, const Route_Choice& choice, Space_Group_Type& g, Builder_Result& b) {
  std::string gener;
  tab::get_generators(choice.spgm, gener);
  if (tab::err_symtab) {
    set_err_symm(" Problems in SpaceGroup: " + choice.spgm + " => the HM symbol or the number is incorrect ");
    return false;
  }
  std::size_t count = split_generators(trimmed(gener));
  close_generators(static_cast<int>(count), b);
  if (choice.entry >= 0) {
    fill_entry_labels(g, choice.entry);
    g.Setting_Type = "Generated from explicit IT generators";
  } else {
    g.HM_Symbol = passed_symbol(spg_text);
  }
  g.Crystal_System = crystal_system_name(b.system_code);
  g.Num_Generators = std::max(0, b.num_gen);
  return true;
}

bool run_route(std::string_view spg_text, const Route_Choice& choice, const std::vector<std::string>* gen,
               std::optional<int> num_gen, Space_Group_Type& g, Builder_Result& b) {
  switch (*choice.route) {
    case Build_Route::FIX: {
      auto texts = given_operators(gen, num_gen, 1, " Generators should be provided if FIX option is Used");
      return texts && run_fix(spg_text, *texts, g, b);
    }
    case Build_Route::GEN: {
      auto texts = given_operators(gen, num_gen, 0, " Generators should be provided in GEN calling Set_SpaceGroup");
      return texts && run_gen(*texts, g, b);
    }
    case Build_Route::HAL: return run_hall(spg_text, choice, g, b);
    case Build_Route::HMS: run_hms(spg_text, choice, g, b); return true;
    case Build_Route::ITC: return run_itc(spg_text, choice, g, b);
  }
  return false;
}

// A centre away from the origin whose doubled position is a centring vector
// puts another centre at the origin ("B 2ab 2c -1ac"): the group is centric
// at the origin.
void move_centre_to_origin_when_possible(Builder_Result& b) {
  if (b.centric_code != centre_off_origin) return;
  Vec3<float> twice{2 * b.centre[0], 2 * b.centre[1], 2 * b.centre[2]};
  if (!lattice_trans(twice, std::string_view(&lat_ch, 1))) return;
  b.centric_code = centre_at_origin;
  b.centre = {};
}

void fill_lattice_and_centre(Builder_Result& b, Space_Group_Type& g) {
  move_centre_to_origin_when_possible(b);
  g.Lattice_Letter = std::string(1, lat_ch);
  g.Lattice_Symbol = b.lattice_symbol;
  g.Num_Centring = nlat;
  int kept = std::clamp(nlat, 0, max_lattice_vectors);
  g.Centring_Vectors.assign(ltr.begin(), ltr.begin() + kept);
  g.Bravais_Lattice = b.lattice_code >= 1 && b.lattice_code <= 8
                          ? std::string(trimmed(tab::latt[static_cast<std::size_t>(b.lattice_code - 1)]))
                          : std::string();
  g.Centric_Code = b.centric_code;
  g.Centrosymmetry = b.centric_code >= 0 && b.centric_code <= 2
                         ? std::string(centrosymmetry_names[static_cast<std::size_t>(b.centric_code)])
                         : std::string();
  g.Centre_At = b.centre;
  g.Reduced_Ops = b.num_ops;
}

// The reset record; the storage of its operator lists is kept for the next
// group, and that of its texts is handed back to be written over, so that
// building group after group into one record allocates less. The record is
// made anew in place rather than assigned a fresh one, which would build and
// move from a temporary of every Wyckoff site; making it cannot fail, so the
// record is never left unmade.
static_assert(std::is_nothrow_default_constructible_v<Space_Group_Type>);
Text_Storage reset_keeping_storage(Space_Group_Type& g) {
  std::vector<Sym_Oper_Type> operators = std::move(g.Operators);
  std::vector<Vec3<float>> centring = std::move(g.Centring_Vectors);
  Text_Storage texts;
  texts.operator_texts = std::move(g.Operator_Texts);
  for (std::size_t l = 0; l < texts.orbits.size(); ++l) texts.orbits[l] = std::move(g.Wyckoff.Positions[l].Orbit);
  std::destroy_at(&g);
  std::construct_at(&g);
  operators.clear();
  centring.clear();
  g.Operators = std::move(operators);
  g.Centring_Vectors = std::move(centring);
  return texts;
}

}  // namespace

void set_spacegroup(std::string_view spg_text, Space_Group_Type& sp_group, const std::vector<std::string>* gen,
                    std::optional<int> num_gen, std::optional<std::string_view> mode, bool force_hall) {
  Text_Storage texts = reset_keeping_storage(sp_group);
  init_err_symm();
  for (int i = 0; i < 3; ++i) sp_group.Asym_Unit(i, 1) = 1.0f;
  fill_fixed_tables();

  Route_Choice choice;
  choice.spgm = upper_symbol(spg_text);
  choice.whole_text = upper_symbol(spg_text, std::string_view::npos);
  bool chosen = mode ? choose_by_mode(*mode, choice) : choose_by_text(gen != nullptr, force_hall, choice);
  if (!chosen) return;
  if (!choice.route) {
    set_err_symm(" Problems in SpaceGroup");
    return;
  }
  Builder_Result built;
  if (!run_route(spg_text, choice, gen, num_gen, sp_group, built)) return;
  fill_lattice_and_centre(built, sp_group);
  std::size_t reduced = static_cast<std::size_t>(std::clamp(built.num_ops, 0, static_cast<int>(work_rots.size())));
  complete_spacegroup(sp_group, std::span<const Mat3<int>>(work_rots.data(), reduced),
                      std::span<const Vec3<float>>(work_translations.data(), reduced), *choice.route, choice.entry, texts);
}

}  // namespace zorb_crystallographic_symmetry
