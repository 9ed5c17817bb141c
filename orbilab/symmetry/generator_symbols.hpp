#pragma once
// One compact symbol for a list of generators: the lattice (with "-" for the
// inversion at the origin), a short symbol per further generator, then an
// inversion centre away from the origin: "P 2(0,0,1/2)", "P m -1(1/4,1/4,1/4)".

#include <span>
#include <string>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

inline constexpr int max_symbol_generators = 24;

// gen_list: coordinate triplets, optionally preceded by a lattice symbol
// ("C", "-I"). More than 24 generators raise err_symm and give a blank
// symbol; an unreadable triplet leaves the error of its reader.
std::string get_gensymb_from_gener(std::span<const std::string> gen_list);

}  // namespace zorb_crystallographic_symmetry
