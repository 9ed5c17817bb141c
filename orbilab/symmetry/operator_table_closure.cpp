#include "orbilab/symmetry/operator_table_closure.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "orbilab/mathematics/thread_storage.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "orbilab/symmetry/tabulated_rotations.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

constexpr int translation_column = 3;

// Every entry compared in line: the closures compare for every product,
// where a library call costs more than the comparison.
template <std::size_t N>
bool same_entries(const std::array<int, N>& a, const std::array<int, N>& b) {
  bool same = true;
  for (std::size_t k = 0; k < N; ++k) same &= a[k] == b[k];
  return same;
}

void set_translation(Twelfths_Op& m, const Vec3<int>& t) {
  for (int i = 0; i < 3; ++i) m(i, translation_column) = t[i];
}

Mat3<int> rotation_of(const Twelfths_Op& m) {
  Mat3<int> rot{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rot(i, j) = m(i, j);
  return rot;
}

bool covers(const Vec3<int>& t, const Vec3<int>& v) { return t[0] >= v[0] && t[1] >= v[1] && t[2] >= v[2]; }

// Subtracts the first centring vector that the translation covers; false when
// none does, and the translation is left as it was.
bool reduce_by_centring(Vec3<int>& t, const Closure_Lattice& lattice) {
  for (int l = 0; l < lattice.num_vectors; ++l) {
    const Vec3<int>& v = lattice.vectors[static_cast<std::size_t>(l)];
    if (covers(t, v)) {
      for (int i = 0; i < 3; ++i) t[i] -= v[i];
      return true;
    }
  }
  return false;
}

// The powers step drops a power whose reduced translation is null; for A, B and
// C only the two components that the centring touches are looked at.
bool null_after_reduction(const Vec3<int>& t, int lattice_code) {
  constexpr std::array<Vec3<bool>, 3> looked_at{{{false, true, true}, {true, false, true}, {true, true, false}}};
  const bool abc = lattice_code >= 2 && lattice_code <= 4;
  for (int i = 0; i < 3; ++i)
    if (t[i] != 0 && (!abc || looked_at[static_cast<std::size_t>(lattice_code - 2)][static_cast<std::size_t>(i)]))
      return false;
  return true;
}

// Two operators with the same rotation whose translations differ by a centring
// vector are the same operator modulo the lattice.
bool centring_equivalent(const Twelfths_Op& a, const Twelfths_Op& b, const Closure_Lattice& lattice) {
  if (lattice.num_vectors == 0 || !same_rotation(a, b)) return false;
  Vec3<int> d{};
  for (int i = 0; i < 3; ++i) d[i] = reduce_twelfths(a(i, translation_column) - b(i, translation_column));
  for (int l = 0; l < lattice.num_vectors; ++l)
    if (d == lattice.vectors[static_cast<std::size_t>(l)]) return true;
  return false;
}

// The rest of two matrices with the same rotation: column 3 and row 3.
bool same_beyond_rotation(const Twelfths_Op& a, const Twelfths_Op& b) {
  for (int i = 0; i < 4; ++i)
    if (a(i, translation_column) != b(i, translation_column) || a(3, i) != b(3, i)) return false;
  return true;
}

bool held_in(const Twelfths_Op& m, const Twelfths_Op* entries, int count, const Closure_Lattice* lattice) {
  for (int e = 0; e < count; ++e) {
    // An entry with another rotation is neither equal nor centring-equivalent,
    // and the rotation tells most entries apart at once.
    if (!same_rotation(m, entries[e])) continue;
    if (same_beyond_rotation(m, entries[e])) return true;
    if (lattice != nullptr && centring_equivalent(m, entries[e], *lattice)) return true;
  }
  return false;
}

// Order of the cyclic group of a rotation kind, 0 for no crystallographic kind.
int rotation_order(const Twelfths_Op& m) {
  const int kind = axes_rotation(rotation_of(m));
  if (kind == -1) return 2;
  if (kind == -3) return 6;
  return kind < 0 ? -kind : kind;
}

void raise_powers_overflow() { set_err_symm(" Dimension of Table exceeded (I)"); }

void raise_products_overflow(const Operator_Table& table, Overflow_Report report) {
  if (report == Overflow_Report::plain)
    set_err_symm(" Dimension of Table exceeded (II)");
  else
    set_err_symm(fmt::format(" Dimension of Table exceeded (II): {:5d}", table.count + 1));
}

void raise_no_finite_group(const Twelfths_Op& m) {
  const Sym_Oper_Type op = from_twelfths_op(m);
  set_err_symm(" The generators make no finite group (" + get_symsymbi(op.Rotation, op.Translation) +
               " is no crystallographic rotation)");
}

// Appends m when its rotation is crystallographic and the table has room;
// otherwise raises err_symm (report_full names a full table) and gives false.
// Holding crystallographic rotations only keeps every product exact.
template <class Report_Full>
bool append_crystallographic(Operator_Table& table, const Twelfths_Op& m, Report_Full report_full) {
  if (table.count >= std::min(table.capacity, max_closure_table_size)) {
    report_full();
    return false;
  }
  table.entries[static_cast<std::size_t>(table.count++)] = m;
  return true;
}

template <class Report_Full>
bool append(Operator_Table& table, const Twelfths_Op& m, Report_Full report_full) {
  if (!is_crystallographic_rotation(rotation_of(m))) {
    raise_no_finite_group(m);
    return false;
  }
  return append_crystallographic(table, m, report_full);
}

void start_table(Operator_Table& table) {
  table.count = 1;
  table.num_generators = 0;
  table.entries[0] = Twelfths_Op::identity();
}

bool enter_generator(Operator_Table& table, Twelfths_Op m, const Closure_Lattice* lattice) {
  for (int i = 0; i < 3; ++i) m(i, translation_column) = reduce_twelfths(m(i, translation_column));
  if (held_in(m, table.entries.data(), table.count, lattice)) return true;
  if (!append(table, m, raise_powers_overflow)) return false;
  table.num_generators = table.count - 1;
  return true;
}

}  // namespace

