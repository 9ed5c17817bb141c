// Expected values: the edge cases of the generator check and of the closure of
// generators in the module's documentation, and complete groups closed by
// python3-cctbx (data/generator_closures.txt, tools/make_generator_reference.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "generator_cases.hpp"
#include "orbilab/symmetry/generator_closure.hpp"
#include "orbilab/symmetry/space_group_record.hpp"
#include "settings_reference.hpp"

namespace zcs = zorb_crystallographic_symmetry;
using generator_cases::close_generators;

namespace {

const std::string suffix = "  [undet. loc.]";
const std::string non_integer = "The matrix corresponding to a generator has non-integer values!";
const std::string bad_determinant =
    "The matrix corresponding to a generator has a determinant with absolute value different of 1.0";

struct Check_Case {
  const char* generator;
  bool ok;
  const char* label;  // before the suffix
  const std::string* message;
};

}  // namespace

TEST(GeneratorClosure, CheckGeneratorCases) {
  const std::vector<Check_Case> cases{
      {"x,y,z", true, "1", nullptr},
      {"-x+1/2,y,-z", true, "2 or 21", nullptr},
      {"1/2-x,y,1/2-z", true, "2 or 21", nullptr},
      {"1/2-x,y,z", true, "m or g", nullptr},
      {"-y,x-y,z", true, "3 or 31/32", nullptr},
      {"x-y,x,z", true, "6 or 61,62,...", nullptr},
      {"-x,-y,-z", true, "-1", nullptr},
      {"y,-x,-z", true, "-4", nullptr},
      {"-y,x,z+1/4", true, "4 or 41,42...", nullptr},
      {"X, Y ,Z+1/2", true, "1", nullptr},
      {"2x,y,z", false, "", &bad_determinant},
      {"x,y", false, "", &bad_determinant},
      {"x y z", false, "", &bad_determinant},
      {"", false, "", &bad_determinant},
      {"x/2,y,z", false, "1", &non_integer},
  };
  for (const Check_Case& c : cases) {
    std::string label;
    EXPECT_EQ(zcs::check_generator(c.generator, &label), c.ok) << c.generator;
    EXPECT_EQ(label, c.label + suffix) << c.generator;
    EXPECT_EQ(zcs::err_symm, !c.ok) << c.generator;
    EXPECT_EQ(zcs::err_symm_mess, c.message ? *c.message : std::string()) << c.generator;
  }
}

TEST(GeneratorClosure, CheckGeneratorKeepsLabelOfUnknownKind) {
  std::string label = "old";
  EXPECT_FALSE(zcs::check_generator("x,x,z", &label));
  EXPECT_EQ(label, "old" + suffix);
  EXPECT_TRUE(zcs::check_generator("x,y,z+1/2"));
  EXPECT_FALSE(zcs::err_symm);
}

namespace {

struct Closure_Case {
  const char* generators;
  int num_ops, num_gen_kept, lattice_code, centric_code, system_code;
  const char* lattice_symbol;
};

}  // namespace

