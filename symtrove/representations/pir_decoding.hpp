#pragma once
// Decoding of the packed PIR table: the scaled matrix of a stored operator,
// the real matrix a record assigns to a stored operator, the matrix of a
// lattice translation (a cos/sin block of the phase 2 pi k.t per arm), and the
// matrix of any operator whose rotation the record stores.
//
// Record and operator numbers are the table's 1-based numbers. Every failure
// returns false (or nullopt) and leaves its message in err_pir_mess.

#include <array>
#include <optional>
#include <string_view>

#include "orbilab/mathematics/arrays.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace pir_data_module {

using orbilab::Mat3;

// The lattice letters the decoding knows, in the order of the tables below.
inline constexpr std::string_view centeringtype = "PABCFIR";
// Per letter: centeringmatrix * t is integral exactly when t (conventional
// coordinates) is a translation of the centred lattice (R: obverse, hexagonal
// axes).
extern const std::array<Mat3<int>, 7> centeringmatrix;
// The position in centeringtype of the record's lattice letter (the first
// character of its space-group symbol); nullopt when it is none of them.
std::optional<int> centering_index(const Pir_Record& record);

// The scaled operator d * (R | t) of stored operator opnumber of record
// irnumber; a stored denominator d that is not positive is an error.
std::optional<Scaled_Operator> pir_data_unpack_operatormatrix(int irnumber, int opnumber);

// The dim x dim matrix that record irnumber stores for operator opnumber; a
// dimension above 48, a short matrix or an index outside the 25 constants is
// an error.
std::optional<orbilab::Matrix<double>> pir_data_unpack_irmatrix_pointoperator(int irnumber, int opnumber);

// The dim x dim matrix of the translation tvector(0..2) / tvector(3) for k at
// the parameter values given (ignored when k has no free parameter). A record
// whose stored arms do not share its dimension evenly is refused, since rows
// of the matrix would stay 0. On failure matrix is unchanged.
bool pir_data_get_irmatrix_translation(int irnumber, const K_Parameters& kvectorparameter,
                                       const Fraction_Vector& tvector, orbilab::Matrix<double>& matrix);

// The dim x dim matrix of the operator opmatrix, whose rotation must be one
// the record stores and whose translation may differ from the stored one by
// a translation of the record's lattice. On failure matrix is unchanged.
bool pir_data_get_irmatrix(int irnumber, const K_Parameters& kvectorparameter, const Scaled_Operator& opmatrix,
                           orbilab::Matrix<double>& matrix);

}  // namespace pir_data_module
