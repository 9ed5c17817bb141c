#pragma once
// Operators of a space group from its Hall symbol ("-P 2ybc", "P 61 2 (0 0 -1)",
// "I 4bw 2bw -1bw"), modulo the centring translations and the inversion.

#include <string>
#include <string_view>
#include <vector>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Every character is one that Hall symbols are written with, in either case:
// lattice letters, digits 0 to 6, axis symbols X Y Z ' " *, translation
// letters, "-", the parentheses of an origin shift and blanks; within the
// parentheses, signed integers of any digits and blanks.
bool is_hall_text(std::string_view text);

// Reads the lattice letter, a centre of symmetry ("-" prefix, or a "-1" token
// away from the origin), up to four generators and a change of origin, which
// ends the symbol and moves the whole group, its centre included, and closes
// the generators. Out: system_code 1..7, centric_code 0/1/2, lattice_code
// 1..7 (P A B C I R F), num_ops operators in rots and translations (identity
// first, translations in [0, 1)), lattice_symbol (family letter + lattice
// letter), centre (when centric_code is 0), num_gen generators read. On success
// the module lattice is set to the symbol's lattice; on failure err_symm is
// raised, num_ops is 0 and the module lattice is unchanged.
void get_so_from_hall(int& system_code, int& centric_code, int& lattice_code, int& num_ops,
                      std::vector<Mat3<int>>& rots, std::vector<Vec3<float>>& translations, std::string& lattice_symbol,
                      Vec3<float>& centre, int& num_gen, std::string_view hall_symbol);

}  // namespace zorb_crystallographic_symmetry