TEST(GeneratorClosure, DocumentedClosures) {
  const std::vector<Closure_Case> cases{
      {"x+1/2,y+1/2,z; -x,y,-z+1/2; -x,-y,-z", 2, 1, 4, 2, 2, "mC"},
      {"x+1/3,y+2/3,z+2/3; -y,x-y,z; y,x,-z+1/2; -x,-y,-z", 6, 2, 6, 2, 5, "hR"},
      {"x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x+3/4,-y+1/4,z+1/2; -x+1/4,y+1/2,-z+3/4; z,x,y; y+3/4,x+1/4,-z+1/2; -x,-y,-z",
       24, 4, 7, 2, 7, "cF"},
      {"x,y,z", 1, 0, 1, 1, 1, "aP"},
      {"-x,y+1/2,-z+1/2; -x,-y,-z", 2, 1, 1, 2, 2, "mP"},
      {"-x,y,-z; x,-y,z", 2, 1, 1, 2, 2, "mP"},
      {"x+1/2,y+1/2,z", 1, 0, 4, 1, 1, "aC"},
      {"x,1/2+y,1/2+z; 1/2+x,y,1/2+z", 1, 0, 7, 1, 1, "aF"},
      {"x+2/3,y+1/3,z+1/3", 1, 0, 6, 1, 1, "aR"},
      {"-y,x,z; z,x,y", 24, 2, 1, 1, 7, "cP"},
      // Class m-3m without an explicit inversion: the whole group fits.
      {"-y,x,z; z,x,y; x,y,-z", 24, 3, 1, 2, 7, "cP"},
      // A whole cell translation is no centring.
      {"x+1,y,z; -x,y,-z", 2, 1, 1, 1, 2, "mP"},
      // The inversion from products only: the proper half is kept.
      {"-y,x,z; x,y,-z", 4, 2, 1, 2, 4, "tP"},
  };
  for (const Closure_Case& c : cases) {
    const auto r = close_generators(c.generators);
    EXPECT_FALSE(zcs::err_symm) << c.generators << ": " << zcs::err_symm_mess;
    EXPECT_EQ(r.num_ops, c.num_ops) << c.generators;
    EXPECT_EQ(r.num_gen_kept, c.num_gen_kept) << c.generators;
    EXPECT_EQ(r.lattice_code, c.lattice_code) << c.generators;
    EXPECT_EQ(r.centric_code, c.centric_code) << c.generators;
    EXPECT_EQ(r.system_code, c.system_code) << c.generators;
    EXPECT_EQ(r.lattice_symbol, c.lattice_symbol) << c.generators;
    ASSERT_GE(r.rots.size(), 1u);
    EXPECT_EQ(r.rots[0], zcs::Mat3<int>::identity()) << c.generators;
  }
}

TEST(GeneratorClosure, NoGenerators) {
  const auto r = close_generators("");
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_EQ(r.num_ops, 1);
  EXPECT_EQ(r.num_gen_kept, 0);
  EXPECT_EQ(r.system_code, 1);
  EXPECT_EQ(r.lattice_symbol, "aP");
}

// By hand: the four-fold axis and the mirror normal to it give 4/m; the
// reduced set holds the identity, the two generators as given (the mirror, not
// the two-fold axis it makes with the inversion), and the proper one of the
// last pair, the other four-fold axis.
TEST(GeneratorClosure, GeneratorsThenProperRepresentativesWhenTheInversionComesFromProducts) {
  const auto r = close_generators("-y,x,z; x,y,-z");
  ASSERT_EQ(r.num_ops, 4);
  const std::vector<std::string> expected{"x,y,z", "-y,x,z", "x,y,-z", "y,-x,z"};
  for (std::size_t e = 0; e < expected.size(); ++e) {
    zcs::Mat3<int> rot{};
    zcs::read_xsym(expected[e], 0, rot);
    EXPECT_EQ(r.rots[e], rot) << expected[e];
  }
}

