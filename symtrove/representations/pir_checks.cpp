#include "symtrove/representations/pir_checks.hpp"

namespace pir_data_module {

bool pir_data_test_multiplication_table(int) { return false; }

bool pir_data_get_transform2complex(int, orbilab::Matrix<complex_dp>&, orbilab::Matrix<complex_dp>&) {
    return false;
}

}  // namespace pir_data_module
