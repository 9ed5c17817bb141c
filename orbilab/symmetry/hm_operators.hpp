#pragma once
// Operators of a space group derived from its Hermann-Mauguin symbol alone,
// without a table of groups.

#include <span>
#include <string>
#include <string_view>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_crystallographic_symmetry {

// Operators that get_so_from_hms returns at most, and so the least size of
// its two output spans.
inline constexpr int max_hm_operators = 24;

// Reads the lattice letter and up to three directions of the symbol (its first
// 20 characters, any case) and writes the reduced operator list: the identity
// first, neither the centre of symmetry nor the centring translations, every
// translation in [0, 1). Sets the current lattice through latsym.
//   system_code   1 triclinic .. 7 cubic
//   centric_code  1 acentric, 2 centre at the origin (written on success only)
//   lattice_code  1 P, 2 A, 3 B, 4 C, 5 I, 6 R, 7 F; 0 when no letter was read
//   num_ops       operators written to rots and translations (1 to 24)
//   bravais_symbol crystal-family letter and lattice letter ("mP", "hR", "cF")
// Failures (a symbol without a lattice letter, directions that break the
// grammar of check_symbol_hm or the places of check_symbol_places, spans
// smaller than max_hm_operators) go through err_symm.
void get_so_from_hms(int& system_code, int& centric_code, int& lattice_code, int& num_ops,
                     std::span<orbilab::Mat3<int>> rots, std::span<orbilab::Vec3<float>> translations,
                     std::string& bravais_symbol, std::string_view symbol);

}  // namespace zorb_crystallographic_symmetry