// The generators given, improper ones too, are entries 1 .. k also when the
// inversion is given beside them. By hand: -6 (-x+y,-x,-z) with the inversion
// is 6/m, of 12 operators; with the mirror -x+y,y,-z as well, 6/mmm, of 24.
// The proper half of the table would begin with the three-fold axis, which
// makes only -3 with the inversion.
TEST(GeneratorClosure, ImproperGeneratorsOfACentrosymmetricGroupKeepTheirPlaces) {
  struct Case {
    const char* generators;
    std::vector<std::string> kept;
    int num_ops;
  };
  const std::vector<Case> cases{{"-x,-y,-z; -x+y,-x,-z", {"-x+y,-x,-z"}, 6},
                                {"-x+y,-x,-z; -x,-y,-z", {"-x+y,-x,-z"}, 6},
                                {"-x,-y,-z; -x+y,-x,-z; -x+y,y,-z", {"-x+y,-x,-z", "-x+y,y,-z"}, 12}};
  for (const Case& c : cases) {
    const auto r = close_generators(c.generators);
    ASSERT_FALSE(zcs::err_symm) << c.generators << ": " << zcs::err_symm_mess;
    EXPECT_EQ(r.centric_code, zcs::centre_at_origin) << c.generators;
    EXPECT_EQ(r.num_ops, c.num_ops) << c.generators;
    ASSERT_EQ(r.num_gen_kept, static_cast<int>(c.kept.size())) << c.generators;
    for (std::size_t g = 0; g < c.kept.size(); ++g) {
      zcs::Mat3<int> rot{};
      zcs::read_xsym(c.kept[g], 0, rot);
      EXPECT_EQ(r.rots[g + 1], rot) << c.generators << ": " << c.kept[g];
      EXPECT_EQ(r.translations[g + 1], (zcs::Vec3<float>{})) << c.generators << ": " << c.kept[g];
    }
  }
}

TEST(GeneratorClosure, InversionCentre) {
  const auto off = close_generators("-x+1/2,-y+1/2,-z+1/2");
  EXPECT_EQ(off.centric_code, 0);
  EXPECT_EQ(off.centre, (zcs::Vec3<float>{0.25f, 0.25f, 0.25f}));
  const auto unreduced = close_generators("-x+1,-y,-z");
  EXPECT_EQ(unreduced.centric_code, 0);
  EXPECT_EQ(unreduced.centre, (zcs::Vec3<float>{0.5f, 0.0f, 0.0f}));
}

TEST(GeneratorClosure, CentringOutputs) {
  int system_code = 0, centric_code = 0, lattice_code = 0, num_gen_kept = 0, num_centring = -1;
  std::vector<zcs::Mat3<int>> rots{zcs::Mat3<int>::identity()};
  std::vector<zcs::Vec3<float>> translations{{0.5f, 0.5f, 0.0f}};
  int num_ops = 1;
  std::string lattice_symbol, lattice_text;
  zcs::Vec3<float> centre{};
  std::vector<zcs::Vec3<float>> centring;
  zcs::init_err_symm();
  zcs::get_so_from_gener(system_code, centric_code, lattice_code, num_ops, rots, translations, lattice_symbol, centre,
                         num_gen_kept, lattice_text, &num_centring, &centring);
  EXPECT_EQ(lattice_text, "C");
  EXPECT_EQ(num_centring, 1);
  ASSERT_EQ(centring.size(), 1u);
  EXPECT_EQ(centring[0], (zcs::Vec3<float>{0.5f, 0.5f, 0.0f}));
  EXPECT_EQ(zcs::nlat, 2);
}

TEST(GeneratorClosure, TranslationHiddenInTwoGeneratorsIsKept) {
  const auto r = close_generators("-x,-y,z; -x,-y,z+1/2");
  EXPECT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(r.lattice_code, 8);
  EXPECT_EQ(zcs::nlat, 2);
  EXPECT_EQ(zcs::ltr[1], (zcs::Vec3<float>{0.0f, 0.0f, 0.5f}));
  EXPECT_EQ(r.num_ops, 2);
}

TEST(GeneratorClosure, ConventionalCentringsTogetherKeepTheirSum) {
  const auto r = close_generators("x,y+1/2,z+1/2; x+1/2,y+1/2,z+1/2");
  EXPECT_EQ(r.lattice_code, 8);
  EXPECT_EQ(r.lattice_symbol, "aZ");
  EXPECT_EQ(zcs::nlat, 4);
}

TEST(GeneratorClosure, ScrewAxesOfBothSensesKeepTheirTranslation) {
  const auto r = close_generators("-y,x-y,z+1/3; -y,x-y,z+2/3");
  EXPECT_EQ(r.lattice_code, 8);
  EXPECT_EQ(zcs::nlat, 3);
  EXPECT_EQ(r.num_ops, 3);
}

