#pragma once
// How many times each irrep of the group held occurs in the representation
// of the current site's vectors (ia) and in its permutation representation
// (ip), by the orthogonality of characters, with the decomposition section
// of the listing.

namespace mod_symtrove {

// How many k-vectors the functions of each representation held are shared
// among: 1 for the irreps of the little group; for the representations of
// the PIR table the arms of the star of k (full group) or k itself
// (extended little group), and as many again at -k when -k is not among
// those.
int joined_k_vectors();

// Reads charv, charp and charpi of the site that trans set up and chr, chi of
// the irreps; writes ia and ip for every irrep held. The sums of characters
// are divided by the number of operators held, and for the representations
// of the PIR table also by their own character norm (2 or 4 for a
// physically irreducible representation of complex or quaternion type). A
// count that is not a whole real number is warned about on the terminal and
// in the listing; a negative count is taken as 0. Sets err_symtrove and
// returns on a group or irrep count beyond the tables.
void decomp();

}  // namespace mod_symtrove
