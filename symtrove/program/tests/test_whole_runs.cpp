// Whole runs of the program on small inputs in a temporary folder: the
// sections of the listing and of the control-block file against results
// worked by hand from the groups' character tables, and after every run
// whose irreps are irreducible over the complex numbers the independent
// checks: the multiplicities times the dimensions add up to 3 x the points
// of the orbit, their squares to the character norm of the site's
// representation, and each irrep's basis functions are as many as its
// multiplicity times its dimension, independent, and span a space that every
// operator of the group keeps (ranks and spans by the tests' own
// double-precision Gram-Schmidt, basis_checks.hpp).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <complex>
#include <iostream>
#include <map>
#include <numbers>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "basis_checks.hpp"
#include "induced_tables.hpp"
#include "orbilab/symmetry/tests/settings_reference.hpp"
#include "orbilab/mathematics/three_vectors.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"
#include "run_folder.hpp"
#include "symtrove/program/basis_functions.hpp"
#include "symtrove/program/program_driver.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/representations/karep_tables.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace {

namespace fs = std::filesystem;
namespace sv = symmetry_var;
namespace kp = karep_proc;

// The sanitizer build runs the sites of many functions only up to this size.
#ifdef WHOLE_RUN_LARGEST_ORBIT
constexpr int largest_orbit = WHOLE_RUN_LARGEST_ORBIT;
#else
constexpr int largest_orbit = sv::max_points;
#endif

struct Run_Result {
    int status = 0;
    std::string out, stv, tvk;
};

class Whole_Run : public ::testing::Test {
protected:
    void SetUp() override { pir_data_module::data_read = false; }
    Run_Result run(const std::string& input) {
        folder_.write_file("run.qvl", input);
        const std::vector<std::string> args = {(folder_ / "run").string()};
        std::istringstream in;
        std::ostringstream out;
        Run_Result r;
        r.status = mod_symtrove::symtrove_main(args, in, out);
        r.out = out.str();
        r.stv = file_text(folder_ / "run.stv");
        r.tvk = file_text(folder_ / "run.tvk");
        return r;
    }
    Run_Folder folder_;
};

std::complex<double> character(int irrep, int g) { return {kp::chr(irrep, g), kp::chi(irrep, g)}; }

// Sum of ia x dimension is 3 x the points; sum of ia^2 the character norm
// (1/|G|) sum |chi_Gamma(g)|^2, chi_Gamma = charv x (charp + i charpi).
void expect_counts_add_up(int site) {
    int dimensions = 0;
    int squares = 0;
    for (int nu = 0; nu < kp::nreps; ++nu) {
        dimensions += sv::ia[static_cast<std::size_t>(nu)] * kp::idim[static_cast<std::size_t>(nu)];
        squares += sv::ia[static_cast<std::size_t>(nu)] * sv::ia[static_cast<std::size_t>(nu)];
    }
    double norm = 0;
    for (std::size_t g = 0; g < static_cast<std::size_t>(kp::ngk); ++g)
        norm += std::norm(static_cast<double>(sv::charv[g]) * std::complex<double>(sv::charp[g], sv::charpi[g]));
    EXPECT_EQ(dimensions, 3 * sv::sites[static_cast<std::size_t>(site)].mult);
    EXPECT_NEAR(squares, norm / kp::ngk, 1e-3);
}

// The count, independence and invariance of every contained irrep's
// functions, by the tests' own linear algebra.
void expect_basis_spans_are_kept(int site) {
    for (int nu = 0; nu < kp::nreps; ++nu) {
        if (sv::ia[static_cast<std::size_t>(nu)] == 0) continue;
        const mod_symtrove::Irrep_Basis basis = mod_symtrove::project_basis_functions(site, nu);
        for (const std::string& fault : basis_checks::basis_faults(site, nu, basis)) ADD_FAILURE() << fault;
    }
}

void expect_independent_checks(int site) {
    expect_counts_add_up(site);
    expect_basis_spans_are_kept(site);
}

// The count of each irrep from the hand-made character table whose row its
// characters match.
struct Hand_Irrep {
    std::vector<std::complex<double>> characters;
    int count;
};

