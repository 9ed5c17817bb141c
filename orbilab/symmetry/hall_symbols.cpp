#include "orbilab/symmetry/hall_symbols.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <type_traits>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/axis_symbols.hpp"
#include "orbilab/symmetry/crystal_classes.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/operator_table_closure.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

constexpr std::string_view lattice_letters = "PABCIRF";
constexpr std::string_view rotation_orders = "12346";
constexpr std::string_view axis_symbols = "XYZ'\"*";
enum Axis : int { axis_x, axis_y, axis_z, axis_prime, axis_double_prime, axis_star };

// The place of c in a short list of characters, npos for none: a loop, as a
// library call costs more than the few comparisons.
constexpr std::size_t place_in(std::string_view list, char c) {
  for (std::size_t k = 0; k < list.size(); ++k)
    if (list[k] == c) return k;
  return std::string_view::npos;
}

// Axis names of axis_matrices, in the order of axis_symbols.
constexpr std::string_view axis_names = "xyz'\"*";

// The symbol's generators; room for one token more than the four generators
// so that a trailing centre token can still be read.
constexpr int max_generators = 4;
constexpr int max_tokens = max_generators + 1;

// A generator token as read; its operator is held beside it.
struct Hall_Generator {
  int order;
  bool improper;
  int axis;
};

// The generators' operators are kept in twelfths, translations not reduced,
// as the closure takes them; only the first count of each list are read.
struct Hall_Reading {
  int lattice_pos;
  bool centric_prefix;
  int count;
  Vec3<int> origin_shift;  // twelfths
  std::array<Hall_Generator, max_tokens> gens;
  std::array<Twelfths_Op, max_tokens> ops;
};

bool is_inversion_token(const Hall_Generator& g) { return g.improper && g.order == 1; }

int default_axis(int place, int order, const Hall_Reading& r) {
  if (place == 0) return axis_z;
  if (place == 1) return order == 2 && (r.gens[0].order == 3 || r.gens[0].order == 6) ? axis_prime : axis_x;
  if (place == 2) return order == 3 ? axis_star : axis_x;
  return axis_x;
}

// The rotation of order and axis; false for a combination that has none. The
// prime and double-prime two-folds lie across the first generator's axis (Z
// standing in for the body diagonal in the prime case).
bool generator_rotation(int order, int axis, int first_axis, Mat3<int>& rot) {
  if (order == 1) {
    rot = Mat3<int>::identity();
    return axis <= axis_z;
  }
  char across = ' ';
  if (axis == axis_prime || axis == axis_double_prime) {
    const int base = axis == axis_prime && first_axis == axis_star ? axis_z : first_axis;
    if (base > axis_z) return false;
    across = axis_names[static_cast<std::size_t>(base)];
  }
  for (const Axis_Matrix& m : axis_matrices)
    if (m.order == order && m.axis.axes == axis_names[static_cast<std::size_t>(axis)] && m.axis.axes2 == across) {
      rot = m.rotation;
      return true;
    }
  return false;
}

// One generator token ("-4bw", "2\"", "61"); false when it breaks the grammar.
bool read_generator(std::string_view token, int place, Hall_Reading& r) {
  Hall_Generator g{};
  Vec3<int> t{};
  std::size_t i = 0;
  g.improper = i < token.size() && token[i] == '-';
  if (g.improper) ++i;
  if (i >= token.size() || place_in(rotation_orders, token[i]) == std::string_view::npos) return false;
  g.order = token[i] - '0';
  const int fallback_axis = default_axis(place, g.order, r);
  int axis = -1;
  for (++i; i < token.size(); ++i) {
    const char c = token[i];
    if (const std::size_t a = place_in(axis_symbols, c); a != std::string_view::npos) {
      axis = static_cast<int>(a);
    } else if (c >= '1' && c <= '5') {
      // A screw digit replaces the translation read so far.
      if (g.order < 3) return false;
      const int along = axis >= 0 ? axis : fallback_axis;
      t = {};
      if (along <= axis_z) t[static_cast<std::size_t>(along)] = 12 * (c - '0') / g.order;
    } else {
      // The symbol has been upper-cased; the table's letters are lower case.
      for (const auto& [letter, twelfths] : translation_letters)
        if (static_cast<char>(letter - 'a' + 'A') == c)
          for (int k = 0; k < 3; ++k) t[k] += twelfths[k];
    }
  }
  g.axis = axis >= 0 ? axis : fallback_axis;
  if (place == 0 && (g.axis == axis_prime || g.axis == axis_double_prime)) return false;
  const int first_axis = place == 0 ? g.axis : r.gens[0].axis;
  Mat3<int> rot{};
  if (!generator_rotation(g.order, g.axis, first_axis, rot)) return false;
  if (g.improper)
    for (int& e : rot.e) e = -e;
  r.gens[static_cast<std::size_t>(place)] = g;
  r.ops[static_cast<std::size_t>(place)] = twelfths_op(rot, t);
  return true;
}

