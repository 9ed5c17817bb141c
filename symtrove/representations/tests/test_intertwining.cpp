// The intertwining matrix of Zak's method and its complex elimination.
// Expected values are worked out by hand from the systems given.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "symtrove/representations/intertwining.hpp"
#include "symtrove/representations/seitz_utilities.hpp"

namespace {

namespace kp = karep_proc;
using C = orbilab::complex_sp;
using Complex_Matrix = orbilab::Matrix<C>;

Complex_Matrix matrix(std::initializer_list<std::initializer_list<C>> rows) { return Complex_Matrix(rows); }

void expect_matrix_near(const Complex_Matrix& a, const Complex_Matrix& b, int rows) {
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < b.cols(); ++j) EXPECT_NEAR(std::abs(a(i, j) - b(i, j)), 0.0f, 1e-5f) << i << "," << j;
}

TEST(Intertwining, GauszReducesToRowEchelonFormWithAscendingPivots) {
    struct Case {
        Complex_Matrix a;
        std::vector<int> pivots;
        Complex_Matrix reduced;  // rows 0..rank-1
    };
    const C i{0.0f, 1.0f};
    const std::vector<Case> cases{
        // Back substitution clears above the second pivot.
        {matrix({{1, 2, 3}, {0, 1, 1}, {0, 0, 0}}), {0, 1}, matrix({{1, 0, 1}, {0, 1, 1}})},
        // A zero column gets no pivot and stays free.
        {matrix({{0, 1}, {0, 2}}), {1}, matrix({{0, 1}})},
        // Entries below 1e-6 after scaling give no pivot either.
        {matrix({{1e-7f, 1}, {0, 0}}), {1}, matrix({{1e-7f, 1}})},
        // Complex pivot: row (i, 1) divided by i is (1, -i); rank 1, no back substitution.
        {matrix({{i, 1}, {-1.0f, i}}), {0}, matrix({{1, -i}})},
        // Row exchange: the larger scaled entry of column 0 is in row 1.
        {matrix({{1, 4}, {3, 1}}), {0, 1}, matrix({{1, 0}, {0, 1}})},
        // More pivots than rows cannot occur: the last column stays free.
        {matrix({{1, 0, 5}, {0, 2, 4}}), {0, 1}, matrix({{1, 0, 5}, {0, 1, 2}})},
        // No rows at all.
        {Complex_Matrix(0, 3), {}, Complex_Matrix(0, 3)},
    };
    for (const Case& c : cases) {
        Complex_Matrix a = c.a;
        EXPECT_EQ(kp::gausz(a), c.pivots);
        expect_matrix_near(a, c.reduced, c.reduced.rows());
    }
}

TEST(Intertwining, GauszClearsTinyPartsLeftByElimination) {
    // Row 1 minus row 0 leaves 1e-7 in the last column, which becomes exactly 0.
    Complex_Matrix a = matrix({{1, 1}, {1, 1.0000001f}});
    EXPECT_EQ(kp::gausz(a), (std::vector<int>{0}));
    EXPECT_EQ(a(1, 1), C(0.0f, 0.0f));
}

TEST(Intertwining, GetoutNormalisesTheFirstRowOfTheSolution) {
    struct Case {
        Complex_Matrix reduced;
        std::vector<int> pivots;
        Complex_Matrix u;
    };
    // Free column 3 is set to -1, the pivots take the reduced entries of that
    // column; the first row (x0, x1) is scaled to unit length unless it is
    // shorter than 1e-6; with no free column U is zero.
    const std::vector<Case> cases{
        {matrix({{1, 0, 0, -1}, {0, 1, 0, 0}, {0, 0, 1, 0}}), {0, 1, 2}, matrix({{-1, 0}, {0, -1}})},
        {matrix({{1, 0, 0, -2}, {0, 1, 0, 0}, {0, 0, 1, 0}}), {0, 1, 2}, matrix({{-1, 0}, {0, -0.5f}})},
        {matrix({{1, 0, 0, 3}, {0, 1, 0, 4}, {0, 0, 1, 0}}), {0, 1, 2}, matrix({{0.6f, 0.8f}, {0, -0.2f}})},
        {matrix({{1, 0, 0, -1e-7f}, {0, 1, 0, 0}, {0, 0, 1, 0}}), {0, 1, 2}, matrix({{-1e-7f, 0}, {0, -1}})},
        {matrix({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}), {0, 1, 2, 3}, matrix({{0, 0}, {0, 0}})},
        // The first free column is used: column 1 of a rank-2 system.
        {matrix({{1, 2, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}), {0, 2, 3}, matrix({{0.8944272f, -0.4472136f}, {0, 0}})},
    };
    for (const Case& c : cases) expect_matrix_near(kp::getout(c.reduced, c.pivots, 2), c.u, 2);
}

TEST(Intertwining, ReferenceEntryIsTheFirstThatIsNotRoundingNoise) {
    int row = -1, col = -1;
    ASSERT_TRUE(kp::reference_entry(matrix({{0, 0}, {0, 1}}), row, col));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);
    // A first entry of 1e-8 beside entries of 1 is noise: its phase is meaningless.
    ASSERT_TRUE(kp::reference_entry(matrix({{1e-8f, 1}, {1, 0}}), row, col));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 1);
    EXPECT_FALSE(kp::reference_entry(matrix({{0, 0}, {0, 0}}), row, col));
}

