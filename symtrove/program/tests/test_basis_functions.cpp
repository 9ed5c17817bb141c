// Basis functions by projection operators. The expected functions are worked
// by hand from the groups' irreps (each case says how); the general check
// applies every operator of the group to every function found and asks that
// the image stay in the span of that irrep's functions (the tests' own
// Gram-Schmidt, basis_checks.hpp).

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

#include "basis_checks.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "symtrove/program/basis_functions.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace {

using orbilab::complex_sp;
using orbilab::Mat3;
using orbilab::Vec3;
namespace sv = symmetry_var;
namespace kp = karep_proc;

struct Op {
    Mat3<int> r;
    Vec3<float> t;
};

Mat3<int> mat(int a, int b, int c, int d, int e, int f, int g, int h, int i) {
    Mat3<int> m;
    m.e = {a, b, c, d, e, f, g, h, i};
    return m;
}

const Mat3<int> identity = mat(1, 0, 0, 0, 1, 0, 0, 0, 1);
const Mat3<int> inversion = mat(-1, 0, 0, 0, -1, 0, 0, 0, -1);
const Mat3<int> four_plus = mat(0, -1, 0, 1, 0, 0, 0, 0, 1);   // -y,x,z
const Mat3<int> two_z = mat(-1, 0, 0, 0, -1, 0, 0, 0, 1);      // -x,-y,z
const Mat3<int> four_minus = mat(0, 1, 0, -1, 0, 0, 0, 0, 1);  // y,-x,z
const Mat3<int> mirror_x = mat(-1, 0, 0, 0, 1, 0, 0, 0, 1);    // -x,y,z
const Mat3<int> mirror_y = mat(1, 0, 0, 0, -1, 0, 0, 0, 1);    // x,-y,z
const Mat3<int> mirror_xy = mat(0, -1, 0, -1, 0, 0, 0, 0, 1);  // -y,-x,z
const Mat3<int> mirror_xmy = mat(0, 1, 0, 1, 0, 0, 0, 0, 1);   // y,x,z
const Mat3<int> two_y = mat(-1, 0, 0, 0, 1, 0, 0, 0, -1);      // -x,y,-z
const Mat3<int> three_plus = mat(0, -1, 0, 1, -1, 0, 0, 0, 1);  // -y,x-y,z (hexagonal axes)

int determinant(const Mat3<int>& m) {
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

Vec3<float> apply(const Op& op, const Vec3<float>& x) {
    Vec3<float> y = op.t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) y[i] += static_cast<float>(op.r(i, j)) * x[j];
    return y;
}

// A site analysed with a group: the orbit as given, the tables that trans
// leaves (worked out here from the geometry: the returning vector carries the
// image back onto the orbit's point), and one atom label per point.
struct Case {
    std::vector<Op> ops;
    std::vector<Vec3<float>> orbit;
    Vec3<float> k{};
    bool axial = false;
};

void set_site(const Case& c) {
    sv::Site site;
    site.mult = static_cast<int>(c.orbit.size());
    site.x = c.orbit;
    for (int j = 0; j < site.mult; ++j) {
        site.atom.push_back("Fe_" + std::to_string(j + 1));
        site.symms.push_back("x,y,z");
        site.symstr.push_back("(x,y,z)");
    }
    sv::sites = {site};
    kp::ngk = static_cast<int>(c.ops.size());
    for (int g = 0; g < kp::ngk; ++g) {
        const Op& op = c.ops[static_cast<std::size_t>(g)];
        sv::ivrep[static_cast<std::size_t>(g)] = op.r;
        if (c.axial && determinant(op.r) < 0)
            for (int& e : sv::ivrep[static_cast<std::size_t>(g)].e) e = -e;
        for (int m = 0; m < site.mult; ++m) {
            const Vec3<float> image = apply(op, c.orbit[static_cast<std::size_t>(m)]);
            for (int p = 0; p < site.mult; ++p) {
                Vec3<float> ret{};
                bool lattice = true;
                for (int i = 0; i < 3; ++i) {
                    ret[i] = c.orbit[static_cast<std::size_t>(p)][i] - image[i];
                    lattice = lattice && std::abs(ret[i] - std::round(ret[i])) < 1e-4f;
                }
                if (!lattice) continue;
                sv::images(g, m).point = p;
                sv::images(g, m).phase =
                    c.k[0] * std::round(ret[0]) + c.k[1] * std::round(ret[1]) + c.k[2] * std::round(ret[2]);
            }
        }
    }
}

