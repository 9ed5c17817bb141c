// write_spacegroup: the short and full reports. The golden texts were
// checked by eye against the International Tables (numbers, symbols,
// multiplicities, asymmetric units, symmetry elements and Wyckoff positions of
// P 1, P 21/c, C 2/m, P 4/m m m, R -3 m and F m -3 m) and against the
// report's column layout; they are compared without trailing blanks, and the widths
// of the lines that keep their blanks are tested apart.
#include "orbilab/symmetry/space_group_report.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "built_groups.hpp"
#include "report_lines.hpp"

namespace zcs = zorb_crystallographic_symmetry;
using built_groups::built;
using report_lines::lines_from;
using report_lines::lines_of;
using report_lines::trimmed_text;

namespace {

// Runs write_spacegroup into a string stream and returns the whole text, blanks included. Each
// test then decides for itself how strictly to compare: after trimming, by searching for a piece,
// or line by line.
std::string report(const zcs::Space_Group_Type& g, bool full) {
  std::ostringstream out;
  zcs::write_spacegroup(g, out, full);
  return out.str();
}

const char* const p1_short = R"(

        Information on Space Group:
        ---------------------------

 =>   Number of Space group:   1
 =>  Hermann-Mauguin Symbol: P 1
 =>             Hall Symbol: P 1
 =>            Setting Type: IT (Generated from Hermann-Mauguin symbol)
 =>          Crystal System: Triclinic
 =>              Laue Class: -1
 =>             Point Group: 1
 =>         Bravais Lattice: P
 =>          Lattice Symbol: aP
 =>  Reduced Number of S.O.:   1
 =>    General multiplicity:   1
 =>          Centrosymmetry: Acentric
 =>  Generators (exc. -1&L):   0
 =>         Asymmetric unit:  0.000 <= x <=  1.000
                              0.000 <= y <=  1.000
                              0.000 <= z <=  1.000

