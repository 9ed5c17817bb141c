#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "orbilab/symmetry/operator_table_closure.hpp"
#include "orbilab/symmetry/operator_text.hpp"

// Expected tables are worked by hand from the closure rules (products, powers,
// centring reductions).

namespace {

using namespace zorb_crystallographic_symmetry;

Twelfths_Op op_of(const std::string& triplet) {
  Mat3<int> rot{};
  Vec3<float> tr{};
  read_xsym(triplet, 0, rot, &tr);
  return to_twelfths_op(rot, tr);
}

std::vector<std::string> texts_of(const Operator_Table& table) {
  std::vector<std::string> texts;
  for (int e = 0; e < table.count; ++e) {
    const Sym_Oper_Type op = from_twelfths_op(table.entries[static_cast<std::size_t>(e)]);
    texts.push_back(get_symsymbi(op.Rotation, op.Translation));
  }
  return texts;
}

Operator_Table filled(const std::vector<std::string>& generators, int capacity = closure_table_size) {
  std::vector<Twelfths_Op> ops;
  for (const std::string& g : generators) ops.push_back(op_of(g));
  Operator_Table table;
  table.capacity = capacity;
  EXPECT_TRUE(fill_operator_table(table, ops));
  return table;
}

// Values: 12 t to the nearest integer, halves away from zero, then taken into 0..11.
TEST(OperatorTableClosure, TwelfthsOfTranslations) {
  struct Case {
    float t;
    int twelfths;
  };
  const Case cases[] = {{0.0f, 0}, {0.5f, 6},    {1.0f / 3.0f, 4},  {5.0f / 6.0f, 10},   {-0.25f, 9}, {-4.0f, 0},
                        {1.0f, 0}, {0.0417f, 1}, {1.0f / 24.0f, 1}, {-1.0f / 24.0f, 11}, {100.5f, 6}, {-100.25f, 9}};
  for (const Case& c : cases) EXPECT_EQ(to_twelfths(c.t), c.twelfths) << c.t;
  EXPECT_EQ(to_twelfths(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(to_twelfths(std::numeric_limits<float>::infinity()), 0);
}

TEST(OperatorTableClosure, ProductAppliesRightOperandFirstAndReducesTranslation) {
  // (-y+1/2,x+1/2,z+1/2) twice: R t + t = (0, 12, 12) twelfths, reduced to 0.
  const Twelfths_Op g = op_of("-y+1/2,x+1/2,z+1/2");
  const Twelfths_Op square = twelfths_product(g, g);
  EXPECT_EQ(square, op_of("-x,-y,z"));
  EXPECT_EQ(square(3, 3), 1);
  EXPECT_EQ(twelfths_product(op_of("-x,y+1/2,-z+1/2"), op_of("x+1/4,y,z")), op_of("-x+3/4,y+1/2,-z+1/2"));
  EXPECT_EQ(from_twelfths_op(op_of("x+1/3,y,z")).Translation[0], 0.33333334f);
}

TEST(OperatorTableClosure, FillKeepsGeneratorOrderAndSkipsRepeats) {
  const Operator_Table table = filled({"-x,-y,z", "x,y,z", "-x,-y,z", "x,-y,-z"});
  EXPECT_EQ(texts_of(table), (std::vector<std::string>{"x,y,z", "-x,-y,z", "x,-y,-z"}));
  EXPECT_EQ(table.num_generators, 2);
}

TEST(OperatorTableClosure, FillRefusesMoreGeneratorsThanTheTableHolds) {
  std::vector<Twelfths_Op> generators;
  for (int k = 0; k < closure_table_size; ++k)
    generators.push_back(twelfths_op(Mat3<int>::identity(), {k % 12, k / 12, 1}));
  Operator_Table table;
  init_err_symm();
  EXPECT_FALSE(fill_operator_table(table, generators));
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Dimension of Table exceeded (I)");
  EXPECT_EQ(table.count, closure_table_size);
}

// A capacity beyond the storage is held to the storage.
TEST(OperatorTableClosure, CapacityIsBoundedByTheStorage) {
  Operator_Table table;
  table.capacity = 1000;
  std::vector<Twelfths_Op> generators;
  for (int k = 0; k < 2 * max_closure_table_size; ++k)
    generators.push_back(twelfths_op(Mat3<int>::identity(), {k % 12, (k / 12) % 12, 1 + k / 144}));
  init_err_symm();
  EXPECT_FALSE(fill_operator_table(table, generators));
  EXPECT_EQ(table.count, max_closure_table_size);
  EXPECT_EQ(err_symm_mess, " Dimension of Table exceeded (I)");
}

// The lattice-code-5 generator: second power added, third power discarded by the
// powers step (translation (6,6,6) reduces to 0), recovered by the products.
TEST(OperatorTableClosure, BodyCentredFourFoldScrew) {
  Operator_Table table = filled({"-y+1/2,x+1/2,z+1/2"});
  const Closure_Lattice lattice = closure_lattice(5);
  ASSERT_TRUE(close_by_powers(table, lattice));
  EXPECT_EQ(texts_of(table), (std::vector<std::string>{"x,y,z", "-y+1/2,x+1/2,z+1/2", "-x,-y,z"}));
  ASSERT_TRUE(close_by_products(table, lattice, Overflow_Report::with_count));
  EXPECT_EQ(texts_of(table), (std::vector<std::string>{"x,y,z", "-y+1/2,x+1/2,z+1/2", "-x,-y,z", "y,-x,z"}));
}

// Each four-fold generator's square has the translation in the middle column,
// reduced by the lattice's first centring vector that it covers.
TEST(OperatorTableClosure, PowersReduceByTheCentring) {
  struct Case {
    int code;
    const char* generator;
    const char* square;
  };
  const Case cases[] = {
      {6, "-y+7/12,x+5/6,z+1/4", "-x+1/12,-y+1/12,z+1/6"},  // (9,5,6) -> (1,1,2)
      {6, "-y+2/3,x,z+1/6", "-x,-y+1/3,z"},                 // (8,8,4) -> (0,4,0)
      {5, "-y+1/4,x,z+1/2", "-x+1/4,-y+1/4,z"},             // (3,3,0): no reduction
      {1, "-y+1/2,x,z+1/2", "-x+1/2,-y+1/2,z"},             // P: never reduced
      {7, "-y,x+1/2,z", "-x+1/2,-y+1/2,z"},                 // F: (6,6,0) -> 0, discarded
  };
  for (const Case& c : cases) {
    Operator_Table table = filled({c.generator});
    ASSERT_TRUE(close_by_powers(table, closure_lattice(c.code)));
    const std::vector<std::string> texts = texts_of(table);
    if (c.code == 7) {
      EXPECT_EQ(table.count, 3) << c.generator;  // the square reduces to -x,-y,z and is dropped
      continue;
    }
    ASSERT_GE(texts.size(), 3u) << c.generator;
    EXPECT_EQ(texts[2], c.square) << c.generator;
  }
}

TEST(OperatorTableClosure, PrimitiveLatticeKeepsTranslationsThatDifferByHalf) {
  Operator_Table table = filled({"-x,-y,z", "-x,-y,z+1/2"});
  ASSERT_TRUE(close_by_products(table, closure_lattice(1), Overflow_Report::with_count));
  EXPECT_EQ(texts_of(table), (std::vector<std::string>{"x,y,z", "-x,-y,z", "-x,-y,z+1/2", "x,y,z+1/2"}));
}

// Only differences that are centring vectors make two entries the same operator:
// (0,1/2,1/2) does on A, (1/2,0,0) does not, and the pure translation it implies is kept.
TEST(OperatorTableClosure, CentringEquivalenceNeedsACentringVector) {
  Operator_Table same = filled({"-x,-y,z", "-x,-y+1/2,z+1/2"});
  ASSERT_TRUE(close_by_products(same, closure_lattice(2), Overflow_Report::with_count));
  EXPECT_EQ(same.count, 3);
  Operator_Table other = filled({"-x,-y,z", "-x+1/2,-y,z"});
  ASSERT_TRUE(close_by_products(other, closure_lattice(2), Overflow_Report::with_count));
  EXPECT_EQ(texts_of(other), (std::vector<std::string>{"x,y,z", "-x,-y,z", "-x+1/2,-y,z", "x+1/2,y,z"}));
}

TEST(OperatorTableClosure, UnconventionalCentringUsesItsVectors) {
  const std::vector<Vec3<float>> centring{{0.0f, 1.0f / 3.0f, 2.0f / 3.0f}, {0.0f, 2.0f / 3.0f, 1.0f / 3.0f}};
  const Closure_Lattice lattice = closure_lattice(8, centring);
  ASSERT_EQ(lattice.num_vectors, 2);
  EXPECT_EQ(lattice.vectors[0], (Vec3<int>{0, 4, 8}));
  // x,y+1/3,z+2/3 is a centring translation, so the two-fold with and without it are one operator.
  Operator_Table table = filled({"x,-y,-z", "x,-y+1/3,-z+2/3"});
  ASSERT_TRUE(close_by_products(table, lattice, Overflow_Report::with_count));
  EXPECT_EQ(table.count, 3);
  EXPECT_EQ(closure_lattice(8, std::vector<Vec3<float>>{{0.0f, 0.0f, 0.0f}}).num_vectors, 0);
}

// Class 432 fills the table of 24 exactly; a mirror brings the inversion and 48 operators.
TEST(OperatorTableClosure, CubicGeneratorsAndTheTableSize) {
  Operator_Table table = filled({"-y,x,z", "z,x,y"});
  ASSERT_TRUE(close_by_powers(table, closure_lattice(1)));
  ASSERT_TRUE(close_by_products(table, closure_lattice(1), Overflow_Report::with_count));
  EXPECT_EQ(table.count, 24);

  struct Case {
    Overflow_Report report;
    const char* message;
  };
  for (const Case& c : {Case{Overflow_Report::with_count, " Dimension of Table exceeded (II):    25"},
                        Case{Overflow_Report::plain, " Dimension of Table exceeded (II)"}}) {
    Operator_Table full = filled({"-y,x,z", "z,x,y", "x,y,-z"});
    init_err_symm();
    ASSERT_TRUE(close_by_powers(full, closure_lattice(1)));
    EXPECT_FALSE(close_by_products(full, closure_lattice(1), c.report));
    EXPECT_TRUE(err_symm);
    EXPECT_EQ(err_symm_mess, c.message);
    EXPECT_EQ(full.count, 24);
  }

  Operator_Table wide = filled({"-y,x,z", "z,x,y", "x,y,-z"}, max_closure_table_size);
  ASSERT_TRUE(close_by_powers(wide, closure_lattice(1)));
  ASSERT_TRUE(close_by_products(wide, closure_lattice(1), Overflow_Report::with_count));
  EXPECT_EQ(wide.count, 48);
  const int inversion = find_inversion(wide);
  ASSERT_GE(inversion, 0);
  keep_inversion_representatives(wide, inversion, closure_lattice(1));
  EXPECT_EQ(wide.count, 24);
  EXPECT_EQ(find_inversion(wide), -1);
  EXPECT_EQ(texts_of(wide)[0], "x,y,z");
}

// The generators -y,x,z and x,y,-z: the order of the closed table, then one of
// each pair related by -x,-y,-z kept in that order (4/m: 1, 4+, m, 4-).
TEST(OperatorTableClosure, InversionRepresentativesInTableOrder) {
  Operator_Table table = filled({"-y,x,z", "x,y,-z"});
  ASSERT_TRUE(close_by_powers(table, closure_lattice(1)));
  ASSERT_TRUE(close_by_products(table, closure_lattice(1), Overflow_Report::with_count));
  EXPECT_EQ(texts_of(table), (std::vector<std::string>{"x,y,z", "-y,x,z", "x,y,-z", "-x,-y,z", "y,-x,z", "-y,x,-z",
                                                       "-x,-y,-z", "y,-x,-z"}));
  const int inversion = find_inversion(table);
  EXPECT_EQ(inversion, 6);
  keep_inversion_representatives(table, inversion, closure_lattice(1));
  EXPECT_EQ(texts_of(table), (std::vector<std::string>{"x,y,z", "-y,x,z", "x,y,-z", "y,-x,z"}));
  EXPECT_EQ(table.num_generators, 2);
}

// The rotations of the tabulated axes have fixed numbers; closures in other
// bases number theirs in a register of the thread. However many such
// rotations the thread met before (the two-fold rotations [[1,n,0],[0,-1,0],
// [0,0,-1]] and [[-1,0,0],[n,1,0],[0,0,-1]], n = 1..100, at most, each closed
// with the identity), the table of -6 in the axes a, a+b, c (3 as -x-y,x,z)
// is the one of a fresh thread, and those of 4/m and m-3m are unchanged.
TEST(OperatorTableClosure, RotationsMetBeforeInTheThreadChangeNoTable) {
  const std::vector<std::string> four_over_m{"x,y,z",  "-y,x,z",  "x,y,-z",   "-x,-y,z",
                                             "y,-x,z", "-y,x,-z", "-x,-y,-z", "y,-x,-z"};
  auto closed = [](const std::vector<std::string>& generators) {
    Operator_Table table = filled(generators, max_closure_table_size);
    EXPECT_TRUE(close_by_powers(table, closure_lattice(1)));
    EXPECT_TRUE(close_by_products(table, closure_lattice(1), Overflow_Report::with_count));
    return texts_of(table);
  };
  const std::vector<std::string> other_axes{"-x-y,x,z", "x,y,-z"};
  std::vector<std::string> cubic, six_bar;
  std::thread([&] {
    cubic = closed({"-y,x,z", "z,x,y", "x,y,-z"});
    six_bar = closed(other_axes);
  }).join();
  ASSERT_EQ(cubic.size(), 48u);
  ASSERT_EQ(six_bar.size(), 6u);
  for (int met : {0, 40, 79, 80, 81, 127, 128, 129, 200}) {
    std::thread([&] {
      for (int k = 0; k < met; ++k) {
        const int n = k / 2 + 1;
        Mat3<int> rot{};
        rot(2, 2) = -1;
        if (k % 2 == 0) {
          rot(0, 0) = 1, rot(0, 1) = n, rot(1, 1) = -1;
        } else {
          rot(0, 0) = -1, rot(1, 0) = n, rot(1, 1) = 1;
        }
        Operator_Table table;
        ASSERT_TRUE(fill_operator_table(table, std::vector<Twelfths_Op>{twelfths_op(rot, {})})) << k;
        ASSERT_TRUE(close_by_products(table, closure_lattice(1), Overflow_Report::with_count)) << k;
        EXPECT_EQ(table.count, 2) << k;
      }
      EXPECT_EQ(closed(other_axes), six_bar) << met;
      EXPECT_EQ(closed({"-y,x,z", "x,y,-z"}), four_over_m) << met;
      EXPECT_EQ(closed({"-y,x,z", "z,x,y", "x,y,-z"}), cubic) << met;
    }).join();
  }
}

// A shear has no finite order: the table refuses it. Two generators of order
// 2 can make an infinite group too: x,y,-z times -x,y+z,-z is -x,y+z,z, whose
// square x,y+2z,z starts the powers x,y+nz,z.
TEST(OperatorTableClosure, RotationsOfNoFiniteOrderAreRefused) {
  Mat3<int> shear = Mat3<int>::identity();
  shear(0, 1) = 1;
  Operator_Table table;
  init_err_symm();
  EXPECT_FALSE(fill_operator_table(table, std::vector<Twelfths_Op>{twelfths_op(shear, {0, 0, 0})}));
  EXPECT_EQ(err_symm_mess, " The generators make no finite group (x+y,y,z is no crystallographic rotation)");
  EXPECT_EQ(table.count, 1);

  Operator_Table pair = filled({"x,y,-z", "-x,y+z,-z"});
  init_err_symm();
  ASSERT_TRUE(close_by_powers(pair, closure_lattice(1)));
  EXPECT_FALSE(close_by_products(pair, closure_lattice(1), Overflow_Report::with_count));
  EXPECT_TRUE(err_symm);
  EXPECT_TRUE(err_symm_mess.starts_with(" The generators make no finite group (")) << err_symm_mess;
}

// Some power up to the sixth is the identity, and the entries stay small.
TEST(OperatorTableClosure, CrystallographicRotations) {
  struct Case {
    const char* rotation;
    bool crystallographic;
  };
  const Case cases[] = {{"x,y,z", true},      {"-x,-y,-z", true},   {"x-y,x,z", true},   {"-y,x-y,-z", true},
                        {"z,x,y", true},      {"-x,5x+y+z,-z", true}, {"x+y,y,z", false}, {"2x,y,z", false},
                        {"x,y,0z", false},    {"x,y-z,-y", false}};
  for (const Case& c : cases) {
    Mat3<int> rot{};
    read_xsym(c.rotation, 0, rot, nullptr, false);
    EXPECT_EQ(is_crystallographic_rotation(rot), c.crystallographic) << c.rotation;
  }
  Mat3<int> large = Mat3<int>::identity();
  large(0, 1) = max_rotation_entry + 1;
  large(0, 0) = 1;
  EXPECT_FALSE(is_crystallographic_rotation(large));
  Mat3<int> huge{};
  for (int& e : huge.e) e = 2'000'000'000;
  EXPECT_FALSE(is_crystallographic_rotation(huge));
}

TEST(OperatorTableClosure, IdentityAloneStaysAlone) {
  Operator_Table table;
  ASSERT_TRUE(fill_operator_table(table, std::vector<Twelfths_Op>{}));
  ASSERT_TRUE(close_by_powers(table, closure_lattice(7)));
  ASSERT_TRUE(close_by_products(table, closure_lattice(7), Overflow_Report::with_count));
  EXPECT_EQ(table.count, 1);
  EXPECT_EQ(find_inversion(table), -1);
}

}  // namespace