// Element (r, s) of irrep nu for operator g as a modulus and a phase in turns.
void set_element(int nu, int g, int r, int s, float modulus, float turns = 0) {
    kp::repr(r, s, nu, g) = modulus;
    kp::repi(r, s, nu, g) = turns;
}

// One-dimensional irreps given by their phases in turns, one list per irrep.
void set_phase_irreps(const std::vector<std::vector<float>>& turns) {
    kp::nreps = static_cast<int>(turns.size());
    for (int nu = 0; nu < kp::nreps; ++nu) {
        kp::idim[static_cast<std::size_t>(nu)] = 1;
        for (int g = 0; g < kp::ngk; ++g) set_element(nu, g, 0, 0, 1, turns[static_cast<std::size_t>(nu)][static_cast<std::size_t>(g)]);
    }
}

struct Units {
    std::ostringstream listing, block, terminal;
    Units() { mod_symtrove::set_units(&listing, &block, &terminal); }
    ~Units() { mod_symtrove::set_units(nullptr, nullptr, nullptr); }
};

using Vector = std::vector<complex_sp>;

void expect_functions(const mod_symtrove::Irrep_Basis& b, const std::vector<Vector>& expected) {
    ASSERT_EQ(b.count, static_cast<int>(expected.size()));
    for (int n = 0; n < b.count; ++n)
        for (int k = 0; k < b.components; ++k) {
            const complex_sp want = expected[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)];
            EXPECT_NEAR(b.functions(k, n).real(), want.real(), 1e-5f) << "function " << n << " component " << k;
            EXPECT_NEAR(b.functions(k, n).imag(), want.imag(), 1e-5f) << "function " << n << " component " << k;
        }
}

mod_symtrove::Irrep_Basis scaled_basis(int nu) {
    mod_symtrove::Irrep_Basis b = mod_symtrove::project_basis_functions(0, nu);
    mod_symtrove::scale_basis_functions(b);
    return b;
}

const complex_sp i1(0, 1);

class BasisFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        mod_symtrove::reset_analysis_state();
        zorb_math_general::set_epsg_sp(0.002f);
    }
    void TearDown() override { zorb_math_general::set_epsg_default(); }
};

// P-1 at k = 0, a point in general position and its inverse. Ag has
// character 1 on the inversion: the displacement e_l on atom 1 is carried
// to -e_l on atom 2, so Ag takes (e_l, -e_l) and Au (e_l, e_l); moments
// (axial) are not reversed by the inversion, so the two swap.
TEST_F(BasisFunctions, TriclinicGeneralPositionAtGamma) {
    for (const bool axial : {false, true}) {
        mod_symtrove::reset_analysis_state();
        set_site({{{identity, {}}, {inversion, {}}}, {{0.1f, 0.2f, 0.3f}, {-0.1f, -0.2f, -0.3f}}, {}, axial});
        set_phase_irreps({{0, 0}, {0, 0.5f}});
        const std::vector<Vector> even{{1, 0, 0, -1, 0, 0}, {0, 1, 0, 0, -1, 0}, {0, 0, 1, 0, 0, -1}};
        const std::vector<Vector> odd{{1, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1}};
        expect_functions(scaled_basis(0), axial ? odd : even);
        expect_functions(scaled_basis(1), axial ? even : odd);
    }
}