int reduce_twelfths(int n) {
  const int r = n % 12;
  return r < 0 ? r + 12 : r;
}

Vec3<int> translation_twelfths(const Twelfths_Op& m) {
  return {m(0, translation_column), m(1, translation_column), m(2, translation_column)};
}

Twelfths_Op twelfths_op(const Mat3<int>& rot, const Vec3<int>& twelfths) {
  Twelfths_Op m = Twelfths_Op::identity();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m(i, j) = rot(i, j);
    m(i, translation_column) = twelfths[i];
  }
  return m;
}

Twelfths_Op to_twelfths_op(const Mat3<int>& rot, const Vec3<float>& tr) {
  return twelfths_op(rot, {to_twelfths(tr[0]), to_twelfths(tr[1]), to_twelfths(tr[2])});
}

Twelfths_Op to_twelfths_op(const Sym_Oper_Type& op) { return to_twelfths_op(op.Rotation, op.Translation); }

Sym_Oper_Type from_twelfths_op(const Twelfths_Op& m) {
  Sym_Oper_Type op;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) op.Rotation(i, j) = m(i, j);
    op.Translation[i] = static_cast<float>(m(i, translation_column)) / 12.0f;
  }
  return op;
}

namespace {

// k / 12 for the translations 0..11 of table entries, as from_twelfths_op divides.
constexpr auto twelfths_values = [] {
  std::array<float, 12> v{};
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = static_cast<float>(k) / 12.0f;
  return v;
}();

float twelfths_value(int k) { return twelfths_values[static_cast<std::size_t>(k)]; }

}  // namespace

std::optional<std::string> twelfths_fault(std::span<const Mat3<int>> rots, std::span<const Vec3<float>> translations,
                                          std::string_view what) {
  for (std::size_t i = 0; i < rots.size() && i < translations.size(); ++i) {
    const char* fault = !is_crystallographic_rotation(rots[i]) ? " is no crystallographic rotation: "
                        : !is_in_twelfths(translations[i])     ? " translation is no multiple of 1/12: "
                                                               : nullptr;
    if (fault != nullptr) return " " + std::string(what) + fault + get_symsymbi(rots[i], translations[i]);
  }
  return std::nullopt;
}

