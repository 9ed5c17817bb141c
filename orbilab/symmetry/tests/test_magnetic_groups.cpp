// Magnetic operators: reading moment texts, moment letters, the magnetic
// operator text and its time-reversal sign, and the reset of the group record.
// Worked cases from the documentation of the procedures; the sweep against
// magnetic_reference.txt, operators and time-reversal flags of spglib's
// magnetic database with gemmi's triplets.
#include "orbilab/symmetry/magnetic_groups.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "magnetic_reference.hpp"

using namespace zorb_crystallographic_symmetry;

namespace {

// Values are given row by row, one row for each component of the operator; a list shorter than
// nine leaves zeros at the end. The copy has no bound of its own, so more than nine values would
// write past the matrix.
Mat3<int> rows(std::initializer_list<int> values) {
  Mat3<int> m{};
  std::copy(values.begin(), values.end(), m.e.begin());
  return m;
}

const Mat3<int> identity = Mat3<int>::identity();
const Mat3<int> twofold_z = rows({-1, 0, 0, 0, -1, 0, 0, 0, 1});
const Mat3<int> inversion = rows({-1, 0, 0, 0, -1, 0, 0, 0, -1});

}  // namespace

TEST(MagneticGroups, ReadMsymmWorkedCases) {
  const struct {
    const char* text;
    Mat3<int> matrix;
    float phase;
  } cases[] = {
      {"u,v,w,1", identity, 1.f},
      {"-u,-v,w,-1", twofold_z, -1.f},
      {"MSYM -v,u,w,+1", rows({0, -1, 0, 1, 0, 0, 0, 0, 1}), 1.f},
      {"u-v,u,w,1", rows({1, -1, 0, 1, 0, 0, 0, 0, 1}), 1.f},
      {"U,V,W,1", identity, 1.f},
      {"dsym u,v,w,-1", identity, -1.f},
      {"u,v*w,1", identity, 1.f},
      {"  -u , -v , w , -1 ", twofold_z, -1.f},
      {"u,v,w,-1.0", identity, -1.f},
      {"u,u,u,1", rows({1, 0, 0, 1, 0, 0, 1, 0, 0}), 1.f},
      // a component without separator is read again by the next one
      {"u,v,1", rows({1, 0, 0, 0, 1, 0, 0, 1, 0}), 1.f},
  };
  for (const auto& c : cases) {
    // Both outputs start at values that no case expects, so a call that leaves one of them
    // untouched can't pass.
    Mat3<int> m = negated(identity);
    float phase = 99.f;
    read_msymm(c.text, m, phase);
    EXPECT_FALSE(err_symm) << c.text << ": " << err_symm_mess;
    EXPECT_EQ(m, c.matrix) << c.text;
    EXPECT_EQ(phase, c.phase) << c.text;
  }
}

TEST(MagneticGroups, ReadMsymmErrors) {
  const struct {
    const char* text;
    bool reject_singular;
    std::string message;
  } cases[] = {
      {"2u,v,w,1", false, " Invalid character... 2 in Sym. Op."},
      {"X,y,z,1", false, " Invalid character... x in Sym. Op."},
      {"u,,w,1", false, " Blank operator field u,,w,1"},
      {"msymu,v,w,1", false, " Blank operator field msymu,v,w,1"},
      {"u,u,u,1", true, " The above operator is wrong u,u,u,1"},
      {"", false, " Blank operator field "},
      {"uvw", false, " Blank operator field uvw"},
      {",1", false, " Blank operator field ,1"},
      {"msym,1", false, " Blank operator field msym,1"},
      {"u,v#w,1", false, " Invalid character... # in Sym. Op."},
      // A missing or non-numeric phase is refused instead of read as 0.
      {"u,v,w", false, " Missing or non-numeric time-reversal phase in u,v,w"},
      {"u,v,w,abc", false, " Missing or non-numeric time-reversal phase in u,v,w,abc"},
      {"u,v,w,", false, " Missing or non-numeric time-reversal phase in u,v,w,"},
      {"u,v,w,1x", false, " Missing or non-numeric time-reversal phase in u,v,w,1x"},
  };
  for (const auto& c : cases) {
    Mat3<int> m{};
    float phase = 5.f;
    read_msymm(c.text, m, phase, c.reject_singular);
    EXPECT_TRUE(err_symm) << c.text;
    EXPECT_EQ(err_symm_mess, c.message) << c.text;
  }
  // The last loop case has left an error set, so this good text shows that read_msymm clears the
  // flag and the message itself, without a call to init_err_symm.
  Mat3<int> m{};
  float phase = 0.f;
  read_msymm("u,v,w,1", m, phase);
  EXPECT_FALSE(err_symm) << "a later call clears the error";
  EXPECT_EQ(err_symm_mess, "");
}

