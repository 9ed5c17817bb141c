#pragma once
// The points of a site and the operator that carries the site's first point
// onto each: generated as the orbit of one position (ATOM) or matched to a
// given list of positions (SUBL). The group is the one held in karep_proc;
// two positions are one point when they differ by a lattice translation of
// lat_type (lattice_trans, tolerance epss).

#include <string_view>

#include "orbilab/mathematics/arrays.hpp"

namespace mod_symtrove {

// The translation of the lattice lat_type nearest d: whole numbers, or whole
// numbers plus a centring vector.
orbilab::Vec3<float> nearest_lattice_translation(const orbilab::Vec3<float>& d);

// Refuses site (from 0), in the listing and through err_symtrove, whose
// points the tolerance merged so that the operators do not permute them as
// they compose: a point within the tolerance of some of its images but not of
// others.
void refuse_inconsistent_permutations(int site);

// Whether the sites first_site .. end_site - 1, made from the sub-orbits of
// position under the little group, hold together the orbit of one position
// under the space group (karep_proc::spg): one image g position for each
// coset g K, K the operators that take position within the tolerance of
// itself where the sites take it for that special position (these must make
// a group), the identity alone where they keep it general. A position within
// the tolerance of some of its images and not of others can be merged with
// them in one sub-orbit and kept apart in another, and the sites then hold
// the points of no position. Such sites are refused as above.
bool suborbits_make_one_orbit(const orbilab::Vec3<float>& position, int first_site, int end_site);

// genatoms mode: points reduced into the cell, each operator text with its
// lattice shift (the CEL option of TROVE); otherwise the images as found.
inline constexpr int cell_mode = 0;

// Writes sites[site] (0-based, below max_sites; sites grows to hold it): the
// orbit of position under the ngk operators, each point produced by the
// lowest-numbered operator reaching it, named label + "_" + its number from 1,
// with symms and symstr of that operator. No operator held gives mult 0.
// A site index out of range sets err_symtrove.
void genatoms(int mode, std::string_view label, const orbilab::Vec3<float>& position, int site);

// For the points of sites[site] given by a SUBL list (mult, x, atom set):
// writes symms and symstr of each point, taking for each operator in order
// the first unmatched point it carries point 1 onto. A point no operator
// reaches: the fatal report goes to the listing and err_symtrove is set with
// " => The program has finished with errors!". More than max_points points
// are refused with err_symtrove. mult 0 or less does nothing.
void determ_symmops(int site);

}  // namespace mod_symtrove
