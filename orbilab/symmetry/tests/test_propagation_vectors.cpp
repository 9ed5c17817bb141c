/*
 * Checks when two propagation vectors are equivalent, and which little group and star a vector has
 * in a given space group. The usual path is to build a group, let k_star fill a Group_k_Type, and
 * read its operator list iop, its coset table and its arms; set_gk then turns the record back into
 * a space group. Operator numbers in iop and coset count from 1, and 0 marks an empty cell. Sets
 * of operators are compared as multisets of rotation matrices, so their order does not matter. The
 * tolerance, the error flag err_symm and the lattice of the last group built are shared state that
 * some tests change or watch. The last tests read cctbx results from a data file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "built_groups.hpp"
#include "settings_reference.hpp"
#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/tables/symmetry_tables.hpp"
#include "orbilab/symmetry/propagation_vectors.hpp"

namespace {

namespace zpv = zorb_propagation_vectors;
namespace zcs = zorb_crystallographic_symmetry;
using built_groups::built;
using built_groups::rotation_of;
using settings_reference::split;
using zorb_string_utilities::read_fract;
using zpv::Vec3;

using Rotation_Key = std::array<int, 9>;

// A flat array of nine integers has a built-in ordering, which std::multiset needs and which lets
// rotations be compared exactly.
Rotation_Key key_of(const zcs::Mat3<int>& r) {
  Rotation_Key key{};
  std::copy(r.e.begin(), r.e.end(), key.begin());
  return key;
}

// Lets expected operators be written as triplets: "x,-y,-z" becomes the key 1,0,0,0,-1,0,0,0,-1.
Rotation_Key key_of(const std::string& triplet) { return key_of(rotation_of(triplet)); }

// Operator numbers count from 1, so number 1 reads Operators[0]. An empty cell, 0, wraps to a huge
// index and makes at() throw.
Rotation_Key key_of_op(const zpv::Group_k_Type& gk, int op) {
  return key_of(gk.sg.Operators.at(static_cast<std::size_t>(op - 1)).Rotation);
}

// Covers the positions first to last - 1 of iop. A multiset keeps repeats, so an operator listed
// twice does not pass for a correct group.
std::multiset<Rotation_Key> keys_of_ops(const zpv::Group_k_Type& gk, int first, int last) {
  std::multiset<Rotation_Key> keys;
  for (int i = first; i < last; ++i) keys.insert(key_of_op(gk, gk.iop[static_cast<std::size_t>(i)]));
  return keys;
}

std::multiset<Rotation_Key> keys_of_triplets(const std::vector<std::string>& triplets) {
  std::multiset<Rotation_Key> keys;
  for (const auto& t : triplets) keys.insert(key_of(t));
  return keys;
}

// Edge cases of the equivalence rules, worked by hand from the lattice-letter parities.
struct Equiv_Case {
  Vec3<float> h, k;
  const char* lattice;
  bool equivalent;
};

TEST(PropagationVectors, EquivalenceFollowsTheLatticeLetter) {
  const std::vector<Equiv_Case> cases = {
      {{1, 1, 1}, {0, 0, 0}, "P", true},   {{1, 1, 1}, {0, 0, 0}, "F", true},
      {{1, 1, 1}, {0, 0, 0}, "I", false},  {{1, 1, 1}, {0, 0, 0}, "R", false},
      {{0, 1, 1}, {0, 0, 0}, "A", true},   {{1, 1, 0}, {0, 0, 0}, "A", false},
      {{1, 0, 1}, {0, 0, 0}, "B", true},   {{0, 1, 1}, {0, 0, 0}, "B", false},
      {{1, 1, 0}, {0, 0, 0}, "C", true},   {{1, 0, 1}, {0, 0, 0}, "C", false},
      {{2, 0, 0}, {0, 0, 0}, "F", true},   {{1, 0, 0}, {0, 0, 0}, "F", false},
      {{2, 1, 1}, {0, 0, 0}, "R", true},   {{0, 0, 3}, {0, 0, 0}, "r", true},
      {{0.5f, 0, 0}, {-0.5f, 0, 0}, "p", true}, {{1.25f, 0, 0}, {0.25f, 0, 1}, "i", true},
      {{1, 1, 0}, {0, 0, 0}, "  c", true}, {{0, 0, 0}, {0, 0, 0}, " ", false},
      {{0, 0, 0}, {0, 0, 0}, "", false},   {{0, 0, 0}, {0, 0, 0}, "Z", false},
      {{0.3f, 0, 0}, {0, 0, 0}, "P", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(zpv::k_equiv(c.h, c.k, c.lattice), c.equivalent)
        << c.lattice << " (" << c.h[0] << "," << c.h[1] << "," << c.h[2] << ")";
}

TEST(PropagationVectors, MinusKOfAHalfVectorDependsOnTheCentring) {
  EXPECT_FALSE(zpv::k_equiv_minus_k({0, 0, 0.5f}, "I"));
  EXPECT_TRUE(zpv::k_equiv_minus_k({0, 0, 0.5f}, "P"));
  EXPECT_TRUE(zpv::k_equiv_minus_k({0.5f, 0.5f, 0}, "I"));
  EXPECT_FALSE(zpv::k_equiv_minus_k({0.3f, 0, 0}, "P"));
}

TEST(PropagationVectors, NonFiniteOrHugeComponentsAreHandled) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(zpv::k_equiv({inf, 0, 0}, {0, 0, 0}, "P"));
  // Comparisons with NaN are false, so a check that only rejects differences above the tolerance
  // would let this vector through.
  EXPECT_FALSE(zpv::k_equiv({nan, 0, 0}, {0, 0, 0}, "P"));
  // 3·2^100 and 2^100 are exact floats; 2^100 leaves 1 modulo 3.
  EXPECT_TRUE(zpv::k_equiv({std::ldexp(3.0f, 100), 0, 0}, {0, 0, 0}, "R"));
  // These values are far beyond the range of an int, so the remainder has to be taken in floating
  // point.
  EXPECT_FALSE(zpv::k_equiv({std::ldexp(1.0f, 100), 0, 0}, {0, 0, 0}, "R"));
  EXPECT_FALSE(zpv::k_equiv_minus_k({nan, 0, 0}, "I"));
}

TEST(PropagationVectors, EquivalenceUsesTheCurrentTolerance) {
  // The tolerance is a global variable. The vectors differ by 0.001, which fails at the value
  // found on entry and passes at 0.002; the saved value is restored for the tests that follow.
  const float saved = zorb_math_general::epss;
  EXPECT_FALSE(zpv::k_equiv({0.501f, 0, 0}, {0.5f, 0, 0}, "P"));
  zorb_math_general::epss = 0.002f;
  EXPECT_TRUE(zpv::k_equiv({0.501f, 0, 0}, {0.5f, 0, 0}, "P"));
  zorb_math_general::epss = saved;
}

// An unconventional centring (Z) decides by its vectors: h - k integral and
// (h - k)·c integral for every c (hand products; the reverse rhombohedral
// centring accepts (1,0,-1), which the obverse rule -p+q+r rejects).
struct Centred_Equiv_Case {
  // The centring list is complete in itself and includes the zero vector. The tolerance is part of
  // the case so that one vector can be tried at two values.
  Vec3<float> h;
  std::vector<Vec3<float>> centring;
  float tolerance;
  bool equivalent;
};

TEST(PropagationVectors, EquivalenceInAZLatticeReadsTheGivenCentringVectors) {
  const float third = 1.0f / 3, two_thirds = 2.0f / 3;
  const std::vector<Vec3<float>> a_half{{0, 0, 0}, {0.5f, 0, 0}};
  const std::vector<Vec3<float>> reverse{{0, 0, 0}, {third, two_thirds, third}, {two_thirds, third, two_thirds}};
  const float k_tol = zpv::k_tolerance;
  // Each product (h - k)·c must be integral. With the reverse vectors (1,1,0) gives 1/3 + 2/3 = 1
  // and passes, while (0,0,1) gives 1/3 and fails. The component 1.00005 is 0.00005 off an
  // integer, which passes at k_tolerance but not at 1e-5. With no vectors in the list, even a zero
  // difference is refused.
  const std::vector<Centred_Equiv_Case> cases = {
      {{2, 0, 0}, a_half, k_tol, true},          {{1, 0, 0}, a_half, k_tol, false},  // 1·1/2
      {{0, 1, -3}, a_half, k_tol, true},         {{0.5f, 0, 0}, a_half, k_tol, false},
      {{1, 1, 0}, reverse, k_tol, true},         {{1, 0, -1}, reverse, k_tol, true},
      {{0, 0, 1}, reverse, k_tol, false},        {{1, -1, 0}, reverse, k_tol, false},  // -1/3
      {{0, 0, 3}, reverse, k_tol, true},         {{1, 0, 0}, {{0, 0, 0}}, k_tol, true},
      {{1, 1.00005f, 0}, reverse, k_tol, true},  {{1, 1.00005f, 0}, reverse, 1e-5f, false},
      {{0, 0, 0}, {}, k_tol, false},
  };
  for (const auto& c : cases)
    for (const char* letter : {"Z", " z"})
      EXPECT_EQ(zpv::k_equiv(c.h, {0, 0, 0}, letter, c.centring, c.tolerance), c.equivalent)
          << letter << " (" << c.h[0] << "," << c.h[1] << "," << c.h[2] << ") with " << c.centring.size()
          << " vectors";
}

// Builds a group from generator triplets instead of a symbol. Failure is reported through the
// global err_symm, not a return value, so it is checked here and the group is returned in either
// case.
zcs::Space_Group_Type built_from_generators(const std::vector<std::string>& texts) {
  zcs::Space_Group_Type group;
  zcs::set_spacegroup(" ", group, &texts, static_cast<int>(texts.size()), "GEN");
  EXPECT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  return group;
}

// 2/m (2 along c) with the centring (1/2,0,0), a P 1 1 2/m whose a axis is
// doubled. k is equivalent to -k when 2k is integral with an even first
// component, so Gamma and (1,0,0) keep all four rotations in one arm; at
// (1/2,0,0) the two-fold axis and the inversion send k to -k, so G_k is
// {1, m_z} and the star has two arms.
struct Z_Star_Case {
  Vec3<float> k;
  int ngk, nstar;
  bool k_eq_minus_k;
};

TEST(PropagationVectors, StarInAZLatticeUsesTheGroupsOwnCentringVectors) {
  const auto group = built_from_generators({"-x,-y,z", "-x,-y,-z", "x+1/2,y,z"});
  // A centring by (1/2,0,0) alone matches none of the conventional letters, hence Z. The test
  // depends on this, since Z makes the equivalence read the vectors.
  ASSERT_EQ(group.Lattice_Letter, "Z");
  built("F m -3 m");  // the module's lattice is now F: the star must not read it
  const std::vector<Z_Star_Case> cases = {
      {{0, 0, 0}, 4, 1, true}, {{1, 0, 0}, 4, 1, true}, {{0.5f, 0, 0}, 2, 2, false}, {{0.1f, 0.2f, 0.3f}, 1, 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("k = (" + std::to_string(c.k[0]) + "," + std::to_string(c.k[1]) + "," + std::to_string(c.k[2]) + ")");
    zpv::Group_k_Type gk;
    zpv::k_star(c.k, group, gk, true);
    EXPECT_EQ(gk.ngk, c.ngk);
    EXPECT_EQ(gk.nstar, c.nstar);
    EXPECT_EQ(gk.k_eq_minus_k, c.k_eq_minus_k);
    // The order of the little group times the number of arms is the order of the point group, 4
    // for 2/m. The centring translation adds no rotations and is not counted.
    EXPECT_EQ(gk.ngk * gk.nstar, 4);
  }
}

// K = (1/3,1/3,0) of P 63/m m c typed with five decimals: its group is -6m2
// (order 12) and its star {K, -K}, 12 x 2 = 24 the order of 6/mmm.
TEST(PropagationVectors, ThirdsTypedWithFiveDecimalsKeepTheThreeFoldAxes) {
  // A three-fold rotation brings in the component -(0.33333 + 0.33333) = -0.66666, which differs
  // from 0.33333 by -0.99999. That is 0.00001 off an integer, so a tolerance tighter than this
  // would lose the three-fold axes and give a larger star.
  zpv::Group_k_Type gk;
  zpv::k_star({0.33333f, 0.33333f, 0}, built("P 63/m m c"), gk);
  EXPECT_EQ(gk.ngk, 12);
  EXPECT_EQ(gk.nstar, 2);
}

TEST(PropagationVectors, GammaPointKeepsTheWholePointGroup) {
  for (const char* symbol : {"-F 4 2 3", "P 6c", "-P 1"}) {
    zpv::Group_k_Type gk;
    const auto group = built(symbol);
    zpv::k_star({0, 0, 0}, group, gk);
    // For a centric group Reduced_Ops leaves out the operators obtained by inversion, so the count
    // is doubled: 2 times 24 = 48 for "-F 4 2 3", but 6 for the acentric "P 6c".
    const int m = group.Centric_Code == zcs::acentric ? group.Reduced_Ops : 2 * group.Reduced_Ops;
    EXPECT_EQ(gk.ngk, m) << symbol;
    EXPECT_EQ(gk.nstar, 1) << symbol;
    EXPECT_TRUE(gk.k_eq_minus_k) << symbol;
    // With the full point group kept, iop is simply 1, 2, ..., m in the order of the group's list.
    for (int i = 0; i < m; ++i) EXPECT_EQ(gk.iop[static_cast<std::size_t>(i)], i + 1) << symbol;
  }
}

TEST(PropagationVectors, HalfVectorInPMinusOne) {
  zpv::Group_k_Type gk;
  zpv::k_star({0.5f, 0, 0}, built("-P 1"), gk);
  EXPECT_EQ(gk.ngk, 2);
  EXPECT_EQ(gk.iop[0], 1);
  EXPECT_EQ(gk.iop[1], 2);
  // The identity is not stored in the first arm: its cell stays 0, and the other operators follow
  // at their own rows. Code that collects this coset must add operator 1 itself, as coset_keys
  // does.
  EXPECT_EQ(gk.coset(0, 0), 0);
  EXPECT_EQ(gk.coset(1, 0), 2);
  EXPECT_EQ(gk.nstar, 1);
  // Cell 191 does not belong to the operator list. It is 1 here, where -k is in the star.
  EXPECT_EQ(gk.iop[191], 1);
  EXPECT_TRUE(gk.k_eq_minus_k);
  EXPECT_TRUE(gk.minusk_in_star);
}

TEST(PropagationVectors, ArmIsTheUnreducedImage) {
  zpv::Group_k_Type gk;
  zpv::k_star({0.3f, 0, 0}, built("-P 1"), gk);
  ASSERT_EQ(gk.nstar, 2);
  // The arm stays at -0.3 and is not brought into the cell as 0.7, so code that compares arms must
  // allow for lattice vectors.
  built_groups::expect_point(gk.star[1], {-0.3f, 0, 0});
  // When -k is an arm of its own, cell 190 holds the number of the operator that leads to it, here
  // the inversion, which also opens the coset of the second arm.
  EXPECT_EQ(gk.iop[190], 2);
  EXPECT_EQ(gk.coset(0, 1), 2);
  EXPECT_FALSE(gk.k_eq_minus_k);
}

// P 2 2 2 and k = (0.3,0,0): the twofold axis along a keeps k, the other two send it to -k.
TEST(PropagationVectors, ExtensionAppendsTheCosetOfMinusK) {
  const auto group = built("P 2 2");
  const std::multiset<Rotation_Key> little = keys_of_triplets({"x,y,z", "x,-y,-z"});
  const std::multiset<Rotation_Key> minus = keys_of_triplets({"-x,-y,z", "-x,y,-z"});
  // The little group, the star and the flags must be the same with and without the extension; only
  // the tail of iop differs.
  for (bool extended : {false, true}) {
    zpv::Group_k_Type gk;
    zpv::k_star({0.3f, 0, 0}, group, gk, extended);
    ASSERT_EQ(gk.ngk, 2);
    ASSERT_EQ(gk.nstar, 2);
    EXPECT_FALSE(gk.k_eq_minus_k);
    EXPECT_TRUE(gk.minusk_in_star);
    EXPECT_EQ(keys_of_ops(gk, 0, 2), little);
    if (extended) {
      // The operators that send k to -k follow directly after the ngk operators of the little
      // group, and ngk itself stays 2.
      EXPECT_EQ(keys_of_ops(gk, 2, 4), minus);
    }
    const int first_zero = extended ? 4 : 2;
    // The cells between the operators and position 190 must be zero, since a reader could take a
    // leftover number for a member. Cells 190 and 191 are checked apart because they describe -k.
    for (int i = first_zero; i < 190; ++i) EXPECT_EQ(gk.iop[static_cast<std::size_t>(i)], 0) << i;
    EXPECT_EQ(gk.iop[191], 1);
    EXPECT_EQ(gk.iop[190], gk.coset(0, 1));
  }
}

TEST(PropagationVectors, UnknownLetterOpensAnArmPerOperator) {
  // With a letter the equivalence does not know, no two vectors compare as equal, not even k = 0
  // with itself. The identity is then the only member of the little group, and the other three
  // operators open an arm each.
  auto group = built("P 2 2");
  group.Lattice_Letter = "Q";
  zpv::Group_k_Type gk;
  zpv::k_star({0, 0, 0}, group, gk);
  EXPECT_EQ(gk.ngk, 1);
  EXPECT_EQ(gk.nstar, 4);
  EXPECT_FALSE(gk.k_eq_minus_k);
}

TEST(PropagationVectors, RebuildReplacesAnEarlierStar) {
  // The first star fills the extended part of iop and the cells for -k. Rebuilding in P 1 needs
  // none of them, so they must read 0 again.
  zpv::Group_k_Type gk;
  zpv::k_star({0.3f, 0, 0}, built("P 2 2"), gk, true);
  zpv::k_star({0, 0, 0}, built("P 1"), gk);
  EXPECT_EQ(gk.ngk, 1);
  EXPECT_EQ(gk.nstar, 1);
  EXPECT_EQ(gk.sg.Multiplicity, 1);
  EXPECT_EQ(gk.iop[1], 0);
  EXPECT_EQ(gk.iop[190], 0);
  EXPECT_EQ(gk.coset(0, 1), 0);
}

// A record used before for a larger star, rebuilt, holds what a fresh record
// holds: every table cell and flag of the earlier star is gone.
TEST(PropagationVectors, RebuildEqualsAFreshRecord) {
  zpv::Group_k_Type used;
  zpv::k_star({0.1f, 0.2f, 0.3f}, built("-F 4 2 3"), used, true);
  // These two assertions make sure the first star leaves something behind to clear. In P 2 a
  // general k does not reach -k, so the flag must go back to false.
  ASSERT_GT(used.nstar, 1);
  ASSERT_TRUE(used.minusk_in_star);
  const auto group = built("P 2");
  zpv::k_star({0.1f, 0.2f, 0.3f}, group, used);
  zpv::Group_k_Type fresh;
  zpv::k_star({0.1f, 0.2f, 0.3f}, group, fresh);
  EXPECT_EQ(used.ngk, fresh.ngk);
  EXPECT_EQ(used.nstar, fresh.nstar);
  EXPECT_EQ(used.k_eq_minus_k, fresh.k_eq_minus_k);
  EXPECT_EQ(used.minusk_in_star, fresh.minusk_in_star);
  // Whole tables are compared, unused cells included, so a stale number beyond the current arms
  // also fails.
  EXPECT_EQ(used.iop, fresh.iop);
  EXPECT_EQ(used.coset, fresh.coset);
  EXPECT_EQ(used.star, fresh.star);
  EXPECT_EQ(used.sg.Multiplicity, fresh.sg.Multiplicity);
}

TEST(PropagationVectors, RebuildFromItsOwnCopies) {
  zpv::Group_k_Type gk;
  zpv::k_star({0, 0, 0}, built("P 2 2"), gk);
  gk.star[0] = {0.3f, 0, 0};
  // The vector and the group passed in are members of the record being rebuilt. If k_star cleared
  // the record before reading them, the vector would be lost and the first arm would not be 0.3.
  zpv::k_star(gk.star[0], gk.sg, gk);
  EXPECT_FLOAT_EQ(gk.star[0][0], 0.3f);
  EXPECT_EQ(gk.sg.Multiplicity, 4);
  EXPECT_EQ(gk.ngk, 2);
  EXPECT_EQ(gk.nstar, 2);
}

TEST(PropagationVectors, HkEquivTriesTheOperatorsOfGk) {
  zpv::Group_k_Type gk;
  zpv::k_star({0.3f, 0, 0}, built("P 2 2"), gk);
  // G_k holds the identity and the two-fold axis along a, which turns (0.3,0.1,0) into
  // (0.3,-0.1,0). The vector (-0.3,0.1,0) is reached only by the axis along b, which is in the
  // point group but not in G_k.
  EXPECT_TRUE(zpv::hk_equiv({0.3f, 0.1f, 0}, {0.3f, -0.1f, 0}, gk));
  EXPECT_FALSE(zpv::hk_equiv({0.3f, 0.1f, 0}, {-0.3f, 0.1f, 0}, gk));
  EXPECT_FALSE(zpv::hk_equiv({0.3f, 0.1f, 0}, {0.3f, 0.1f, 0.1f}, gk));
  // A default record has no operators to try, so even equal vectors are not matched.
  EXPECT_FALSE(zpv::hk_equiv({0, 0, 0}, {0, 0, 0}, zpv::Group_k_Type{}));
}

TEST(PropagationVectors, HkEquivWithFriedelTriesMinusTheImage) {
  zpv::Group_k_Type gk;
  zpv::k_star({0.5f, 0, 0}, built("P 2 2"), gk);
  ASSERT_TRUE(gk.k_eq_minus_k);
  // The rotations of 222 change two signs or none, so they cannot turn h into -h, which changes
  // three. The last argument also allows minus the image, and the identity then suffices.
  const Vec3<float> h{0.1f, 0.2f, 0.3f}, minus_h{-0.1f, -0.2f, -0.3f};
  EXPECT_FALSE(zpv::hk_equiv(h, minus_h, gk));
  EXPECT_TRUE(zpv::hk_equiv(h, minus_h, gk, true));
}

// Operators of H against G_k: the same rotations, translations equal up to a centring vector of G.
void expect_same_group(const zcs::Space_Group_Type& H, const zpv::Group_k_Type& gk, int count) {
  ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  const auto& G = gk.sg;
  EXPECT_EQ(H.Multiplicity, count * G.Num_Centring);
  for (int i = 0; i < count; ++i) {
    const auto& op = G.Operators.at(static_cast<std::size_t>(gk.iop[static_cast<std::size_t>(i)] - 1));
    const bool found = std::any_of(H.Operators.begin(), H.Operators.end(), [&](const zcs::Sym_Oper_Type& h) {
      if (h.Rotation != op.Rotation) return false;
      // Translations may differ by a centring vector plus integers. The zero vector has to be in
      // the list even for a P lattice, because any_of over an empty list is false.
      return std::any_of(G.Centring_Vectors.begin(), G.Centring_Vectors.end(), [&](const Vec3<float>& c) {
        Vec3<float> d{};
        for (int j = 0; j < 3; ++j) d[static_cast<std::size_t>(j)] = h.Translation[j] - op.Translation[j] - c[j];
        return zorb_math_general::zbelongv(d);
      });
    });
    EXPECT_TRUE(found) << G.Operator_Texts.at(static_cast<std::size_t>(gk.iop[static_cast<std::size_t>(i)] - 1));
  }
}

struct Set_Gk_Case {
  const char* hall;
  Vec3<float> k;
  bool extended;
  int count;   // operators of G_k, or of G(k,-k)
};

// k = (0.3,0,0.2) in P 2/m: G_k is {1, m_y}, the mirror numbered after the inversion.
TEST(PropagationVectors, SetGkRebuildsTheWholeLittleGroup) {
  // The counts follow from the site of k. In "-F 4 2 3" the vector (1/2,1/2,1/2) keeps 12 of 48
  // operators. In "-R 3 2\"" 2k = (0,0,3) satisfies the R rule, so all 12 remain. "P 2 2" reaches
  // 4 only through the extension, 2 operators that keep k and 2 that reverse it.
  const std::vector<Set_Gk_Case> cases = {
      {"-P 2y", {0.3f, 0, 0.2f}, false, 2},  {"-P 2ybc", {0, 0.5f, 0}, false, 4},
      {"-F 4 2 3", {0.5f, 0.5f, 0.5f}, false, 12}, {"-I 4bd 2", {0, 0, 0}, false, 16},
      {"P 2 2", {0.3f, 0, 0}, true, 4},  {"P 6c", {0.1f, 0.2f, 0.3f}, false, 1},
      {"-R 3 2\"", {0, 0, 1.5f}, false, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hall);
    zpv::Group_k_Type gk;
    zpv::k_star(c.k, built(c.hall), gk, c.extended);
    zcs::Space_Group_Type H;
    // The extension flag must match the one given to k_star, since that call decides whether iop
    // holds the operators of -k.
    zpv::set_gk(gk, H, c.extended);
    expect_same_group(H, gk, c.count);
  }
}

TEST(PropagationVectors, SetGkIgnoresALowerCaseLetter) {
  zpv::Group_k_Type gk;
  auto group = built("I 2 2");
  zpv::k_star({0, 0, 0}, group, gk);
  // Unlike k_equiv, set_gk takes the letter as written: "i" adds no body centring, so H has the 4
  // operators of the point group and not 8.
  gk.sg.Lattice_Letter = "i";
  zcs::Space_Group_Type H;
  zpv::set_gk(gk, H);
  EXPECT_EQ(H.Multiplicity, 4);
}

// G_k = {1, m_z} of the Z lattice above at (1/2,0,0), with the centring translation: 4 operators.
TEST(PropagationVectors, SetGkOfAZLatticeAddsItsCentringTranslations) {
  zpv::Group_k_Type gk;
  zpv::k_star({0.5f, 0, 0}, built_from_generators({"-x,-y,z", "-x,-y,-z", "x+1/2,y,z"}), gk);
  // The helper below reads the first two cells of iop, so the size of the little group is settled
  // before it is called.
  ASSERT_EQ(gk.ngk, 2);
  zcs::Space_Group_Type H;
  zpv::set_gk(gk, H);
  EXPECT_EQ(H.Lattice_Letter, "Z");
  expect_same_group(H, gk, 2);
}

// Fills a record by hand without asking whether the rotations form a group. The texts are filler
// that keeps the two lists equally long; they do not describe the rotations.
zcs::Space_Group_Type made_up_group(const std::vector<zcs::Mat3<int>>& rotations) {
  zcs::Space_Group_Type g;
  g.Lattice_Letter = "P";
  g.Centric_Code = zcs::acentric;
  g.Reduced_Ops = static_cast<int>(rotations.size());
  g.Multiplicity = g.Reduced_Ops;
  for (const auto& r : rotations) {
    g.Operators.push_back({r, {}});
    g.Operator_Texts.push_back("x,y,z");
  }
  return g;
}

// The first diagonal element is 1 + step * n. Step 0 gives count copies of the identity; step 1
// gives 1, 2, 3 and so on, which send (0.01,0,0) to 0.01, 0.02, 0.03.
std::vector<zcs::Mat3<int>> scaled_rotations(int count, int step) {
  std::vector<zcs::Mat3<int>> rotations;
  for (int n = 0; n < count; ++n) {
    auto r = zcs::Mat3<int>::identity();
    r(0, 0) = 1 + step * n;
    rotations.push_back(r);
  }
  return rotations;
}

// Records that are not groups: too few operators for their counts, or more images than the tables hold.
TEST(PropagationVectors, BadRecordsStopWithAnError) {
  // The group keeps its count of four operations but has only three operators left.
  auto short_list = built("-P 2y");
  short_list.Operators.resize(3);
  // Each of the three records with 60 rotations overfills a different table: identities the little
  // group, distinct images the list of arms, and 59 inversions the coset of the single arm -k. For
  // the distinct images x runs from 0.01 to 0.60, so no two of them differ by an integer.
  auto minus_ones = scaled_rotations(60, 0);
  std::fill(minus_ones.begin() + 1, minus_ones.end(), zcs::Mat3<int>{{-1, 0, 0, 0, -1, 0, 0, 0, -1}});
  const std::vector<zcs::Space_Group_Type> records = {
      zcs::Space_Group_Type{}, short_list, made_up_group(scaled_rotations(60, 0)),
      made_up_group(scaled_rotations(60, 1)), made_up_group(minus_ones)};
  for (std::size_t i = 0; i < records.size(); ++i) {
    zpv::Group_k_Type gk;
    zpv::k_star({0.01f, 0, 0}, records[i], gk, true);
    EXPECT_TRUE(zcs::err_symm) << i;
    // The counters are checked after the error too, because later loops use them as bounds on the
    // tables.
    EXPECT_LE(gk.ngk, zpv::max_star_arms) << i;
    EXPECT_LE(gk.nstar, zpv::max_star_arms) << i;
    // No result is expected from a failed record; the call only has to return without reading
    // outside the lists.
    zcs::Space_Group_Type H;
    zpv::set_gk(gk, H, true);
  }
  zpv::Group_k_Type gk;
  zpv::k_star({0.01f, 0, 0}, built("P 1"), gk);
  // An error from a bad record must not remain set after a valid group has been built and its star
  // computed.
  EXPECT_FALSE(zcs::err_symm);
}

// A general k is fixed by the identity alone: its star has one arm per operation of the point
// group, whatever route built the group and in whatever order the operators come.
TEST(PropagationVectors, GeneralVectorHasAFullStarInEverySetting) {
  // The table of settings has to be filled before the loop, or there would be no rows to test.
  zorb_symmetry_tables::set_spgr_info();
  for (const auto& row : zorb_symmetry_tables::spgr_info) {
    const std::string symbol(row.hm_symbol);
    const auto group = built(symbol);
    zpv::Group_k_Type gk;
    zpv::k_star({0.123f, 0.347f, 0.571f}, group, gk, true);
    const bool centric = group.Centric_Code != zcs::acentric;
    EXPECT_EQ(gk.ngk, 1) << symbol;
    EXPECT_EQ(gk.nstar, centric ? 2 * group.Reduced_Ops : group.Reduced_Ops) << symbol;
    EXPECT_FALSE(gk.k_eq_minus_k) << symbol;
    // No operator but the inversion sends a general k to -k, so -k is in the star exactly when the
    // group is centric.
    EXPECT_EQ(gk.minusk_in_star, centric) << symbol;
  }
}

// ---- The reference of tools/make_little_group_reference.py (cctbx) ----

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream stream(text);
  for (std::string w; stream >> w;) out.push_back(w);
  return out;
}

Vec3<float> vector_of(const std::string& text) {
  // Three words are required; with fewer, at() throws instead of giving a vector with a zero
  // component.
  const auto w = words(text);
  return {read_fract(w.at(0)), read_fract(w.at(1)), read_fract(w.at(2))};
}

// The canonical reduction of the reference's header, by the rows of the lattice letter.
Vec3<float> canonical(Vec3<float> v, char letter) {
  // Each set of rows is a basis of the reciprocal lattice with zeros before the diagonal.
  // Subtracting row i therefore leaves the components already reduced untouched, provided the rows
  // are taken in order.
  static const std::map<char, std::array<Vec3<float>, 3>> rows = {
      {'P', {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}}, {'A', {{{1, 0, 0}, {0, 1, 1}, {0, 0, 2}}}},
      {'B', {{{1, 0, 1}, {0, 1, 0}, {0, 0, 2}}}}, {'C', {{{1, 1, 0}, {0, 2, 0}, {0, 0, 1}}}},
      {'I', {{{1, 0, 1}, {0, 1, 1}, {0, 0, 2}}}}, {'F', {{{1, 1, 1}, {0, 2, 0}, {0, 0, 2}}}},
      {'R', {{{1, 1, 0}, {0, 1, 2}, {0, 0, 3}}}}};
  const auto& b = rows.at(letter);
  for (int i = 0; i < 3; ++i) {
    // For I, (1,0,0) loses the first row and becomes (0,0,-1); the third row then gives (0,0,1).
    // The added 1e-4 makes a component just below a multiple of its step, such as 0.99999, count
    // as having reached it.
    const float n = std::floor(v[static_cast<std::size_t>(i)] / b[i][i] + 1e-4f);
    for (int j = 0; j < 3; ++j) v[static_cast<std::size_t>(j)] -= n * b[i][j];
  }
  return v;
}

// Lattice vectors are not allowed for here, so the arms have to go through canonical first.
bool near(const Vec3<float>& a, const Vec3<float>& b) {
  return std::fabs(a[0] - b[0]) < 1e-4f && std::fabs(a[1] - b[1]) < 1e-4f && std::fabs(a[2] - b[2]) < 1e-4f;
}

// One arm of the star with the rotations that send k to it.
struct Reference_Arm {
  Vec3<float> vector;
  std::multiset<Rotation_Key> coset;
};

struct Reference_Case {
  std::string hall;
  char letter;
  Vec3<float> k;
  int ngk;
  bool k_eq_minus_k, minusk_in_star;
  std::multiset<Rotation_Key> little;
  std::vector<Reference_Arm> arms;
};

std::vector<Reference_Case> reference_cases() {
  // A file that cannot be opened gives an empty list and no error here. The tests that use the
  // list therefore check how many cases they have seen.
  std::ifstream file(std::string(TEST_DATA_DIR) + "/little_groups.txt");
  std::vector<Reference_Case> cases;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto f = split(line, '|');
    // The fields after the first are the Hall symbol, the lattice letter, k, the order of the
    // little group, the two flags for -k and the triplets of the little group.
    Reference_Case c{f.at(1), f.at(2).at(0), vector_of(f.at(3)), std::stoi(f.at(4)),
                     f.at(5) == "T", f.at(6) == "T", keys_of_triplets(words(f.at(7))), {}};
    // The arms are separated by semicolons, each as a vector, an at sign and the triplets of its
    // coset.
    for (const auto& arm : split(f.at(9), ';')) {
      const auto parts = split(arm, '@');
      c.arms.push_back({vector_of(parts.at(0)), keys_of_triplets(words(parts.at(1)))});
    }
    // The file states the number of arms as well, so a line cut short or split wrongly is noticed.
    EXPECT_EQ(static_cast<int>(c.arms.size()), std::stoi(f.at(8))) << line;
    cases.push_back(std::move(c));
  }
  return cases;
}

std::multiset<Rotation_Key> coset_keys(const zpv::Group_k_Type& gk, int arm) {
  std::multiset<Rotation_Key> keys;
  // The table leaves the identity out of the first arm, so it is added here to make the coset
  // complete.
  if (arm == 0) keys.insert(key_of_op(gk, 1));
  // All rows are scanned because used cells need not be adjacent; zeros are skipped, as they are
  // not operator numbers.
  for (int row = 0; row < zpv::max_star_arms; ++row)
    if (gk.coset(row, arm) != 0) keys.insert(key_of_op(gk, gk.coset(row, arm)));
  return keys;
}

void expect_arms(const zpv::Group_k_Type& gk, const Reference_Case& c) {
  for (int arm = 0; arm < gk.nstar; ++arm) {
    const Vec3<float> reduced = canonical(gk.star[static_cast<std::size_t>(arm)], c.letter);
    // Arms are matched by their vectors and not by position, since the reference may list them in
    // another order.
    const auto match = std::find_if(c.arms.begin(), c.arms.end(),
                                    [&](const Reference_Arm& r) { return near(r.vector, reduced); });
    ASSERT_NE(match, c.arms.end()) << "arm " << arm + 1 << " (" << reduced[0] << "," << reduced[1] << ","
                                   << reduced[2] << ")";
    EXPECT_EQ(coset_keys(gk, arm), match->coset) << "arm " << arm + 1;
    // Cosets of a group are all as large as the group, so each arm must have ngk operators.
    EXPECT_EQ(static_cast<int>(coset_keys(gk, arm).size()), gk.ngk) << "arm " << arm + 1;
  }
}

TEST(PropagationVectors, LittleGroupsAndStarsMatchTheReference) {
  const auto cases = reference_cases();
  // Guards against a missing or truncated data file, with which the loop would pass without
  // testing much.
  ASSERT_GT(cases.size(), 800u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hall + " k=(" + std::to_string(c.k[0]) + "," + std::to_string(c.k[1]) + "," +
                 std::to_string(c.k[2]) + ")");
    zpv::Group_k_Type gk;
    zpv::k_star(c.k, built(c.hall), gk);
    ASSERT_EQ(gk.ngk, c.ngk);
    EXPECT_EQ(keys_of_ops(gk, 0, gk.ngk), c.little);
    EXPECT_EQ(gk.k_eq_minus_k, c.k_eq_minus_k);
    EXPECT_EQ(gk.minusk_in_star, c.minusk_in_star);
    // Together with the search in expect_arms, equal numbers of arms tie the computed star to the
    // whole reference star.
    ASSERT_EQ(gk.nstar, static_cast<int>(c.arms.size()));
    expect_arms(gk, c);
  }
}

// Thirds and sixths typed with five decimals miss the fractions by less than
// the tolerance of the star: the reference's group and star, whose orders
// multiply to the order of the point group.
TEST(PropagationVectors, VectorsTypedWithFiveDecimalsHaveTheReferenceStars) {
  int typed_cases = 0;
  for (const auto& c : reference_cases()) {
    Vec3<float> typed{};
    for (int i = 0; i < 3; ++i) typed[static_cast<std::size_t>(i)] = std::round(c.k[static_cast<std::size_t>(i)] * 1e5f) / 1e5f;
    // Vectors such as (1/2,0,0) survive the rounding unchanged and are covered by the test above.
    // Only those that really move, such as 1/3 becoming 0.33333, are tried.
    if (typed == c.k) continue;
    ++typed_cases;
    SCOPED_TRACE(c.hall + " k=(" + std::to_string(typed[0]) + "," + std::to_string(typed[1]) + "," +
                 std::to_string(typed[2]) + ")");
    const auto group = built(c.hall);
    zpv::Group_k_Type gk;
    zpv::k_star(typed, group, gk);
    EXPECT_EQ(gk.ngk, c.ngk);
    EXPECT_EQ(gk.nstar, static_cast<int>(c.arms.size()));
    // A lost rotation shows up here as well, because the product would no longer be the order of
    // the point group.
    EXPECT_EQ(gk.ngk * gk.nstar, group.Centric_Code == zcs::acentric ? group.Reduced_Ops : 2 * group.Reduced_Ops);
  }
  // Makes sure the filter above has left enough cases for the test to mean something.
  EXPECT_GT(typed_cases, 20);
}

}  // namespace