namespace {

bool has_crystallographic_order(const Mat3<int>& rot) {
  // Powers are formed only from matrices inside the bound, so each product
  // stays within 3 max_rotation_entry^2 and is exact in int.
  const auto inside = [](const Mat3<int>& m) {
    return std::all_of(m.e.begin(), m.e.end(), [](int e) { return e >= -max_rotation_entry && e <= max_rotation_entry; });
  };
  if (!inside(rot)) return false;
  Mat3<int> power = rot;
  for (int p = 1; p <= 6; ++p) {
    if (power == Mat3<int>::identity()) return true;
    power = orbilab::matmul(power, rot);
    if (!inside(power)) return false;
  }
  return false;
}

// ---- The other rotations, numbered in each thread ----

// The crystallographic rotations of other bases found in this thread, numbered
// in the order met, with the numbers of the products of numbered pairs as
// they are first formed: closures in one basis meet the same few dozen
// rotations over and over, so that after its first time the rotation of a
// product is looked up.
class Rotation_Register {
 public:
  static constexpr int capacity = 128;

  static Rotation_Register& of_this_thread() { return orbilab::thread_storage<Rotation_Register>(); }

  int room() const { return capacity - count(); }
  void clear() {
    hashes_.fill(0);
    rotations_.clear();
    products_.clear();
  }

  // The register's number of rot, or -1 when it holds none.
  int find(const Mat3<int>& rot) const {
    const std::uint64_t h = hash_of(rot);
    for (std::size_t slot = first_slot(h); hashes_[slot] != 0; slot = (slot + 1) % hashes_.size())
      if (hashes_[slot] == h && same_entries(rotation(numbers_[slot]).e, rot.e)) return numbers_[slot];
    return -1;
  }

  // Numbers rot, which it does not hold; -1 when it is full.
  int add(const Mat3<int>& rot) {
    if (count() == capacity) return -1;
    const std::uint64_t h = hash_of(rot);
    std::size_t slot = first_slot(h);
    while (hashes_[slot] != 0) slot = (slot + 1) % hashes_.size();
    hashes_[slot] = h;
    numbers_[slot] = static_cast<std::uint8_t>(count());
    rotations_.push_back(rot);
    products_.emplace_back();
    return count() - 1;
  }

  const Mat3<int>& rotation(int number) const { return rotations_[static_cast<std::size_t>(number)]; }

  // The product of the register's rotation a by the rotation the caller
  // numbers b, as noted (the caller's number of it); none while it is not.
  std::optional<int> noted_product(int a, int b) const {
    const std::uint8_t noted = products_[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
    if (noted == 0) return std::nullopt;
    return noted - product_bias;
  }
  void note_product(int a, int b, int number) {
    products_[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] =
        static_cast<std::uint8_t>(number + product_bias);
  }

 private:
  int count() const { return static_cast<int>(rotations_.size()); }

  // Entry k weighs with the (k+1)-th power of an odd constant, so that the
  // products are independent; the last bit set, as 0 marks a free slot.
  static std::uint64_t hash_of(const Mat3<int>& rot) {
    static constexpr auto weights = [] {
      std::array<std::uint64_t, 9> w{};
      std::uint64_t p = 1;
      for (std::uint64_t& x : w) x = p *= 0x9E3779B97F4A7C15u;
      return w;
    }();
    std::uint64_t h = 0;
    for (std::size_t k = 0; k < rot.e.size(); ++k) h += static_cast<std::uint64_t>(rot.e[k]) * weights[k];
    return h | 1;
  }
  static std::size_t first_slot(std::uint64_t h) { return static_cast<std::size_t>(h >> 56); }

  // A noted product is its number plus product_bias, which keeps the numbers
  // down to -2 (a rotation met when the register was full) above 0.
  static constexpr int product_bias = 3;

  // Open addressing: half of the slots stays free.
  std::array<std::uint64_t, 2 * capacity> hashes_{};
  std::array<std::uint8_t, 2 * capacity> numbers_{};
  // Both grow with the numbers given: a closure of few rotations touches
  // little of the room that capacity allows.
  std::vector<Mat3<int>> rotations_;
  std::vector<std::array<std::uint8_t, tabulated_count + capacity>> products_;
};

// The numbers of the rotations that one closure meets: a tabulated rotation
// has its fixed number, any other crystallographic one the number of this
// thread's register after them. The register is fetched at the closure's
// first rotation beyond the tabulated ones, and cleared then when it could
// not hold all that a closure meets (no more rotations than its table holds
// entries, and a product beyond); no number of it is held at that moment.
class Rotation_Numbers {
 public:
  static constexpr int not_crystallographic = -1;
  static constexpr int unnumbered = -2;  // crystallographic, met when the register was full
  static constexpr int capacity = tabulated_count + Rotation_Register::capacity;

