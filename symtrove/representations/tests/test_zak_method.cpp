// Zak's method on chains of little groups written by hand. Expected
// dimensions and characters are worked out by hand (character tables of the
// point groups, and the factor exp(2 pi i k.L) of the screw and glide
// squares); every result is also checked for the multiplication law
// D(a) D(b) = exp(2 pi i k.L) D(c) with a b = {E|L} c, unitarity, the traces
// and the orthogonality of the characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "hand_operators.hpp"
#include "symtrove/representations/seitz_utilities.hpp"
#include "symtrove/representations/zak_method.hpp"

namespace {

namespace kp = karep_proc;
using namespace hand_operators;
using Complex = std::complex<double>;
using Dense = std::vector<std::vector<Complex>>;

// The tables hold modulus and phase as floats, so sums and products of entries carry
// single-precision errors. The bound is still far below the distance between different characters
// in the cases here.
constexpr double tolerance = 1e-3;

struct Step_Generator {
    kp::Seitz_Matrix g;
    int p;  // index of H_(i-1) in H_i
};

// The chain as little_group lays it out: H_i = H_(i-1), g H_(i-1), g^2 H_(i-1).
kp::Little_Group_Chain chain_of(const std::vector<Step_Generator>& steps) {
    kp::Little_Group_Chain chain;
    chain.SUB = {kp::Seitz_Matrix::identity()};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // The first element a step appends is g * E, so the current size of SUB is the 0-based
        // index of the new generator. For the steps 2z, 4z, mx of P4mm the indices are 1, 2 and 4.
        chain.IGB[i + 1] = static_cast<int>(chain.SUB.size());
        // A copy is needed, since the loop below appends to SUB: that may move its storage, and
        // each coset has to be built from H_(i-1) alone.
        const kp::Operator_List h = chain.SUB;
        kp::Seitz_Matrix power = kp::Seitz_Matrix::identity();
        for (int m = 1; m < steps[i].p; ++m) {
            // The product is not reduced, so translations may reach 24 or more. The listed
            // elements keep them, and expect_irrep_properties takes the difference to the listed
            // translation into account.
            power = kp::matmult(steps[i].g, power);
            for (const kp::Seitz_Matrix& e : h) chain.SUB.push_back(kp::matmult(power, e));
        }
    }
    // Both counters are set to the number of steps. BrokenChainsAreReportedWithWhatWasBuilt
    // changes such fields one at a time afterwards.
    chain.NGEN = chain.ONGB = static_cast<int>(steps.size());
    chain.NORD = static_cast<int>(chain.SUB.size());
    return chain;
}

// One run of zak together with the tables it fills. The accessors take 0-based irrep and element
// numbers and read the set result.Z1, in which the last completed step left its irreps.
struct Zak_Run {
    std::unique_ptr<kp::Zak_Tables> tables = std::make_unique<kp::Zak_Tables>();
    kp::Zak_Result result;

    Zak_Run(const kp::Vec3<float>& k, const kp::Little_Group_Chain& chain) {
        // The caller supplies the starting point: the 1x1 matrix of irrep 0 for element 0 in set
        // 0, with modulus 1. It has to be in place before zak is called, because the larger groups
        // are built up from this irrep of the identity.
        tables->rep1(0, 0, 0, 0, 0) = 1.0f;
        result = kp::zak(k, chain, *tables);
    }
    // Z1 alternates between 0 and 1 with each completed step, so an odd number of steps ends in
    // set 1 and an even number in set 0.
    int count() const { return result.NREP[static_cast<std::size_t>(result.Z1)]; }
    int dim(int r) const { return tables->drep(r, result.Z1); }
    // Phases are in 24ths of a full turn, so the angle is pi * phase / 12; a phase of 6 gives i.
    Complex value(float modulus, float phase) const {
        return std::polar(static_cast<double>(modulus), std::numbers::pi * static_cast<double>(phase) / 12.0);
    }
    Dense matrix(int r, int e) const {
        const int d = dim(r);
        Dense m(static_cast<std::size_t>(d), std::vector<Complex>(static_cast<std::size_t>(d)));
        for (int a = 0; a < d; ++a)
            for (int b = 0; b < d; ++b)
                m[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] =
                    value(tables->rep1(a, b, r, e, result.Z1), tables->rep2(a, b, r, e, result.Z1));
        return m;
    }
    // Reads the stored character and does not sum the diagonal, so that expect_irrep_properties
    // can compare the two.
    Complex character(int r, int e) const { return value(tables->ch1(r, e, result.Z1), tables->ch2(r, e, result.Z1)); }
};

