/*
 * Checks how a rotation matrix is looked up in a table of 36 proper rotations and turned into
 * text: a symmetry symbol, a Kovalev label or a moment label. The search returns an entry number,
 * negative when the negative of the matrix is what the table holds, and the labels are expected to
 * follow that sign. One list of rows drives the label tests over the whole table and over the
 * negated matrices. The axes are chosen by the global hexa, which has to be set before a label is
 * asked for, and failures are reported through the global err_symm and err_symm_mess.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "orbilab/symmetry/operator_labels.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "built_groups.hpp"

namespace {

using namespace zorb_crystallographic_symmetry;

using built_groups::rotation_of;

// Negating all nine entries combines the rotation with the inversion, which leads from a proper
// rotation to its improper partner. The argument is a copy, so the caller's matrix stays
// unchanged.
Mat3<int> negative(Mat3<int> rot) {
  for (int& v : rot.e) v = -v;
  return rot;
}

// Which of the three messages a failed search gives depends on the range asked for: exactly 1 to
// 24 names the cubic group, exactly 25 to 36 the hexagonal one, and other ranges name both. The
// leading blank is part of the text.
const std::string cubic_message =
    " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group P m -3 m";
const std::string hexagonal_message =
    " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group P 6/m m m";
const std::string any_message =
    " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group P m -3 m or P 6/m m m";

// The axes flag outlives a test, so it is put back to cubic after each one. Tests that do not set
// it rely on that.
class OperatorLabels : public ::testing::Test {
 protected:
  void TearDown() override { hexa = false; }
};

struct Label_Row {
  // Counted from 1 and equal to the position in label_rows, which MomentLabels uses to index the
  // array. Rows must therefore stay in order without gaps.
  int entry;
  const char* rotation;
  // The blanks in front are significant, since the labels are compared character by character.
  const char* symbol;
  const char* kovalev;
  const char* moment;
  const char* minus_symbol;
  // The number is that of the proper rotation plus the size of its table: h4 becomes h28 among the
  // 24 cubic entries and h16 among the 12 hexagonal ones.
  const char* minus_kovalev;
  const char* minus_moment;
};

// The International Tables symbols, Kovalev labels and moment labels of the
// rotation tables of m-3m (entries 1-24) and 6/mmm (25-36) and of their negatives.
const Label_Row label_rows[] = {
      {1, "x,y,z", "  1", " h1", "( Mx, My, Mz)", " -1", "h25", "(-Mx,-My,-Mz)"},
      {2, "-x,-y,z", "  2 ( 0, 0, z)", " h4", "(-Mx,-My, Mz)", "  m ( x, y, 0)", "h28", "( Mx, My,-Mz)"},
      {3, "-x,y,-z", "  2 ( 0, y, 0)", " h3", "(-Mx, My,-Mz)", "  m ( x, 0, z)", "h27", "( Mx,-My, Mz)"},
      {4, "x,-y,-z", "  2 ( x, 0, 0)", " h2", "( Mx,-My,-Mz)", "  m ( 0, y, z)", "h26", "(-Mx, My, Mz)"},
      {5, "z,x,y", " 3+ ( x, x, x)", " h9", "( Mz, Mx, My)", "-3+ ( x, x, x)", "h33", "(-Mz,-Mx,-My)"},
      {6, "z,-x,-y", " 3+ (-x, x,-x)", "h10", "( Mz,-Mx,-My)", "-3+ (-x, x,-x)", "h34", "(-Mz, Mx, My)"},
      {7, "-z,-x,y", " 3+ ( x,-x,-x)", "h12", "(-Mz,-Mx, My)", "-3+ ( x,-x,-x)", "h36", "( Mz, Mx,-My)"},
      {8, "-z,x,-y", " 3+ (-x,-x, x)", "h11", "(-Mz, Mx,-My)", "-3+ (-x,-x, x)", "h35", "( Mz,-Mx, My)"},
      {9, "y,z,x", " 3- ( x, x, x)", " h5", "( My, Mz, Mx)", "-3- ( x, x, x)", "h29", "(-My,-Mz,-Mx)"},
      {10, "-y,z,-x", " 3- ( x,-x,-x)", " h7", "(-My, Mz,-Mx)", "-3- ( x,-x,-x)", "h31", "( My,-Mz, Mx)"},
      {11, "y,-z,-x", " 3- (-x,-x, x)", " h6", "( My,-Mz,-Mx)", "-3- (-x,-x, x)", "h30", "(-My, Mz, Mx)"},
      {12, "-y,-z,x", " 3- (-x, x,-x)", " h8", "(-My,-Mz, Mx)", "-3- (-x, x,-x)", "h32", "( My, Mz,-Mx)"},
      {13, "y,x,-z", "  2 ( x, x, 0)", "h16", "( My, Mx,-Mz)", "  m ( x,-x, z)", "h40", "(-My,-Mx, Mz)"},
      {14, "-y,-x,-z", "  2 ( x,-x, 0)", "h13", "(-My,-Mx,-Mz)", "  m ( x, x, z)", "h37", "( My, Mx, Mz)"},
      {15, "y,-x,z", " 4- ( 0, 0, z)", "h15", "( My,-Mx, Mz)", "-4- ( 0, 0, z)", "h39", "(-My, Mx,-Mz)"},
      {16, "-y,x,z", " 4+ ( 0, 0, z)", "h14", "(-My, Mx, Mz)", "-4+ ( 0, 0, z)", "h38", "( My,-Mx,-Mz)"},
      {17, "x,z,-y", " 4- ( x, 0, 0)", "h20", "( Mx, Mz,-My)", "-4- ( x, 0, 0)", "h44", "(-Mx,-Mz, My)"},
      {18, "-x,z,y", "  2 ( 0, y, y)", "h18", "(-Mx, Mz, My)", "  m ( x, y,-y)", "h42", "( Mx,-Mz,-My)"},
      {19, "-x,-z,-y", "  2 ( 0, y,-y)", "h17", "(-Mx,-Mz,-My)", "  m ( x, y, y)", "h41", "( Mx, Mz, My)"},
      {20, "x,-z,y", " 4+ ( x, 0, 0)", "h19", "( Mx,-Mz, My)", "-4+ ( x, 0, 0)", "h43", "(-Mx, Mz,-My)"},
      {21, "z,y,-x", " 4+ ( 0, y, 0)", "h24", "( Mz, My,-Mx)", "-4+ ( 0, y, 0)", "h48", "(-Mz,-My, Mx)"},
      {22, "z,-y,x", "  2 ( x, 0, x)", "h23", "( Mz,-My, Mx)", "  m (-x, y, x)", "h47", "(-Mz, My,-Mx)"},
      {23, "-z,y,x", " 4- ( 0, y, 0)", "h22", "(-Mz, My, Mx)", "-4- ( 0, y, 0)", "h46", "( Mz,-My,-Mx)"},
      {24, "-z,-y,-x", "  2 (-x, 0, x)", "h21", "(-Mz,-My,-Mx)", "  m ( x, y, x)", "h45", "( Mz, My, Mx)"},
      {25, "x,y,z", "  1", " h1", "( Mx   ,    My, Mz)", " -1", "h13", "(-Mx   ,   -My,-Mz)"},
      {26, "-y,x-y,z", " 3+ ( 0, 0, z)", " h3", "(   -My, Mx-My, Mz)", "-3+ ( 0, 0, z)", "h15", "(    My,-Mx+My,-Mz)"},
      {27, "-x+y,-x,z", " 3- ( 0, 0, z)", " h5", "(-Mx+My,-Mx   , Mz)", "-3- ( 0, 0, z)", "h17", "( Mx-My, Mx   ,-Mz)"},
      {28, "-x,-y,z", "  2 ( 0, 0, z)", " h4", "(-Mx   ,   -My, Mz)", "  m ( x, y, 0)", "h16", "( Mx   ,    My,-Mz)"},
      {29, "y,-x+y,z", " 6- ( 0, 0, z)", " h6", "(    My,-Mx+My, Mz)", "-6- ( 0, 0, z)", "h18", "(   -My, Mx-My,-Mz)"},
      {30, "x-y,x,z", " 6+ ( 0, 0, z)", " h2", "( Mx-My, Mx   , Mz)", "-6+ ( 0, 0, z)", "h14", "(-Mx+My,-Mx   ,-Mz)"},
      {31, "y,x,-z", "  2 ( x, x, 0)", "h11", "(    My, Mx   ,-Mz)", "  m ( x,-x, z)", "h23", "(   -My,-Mx   , Mz)"},
      {32, "x-y,-y,-z", "  2 ( x, 0, 0)", " h9", "( Mx-My,   -My,-Mz)", "  m ( x,2x, z)", "h21", "(-Mx+My,    My, Mz)"},
      {33, "-x,-x+y,-z", "  2 ( 0, y, 0)", " h7", "(-Mx   ,-Mx+My,-Mz)", "  m (2x, x, z)", "h19", "( Mx   , Mx-My, Mz)"},
      {34, "-y,-x,-z", "  2 ( x,-x, 0)", " h8", "(   -My,-Mx   ,-Mz)", "  m ( x, x, z)", "h20", "(    My, Mx   , Mz)"},
      {35, "-x+y,y,-z", "  2 ( x,2x, 0)", "h12", "(-Mx+My,    My,-Mz)", "  m ( x, 0, z)", "h24", "( Mx-My,   -My, Mz)"},
      {36, "x,x-y,-z", "  2 (2x, x, 0)", "h10", "( Mx   , Mx-My,-Mz)", "  m ( 0, y, z)", "h22", "(-Mx   ,-Mx+My, Mz)"},
};

TEST_F(OperatorLabels, SearchInTheRotationTables) {
  struct Case {
    const char* rotation;
    int first;
    int last;
    int entry;
  };
  // The matrix y,x,z is not in the table itself, but its negative -y,-x,-z is entry 34, hence -34.
  // Over 1 to 36 that same -y,-x,-z gives 14, because the cubic twin comes first. Limits outside
  // the table, such as 0 and 40, are tolerated.
  const Case cases[] = {{"x,y,z", 1, 24, 1},      {"x,y,z", 25, 36, 25},   {"-x,-y,-z", 1, 24, -1},
                        {"y,x,z", 25, 36, -34},   {"-y,x-y,z", 1, 36, 26}, {"-y,-x,-z", 1, 36, 14},
                        {"-z,-y,-x", 1, 24, 24},  {"z,y,x", 1, 24, -24},   {"x,y,z", 0, 40, 1},
                        {"-x,-x+y,z", 25, 36, -36}};
  for (const Case& c : cases) {
    int entry = 99;
    searchop(rotation_of(c.rotation), c.first, c.last, entry);
    EXPECT_EQ(entry, c.entry) << c.rotation;
    EXPECT_FALSE(err_symm) << c.rotation;
  }
}

TEST_F(OperatorLabels, SearchFailures) {
  struct Case {
    const char* rotation;
    int first;
    int last;
    const std::string& message;
  };
  // The identity fails in 2 to 24 because its entry 1 is left out of the range, and 2x,y,z fails
  // everywhere as it belongs to neither group.
  const Case cases[] = {{"-y,x-y,z", 1, 24, cubic_message},
                        {"z,x,y", 25, 36, hexagonal_message},
                        {"-y,x-y,z", 2, 24, any_message},
                        {"x,y,z", 2, 24, any_message},
                        {"2x,y,z", 1, 36, any_message}};
  for (const Case& c : cases) {
    // The non-zero start shows that a failed search writes the 0 itself.
    int entry = 7;
    searchop(rotation_of(c.rotation), c.first, c.last, entry);
    EXPECT_EQ(entry, 0) << c.rotation;
    EXPECT_TRUE(err_symm) << c.rotation;
    EXPECT_EQ(err_symm_mess, c.message) << c.rotation;
  }
  int entry = 7;
  // An empty range compares nothing and leaves entry as the caller set it. An error is raised only
  // if that value is 0, so 7 passes without one while 0 gives the message for both groups.
  searchop(rotation_of("x,y,z"), 5, 4, entry);
  EXPECT_EQ(entry, 7);
  EXPECT_FALSE(err_symm);
  entry = 0;
  searchop(rotation_of("x,y,z"), 5, 4, entry);
  EXPECT_EQ(entry, 0);
  EXPECT_EQ(err_symm_mess, any_message);
}

TEST_F(OperatorLabels, SymbolsAndKovalevLabels) {
  EXPECT_EQ(get_symkov(rotation_of("-y,x,z")), " 4+ ( 0, 0, z) -> h14");
  EXPECT_EQ(get_symkov(rotation_of("-x,-y,z")), "  2 ( 0, 0, z) ->  h4");
  EXPECT_EQ(get_symkov(rotation_of("x,y,-z")), "  m ( x, y, 0) -> h28");
  // The symbol is padded to 14 characters before the arrow, so that the labels line up even after
  // the short symbol of the identity.
  EXPECT_EQ(get_symkov(rotation_of("x,y,z")), "  1            ->  h1");
  hexa = true;
  EXPECT_EQ(get_symkov(rotation_of("-y,x-y,z")), " 3+ ( 0, 0, z) ->  h3");
  for (const Label_Row& row : label_rows) {
    // Entries above 24 belong to the hexagonal table and are labelled only with the flag set.
    // Rotations such as x,y,z occur in both tables, with different negative labels: h25 in one and
    // h13 in the other.
    hexa = row.entry > 24;
    const Mat3<int> rot = rotation_of(row.rotation);
    EXPECT_EQ(get_symel(rot), row.symbol) << row.entry;
    // The first 14 characters are the padded symbol, which the line above has already checked
    // through get_symel. An empty result would make substr throw instead of merely failing the
    // comparison.
    EXPECT_EQ(get_symkov(rot).substr(14), std::string(" -> ") + row.kovalev) << row.entry;
    EXPECT_EQ(get_symel(negative(rot)), row.minus_symbol) << row.entry;
    EXPECT_EQ(get_symkov(negative(rot)).substr(14), std::string(" -> ") + row.minus_kovalev) << row.entry;
    EXPECT_FALSE(err_symm) << row.entry;
  }
}

TEST_F(OperatorLabels, RotationOutsideTheTableOfTheAxes) {
  // The threefold rotation -y,x-y,z is valid on hexagonal axes, but the flag is off here, so only
  // the cubic entries are considered and the label comes back empty.
  EXPECT_EQ(get_symel(rotation_of("-y,x-y,z")), "");
  EXPECT_EQ(err_symm_mess, cubic_message);
  EXPECT_EQ(get_symkov(rotation_of("2x,y,z")), "");
  EXPECT_TRUE(err_symm);
  hexa = true;
  EXPECT_EQ(get_symkov(rotation_of("z,x,y")), "");
  EXPECT_EQ(err_symm_mess, hexagonal_message);
}

// The four rotations common to both tables are found among the cubic entries
// first, so their moment labels are the cubic ones whatever the axes.
TEST_F(OperatorLabels, MomentLabels) {
  for (const bool hexagonal : {false, true}) {
    hexa = hexagonal;
    EXPECT_EQ(decodmatmag(rotation_of("-x,-y,z")), "(-Mx,-My, Mz)");
    EXPECT_EQ(decodmatmag(rotation_of("-y,-x,z")), "(-My,-Mx, Mz)");
    // This threefold rotation about the cell diagonal exists only among the cubic entries, yet it
    // gets its moment label with hexagonal axes as well, unlike in get_symkov.
    EXPECT_EQ(decodmatmag(rotation_of("z,x,y")), "( Mz, Mx, My)");
  }
  const auto cubic_twin = [](int entry) {
    // Each pair holds a hexagonal entry and the cubic entry with the same matrix, for example 31
    // and 13, both y,x,-z. Other entries are returned unchanged.
    for (const auto& [hexagonal, cubic] : {std::pair{25, 1}, {28, 2}, {31, 13}, {34, 14}})
      if (entry == hexagonal) return cubic;
    return entry;
  };
  for (const Label_Row& row : label_rows) {
    hexa = row.entry > 24;
    const Mat3<int> rot = rotation_of(row.rotation);
    // Entries count from 1 and the array from 0, hence the subtraction. Row 28 is thus compared
    // with the label of entry 2, (-Mx,-My, Mz), and not with its own wider one.
    const Label_Row& labelled = label_rows[cubic_twin(row.entry) - 1];
    EXPECT_EQ(decodmatmag(rot), labelled.moment) << row.entry;
    EXPECT_EQ(decodmatmag(negative(rot)), labelled.minus_moment) << row.entry;
    EXPECT_FALSE(err_symm) << row.entry;
  }
  hexa = true;
  // A rotation found only among the hexagonal entries keeps their wider layout, with blanks where
  // a component has a single term.
  EXPECT_EQ(decodmatmag(rotation_of("x-y,x,z")), "( Mx-My, Mx   , Mz)");
}

// With cubic axes the hexagonal rows would label another operation: no label.
TEST_F(OperatorLabels, NoMomentLabelOutsideTheTableOfTheAxes) {
  // The matrix is entry 30, so it is known but belongs to the other axes, and the message names
  // the cubic group alone. The matrix 2x,y,z below is in neither table and gets the message naming
  // both, whatever the flag says.
  EXPECT_EQ(decodmatmag(rotation_of("x-y,x,z")), "");
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, cubic_message);
  for (const bool hexagonal : {false, true}) {
    hexa = hexagonal;
    EXPECT_EQ(decodmatmag(rotation_of("2x,y,z")), "");
    EXPECT_EQ(err_symm_mess, any_message);
  }
}

}  // namespace
