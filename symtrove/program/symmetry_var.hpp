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
extern std::string title;
extern std::string path_name;  // TARVIK, the refinement suite's directory
extern bool long_output;       // cleared by SHORT_OUTPUT
extern bool kvec_read;
extern bool spgr_read;
extern bool gen_read;
extern bool trove_read;
extern bool atom_read;         // cleared again when there are too many sites
extern bool too_many;
extern Vec3<float> vk;         // k along the reciprocal axes
extern bool bz;                // k is equivalent to -k
extern int ipol;               // 0 axial vectors (moments), 1 polar (displacements)
extern std::string list_gen;   // generator list (GEN line or the tables)
extern std::string adline;     // rest of the ATOM or SUBL line being read
extern int nlong;
extern std::array<float, max_atom_numbers> vet;
extern std::array<int, max_atom_numbers> ivet;
extern int iv;
extern int nsites;             // above max_sites when too_many (counted, not stored)

// ---- Operators of the group held (one entry per operator) ----
extern std::array<std::string, max_operators> symm_symb;  // coordinate triplet
extern std::array<int, max_operators> idet;               // determinant of the rotation

// ---- Sites and their orbits ----
struct Site {
    int mult = 0;                      // points of the orbit or given sublattice
    std::vector<Vec3<float>> x;        // fractional coordinates of each point
    std::vector<std::string> atom;     // label of each point: site label + "_" + number
    std::vector<std::string> symms;    // triplet of the operator carrying point 0 onto it
    std::vector<std::string> symstr;   // its label, with the lattice translation added
};
// At most max_sites entries: site i is sites[i].
extern std::vector<Site> sites;

// ---- Tables of the site being analysed ----
// Where an operator carries a point of the orbit.
struct Point_Image {
    int point = 0;       // the point reached
    Vec3<float> ret{};   // returning lattice vector
    float phase = 0.0f;  // k.ret in turns
};
// (g, m): operator g and point m, the three together so that a small site
// touches one page of the table.
extern FixedMatrix<Point_Image, max_operators, max_points> images;
extern std::array<Mat3<int>, max_operators> ivrep;  // matrix of g on vectors
extern std::array<float, max_operators> charv;      // vector character
extern std::array<float, max_operators> charp;      // permutation character, real part
extern std::array<float, max_operators> charpi;     // and imaginary part
extern std::array<char, max_points> cphase;         // '+' or '-' per point
extern std::array<int, max_irreps> ia;              // times irrep nu is in the site's representation
extern std::array<int, max_irreps> ip;              // times irrep nu is in the permutation representation

}  // namespace symmetry_var
