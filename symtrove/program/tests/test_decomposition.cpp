/*
 * Checks decomp(), which splits the representation carried by the vectors on one site, and the
 * permutation representation of its points, into irreps. Data travels through global state: the
 * operators, irrep characters, k vector and site are held first, trans(0) derives the site's
 * characters from them, and decomp() leaves counts in sv::ia and sv::ip and text in the listing
 * and terminal streams of an Analysis object. Tests about counting and text layout skip trans and
 * write the site characters straight into that state. Because the state is global, each case
 * declares its Analysis before it holds anything, and sets its inputs again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "symtrove/program/decomposition.hpp"
#include "symtrove/program/irrep_listing.hpp"
#include "symtrove/representations/karep_driver.hpp"
#include "symtrove/program/tests/held_group.hpp"
#include "symtrove/program/vector_representations.hpp"

using namespace held_group;
using mod_symtrove::decomp;
using mod_symtrove::trans;
namespace sv = symmetry_var;

namespace {

// The rule that closes a block of the listing. Listings are compared line by line, so its length
// of 80 is part of what is tested.
const std::string dash80(80, '-');

// Cuts the fixed-size table down to the irreps in use, so that a vector from a case table compares
// equal in length as well as in values. Entries from nreps on are not looked at.
std::vector<int> counts(const std::array<int, sv::max_irreps>& table) {
    return std::vector<int>(table.begin(), table.begin() + karep_proc::nreps);
}

// The two irreps of P-1 at k = 0 (and at k = (1/2,0,0), whose little group
// is the same): +1 and -1 on the inversion.
void hold_p1bar() {
    hold_operators({"x,y,z", "-x,-y,-z"});
    // One row per irrep, one column per operator, in the order of the operators held above.
    hold_real_characters({{1, 1}, {1, -1}});
    karep_proc::idim = {1, 1};
}

// The characters of one site's representation and one irrep on the trivial
// group, so that each count is the given number.
void hold_counts(float gamma, float gamma_imaginary, std::vector<float> irreps = {1}) {
    // With the identity alone, |G| = 1 and the sum over the group has one term, charv * charp *
    // chi_nu. For gamma = 1 and irreps {2, 0, 1} the counts are therefore 2, 0 and 1.
    hold_operators({"x,y,z"});
    std::vector<std::vector<float>> rows;
    for (float c : irreps) rows.push_back({c});
    hold_real_characters(rows);
    // A vector character of 1 makes the full and the permutation representation equal, so both
    // give the same counts and raise the same warnings.
    sv::charv[0] = 1.0f;
    sv::charp[0] = gamma;
    sv::charpi[0] = gamma_imaginary;
}

std::string gamma_line(const std::ostringstream& listing) {
    // The prefix stops after the M to match both GAMMA(Magnetic) and GAMMA(Mechanic) but not
    // GAMMA(Permutation). If no line matches, "none" makes the caller's comparison fail with a
    // readable text.
    for (const std::string& line : lines_of(listing))
        if (line.starts_with(" -> GAMMA(M")) return line;
    return "none";
}

// For irreps irreducible over the complex numbers: the dimensions of the
// counted irreps add up to 3 per point, and the squared counts to the norm
// (1/|G|) sum |chi_Gamma(g)|^2.
void expect_counts_fit_the_characters(int points) {
    int dimensions = 0;
    int squares = 0;
    for (int nu = 0; nu < karep_proc::nreps; ++nu) {
        dimensions += sv::ia[nu] * karep_proc::idim[nu];
        squares += sv::ia[nu] * sv::ia[nu];
    }
    // Worked for the polar vector on the 4mm axis: the characters (3,-1,1,1,1,1,1,1) give 9 + 1 +
    // 6 = 16, and 16 / 8 = 2. The counts A1 + E give 1 + 1 = 2 as well, and their dimensions 1 + 2
    // = 3 for the one point.
    double norm = 0;
    for (int g = 0; g < karep_proc::ngk; ++g)
        norm += std::norm(std::complex<double>(sv::charv[g] * sv::charp[g], sv::charv[g] * sv::charpi[g]));
    EXPECT_EQ(dimensions, 3 * points);
    EXPECT_NEAR(squares, norm / karep_proc::ngk, 1e-4);
}

}  // namespace

TEST(Decomposition, HandWorkedSitesOfP1barAnd4mm) {
    // Counts from the character tables: n = (1/|G|) sum chi_Gamma(g) chi_nu(g)*,
    // with chi_Gamma = charv * charp worked by hand for each site:
    //  P-1, site on the centre: chi_P = (1,1); axial charv (3,3), polar (3,-3).
    //  P-1, general site (two points): chi_P = (2,0), so 3 + 3 whatever the vector.
    //  P-1 at k = (1/2,0,0), site (1/2,0,0): chi_P = (1,-1).
    //  4mm, (0,0,z): chi_P = 1; polar charv (3,-1,1,1,1,1,1,1) -> A1 + E, axial
    //  (3,-1,1,1,-1,-1,-1,-1) -> A2 + E.
    //  4mm, (x,0,z): chi_P = (4,0,0,0,2,2,0,0) -> 2A1+A2+2B1+B2+3E polar,
    //  A1+2A2+B1+2B2+3E axial.
    struct Case {
        const char* name;
        bool tetragonal;
        int ipol;
        Vec3<float> k;
        std::vector<Vec3<float>> points;
        // Expected counts, one per irrep: ia for the vectors on the site, ip for the permutation
        // of its points alone. ipol is 0 for axial and 1 for polar vectors.
        std::vector<int> ia;
        std::vector<int> ip;
    };
    const std::vector<Vec3<float>> axis{{0, 0, 0.1f}};
    // The orbit of (x,0,z) inside the cell, with -0.2 written as 0.8. The twofold rotation takes
    // the first point to (-0.2,0,0.1), which is the second one only up to a lattice vector.
    const std::vector<Vec3<float>> four{{0.2f, 0, 0.1f}, {0.8f, 0, 0.1f}, {0, 0.2f, 0.1f}, {0, 0.8f, 0.1f}};
    const std::vector<Case> cases{
        {"P-1 centre axial", false, 0, {0, 0, 0}, {{0, 0, 0}}, {3, 0}, {1, 0}},
        {"P-1 centre polar", false, 1, {0, 0, 0}, {{0, 0, 0}}, {0, 3}, {1, 0}},
        {"P-1 general axial", false, 0, {0, 0, 0}, {{0.1f, 0.2f, 0.3f}, {-0.1f, -0.2f, -0.3f}}, {3, 3}, {1, 1}},
        {"P-1 general polar", false, 1, {0, 0, 0}, {{0.1f, 0.2f, 0.3f}, {-0.1f, -0.2f, -0.3f}}, {3, 3}, {1, 1}},
        {"P-1 X axial", false, 0, {0.5f, 0, 0}, {{0.5f, 0, 0}}, {0, 3}, {0, 1}},
        {"P-1 X polar", false, 1, {0.5f, 0, 0}, {{0.5f, 0, 0}}, {3, 0}, {0, 1}},
        {"4mm axis polar", true, 1, {0, 0, 0}, axis, {1, 0, 0, 0, 1}, {1, 0, 0, 0, 0}},
        {"4mm axis axial", true, 0, {0, 0, 0}, axis, {0, 1, 0, 0, 1}, {1, 0, 0, 0, 0}},
        {"4mm four polar", true, 1, {0, 0, 0}, four, {2, 1, 2, 1, 3}, {1, 0, 1, 0, 1}},
        {"4mm four axial", true, 0, {0, 0, 0}, four, {1, 2, 1, 2, 3}, {1, 0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Analysis run;
        if (c.tetragonal)
            hold_p4mm();
        else
            hold_p1bar();
        mod_symtrove::lat_type = 'P';
        sv::ipol = c.ipol;
        sv::vk = c.k;
        // Set only for the k = (1/2,0,0) rows. There the inversion takes (1/2,0,0) to (-1/2,0,0),
        // one lattice vector away, and the phase for that step is -1. The axial characters (3,3)
        // become (3,-3), hence the counts {0, 3}.
        sv::bz = c.k[0] != 0.0f;
        hold_site(c.points);
        // Has to come after ipol, vk, bz and the site are set and before decomp(), which works
        // from the characters.
        trans(0);
        decomp();
        // An ASSERT leaves the whole test, so later cases do not run once one has failed here.
        ASSERT_FALSE(mod_symtrove::err_symtrove);
        EXPECT_EQ(counts(sv::ia), c.ia);
        EXPECT_EQ(counts(sv::ip), c.ip);
        // Does not depend on the hand-worked counts, so a slip in the case table and an error in
        // decomp() show up separately.
        expect_counts_fit_the_characters(static_cast<int>(c.points.size()));
        EXPECT_EQ(run.terminal.str().find("Warning"), std::string::npos);
    }
}

TEST(Decomposition, LongMagneticListingToTheColumn) {
    Analysis run;
    hold_p1bar();
    mod_symtrove::lat_type = 'P';
    sv::ipol = 0;
    hold_site({{0, 0, 0}});
    trans(0);
    // Drops what was listed up to here, so that the comparison covers the text of decomp() alone.
    run.listing.str("");
    decomp();
    // Each operator's column holds a real and an imaginary part. The site on the centre has
    // permutation characters (1,1), so GAMMA is (3,3) and contains the first irrep three times.
    // Lines of two blanks differ from empty ones and must match too.
    const std::vector<std::string> expected{
        "",
        " => Decomposition of the Magnetic/Mechanic representation:",
        "",
        " -> Characters of GAMMA and IRreps:",
        "",
        "  GAMMA         G( 1)      G( 2)",
        "             3.0  0.0   3.0  0.0",
        "",
        "Irep_k( 1)      G( 1)      G( 2)",
        "             1.0  0.0   1.0  0.0",
        "",
        "Irep_k( 2)      G( 1)      G( 2)",
        "             1.0  0.0  -1.0  0.0",
        "",
        " -> GAMMA(Magnetic):   3 Irep_k( 1)",
        "  ",
        dash80,
        "",
        " => Decomposition of the Permutational Representation:",
        "",
        " -> GAMMA(Permutation):   1 Irep_k( 1)",
        "",
        " => Exchange multiplets: ",
        "",
        "    Representation Irep_k( 1) x Axial:   3 Irep_k( 1)",
        "  ",
        dash80};
    EXPECT_EQ(lines_of(run.listing), expected);
}

TEST(Decomposition, ExchangeMultipletOf4mm) {
    // A1 times the axial vector of 4mm is the axial vector itself: A2 + E.
    Analysis run;
    hold_p4mm();
    mod_symtrove::lat_type = 'P';
    sv::ipol = 0;
    hold_site({{0, 0, 0.1f}});
    trans(0);
    decomp();
    const std::string listing = run.listing.str();
    // The text runs from the heading to the closing blank line, so it matches only if there is
    // exactly one multiplet line: a single point on the axis has only A1 in its permutation
    // representation.
    EXPECT_NE(listing.find("\n => Exchange multiplets: \n\n"
                           "    Representation Irep_k( 1) x Axial:   1 Irep_k( 2) + 1 Irep_k( 5)\n  \n"),
              std::string::npos)
        << listing;
    // Same terms as the multiplet, since the magnetic representation is the permutation one times
    // the axial vector.
    EXPECT_NE(listing.find("\n -> GAMMA(Magnetic):   1 Irep_k( 2) + 1 Irep_k( 5)\n"), std::string::npos);
}

TEST(Decomposition, DecompositionTexts) {
    struct Case {
        std::vector<float> irreps;
        int ipol;
        bool labelled;
        std::string line;
    };
    // Irreps with count 0 are left out, and the number in brackets is the position of the irrep.
    // Labels gain a leading m for axial vectors only. A later term is " +" and a two-column count,
    // so 2 gives " + 2" while 576 fills the gap and gives " +576".
    const std::vector<Case> cases{
        {{2, 0, 1}, 0, false, " -> GAMMA(Magnetic):   2 Irep_k( 1) + 1 Irep_k( 3)"},
        {{1, 0, 2}, 1, false, " -> GAMMA(Mechanic):   1 Irep_k( 1) + 2 Irep_k( 3)"},
        {{0, 0}, 0, false, " -> GAMMA(Magnetic):"},
        {{}, 0, false, " -> GAMMA(Magnetic):"},
        {{1, 2}, 0, true, " -> GAMMA(Magnetic):   1 mGM1+( 1) + 2 mGM1-( 2)"},
        {{0, 3}, 1, true, " -> GAMMA(Mechanic):   3 GM1-( 2)"},
        {{12}, 1, false, " -> GAMMA(Mechanic):  12 Irep_k( 1)"},
        // Two columns, widened for a count from 100 on only.
        {{99}, 1, false, " -> GAMMA(Mechanic):  99 Irep_k( 1)"},
        {{144}, 1, false, " -> GAMMA(Mechanic):  144 Irep_k( 1)"},
        {{100, 3}, 0, false, " -> GAMMA(Magnetic):  100 Irep_k( 1) + 3 Irep_k( 2)"},
        {{3, 576}, 0, true, " -> GAMMA(Magnetic):   3 mGM1+( 1) +576 mGM1-( 2)"},
    };
    for (const Case& c : cases) {
        Analysis run;
        hold_counts(1.0f, 0.0f, c.irreps);
        sv::ipol = c.ipol;
        karep_proc::iso_read = c.labelled;
        // The names are set in the unlabelled cases too, which shows that iso_read, not the
        // presence of names, selects them.
        karep_proc::iso_names[0] = "GM1+";
        karep_proc::iso_names[1] = "GM1-";
        decomp();
        EXPECT_EQ(gamma_line(run.listing), c.line);
    }
}

TEST(Decomposition, CountsThatAreNotWholeOrNotReal) {
    struct Case {
        float real;
        float imaginary;
        int count;
        std::vector<std::string> warnings;
    };
    // The rows lie on both sides of each tolerance: a deviation of 0.0015 from a whole number
    // passes and 0.003 warns; an imaginary part of 0.00015 passes and 0.00025 warns. -1 is whole
    // but negative, so it gets only the second kind of warning, while -0.5 gets both. Negative
    // results count as 0.
    const std::vector<Case> cases{
        {1.0015f, 0.0f, 1, {}},
        {1.003f, 0.0f, 1,
         {" => Warning! Non-integer N_nu! -> 1.00300", " => Warning! Non-integer N_nu(Perm)! -> 1.00300"}},
        {1.5f, 0.0f, 2,
         {" => Warning! Non-integer N_nu! -> 1.50000", " => Warning! Non-integer N_nu(Perm)! -> 1.50000"}},
        {-0.5f, 0.0f, 0,
         {" => Warning! Non-integer N_nu! ->-0.50000", " => Warning! Negative N_nu! ->-0.50000, taken as 0",
          " => Warning! Non-integer N_nu(Perm)! ->-0.50000",
          " => Warning! Negative N_nu(Perm)! ->-0.50000, taken as 0"}},
        {-1.0f, 0.0f, 0,
         {" => Warning! Negative N_nu! ->-1.00000, taken as 0", " => Warning! Negative N_nu(Perm)! ->-1.00000, taken as 0"}},
        {1.0f, 0.00015f, 1, {}},
        {1.0f, 0.00025f, 1, {" => Warning! Imaginary N_nu! -> 0.00025", " => Warning! Imaginary N_nu(Perm)! -> 0.00025"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.real);
        Analysis run;
        hold_counts(c.real, c.imaginary);
        sv::long_output = false;
        decomp();
        EXPECT_EQ(sv::ia[0], c.count);
        EXPECT_EQ(sv::ip[0], c.count);
        // Compares the whole terminal text, so an extra, repeated or reordered warning fails as
        // well.
        EXPECT_EQ(lines_of(run.terminal), c.warnings);
        // The same warnings head the listing.
        const std::vector<std::string> listing = lines_of(run.listing);
        // Guards the range below, which would run past the end of a shorter listing.
        ASSERT_GE(listing.size(), c.warnings.size());
        EXPECT_EQ(std::vector<std::string>(listing.begin(), listing.begin() + static_cast<long>(c.warnings.size())),
                  c.warnings);
    }
}

TEST(Decomposition, ShortListingAndPolarVectors) {
    for (bool long_output : {false, true}) {
        Analysis run;
        hold_counts(1.0f, 0.0f);
        sv::long_output = long_output;
        sv::ipol = 1;
        decomp();
        const std::string listing = run.listing.str();
        // Exchange multiplets belong to axial vectors, so neither length of listing has them here.
        EXPECT_EQ(listing.find("Exchange"), std::string::npos);
        EXPECT_EQ(listing.find("Permutation") != std::string::npos, long_output);
        if (!long_output) {
            // The short form leaves out the character tables and the permutation block, but keeps
            // the blank lines around the place of the tables.
            EXPECT_EQ(lines_of(run.listing),
                      (std::vector<std::string>{"", " => Decomposition of the Magnetic/Mechanic representation:", "", "",
                                                " -> GAMMA(Mechanic):   1 Irep_k( 1)", "  ", dash80}));
        }
    }
}

TEST(Decomposition, NoIrrepInEitherRepresentation) {
    Analysis run;
    // An irrep whose only character is 0 makes the sum 1 * 1 * 0 = 0 for both representations. The
    // headings then stand without terms, and a message replaces the multiplet lines.
    hold_counts(1.0f, 0.0f, {0});
    sv::ipol = 0;
    decomp();
    const std::string listing = run.listing.str();
    EXPECT_NE(listing.find("\n -> GAMMA(Magnetic):\n"), std::string::npos);
    EXPECT_NE(listing.find("\n -> GAMMA(Permutation):\n"), std::string::npos);
    EXPECT_NE(listing.find(" => Exchange multiplets: \n"
                           "    No mixing of representations allowed for isotropic exchange   \n  \n"),
              std::string::npos)
        << listing;
}

TEST(Decomposition, RefusesGroupsBeyondTheTables) {
    // With 0 operators the factor 1/|G| has no value, and 49 is one more than the 48 operations of
    // the largest crystallographic point group. The empty listing shows that the refusal comes
    // before any output.
    for (int ngk : {0, 49}) {
        Analysis run;
        karep_proc::ngk = ngk;
        decomp();
        EXPECT_TRUE(mod_symtrove::err_symtrove);
        EXPECT_EQ(run.listing.str(), "");
    }
    Analysis run;
    hold_counts(1.0f, 0.0f);
    // Overwritten after the valid one-operator group is held, so that the number of irreps is the
    // only thing out of range.
    karep_proc::nreps = 49;
    decomp();
    EXPECT_TRUE(mod_symtrove::err_symtrove);
}

TEST(Decomposition, IrrepsOfZaksMethodPassTheIndependentChecks) {
    // Irreps irreducible over the complex numbers, complex ones among them
    // (4 along k = (0,0,0.3)), and a zone-boundary k of 4mm whose site has
    // a point returned by a lattice vector.
    struct Case {
        const char* group;
        Vec3<float> k;
        bool bz;
        std::vector<Vec3<float>> points;
    };
    // The last row is the four-point 4mm site worked by hand above, now with bz set and computed
    // irreps. At k = 0 a lattice vector gives the phase 1, so bz must do no harm there.
    const std::vector<Case> cases{
        {"P 4", {0, 0, 0.3f}, false, {{0, 0, 0.1f}}},
        {"P 4 m m", {0.5f, 0.5f, 0}, true, {{0.5f, 0, 0.1f}, {0, 0.5f, 0.1f}}},
        {"P 4 m m", {0, 0, 0}, true, {{0.2f, 0, 0.1f}, {0.8f, 0, 0.1f}, {0, 0.2f, 0.1f}, {0, 0.8f, 0.1f}}},
    };
    for (const Case& c : cases) {
        // Axial and polar characters differ at most in sign for each operator, so both runs must
        // reach the same norm, though their counts may differ.
        for (int ipol : {0, 1}) {
            SCOPED_TRACE(std::string(c.group) + (ipol == 0 ? " axial" : " polar"));
            Analysis run;
            std::ostringstream discarded;
            // karep and write_irreps together stand in for the held operators and characters of
            // the other tests, so they must finish before trans(0). The text karep prints goes to
            // a separate stream.
            karep_proc::karep(discarded, c.k, 0, "k1", c.group, 0, false);
            ASSERT_FALSE(karep_proc::err_karep) << karep_proc::err_karep_mess;
            mod_symtrove::write_irreps();
            mod_symtrove::lat_type = 'P';
            sv::vk = c.k;
            sv::bz = c.bz;
            sv::ipol = ipol;
            hold_site(c.points);
            trans(0);
            decomp();
            ASSERT_FALSE(mod_symtrove::err_symtrove) << mod_symtrove::err_symtrove_mess;
            // No counts are listed for these cases; the sums over dimensions and squares are the
            // whole test of the numbers.
            expect_counts_fit_the_characters(static_cast<int>(c.points.size()));
            EXPECT_EQ(run.terminal.str().find("Warning"), std::string::npos) << run.terminal.str();
        }
    }
}
