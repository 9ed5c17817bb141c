#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "pir_test_records.hpp"
#include "symtrove/representations/pir_checks.hpp"

namespace {

using namespace pir_test_records;
using orbilab::Matrix;

const std::string table_message =
    " Error in pir_data_test_multiplication_table: IR matrices do not have the same multiplication table as the "
    "operators";

// One-dimensional records of -1 at a point where the lattice's basis
// translations carry the phases +-1 (hand check: k.t is 0 or 1/2 for each).
const std::vector<Test_Record> true_representations{
    {"P-1", 1, {fixed_k(0, 0, 0, 1)}, {{identity_op, {1}}, {inversion_op, {-1}}}},
    {"P-1", 1, {fixed_k(1, 0, 0, 2)}, {{identity_op, {1}}, {inversion_op, {1}}}},
    {"A2/m", 1, {fixed_k(0, 1, 0, 1)}, {{identity_op, {1}}, {inversion_op, {-1}}}},
    {"B2/m", 1, {fixed_k(1, 0, 0, 1)}, {{identity_op, {1}}, {inversion_op, {1}}}},
    {"C2/m", 1, {fixed_k(1, 0, 0, 1)}, {{identity_op, {1}}, {inversion_op, {-1}}}},
    {"Fmmm", 1, {fixed_k(1, 0, 0, 1)}, {{identity_op, {1}}, {inversion_op, {-1}}}},
    {"Immm", 1, {fixed_k(1, 0, 0, 1)}, {{identity_op, {1}}, {inversion_op, {1}}}},
    {"R-3", 1, {fixed_k(0, 0, 3, 2)}, {{identity_op, {1}}, {inversion_op, {-1}}}},
    // Two arms exchanged by -1: X and Y of P-1 held together.
    {"P-1", 2, {fixed_k(1, 0, 0, 2), fixed_k(0, 1, 0, 2)}, {{identity_op, {1, 0, 0, 1}}, {inversion_op, {1, 0, 0, 1}}}},
};

TEST(PirChecks, TrueRepresentationsPass) {
    for (const Test_Record& wanted : true_representations) {
        SCOPED_TRACE(wanted.symbol + " k = " + std::to_string(wanted.arms[0][0]) + std::to_string(wanted.arms[0][1]) +
                     std::to_string(wanted.arms[0][2]) + "/" + std::to_string(wanted.arms[0][3]));
        const Placed_Record placed(50, wanted);
        EXPECT_TRUE(pir_data_test_multiplication_table(50)) << err_pir_mess;
        EXPECT_TRUE(err_pir_mess.empty());
    }
}

// Values: the fixture is made of true representations by tools/make_pir_fixture.py.
// A record that holds k and -k on arms of one row each has cos 2 pi k.t alone
// for the matrix of a translation t: at H of P3, K and H of P-6, P of I23 and
// on the line (a,a,a) of P23, some basis translation has a phase whose cosine
// is below 1 in magnitude (k.t = 1/3, 1/4 or 0.11), and such a matrix is no
// translation's: those records fail, by hand.
TEST(PirChecks, EveryRecordOfTheFixturePassesButThoseWhoseArmsOfOneRowJoinKAndMinusK) {
    std::ifstream in(TEST_DATA_DIR "/pir_fixture.txt");
    ASSERT_TRUE(pir_data_read(in, "pir_fixture.txt")) << err_pir_mess;
    int tested = 0, failed = 0;
    for (int n = 1; n <= pir_records; ++n) {
        const Pir_Record& record = pir_record(n);
        if (record.operatorcount == 0) continue;
        const bool joined_on_one_row = record.pmkcount == 2 * record.kcount && record.irdimension == record.pmkcount;
        EXPECT_EQ(pir_data_test_multiplication_table(n), !joined_on_one_row) << "record " << n << ": " << err_pir_mess;
        if (joined_on_one_row) {
            EXPECT_EQ(err_pir_mess, table_message) << "record " << n;
            ++failed;
        }
        ++tested;
    }
    EXPECT_GT(tested, 10);
    EXPECT_EQ(failed, 3 + 6 + 6 + 3 + 3);  // P3 H, P-6 K and H, I23 P, P23 LD
    pir_table().assign(pir_records, Pir_Record{});
}

TEST(PirChecks, FailuresGiveTheirMessage) {
    constexpr Packed_Values fourfold{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    struct Case {
        const char* name;
        Test_Record wanted;
        std::string message;
    };
    const std::vector<Case> cases{
        {"matrix of -1 squares to 1/4",
         {"P-1", 1, {fixed_k(0, 0, 0, 1)}, {{identity_op, {1}}, {inversion_op, {0.5}}}},
         table_message},
        // -1 keeps X and Y in place, so exchanging the arms mixes their phases.
        {"arms exchanged by -1",
         {"P-1",
          2,
          {fixed_k(1, 0, 0, 2), fixed_k(0, 1, 0, 2)},
          {{identity_op, {1, 0, 0, 1}}, {inversion_op, {0, 1, 1, 0}}}},
         table_message},
        {"lattice letter unknown",
         {"Q-1", 1, {fixed_k(0, 0, 0, 1)}, {{identity_op, {1}}}},
         "Error in pir_data_get_test_multiplication_table:centering type not found"},
        {"product not stored",
         {"P4", 1, {fixed_k(0, 0, 0, 1)}, {{identity_op, {1}}, {fourfold, {1}}}},
         "Error in pir_data_get_irmatrix: operator not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Placed_Record placed(50, c.wanted);
        EXPECT_FALSE(pir_data_test_multiplication_table(50));
        EXPECT_EQ(err_pir_mess, c.message);
        EXPECT_TRUE(err_pir);
    }
    for (int n : {0, 10295}) {
        EXPECT_FALSE(pir_data_test_multiplication_table(n));
        EXPECT_EQ(err_pir_mess, "Error in pir_data_unpack_operatormatrix: invalid value of irnumber");
    }
}

using Complex_Rows = std::vector<std::vector<complex_dp>>;

void expect_complex(const Matrix<complex_dp>& m, const Complex_Rows& expected) {
    ASSERT_EQ(m.rows(), static_cast<int>(expected.size()));
    ASSERT_EQ(m.cols(), static_cast<int>(expected.size()));
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.cols(); ++j)
            EXPECT_LT(std::abs(m(i, j) - expected[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]), 1e-12)
                << "element (" << i << ", " << j << ")";
}

void expect_unitary_pair(const Matrix<complex_dp>& t, const Matrix<complex_dp>& tinv) {
    const int n = t.rows();
    ASSERT_EQ(tinv.rows(), n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            complex_dp sum = 0.0;
            for (int l = 0; l < n; ++l) sum += t(i, l) * tinv(l, j);
            EXPECT_LT(std::abs(sum - (i == j ? 1.0 : 0.0)), 1e-12) << "T Tinv (" << i << ", " << j << ")";
        }
}

Test_Record arms_record(int dim, int arms, int kcount, int irtype) {
    Test_Record wanted{"P1", dim, std::vector<Packed_Values>(static_cast<std::size_t>(arms), fixed_k(0, 0, 0, 1)), {}};
    wanted.kcount = kcount;
    wanted.irtype = irtype;
    return wanted;
}

TEST(PirChecks, TransformOfRealTypeWithTheStarOfKIsTheIdentity) {
    const Placed_Record placed(50, arms_record(3, 1, 1, 1));
    Matrix<complex_dp> t, tinv;
    ASSERT_TRUE(pir_data_get_transform2complex(50, t, tinv)) << err_pir_mess;
    EXPECT_EQ(t, Matrix<complex_dp>::identity(3));
    EXPECT_EQ(tinv, Matrix<complex_dp>::identity(3));
}

TEST(PirChecks, TransformsSplitArmBlocksIntoHalves) {
    const double r = std::sqrt(0.5);
    const complex_dp i{0.0, r};
    struct Case {
        const char* name;
        Test_Record wanted;
        Complex_Rows expected;
    };
    // Hand products: per arm (1/sqrt 2)(I, -iI; I, iI); for a complex type the
    // first halves of all arms then the second halves; with the star of -k too
    // the second and fourth quarters of an arm exchanged first.
    const std::vector<Case> cases{
        {"real type, star of -k", arms_record(4, 2, 1, 1), {{r, -i, 0, 0}, {r, i, 0, 0}, {0, 0, r, -i}, {0, 0, r, i}}},
        {"complex type, star of k",
         arms_record(4, 2, 2, 2),
         {{r, -i, 0, 0}, {0, 0, r, -i}, {r, i, 0, 0}, {0, 0, r, i}}},
        {"complex type, one arm of four",
         arms_record(4, 1, 1, 2),
         {{r, 0, -i, 0}, {0, r, 0, -i}, {r, 0, i, 0}, {0, r, 0, i}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Placed_Record placed(50, c.wanted);
        Matrix<complex_dp> t, tinv;
        ASSERT_TRUE(pir_data_get_transform2complex(50, t, tinv)) << err_pir_mess;
        expect_complex(t, c.expected);
        expect_unitary_pair(t, tinv);
    }
}

TEST(PirChecks, TransformOfComplexTypeWithTheStarOfMinusK) {
    const double r = std::sqrt(0.5);
    const complex_dp i{0.0, r};
    const Placed_Record placed(50, arms_record(8, 2, 1, 2));
    Matrix<complex_dp> t, tinv;
    ASSERT_TRUE(pir_data_get_transform2complex(50, t, tinv)) << err_pir_mess;
    // Rows worked by hand: arm 1 first half, arm 2 first half, arm 1 second half.
    const Complex_Rows rows{{r, 0, -i, 0, 0, 0, 0, 0}, {0, -i, 0, r, 0, 0, 0, 0}, {0, 0, 0, 0, r, 0, -i, 0},
                            {0, 0, 0, 0, 0, -i, 0, r}, {r, 0, i, 0, 0, 0, 0, 0},  {0, i, 0, r, 0, 0, 0, 0},
                            {0, 0, 0, 0, r, 0, i, 0},  {0, 0, 0, 0, 0, i, 0, r}};
    expect_complex(t, rows);
    expect_unitary_pair(t, tinv);
}

TEST(PirChecks, TransformRefusesBlocksThatDoNotSplit) {
    struct Case {
        const char* name;
        Test_Record wanted;
        const char* message;
    };
    const std::vector<Case> cases{
        {"complex type, star of -k, blocks of 2", arms_record(4, 2, 1, 2),
         "arm blocks of size 2 do not split into quarters"},
        {"complex type, star of -k, blocks of 6", arms_record(6, 1, 2, 2),
         "arm blocks of size 6 do not split into quarters"},
        {"real type, star of -k, blocks of 1", arms_record(2, 2, 1, 1),
         "arm blocks of size 1 do not split into halves"},
        {"complex type, blocks of 3", arms_record(3, 1, 1, 2), "arm blocks of size 3 do not split into halves"},
        {"dimension not a multiple of the arms", arms_record(3, 2, 2, 2), "invalid value of pmkcount"},
        {"no arm", arms_record(2, 0, 1, 2), "invalid value of pmkcount"},
        {"dimension 49", arms_record(49, 1, 1, 2), "invalid value of irdimension"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Placed_Record placed(50, c.wanted);
        Matrix<complex_dp> t(1, 1, 5.0), tinv(1, 1, 5.0);
        EXPECT_FALSE(pir_data_get_transform2complex(50, t, tinv));
        EXPECT_EQ(err_pir_mess, std::string("Error in pir_data_get_transform2complex: ") + c.message);
        EXPECT_EQ(t, Matrix<complex_dp>(1, 1, 5.0));
        EXPECT_EQ(tinv, Matrix<complex_dp>(1, 1, 5.0));
    }
    Matrix<complex_dp> t, tinv;
    EXPECT_FALSE(pir_data_get_transform2complex(0, t, tinv));
    EXPECT_EQ(err_pir_mess, "Error in pir_data_get_transform2complex: invalid value of irnumber");
}

}  // namespace
