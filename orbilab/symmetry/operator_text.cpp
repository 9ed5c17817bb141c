#include "orbilab/symmetry/operator_text.hpp"

#include <algorithm>
#include <charconv>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/exact_fraction.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

using zorb_string_utilities::is_digit;
using zorb_string_utilities::trimmed;
using zorb_string_utilities::without_leading_blanks;

constexpr std::string_view coordinate_letters = "xyz";
constexpr float negligible = 0.0002f;

// Column 0, 1, 2 of a coordinate letter in either case, -1 for anything else.
int letter_column(char c) {
  switch (c) {
    case 'x': case 'X': return 0;
    case 'y': case 'Y': return 1;
    case 'z': case 'Z': return 2;
    default: return -1;
  }
}

// A decimal number as written: its digits as one integer and the count of
// those after the point; too_long once the digits no longer fit 64 bits.
struct Written_Number {
  std::int64_t digits = 0;
  int decimals = 0;
  bool point = false;
  bool has_digits = false;
  bool too_long = false;

  void add_digit(int d) {
    too_long = too_long || __builtin_mul_overflow(digits, 10, &digits) || __builtin_add_overflow(digits, d, &digits);
    if (point) ++decimals;
    has_digits = true;
  }
  bool bare_point() const { return point && !has_digits; }
};

// 10^n, or nothing beyond 64 bits.
std::optional<std::int64_t> power_of_ten(int n) {
  std::int64_t p = 1;
  for (int k = 0; k < n; ++k)
    if (__builtin_mul_overflow(p, 10, &p)) return std::nullopt;
  return p;
}

// Whole part beyond which a single-precision translation no longer keeps its
// fraction within the 0.0002 of the writers.
constexpr std::int64_t largest_whole_cells = 1023;

enum class Expression_Fault : std::uint8_t {
  none,
  zero_denominator,
  too_long,
  too_large,
  two_slashes,
  two_points,
  blank_between_digits,
  sign_without_term,
  sign_after_slash,
  slash_without_numerator,
  point_without_digits,
  digit_after_letter,
  blank_before_letter,
  letter_twice,
  coefficient_not_whole,
  coefficient_too_long
};

// The single-precision value of sign m / d (m >= 0, d > 0), its whole part
// and remainder kept apart until the conversion.
Expression_Fault single_precision(std::int64_t m, std::int64_t d, int sign, float& t) {
  const std::int64_t whole = m / d;
  if (whole > largest_whole_cells) return Expression_Fault::too_large;
  const double value = static_cast<double>(whole) + static_cast<double>(m % d) / static_cast<double>(d);
  t = static_cast<float>(value * sign);
  return Expression_Fault::none;
}

// One term of a translation while it is scanned: "1/2", "0.25", "1.5/3".
struct Translation_Term {
  Written_Number numerator;
  Written_Number denominator;  // the digits after the slash
  bool slash = false;

  Written_Number& number() { return slash ? denominator : numerator; }
  // Its last number has digits: a sign now begins another term.
  bool complete() const { return (slash ? denominator : numerator).has_digits; }

  // The fraction (n / 10^a) / (d / 10^b) formed as n 10^b / (d 10^a) = p / q
  // in 64-bit integers, without its sign.
  Expression_Fault magnitude(std::int64_t& p, std::int64_t& q) const {
    if (numerator.bare_point() || denominator.bare_point()) return Expression_Fault::point_without_digits;
    if (numerator.too_long || denominator.too_long) return Expression_Fault::too_long;
    p = numerator.digits, q = 1;
    if (slash) {
      if (denominator.digits == 0) return Expression_Fault::zero_denominator;
      const auto scale = power_of_ten(denominator.decimals);
      if (!scale || __builtin_mul_overflow(p, *scale, &p)) return Expression_Fault::too_long;
      q = denominator.digits;
    }
    const auto places = power_of_ten(numerator.decimals);
    if (!places || __builtin_mul_overflow(q, *places, &q)) return Expression_Fault::too_long;
    return Expression_Fault::none;
  }
};

