#pragma once
// Checks of basis functions made with code of the tests alone, none of the
// program's linear algebra: ranks and spans by modified Gram-Schmidt in
// double-precision complex arithmetic, and the image of a function under an
// operator worked from the operator's rotation and translation and the
// points of the site, with the phase exp(-2 pi i k.L) of the lattice vector
// L that brings an image point back onto the orbit.

#include <array>
#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "symtrove/program/basis_functions.hpp"

namespace basis_checks {

using Complex = std::complex<double>;
using Vector = std::vector<Complex>;

// A vector counts as outside a span when the part of it orthogonal to the
// span is longer than this fraction of the vector; functions held in single
// precision stay within about 1e-6 of their span.
inline constexpr double outside_fraction = 1e-3;

// An orthonormal basis of the span of the vectors added so far.
class Span {
public:
    bool holds(const Vector& v) const;
    // Adds v when it lies outside; a null vector never does.
    void add(const Vector& v);
    int rank() const { return static_cast<int>(basis_.size()); }
    const std::vector<Vector>& basis() const { return basis_; }

private:
    Vector orthogonal_part(Vector v, int passes) const;
    std::vector<Vector> basis_;
};

Vector function_of(const mod_symtrove::Irrep_Basis& basis, int n);

// How operator g of the group held acts on the vectors of a site: the
// vector on point j, turned by the rotation (times its determinant for
// moments), goes to the point to[j] on which R x_j + t falls, times the
// phase factor of the lattice vector between them.
struct Operator_Action {
    std::vector<std::size_t> to;
    std::vector<Complex> factor;
    std::array<double, 9> turn{};  // row by row
};

// None when an image point is no point of the orbit.
std::optional<Operator_Action> action_of(int site, int g);
Vector image(const Operator_Action& a, const Vector& v);

// How many k-vectors the functions of a representation held are shared
// among: k itself for the irreps of the little group; for those of a table
// read from the input the arms of the star (full group) or k (extended little
// group), and each of those again at -k when -k is not among them (a
// physically irreducible representation then joins the irrep of k with its
// conjugate at -k).
int joined_k_vectors();

// How many independent functions irrep nu must have at the site: its
// multiplicity times its dimension, shared among the k-vectors it joins.
int expected_count(int nu);

// Whether the multiplicities times the dimensions make up the site's
// representation at each k-vector joined: 3 x the points x their number.
// Empty when they do.
std::string dimension_fault(int site);

// What is wrong with the functions of irrep nu at the site: a count other
// than expected_count, dependent functions, or a span that some operator of
// the group held does not keep (of a table's representation, the functions
// at k: some operator that leaves k in place). Empty when all is well.
std::vector<std::string> basis_faults(int site, int nu, const mod_symtrove::Irrep_Basis& basis);

}  // namespace basis_checks
