#pragma once
// How many times each irrep of the group held occurs in the representation
// of the current site's vectors (ia) and in its permutation representation
// (ip), by the orthogonality of characters, with the decomposition section
// of the listing.

namespace mod_symtrove {

// Reads charv, charp and charpi of the site that trans set up and chr, chi of
// the irreps; writes ia and ip for every irrep held. The sums of characters
// over the operators held are divided by their number; a representation of a
// table (full group or extended little group) is counted by its part at k
// (table_arms.hpp), the sums over the operators that leave k in place
// divided by the sum of its squared characters there. A count that is not a
// whole real number is warned about on the terminal and in the listing; a
// negative count is taken as 0. Sets err_symtrove and returns on a group or
// irrep count beyond the tables, or a table whose parts at k were not found.
void decomp();

}  // namespace mod_symtrove
