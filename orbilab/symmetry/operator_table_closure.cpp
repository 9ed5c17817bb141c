#include "orbilab/symmetry/operator_table_closure.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/operator_text.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

constexpr int translation_column = 3;

Vec3<int> translation_of(const Twelfths_Op& m) {
  return {m(0, translation_column), m(1, translation_column), m(2, translation_column)};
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

bool same_rotation(const Twelfths_Op& a, const Twelfths_Op& b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (a(i, j) != b(i, j)) return false;
  return true;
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

// The entries of a table by rotation: entries with equal rotations share a
// bucket, so an operator is looked for among the few entries of its bucket,
// which are all those that can hold it.
class Rotation_Index {
 public:
  explicit Rotation_Index(const Operator_Table& table) {
    heads_.fill(-1);
    for (int e = 0; e < table.count; ++e) add(table, e);
  }
  void add(const Operator_Table& table, int e) {
    const std::size_t b = bucket(table.entries[static_cast<std::size_t>(e)]);
    next_[static_cast<std::size_t>(e)] = heads_[b];
    heads_[b] = e;
  }
  bool holds(const Twelfths_Op& m, const Operator_Table& table, const Closure_Lattice& lattice) const {
    for (int e = heads_[bucket(m)]; e >= 0; e = next_[static_cast<std::size_t>(e)])
      if (held_in(m, &table.entries[static_cast<std::size_t>(e)], 1, &lattice)) return true;
    return false;
  }

 private:
  static constexpr int bucket_bits = 8;
  static std::size_t bucket(const Twelfths_Op& m) {
    std::uint32_t h = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) h = (h << 3) ^ static_cast<std::uint32_t>(m(i, j));
    return (h * 0x9E3779B1u) >> (32 - bucket_bits);
  }
  std::array<int, std::size_t{1} << bucket_bits> heads_;
  std::array<int, max_closure_table_size> next_;
};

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
bool append(Operator_Table& table, const Twelfths_Op& m, Report_Full report_full) {
  if (!is_crystallographic_rotation(rotation_of(m))) {
    raise_no_finite_group(m);
    return false;
  }
  if (table.count >= std::min(table.capacity, max_closure_table_size)) {
    report_full();
    return false;
  }
  table.entries[static_cast<std::size_t>(table.count++)] = m;
  return true;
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

bool is_crystallographic_rotation(const Mat3<int>& rot) {
  using Matrix = std::array<std::int64_t, 9>;
  constexpr Matrix identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
  const auto inside = [](const Matrix& m) {
    return std::all_of(m.begin(), m.end(), [](std::int64_t e) { return std::abs(e) <= max_rotation_entry; });
  };
  Matrix r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[static_cast<std::size_t>(3 * i + j)] = rot(i, j);
  Matrix power = r;
  for (int p = 1; p <= 6 && inside(power); ++p) {
    if (power == identity) return true;
    Matrix next{};
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t k = 0; k < 3; ++k) next[3 * i + j] += power[3 * i + k] * r[3 * k + j];
    power = next;
  }
  return false;
}

Twelfths_Op twelfths_product(const Twelfths_Op& a, const Twelfths_Op& b) {
  Twelfths_Op p{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      int s = 0;
      for (int k = 0; k < 4; ++k) s += a(i, k) * b(k, j);
      p(i, j) = j == translation_column ? reduce_twelfths(s) : s;
    }
  return p;
}

Closure_Lattice closure_lattice(int lattice_code, std::span<const Vec3<float>> centring_vectors) {
  // Rows of `lattice` (A, B, C, I, R, R) that each conventional centring uses,
  // in the order its reduction tries them.
  struct Conventional {
    int first, count;
  };
  constexpr std::array<Conventional, 8> rows{{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {0, 3}, {0, 0}}};
  Closure_Lattice result;
  result.code = lattice_code;
  if (lattice_code >= 1 && lattice_code <= 7) {
    const Conventional r = rows[static_cast<std::size_t>(lattice_code - 1)];
    for (int l = 0; l < r.count; ++l)
      result.vectors[static_cast<std::size_t>(l)] = lattice[static_cast<std::size_t>(r.first + l)];
    result.num_vectors = r.count;
    return result;
  }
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
      Vec3<int> t = translation_of(power);
      if (reduce_by_centring(t, lattice)) {
        if (null_after_reduction(t, lattice.code)) continue;
        set_translation(power, t);
      }
      if (!append(table, power, raise_powers_overflow)) return false;
    }
  }
  return true;
}

bool close_by_products(Operator_Table& table, const Closure_Lattice& lattice, Overflow_Report report) {
  // The products of pairs that were both present at the previous sweep are all
  // held already, so each sweep forms only the pairs with a newer entry.
  Rotation_Index index(table);
  int previous = 0;
  while (table.count > 1) {
    const int n0 = table.count;
    for (int i = 0; i < n0; ++i)
      for (int j = i > previous ? i : previous; j < n0; ++j) {
        Twelfths_Op m =
            twelfths_product(table.entries[static_cast<std::size_t>(i)], table.entries[static_cast<std::size_t>(j)]);
        Vec3<int> t = translation_of(m);
        if (reduce_by_centring(t, lattice)) set_translation(m, t);
        if (index.holds(m, table, lattice)) continue;
        if (!append(table, m, [&] { raise_products_overflow(table, report); })) return false;
        index.add(table, table.count - 1);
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
  for (int e = 0; e < table.count; ++e) {
    const Sym_Oper_Type op = from_twelfths_op(table.entries[static_cast<std::size_t>(e)]);
    rots[static_cast<std::size_t>(e)] = op.Rotation;
    translations[static_cast<std::size_t>(e)] = op.Translation;
  }
}

int find_inversion(const Operator_Table& table) {
  Twelfths_Op minus_identity{};
  for (int i = 0; i < 3; ++i) minus_identity(i, i) = -1;
  for (int e = 0; e < table.count; ++e)
    if (same_rotation(table.entries[static_cast<std::size_t>(e)], minus_identity)) return e;
  return -1;
}

void keep_inversion_representatives(Operator_Table& table, int inversion, const Closure_Lattice& lattice) {
  if (inversion < 0 || inversion >= table.count) return;
  const Twelfths_Op centre = table.entries[static_cast<std::size_t>(inversion)];
  int kept = 0;
  for (int e = 0; e < table.count; ++e) {
    const Twelfths_Op entry = table.entries[static_cast<std::size_t>(e)];
    Twelfths_Op partner = twelfths_product(centre, entry);
    Vec3<int> t = translation_of(partner);
    if (reduce_by_centring(t, lattice)) set_translation(partner, t);
    if (held_in(partner, table.entries.data(), kept, &lattice)) continue;
    table.entries[static_cast<std::size_t>(kept++)] = entry;
  }
  table.count = kept;
  if (table.num_generators > kept - 1) table.num_generators = kept - 1;
}

}  // namespace zorb_crystallographic_symmetry
