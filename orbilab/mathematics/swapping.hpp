// Exchange of the contents of two scalars, vectors or matrices of one kind,
// all of it or where a mask is true.
//
// Vectors and matrices of different shapes (and masks of a shape other
// than theirs) are not exchanged: both arguments are left as they are.
// Elements are exchanged pairwise, so two rows of one matrix exchange in
// place; arguments that partly overlap are outside the operations' use.
#pragma once

#include <span>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_math_general {

using orbilab::complex_sp;
using orbilab::MatrixView;

void swap_i(int& a, int& b);
void swap_sp(float& a, float& b);
void swap_dp(double& a, double& b);
void swap_c(complex_sp& a, complex_sp& b);

void swap_iv(std::span<int> a, std::span<int> b);
void swap_spv(std::span<float> a, std::span<float> b);
void swap_dpv(std::span<double> a, std::span<double> b);
void swap_cv(std::span<complex_sp> a, std::span<complex_sp> b);

void swap_im(MatrixView<int> a, MatrixView<int> b);
void swap_spm(MatrixView<float> a, MatrixView<float> b);
void swap_dpm(MatrixView<double> a, MatrixView<double> b);
void swap_cm(MatrixView<complex_sp> a, MatrixView<complex_sp> b);

void masked_swap_r(float& a, float& b, bool mask);
void masked_swap_rv(std::span<float> a, std::span<float> b, std::span<const bool> mask);
void masked_swap_rm(MatrixView<float> a, MatrixView<float> b, MatrixView<const bool> mask);

}  // namespace zorb_math_general