  int number_of(const Mat3<int>& rot) {
    const int tabulated = tabulated_number(rot);
    if (tabulated >= 0) return tabulated;
    Rotation_Register& others = thread_register();
    const int found = others.find(rot);
    if (found >= 0) return tabulated_count + found;
    if (!has_crystallographic_order(rot)) return not_crystallographic;
    const int added = others.add(rot);
    return added < 0 ? unnumbered : tabulated_count + added;
  }

  const Mat3<int>& rotation(int number) const {
    return number < tabulated_count ? tabulated_rotations[static_cast<std::size_t>(number)]
                                    : register_->rotation(number - tabulated_count);
  }

  // The number of rotation(a) rotation(b), as number_of gives it.
  int product(int a, int b) {
    if (a < tabulated_count && b < tabulated_count) {
      const int tabulated = tabulated_products[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
      if (tabulated >= 0) return tabulated;
    }
    // A product whose first factor is a rotation of the register is noted in
    // its row; the few products of a tabulated rotation by another are formed.
    if (a < tabulated_count) return number_of(orbilab::matmul(rotation(a), rotation(b)));
    const int row = a - tabulated_count;
    if (const std::optional<int> noted = register_->noted_product(row, b)) return *noted;
    const int number = number_of(orbilab::matmul(rotation(a), rotation(b)));
    register_->note_product(row, b, number);
    return number;
  }

 private:
  Rotation_Register& thread_register() {
    if (register_ == nullptr) {
      register_ = &Rotation_Register::of_this_thread();
      if (register_->room() <= max_closure_table_size) register_->clear();
    }
    return *register_;
  }

  Rotation_Register* register_ = nullptr;
};

}  // namespace

bool is_crystallographic_rotation(const Mat3<int>& rot) {
  return tabulated_number(rot) >= 0 || has_crystallographic_order(rot);
}

bool same_rotation(const Twelfths_Op& a, const Twelfths_Op& b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (a(i, j) != b(i, j)) return false;
  return true;
}

Twelfths_Op twelfths_product(const Twelfths_Op& a, const Twelfths_Op& b) {
  // Both last rows are (0, 0, 0, 1), and so is the product's.
  Twelfths_Op p = Twelfths_Op::identity();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) p(i, j) = a(i, 0) * b(0, j) + a(i, 1) * b(1, j) + a(i, 2) * b(2, j);
    p(i, translation_column) = reduce_twelfths(a(i, 0) * b(0, translation_column) + a(i, 1) * b(1, translation_column) +
                                               a(i, 2) * b(2, translation_column) + a(i, translation_column));
  }
  return p;
}

namespace {

// Rows of `lattice` (A, B, C, I, R, R) that each conventional centring uses,
// in the order its reduction tries them; held once, as the closures of every
// call use them.
constexpr std::array<Closure_Lattice, 7> conventional_lattices = [] {
  struct Conventional {
    int first, count;
  };
  constexpr std::array<Conventional, 7> rows{{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {0, 3}}};
  std::array<Closure_Lattice, 7> lattices{};
  for (std::size_t k = 0; k < rows.size(); ++k) {
    lattices[k].code = static_cast<int>(k) + 1;
    lattices[k].num_vectors = rows[k].count;
    for (int l = 0; l < rows[k].count; ++l)
      lattices[k].vectors[static_cast<std::size_t>(l)] = lattice[static_cast<std::size_t>(rows[k].first + l)];
  }
  return lattices;
}();

}  // namespace