TEST(GeneratorClosure, MatchesReferenceClosures) {
  const auto cases = generator_cases::read_reference_cases();
  ASSERT_EQ(cases.size(), 244u);
  for (const auto& c : cases) {
    const auto r = close_generators(c.generators);
    EXPECT_FALSE(zcs::err_symm) << c.label << ": " << zcs::err_symm_mess;
    EXPECT_EQ(generator_cases::complete_group(r), c.ops) << c.label << ": " << c.generators;
    if (c.number > 0) {
      // An International Tables list closes to the reduced set the completion expands.
      const int multiplicity = r.num_ops * zcs::nlat * (r.centric_code == zcs::acentric ? 1 : 2);
      EXPECT_EQ(multiplicity, static_cast<int>(c.ops.size())) << c.label;
    }
  }
}

// Unimodular matrices of no finite order: a shear, and one whose powers grow
// as the Fibonacci numbers (found by fuzzing: its products overflowed).
TEST(GeneratorClosure, RotationOfNoCrystallographicKindIsRefused) {
  for (const char* generator : {"x+y,y,z", "x,y-z,-y"}) {
    const auto r = close_generators(generator);
    EXPECT_TRUE(zcs::err_symm) << generator;
    EXPECT_EQ(zcs::err_symm_mess, std::string(" A generator is no crystallographic rotation: ") + generator);
    EXPECT_EQ(r.num_ops, 1) << generator;
    EXPECT_EQ(r.lattice_symbol, "") << generator;
  }
}

TEST(GeneratorClosure, BadCountsAreRefused) {
  int system_code = 0, centric_code = 0, lattice_code = 0, num_gen_kept = 0;
  std::vector<zcs::Mat3<int>> rots(1, zcs::Mat3<int>::identity());
  std::vector<zcs::Vec3<float>> translations(1);
  std::string lattice_symbol, lattice_text;
  zcs::Vec3<float> centre{};
  for (int num_ops : {-1, 2}) {
    zcs::init_err_symm();
    zcs::get_so_from_gener(system_code, centric_code, lattice_code, num_ops, rots, translations, lattice_symbol,
                           centre, num_gen_kept, lattice_text);
    EXPECT_TRUE(zcs::err_symm) << num_ops;
  }
}

TEST(GeneratorClosure, TooManyPureTranslations) {
  std::vector<zcs::Mat3<int>> rots;
  std::vector<zcs::Vec3<float>> translations;
  for (int i = 0; i < 12 && rots.size() < 200; ++i)
    for (int j = 0; j < 12 && rots.size() < 200; ++j)
      for (int k = 1; k < 12 && rots.size() < 200; ++k) {
        rots.push_back(zcs::Mat3<int>::identity());
        translations.push_back({i / 12.0f, j / 12.0f, k / 12.0f});
      }
  int system_code = 0, centric_code = 0, lattice_code = 0, num_gen_kept = 0;
  int num_ops = static_cast<int>(rots.size());
  std::string lattice_symbol, lattice_text;
  zcs::Vec3<float> centre{};
  zcs::init_err_symm();
  zcs::get_so_from_gener(system_code, centric_code, lattice_code, num_ops, rots, translations, lattice_symbol, centre,
                         num_gen_kept, lattice_text);
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_EQ(zcs::err_symm_mess, " Too many pure translations among the generators");
}

namespace {

struct Redundant_Case {
  const char* generators;
  int num_ops;
  const char* lattice_text;
  int centric_code;
  const char* lattice_symbol;
  int multiplicity;
};

}  // namespace

