/*
 * Checks the tables of cubic and hexagonal point operations. Triplet texts are turned into integer
 * matrices, which are compared with the matrix table mod6, with the other half of their own
 * column, and with the products of their pairs. Sample rows check that the other notations name
 * the same operation at the same row index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "orbilab/tables/symmetry_tables.hpp"
#include "orbilab/tables/tests/integer_matrices.hpp"

namespace zst = zorb_symmetry_tables;

namespace {

// Matrix of a parenthesised triplet such as "(-x+y,-x  , z)", read term by term.
zst::Mat3i matrix_of(std::string_view triplet) {
  // Only commas, minus signs and the letters x, y, z have an effect, and the sign returns to plus
  // after each letter. "(-x+y,-x  , z)" gives the rows -1 1 0, -1 0 0 and 0 0 1.
  zst::Mat3i m{};
  std::size_t row = 0;
  int sign = 1;
  for (const char c : triplet) {
    if (c == ',') ++row;
    if (c == '-') sign = -1;
    if (c >= 'x' && c <= 'z') {
      m[row][static_cast<std::size_t>(c - 'x')] += sign;
      sign = 1;
    }
  }
  return m;
}

zst::Mat3i negated(zst::Mat3i m) {
  for (auto& row : m) {
    for (auto& e : row) e = -e;
  }
  return m;
}

// The matrices of a triplet column form a group closed under products, all distinct.
void expect_group(const std::vector<zst::Mat3i>& ops) {
  // For a finite set of invertible matrices, closure under products already brings the identity
  // and the inverses, so neither is looked for.
  for (std::size_t i = 0; i < ops.size(); ++i) {
    EXPECT_EQ(std::count(ops.begin(), ops.end(), ops[i]), 1) << i;
    for (const auto& b : ops) {
      EXPECT_NE(std::find(ops.begin(), ops.end(), product(ops[i], b)), ops.end()) << i;
    }
  }
}

template <std::size_t N>
std::vector<zst::Mat3i> matrices(const std::array<std::string_view, N>& triplets) {
  std::vector<zst::Mat3i> result;
  for (auto t : triplets) result.push_back(matrix_of(t));
  return result;
}

}  // namespace

TEST(OperationTables, RowCountsAndWidths) {
  // The span lets arrays of 72, 48 and 24 rows stand in one list; width is an upper limit, not an
  // exact length.
  struct Table {
    std::span<const std::string_view> rows;
    std::size_t count;
    std::size_t width;
  };
  const Table tables[] = {
      {zst::x_oh, 48, 10},     {zst::intsymoh, 48, 14},   {zst::kov_oh, 48, 3},
      {zst::zak_oh, 48, 11},   {zst::bc_oh, 48, 5},       {zst::ml_oh, 48, 2},
      {zst::x_d6h, 24, 14},    {zst::intsymd6h, 24, 14},  {zst::kov_d6h, 24, 3},
      {zst::zak_d6h, 24, 7},   {zst::bc_d6h, 24, 5},      {zst::ml_d6h, 24, 2},
      {zst::litvin_point_op, 48, 8},     {zst::litvin_point_op_label, 48, 8},
      {zst::litvin_point_op_hex, 24, 10}, {zst::litvin_point_op_hex_label, 24, 5},
      {zst::magmat, 72, 19},   {zst::depmat, 72, 19}};
  for (const auto& table : tables) {
    EXPECT_EQ(table.rows.size(), table.count);
    for (auto text : table.rows) EXPECT_LE(text.size(), table.width) << text;
  }
  EXPECT_EQ(zst::mod6.size(), 36u);
}

// Expected texts: known rows of the operation tables and their edge cases.
TEST(OperationTables, KnownRows) {
  EXPECT_EQ(zst::x_oh[1], "(-x,-y, z)");
  EXPECT_EQ(zst::intsymoh[1], "  2 ( 0, 0, z)");
  EXPECT_EQ(zst::kov_oh[1], " h4");
  EXPECT_EQ(zst::zak_oh[1], "    U(z)");
  EXPECT_EQ(zst::bc_oh[1], " C_2z");
  EXPECT_EQ(zst::ml_oh[1], " 4");
  EXPECT_EQ(zst::x_oh[25], "( x, y,-z)");
  EXPECT_EQ(zst::intsymoh[25], "  m ( x, y, 0)");
  EXPECT_EQ(zst::x_oh[4], "( z, x, y)");
  EXPECT_EQ(zst::intsymoh[4], " 3+ ( x, x, x)");
  // The litvin columns number the operations differently from x_oh: z,x,y is row 8 here and row 4
  // there, and y,z,x the reverse, so a row index cannot be carried from one to the other.
  EXPECT_EQ(zst::litvin_point_op[8], "z,x,y");
  EXPECT_EQ(zst::litvin_point_op_label[8], "3xyz");
  EXPECT_EQ(zst::litvin_point_op[4], "y,z,x");
  EXPECT_EQ(zst::litvin_point_op_label[4], "3xyz-1");
  EXPECT_EQ(zst::x_oh[8], "( y, z, x)");
  EXPECT_EQ(zst::x_d6h[2], "(-x+y,-x  , z)");
  EXPECT_EQ(zst::intsymd6h[2], " 3- ( 0, 0, z)");
  EXPECT_EQ(zst::magmat[50], "(-Mx+My,-Mx   , Mz)");
  EXPECT_EQ(zst::depmat[48], "( Dx   ,    Dy, Dz)");
  EXPECT_EQ(zst::magmat[6], "(-Mz,-Mx, My)");
  // This is x_oh[4], "( z, x, y)", as a matrix: the first row picks z, the second x, the third y.
  EXPECT_EQ(zst::mod6[4], (zst::Mat3i{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}));
  // The hexagonal block starts at 24 and holds the identity and the twofold rotation about z a
  // second time, so a search of mod6 by matrix can meet two equal rows.
  EXPECT_EQ(zst::mod6[24], zst::mod6[0]);
  EXPECT_EQ(zst::mod6[27], zst::mod6[1]);
}

// Row 24 + i (12 + i) is the inversion times row i; mod6 holds the proper
// rotations of both holohedries; each triplet column is a group.
TEST(OperationTables, RowsLineUp) {
  const auto cubic = matrices(zst::x_oh);
  const auto hexagonal = matrices(zst::x_d6h);
  for (std::size_t i = 0; i < 24; ++i) {
    // Negating row 1, "(-x,-y, z)", gives row 25, "( x, y,-z)".
    EXPECT_EQ(cubic[24 + i], negated(cubic[i])) << i;
    EXPECT_EQ(zst::mod6[i], cubic[i]) << i;
  }
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(hexagonal[12 + i], negated(hexagonal[i])) << i;
    EXPECT_EQ(zst::mod6[24 + i], hexagonal[i]) << i;
  }
  expect_group(cubic);
  expect_group(hexagonal);
  for (std::size_t i = 0; i < 48; ++i) {
    const auto kovalev = zst::kov_oh[i];
    // Both texts are reduced to the plain number: " h4" and " 4" each become "4".
    EXPECT_EQ(kovalev.substr(kovalev.find('h') + 1), std::to_string(std::stoi(std::string(zst::ml_oh[i]))));
  }
  for (std::size_t i = 0; i < 72; ++i) {
    std::string moment(zst::magmat[i]);
    // Apart from this letter the two columns must agree character by character, blanks included.
    std::replace(moment.begin(), moment.end(), 'M', 'D');
    EXPECT_EQ(zst::depmat[i], moment);
  }
}