// Both matrices must be square and of the same size; only the size of x is looked at.
Dense product(const Dense& x, const Dense& y) {
    Dense z(x.size(), std::vector<Complex>(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::size_t j = 0; j < x.size(); ++j)
            for (std::size_t c = 0; c < x.size(); ++c) z[i][j] += x[i][c] * y[c][j];
    return z;
}

// Returns the largest deviation of x from factor * y over the entries, so one wrong entry is
// enough to fail.
double distance(const Dense& x, const Dense& y, Complex factor) {
    double worst = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::size_t j = 0; j < x.size(); ++j) worst = std::max(worst, std::abs(x[i][j] - factor * y[i][j]));
    return worst;
}

double largest_entry(const Dense& x) {
    double worst = 0.0;
    for (const auto& row : x)
        for (const Complex& z : row) worst = std::max(worst, std::abs(z));
    return worst;
}

// Translations are ignored, because a product of two listed elements may differ from the listed
// one by a lattice translation. The result is 0-based, or -1 if the rotation is not in the list.
int element_with_rotation(const kp::Operator_List& sub, const kp::Seitz_Matrix& s) {
    for (std::size_t j = 0; j < sub.size(); ++j)
        if (kp::same_rotation(sub[j], s)) return static_cast<int>(j);
    return -1;
}

// exp(2 pi i k.L), L = (t_ab - t_c) / 24.
Complex lattice_factor(const kp::Vec3<float>& k, const kp::Seitz_Matrix& ab, const kp::Seitz_Matrix& c) {
    // For the screw of P2_1 at k = (0,1/2,0) the square has translation 24 along y and the listed
    // identity has 0. Then x = 1/2 * 24 / 24 = 1/2 and the factor is -1.
    double x = 0.0;
    for (int i = 0; i < 3; ++i) x += static_cast<double>(k[static_cast<std::size_t>(i)]) * (ab(i, 3) - c(i, 3)) / 24.0;
    return std::polar(1.0, 2.0 * std::numbers::pi * x);
}

// Checks a finished run without any expected characters. The checks are independent of the basis
// chosen for an irrep and of the order of the irreps, so they also serve groups whose tables are
// not written out. The chain must be the one the run was made from, since elements are matched by
// index.
void expect_irrep_properties(const Zak_Run& run, const kp::Vec3<float>& k, const kp::Little_Group_Chain& chain) {
    const int n = chain.NORD;
    // The loops below read the tables for n elements, so a run that stopped early must end here.
    // The assertion leaves only this function; the calling test goes on.
    ASSERT_EQ(run.result.NCUR, n);
    int sum_of_squares = 0;
    for (int r = 0; r < run.count(); ++r) {
        sum_of_squares += run.dim(r) * run.dim(r);
        for (int a = 0; a < n; ++a) {
            const Dense da = run.matrix(r, a);
            Dense unit(da.size(), std::vector<Complex>(da.size()));  // D D^+ - E
            Complex trace = 0.0;
            for (std::size_t i = 0; i < da.size(); ++i) {
                trace += da[i][i];
                for (std::size_t j = 0; j < da.size(); ++j)
                    for (std::size_t c = 0; c < da.size(); ++c) unit[i][j] += da[i][c] * std::conj(da[j][c]);
                unit[i][i] -= 1.0;
            }
            EXPECT_LT(largest_entry(unit), tolerance)
                << "irrep " << r + 1 << " not unitary on element " << a + 1;
            EXPECT_LT(std::abs(trace - run.character(r, a)), tolerance) << "irrep " << r + 1 << " element " << a + 1;
            // All n * n products are tested, not just those with the generators, so an element
            // with a wrong phase shows up with both factors named.
            for (int b = 0; b < n; ++b) {
                const kp::Seitz_Matrix ab = kp::matmult(chain.SUB[static_cast<std::size_t>(a)],
                                                        chain.SUB[static_cast<std::size_t>(b)]);
                const int c = element_with_rotation(chain.SUB, ab);
                // Guards the index: -1 would otherwise be used to read SUB and the tables.
                ASSERT_GE(c, 0);
                EXPECT_LT(distance(product(da, run.matrix(r, b)), run.matrix(r, c),
                                   lattice_factor(k, ab, chain.SUB[static_cast<std::size_t>(c)])),
                          tolerance)
                    << "irrep " << r + 1 << ": elements " << a + 1 << " * " << b + 1;
            }
        }
        // The sum over the elements is n for an irrep with itself and 0 for two inequivalent ones.
        // The two-dimensional irrep of P4mm gives 2 * 2 + (-2) * (-2) = 8, the order of the group.
        // A repeated or reducible representation would fail here.
        for (int s = 0; s < run.count(); ++s) {
            Complex overlap = 0.0;
            for (int e = 0; e < n; ++e) overlap += std::conj(run.character(r, e)) * run.character(s, e);
            EXPECT_LT(std::abs(overlap - (r == s ? double(n) : 0.0)), tolerance) << "characters " << r + 1 << ", " << s + 1;
        }
    }
    // The squares of the dimensions add up to the group order only if no irrep is missing: P4mm
    // gives 1 + 1 + 1 + 1 + 4 = 8.
    EXPECT_EQ(sum_of_squares, n);
}