// The change of origin "(0 0 -1)": three signed integers in twelfths, the
// end of the symbol; reduced into a cell, which changes no operator modulo
// the lattice and keeps every sum formed from it small.
bool read_origin_shift(std::string_view token, Vec3<int>& v) {
  std::string_view body = token.substr(1);
  if (const std::size_t close = body.find(')'); close != std::string_view::npos) {
    if (close + 1 != body.size()) return false;
    body = body.substr(0, close);
  }
  v = {};
  int k = 0;
  for (std::size_t i = 0; i < body.size();) {
    if (body[i] == ' ') {
      ++i;
      continue;
    }
    if (k == 3) return false;
    std::size_t start = i + (body[i] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(body.data() + start, body.data() + body.size(), v[k]);
    if (ec != std::errc{} || (end != body.data() + body.size() && *end != ' ')) return false;
    i = static_cast<std::size_t>(end - body.data());
    v[k] = reduce_twelfths(v[k]);
    ++k;
  }
  return k == 3;
}

// t + v - R v: the generator seen from the origin moved by v.
void shift_origin(Twelfths_Op& op, const Vec3<int>& v) {
  for (int i = 0; i < 3; ++i) {
    int rv = 0;
    for (int j = 0; j < 3; ++j) rv += op(i, j) * v[static_cast<std::size_t>(j)];
    op(i, 3) += v[static_cast<std::size_t>(i)] - rv;
  }
}

// The translation is one of the lattice, so the operator's centre is also at the origin.
bool lattice_translation(const Vec3<int>& twelfths, char lattice_letter) {
  const Vec3<float> t{static_cast<float>(twelfths[0]) / 12.0f, static_cast<float>(twelfths[1]) / 12.0f,
                      static_cast<float>(twelfths[2]) / 12.0f};
  return lattice_trans(t, std::string_view(&lattice_letter, 1));
}

void remove_generator(Hall_Reading& r, int place) {
  for (auto p = static_cast<std::size_t>(place); p + 1 < static_cast<std::size_t>(r.count); ++p) {
    r.gens[p] = r.gens[p + 1];
    r.ops[p] = r.ops[p + 1];
  }
  --r.count;
}

// Reads the generator tokens and the change of origin after the lattice letter.
bool read_tokens(std::string_view text, Hall_Reading& r) {
  std::size_t pos = static_cast<std::size_t>(r.lattice_pos) + 2;
  while (pos < text.size()) {
    std::size_t end = pos;
    while (end < text.size() && text[end] != ' ') ++end;
    const std::string_view token = text.substr(pos, end - pos);
    if (!token.empty() && token[0] == '(') {
      Vec3<int> v{};
      if (!read_origin_shift(text.substr(pos), v)) {
        set_err_symm(" Illegal change of origin in the Hall symbol: " + std::string(text));
        return false;
      }
      for (int g = 0; g < r.count; ++g) shift_origin(r.ops[static_cast<std::size_t>(g)], v);
      r.origin_shift = v;
      return true;
    }
    if (r.count == max_tokens) {
      set_err_symm(" More than four generators in the Hall symbol: " + std::string(text));
      return false;
    }
    if (!read_generator(token, r.count, r)) {
      set_err_symm("");
      return false;
    }
    ++r.count;
    pos = end + 1;
  }
  return true;
}

// The centre of the inversion with translation t (twelfths): at the origin
// when t is a lattice translation, else at t / 2.
void place_centre(const Vec3<int>& t, char lattice_letter, int& centric_code, Vec3<float>& centre) {
  if (lattice_translation(t, lattice_letter)) {
    centric_code = centre_at_origin;
    return;
  }
  centric_code = centre_off_origin;
  for (int k = 0; k < 3; ++k) centre[k] = static_cast<float>(reduce_twelfths(t[k])) / 24.0f;
}

// Takes the centre of symmetry out of the generators: the "-" prefix, whose
// inversion a change of origin by v carries to translation 2v, or else the
// last "-1" token; and any "-1" at the origin once the centre is known to be
// there (it would only double the expansion).
void take_centre(Hall_Reading& r, char lattice_letter, int& centric_code, Vec3<float>& centre) {
  if (r.centric_prefix) {
    const Vec3<int>& v = r.origin_shift;
    place_centre({2 * v[0], 2 * v[1], 2 * v[2]}, lattice_letter, centric_code, centre);
  } else {
    for (int g = r.count - 1; g >= 0; --g) {
      if (!is_inversion_token(r.gens[static_cast<std::size_t>(g)])) continue;
      place_centre(translation_twelfths(r.ops[static_cast<std::size_t>(g)]), lattice_letter, centric_code, centre);
      remove_generator(r, g);
      break;
    }
  }
  if (centric_code != centre_at_origin) return;
  for (int g = r.count - 1; g >= 0; --g)
    if (is_inversion_token(r.gens[static_cast<std::size_t>(g)]) &&
        lattice_translation(translation_twelfths(r.ops[static_cast<std::size_t>(g)]), lattice_letter))
      remove_generator(r, g);
}

// Closes the generators into the operator table; a single generator of order
// one stands for the identity alone.
bool close_generators(const Hall_Reading& r, int lattice_code, Operator_Table& table) {
  const int n = r.count == 1 && r.gens[0].order == 1 ? 0 : r.count;
  table.capacity = max_closure_table_size;
  if (!fill_operator_table(table, std::span(r.ops).first(static_cast<std::size_t>(n)))) return false;
  return close_by_products(table, conventional_closure_lattice(lattice_code), Overflow_Report::plain);
}

// Generators such as "P 4 -2 3" or "P 2 -2z" produce the inversion among their
// products: the table keeps one operator of each pair it relates, and the
// centre goes into centric_code as for a "-1" token.
void take_table_inversion(Operator_Table& table, int lattice_code, int& centric_code, Vec3<float>& centre) {
  const int inversion = find_inversion(table);
  if (inversion < 0) return;
  if (centric_code == acentric) {
    const Vec3<int> t = translation_twelfths(table.entries[static_cast<std::size_t>(inversion)]);
    const bool at_origin = lattice_translation(t, lattice_letters[static_cast<std::size_t>(lattice_code - 1)]);
    centric_code = at_origin ? centre_at_origin : centre_off_origin;
    if (!at_origin)
      for (int k = 0; k < 3; ++k) centre[k] = static_cast<float>(t[k]) / 24.0f;
  }
  keep_inversion_representatives(table, inversion, conventional_closure_lattice(lattice_code));
}

}  // namespace

