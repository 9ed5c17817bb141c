#pragma once
// Generators of a complete space group chosen after its Hermann-Mauguin symbol:
// one operator for each symbol part ("21", "c", "m", "-4" ...).

#include <string>
#include <vector>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// num_gen is the number of symbol parts other than "1" (lattice letter and any
// ":" suffix left out). For part j, op_index[j] is the 0-based position in
// spacegroup.Operators of the first operator (after the identity) whose
// symmetry-element symbol contains the part, screw subscripts dropped ("21"
// matches "2"), one part per operator; gen_texts[j] is its text. A part that no
// operator serves keeps op_index -1 and a blank text. Both lists have num_gen
// entries. The error state is left as the last operator read set it.
void get_generators_from_spgsymbol(const Space_Group_Type& spacegroup, std::vector<std::string>& gen_texts,
                                   std::vector<int>& op_index, int& num_gen);

}  // namespace zorb_crystallographic_symmetry