// i1 and w are the phases 6 and 8 in 24ths.
const Complex i1{0.0, 1.0};
const Complex w = std::polar(1.0, 2.0 * std::numbers::pi / 3.0);

// Row r of characters is compared with irrep r of the run, so the order of the irreps is part of
// the expectation. final_set is the expected Z1.
struct Known_Case {
    std::string name;
    kp::Vec3<float> k;
    std::vector<Step_Generator> steps;
    std::vector<int> dims;
    std::vector<std::vector<Complex>> characters;  // per irrep, on the elements in chain order
    int final_set;
};

std::vector<Known_Case> known_cases() {
    // In 24ths: a half translation along y, whose square is the lattice translation 24.
    const kp::Seitz_Matrix screw_y = seitz(twofold_y, {0, 12, 0});
    // The rows follow the construction. In P4mm, 2z gives the characters 1 and -1. Over the first,
    // 4z takes the values 1 and -1, and over the second i and -i. The mirror then splits each of
    // the first two into a pair and joins the conjugate ones, i and -i, into the single
    // two-dimensional irrep, which comes last. In P23 the 3-fold permutes the three nontrivial
    // irreps of 222 in the same way and joins them into one of dimension 3.
    return {
        {"P-1 at Gamma", {0, 0, 0}, {{seitz(inversion), 2}}, {1, 1}, {{1, 1}, {1, -1}}, 1},
        {"P2_1 at (0,1/2,0)", {0, 0.5f, 0}, {{screw_y, 2}}, {1, 1}, {{1, i1}, {1, -i1}}, 1},
        {"P3 at Gamma", {0, 0, 0}, {{seitz(threefold_hexagonal), 3}}, {1, 1, 1}, {{1, 1, 1}, {1, w, w * w}, {1, w * w, w}}, 1},
        // Elements E, 2z, 4z, 4z^3, then mx times each.
        {"P4mm at Gamma",
         {0, 0, 0},
         {{seitz(twofold_z), 2}, {seitz(fourfold_z), 2}, {seitz(mirror_x), 2}},
         {1, 1, 1, 1, 2},
         {{1, 1, 1, 1, 1, 1, 1, 1},
          {1, 1, 1, 1, -1, -1, -1, -1},
          {1, 1, -1, -1, 1, 1, -1, -1},
          {1, 1, -1, -1, -1, -1, 1, 1},
          {2, -2, 0, 0, 0, 0, 0, 0}},
         1},
        // I A = {m_y|0,-1/2,-1/2} = {E|0,-1,-1} A I: D(I) and D(A) anticommute at k_z = 1/2.
        {"P2_1/c at (0,0,1/2)",
         {0, 0, 0.5f},
         {{seitz(twofold_y, {0, 12, 12}), 2}, {seitz(inversion), 2}},
         {2},
         {{2, 0, 0, 0}},
         0},
        // Elements E, 2z, 2x, 2y, then the 3-fold and its square times each.
        {"P23 at Gamma",
         {0, 0, 0},
         {{seitz(twofold_z), 2}, {seitz(twofold_x), 2}, {seitz(threefold_body_diagonal), 3}},
         {1, 1, 1, 3},
         {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
          {1, 1, 1, 1, w, w, w, w, w * w, w * w, w * w, w * w},
          {1, 1, 1, 1, w * w, w * w, w * w, w * w, w, w, w, w},
          {3, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0}},
         1},
    };
}

