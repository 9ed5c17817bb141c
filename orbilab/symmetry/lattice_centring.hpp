#pragma once
// Lattices of the module zorb_crystallographic_symmetry: the current lattice
// (lat_ch, inlat, nlat, ltr of space_group_record.hpp), the lattice-translation
// test, and the naming of a set of centring vectors by its lattice letter.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// The letter of each lattice code 1..8 (inlat, the rows of the lattice table latt).
inline constexpr std::string_view lattice_table_letters = "PABCIRFZ";

// The centring vectors in twelfths of the cell edges, the order that names them:
// A, B, C, I, then the two R vectors (hexagonal axes).
inline constexpr std::array<Vec3<int>, 6> lattice{{{0, 6, 6}, {6, 0, 6}, {6, 6, 0}, {6, 6, 6}, {8, 4, 4}, {4, 8, 8}}};

// A free-standing description of a centring; Centring_Vectors has 3 (or 4) rows
// and one column per vector.
struct Lattice_Centring_Type {
  int Num_Centring = 0;
  bool Centred = false;
  orbilab::Matrix<float> Centring_Vectors;
};

// Makes the lattice named by the first character of symbol that is neither a
// blank nor a minus sign the current lattice. The letter Z (or X) needs the
// second form: the first num_centring vectors of centring (at most 191, the
// capacity of ltr) follow the null vector in ltr.
void latsym(std::string_view symbol);
void latsym(std::string_view symbol, int num_centring, std::span<const Vec3<float>> centring);

// The centring vectors of a conventional lattice letter (P A B C I R F, either
// case) after the null vector, in the order latsym gives them; empty for any
// other letter.
std::span<const Vec3<float>> conventional_centring_vectors(char letter);

// vec is integral, or a centring vector of the lattice named by lattice_letter
// plus integers. "Z" tests the current vectors in ltr.
bool lattice_trans(const Vec3<float>& vec, std::string_view lattice_letter);

// Cleans the first num_centring vectors of centring of duplicates and null
// vectors, closes them under addition modulo 1 and returns the lattice letter
// ("P", "A", "B", "C", "I", "R", "F", or "Z" for any other non-empty set or
// none at all). On return centring holds exactly num_centring vectors. The
// closure stops at max_lattice_vectors - 1 vectors with err_symm raised.
std::string get_centring_vectors(int& num_centring, std::vector<Vec3<float>>& centring);

// The lattice letter of the first num_centring vectors: "Z" for more than three
// or for a vector that is no conventional centring vector.
std::string get_lattice_type(int num_centring, std::span<const Vec3<float>> centring);
// The largest conventional centring contained in the vectors; never "Z".
std::string max_conv_lattice_type(int num_centring, std::span<const Vec3<float>> centring);

void allocate_lattice_centring(Lattice_Centring_Type& lattice_centring, int num_vectors,
                               bool four_components = false);

}  // namespace zorb_crystallographic_symmetry
