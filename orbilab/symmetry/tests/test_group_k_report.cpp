/*
 * Compares the listing that write_group_k prints for a propagation vector with text laid out by
 * hand, either whole or by telling fragments. In most tests a group built from a Hall symbol goes
 * through k_star, which fills a Group_k_Type record, and the writer turns that record into text.
 * The vectors are chosen so that k is equivalent to -k, has -k in another arm of its star, or has
 * no -k in the star at all. The last tests go round the helper, to use a group built from
 * generators and to feed the writer records that k_star left unfilled or that were altered
 * afterwards.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "built_groups.hpp"
#include "orbilab/symmetry/propagation_vectors.hpp"

namespace {

namespace zpv = zorb_propagation_vectors;
using built_groups::built;

// Runs the whole chain for one case and returns the listing as a string. The extended flag goes to
// k_star alone, so any difference it makes in the text comes through the record.
std::string report(const std::string& hall, const zpv::Vec3<float>& k, bool extended) {
  zpv::Group_k_Type gk;
  zpv::k_star(k, built(hall), gk, extended);
  std::ostringstream out;
  zpv::write_group_k(gk, out);
  return out.str();
}

const std::string heading =
    "\n"
    "      PROPAGATION VECTOR GROUP INFORMATION\n"
    "      ====================================\n"
    "\n";

// The five blanks before the last line break belong to the expected text, because the golden
// listings are compared exactly.
const std::string coset_note =
    " => The operators following the k-vectors constitute the co-set decomposition G[Gk]\n"
    "    The list of equivalent k-vectors are also given on the right of operators.     \n";

// Puts further operators of an arm under the first one: 11 blanks, 8 characters of "k_1  = (",
// three numbers of 8, " )" and 4 blanks make 49 columns before "Op:".
const std::string pad(49, ' ');

struct Golden_Case {
  const char* hall;
  zpv::Vec3<float> k;
  bool extended;
  std::string text;
};

// Laid out by hand from the record layout; operator numbers and texts are those of the Hall-symbol build.
// An arm equivalent to -k is marked, so the zero vector of P 1 is marked too.
TEST(GroupKReport, GoldenListings) {
  // The cases cover three relations of k to -k. Zero is its own negative. For (0.5,0,0) the two
  // differ by the whole number 1, so one arm holds both operators of -P 1. For (0.3,0,0) they
  // differ by 0.6, so P 2 2 has two arms: operators 1 and 3 keep k, while 2 and 4 reverse it and
  // follow them in the extended numerals.
  const std::vector<Golden_Case> cases = {
      {"P 1", {0, 0, 0}, false,
       heading + " => The input propagation vector is: K=(  0.0000  0.0000  0.0000 )\n"
           " =>  K .. IS .. equivalent to -K, the extended little group is G(k) \n" + coset_note +
           " => Numerals of the extended little group operators:  {  1}\n"
           " => The star of K is formed by the following   1 vectors:\n"
           "\n"
           "\n"
           "  Eqv. -K: k_1  = (  0.0000  0.0000  0.0000 )    Op: (  1) x,y,z\n"
           "\n"
           " => G_k has the following symmetry operators: \n"
           "\n"
           "      1 SYMM(  1) = x,y,z\n"},
      {"-P 1", {0.5f, 0, 0}, false,
       heading + " => The input propagation vector is: K=(  0.5000  0.0000  0.0000 )\n"
           " =>  K .. IS .. equivalent to -K, the extended little group is G(k) \n" + coset_note +
           " => Numerals of the extended little group operators:  {  1,  2 }\n"
           " => The star of K is formed by the following   1 vectors:\n"
           "\n"
           "\n"
           "  Eqv. -K: k_1  = (  0.5000  0.0000  0.0000 )    Op: (  1) x,y,z\n" +
           pad + "Op: (  2) -x,-y,-z  -> (  -0.5000  0.0000  0.0000 )\n"
           "\n"
           " => G_k has the following symmetry operators: \n"
           "\n"
           "      1 SYMM(  1) = x,y,z\n"
           "      2 SYMM(  2) = -x,-y,-z\n"},
      {"P 2 2", {0.3f, 0, 0}, true,
       heading + " => The input propagation vector is: K=(  0.3000  0.0000  0.0000 )\n"
           " =>  K .. IS NOT .. equivalent to -K, the extended little group is G(k,-k) \n" + coset_note +
           " => Numerals of the extended little group operators:  {  1,  3,  2,  4 }\n"
           " => The star of K is formed by the following   2 vectors:\n"
           "\n"
           "\n"
           "           k_1  = (  0.3000  0.0000  0.0000 )    Op: (  1) x,y,z\n" +
           pad + "Op: (  3) x,-y,-z  -> (   0.3000  0.0000  0.0000 )\n"
           "\n"
           "  Eqv. -K: k_2  = ( -0.3000  0.0000  0.0000 )    Op: (  2) -x,-y,z\n" +
           pad + "Op: (  4) -x,y,-z  -> (  -0.3000  0.0000  0.0000 )\n"
           "\n"
           " => G_k has the following symmetry operators: \n"
           "\n"
           "      1 SYMM(  1) = x,y,z\n"
           "      2 SYMM(  3) = x,-y,-z\n"
           "\n"
           " => The original space group is non-centrosymmetric and K is not equivalent to -K\n"
           "    If the vector k=-K does not appear within the arm of the K-vector, the propagation\n"
           "    vector k=-K should be included in applications where final vector components have \n"
           "    to be real values.   \n"
           "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(report(c.hall, c.k, c.extended), c.text) << c.hall;
}

// Same group and vector as the last golden case, but not extended: the places that held operators
// 2 and 4 there read 0, while 1 and 3 stay in front.
TEST(GroupKReport, WithoutExtensionTheDoubledListReadsZeros) {
  const std::string text = report("P 2 2", {0.3f, 0, 0}, false);
  EXPECT_NE(text.find(" => Numerals of the extended little group operators:  {  1,  3,  0,  0 }\n"),
            std::string::npos);
}

// The threefold axis leaves the third component at 0.3, and -0.3 differs from it by 0.6, not a
// whole number, so no arm can be equivalent to -k.
TEST(GroupKReport, MinusKOutsideTheStar) {
  const std::string text = report("P 3", {0.1f, 0.2f, 0.3f}, false);
  EXPECT_NE(text.find(" => -K .. IS NOT .. in the star of k, the extended little group is G(k,-k)=G(k) \n"),
            std::string::npos);
  EXPECT_NE(text.find(" => The original space group is non-centrosymmetric"), std::string::npos);
}

// The leading minus of the Hall symbol adds the inversion, so -k is in the star although k itself
// is not equivalent to it. The closing note is meant for non-centrosymmetric groups and must be
// absent.
TEST(GroupKReport, CentricGroupWritesNoClosingNote) {
  const std::string text = report("-P 2y", {0.1f, 0.2f, 0.3f}, true);
  EXPECT_NE(text.find(" =>  K .. IS NOT .. equivalent to -K"), std::string::npos);
  EXPECT_EQ(text.find("non-centrosymmetric"), std::string::npos);
}

// P 21 3 with a general k: twelve arms, named with two digits from the tenth on.
TEST(GroupKReport, ArmNamesTakeTwoDigitsFromTheTenth) {
  // Only the identity keeps this k, so the 12 rotations of point group 23 give 12 arms.
  const std::string text = report("P 2ac 2ab 3", {0.1f, 0.2f, 0.3f}, false);
  EXPECT_NE(text.find("the following  12 vectors:"), std::string::npos);
  // One-digit names take an extra blank to keep the equals signs aligned. The eleven blanks after
  // the line break also show that the arm carries no "Eqv. -K:" mark.
  EXPECT_NE(text.find("\n           k_9  = ("), std::string::npos);
  EXPECT_NE(text.find("\n           k_10 = ("), std::string::npos);
  EXPECT_NE(text.find("\n           k_12 = ("), std::string::npos);
}

// 2/m with the centring (1/2,0,0) built from generators (lattice Z): the
// third arm, the image under the inversion, is -k and is marked so.
TEST(GroupKReport, ArmEquivalentToMinusKIsMarkedInAZLattice) {
  const std::vector<std::string> generators{"-x,-y,z", "-x,-y,-z", "x+1/2,y,z"};
  zpv::Space_Group_Type group;
  zorb_crystallographic_symmetry::set_spacegroup(" ", group, &generators, 3, "GEN");
  // Stops the test on any other lattice, since the checks below are worked out for the Z centring.
  ASSERT_EQ(group.Lattice_Letter, "Z");
  zpv::Group_k_Type gk;
  zpv::k_star({0.1f, 0.2f, 0.3f}, group, gk);
  std::ostringstream out;
  zpv::write_group_k(gk, out);
  EXPECT_NE(out.str().find("\n  Eqv. -K: k_3  = ("), std::string::npos) << out.str();
  // Neither the twofold axis nor the mirror takes k to -k: their images differ from it by
  // (0,0,0.6) and (0.2,0.4,0), so the second arm stays unmarked.
  EXPECT_EQ(out.str().find("Eqv. -K: k_2"), std::string::npos);
}

// A record that no k_star made: counts beyond the tables and operator numbers beyond the group.
TEST(GroupKReport, DamagedRecordIsListedWithoutCrash) {
  zpv::Group_k_Type gk;
  std::ostringstream empty;
  // A default record, never passed to k_star, still has to give a listing, with 0 as its single
  // numeral.
  zpv::write_group_k(gk, empty);
  EXPECT_NE(empty.str().find("{  0}"), std::string::npos);
  // A valid record comes first, so that the fields not overwritten below hold real data for P 2 2.
  zpv::k_star({0.3f, 0, 0}, built("P 2 2"), gk);
  gk.ngk = 1000;
  gk.nstar = 1000;
  // P 2 2 has 4 operators, so 77 names none of them; the writer is expected to print the number
  // with an empty operator text.
  gk.iop.fill(77);
  gk.coset(1, 0) = 5;
  std::ostringstream out;
  zpv::write_group_k(gk, out);
  EXPECT_NE(out.str().find("SYMM( 77) = \n"), std::string::npos);
  EXPECT_NE(out.str().find("k_48 = ("), std::string::npos);
}

}  // namespace
