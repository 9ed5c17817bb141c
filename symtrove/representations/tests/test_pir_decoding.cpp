/*
 * Checks how records of the irreps table are decoded into operators and representation matrices,
 * and how damaged records or bad arguments are refused. Each test builds a small record by hand,
 * puts it into the table through a Placed_Record, mostly under number 40, and then calls the
 * decoding functions with that number. Expected matrices are the stored matrix multiplied by a
 * phase that depends on k.t, the product of the record's k-vector and the extra translation.
 * Errors arrive through the shared err_pir and err_pir_mess, so a message has to be compared
 * before the next decoding call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "pir_test_records.hpp"
#include "symtrove/representations/pir_decoding.hpp"

namespace {

using namespace pir_test_records;
using orbilab::Matrix;

constexpr double two_pi = 2.0 * std::numbers::pi;
constexpr K_Parameters no_parameters{};

// A rotation from the record and a translation added to it.
Scaled_Operator with_translation(const Packed_Values& packed, int t1, int t2, int t3, int d) {
    // The rotation is multiplied by d because all entries share the denominator in op(3, 3).
    // Identity with (1, 1, 0, 2) becomes diagonal 2, translation column 1, 1, 0 and corner 2,
    // which reads as the translation (1/2, 1/2, 0). The packed translation and denominator are not
    // read, so only rotations stored with denominator 1 come out right.
    Scaled_Operator op;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) op(i, j) = d * packed[static_cast<std::size_t>(4 * i + j)];
    op(0, 3) = t1;
    op(1, 3) = t2;
    op(2, 3) = t3;
    op(3, 3) = d;
    return op;
}

Scaled_Operator unpacked(const Packed_Values& packed) { return with_translation(packed, 0, 0, 0, 1); }

// Only square matrices can be checked, since both rows and columns are compared with the number of
// expected rows. The size assertions keep the element loop in range, but they leave this helper
// alone and the calling test goes on. A tolerance of 0 asks for exact equality.
void expect_matrix(const Matrix<double>& m, const std::vector<std::vector<double>>& expected,
                   double tolerance = 1e-12) {
    ASSERT_EQ(m.rows(), static_cast<int>(expected.size()));
    ASSERT_EQ(m.cols(), static_cast<int>(expected.size()));
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.cols(); ++j)
            EXPECT_NEAR(m(i, j), expected[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], tolerance)
                << "element (" << i << ", " << j << ")";
}

// Screw axis 2_1 along b in a record of P2_1: d = 2, translation (0, 1/2, 0).
constexpr Packed_Values screw_op{-2, 0, 0, 0, 0, 2, 0, 1, 0, 0, -2, 0, 0, 0, 0, 2};
// Fourfold axis along c.
constexpr Packed_Values fourfold_op{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Operator 1 is the identity and operator 2 the screw axis with a rotation by 60 degrees as its
// matrix. k is zero, so translations bring no phase into this record.
const Test_Record two_dimensional{
    "P2_1", 2, {fixed_k(0, 0, 0, 1)}, {{identity_op, {1, 0, 0, 1}}, {screw_op, {0.5, -0.8660254, 0.8660254, 0.5}}}};

TEST(PirDecoding, UnpacksStoredOperatorRowByRow) {
    const Placed_Record placed(40, two_dimensional);
    const auto op = pir_data_unpack_operatormatrix(40, 2);
    ASSERT_TRUE(op.has_value());
    Scaled_Operator expected;
    // Operator numbers count from 1, so number 2 is the second entry. All 16 values have to agree
    // in row order; element (1, 3) is then the y translation, 1 over the denominator 2.
    for (int k = 0; k < 16; ++k) expected.e[static_cast<std::size_t>(k)] = screw_op[static_cast<std::size_t>(k)];
    EXPECT_EQ(*op, expected);
    EXPECT_EQ((*op)(1, 3), 1);
}

TEST(PirDecoding, UnpacksStoredMatrixFromTheConstants) {
    const Placed_Record placed(40, two_dimensional);
    const auto m = pir_data_unpack_irmatrix_pointoperator(40, 2);
    ASSERT_TRUE(m.has_value());
    // The constants hold single-precision values: sqrt(3)/2 as a float.
    const double r3 = static_cast<float>(std::sqrt(3.0) / 2.0);
    // Zero tolerance works because widening a float to double is exact. A matrix built from
    // double-precision constants would fail.
    expect_matrix(*m, {{0.5, -r3}, {r3, 0.5}}, 0.0);
}

TEST(PirDecoding, UnpackingRefusesNumbersOutsideTheRecord) {
    Pir_Record short_record = make_record(two_dimensional);
    // The count promises a third operator while only two are stored. Asking for number 3 must
    // therefore be refused by what the record holds, not let through by its count.
    short_record.operatorcount = 3;  // one more than it holds
    const Placed_Record placed(40, short_record);
    const Placed_Record empty(41, Pir_Record{});
    struct Case {
        int n, m;
        const char* what;
    };
    // The cases lie at the edges: 0 and 10295 as record numbers, 0 and 3 as operator numbers, and
    // operator 1 of a record that holds none.
    for (const Case& c : {Case{0, 1, "irnumber"}, Case{10295, 1, "irnumber"}, Case{40, 0, "opnumber"},
                          Case{40, 3, "opnumber"}, Case{41, 1, "opnumber"}}) {
        SCOPED_TRACE(std::to_string(c.n) + ", " + std::to_string(c.m));
        EXPECT_FALSE(pir_data_unpack_operatormatrix(c.n, c.m).has_value());
        // The second decoding call replaces the message, so each one is compared directly after
        // its own call.
        EXPECT_EQ(err_pir_mess, std::string("Error in pir_data_unpack_operatormatrix: invalid value of ") + c.what);
        EXPECT_FALSE(pir_data_unpack_irmatrix_pointoperator(c.n, c.m).has_value());
        EXPECT_EQ(err_pir_mess,
                  std::string("Error in irr_data_unpack_irmatrix_pointoperator: invalid value of ") + c.what);
        EXPECT_TRUE(err_pir);
    }
}

TEST(PirDecoding, DamagedStoredValuesAreErrors) {
    struct Case {
        const char* name;
        void (*damage)(Pir_Record&);
        const char* message;
    };
    const std::string unpack = "Error in irr_data_unpack_irmatrix_pointoperator: ";
    // Stored matrix values are indices into the constants, counted from 1, so 0 and 26 are the
    // nearest ones outside. Dimension 49 is one above the limit. The dimension is checked before
    // the matrix length: 49 would also need 2401 values, yet the message names nr.
    const Case cases[] = {
        {"index 0", [](Pir_Record& r) { r.operators[1].irmatrix[3] = 0; },
         "stored matrix value outside the 25 constants"},
        {"index 26", [](Pir_Record& r) { r.operators[1].irmatrix[0] = 26; },
         "stored matrix value outside the 25 constants"},
        {"short matrix", [](Pir_Record& r) { r.operators[1].irmatrix.pop_back(); },
         "stored matrix shorter than dimension squared"},
        {"dimension 49", [](Pir_Record& r) { r.irdimension = 49; }, "invalid value of nr"},
        {"dimension -1", [](Pir_Record& r) { r.irdimension = -1; }, "invalid value of nr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one case's damage out of the next.
        Pir_Record record = make_record(two_dimensional);
        c.damage(record);
        const Placed_Record placed(40, record);
        EXPECT_FALSE(pir_data_unpack_irmatrix_pointoperator(40, 2).has_value());
        EXPECT_EQ(err_pir_mess, unpack + c.message);
    }
    Pir_Record record = make_record(two_dimensional);
    // Element 15 is the corner of the packed 4 by 4 operator, the common denominator. With 0 there
    // the translation has no value, and the operator is refused even though its other entries are
    // intact.
    record.operators[0].operatormatrix[15] = 0;
    const Placed_Record placed(40, record);
    EXPECT_FALSE(pir_data_unpack_operatormatrix(40, 1).has_value());
    EXPECT_EQ(err_pir_mess,
              "Error in pir_data_unpack_operatormatrix: invalid stored operator (denominator not positive)");
}

// Records at points where the centring translations carry the phase -1 or
// another cosine (hand values: cos(2 pi k.t) times the stored matrix).
const Test_Record c_record{"C2/m", 1, {fixed_k(1, 0, 0, 1)}, {{identity_op, {1}}, {inversion_op, {-1}}}};
// With k = (0, 0, 1/4), the centring translation (2/3, 1/3, 1/3) gives k.t = 1/12, which is 30
// degrees. The phase is then neither 1 nor -1, so a mere sign change cannot pass for it.
const Test_Record r_record{"R-3", 1, {fixed_k(0, 0, 1, 4)}, {{identity_op, {1}}, {inversion_op, {1}}}};
// k = (1, 0, 0) and the body centring (1/2, 1/2, 1/2) give k.t = 1/2, hence the phase -1.
const Test_Record i_record{"I4/mmm", 1, {fixed_k(1, 0, 0, 1)}, {{identity_op, {1}}, {inversion_op, {-1}}}};
// The arms are (1/2, 0, 0) and (0, 1/2, 0), one matrix row each. The inversion's matrix is
// off-diagonal, so it shows whether a phase is applied to rows or to columns.
const Test_Record two_arms{
    "P-1", 2, {fixed_k(1, 0, 0, 2), fixed_k(0, 1, 0, 2)}, {{identity_op, {1, 0, 0, 1}}, {inversion_op, {0, 1, 1, 0}}}};

TEST(PirDecoding, StoredOperatorUnchangedGivesTheStoredMatrix) {
    for (const Test_Record* wanted : {&two_dimensional, &c_record, &r_record, &two_arms}) {
        SCOPED_TRACE(wanted->symbol);
        const Placed_Record placed(40, *wanted);
        for (int m = 1; m <= static_cast<int>(wanted->operators.size()); ++m) {
            Matrix<double> matrix;
            // Feeding back the operator as stored leaves no extra translation, so the phase is 1
            // and the result must equal the stored matrix exactly, with no rounding. Operator
            // numbers stay within the record, which lets the optional be dereferenced directly.
            ASSERT_TRUE(pir_data_get_irmatrix(40, no_parameters, *pir_data_unpack_operatormatrix(40, m), matrix))
                << err_pir_mess;
            EXPECT_EQ(matrix, *pir_data_unpack_irmatrix_pointoperator(40, m));
            EXPECT_FALSE(err_pir);
        }
    }
}

TEST(PirDecoding, LatticeTranslationAddsThePhaseOfEachArm) {
    struct Case {
        const Test_Record* wanted;
        int m;
        std::array<int, 4> t;
        std::vector<std::vector<double>> expected;
    };
    const double cos30 = std::cos(two_pi / 12.0);
    // Expected values are the phase block times the stored matrix, in that order. For two_arms,
    // operator 2 with t = (0, 1, 0), the phases are 1 and -1, so the second row of (0 1; 1 0)
    // changes sign and gives (0 1; -1 0). The reverse order would give (0 -1; 1 0). For c_record,
    // operator 2 with t = (1/2, 1/2, 0), the phase -1 times the stored -1 gives 1.
    const std::vector<Case> cases{
        {&c_record, 1, {1, 1, 0, 2}, {{-1}}},
        {&c_record, 2, {1, 1, 0, 2}, {{1}}},
        {&c_record, 2, {0, 0, 1, 1}, {{-1}}},
        {&r_record, 1, {2, 1, 1, 3}, {{cos30}}},  // k.t = 1/12
        {&r_record, 2, {-1, -2, 1, 3}, {{cos30}}},
        {&i_record, 2, {1, 1, 1, 2}, {{1}}},
        {&two_arms, 1, {1, 0, 0, 1}, {{-1, 0}, {0, 1}}},
        {&two_arms, 2, {0, 1, 0, 1}, {{0, 1}, {-1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted->symbol + " operator " + std::to_string(c.m));
        const Placed_Record placed(40, *c.wanted);
        // Case numbers count from 1 and the vector from 0. The rotations used all have denominator
        // 1, as with_translation needs.
        const Packed_Values& rotation = c.wanted->operators[static_cast<std::size_t>(c.m - 1)].op;
        Matrix<double> matrix;
        ASSERT_TRUE(pir_data_get_irmatrix(40, no_parameters, with_translation(rotation, c.t[0], c.t[1], c.t[2], c.t[3]),
                                          matrix))
            << err_pir_mess;
        expect_matrix(matrix, c.expected);
    }
}

TEST(PirDecoding, OperatorsOutsideTheRecordAreRefused) {
    struct Case {
        const char* name;
        Test_Record wanted;
        Scaled_Operator op;
        const char* message;
    };
    // The first letter of the symbol selects the centring. X is none of the known letters, and an
    // empty symbol has no letter at all; both end in the same message.
    const Test_Record no_letter{"X2", 1, {fixed_k(0, 0, 0, 1)}, {{identity_op, {1}}}};
    const Test_Record no_symbol{"", 1, {fixed_k(0, 0, 0, 1)}, {{identity_op, {1}}}};
    Scaled_Operator no_denominator = unpacked(identity_op);
    no_denominator(3, 3) = 0;
    const std::string get = "Error in pir_data_get_irmatrix: ";
    // A translation is accepted only if it differs from the stored one by a lattice vector of the
    // centring. In C, (1/2, 0, 0) is not one although (1/2, 1/2, 0) is. In R, (1/3, 2/3, 1/3)
    // belongs to the reverse setting, while r_record is decoded with (2/3, 1/3, 1/3).
    const std::vector<Case> cases{
        {"half translation in P", two_arms, with_translation(identity_op, 1, 0, 0, 2),
         "translational part of operator is invalid"},
        {"half translation in C", c_record, with_translation(inversion_op, 1, 0, 0, 2),
         "translational part of operator is invalid"},
        {"R reverse centring", r_record, with_translation(identity_op, 1, 2, 1, 3),
         "translational part of operator is invalid"},
        {"rotation not stored", c_record, unpacked(fourfold_op), "operator not found"},
        {"letter not known", no_letter, unpacked(identity_op), "centering type not found"},
        {"no symbol", no_symbol, unpacked(identity_op), "centering type not found"},
        {"zero denominator", c_record, no_denominator, "invalid value of opmatrix(4,4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Placed_Record placed(40, c.wanted);
        // The 7.0 marks the output matrix, so the last comparison shows that a refused call leaves
        // the caller's matrix untouched.
        Matrix<double> matrix(1, 1, 7.0);
        EXPECT_FALSE(pir_data_get_irmatrix(40, no_parameters, c.op, matrix));
        EXPECT_EQ(err_pir_mess, get + c.message);
        EXPECT_EQ(matrix, Matrix<double>(1, 1, 7.0));
    }
    Matrix<double> matrix;
    for (int n : {0, 10295}) {
        EXPECT_FALSE(pir_data_get_irmatrix(n, no_parameters, unpacked(identity_op), matrix));
        EXPECT_EQ(err_pir_mess, get + "invalid value of irnumber");
    }
}

TEST(PirDecoding, TranslationMatrixRefusesBadInput) {
    struct Case {
        const char* name;
        int n;
        void (*damage)(Pir_Record&);
        Fraction_Vector t;
        const char* message;
    };
    // two_arms has dimension 2 and two arms. The arm count must be above zero, must divide the
    // dimension (3 over 2 arms fails) and must not exceed the k-vectors stored. The message counts
    // vector elements from 1, so tvector(4) is the denominator, the last element of t.
    const Case cases[] = {
        {"record 0", 0, [](Pir_Record&) {}, {0, 0, 0, 1}, "invalid value of irnumber"},
        {"record 10295", 10295, [](Pir_Record&) {}, {0, 0, 0, 1}, "invalid value of irnumber"},
        {"denominator 0", 40, [](Pir_Record&) {}, {1, 0, 0, 0}, "invalid value of tvector(4)"},
        {"dimension 49", 40, [](Pir_Record& r) { r.irdimension = 49; }, {0, 0, 0, 1}, "invalid value of nr"},
        {"no arm", 40, [](Pir_Record& r) { r.pmkcount = 0; }, {0, 0, 0, 1}, "invalid value of pmkcount"},
        {"arms not dividing", 40, [](Pir_Record& r) { r.irdimension = 3; }, {0, 0, 0, 1}, "invalid value of pmkcount"},
        {"arm not stored", 40, [](Pir_Record& r) { r.kvector.pop_back(); }, {0, 0, 0, 1}, "invalid value of pmkcount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pir_Record record = make_record(two_arms);
        c.damage(record);
        const Placed_Record placed(40, record);
        Matrix<double> matrix(1, 1, 7.0);
        EXPECT_FALSE(pir_data_get_irmatrix_translation(c.n, no_parameters, c.t, matrix));
        EXPECT_EQ(err_pir_mess, std::string("Error in pir_data_get_irmatrix_translation: ") + c.message);
        EXPECT_EQ(matrix, Matrix<double>(1, 1, 7.0));
    }
}

// A record of dimension 49 cannot be decoded: the translation matrix refuses it first.
TEST(PirDecoding, DimensionAbove48IsRefusedByTheOperatorMatrix) {
    // The identity is a stored operator of this record and its symbol is valid, so the dimension
    // is the one thing left to refuse.
    Pir_Record record = make_record(c_record);
    record.irdimension = 49;
    const Placed_Record placed(40, record);
    Matrix<double> matrix;
    EXPECT_FALSE(pir_data_get_irmatrix(40, no_parameters, unpacked(identity_op), matrix));
    EXPECT_EQ(err_pir_mess, "Error in pir_data_get_irmatrix_translation: invalid value of nr");
}

// Each arm gets a square block of size dimension over arms. A block of one holds cos phi alone, a
// block of two is (c s; -s c), and a block of four has the same shape with every entry widened to
// a 2 by 2 multiple of the identity.
TEST(PirDecoding, TranslationBlocksHoldCosinesAndSines) {
    struct Case {
        const char* name;
        std::vector<Packed_Values> arms;
        int dim;
        Fraction_Vector t;
        std::vector<std::vector<double>> expected;
        double tolerance = 1e-12;
    };
    // h is both sine and cosine of pi/4. In the last case k.t = 2/8, a quarter turn, so the cosine
    // blocks vanish and the sine blocks become the identity and its negative. In the threshold
    // case sin(pi) is about 1e-16 in double, and zero tolerance demands that it be set to exactly
    // 0.
    const double h = std::sqrt(0.5);
    // phi = 2 pi k.t: pi/2 on (1/4, 0, 0), pi/4 on (0, 1/8, 0); pi leaves sin below 1e-6.
    const std::vector<Case> cases{
        {"two arms of two",
         {fixed_k(1, 0, 0, 4), fixed_k(0, 1, 0, 8)},
         4,
         {1, 1, 0, 1},
         {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, h, h}, {0, 0, -h, h}}},
        {"sine below threshold", {fixed_k(1, 0, 0, 2)}, 2, {1, 0, 0, 1}, {{-1, 0}, {0, -1}}, 0.0},
        {"arm blocks of one", {fixed_k(1, 0, 0, 4), fixed_k(0, 1, 0, 8)}, 2, {1, 1, 0, 1}, {{0, 0}, {0, h}}},
        {"zero denominator drops the constant part", {fixed_k(1, 0, 0, 0)}, 1, {1, 0, 0, 1}, {{1}}},
        {"one arm of four",
         {fixed_k(1, 0, 0, 8)},
         4,
         {2, 0, 0, 1},
         {{0, 0, 1, 0}, {0, 0, 0, 1}, {-1, 0, 0, 0}, {0, -1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No operators are given, because the translation matrix depends only on the dimension,
        // the arms and t.
        const Placed_Record placed(40, Test_Record{"P1", c.dim, c.arms, {}});
        Matrix<double> matrix;
        ASSERT_TRUE(pir_data_get_irmatrix_translation(40, no_parameters, c.t, matrix)) << err_pir_mess;
        expect_matrix(matrix, c.expected, c.tolerance);
    }
}

TEST(PirDecoding, FreeParametersChangeOnlyThePhase) {
    // k = (a, 0, 0); the twofold axis along a carries the stored translation (1/2, 0, 0).
    Packed_Values line_a = fixed_k(0, 0, 0, 1);
    // A packed k-vector has four groups of four: the constant part, then the parts multiplied by
    // a, b and g, each with its denominator last. Elements 4 and 7 are the x numerator and the
    // denominator of the a part, which makes k = (a, 0, 0).
    line_a[4] = 1;
    line_a[7] = 1;
    constexpr Packed_Values twofold_a{1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    // The third list of an operator is a translation kept apart from the packed operator, whose
    // own translation is zero here. The expected phase contains both this 1/2 and the shift asked
    // for.
    const Test_Record line{
        "P2", 2, {line_a}, {{identity_op, {1, 0, 0, 1}, {0, 0, 0, 1}}, {twofold_a, {1, 0, 0, -1}, {1, 0, 0, 2}}}};
    const Placed_Record placed(40, line);
    // The parameters count only when k is not fixed, so a record marked special would make the
    // loop below meaningless.
    ASSERT_FALSE(pir_record(40).kspecial);
    for (double a : {0.11, 0.3}) {
        for (int shift : {0, 1}) {
            SCOPED_TRACE("a = " + std::to_string(a) + ", shift " + std::to_string(shift));
            // [[c, s], [-s, c]] diag(1, -1) with phi = 2 pi a (1/2 + shift).
            const double phi = two_pi * a * (0.5 + shift);
            const double c = std::cos(phi), s = std::sin(phi);
            Matrix<double> matrix;
            // With a = 0.11 and shift 1, phi is 0.11 times 1.5, or 0.165 of a turn. The b and g
            // parts of k are zero, so their 0.5 must not show in the result.
            ASSERT_TRUE(pir_data_get_irmatrix(40, {a, 0.5, 0.5}, with_translation(twofold_a, shift, 0, 0, 1), matrix))
                << err_pir_mess;
            expect_matrix(matrix, {{c, -s}, {-s, -c}});
        }
    }
}

TEST(PirDecoding, ParametersAreIgnoredForAFixedK) {
    // Both arms are constant, so any parameters must give the same matrix down to the last bit.
    const Placed_Record placed(40, two_arms);
    Matrix<double> with, without;
    ASSERT_TRUE(pir_data_get_irmatrix_translation(40, {0.3, 0.2, 0.1}, {1, 1, 0, 1}, with));
    ASSERT_TRUE(pir_data_get_irmatrix_translation(40, no_parameters, {1, 1, 0, 1}, without));
    EXPECT_EQ(with, without);
}

TEST(PirDecoding, CentringMatrixCountsTheLatticePoints) {
    // det = lattice points per conventional cell: P 1, A B C I 2, F 4, R 3.
    const std::array<int, 7> points{1, 2, 2, 2, 4, 2, 3};
    // The expected counts follow the order of the centring tables, so reordering those tables
    // means reordering points too. F has the corner and three face centres, which makes 4.
    for (std::size_t c = 0; c < centeringmatrix.size(); ++c) {
        const auto& m = centeringmatrix[c];
        // Expansion along the first row in whole numbers. The sign counts as well: a matrix with
        // two rows exchanged would give a negative value and fail.
        const int det = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                        m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                        m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
        EXPECT_EQ(det, points[c]) << centeringtype[c];
    }
}

}  // namespace