// P1 with one atom: the three trial vectors are the three functions.
TEST_F(BasisFunctions, IdentityAloneGivesTheThreeAxes) {
    set_site({{{identity, {}}}, {{0.3f, 0.1f, 0.2f}}, {}, false});
    set_phase_irreps({{0}});
    expect_functions(scaled_basis(0), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
}

// P4 at k = 0, the atom on the axis (0, 0, z). Irreps of 4 with characters
// on (1, 4+, 2, 4-): A (1, 1, 1, 1), B (1, -1, 1, -1), E1 (1, i, -1, -i),
// E2 (1, -i, -1, i). Summing conj(chi) R e_x: A and B give 0 in x and y;
// A keeps 4 e_z; E1 gives 2 e_x - 2i e_y, E2 2 e_x + 2i e_y; the trial
// along b is i times that and is dropped.
TEST_F(BasisFunctions, FourFoldAxisAtGamma) {
    set_site({{{identity, {}}, {four_plus, {}}, {two_z, {}}, {four_minus, {}}}, {{0, 0, 0.25f}}, {}, false});
    set_phase_irreps({{0, 0, 0, 0}, {0, 0.5f, 0, 0.5f}, {0, 0.25f, 0.5f, 0.75f}, {0, 0.75f, 0.5f, 0.25f}});
    expect_functions(scaled_basis(0), {{0, 0, 1}});
    expect_functions(scaled_basis(1), {});
    const mod_symtrove::Irrep_Basis e1 = scaled_basis(2);
    expect_functions(e1, {{1, -i1, 0}});
    EXPECT_TRUE(e1.imaginary[0]);
    expect_functions(scaled_basis(3), {{1, i1, 0}});
}

// P2_1 (-x,y+1/2,-z) at k = (0, 1/2, 0): the screw squared is the
// translation (0, 1, 0), so D(2_1) = +i or -i. Atom 1 at (0.1, 0.6, 0.2)
// goes to (-0.1, 1.1, -0.2), brought back onto atom 2 at (0.9, 0.1, 0.8) by
// (1, -1, 1), phase k.R = -1/2. The factor on atom 2 is
// conj(D) exp(-2 pi i (-1/2)) = -conj(D), times -e_x, e_y, -e_z.
TEST_F(BasisFunctions, ScrewAxisAtZoneBoundary) {
    set_site({{{identity, {}}, {two_y, {0, 0.5f, 0}}},
              {{0.1f, 0.6f, 0.2f}, {0.9f, 0.1f, 0.8f}},
              {0, 0.5f, 0},
              false});
    EXPECT_FLOAT_EQ(sv::images(1, 0).phase, -0.5f);
    set_phase_irreps({{0, 0.25f}, {0, 0.75f}});
    expect_functions(scaled_basis(0), {{1, 0, 0, -i1, 0, 0}, {0, 1, 0, 0, i1, 0}, {0, 0, 1, 0, 0, -i1}});
    expect_functions(scaled_basis(1), {{1, 0, 0, i1, 0, 0}, {0, 1, 0, 0, -i1, 0}, {0, 0, 1, 0, 0, i1}});
}

// P-1 at k = (1/2, 0, 0), the atom on the centre at (1/2, 0, 0): its image
// (-1/2, 0, 0) comes back by (1, 0, 0), phase 1/2, which turns the roles of
// the two irreps round with respect to k = 0 (where Au takes the three
// displacements of an atom on a centre).
TEST_F(BasisFunctions, PhaseOfTheReturningTranslation) {
    for (const float kx : {0.0f, 0.5f}) {
        mod_symtrove::reset_analysis_state();
        set_site({{{identity, {}}, {inversion, {}}}, {{0.5f, 0, 0}}, {kx, 0, 0}, false});
        set_phase_irreps({{0, 0}, {0, 0.5f}});
        const std::vector<Vector> three{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        expect_functions(scaled_basis(0), kx > 0 ? three : std::vector<Vector>{});
        expect_functions(scaled_basis(1), kx > 0 ? std::vector<Vector>{} : three);
    }
}

// C4v in a basis where the second row of E carries a factor i: the trial
// along b with element (2, 1) gives -4i e_y, a function without real part,
// which is scaled by its modulus to -i e_y rather than blown up by the real
// parts of rounding.
TEST_F(BasisFunctions, PurelyImaginaryFunctionIsScaledByItsModulus) {
    const std::vector<Mat3<int>> rotations{identity, four_plus, two_z, four_minus,
                                           mirror_x, mirror_y, mirror_xy, mirror_xmy};
    Case c;
    for (const auto& r : rotations) c.ops.push_back({r, {}});
    c.orbit = {{0, 0, 0.3f}};
    set_site(c);
    kp::nreps = 1;
    kp::idim[0] = 2;
    const std::vector<std::vector<float>> turns{{0, 0.75f}, {0.25f, 0}};
    for (int g = 0; g < 8; ++g)
        for (int r = 0; r < 2; ++r)
            for (int s = 0; s < 2; ++s) set_element(0, g, r, s, static_cast<float>(rotations[g](r, s)), turns[r][s]);
    const mod_symtrove::Irrep_Basis e = scaled_basis(0);
    expect_functions(e, {{1, 0, 0}, {0, -i1, 0}});
    EXPECT_FALSE(e.imaginary[0]);
    EXPECT_TRUE(e.imaginary[1]);
}

TEST_F(BasisFunctions, ScalingRule) {
    struct Row {
        Vector before, after;
    };
    const std::vector<Row> rows{
        {{0.4f, -0.8f, 0}, {0.5f, -1, 0}},  // largest real part -0.8 becomes -1
        {{complex_sp(2, 3), complex_sp(-1, 0)}, {complex_sp(1, 1.5f), -0.5f}},  // imaginary parts may pass 1
        {{complex_sp(0, 2), complex_sp(0, -1)}, {i1, -0.5f * i1}},  // no real part: largest modulus
        {{complex_sp(1e-8f, 2), 0}, {complex_sp(5e-9f, 1), 0}},    // real parts of rounding only
    };
    for (const Row& row : rows) {
        mod_symtrove::Irrep_Basis b;
        b.components = static_cast<int>(row.before.size());
        b.count = 1;
        b.functions = orbilab::Matrix<complex_sp>(b.components, b.components);
        for (int k = 0; k < b.components; ++k) b.functions(k, 0) = row.before[static_cast<std::size_t>(k)];
        mod_symtrove::scale_basis_functions(b);
        expect_functions(b, {row.after});
    }
}

// Constants: distinct magnitudes of the non-integral parts, real parts of a
// function before its imaginary parts, closer than 0.001 counting as one.
TEST_F(BasisFunctions, RealConstants) {
    mod_symtrove::Irrep_Basis b;
    b.components = 3;
    b.count = 2;
    b.functions = orbilab::Matrix<complex_sp>(3, 3);
    const Vector f1{complex_sp(0.4995f, 0.707107f), complex_sp(1, -0.5004f), complex_sp(0.9985f, 0)};
    const Vector f2{complex_sp(-0.7082f, 0), complex_sp(0.866025f, 0.0015f), complex_sp(-0.707107f, 2)};
    for (int k = 0; k < 3; ++k) {
        b.functions(k, 0) = f1[static_cast<std::size_t>(k)];
        b.functions(k, 1) = f2[static_cast<std::size_t>(k)];
    }
    mod_symtrove::collect_real_constants(b);
    const std::vector<float> expected{0.4995f, 0.707107f, 0.7082f, 0.866025f};
    ASSERT_EQ(b.realnum.size(), expected.size());
    for (std::size_t c = 0; c < expected.size(); ++c) EXPECT_FLOAT_EQ(b.realnum[c], expected[c]);
}

// Applies operator g, as set_site worked it out, to a vector of the site:
// the part on point j goes to point images(g, j).point, turned by the vector matrix
// and multiplied by exp(-2 pi i images(g, j).phase).
basis_checks::Vector transformed(int g, const basis_checks::Vector& v, int mult) {
    basis_checks::Vector w(v.size());
    for (int j = 0; j < mult; ++j) {
        const int m = sv::images(g, j).point;
        const basis_checks::Complex factor = std::polar(1.0, -2 * M_PI * sv::images(g, j).phase);
        for (int q = 0; q < 3; ++q)
            for (int p = 0; p < 3; ++p)
                w[static_cast<std::size_t>(3 * m + q)] += factor *
                                                          double(sv::ivrep[static_cast<std::size_t>(g)](q, p)) *
                                                          v[static_cast<std::size_t>(3 * j + p)];
    }
    return w;
}

// Independent functions whose span every operator keeps, by the tests' own
// Gram-Schmidt.
void expect_invariant_span(const mod_symtrove::Irrep_Basis& b, int mult, const std::string& name) {
    basis_checks::Span span;
    for (int n = 0; n < b.count; ++n) span.add(basis_checks::function_of(b, n));
    EXPECT_EQ(span.rank(), b.count) << name << ": dependent functions";
    for (int g = 0; g < kp::ngk; ++g)
        for (int n = 0; n < b.count; ++n)
            EXPECT_TRUE(span.holds(transformed(g, basis_checks::function_of(b, n), mult)))
                << name << ": operator " << g + 1 << " takes function " << n + 1 << " out of the span";
}

struct Group_Case {
    std::string name;
    Case site;
    std::vector<std::vector<float>> one_dim_turns;  // 1-dimensional irreps
    bool two_dim_from_rotations = false;            // add E: the xy block of the rotations
};

// General positions, whose orbit is regular: the vector representation is
// three times the regular one, so irrep nu occurs 3 d times and has 3 d^2
// functions.
TEST_F(BasisFunctions, FunctionsSpanAnInvariantSpace) {
    const Vec3<float> general{0.11f, 0.23f, 0.37f};
    const auto orbit_of = [&general](const std::vector<Op>& ops) {
        std::vector<Vec3<float>> orbit;
        for (const Op& op : ops) orbit.push_back(apply(op, general));
        return orbit;
    };
    std::vector<Op> c4{{identity, {}}, {four_plus, {}}, {two_z, {}}, {four_minus, {}}};
    std::vector<Op> c4v = c4;
    for (const auto& m : {mirror_x, mirror_y, mirror_xy, mirror_xmy}) c4v.push_back({m, {}});
    std::vector<Op> c3{{identity, {}}, {three_plus, {}}, {orbilab::matmul(three_plus, three_plus), {}}};
    std::vector<Op> p21{{identity, {}}, {two_y, {0, 0.5f, 0}}};
    const float third = 1.0f / 3, two_thirds = 2.0f / 3;
    const std::vector<Group_Case> cases{
        {"P4 polar", {c4, orbit_of(c4), {}, false}, {{0, 0, 0, 0}, {0, 0.5f, 0, 0.5f}, {0, 0.25f, 0.5f, 0.75f}, {0, 0.75f, 0.5f, 0.25f}}},
        {"P4mm axial", {c4v, orbit_of(c4v), {}, true}, {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f}}, true},
        {"P3 polar", {c3, orbit_of(c3), {}, false}, {{0, 0, 0}, {0, third, two_thirds}, {0, two_thirds, third}}},
        {"P2_1 at (0,1/2,0) axial", {p21, orbit_of(p21), {0, 0.5f, 0}, true}, {{0, 0.25f}, {0, 0.75f}}},
    };
    for (const Group_Case& gc : cases) {
        mod_symtrove::reset_analysis_state();
        set_site(gc.site);
        set_phase_irreps(gc.one_dim_turns);
        if (gc.two_dim_from_rotations) {
            const int nu = kp::nreps++;
            kp::idim[static_cast<std::size_t>(nu)] = 2;
            for (int g = 0; g < kp::ngk; ++g)
                for (int r = 0; r < 2; ++r)
                    for (int s = 0; s < 2; ++s) set_element(nu, g, r, s, static_cast<float>(gc.site.ops[g].r(r, s)));
        }
        const int mult = static_cast<int>(gc.site.orbit.size());
        for (int nu = 0; nu < kp::nreps; ++nu) {
            const int d = kp::idim[static_cast<std::size_t>(nu)];
            const mod_symtrove::Irrep_Basis b = scaled_basis(nu);
            EXPECT_EQ(b.count, 3 * d * d) << gc.name << " irrep " << nu + 1;
            expect_invariant_span(b, mult, gc.name + " irrep " + std::to_string(nu + 1));
        }
    }
}

// ---- The whole stage: listing and control-block file ----

std::string pluses() { return "   " + std::string(113, '+') + "\n"; }

const std::string entry_lines = "\n" + std::string(80, '-') + "\n\n" +
                                " => Atomic components of the BASIS FUNCTIONS using PROJECTION OPERATORS: \n"
                                "                    Calculation for SITE number:  1\n"
                                "                (Only non-null functions are written) \n\n";

void expect_starts_with(const std::string& text, const std::string& start) {
    EXPECT_EQ(text.substr(0, start.size()), start);
}

// P-1 at k = 0 with its two irreps each contained three times (see
// TriclinicGeneralPositionAtGamma for the functions).
TEST_F(BasisFunctions, ListingAndBlockHeadsToTheColumn) {
    set_site({{{identity, {}}, {inversion, {}}}, {{0.1f, 0.2f, 0.3f}, {-0.1f, -0.2f, -0.3f}}, {}, false});
    set_phase_irreps({{0, 0}, {0, 0.5f}});
    sv::sites[0].symms = {"x,y,z", "-x,-y,-z"};
    sv::sites[0].symstr = {"(x,y,z)", "(-x,-y,-z)"};
    kp::iso_names[0] = "GM1+";
    sv::ia[0] = sv::ia[1] = 3;
    Units units;
    mod_symtrove::projection_operators(0);
    expect_starts_with(units.listing.str(),
                       entry_lines + "\n" + pluses() +
                           " => Basis functions of Representation IRrep(  1) of dimension   1 contained  3 times in GAMMA "
                           " -> Iso_name: GM1+      \n" +
                           pluses() + "\n" +
                           "               SYMM  x,y,z   -x,-y,-z   \n"
                           "               Atoms:      Fe_1              Fe_2            \n"
                           " BsV(  1, 1: 2):Re (    1    0    0) (   -1    0    0) \n"
                           " BsV(  2, 1: 2):Re (    0    1    0) (    0   -1    0) \n"
                           " BsV(  3, 1: 2):Re (    0    0    1) (    0    0   -1) \n"
                           " \n");
    expect_starts_with(units.block.str(),
                       "                 X       Y       Z           for site:  1\n"
                       " -> Fe_1    :   0.1000  0.2000  0.3000  : (x,y,z)" + std::string(53, ' ') + "\n" +
                       " -> Fe_2    :  -0.1000 -0.2000 -0.3000  : (-x,-y,-z)" + std::string(50, ' ') + "\n" +
                       "\n"
                       " => Basis functions of Representation IRrep(  1) of dimension   1 contained  3 times in GAMMA\n"
                       "    Representation number    :  1 for Site:  1\n"
                       "    Number of basis functions:  3\n");
    EXPECT_EQ(units.terminal.str(), "");
    const std::string& listing = units.listing.str();
    EXPECT_EQ(listing.substr(listing.size() - 81), std::string(80, '-') + "\n");
    EXPECT_NE(listing.find("IRrep(  2) of dimension   1 contained  3"), std::string::npos);
}

// Two atoms related by 2_z with the phase 1/6 on the second operator: on
// atom 2 the trial vector e_x becomes -exp(-i pi/3) e_x = (-0.5 + 0.866 i) e_x,
// so the real line is written with decimals and an imaginary line follows.
TEST_F(BasisFunctions, ComponentsWithDecimalsAndImaginaryLine) {
    set_site({{{identity, {}}, {two_z, {}}}, {{0.1f, 0.2f, 0.3f}, {-0.1f, -0.2f, 0.3f}}, {}, false});
    set_phase_irreps({{0, 1.0f / 6}});
    sv::sites[0].symms = {"x,y,z", "-x,-y,z"};
    sv::ia[0] = 3;
    Units units;
    mod_symtrove::projection_operators(0);
    EXPECT_NE(units.listing.str().find("               SYMM  x,y,z   -x,-y,z   \n"
                                       "               Atoms:      Fe_1              Fe_2            \n"
                                       " BsV(  1, 1: 2):Re ( 1.00 0.00 0.00) (-0.50 0.00 0.00) \n"
                                       "                Im ( 0.00 0.00 0.00) ( 0.87 0.00 0.00) \n"
                                       " BsV(  2, 1: 2):Re ( 0.00 1.00 0.00) ( 0.00-0.50 0.00) \n"
                                       "                Im ( 0.00 0.00 0.00) ( 0.00 0.87 0.00) \n"
                                       " BsV(  3, 1: 2):Re ( 0.00 0.00 1.00) ( 0.00 0.00 0.50) \n"
                                       "                Im ( 0.00 0.00 0.00) ( 0.00 0.00-0.87) \n"
                                       " \n"),
              std::string::npos)
        << units.listing.str();
}

// One atom under the identity: the irrep has three functions; contained
// twice it has one too many, four times one too few.
TEST_F(BasisFunctions, CountWarnings) {
    struct Row {
        int times;
        std::string terminal, listing, block;
    };
    const std::string more = " => Warning! more basis functions than allowed! Look for linear dependencies ...\n";
    const std::string less = " => Warning! less basis functions than expected ... continue ...\n";
    const std::vector<Row> rows{
        {2, more, "\n" + more, more},
        {4, less, "\n" + less, " => Warning! less basis functions than allowed! \n"},
        {3, "", "", ""},
    };
    for (const Row& row : rows) {
        mod_symtrove::reset_analysis_state();
        set_site({{{identity, {}}}, {{0.3f, 0.1f, 0.2f}}, {}, false});
        set_phase_irreps({{0}});
        sv::ia[0] = row.times;
        Units units;
        mod_symtrove::projection_operators(0);
        EXPECT_EQ(units.terminal.str(), row.terminal);
        const std::string heads_end = "    Number of basis functions:  3\n";
        EXPECT_NE(units.block.str().find(heads_end + row.block), std::string::npos);
        EXPECT_EQ(units.block.str().find("Warning") != std::string::npos, !row.block.empty());
        if (!row.listing.empty()) {
            EXPECT_NE(units.listing.str().find(pluses() + "\n" + row.listing), std::string::npos);
        }
    }
}

// Representations of a table: the expected count E (contained times
// dimension over the k-vectors joined, truncated: 1 * 4 / 3 = 1) in the
// listing and the block for the full group only, and the count warnings
// against E for both kinds. One atom under the identity, whose part at k is
// the table's first row: three functions.
TEST_F(BasisFunctions, ExpectedCountOfTableRepresentations) {
    struct Row {
        bool full;
        int dimension, joined, times;
        std::string expected_line, block_warning;
    };
    const std::string more = " => Warning! more basis functions than allowed! Look for linear dependencies ...\n";
    const std::string less = " => Warning! less basis functions than allowed! \n";
    const std::string expected = "    Expected number of basis functions (Dim*N_times/Nk_star): ";
    const std::vector<Row> rows{
        {true, 2, 2, 3, expected + " 3\n\n", ""},
        {true, 4, 3, 1, expected + " 1\n\n", more},
        {true, 2, 2, 150, expected + "150\n\n", less},
        {false, 2, 2, 3, "", ""},
        {false, 2, 2, 4, "", less},
    };
    for (const Row& row : rows) {
        mod_symtrove::reset_analysis_state();
        set_site({{{identity, {}}}, {{0.3f, 0.1f, 0.2f}}, {}, false});
        kp::nreps = 1;
        kp::idim[0] = row.dimension;
        for (int r = 0; r < row.dimension; ++r) set_element(0, 0, r, r, 1);
        sv::ia[0] = row.times;
        kp::iso_read = true;
        kp::full_irreps = row.full;
        kp::extended_little_group = !row.full;
        orbilab::Matrix<orbilab::complex_dp> first_row(row.dimension, 1);
        first_row(0, 0) = 1;
        mod_symtrove::table_arms = {{row.joined}, {0}, {first_row}, {}};
        Units units;
        mod_symtrove::projection_operators(0);
        EXPECT_FALSE(mod_symtrove::err_symtrove) << mod_symtrove::err_symtrove_mess;
        EXPECT_NE(units.block.str().find(row.expected_line + "    Number of basis functions:  3\n" + row.block_warning),
                  std::string::npos)
            << units.block.str();
        EXPECT_EQ(units.listing.str().find(expected) != std::string::npos, row.full);
        EXPECT_EQ(units.terminal.str().find("Warning") != std::string::npos, !row.block_warning.empty());
    }
}

// No irreps, or none contained: the entry lines and the closing line only.
TEST_F(BasisFunctions, NothingContained) {
    for (const int nreps : {0, 1}) {
        mod_symtrove::reset_analysis_state();
        set_site({{{identity, {}}}, {{0.3f, 0.1f, 0.2f}}, {}, false});
        set_phase_irreps(std::vector<std::vector<float>>(static_cast<std::size_t>(nreps), {0}));
        Units units;
        mod_symtrove::projection_operators(0);
        EXPECT_EQ(units.listing.str(), entry_lines + std::string(80, '-') + "\n");
        EXPECT_EQ(units.block.str(), "");
        EXPECT_FLOAT_EQ(zorb_math_general::epss, 0.002f);
    }
}

// d*d atoms, operator g carrying atom 1 onto atom g under the identity
// rotation, and a d-dimensional table whose element (r, s) is 1 on operator
// d r + s; with constants it also carries values of its own on the later
// operators. The 3 d^2 projections are independent (the table is triangular).
void set_independent_projections(int d, bool constants) {
    const int atoms = d * d;
    Case c;
    for (int g = 0; g < atoms; ++g) {
        c.ops.push_back({identity, {}});
        c.orbit.push_back({0.02f * static_cast<float>(g), 0, 0});
    }
    set_site(c);
    for (int g = 0; g < atoms; ++g) sv::images(g, 0).point = g;
    kp::nreps = 1;
    kp::idim[0] = d;
    int e = 0;
    for (int p = 0; p < atoms; ++p) {
        set_element(0, p, p / d, p % d, 1);
        for (int g = p + 1; g < atoms && constants; ++g, ++e) {
            const complex_sp value(0.05f + 0.006f * static_cast<float>(e), 0.30f + 0.006f * static_cast<float>(e));
            set_element(0, g, p / d, p % d, std::abs(value), std::arg(value) / static_cast<float>(2 * M_PI));
        }
    }
    sv::ia[0] = 3 * d;
}

// The lines of text that begin with start.
std::vector<std::string> lines_starting(const std::string& text, const std::string& start) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) found.push_back(line);
    return found;
}

