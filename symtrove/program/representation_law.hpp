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

// Why a representation held is not unitary (D(g) D(g)^+ the unit matrix
// within 1e-4 for every operator g of the block), naming the first at
// fault and its operator; empty when all are. Asked before the law, which
// takes D(g)^+ for the inverse of D(g) in a table.
std::string unitarity_fault();

// Why the irreps held are no set of distinct irreps of the little group,
// naming the first at fault; empty when they are. An irrep of a
// LITTLE_GROUP block is told by its matrices for every operator of the
// block, a representation of a table by those of its part at k (after
// split_table_arms) for the operators that leave k in place: the little
// co-group. Each must be unitary (unitarity_fault, asked beforehand),
// irreducible (the norm of its characters, (1/order) sum over the little
// co-group of |chi(g)|^2, is 1; or 2 for the real form of a complex pair:
// real matrices, whose characters of the squares D(g)^2 sum to 0, where two
// irreps that are their own conjugates sum to 2 ngk; for a table the
// reading of its arms has tested the squares by Herring's sum), and unlike
// every irrep before it (other characters). Reads the tables of karep_proc.
std::string irrep_set_fault();

// How many irreps of the little group an irrep of the input stands for, by
// the norm of its characters, (1/ngk) sum over g of |chi(g)|^2: 2 for the
// real form of a complex pair (norm 2), else 1.
int irreps_stood_for(double norm);

// The number of operators of the little co-group over which the irreps are
// counted: ngk, or for a table the operators that leave k in place.
int little_co_group_order();

// The dimension of representation nu at k: its dimension, or for a table
// that of its part at k.
int dimension_at_k(int nu);

// The sum of the squared dimensions at k of the irreps held, a real form of
// a complex pair counting as the two irreps of half its dimension it stands
// for: the order of the little co-group for every irrep of the little
// group, less when some are left out.
double squared_dimensions_held();

// The irreps of a block held leave some irreps of the little group out:
// squared_dimensions_held is below little_co_group_order.
bool irreps_left_out();

}  // namespace mod_symtrove
