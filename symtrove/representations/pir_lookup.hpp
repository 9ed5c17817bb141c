#pragma once
// Look-up of a space group and a propagation vector k in the PIR table, and
// the representation block that Symtrove's input reader reads back as irreps
// given in the input.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace pir_data_module {

// The compact form under which the table knows a group: the blank-separated
// parts joined, the first pair of digits 1..6 of each part marked as a screw
// axis ("P 21/c" and "P21/c" give "P2_1/c"). At most 10 characters.
std::string convert_spg_symbol_tvk_to_pir(std::string_view symbol);

// Builds group from symbol (a number, or a Hermann-Mauguin symbol with or
// without blanks) and returns the number 1..230 under which the table holds
// it; nullopt with err_pir_mess when the symbol builds no group or names none
// of the table. The number comes from the group built; a converted symbol
// that names another of the table's groups is refused.
std::optional<int> pir_group_number(std::string_view symbol,
                                    zorb_crystallographic_symmetry::Space_Group_Type& group);

// Writes to unit the representation block of the table's irreps of the group
// named by symbol whose star representative is k (FULL_GROUP_IR, or with
// extended EXTENDED_LITTLE_GROUP with the dimensions divided as the extended
// little group needs). Reads the table from directory (ending in "/") when
// data_read is false. True exactly when the whole block was written; when
// a matrix cannot be built, the comment line and a line of 100 blanks are
// written and the message is in err_pir_mess; otherwise nothing is written.
bool pir_database(std::ostream& unit, std::string_view directory, std::string_view symbol,
                  const orbilab::Vec3<float>& k, bool extended = false);

}  // namespace pir_data_module