// The state of one expression of a triplet while it is scanned. Its translation
// is the sum of its terms ("x+1/2-1/4" reads 1/4), formed exactly before it is
// rounded to single precision.
struct Expression_Reader {
  Translation_Term term;
  int sign = 1;
  int translation_sign = 1;  // the sign in force at the last digit of a translation
  bool anything_read = false;
  bool awaiting_term = false;  // a sign has been read, and no letter, digit or point since

  // The first fault of the expression is the one reported.
  void note(Expression_Fault f) {
    if (fault == Expression_Fault::none) fault = f;
  }
  // The entry of the letter of column col: the number written right before
  // it, read whole, with its sign, or the sign alone. That number is no term
  // of the translation, and the sign starts again. A number with a blank
  // before the letter is refused and left to the translation.
  int letter_entry(int col, bool blank_after_number) {
    if (letters_seen[static_cast<std::size_t>(col)]) note(Expression_Fault::letter_twice);
    letters_seen[static_cast<std::size_t>(col)] = true;
    int entry = sign;
    if (blank_after_number) {
      note(Expression_Fault::blank_before_letter);
    } else {
      entry *= coefficient();
      term = {};
      translation_sign = sign_before_term;
    }
    sign = 1;
    awaiting_term = false;
    return entry;
  }
  void add_digit(int d) {
    translation_sign = sign;
    awaiting_term = false;
    term.number().add_digit(d);
  }
  // A sign sets rather than flips, so one that follows another ("x++1/2",
  // "--x"), a slash ("z-1/+4") or ends the expression ("x+") stands for
  // nothing that was meant.
  void add_sign(int s) {
    if (awaiting_term) note(Expression_Fault::sign_without_term);
    // "1/+4" and "1/-4": the sign would replace the one before the numerator.
    if (term.slash && !term.denominator.has_digits) note(Expression_Fault::sign_after_slash);
    if (term.complete()) {
      add_to_earlier_terms();
      term = {};
      sign_before_term = translation_sign;
    } else if (term.number().bare_point()) {
      note(Expression_Fault::point_without_digits);
    }
    sign = s;
    awaiting_term = true;
  }
  void add_point() {
    if (term.number().point) note(Expression_Fault::two_points);
    term.number().point = true;
    awaiting_term = false;
  }
  void add_slash() {
    if (term.slash)
      note(Expression_Fault::two_slashes);
    else if (!term.numerator.has_digits)
      note(Expression_Fault::slash_without_numerator);
    term.slash = true;
  }

  Expression_Fault translation(float& t) {
    if (awaiting_term) note(Expression_Fault::sign_without_term);
    if (fault != Expression_Fault::none) return fault;
    if (!earlier) {
      std::int64_t p = 0, q = 1;
      const Expression_Fault f = term.magnitude(p, q);
      return f != Expression_Fault::none ? f : single_precision(p, q, translation_sign, t);
    }
    add_to_earlier_terms();
    if (fault != Expression_Fault::none) return fault;
    const Fraction sum = *earlier;
    // A zero keeps the sign of the last digit, as "x-0" has always read -0.
    const int sum_sign = sum.num < 0 ? -1 : sum.num > 0 ? 1 : translation_sign;
    return single_precision(sum.num < 0 ? -sum.num : sum.num, sum.den, sum_sign, t);
  }

 private:
  Expression_Fault fault = Expression_Fault::none;
  std::optional<Fraction> earlier;  // the sum of the terms that a sign has ended
  std::array<bool, 3> letters_seen{};
  int sign_before_term = 1;  // translation_sign as the term now read began

  // The whole number of the term now read as a letter's coefficient; 1 when
  // the term is empty or refused. A fraction or a decimal ("1/2x", "0.5x",
  // "2.x") would stand for no integer rotation.
  int coefficient() {
    const Translation_Term& t = term;
    if (t.numerator.bare_point()) {
      note(Expression_Fault::point_without_digits);
    } else if (t.slash || t.numerator.point) {
      note(Expression_Fault::coefficient_not_whole);
    } else if (t.numerator.too_long || t.numerator.digits > std::numeric_limits<int>::max()) {
      note(Expression_Fault::coefficient_too_long);
    } else if (t.numerator.has_digits) {
      return static_cast<int>(t.numerator.digits);
    }
    return 1;
  }