 => List of S.O. without inversion and lattice centring translations
 => SYMM(  1): x,y,z
)";
// Shared by the short and the full report of P 21/c, which differ only after the asymmetric unit.
// It ends with the newline of the z range, so a tail decides whether an empty line follows. The
// multiplicity is 2 reduced operators times 2 for the inversion, which gives 4.
const char* const p21c_head = R"(

        Information on Space Group:
        ---------------------------

 =>   Number of Space group:  14
 =>  Hermann-Mauguin Symbol: P 21/c
 =>             Hall Symbol: -P 2ybc
 =>    Table Setting Choice: b1
 =>            Setting Type: IT (Generated from Hermann-Mauguin symbol)
 =>          Crystal System: Monoclinic
 =>              Laue Class: 2/m
 =>             Point Group: 2/m
 =>         Bravais Lattice: P
 =>          Lattice Symbol: mP
 =>  Reduced Number of S.O.:   2
 =>    General multiplicity:   4
 =>          Centrosymmetry: Centric (-1 at origin)
 =>  Generators (exc. -1&L):   1
 =>         Asymmetric unit:  0.000 <= x <=  1.000
                              0.000 <= y <=  0.250
                              0.000 <= z <=  1.000
)";
// The leading newline supplies the empty line between the asymmetric unit and the list. Both
// operators fit on one line of pairs, and an empty line closes the list.
const char* const p21c_short_tail = R"(
 => List of S.O. without inversion and lattice centring translations
 => SYMM(  1): x,y,z                               => SYMM(  2): -x,y+1/2,-z+1/2

)";
// Starts on the same line as its parenthesis, because in the full form the centring count follows
// the asymmetric unit directly. A count of 0 prints no Latt line but leaves two empty lines.
// Operators 3 and 4 are 1 and 2 times the inversion: negating -x,y+1/2,-z+1/2 gives
// x,-y-1/2,z-1/2, which is x,-y+1/2,z+1/2 once the translations are brought into the cell.
const char* const p21c_full_tail = R"( => Centring vectors:  0


 => List of all Symmetry Operators and Symmetry Symbols

 => SYMM(  1): x,y,z                             Symbol: 1
 => SYMM(  2): -x,y+1/2,-z+1/2                   Symbol: 2 (0,1/2,0) 0,y,1/4
 => SYMM(  3): -x,-y,-z                          Symbol: -1 0,0,0
 => SYMM(  4): x,-y+1/2,z+1/2                    Symbol: c x,1/4,z

 => Special Wyckoff Positions for P 21/c

    Multp     Site        Representative Coordinates (centring translations excluded)
      2       d              1/2,0,1/2           1/2,1/2,0

      2       c              0,0,1/2             0,1/2,0

      2       b              1/2,0,0             1/2,1/2,1/2

      2       a              0,0,0               0,1/2,1/2

)";
// The multiplicity is 2 reduced operators times 2 for the inversion times 2 for the lattice, which
// gives 8. Operators 5 to 8 repeat 1 to 4 with (1/2,1/2,0) added, so 4 (x,-y,z) returns as 8
// (x+1/2,-y+1/2,z) and its symbol changes from m to a. Wyckoff rows leave out the centring copies,
// so a site of multiplicity 4 lists two coordinates and a site of multiplicity 2 lists one.
const char* const c2m_full = R"(

        Information on Space Group:
        ---------------------------

 =>   Number of Space group:  12
 =>  Hermann-Mauguin Symbol: C 2/m
 =>             Hall Symbol: -C 2y
 =>    Table Setting Choice: b1
 =>            Setting Type: IT (Generated from Hermann-Mauguin symbol)
 =>          Crystal System: Monoclinic
 =>              Laue Class: 2/m
 =>             Point Group: 2/m
 =>         Bravais Lattice: C
 =>          Lattice Symbol: mC
 =>  Reduced Number of S.O.:   2
 =>    General multiplicity:   8
 =>          Centrosymmetry: Centric (-1 at origin)
 =>  Generators (exc. -1&L):   1
 =>         Asymmetric unit:  0.000 <= x <=  0.500
                              0.000 <= y <=  0.250
                              0.000 <= z <=  1.000
 => Centring vectors:  1
 => Latt( 1): (1/2,1/2,0)

 => List of all Symmetry Operators and Symmetry Symbols

 => SYMM(  1): x,y,z                             Symbol: 1
 => SYMM(  2): -x,y,-z                           Symbol: 2 0,y,0
 => SYMM(  3): -x,-y,-z                          Symbol: -1 0,0,0
 => SYMM(  4): x,-y,z                            Symbol: m x,0,z
 => SYMM(  5): x+1/2,y+1/2,z                     Symbol: t (1/2,1/2,0)
 => SYMM(  6): -x+1/2,y+1/2,-z                   Symbol: 2 (0,1/2,0) 1/4,y,0
 => SYMM(  7): -x+1/2,-y+1/2,-z                  Symbol: -1 1/4,1/4,0
 => SYMM(  8): x+1/2,-y+1/2,z                    Symbol: a x,1/4,z

 => Special Wyckoff Positions for C 2/m

    Multp     Site        Representative Coordinates (centring translations excluded)
      4       i              x,0,z               -x,0,-z

      4       h              0,y,1/2             0,-y,1/2

      4       g              0,y,0               0,-y,0

      4       f              1/4,1/4,1/2         3/4,1/4,1/2

      4       e              1/4,1/4,0           3/4,1/4,0

      2       d              0,1/2,1/2

      2       c              0,0,1/2

      2       b              0,1/2,0

      2       a              0,0,0

)";
// A short list of several lines: 8 reduced operators make four lines of pairs, numbered across and
// then down, followed by an empty line. The inversion doubles 8 to the printed multiplicity of 16.
const char* const p4mmm_short = R"(

        Information on Space Group:
        ---------------------------

 =>   Number of Space group: 123
 =>  Hermann-Mauguin Symbol: P 4/m m m
 =>             Hall Symbol: -P 4 2
 =>            Setting Type: IT (Generated from Hermann-Mauguin symbol)
 =>          Crystal System: Tetragonal
 =>              Laue Class: 4/mmm
 =>             Point Group: 4/mmm
 =>         Bravais Lattice: P
 =>          Lattice Symbol: tP
 =>  Reduced Number of S.O.:   8
 =>    General multiplicity:  16
 =>          Centrosymmetry: Centric (-1 at origin)
 =>  Generators (exc. -1&L):   2
 =>         Asymmetric unit:  0.000 <= x <=  0.500
                              0.000 <= y <=  0.500
                              0.000 <= z <=  0.500

 => List of S.O. without inversion and lattice centring translations
 => SYMM(  1): x,y,z                               => SYMM(  2): -y,x,z
 => SYMM(  3): -x,-y,z                             => SYMM(  4): y,-x,z
 => SYMM(  5): -x,y,z                              => SYMM(  6): y,x,z
 => SYMM(  7): x,-y,z                              => SYMM(  8): -y,-x,z

)";

}  // namespace

