/*
 * Checks how the orbit of an atom site is built from a held set of symmetry operators, and how a
 * given list of positions is matched back to those operators. The tests first put operators and a
 * lattice letter into the program's shared tables; then genatoms writes the points of a site, or
 * determ_symmops labels the points that a sublattice already holds. Both leave their result in the
 * shared site list and report trouble through the shared error flag. Because this state outlives a
 * test, the fixture resets it before each one, and tests that go through several setups reset it
 * in between.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "symtrove/program/site_orbits.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace {

using orbilab::Vec3;
using symmetry_var::Site;
using symmetry_var::sites;

// Mode for genatoms that keeps each image as the operator gives it, so a coordinate of -0.1 stays
// -0.1; cell_mode brings it into the range from 0 up to but not including 1 and records the shift.
constexpr int mode_as_found = 1;

// The state the orbit stages read: the group held as operator texts, its
// lattice letter, the tolerance of the input reading, and a listing.
class SiteOrbits : public ::testing::Test {
protected:
    void SetUp() override {
        mod_symtrove::reset_analysis_state();
        mod_symtrove::set_units(&listing_, nullptr, &terminal_);
        // Two points count as one when they agree within this tolerance, so the expected
        // multiplicities below depend on 0.002. It is set outside the fixture's own members, hence
        // the return to the default in TearDown.
        zorb_math_general::set_epsg_sp(0.002f);
    }
    // The units point at streams owned by the fixture, which die with it, so they must be cleared
    // before the next test or later output would go through dangling pointers.
    void TearDown() override {
        zorb_math_general::set_epsg_default();
        mod_symtrove::set_units(nullptr, nullptr, nullptr);
    }

    // Stores each operator twice: as rotation and translation for the arithmetic, and as text for
    // the labels. Both must share the index j, and ngk tells how many entries count. The tables
    // are indexed without being resized here; the longest list used is 48 operators.
    static void hold_group(const std::vector<std::string>& triplets, char lattice) {
        karep_proc::ngk = static_cast<int>(triplets.size());
        for (std::size_t j = 0; j < triplets.size(); ++j) {
            zorb_crystallographic_symmetry::read_xsym(triplets[j], 0, karep_proc::ir[j], &karep_proc::t[j]);
            symmetry_var::symm_symb[j] = triplets[j];
        }
        mod_symtrove::lat_type = lattice;
    }

    // A SUBL site as the keyword reading leaves it: positions and names.
    static void give_sublattice(int site, const std::vector<Vec3<float>>& positions) {
        // Sites below the index are created as defaults, and sites above it would be dropped by
        // the resize.
        sites.resize(static_cast<std::size_t>(site) + 1);
        Site& s = sites[static_cast<std::size_t>(site)];
        s.mult = static_cast<int>(positions.size());
        // The position, name and label lists run in parallel, one entry per point, so all are
        // sized alike; the empty labels are what determ_symmops fills in.
        s.x = positions;
        s.atom.assign(positions.size(), "Mn_");
        s.symms.assign(positions.size(), "");
        s.symstr.assign(positions.size(), "");
    }

    std::ostringstream listing_;
    std::ostringstream terminal_;
};

// The order matters: labels and point numbers follow the position of the operator in this list.
const std::vector<std::string> p21c = {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"};

void expect_point(const Site& s, int m, const Vec3<float>& x, const std::string& symms, const std::string& symstr) {
    const auto i = static_cast<std::size_t>(m);
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(s.x[i][c], x[c], 1e-6f) << "point " << m + 1 << " axis " << c;
    EXPECT_EQ(s.symms[i], symms) << "point " << m + 1;
    EXPECT_EQ(s.symstr[i], symstr) << "point " << m + 1;
}

// Images of (0.1,0.2,0.3) under the four operators of P2_1/c, worked by hand.
TEST_F(SiteOrbits, GeneralPositionOfP21cAsFound) {
    hold_group(p21c, 'P');
    mod_symtrove::genatoms(mode_as_found, "Fe1", {0.1f, 0.2f, 0.3f}, 0);
    ASSERT_EQ(sites.size(), 1u);
    const Site& s = sites[0];
    ASSERT_EQ(s.mult, 4);
    expect_point(s, 0, {0.1f, 0.2f, 0.3f}, "x,y,z", "(x,y,z)");
    // The y coordinate is 0.2 + 1/2 = 0.7 and z is -0.3 + 1/2 = 0.2; x stays at -0.1 since this
    // mode adds no shift.
    expect_point(s, 1, {-0.1f, 0.7f, 0.2f}, "-x,y+1/2,-z+1/2", "(-x,y+1/2,-z+1/2)");
    expect_point(s, 2, {-0.1f, -0.2f, -0.3f}, "-x,-y,-z", "(-x,-y,-z)");
    expect_point(s, 3, {0.1f, 0.3f, 0.8f}, "x,-y+1/2,z+1/2", "(x,-y+1/2,z+1/2)");
    EXPECT_EQ(s.atom, (std::vector<std::string>{"Fe1_1", "Fe1_2", "Fe1_3", "Fe1_4"}));
    EXPECT_FALSE(mod_symtrove::err_symtrove);
}

// The shift into the cell appears in both labels: folded into the operator in symms, and kept
// apart as a vector in symstr. For the second point x = -0.1 + 1 = 0.9, which gives -x+1 in the
// one and (1,0,0) in the other.
TEST_F(SiteOrbits, GeneralPositionOfP21cInTheCell) {
    hold_group(p21c, 'P');
    mod_symtrove::genatoms(mod_symtrove::cell_mode, "Fe1", {0.1f, 0.2f, 0.3f}, 0);
    const Site& s = sites[0];
    ASSERT_EQ(s.mult, 4);
    expect_point(s, 0, {0.1f, 0.2f, 0.3f}, "x,y,z", "(x,y,z) + (0,0,0)");
    expect_point(s, 1, {0.9f, 0.7f, 0.2f}, "-x+1,y+1/2,-z+1/2", "(-x,y+1/2,-z+1/2) + (1,0,0)");
    expect_point(s, 2, {0.9f, 0.8f, 0.7f}, "-x+1,-y+1,-z+1", "(-x,-y,-z) + (1,1,1)");
    expect_point(s, 3, {0.1f, 0.3f, 0.8f}, "x,-y+1/2,z+1/2", "(x,-y+1/2,z+1/2) + (0,0,0)");
}

// The inversion centre 2a: the inversion and the screw axis give points already found.
TEST_F(SiteOrbits, SpecialPositionKeepsTheFirstOperatorOfEachPoint) {
    // Operator 3 gives (0,0,0) again and operator 4 gives (0,1/2,1/2) again, so the two points
    // carry the labels of operators 1 and 2.
    hold_group(p21c, 'P');
    mod_symtrove::genatoms(mode_as_found, "Cu", {0.0f, 0.0f, 0.0f}, 0);
    const Site& s = sites[0];
    ASSERT_EQ(s.mult, 2);
    expect_point(s, 0, {0.0f, 0.0f, 0.0f}, "x,y,z", "(x,y,z)");
    expect_point(s, 1, {0.0f, 0.5f, 0.5f}, "-x,y+1/2,-z+1/2", "(-x,y+1/2,-z+1/2)");
}

// 8c of Fm-3m under the point operations of mmm: an even number of sign
// changes of (1/4,1/4,1/4) differs from it by a centring vector of F, an odd
// number gives the second point (3/4,3/4,3/4).
const std::vector<std::string> fmmm_cosets = {"x,y,z",    "-x,-y,z", "-x,y,-z", "x,-y,-z",
                                              "-x,-y,-z", "x,y,-z",  "x,-y,z",  "-x,y,z"};

TEST_F(SiteOrbits, FaceCentredSiteHasTwoPoints) {
    hold_group(fmmm_cosets, 'F');
    mod_symtrove::genatoms(mod_symtrove::cell_mode, "O", {0.25f, 0.25f, 0.25f}, 2);
    ASSERT_EQ(sites.size(), 3u);
    const Site& s = sites[2];
    ASSERT_EQ(s.mult, 2);
    expect_point(s, 0, {0.25f, 0.25f, 0.25f}, "x,y,z", "(x,y,z) + (0,0,0)");
    expect_point(s, 1, {0.75f, 0.75f, 0.75f}, "-x+1,-y+1,-z+1", "(-x,-y,-z) + (1,1,1)");
    EXPECT_EQ(sites[0].mult, 0);  // sites below the one written are only made room for
}

// An operator serves one point of the list at most. The identity plus the centring vector
// (0,1/2,1/2) would also reach the second point, but it is taken by the first, so the next
// operator that fits is used. The vector in the label is the listed point minus the image and may
// hold halves.
TEST_F(SiteOrbits, FaceCentredSublatticeLabelsTheCentringVector) {
    hold_group(fmmm_cosets, 'F');
    give_sublattice(0, {{0.25f, 0.25f, 0.25f}, {0.25f, 0.75f, 0.75f}, {0.75f, 0.75f, 0.75f}});
    mod_symtrove::determ_symmops(0);
    ASSERT_FALSE(mod_symtrove::err_symtrove) << mod_symtrove::err_symtrove_mess;
    const Site& s = sites[0];
    // -x,-y,z carries (1/4,1/4,1/4) to (-1/4,-1/4,1/4) = (1/4,3/4,3/4) - (1/2,1,1/2)
    expect_point(s, 0, {0.25f, 0.25f, 0.25f}, "x,y,z", "(x,y,z) + (0,0,0)");
    expect_point(s, 1, {0.25f, 0.75f, 0.75f}, "-x+1/2,-y+1,z+1/2", "(-x,-y,z) + (1/2,1,1/2)");
    expect_point(s, 2, {0.75f, 0.75f, 0.75f}, "-x+1,-y+1,-z+1", "(-x,-y,-z) + (1,1,1)");
    EXPECT_TRUE(listing_.str().empty());
}

// The second operator is the inversion, so the two images differ by twice the position; mult is 1
// when that difference is a lattice vector of the given letter within the tolerance.
struct Sameness_Case {
    char lattice;
    Vec3<float> position;
    int mult;  // under x,y,z and -x,-y,-z
};

TEST_F(SiteOrbits, SamenessUpToLatticeTranslationsAndTolerance) {
    // The pairs differ in one respect each: the lattice letter for (1/4,1/4,1/4), the distance on
    // either side of 0.002, and for (1/4,1/4,0) the difference (1/2,1/2,0), which is a centring
    // vector of C but not of A.
    const Sameness_Case cases[] = {
        {'I', {0.25f, 0.25f, 0.25f}, 1},   // images differ by (1/2,1/2,1/2)
        {'P', {0.25f, 0.25f, 0.25f}, 2},
        {'P', {0.00075f, 0.5f, 0.0f}, 1},  // difference 0.0015 from (0,1,0)
        {'P', {0.00165f, 0.5f, 0.0f}, 2},  // difference 0.0033
        {'C', {0.25f, 0.25f, 0.0f}, 1},
        {'A', {0.25f, 0.25f, 0.0f}, 2},
    };
    for (const Sameness_Case& c : cases) {
        mod_symtrove::reset_analysis_state();
        hold_group({"x,y,z", "-x,-y,-z"}, c.lattice);
        mod_symtrove::genatoms(mode_as_found, "A", c.position, 0);
        EXPECT_EQ(sites[0].mult, c.mult) << c.lattice << " " << c.position[0];
    }
}

TEST_F(SiteOrbits, ReductionIntoTheCell) {
    hold_group({"x,y,z", "-x,y,z", "x+1/2,y,z"}, 'P');
    mod_symtrove::genatoms(mode_as_found, "V", {0.1f, 0.2f, 0.3f}, 0);
    expect_point(sites[0], 1, {-0.1f, 0.2f, 0.3f}, "-x,y,z", "(-x,y,z)");

    // The same site is written again without a reset, and the new points and labels replace the
    // earlier ones.
    mod_symtrove::genatoms(mod_symtrove::cell_mode, "V", {0.1f, 0.2f, 0.3f}, 0);
    expect_point(sites[0], 1, {0.9f, 0.2f, 0.3f}, "-x+1,y,z", "(-x,y,z) + (1,0,0)");
    expect_point(sites[0], 2, {0.6f, 0.2f, 0.3f}, "x+1/2,y,z", "(x+1/2,y,z) + (0,0,0)");
}

// The upper bound of the cell is excluded: 0.5 + 1/2 = 1 is moved to 0 by the shift (-1,0,0), and
// the folded label becomes x + 1/2 - 1 = x-1/2.
TEST_F(SiteOrbits, CoordinateOfOneBecomesZero) {
    hold_group({"x,y,z", "x+1/2,y,z"}, 'P');
    mod_symtrove::genatoms(mod_symtrove::cell_mode, "V", {0.5f, 0.0f, 0.0f}, 0);
    ASSERT_EQ(sites[0].mult, 2);
    expect_point(sites[0], 1, {0.0f, 0.0f, 0.0f}, "x-1/2,y,z", "(x+1/2,y,z) + (-1,0,0)");
}

// Near 1e10 neighbouring floats lie 1024 apart, so taking away 1 at a time would never change the
// value and a loop doing so would not end. Such values also exceed a 32-bit integer. Only the
// range of the result is checked, as no fraction is left to compare.
TEST_F(SiteOrbits, HugeCoordinatesStillEnd) {
    hold_group({"x,y,z"}, 'P');
    mod_symtrove::genatoms(mod_symtrove::cell_mode, "V", {1e10f, -3e12f, 2.5f}, 0);
    ASSERT_EQ(sites[0].mult, 1);
    for (const float c : sites[0].x[0]) {
        EXPECT_GE(c, 0.0f);
        EXPECT_LT(c, 1.0f);
    }
}

// Pure translations by n/48 of a period: 48 distinct points.
TEST_F(SiteOrbits, FullSiteAndTwoDigitLabels) {
    // Neighbouring points lie 1/48, about 0.021, apart, ten times the tolerance, so none of them
    // merge.
    std::vector<std::string> translations;
    for (int n = 0; n < 48; ++n) translations.push_back(n == 0 ? "x,y,z" : "x+" + std::to_string(n) + "/48,y,z");
    hold_group(translations, 'P');
    // Index 249 is the highest one accepted; 250 is refused in a test below.
    mod_symtrove::genatoms(mode_as_found, "O2", {0.0f, 0.0f, 0.0f}, 249);
    const Site& s = sites[249];
    ASSERT_EQ(s.mult, 48);
    EXPECT_EQ(s.atom[8], "O2_9");
    EXPECT_EQ(s.atom[9], "O2_10");
    EXPECT_EQ(s.atom[47], "O2_48");
    EXPECT_NEAR(s.x[47][0], 47.0f / 48, 1e-6f);
}

// Without an operator not even the given position becomes a point, and matching such an empty site
// is no error.
TEST_F(SiteOrbits, NoOperatorHeld) {
    mod_symtrove::genatoms(mode_as_found, "Fe", {0.1f, 0.2f, 0.3f}, 0);
    EXPECT_EQ(sites[0].mult, 0);
    EXPECT_TRUE(sites[0].x.empty());
    mod_symtrove::determ_symmops(0);
    EXPECT_TRUE(listing_.str().empty());
    EXPECT_FALSE(mod_symtrove::err_symtrove);
}

TEST_F(SiteOrbits, SiteIndexOutOfRangeIsRefused) {
    hold_group(p21c, 'P');
    mod_symtrove::genatoms(mode_as_found, "Fe", {0.1f, 0.2f, 0.3f}, 250);
    EXPECT_TRUE(mod_symtrove::err_symtrove);
    // The index is refused before any room is made for the site.
    EXPECT_TRUE(sites.empty());
    // Clears the flag raised by the first call, so that the check below tests determ_symmops
    // alone.
    mod_symtrove::reset_analysis_state();
    mod_symtrove::determ_symmops(-1);
    EXPECT_TRUE(mod_symtrove::err_symtrove);
}

// A list in another order than the operators, with positions outside the cell.
TEST_F(SiteOrbits, SublatticeMatchedByTheLowestOperator) {
    hold_group(p21c, 'P');
    give_sublattice(0, {{0.1f, 0.2f, 0.3f}, {0.1f, 0.3f, 0.8f}, {0.9f, 0.7f, 0.2f}, {-0.1f, -0.2f, -0.3f}});
    mod_symtrove::determ_symmops(0);
    ASSERT_FALSE(mod_symtrove::err_symtrove) << mod_symtrove::err_symtrove_mess;
    const Site& s = sites[0];
    expect_point(s, 0, {0.1f, 0.2f, 0.3f}, "x,y,z", "(x,y,z) + (0,0,0)");
    expect_point(s, 1, {0.1f, 0.3f, 0.8f}, "x,-y+1/2,z+1/2", "(x,-y+1/2,z+1/2) + (0,0,0)");
    // The shift leads to the position as listed, not to the cell: 0.9 needs 1 added to -0.1, while
    // the last point, listed at -0.1, needs none.
    expect_point(s, 2, {0.9f, 0.7f, 0.2f}, "-x+1,y+1/2,-z+1/2", "(-x,y+1/2,-z+1/2) + (1,0,0)");
    expect_point(s, 3, {-0.1f, -0.2f, -0.3f}, "-x,-y,-z", "(-x,-y,-z) + (0,0,0)");
    EXPECT_EQ(s.atom[0], "Mn_");  // names stay as given
}

// The leftover of 0.0001 is below the tolerance and is rounded away, so the label holds a whole
// lattice vector.
TEST_F(SiteOrbits, SublatticeTakesUpTheRoundingOfTypedPositions) {
    hold_group({"x,y,z", "-y,x-y,z"}, 'P');
    give_sublattice(0, {{0.3333f, 0.6667f, 0.0f}, {0.3333f, -0.3333f, 0.0f}});
    mod_symtrove::determ_symmops(0);
    ASSERT_FALSE(mod_symtrove::err_symtrove) << mod_symtrove::err_symtrove_mess;
    // -y,x-y,z gives (-0.6667,-0.3334,0): the list's point lies (1,0.0001,0) from it
    EXPECT_EQ(sites[0].symms[1], "-y+1,x-y,z");
    EXPECT_EQ(sites[0].symstr[1], "(-y,x-y,z) + (1,0,0)");
}

TEST_F(SiteOrbits, SublatticeOfUnrelatedPointsIsFatal) {
    hold_group(p21c, 'P');
    give_sublattice(0, {{0.1f, 0.2f, 0.3f}, {0.3f, 0.2f, 0.1f}, {0.1f, 0.3f, 0.8f}, {-0.5f, 12.25f, 0.0f}});
    mod_symtrove::determ_symmops(0);
    // Matching goes on after a failure, so each unmatched point gets its line, while the third
    // point, an image under operator 4, gets none. Sites are counted from 1 in the listing, and
    // the error message itself stays general.
    EXPECT_EQ(listing_.str(),
              "\n\n Fatal error: analysis for site  1\n"
              " => The atom at (  0.3000  0.2000  0.1000) does not belong to the same sublattice as that of "
              "(  0.1000  0.2000  0.3000)\n"
              " => The atom at ( -0.5000 12.2500  0.0000) does not belong to the same sublattice as that of "
              "(  0.1000  0.2000  0.3000)\n");
    EXPECT_TRUE(mod_symtrove::err_symtrove);
    EXPECT_EQ(mod_symtrove::err_symtrove_mess, " => The program has finished with errors!");
}

// The repeat (1.1,0.2,0.3) is the first point again, which the identity
// already served; no other operator reaches it.
TEST_F(SiteOrbits, RepeatedSublatticePointNeedsAFurtherOperator) {
    hold_group(p21c, 'P');
    give_sublattice(5, {{0.1f, 0.2f, 0.3f}, {1.1f, 0.2f, 0.3f}});
    mod_symtrove::determ_symmops(5);
    EXPECT_NE(listing_.str().find(" Fatal error: analysis for site  6\n"), std::string::npos);
    EXPECT_NE(listing_.str().find(" => The atom at (  1.1000  0.2000  0.3000)"), std::string::npos);
    EXPECT_TRUE(mod_symtrove::err_symtrove);

    // an operator that adds the translation (1,0,0) serves it
    mod_symtrove::reset_analysis_state();
    hold_group({"x,y,z", "x+1,y,z"}, 'P');
    give_sublattice(0, {{0.1f, 0.2f, 0.3f}, {1.1f, 0.2f, 0.3f}});
    mod_symtrove::determ_symmops(0);
    EXPECT_FALSE(mod_symtrove::err_symtrove);
    EXPECT_EQ(sites[0].symstr[1], "(x+1,y,z) + (0,0,0)");
}

TEST_F(SiteOrbits, SublatticeBeyondFortyEightPointsIsRefused) {
    hold_group(p21c, 'P');
    give_sublattice(0, std::vector<Vec3<float>>(49, Vec3<float>{0.1f, 0.2f, 0.3f}));
    mod_symtrove::determ_symmops(0);
    EXPECT_TRUE(mod_symtrove::err_symtrove);
    EXPECT_EQ(mod_symtrove::err_symtrove_mess.rfind(" => ", 0), 0u);
    // An empty listing shows that the size is refused before any matching; otherwise the repeated
    // points would have been reported one by one.
    EXPECT_TRUE(listing_.str().empty());

    mod_symtrove::reset_analysis_state();
    hold_group(p21c, 'P');
    give_sublattice(0, {{0.1f, 0.2f, 0.3f}});
    // The count is held apart from the position list, so the two can disagree; relying on 3 here
    // would read past the single position.
    sites[0].mult = 3;  // more points counted than positions held
    mod_symtrove::determ_symmops(0);
    EXPECT_TRUE(mod_symtrove::err_symtrove);
}

}  // namespace
