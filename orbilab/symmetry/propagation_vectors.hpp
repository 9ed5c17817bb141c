#pragma once
// Module zorb_propagation_vectors: equivalence of propagation vectors, the
// little group G_k of a vector k in a space group G, the star of k with the
// coset of operators that produces each arm, and the listing of that record.
//
// Vectors k and the arms are rows: the image of k under a rotation R is k·R.
// Equivalence is modulo the reciprocal lattice of the centred lattice named by
// the group's lattice letter (P A B C I F R; R in hexagonal axes, obverse), or
// for Z by the group's own centring vectors.

#include <array>
#include <iostream>
#include <span>
#include <string_view>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_propagation_vectors {

using orbilab::FixedMatrix;
using orbilab::Vec3;
using zorb_crystallographic_symmetry::Space_Group_Type;

inline constexpr int max_gk_operators = 192;
inline constexpr int max_star_arms = 48;

// Tolerance on each component of h - k, and on its products with centring
// vectors, when the group of k, its star and the little group of Zak's method
// compare vectors: one value, so that both find the same group for a k typed
// with five decimals, such as 0.33333.
inline constexpr float k_tolerance = 1.0e-4f;

// The little group of one propagation vector. iop and coset hold 1-based
// operator numbers (position in sg.Operators plus one); 0 marks an unused cell.
struct Group_k_Type {
  Space_Group_Type sg;          // own copy of G
  int ngk = 0;                  // operators of G_k (at least 1 once built)
  bool k_eq_minus_k = false;
  bool minusk_in_star = false;  // some operator sends k to a vector equivalent to -k
  // iop[0..ngk-1]: G_k ascending, iop[0] = 1; with the extension
  // iop[ngk..2ngk-1]: the operators sending k to -k. From the top,
  // iop[191], iop[190], ..., iop[192-nstar] are the coset representatives
  // of arms 1, 2, ..., nstar.
  std::array<int, max_gk_operators> iop{};
  // coset(row, arm): the operators sending k onto that arm, ascending.
  // Arm 0 holds G_k from row 1 on (row 0 stays 0); for any further arm
  // row 0 is its representative.
  FixedMatrix<int, max_star_arms, max_star_arms> coset{};
  int nstar = 0;
  // star[0] is k as given; every further arm is k·R of its representative,
  // not reduced to any interval.
  std::array<Vec3<float>, max_star_arms> star{};
};

// h - k is a vector of the reciprocal lattice of the centred lattice whose
// letter is the first non-blank character of lattice (either case): its
// components are integers within tolerance and obey the letter's parities.
// For Z those are read from centring (the null vector may be among them):
// h - k has an integral product with each vector. Z without vectors, and any
// other letter: never equivalent.
bool k_equiv(const Vec3<float>& h, const Vec3<float>& k, std::string_view lattice,
             std::span<const Vec3<float>> centring, float tolerance);
// The same without centring vectors, within the current epss.
bool k_equiv(const Vec3<float>& h, const Vec3<float>& k, std::string_view lattice);
// k is equivalent to -k.
bool k_equiv_minus_k(const Vec3<float>& k, std::string_view lattice);
// Equivalence in the lattice of G, within k_tolerance; a Z lattice takes G's
// own centring vectors, not those of the last lattice the module set up.
bool k_equiv(const Vec3<float>& h, const Vec3<float>& k, const Space_Group_Type& G);
// Some operator of G_k sends h onto k within 2e-4; with friedel, also onto -k
// when k is equivalent to -k and the group has no centre at the origin.
bool hk_equiv(const Vec3<float>& h, const Vec3<float>& k, const Group_k_Type& gk,
              bool friedel = false);

// Rebuilds gk from k and the group G, vectors compared in G's lattice within
// k_tolerance. With extended, the operators sending k to -k follow G_k in iop
// (when k is not equivalent to -k but -k is in the star). A record whose
// counts do not fit its operator list, or whose star or cosets would overflow
// their tables, raises err_symm and leaves gk holding what was found before
// the overflow. k and G may be parts of gk itself.
void k_star(const Vec3<float>& k, const Space_Group_Type& G, Group_k_Type& gk,
            bool extended = false);

// Resets H and builds it from every operator of G_k (and with extended those
// sending k to -k) plus the centring translations of G's upper-case lattice
// letter (for Z, G's centring vectors); failures come from set_spacegroup
// through err_symm.
void set_gk(const Group_k_Type& gk, Space_Group_Type& H, bool extended = false);

// Lists gk: k and its relation to -k, the extended little group, the arms of
// the star with their cosets, the operators of G_k and, for an acentric group
// with k not equivalent to -k, a closing note.
void write_group_k(const Group_k_Type& gk, std::ostream& out = std::cout);

}  // namespace zorb_propagation_vectors