  void add_to_earlier_terms() {
    std::int64_t p = 0, q = 1;
    if (fault != Expression_Fault::none || (fault = term.magnitude(p, q)) != Expression_Fault::none) return;
    const Fraction v = Fraction::of(static_cast<Wide_Int>(translation_sign) * p, q);
    if (!earlier) {
      earlier = v;
      return;
    }
    const Wide_Int n = static_cast<Wide_Int>(earlier->num) * v.den + static_cast<Wide_Int>(v.num) * earlier->den;
    const Wide_Int d = static_cast<Wide_Int>(earlier->den) * v.den;
    if (const auto total = Fraction::checked_of(n, d)) {
      earlier = total;
      return;
    }
    // Its lowest terms exceed 64 bits: say so unless it is too large anyway.
    fault = (n < 0 ? -n : n) / d > largest_whole_cells ? Expression_Fault::too_large : Expression_Fault::too_long;
  }
};

const char* expression_fault_message(Expression_Fault fault) {
  switch (fault) {
    case Expression_Fault::zero_denominator: return " Missing or zero denominator in operator string: ";
    case Expression_Fault::too_long: return " Number too long for 64-bit integers in operator string: ";
    case Expression_Fault::too_large: return " Translation of 1024 cells or more in operator string: ";
    case Expression_Fault::two_slashes: return " Two slashes in one number of operator string: ";
    case Expression_Fault::two_points: return " Two decimal points in one number of operator string: ";
    case Expression_Fault::blank_between_digits: return " Blank between two digits in operator string: ";
    case Expression_Fault::sign_without_term: return " Sign with no term after it in operator string: ";
    case Expression_Fault::sign_after_slash: return " Sign after a slash in operator string: ";
    case Expression_Fault::slash_without_numerator: return " Slash without a numerator in operator string: ";
    case Expression_Fault::point_without_digits: return " Decimal point without digits in operator string: ";
    case Expression_Fault::digit_after_letter: return " Number right after a coordinate letter in operator string: ";
    case Expression_Fault::blank_before_letter:
      return " Blank between a number and the letter after it in operator string: ";
    case Expression_Fault::letter_twice: return " Coordinate letter twice in one expression of operator string: ";
    case Expression_Fault::coefficient_not_whole:
      return " Coefficient of a coordinate letter that is no whole number in operator string: ";
    case Expression_Fault::coefficient_too_long:
      return " Number too long for the integers of a rotation in operator string: ";
    case Expression_Fault::none: break;
  }
  return nullptr;
}

// Exact in 128 bits for any entries of int: a product of three needs 93.
bool determinant_is_zero(const Mat3<int>& a) {
  const auto e = [&](int i, int j) { return static_cast<Wide_Int>(a(i, j)); };
  return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
             e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0)) ==
         0;
}

enum class Scan_End { separator, text_end, invalid_character };

// Scans one expression of row `row` from `pos`; leaves pos after the separator.
Scan_End scan_expression(std::string_view text, std::size_t& pos, int row, Mat3<int>& rot, Expression_Reader& e) {
  std::size_t previous = std::string_view::npos;  // the last character read that is no blank
  for (; pos < text.size(); ++pos) {
    const char ch = text[pos];
    if (ch == ' ') continue;
    if (ch == ',' || ch == '*') {
      ++pos;
      return Scan_End::separator;
    }
    e.anything_read = true;
    const bool after_blank = previous != std::string_view::npos && previous + 1 < pos;
    if (const int col = letter_column(ch); col >= 0) {
      // "2 x" is neither 2x nor x+2 for sure.
      rot(row, col) = e.letter_entry(col, after_blank && is_digit(text[previous]));
    } else if (ch == '+' || ch == '-') {
      e.add_sign(ch == '+' ? 1 : -1);
    } else if (ch == '.') {
      e.add_point();
    } else if (ch == '/') {
      e.add_slash();
    } else if (is_digit(ch)) {
      // Skipped blanks would join "x+1 2/3" into 12/3; "x2" and "x 2" would be x+2.
      if (after_blank && is_digit(text[previous])) e.note(Expression_Fault::blank_between_digits);
      if (previous != std::string_view::npos && letter_column(text[previous]) >= 0)
        e.note(Expression_Fault::digit_after_letter);
      e.add_digit(ch - '0');
    } else {
      return Scan_End::invalid_character;
    }
    previous = pos;
  }
  return Scan_End::text_end;
}

