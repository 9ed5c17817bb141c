#include "orbilab/symmetry/wyckoff_orbits.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/operator_text.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

// The linear part w of a point (x, y, z) -> w (x, y, z) + c, each row held
// as one word of three 21-bit fields, w(i,0) + w(i,1) 2^21 + w(i,2) 2^42
// (modulo 2^64): the image r w of a row is then r(i,0) W0 + r(i,1) W1 +
// r(i,2) W2, and equal matrices are equal words. A position's entries are
// single digits and a group's rotation entries lie within max_rotation_entry,
// so an image's entries stay far inside the fields.
using Packed_Rows = std::array<std::uint64_t, 3>;

constexpr int field_bits = 21;
constexpr std::uint64_t field_mask = (std::uint64_t{1} << field_bits) - 1;

Packed_Rows packed_rows(const Mat3<int>& w) {
  Packed_Rows p{};
  for (int i = 0; i < 3; ++i)
    for (int j = 2; j >= 0; --j) p[static_cast<std::size_t>(i)] = (p[static_cast<std::size_t>(i)] << field_bits) + static_cast<std::uint64_t>(w(i, j));
  return p;
}

// The fields from the lowest up, each taken out of the word before the next
// is read, so that a negative field's borrow is undone.
Mat3<int> unpacked(const Packed_Rows& p) {
  Mat3<int> w{};
  for (int i = 0; i < 3; ++i) {
    std::uint64_t word = p[static_cast<std::size_t>(i)];
    for (int j = 0; j < 3; ++j) {
      const auto low = static_cast<std::int64_t>(word & field_mask);
      const std::int64_t value = low - ((low >> (field_bits - 1)) << field_bits);
      w(i, j) = static_cast<int>(value);
      word = (word - static_cast<std::uint64_t>(value)) >> field_bits;
    }
  }
  return w;
}

std::uint64_t key_of(const Packed_Rows& w) { return w[0] * 0x9E3779B97F4A7C15u + w[1] * 0xC2B2AE3D27D4EB4Fu + w[2]; }

