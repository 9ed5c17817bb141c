#pragma once
// The basis functions of the irreps that occur in a site's vector
// representation, found with projection operators on unit trial vectors
// placed on the first point of the orbit, and their part of the listing and
// of the control-block file.
//
// A vector of a site holds three complex components per point of its orbit:
// component 3 * j + q for point j (from 0) and axis q (0, 1, 2 for a, b, c).

#include <vector>

#include "orbilab/mathematics/arrays.hpp"

namespace mod_symtrove {

// The basis functions of one irrep at one site.
struct Irrep_Basis {
    int components = 0;  // K = 3 * points of the orbit
    int count = 0;       // N, the basis functions held
    // K x K: column n (n < count) is basis function n; K columns suffice,
    // since no more than K vectors of length K are independent.
    orbilab::Matrix<orbilab::complex_sp> functions;
    // Per function: the projection that gave it had an imaginary part.
    std::vector<bool> imaginary;
    // The distinct magnitudes (closer than 0.001 count as one) of the parts
    // that are not whole numbers, in order of first appearance.
    std::vector<float> realnum;
};

// The first linearly independent projections of the unit trial vectors on
// point 0, in the order row, column, axis of the irrep's matrices; unscaled.
// A representation of a table is projected at k: with its matrices on its
// part at k (table_arms.hpp), summed over the operators that leave k in
// place, from the first point of each orbit they cut the site into (point 0
// first). Reads the site tables of trans (images, ivrep) and the irrep
// tables. A failed dependence test is reported on the terminal and the
// candidate dropped.
Irrep_Basis project_basis_functions(int site, int irrep);

// Divides each function by its largest real part in magnitude (so that part
// becomes +1 or -1); a purely imaginary function by its largest modulus.
void scale_basis_functions(Irrep_Basis& basis);

// Fills basis.realnum from the scaled functions.
void collect_real_constants(Irrep_Basis& basis);

// For every irrep contained in the site's representation (ia), in index
// order: its basis functions, their head lines and atomic components in the
// listing and the control-block file, then the Fourier-coefficient stage; the
// site's section of the listing closes with a line of 80 "-". Sets epss to
// 0.002 and leaves it so. Call after trans(site) and decomp for the same
// site.
void projection_operators(int site);

}  // namespace mod_symtrove