void expect_counts(const std::vector<Hand_Irrep>& table) {
    ASSERT_EQ(kp::nreps, static_cast<int>(table.size()));
    for (int nu = 0; nu < kp::nreps; ++nu) {
        int matched = 0;
        for (const Hand_Irrep& row : table) {
            bool same = true;
            for (int g = 0; g < kp::ngk; ++g)
                same = same && std::abs(character(nu, g) - row.characters[static_cast<std::size_t>(g)]) < 1e-3;
            if (!same) continue;
            ++matched;
            EXPECT_EQ(sv::ia[static_cast<std::size_t>(nu)], row.count) << "irrep " << nu + 1;
        }
        EXPECT_EQ(matched, 1) << "irrep " << nu + 1 << " is no row of the hand table";
    }
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// P-1 at Gamma, a general position: the two points are swapped by -1, which
// keeps an axial vector, so chi_Gamma = (6, 0) and Gamma = 3 Ag + 3 Au; Ag has
// m2 = m1, Au m2 = -m1.
TEST_F(Whole_Run, TriclinicSiteAtGammaSplitsIntoEvenAndOddMoments) {
    const Run_Result r = run("TITLE P-1 at Gamma\nSPGR P -1\nKVEC 0 0 0 GM\nTROVE AXI\nATOM Fe Fe 0.1 0.2 0.3\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(holds(r.out, " => Normal End ... Results in file: " + (folder_ / "run").string() + ".stv\n"));
    expect_counts({{{1, 1}, 3}, {{1, -1}, 3}});
    EXPECT_TRUE(holds(r.stv, " BsV(  1, 1: 2):Re (    1    0    0) (    1    0    0) \n"));
    EXPECT_TRUE(holds(r.stv, " BsV(  3, 1: 2):Re (    0    0    1) (    0    0   -1) \n"));
    EXPECT_TRUE(holds(r.stv, "       Sk(2): (-u,-v,-w)\n"));
    EXPECT_TRUE(
        holds(r.stv, "The magnetic moments are equal to the Fourier coefficients Sk(j):  m(L,j) = Sk(j) for all L"));
    EXPECT_EQ(r.tvk.rfind("   --------------------------------\n   Output of Symtrove for Tarvik\n", 0), 0u);
    EXPECT_TRUE(holds(r.tvk,
                      "SYMM -x,-y,-z                                                    \n"
                      "BASR  -1  0  0   0 -1  0   0  0 -1\n"
                      "BASI   0  0  0   0  0  0   0  0  0\n"
                      " ----- End-of-block of lines for PCR \n"));
    expect_independent_checks(0);
}

// P4 at Gamma, a site on the fourfold axis: an axial vector has the
// characters 1 + 2 cos(angle) = (3, 1, -1, 1) on (1, 4+, 2, 4-), so
// Gamma = A + 1E + 2E (A: mz; the two E: mx -+ i my) and B does not occur.
TEST_F(Whole_Run, TetragonalSiteOnTheFourfoldAxisAtGamma) {
    const Run_Result r = run("TITLE P4 at Gamma\nSPGR P 4\nKVEC 0 0 0 GM\nTROVE AXI\nATOM Mn Mn 0 0 0.25\n");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(kp::ngk, 4);
    // The operators in the group's order: find 4+ (the rotation taking x to y).
    const std::complex<double> i(0, 1);
    std::vector<std::complex<double>> a(4), b(4), e1(4), e2(4);
    for (int g = 0; g < 4; ++g) {
        const auto& rot = kp::ir[static_cast<std::size_t>(g)];
        const int turns = rot(0, 0) == 1 ? 0 : rot(0, 0) == -1 ? 2 : rot(1, 0) == 1 ? 1 : 3;
        a[static_cast<std::size_t>(g)] = 1;
        b[static_cast<std::size_t>(g)] = turns % 2 ? -1 : 1;
        e1[static_cast<std::size_t>(g)] = std::pow(i, turns);
        e2[static_cast<std::size_t>(g)] = std::pow(-i, turns);
    }
    expect_counts({{a, 1}, {b, 0}, {e1, 1}, {e2, 1}});
    expect_independent_checks(0);
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// P3 at Gamma, a site on the threefold axis: an axial vector has the
// characters 1 + 2 cos(angle) = (3, 0, 0) on (1, 3+, 3-), so Gamma = A + 1E
// + 2E (w = exp(2 pi i/3): 1E has the characters (1, w, w^2)), one function
// each. The second trial vector of an E is w times the first: it must not
// be kept as a second function.
TEST_F(Whole_Run, TrigonalSiteOnTheThreefoldAxisHasOneFunctionPerIrrep) {
    const Run_Result r = run("TITLE P3 on the axis\nSPGR P 3\nKVEC 0 0 0\nTROVE AXI\nATOM Mn Mn 0 0 0.1\n");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(kp::ngk, 3);
    const std::complex<double> w = std::polar(1.0, 2 * std::numbers::pi / 3);
    std::vector<std::complex<double>> a(3), e1(3), e2(3);
    for (int g = 0; g < 3; ++g) {
        const auto& rot = kp::ir[static_cast<std::size_t>(g)];
        const int turns = rot(0, 0) == 1 ? 0 : rot(1, 0) == 1 ? 1 : 2;  // 3+ is -y,x-y,z
        a[static_cast<std::size_t>(g)] = 1;
        e1[static_cast<std::size_t>(g)] = std::pow(w, turns);
        e2[static_cast<std::size_t>(g)] = std::pow(std::conj(w), turns);
    }
    expect_counts({{a, 1}, {e1, 1}, {e2, 1}});
    EXPECT_EQ(occurrences(r.tvk, "    Number of basis functions:  1\n"), 3u);
    EXPECT_FALSE(holds(r.out + r.stv + r.tvk, "Warning")) << r.out;
    expect_independent_checks(0);
}

// F-43m at L = (1/2,1/2,1/2), a site at 4a (0,0,0): G_k is 3m about [111],
// whose operators all fix the site with no translation, so an axial vector
// has the characters 3 (1), 0 (3), -1 (m: det -1 times trace 1). With A1
// (1, 1, 1), A2 (1, 1, -1), E (2, -1, 0) on (1, 3, m) and 1 + 2 + 3 operators:
// n(A1) = (3 - 3)/6 = 0, n(A2) = (3 + 3)/6 = 1, n(E) = 6/6 = 1, so three
// functions, two of them for E, which the program holds in complex form.
TEST_F(Whole_Run, CubicZoneBoundarySiteHasTwoFunctionsForItsTwoDimensionalIrrep) {
    const Run_Result r = run("SPGR F -4 3 m\nKVEC 0.5 0.5 0.5 L\nTROVE AXI\nATOM Mn Mn 0 0 0\n");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(kp::ngk, 6);
    std::vector<std::complex<double>> a1(6), a2(6), e(6);
    for (int g = 0; g < 6; ++g) {
        const auto& rot = kp::ir[static_cast<std::size_t>(g)];
        const int trace = rot(0, 0) + rot(1, 1) + rot(2, 2);
        const auto u = static_cast<std::size_t>(g);
        a1[u] = 1;
        a2[u] = trace == 1 ? -1 : 1;
        e[u] = trace == 3 ? 2 : trace == 0 ? -1 : 0;
    }
    expect_counts({{a1, 0}, {a2, 1}, {e, 1}});
    EXPECT_TRUE(holds(r.tvk, "dimension   2 contained  1 times in GAMMA\n"
                             "    Representation number    :  3 for Site:  1\n"
                             "    Number of basis functions:  2\n"));
    EXPECT_FALSE(holds(r.out + r.stv + r.tvk, "Warning")) << r.out;
    expect_independent_checks(0);
}

// P-1 at X = (1/2,0,0), a site at (1/2,0,0): -1 carries it to (-1/2,0,0),
// back by the translation (1,0,0) with the factor exp(-2 pi i k.R) = -1, so
// chi_Gamma = (3, -3) and Gamma = 3 X1- (the irrep odd under -1).
TEST_F(Whole_Run, ZoneBoundarySiteTakesTheSignOfItsReturningTranslation) {
    const Run_Result r = run("SPGR P -1\nKVEC 0.5 0 0 X\nTROVE AXI\nATOM Co Co 0.5 0 0\n");
    ASSERT_EQ(r.status, 0) << r.out;
    expect_counts({{{1, 1}, 0}, {{1, -1}, 3}});
    EXPECT_TRUE(holds(r.stv, "Sk(j)(-1)^{1 L1 + 0 L2 + 0 L3 }\n"));
    expect_independent_checks(0);
}

TEST_F(Whole_Run, InputWithoutKvecStopsAfterTheMessage) {
    const Run_Result r = run("SPGR P -1\nATOM Fe Fe 0.1 0.2 0.3\n");
    EXPECT_EQ(r.status, 0);
    const std::string message = " => Calculation of IRreps omitted ... no KVEC keyword given! \n";
    EXPECT_TRUE(holds(r.out, message));
    EXPECT_FALSE(holds(r.out, "Normal End"));
    EXPECT_EQ(r.stv.substr(r.stv.size() - message.size()), message);
}

TEST_F(Whole_Run, InputWithoutAtomEndsNormallyAfterTheMessage) {
    const Run_Result r = run("SPGR P -1\nKVEC 0 0 0 GM\n");
    EXPECT_EQ(r.status, 0);
    const std::string message = " => Calculation of basis functions omitted ... no ATOM keywords given! \n";
    EXPECT_TRUE(holds(r.out, message + " => Normal End ... Results in file: "));
    EXPECT_TRUE(holds(r.stv, message));
    EXPECT_FALSE(holds(r.stv, "CALCULATIONS FOR SITE"));
}

TEST_F(Whole_Run, ShortOutputWritesNoExplanatoryText) {
    const Run_Result r = run("SHORT_OUTPUT\nSPGR P -1\nKVEC 0 0 0 GM\nATOM Fe Fe 0.1 0.2 0.3\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(holds(r.stv, "General information relating"));
}

// The sites asked for are not analysed: the run says so and fails.
TEST_F(Whole_Run, TooManySitesFailTheRunAfterTheMessage) {
    std::string input = "SPGR P 1\nKVEC 0 0 0 GM\n";
    for (int i = 0; i < sv::max_sites + 1; ++i) input += "ATOM Fe Fe 0.1 0.2 0.3\n";
    const Run_Result r = run(input);
    EXPECT_EQ(r.status, 1);
    const std::string message = " => Calculation of basis functions omitted ... too many atoms given! \n";
    EXPECT_TRUE(r.out.ends_with(message)) << r.out;
    EXPECT_TRUE(r.stv.ends_with(message));
}

// k = -999.5 and x = -150.5 need 9 characters where the listing has 8 (and
// n(1) = 2k = -1999 one): each such field is filled with asterisks, so the
// columns around it stay where they are.
TEST_F(Whole_Run, NumbersTooWideForTheirFieldsShowAsAsterisks) {
    const Run_Result r = run("SPGR P -1\nKVEC -999.5 0 0 X\nTROVE AXI\nATOM Fe Fe -150.5 0.2 0.3\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(holds(r.stv, " => Propagation vector: ********  0.0000  0.0000\n"));
    EXPECT_TRUE(holds(r.stv, " -> Fe_1    : ********  0.2000  0.3000  : (x,y,z) "));
    EXPECT_TRUE(holds(r.stv, "Atom: Fe_1    ********  0.2000  0.3000\n"));
    EXPECT_TRUE(holds(r.stv, " The propagation vector is k=(********, 0.00000, 0.00000)\n"));
    EXPECT_TRUE(holds(r.stv, "In the present case k = (********, 0.00000, 0.00000) is equivalent to -k"));
    EXPECT_TRUE(holds(r.stv, "Sk(j)(-1)^{* L1 + 0 L2 + 0 L3 }\n"));
    EXPECT_TRUE(holds(r.tvk, " -> Fe_1    : ********  0.2000  0.3000  : (x,y,z) "));
}

// A number that rounds to zero in its field is written without a sign.
bool holds_negative_zero(const std::string& text) {
    for (std::size_t p = text.find("-0."); p != std::string::npos; p = text.find("-0.", p + 1)) {
        std::size_t q = p + 3;
        while (q < text.size() && text[q] == '0') ++q;
        if (q == text.size() || text[q] < '1' || text[q] > '9') return true;
    }
    return false;
}

TEST_F(Whole_Run, NumbersThatRoundToZeroHaveNoSign) {
    const Run_Result r = run("SPGR P -1\nKVEC 0 0 0 GM\nTROVE AXI\nATOM Fe Fe -0.00001 0.2 0.3\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(holds(r.stv, " -> Fe_1    :   0.0000  0.2000  0.3000  : (x,y,z) "));
    EXPECT_TRUE(holds(r.stv, " -> Fe_2    :   0.0000 -0.2000 -0.3000  : (-x,-y,-z) "));
    EXPECT_FALSE(holds_negative_zero(r.stv));
    EXPECT_FALSE(holds_negative_zero(r.tvk));
}

// A NUL behind the label of k and of the atom, a tab behind the keyword KVEC:
// read as blanks, they reach neither the labels nor the outputs.
TEST_F(Whole_Run, ControlBytesOfTheInputAreReadAsBlanks) {
    using namespace std::string_literals;
    const Run_Result r = run("SPGR P -1\nKVEC\t0 0 0 GM\x01\nTROVE AXI\nATOM Fe\x1f Fe 0.1 0.2 0.3\x7f\n"s);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(holds(r.stv, " => BZ-point labelled as GM\n"));
    EXPECT_TRUE(holds(r.stv, " -> Fe_1    :   0.1000  0.2000  0.3000  : "));
    for (const std::string* text : {&r.out, &r.stv, &r.tvk})
        EXPECT_TRUE(std::none_of(text->begin(), text->end(), [](char c) {
            return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f;
        }));
}

// A NUL byte where nothing is read, in a comment or a line of blanks, is
// passed over; where a keyword, number or block line is read it stops the run.
TEST_F(Whole_Run, NulBytesOnlyInCommentsAndBlankLinesAreTakenAsBlanks) {
    using namespace std::string_literals;
    const Run_Result r = run("! a note\0 by hand\nSPGR P -1\n#\0\n\0 \nKVEC 0 0 0 GM\nATOM Fe Fe 0.1 0.2 0.3\n"s);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(holds(r.stv, " -> Fe_1    :   0.1000  0.2000  0.3000  : "));
}

// The one point given for the sublattice is sent by -1 to a point that is
// not in it: the site's analysis stops the run, and the tolerance is put back.
TEST_F(Whole_Run, SiteThatTheGroupDoesNotCloseFailsTheRun) {
    const Run_Result r = run("SPGR P -1\nKVEC 0 0 0 GM\nSUBL Fe 1\n0.1 0.2 0.3\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(holds(r.out, "Normal End"));
    EXPECT_EQ(r.out.substr(r.out.size() - mod_symtrove::err_symtrove_mess.size() - 1),
              mod_symtrove::err_symtrove_mess + "\n");
    EXPECT_EQ(mod_symtrove::err_symtrove_mess.rfind(" => ", 0), 0u);
    EXPECT_EQ(zorb_math_general::epss, zorb_math_general::default_epss);
}

std::string without_lines_from(const std::string& text, const std::string& start) {
    std::string kept;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with(start)) kept += line + "\n";
    return kept;
}

// P m m m at k = (0,0,1/2): G_k is all of mmm, whose eight irreps have the
// characters a^e1 b^e2 c^e3 on diag(a, b, c). A site typed 0.0008 off the
// mirror z = 0 has its mirror image 0.0016 away, within the tolerance 0.002:
// it is the special position (x,y,0) of 4 points, whose stabiliser {1, m_z}
// turns an axial vector by diag(-1,-1,1). So each irrep odd under m_z
// (e3 = 1) takes Mx and My, 2 functions, and each even one Mz, 1 function;
// the blocks are those of the site typed on the mirror, the coordinates are
// listed as typed.
TEST_F(Whole_Run, SiteTypedWithinTheToleranceOfAMirrorHasTheFunctionsOfTheMirror) {
    const std::string head = "SPGR P m m m\nKVEC 0 0 0.5\nTROVE AXI\n";
    const Run_Result on = run(head + "ATOM A Mn 0.1 0.2 0\n");
    ASSERT_EQ(on.status, 0) << on.out;
    expect_independent_checks(0);
    const Run_Result near = run(head + "ATOM A Mn 0.1 0.2 0.0008\n");
    ASSERT_EQ(near.status, 0) << near.out;
    ASSERT_EQ(kp::ngk, 8);
    std::vector<Hand_Irrep> mmm;
    for (int e = 0; e < 8; ++e) {
        Hand_Irrep irrep{std::vector<std::complex<double>>(8), e & 4 ? 2 : 1};
        for (int g = 0; g < 8; ++g) {
            int character = 1;
            for (int axis = 0; axis < 3; ++axis)
                if (e >> axis & 1) character *= kp::ir[static_cast<std::size_t>(g)](axis, axis);
            irrep.characters[static_cast<std::size_t>(g)] = character;
        }
        mmm.push_back(irrep);
    }
    expect_counts(mmm);
    EXPECT_EQ(occurrences(near.tvk, "    Number of basis functions:  2\n"), 4u);
    EXPECT_EQ(occurrences(near.tvk, "    Number of basis functions:  1\n"), 4u);
    EXPECT_FALSE(holds(near.out + near.stv + near.tvk, "Warning")) << near.out;
    EXPECT_FALSE(holds(near.tvk, "*"));
    // The typed point and its images under 2z, 2y and 2x.
    for (const char* point : {" -> A_1     :   0.1000  0.2000  0.0008  : (x,y,z) ",
                              "  -0.1000 -0.2000  0.0008  : (-x,-y,z) ", "  -0.1000  0.2000 -0.0008  : (-x,y,-z) ",
                              "   0.1000 -0.2000 -0.0008  : (x,-y,-z) "})
        EXPECT_TRUE(holds(near.tvk, point)) << point;
    EXPECT_EQ(without_lines_from(near.tvk, " -> A_"), without_lines_from(on.tvk, " -> A_"));
}

// The run fails on site 1, whose points the tolerance merged so that the
// operators do not permute them as they compose.
void expect_inconsistent_points_refused(const Run_Result& r) {
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(holds(r.out, "Normal End"));
    const std::string message =
        " => Site 1: the group held does not permute its points consistently: a point lies within the tolerance "
        "0.002 of some of its images but not of others. Give the special position itself or one farther from it\n";
    EXPECT_TRUE(r.out.ends_with(message)) << r.out;
    EXPECT_TRUE(holds(r.stv, message));
}

// P4 at Gamma, a site typed 0.0011 off the fourfold axis: its images under
// 4+ and 4- lie 0.0011 away in two coordinates, within the tolerance, but
// its image under 2, the product of the two, 0.0022 away, beyond it. No
// position has an orbit whose stabiliser is not a group: the run says so
// and fails.
TEST_F(Whole_Run, SiteAtTheEdgeOfTheToleranceOfAnAxisFailsTheRun) {
    expect_inconsistent_points_refused(run("SPGR P 4\nKVEC 0 0 0\nTROVE AXI\nATOM A Mn 0.0011 0 0.3\n"));
}

// P6_2 at k = (1/2,1/2,1/2): G_k is {1, 2z}, and the orbit of 3b
// (1/2,1/2,z), (1/2,0,z+2/3), (0,1/2,z+1/3) falls into three sub-orbits of
// one point each, every point fixed by 2z up to a lattice translation. Typed
// 0.0008 off, the point lies 0.0013 from its image under 2z and is merged
// with it, while the two other points lie 0.0022 from theirs and are not:
// sub-orbits of 1, 2 and 2 points, which no position has. The run says so
// and fails; typed nearer the site has the 3 points of 3b, farther the 6 of
// the general position, in three sub-orbits each.
TEST_F(Whole_Run, HexagonalSiteMergedInOneSubOrbitAndNotInTheOthersFailsTheRun) {
    const std::string head = "SPGR 171\nKVEC 0.5 0.5 0.5\nTROVE AXI\n";
    expect_inconsistent_points_refused(run(head + "ATOM S Mn 0.499337 0.500452 0.205211\n"));
    for (const auto& [position, points] : {std::pair{"0.4997 0.5002 0.205211", 1}, {"0.497 0.503 0.205211", 2}}) {
        const Run_Result near = run(head + "ATOM S Mn " + position + "\n");
        ASSERT_EQ(near.status, 0) << near.out;
        ASSERT_EQ(sv::nsites, 3) << position;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(sv::sites[static_cast<std::size_t>(i)].mult, points) << position;
    }
}

TEST_F(Whole_Run, GroupThatCannotBeBuiltFailsTheRun) {
    const Run_Result r = run("SPGR Q 7 z\nKVEC 0 0 0 GM\nATOM Fe Fe 0.1 0.2 0.3\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(holds(r.out, "\n => ")) << r.out;
    EXPECT_FALSE(holds(r.out, "Normal End"));
}

// Generator lists refused, the group of what was meant analysed. The
// generators of P4/mmm, a fourfold axis, the inversion and a mirror, one to
// a line, would each replace the list; on one line they make the group of
// International Tables' Hall symbol -P 4 2. -y,x-y,z is the threefold axis
// of hexagonal axes, which alone makes P3; with y taken twice the text means
// x-2y, of no finite order.
TEST_F(Whole_Run, GeneratorListsAreRefusedWhereTheListMeantIsAnalysed) {
    struct Case {
        std::string refused, message, taken, listed;
    };
    const std::vector<Case> cases = {
        {"GEN -y,x,z\nGEN -x,-y,-z\nGEN x,-y,z\n",
         "    line 1: GEN -y,x,z\n    line 2: GEN -x,-y,-z\n    line 3: GEN x,-y,z\n", "GEN -y,x,z;-x,-y,-z;x,-y,z\n",
         " =>  Hermann-Mauguin Symbol: P 4/m m m\n =>             Hall Symbol: -P 4 2\n"},
        {"GEN -y,x-y-y,z\n", "Coordinate letter twice in one expression of operator string: -y,x-y-y,z",
         "GEN -y,x-y,z\n", " =>  Hermann-Mauguin Symbol: P 3\n"},
    };
    const std::string k = "KVEC 0.5 0.5 0 M\nATOM Fe Fe 0.1 0.2 0.3\n";
    for (const Case& c : cases) {
        const Run_Result refused = run(c.refused + k);
        EXPECT_EQ(refused.status, 1) << c.refused;
        EXPECT_TRUE(holds(refused.out, c.message)) << refused.out;
        EXPECT_FALSE(holds(refused.stv, "Information on Space Group")) << c.refused;
        const Run_Result taken = run(c.taken + k);
        ASSERT_EQ(taken.status, 0) << taken.out;
        EXPECT_TRUE(holds(taken.stv, c.listed)) << c.taken;
    }
}

// A header written in lower case is a header, and its irreps keep the
// labels of their lines: P-1 at Gamma, 3 Ag + 3 Au as above.
TEST_F(Whole_Run, HeaderInLowerCaseKeepsTheLabelsOfItsIrreps) {
    const Run_Result r = run("SPGR P -1\nKVEC 0 0 0 GM\nlittle_group 2 2 1 1\nSYMM: x,y,z\nIR(Ag): 1\nIR(Au): 1\n"
                             "SYMM: -x,-y,-z\nIR(Ag): 1\nIR(Au): -1\nTROVE AXI\nATOM Fe Fe 0.1 0.2 0.3\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(kp::iso_names[0], "Ag");
    EXPECT_EQ(kp::iso_names[1], "Au");
    EXPECT_TRUE(holds(r.stv, " -> GAMMA(Magnetic):   3 mAg( 1) + 3 mAu( 2)")) << r.stv;
    expect_counts({{{1, 1}, 3}, {{1, -1}, 3}});
}

// The request is answered from the PIR test table, the input keeps the
// block, and the run reads the representations from it: P-1 at Gamma with
// Ag = GM1+ and Au = GM1-, as above.
TEST_F(Whole_Run, DatabaseRequestIsFilledIntoTheInputAndAnalysed) {
    setenv("TARVIK", folder_.with_pir_table().c_str(), 1);
    const Run_Result r = run("SPGR P -1\nKVEC 0 0 0 GM\nfull_group_ir\n  TROVE AXI\n  ATOM Fe Fe 0.1 0.2 0.3\n");
    unsetenv("TARVIK");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(file_text(folder_ / "run.qvl"),
              "SPGR P -1\nKVEC 0 0 0 GM\n"
              "! Put the number of operators, irreps and dimensions of each irrep   P -1\n"
              "FULL_GROUP_IR    2   2  1  1\nSG_SYMM: x,y,z\nIRREPR#1(GM1+):    1\nIRREPR#2(GM1-):    1\n"
              "SG_SYMM: -x,-y,-z\nIRREPR#1(GM1+):    1\nIRREPR#2(GM1-):   -1\n"
              "TROVE AXI\nATOM Fe Fe 0.1 0.2 0.3\n");
    EXPECT_TRUE(kp::iso_read);
    expect_counts({{{1, 1}, 3}, {{1, -1}, 3}});
    expect_independent_checks(0);
}

// P 6/m m m at a general k: G_k is the identity alone, so each of the 24
// points of a general position is an orbit of its own and five ATOM lines
// give 120 sites of one point. Site numbers take two columns, and as many
// as they need from 100 on; the sub-orbits are labelled 1 to 24 after the
// label, cut to keep five characters (ABCDE: ABCDE, ABCD2 ... ABC10 ... ABC24).
TEST_F(Whole_Run, SitesFrom100OnAreNumberedInFull) {
    const std::vector<std::string> labels = {"Fe", "Mn", "Co", "Ni", "ABCDE"};
    std::string input = "SPGR P 6/m m m\nKVEC 0.11 0.07 0.23 GP\nTROVE AXI\n";
    for (std::size_t a = 0; a < labels.size(); ++a)
        input += fmt::format("ATOM {} X 0.{}13 0.{}31 0.{}43\n", labels[a], a + 1, a + 2, a + 3);
    const Run_Result r = run(input);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(holds(r.out, " => Normal End")) << r.out;
    EXPECT_TRUE(holds(r.stv, " => No. of sites:  120\n"));
    for (int site = 1; site <= 120; ++site) {
        const std::string number = site < 10 ? " " + std::to_string(site) : std::to_string(site);
        const std::string label = labels[static_cast<std::size_t>((site - 1) / 24)];
        const std::string suborbit = std::to_string((site - 1) % 24 + 1);
        // The first sub-orbit's label is cut behind its number, the others in front of it.
        const std::string point =
            (suborbit == "1" ? (label + suborbit).substr(0, 5)
                             : label.substr(0, std::min(label.size(), 5 - suborbit.size())) + suborbit) +
            "_1";
        SCOPED_TRACE(number);
        for (const std::string& text : {"     CALCULATIONS FOR SITE :" + number + "\n",
                                        "           X       Y       Z           for site: " + number + "\n -> " + point,
                                        "                    Calculation for SITE number: " + number + "\n"})
            EXPECT_TRUE(holds(r.stv, text)) << text;
        for (const std::string& text : {"           X       Y       Z           for site: " + number + "\n -> " + point,
                                        "    Representation number    :  1 for Site: " + number + "\n"})
            EXPECT_TRUE(holds(r.tvk, text)) << text;
    }
    EXPECT_FALSE(holds(r.stv + r.tvk, "**"));
}

// P m -3 m at a general k: G_k = {1}, and its one irrep induced over the 48
// arms is the regular representation of m-3m (every matrix a permutation, the
// operators carrying no translation). A general position has 48 points, so
// the axial vector on the whole star has 3 x 48 x 48 dimensions: the irrep of
// dimension 48 is contained 144 times, with 48 x 144 / 48 = 144 functions at k.
TEST_F(Whole_Run, CountsFrom100OnAreWrittenInFull) {
    if (48 > largest_orbit) GTEST_SKIP() << "a site of 48 points";
    using namespace induced_tables;
    std::vector<Operator> m3m;  // the signed permutations of x, y, z, the identity first
    std::array<int, 3> columns{0, 1, 2};
    do {
        for (int signs = 0; signs < 8; ++signs) {
            Operator g;
            for (int row = 0; row < 3; ++row) g.r(row, columns[row]) = (signs >> row & 1) != 0 ? -1 : 1;
            m3m.push_back(g);
        }
    } while (std::next_permutation(columns.begin(), columns.end()));
    const Vec3<double> k{0.1, 0.2, 0.3};
    const Small_Irrep trivial{"", {m3m[0]}, {Matrix{{Complex(1)}}}};
    const std::vector<Matrix> regular = induced(trivial, k, m3m, coset_representatives(m3m, k));
    const Run_Result r = run("SPGR P m -3 m\nKVEC 0.1 0.2 0.3 GP\nTROVE AXI\nATOM Fe Fe 0.11 0.23 0.37\n" +
                             joined_lines(block_lines("FULL_GROUP_IR", m3m, {{"R1", regular}})));
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string expected = "    Expected number of basis functions (Dim*N_times/Nk_star): 144\n\n";
    EXPECT_TRUE(holds(r.stv, " -> GAMMA(Magnetic):  144 mR1( 1)\n"));
    EXPECT_TRUE(holds(r.stv, expected));
    EXPECT_TRUE(holds(r.tvk, expected + "    Number of basis functions: 144\n"));
    EXPECT_FALSE(holds(r.stv + r.tvk, "**"));
    EXPECT_FALSE(holds(r.out + r.stv + r.tvk, "Warning")) << r.out;
}

// The parts of text that begin at each occurrence of the mark, the first
// part (before the first mark) left out.
std::vector<std::string> parts_from(const std::string& text, const std::string& mark) {
    std::vector<std::string> parts;
    for (std::size_t p = text.find(mark); p != std::string::npos;) {
        const std::size_t next = text.find(mark, p + 1);
        parts.push_back(text.substr(p, next == std::string::npos ? std::string::npos : next - p));
        p = next;
    }
    return parts;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool is_name_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '\''; }

// The names of an expression Sk(j): ...: the coefficient symbols (a letter
// and its primes, standing alone) and the constants (a name before a "."),
// the imaginary unit and the text of the phase factor left out.
void collect_names(const std::string& text, std::set<std::string>& symbols, std::set<std::string>& constants) {
    const std::string expression = text.substr(text.find(':') + 1);
    for (std::size_t p = 0; p < expression.size();) {
        if (!std::isalpha(static_cast<unsigned char>(expression[p]))) {
            ++p;
            continue;
        }
        std::size_t end = p;
        while (end < expression.size() && is_name_character(expression[end])) ++end;
        const std::string name = expression.substr(p, end - p);
        if (end < expression.size() && expression[end] == '.') {
            if (name != "i" && name != "pi") constants.insert(name);
        } else if (name != "exp") {
            symbols.insert(name);
        }
        p = end;
    }
}

// The numbers of a BASR or BASI line.
int numbers_on(const std::string& line) {
    std::istringstream in(line.substr(4));
    int count = 0;
    for (double value; in >> value;) ++count;
    return count;
}

// A general position at a point whose little group holds every rotation:
// under G_k the orbit of the point is the regular representation (with the
// phases of k), which holds each irrep of dimension d d times, so GAMMA,
// three times that, holds it 3d times with 3d^2 functions; the squares of
// the dimensions add up to the operators. P 6_3/m m c at A has an irrep of
// dimension 4, 48 functions on 24 points; P n -3 n at R one of dimension 6,
// 108 functions on 48 points. Every irrep is analysed, its functions get
// names of their own and its BASR and BASI lines carry all of them.
TEST_F(Whole_Run, IrrepsOfMoreFunctionsThanLettersAreAnalysedWhole) {
    const struct {
        std::string group, k;
        int points, most_functions;
    } cases[] = {{"P 63/m m c", "0 0 0.5 A", 24, 48}, {"P n -3 n", "0.5 0.5 0.5 R", 48, 108}};
    for (const auto& c : cases) {
        if (c.points > largest_orbit) continue;
        SCOPED_TRACE(c.group);
        const Run_Result r = run("SPGR " + c.group + "\nKVEC " + c.k + "\nTROVE AXI\nATOM A1 A 0.1234 0.2345 0.3456\n");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(holds(r.out, " => Normal End")) << r.out;
        ASSERT_EQ(sv::nsites, 1);
        int squares = 0, most = 0;
        for (int nu = 0; nu < kp::nreps; ++nu) {
            const int d = kp::idim[static_cast<std::size_t>(nu)];
            squares += d * d;
            most = std::max(most, 3 * d * d);
        }
        EXPECT_EQ(squares, kp::ngk);
        EXPECT_EQ(most, c.most_functions);
        const std::vector<std::string> sections = parts_from(r.stv, " => Basis functions of Representation IRrep(");
        const std::vector<std::string> blocks = parts_from(r.tvk, " => Basis functions of Representation IRrep(");
        ASSERT_EQ(sections.size(), static_cast<std::size_t>(kp::nreps));
        ASSERT_EQ(blocks.size(), static_cast<std::size_t>(kp::nreps));
        std::size_t longest_line = 0;
        for (int nu = 0; nu < kp::nreps; ++nu) {
            const int d = kp::idim[static_cast<std::size_t>(nu)];
            const int functions = 3 * d * d;
            const std::string& section = sections[static_cast<std::size_t>(nu)];
            const std::string& block = blocks[static_cast<std::size_t>(nu)];
            EXPECT_TRUE(
                holds(section, fmt::format("IRrep({:3d}) of dimension {:3d} contained{:3d} times", nu + 1, d, 3 * d)));
            EXPECT_TRUE(holds(block, fmt::format("    Number of basis functions: {:2d}\n", functions)));
            EXPECT_TRUE(holds(block, fmt::format("{:6d}     1     1    -1{:6d}\n", c.points, functions)));
            std::set<std::string> symbols, constants;
            int expressions = 0;
            for (const std::string& line : lines_of(section))
                if (line.rfind("       Sk(", 0) == 0) {
                    collect_names(line, symbols, constants);
                    ++expressions;
                }
            EXPECT_EQ(expressions, c.points);
            // Every function is named, each by a name of its own: a letter and its primes, never i.
            EXPECT_EQ(symbols.size(), static_cast<std::size_t>(functions));
            for (const std::string& s : symbols) {
                EXPECT_EQ(s.find_first_not_of("'", 1), std::string::npos) << s;
                EXPECT_NE(s, "i");
            }
            // Every constant named is listed with its value, once.
            for (const std::string& name : constants)
                EXPECT_EQ(occurrences(section, "    " + name + " = "), 1u) << name;
            int groups = 0;
            for (const std::string& line : lines_of(block)) {
                if (line.rfind("BAS", 0) != 0) continue;
                EXPECT_EQ(numbers_on(line), 3 * functions) << line;
                longest_line = std::max(longest_line, line.size());
                ++groups;
            }
            EXPECT_EQ(groups, 2 * c.points);
        }
        EXPECT_GT(longest_line, 256u);
    }
}

std::string with_line_ends(const std::vector<std::string>& lines, const std::string& line_end) {
    std::string text;
    for (const std::string& line : lines) text += line + line_end;
    return text;
}

// A lone CR ends a line as LF and CR LF do, and the rewrite at a database
// request keeps the line end of the file: P-1 at Gamma, counted as above.
TEST_F(Whole_Run, EveryKindOfLineEndIsReadAndKeptByTheRewrite) {
    setenv("TARVIK", folder_.with_pir_table().c_str(), 1);
    const std::vector<std::string> head = {"SPGR P -1", "KVEC 0 0 0 GM"};
    const std::vector<std::string> site = {"TROVE AXI", "ATOM Fe Fe 0.1 0.2 0.3"};
    std::vector<std::string> requested = head, answered = head;
    requested.push_back("FULL_GROUP_IR");
    for (const char* line : {"! Put the number of operators, irreps and dimensions of each irrep   P -1",
                             "FULL_GROUP_IR    2   2  1  1", "SG_SYMM: x,y,z", "IRREPR#1(GM1+):    1",
                             "IRREPR#2(GM1-):    1", "SG_SYMM: -x,-y,-z", "IRREPR#1(GM1+):    1",
                             "IRREPR#2(GM1-):   -1"})
        answered.push_back(line);
    std::vector<std::string> plain = head;
    for (auto* lines : {&plain, &requested, &answered}) lines->insert(lines->end(), site.begin(), site.end());
    for (const std::string line_end : {"\n", "\r\n", "\r"}) {
        for (const auto& [input, rewritten] : {std::pair{plain, plain}, std::pair{requested, answered}}) {
            const Run_Result r = run(with_line_ends(input, line_end));
            ASSERT_EQ(r.status, 0) << r.out;
            EXPECT_TRUE(holds(r.out, " => Normal End")) << r.out;
            EXPECT_EQ(file_text(folder_ / "run.qvl"), with_line_ends(rewritten, line_end));
            expect_counts({{{1, 1}, 3}, {{1, -1}, 3}});
        }
    }
    unsetenv("TARVIK");
}

// Runs whose representations are physically irreducible ones of the full
// group or the extended little group, counted by hand from the irreps of
// the little group they are made of. Each representation is counted once
// per copy: the sum over g of chi_Gamma conj(chi) is divided by the sum of
// |chi|^2, which is 2 for a pair of conjugate irreps. The functions at k
// are the count times the dimension over the k-vectors it joins.
struct Pir_Run {
    std::string name;
    std::string input;
    std::vector<std::string> listing_lines;  // each in the .stv
    std::vector<std::string> block_lines;    // each in the .tvk
    int joined_k_vectors;
};

const std::string y_request = "SPGR P 21\nKVEC 0 0.5 0 Y\n";
const std::string ld_request = "SPGR P 2\nKVEC 0 0.3 0 LD\n";
const std::string y_counts = " -> GAMMA(Magnetic):   3 mY1Y2( 1)\n";
const std::string y_multiplet = "    Representation Irep_k( 1) x Axial:   3 Irep_k( 1)\n";
const std::string ld_counts = " -> GAMMA(Magnetic):   3 mLD1( 1) + 3 mLD2( 2)\n";
const std::string ld_permutation = " -> GAMMA(Permutation):   1 Irep_k( 1) + 1 Irep_k( 2)\n";
const std::string ld_multiplets =
    "    Representation Irep_k( 1) x Axial:   1 Irep_k( 1) + 2 Irep_k( 2)\n\n"
    "    Representation Irep_k( 2) x Axial:   2 Irep_k( 1) + 1 Irep_k( 2)\n";
const std::string general_site = "TROVE AXI\nATOM Fe Fe 0.1 0.2 0.3\n";

std::string functions_line(int irrep, int times, int count) {
    return fmt::format(
        " contained{:3d} times in GAMMA\n    Representation number    : {:2d} for Site:  1\n"
        "    Number of basis functions: {:2d}\n",
        times, irrep, count);
}

std::string expected_line(int irrep, int times, int expected) {
    return fmt::format(
        " contained{:3d} times in GAMMA\n    Representation number    : {:2d} for Site:  1\n"
        "    Expected number of basis functions (Dim*N_times/Nk_star): {:2d}\n\n",
        times, irrep, expected);
}

const Pir_Run pir_runs[] = {
    // P2_1 at Y = (0,1/2,0): the screw squared is the translation (0,1,0),
    // of factor -1, so the irreps Y1, Y2 take +i, -i on it and Y1Y2 joins
    // them: characters (2, 0). Two points swapped by the screw: chi_Gamma =
    // (6, 0) = 3 Y1 + 3 Y2, so Y1Y2 three times, 3 x 2 = 6 functions (all
    // six components); the permutation (2, 0) = Y1 + Y2; Y1Y2 x axial (3,
    // -1) has the characters (6, 0), three Y1Y2.
    {"P2_1 at Y",
     y_request + "FULL_GROUP_IR\n" + general_site,
     {y_counts, " -> GAMMA(Permutation):   1 Irep_k( 1)\n", y_multiplet},
     {expected_line(1, 3, 6), "    Number of basis functions:  6\n"},
     1},
    {"P2_1 at Y, extended little group",
     y_request + "EXTENDED_LITTLE_GROUP\n" + general_site,
     {y_counts, y_multiplet},
     {functions_line(1, 3, 6)},
     1},
    // P2 on LD = (0,0.3,0): -k lies outside the star, so LD1 of the table
    // joins the irrep LD1 (+1 on the twofold) at k with its conjugate at -k;
    // its part at k is LD1 alone. Two points swapped by the twofold:
    // chi_Gamma = (6, 0) = 3 LD1 + 3 LD2 at k, each three times with three
    // functions; 3 x 2 + 3 x 2 = 12 components at k and -k. The axial vector
    // on the twofold, (3, -1), is one even (My) and two odd (Mx, Mz)
    // components, so LD1 x axial = LD1 + 2 LD2.
    {"P2 on LD",
     ld_request + "FULL_GROUP_IR\n" + general_site,
     {ld_counts, ld_permutation, ld_multiplets},
     {expected_line(1, 3, 3), expected_line(2, 3, 3), "    Number of basis functions:  3\n"},
     2},
    {"P2 on LD, extended little group",
     ld_request + "EXTENDED_LITTLE_GROUP\n" + general_site,
     {ld_counts, ld_permutation, ld_multiplets},
     {functions_line(1, 3, 3), functions_line(2, 3, 3)},
     2},
    // A point on the twofold axis, fixed by it: chi_Gamma = (3, -1), My in
    // LD1, Mx and Mz in LD2; the permutation (1, 1) is LD1.
    {"P2 on LD, a point on the axis",
     ld_request + "FULL_GROUP_IR\nTROVE AXI\nATOM Co Co 0 0.2 0\n",
     {" -> GAMMA(Magnetic):   1 mLD1( 1) + 2 mLD2( 2)\n", " -> GAMMA(Permutation):   1 Irep_k( 1)\n"},
     {expected_line(1, 1, 1), "    Number of basis functions:  1\n", expected_line(2, 2, 2),
      "    Number of basis functions:  2\n"},
     2},
    // P4 at X = (0,1/2,0), a block written by hand: the star has two arms,
    // which the fourfold swaps, and X1, X2 are the irreps of G_k = {1, 2z}
    // (+1, -1 on 2z) induced to the group: real, so each holds itself once.
    // Four points in general position: at k, chi_Gamma = (12, 0) on G_k =
    // 6 (+1) + 6 (-1), so X1 and X2 six times, 6 x 2 / 2 arms = 6 functions.
    {"P4 at X, two arms",
     "SPGR P 4\nKVEC 0 0.5 0 X\nFULL_GROUP_IR  4  2  2  2\n"
     "SG_SYMM: x,y,z\nIRREPR#1(X1):  1 0 0 1\nIRREPR#2(X2):  1 0 0 1\n"
     "SG_SYMM: -x,-y,z\nIRREPR#1(X1):  1 0 0 1\nIRREPR#2(X2):  -1 0 0 -1\n"
     "SG_SYMM: -y,x,z\nIRREPR#1(X1):  0 1 1 0\nIRREPR#2(X2):  0 -1 1 0\n"
     "SG_SYMM: y,-x,z\nIRREPR#1(X1):  0 1 1 0\nIRREPR#2(X2):  0 1 -1 0\n" +
         general_site,
     {" -> GAMMA(Magnetic):   6 mX1( 1) + 6 mX2( 2)\n"},
     {expected_line(1, 6, 6), expected_line(2, 6, 6), "    Number of basis functions:  6\n"},
     2},
};

TEST_F(Whole_Run, PhysicallyIrreducibleRepresentationsAreCountedOncePerCopy) {
    setenv("TARVIK", folder_.with_pir_table().c_str(), 1);
    for (const Pir_Run& c : pir_runs) {
        SCOPED_TRACE(c.name);
        const Run_Result r = run(c.input);
        ASSERT_EQ(r.status, 0) << r.out;
        for (const std::string& line : c.listing_lines) EXPECT_TRUE(holds(r.stv, line)) << line;
        for (const std::string& line : c.block_lines) EXPECT_TRUE(holds(r.tvk, line)) << line;
        EXPECT_FALSE(holds(r.out + r.stv + r.tvk, "Warning")) << r.out;
        EXPECT_EQ(basis_checks::joined_k_vectors(), c.joined_k_vectors);
        EXPECT_EQ(basis_checks::dimension_fault(0), "");
        expect_basis_spans_are_kept(0);
    }
    unsetenv("TARVIK");
}

namespace table_runs {

using namespace induced_tables;

std::vector<Operator> operators_of(const std::vector<std::string>& triplets) {
    std::vector<Operator> ops;
    for (const std::string& t : triplets) ops.push_back(operator_of(t));
    return ops;
}

// The operators among ops that leave k in place.
std::vector<Operator> little_group(const std::vector<Operator>& ops, const Vec3<double>& k) {
    std::vector<Operator> little;
    for (const Operator& g : ops)
        if (same_k(arm(k, g), k)) little.push_back(g);
    return little;
}

// A one-dimensional irrep of G_k by its value on each rotation.
Small_Irrep small_irrep(const std::vector<Operator>& little, Complex (*value)(const Operator&)) {
    Small_Irrep nu{"", little, {}};
    for (const Operator& h : little) nu.matrices.push_back(Matrix{{value(h)}});
    return nu;
}

int det(const Operator& g) { return zorb_math_3d::determ_a_i(g.r); }

// The irreps of the rotations of mmm (diagonal, +-1) in the order Ag, B1g,
// B2g, B3g, Au, B1u, B2u, B3u: B1g, B2g, B3g go as the axial components z,
// y, x (det R times R_33, R_22, R_11); the u irreps are the g ones times det R.
const std::vector<Complex (*)(const Operator&)> mmm_irreps{
    [](const Operator&) { return Complex(1); },
    [](const Operator& g) { return Complex(det(g) * g.r(2, 2)); },
    [](const Operator& g) { return Complex(det(g) * g.r(1, 1)); },
    [](const Operator& g) { return Complex(det(g) * g.r(0, 0)); },
    [](const Operator& g) { return Complex(det(g)); },
    [](const Operator& g) { return Complex(g.r(2, 2)); },
    [](const Operator& g) { return Complex(g.r(1, 1)); },
    [](const Operator& g) { return Complex(g.r(0, 0)); },
};

// The threefold rotations of P6 at K: 1 on x,y,z; w = exp(2 pi i/3) on 3+
// (-y,x-y,z), w^2 on 3- (-x+y,-x,z).
Complex omega(const Operator& g) {
    const int turns = g.r(0, 0) == 1 ? 0 : g.r(1, 0) == 1 ? 1 : 2;
    return std::polar(1.0, 2 * std::numbers::pi * turns / 3);
}

std::string block_text(const std::string& header, const std::vector<Operator>& ops,
                       const std::vector<Table_Representation>& reps) {
    return joined_lines(block_lines(header, ops, reps));
}

const Vec3<double> k_x{0.5, 0, 0};
const Vec3<double> k_k{1.0 / 3, 1.0 / 3, 0};

const std::vector<Operator> p4mmm = operators_of({"x,y,z", "-x,-y,z", "-y,x,z", "y,-x,z", "-x,y,-z", "x,-y,-z",
                                                  "y,x,-z", "-y,-x,-z", "-x,-y,-z", "x,y,-z", "y,-x,-z", "-y,x,-z",
                                                  "x,-y,z", "-x,y,z", "-y,-x,z", "y,x,z"});
const std::vector<Operator> p6 = operators_of({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-x,-y,z", "y,-x+y,z", "x-y,x,z"});

// P4/mmm at X: the eight irreps of G_k = mmm induced over the arms X, Y,
// or Y, X.
std::string p4mmm_block(bool y_first = false) {
    const std::vector<Operator> little = little_group(p4mmm, k_x);
    std::vector<Operator> cosets = coset_representatives(p4mmm, k_x);
    if (y_first) std::reverse(cosets.begin(), cosets.end());
    std::vector<Table_Representation> reps;
    for (std::size_t nu = 0; nu < mmm_irreps.size(); ++nu)
        reps.push_back({"X" + std::to_string(nu + 1), induced(small_irrep(little, mmm_irreps[nu]), k_x, p4mmm, cosets)});
    return block_text("FULL_GROUP_IR", p4mmm, reps);
}

// The two functions of K2K3 at K: the eigenvectors of 3+ for w and w^2 on
// the a, b axes, (1, 0, 0) -+ i (1/sqrt 3, 2/sqrt 3, 0), with no moment
// along c.
const std::string in_plane_pair = " BsV(  1, 1: 1):Re (    1    0    0) \n                Im (-0.58-1.15 0.00) \n"
                                  " BsV(  2, 1: 1):Re (    1    0    0) \n                Im ( 0.58 1.15 0.00) \n";

// P6 at K: the trivial irrep of G_k = 3 induced over K, -K, and the real form
// of the one induced from w (that of w^2 is its conjugate).
std::string p6_block(const std::string& header) {
    const std::vector<Operator> little = little_group(p6, k_k);
    const std::vector<Operator> cosets = coset_representatives(p6, k_k);
    const auto one = [](const Operator&) { return Complex(1); };
    return block_text(header, p6,
                      {{"K1", induced(small_irrep(little, one), k_k, p6, cosets)},
                       {"K2K3", real_form(induced(small_irrep(little, omega), k_k, p6, cosets))}});
}

// The part of the listing about irrep nu of the site: from its heading to
// the next one.
std::string irrep_section(const std::string& stv, int nu) {
    const std::size_t start =
        stv.find(fmt::format(" => Basis functions of Representation IRrep({:3d})", nu));
    if (start == std::string::npos) return {};
    return stv.substr(start, stv.find(" => Basis functions of Representation IRrep(", start + 1) - start);
}

struct Table_Run {
    std::string name;
    std::string input;
    std::vector<std::string> listing_lines;
    std::vector<std::string> block_lines;
    std::vector<std::pair<int, std::string>> functions;  // irrep, a text of its section of the listing
};

const std::string site_on_the_axis = "TROVE AXI\nATOM Mn Mn 0 0 0.2\n";
const std::string site_at_the_origin = "TROVE AXI\nATOM Mn Mn 0 0 0\n";

const Table_Run table_runs[] = {
    // P4 at X = (1/2,0,0): G_k = {1, 2z}, X1 (+1 on 2z) and X2 (-1) induced
    // over X and Y (the fourfold takes one to the other). One point on the
    // fourfold axis, fixed by every operator: at X the axial vector has the
    // characters (3, -1) on (1, 2z), that is X1 (mz) + 2 X2 (mx, my), so
    // the table holds X1 once and X2 twice, with 1 x 2 / 2 = 1 and 2 x 2 / 2
    // = 2 functions at X. The permutation (1, 1) is X1; X1 x axial = (3, -1)
    // = X1 + 2 X2.
    {"P4 at X, a point on the axis",
     "SPGR P 4\nKVEC 0.5 0 0 X\nFULL_GROUP_IR  4  2  2  2\n"
     "SG_SYMM: x,y,z\nIRREPR#1(X1):  1 0 0 1\nIRREPR#2(X2):  1 0 0 1\n"
     "SG_SYMM: -x,-y,z\nIRREPR#1(X1):  1 0 0 1\nIRREPR#2(X2):  -1 0 0 -1\n"
     "SG_SYMM: -y,x,z\nIRREPR#1(X1):  0 1 1 0\nIRREPR#2(X2):  0 -1 1 0\n"
     "SG_SYMM: y,-x,z\nIRREPR#1(X1):  0 1 1 0\nIRREPR#2(X2):  0 1 -1 0\n" +
         site_on_the_axis,
     {" -> GAMMA(Magnetic):   1 mX1( 1) + 2 mX2( 2)\n", " -> GAMMA(Permutation):   1 Irep_k( 1)\n",
      "    Representation Irep_k( 1) x Axial:   1 Irep_k( 1) + 2 Irep_k( 2)\n"},
     {expected_line(1, 1, 1), "    Number of basis functions:  1\n", expected_line(2, 2, 2),
      "    Number of basis functions:  2\n"},
     {{1, "Sk(1): (0,0,u)"}, {2, "Sk(1): (u,v,0)"}}},
    // P6 at K = (1/3,1/3,0): G_k = {1, 3+, 3-} with the irreps 1, w, w^2;
    // the twofold takes K to -K. K1 is 1 induced over K, -K; K2K3 the real
    // form of w induced, whose conjugate holds w^2 at K, so it holds w + w^2
    // at K. A point at the origin: the axial vector has the characters
    // (3, 0, 0) = 1 (mz) + w + w^2 (mx, my): K1 once, and K2K3 once, for
    // (w + w^2, Gamma) / (w + w^2, w + w^2) = 2 / 2; 1 x 2 / 2 = 1 and
    // 1 x 4 / 2 = 2 functions at K, the second pair in the plane. The
    // permutation is K1; K1 x axial = 1 + w + w^2 = K1 + K2K3.
    {"P6 at K, full group",
     "SPGR P 6\nKVEC 0.333333 0.333333 0 K\n" + p6_block("FULL_GROUP_IR") + site_at_the_origin,
     {" -> GAMMA(Magnetic):   1 mK1( 1) + 1 mK2K3( 2)\n", " -> GAMMA(Permutation):   1 Irep_k( 1)\n",
      "    Representation Irep_k( 1) x Axial:   1 Irep_k( 1) + 1 Irep_k( 2)\n"},
     {expected_line(1, 1, 1), "    Number of basis functions:  1\n", expected_line(2, 1, 2),
      "    Number of basis functions:  2\n"},
     {{1, "Sk(1): (0,0,u)"}, {2, in_plane_pair}}},
    // The same operators are those of G_(k,-k), so the same counts; the
    // moment along c belongs to the trivial irrep alone.
    {"P6 at K, extended little group",
     "SPGR P 6\nKVEC 0.333333 0.333333 0 K\n" + p6_block("EXTENDED_LITTLE_GROUP") + site_at_the_origin,
     {" -> GAMMA(Magnetic):   1 mK1( 1) + 1 mK2K3( 2)\n"},
     {functions_line(1, 1, 1), functions_line(2, 1, 2)},
     {{1, "Sk(1): (0,0,u)"}, {2, in_plane_pair}}},
};

}  // namespace table_runs

TEST_F(Whole_Run, TableRepresentationsOverSeveralArmsCountedByHand) {
    for (const table_runs::Table_Run& c : table_runs::table_runs) {
        SCOPED_TRACE(c.name);
        const Run_Result r = run("TITLE " + c.name + "\n" + c.input);
        ASSERT_EQ(r.status, 0) << r.out;
        for (const std::string& line : c.listing_lines) EXPECT_TRUE(holds(r.stv, line)) << line;
        for (const std::string& line : c.block_lines) EXPECT_TRUE(holds(r.tvk, line)) << line;
        for (const auto& [nu, text] : c.functions)
            EXPECT_TRUE(holds(table_runs::irrep_section(r.stv, nu), text)) << nu << ": " << text;
        EXPECT_FALSE(holds(r.out + r.stv + r.tvk, "Warning")) << r.out;
        EXPECT_EQ(basis_checks::dimension_fault(0), "");
        expect_basis_spans_are_kept(0);
    }
}

// The note, on the screen and in the listing, that the part at k of the
// representations Xnu of `read` was taken from the first arm block, and none
// for those of `not_read`.
void expect_read_by_first_arm_block(const Run_Result& r, const std::vector<int>& read, const std::vector<int>& not_read) {
    const auto note = [](int nu) {
        return fmt::format(" => The part at k of IRrep( {}) (X{}) of the input was taken from its first arm block, "
                           "where a table puts k",
                           nu, nu);
    };
    for (const int nu : read) {
        EXPECT_TRUE(holds(r.out, note(nu))) << r.out;
        EXPECT_TRUE(holds(r.stv, note(nu)));
    }
    for (const int nu : not_read) EXPECT_FALSE(holds(r.out + r.stv, note(nu))) << r.out;
}

// P4/mmm at X: the eight irreps of G_k = mmm (Ag, B1g, B2g, B3g, Au, B1u,
// B2u, B3u as X1 ... X8) induced over X, Y, in the order the table writes
// them (X first) or with Y first. The group is symmorphic, so the products
// of the block carry no translation, and mmm keeps Y as well as X: the rows
// of Y go as k. There B2g induced holds B3g (the fourfold exchanges the
// twofolds along a and b), so X3 and X4 are read by their first arm block,
// as a table puts k, with a note. A point at the origin, kept by mmm: the
// axial vector is B1g (mz) + B2g (my) + B3g (mx) and the permutation Ag,
// each with 1 x 2 / 2 = 1 function at k. With X first, X3 holds B2g and X4
// B3g; with Y first, X3 holds B3g there and X4 B2g.
TEST_F(Whole_Run, TableWhoseOtherArmGoesAsKIsReadByItsFirstArmBlock) {
    struct Order {
        std::string name;
        bool y_first;
        std::string x3_function, x4_function;
    };
    const Order orders[] = {{"X first", false, "Sk(1): (0,u,0)", "Sk(1): (u,0,0)"},
                            {"Y first", true, "Sk(1): (u,0,0)", "Sk(1): (0,u,0)"}};
    for (const Order& o : orders) {
        SCOPED_TRACE(o.name);
        const Run_Result r = run("SPGR P 4/m m m\nKVEC 0.5 0 0 X\n" + table_runs::p4mmm_block(o.y_first) +
                                 "TROVE AXI\nATOM Mn Mn 0 0 0\n");
        ASSERT_EQ(r.status, 0) << r.out;
        expect_read_by_first_arm_block(r, {3, 4}, {2});
        EXPECT_TRUE(holds(r.stv, " -> GAMMA(Magnetic):   1 mX2( 2) + 1 mX3( 3) + 1 mX4( 4)\n"));
        EXPECT_TRUE(holds(r.stv, " -> GAMMA(Permutation):   1 Irep_k( 1)\n"));
        EXPECT_TRUE(holds(r.stv, "    Representation Irep_k( 1) x Axial:   1 Irep_k( 2) + 1 Irep_k( 3) + 1 Irep_k( 4)\n"));
        EXPECT_TRUE(holds(table_runs::irrep_section(r.stv, 2), "Sk(1): (0,0,u)"));
        EXPECT_TRUE(holds(table_runs::irrep_section(r.stv, 3), o.x3_function));
        EXPECT_TRUE(holds(table_runs::irrep_section(r.stv, 4), o.x4_function));
        EXPECT_FALSE(holds(r.out + r.stv + r.tvk, "Warning")) << r.out;
    }
}

// P3 at Gamma, given as A and the real form E of the complex pair w, w^2
// (the rotation by 120 degrees), a point on the axis: chi_Gamma = (3, 0, 0)
// for axial vectors, so A (mz) once and E (mx, my) once for both irreps of
// the pair: (3 x 2) / (3 x 2), with its two functions.
TEST_F(Whole_Run, RealFormOfAComplexPairIsCountedOnceForBoth) {
    const Run_Result r = run(
        "SPGR P 3\nKVEC 0 0 0 GM\nLITTLE_GROUP 3 2 1 2\nSYMM: x,y,z\nIR(A): 1\nIR(E): 1 0 0 1\n"
        "SYMM: -y,x-y,z\nIR(A): 1\nIR(E): -0.5 -0.866 0.866 -0.5\n"
        "SYMM: -x+y,-x,z\nIR(A): 1\nIR(E): -0.5 0.866 -0.866 -0.5\nTROVE AXI\nATOM Mn Mn 0 0 0.2\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(holds(r.stv, " -> GAMMA(Magnetic):   1 mA( 1) + 1 mE( 2)\n"));
    EXPECT_TRUE(holds(r.tvk, "    Representation number    :  2 for Site:  1\n    Number of basis functions:  2\n"));
    EXPECT_FALSE(holds(r.out + r.stv + r.tvk, "Warning")) << r.out;
    EXPECT_FALSE(holds(r.stv, "not all those of the little group"));
}

// P-1 at Gamma with Ag alone, a general position: the listing says that the
// block leaves irreps out (1 of the 2 squared dimensions) and that Ag, 3
// times, covers 3 of the site's 6 dimensions. With Au as well, neither.
TEST_F(Whole_Run, IrrepsThatLeaveSomeOutSaySoInTheListing) {
    const std::string input = "SPGR P -1\nKVEC 0 0 0 GM\nTROVE AXI\nATOM Fe Fe 0.1 0.2 0.3\n";
    const Run_Result ag = run(input + "LITTLE_GROUP 2 1 1\nSYMM: x,y,z\nIR(Ag): 1\nSYMM: -x,-y,-z\nIR(Ag): 1\n");
    ASSERT_EQ(ag.status, 0) << ag.out;
    EXPECT_TRUE(holds(ag.stv, " -> GAMMA(Magnetic):   3 mAg( 1)\n"));
    EXPECT_TRUE(holds(ag.stv, "\n => The irreps of the input are not all those of the little group: the squares of "
                              "their dimensions add up to 1, the little co-group has 2 operators\n"));
    EXPECT_TRUE(holds(ag.stv, " -> GAMMA(Magnetic):   3 mAg( 1)\n => The irreps of the input cover 3 of the 6 "
                              "dimensions of the site\n"));
    const Run_Result both = run(input + "LITTLE_GROUP 2 2 1 1\nSYMM: x,y,z\nIR(Ag): 1\nIR(Au): 1\n"
                                        "SYMM: -x,-y,-z\nIR(Ag): 1\nIR(Au): -1\n");
    ASSERT_EQ(both.status, 0) << both.out;
    EXPECT_TRUE(holds(both.stv, " -> GAMMA(Magnetic):   3 mAg( 1) + 3 mAu( 2)\n"));
    EXPECT_FALSE(holds(both.stv, "The irreps of the input"));
}

// A request the PIR test table cannot answer (its records of P4/mmm at DT
// have (0,b,0) for their first k-vector, and a table matches k itself) leaves
// its flag set and the irreps of G_k to be computed: they are counted and
// projected as without the request, each with count x dimension functions,
// as many as the expected number.
TEST_F(Whole_Run, FailedDatabaseRequestAnalysesTheComputedIrreps) {
    setenv("TARVIK", folder_.with_pir_table().c_str(), 1);
    const std::string input = "SPGR P 4/m m m\nKVEC 0.3 0 0 DT\nTROVE AXI\nATOM Fe Fe 0.1 0.2 0.3\n";
    const Run_Result computed = run(input);
    const Run_Result requested = run("FULL_GROUP_IR\n" + input);
    unsetenv("TARVIK");
    ASSERT_EQ(requested.status, 0) << requested.out;
    EXPECT_TRUE(holds(requested.out, "Normal End"));
    EXPECT_FALSE(holds(requested.out, "basis functions than")) << requested.out;
    const auto gamma_lines = [](const std::string& stv) {
        std::string lines;
        for (std::size_t at = stv.find(" -> GAMMA("); at != std::string::npos; at = stv.find(" -> GAMMA(", at + 1))
            lines += stv.substr(at, stv.find('\n', at) - at + 1);
        return lines;
    };
    EXPECT_EQ(gamma_lines(requested.stv), gamma_lines(computed.stv));
    EXPECT_NE(gamma_lines(computed.stv), "");
}

// P23 at X = (0,1/2,0) requested from the PIR test table, whose records
// induce the four irreps of G_k = 222 over X, Z, Y, X's rows first (written
// by tools/make_pir_fixture.py). Nothing tells the arms apart (no
// translation in the products, 222 keeps every arm) and the threefold
// carries the irreps that differ on the twofolds onto one another: X2, X3 and
// X4 are read by their first arm block, with a note. A general position: 12
// points, 36 dimensions, of which the 4 operators of G_k at k leave the
// regular representation, 9 times each irrep of 222, so 9 times each
// representation with 9 x 3 / 3 = 9 functions at k. The extended little
// group's block (corners of 1 x 1, zero for the threefolds) gives the same.
TEST_F(Whole_Run, DatabaseTableOfP23AtXIsReadByItsFirstArmBlock) {
    setenv("TARVIK", folder_.with_pir_table().c_str(), 1);
    const std::string input = "TITLE P23 at X\nSPGR P 2 3\nKVEC 0 0.5 0 X\nTROVE AXI\nATOM Mn Mn 0.1 0.2 0.3\n";
    const Run_Result full = run(input + "FULL_GROUP_IR\n");
    const Run_Result extended = run(input + "EXTENDED_LITTLE_GROUP\n");
    unsetenv("TARVIK");
    for (const Run_Result* r : {&full, &extended}) {
        ASSERT_EQ(r->status, 0) << r->out;
        EXPECT_TRUE(holds(r->out, "Normal End"));
        EXPECT_TRUE(holds(r->stv, " -> GAMMA(Magnetic):   9 mX1( 1) + 9 mX2( 2) + 9 mX3( 3) + 9 mX4( 4)\n"));
        EXPECT_FALSE(holds(r->out + r->stv + r->tvk, "Warning")) << r->out;
        const auto times = [](const std::string& text, const std::string& part) {
            int n = 0;
            for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(times(r->tvk, "    Number of basis functions:  9\n"), 4);
        EXPECT_EQ(times(r->tvk, "    Expected number of basis functions (Dim*N_times/Nk_star):  9\n"), r == &full ? 4 : 0);
    }
    expect_read_by_first_arm_block(full, {2, 3, 4}, {1});
    EXPECT_FALSE(holds(extended.out, "first arm block")) << extended.out;
}

// Stars whose one arm is joined with -k: the PIR test table holds the real
// form of each one-dimensional irrep w of G_k on two rows, each the table's
// arm of one row (k's, then -k's), whose translation matrices are
// cos 2 pi k.t alone (tools/make_pir_fixture.py). The two rows hold w on one
// combination and its conjugate on the other, and nothing in the block says
// which is k's. Both requests are refused, and the refusal names the two
// irreps: by hand, their characters on the threefold 3+ are w and w^2
// (w = exp(2 pi i/3)); the numbers it gives them are those of the irreps of
// the computed route (the same input without a block) with these characters
// there. The one-arm extended little group of P23 on (a,a,a), whose request
// gives the table's corner of 4 rows, is typed as its block of three operators.
TEST_F(Whole_Run, RealFormOfTwoRowsJoiningKAndMinusKIsRefusedNamingBothConjugateIrreps) {
    struct Case {
        std::string group, k, refused;
        orbilab::Mat3<int> threefold;  // 3+, as the refusal names it
        std::string threefold_text, block;
    };
    const orbilab::Mat3<int> hexagonal_3{0, -1, 0, 1, -1, 0, 0, 0, 1};  // -y,x-y,z row by row
    const orbilab::Mat3<int> cubic_3{0, 0, 1, 1, 0, 0, 0, 1, 0};         // z,x,y row by row
    const std::string p23_lambda_block =
        "EXTENDED_LITTLE_GROUP 3 3 2 2 2\n"
        "SG_SYMM: x,y,z\nIR#1(LD1): 1 0 0 1\nIR#2(LD2): 1 0 0 1\nIR#3(LD3): 1 0 0 1\n"
        "SG_SYMM: z,x,y\nIR#1(LD1): 1 0 0 1\nIR#2(LD2): -0.5 0.866025 -0.866025 -0.5\n"
        "IR#3(LD3): -0.5 -0.866025 0.866025 -0.5\n"
        "SG_SYMM: y,z,x\nIR#1(LD1): 1 0 0 1\nIR#2(LD2): -0.5 -0.866025 0.866025 -0.5\n"
        "IR#3(LD3): -0.5 0.866025 -0.866025 -0.5\n";
    const Case cases[] = {
        {"P 3", "0.333333 0.333333 0.5 H", "IRrep( 2) (H2)", hexagonal_3, "-y,x-y,z", ""},
        {"P -6", "0.333333 0.333333 0 K", "IRrep( 3) (K3)", hexagonal_3, "-y,x-y,z", ""},
        {"P -6", "0.333333 0.333333 0.5 H", "IRrep( 3) (H3)", hexagonal_3, "-y,x-y,z", ""},
        {"I 2 3", "0.5 0.5 0.5 P", "IRrep( 2) (P2)", cubic_3, "z,x,y", ""},
        {"P 2 3", "0.3 0.3 0.3 LD", "IRrep( 2) (LD2)", cubic_3, "z,x,y", p23_lambda_block},
    };
    const std::complex<double> w = std::polar(1.0, 2 * std::numbers::pi / 3);
    static const std::regex refusal(
        R"(cannot be told: the table's real form of it joins k and -k in one pair of rows, which the table's )"
        R"(convention does not split; its part at k is one of two conjugate irreps of the little group, )"
        R"(IRrep\( *(\d+)\) or IRrep\( *(\d+)\) of the computed route, whose characters on its operator \d+ \(([^)]*)\) )"
        R"(are (-?[0-9.]+)([+-][0-9.]+)i and (-?[0-9.]+)([+-][0-9.]+)i; a LITTLE_GROUP block, or no block, gives )"
        R"(the analysis\n)");
    setenv("TARVIK", folder_.with_pir_table().c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group + " at " + c.k);
        const std::string input = "SPGR " + c.group + "\nKVEC " + c.k + "\nTROVE AXI\nATOM Fe Fe 0.1 0.2 0.3\n";
        const std::vector<std::string> blocks =
            c.block.empty() ? std::vector<std::string>{"FULL_GROUP_IR\n", "EXTENDED_LITTLE_GROUP\n"}
                            : std::vector<std::string>{c.block};
        std::vector<std::array<int, 2>> numbers;
        std::vector<std::array<std::complex<double>, 2>> characters;
        for (const std::string& block : blocks) {
            const Run_Result r = run(input + block);
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_TRUE(holds(r.out, " => The part at k of " + c.refused + " of the input cannot be told")) << r.out;
            std::smatch m;
            ASSERT_TRUE(std::regex_search(r.out, m, refusal)) << r.out;
            EXPECT_EQ(m[3].str(), c.threefold_text);
            numbers.push_back({std::stoi(m[1]), std::stoi(m[2])});
            characters.push_back({{{std::stod(m[4]), std::stod(m[5])}, {std::stod(m[6]), std::stod(m[7])}}});
            const bool w_first = std::abs(characters.back()[0] - w) < 1e-4;
            EXPECT_NEAR(std::abs(characters.back()[w_first ? 0 : 1] - w), 0, 1e-4);
            EXPECT_NEAR(std::abs(characters.back()[w_first ? 1 : 0] - w * w), 0, 1e-4);
        }
        const Run_Result computed = run(input);
        ASSERT_EQ(computed.status, 0) << computed.out;
        int g = 0;
        while (g < kp::ngk && kp::ir[static_cast<std::size_t>(g)] != c.threefold) ++g;
        ASSERT_LT(g, kp::ngk);
        for (std::size_t b = 0; b < numbers.size(); ++b)
            for (std::size_t i = 0; i < 2; ++i)
                EXPECT_NEAR(std::abs(character(numbers[b][i] - 1, g) - characters[b][i]), 0, 1e-4) << "IRrep " << numbers[b][i];
    }
    unsetenv("TARVIK");
}

// ---- A group given by generators, improper ones among them, against the
// same group given by its symbol.
//
// Symtrove takes the generators of the group from the record; a group typed
// as generators has the little group, irreps and counts of the same group typed
// as its symbol: the same operators of G_k, each irrep with the same characters
// on them and the same count in GAMMA. Compared from the tables the runs leave,
// irreps matched by their characters whatever their order (the generators of a
// run decide in which order Zak's method lists them). An operator is named by
// its translation within the cell and carries the characters of the
// translation that the run holds, so that both runs must hold the same. The
// symbol's run is the reference: its groups are those of the settings table
// (orbilab's tests) and its irreps are checked by the runs above.

// An operator of G_k as its rotation and its translation in 24ths within the cell.
using Gk_Operator = std::array<int, 12>;

Gk_Operator gk_operator(int g) {
    Gk_Operator key{};
    const auto& rot = kp::ir[static_cast<std::size_t>(g)];
    for (std::size_t i = 0; i < 9; ++i) key[i] = rot.e[i];
    for (std::size_t i = 0; i < 3; ++i) {
        const int v = static_cast<int>(std::lround(24.0f * kp::t[static_cast<std::size_t>(g)][i])) % 24;
        key[9 + i] = v < 0 ? v + 24 : v;
    }
    return key;
}

// One irrep: its characters (in thousandths) on the operators of G_k, and its count in GAMMA.
using Counted_Characters = std::pair<std::map<Gk_Operator, std::pair<long, long>>, int>;

struct Analysed_Little_Group {
    std::set<Gk_Operator> operators;
    std::multiset<Counted_Characters> irreps;
};

Analysed_Little_Group analysed_little_group() {
    Analysed_Little_Group a;
    for (int g = 0; g < kp::ngk; ++g) a.operators.insert(gk_operator(g));
    for (int nu = 0; nu < kp::nreps; ++nu) {
        Counted_Characters irrep{{}, sv::ia[static_cast<std::size_t>(nu)]};
        for (int g = 0; g < kp::ngk; ++g) {
            const std::complex<double> c = character(nu, g);
            irrep.first[gk_operator(g)] = {std::lround(1000 * c.real()), std::lround(1000 * c.imag())};
        }
        a.irreps.insert(irrep);
    }
    return a;
}

TEST_F(Whole_Run, GroupGivenByImproperGeneratorsHasTheLittleGroupOfItsSymbol) {
    struct Case {
        const char* symbol;
        // By hand, improper ones among them: -6 and -6m2 are acentric, the others centrosymmetric,
        // some centred or with screw axes and glide planes.
        const char* generators;
        const char* zone_boundary_k;
        const char* site;
    };
    const std::vector<Case> cases{
        {"P 2/m", "-x,-y,-z;x,-y,z", "0 0.5 0 Y", "0.1 0 0.3"},
        {"P 4/m", "-x,-y,-z;y,-x,-z", "0.5 0.5 0 M", "0 0 0.2"},
        {"P 6/m", "-x,-y,-z;-x+y,-x,-z", "0 0 0.5 A", "0.3333333 0.6666667 0.25"},
        {"P -6", "-x+y,-x,-z", "0 0 0.5 A", "0.3333333 0.6666667 0.2"},
        {"P -6 m 2", "-x+y,-x,-z;-y,-x,z", "0.3333333 0.3333333 0 K", "0.3333333 0.6666667 0.2"},
        {"P 6/m m m", "-x,-y,-z;-x+y,-x,-z;-x+y,y,-z", "0.5 0 0 M", "0.3333333 0.6666667 0.2"},
        {"P m -3", "-x,-y,-z;z,x,y;-x,y,z", "0 0.5 0 X", "0.2 0 0"},
        {"P m -3 m", "-x,-y,-z;-z,-x,-y;y,-x,-z", "0.5 0.5 0.5 R", "0.2 0 0"},
        {"P 63/m", "-x,-y,-z;-x+y,-x,-z+1/2", "0 0 0.5 A", "0.3333333 0.6666667 0.1"},
        {"I 4/m", "x+1/2,y+1/2,z+1/2;-x,-y,-z;y,-x,-z", "0 0 1 X", "0 0 0.2"},
        {"P 21/c", "-x,-y,-z;x,-y+1/2,z+1/2", "0 0.5 0 Y", "0.1 0.2 0.3"},
        {"F m -3 m", "x,y+1/2,z+1/2;x+1/2,y,z+1/2;-x,-y,-z;-z,-x,-y;y,-x,-z", "0 1 0 X", "0.2 0 0"},
        {"P 42/m n m", "-x,-y,-z;y+1/2,-x+1/2,-z+1/2;x+1/2,-y+1/2,-z+1/2", "0 0.5 0 X", "0 0 0"},
        // Lists whose cosets alone do not close: the -4 with its translation does not
        // normalise the group of the others; the three-fold is the mirrors' product.
        {"P -4 3 n", "-x,-y,z;y,-z,-x;z+1/2,-y+1/2,-x+1/2", "0.5 0.5 0.5 R", "0.1 0.2 0.3"},
        {"P 3 1 m", "y,x,z;x-y,-y,z;-y,x-y,z", "0.3333333 0.3333333 0 K", "0.1 0.2 0.3"},
    };
    for (const Case& c : cases) {
        for (const std::string& k : {std::string("0 0 0 GM"), std::string(c.zone_boundary_k)}) {
            const std::string rest = "KVEC " + k + "\nTROVE AXI\nATOM A A " + c.site + "\n";
            const std::string where = std::string(c.symbol) + " at " + k;
            const Run_Result by_symbol = run(std::string("SPGR ") + c.symbol + "\n" + rest);
            ASSERT_EQ(by_symbol.status, 0) << where << by_symbol.out;
            const Analysed_Little_Group expected = analysed_little_group();
            const Run_Result by_generators = run(std::string("GEN ") + c.generators + "\n" + rest);
            ASSERT_EQ(by_generators.status, 0) << where << by_generators.out;
            const Analysed_Little_Group got = analysed_little_group();
            EXPECT_EQ(got.operators.size(), expected.operators.size()) << where;
            EXPECT_TRUE(got.operators == expected.operators) << where << ": the operators of G_k differ";
            EXPECT_EQ(got.irreps.size(), expected.irreps.size()) << where;
            EXPECT_TRUE(got.irreps == expected.irreps) << where << ": the irreps or their counts differ";
        }
    }
}

// ---- Every type typed as generators, as users type them: few or many, in any
// order, with a lattice vector added, each against the group typed as its
// number.
//
// The generators are operators of the type's standard setting in the
// settings reference (made with cctbx), chosen and closed by the reference's
// own code. A run of a list must name the operators of that setting and give
// the G_k, irreps, counts and basis functions of the number's run. Operators
// of G_k are compared as their translations brought to the first of their
// copies by the lattice, the characters with the phase of the lattice vector
// taken off: the tables give (R | t + L) the phase exp(2 pi i k.L) of (R | t),
// and a list whose generators carry other lattice vectors than the tables'
// holds other copies. The site is the orbit of a general point given as one
// SUBL site, in the same order for both runs, so that the basis functions of an
// irrep span the same space in both.

namespace sr = settings_reference;
using Twenty_Fourths = std::array<int, 3>;

std::vector<Twenty_Fourths> centring_of(const sr::Row& row) {
    std::vector<Twenty_Fourths> centring;
    for (const sr::Operator_Key& op : row.operators)
        if (sr::same_rotation(op, sr::identity_key())) centring.push_back({op[9], op[10], op[11]});
    return centring;
}

// The characters of each irrep held (by its index) on the operators of G_k,
// each taken to the first of its copies by the lattice.
std::vector<Counted_Characters> irreps_modulo_lattice(const std::vector<Twenty_Fourths>& centring) {
    std::vector<Gk_Operator> keys;
    std::vector<std::complex<double>> phases;
    for (int g = 0; g < kp::ngk; ++g) {
        Gk_Operator key = gk_operator(g);
        Twenty_Fourths held{}, first{24, 24, 24};
        for (std::size_t i = 0; i < 3; ++i)
            held[i] = static_cast<int>(std::lround(24.0f * kp::t[static_cast<std::size_t>(g)][i]));
        for (const Twenty_Fourths& c : centring) {
            Twenty_Fourths copy{};
            for (std::size_t i = 0; i < 3; ++i) copy[i] = ((held[i] - c[i]) % 24 + 24) % 24;
            first = std::min(first, copy);
        }
        double k_dot_l = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            key[9 + i] = first[i];
            k_dot_l += sv::vk[i] * (held[i] - first[i]) / 24.0;
        }
        keys.push_back(key);
        phases.push_back(std::polar(1.0, -2 * std::numbers::pi * k_dot_l));
    }
    std::vector<Counted_Characters> irreps;
    for (int nu = 0; nu < kp::nreps; ++nu) {
        Counted_Characters& irrep = irreps.emplace_back(Counted_Characters{{}, sv::ia[static_cast<std::size_t>(nu)]});
        for (std::size_t g = 0; g < keys.size(); ++g) {
            const std::complex<double> c = character(nu, static_cast<int>(g)) * phases[g];
            irrep.first[keys[g]] = {std::lround(1000 * c.real()), std::lround(1000 * c.imag())};
        }
    }
    return irreps;
}

struct Analysed_Run {
    Analysed_Little_Group group;
    std::map<Counted_Characters, basis_checks::Span> spans;  // of the irreps that the site holds
    std::vector<sr::Operator_Key> operators;                 // of the record
};

Analysed_Run analysed_run(const std::vector<Twenty_Fourths>& centring) {
    Analysed_Run r;
    const std::vector<Counted_Characters> irreps = irreps_modulo_lattice(centring);
    for (int nu = 0; nu < kp::nreps; ++nu) {
        const Counted_Characters& irrep = irreps[static_cast<std::size_t>(nu)];
        r.group.irreps.insert(irrep);
        for (const auto& [key, character] : irrep.first) r.group.operators.insert(key);
        if (irrep.second == 0) continue;
        const mod_symtrove::Irrep_Basis basis = mod_symtrove::project_basis_functions(0, nu);
        basis_checks::Span& span = r.spans[irrep];
        for (int n = 0; n < basis.count; ++n) span.add(basis_checks::function_of(basis, n));
    }
    r.operators = sr::operator_keys(kp::spg.Operators);
    return r;
}

// Where the run of a list differs from the number's run; empty when nowhere.
std::string run_difference(const Analysed_Run& got, const Analysed_Run& expected, const sr::Row& row) {
    if (got.operators != row.operators) return "the record holds other operators than the setting's";
    if (got.group.operators != expected.group.operators) return "the operators of G_k differ";
    if (got.group.irreps != expected.group.irreps) return "the irreps or their counts differ";
    for (const auto& [irrep, span] : got.spans) {
        const basis_checks::Span& reference = expected.spans.at(irrep);
        if (span.rank() != reference.rank()) return "an irrep has another number of basis functions";
        for (const basis_checks::Vector& v : span.basis())
            if (!reference.holds(v)) return "the basis functions of an irrep span another space";
    }
    return {};
}

struct Boundary_Point {
    std::array<double, 3> k;
    const char* label;
};

// A zone-boundary k of the conventional cell's reciprocal basis for each
// lattice: half a reciprocal-lattice vector that is none itself, or K of the
// hexagonal lattice.
Boundary_Point zone_boundary_k(const sr::Row& row) {
    const char letter = row.hall[row.hall[0] == '-' ? 1 : 0];
    switch (letter) {
        case 'A': return {{0, 1, 0}, "Y"};
        case 'B': case 'C': case 'I': return {{1, 0, 0}, "X"};
        case 'F': return {{0, 1, 0}, "X"};
        case 'R': return {{0, 0, 1.5}, "T"};
        default:
            if (row.number >= 143 && row.number <= 194) return {{1.0 / 3, 1.0 / 3, 0}, "K"};
            return {{0.5, 0.5, 0.5}, "R"};
    }
}

// k R - k is a vector of the reciprocal lattice of the centred lattice: whole
// numbers whose product with each centring vector is whole.
bool keeps_k(const sr::Operator_Key& op, const std::array<double, 3>& k, const std::vector<Twenty_Fourths>& centring) {
    std::array<double, 3> d{};
    for (std::size_t j = 0; j < 3; ++j) {
        d[j] = -k[j];
        for (std::size_t i = 0; i < 3; ++i) d[j] += k[i] * op[3 * i + j];
        if (std::abs(d[j] - std::round(d[j])) > 1e-6) return false;
    }
    for (const Twenty_Fourths& c : centring) {
        double phase = 0;
        for (std::size_t j = 0; j < 3; ++j) phase += std::round(d[j]) * c[j] / 24.0;
        if (std::abs(phase - std::round(phase)) > 1e-6) return false;
    }
    return true;
}

// The general point 0.11, 0.23, 0.37 and its images under the operators of
// the reference that keep k, within the cell, one per point of the primitive
// lattice, as the lines of one SUBL site.
std::string orbit_lines(const sr::Row& row, const std::array<double, 3>& k) {
    const std::array<double, 3> x{0.11, 0.23, 0.37};
    const std::vector<Twenty_Fourths> centring = centring_of(row);
    std::vector<std::array<double, 3>> points;
    const auto same_point = [&](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::any_of(centring.begin(), centring.end(), [&](const Twenty_Fourths& c) {
            for (std::size_t i = 0; i < 3; ++i) {
                const double d = a[i] - b[i] - c[i] / 24.0;
                if (std::abs(d - std::round(d)) > 1e-6) return false;
            }
            return true;
        });
    };
    for (const sr::Operator_Key& op : row.operators) {
        if (!keeps_k(op, k, centring)) continue;
        std::array<double, 3> image{};
        for (std::size_t i = 0; i < 3; ++i) {
            image[i] = op[9 + i] / 24.0;
            for (std::size_t j = 0; j < 3; ++j) image[i] += op[3 * i + j] * x[j];
            image[i] -= std::floor(image[i]);
        }
        if (std::none_of(points.begin(), points.end(), [&](const auto& p) { return same_point(p, image); }))
            points.push_back(image);
    }
    std::string lines = fmt::format("SUBL A {}\n", points.size());
    for (const auto& p : points) lines += fmt::format("{:.6f} {:.6f} {:.6f}\n", p[0], p[1], p[2]);
    return lines;
}

bool is_improper(const sr::Operator_Key& op) {
    const auto r = [&](std::size_t i, std::size_t j) { return op[3 * i + j]; };
    return r(0, 0) * (r(1, 1) * r(2, 2) - r(1, 2) * r(2, 1)) - r(0, 1) * (r(1, 0) * r(2, 2) - r(1, 2) * r(2, 0)) +
               r(0, 2) * (r(1, 0) * r(2, 1) - r(1, 1) * r(2, 0)) <
           0;
}

// Each operator in turn that the ones chosen before do not make.
std::vector<sr::Operator_Key> chosen_from(std::vector<sr::Operator_Key> chosen, const std::vector<sr::Operator_Key>& ops) {
    std::set<sr::Operator_Key> made = sr::closure(chosen);
    for (const sr::Operator_Key& op : ops) {
        if (made.count(op) > 0) continue;
        chosen.push_back(op);
        made = sr::closure(chosen);
    }
    return chosen;
}

template <class T>
void shuffle(std::vector<T>& v, std::mt19937& random) {
    for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[random() % i]);
}

struct Generator_List {
    const char* kind;
    std::vector<std::string> texts;
};

std::string joined_list(const std::vector<std::string>& texts) {
    std::string list;
    for (const std::string& text : texts) list += (list.empty() ? "" : ";") + text;
    return list;
}

// The lists of one setting: a minimal one in random order; one with an
// improper operator first (the first of the others where there is none) whose
// translation carries the lattice vector (1, 0, 1), which moves its inversion
// centre by half of it; the reference's list with repeated members, shuffled;
// and a minimal list with other operators of the group added, up to 8 texts
// (and the 120 characters of a GEN line).
std::vector<Generator_List> generator_lists(const sr::Row& row, std::mt19937& random) {
    std::vector<sr::Operator_Key> ops;
    for (const sr::Operator_Key& op : row.operators)
        if (op != sr::identity_key()) ops.push_back(op);
    shuffle(ops, random);
    std::vector<Generator_List> lists;
    const std::vector<sr::Operator_Key> minimal = chosen_from({}, ops);
    if (minimal.empty()) return {{"the identity", {"x,y,z"}}};
    lists.push_back({"minimal", sr::texts_of(minimal)});
    if (!ops.empty()) {
        const auto improper = std::find_if(ops.begin(), ops.end(), is_improper);
        sr::Operator_Key first = improper != ops.end() ? *improper : ops.front();
        std::vector<std::string> texts = sr::texts_of(chosen_from({first}, ops));
        first[9] += 24;
        first[11] += 24;
        texts.front() = sr::operator_text(first);
        lists.push_back({"improper first, shifted", texts});
    }
    std::vector<sr::Operator_Key> repeated = sr::with_repeated_members(row);
    shuffle(repeated, random);
    if (!repeated.empty()) lists.push_back({"repeated members", sr::texts_of(repeated)});
    std::vector<sr::Operator_Key> many = minimal;
    for (const sr::Operator_Key& op : ops) {
        if (many.size() == 8) break;
        if (std::find(many.begin(), many.end(), op) != many.end()) continue;
        many.push_back(op);
        if (joined_list(sr::texts_of(many)).size() > 120) many.pop_back();
    }
    shuffle(many, random);
    if (many.size() > minimal.size()) lists.push_back({"up to 8 texts", sr::texts_of(many)});
    return lists;
}

std::string last_line(const std::string& out) {
    const std::size_t end = out.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    return out.substr(out.rfind('\n', end) + 1, end - out.rfind('\n', end));
}

class Generator_List_Run : public Whole_Run {
protected:
    // Runs every list of the types from..to against the number's run; the
    // faults found, one line each.
    std::vector<std::string> faults_of_types(int from, int to, int& runs) {
        std::mt19937 random(49);
        std::vector<std::string> faults;
        for (int number = from; number <= to; ++number) {
            zorb_crystallographic_symmetry::Space_Group_Type standard;
            zorb_crystallographic_symmetry::set_spacegroup(std::to_string(number), standard);
            const std::string hall = sr::trimmed(standard.Hall_Symbol);
            const auto row = std::find_if(sr::rows().begin(), sr::rows().end(),
                                          [&](const sr::Row& r) { return r.hall == hall; });
            if (row == sr::rows().end()) {
                faults.push_back(fmt::format("{}: no reference row of {}", number, hall));
                continue;
            }
            for (const bool at_gamma : {true, false}) {
                const Boundary_Point k = at_gamma ? Boundary_Point{{0, 0, 0}, "GM"} : zone_boundary_k(*row);
                const std::string rest = fmt::format("KVEC {:.7f} {:.7f} {:.7f} {}\nTROVE AXI\n", k.k[0], k.k[1],
                                                     k.k[2], k.label) +
                                         orbit_lines(*row, k.k);
                const std::vector<Twenty_Fourths> centring = centring_of(*row);
                const Run_Result reference = run(fmt::format("SPGR {}\n", number) + rest);
                if (reference.status != 0) {
                    faults.push_back(fmt::format("SPGR {} {}: status {}{}", number, rest.substr(5, rest.find('\n') - 5),
                                                 reference.status, last_line(reference.out)));
                    continue;
                }
                const Analysed_Run expected = analysed_run(centring);
                for (const Generator_List& list : generator_lists(*row, random)) {
                    const std::string where = fmt::format("{} ({}) {}, GEN {}: ", number, list.kind,
                                                          rest.substr(5, rest.find('\n') - 5), joined_list(list.texts));
                    const Run_Result got = run("GEN " + joined_list(list.texts) + "\n" + rest);
                    ++runs;
                    if (got.status != 0) {
                        faults.push_back(where + "status " + std::to_string(got.status) + last_line(got.out));
                        continue;
                    }
                    if (const std::string d = run_difference(analysed_run(centring), expected, *row); !d.empty())
                        faults.push_back(where + d);
                }
            }
        }
        return faults;
    }
};

// P4_132 at R by two generators: the little group's chain takes its operators
// from the products of the generators, (-x+1, y+3/2, -z+3/2) among them, and
// the phases of those lattice vectors leave some 1e-6 of the zeros of the last
// intertwining system, which were taken for pivots: no intertwining matrix was
// found for an irrep whose conjugate has its characters.
TEST_F(Whole_Run, ChainWithLatticeVectorsHasTheIrrepsOfTheSymbol) {
    const std::string rest = "KVEC 0.5 0.5 0.5 R\nTROVE AXI\nATOM A A 0.11 0.23 0.37\n";
    const Run_Result by_symbol = run("SPGR P 41 3 2\n" + rest);
    ASSERT_EQ(by_symbol.status, 0) << by_symbol.out;
    const std::vector<Counted_Characters> expected = irreps_modulo_lattice({{0, 0, 0}});
    const Run_Result by_generators = run("GEN y+1/2,-z+1/2,-x;y+3/4,x+1/4,-z+1/4\n" + rest);
    ASSERT_EQ(by_generators.status, 0) << by_generators.out;
    const std::vector<Counted_Characters> got = irreps_modulo_lattice({{0, 0, 0}});
    EXPECT_EQ(std::multiset<Counted_Characters>(got.begin(), got.end()),
              std::multiset<Counted_Characters>(expected.begin(), expected.end()));
}

TEST_F(Generator_List_Run, EveryTypeTypedAsGeneratorsHasTheAnalysisOfItsNumber) {
    int runs = 0;
    const std::vector<std::string> faults = faults_of_types(1, 230, runs);
    std::cout << "note: " << runs << " lists run\n";
    EXPECT_GE(runs, 1700);
    std::string text;
    for (const std::string& f : faults) text += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults\n" << text;
}

}  // namespace
