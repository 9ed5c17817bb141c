#pragma once
// Zak's method: all irreps of the little group G_k of k, built up along the
// chain H_0 = {E} < H_1 < ... < H_n = G_k of normal subgroups of index 2 or 3.
// An irrep of H_(i-1) equivalent to its conjugate by g_i is extended to p
// irreps of H_i; an orbit of p inequivalent conjugates gives one induced irrep
// of dimension p d. Lattice translations t act as exp(2 pi i k.t).

#include "symtrove/representations/zak_tables.hpp"

namespace karep_proc {

// The caller zeroes the tables and sets rep1(0, 0, 0, 0, 0) = 1; the irreps
// of G_k are then irreps 0..NREP[Z1]-1 of set Z1 on elements 0..NCUR-1.
// With no generator (ONGB = 0, or NGEN < 1) G_k is the translation group:
// one irrep of dimension 1 in set 0, NCUR = 1.
// A chain beyond the tables' limits, or one that is not a chain of normal
// subgroups, sets err_karep and returns the last group completed: Z1 and
// NCUR are those of the step before the one that failed.
Zak_Result zak(const Vec3<float>& k, const Little_Group_Chain& chain, Zak_Tables& tables);

}  // namespace karep_proc