// A triplet written piece by piece into one buffer. A fraction text has at
// most 10 characters, a term one letter more, so a row of three terms and a
// translation fits in 43 and a triplet in 131.
struct Triplet_Text {
  std::array<char, 160> data;
  std::size_t size = 0;
  std::size_t row_start = 0;

  constexpr void start_row(int row) {
    if (row > 0) add(',');
    row_start = size;
  }
  constexpr void add(char c) {
    if (size < data.size()) data[size++] = c;
  }
  // Pieces are a few characters long: copied one by one rather than through
  // a library call, with one test of the room left.
  constexpr void add(std::string_view piece) {
    const std::size_t n = std::min(piece.size(), data.size() - size);
    for (std::size_t k = 0; k < n; ++k) data[size + k] = piece[k];
    size += n;
  }
  // The first piece of a row drops its "+".
  constexpr void add_signed(std::string_view piece) {
    if (size == row_start && !piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    add(piece);
  }
  std::string str() const { return std::string(data.data(), size); }
};

// An integer coefficient as a three-column field would show it, with its
// sign; its digits written here, so that the row tables below can be made
// when the program is compiled.
constexpr void append_coefficient(Triplet_Text& t, int r) {
  if (r > 999 || r < -99) {
    t.add_signed(r > 0 ? "+***" : "***");
    return;
  }
  std::array<char, 4> buf{};
  std::size_t n = 0;
  if (r != 0) buf[n++] = r > 0 ? '+' : '-';
  const int size = r < 0 ? -r : r;
  if (size >= 100) buf[n++] = static_cast<char>('0' + size / 100);
  if (size >= 10) buf[n++] = static_cast<char>('0' + size / 10 % 10);
  buf[n++] = static_cast<char>('0' + size % 10);
  t.add_signed(std::string_view(buf.data(), n));
}

// The terms of a row of an integral rotation: "-x+y", "2z", "+***x".
constexpr void append_integral_terms(Triplet_Text& s, const Vec3<int>& row) {
  for (std::size_t j = 0; j < 3; ++j) {
    const int r = row[j];
    if (r == 0) continue;
    if (r == -1) {
      s.add('-');
    } else if (r == 1) {
      if (s.size != s.row_start) s.add('+');
    } else {
      append_coefficient(s, r);
    }
    s.add(coordinate_letters[j]);
  }
}

// A row's text, sixteen bytes, so that one is copied whole.
struct Row_Text {
  std::array<char, 15> chars;
  std::uint8_t size;
  constexpr std::string_view view() const { return {chars.data(), size}; }
};
static_assert(sizeof(Row_Text) == 16);

constexpr Row_Text row_text_of(const Triplet_Text& t) {
  Row_Text row{};
  row.size = static_cast<std::uint8_t>(t.size);
  for (std::size_t c = 0; c < t.size; ++c) row.chars[c] = t.data[c];
  return row;
}

// The rows whose entries lie in -bound..bound are numbered by the code
// (r0 + bound) + n (r1 + bound) + n^2 (r2 + bound), n = 2 bound + 1. Every
// operator of a tabulated setting has only rows within 1; the orbit points
// of positions such as x,2x,z have rows within 2.
template <int bound>
constexpr std::size_t row_codes = (2 * bound + 1) * (2 * bound + 1) * (2 * bound + 1);

// The code of a row within the bound, or none. An integer lies there when
// r + bound, taken unsigned, is at most 2 bound: one test for each entry.
template <int bound, class T>
std::optional<std::size_t> row_code(T r0, T r1, T r2) {
  const auto within = [](T r) {
    if constexpr (std::is_integral_v<T>)
      return static_cast<unsigned>(r) + unsigned{bound} <= 2u * bound;
    else
      return r == std::round(r) && std::fabs(r) <= T(bound);
  };
  if (!within(r0) || !within(r1) || !within(r2)) return std::nullopt;
  constexpr int n = 2 * bound + 1;
  return static_cast<std::size_t>((static_cast<int>(r0) + bound) + n * (static_cast<int>(r1) + bound) +
                                  n * n * (static_cast<int>(r2) + bound));
}

// The terms of each row within the bound ("-x+y", "2z"), by its code: both
// writers write the integral terms alike, as the integral writer does.
template <int bound>
constexpr auto row_terms = [] {
  std::array<Row_Text, row_codes<bound>> rows{};
  constexpr int n = 2 * bound + 1;
  for (int code = 0; code < static_cast<int>(rows.size()); ++code) {
    Triplet_Text t{};
    append_integral_terms(t, {code % n - bound, code / n % n - bound, code / (n * n) - bound});
    rows[static_cast<std::size_t>(code)] = row_text_of(t);
  }
  return rows;
}();

constexpr std::size_t null_row_code = 13;

// The text of a row whose entries lie in -1..1 and whose translation is k / 24
// (k = 0..24), by row code and k: its terms, then the translation as the
// fraction writers give it, without its "+" where the row has no term. A null
// translation is not written, as the integral writer has it.
constexpr auto tabled_rows = [] {
  using zorb_string_utilities::tabled_fractions;
  using zorb_string_utilities::tabled_parts;
  std::array<std::array<Row_Text, tabled_parts + 1>, 27> rows{};
  for (std::size_t code = 0; code < rows.size(); ++code)
    for (int k = 0; k <= tabled_parts; ++k) {
      Triplet_Text t{};
      t.add(row_terms<1>[code].view());
      if (k > 0) t.add_signed(tabled_fractions[static_cast<std::size_t>(k + tabled_parts)].text());
      rows[code][static_cast<std::size_t>(k)] = row_text_of(t);
    }
  return rows;
}();

// The terms and a tabled translation fit one Row_Text.
constexpr std::size_t longest_small_terms = 9;         // "-2x-2y-2z"
constexpr std::size_t longest_tabled_translation = 6;  // "+11/24"
static_assert(longest_small_terms + longest_tabled_translation <= std::tuple_size_v<decltype(Row_Text::chars)>);
static_assert(std::all_of(row_terms<2>.begin(), row_terms<2>.end(),
                          [](const Row_Text& r) { return r.size <= longest_small_terms; }));
static_assert(std::all_of(zorb_string_utilities::tabled_fractions.begin(),
                          zorb_string_utilities::tabled_fractions.end(),
                          [](const auto& f) { return f.text().size() <= longest_tabled_translation; }));

// A row whose entries lie in -2..2, not all in -1..1, with the translation
// k / 24 (k = 0..24): its terms, then the translation with its sign.
Row_Text small_row_text(std::size_t code, std::size_t k) {
  Row_Text row = row_terms<2>[code];
  if (k == 0) return row;
  const std::string_view translation =
      zorb_string_utilities::tabled_fractions[k + zorb_string_utilities::tabled_parts].text();
  std::copy(translation.begin(), translation.end(), row.chars.begin() + row.size);
  row.size = static_cast<std::uint8_t>(row.size + translation.size());
  return row;
}

// A null row of the real writer shows its null translation.
constexpr Row_Text real_null_row{{'0'}, 1};

enum class Translation_Rule { integral_writer, real_writer };

// The triplet of rot and the translation k / 24 (k = 0..24) when every row is
// tabled, as the writer of the rule would write it; false, with s as it was,
// otherwise.
template <class T>
bool write_tabled_rows(Triplet_Text& s, const Mat3<T>& rot, const Vec3<int>& k, Translation_Rule rule) {
  if (!zorb_string_utilities::fractions_tabled()) return false;
  std::array<const Row_Text*, 3> rows{};
  std::array<Row_Text, 3> small_rows;
  for (int i = 0; i < 3; ++i) {
    const auto row = static_cast<std::size_t>(i);
    const auto place = static_cast<std::size_t>(k[row]);
    if (place > zorb_string_utilities::tabled_parts) return false;
    if (const auto code = row_code<1>(rot(i, 0), rot(i, 1), rot(i, 2))) {
      const bool shown_null = rule == Translation_Rule::real_writer && *code == null_row_code && place == 0;
      rows[row] = shown_null ? &real_null_row : &tabled_rows[*code][place];
      continue;
    }
    const auto code = row_code<2>(rot(i, 0), rot(i, 1), rot(i, 2));
    if (!code) return false;
    small_rows[row] = small_row_text(*code, place);
    rows[row] = &small_rows[row];
  }
  static_assert(std::tuple_size_v<decltype(s.data)> >= 3 * (sizeof(Row_Text) + 1));
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) s.data[s.size++] = ',';
    std::memcpy(s.data.data() + s.size, rows[i], sizeof(Row_Text));
    s.size += rows[i]->size;
  }
  return true;
}