// Generators that repeat an operator up to a centring vector: each coset of the
// lattice translations is held once, and a translation that only a product of
// generators reveals becomes a centring vector. The expectations, by hand:
// - the I 41/a m d four-fold -y,x+1/2,z+1/4 with y,-x+1/2,z+3/4: their product is
//   x+1/2,y+1/2,z+1, so the lattice is C and the second generator is the inverse of
//   the first (y+1/2,-x,z+3/4) up to that vector; the cyclic group 1, 4+, 2, 4- on
//   C: 4 reduced operators, 4 x 2 = 8, tetragonal;
// - F with -y+1/4,x+1/4,z+1/4 and y+1/4,-x+1/4,z+1/4: the second is the inverse of
//   the first (y+3/4,-x+1/4,z+3/4) up to (1/2,0,1/2), so again 4 operators, 4 x 4 = 16;
// - every operator of F d -3 m (origin choice 1) but the centrings, many repeated up
//   to an F vector, with the inversion at 1/8,1/8,1/8: 24 x 4 x 2 = 192.
TEST(GeneratorClosure, RedundantCentredGenerators) {
  const std::vector<Redundant_Case> cases{
      {"-y,x+1/2,z+1/4; y,-x+1/2,z+3/4", 4, "C", zcs::acentric, "tC", 8},
      {"x+1/2,y+1/2,z; x+1/2,y,z+1/2; -y+1/4,x+1/4,z+1/4; y+1/4,-x+1/4,z+1/4", 4, "F", zcs::acentric, "tF", 16},
      {"x+1/2,y+1/2,z; x+1/2,y,z+1/2; -y+1/4,x+1/4,z+1/4; x,-y+1/2,-z+1/2; z,x,y; -x+1/2,-y+1/2,z; "
       "y+1/4,x+1/4,-z+1/4; -x+1/4,z+1/4,y+1/4; z,-x+1/2,-y+1/2; y,z,x; y+1/4,-x+1/4,z+1/4; -x+1/2,y,-z+1/2; "
       "-z+1/2,-x+1/2,y; x+1/4,z+1/4,-y+1/4; -z+1/4,y+1/4,x+1/4; -x+1/4,-z+1/4,-y+1/4; y,-z+1/2,-x+1/2; "
       "-y+1/2,z,-x+1/2; -y+1/4,-x+1/4,-z+1/4; x+1/4,-z+1/4,y+1/4; -z+1/2,x,-y+1/2; -y+1/2,-z+1/2,x; "
       "z+1/4,y+1/4,-x+1/4; -z+1/4,-y+1/4,-x+1/4; z+1/4,-y+1/4,x+1/4; -x+1/4,-y+1/4,-z+1/4",
       24, "F", zcs::centre_off_origin, "cF", 192},
  };
  for (const Redundant_Case& c : cases) {
    const auto r = close_generators(c.generators);
    ASSERT_FALSE(zcs::err_symm) << c.generators << ": " << zcs::err_symm_mess;
    EXPECT_EQ(r.num_ops, c.num_ops) << c.generators;
    EXPECT_EQ(r.lattice_text, c.lattice_text) << c.generators;
    EXPECT_EQ(r.centric_code, c.centric_code) << c.generators;
    EXPECT_EQ(r.lattice_symbol, c.lattice_symbol) << c.generators;
    const int multiplicity = r.num_ops * zcs::nlat * (r.centric_code == zcs::acentric ? 1 : 2);
    EXPECT_EQ(multiplicity, c.multiplicity) << c.generators;
    // Distinct after expansion: no two reduced operators share a coset.
    EXPECT_EQ(static_cast<int>(generator_cases::complete_group(r).size()), c.multiplicity) << c.generators;
  }
}

// ---- One group whatever the order of its generators.
//
// The expected groups are the operators of the settings table
// (data/settings_reference.txt) or the closure of settings_reference.hpp,
// written in the tests apart from the library; both in 24ths.