TEST(SpaceGroupReport, GoldenReports) {
  const struct {
    const char* symbol;
    bool full;
    // Must own its characters: the P 21/c texts are joined from two pieces, and a plain pointer to
    // that temporary string would dangle once the table is built.
    std::string text;
  } cases[] = {
      {"P 1", false, p1_short},
      {"P 21/c", false, std::string(p21c_head) + p21c_short_tail},
      {"P 21/c", true, std::string(p21c_head) + p21c_full_tail},
      {"C 2/m", true, c2m_full},
      {"P 4/m m m", false, p4mmm_short},
  };
  for (const auto& c : cases)
    EXPECT_EQ(trimmed_text(report(built(c.symbol), c.full)), c.text) << c.symbol << (c.full ? " full" : " short");
}

// Rhombohedral and face-centred lattices in the full form: the centring block
// at its full width of 100, and operators with their elements.
TEST(SpaceGroupReport, CentringBlocksOfRAndF) {
  const struct {
    const char* symbol;
    // The first entry is the count line, the others are the lines of vectors below it. The empty
    // last entry for R -3 m stands for a line made up of blanks, since it too must measure 100
    // characters before trimming.
    std::vector<std::string> block;
    // Whole lines, picked by operator number. In F m -3 m the 48 operators without centring come
    // first, then one block of 48 for each vector. So 144 (96 + 48) and 192 (144 + 48) are both
    // x,-z,y, shifted by (1/2,0,1/2) and by (0,1/2,1/2), and their axes lie in different places.
    std::vector<std::string> operators;
  } cases[] = {
      {"R -3 m",
       {" => Centring vectors:  2",
        " => Latt( 1): (2/3,1/3,1/3)                        => Latt( 2): (1/3,2/3,2/3)", ""},
       {" => SYMM(  2): -y,x-y,z                          Symbol: 3+ 0,0,z",
        " => SYMM(  5): -x+y,y,z                          Symbol: m x,2x,z",
        " => SYMM(  8): y,-x+y,-z                         Symbol: -3+ 0,0,z; 0,0,0"}},
      {"F m -3 m",
       {" => Centring vectors:  3",
        " => Latt( 1): (1/2,1/2,0)                          => Latt( 2): (1/2,0,1/2)",
        " => Latt( 3): (0,1/2,1/2)"},
       {" => SYMM(  5): y,z,x                             Symbol: 3- x,x,x",
        " => SYMM( 14): -y,x,-z                           Symbol: -4- 0,0,z; 0,0,0",
        " => SYMM( 61): y+1/2,x+1/2,z                     Symbol: n (1/2,1/2,0) x,x,z",
        " => SYMM(100): -x+1/2,-y,z+1/2                   Symbol: 2 (0,0,1/2) 1/4,0,z",
        " => SYMM(144): x+1/2,-z,y+1/2                    Symbol: 4+ (1/2,0,0) x,-1/4,1/4",
        " => SYMM(192): x,-z+1/2,y+1/2                    Symbol: 4+ x,0,1/2"}},
  };
  for (const auto& c : cases) {
    const std::string text = report(built(c.symbol), true);
    std::vector<std::string> block = lines_from(text, " => Centring vectors:", c.block.size());
    // Stops the test here if lines are lacking, because the checks below index both vectors up to
    // this size.
    ASSERT_EQ(block.size(), c.block.size()) << c.symbol;
    EXPECT_EQ(block[0], c.block[0]) << c.symbol;
    // Starts at 1 because the count line is not padded; it has already been compared exactly. The
    // width is measured before the blanks are stripped, so a line that lost its padding fails even
    // if its visible text is right.
    for (std::size_t i = 1; i < block.size(); ++i) {
      EXPECT_EQ(block[i].size(), 100u) << c.symbol << " line " << i;
      EXPECT_EQ(report_lines::without_trailing_blanks(block[i]), c.block[i]) << c.symbol;
    }
    // The first 14 characters, such as " => SYMM(  2):", hold the complete number field and so
    // find one operator. The line is then compared untrimmed, which also shows that no blanks
    // follow the symbol.
    for (const std::string& op : c.operators)
      EXPECT_EQ(lines_from(text, op.substr(0, 14), 1), std::vector<std::string>{op}) << c.symbol;
  }
}

