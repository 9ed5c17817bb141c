#pragma once
// Generators given as coordinate triplets: the check of their linear part and
// their closure into the reduced operator list of a space group.

#include <string>
#include <string_view>
#include <vector>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// True when the linear part of the triplet has integer entries and determinant
// +1 or -1; otherwise err_symm is raised with the reason. When label is given it
// receives the rotation-kind label ("2 or 21", "-4", ...) and "  [undet. loc.]",
// even for a failing generator; for an unclassified kind its old text is kept.
bool check_generator(std::string_view generator, std::string* label = nullptr);

// Closes generators into the reduced operator list of their group. In: rots and
// translations hold (at least) num_ops generators. Out: they hold exactly the
// num_ops operators of the reduced set: the identity first, then the
// num_gen_kept generators left by the cleaning, as given (translations taken
// into the cell), which with the inversion and the centring generate the
// group; of each other pair related by the inversion only the proper rotation.
// The module lattice (lat_ch, inlat, nlat, ltr) holds every translation the
// generators imply.
// The group is every product of the generators, whatever their order; one that
// needs more than 24 operators besides the centring and the inversion, or more
// centring vectors than ltr holds, is refused.
// Only raises err_symm, never clears it (its caller does); after a failed
// closure num_ops keeps its input value. num_centring and centring are written
// only when both are given: the centring vectors without the null vector.
void get_so_from_gener(int& system_code, int& centric_code, int& lattice_code, int& num_ops,
                       std::vector<Mat3<int>>& rots, std::vector<Vec3<float>>& translations,
                       std::string& lattice_symbol, Vec3<float>& centre, int& num_gen_kept,
                       std::string& lattice_text, int* num_centring = nullptr,
                       std::vector<Vec3<float>>* centring = nullptr);

}  // namespace zorb_crystallographic_symmetry