namespace {

namespace sr = settings_reference;
using Key = sr::Operator_Key;
using Group = std::set<Key>;

// Rotation groups have at most 48 elements, lattices at most 192 points.
constexpr std::size_t max_rotations = 48;
constexpr std::size_t max_lattice_points = 192;

// The group the keys generate, or nothing when no record can hold it (no
// finite group, or more lattice points than a lattice holds).
std::optional<Group> expected_group(const std::vector<Key>& generators) {
  Group group = sr::closure(generators, max_rotations * max_lattice_points);
  if (group.size() > max_rotations * max_lattice_points) return std::nullopt;
  std::set<std::array<int, 9>> rotations;
  for (const Key& k : group) rotations.insert({k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7], k[8]});
  if (group.size() / rotations.size() > max_lattice_points) return std::nullopt;
  return group;
}

Group group_of(const generator_cases::Closed& c) {
  Group group;
  for (const generator_cases::Op_Key& k : generator_cases::complete_group(c)) {
    Key key{};
    for (std::size_t i = 0; i < 9; ++i) key[i] = k[i];
    for (std::size_t i = 9; i < 12; ++i) key[i] = 2 * k[i];
    group.insert(key);
  }
  return group;
}

using sr::is_inversion;
using sr::same_rotation;

// What is wrong with the closure of the texts, empty when nothing is.
std::string closure_fault(const std::string& texts, const std::optional<Group>& expected) {
  const generator_cases::Closed r = generator_cases::close_generators(texts);
  if (!expected) return zcs::err_symm ? "" : "accepted a group no record holds";
  if (zcs::err_symm) return "refused: " + zcs::err_symm_mess;
  if (group_of(r) != *expected) return std::to_string(group_of(r).size()) + " operators, not " + std::to_string(expected->size());
  // The reduced set is one operator of each coset: expanded, none twice.
  const std::size_t expanded = static_cast<std::size_t>(r.num_ops * zcs::nlat * (r.centric_code == zcs::acentric ? 1 : 2));
  if (expanded != expected->size()) return "the reduced set expands to " + std::to_string(expanded);
  const bool centric = std::any_of(expected->begin(), expected->end(), is_inversion);
  if (centric != (r.centric_code != zcs::acentric)) return "centric code " + std::to_string(r.centric_code);
  if (r.rots.empty() || r.rots[0] != zcs::Mat3<int>::identity()) return "the identity is not first";
  // The generators that the record names, with the centre and the centring, are the group's.
  const Group generated = sr::group_of_generators(generator_cases::record_of(r));
  if (generated != *expected)
    return "operators 2 to " + std::to_string(r.num_gen_kept + 1) + " with the centre and the centring generate " +
           std::to_string(generated.size()) + " operators, not " + std::to_string(expected->size());
  return "";
}

struct Generator_Set {
  std::string label;
  std::vector<Key> generators;
  std::optional<Group> expected;
};

// Every order of every set; the faults found.
std::vector<std::string> faults_in_every_order(const std::vector<Generator_Set>& sets, int& closures) {
  std::vector<std::string> faults;
  for (const Generator_Set& set : sets) {
    std::vector<std::size_t> order(set.generators.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    do {
      std::string texts;
      for (std::size_t g : order) texts += (texts.empty() ? "" : "; ") + sr::operator_text(set.generators[g]);
      ++closures;
      const std::string fault = closure_fault(texts, set.expected);
      if (!fault.empty()) faults.push_back(set.label + " [" + texts + "]: " + fault);
    } while (std::next_permutation(order.begin(), order.end()));
  }
  return faults;
}

// The count and the first screen of them.
std::string listed(const std::vector<std::string>& faults) {
  std::string text = std::to_string(faults.size()) + " faults\n";
  for (std::size_t f = 0; f < faults.size() && f < 30; ++f) text += faults[f] + "\n";
  return text;
}

Key key_of_text(const std::string& text) {
  zcs::Mat3<int> r{};
  zcs::Vec3<float> t{};
  zcs::read_xsym(text, 0, r, &t);
  return sr::operator_key(r, t);
}

std::vector<Key> keys_of_texts(const std::string& texts) {
  std::vector<Key> keys;
  std::stringstream list(texts);
  for (std::string text; std::getline(list, text, ';');) keys.push_back(key_of_text(text));
  return keys;
}

}  // namespace