TEST(MagneticGroups, ReadMsymmLongTexts) {
  // The bad letter stands behind 200 blanks, so the text must be read to its end; a reader that
  // cut it at a fixed width would miss the q.
  const std::string text = "u,v,w" + std::string(200, ' ') + "q,1";
  Mat3<int> m{};
  float phase = 0.f;
  read_msymm(text, m, phase);
  ASSERT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Invalid character... q in Sym. Op.");
  // The blank field makes the message quote the operator, here more than 300 characters long; the
  // message must still be held to 150.
  read_msymm(std::string(300, 'u') + ",,1", m, phase);
  ASSERT_TRUE(err_symm);
  EXPECT_LE(err_symm_mess.size(), 150u);
}

TEST(MagneticGroups, MomentLetters) {
  const struct {
    const char* text;
    bool moment_letters;
    const char* result;
  } cases[] = {
      {"-x,y,-z", false, "-u,v,-w"},
      {"-x,y,-z", true, "-mx,my,-mz"},
      {"x-y,x,z", false, "u-v,u,w"},
      {"x-y,x,z", true, "mx-my,mx,mz"},
      {" a b, c ", true, "ab,c"},
      {"", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(get_magmatsymb(c.text, c.moment_letters), c.result) << c.text;
}

TEST(MagneticGroups, ShubnikovOperatorWorkedCases) {
  const struct {
    Mat3<int> coord, moment;
    Vec3<float> tr;
    bool moment_form;
    const char* text;
    int sign;
  } cases[] = {
      {twofold_z, twofold_z, {0.f, 0.f, 0.5f}, false, "(-x,-y,z+1/2;-u,-v,w)", 1},
      {twofold_z, twofold_z, {0.f, 0.f, 0.5f}, true, "-x,-y,z+1/2 -mx,-my,mz +1", 1},
      {twofold_z, negated(twofold_z), {0.f, 0.f, 0.f}, true, "-x,-y,z mx,my,-mz -1", -1},
      {inversion, identity, {0.f, 0.f, 0.f}, false, "(-x,-y,-z;u,v,w)", 1},
      {identity, rows({1, 0, 0, 0, 1, 0, 0, 0, 0}), {0.f, 0.f, 0.f}, false, "(x,y,z;u,v,0)", -1},
      {identity, rows({0, 0, 0, 0, 1, 0, 0, 0, 1}), {0.f, 0.f, 0.f}, true, "x,y,z 0,my,mz -1", -1},
      {identity, rows({1, 0, 0, 0, 0, 0, 0, 0, 1}), {0.f, 0.f, 0.f}, false, "(x,y,z;u,0,w)", -1},
      {rows({0, 0, 0, 0, 0, 0, 0, 0, 0}), Mat3<int>{}, {0.f, 0.f, 0.f}, false, "(0,0,0;0,0,0)", 1},
      // neither det(R) R nor its negative
      {identity, rows({0, 1, 0, 1, 0, 0, 0, 0, 1}), {0.f, 0.f, 0.f}, true, "x,y,z my,mx,mz -1", -1},
  };
  for (const auto& c : cases) {
    // Starts at 0, which is never an expected sign, so a sign that is not written shows up.
    int sign = 0;
    EXPECT_EQ(get_shubnikov_operator_symbol(c.coord, c.moment, c.tr, c.moment_form, &sign), c.text);
    EXPECT_EQ(sign, c.sign) << c.text;
  }
  // Without the last two arguments the bracketed u, v, w form is returned and no sign is reported.
  EXPECT_EQ(get_shubnikov_operator_symbol(inversion, identity, {0.f, 0.f, 0.f}), "(-x,-y,-z;u,v,w)");
}

TEST(MagneticGroups, ResetKeepsLatticeCentringAndOperators) {
  // A fresh record has Moment_Notation on, so the reset has to bring it back to true, not to
  // false.
  Magnetic_Space_Group_Type g;
  EXPECT_TRUE(g.Moment_Notation);
  EXPECT_EQ(g.Multiplicity, 0);
  // The fields checked below are moved off their defaults where possible, so that a field that was
  // reset can be told from one that was left alone.
  g.Shubnikov_Number = 12;
  g.BNS_Number = "14.75";
  g.OG_Number = "14.1.84";
  g.BNS_Symbol = "P2_1'/c'";
  g.OG_Symbol = "P2_1'/c'";
  g.Unified_Symbol = "P2_1'/c'";
  g.Mag_Point_Group = "2'/m'";
  g.Mag_Type = 3;
  g.Parent_Number = 14;
  g.Parent_Symbol = "P 21/c";
  g.Setting_Flag = true;
  g.Moment_Notation = false;
  g.Trans_To_Parent = g.Trans_From_Parent = g.Trans_To_Standard = g.Trans_From_Standard = "a,b,c;0,0,0";
  g.Crystal_System = "Monoclinic";
  g.Laue_Class = "2/m";
  g.Lattice_Type = "P";
  g.Lattice_Symbol = "P";
  g.Num_Centring = 1;
  g.Num_Anti_Centring = 1;
  g.Centring_Vectors = {{0.f, 0.f, 0.f}};
  g.Anti_Centring_Vectors = {{0.f, 0.f, 0.5f}};
  g.Centrosymmetry = "Centric (-1 at origin)";
  g.Centric_Code = 2;
  g.Centre_At = {0.f, 0.f, 0.f};
  g.Reduced_Ops = 2;
  g.Multiplicity = 4;
  g.Num_Generators = 2;
  g.Operator_Texts = {"x,y,z"};
  g.Operators.resize(1);
  g.Mag_Operator_Texts = {"u,v,w"};
  g.Mag_Operators = {{identity, 1.f}};

  // The reset is partial: numbers, symbols, transformations and Multiplicity are cleared, while
  // the point group, crystal system, centring data, Reduced_Ops and operator lists stay.
  // Multiplicity is then 0 beside lists that still hold operators, so code that refills a record
  // must replace those lists itself.
  init_magnetic_space_group_type(g);
  EXPECT_EQ(g.Shubnikov_Number, 0);
  EXPECT_EQ(g.BNS_Number, "");
  EXPECT_EQ(g.Laue_Class, "");
  EXPECT_EQ(g.Mag_Point_Group, "2'/m'");
  EXPECT_EQ(g.Crystal_System, "Monoclinic");
  EXPECT_EQ(g.Lattice_Type, "P");
  EXPECT_EQ(g.Num_Anti_Centring, 1);
  EXPECT_EQ(g.Anti_Centring_Vectors.size(), 1u);
  EXPECT_EQ(g.Centric_Code, 2);
  EXPECT_EQ(g.Num_Generators, 2);
  EXPECT_EQ(g.Multiplicity, 0);
  EXPECT_TRUE(g.Moment_Notation);
  EXPECT_FALSE(g.Setting_Flag);
  EXPECT_EQ(g.Operator_Texts, std::vector<std::string>{"x,y,z"});
  EXPECT_EQ(g.Mag_Operator_Texts, std::vector<std::string>{"u,v,w"});
  EXPECT_EQ(g.Mag_Operators.size(), 1u);
  for (const std::string* text : {&g.OG_Number, &g.BNS_Symbol, &g.OG_Symbol, &g.Unified_Symbol,
                                  &g.Parent_Symbol, &g.Trans_To_Parent, &g.Trans_From_Parent,
                                  &g.Trans_To_Standard, &g.Trans_From_Standard})
    EXPECT_EQ(*text, "");
  EXPECT_EQ(g.Mag_Type, 0);
  EXPECT_EQ(g.Parent_Number, 0);
  EXPECT_EQ(g.Reduced_Ops, 2);
  EXPECT_EQ(g.Centrosymmetry, "Centric (-1 at origin)");
}

namespace {

using magnetic_reference::Reference_Operator;
using magnetic_reference::read_reference;

// Turns u, v, w into mx, my, mz by their distance from u: v is one further, which gives y, so
// "-u,v" becomes "-mx,my". The cast is needed because the sum is an int, not a character.
std::string with_moment_letters(std::string uvw) {
  std::string out;
  for (char c : uvw) {
    if (c == 'u' || c == 'v' || c == 'w')
      out += std::string("m") + static_cast<char>('x' + (c - 'u'));
    else
      out += c;
  }
  return out;
}

}  // namespace

// Every operator of the sample groups: its moment text reads back to the moment
// matrix, and the operator text carries the oracle's time-reversal flag.
TEST(MagneticGroups, SignConventionAgreesWithTheMagneticDatabase) {
  const std::vector<Reference_Operator> ops = read_reference();
  // Fixes the size of the sample, so that a reference file read only in part can't pass by
  // comparing fewer operators.
  ASSERT_EQ(ops.size(), 389u);
  int reversed = 0;
  for (const auto& op : ops) {
    const std::string where = "uni " + op.uni + " (" + op.bns + ") " + op.triplet;
    // The plus sign is written out because the same text serves twice: as the phase given to
    // read_msymm, which accepts "+1", and as the ending expected from the operator symbol.
    const char* phase = op.time_reversal ? "-1" : "+1";
    Mat3<int> m{};
    float read_phase = 0.f;
    // Singular matrices are rejected here, so a moment text that lost a component would raise an
    // error as well as differ from the stored matrix.
    read_msymm(op.moment_triplet + "," + phase, m, read_phase, true);
    EXPECT_FALSE(err_symm) << where << ": " << err_symm_mess;
    EXPECT_EQ(m, op.moment) << where;
    EXPECT_EQ(read_phase, op.time_reversal ? -1.f : 1.f) << where;

    int sign = 0;
    // The sign is worked out from the rotation and moment alone; the database flag is not passed
    // in, which makes the comparison an independent check of the convention.
    EXPECT_EQ(get_shubnikov_operator_symbol(op.rotation, op.moment, op.translation, true, &sign),
              op.triplet + " " + with_moment_letters(op.moment_triplet) + " " + phase)
        << where;
    EXPECT_EQ(sign, op.time_reversal ? -1 : 1) << where;
    EXPECT_EQ(get_shubnikov_operator_symbol(op.rotation, op.moment, op.translation),
              "(" + op.triplet + ";" + op.moment_triplet + ")")
        << where;
    reversed += op.time_reversal;
  }
  // Makes sure that the sample holds enough reversing operators for the agreement on -1 to mean
  // something.
  EXPECT_GT(reversed, 100);
}
