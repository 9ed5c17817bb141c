#pragma once
// write_read_irreps: the listing of the operators and irreps that the input
// file gave itself (a LITTLE_GROUP, FULL_GROUP_IR or EXTENDED_LITTLE_GROUP
// block), in place of karep's listing.

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "symtrove/representations/karep_tables.hpp"

namespace karep_proc {

// Whether a first word, in upper case, is the header word of a block:
// LITTLE_GROUP, FULL_GROUP_IR or EXTENDED_LITTLE_GROUP.
bool is_block_header(std::string_view word);

// Builds spg from symbol and writes its report, then echoes the block found in
// lines (the input file's lines; the last whose first word is a header word,
// in any letter case, as the input reader takes it) and takes the label of
// each irrep, the text between "(" and ")" of its line for the first
// operator, into iso_names. An irrep flagged in has_phase_lines has a line of
// phases after each matrix line. A
// block shorter than its counts is echoed as far as it goes, with a line
// saying so. A symbol that cannot be built leaves err_karep set, and the
// block is echoed all the same.
void write_read_irreps(std::ostream& lun, const Vec3<float>& k, std::string_view label, std::string_view symbol,
                       std::span<const std::string> lines);

}  // namespace karep_proc
