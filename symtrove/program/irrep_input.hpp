#pragma once
// The representations with which the analysis works, as the input reader sets
// them up: either a representation block of the input file (the given case)
// or the irreps of the little group computed at a KVEC line. Each step writes
// to the listing; a step that cannot do what the input asks sets
// err_symtrove with its " => " message and returns, and read_sym tests the
// flag after it.

#include <cstddef>
#include <ostream>
#include <string_view>

namespace mod_symtrove {

// Reads the representation block whose header (counts line) is
// slin[header_line] (0-based) into the karep_proc tables: the counts are read
// from first_blank, the position of the header word's first blank, on. Sets
// ngk, nreps, idim (as absolute values), has_phase_lines, names, ir, t,
// repr, repi and symm_symb. Refuses a block beyond the tables (48 operators,
// irreps or rows) or beyond the end of the lines, an unreadable number and an
// operator text that cannot be parsed. Returns the number of lines of the
// block below its header (0 when it is refused).
std::size_t read_representation_block(std::size_t header_line, std::size_t first_blank);

// At a SPGR line of the given case: builds spg from spaceg, sets lat_type and
// lists the lattice letter (with a warning when it is not the symbol's first
// letter). A symbol that cannot be built stops the run with the builder's
// reason and the SPGR line.
void given_case_space_group(std::string_view spgr_line);

// The irreps of G_k by Zak's method (karep, listed on lun) for vk from the
// group the SPGR and GEN lines read so far give, as a KVEC line without a
// block computes them: they replace the representation tables.
void karep_of_the_input(std::ostream& lun, std::string_view ke1);

// At a KVEC line when the input holds no block: the irreps of G_k by Zak's
// method for vk from the group the SPGR and GEN lines above have given, their
// listing (write_irreps), the little group and star of k (into gk and bz).
// ke1 is the label of k (KVEC line). A group that cannot be built stops the
// run with the builder's reason and group_line, the line that gave it.
void computed_representations(std::string_view ke1, std::string_view group_line);

// At a KVEC line of the given case below the SPGR line, or a SPGR line below
// the KVEC line, for a LITTLE_GROUP block: the little group and star of k
// into gk, from the group as the computed case builds it, so that the ATOM
// lines below split into the same orbits of G_k, and the block's operators
// checked against G_k (a block that is not G_k stops the run). A table
// (FULL_GROUP_IR or EXTENDED_LITTLE_GROUP), whose operators reach the whole
// orbit, leaves gk as it is. The completion of the given case builds gk
// again for its listing.
void little_group_of_block();

// After the keyword pass of the given case: the listing of the block read,
// the test of its multiplication law, the parts at k of a table, the test
// that the irreps (a table's parts at k) are distinct irreps of the little
// group (a block that fails a test stops the run), write_irreps with a note
// where irreps of the little group are left out, the little group and star
// of k (into gk and bz).
void complete_given_case(std::string_view ke1);

}  // namespace mod_symtrove