// Worked by hand, each in every order of its generators:
// - -x+1/2,-y,-z and the inversion -x,-y,-z (the product of the other two)
//   differ by (1/2, 0, 0): 2/m on that centring, 4 x 2 = 8;
// - inversions at (1/12, 1/12, 0) and (1/4, 1/4, 0) differ by (1/3, 1/3, 0),
//   with the C vector 6 lattice points: 4 x 6 = 24;
// - (5/6, 7/12, 5/6) between the inversions has order 12, and the mirror
//   turns it into (5/6, 7/12, 1/6), which adds (0, 0, 2/3): 36 points, 4 x 36
//   = 144;
// - the mirror x,y,-z+1/2 with the four-fold axis gives the inversion at
//   (0, 0, 1/4), and the three-fold axis those at (1/4, 0, 0) and (0, 1/4, 0):
//   m-3m on F, 48 x 4 = 192, more than 24 operators until the F vectors are found;
// - the inversions at the origin and at (0, 0, 1/24), turned by the three-fold
//   axis, make every twelfth a lattice translation: 1728 lattice points, more
//   than a lattice holds, so the set is refused.
TEST(GeneratorClosure, GroupsWhoseTranslationsOnlyProductsShow) {
  struct Case {
    const char* generators;
    std::size_t order;  // 0: refused
  };
  const Case cases[] = {{"-x+1/2,-y,-z;-x,-y,z;x,y,-z", 8},
                        {"-x+1/6,-y+1/6,-z;-x+1/2,-y+1/2,z;x+1/2,y+1/2,-z", 24},
                        {"-x+5/6,-y+7/12,-z+5/6;x,y,-z;-x,-y,z", 144},
                        {"-y,x,z;z,x,y;x,y,-z+1/2", 192},
                        {"-x,-y,-z;z,x,y;-z,-x,-y+1/12", 0}};
  std::vector<Generator_Set> sets;
  for (const Case& c : cases) {
    const std::vector<Key> generators = keys_of_texts(c.generators);
    const std::optional<Group> expected = expected_group(generators);
    EXPECT_EQ(expected ? expected->size() : 0u, c.order) << c.generators;
    sets.push_back({c.generators, generators, expected});
  }
  int closures = 0;
  const std::vector<std::string> faults = faults_in_every_order(sets, closures);
  EXPECT_TRUE(faults.empty()) << listed(faults);
  const generator_cases::Closed r = generator_cases::close_generators(cases[0].generators);
  EXPECT_EQ(r.num_ops, 2);
  ASSERT_EQ(zcs::nlat, 2);
  EXPECT_EQ(zcs::ltr[1], (zcs::Vec3<float>{0.5f, 0.0f, 0.0f}));
}

