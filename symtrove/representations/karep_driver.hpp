#pragma once
// karep: the irreducible representations of the little group of k by Zak's
// method, listed on an output stream and copied into the representation
// tables of karep_tables.hpp.

#include <optional>
#include <ostream>
#include <string_view>

#include "symtrove/representations/karep_tables.hpp"

namespace karep_proc {

// group is a space-group symbol, or with gen_list the generators as triplets
// separated by ";"; spg_symbol (gen_list false) builds the group in the
// International Tables route instead. newk = 1 leaves out the list of coset
// representatives, iprint = 1 adds the irreps with their matrices. Only the
// first 2 characters of label are used. A group that cannot be built or a
// table limit sets err_karep; Zak's method then does not run and the tables
// keep their earlier contents.
void karep(std::ostream& lun, const Vec3<float>& k, int newk, std::string_view label, std::string_view group,
           int iprint, bool gen_list, std::optional<std::string_view> spg_symbol = std::nullopt);

}  // namespace karep_proc