const Closure_Lattice& conventional_closure_lattice(int lattice_code) {
  return conventional_lattices[static_cast<std::size_t>(std::clamp(lattice_code, 1, 7) - 1)];
}

Closure_Lattice closure_lattice(int lattice_code, std::span<const Vec3<float>> centring_vectors) {
  if (lattice_code >= 1 && lattice_code <= 7) return conventional_closure_lattice(lattice_code);
  Closure_Lattice result;
  result.code = lattice_code;
  if (lattice_code != 8) return result;
  for (const Vec3<float>& v : centring_vectors) {
    const Vec3<int> t{to_twelfths(v[0]), to_twelfths(v[1]), to_twelfths(v[2])};
    if (t == Vec3<int>{} || result.num_vectors == max_lattice_vectors) continue;
    result.vectors[static_cast<std::size_t>(result.num_vectors++)] = t;
  }
  return result;
}

bool fill_operator_table(Operator_Table& table, std::span<const Mat3<int>> rots,
                         std::span<const Vec3<float>> translations, const Closure_Lattice* lattice) {
  start_table(table);
  const std::size_t n = rots.size() < translations.size() ? rots.size() : translations.size();
  for (std::size_t g = 0; g < n; ++g)
    if (!enter_generator(table, to_twelfths_op(rots[g], translations[g]), lattice)) return false;
  return true;
}

bool fill_operator_table(Operator_Table& table, std::span<const Twelfths_Op> generators) {
  start_table(table);
  for (const Twelfths_Op& m : generators)
    if (!enter_generator(table, m, nullptr)) return false;
  return true;
}

bool close_by_powers(Operator_Table& table, const Closure_Lattice& lattice) {
  for (int g = 1; g <= table.num_generators; ++g) {
    const Twelfths_Op generator = table.entries[static_cast<std::size_t>(g)];
    Twelfths_Op power = Twelfths_Op::identity();
    for (int p = 1; p < rotation_order(generator); ++p) {
      power = twelfths_product(generator, power);
      // Compared modulo the centring: a power that another generator already
      // gave with a translation differing by a centring vector is the same
      // coset, and holding both would count it twice.
      if (held_in(power, table.entries.data(), table.count, &lattice)) continue;
      Vec3<int> t = translation_twelfths(power);
      if (reduce_by_centring(t, lattice)) {
        if (null_after_reduction(t, lattice.code)) continue;
        set_translation(power, t);
      }
      if (!append(table, power, raise_powers_overflow)) return false;
    }
  }
  return true;
}

