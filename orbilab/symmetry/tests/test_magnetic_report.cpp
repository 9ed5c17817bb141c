// write_magnetic_space_group on magnetic groups filled by hand, as the
// magnetic tests make them. The numbers and symbols are the report's input;
// the operator lines were checked by eye: the Shubnikov form of each operator
// of P 21'/c' (moments turned by det(R) R, reversed with time reversal) and
// its symmetry element as in the International Tables, primed when the
// operator reverses time. The layout is that of the report's labels and 50-column halves.
#include "orbilab/symmetry/magnetic_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "report_lines.hpp"

using namespace zorb_crystallographic_symmetry;
using report_lines::lines_from;
using report_lines::lines_of;
using report_lines::trimmed_text;

namespace {

Mat3<int> rows(std::initializer_list<int> values) {
  Mat3<int> m{};
  std::copy(values.begin(), values.end(), m.e.begin());
  return m;
}

// P 21'/c' (unique axis b) filled by hand: the two-fold screw axis and the
// glide carry time reversal, the inversion does not.
Magnetic_Space_Group_Type p21c_primed() {
  Magnetic_Space_Group_Type g;
  g.Shubnikov_Number = 14;
  g.BNS_Number = "14.79";
  g.OG_Number = "14.4.91";
  g.BNS_Symbol = "P2_1'/c'";
  g.OG_Symbol = "P2_1'/c'";
  g.Unified_Symbol = "P2_1'/c'";
  g.Mag_Point_Group = "2'/m'";
  g.Mag_Type = 3;
  g.Parent_Number = 14;
  g.Parent_Symbol = "P 21/c";
  g.Trans_To_Parent = "a,b,c;0,0,0";
  g.Trans_From_Parent = "a,b,c;0,0,0";
  g.Trans_To_Standard = "a,b,c;0,0,0";
  g.Trans_From_Standard = "a,b,c;0,0,0";
  g.Crystal_System = "Monoclinic";
  g.Laue_Class = "2/m";
  g.Lattice_Type = "P";
  g.Lattice_Symbol = "mP";
  // Counts the zero vector, so the report's number of centring vectors, which is one less, comes
  // out as 0.
  g.Num_Centring = 1;
  g.Centring_Vectors = {{0.f, 0.f, 0.f}};
  g.Centrosymmetry = "Centric (-1 at origin)";
  g.Centric_Code = 2;
  // The short report lists this many operators from the front of the lists and the full one lists
  // Multiplicity of them, so the two that make up the reduced set must come first.
  g.Reduced_Ops = 2;
  g.Multiplicity = 4;
  g.Num_Generators = 1;
  // The texts, rotations, translations and phases are matched by index: identity, screw axis,
  // inversion, glide. Reordering one list means reordering the others and the determinant test
  // below.
  g.Operator_Texts = {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"};
  const Mat3<int> rot[] = {rows({1, 0, 0, 0, 1, 0, 0, 0, 1}), rows({-1, 0, 0, 0, 1, 0, 0, 0, -1}),
                           rows({-1, 0, 0, 0, -1, 0, 0, 0, -1}), rows({1, 0, 0, 0, -1, 0, 0, 0, 1})};
  const Vec3<float> tr[] = {{0.f, 0.f, 0.f}, {0.f, 0.5f, 0.5f}, {0.f, 0.f, 0.f}, {0.f, 0.5f, 0.5f}};
  const float phase[] = {1.f, -1.f, 1.f, -1.f};
  // An axial moment turns with det(R) R, reversed by time reversal.
  for (int i = 0; i < 4; ++i) {
    // Only the inversion and the glide, at indices 2 and 3, are improper.
    int det = (i == 2 || i == 3) ? -1 : 1;
    Mat3<int> moment{};
    // For the screw axis the phase is -1 and the determinant 1, so diag(-1, 1, -1) becomes diag(1,
    // -1, 1), printed as mx,-my,mz. For the glide both factors are -1 and cancel, so its own
    // diag(1, -1, 1) stays and prints the same moment.
    for (std::size_t k = 0; k < 9; ++k) moment.e[k] = static_cast<int>(phase[i]) * det * rot[i].e[k];
    g.Operators.push_back({rot[i], tr[i]});
    g.Mag_Operators.push_back({moment, phase[i]});
  }
  return g;
}

std::string report(const Magnetic_Space_Group_Type& g, bool full) {
  std::ostringstream out;
  write_magnetic_space_group(g, out, full);
  return out.str();
}

// The raw string opens with a line break, which stands for the report's first blank line. It also
// ends with one, and each operator list begins with another, so joining them leaves a blank line
// between.
const char* const p21c_primed_head = R"(

        Information on Magnetic Space Group:
        ------------------------------------

 =>              Shubnikov Number:   14
 =>                    BNS Number: 14.79
 =>                     OG Number: 14.4.91
 =>                    BNS Symbol: P2_1'/c'
 =>                     OG Symbol: P2_1'/c'
 =>                UNIFIED Symbol: P2_1'/c'
 =>        Type of Magnetic group:   3
 =>           Parent group number:  14
 =>           Parent group Symbol: P 21/c
 =>   Magnetic point group Symbol: 2'/m'
 =>   Laue Class for Cell constr.: 2/m
 =>    Transformation   to parent: a,b,c;0,0,0
 =>    Transformation from parent: a,b,c;0,0,0
 =>    Transformation to standard: a,b,c;0,0,0
 =>  Transformation from standard: a,b,c;0,0,0
 =>                Crystal system: Monoclinic
 =>                  Lattice type: P
 =>           Lattice type Symbol: mP
 =>    Number of centring vectors:   0
 =>   Number of anti-translations:   0
 => Number of reduced set of S.O.:   2
 =>         General Multiplicitiy:   4
 =>                       Centred:   2
 =>                Centrosymmetry: Centric (-1 at origin)
 =>        Generators (exc. -1&L):   1
)";

// The element follows from the operator: in -x,y+1/2,-z+1/2 the fixed line has x = 0 and z = 1/4,
// and the shift along it is 1/2, giving 2' (0,1/2,0) 0,y,1/4. The prime comes from the phase of
// -1.
const char* const p21c_primed_reduced = R"(
 => Reduced set (no centring) of Symmetry Operators and Symmetry Symbols

