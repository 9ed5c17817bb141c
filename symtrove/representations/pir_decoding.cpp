#include "symtrove/representations/pir_decoding.hpp"

namespace pir_data_module {

const std::array<Mat3<int>, 7> centeringmatrix{};

std::optional<int> centering_index(const Pir_Record&) { return std::nullopt; }

std::optional<Scaled_Operator> pir_data_unpack_operatormatrix(int, int) { return std::nullopt; }

std::optional<orbilab::Matrix<double>> pir_data_unpack_irmatrix_pointoperator(int, int) { return std::nullopt; }

bool pir_data_get_irmatrix_translation(int, const K_Parameters&, const Fraction_Vector&, orbilab::Matrix<double>&) {
    return false;
}

bool pir_data_get_irmatrix(int, const K_Parameters&, const Scaled_Operator&, orbilab::Matrix<double>&) {
    return false;
}

}  // namespace pir_data_module