namespace {

// A product's translation field lies within largest_product_translation of
// zero; twelfths_offset, a multiple of 12, keeps it positive, and its
// remainder is read from a table.
constexpr int largest_product_translation = 3 * max_rotation_entry * 11 + 11;
constexpr int twelfths_offset = 12 * (largest_product_translation / 12 + 1);
constexpr auto remainders_of_twelve = [] {
  std::array<std::uint8_t, 2 * twelfths_offset> remainder{};
  for (std::size_t k = 0; k < remainder.size(); ++k) remainder[k] = static_cast<std::uint8_t>(k % 12);
  return remainder;
}();

// Three numbers as the 16-bit fields of one word, n0 + n1 2^16 + n2 2^32
// (modulo 2^64); negative numbers borrow from the fields above them.
using Packed_Triple = std::uint64_t;
constexpr int field_bits = 16;
constexpr Packed_Triple field_mask = 0xFFFF;

Packed_Triple packed(int n0, int n1, int n2) {
  return static_cast<Packed_Triple>(n0) + (static_cast<Packed_Triple>(n1) << field_bits) +
         (static_cast<Packed_Triple>(n2) << (2 * field_bits));
}
Packed_Triple packed(const Vec3<int>& v) { return packed(v[0], v[1], v[2]); }

// An entry as the products step uses it: the register's number of its
// rotation, its translation packed, and the columns of its rotation packed,
// so that the translation of a product a b, Ra tb + ta, is tb0 Ca0 + tb1 Ca1
// + tb2 Ca2 + Ta: three multiplications. With rotation entries within
// max_rotation_entry and translations in 0..11, each field of that sum stays
// within largest_product_translation of zero.
struct Product_Factor {
  int number;
  Vec3<int> t;
  Packed_Triple packed_t;
  std::array<Packed_Triple, 3> columns;
};

Product_Factor product_factor(const Twelfths_Op& m, int number) {
  Product_Factor f{number, translation_twelfths(m), 0, {}};
  f.packed_t = packed(f.t);
  for (int k = 0; k < 3; ++k) f.columns[static_cast<std::size_t>(k)] = packed(m(0, k), m(1, k), m(2, k));
  return f;
}

// The translation of a b, in 0..11.
Vec3<int> product_translation(const Product_Factor& a, const Product_Factor& b) {
  const Packed_Triple offset = packed(twelfths_offset, twelfths_offset, twelfths_offset);
  const Packed_Triple sum = static_cast<Packed_Triple>(b.t[0]) * a.columns[0] +
                            static_cast<Packed_Triple>(b.t[1]) * a.columns[1] +
                            static_cast<Packed_Triple>(b.t[2]) * a.columns[2] + a.packed_t + offset;
  Vec3<int> t{};
  for (std::size_t i = 0; i < 3; ++i) t[i] = remainders_of_twelve[(sum >> (field_bits * i)) & field_mask];
  return t;
}

// The translation t (0..11) equals the entry's or differs from it by a
// centring vector: the test of held_in for an entry of the same rotation.
bool same_coset(const Vec3<int>& t, const Vec3<int>& entry, const Closure_Lattice& lattice) {
  for (int l = 0; l < lattice.num_vectors; ++l) {
    const Vec3<int>& v = lattice.vectors[static_cast<std::size_t>(l)];
    if (reduce_twelfths(t[0] - entry[0]) == v[0] && reduce_twelfths(t[1] - entry[1]) == v[1] &&
        reduce_twelfths(t[2] - entry[2]) == v[2])
      return true;
  }
  return false;
}

// The entries of a table by the number of their rotation: the entries that
// can hold a product are those of the product's number.
class Numbered_Table {
 public:
  Numbered_Table(const Operator_Table& table, Rotation_Numbers& numbers) {
    first_.fill(-1);
    for (int e = 0; e < table.count; ++e) {
      const Twelfths_Op& m = table.entries[static_cast<std::size_t>(e)];
      add(product_factor(m, numbers.number_of(rotation_of(m))));
    }
  }
  const Product_Factor& entry(int e) const { return entries_[static_cast<std::size_t>(e)]; }
  void add(const Product_Factor& f) {
    entries_[static_cast<std::size_t>(count_)] = f;
    if (f.number >= 0) {
      next_[static_cast<std::size_t>(count_)] = first_[static_cast<std::size_t>(f.number)];
      first_[static_cast<std::size_t>(f.number)] = static_cast<std::int8_t>(count_);
    }
    ++count_;
  }
  // held_in for a product of rotation number and translation t (0..11).
  bool holds(int number, const Vec3<int>& t, const Closure_Lattice& lattice) const {
    const Packed_Triple packed_t = packed(t);
    for (int e = first_[static_cast<std::size_t>(number)]; e >= 0; e = next_[static_cast<std::size_t>(e)]) {
      const Product_Factor& entry = entries_[static_cast<std::size_t>(e)];
      if (entry.packed_t == packed_t || same_coset(t, entry.t, lattice)) return true;
    }
    return false;
  }

 private:
  // Entries are numbered below 48: bytes keep the heads' reset short.
  std::array<Product_Factor, max_closure_table_size> entries_;
  std::array<std::int8_t, Rotation_Numbers::capacity> first_;
  std::array<std::int8_t, max_closure_table_size> next_;
  int count_ = 0;
};

}  // namespace

