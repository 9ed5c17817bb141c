#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "built_groups.hpp"
#include "change_of_basis_reference.hpp"
#include "orbilab/symmetry/similarity_transformation.hpp"

namespace {

namespace zcs = zorb_crystallographic_symmetry;
namespace cbr = change_of_basis_reference;
using built_groups::built;
using built_groups::rotation_of;
using cbr::diagonal;

zcs::Space_Group_Type similar(const zcs::Space_Group_Type& group, const zcs::Mat3<float>& m,
                              const zcs::Vec3<float>& origin = {},
                              std::optional<std::string_view> letter = std::nullopt) {
  zcs::Space_Group_Type out;
  zcs::similar_transf_sg(m, origin, group, out, {}, letter);
  return out;
}

std::vector<cbr::Operator_Key> keys_of(const std::vector<std::string>& triplets) {
  std::vector<zcs::Sym_Oper_Type> ops;
  for (const std::string& t : triplets) {
    zcs::Sym_Oper_Type op;
    zcs::read_xsym(t, 0, op.Rotation, &op.Translation);
    ops.push_back(op);
  }
  return cbr::operator_keys(ops);
}

// The triplet moved by the centring (1/2,1/2,0).
std::string centred(const std::string& triplet) {
  const auto c1 = triplet.find(',');
  const auto c2 = triplet.rfind(',');
  return triplet.substr(0, c1) + "+1/2" + triplet.substr(c1, c2 - c1) + "+1/2" + triplet.substr(c2);
}

// How the result relates to the reference group: the whole group, or a
// subgroup because an unconventional centring gives way to the largest
// conventional one it holds (letter) or because the axis filter drops the
// generators that exchange axes.
struct Expectation {
  std::string hall;
  std::string setting;
  std::string letter;
};
const Expectation subgroup_cases[] = {
    {"-P 2ybc", "2a,b,c;0,0,0", "P"},
    {"-P 1", "a,b,2c;0,0,0", "P"},
    {"-P 3 2\"", "a,b,2c;0,0,0", "P"},
    {"-P 2 2", "2a,2b,2c;0,0,0", "F"},
    {"-C 2y", "a/2-b/2,a/2+b/2,c;0,0,0", "P"},
    {"-C 2c 2", "a/2+b/2,-a/2+b/2,c;0,0,0", "P"},
    {"-R 3 2\"", "2a/3+b/3+c/3,-a/3+b/3+c/3,-a/3-2b/3+c/3;0,0,0", "P"},
};
// Settings whose generator lists repeat operators up to a centring vector,
// with quarter translations; each coset of the centring must be kept once.
const Expectation redundant_generator_cases[] = {
    {"-I 4bd 2", "a-b,a+b,c;0,0,0", "F"},
    {"-F 4vw 2vw 3", "a,b,c;-1/8,-1/8,-1/8", "F"},
    {"-I 4bd 2c 3", "a,b,c;1/8,1/8,1/8", "I"},
};

template <std::size_t N>
const Expectation* find_case(const Expectation (&table)[N], const cbr::Case& c) {
  for (const Expectation& e : table)
    if (e.hall == c.hall && e.setting == c.setting) return &e;
  return nullptr;
}

// Expected values: cctbx change_basis (data/change_of_basis.txt).
TEST(SimilarityTransformation, ReferenceChangesOfBasis) {
  for (const cbr::Case& c : cbr::read_cases()) {
    if (find_case(redundant_generator_cases, c) != nullptr) continue;
    SCOPED_TRACE(c.hall + " | " + c.setting);
    const zcs::Space_Group_Type out = similar(built(c.hall), c.matrix, c.origin);
    ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
    const std::vector<cbr::Operator_Key> keys = cbr::operator_keys(out.Operators);
    if (const Expectation* e = find_case(subgroup_cases, c)) {
      EXPECT_EQ(out.Lattice_Letter, e->letter);
      EXPECT_LT(keys.size(), c.operators.size());
      EXPECT_TRUE(std::includes(c.operators.begin(), c.operators.end(), keys.begin(), keys.end()));
    } else {
      EXPECT_EQ(out.Lattice_Letter, c.letter);
      EXPECT_EQ(keys, c.operators);
    }
  }
}

TEST(SimilarityTransformation, ReferenceChangesWithRedundantCentredGenerators) {
  for (const cbr::Case& c : cbr::read_cases()) {
    const Expectation* e = find_case(redundant_generator_cases, c);
    if (e == nullptr) continue;
    SCOPED_TRACE(c.hall + " | " + c.setting);
    const zcs::Space_Group_Type out = similar(built(c.hall), c.matrix, c.origin);
    ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
    EXPECT_EQ(out.Lattice_Letter, e->letter);
    EXPECT_EQ(cbr::operator_keys(out.Operators), c.operators);
  }
  const zcs::Space_Group_Type group = built("I a -3 d");
  EXPECT_EQ(cbr::operator_keys(similar(group, diagonal(1, 1, 1)).Operators), cbr::operator_keys(group.Operators));
}

// Expected: the input's own operators and the symbol "From(" packed symbol ")".
TEST(SimilarityTransformation, IdentityRebuildsTheGroup) {
  const char* symbols[] = {"P 21/c", "P 61", "C m c m", "P n -3 n", "R -3 m"};
  for (const char* symbol : symbols) {
    const zcs::Space_Group_Type group = built(symbol);
    const zcs::Space_Group_Type out = similar(group, diagonal(1, 1, 1));
    EXPECT_FALSE(zcs::err_symm) << symbol << ": " << zcs::err_symm_mess;
    EXPECT_EQ(cbr::operator_keys(out.Operators), cbr::operator_keys(group.Operators)) << symbol;
    std::string packed(symbol);
    std::erase(packed, ' ');
    EXPECT_EQ(out.HM_Symbol, "From(" + packed + ")") << symbol;
    EXPECT_EQ(out.Setting_Type, "a'=a, b'=b, c'=c  -> Origin: (0,0,0)") << symbol;
  }
}

// The screw of P 1 21/c 1 gets a translation of 1/4 along c from the shift
// (0,0,1/8): monoclinic generators take 0 and 1/2 only, so only the
// inversion, now at 0,0,3/8, is left.
TEST(SimilarityTransformation, MonoclinicQuarterTranslationIsNoGenerator) {
  const zcs::Space_Group_Type out = similar(built("P 21/c"), diagonal(1, 1, 1), {0, 0, 0.125f});
  ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(cbr::operator_keys(out.Operators), keys_of({"x,y,z", "-x,-y,-z+3/4"}));
}

// P m m m on a, b+c, -b+c: the twofold axes along b and c become -x,z,y and
// -x,-z,-y and are dropped by the axis filter; A 2/m 1 1 is left.
TEST(SimilarityTransformation, AxisExchangesAreFilteredOut) {
  zcs::Mat3<float> m{};
  m(0, 0) = 1, m(1, 1) = 1, m(1, 2) = 1, m(2, 1) = -1, m(2, 2) = 1;
  const zcs::Space_Group_Type out = similar(built("P m m m"), m);
  ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(out.Lattice_Letter, "A");
  EXPECT_EQ(cbr::operator_keys(out.Operators), keys_of({"x,y,z", "x,-y,-z", "-x,-y,-z", "-x,y,z", "x,y+1/2,z+1/2",
                                                        "x,-y+1/2,-z+1/2", "-x,-y+1/2,-z+1/2", "-x,y+1/2,z+1/2"}));
}

TEST(SimilarityTransformation, GivenLatticeLetter) {
  struct Row {
    std::string letter;
    std::string symbol;
    std::size_t multiplicity;
  };
  // Only upper-case letters of the centring table add generators.
  const Row rows[] = {{"C", "From(P21/c) Lat:C", 8}, {"c", "From(P21/c) Lat:c", 4}, {"", "From(P21/c) Lat:", 4}};
  for (const Row& r : rows) {
    const zcs::Space_Group_Type out = similar(built("P 21/c"), diagonal(1, 1, 1), {}, r.letter);
    EXPECT_EQ(out.HM_Symbol, r.symbol) << r.letter;
    EXPECT_EQ(out.Operators.size(), r.multiplicity) << r.letter;
  }
}

// A hand-made P 2 2 2 whose twofold along c carries z+1/2: with the other two
// axes it implies the translation (0,0,1/2), so that generator is dropped.
TEST(SimilarityTransformation, ImpliedTranslationDropsTheLastGenerator) {
  zcs::Space_Group_Type group = built("P 2 2 2");
  for (std::size_t i = 1; i < group.Operators.size(); ++i)
    if (group.Operators[i].Rotation == rotation_of("-x,-y,z")) group.Operators[i].Translation = {0, 0, 0.5f};
  const zcs::Space_Group_Type out = similar(group, diagonal(1, 1, 1));
  EXPECT_EQ(out.Lattice_Letter, "P");
  EXPECT_EQ(cbr::operator_keys(out.Operators), keys_of({"x,y,z", "x,-y,-z", "-x,y,-z", "-x,-y,z"}));
}

// Operators whose rotations are not integral on the new cell are no
// generators: the group of the integral ones is built, with the centring
// (1/2,1/2,0) of the new cell. Expected (cctbx, run once): the operators whose
// P^-1.W.P is integral, with that centring added, are the groups -C 2c 2,
// -C 4 2 and -C 2 2 of cctbx.
TEST(SimilarityTransformation, NonIntegralRotationsLeaveTheGroupOfTheIntegralOnes) {
  zcs::Mat3<float> orthohexagonal{};  // a, a+2b, c
  orthohexagonal(0, 0) = 1, orthohexagonal(1, 0) = 1, orthohexagonal(1, 1) = 2, orthohexagonal(2, 2) = 1;
  zcs::Mat3<float> diagonal_cell{};  // a+b, -a+b, c
  diagonal_cell(0, 0) = 1, diagonal_cell(0, 1) = 1, diagonal_cell(1, 0) = -1, diagonal_cell(1, 1) = 1,
                   diagonal_cell(2, 2) = 1;
  const std::vector<std::string> mmm = {"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z",
                                        "-x,-y,-z", "x,y,-z", "x,-y,z", "-x,y,z"};
  struct Row {
    std::string symbol;
    zcs::Mat3<float> matrix;
    std::vector<std::string> representatives;
  };
  const Row rows[] = {
      {"P 63/m m c", orthohexagonal,
       {"x,y,z", "-x,-y,z+1/2", "-x,y,-z+1/2", "x,-y,-z", "-x,-y,-z", "x,y,-z+1/2", "x,-y,z+1/2", "-x,y,z"}},
      {"P 6/m m m", orthohexagonal, mmm},
      {"P m -3 m", diagonal_cell, [&] {
         std::vector<std::string> ops = mmm;
         for (const char* t : {"-y,x,z", "y,-x,z", "y,x,-z", "-y,-x,-z", "y,-x,-z", "-y,x,-z", "-y,-x,z", "y,x,z"})
           ops.push_back(t);
         return ops;
       }()},
  };
  for (const Row& r : rows) {
    const zcs::Space_Group_Type out = similar(built(r.symbol), r.matrix);
    EXPECT_FALSE(zcs::err_symm) << r.symbol << ": " << zcs::err_symm_mess;
    EXPECT_EQ(out.Lattice_Letter, "C") << r.symbol;
    std::vector<std::string> expected = r.representatives;
    for (const std::string& t : r.representatives) expected.push_back(centred(t));
    EXPECT_EQ(cbr::operator_keys(out.Operators), keys_of(expected)) << r.symbol;
  }
}

TEST(SimilarityTransformation, FailuresLeaveTheDefaultRecord) {
  struct Row {
    std::string name;
    zcs::Space_Group_Type group;
    zcs::Mat3<float> matrix;
    std::string message;
  };
  zcs::Mat3<float> half_cell{};  // a/2+b/2, -a/2+b/2, c: no cell of the I lattice
  half_cell(0, 0) = 0.5f, half_cell(0, 1) = 0.5f, half_cell(1, 0) = -0.5f, half_cell(1, 1) = 0.5f, half_cell(2, 2) = 1;
  const Row rows[] = {
      {"singular", built("P m m m"), diagonal(0, 1, 1), "Inversion Matrix Failed on: similar_SG"},
      {"not a cell of the lattice", built("I 4/m m m"), half_cell,
       "The new basis vector 1 is not a lattice translation of the group"},
      {"empty group", zcs::Space_Group_Type{}, diagonal(1, 1, 1),
       "The space group holds 0 operators for 0 reduced ones"},
      {"too many lattice points", built("F m m m"), diagonal(4, 4, 4),
       "The new cell would hold more than 192 lattice points"},
      {"not a number", built("P 1"), diagonal(1, NAN, 1), "Non-finite number in the change of setting"},
  };
  for (const Row& r : rows) {
    zcs::Space_Group_Type out = built("P 1");
    zcs::similar_transf_sg(r.matrix, {}, r.group, out);
    EXPECT_TRUE(zcs::err_symm) << r.name;
    EXPECT_EQ(zcs::err_symm_mess, r.message) << r.name;
    EXPECT_EQ(out.Number, 0) << r.name;
    EXPECT_TRUE(out.Operators.empty()) << r.name;
  }
}

}  // namespace

// Moved to an untabulated origin (z = 1/4), a trigonal group keeps the axes of
// its Laue class: the two-folds of P 3 2 1 along a, those of P -3 1 m along a-b.
TEST(SimilarityTransformation, UntabulatedTrigonalOriginKeepsTheAxesOfTheLaueClass) {
  for (const auto& [symbol, laue] : {std::pair{"P 3 2 1", "-3m1"}, std::pair{"P -3 1 m", "-31m"}}) {
    const zcs::Space_Group_Type out = similar(built(symbol), zcs::Mat3<float>::identity(), {0.f, 0.f, 0.25f});
    ASSERT_FALSE(zcs::err_symm) << symbol << ": " << zcs::err_symm_mess;
    EXPECT_EQ(out.Number, 0) << symbol;
    EXPECT_EQ(out.Laue_Class, laue) << symbol;
  }
}