// How often the text holds the part.
int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++count;
    return count;
}

// 27 functions, whose 36 complex values give 72 distinct magnitudes: more
// than the 50 names of numer, and every one listed with its value.
TEST_F(BasisFunctions, NamesMoreConstantsThanNumerHolds) {
    set_independent_projections(3, true);
    EXPECT_EQ(scaled_basis(0).count, 27);
    Units units;
    mod_symtrove::projection_operators(0);
    ASSERT_FALSE(mod_symtrove::err_symtrove) << mod_symtrove::err_symtrove_mess;
    EXPECT_NE(units.block.str().find("    Number of basis functions: 27\n"), std::string::npos);
    const std::string text = units.listing.str();
    const std::size_t values = text.find("        Values of real constants r0,r1,...\n");
    ASSERT_NE(values, std::string::npos);
    EXPECT_EQ(occurrences(text.substr(values), " = "), 72);
}

// 48 functions, more than the 36 letters of coef: each is listed and
// carried on every BASR line, 48 groups of three numbers.
TEST_F(BasisFunctions, ListsMoreFunctionsThanCoefHolds) {
    set_independent_projections(4, false);
    Units units;
    mod_symtrove::projection_operators(0);
    ASSERT_FALSE(mod_symtrove::err_symtrove) << mod_symtrove::err_symtrove_mess;
    EXPECT_NE(units.block.str().find("    Number of basis functions: 48\n"), std::string::npos);
    EXPECT_EQ(lines_starting(units.listing.str(), " BsV( 48,").size(), 4u);  // four groups of four atoms
    const std::vector<std::string> basr = lines_starting(units.block.str(), "BASR");
    ASSERT_EQ(basr.size(), 16u);
    for (const std::string& line : basr) {
        std::istringstream numbers(line.substr(4));
        int count = 0;
        for (int value; numbers >> value;) ++count;
        EXPECT_EQ(count, 3 * 48) << line;
    }
}

// Tables that do not belong to the site are refused, never read past.
TEST_F(BasisFunctions, RefusesTablesThatDoNotFitTheSite) {
    struct Row {
        std::string name;
        void (*spoil)();
        int site;
    };
    const std::vector<Row> rows{
        {"point out of the orbit", [] { sv::images(1, 0).point = 2; }, 0},
        {"site not read", [] {}, 1},
        {"labels missing", [] { sv::sites[0].atom.pop_back(); }, 0},
        {"too many operators", [] { kp::ngk = 49; }, 0},
    };
    for (const Row& row : rows) {
        mod_symtrove::reset_analysis_state();
        set_site({{{identity, {}}, {inversion, {}}}, {{0.1f, 0.2f, 0.3f}, {-0.1f, -0.2f, -0.3f}}, {}, false});
        set_phase_irreps({{0, 0}});
        sv::ia[0] = 3;
        row.spoil();
        Units units;
        mod_symtrove::projection_operators(row.site);
        EXPECT_TRUE(mod_symtrove::err_symtrove) << row.name;
        EXPECT_EQ(mod_symtrove::err_symtrove_mess.rfind(" => ", 0), 0u) << row.name;
        EXPECT_EQ(units.block.str(), "") << row.name;
    }
}

}  // namespace
