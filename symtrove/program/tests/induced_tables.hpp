#pragma once
// Representation blocks made by the tests' own code: representations of a
// space group (or of the extended little group G_(k,-k)) induced from irreps
// of the little group G_k, over the arms of k that coset representatives s_i
// reach, D(g)_ij = nu(s_i^-1 g s_j) when s_i^-1 g s_j leaves k in place and 0
// otherwise, the translations acting on the arm of k as exp(2 pi i k.L). Real
// forms and the text of the block as the program reads it. The lattice is
// primitive unless centring vectors are set.

#include <complex>
#include <string>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"

namespace induced_tables {

using Complex = std::complex<double>;
using Matrix = orbilab::Matrix<Complex>;
using orbilab::Mat3;
using orbilab::Vec3;

// x -> R x + t, t in fractions of the cell.
struct Operator {
    Mat3<int> r{};
    Vec3<double> t{};
};

Operator operator_of(const std::string& triplet);
std::string triplet_of(const Operator& op);
Operator product(const Operator& a, const Operator& b);  // a b: b first
Operator inverse(const Operator& a);

// The centring vectors of the lattice of the operators that follow (none
// for a primitive lattice, the start), the null vector left out.
void set_centring_vectors(const std::vector<Vec3<double>>& vectors);

// A translation of the lattice, centring vectors included.
bool lattice_vector(const Vec3<double>& t);

// The arm onto which op carries q: q R^-1, q a row vector.
Vec3<double> arm(const Vec3<double>& q, const Operator& op);
// q and p differ by a vector of the reciprocal lattice.
bool same_k(const Vec3<double>& q, const Vec3<double>& p);

// An irrep of G_k: its matrix for each operator of `operators`, one per
// rotation of G_k.
struct Small_Irrep {
    std::string label;
    std::vector<Operator> operators;
    std::vector<Matrix> matrices;
};

// The value of nu at any element of G_k: nu(h) exp(2 pi i k.L) for the
// element (E|L) h, h the operator of nu of the same rotation.
Matrix value_at(const Small_Irrep& nu, const Vec3<double>& k, const Operator& x);

// The operators tell arm q from k: another group of them keeps q in place,
// or a lattice translation that the product of two of them carries has
// another phase at q than at k. One operator per rotation.
bool tells_from_k(const std::vector<Operator>& operators, const Vec3<double>& k, const Vec3<double>& q);

// The first of the operators that carries k onto each arm it reaches.
std::vector<Operator> coset_representatives(const std::vector<Operator>& operators, const Vec3<double>& k);

// The matrices of the representation induced from nu, one per operator.
std::vector<Matrix> induced(const Small_Irrep& nu, const Vec3<double>& k, const std::vector<Operator>& operators,
                            const std::vector<Operator>& cosets);

// (A -B; B A) of D = A + iB.
std::vector<Matrix> real_form(const std::vector<Matrix>& d);

// The conjugate matrices.
std::vector<Matrix> conjugate(const std::vector<Matrix>& d);

// U D U^+ with U taking the two arms q, -q of each pair of blocks of size m
// (rows 2jm.., then (2j+1)m..) to the real coordinates (u, v) of a pair
// block, q on (u, iu) and -q on (u, -iu): real when D(g) for -q is the
// conjugate of D(g) for q.
std::vector<Matrix> real_pairs(const std::vector<Matrix>& d, int m);

// H D H with the reflection H = 1 - 2 v v^T, v along (1, 2, ..., n): a
// real change of basis that mixes every row with every other.
std::vector<Matrix> turned(const std::vector<Matrix>& d);

// The largest imaginary part of all elements.
double largest_imaginary_part(const std::vector<Matrix>& d);

struct Table_Representation {
    std::string label;
    std::vector<Matrix> matrices;
};

// The block's lines: the header word with the counts (negative dimensions
// for complex matrices), then for each operator its SG_SYMM line and a
// matrix line per representation, followed by a phase line from the same
// column for a complex one.
std::vector<std::string> block_lines(const std::string& header_word, const std::vector<Operator>& operators,
                                     const std::vector<Table_Representation>& representations);

}  // namespace induced_tables