// The k of a translation k / 24 in single precision (k = 0..24 each), or none.
std::optional<Vec3<int>> tabled_places(const Vec3<float>& tr) {
  Vec3<int> k{};
  for (std::size_t i = 0; i < 3; ++i) {
    k[i] = zorb_string_utilities::tabled_place(tr[i]);
    if (k[i] < 0) return std::nullopt;
  }
  return k;
}

template <class T>
bool write_tabled_rows(Triplet_Text& s, const Mat3<T>& rot, const Vec3<float>& tr, Translation_Rule rule) {
  const std::optional<Vec3<int>> k = tabled_places(tr);
  return k && write_tabled_rows(s, rot, *k, rule);
}

Vec3<float> in_cell_parts(const Vec3<int>& k) {
  constexpr auto parts = static_cast<float>(zorb_string_utilities::tabled_parts);
  return {static_cast<float>(k[0]) / parts, static_cast<float>(k[1]) / parts, static_cast<float>(k[2]) / parts};
}

// The terms' whole array is copied, a fixed size moved at once, where the
// buffer has room for it; only their size counts.
void append_row_terms(Triplet_Text& s, const Row_Text& terms) {
  if (s.data.size() - s.size < terms.chars.size()) {
    s.add(terms.view());
    return;
  }
  std::copy_n(terms.chars.begin(), terms.chars.size(), s.data.begin() + static_cast<std::ptrdiff_t>(s.size));
  s.size += terms.size;
}

