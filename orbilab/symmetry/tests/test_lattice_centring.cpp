// Expected values: the worked cases of the lattice-centring documentation and
// the conventional centring vectors of the International Tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbilab/symmetry/lattice_centring.hpp"

namespace zcs = zorb_crystallographic_symmetry;
using V = orbilab::Vec3<float>;

namespace {

// Compares components as they stand, not modulo a lattice translation: 1 where 0 is expected
// fails. The tolerance leaves room for the rounding of thirds and of summed vectors.
void expect_near(const V& actual, const V& expected) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-6) << "component " << k;
}

// ASSERT_FALSE needs a function returning void and leaves only this helper, so a calling test runs
// on after a failure here.
void set_z_lattice(const std::vector<V>& vectors) {
  zcs::latsym("Z", static_cast<int>(vectors.size()), vectors);
  ASSERT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
}

}  // namespace

// The symbols also cover what latsym skips or folds: leading blanks, a leading minus, lower case,
// and the text after the letter. " -I 4" must give I, and "f" must give F.
TEST(LatticeCentring, LatsymSetsConventionalLattices) {
  struct Case {
    const char* symbol;
    char letter;
    int code;
    std::vector<V> vectors;
  };
  const Case cases[] = {
      {"-P 2ybc", 'P', 1, {}},
      {"a", 'A', 2, {{0, 0.5f, 0.5f}}},
      {"B", 'B', 3, {{0.5f, 0, 0.5f}}},
      {"C 2y", 'C', 4, {{0.5f, 0.5f, 0}}},
      {" -I 4", 'I', 5, {{0.5f, 0.5f, 0.5f}}},
      {"R 3", 'R', 6, {{2 / 3.f, 1 / 3.f, 1 / 3.f}, {1 / 3.f, 2 / 3.f, 2 / 3.f}}},
      {"f", 'F', 7, {{0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    zcs::latsym(c.symbol);
    EXPECT_FALSE(zcs::err_symm);
    EXPECT_EQ(zcs::lat_ch, c.letter);
    EXPECT_EQ(zcs::inlat, c.code);
    // The count includes the zero vector kept in ltr[0], so R with its two vectors gives 3. A
    // wrong count ends the test here, before ltr is read at positions that may not have been set.
    ASSERT_EQ(zcs::nlat, static_cast<int>(c.vectors.size()) + 1);
    expect_near(zcs::ltr[0], {0, 0, 0});
    for (std::size_t k = 0; k < c.vectors.size(); ++k) expect_near(zcs::ltr[k + 1], c.vectors[k]);
  }
}

TEST(LatticeCentring, LatsymTakesZVectorsAndIgnoresVectorsOfConventionalLetters) {
  const std::vector<V> given{{0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f}};
  // The letter x is stored as Z, with code 8, and the caller's vectors follow the zero vector in
  // their given order.
  zcs::latsym("x", 2, given);
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_EQ(zcs::lat_ch, 'Z');
  EXPECT_EQ(zcs::inlat, 8);
  ASSERT_EQ(zcs::nlat, 3);
  expect_near(zcs::ltr[1], given[0]);
  expect_near(zcs::ltr[2], given[1]);

  // Called while the three-entry Z list is still in place: the letter C must replace that list
  // with its own single vector and ignore the two passed in.
  zcs::latsym("C", 2, given);
  EXPECT_EQ(zcs::nlat, 2);
  expect_near(zcs::ltr[1], {0.5f, 0.5f, 0});
}

TEST(LatticeCentring, LatsymReportsBadSymbolsAndKeepsTheCode) {
  struct Case {
    const char* symbol;
    const char* message;
    char letter;
  };
  // A symbol with no letter is reported as a blank, which is why the last two messages end in two
  // blanks: the separator and the letter itself.
  const Case cases[] = {
      {"Z", "Unconventional Lattice Symbol Z needs centring vectors", 'Z'},
      {"Q 2", "Wrong Lattice Symbol Q", 'Q'},
      {" - -", "Wrong Lattice Symbol  ", ' '},
      {"", "Wrong Lattice Symbol  ", ' '},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    zcs::latsym("I");
    zcs::latsym(c.symbol);
    EXPECT_TRUE(zcs::err_symm);
    EXPECT_EQ(zcs::err_symm_mess, c.message);
    EXPECT_EQ(zcs::lat_ch, c.letter);
    EXPECT_EQ(zcs::inlat, 5);
    EXPECT_EQ(zcs::nlat, 1);
  }
}

TEST(LatticeCentring, LatsymZRefusesCountsBeyondCapacityOrBelowZero) {
  // One more vector than fits: the zero vector takes a place of its own, so 191 given vectors make
  // the full 192 and a count of 192 is refused.
  const std::vector<V> many(192, V{0.5f, 0, 0});
  zcs::latsym("Z", 192, many);
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_EQ(zcs::nlat, 1);

  // A count larger than the list is an error here, unlike in get_centring_vectors, which reads
  // just the vectors held.
  zcs::latsym("Z", 3, std::vector<V>(2, V{0.5f, 0, 0}));
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_EQ(zcs::nlat, 1);

  zcs::latsym("Z", 191, many);
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_EQ(zcs::nlat, 192);

  // A negative count is taken as no vectors and isn't an error, leaving only the zero vector under
  // the letter Z.
  zcs::latsym("Z", -4, many);
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_EQ(zcs::nlat, 1);
  EXPECT_EQ(zcs::lat_ch, 'Z');
}

TEST(LatticeCentring, LatticeTransByLetter) {
  struct Case {
    V vec;
    const char* letter;
    bool expected;
  };
  // Whole translations pass under P, the empty text and an unknown letter alike. Components are
  // judged modulo 1, so (1.5, -0.5, 3) counts as (1/2, 1/2, 0) and passes under c. A trailing
  // blank after the letter is accepted; a leading blank or a second letter is not.
  const Case cases[] = {
      {{1, 0, -2}, "P", true},        {{1, 0, -2}, "", true},          {{1, 0, -2}, "q", true},
      {{0.5f, 0.5f, 0.5f}, "P", false}, {{0.5f, 0.5f, 0.5f}, "I", true}, {{0.5f, 0.5f, 0.5f}, "i", true},
      {{0.5f, 0.5f, 0}, "C ", true},  {{0.5f, 0.5f, 0}, " C", false},  {{0.5f, 0.5f, 0}, "CX", false},
      {{1.5f, -0.5f, 3}, "c", true},  {{0, 0.5f, 0.5f}, "A", true},    {{0.5f, 0, 1.5f}, "B", true},
      {{1 / 3.f, 2 / 3.f, 2 / 3.f}, "R", true}, {{2 / 3.f, 1 / 3.f, 1 / 3.f}, "r", true},
      {{2 / 3.f, 2 / 3.f, 1 / 3.f}, "R", false}, {{0.5f, 0, 0.5f}, "F", true}, {{0.5f, 0.5f, 0.5f}, "F", false},
  };
  // Puts the shared lattice at P, so that a centred vector accepted below is accepted because of
  // its letter and not through vectors left by an earlier test.
  zcs::latsym("P");
  for (const auto& c : cases)
    EXPECT_EQ(zcs::lattice_trans(c.vec, c.letter), c.expected)
        << c.vec[0] << " " << c.vec[1] << " " << c.vec[2] << " with '" << c.letter << "'";
}

TEST(LatticeCentring, LatticeTransZReadsTheCurrentVectors) {
  set_z_lattice({{0.5f, 0.5f, 0.5f}});
  EXPECT_TRUE(zcs::lattice_trans({0.5f, 0.5f, 1.5f}, "Z"));
  // Only the capital Z reads the stored vectors; the lower-case letter is refused here, although
  // i, c and r work like their capitals.
  EXPECT_FALSE(zcs::lattice_trans({0.5f, 0.5f, 0.5f}, "z"));
  EXPECT_FALSE(zcs::lattice_trans({0.5f, 0, 0}, "Z"));
  // Replacing the lattice drops the vector set above, so the same question under Z now gets the
  // opposite answer.
  zcs::latsym("P");
  EXPECT_FALSE(zcs::lattice_trans({0.5f, 0.5f, 0.5f}, "Z"));
}

TEST(LatticeCentring, GetCentringVectorsCompletesAndNames) {
  struct Case {
    std::vector<V> given;
    std::vector<V> expected;
    const char* letter;
  };
  // The list is closed under addition modulo 1, with sums added after the given vectors. Doubling
  // (2/3, 1/3, 1/3) gives (4/3, 2/3, 2/3), which reduces to (1/3, 2/3, 2/3) and completes R. Zero
  // vectors and duplicates are dropped; a list holding only the zero vector ends empty but is
  // named Z, not P.
  const Case cases[] = {
      {{{2 / 3.f, 1 / 3.f, 1 / 3.f}}, {{2 / 3.f, 1 / 3.f, 1 / 3.f}, {1 / 3.f, 2 / 3.f, 2 / 3.f}}, "R"},
      {{{0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}}, {{0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}}, "F"},
      {{{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}}, {{0.5f, 0.5f, 0}}, "C"},
      {{{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, {{0.5f, 0.5f, 0.5f}}, "I"},
      {{{0, 0, 0}}, {}, "Z"},
      // A half translation along one axis is no conventional centring: it stays, as lattice Z.
      {{{0.5f, 0, 0}}, {{0.5f, 0, 0}}, "Z"},
      {{{0, 0, 0.5f}, {0.5f, 0.5f, 0}}, {{0, 0, 0.5f}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f}}, "Z"},
      {{{0.25f, 0.25f, 0.25f}}, {{0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f}, {0.75f, 0.75f, 0.75f}}, "Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    std::vector<V> vectors = c.given;
    // The count goes in as the number of vectors to read and comes back as the number kept, so
    // both it and the list may shrink or grow.
    int count = static_cast<int>(vectors.size());
    zcs::init_err_symm();
    EXPECT_EQ(zcs::get_centring_vectors(count, vectors), c.letter);
    EXPECT_FALSE(zcs::err_symm);
    ASSERT_EQ(count, static_cast<int>(c.expected.size()));
    ASSERT_EQ(vectors.size(), c.expected.size());
    for (std::size_t k = 0; k < vectors.size(); ++k) expect_near(vectors[k], c.expected[k]);
  }
}

TEST(LatticeCentring, GetCentringVectorsEdgeCounts) {
  std::vector<V> vectors{{0.5f, 0.5f, 0}};
  // A count of zero wins over the list: the C vector is not read, the list is emptied and the
  // answer is P.
  int count = 0;
  EXPECT_EQ(zcs::get_centring_vectors(count, vectors), "P");
  EXPECT_TRUE(vectors.empty());

  vectors = {{0.5f, 0.5f, 0}};
  count = 5;  // more than given: only the vectors held are read
  EXPECT_EQ(zcs::get_centring_vectors(count, vectors), "C");
  EXPECT_EQ(count, 1);
}

TEST(LatticeCentring, GetCentringVectorsStopsAtCapacity) {
  // Twelfths along all three axes close to 1727 vectors, beyond the 191 that ltr can hold.
  std::vector<V> vectors{{1 / 12.f, 0, 0}, {0, 1 / 12.f, 0}, {0, 0, 1 / 12.f}};
  int count = 3;
  zcs::init_err_symm();
  // A letter is returned even though the closure was cut short, so a caller has to look at
  // err_symm to learn that the list is incomplete.
  EXPECT_EQ(zcs::get_centring_vectors(count, vectors), "Z");
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_EQ(count, 191);
  EXPECT_EQ(vectors.size(), 191u);
}

TEST(LatticeCentring, GetLatticeTypeAndMaxConventional) {
  struct Case {
    std::vector<V> vectors;
    const char* type;
    const char* max_conventional;
  };
  // The two answers part where vectors beyond a conventional set are present: (1/2, 0, 1/2) with
  // (1/4, 0, 0) is Z as a whole but still contains B. Two of the three F vectors are enough for F.
  // Components are not reduced here, so (-1/2, 1/2, 0) is not recognised as C.
  const Case cases[] = {
      {{{0.5f, 0.5f, 0}, {0, 0.5f, 0.5f}}, "F", "F"},
      {{{0.5f, 0.5f, 0.5f}, {2 / 3.f, 1 / 3.f, 1 / 3.f}}, "R", "R"},
      {{{-0.5f, 0.5f, 0}}, "Z", "P"},
      {{{0.5f, 0.5f, 0.5f}}, "I", "I"},
      {{{0.5f, 0, 0.5f}, {0.25f, 0, 0}}, "Z", "B"},
      {{}, "P", "P"},
      {{{0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}, {0, 0, 0}}, "Z", "F"},
  };
  for (const auto& c : cases) {
    const int n = static_cast<int>(c.vectors.size());
    EXPECT_EQ(zcs::get_lattice_type(n, c.vectors), c.type) << "case " << (&c - cases);
    EXPECT_EQ(zcs::max_conv_lattice_type(n, c.vectors), c.max_conventional) << "case " << (&c - cases);
  }
  EXPECT_EQ(zcs::get_lattice_type(-1, {}), "P");
  EXPECT_EQ(zcs::get_lattice_type(2, std::vector<V>{{0.5f, 0.5f, 0}}), "C");  // count beyond the list
}

TEST(LatticeCentring, AllocateLatticeCentring) {
  zcs::Lattice_Centring_Type lc;
  // Set beforehand so that the check below can tell that the allocation resets it.
  lc.Centred = true;
  zcs::allocate_lattice_centring(lc, 5);
  EXPECT_EQ(lc.Num_Centring, 5);
  EXPECT_FALSE(lc.Centred);
  EXPECT_EQ(lc.Centring_Vectors.rows(), 3);
  EXPECT_EQ(lc.Centring_Vectors.cols(), 5);
  EXPECT_EQ(lc.Centring_Vectors, orbilab::Matrix<float>(3, 5));

  // The negative count is stored as given while the matrix gets no columns, so Num_Centring can't
  // be used as the column count without a check. The last argument adds a fourth row, and the
  // earlier 3 by 5 matrix is replaced.
  zcs::allocate_lattice_centring(lc, -2, true);
  EXPECT_EQ(lc.Num_Centring, -2);
  EXPECT_EQ(lc.Centring_Vectors.rows(), 4);
  EXPECT_EQ(lc.Centring_Vectors.cols(), 0);
}
