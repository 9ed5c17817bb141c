#pragma once
// Relations that a symmetry operator imposes on the anisotropic displacement
// coefficients of an atom it leaves in place, and the product of two
// operators given as coordinate triplets.

#include <array>
#include <string>
#include <string_view>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Coefficients numbered 0..5: beta11 beta22 beta33 beta12 beta13 beta23.
// For coefficient k: codes[k] == k+1 with factor 1 free, with factor 0 zero;
// codes[k] == m+1 (m != k) with factor f: beta_k = f * beta_m, m free.
// codes[k] == -1: no single relation (a combination of several free ones).

// The exact solution of R beta R^T = beta, the lowest-numbered coefficients
// chosen free. A coefficient tied to two or more free ones keeps code -1 and
// raises err_symm ("Symmetry relations in B Factors are wrong!").
void sym_b_relations_op(const Mat3<int>& rot, std::array<int, 6>& codes, std::array<float, 6>& factors);
// The same for the rotation of a triplet ("x,y+1/2,-z"); an unreadable text
// keeps the reader's error and gives codes -1 and factors 0.
void sym_b_relations_st(std::string_view text, std::array<int, 6>& codes, std::array<float, 6>& factors);

// The triplet of A B (B applied first), its translation reduced into [0, 1)
// unless reduce is false. An unreadable text keeps the reader's error and
// gives an empty text.
std::string sym_prod_st(std::string_view text_a, std::string_view text_b, bool reduce = true);

}  // namespace zorb_crystallographic_symmetry