// Items that show only for some groups: the centre away from the origin, the
// heading of a non-conventional lattice, the generalised Hall symbol.
TEST(SpaceGroupReport, ConditionalLines) {
  // The suffix :1 selects the origin choice whose inversion centre lies at 1/4,1/4,1/4. The line
  // must close the header, just before the empty line and the list, and the same symbol without
  // the suffix must not produce it.
  std::string pnnn = report(built("P n n n:1"), false);
  EXPECT_NE(pnnn.find("\n =>               Centre at: (1/4,1/4,1/4)\n\n => List of S.O."), std::string::npos);
  EXPECT_EQ(report(built("P n n n"), false).find("Centre at"), std::string::npos);

  // A plain P 1 record altered by hand so that the lattice letter and the generalised symbol alone
  // bring up the extra lines. The reduced operators stay those of P 1.
  zcs::Space_Group_Type z = built("P 1");
  z.Lattice_Letter = "Z";
  z.Num_Centring = 2;
  // The zero vector comes first and is included in Num_Centring. The heading expected below
  // therefore says 2, while the list names just the non-zero vector as Latt( 1).
  z.Centring_Vectors = {{0.f, 0.f, 0.f}, {0.5f, 0.5f, 0.5f}};
  z.Gen_Hall_Symbol = "Z 1";
  z.Table_Setting = "a";
  std::string text = report(z, false);
  EXPECT_NE(text.find("\n => Generalized Hall Symbol: Z 1\n"), std::string::npos);
  // Although Table_Setting is filled in, this triclinic record must not show the setting line that
  // the monoclinic goldens print.
  EXPECT_EQ(text.find("Table Setting"), std::string::npos);
  // These vectors appear in the short report too. Their line keeps the width of 100: 14 characters
  // up to the vector, 13 for (1/2,1/2,1/2) and 73 blanks.
  EXPECT_NE(text.find("\n => Non-conventional Centring vectors:  2\n => Latt( 1): (1/2,1/2,1/2)" + std::string(73, ' ') +
                      "\n\n => List of S.O."),
            std::string::npos);
}

// The short list keeps no trailing blanks; a count of 4 ends with an empty line.
TEST(SpaceGroupReport, ShortListOfFourOperators) {
  std::string text = report(built("P 2 2 2"), false);
  // The newlines placed directly after the second operator of each pair are what prove that no
  // blanks trail there.
  EXPECT_NE(text.find("\n => List of S.O. without inversion and lattice centring translations\n"
                      " => SYMM(  1): x,y,z                               => SYMM(  2): x,-y,-z\n"
                      " => SYMM(  3): -x,y,-z                             => SYMM(  4): -x,-y,z\n\n"),
            std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

// Header lines keep the trailing blank of their quoted text.
TEST(SpaceGroupReport, TitleLinesKeepTheirBlank) {
  // The golden comparison trims its text and cannot see these blanks, so the two title lines are
  // checked here untrimmed.
  std::vector<std::string> lines = lines_of(report(built("P 1"), false));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2], "        Information on Space Group: ");
  EXPECT_EQ(lines[3], "        --------------------------- ");
}