TEST(ZakMethod, KnownIrrepsOfSmallGroups) {
    for (const Known_Case& c : known_cases()) {
        SCOPED_TRACE(c.name);
        const kp::Little_Group_Chain chain = chain_of(c.steps);
        const Zak_Run run(c.k, chain);
        ASSERT_FALSE(kp::err_karep) << kp::err_karep_mess;
        EXPECT_EQ(run.result.Z1, c.final_set);
        // Both assertions protect the loop: dims and characters have exactly as many rows as
        // irreps expected.
        ASSERT_EQ(run.count(), static_cast<int>(c.dims.size()));
        for (int r = 0; r < run.count(); ++r) {
            EXPECT_EQ(run.dim(r), c.dims[static_cast<std::size_t>(r)]) << "irrep " << r + 1;
            for (int e = 0; e < chain.NORD; ++e)
                EXPECT_LT(std::abs(run.character(r, e) -
                                   c.characters[static_cast<std::size_t>(r)][static_cast<std::size_t>(e)]),
                          tolerance)
                    << "irrep " << r + 1 << " element " << e + 1;
        }
        expect_irrep_properties(run, c.k, chain);
    }
}

TEST(ZakMethod, ScrewPhasesAreTheSquareRootsOfTheLatticeFactor) {
    // D(2_1)^2 = exp(2 pi i / 2) = -1: phases 6 and 18 in 24ths.
    const Zak_Run run({0, 0.5f, 0}, chain_of({{seitz(twofold_y, {0, 12, 0}), 2}}));
    // The set is written as 1 because the chain has a single step. Element 1 is the screw itself,
    // and the smaller phase belongs to irrep 0.
    EXPECT_NEAR(run.tables->rep2(0, 0, 0, 1, 1), 6.0f, 1e-4f);
    EXPECT_NEAR(run.tables->rep2(0, 0, 1, 1, 1), 18.0f, 1e-4f);
}

TEST(ZakMethod, TheIdentityAloneHasTheTrivialIrrep) {
    kp::Little_Group_Chain chain;
    chain.SUB = {kp::Seitz_Matrix::identity()};
    chain.NORD = 1;
    // The two pairs are the two ways to have no step to run. In both the seeded irrep must come
    // back as the result in set 0, with its character filled in. The general k vector must not
    // matter, because no product leads to a lattice translation.
    for (const auto& [ongb, ngen] : {std::pair{0, 1}, std::pair{1, 0}}) {
        // ONGB = 0 from the little group; a chain of generators found but none listed runs no step.
        chain.ONGB = ongb;
        chain.NGEN = ngen;
        const Zak_Run run({0.123f, 0.271f, 0.377f}, chain);
        EXPECT_FALSE(kp::err_karep);
        EXPECT_EQ(run.result.Z1, 0);
        EXPECT_EQ(run.result.NCUR, 1);
        EXPECT_EQ(run.result.NREP[0], 1);
        EXPECT_EQ(run.dim(0), 1);
        EXPECT_EQ(run.tables->ch1(0, 0, 0), 1.0f);
    }
}