 => SYMM(  1): x,y,z mx,my,mz +1                           Symbol: 1
 => SYMM(  2): -x,y+1/2,-z+1/2 mx,-my,mz -1                Symbol: 2' (0,1/2,0) 0,y,1/4
)";

// The glide x,-y+1/2,z+1/2 leaves the plane y = 1/4 in place and shifts by half of c, hence c'
// x,1/4,z. The inversion has phase 1 and so no prime.
const char* const p21c_primed_all = R"(
 => List of all Symmetry Operators and Symmetry Symbols

 => SYMM(  1): x,y,z mx,my,mz +1                           Symbol: 1
 => SYMM(  2): -x,y+1/2,-z+1/2 mx,-my,mz -1                Symbol: 2' (0,1/2,0) 0,y,1/4
 => SYMM(  3): -x,-y,-z mx,my,mz +1                        Symbol: -1 0,0,0
 => SYMM(  4): x,-y+1/2,z+1/2 mx,-my,mz -1                 Symbol: c' x,1/4,z
)";

}  // namespace

// Both reports share the same head; the flag changes only the operator list that follows it.
TEST(MagneticReport, GoldenReportsOfP21cPrimed) {
  EXPECT_EQ(trimmed_text(report(p21c_primed(), false)), std::string(p21c_primed_head) + p21c_primed_reduced);
  EXPECT_EQ(trimmed_text(report(p21c_primed(), true)), std::string(p21c_primed_head) + p21c_primed_all);
}

// Untrimmed values keep the width of their fields; the titles their blank.
TEST(MagneticReport, UntrimmedFieldsKeepTheirWidth) {
  std::vector<std::string> lines = lines_of(report(p21c_primed(), false));
  // Guards the fixed indices below, which count from the two blank lines at the top of the report.
  ASSERT_GT(lines.size(), 30u);
  EXPECT_EQ(lines[2], "        Information on Magnetic Space Group: ");
  EXPECT_EQ(lines[3], "        ------------------------------------ ");
  EXPECT_EQ(lines[20], " =>                Crystal system: Monoclinic  ");
  EXPECT_EQ(lines[21], " =>                  Lattice type: P  ");
  EXPECT_EQ(lines[22], " =>           Lattice type Symbol: mP  ");
  // The label with its blank takes 35 characters and the centrosymmetry text is padded to 80.
  EXPECT_EQ(lines[28].size(), 35u + 80u);
}

// Centring and anti-centring blocks: (count - 1) / 2 + 1 lines of 100
// characters; the centre, the paramagnetic note.
TEST(MagneticReport, TranslationBlocksCentreAndParamagneticNote) {
  Magnetic_Space_Group_Type g = p21c_primed();
  g.Mag_Type = 2;
  // Code 0 is the case that makes the report add the centre's position; the unchanged group has
  // code 2 and prints no such line.
  g.Centric_Code = 0;
  g.Centre_At = {0.25f, 0.f, 0.25f};
  g.Num_Centring = 3;
  g.Centring_Vectors = {{0.f, 0.f, 0.f}, {0.5f, 0.5f, 0.f}, {0.f, 0.5f, 0.5f}};
  // Unlike the centring count, this one includes no zero vector, so the report prints it as it is.
  g.Num_Anti_Centring = 1;
  g.Anti_Centring_Vectors = {{0.f, 0.f, 0.5f}};
  const std::string text = report(g, false);
  EXPECT_NE(text.find("\n =>                       Centred:   0\n =>                     Centre at: (1/4,0,1/4)\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n =>        Generators (exc. -1&L):   1\n\n =>  This is a Paramagnetic Space Group: the number "
                      "of cosets should be doubled with TimeReversal = +1\n\n => Centring vectors:  2\n"),
            std::string::npos);
  // Three vectors counted with the zero one give (3 - 1) / 2 + 1 = 2 lines: the first holds both
  // translations in its 50-column halves and the second is 100 blanks. The single anti-centring
  // vector gives (1 - 1) / 2 + 1 = 1 line.
  const std::vector<std::string> expected = {
      " => Latt( 1): (1/2,1/2,0)                          => Latt( 2): (0,1/2,1/2)" + std::string(25, ' '),
      std::string(100, ' '), "", " => Anti-Centring vectors:  1",
      " => aLatt( 1): (0,0,1/2)" + std::string(76, ' '), ""};
  EXPECT_EQ(lines_from(text, " => Latt( 1)", 6), expected);
}

