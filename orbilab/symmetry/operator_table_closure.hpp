#pragma once
// The closure of an operator table: operators held as augmented 4x4 integer
// matrices with translations in twelfths of the cell edges, so that every
// comparison is exact, closed under powers and products modulo a lattice
// centring. The generator closure and the Hall-symbol builder share it.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Rotation in the 3x3 corner, translation in twelfths in rows 0..2 of column 3,
// last row (0, 0, 0, 1).
using Twelfths_Op = orbilab::FixedMatrix<int, 4, 4>;

// n taken into 0..11 (the remainder of n + 48 for every n from -48 up).
int reduce_twelfths(int n);
Twelfths_Op twelfths_op(const Mat3<int>& rot, const Vec3<int>& twelfths);
Vec3<int> translation_twelfths(const Twelfths_Op& m);
Twelfths_Op to_twelfths_op(const Mat3<int>& rot, const Vec3<float>& tr);
Twelfths_Op to_twelfths_op(const Sym_Oper_Type& op);
// Rotation and translation (twelfths / 12, single precision) of an entry.
Sym_Oper_Type from_twelfths_op(const Twelfths_Op& m);
// a b (b first), column 3 taken into 0..11 (row 3 stays 0, 0, 0, 1).
Twelfths_Op twelfths_product(const Twelfths_Op& a, const Twelfths_Op& b);
// The 3x3 corners of a and b are equal.
bool same_rotation(const Twelfths_Op& a, const Twelfths_Op& b);

// Rotation entries up to this size keep every product of two table entries,
// and their determinants, exact in int; no lattice basis of use comes near it.
inline constexpr int max_rotation_entry = 100;

// True when some power of rot up to the sixth is the identity (so its
// determinant is +1 or -1), with rot and each of those powers inside
// max_rotation_entry. Computed in 64 bits: any int matrix may be given.
bool is_crystallographic_rotation(const Mat3<int>& rot);

// Why the first operator that cannot enter a table in twelfths cannot: " " +
// what + " is no crystallographic rotation: " or " translation is no multiple
// of 1/12: ", then the operator (what: "A generator", "An operator"); nothing
// when every one can.
std::optional<std::string> twelfths_fault(std::span<const Mat3<int>> rots, std::span<const Vec3<float>> translations,
                                          std::string_view what);

// A closure table holds 24 entries; a caller that keeps the inversion inside
// the table (class m-3m without an inversion generator) may give it room for 48.
inline constexpr int closure_table_size = 24;
inline constexpr int max_closure_table_size = 48;

// The centring a closure works modulo: lattice code 1..8 (P A B C I R F Z) and
// its centring vectors in twelfths, the null vector left out.
struct Closure_Lattice {
  int code = 1;
  int num_vectors = 0;
  std::array<Vec3<int>, max_lattice_vectors> vectors{};
};
// Codes 2..7 take their conventional vectors; code 8 takes centring_vectors
// (the null vector and vectors beyond the capacity are left out).
Closure_Lattice closure_lattice(int lattice_code, std::span<const Vec3<float>> centring_vectors = {});
// The lattice of a conventional code 1..7 (P A B C I R F) without a copy; a
// code outside that range is read as the nearer end of it.
const Closure_Lattice& conventional_closure_lattice(int lattice_code);

// entries[0 .. count-1]; capacity (at most max_closure_table_size) bounds count.
// The generators entered by fill_operator_table are entries 1 .. num_generators.
struct Operator_Table {
  std::array<Twelfths_Op, max_closure_table_size> entries{};
  int count = 0;
  int num_generators = 0;
  int capacity = closure_table_size;
};

// Every step below admits only entries whose rotation is crystallographic: one
// that is not shows that the generators make no finite group, and the step
// gives false with err_symm raised (" The generators make no finite group ("
// and the operator refused). Holding only such entries keeps products exact.

// The identity, then the generators in their order, translations in twelfths.
// A generator equal to an entry already held (the identity included) is not
// entered twice; when a lattice is given, neither is one that differs from a
// held entry by a centring vector, since both stand for the same coset. More
// generators than the capacity holds raise err_symm (" Dimension of Table
// exceeded (I)") and give false.
bool fill_operator_table(Operator_Table& table, std::span<const Mat3<int>> rots,
                         std::span<const Vec3<float>> translations, const Closure_Lattice* lattice = nullptr);
// The same for generators already in twelfths (translations taken modulo 12).
bool fill_operator_table(Operator_Table& table, std::span<const Twelfths_Op> generators);

// Appends the powers of the generators that are new modulo the centring (neither
// equal nor centring-equivalent to an entry held).
// False, with err_symm raised (" Dimension of Table exceeded (I)"), when the
// table is full.
bool close_by_powers(Operator_Table& table, const Closure_Lattice& lattice);

// How a full table is reported by the products step: the generator closure
// appends the count that did not fit, the Hall route does not.
enum class Overflow_Report { with_count, plain };

// Sweeps the products s_i s_j of the entries with i <= j until a sweep adds
// nothing, so that on success the table holds each of them; products equal or
// centring-equivalent to an entry are not added. False, with err_symm raised
// (" Dimension of Table exceeded (II)" with or without ":" and the count in
// five columns), when the table is full. Never clears err_symm.
bool close_by_products(Operator_Table& table, const Closure_Lattice& lattice, Overflow_Report report);

// The entries as integer rotations and real translations (twelfths / 12).
void operators_of_table(const Operator_Table& table, std::vector<Mat3<int>>& rots,
                        std::vector<Vec3<float>>& translations);

// The first product g s of one of the table's generators g (entries 1 ..
// num_generators) and an entry s that the table holds neither equal nor
// centring-equivalent, else the first of the others that it does not hold;
// nothing when it holds them all. A table that holds them all, on a lattice
// invariant under its rotations, is the whole group of its generators and the
// others modulo the lattice. closed_by_products: the table is the result of a
// successful close_by_products, which has formed every s_i s_j with i <= j, so
// that only the products of each generator with those before it are formed.
std::optional<Twelfths_Op> product_not_held(const Operator_Table& table, std::span<const Twelfths_Op> others,
                                            const Closure_Lattice& lattice, bool closed_by_products);

// 0-based position of the first entry whose rotation is rot, or -1.
int find_rotation(const Operator_Table& table, const Mat3<int>& rot);
// 0-based position of the first entry whose rotation is -I, or -1.
int find_inversion(const Operator_Table& table);
// Keeps, in table order, each entry whose product with the inversion entry is
// not already kept (equal or centring-equivalent), so that the kept entries are
// one representative of each pair related by the inversion: half of a closed
// centrosymmetric table, the identity first.
void keep_inversion_representatives(Operator_Table& table, int inversion, const Closure_Lattice& lattice);

}  // namespace zorb_crystallographic_symmetry
