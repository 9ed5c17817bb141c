#pragma once
// Hermann-Mauguin space-group symbols: the grammar of their symmetry
// directions, and small predicates on symbol characters and operator lists.

#include <array>
#include <span>
#include <string_view>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_crystallographic_symmetry {

// The symmetry directions of a symbol: hms[d][p] is character p (0..3) of
// direction d (0..2), upper case, blank where the direction is shorter.
using HM_Direction_Table = std::array<std::array<char, 4>, 3>;

inline constexpr HM_Direction_Table blank_direction_table{{{' ', ' ', ' ', ' '},
                                                          {' ', ' ', ' ', ' '},
                                                          {' ', ' ', ' ', ' '}}};

// Clears the error state, then raises it with the first grammar rule that the
// directions break: characters allowed, order within a direction, one plane
// per direction, screw component lower than the axis order.
void check_symbol_hm(const HM_Direction_Table& hms);

// Clears the error state, then raises it, quoting symbol, when the directions
// break the places of the crystal systems: more than three of them
// (num_directions counts all that the symbol holds), one ending in "/", or a
// 3-, 4- or 6-fold axis outside the first place, except the 3 or -3 of a cubic
// symbol in the second place after a first direction that opens cubic symbols.
void check_symbol_places(const HM_Direction_Table& hms, int num_directions, std::string_view symbol);

// Exactly one of "1".."6" (trailing blanks ignored).
bool is_axis(std::string_view text);
// Exactly one of "A", "B", "C", "D", "M", "N" (trailing blanks ignored).
bool is_plane(std::string_view text);
// The text occurs inside "0123456789" (so the empty text is a digit text).
bool is_digit(std::string_view text);
// The first n rotations (the identity first, skipped) are written on
// hexagonal axes: some image of a or b is not a signed unit vector.
bool is_hexa(int n, std::span<const orbilab::Mat3<int>> rots);

}  // namespace zorb_crystallographic_symmetry
