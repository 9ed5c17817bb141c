/*
 * Checks how trans turns a site's points and a set of symmetry operators into permutation, phase
 * and vector characters, and how ret_per matches one image to a point of the site. Each test opens
 * an Analysis, fills shared global state with the lattice letter, the site and, as needed,
 * operators, k vector or ipol, and only then makes the call, because trans itself is given just a
 * site index. Results are read back from the same globals and from the text captured in
 * run.listing and run.terminal. Expected numbers are worked by hand, so a changed sign convention
 * or column shows up directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "symtrove/program/tests/held_group.hpp"
#include "symtrove/program/vector_representations.hpp"

using namespace held_group;
using mod_symtrove::trans;
namespace sv = symmetry_var;

namespace {

// Separators of the long listing: the '=' rule encloses the table heading and the '-' rule closes
// the block of each operator.
const std::string rule80(80, '=');
const std::string dash80(80, '-');

// Writes one string per operator from the images left by an earlier trans call. Character j is the
// one-based number of the point that point j is carried to, so "3421" sends point 1 to 3 and point
// 3 to 2. Each point takes one digit, which keeps rows unambiguous up to nine points.
std::vector<std::string> iperm_rows(int ngk, int mult) {
    std::vector<std::string> rows;
    for (int g = 0; g < ngk; ++g) {
        std::string row;
        for (int j = 0; j < mult; ++j) row += std::to_string(sv::images(g, j).point + 1);
        rows.push_back(row);
    }
    return rows;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(VectorRepresentations, SiteOnTheFourfoldAxisOf4mm) {
    // Every operation of 4mm fixes (0,0,z): the permutation character is 1
    // throughout; the vector character is the trace, times the determinant
    // for moments (mirrors -1).
    struct Case {
        int ipol;
        std::vector<float> charv;
    };
    for (const Case& c : {Case{1, {3, -1, 1, 1, 1, 1, 1, 1}}, Case{0, {3, -1, 1, 1, -1, -1, -1, -1}}}) {
        // A new run for each case keeps the terminal text apart; the count of seven below would
        // otherwise include the diagonal lines of the case before.
        Analysis run;
        hold_p4mm();
        mod_symtrove::lat_type = 'P';
        sv::ipol = c.ipol;
        hold_site({{0.0f, 0.0f, 0.1f}});
        trans(0);
        ASSERT_FALSE(mod_symtrove::err_symtrove);
        for (int g = 0; g < 8; ++g) {
            SCOPED_TRACE(g);
            EXPECT_EQ(sv::images(g, 0).point, 0);
            EXPECT_EQ(sv::charv[g], c.charv[static_cast<std::size_t>(g)]);
            EXPECT_EQ(sv::charp[g], 1.0f);
            EXPECT_EQ(sv::charpi[g], 0.0f);
            EXPECT_EQ(sv::images(g, 0).phase, 0.0f);
        }
        // Seven operators besides the identity leave the point in place.
        EXPECT_EQ(count_of(run.terminal.str(), " => Diagonal element of Perm representation /= 0 for atom #  1\n"), 7);
        // The trace cannot tell x,-y,z from -x,y,z, so the diagonal is checked entry by entry. For
        // ipol 0 the matrix diag(1,-1,1) is multiplied by its determinant -1, giving
        // diag(-1,1,-1).
        const sv::Mat3<int> mirror = sv::ivrep[4];  // x,-y,z
        EXPECT_EQ(mirror(0, 0), c.ipol == 0 ? -1 : 1);
        EXPECT_EQ(mirror(1, 1), c.ipol == 0 ? 1 : -1);
        EXPECT_EQ(mirror(2, 2), c.ipol == 0 ? -1 : 1);
    }
}

TEST(VectorRepresentations, FourPointOrbitWithReturningVectors) {
    // Points (x,0,z), (1-x,0,z), (0,x,z), (0,1-x,z): the images of -x are
    // brought back by a whole lattice vector. Permutations worked by hand.
    Analysis run;
    hold_p4mm();
    mod_symtrove::lat_type = 'P';
    hold_site({{0.2f, 0.0f, 0.1f}, {0.8f, 0.0f, 0.1f}, {0.0f, 0.2f, 0.1f}, {0.0f, 0.8f, 0.1f}});
    trans(0);
    ASSERT_FALSE(mod_symtrove::err_symtrove);
    EXPECT_EQ(iperm_rows(8, 4),
              (std::vector<std::string>{"1234", "2143", "3421", "4312", "1243", "2134", "4321", "3412"}));
    // With every phase zero, the character is the number of digits standing in their own place
    // above: "1243" keeps points 1 and 2 and gives 2, while "2143" keeps none and gives 0.
    const std::vector<float> charp{4, 0, 0, 0, 2, 2, 0, 0};
    for (int g = 0; g < 8; ++g) EXPECT_EQ(sv::charp[g], charp[static_cast<std::size_t>(g)]) << g;
    // -x,-y,z: (0.2,0,0.1) -> (-0.2,0,0.1), which is point 2 less (1,0,0).
    EXPECT_EQ(sv::images(1, 0).ret, (Vec3<float>{1, 0, 0}));
    // Point 3 goes from (0,0.2) to (0,-0.2) and is matched by point 4 at (0,0.8), so the vector is
    // point minus image, (0,1,0). Exact comparison works because a match stores the lattice
    // translation itself, not the rounded float difference.
    EXPECT_EQ(sv::images(1, 2).ret, (Vec3<float>{0, 1, 0}));
    EXPECT_EQ(sv::images(2, 2).ret, (Vec3<float>{1, 0, 0}));  // -y,x,z: (0,0.2) -> (-0.2,0) -> point 2
    EXPECT_EQ(sv::images(0, 3).ret, (Vec3<float>{0, 0, 0}));
}

TEST(VectorRepresentations, InversionOnAxialAndPolarVectors) {
    for (int ipol : {0, 1}) {
        Analysis run;
        hold_operators({"x,y,z", "-x,-y,-z"});
        mod_symtrove::lat_type = 'P';
        sv::ipol = ipol;
        hold_site({{0.0f, 0.0f, 0.0f}});
        trans(0);
        // The trace of the inversion is -3; for ipol 0 the determinant -1 turns it into 3, so
        // moments are left unchanged while polar vectors are reversed.
        EXPECT_EQ(sv::charv[1], ipol == 0 ? 3.0f : -3.0f);
        const int f = ipol == 0 ? 1 : -1;
        EXPECT_EQ(sv::ivrep[1], (sv::Mat3<int>{{f, 0, 0, 0, f, 0, 0, 0, f}}));
        // The label spells out the matrix row by row, so the signs in front of the components must
        // follow ivrep: none for the unchanged moments, a minus on each reversed component.
        const std::string label = ipol == 0 ? "      Vector Representation: ( Mx, My, Mz)\n"
                                            : "      Vector Representation: (-Vx,-Vy,-Vz)\n";
        EXPECT_NE(run.listing.str().find(label), std::string::npos) << run.listing.str();
    }
}

TEST(VectorRepresentations, PhaseOfAFixedPointAtAGeneralK) {
    // The image of (-1/2,0,0) under -x,-y,-z is the point plus (1,0,0):
    // R = (-1,0,0), k.R = -0.3, and the point adds exp(-2 pi i k.R).
    Analysis run;
    hold_operators({"x,y,z", "-x,-y,-z"});
    mod_symtrove::lat_type = 'P';
    // A component that is neither 0 nor 1/2 makes the phase factor complex. The imaginary part
    // then exposes the sign of the exponent, which the cosine alone would hide.
    sv::vk = {0.3f, 0.0f, 0.0f};
    hold_site({{-0.5f, 0.0f, 0.0f}});
    trans(0);
    EXPECT_EQ(sv::images(1, 0).point, 0);
    EXPECT_EQ(sv::images(1, 0).ret, (Vec3<float>{-1, 0, 0}));
    EXPECT_FLOAT_EQ(sv::images(1, 0).phase, -0.3f);
    // With k.R = -0.3 the exponent is -2 pi i times -0.3, or +0.6 pi i, so the real part is about
    // -0.309 and the imaginary part about +0.951. Reversing either R or the exponent would flip
    // the second.
    EXPECT_NEAR(sv::charp[1], std::cos(0.6 * M_PI), 1e-6);
    EXPECT_NEAR(sv::charpi[1], std::sin(0.6 * M_PI), 1e-6);
    EXPECT_EQ(sv::charp[0], 1.0f);
    EXPECT_EQ(sv::charpi[0], 0.0f);
}

TEST(VectorRepresentations, ZoneBoundaryKListingToTheColumn) {
    // P-1 at k = (1/2,0,0), site (1/2,0,0): the inversion returns it by
    // (1,0,0), k.R = 1/2, sign "-", permutation character -1.
    Analysis run;
    hold_operators({"x,y,z", "-x,-y,-z"});
    mod_symtrove::lat_type = 'P';
    sv::vk = {0.5f, 0.0f, 0.0f};
    // With bz set the listing prints each phase as a sign and leaves out the imaginary characters.
    // That loses nothing at this k, where k.R = 1/2 gives exp(-pi i) = -1, a real number.
    sv::bz = true;
    sv::ipol = 0;
    hold_site({{0.5f, 0.0f, 0.0f}});
    trans(0);
    EXPECT_EQ(sv::charp[1], -1.0f);
    // cphase is indexed by point, not by operator. The identity's sign is '+' in the listing, so
    // the '-' found here after the call is the one left by the inversion.
    EXPECT_EQ(sv::cphase[0], '-');
    EXPECT_FLOAT_EQ(sv::images(1, 0).phase, 0.5f);
    // The whole listing is compared, including blank lines and trailing spaces, so any shift of a
    // column fails. Chr(T) is the product of the other two characters: 3 times -1 gives -3 for the
    // inversion.
    const std::vector<std::string> expected{
        "",
        "",
        "     ========================== ",
        "     CALCULATIONS FOR SITE : 1",
        "     ========================== ",
        "",
        rule80,
        "       Sym.Op.     Atoms Numbers, phases and returning Vectors",
        "      Vector Rep.    Character(V)    Character(Perm)(r,i)  ChM ",
        rule80,
        " SYMM_K( 1): x,y,z                          :   1            ->  h1",
        "       Atoms:          1",
        "       Phase:          +",
        "      Vector:       0.0   0.0   0.0",
        "      Axial Representation: ( Mx, My, Mz)",
        "      Ch(V):    3.0  Chr(P):    1.0  Chr(T):    3.0",
        dash80,
        " SYMM_K( 2): -x,-y,-z                       :  -1            -> h25",
        "       Atoms:          1",
        "       Phase:          -",
        "      Vector:       1.0   0.0   0.0",
        "      Axial Representation: ( Mx, My, Mz)",
        "      Ch(V):    3.0  Chr(P):   -1.0  Chr(T):   -3.0",
        dash80};
    EXPECT_EQ(lines_of(run.listing), expected);
}

TEST(VectorRepresentations, FivePointsInTwoGroupsToTheColumn) {
    Analysis run;
    hold_operators({"x,y,z"});
    mod_symtrove::lat_type = 'P';
    // Five points are one more than a row of the listing holds, which forces a second group with a
    // single entry.
    hold_site({{0.1f, 0, 0}, {0.2f, 0, 0}, {0.3f, 0, 0}, {0.4f, 0, 0}, {0.5f, 0, 0}});
    trans(0);
    const std::vector<std::string> lines = lines_of(run.listing);
    // The first ten lines are the site heading and the table heading, already compared in full by
    // the zone boundary test; the operator's block starts after them.
    const std::vector<std::string> block(lines.begin() + 10, lines.end());
    // Both fields are sixteen characters wide, the same as the spacing of the atom numbers, so
    // repeating them keeps the columns aligned. The second group has no "Atoms:" label, and its 5
    // stands under the 1 of the first.
    const std::string zero_phase = "       0.0000   ";
    const std::string zero_vector = "     0.0 0.0 0.0";
    const std::vector<std::string> expected{
        " SYMM_K( 1): x,y,z                          :   1            ->  h1",
        "       Atoms:          1               2               3               4",
        "       Phase:" + zero_phase + zero_phase + zero_phase + zero_phase,
        "      Vector:" + zero_vector + zero_vector + zero_vector + zero_vector,
        "                       5",
        "       Phase:" + zero_phase,
        "      Vector:" + zero_vector,
        "      Vector Representation: ( Vx, Vy, Vz)",
        "      Ch(V):    3.000 Chr(P):    5.000 Chi(P):    0.000 Chr(T):   15.000 Chi(T):    0.000",
        dash80};
    EXPECT_EQ(block, expected);
    EXPECT_EQ(run.terminal.str(), "");  // the identity writes no diagonal line
}

TEST(VectorRepresentations, BodyCentringReturnsHalfVectors) {
    for (char letter : {'I', 'P'}) {
        Analysis run;
        hold_operators({"x,y,z", "-x,-y,-z"});
        mod_symtrove::lat_type = letter;
        hold_site({{0.25f, 0.25f, 0.25f}});
        trans(0);
        EXPECT_EQ(mod_symtrove::err_symtrove, letter == 'P');
        if (letter == 'I') {
            EXPECT_EQ(sv::images(1, 0).ret, (Vec3<float>{0.5f, 0.5f, 0.5f}));
            EXPECT_EQ(sv::charp[1], 1.0f);
            EXPECT_NE(run.listing.str().find("      Vector:     0.5 0.5 0.5\n"), std::string::npos);
        }
    }
}

// An image within the tolerance of a point returns by the lattice
// translation itself, not by the difference: the phases are those of the
// special position the tolerance takes the point for. An image beyond it
// keeps the difference to the last point tried.
TEST(VectorRepresentations, ImageMatchesWithinTheTolerance) {
    // Offsets up to 0.0019 must match and 0.003 must not, which brackets the tolerance. In the
    // second case point minus image is (-0.9985,1.0012,0.0019), yet the vector expected is exactly
    // (-1,1,0); the 'I' case snaps to halves in the same way.
    struct Case {
        char lattice;
        Vec3<float> image;
        bool matches;
        Vec3<float> ret;
    };
    for (const Case& c : {Case{'P', {1.25f, -0.5f, 0.0015f}, true, {-1, 1, 0}},
                          Case{'P', {1.2485f, -0.5012f, -0.0019f}, true, {-1, 1, 0}},
                          Case{'I', {-0.2515f, 0.0012f, 0.4988f}, true, {0.5f, 0.5f, -0.5f}},
                          Case{'P', {1.25f, -0.5f, 0.003f}, false, {-1, 1, -0.003f}}}) {
        Analysis run;
        mod_symtrove::lat_type = c.lattice;
        hold_site({{0.25f, 0.5f, 0.0f}});
        int n = -1;
        Vec3<float> r{};
        mod_symtrove::ret_per(0, c.image, n, r);
        SCOPED_TRACE(testing::Message() << c.lattice << ' ' << c.image[0] << ' ' << c.image[1] << ' ' << c.image[2]);
        // This holds for the failing case as well: the site has a single point, so the last one
        // tried is also index 0. Only the error flag tells a match from a miss.
        EXPECT_EQ(n, 0);
        EXPECT_EQ(mod_symtrove::err_symtrove, !c.matches);
        for (std::size_t q = 0; q < 3; ++q) {
            // A match stores an exact translation and is compared exactly; a miss keeps a float
            // difference such as 0 - 0.003, which needs a margin.
            if (c.matches)
                EXPECT_EQ(r[q], c.ret[q]) << q;
            else
                EXPECT_NEAR(r[q], c.ret[q], 1e-6) << q;
        }
    }
}

TEST(VectorRepresentations, MissingPointStopsTheSite) {
    // (x,0,z) of 4mm without (0,1-x,z): the images onto it return nowhere.
    Analysis run;
    hold_p4mm();
    mod_symtrove::lat_type = 'P';
    // The identity and the first two images under -x,-y,z still find a partner, since that
    // operator swaps points 1 and 2. The failure therefore comes at the third point, after one
    // complete operator block has been listed.
    hold_site({{0.2f, 0.0f, 0.1f}, {0.8f, 0.0f, 0.1f}, {0.0f, 0.2f, 0.1f}});
    trans(0);
    ASSERT_TRUE(mod_symtrove::err_symtrove);
    EXPECT_NE(mod_symtrove::err_symtrove_mess.find(" => Site 1:"), std::string::npos);
    // -x,-y,z carries (0,0.2,0.1) to (0,-0.2,0.1).
    const std::string warning = " => Warning! no returning vector found for atom at:   0.0000 -0.2000  0.1000\n";
    EXPECT_NE(run.terminal.str().find(warning), std::string::npos) << run.terminal.str();
    const std::string listing = run.listing.str();
    // The warning goes to the terminal and the listing, but the two lines of advice are checked
    // directly behind it in the listing.
    EXPECT_NE(listing.find(warning + " subsequent calculations are wrong!!!\n"
                                     " => Check the list of atoms in your input file!\n"),
              std::string::npos);
    // Nothing of the failing operator is listed.
    EXPECT_EQ(listing.find(" SYMM_K( 2)"), std::string::npos);
    EXPECT_NE(listing.find(" SYMM_K( 1)"), std::string::npos);
}

TEST(VectorRepresentations, ShortListingHasTheHeadingOnly) {
    Analysis run;
    hold_p4mm();
    mod_symtrove::lat_type = 'P';
    // Switching the long form off removes the table, not the calculation: the characters are still
    // filled and the seven diagonal lines still reach the terminal, as the last two checks show.
    sv::long_output = false;
    hold_site({{0.0f, 0.0f, 0.1f}});
    trans(0);
    EXPECT_EQ(lines_of(run.listing),
              (std::vector<std::string>{"", "", "     ========================== ", "     CALCULATIONS FOR SITE : 1",
                                        "     ========================== ", ""}));
    EXPECT_EQ(sv::charv[1], -1.0f);
    EXPECT_EQ(count_of(run.terminal.str(), "Diagonal element"), 7);
}

TEST(VectorRepresentations, RefusesWhatTheTablesCannotHold) {
    struct Case {
        int site;
        int points;
        int operators;
    };
    // One case for each refusal: a site index past the one held, a negative index, no points, 49
    // points, and no operators.
    for (const Case& c : {Case{1, 1, 1}, Case{-1, 1, 1}, Case{0, 0, 1}, Case{0, 49, 1}, Case{0, 1, 0}}) {
        Analysis run;
        hold_operators({"x,y,z"});
        // Set after hold_operators so that the count of the case, including zero, is the one trans
        // sees.
        karep_proc::ngk = c.operators;
        hold_site(std::vector<Vec3<float>>(static_cast<std::size_t>(c.points), Vec3<float>{0, 0, 0}));
        trans(c.site);
        EXPECT_TRUE(mod_symtrove::err_symtrove) << c.site << ' ' << c.points << ' ' << c.operators;
        // An empty listing shows that the refusal comes before the site heading, which even the
        // short form prints.
        EXPECT_EQ(run.listing.str(), "");
    }
}

TEST(VectorRepresentations, RetPerFindsTheFirstMatchingPoint) {
    Analysis run;
    mod_symtrove::lat_type = 'C';
    hold_site({{0.1f, 0.1f, 0.0f}, {0.6f, 0.6f, 0.0f}});
    int n = -1;
    Vec3<float> r{};
    // The second point would fit too, by the whole vector (-1,0,0), because the two points differ
    // by the C centring itself. Index 0 therefore proves that the search takes the first match in
    // site order, not the simplest vector.
    mod_symtrove::ret_per(0, {1.6f, 0.6f, 0.0f}, n, r);
    EXPECT_EQ(n, 0);  // (0.1,0.1,0) differs by (-1.5,-0.5,0): C centring plus whole numbers
    EXPECT_NEAR(r[0], -1.5f, 1e-6);
    EXPECT_NEAR(r[1], -0.5f, 1e-6);
    EXPECT_FALSE(mod_symtrove::err_symtrove);
}