// The projective irrep of {E, h1, h2} with D(h1) = sigma_z, D(h2) = sigma_x,
// as irrep 0 of set 0; conjugation by g swaps h1 and h2.
struct Swapped_Pauli_Fixture {
    std::unique_ptr<kp::Zak_Tables> tables = std::make_unique<kp::Zak_Tables>();
    kp::Conjugation_Tables conj;
    std::vector<int> igb{0, 1, 2};

    Swapped_Pauli_Fixture() {
        kp::Zak_Tables& z = *tables;
        const auto put = [&z](int a, int b, int e, float modulus, float phase) {
            z.rep1(a, b, 0, e, 0) = modulus;
            z.rep2(a, b, 0, e, 0) = phase;
        };
        put(0, 0, 0, 1, 0);
        put(1, 1, 0, 1, 0);
        put(0, 0, 1, 1, 0);
        put(1, 1, 1, 1, 12);
        put(0, 1, 2, 1, 0);
        put(1, 0, 2, 1, 0);
        z.drep(0, 0) = 2;
        conj.ICSB[1][0] = 0;
        conj.ICSB[1][1] = 2;
        conj.ICSB[1][2] = 1;
    }
};

TEST(Intertwining, UnitrnFindsTheHadamardMatrixForSwappedPauliMatrices) {
    // By hand: U sigma_x = sigma_z U and U sigma_z = sigma_x U give
    // U = (1 1; 1 -1) / sqrt 2 (moduli 1/sqrt 2, phases 0 0 0 12) and U^2 = E,
    // so the reference entry is (0, 0) with phase 0.
    Swapped_Pauli_Fixture f;
    const kp::Intertwining_Matrix m = kp::unitrn(2, 2, 0, f.igb, f.conj, 0, 2, *f.tables);
    ASSERT_FALSE(kp::err_karep) << kp::err_karep_mess;
    const float expected_phase[2][2] = {{0, 0}, {0, 12}};
    for (std::size_t a = 0; a < 2; ++a)
        for (std::size_t b = 0; b < 2; ++b) {
            EXPECT_NEAR(m.U[a][b].modulus, std::sqrt(0.5f), 1e-5f);
            EXPECT_NEAR(m.U[a][b].phase, expected_phase[a][b], 1e-4f);
        }
    EXPECT_EQ(m.irow, 0);
    EXPECT_EQ(m.icol, 0);
    EXPECT_NEAR(m.phase, 0.0f, 1e-4f);
}

TEST(Intertwining, UnitrnPowerThreeGivesTheReferenceOfUCubed) {
    // With p = 3, U^3 = U (U^2 = E): reference (0, 0), modulus 1/sqrt 2, phase 0.
    Swapped_Pauli_Fixture f;
    const kp::Intertwining_Matrix m = kp::unitrn(2, 2, 0, f.igb, f.conj, 0, 3, *f.tables);
    ASSERT_FALSE(kp::err_karep) << kp::err_karep_mess;
    EXPECT_EQ(m.irow, 0);
    EXPECT_EQ(m.icol, 0);
    EXPECT_NEAR(m.phase, 0.0f, 1e-4f);
}

TEST(Intertwining, UnitrnReportsAConjugateThatIsNotEquivalent) {
    // Shifting the conjugate of h1 by a quarter turn (i sigma_x) leaves no
    // non-zero U: eigenvalues +-i against +-1.
    Swapped_Pauli_Fixture f;
    f.conj.EX[1][1] = 6.0f;
    const kp::Intertwining_Matrix m = kp::unitrn(2, 2, 0, f.igb, f.conj, 0, 2, *f.tables);
    EXPECT_TRUE(kp::err_karep);
    EXPECT_NE(kp::err_karep_mess.find("not equivalent"), std::string::npos) << kp::err_karep_mess;
    EXPECT_EQ(m.U[0][0].modulus, 0.0f);
}

TEST(Intertwining, UnitrnRefusesArgumentsBeyondItsTables) {
    Swapped_Pauli_Fixture f;
    const std::vector<int> outside{0, 30};
    struct Case {
        int ngen, ndim, irep, iset, index;
        const std::vector<int>* igb;
    };
    const std::vector<Case> cases{{2, 4, 0, 0, 2, &f.igb},  {6, 2, 0, 0, 2, &f.igb}, {2, 2, 0, 0, 4, &f.igb},
                                  {2, 2, 12, 0, 2, &f.igb}, {2, 2, 0, 2, 2, &f.igb}, {1, 2, 0, 0, 2, &outside},
                                  {3, 2, 0, 0, 2, &f.igb}};
    for (const Case& c : cases) {
        kp::unitrn(c.ngen, c.ndim, c.irep, *c.igb, f.conj, c.iset, c.index, *f.tables);
        EXPECT_TRUE(kp::err_karep) << c.ngen << " " << c.ndim << " " << c.index;
        EXPECT_EQ(kp::err_karep_mess.rfind("Intertwining matrix: ", 0), 0u) << kp::err_karep_mess;
    }
}

}  // namespace
