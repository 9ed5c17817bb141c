#pragma once
// The representation of the group held on the vectors (magnetic moments or
// displacements) carried by the points of one site, kept in factored form:
// the permutation of the points with their returning lattice vectors and
// phases, and the matrix of each operator on one vector, with the characters
// of both and the site's first section of the listing.

#include <string>

#include "symtrove/program/symmetry_var.hpp"

namespace mod_symtrove {

using symmetry_var::Vec3;

// The point n (from 0) of site i (from 0) onto which the image p of one of
// its points falls, and the returning vector r: the translation of the
// lattice lat_type that x_n - p is within epss, exactly (a point typed within
// epss of a special position then has that position's phases). When no
// point matches, the warnings go to the terminal and the listing, n is the
// last point tried and r = x_n - p, and err_symtrove is set: the points are
// not closed under the group, so nothing computed from them holds.
void ret_per(int i, const Vec3<float>& p, int& n, Vec3<float>& r);

// Why the group held cannot be analysed (no operators, or more than the
// tables hold), or empty.
std::string group_out_of_tables();

// For site i (from 0) and every operator g of the group held: images, ivrep
// and the characters charv, charp, charpi (cphase when bz).
// Writes the site's heading, in the long listing the block of each operator,
// and the fixed points met on the terminal. Sets err_symtrove and returns on
// a site or group beyond the tables, or a point that no image returns to;
// sets it too, with a line in the listing, when the permutations of the
// points do not compose as the operators do (a point within epss of some of
// its images and not of others).
void trans(int i);

}  // namespace mod_symtrove
