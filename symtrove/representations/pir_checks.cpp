/*
 * Checks the real matrices of a PIR record against its operators, and builds the unitary change of
 * basis that takes them to complex form. The check unpacks the operators, adds three lattice
 * translations, and compares the matrix of every pairwise product with the product of the two
 * matrices. The transform is a product of up to three factors made from the arm blocks, each
 * applied from the left to the running matrix. Both entry points reset the error state, return
 * false on failure and leave the reason in the error message.
 */
#include "symtrove/representations/pir_checks.hpp"

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "symtrove/representations/pir_algebra.hpp"
#include "symtrove/representations/pir_decoding.hpp"

namespace pir_data_module {

namespace {

using orbilab::Matrix;

bool fail(std::string message) {
    set_err_pir(std::move(message));
    return false;
}

// Per lattice letter (in centeringtype's order): three translations that
// span its primitive lattice, as numerators over a common denominator.
struct Primitive_Basis {
    int denominator;
    std::array<Vec3<int>, 3> translations;
};
constexpr std::array<Primitive_Basis, 7> primitive_bases{{
    {1, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},     // P
    {2, {{{2, 0, 0}, {0, 1, -1}, {0, 1, 1}}}},    // A
    {2, {{{1, 0, -1}, {0, 2, 0}, {1, 0, 1}}}},    // B
    {2, {{{1, -1, 0}, {1, 1, 0}, {0, 0, 2}}}},    // C
    {2, {{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}}},     // F
    {2, {{{-1, 1, 1}, {1, -1, 1}, {1, 1, -1}}}},  // I
    {3, {{{2, 1, 1}, {-1, 1, 1}, {-1, -2, 1}}}},  // R
}};

// The pure translation numerators / denominator as a reduced scaled operator.
Scaled_Operator translation_operator(int denominator, const Vec3<int>& numerators) {
    Scaled_Operator op;
    // The denominator on the diagonal is the common scale of the operator. For (2, 0, 0) over 2
    // the reduction leaves a unit diagonal and a translation of 1.
    for (int i = 0; i < 4; ++i) op(i, i) = denominator;
    for (int i = 0; i < 3; ++i) op(i, 3) = numerators[static_cast<std::size_t>(i)];
    pir_data_factor(op.e);
    return op;
}

// The tolerance is absolute and applies to each element, so one entry off by more than 1e-6
// rejects the product.
bool agree(const Matrix<double>& a, const Matrix<double>& b, int dim) {
    for (int r = 0; r < dim; ++r)
        for (int s = 0; s < dim; ++s)
            if (std::abs(a(r, s) - b(r, s)) > 1e-6) return false;
    return true;
}

}  // namespace

bool pir_data_test_multiplication_table(int irnumber) {
    init_err_pir();
    // An invalid record number fails in the first unpacking, with its message.
    const int nop = valid_record(irnumber) ? pir_record(irnumber).operatorcount : 1;
    std::vector<Scaled_Operator> operators;
    for (int s = 1; s <= nop; ++s) {
        const auto op = pir_data_unpack_operatormatrix(irnumber, s);
        if (!op) return false;
        operators.push_back(*op);
    }
    const Pir_Record& record = pir_record(irnumber);
    const auto letter = centering_index(record);
    if (!letter) return fail("Error in pir_data_get_test_multiplication_table:centering type not found");
    const Primitive_Basis& basis = primitive_bases[static_cast<std::size_t>(*letter)];
    for (const Vec3<int>& t : basis.translations) operators.push_back(translation_operator(basis.denominator, t));

    // Each operator's matrix is computed once here, so a pair needs only the matrix of its
    // product. With 48 operators and 3 translations there are 51 x 51 = 2601 pairs.
    std::vector<Matrix<double>> matrices(operators.size());
    for (std::size_t i = 0; i < operators.size(); ++i)
        if (!pir_data_get_irmatrix(irnumber, KVECTORPARAMETER, operators[i], matrices[i])) return false;

    const int dim = record.irdimension;
    Matrix<double> product_matrix;
    Matrix<double> expected(dim, dim);
    for (std::size_t i = 0; i < operators.size(); ++i)
        for (std::size_t j = 0; j < operators.size(); ++j) {
            // The operators are multiplied in the same order as the matrices below, and with the
            // same k parameters; swapping one side would fail for operators that do not commute.
            const Scaled_Operator op = pir_data_opmlt(operators[i], operators[j]);
            if (!pir_data_get_irmatrix(irnumber, KVECTORPARAMETER, op, product_matrix)) return false;
            if (!pir_data_dmatmlt(matrices[i], matrices[j], expected, dim, dim, dim)) return false;
            if (!agree(expected, product_matrix, dim))
                return fail(
                    " Error in pir_data_test_multiplication_table: IR matrices do not have the same multiplication "
                    "table as the operators");
        }
    return true;
}

namespace {

constexpr double inverse_sqrt2 = 0.7071067811865475;

// The split of a record into arm blocks of size b, each into halves (and, for
// the permutation of P != K, quarters).
struct Arm_Blocks {
    // dim equals arms times b, which the caller ensures by testing the remainder first.
    int dim;
    int arms;
    int b;
};

// Each arm block of size b becomes (1/sqrt 2) (I, -iI; I, iI) in halves.
Matrix<complex_dp> halves_to_complex(const Arm_Blocks& a) {
    // Turns a pair of real components (x, y) into (x - iy)/sqrt 2 and (x + iy)/sqrt 2. The factor
    // 1/sqrt 2 makes the matrix unitary, which the inverse below depends on.
    const std::array<std::array<complex_dp, 2>, 2> c2complex{{{1.0, {0.0, -1.0}}, {1.0, {0.0, 1.0}}}};
    Matrix<complex_dp> w(a.dim, a.dim);
    const int h = a.b / 2;
    for (int j = 0; j < a.arms; ++j)
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                for (int l = 0; l < h; ++l)
                    w(j * a.b + r * h + l, j * a.b + c * h + l) =
                        c2complex[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] * inverse_sqrt2;
    return w;
}

// In each arm block the second and fourth quarters change places.
Matrix<complex_dp> quarter_permutation(const Arm_Blocks& a) {
    // With b = 8 a quarter has 2 rows: rows 2 and 3 take columns 6 and 7, and rows 6 and 7 take
    // columns 2 and 3. The first and third quarters stay.
    constexpr std::array<int, 4> source_quarter{0, 3, 2, 1};
    Matrix<complex_dp> w(a.dim, a.dim);
    const int q = a.b / 4;
    for (int j = 0; j < a.arms; ++j)
        for (int r = 0; r < 4; ++r)
            for (int l = 0; l < q; ++l)
                w(j * a.b + r * q + l, j * a.b + source_quarter[static_cast<std::size_t>(r)] * q + l) = 1.0;
    return w;
}

// The first halves of all arms, in arm order, then all second halves.
Matrix<complex_dp> halves_first_then_second(const Arm_Blocks& a) {
    Matrix<complex_dp> w(a.dim, a.dim);
    const int h = a.b / 2;
    for (int i = 0; i < 2 * a.arms; ++i) {
        // For 3 arms the source halves are 0, 2, 4, then 1, 3, 5.
        const int source = i < a.arms ? 2 * i : 2 * (i - a.arms) + 1;
        for (int l = 0; l < h; ++l) w(i * h + l, source * h + l) = 1.0;
    }
    return w;
}

// t is both operand and target, which works because the product is formed in a temporary. The
// factor applied last stands leftmost in T.
bool left_multiply(const Matrix<complex_dp>& w, Matrix<complex_dp>& t) {
    return pir_data_zmatmlt(w, t, t, t.rows(), t.rows(), t.rows());
}

}  // namespace

bool pir_data_get_transform2complex(int irnumber, Matrix<complex_dp>& T, Matrix<complex_dp>& Tinv) {
    init_err_pir();
    const std::string where = "Error in pir_data_get_transform2complex: ";
    if (!valid_record(irnumber)) return fail(where + "invalid value of irnumber");
    const Pir_Record& record = pir_record(irnumber);
    const int dim = record.irdimension;
    if (dim < 0 || dim > max_pir_dimension) return fail(where + "invalid value of irdimension");
    const bool real_type = record.irtype == 1;
    const bool star_of_minus_k = record.pmkcount != record.kcount;

    // The identity is the whole answer for irtype 1 when pmkcount equals kcount. Other records
    // need the halves step, to which a different irtype adds the final reordering and, when the
    // counts differ, the quarter permutation as well.
    Matrix<complex_dp> t = Matrix<complex_dp>::identity(dim);
    if (!real_type || star_of_minus_k) {
        // Tested before the division that gives the block size. A dimension of 6 with 2 arms
        // passes here with b = 3 and is refused below as odd.
        if (record.pmkcount <= 0 || dim % record.pmkcount != 0) return fail(where + "invalid value of pmkcount");
        const Arm_Blocks blocks{dim, record.pmkcount, dim / record.pmkcount};
        // Every row must land in a half (and a quarter), or T would lose it.
        if (blocks.b % 2 != 0 || blocks.b == 0)
            return fail(where + "arm blocks of size " + std::to_string(blocks.b) + " do not split into halves");
        if (!real_type && star_of_minus_k) {
            if (blocks.b % 4 != 0)
                return fail(where + "arm blocks of size " + std::to_string(blocks.b) + " do not split into quarters");
            // Has to come first, as the mixing of halves acts on the rows that this permutation
            // has put in place.
            t = quarter_permutation(blocks);
        }
        if (!left_multiply(halves_to_complex(blocks), t)) return false;
        if (!real_type && !left_multiply(halves_first_then_second(blocks), t)) return false;
    }
    // The factors are unitary, so the conjugate transpose is the inverse and no elimination is
    // needed.
    Matrix<complex_dp> inverse(dim, dim);
    for (int i = 0; i < dim; ++i)
        for (int j = 0; j < dim; ++j) inverse(j, i) = std::conj(t(i, j));
    // The outputs are written only after every step has succeeded, so a failure leaves the
    // caller's matrices unchanged.
    T = std::move(t);
    Tinv = std::move(inverse);
    return true;
}

}  // namespace pir_data_module
