#pragma once
// Module symmetry_var: the state of one representation analysis, shared by
// every stage of Symtrove's program: what the input gave, the sites with the
// orbits of their points, the operator texts of the group held, and the
// tables of the site being analysed (rewritten for every site).
//
// Sites, points, operators and irreps are counted from 0 here; the listings
// and the input count them from 1.

#include <array>
#include <string>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"

namespace symmetry_var {

using orbilab::FixedMatrix;
using orbilab::Mat3;
using orbilab::Vec3;

inline constexpr int max_sites = 250;
inline constexpr int max_points = 48;     // points of one orbit or sublattice
inline constexpr int max_operators = 48;  // operators of the group held
inline constexpr int max_irreps = 48;
inline constexpr int max_atom_numbers = 10;  // numbers read from one ATOM line

// ---- Input ----
inline std::string title;
inline std::string path_name;         // TARVIK, the refinement suite's directory
inline bool long_output = true;       // cleared by SHORT_OUTPUT
inline bool kvec_read = false;
inline bool spgr_read = false;
inline bool gen_read = false;
inline bool trove_read = false;
inline bool atom_read = false;        // cleared again when there are too many sites
inline bool too_many = false;
inline Vec3<float> vk{};              // k along the reciprocal axes
inline bool bz = false;               // k is equivalent to -k
inline int ipol = 1;                  // 0 axial vectors (moments), 1 polar (displacements)
inline std::string list_gen;          // generator list (GEN line or the tables)
inline std::string adline;            // rest of the ATOM or SUBL line being read
inline int nlong = 0;
inline std::array<float, max_atom_numbers> vet{};
inline std::array<int, max_atom_numbers> ivet{};
inline int iv = 0;
inline int nsites = 0;                // above max_sites when too_many (counted, not stored)

// ---- Operators of the group held (one entry per operator) ----
inline std::array<std::string, max_operators> symm_symb{};  // coordinate triplet
inline std::array<int, max_operators> idet{};               // determinant of the rotation

// ---- Sites and their orbits ----
struct Site {
    int mult = 0;                      // points of the orbit or given sublattice
    std::vector<Vec3<float>> x;        // fractional coordinates of each point
    std::vector<std::string> atom;     // label of each point: site label + "_" + number
    std::vector<std::string> symms;    // triplet of the operator carrying point 0 onto it
    std::vector<std::string> symstr;   // its label, with the lattice translation added
};
// At most max_sites entries: site i is sites[i].
inline std::vector<Site> sites;

// ---- Tables of the site being analysed ----
// Where an operator carries a point of the orbit.
struct Point_Image {
    int point = 0;       // the point reached
    Vec3<float> ret{};   // returning lattice vector
    float phase = 0.0f;  // k.ret in turns
};
// (g, m): operator g and point m, the three together so that a small site
// touches one page of the table.
inline FixedMatrix<Point_Image, max_operators, max_points> images{};
inline std::array<Mat3<int>, max_operators> ivrep{};             // matrix of g on vectors
inline std::array<float, max_operators> charv{};                 // vector character
inline std::array<float, max_operators> charp{};                 // permutation character, real part
inline std::array<float, max_operators> charpi{};                // and imaginary part
inline std::array<char, max_points> cphase{};                    // '+' or '-' per point
inline std::array<int, max_irreps> ia{};   // times irrep nu is in the site's representation
inline std::array<int, max_irreps> ip{};   // times irrep nu is in the permutation representation

}  // namespace symmetry_var
