// Expected values: the edge cases of the generator check and of the closure of
// generators in the module's documentation, and complete groups closed by
// python3-cctbx (data/generator_closures.txt, tools/make_generator_reference.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator_cases.hpp"
#include "orbilab/symmetry/generator_closure.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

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

TEST(GeneratorClosure, ProperRepresentativesWhenTheInversionComesFromProducts) {
  const auto r = close_generators("-y,x,z; x,y,-z");
  for (int e = 0; e < r.num_ops; ++e) EXPECT_EQ(r.rots[static_cast<std::size_t>(e)](2, 2), 1) << e;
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
