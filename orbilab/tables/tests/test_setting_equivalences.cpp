/*
 * Checks the setting-change texts of system_equiv, the filling and releasing of that table, and
 * the effect of each change on the generators of its group. A text is parsed into a rotation
 * matrix and a shift in 24ths; the matrix must have the expected determinant and must turn the
 * generator rotations from spg_gen into integer matrices. The field index 0 to 3 stands for ml,
 * kov, bc and zak in this order. Tests that read entries fill the table first, because the
 * lifecycle test leaves it empty.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/tables/symmetry_tables.hpp"
#include "orbilab/tables/tests/integer_matrices.hpp"

namespace zst = zorb_symmetry_tables;

namespace {

// Rotation part of a triplet ("x+y+z-15/8,-2x+y,3z") and its translation in 24ths;
// false when a term is malformed.
struct Affine {
  zst::Mat3i rotation{};
  std::array<int, 3> shift24{};
};

bool parse_affine(std::string_view text, Affine& map) {
  map = {};
  std::size_t row = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ') { ++i; continue; }
    // The row is checked before anything is written to it, so a third comma cannot lead to a
    // fourth matrix row.
    if (c == ',') { if (++row > 2) return false; ++i; continue; }
    int sign = 1;
    if (c == '+' || c == '-') { sign = c == '-' ? -1 : 1; ++i; }
    // has_digits separates a bare letter, which counts as 1, from a written coefficient: "-2x" has
    // sign -1 and value 2 and adds -2.
    int value = 0;
    bool has_digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      value = 10 * value + (text[i++] - '0');
      has_digits = true;
    }
    if (i < text.size() && text[i] >= 'x' && text[i] <= 'z') {
      map.rotation[row][static_cast<std::size_t>(text[i++] - 'x')] += sign * (has_digits ? value : 1);
    } else if (has_digits && i < text.size() && text[i] == '/') {
      ++i;
      int den = 0;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') den = 10 * den + (text[i++] - '0');
      // Only divisors of 24 give whole 24ths. Zero is tested first because a remainder by zero is
      // undefined.
      if (den == 0 || 24 % den != 0) return false;
      // The shift is not reduced modulo 1, so that its written size can be range-checked: -15/8
      // becomes -15 * 3 = -45.
      map.shift24[row] += sign * value * (24 / den);
    } else {
      return false;
    }
  }
  return row == 2;
}

int determinant(const zst::Mat3i& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Gives the matrix whose product with m is the determinant times the identity, which lets an
// inverse be tested in integers. Taking rows from j and columns from i transposes the cofactors,
// and the cyclic choice of indices supplies their signs.
zst::Mat3i adjugate(const zst::Mat3i& m) {
  zst::Mat3i a{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      const auto r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
      a[i][j] = m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1];
    }
  }
  return a;
}

bool is_rhombohedral(int n) {
  return n == 146 || n == 148 || n == 155 || n == 160 || n == 161 || n == 166 || n == 167;
}

// Determinants the tabulations' cells imply: primitive cells for the
// Bradley-Cracknell texts, triple cells for rhombohedral Kovalev and Zak texts.
int expected_determinant(int n, std::size_t field, char lattice) {
  if (field == 2) {
    if (lattice == 'F') return 4;
    if (lattice == 'R') return 3;
    return lattice == 'P' ? 1 : 2;
  }
  // The rhombohedral kov text "-2x+y,-x-y,z" has determinant (-2)(-1) - (1)(-1) = 3.
  if ((field == 1 || field == 3) && is_rhombohedral(n)) return 3;
  // The kov texts of these groups reverse the handedness of the axes, hence the negative sign.
  if (field == 1 && (n == 26 || n == 30 || n == 62 || n == 63 || n == 64)) return -1;
  return 1;
}

// This order fixes the field index used by expected_determinant, by the widths and by the expected
// texts.
std::array<std::string_view, 4> transformations(const zst::System_Equiv_Type& e) {
  return {e.ml, e.kov, e.bc, e.zak};
}

}  // namespace

// Expected values: known entries and edge cases of the setting changes.
TEST(SettingEquivalences, KnownEntries) {
  zst::set_system_equiv();
  ASSERT_EQ(zst::system_equiv.size(), 230u);
  const std::pair<int, const char*> symbols[] = {
      {1, "C1_1"},  {2, "C1_i"},   {10, "C1_2h"}, {34, "C10_2v"}, {81, "S1_4"},
      {147, "C1_3i"}, {195, "T1"}, {200, "T1_h"}, {230, "O10_h"}};
  for (const auto& [number, symbol] : symbols) {
    EXPECT_EQ(zst::system_equiv[static_cast<std::size_t>(number - 1)].schoenflies, symbol);
  }
  // Texts without their leading blank; nullptr where no value is stated.
  struct Case {
    int number;
    std::array<const char*, 4> texts;
  };
  const Case cases[] = {
      {1, {"x,y,z", "x,y,z", "x,y,z", "x,y,z"}},
      {3, {"z,x,y", "-z,x,-y", "-x,z,y", "z,x,y"}},
      {142, {nullptr, "x,y-1/4,z-9/8", nullptr, nullptr}},
      {227, {"x,y,z", "x+1/8,y+1/8,z+1/8", nullptr, "x+1/8,y+1/8,z+1/8"}},
      {228, {"x,y,z", "x+3/8,y+3/8,z+3/8", nullptr, "x+3/8,y+3/8,z+3/8"}},
      {230, {"x,y,z", "x,y,z", "y+z,x+z,x+y", "x,y,z"}},
  };
  for (const auto& c : cases) {
    const auto texts = transformations(zst::system_equiv[static_cast<std::size_t>(c.number - 1)]);
    for (std::size_t f = 0; f < 4; ++f) {
      if (c.texts[f] == nullptr) continue;
      EXPECT_EQ(zorb_string_utilities::without_leading_blanks(texts[f]), c.texts[f])
          << c.number << " field " << f;
    }
  }
  for (int n : {146, 148, 155, 160, 161, 166, 167}) {
    const auto& e = zst::system_equiv[static_cast<std::size_t>(n - 1)];
    // Blanks count in these comparisons: bc and zak start with one, ml and kov do not.
    EXPECT_EQ(e.ml, "y,-x+y,z");
    EXPECT_EQ(e.kov, "-2x+y,-x-y,z");
    EXPECT_EQ(e.bc, " x+z,-x+y+z,-y+z");
    EXPECT_EQ(e.zak, " y,-x+y,3z");
  }
  // Index 69 is group 70, whose four texts fill the field limits of 17, 18, 32 and 18 characters.
  const auto& widest = zst::system_equiv[69];
  EXPECT_EQ(widest.ml, "x-7/8,y-7/8,z-7/8");
  EXPECT_EQ(widest.kov, " x-7/8,y-7/8,z-7/8");
  EXPECT_EQ(widest.bc, " x+y+z-15/8,-x-y+z+5/8,x-y-z+5/8");
  EXPECT_EQ(widest.zak, widest.kov);
  EXPECT_EQ(zst::system_equiv[37].kov, " -z,y,x");
}

// The table is reassigned in place, released on request, and leaves the error state alone.
TEST(SettingEquivalences, AllocationLifecycle) {
  // The second call meets an empty table and must do nothing.
  zst::remove_system_equiv();
  zst::remove_system_equiv();
  EXPECT_TRUE(zst::system_equiv.empty());
  // Raised by hand so that a fill which lowered the flag would show.
  zst::err_symtab = true;
  zst::set_system_equiv();
  // An unchanged address after the second fill shows that the rows are written in place, so a
  // pointer into the table survives a refill.
  const auto* storage = zst::system_equiv.data();
  zst::set_system_equiv();
  EXPECT_EQ(zst::system_equiv.data(), storage);
  EXPECT_EQ(zst::system_equiv.size(), 230u);
  EXPECT_TRUE(zst::err_symtab);
  // The flag is global, so it is lowered again for the tests that follow.
  zst::err_symtab = false;
  zst::remove_system_equiv();
  EXPECT_TRUE(zst::system_equiv.empty());
  // Zero capacity shows that the storage was given back and not merely emptied.
  EXPECT_EQ(zst::system_equiv.capacity(), 0u);
}

// Every text fits its field, reads as a map of the stated determinant with
// translations in 24ths from -15/8 to 3/4, and conjugates the group's
// generator rotations into integer matrices.
TEST(SettingEquivalences, EveryTextIsAValidSettingChange) {
  zst::set_system_equiv();
  zst::set_it_gen();
  constexpr std::array<std::size_t, 4> widths{17, 18, 32, 18};
  for (int n = 1; n <= 230; ++n) {
    const auto& entry = zst::system_equiv[static_cast<std::size_t>(n - 1)];
    EXPECT_LE(entry.schoenflies.size(), 6u);
    const auto gen_entry = zst::spg_gen[static_cast<std::size_t>(n - 1)];
    std::vector<zst::Mat3i> rotations;
    // Index 10 is the colon, so the generator text starts at 11 with a blank, which parse_affine
    // skips.
    std::size_t start = 11;
    while (start < gen_entry.size()) {
      const auto end = std::min(gen_entry.find(';', start), gen_entry.size());
      Affine g;
      ASSERT_TRUE(parse_affine(gen_entry.substr(start, end - start), g)) << n;
      rotations.push_back(g.rotation);
      start = end + 1;
    }
    const auto texts = transformations(entry);
    for (std::size_t f = 0; f < 4; ++f) {
      EXPECT_LE(texts[f].size(), widths[f]) << n;
      Affine s;
      ASSERT_TRUE(parse_affine(texts[f], s)) << n << " " << texts[f];
      const int det = determinant(s.rotation);
      EXPECT_EQ(det, expected_determinant(n, f, gen_entry[0])) << n << " field " << f;
      for (const auto t : s.shift24) {
        // In 24ths, -45 is -15/8 and 18 is 3/4.
        EXPECT_GE(t, -45) << n;
        EXPECT_LE(t, 18) << n;
      }
      // The inverse of s is adj / det, so s g s^-1 is an integer matrix exactly when each entry of
      // s g adj is divisible by det. With determinant 1 or -1 this holds by itself; the check
      // matters for 2, 3 and 4.
      const auto adj = adjugate(s.rotation);
      for (const auto& g : rotations) {
        for (const auto& row : product(product(s.rotation, g), adj)) {
          for (const auto e : row) EXPECT_EQ(e % det, 0) << n << " field " << f;
        }
      }
    }
  }
}
