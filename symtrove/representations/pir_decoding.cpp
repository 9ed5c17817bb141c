/*
 * Builds real representation matrices from the packed table in layers. The two unpack functions
 * turn stored integers into a scaled operator and a point matrix, and
 * pir_data_get_irmatrix_translation builds the cos/sin blocks of a translation.
 * pir_data_get_irmatrix joins them: it looks for the stored operator with the same rotation,
 * checks that the translations differ by a lattice vector, and multiplies the translation matrix
 * by the point matrix. Results are built in locals and moved to the caller's matrix last, which is
 * what leaves it unchanged on failure.
 */
#include "symtrove/representations/pir_decoding.hpp"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <utility>

#include "symtrove/representations/pir_algebra.hpp"

namespace pir_data_module {

// The rows must stay in the order of centeringtype, because centering_index gives one position for
// both. For I, t = (1/2, 1/2, 1/2) becomes (1, 1, 1) and passes, while (1/2, 0, 0) becomes (0,
// 1/2, 1/2) and is no lattice translation.
const std::array<Mat3<int>, 7> centeringmatrix{{
    {{1, 0, 0, 0, 1, 0, 0, 0, 1}},     // P
    {{1, 0, 0, 0, 1, 1, 0, -1, 1}},    // A
    {{1, 0, 1, 0, 1, 0, -1, 0, 1}},    // B
    {{1, 1, 0, -1, 1, 0, 0, 0, 1}},    // C
    {{-1, 1, 1, 1, -1, 1, 1, 1, -1}},  // F
    {{0, 1, 1, 1, 0, 1, 1, 1, 0}},     // I
    {{1, 0, 1, -1, 1, 1, 0, -1, 1}},   // R
}};

namespace {

// Returning false lets a bool function record its message and leave in one statement.
bool fail(std::string message) {
    set_err_pir(std::move(message));
    return false;
}

// The counterpart of fail for functions that return an optional: nullopt_t converts to an empty
// optional of whatever type the caller returns.
std::nullopt_t missing(std::string message) {
    set_err_pir(std::move(message));
    return std::nullopt;
}

// Tested before dim * dim is formed or a matrix is allocated. Dimension 0 passes and leads to an
// empty matrix.
bool dimension_fits(const Pir_Record& record) {
    return record.irdimension >= 0 && record.irdimension <= max_pir_dimension;
}

// The translation column of a scaled operator as a fraction vector.
Fraction_Vector translation_of(const Scaled_Operator& op) { return {op(0, 3), op(1, 3), op(2, 3), op(3, 3)}; }

// Rotations compared element by element as d * R / d, truncating, the way
// the table's operators are matched.
bool same_rotation(const Scaled_Operator& a, const Scaled_Operator& b) {
    // Both denominators must be nonzero here. pir_data_get_irmatrix refuses an opmatrix whose
    // denominator is not positive, and the unpacking does the same for stored operators.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a(i, j) / a(3, 3) != b(i, j) / b(3, 3)) return false;
    return true;
}

// The record's arms must share its dimension out evenly, or rows of the
// translation matrix would stay 0.
bool arms_fit(const Pir_Record& record) {
    // Dimension 6 with 3 arms gives blocks of 2 rows; with 4 arms, 6 / 4 truncates to 1 and rows 4
    // and 5 would get nothing. The comparison with kvector.size() keeps the later loop over arms
    // inside the array.
    const int arms = record.pmkcount;
    if (record.irdimension == 0) return arms >= 0;
    return arms > 0 && static_cast<std::size_t>(arms) <= record.kvector.size() && record.irdimension % arms == 0;
}

// Writes the cos/sin block of the phase 2 pi k.t of one arm at offset o.
void set_arm_block(orbilab::Matrix<double>& matrix, int o, int b, double phase) {
    // Only the nonzero elements are written, so the matrix must arrive filled with zeros. For b =
    // 2 and k.t = 1/4 the phase is pi/2 and the block becomes (0, 1; -1, 0).
    const double c = std::cos(phase);
    const double s = std::sin(phase);
    for (int i = 0; i < b; ++i) matrix(o + i, o + i) = c;
    // At a phase of pi the computed sine is a rounding residue near 1e-16; skipping it keeps the
    // block exactly diagonal. A block of one row has no second half to hold a sine.
    if (std::abs(s) <= 1e-6 || b < 2) return;
    const int h = b / 2;
    for (int i = 0; i < h; ++i) {
        matrix(o + i, o + h + i) = s;
        matrix(o + h + i, o + i) = -s;
    }
}

// Operator opnumber of record irnumber, as far as the record holds operators;
// nullptr with the message of the caller (where) otherwise.
const Pir_Operator* stored_operator(int irnumber, int opnumber, const std::string& where) {
    // The result points into the table's record, not to a copy, so it must not be kept across a
    // new read of the table.
    if (!valid_record(irnumber)) {
        set_err_pir(where + "invalid value of irnumber");
        return nullptr;
    }
    const Pir_Record& record = pir_record(irnumber);
    const auto stored = orbilab::held(record.operatorcount, record.operators.size());
    // The test for opnumber < 1 comes first, so a negative number is never cast to an unsigned
    // size.
    if (opnumber < 1 || static_cast<std::size_t>(opnumber) > stored) {
        set_err_pir(where + "invalid value of opnumber");
        return nullptr;
    }
    return &record.operators[static_cast<std::size_t>(opnumber - 1)];
}

}  // namespace

std::optional<int> centering_index(const Pir_Record& record) {
    // The comparison is case-sensitive and looks at one character: a symbol starting with F gives
    // 4, one starting with P gives 0.
    if (record.spacegroupsymbol.empty()) return std::nullopt;
    const auto position = centeringtype.find(record.spacegroupsymbol.front());
    if (position == std::string_view::npos) return std::nullopt;
    return static_cast<int>(position);
}

std::optional<Scaled_Operator> pir_data_unpack_operatormatrix(int irnumber, int opnumber) {
    init_err_pir();
    const std::string where = "Error in pir_data_unpack_operatormatrix: ";
    const Pir_Operator* stored = stored_operator(irnumber, opnumber, where);
    if (!stored) return std::nullopt;
    const Packed_Values& packed = stored->operatormatrix;
    Scaled_Operator op;
    // The elements are copied unscaled, so the result still carries its common denominator in (3,
    // 3).
    for (std::size_t k = 0; k < packed.size(); ++k) op.e[k] = packed[k];
    // The common denominator divides every element when the operator is used.
    if (op(3, 3) <= 0) return missing(where + "invalid stored operator (denominator not positive)");
    return op;
}

std::optional<orbilab::Matrix<double>> pir_data_unpack_irmatrix_pointoperator(int irnumber, int opnumber) {
    init_err_pir();
    const std::string where = "Error in irr_data_unpack_irmatrix_pointoperator: ";
    const Pir_Operator* stored = stored_operator(irnumber, opnumber, where);
    if (!stored) return std::nullopt;
    const Pir_Record& record = pir_record(irnumber);
    if (!dimension_fits(record)) return missing(where + "invalid value of nr");
    const int dim = record.irdimension;
    const auto& packed = stored->irmatrix;
    // Checked once before the loops, so that each index dim * i + j below stays inside the stored
    // array.
    if (packed.size() < static_cast<std::size_t>(dim * dim))
        return missing(where + "stored matrix shorter than dimension squared");
    orbilab::Matrix<double> matrix(dim, dim);
    for (int i = 0; i < dim; ++i)
        for (int j = 0; j < dim; ++j) {
            // The stored values run row by row: for dim = 3, element (1, 2) is at position 5. Each
            // is a 1-based number of a constant, not the matrix value itself.
            const int index = packed[static_cast<std::size_t>(dim * i + j)];
            if (index < 1 || index > static_cast<int>(constants.size()))
                return missing(where + "stored matrix value outside the 25 constants");
            matrix(i, j) = pir_data_constant(index);
        }
    return matrix;
}

bool pir_data_get_irmatrix_translation(int irnumber, const K_Parameters& kvectorparameter,
                                       const Fraction_Vector& tvector, orbilab::Matrix<double>& matrix) {
    init_err_pir();
    const std::string where = "Error in pir_data_get_irmatrix_translation: ";
    if (!valid_record(irnumber)) return fail(where + "invalid value of irnumber");
    // The first three components are divided by the fourth: (1, 0, 0, 2) means the translation
    // (1/2, 0, 0).
    if (tvector[3] == 0) return fail(where + "invalid value of tvector(4)");
    const Pir_Record& record = pir_record(irnumber);
    if (!dimension_fits(record)) return fail(where + "invalid value of nr");
    if (!arms_fit(record)) return fail(where + "invalid value of pmkcount");

    const double scale = 1.0 / tvector[3];
    const Vec3<double> t{tvector[0] * scale, tvector[1] * scale, tvector[2] * scale};
    // A k without free parameters ignores the values given for them.
    const K_Parameters parameters = record.kspecial ? K_Parameters{} : kvectorparameter;
    const int dim = record.irdimension;
    orbilab::Matrix<double> result(dim, dim);
    // arms_fit lets a record of dimension 0 have no arms, so this test also prevents a division by
    // zero below.
    if (dim > 0) {
        const int b = dim / record.pmkcount;
        for (int j = 0; j < record.pmkcount; ++j) {
            const Vec3<double> k = evaluate_kvector(record.kvector[static_cast<std::size_t>(j)], parameters,
                                                    Zero_Denominator::drops_column);
            // With k = (1/2, 0, 0) and t = (1, 0, 0) the phase is pi, and the arm's block is minus
            // the identity.
            const double phase = 2.0 * std::numbers::pi * (t[0] * k[0] + t[1] * k[1] + t[2] * k[2]);
            set_arm_block(result, j * b, b, phase);
        }
    }
    matrix = std::move(result);
    return true;
}

bool pir_data_get_irmatrix(int irnumber, const K_Parameters& kvectorparameter, const Scaled_Operator& opmatrix,
                           orbilab::Matrix<double>& matrix) {
    init_err_pir();
    const std::string where = "Error in pir_data_get_irmatrix: ";
    if (!valid_record(irnumber)) return fail(where + "invalid value of irnumber");
    const Pir_Record& record = pir_record(irnumber);
    const auto letter = centering_index(record);
    if (!letter) return fail(where + "centering type not found");
    if (opmatrix(3, 3) <= 0) return fail(where + "invalid value of opmatrix(4,4)");

    std::optional<int> match;
    Scaled_Operator stored;
    // The search ends at the first stored operator with this rotation. If one cannot be unpacked
    // before that, the whole call fails with the message left by the unpacking.
    for (int s = 1; s <= record.operatorcount && !match; ++s) {
        const auto op = pir_data_unpack_operatormatrix(irnumber, s);
        if (!op) return false;
        if (same_rotation(opmatrix, *op)) {
            match = s;
            stored = *op;
        }
    }
    if (!match) return fail(where + "operator not found");

    // What the requested operator has beyond the stored one. A denominator of 1 after the
    // multiplication means that all components are whole numbers, so delta is a translation of the
    // lattice.
    Fraction_Vector delta = pir_data_vsub(translation_of(opmatrix), translation_of(stored));
    const Fraction_Vector q = pir_data_vmlt(centeringmatrix[static_cast<std::size_t>(*letter)], delta);
    if (q[3] != 1) return fail(where + "translational part of operator is invalid");
    // For a k with free parameters the operator's own irtranslation enters the phase too. It is
    // added after the lattice test, which must judge the difference alone.
    if (!record.kspecial)
        delta = pir_data_vadd(record.operators[static_cast<std::size_t>(*match - 1)].irtranslation, delta);

    orbilab::Matrix<double> translation;
    if (!pir_data_get_irmatrix_translation(irnumber, kvectorparameter, delta, translation)) return false;
    const auto point = pir_data_unpack_irmatrix_pointoperator(irnumber, *match);
    if (!point) return false;
    const int dim = record.irdimension;
    orbilab::Matrix<double> result(dim, dim);
    // The translation stands on the left because {1|t}{R|v} = {R|v+t}; swapping the factors would
    // represent the translation Rt instead.
    if (!pir_data_dmatmlt(translation, *point, result, dim, dim, dim)) return false;
    matrix = std::move(result);
    return true;
}

}  // namespace pir_data_module