std::string_view without_leading_plus(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  return s;
}

bool near_unit(float r) { return std::fabs(std::fabs(r) - 1.f) <= negligible; }

// One term r * letter of a real rotation row: "x", "-y", "+z/2", "2x/3".
void append_real_term(Triplet_Text& s, float r, char letter, bool first_term) {
  if (near_unit(r)) {
    s.add(r < 0 ? "-" : first_term ? "" : "+");
    s.add(letter);
    return;
  }
  std::string_view term = zorb_string_utilities::get_fraction_2dig_view(r);
  if (first_term) term = without_leading_plus(term);
  const std::size_t slash = term.find('/');
  if (slash == std::string_view::npos) {
    s.add(term);
    s.add(letter);
    return;
  }
  // A numerator of 1 gives way to the letter ("x/2"), any other takes it ("2x/3").
  const std::size_t digits = term.find_first_not_of("+-");
  const bool unit_numerator = term.substr(digits, slash - digits) == "1";
  s.add(term.substr(0, unit_numerator ? digits : slash));
  s.add(letter);
  s.add(term.substr(slash));
}

// A free-format integer: optional sign, digits, blanks around.
bool read_integer(std::string_view field, int& value) {
  field = trimmed(without_leading_blanks(field));
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  if (field.empty()) return false;
  const auto res = std::from_chars(field.data(), field.data() + field.size(), value);
  return res.ec == std::errc{} && res.ptr == field.data() + field.size();
}

}  // namespace

