#pragma once
// The representations of a table (a FULL_GROUP_IR or EXTENDED_LITTLE_GROUP
// block) at the input's k. Such a representation runs over the arms of the
// star of k that the block's operators reach, and over the star of -k as
// well when -k is none of them and it is a real form that joins an irrep of
// k with its conjugate (a physically irreducible representation). The
// moments of a site at k meet only its part at k, the subspace on which a
// lattice translation L acts as exp(2 pi i k.L), and only through the
// operators that leave k in place. The block gives the matrices of its
// operators, not those of the translations: the part at k is found from the
// translations that the products of its operators carry, and from the cells
// of rows that its matrices carry onto one another, the cell of k being one
// that the operators at k keep.

#include <string>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"

namespace mod_symtrove {

// The representations held are those of a table: a FULL_GROUP_IR or
// EXTENDED_LITTLE_GROUP block read from the input.
bool table_representations();

// How many k-vectors the functions of representation nu (from 0) are shared
// among: the arms of the star that the block's operators reach from k, twice
// as many for a real form that joins them with those of -k; 1 for the irreps
// of the little group.
int joined_k_vectors(int nu);

// The operators of the block (from 0, in block order) that carry k onto
// itself up to a vector of the reciprocal lattice.
const std::vector<int>& operators_at_k();

// Finds the part at k of every representation of the table held; nothing
// for irreps of the little group. Call it on the block as read, before the
// listing of the representations reduces the operators' translations: the
// phase that the listing then puts on an operator's matrices leaves each part
// in place. Every reading of the block that its matrices and the exact
// phases of its translations allow is tried, whichever rows come first. A
// table puts k's part in its first arm block (for the real form of a complex
// pair, on the combination of that block's halves on which a translation acts
// as k's phase): a reading there is taken, also where other readings give
// other characters at k; where those in the first arm block differ, the one
// by the halves of the table's own arm blocks. Only where none lies there
// must the readings agree at k. A representation that does not fit k and its
// star, or whose part at k the block does not tell, stops the run
// (err_symtrove) with a message that names it; for a real form of two rows
// that joins k and -k, read as either of two conjugate irreps, it names both,
// with their numbers in Zak's irreps of G_k (the run without the block) and
// their characters, and the tables are left as they were.
void split_table_arms();

// Says, in the listing and on the terminal, which representations had their
// part at k taken from the first arm block while other readings of the block
// give other irreps of the little group at k.
void write_table_arms_note();

// Why the parts at k of the representations held cannot be read: those of a
// table that split_table_arms has not split; empty otherwise.
std::string table_not_split();

// The matrix of representation nu on its part at k for each operator of
// operators_at_k(), from the representation tables as they stand.
std::vector<orbilab::Matrix<orbilab::complex_dp>> matrices_at_k(int nu);

}  // namespace mod_symtrove