TEST(MagneticReport, OneCentringVectorWritesNoBlock) {
  Magnetic_Space_Group_Type g = p21c_primed();
  // With the zero vector this is (2 - 1) / 2 + 1 = 1 line, so no line of blanks follows as it does
  // for three vectors.
  g.Num_Centring = 2;
  g.Centring_Vectors = {{0.f, 0.f, 0.f}, {0.5f, 0.5f, 0.5f}};
  EXPECT_EQ(lines_from(report(g, false), " => Centring vectors:", 3),
            (std::vector<std::string>{" => Centring vectors:  1", " => Latt( 1): (1/2,1/2,1/2)" + std::string(73, ' '), ""}));
  // The capital letter matters: the head always has a line on the "Number of centring vectors",
  // and only the title of the block is spelled "Centring vectors".
  EXPECT_EQ(report(p21c_primed(), false).find("Centring vectors"), std::string::npos);
  EXPECT_EQ(report(p21c_primed(), false).find("Centre at"), std::string::npos);
}

// Counts larger than the lists held, and a record with no lists at all.
TEST(MagneticReport, ShortListsAreSafe) {
  Magnetic_Space_Group_Type g = p21c_primed();
  // Three magnetic operators against a Multiplicity of 4, with the other operator lists still at
  // four: the listing has to stop at the shortest one.
  g.Mag_Operators.resize(3);
  g.Num_Centring = 5;
  g.Num_Anti_Centring = 4;
  g.Anti_Centring_Vectors.clear();
  const std::string text = report(g, true);
  // The titles repeat the recorded counts, 5 - 1 = 4 and 4, though no translation is held to
  // print; each block shrinks to one line of 100 blanks.
  EXPECT_NE(text.find("\n => Centring vectors:  4\n" + std::string(100, ' ') + "\n\n => Anti-Centring vectors:  4\n" +
                      std::string(100, ' ') + "\n"),
            std::string::npos);
  EXPECT_EQ(lines_of(text).back(), " => SYMM(  3): -x,-y,-z mx,my,mz +1                        Symbol: -1 0,0,0");
  std::vector<std::string> empty = lines_of(report(Magnetic_Space_Group_Type{}, true));
  ASSERT_FALSE(empty.empty());
  // Even an empty record gets the title of the operator list, with one line after it and no SYMM
  // lines.
  EXPECT_EQ(empty.end()[-2], " => List of all Symmetry Operators and Symmetry Symbols");
}

// A Shubnikov symbol reaching past column 59 keeps its characters and one blank.
TEST(MagneticReport, LongShubnikovSymbolIsNotOverwritten) {
  Magnetic_Space_Group_Type g = p21c_primed();
  // The text, the rotation with its translation, and the moment matrix describe one operator, so
  // all three are changed together.
  g.Operator_Texts[1] = "-x+y+11/12,-x+11/12,-z+11/12";
  g.Operators[1] = {rows({-1, 1, 0, -1, 0, 0, 0, 0, -1}), {11.f / 12.f, 11.f / 12.f, 11.f / 12.f}};
  // This rotation has determinant -1, so using it unchanged as the moment matrix is the reverse of
  // det(R) R. That agrees with the phase of -1 the entry already has.
  g.Mag_Operators[1].Rotation = g.Operators[1].Rotation;
  std::vector<std::string> line = lines_from(report(g, false), " => SYMM(  2)", 1);
  ASSERT_EQ(line.size(), 1u);
  const std::string shubnikov = " => SYMM(  2): -x+y+11/12,-x+11/12,-z+11/12 -mx+my,-mx,-mz -1";
  // The expected text is 61 characters long, so the label can't start at its usual place and must
  // follow after one blank. The nine extra characters are " Symbol: "; the symmetry element after
  // them is not compared.
  EXPECT_EQ(line[0].substr(0, shubnikov.size() + 9), shubnikov + " Symbol: ");
}