TEST(ZakMethod, LargerGroupsSatisfyTheIrrepProperties) {
    struct Case {
        std::string name;
        kp::Vec3<float> k;
        std::vector<Step_Generator> steps;
        std::vector<int> sorted_dims;
    };
    // Pm-3m at Gamma: the ten irreps of m-3m. P2_13 at R: 2-dim irreps only
    // (every pair of the screws anticommutes), extended over a 3-fold.
    // P4_2cm on the line (0,0,0.3), its 2z listed as {2z|0,0,1}: conjugate
    // phases off the 24ths must still match the conjugate irreps.
    const std::vector<Case> cases{
        {"Pm-3m at Gamma",
         {0, 0, 0},
         {{seitz(twofold_z), 2},
          {seitz(twofold_x), 2},
          {seitz(threefold_body_diagonal), 3},
          {seitz(twofold_xy), 2},
          {seitz(inversion), 2}},
         {1, 1, 1, 1, 2, 2, 3, 3, 3, 3}},
        {"P2_13 at (1/2,1/2,1/2)",
         {0.5f, 0.5f, 0.5f},
         {{seitz(twofold_z, {12, 0, 12}), 2}, {seitz(twofold_x, {12, 12, 0}), 2}, {seitz(threefold_body_diagonal), 3}},
         {2, 2, 2}},
        {"P4_2cm at (0,0,0.3)",
         {0, 0, 0.3f},
         {{seitz(twofold_z, {0, 0, 24}), 2}, {seitz(fourfold_z, {0, 0, 12}), 2}, {seitz(mirror_y, {0, 0, 12}), 2}},
         {1, 1, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kp::Little_Group_Chain chain = chain_of(c.steps);
        const Zak_Run run(c.k, chain);
        ASSERT_FALSE(kp::err_karep) << kp::err_karep_mess;
        std::vector<int> dims;
        for (int r = 0; r < run.count(); ++r) dims.push_back(run.dim(r));
        // Sorting removes the order of the irreps from the comparison; only the set of dimensions
        // is expected here. For Pm-3m the squares add up to 4 * 1 + 2 * 4 + 4 * 9 = 48.
        std::sort(dims.begin(), dims.end());
        EXPECT_EQ(dims, c.sorted_dims);
        expect_irrep_properties(run, c.k, chain);
    }
}

// Each case spoils a different condition on the chain. Z1, NCUR and NREP must then describe the
// last group that was completed: the identity in set 0 if step 1 was not finished, or the group of
// order 2 in set 1 if step 2 failed.
TEST(ZakMethod, BrokenChainsAreReportedWithWhatWasBuilt) {
    struct Case {
        std::string name;
        kp::Vec3<float> k;
        kp::Little_Group_Chain chain;
        std::string message;
        int z1, ncur;
    };
    kp::Little_Group_Chain too_many_generators = chain_of({{seitz(inversion), 2}});
    too_many_generators.NGEN = 6;
    kp::Little_Group_Chain not_from_identity = chain_of({{seitz(inversion), 2}});
    not_from_identity.IGB[0] = 1;
    kp::Little_Group_Chain short_list = chain_of({{seitz(inversion), 2}});
    short_list.NORD = 3;
    // The elements do form a group, but its order is 4 times that of the identity subgroup, and a
    // step has to have index 2 or 3. Reaching 4z through 2z in two steps, as for P4mm, is the
    // valid way.
    kp::Little_Group_Chain index_four;
    index_four.SUB = {kp::Seitz_Matrix::identity(), seitz(fourfold_z), seitz(twofold_z), seitz(fourfold_z_inverse)};
    index_four.NGEN = index_four.ONGB = 1;
    index_four.NORD = 4;
    index_four.IGB[1] = 1;
    // In the last case the screw has the phases 3.6 and 15.6 at k_y = 0.3. Conjugation with the
    // inversion shifts its translation by a lattice vector and the phases by -7.2, to 20.4 and
    // 8.4, and neither belongs to an irrep found in step 1.
    const std::vector<Case> cases{
        {"six generators", {0, 0, 0}, too_many_generators, "Zak's method: the chain has 6 generators (at most 5)", 0, 1},
        {"IGB[0] not the identity", {0, 0, 0}, not_from_identity, "Zak's method: the chain does not start", 0, 1},
        {"fewer elements listed than counted", {0, 0, 0}, short_list, "Zak's method: the little group has 3", 0, 1},
        {"index 4", {0, 0, 0}, index_four, "Zak's method, step 1: the group of order 4 is not 2 or 3 times", 0, 1},
        // 4x does not normalise {E, 2z}.
        {"not normal",
         {0, 0, 0},
         chain_of({{seitz(twofold_z), 2}, {seitz(fourfold_x), 2}}),
         "Zak's method, step 2: the conjugate of element 2 is not in the subgroup",
         1,
         2},
        {"power outside",
         {0, 0, 0},
         chain_of({{seitz(inversion), 2}, {seitz(threefold_body_diagonal), 2}}),
         "Zak's method, step 2: the power g^2 of the generator is not in the subgroup",
         1,
         2},
        // The inversion does not leave (0,0.3,0) invariant: the conjugates of
        // the irreps of {E, 2_1} are no irreps of it.
        {"not a little group",
         {0, 0.3f, 0},
         chain_of({{seitz(twofold_y, {0, 12, 12}), 2}, {seitz(inversion), 2}}),
         "Zak's method, step 2: no irrep matches a conjugate of irrep 1",
         1,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Zak_Run run(c.k, c.chain);
        EXPECT_TRUE(kp::err_karep);
        // rfind with position 0 tests for a prefix, so the rest of the message may change without
        // breaking the test.
        EXPECT_EQ(kp::err_karep_mess.rfind(c.message, 0), 0u) << kp::err_karep_mess;
        EXPECT_EQ(run.result.Z1, c.z1);
        EXPECT_EQ(run.result.NCUR, c.ncur);
        // The number of irreps equals the group order here because the groups left over have order
        // 1 or 2 and only one-dimensional irreps. A case that fails after a non-abelian step would
        // need its own expected count.
        EXPECT_EQ(run.count(), c.ncur);
    }
}

}  // namespace