void read_xsym(std::string_view text, int start, Mat3<int>& rot, Vec3<float>* tr, bool check_det) {
  init_err_symm();
  const std::string_view body = trimmed(text);
  rot = {};
  if (tr != nullptr) *tr = {0.f, 0.f, 0.f};
  std::size_t pos = static_cast<std::size_t>(std::max(start, 0));
  Scan_End end = Scan_End::text_end;
  for (int i = 0; i < 3; ++i) {
    const std::size_t begin = pos;
    Expression_Reader e;
    end = begin < body.size() ? scan_expression(body, pos, i, rot, e) : Scan_End::text_end;
    if (end == Scan_End::invalid_character) {
      set_err_symm(std::string(" Invalid character... ") + body[pos] + " in operator string");
      return;
    }
    float t = 0.f;
    if (const char* fault = expression_fault_message(e.translation(t))) {
      set_err_symm(fault + std::string(text));
      return;
    }
    if (end == Scan_End::text_end) pos = begin;
    if (tr != nullptr) (*tr)[i] = t;
    if (!e.anything_read) {
      set_err_symm(" Blank operator field");
      return;
    }
  }
  // A separator after the third expression: what follows it, or its lack,
  // would be dropped unsaid ("y,-x,-z,x" read as y,-x,-z).
  if (end == Scan_End::separator) {
    set_err_symm((pos < body.size() ? " More than three expressions in operator string: "
                                    : " Separator after the third expression of operator string: ") +
                 std::string(text));
    return;
  }
  if (check_det && determinant_is_zero(rot))
    set_err_symm(std::string(" The above operator is wrong: ") + std::string(text));
}

std::string get_symsymbi(const Mat3<int>& rot, const Vec3<float>& tr) {
  Triplet_Text s;
  if (write_tabled_rows(s, rot, tr, Translation_Rule::integral_writer)) return s.str();
  for (int i = 0; i < 3; ++i) {
    s.start_row(i);
    if (const auto code = row_code<1>(rot(i, 0), rot(i, 1), rot(i, 2)))
      append_row_terms(s, row_terms<1>[*code]);
    else
      append_integral_terms(s, {rot(i, 0), rot(i, 1), rot(i, 2)});
    // A translation that is not a number writes as such ("xNaN"), as the real writer's does.
    if (std::fabs(tr[i]) > negligible || std::isnan(tr[i]))
      s.add_signed(zorb_string_utilities::get_fraction_2dig_view(tr[i]));
  }
  return s.str();
}

namespace {

// The real writer's triplet; an integral rotation writes as the same entries held as reals.
template <class T>
std::string real_triplet(const Mat3<T>& rot, const Vec3<float>& tr) {
  Triplet_Text s;
  if (write_tabled_rows(s, rot, tr, Translation_Rule::real_writer)) return s.str();
  for (int i = 0; i < 3; ++i) {
    s.start_row(i);
    bool has_term = false;
    float rotation_size = 0.f;
    for (int j = 0; j < 3; ++j) rotation_size += std::fabs(static_cast<float>(rot(i, j)));
    // Entries of exactly 0 or 1 in size write as the integral ones do.
    if (const auto code = row_code<1>(rot(i, 0), rot(i, 1), rot(i, 2))) {
      append_row_terms(s, row_terms<1>[*code]);
      has_term = row_terms<1>[*code].size > 0;
    } else {
      for (int j = 0; j < 3; ++j) {
        const auto r = static_cast<float>(rot(i, j));
        if (r == 0.f) continue;
        append_real_term(s, r, coordinate_letters[static_cast<std::size_t>(j)], !has_term);
        has_term = true;
      }
    }
    if (std::fabs(tr[i]) <= negligible && has_term) continue;
    std::string_view t = zorb_string_utilities::get_fraction_2dig_view(tr[i]);
    if (rotation_size <= 3 * negligible) t = without_leading_plus(t);
    s.add(t);
  }
  return s.str();
}

}  // namespace

std::string get_symsymbr(const Mat3<float>& rot, const Vec3<float>& tr) { return real_triplet(rot, tr); }

std::string get_symsymbr_integral(const Mat3<int>& rot, const Vec3<float>& tr) { return real_triplet(rot, tr); }

namespace {

// The rows from the tables where each is tabled, the writer's text otherwise.
// Rule and writer are template arguments, so that each public writer gets its
// own inlined copy rather than a call with a function pointer.
template <Translation_Rule rule, std::string (*writer)(const Mat3<int>&, const Vec3<float>&)>
void write_in_24ths(const Mat3<int>& rot, const Vec3<int>& k, std::string& text) {
  Triplet_Text s;
  if (write_tabled_rows(s, rot, k, rule))
    text.assign(s.data.data(), s.size);
  else
    text = writer(rot, in_cell_parts(k));
}

}  // namespace

