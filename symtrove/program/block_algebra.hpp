#pragma once
// The representations held in the representation tables as complex matrices,
// and the products of the tables' operators: what the check of a given block
// and the reading of a table's arms both work with.
#include <optional>
#include <string>

#include "orbilab/mathematics/arrays.hpp"

namespace mod_symtrove {

using Complex_Matrix = orbilab::Matrix<orbilab::complex_dp>;

// The matrix of representation nu for operator g (both from 0): each element
// its factor times exp(2 pi i phase).
Complex_Matrix block_matrix(int nu, int g);

Complex_Matrix product(const Complex_Matrix& a, const Complex_Matrix& b);
Complex_Matrix adjoint(const Complex_Matrix& a);
orbilab::complex_dp trace(const Complex_Matrix& a);

// Operator g (from 0) is one of the group that the block represents. The
// PIR table's EXTENDED_LITTLE_GROUP block lists every operator of the space
// group with the upper-left corner of its matrices, which is zero for an
// operator that carries k onto an arm other than +-k: one whose matrices are
// zero in every representation of such a block is no part of G_(k,-k).
bool in_block_group(int g);

// Representation nu (from 0) as messages name it: IRrep( 1), followed by
// its label in the input, IRrep( 1) (T1), where it has one.
std::string representation_name(int nu);

// Operator g (from 0) of the block as messages name it: its number from 1
// and its text, 2 (-y,x-y,z).
std::string operator_number_and_text(int g);

// g1 g2 = {E|t} g3, with t a lattice translation of the tables' group,
// centring included.
struct Block_Product {
    int g3 = 0;
    orbilab::Vec3<float> t{};
};

// The operator of the tables that the product g1 g2 is, up to a lattice
// translation; nothing when it is none of them.
std::optional<Block_Product> block_product(int g1, int g2);

}  // namespace mod_symtrove