// The limits stay refusals that name them: more rotations than the table
// holds (the rotations of 432 in three bases, which no one lattice keeps, so
// that they make no finite group), and more lattice points than a lattice holds.
TEST(GeneratorClosure, LimitsAreRefusedByName) {
  const auto& rows = sr::rows();
  const auto p432 = std::find_if(rows.begin(), rows.end(), [](const sr::Row& r) { return r.number == 207; });
  ASSERT_NE(p432, rows.end());
  const Key shear_xy{1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, unshear_xy{1, -1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const Key shear_xz{1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0}, unshear_xz{1, 0, -1, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const std::pair<Key, Key> bases[] = {{sr::identity_key(), sr::identity_key()}, {shear_xy, unshear_xy}, {shear_xz, unshear_xz}};
  Group rotations;
  for (const auto& [to, from] : bases)
    for (const Key& r : p432->operators) rotations.insert(sr::product(to, sr::product(r, from)));
  std::string texts;
  for (const Key& r : rotations) texts += (texts.empty() ? "" : ";") + sr::operator_text(r);
  EXPECT_GT(rotations.size(), 48u);
  generator_cases::close_generators(texts);
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_EQ(zcs::err_symm_mess, " Dimension of Table exceeded (I)");

  generator_cases::close_generators("-x,-y,-z;z,x,y;-z,-x,-y+1/12");
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_EQ(zcs::err_symm_mess, "Too many centring vectors: their closure exceeds 191 vectors");
}

// Sets with more operators than their group needs, in every order of them:
// - a tabulated setting's generators (each taken when those before do not yet
//   give it) with members repeated up to the centring or up to the inversion,
//   against the setting's operators;
// - two generators each of two settings of one point group, which may together
//   imply translations neither has;
// - in a centred centrosymmetric setting, an inversion through another centre
//   before a pair whose product is the inversion at the setting's centre, so
//   that the centring shows only between two inversions.
TEST(GeneratorClosure, EveryOrderOfRedundantGeneratorsGivesOneGroup) {
  const auto& rows = sr::rows();
  ASSERT_EQ(rows.size(), 612u);
  std::vector<Generator_Set> sets;
  for (std::size_t p = 0; p < rows.size(); p += 2) {
    const sr::Row& row = rows[p];
    const std::vector<Key> generators = sr::with_repeated_members(row);
    if (generators.empty()) continue;
    sets.push_back({"p " + std::to_string(row.position), generators, Group(row.operators.begin(), row.operators.end())});
  }
  const std::size_t tabulated = sets.size();
  // Two rotations of each setting; one Laue class keeps the group finite.
  const auto two_rotations = [](const sr::Row& row) {
    std::vector<Key> chosen;
    for (const Key& k : sr::generator_keys(row))
      if (chosen.size() < 2 && !same_rotation(k, sr::identity_key())) chosen.push_back(k);
    return chosen;
  };
  for (std::size_t p = 0; p < rows.size(); p += 3) {
    const auto other = std::find_if(rows.begin() + static_cast<long>(p) + 1, rows.end(), [&](const sr::Row& r) {
      return r.laue_class == rows[p].laue_class && r.number != rows[p].number;
    });
    if (other == rows.end()) continue;
    std::vector<Key> generators = two_rotations(rows[p]);
    for (const Key& k : two_rotations(*other)) generators.push_back(k);
    sets.push_back({"p " + std::to_string(rows[p].position) + " with p " + std::to_string(other->position), generators,
                    expected_group(generators)});
  }
  const std::size_t pairs = sets.size() - tabulated;
  for (const sr::Row& row : rows) {
    if (row.num_centring < 2 || row.centric_code == zcs::acentric) continue;
    const auto inversion = std::find_if(row.operators.begin(), row.operators.end(), is_inversion);
    if (inversion == row.operators.end()) continue;
    const auto shifted = std::find_if(inversion + 1, row.operators.end(), is_inversion);
    const std::vector<Key> generators = sr::generator_keys(row);
    const auto pair = std::find_if(generators.begin(), generators.end(), [](const Key& k) {
      return !is_inversion(k) && !same_rotation(k, sr::identity_key());
    });
    if (shifted == row.operators.end() || pair == generators.end()) continue;
    sets.push_back({"p " + std::to_string(row.position) + " inversions", {*shifted, *pair, sr::product(*inversion, *pair)},
                    std::nullopt});
    sets.back().expected = expected_group(sets.back().generators);
  }
  const std::size_t inversions = sets.size() - tabulated - pairs;
  EXPECT_GE(tabulated, 250u);
  EXPECT_GE(pairs, 100u);
  EXPECT_GE(inversions, 50u);
  int closures = 0;
  const std::vector<std::string> faults = faults_in_every_order(sets, closures);
  std::cout << "note: " << sets.size() << " sets, " << closures << " orders closed\n";
  EXPECT_TRUE(faults.empty()) << listed(faults);
}
