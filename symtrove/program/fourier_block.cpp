#include "symtrove/program/fourier_block.hpp"

namespace mod_symtrove {

void fourier_coefficients(int, const orbilab::Matrix<orbilab::complex_sp>&, int, std::span<const float>) {}

}  // namespace mod_symtrove
