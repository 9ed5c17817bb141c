// Runs of the program on inputs it must refuse: each row of the table is an
// input file (none holds a request line, so the run must never rewrite it),
// what the run says about it on the terminal and its exit status. A row may
// give another code than the input's, or put a folder in the way of one
// output while the other is left from an earlier run.
#include <gtest/gtest.h>

#include <sstream>

#include "run_folder.hpp"
#include "symtrove/program/program_driver.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace {

namespace fs = std::filesystem;

// Where the code of the run comes from.
enum class Typed { argument, prompt };

struct Bad_Input {
    std::string name;     // names the test
    std::string input;    // the text of run.qvl
    std::string message;  // a part of what the run writes to the terminal
    int status = 1;
    std::string code = "run";           // the code, as a path under the run's folder
    Typed typed = Typed::argument;
    std::string blocked_output = {};    // ".stv" or ".tvk": a folder of that name
};

void PrintTo(const Bad_Input& c, std::ostream* os) { *os << c.name; }

std::string repeated(std::string_view text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

const std::string p_minus_1_at_gamma = "SPGR P -1\nKVEC 0 0 0 GM\n";
const std::string one_atom = "ATOM Fe Fe 0.1 0.2 0.3\n";
const std::string beyond_limit = " => A coordinate or a component of k is not finite or beyond 1000 in magnitude on "
                                 "the line: ";
const std::string atom_lacks =
    " => An ATOM line holds a label, a type and three coordinates (x, y, z); this one lacks ";
const std::string no_space_group =
    " => No information on space group is given, please provide SPGR/GEN before KVEC !";
// The folder name of 252 characters is longer than any file name may be (255 with an extension).
const std::string long_name = repeated("a", 252);
const std::string earlier_output = "kept from an earlier run\n";
const std::string nul(1, '\0');

const std::vector<Bad_Input> bad_inputs = {
    // Coordinates and k far beyond the cell: lattice tests lose all their digits.
    {"HugeAtomCoordinates", p_minus_1_at_gamma + "ATOM Fe Fe 1e38 1e38 1e38\n",
     beyond_limit + "ATOM Fe Fe 1e38 1e38 1e38"},
    {"AtomCoordinateJustBeyondTheLimit", p_minus_1_at_gamma + "ATOM Fe Fe 0.1 -1000.5 0.3\n",
     beyond_limit + "ATOM Fe Fe 0.1 -1000.5 0.3"},
    // A coordinate beyond the range of a single-precision real is no number to the reader.
    {"AtomCoordinateTooLargeForAReal", p_minus_1_at_gamma + "ATOM Fe Fe 1e39 0.2 0.3\n",
     " => Error reading the position (decimal numbers expected) on the line: ATOM Fe Fe 1e39 0.2 0.3"},
    // An ATOM line that gives no coordinate at all places no atom at the origin.
    {"AtomWithoutCoordinates", p_minus_1_at_gamma + "ATOM Mn Mn\n",
     atom_lacks + "the coordinates x, y and z: ATOM Mn Mn\n"},
    {"AtomWithLabelOnly", p_minus_1_at_gamma + "ATOM Mn\n",
     atom_lacks + "the type and the coordinates x, y and z: ATOM Mn\n"},
    {"BareAtomKeyword", p_minus_1_at_gamma + "  atom  \n",
     atom_lacks + "the label, the type and the coordinates x, y and z: atom\n"},
    // Nor one that gives fewer than three a site at z = 0, or at y = z = 0.
    {"AtomWithTwoCoordinates", p_minus_1_at_gamma + "ATOM Fe Fe 0.25 0.25\n",
     atom_lacks + "the coordinate z: ATOM Fe Fe 0.25 0.25\n"},
    {"AtomWithOneCoordinate", p_minus_1_at_gamma + "ATOM Fe Fe 0.1\n",
     atom_lacks + "the coordinates y and z: ATOM Fe Fe 0.1\n"},
    {"SecondAtomWithTwoCoordinates", p_minus_1_at_gamma + one_atom + "ATOM Mn Mn 0.3 0.4\n",
     atom_lacks + "the coordinate z: ATOM Mn Mn 0.3 0.4\n"},
    // A forgotten type puts the first coordinate in its place: three are
    // typed, and the line lacks the type.
    {"AtomWithoutItsType", p_minus_1_at_gamma + "ATOM Mn1 0.5 0 0\n", atom_lacks + "the type: ATOM Mn1 0.5 0 0\n"},
    {"AtomWithoutItsTypeAndZ", p_minus_1_at_gamma + "ATOM Mn1 0.5 0\n",
     atom_lacks + "the type and the coordinate z: ATOM Mn1 0.5 0\n"},
    {"HugeSublatticePosition", p_minus_1_at_gamma + "SUBL Fe 2\n0.1 0.2 0.3\n-0.1 -0.2 -3e5\n",
     beyond_limit + "-0.1 -0.2 -3e5"},
    {"HugeK", "SPGR P -1\nKVEC 1e30 0 0 GM\n" + one_atom, beyond_limit + "KVEC 1e30 0 0 GM"},
    {"KJustBeyondTheLimit", "SPGR P -1\nKVEC 0 0 1000.01 GM\n" + one_atom, beyond_limit + "KVEC 0 0 1000.01 GM"},
    {"KOfTheRepresentationBlockCase",
     "SPGR P -1\nKVEC 0 -2e4 0 GM\nLITTLE_GROUP 1 1 1\nSYMM: x,y,z\nIR: 1\n" + one_atom,
     beyond_limit + "KVEC 0 -2e4 0 GM"},
    // A code longer than a file name may be: an input that cannot be there.
    {"LongCode", "", "  => Error opening the input file of code: ", 1, long_name},
    {"LongCodeWithExtension", "", "  => Error opening the input file of code: ", 1, long_name + ".qvl"},
    {"LongCodeAtThePrompt", "", "  => Error opening the input file of code: ", 1, long_name, Typed::prompt},
    {"LongFolderInTheCode", "", "  => Error opening the input file of code: ", 1, long_name + "/run"},
    {"CodeLongerThanAnyPath", "", "  => Error opening the input file of code: ", 1, repeated("b/", 2100) + "run"},
    // The analysis that was asked for is not made.
    {"TooManyAtoms", "SPGR P 1\nKVEC 0 0 0 GM\n" + repeated(one_atom, 251),
     " => Calculation of basis functions omitted ... too many atoms given! \n"},
    // No group, or one that cannot be built.
    {"KWithoutAnyGroup", "KVEC 0 0 0 GM\n" + one_atom, no_space_group},
    {"KAboveTheGroup", "KVEC 0 0 0 GM\nSPGR P -1\n" + one_atom, no_space_group},
    {"NoGroupNorK", "TITLE nothing else\n" + one_atom, no_space_group},
    // The builder's messages for a text that is no symbol and for a generator that is no operator.
    {"UnknownLatticeLetter", "SPGR Q 7 z\nKVEC 0 0 0 GM\n" + one_atom,
     " => The space group cannot be built (Neither a tabulated setting nor a Hall symbol: Q 7 z) on the line: SPGR "
     "Q 7 z\n"},
    {"GeneratorThatIsNoOperator", "GEN x,y,q\nKVEC 0 0 0 GM\n" + one_atom,
     " => The space group cannot be built (The matrix corresponding to a generator has a determinant with absolute "
     "value different of 1.0) on the line: GEN x,y,q\n"},
    {"UnknownGroupOfARepresentationBlock",
     "SPGR Q 7 z\nKVEC 0 0 0 GM\nLITTLE_GROUP 1 1 1\nSYMM: x,y,z\nIR: 1\n" + one_atom,
     " => The space group cannot be built (Neither a tabulated setting nor a Hall symbol: Q 7 z) on the line: SPGR "
     "Q 7 z\n"},
    // A KVEC line below an ATOM line builds another group than the one that
    // split the line's orbit: its site would be analysed by a group it is
    // no orbit of.
    {"GroupChangedAfterAnAtomLineWasSplit",
     "SPGR P 4/m m m\nKVEC 0 0 0.5\nSPGR P m m m\nATOM Mn Mn 0.1 0.2 0.3\nKVEC 0 0 0.5\n",
     " => The SPGR line 3 changes the group after the ATOM line 4 was split by it: put SPGR and KVEC above the ATOM "
     "lines\n"},
    // A KVEC line that builds its group from GEN lines takes one GEN line:
    // every later one replaced the list, so only the last was analysed.
    {"GeneratorsOneToALine", "GEN -y,x,z\nGEN -x,-y,-z\nGEN x,-y,z\nKVEC 0.5 0.5 0 M\n" + one_atom,
     " => The KVEC line 4 builds its group from the generators of the 3 GEN lines above it: give every generator "
     "on one GEN line, separated by \";\"\n    line 1: GEN -y,x,z\n    line 2: GEN -x,-y,-z\n    line 3: GEN x,-y,z\n"},
    {"SecondKvecBelowASecondGenLine", "GEN -y,x,z\nKVEC 0.5 0.5 0 M\nGEN -x,-y,-z\nKVEC 0 0 0 GM\n" + one_atom,
     " => The KVEC line 4 builds its group from the generators of the 2 GEN lines above it: give every generator "
     "on one GEN line, separated by \";\"\n    line 1: GEN -y,x,z\n    line 3: GEN -x,-y,-z\n"},
    {"EmptyGenLine", "GEN\nKVEC 0 0 0 GM\n" + one_atom, " => No generator given on the line: GEN\n"},
    {"GenLineOfSemicolonsOnly", "GEN ; ;\nKVEC 0 0 0 GM\n" + one_atom,
     " => No generator given on the line: GEN ; ;\n"},
    // Generators and block operators that the operator reader refuses: read
    // term by term, x-x was -x (P m 1 1), x-y-y was x-y (P 3), 2.x was x+2
    // (the identity again), -x-x was -x (the inversion).
    {"GeneratorWithALetterTwice", "GEN x-x,y,z\nKVEC 0 0 0 GM\n" + one_atom,
     " => The space group cannot be built (Coordinate letter twice in one expression of operator string: x-x,y,z) "
     "on the line: GEN x-x,y,z\n"},
    {"GeneratorOfNoFiniteOrder", "GEN -y,x-y-y,z\nKVEC 0 0 0 GM\n" + one_atom,
     " => The space group cannot be built (Coordinate letter twice in one expression of operator string: "
     "-y,x-y-y,z) on the line: GEN -y,x-y-y,z\n"},
    {"BlockOperatorWithADecimalCoefficient",
     p_minus_1_at_gamma + "LITTLE_GROUP 2 2 1 1\nSG_SYMM: x,y,z\nIR: 1\nIR: 1\nSG_SYMM: 2.x,y,z\nIR: 1\nIR: -1\n" +
         one_atom,
     " => Error reading SG_SYMM: 2.x,y,z\n"},
    {"BlockOperatorWithALetterTwice",
     p_minus_1_at_gamma + "LITTLE_GROUP 2 2 1 1\nSG_SYMM: x,y,z\nIR: 1\nIR: 1\nSG_SYMM: -x-x,-y,-z\nIR: 1\nIR: -1\n" +
         one_atom,
     " => Error reading SG_SYMM: -x-x,-y,-z\n"},
    // A table's law is checked on products of its operators, in int.
    {"TableOperatorWithAHugeCoefficient",
     p_minus_1_at_gamma + "FULL_GROUP_IR 2 2 1 1\nSG_SYMM: x,y,z\nIRREPR#1(A): 1\nIRREPR#2(B): 1\n"
                          "SG_SYMM: 2147483647x,2147483647y,-z\nIRREPR#1(A): 1\nIRREPR#2(B): -1\n" + one_atom,
     " => The operator 2 of the representation block, 2147483647x,2147483647y,-z, has a coefficient beyond 100 in "
     "magnitude: it is no operator of a space group\n"},
    // Blocks whose matrices are no representation of their operators: the
    // pair of operators whose product breaks the law is named.
    // The screw squared is the translation (0,1,0), of factor exp(2 pi i k.t) = -1 at Y.
    {"LittleGroupBlockWithoutThePhaseOfTheTranslation",
     "SPGR P 21\nKVEC 0 0.5 0 Y\nLITTLE_GROUP 2 1 1\nSYMM: x,y,z\nIR: 1\nSYMM: -x,y+1/2,-z\nIR: 1\n" + one_atom,
     " => The representation block is no representation: irrep 1 breaks the multiplication law for its operators "
     "2 (-x,y+1/2,-z) and 2 (-x,y+1/2,-z)\n"},
    // The one arm of Y joins k = -k: the translation can only be -1, not 1.
    {"FullGroupBlockWithAPhaseOfNoArm",
     "SPGR P 21\nKVEC 0 0.5 0 Y\nFULL_GROUP_IR 2 1 1\nSG_SYMM: x,y,z\nIRREPR#1(Y1): 1\nSG_SYMM: -x,y+1/2,-z\n"
     "IRREPR#1(Y1): 1\n" + one_atom,
     " => The representation block is no representation: irrep 1 breaks the multiplication law for its operators "
     "2 (-x,y+1/2,-z) and 2 (-x,y+1/2,-z)\n"},
    // P 4 at X, the induced X1 and X2, but X2 takes the matrix of X1 on 4+:
    // 2z 4+ = 4-, and -[[0,1],[1,0]] is not [[0,1],[-1,0]].
    {"FullGroupBlockWhoseMatricesDoNotMultiply",
     "SPGR P 4\nKVEC 0 0.5 0 X\nFULL_GROUP_IR  4  2  2  2\n"
     "SG_SYMM: x,y,z\nIRREPR#1(X1):  1 0 0 1\nIRREPR#2(X2):  1 0 0 1\n"
     "SG_SYMM: -x,-y,z\nIRREPR#1(X1):  1 0 0 1\nIRREPR#2(X2):  -1 0 0 -1\n"
     "SG_SYMM: -y,x,z\nIRREPR#1(X1):  0 1 1 0\nIRREPR#2(X2):  0 1 1 0\n"
     "SG_SYMM: y,-x,z\nIRREPR#1(X1):  0 1 1 0\nIRREPR#2(X2):  0 1 -1 0\n" + one_atom,
     " => The representation block is no representation: irrep 2 breaks the multiplication law for its operators "
     "2 (-x,-y,z) and 3 (-y,x,z)\n"},
    // P 21 at (0.3,0.2,0), the irrep induced on two arms with a phase of 0.3
    // where k.(0,1,0) = 0.2: the screw squared has a phase of no arm.
    {"BlockOfTwoArmsWithAPhaseOfNoArm",
     "SPGR P 21\nKVEC 0.3 0.2 0 GP\nFULL_GROUP_IR 2 1 -2\n"
     "SG_SYMM: x,y,z\nIRREPR#1(GP1): 1 0 0 1\nPHASES:       0 0 0 0\n"
     "SG_SYMM: -x,y+1/2,-z\nIRREPR#1(GP1): 0 1 1 0\nPHASES:       0 0.3 0 0\n" + one_atom,
     " => The representation block is no representation: irrep 1 breaks the multiplication law for its operators "
     "2 (-x,y+1/2,-z) and 2 (-x,y+1/2,-z)\n"},
    // Without the twofold axis the square of the fourfold is none of the operators.
    {"BlockWhoseOperatorsAreNotClosed",
     "SPGR P 4\nKVEC 0 0.5 0 X\nFULL_GROUP_IR 2 1 1\nSG_SYMM: x,y,z\nIRREPR#1(X1): 1\nSG_SYMM: -y,x,z\n"
     "IRREPR#1(X1): 1\n" + one_atom,
     " => The representation block is no representation: the product of its operators 2 (-y,x,z) and 2 (-y,x,z) "
     "is none of its operators\n"},
    // Representations of the little group that are no set of distinct irreps
    // of it. P-1 at Gamma: diag(1,1) and diag(1,-1) hold Ag and Au, of
    // characters 2 and 0, norm (4 + 0) / 2 = 2, and real matrices whose
    // squares have the characters 2 and 2, not those of a complex pair.
    {"LittleGroupBlockWithAReducibleIrrep",
     p_minus_1_at_gamma + "LITTLE_GROUP 2 1 2\nSYMM: x,y,z\nIR(A): 1 0 0 1\nSYMM: -x,-y,-z\nIR(A): 1 0 0 -1\n" + one_atom,
     " => IRrep( 1) (A) of the input is reducible: the norm of its characters over the little co-group is 2.000, "
     "where an irrep has 1 (2 the real form of a complex pair)\n"},
    {"LittleGroupBlockWithAnIrrepTwice",
     p_minus_1_at_gamma + "LITTLE_GROUP 2 2 1 1\nSYMM: x,y,z\nIR(Ag): 1\nIR(Bg): 1\nSYMM: -x,-y,-z\nIR(Ag): 1\nIR(Bg): 1\n" +
         one_atom,
     " => IRrep( 2) (Bg) of the input is IRrep( 1) (Ag) again: their characters are the same\n"},
    // [[1,1],[0,-1]] squares to the unit matrix, but D D^+ = [[2,-1],[-1,1]].
    {"LittleGroupBlockWithAnIrrepThatIsNotUnitary",
     p_minus_1_at_gamma + "LITTLE_GROUP 2 1 2\nSYMM: x,y,z\nIR(A): 1 0 0 1\nSYMM: -x,-y,-z\nIR(A): 1 1 0 -1\n" + one_atom,
     " => IRrep( 1) (A) of the input is not unitary: D D^+ differs from the unit matrix by 1.00000 for its operator "
     "2 (-x,-y,-z)\n"},
    // A one-dimensional entry whose modulus is not 1 is no unitary matrix,
    // as a larger one would be told: 7 7 - 1 = 48; a factor 2 with the phase
    // 0.5 is -2, 4 - 1 = 3; 0.5 for the identity, 1 - 0.25 = 0.75.
    {"LittleGroupBlockWithACharacterOfSeven",
     p_minus_1_at_gamma + "LITTLE_GROUP 2 1 1\nSYMM: x,y,z\nIR: 1\nSYMM: -x,-y,-z\nIR: 7\n" + one_atom,
     " => IRrep( 1) of the input is not unitary: D D^+ differs from the unit matrix by 48.00000 for its operator "
     "2 (-x,-y,-z)\n"},
    {"LittleGroupBlockWithAComplexEntryOfModulusTwo",
     p_minus_1_at_gamma + "LITTLE_GROUP 2 1 -1\nSYMM: x,y,z\nIR(Au): 1\nPHASE:  0\nSYMM: -x,-y,-z\nIR(Au): 2\n"
                          "PHASE:  0.5\n" + one_atom,
     " => IRrep( 1) (Au) of the input is not unitary: D D^+ differs from the unit matrix by 3.00000 for its "
     "operator 2 (-x,-y,-z)\n"},
    {"LittleGroupBlockWithAHalfForTheIdentity",
     p_minus_1_at_gamma + "LITTLE_GROUP 2 1 1\nSYMM: x,y,z\nIR: 0.5\nSYMM: -x,-y,-z\nIR: 1\n" + one_atom,
     " => IRrep( 1) of the input is not unitary: D D^+ differs from the unit matrix by 0.75000 for its operator "
     "1 (x,y,z)\n"},
    // P3 at Gamma: the real form of the pair w, w^2, the rotation by 120
    // degrees, with 0.8661 for sin 120: 0.25 + 0.8661^2 = 1.00013.
    {"LittleGroupBlockJustBeyondUnitary",
     "SPGR P 3\nKVEC 0 0 0 GM\nLITTLE_GROUP 3 2 1 2\nSYMM: x,y,z\nIR(A): 1\nIR(E): 1 0 0 1\n"
     "SYMM: -y,x-y,z\nIR(A): 1\nIR(E): -0.5 -0.8661 0.8661 -0.5\n"
     "SYMM: -x+y,-x,z\nIR(A): 1\nIR(E): -0.5 0.8661 -0.8661 -0.5\n" + one_atom,
     " => IRrep( 2) (E) of the input is not unitary: D D^+ differs from the unit matrix by 0.00013 for its operator "
     "2 (-y,x-y,z)\n"},
    // Tables whose part at k the block does not give. P4 at X, X1 in a basis
    // turned by (cos 0.6, sin 0.8): the fourfold becomes a reflection that
    // mixes the rows of X and Y, and the symmorphic group has no translation
    // to tell them apart.
    {"TableWhoseArmsMixInItsRows",
     "SPGR P 4\nKVEC 0.5 0 0 X\nFULL_GROUP_IR  4  1  2\n"
     "SG_SYMM: x,y,z\nIRREPR#1(X1):  1 0 0 1\nSG_SYMM: -x,-y,z\nIRREPR#1(X1):  1 0 0 1\n"
     "SG_SYMM: -y,x,z\nIRREPR#1(X1):  -0.96 -0.28 -0.28 0.96\nSG_SYMM: y,-x,z\nIRREPR#1(X1):  -0.96 -0.28 -0.28 0.96\n" +
         one_atom,
     " => IRrep( 1) (X1) of the input does not fit k: none of its rows go as k under the block's operators and "
     "translations; check the KVEC line, and write the rows of each arm together, those of k first\n"},
    // X1 of P4 over X and Y run at Gamma: there its characters 2, 2, 0, 0 have
    // the norm 2, and those of the squares sum to 2 x 4: two irreps of 4,
    // each its own conjugate.
    {"TableOfXRunAtGamma",
     "SPGR P 4\nKVEC 0 0 0 GM\nFULL_GROUP_IR  4  1  2\n"
     "SG_SYMM: x,y,z\nIRREPR#1(X1):  1 0 0 1\nSG_SYMM: -x,-y,z\nIRREPR#1(X1):  1 0 0 1\n"
     "SG_SYMM: -y,x,z\nIRREPR#1(X1):  0 1 1 0\nSG_SYMM: y,-x,z\nIRREPR#1(X1):  0 1 1 0\n" + one_atom,
     " => IRrep( 1) (X1) of the input does not fit k: none of its rows go as k"},
    // The same run at (0.3,0.1,0), whose star has 4 arms: 2 rows cannot be shared among them.
    {"TableOfXRunAtAStarOfFourArms",
     "SPGR P 4\nKVEC 0.3 0.1 0 GP\nFULL_GROUP_IR  4  1  2\n"
     "SG_SYMM: x,y,z\nIRREPR#1(X1):  1 0 0 1\nSG_SYMM: -x,-y,z\nIRREPR#1(X1):  1 0 0 1\n"
     "SG_SYMM: -y,x,z\nIRREPR#1(X1):  0 1 1 0\nSG_SYMM: y,-x,z\nIRREPR#1(X1):  0 1 1 0\n" + one_atom,
     " => IRrep( 1) (X1) of the input does not fit the star of k: its dimension 2 is no multiple of the 4 arms of k "
     "that the block's operators reach; check the KVEC line\n"},
    // A NUL byte in a line that is read: taken as a blank it would split
    // "0.2" into 0. and 2, or end a keyword or a block line where it stands.
    {"NulInsideACoordinate", p_minus_1_at_gamma + "ATOM Fe Fe 0.1 0." + nul + "2 0.3\n",
     " => A NUL byte is on line 3 of the input file: ATOM Fe Fe 0.1 0.<NUL>2 0.3\n"},
    {"NulInsideAComponentOfK", "SPGR P -1\nKVEC 0 0." + nul + "5 0 GM\n" + one_atom,
     " => A NUL byte is on line 2 of the input file: KVEC 0 0.<NUL>5 0 GM\n"},
    {"NulInsideAKeyword", "SP" + nul + "GR P -1\nKVEC 0 0 0 GM\n" + one_atom,
     " => A NUL byte is on line 1 of the input file: SP<NUL>GR P -1\n"},
    {"NulInABlockLine", p_minus_1_at_gamma + "LITTLE_GROUP 2 1 1\nSYMM: x,y,z\nIR: 1\nSYMM: -x,-y,-z\nIR: " + nul +
                            "1\n" + one_atom,
     " => A NUL byte is on line 7 of the input file: IR: <NUL>1\n"},
    // An output that cannot be created: the other one is left as the earlier run wrote it.
    {"ControlBlockFileCannotBeCreated", p_minus_1_at_gamma + one_atom, "run.tvk: Is a directory\n", 1, "run",
     Typed::argument, ".tvk"},
    {"ListingCannotBeCreated", p_minus_1_at_gamma + one_atom, "run.stv: Is a directory\n", 1, "run",
     Typed::argument, ".stv"},
};

class Bad_Input_Run : public ::testing::TestWithParam<Bad_Input> {
protected:
    void SetUp() override { pir_data_module::data_read = false; }
    Run_Folder folder_;
};

TEST_P(Bad_Input_Run, IsRefusedWithItsMessageAndStatus) {
    const Bad_Input& c = GetParam();
    const fs::path input = folder_.write_file("run.qvl", c.input);
    const std::string code = (folder_ / c.code).string();
    const std::string other = c.blocked_output == ".stv" ? ".tvk" : ".stv";
    if (!c.blocked_output.empty()) {
        fs::create_directory(folder_ / ("run" + c.blocked_output));
        folder_.write_file("run" + other, earlier_output);
    }
    std::vector<std::string> args;
    std::istringstream typed;
    if (c.typed == Typed::argument)
        args.push_back(code);
    else
        typed.str(code + "\n");
    std::ostringstream out;
    const int status = mod_symtrove::symtrove_main(args, typed, out);

    EXPECT_EQ(status, c.status);
    EXPECT_NE(out.str().find(c.message), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("Normal End"), std::string::npos);
    EXPECT_EQ(out.str().find("XX.in"), std::string::npos);
    EXPECT_EQ(file_text(input), c.input);
    if (!c.blocked_output.empty()) {
        EXPECT_EQ(file_text(folder_ / ("run" + other)), earlier_output);
        EXPECT_TRUE(fs::is_directory(folder_ / ("run" + c.blocked_output)));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Bad_Input_Run, ::testing::ValuesIn(bad_inputs),
                         [](const ::testing::TestParamInfo<Bad_Input>& info) { return info.param.name; });

// With no earlier listing, a control-block file that cannot be created
// leaves no empty listing behind.
TEST(Bad_Output, NoListingIsLeftWhenTheControlBlockFileCannotBeCreated) {
    Run_Folder folder;
    folder.write_file("run.qvl", p_minus_1_at_gamma + one_atom);
    fs::create_directory(folder / "run.tvk");
    std::istringstream in;
    std::ostringstream out;
    const std::vector<std::string> args = {(folder / "run").string()};
    EXPECT_EQ(mod_symtrove::symtrove_main(args, in, out), 1);
    EXPECT_NE(out.str().find(" => Error creating the output file " + (folder / "run.tvk").string() +
                             ": Is a directory\n"),
              std::string::npos)
        << out.str();
    EXPECT_FALSE(fs::exists(folder / "run.stv"));
}

}  // namespace
