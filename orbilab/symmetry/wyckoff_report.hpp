#pragma once
// The table of the special Wyckoff positions of a space group, with their
// multiplicities, site letters and orbit points.

#include <iostream>
#include <string_view>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Writes nothing for an empty list. The position listed last gets letter a;
// with sort the positions are listed by ascending number of orbit points,
// otherwise in list order (the first of the list becomes a). Orbit points go
// three to a line, from columns 30, 50 and 70.
void write_wyckoff(const Wyckoff_List_Type& list, std::string_view symbol,
                   std::ostream& out = std::cout, bool sort = false);

}  // namespace zorb_crystallographic_symmetry