// Records that hold fewer operator texts than they count, or none at all.
TEST(SpaceGroupReport, ShortRecordsAreSafe) {
  // A record straight from its default constructor counts no operators. Either form must still
  // write its header and finish with the heading of its list and one empty line.
  zcs::Space_Group_Type empty;
  for (bool full : {false, true}) {
    std::vector<std::string> lines = lines_of(report(empty, full));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(lines.end()[-2], full ? " => List of all Symmetry Operators and Symmetry Symbols"
                                    : " => List of S.O. without inversion and lattice centring translations");
  }
  zcs::Space_Group_Type g = built("P 21/c");
  // The record still counts 4 operators, 2 of them reduced, but holds a single text. Both lists
  // must end after that text instead of reading past the vector.
  g.Operator_Texts.resize(1);
  // Without positions the Wyckoff block is left out, which makes the operator line the last line
  // of the full report.
  g.Wyckoff.Num_Positions = 0;
  EXPECT_EQ(lines_of(report(g, true)).back(), " => SYMM(  1): x,y,z                             Symbol: 1");
  EXPECT_EQ(lines_of(report(g, false)).back(), " => SYMM(  1): x,y,z");
}

// The buffer of the short list holds 191 lines of pairs and the notice.
TEST(SpaceGroupReport, ShortListStopsAtItsBuffer) {
  zcs::Space_Group_Type g = built("P 1");
  // The short list is driven by Reduced_Ops, so the count and the texts are raised together. 500
  // operators would need 250 lines of pairs, more than the buffer takes.
  g.Reduced_Ops = 500;
  g.Operator_Texts.assign(500, "x,y,z");
  std::vector<std::string> lines = lines_from(report(g, false), " => SYMM(  1)", 500);
  ASSERT_EQ(lines.size(), 192u);
  EXPECT_EQ(lines[190], " => SYMM(381): x,y,z                               => SYMM(382): x,y,z");
  EXPECT_EQ(lines[191], "   <= Maximum number of lines exhausted!");
}

// Long operator texts keep every character and one blank before what follows.
TEST(SpaceGroupReport, LongOperatorTextsAreNotCut) {
  const std::string long_text = "x+1/12,y+5/12,z+7/12,x+1/12,y+5/12,z+7/12";  // 41 characters
  zcs::Space_Group_Type g = built("P 1");
  // Two operators are needed so that something follows the long text on its line. The text
  // overruns its column, so one separating blank plus the blank that opens every entry makes the
  // two blanks expected below.
  g.Reduced_Ops = 2;
  g.Operator_Texts = {long_text, "x,y,z"};
  std::vector<std::string> lines = lines_from(report(g, false), " => SYMM(  1)", 1);
  EXPECT_EQ(lines, std::vector<std::string>{" => SYMM(  1): " + long_text + "  => SYMM(  2): x,y,z"});
  g.Operator_Texts = {"x+1/12,-y+5/12,z+7/12+1/12+1/12+1/12+1/12"};
  lines = lines_from(report(g, true), " => SYMM(  1)", 1);
  ASSERT_EQ(lines.size(), 1u);
  // The prefix takes 15 characters, the text 41 and " Symbol:" 8, which makes 64. The comparison
  // stops there because the symbol itself does not matter for this text.
  EXPECT_EQ(lines[0].substr(0, 64), " => SYMM(  1): x+1/12,-y+5/12,z+7/12+1/12+1/12+1/12+1/12 Symbol:");
}
