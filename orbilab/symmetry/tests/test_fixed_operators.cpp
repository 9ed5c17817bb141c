// Expected values: the edge cases of the user-fixed operator classification in
// the module's documentation; the crystal systems of complete lists are those
// of their point groups (International Tables, Vol. A).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "orbilab/symmetry/fixed_operators.hpp"
#include "orbilab/symmetry/operator_text.hpp"

namespace zcs = zorb_crystallographic_symmetry;

namespace {

// Outputs of one classification. The lattice vectors, their count and the lattice letter are not
// among them: those stay in the globals ltr, nlat and lat_ch until a later call replaces them.
struct Fixed {
  int system_code = 0, centric_code = 0, lattice_code = 0;
  std::string lattice_symbol, lattice_text;
  zcs::Vec3<float> centre{};
};

Fixed classify(const std::string& operators, char given_letter) {
  std::vector<zcs::Mat3<int>> rots;
  std::vector<zcs::Vec3<float>> translations;
  std::stringstream list(operators);
  std::string text;
  while (std::getline(list, text, ';')) {
    // Both lists grow before parsing, because read_xsym writes into their last elements; this also
    // keeps rotation and translation at the same index.
    rots.emplace_back();
    translations.emplace_back();
    zcs::read_xsym(text, 0, rots.back(), &translations.back());
  }
  Fixed f;
  // Cleared after parsing, so the flag tests see only what the classification reports.
  zcs::init_err_symm();
  zcs::get_so_from_fix(f.system_code, f.centric_code, f.lattice_code, static_cast<int>(rots.size()), rots,
                       translations, f.lattice_symbol, f.centre, f.lattice_text, given_letter);
  return f;
}

}  // namespace

TEST(FixedOperators, ExplicitCentringCases) {
  struct Case {
    const char* operators;
    int lattice_code, centric_code, system_code, nlat;
    const char* lattice_symbol;
  };
  // With a letter given, a repeated rotation part counts as a centring vector even when its
  // translation is zero: x,y,z twice gives nlat 2 and "aZ". The last row has eight operators,
  // halved by the inversion to four rotations, hence tetragonal.
  const std::vector<Case> cases{
      {"x,y,z; -x,y,-z", 1, 1, 2, 1, "mP"},
      // A complete P 2/m list is monoclinic: the inversion partners are not counted twice.
      {"x,y,z; -x,y,-z; -x,-y,-z; x,-y,z", 1, 2, 2, 1, "mP"},
      // A C 2 list: the centring copies are not counted as further rotations.
      {"x,y,z; -x,y,-z; x+1/2,y+1/2,z; -x+1/2,y+1/2,-z", 8, 1, 2, 2, "mZ"},
      {"x,y,z; x,y,z", 8, 1, 1, 2, "aZ"},
      {"x,y,z", 1, 1, 1, 1, "aP"},
      {"x,y,z; -y,x,z; -x,-y,z; y,-x,z; -x,-y,-z; y,-x,-z; x,y,-z; -y,x,-z", 1, 2, 4, 1, "tP"},
  };
  for (const Case& c : cases) {
    const Fixed f = classify(c.operators, 'P');
    EXPECT_FALSE(zcs::err_symm) << c.operators << ": " << zcs::err_symm_mess;
    EXPECT_EQ(f.lattice_code, c.lattice_code) << c.operators;
    EXPECT_EQ(f.centric_code, c.centric_code) << c.operators;
    EXPECT_EQ(f.system_code, c.system_code) << c.operators;
    EXPECT_EQ(f.lattice_symbol, c.lattice_symbol) << c.operators;
    EXPECT_EQ(zcs::nlat, c.nlat) << c.operators;
  }
}

TEST(FixedOperators, ExplicitCentringKeepsTheVectorsAsGiven) {
  // The return value is dropped because this test reads the globals. Although 'C' is given and the
  // vector is the C one, the explicit letter leads to 'Z'.
  classify("x,y,z; -x,y,-z; x+1/2,y+1/2,z; -x+1/2,y+1/2,-z", 'C');
  EXPECT_EQ(zcs::lat_ch, 'Z');
  EXPECT_EQ(zcs::ltr[1], (zcs::Vec3<float>{0.5f, 0.5f, 0.0f}));
}

TEST(FixedOperators, AutomaticCentring) {
  // A blank letter asks for the centring to be recognised. The sum of the two vectors,
  // (1,1/2,1/2), reduces to (0,1/2,1/2) and completes F with four lattice points.
  const Fixed f = classify("x,y,z; x+1/2,y+1/2,z; x+1/2,y,z+1/2", ' ');
  EXPECT_EQ(f.lattice_text, "F");
  EXPECT_EQ(f.lattice_code, 7);
  EXPECT_EQ(zcs::nlat, 4);
  const Fixed i = classify("x,y,z; x+1/2,y+1/2,z+1/2", ' ');
  EXPECT_EQ(i.lattice_text, "I");
  // A quarter along x fits no conventional centring, so it becomes Z with code 8.
  const Fixed z = classify("x,y,z; x+1/4,y,z", ' ');
  EXPECT_EQ(z.lattice_text, "Z");
  EXPECT_EQ(z.lattice_code, 8);
}

TEST(FixedOperators, LastInversionDecides) {
  // The code follows the last inversion, but the centre still holds half the translation of the
  // earlier one, so it has meaning only together with code 0.
  const Fixed f = classify("x,y,z; -x+1/2,-y+1/2,-z+1/2; -x,-y,-z", ' ');
  EXPECT_EQ(f.centric_code, 2);
  EXPECT_EQ(f.centre, (zcs::Vec3<float>{0.25f, 0.25f, 0.25f}));
  const Fixed g = classify("x,y,z; -x,-y,-z; -x+1/2,-y,-z", ' ');
  EXPECT_EQ(g.centric_code, 0);
  EXPECT_EQ(g.centre, (zcs::Vec3<float>{0.25f, 0.0f, 0.0f}));
}

TEST(FixedOperators, BadInput) {
  std::vector<zcs::Mat3<int>> rots(1, zcs::Mat3<int>::identity());
  std::vector<zcs::Vec3<float>> translations(1);
  Fixed f;
  zcs::init_err_symm();
  // The count of 3 exceeds the single operator supplied and must be refused.
  zcs::get_so_from_fix(f.system_code, f.centric_code, f.lattice_code, 3, rots, translations, f.lattice_symbol,
                       f.centre, f.lattice_text, 'P');
  EXPECT_TRUE(zcs::err_symm);
  rots.assign(200, zcs::Mat3<int>::identity());
  translations.assign(200, zcs::Vec3<float>{});
  zcs::init_err_symm();
  zcs::get_so_from_fix(f.system_code, f.centric_code, f.lattice_code, 200, rots, translations, f.lattice_symbol,
                       f.centre, f.lattice_text, 'P');
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_EQ(zcs::err_symm_mess, " Too many pure translations among the operators");
  zcs::init_err_symm();
  // A count of 0 is valid although the vectors still hold 200 entries: the count, not their size,
  // decides, and the given letter is returned.
  zcs::get_so_from_fix(f.system_code, f.centric_code, f.lattice_code, 0, rots, translations, f.lattice_symbol,
                       f.centre, f.lattice_text, 'P');
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_EQ(f.lattice_text, "P");
}