bool same_rows(const Packed_Rows& a, const Packed_Rows& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// The image rows r w of the position's rows.
Packed_Rows rows_image(const Mat3<int>& r, const Packed_Rows& w) {
  Packed_Rows image{};
  for (int i = 0; i < 3; ++i)
    for (std::size_t k = 0; k < 3; ++k)
      image[static_cast<std::size_t>(i)] += static_cast<std::uint64_t>(r(i, static_cast<int>(k))) * w[k];
  return image;
}

// ---- Orbits in single precision, for any constants ----

// A point of an orbit; equal w have equal keys, so the key tells most points
// apart at once.
struct Real_Point {
  Packed_Rows w;
  Vec3<float> c;
  std::uint64_t key;
};

class Real_Orbit {
 public:
  using Point = Real_Point;
  Real_Orbit(std::span<const Sym_Oper_Type> ops, std::span<const Vec3<float>> centring, const Mat3<int>& w,
             const Vec3<float>& c)
      : ops_(ops), centring_(centring), first_{packed_rows(w), c, key_of(packed_rows(w))} {}

  const Point& first() const { return first_; }

  Point image(std::size_t j) const {
    const Sym_Oper_Type& op = ops_[j];
    Point image{rows_image(op.Rotation, first_.w), op.Translation, 0};
    for (int i = 0; i < 3; ++i)
      for (std::size_t k = 0; k < 3; ++k)
        image.c[static_cast<std::size_t>(i)] += static_cast<float>(op.Rotation(i, static_cast<int>(k))) * first_.c[k];
    image.c = reduced_to_cell(image.c);
    image.key = key_of(image.w);
    return image;
  }

  // The same key and w, and constants that differ by a lattice translation,
  // centring included (within epss).
  bool same(const Point& a, const Point& b) const {
    if (a.key != b.key || !same_rows(a.w, b.w)) return false;
    // Equal constants, the common case, differ by the null vector: integral
    // whenever zero is (for any tolerance but a negative one).
    if (a.c == b.c && zorb_math_general::zbelongn(0.0f)) return true;
    int which = -1;
    return is_lattice_vec({a.c[0] - b.c[0], a.c[1] - b.c[1], a.c[2] - b.c[2]}, centring_,
                          static_cast<int>(centring_.size()), which);
  }

  void write_text(const Point& p, std::string& text) const { text = get_symsymbr_integral(unpacked(p.w), p.c); }

 private:
  std::span<const Sym_Oper_Type> ops_;
  std::span<const Vec3<float>> centring_;
  Point first_;
};

// ---- Orbits in 24ths ----
//
// The constants of tabulated positions, operators and centrings are multiples
// of 1/24. Where every one of them lies within exact_within of one and the
// rotations' entries are 0 or +-1, the images in single precision lie within
// 1e-6 of the exact ones, and distinct multiples of 1/24 are farther apart
// than any tolerance of exact_tolerances: the orbit is then formed exactly, in
// integers, and finds the points that the single-precision one finds.
constexpr int parts = 24;
constexpr float exact_within = 1.0e-7f;
constexpr float lowest_exact_tolerance = 5.0e-6f;
constexpr float highest_exact_tolerance = 0.02f;

// in_24ths for any components, all tested without a branch each.
std::optional<Vec3<int>> near_24ths(const Vec3<float>& v) {
  Vec3<int> k{};
  bool exact = true;
  for (std::size_t i = 0; i < 3; ++i) {
    const double x = parts * static_cast<double>(v[i]);
    // A million cells and more, or NaN, stand in as a half: no multiple.
    const double bounded = std::abs(x) < 1.0e6 ? x : 0.5;
    // The nearest integer, halves away from zero (the conversion truncates).
    const auto n = static_cast<int>(bounded >= 0 ? bounded + 0.5 : bounded - 0.5);
    exact &= std::abs(bounded - n) <= parts * static_cast<double>(exact_within);
    const int r = n % parts;
    k[i] = r < 0 ? r + parts : r;
  }
  if (!exact) return std::nullopt;
  return k;
}

// v in 24ths of the cell, each component taken into 0..23, when every one
// lies within exact_within of a multiple of 1/24. The multiples k / 24 in
// single precision themselves, the constants of every tabulated setting, are
// looked up.
std::optional<Vec3<int>> in_24ths(const Vec3<float>& v) {
  static_assert(zorb_string_utilities::tabled_parts == parts);
  Vec3<int> k{};
  for (std::size_t i = 0; i < 3; ++i) {
    const int place = zorb_string_utilities::tabled_place(v[i]);
    if (place == zorb_string_utilities::not_tabled) return near_24ths(v);
    k[i] = place < 0 ? place + parts : place % parts;
  }
  return k;
}

// a + b for constants in 0..23, taken into 0..23.
Vec3<int> sum_in_cell(const Vec3<int>& a, const Vec3<int>& b) {
  Vec3<int> s{};
  for (std::size_t i = 0; i < 3; ++i) {
    s[i] = a[i] + b[i];
    s[i] -= s[i] >= parts ? parts : 0;
  }
  return s;
}

// In the exact orbits a linear part is one word: entry (i, m) plus 64 in the
// 7-bit field at bit 7 (3 i + m). An operator keeps each column k of its
// rotation as r(0,k) + r(1,k) 2^21 + r(2,k) 2^42; times row k of a
// position's linear part, w(k,0) + w(k,1) 2^7 + w(k,2) 2^14, it gives their
// outer product in those fields, so that the image r w is the sum of three
// products and the bias (modulo 2^64). With the rotation's entries within one
// and the position's within max_exact_entry, an image's entries lie within
// -63..63: every field holds its entry plus 64 without a carry, and equal
// matrices are equal words.
constexpr int column_field_bits = 21;
constexpr int entry_field_bits = 7;
constexpr std::uint64_t column_field_mask = (std::uint64_t{1} << column_field_bits) - 1;
constexpr std::uint64_t entry_field_mask = (std::uint64_t{1} << entry_field_bits) - 1;
constexpr int entry_bias = 64;
constexpr int max_exact_entry = 21;
constexpr std::uint64_t entry_biases = [] {
  std::uint64_t biases = 0;
  for (int f = 0; f < 9; ++f) biases += std::uint64_t{entry_bias} << (entry_field_bits * f);
  return biases;
}();

// Constants in 24ths as one code, c0 2^16 + c1 2^8 + c2; a centring vector
// is added to a code field by field, each sum above 23 taken back by 24: a
// field's sum plus 104 reaches 128 exactly then.
using Constants_Code = std::uint32_t;

constexpr Constants_Code constants_code(const Vec3<int>& c) {
  return static_cast<Constants_Code>((c[0] << 16) | (c[1] << 8) | c[2]);
}

constexpr Constants_Code shifted_code(Constants_Code code, Constants_Code vector) {
  const Constants_Code sum = code + vector;
  const Constants_Code past_cell = ((sum + 0x686868u) >> 7) & 0x010101u;
  return sum - past_cell * parts;
}

// A constant of an image, t + r c with entries of r within one, lies in
// -3 * 23 .. 4 * 23: the offset, a multiple of 24, keeps it positive, and
// its remainder is read from a table.
constexpr int sum_offset = 3 * parts;
constexpr auto remainders = [] {
  std::array<std::uint8_t, 8 * parts> r{};
  for (std::size_t k = 0; k < r.size(); ++k) r[k] = static_cast<std::uint8_t>(k % parts);
  return r;
}();

// The packed columns serve the constants too: c0 C0 + c1 C1 + c2 C2 + T holds
// constant i of the image, before its remainder, in the field at bit 21 i,
// where T holds t_i + sum_offset.
struct Exact_Operator {
  std::array<std::uint64_t, 3> columns;
  std::uint64_t translation;
};

Exact_Operator exact_operator(const Mat3<int>& r, const Vec3<int>& t) {
  Exact_Operator op{};
  for (int i = 0; i < 3; ++i) {
    const int shift = column_field_bits * i;
    for (int k = 0; k < 3; ++k)
      op.columns[static_cast<std::size_t>(k)] += static_cast<std::uint64_t>(r(i, k)) << shift;
    op.translation += static_cast<std::uint64_t>(t[static_cast<std::size_t>(i)] + sum_offset) << shift;
  }
  return op;
}

// The operators and centring vectors of a group in 24ths, the vectors a group
// under addition; nothing when a group is not held exactly so.
struct Exact_Group {
  std::vector<Exact_Operator> ops;
  std::vector<Constants_Code> centring;  // without the null vector
};

// Every entry tested, without a branch each: e lies in -bound..bound when
// e + bound, taken unsigned, is at most 2 bound.
bool entries_within(const Mat3<int>& r, int bound) {
  bool within = true;
  for (const int e : r.e) within &= static_cast<unsigned>(e + bound) <= static_cast<unsigned>(2 * bound);
  return within;
}

// held_24ths: the operators' translations in 24ths, where the caller holds them.
std::optional<Exact_Group> exact_group(std::span<const Sym_Oper_Type> ops, std::span<const Vec3<float>> centring,
                                       std::span<const Vec3<int>> held_24ths) {
  const float tolerance = zorb_math_general::epss_val();
  if (!(tolerance >= lowest_exact_tolerance && tolerance <= highest_exact_tolerance)) return std::nullopt;
  Exact_Group g;
  std::vector<Vec3<int>> vectors{{}};
  for (const Vec3<float>& v : centring) {
    const std::optional<Vec3<int>> k = in_24ths(v);
    if (!k) return std::nullopt;
    if (std::find(vectors.begin(), vectors.end(), *k) == vectors.end()) vectors.push_back(*k);
  }
  for (const Vec3<int>& a : vectors)
    for (const Vec3<int>& b : vectors)
      if (std::find(vectors.begin(), vectors.end(), sum_in_cell(a, b)) == vectors.end()) return std::nullopt;
  for (auto v = vectors.begin() + 1; v != vectors.end(); ++v) g.centring.push_back(constants_code(*v));
  g.ops.reserve(ops.size());
  const bool held = held_24ths.size() >= ops.size();
  for (std::size_t k = 0; k < ops.size(); ++k) {
    const std::optional<Vec3<int>> t = held ? held_24ths[k] : in_24ths(ops[k].Translation);
    if (!t || !entries_within(ops[k].Rotation, 1)) return std::nullopt;
    g.ops.push_back(exact_operator(ops[k].Rotation, *t));
  }
  return g;
}

// Row k of a position's linear part in the fields of its entries.
std::array<std::uint64_t, 3> packed_position_rows(const Mat3<int>& w) {
  std::array<std::uint64_t, 3> rows{};
  for (int k = 0; k < 3; ++k)
    for (int m = 0; m < 3; ++m)
      rows[static_cast<std::size_t>(k)] += static_cast<std::uint64_t>(w(k, m)) << (entry_field_bits * m);
  return rows;
}

Mat3<int> unpacked_linear_part(std::uint64_t word) {
  Mat3<int> w{};
  for (int f = 0; f < 9; ++f)
    w(f / 3, f % 3) = static_cast<int>((word >> (entry_field_bits * f)) & entry_field_mask) - entry_bias;
  return w;
}

// A point in 24ths: its linear part packed, its own constants, for its text,
// and the least code of its constants over the centring translations, which
// points related by a lattice translation share.
struct Exact_Point {
  std::uint64_t w;
  Constants_Code c;
  Constants_Code least;
};

class Exact_Orbit {
 public:
  using Point = Exact_Point;
  // The entries of w lie within max_exact_entry.
  Exact_Orbit(const Exact_Group& group, const Mat3<int>& w, const Vec3<int>& c)
      : group_(group), rows_(packed_position_rows(w)), c_(c), first_(point(identity_image(), constants_code(c))) {}

  const Point& first() const { return first_; }

  Point image(std::size_t j) const {
    const Exact_Operator& op = group_.ops[j];
    std::uint64_t w = entry_biases;
    std::uint64_t sums = op.translation;
    for (std::size_t k = 0; k < 3; ++k) {
      w += op.columns[k] * rows_[k];
      sums += op.columns[k] * static_cast<std::uint64_t>(c_[k]);
    }
    Constants_Code code = 0;
    for (int i = 0; i < 3; ++i)
      code = (code << 8) | remainders[static_cast<std::size_t>((sums >> (column_field_bits * i)) & column_field_mask)];
    return point(w, code);
  }

  static bool same(const Point& a, const Point& b) { return a.w == b.w && a.least == b.least; }
  static std::uint64_t key(const Point& p) { return (p.w + p.least) * 0x9E3779B97F4A7C15u; }

  static void write_text(const Point& p, std::string& text) {
    const Vec3<int> c{static_cast<int>(p.c >> 16), static_cast<int>((p.c >> 8) & 0xFFu), static_cast<int>(p.c & 0xFFu)};
    write_symsymbr_24ths(unpacked_linear_part(p.w), c, text);
  }

 private:
  std::uint64_t identity_image() const {
    return entry_biases + rows_[0] + (rows_[1] << column_field_bits) + (rows_[2] << (2 * column_field_bits));
  }

  Point point(std::uint64_t w, Constants_Code code) const {
    Constants_Code least = code;
    for (const Constants_Code v : group_.centring) least = std::min(least, shifted_code(code, v));
    return {w, code, least};
  }

  const Exact_Group& group_;
  std::array<std::uint64_t, 3> rows_;
  Vec3<int> c_;
  Point first_;
};

// The distinct points of an orbit in the order they are met, at most
// max_orbit_points. Points that have a key of their own (equal points, equal
// keys) are found through a small open-addressed index of their keys; points
// compared within a tolerance have none and are compared one by one.
template <class Orbit>
class Orbit_Points {
 public:
  using Point = typename Orbit::Point;

  explicit Orbit_Points(const Orbit& orbit) : orbit_(orbit) { add_if_new(orbit.first()); }

  std::size_t size() const { return count_; }
  bool full() const { return count_ == points_.size(); }
  const Point& operator[](std::size_t k) const { return points_[k]; }

  void add_if_new(const Point& p) {
    if constexpr (keyed) {
      std::size_t slot = first_slot(p);
      for (; index_[slot] != 0; slot = (slot + 1) % index_.size())
        if (orbit_.same(points_[index_[slot] - 1u], p)) return;
      index_[slot] = static_cast<std::uint8_t>(count_ + 1);
    } else {
      const auto held = points_.begin() + static_cast<std::ptrdiff_t>(count_);
      if (std::any_of(points_.begin(), held, [&](const Point& q) { return orbit_.same(q, p); })) return;
    }
    points_[count_++] = p;
  }

 private:
  static constexpr bool keyed = requires(const Point& p) { Orbit::key(p); };
  // Top bits of the key: at least twice as many slots as points, so that
  // half of the index stays free.
  static constexpr int slot_bits = 7;
  static_assert(std::size_t{1} << slot_bits >= 2 * max_orbit_points);
  static std::size_t first_slot(const Point& p) { return static_cast<std::size_t>(Orbit::key(p) >> (64 - slot_bits)); }

  const Orbit& orbit_;
  // No initialisers: the points are only filled as far as they are used.
  std::array<Point, max_orbit_points> points_;
  std::size_t count_ = 0;
  // Each slot holds the place of a point plus one, 0 when free.
  std::array<std::uint8_t, std::size_t{1} << slot_bits> index_{};
};

// The distinct images in the order the operators make them, at most
// max_orbit_points: the position's text, then the text of each further
// point, written over texts.
template <class Orbit>
void write_orbit_texts(const Orbit& orbit, std::size_t ops, std::string_view text, std::vector<std::string>& texts) {
  Orbit_Points<Orbit> points(orbit);
  for (std::size_t j = 1; j < ops && !points.full(); ++j) points.add_if_new(orbit.image(j));
  texts.resize(points.size());
  texts[0].assign(text);
  for (std::size_t k = 1; k < points.size(); ++k) orbit.write_text(points[k], texts[k]);
}

// The operators without centring translations and the centring vectors that the orbits use.
struct Orbit_Operators {
  std::span<const Sym_Oper_Type> ops;
  std::span<const Vec3<float>> centring;
};

Orbit_Operators orbit_operators(const Space_Group_Type& group) {
  const int centrings = std::max(group.Num_Centring, 1);
  const auto ops =
      static_cast<std::size_t>(std::clamp(group.Multiplicity / centrings, 0, static_cast<int>(group.Operators.size())));
  const auto vectors = std::min(static_cast<std::size_t>(centrings), group.Centring_Vectors.size());
  return {std::span(group.Operators).first(ops), std::span(group.Centring_Vectors).first(vectors)};
}

// ---- Position texts read in 24ths ----
//
// The table writes its positions with signs, the letters x, y and z, a digit
// before a letter and fractions of single digits ("-x+1/2,2x,1/4"). A text of
// that form, each letter at most once in a coordinate and each denominator a
// divisor of 24, reads here straight into 24ths as read_xsym reads it; any
// other is left to read_xsym.
struct Position_In_24ths {
  Mat3<int> w;
  Vec3<int> c;  // 0..23
};

int lower_letter_column(char c) { return c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : -1; }

// One term at pos, added to row of p or to its constant; false where the
// text leaves that form.
bool read_term(std::string_view text, std::size_t& pos, int sign, int row, Position_In_24ths& p, int& constant) {
  const auto digit_at = [&text](std::size_t at) { return at < text.size() && zorb_string_utilities::is_digit(text[at]) ? text[at] - '0' : -1; };
  const int digit = digit_at(pos);
  if (digit >= 0) ++pos;
  const int col = pos < text.size() ? lower_letter_column(text[pos]) : -1;
  if (col >= 0) {
    if (digit == 0 || p.w(row, col) != 0) return false;
    p.w(row, col) = sign * (digit < 0 ? 1 : digit);
    ++pos;
    return true;
  }
  if (digit < 0) return false;
  if (pos >= text.size() || text[pos] != '/') {
    constant += sign * digit * parts;
    return true;
  }
  const int denominator = digit_at(++pos);
  if (denominator <= 0 || parts % denominator != 0) return false;
  ++pos;
  constant += sign * digit * (parts / denominator);
  return true;
}

std::optional<Position_In_24ths> position_in_24ths(std::string_view text) {
  Position_In_24ths p{};
  std::size_t pos = 0;
  for (int row = 0; row < 3; ++row) {
    if (row > 0 && (pos >= text.size() || text[pos++] != ',')) return std::nullopt;
    int constant = 0;
    // Every term but the first begins with its sign.
    for (bool first = true; first || (pos < text.size() && text[pos] != ','); first = false) {
      int sign = 1;
      if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) sign = text[pos++] == '-' ? -1 : 1;
      else if (!first) return std::nullopt;
      if (!read_term(text, pos, sign, row, p, constant)) return std::nullopt;
    }
    p.c[static_cast<std::size_t>(row)] = (constant % parts + parts) % parts;
  }
  if (pos != text.size()) return std::nullopt;
  return p;
}

