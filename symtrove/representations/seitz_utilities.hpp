#pragma once
// Operations of karep_proc on integer Seitz matrices (translations in 24ths
// of a lattice period) and on phases in 24ths of a turn.

#include <span>
#include <string_view>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"
#include "symtrove/representations/karep_tables.hpp"
#include "symtrove/representations/zak_tables.hpp"

namespace karep_proc {

// (R | t)^-1 = (R^-1 | -R^-1 t), R^-1 the adjugate of R over its determinant.
// A rotation of determinant other than +-1 has no integral inverse: err_karep
// is set and the zero operator (rotation and translation 0) is returned.
Seitz_Matrix invert(const Seitz_Matrix& a);

// The phase, in 24ths of a turn in [0, 24), of k.(t_a - t_b) with the
// translations in 24ths: for two operators of one rotation the phase of
// exp(2 pi i k.L) for the lattice vector L = (t_a - t_b) / 24.
float expon(const Vec3<float>& k, const Seitz_Matrix& a, const Seitz_Matrix& b);

// Modulus and phase in 24ths of z, the phase in [0, 24) on the side of the
// imaginary part's sign (the angle of z), whatever the modulus.
Polar decmpl(orbilab::complex_sp z);

// modulus * exp(2 pi i phase / 24) in single precision.
orbilab::complex_sp complex_of(float modulus, float phase);

// The leading n x n blocks agree (true for n <= 0; n is at most 4).
bool equal(int n, const Seitz_Matrix& a, const Seitz_Matrix& b);

// The plain integer product; translations are not reduced.
Seitz_Matrix matmult(const Seitz_Matrix& a, const Seitz_Matrix& b);

// The operators with each translation component t replaced by the remainder
// of t + 24 by 24 (so -24..23 maps into 0..23).
Operator_List reduce(std::span<const Seitz_Matrix> operators);

// The closure of the generators, taken in their order: the identity, then for
// each generator g the cosets g H, g^2 H, ... of the group H built so far.
// first_of[i] is the element where generator i was placed (or would have
// been, when its rotation is already in H).
struct Generated_Group {
    Operator_List elements;
    std::vector<int> first_of;
};
Generated_Group symgen(std::span<const Seitz_Matrix> generators);

// The 0-based positions of every ch in text.
std::vector<int> get_ipos(std::string_view text, char ch);

}  // namespace karep_proc