bool close_by_products(Operator_Table& table, const Closure_Lattice& lattice, Overflow_Report report) {
  Rotation_Numbers numbers;
  Numbered_Table numbered(table, numbers);
  const bool identity_first = same_entries(table.entries[0].e, Twelfths_Op::identity().e);
  // The products of pairs that were both present at the previous sweep are all
  // held already, so each sweep forms only the pairs with a newer entry.
  int previous = 0;
  while (table.count > 1) {
    const int n0 = table.count;
    for (int i = 0; i < n0; ++i) {
      const Product_Factor a = numbered.entry(i);
      const bool identity_row = i == 0 && identity_first;
      for (int j = i > previous ? i : previous; j < n0; ++j) {
        const Product_Factor& b = numbered.entry(j);
        Vec3<int> t = product_translation(a, b);
        // The identity's product is the entry itself, held unless the centring changes it.
        if (!reduce_by_centring(t, lattice) && identity_row) continue;
        const int number = a.number >= 0 && b.number >= 0 ? numbers.product(a.number, b.number)
                                                           : Rotation_Numbers::not_crystallographic;
        if (number >= 0 && numbered.holds(number, t, lattice)) continue;
        const auto full = [&] { raise_products_overflow(table, report); };
        if (number < 0) {
          // Only a product that is no crystallographic rotation has no number:
          // it is formed to be named.
          append(table,
                 twelfths_op(orbilab::matmul(rotation_of(table.entries[static_cast<std::size_t>(i)]),
                                             rotation_of(table.entries[static_cast<std::size_t>(j)])),
                             t),
                 full);
          return false;
        }
        const Twelfths_Op m = twelfths_op(numbers.rotation(number), t);
        if (!append_crystallographic(table, m, full)) return false;
        numbered.add(product_factor(m, number));
      }
    }
    if (table.count == n0) break;
    previous = n0;
  }
  return true;
}

void operators_of_table(const Operator_Table& table, std::vector<Mat3<int>>& rots,
                        std::vector<Vec3<float>>& translations) {
  rots.resize(static_cast<std::size_t>(table.count));
  translations.resize(static_cast<std::size_t>(table.count));
  for (std::size_t e = 0; e < rots.size(); ++e) {
    const Twelfths_Op& m = table.entries[e];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) rots[e](i, j) = m(i, j);
      translations[e][static_cast<std::size_t>(i)] = twelfths_value(m(i, translation_column));
    }
  }
}

std::optional<Twelfths_Op> product_not_held(const Operator_Table& table, std::span<const Twelfths_Op> others,
                                            const Closure_Lattice& lattice, bool closed_by_products) {
  const Twelfths_Op* entries = table.entries.data();
  for (int g = 1; g <= table.num_generators; ++g) {
    const int unformed = closed_by_products ? g : table.count;
    for (int s = 1; s < unformed; ++s) {
      const Twelfths_Op product = twelfths_product(entries[g], entries[s]);
      if (!held_in(product, entries, table.count, &lattice)) return product;
    }
  }
  for (const Twelfths_Op& other : others)
    if (!held_in(other, entries, table.count, &lattice)) return other;
  return std::nullopt;
}

int find_rotation(const Operator_Table& table, const Mat3<int>& rot) {
  const Twelfths_Op wanted = twelfths_op(rot, {});
  for (int e = 0; e < table.count; ++e)
    if (same_rotation(table.entries[static_cast<std::size_t>(e)], wanted)) return e;
  return -1;
}

int find_inversion(const Operator_Table& table) { return find_rotation(table, negated(Mat3<int>::identity())); }

void keep_inversion_representatives(Operator_Table& table, int inversion, const Closure_Lattice& lattice) {
  if (inversion < 0 || inversion >= table.count) return;
  const Twelfths_Op centre = table.entries[static_cast<std::size_t>(inversion)];
  int kept = 0;
  for (int e = 0; e < table.count; ++e) {
    const Twelfths_Op entry = table.entries[static_cast<std::size_t>(e)];
    Twelfths_Op partner = twelfths_product(centre, entry);
    Vec3<int> t = translation_twelfths(partner);
    if (reduce_by_centring(t, lattice)) set_translation(partner, t);
    if (held_in(partner, table.entries.data(), kept, &lattice)) continue;
    table.entries[static_cast<std::size_t>(kept++)] = entry;
  }
  table.count = kept;
  if (table.num_generators > kept - 1) table.num_generators = kept - 1;
}

}  // namespace zorb_crystallographic_symmetry