void write_orbit(const Orbit_Operators& ops, const std::optional<Exact_Group>& exact, std::string_view position,
                 std::vector<std::string>& texts) {
  init_err_symm();
  const std::string_view text =
      zorb_string_utilities::trimmed(zorb_string_utilities::without_leading_blanks(position));
  if (text.empty()) {
    texts.clear();
    return;
  }
  if (exact)
    if (const std::optional<Position_In_24ths> p = position_in_24ths(text))
      return write_orbit_texts(Exact_Orbit(*exact, p->w, p->c), ops.ops.size(), text, texts);
  Mat3<int> w{};
  Vec3<float> c{};
  read_xsym(text, 0, w, &c, false);
  init_err_symm();
  if (exact && entries_within(w, max_exact_entry))
    if (const std::optional<Vec3<int>> c24 = in_24ths(c))
      return write_orbit_texts(Exact_Orbit(*exact, w, *c24), ops.ops.size(), text, texts);
  write_orbit_texts(Real_Orbit(ops.ops, ops.centring, w, c), ops.ops.size(), text, texts);
}

}  // namespace

std::vector<std::string> wyckoff_orbit(const Space_Group_Type& group, std::string_view position) {
  const Orbit_Operators ops = orbit_operators(group);
  std::vector<std::string> texts;
  write_orbit(ops, exact_group(ops.ops, ops.centring, {}), position, texts);
  return texts;
}

std::vector<std::vector<std::string>> wyckoff_orbits(const Space_Group_Type& group,
                                                     std::span<const std::string_view> positions) {
  std::vector<std::vector<std::string>> orbits(positions.size());
  write_wyckoff_orbits(group, positions, {}, orbits);
  return orbits;
}

void write_wyckoff_orbits(const Space_Group_Type& group, std::span<const std::string_view> positions,
                          std::span<const Vec3<int>> in_24ths, std::span<std::vector<std::string>> orbits) {
  if (positions.empty()) return;
  const Orbit_Operators ops = orbit_operators(group);
  const std::optional<Exact_Group> exact = exact_group(ops.ops, ops.centring, in_24ths);
  for (std::size_t k = 0; k < positions.size() && k < orbits.size(); ++k)
    write_orbit(ops, exact, positions[k], orbits[k]);
}

}  // namespace zorb_crystallographic_symmetry
