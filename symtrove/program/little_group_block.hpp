#pragma once
// The operators of a LITTLE_GROUP block against the little group of k in the
// space group of the SPGR line: a block written for another group, origin or
// axes, or one that repeats or leaves out an operator, would otherwise be
// analysed as if it were G_k.

#include <string>

#include "orbilab/symmetry/propagation_vectors.hpp"

namespace mod_symtrove {

// Why the operators of the block held (karep_proc's ngk, ir, t and
// symmetry_var's symm_symb) are not those of G_k in little (as k_star built
// it): one operator for each rotation of G_k, each an operator of the space
// group little.sg up to a translation of its lattice (centring included).
// Names the first operator at fault (one that is no operator of the group,
// one that moves k, one given twice, a centring copy) or how many are
// missing, and the Hall symbol of the setting built; empty when the block
// fits.
std::string little_group_block_fault(const zorb_propagation_vectors::Group_k_Type& little);

}  // namespace mod_symtrove
