#pragma once
// Checks and conversions of one record of the PIR table: whether its real
// matrices multiply like their operators, and the unitary matrix that takes
// its real (physically irreducible) form to a complex form.

#include "orbilab/mathematics/arrays.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace pir_data_module {

using orbilab::complex_dp;

// Values of the free parameters of k at which the test decodes the matrices.
inline constexpr K_Parameters KVECTORPARAMETER{0.11f, 0.12f, 0.13f};

// True when, for every pair of the record's stored operators and the three
// basis translations of its primitive lattice, the matrix of the product is
// the product of the matrices (within 1e-6). False with the first failure's
// message in err_pir_mess.
bool pir_data_test_multiplication_table(int irnumber);

// T (dim x dim) takes record irnumber's real form to a complex form; Tinv is
// its conjugate transpose. False with a message, both unchanged, when the
// record's arm blocks cannot be split as its type requires.
bool pir_data_get_transform2complex(int irnumber, orbilab::Matrix<complex_dp>& T, orbilab::Matrix<complex_dp>& Tinv);

}  // namespace pir_data_module
