#pragma once
// How many times each irrep of the group held occurs in the representation
// of the current site's vectors (ia) and in its permutation representation
// (ip), by the orthogonality of characters, with the decomposition section
// of the listing.

namespace mod_symtrove {

// Reads charv, charp and charpi of the site that trans set up and chr, chi of
// the irreps; writes ia and ip for every irrep held. A count that is not a
// whole real number is warned about on the terminal and in the listing; a
// negative count is taken as 0. Sets err_symtrove and returns on a group or
// irrep count beyond the tables.
void decomp();

}  // namespace mod_symtrove
