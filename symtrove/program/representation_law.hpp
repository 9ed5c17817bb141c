#pragma once
// The multiplication law of the representations held (karep_proc): the
// matrices of a representation block must multiply as their operators do,
// up to the matrix of the lattice translation by which the product of two
// operators differs from the block's operator of the same rotation.

#include <string>

namespace mod_symtrove {

// Why the irreps held are no representations of the operators held, naming
// the pair of operators that breaks the law; empty when every pair keeps it.
// For operators g1 and g2, g1 g2 = {E|t} g3 with g3 the operator held of the
// same rotation and t a lattice translation of spg (centring included).
// Irreps of the little group (neither full_irreps nor extended_little_group)
// must give D(g1) D(g2) = exp(2 pi i k.t) D(g3). Those of the full group or
// the extended little group must give D(g1) D(g2) = T(t) D(g3) with one
// matrix T(t) for each t: the identity for t = 0, otherwise unitary with
// eigenvalues among exp(2 pi i k'.t) for the arms k' = +-k R of the
// rotations R held. Elements are compared within 1e-3. Reads vk, spg and the
// tables of karep_proc.
std::string multiplication_law_fault();

}  // namespace mod_symtrove