bool is_hall_text(std::string_view text) {
  constexpr std::string_view symbol_characters = "PABCIRF0123456XYZ'\"*NUVWD-() ";
  // An origin shift counts in twelfths: any signed integers.
  constexpr std::string_view shift_characters = "0123456789+- )";
  bool in_shift = false;
  for (const char c : text) {
    const std::string_view allowed = in_shift ? shift_characters : symbol_characters;
    if (allowed.find(zorb_string_utilities::upper_char(c)) == std::string_view::npos) return false;
    if (c == '(' || c == ')') in_shift = c == '(';
  }
  return true;
}

void get_so_from_hall(int& system_code, int& centric_code, int& lattice_code, int& num_ops,
                      std::vector<Mat3<int>>& rots, std::vector<Vec3<float>>& translations, std::string& lattice_symbol,
                      Vec3<float>& centre, int& num_gen, std::string_view hall_symbol) {
  init_err_symm();
  system_code = 1;
  centric_code = acentric;
  lattice_code = 0;
  num_ops = 0;
  rots.clear();
  translations.clear();
  lattice_symbol.clear();
  centre = {};
  num_gen = 1;

  const std::string text = zorb_string_utilities::u_case(
      zorb_string_utilities::trimmed(zorb_string_utilities::without_leading_blanks(hall_symbol)));
  // The reading and the operator table are filled afresh by every call and
  // kept from call to call, so that the table's 3 KB are not cleared each
  // time. They are a thread-local object that needs no release: one made on
  // a thread's first call would cost that call more (the making, and the
  // registration of its release) than the start of a thread pays to set this
  // one up (a copy of its 3 KB).
  struct Hall_Work {
    Hall_Reading reading;
    Operator_Table table;
  };
  static_assert(std::is_trivially_destructible_v<Hall_Work>);
  thread_local Hall_Work work{};
  Hall_Reading& reading = work.reading;
  reading.centric_prefix = !text.empty() && text[0] == '-';
  reading.lattice_pos = reading.centric_prefix ? 1 : 0;
  reading.count = 0;
  reading.origin_shift = {};
  const char letter = static_cast<std::size_t>(reading.lattice_pos) < text.size()
                          ? text[static_cast<std::size_t>(reading.lattice_pos)]
                          : ' ';
  const std::size_t lattice_row = place_in(lattice_letters, letter);
  if (lattice_row == std::string_view::npos) {
    set_err_symm(" IBRAVL is Equal Zero");
    return;
  }
  lattice_code = static_cast<int>(lattice_row) + 1;

  if (!read_tokens(text, reading)) return;
  take_centre(reading, letter, centric_code, centre);
  if (reading.count > max_generators) {
    set_err_symm(" More than four generators in the Hall symbol: " + text);
    return;
  }
  Operator_Table& table = work.table;
  if (!close_generators(reading, lattice_code, table)) return;
  take_table_inversion(table, lattice_code, centric_code, centre);
  if (table.count > closure_table_size) {
    set_err_symm(" Dimension of Table exceeded (II)");
    return;
  }

  num_gen = reading.count;
  num_ops = table.count;
  operators_of_table(table, rots, translations);
  char family = ' ';
  get_crystal_system_r_op(rots, system_code, family);
  lattice_symbol = lattice_symbol_of(family, letter, rots);
  latsym(std::string(1, letter));
}

}  // namespace zorb_crystallographic_symmetry