void write_symsymbi_24ths(const Mat3<int>& rot, const Vec3<int>& k, std::string& text) {
  write_in_24ths<Translation_Rule::integral_writer, get_symsymbi>(rot, k, text);
}

void write_symsymbr_24ths(const Mat3<int>& rot, const Vec3<int>& k, std::string& text) {
  write_in_24ths<Translation_Rule::real_writer, get_symsymbr_integral>(rot, k, text);
}

bool is_xyz(std::string_view text) {
  const std::string_view t = trimmed(text);
  return t.size() == 1 && letter_column(t[0]) >= 0;
}

void read_symtrans_code(std::string_view sym_code, int& num_op, Vec3<float>& tr) {
  init_err_symm();
  num_op = 1;
  tr = {0.f, 0.f, 0.f};
  const std::string_view code = trimmed(without_leading_blanks(sym_code));
  if (code.empty()) return;
  const auto underscore = code.find('_');
  const std::size_t number_start = underscore == std::string_view::npos ? 0 : underscore + 1;
  const auto dot = code.find('.', number_start);
  const std::string_view number = code.substr(number_start, dot == std::string_view::npos ? dot : dot - number_start);
  if (!read_integer(number, num_op)) {
    num_op = 1;
    set_err_symm(std::string(" The operator number is no integer in the symmetry code: ") + std::string(code));
    return;
  }
  if (dot == std::string_view::npos) return;
  int n = 0;
  if (!read_integer(code.substr(dot + 1), n) || n < 0 || n > 999) {
    set_err_symm(std::string(" The translation is no three-digit code in the symmetry code: ") + std::string(code));
    return;
  }
  tr = {static_cast<float>(n / 100 - 5), static_cast<float>(n % 100 / 10 - 5), static_cast<float>(n % 10 - 5)};
}

std::string get_string_resolv(const Vec3<float>& t0, const Vec3<float>& coef, const Vec3<int>& ix) {
  using zorb_string_utilities::get_fraction_2dig_view;
  Vec3<float> c = coef;
  for (float v : coef) {
    if (get_fraction_2dig_view(v).find("1/2") != std::string_view::npos) {
      for (float& x : c) x *= 2.f;
      break;
    }
  }
  std::string s;
  s.reserve(48);
  for (int k = 0; k < 3; ++k) {
    if (k > 0) s += ',';
    if (std::fabs(c[k]) <= negligible) {
      s += without_leading_plus(get_fraction_2dig_view(t0[k]));
      continue;
    }
    if (!near_unit(c[k]))
      s += without_leading_plus(get_fraction_2dig_view(c[k]));
    else if (c[k] < 0)
      s += '-';
    if (ix[k] >= 1 && ix[k] <= 3) s += coordinate_letters[static_cast<std::size_t>(ix[k] - 1)];
    if (t0[k] != 0.f) s += get_fraction_2dig_view(t0[k]);
  }
  return s;
}

std::optional<Symtrans_Code> write_symtrans_code(int number, const Vec3<float>& translation) {
  if (number < 1 || number > 196) return std::nullopt;
  std::array<int, 3> digits{};
  // Any shift beyond one digit shows as '*'; the clamp keeps a huge one from overflowing.
  for (int k = 0; k < 3; ++k) digits[k] = std::clamp(zorb_math_general::nint(translation[k]), -10, 10) + 5;
  if (number == 1 && digits == std::array<int, 3>{5, 5, 5}) return Symtrans_Code{".", "", 1.555f};
  std::string shift;
  for (int d : digits) shift += d >= 0 && d <= 9 ? static_cast<char>('0' + d) : '*';
  const std::string n = std::to_string(number);
  Symtrans_Code out;
  out.code = n + "_" + shift;
  const std::string dotted = n + "." + shift;
  out.symbol = "_" + dotted;
  const auto res = std::from_chars(dotted.data(), dotted.data() + dotted.size(), out.value);
  if (res.ec != std::errc{} || res.ptr != dotted.data() + dotted.size()) out.value = 0.f;
  return out;
}

}  // namespace zorb_crystallographic_symmetry
