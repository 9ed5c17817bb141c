// A LITTLE_GROUP block against the little group G_k of k in the group of
// the SPGR line: one operator for each rotation of G_k, each an operator of
// the group up to a lattice translation (centring included), or the run is
// refused naming the fault and the setting built. With a LITTLE_GROUP block
// the ATOM lines split into the orbits of G_k as without a block; a table
// (FULL_GROUP_IR, EXTENDED_LITTLE_GROUP), whose operators reach the whole
// orbit, keeps one site.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "induced_tables.hpp"
#include "run_folder.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/space_group_record.hpp"
#include "symtrove/program/basis_functions.hpp"
#include "symtrove/program/decomposition.hpp"
#include "symtrove/program/input_reading.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/program/vector_representations.hpp"
#include "symtrove/representations/karep_tables.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace {

namespace sv = symmetry_var;
namespace kp = karep_proc;

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A block of one-dimensional irreps: for each operator its line and one
// value per irrep.
std::string one_dimensional_block(const std::vector<std::string>& operators,
                                  const std::vector<std::vector<int>>& values) {
    std::string block = fmt::format("LITTLE_GROUP {} {}", operators.size(), values.front().size());
    for (std::size_t r = 0; r < values.front().size(); ++r) block += " 1";
    block += "\n";
    for (std::size_t g = 0; g < operators.size(); ++g) {
        block += "SYMM: " + operators[g] + "\n";
        for (std::size_t r = 0; r < values[g].size(); ++r) block += fmt::format("IR(G{}): {}\n", r + 1, values[g][r]);
    }
    return block;
}

// The block of the identity irrep alone.
std::string identity_irrep_block(const std::vector<std::string>& operators) {
    return one_dimensional_block(operators, std::vector<std::vector<int>>(operators.size(), {1}));
}

// The operators of Immm (Hall -I 2 2) that the International Tables list
// before the centring: one per rotation.
const std::vector<std::string> immm{"x,y,z",    "-x,-y,z", "-x,y,-z", "x,-y,-z",
                                    "-x,-y,-z", "x,y,-z",  "x,-y,z",  "-x,y,z"};

std::vector<std::string> with_centring_copies(const std::vector<std::string>& operators) {
    std::vector<std::string> all = operators;
    for (const std::string& op : operators) {
        std::string copy;
        for (char c : op + ",") copy += c == ',' ? std::string("+1/2,") : std::string(1, c);
        all.push_back(copy.substr(0, copy.size() - 1));
    }
    return all;
}

std::vector<std::string> replaced(std::vector<std::string> operators, std::size_t at, const std::string& op) {
    operators[at] = op;
    return operators;
}

const std::string general_atom = "TROVE AXI\nATOM Fe Fe 0.1 0.2 0.3\n";

struct Block_Case {
    std::string name;
    std::string input;
    std::string message;  // empty: the run goes through
};

void PrintTo(const Block_Case& c, std::ostream* os) { *os << c.name; }

// The operators and Hall symbols of the settings from the International
// Tables; what is missing or wrong counted by hand.
const std::vector<Block_Case> block_cases = {
    {"OperatorOfAnotherOrigin", "SPGR I m m m\nKVEC 0 0 0 GM\n" + general_atom +
                                    identity_irrep_block(replaced(immm, 4, "-x+1/4,-y,-z")),
     " => The operator 5 of the LITTLE_GROUP block, -x+1/4,-y,-z, is no operator of the space group, even up to a "
     "lattice translation (SPGR gives the setting of Hall symbol -I 2 2)\n"},
    // P121 holds the twofold along b, not along c.
    {"OperatorOfOtherAxes", "SPGR P 1 2 1\nKVEC 0 0 0 GM\n" + general_atom + identity_irrep_block({"x,y,z", "-x,-y,z"}),
     " => The operator 2 of the LITTLE_GROUP block, -x,-y,z, is no operator of the space group, even up to a lattice "
     "translation (SPGR gives the setting of Hall symbol P 2y)\n"},
    // The fourfold of P4 carries X onto Y.
    {"OperatorThatMovesK", "SPGR P 4\nKVEC 0.5 0 0 X\n" + general_atom + identity_irrep_block({"x,y,z", "-y,x,z"}),
     " => The operator 2 of the LITTLE_GROUP block, -y,x,z, does not leave k = (0.5, 0, 0) in place up to a reciprocal "
     "lattice vector: it is no operator of the little group of k (SPGR gives the setting of Hall symbol P 4)\n"},
    {"OperatorGivenTwice", "SPGR P -1\nKVEC 0 0 0 GM\n" + general_atom + identity_irrep_block({"x,y,z", "x,y,z"}),
     " => The operator 2 of the LITTLE_GROUP block, x,y,z, is given twice, as operator 1, x,y,z (SPGR gives the "
     "setting of Hall symbol -P 1)\n"},
    {"OperatorGivenTwiceWithALatticeTranslation",
     "SPGR P -1\nKVEC 0 0 0 GM\n" + general_atom + identity_irrep_block({"x,y,z", "-x,-y,-z", "-x+1,-y,-z"}),
     " => The operator 3 of the LITTLE_GROUP block, -x+1,-y,-z, is given twice, as operator 2, -x,-y,-z"},
    {"CentringCopiesListed",
     "SPGR I m m m\nKVEC 0 0 0 GM\n" + general_atom + identity_irrep_block(with_centring_copies(immm)),
     " => The operator 9 of the LITTLE_GROUP block, x+1/2,y+1/2,z+1/2, is operator 1, x,y,z, with a centring "
     "translation: list one operator per rotation; centring translations are not listed (SPGR gives the setting of "
     "Hall symbol -I 2 2)\n"},
    {"SixOfEightMissing",
     "SPGR P m m m\nKVEC 0 0 0 GM\n" + general_atom + one_dimensional_block({"x,y,z", "-x,-y,-z"}, {{1, 1}, {1, -1}}),
     " => The LITTLE_GROUP block gives 2 of the 8 operators of the little group of k: 6 are missing, with the "
     "rotations of "},
    {"OneOfTwoMissing", "SPGR P 1 2 1\nKVEC 0 0.5 0 Y\n" + general_atom + identity_irrep_block({"x,y,z"}),
     " => The LITTLE_GROUP block gives 1 of the 2 operators of the little group of k: 1 is missing, with the rotation "
     "of -x,y,-z (SPGR gives the setting of Hall symbol P 2y)\n"},
    // The check follows the KVEC line wherever the SPGR line stands.
    {"KvecAboveSpgr", "KVEC 0 0 0 GM\nSPGR P m m m\n" + general_atom + identity_irrep_block({"x,y,z", "-x,-y,-z"}),
     " => The LITTLE_GROUP block gives 2 of the 8 operators of the little group of k: 6 are missing"},
    // Operators of the group up to a centring vector (I) or a whole translation.
    {"OperatorsUpToLatticeTranslations",
     "SPGR I m m m\nKVEC 0 0 0 GM\n" + general_atom +
         identity_irrep_block(replaced(replaced(immm, 1, "-x+1/2,-y+1/2,z+1/2"), 2, "-x+1,y,-z-1")),
     ""},
    // P2_1/c (Hall -P 2ybc), its screw axis with another lattice translation.
    {"ScrewAxisUpToALatticeTranslation",
     "SPGR P 1 21/c 1\nKVEC 0 0 0 GM\n" + general_atom +
         one_dimensional_block({"x,y,z", "-x,y-1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"}, {{1}, {1}, {1}, {1}}),
     ""},
    // The given case builds its group from the SPGR line alone: a GEN line
    // beside it, which it does not read, leaves a symbol outside the table of
    // generators, or a Hall symbol, to be built as it stands.
    {"GenLineBesideASymbolOfNoTabulatedGenerators",
     "SPGR P 1 21/c 1\nGEN -x,y+1/2,-z+1/2;-x,-y,-z\nKVEC 0 0 0 GM\n" + general_atom +
         identity_irrep_block({"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"}),
     ""},
    {"GenLineBesideAHallSymbol",
     "SPGR -P 2ybc\nGEN -x,y+1/2,-z+1/2;-x,-y,-z\nKVEC 0 0 0 GM\n" + general_atom +
         identity_irrep_block({"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"}),
     ""},
};

class Little_Group_Block : public ::testing::TestWithParam<Block_Case> {
protected:
    void SetUp() override { pir_data_module::data_read = false; }
    Run_Folder folder_;
};

TEST_P(Little_Group_Block, IsCheckedAgainstTheLittleGroup) {
    const Block_Case& c = GetParam();
    const Program_Run r = run_program(folder_.path(), "run", c.input);
    if (c.message.empty()) {
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(holds(r.out, "Normal End")) << r.out;
        return;
    }
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(holds(r.out, c.message)) << r.out;
    EXPECT_FALSE(holds(r.out, "Normal End"));
}

INSTANTIATE_TEST_SUITE_P(Table, Little_Group_Block, ::testing::ValuesIn(block_cases),
                         [](const ::testing::TestParamInfo<Block_Case>& info) { return info.param.name; });

// The section of site s (from 1) of the listing.
std::string site_section(const std::string& stv, int s) {
    const auto head = [](int site) { return fmt::format("     CALCULATIONS FOR SITE : {}\n", site); };
    const auto from = stv.find(head(s));
    if (from == std::string::npos) return {};
    return stv.substr(from, stv.find(head(s + 1), from) - from);
}

// P4 at X: G_k = {1, 2z}, the fourfold carries X onto Y. The four points of
// a general position fall into {r, 2z r} and {4 r, 4^3 r}; on each the
// twofold exchanges the two points, so the axial vectors have the
// characters (6, 0): 3 X1 + 3 X2 at each of the two sites.
const std::string p4_at_x_block = "LITTLE_GROUP 2 2 1 1\nSYMM: x,y,z\nIR(X1): 1\nIR(X2): 1\nSYMM: -x,-y,z\nIR(X1): 1\n"
                                  "IR(X2): -1\n";

TEST(Little_Group_Block_Sites, OrbitSplitsUnderTheLittleGroupOfTheBlock) {
    Run_Folder folder;
    const std::string& block = p4_at_x_block;
    const Program_Run r =
        run_program(folder.path(), "p4", "SPGR P 4\nKVEC 0.5 0 0 X\nTROVE AXI\nATOM Mn Mn 0.1 0.2 0.3\n" + block);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string stv = file_text(folder / "p4.stv");
    EXPECT_TRUE(holds(stv, "   -> The atom site: Mn    is split in  2 orbits")) << stv;
    EXPECT_TRUE(holds(stv, " => No. of sites:    2\n"));
    EXPECT_TRUE(holds(stv, " -> Mn2_1   :  -0.2000  0.1000  0.3000"));
    for (int s = 1; s <= 2; ++s)
        EXPECT_TRUE(holds(site_section(stv, s), " -> GAMMA(Magnetic):   3 mX1( 1) + 3 mX2( 2)\n")) << s << stv;
}

// An ATOM line above KVEC or SPGR has no G_k to split its orbit by: it was
// once kept as one site holding half of the four points of P4's general
// position, and the run ended normally.
TEST(Little_Group_Block_Sites, AnAtomAboveTheLinesOfGkIsRefused) {
    Run_Folder folder;
    const std::string atom = "ATOM Mn Mn 0.1 0.2 0.3\n";
    for (const std::string& lines : {"SPGR P 4\nTROVE AXI\n" + atom + "KVEC 0.5 0 0 X\n",
                                     "KVEC 0.5 0 0 X\nTROVE AXI\n" + atom + "SPGR P 4\n"}) {
        const Program_Run r = run_program(folder.path(), "p4", lines + p4_at_x_block);
        EXPECT_EQ(r.status, 1) << lines << r.out;
        EXPECT_TRUE(holds(r.out, "the SPGR and KVEC lines must stand above the line: ATOM Mn Mn 0.1 0.2 0.3"))
            << lines << r.out;
        EXPECT_FALSE(holds(r.out, "Normal End"));
    }
}

// P-1 at a general k: G_k = {1} and the star {k, -k}. The two points of a
// general position are two orbits of G_k, each 3 times the identity irrep.
// The table of the same k induces that irrep over both arms: its operators
// join the two points into one site, whose six components go 6 times into
// the identity at k.
TEST(Little_Group_Block_Sites, TableKeepsTheWholeOrbit) {
    Run_Folder folder;
    const std::string input = "SPGR P -1\nKVEC 0.1 0.2 0.3 GP\nTROVE AXI\nATOM Fe Fe 0.1 0.2 0.3\n";
    const Program_Run split =
        run_program(folder.path(), "lg", input + "LITTLE_GROUP 1 1 1\nSYMM: x,y,z\nIR(GP1): 1\n");
    ASSERT_EQ(split.status, 0) << split.out;
    const std::string lg = file_text(folder / "lg.stv");
    EXPECT_TRUE(holds(lg, " => No. of sites:    2\n")) << lg;
    for (int s = 1; s <= 2; ++s) EXPECT_TRUE(holds(site_section(lg, s), " -> GAMMA(Magnetic):   3 mGP1( 1)\n")) << s;
    for (const std::string header : {"FULL_GROUP_IR", "EXTENDED_LITTLE_GROUP"}) {
        const Program_Run whole = run_program(folder.path(), "table",
                                              input + header + " 2 1 2\nSG_SYMM: x,y,z\nIRREPR#1(GP1): 1 0 0 1\n"
                                                               "SG_SYMM: -x,-y,-z\nIRREPR#1(GP1): 0 1 1 0\n");
        ASSERT_EQ(whole.status, 0) << header << whole.out;
        const std::string table = file_text(folder / "table.stv");
        EXPECT_TRUE(holds(table, " => No. of sites:    1\n")) << header;
        EXPECT_FALSE(holds(table, "is split in")) << header;
        EXPECT_TRUE(holds(site_section(table, 1), " -> GAMMA(Magnetic):   6 mGP1( 1)\n")) << header << table;
    }
}

// ---- Computed irreps given back as a block ----

// What the analysis gives for one site: its points, the multiplicity of
// each irrep and the basis functions of those contained.
struct Site_Result {
    std::vector<orbilab::Vec3<float>> points;
    std::vector<int> multiplicities;
    std::vector<mod_symtrove::Irrep_Basis> bases;
};

std::vector<Site_Result> analysis_of_sites() {
    std::vector<Site_Result> sites;
    for (int i = 0; i < sv::nsites && !mod_symtrove::err_symtrove; ++i) {
        Site_Result s;
        s.points = sv::sites[static_cast<std::size_t>(i)].x;
        mod_symtrove::trans(i);
        if (mod_symtrove::err_symtrove) break;
        mod_symtrove::decomp();
        for (int nu = 0; nu < kp::nreps; ++nu) {
            s.multiplicities.push_back(sv::ia[static_cast<std::size_t>(nu)]);
            if (sv::ia[static_cast<std::size_t>(nu)] > 0)
                s.bases.push_back(mod_symtrove::project_basis_functions(i, nu));
        }
        sites.push_back(std::move(s));
    }
    return sites;
}

// The irreps of G_k held after a computed run, as a LITTLE_GROUP block in
// its operator order, with its translations and matrices (modulus and phase
// in turns), written by the tests' own block writer.
std::vector<std::string> block_of_held_irreps() {
    std::vector<induced_tables::Operator> operators;
    for (int g = 0; g < kp::ngk; ++g) {
        induced_tables::Operator op{kp::ir[static_cast<std::size_t>(g)], {}};
        for (std::size_t c = 0; c < 3; ++c) op.t[c] = kp::t[static_cast<std::size_t>(g)][c];
        operators.push_back(op);
    }
    std::vector<induced_tables::Table_Representation> irreps;
    for (int nu = 0; nu < kp::nreps; ++nu) {
        induced_tables::Table_Representation rep{fmt::format("K{}", nu + 1), {}};
        const int n = kp::idim[static_cast<std::size_t>(nu)];
        for (int g = 0; g < kp::ngk; ++g) {
            induced_tables::Matrix m(n, n);
            for (int r = 0; r < n; ++r)
                for (int s = 0; s < n; ++s)
                    m(r, s) = std::polar(double(kp::repr(r, s, nu, g)), 2 * std::numbers::pi * kp::repi(r, s, nu, g));
            rep.matrices.push_back(m);
        }
        irreps.push_back(std::move(rep));
    }
    return induced_tables::block_lines("LITTLE_GROUP", operators, irreps);
}

struct Computed_Case {
    std::string group;
    std::string k;
    std::vector<std::string> positions;
    int sites;  // the orbits of G_k the positions fall into
};

std::vector<std::string> input_lines(const Computed_Case& c) {
    std::vector<std::string> lines{"SHORT_OUTPUT", "SPGR " + c.group, "KVEC " + c.k, "TROVE AXI"};
    for (const std::string& x : c.positions) lines.push_back("ATOM A A " + x);
    return lines;
}

void read_input(const std::vector<std::string>& lines) {
    mod_symtrove::reset_analysis_state();
    zorb_crystallographic_symmetry::spaceg.clear();
    mod_symtrove::set_units(nullptr, nullptr, nullptr);
    mod_symtrove::read_sym(lines);
}

// Why the analyses of a site differ; empty when they agree.
std::string site_difference(const Site_Result& computed, const Site_Result& given) {
    if (computed.points.size() != given.points.size()) return "other points";
    for (std::size_t p = 0; p < computed.points.size(); ++p)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(computed.points[p][c] - given.points[p][c]) > 1e-5f) return fmt::format("point {}", p + 1);
    if (computed.multiplicities != given.multiplicities) return "other multiplicities";
    for (std::size_t b = 0; b < computed.bases.size(); ++b) {
        const auto& e = computed.bases[b];
        const auto& n = given.bases[b];
        if (e.count != n.count) return fmt::format("contained irrep {}: other count", b + 1);
        for (int m = 0; m < e.count; ++m)
            for (int k = 0; k < e.components; ++k)
                if (std::abs(std::complex<double>(e.functions(k, m)) - std::complex<double>(n.functions(k, m))) > 1e-4)
                    return fmt::format("contained irrep {}: function {}", b + 1, m + 1);
    }
    return {};
}

// Zak's irreps of G_k of computed runs (centred and non-symmorphic groups,
// complex irreps, k inside the zone and on its boundary), given back as a
// LITTLE_GROUP block: the same sites with the same points, multiplicities
// and basis functions. The sites counted by hand as the orbits of G_k on
// the orbit of each position (double cosets G_k g H, H the point's
// stabiliser): P4 X, G_k = 2: 4 = 2 + 2; P2_1/c (0 k 0), G_k = 2: 4 = 2 + 2;
// Immm (k 0 0), G_k = mm2 on the primitive cell: 8 = 4 + 4, the point on the
// mirror x = 0 one orbit of 4; P6 K, G_k = 3: 6 = 3 + 3, and 2b two fixed
// points; Pnma (k 0 0), G_k = mm2: 8 = 4 + 4, 4c (x,1/4,z) 2 + 2; P23 X,
// G_k = 222: 12 = 4 + 4 + 4, 4e (x,x,x) one orbit; Fd-3m X, G_k = 4/mmm
// (order 16): 96g (x,x,z), 24 primitive points with a diagonal mirror,
// 8 + 16; Ia-3 P, G_k = 23: 24 = 12 + 12.
TEST(Little_Group_Block_Sites, ComputedIrrepsGivenAsABlockAnalyseTheSameSites) {
    const std::vector<Computed_Case> cases = {
        {"P 4", "0.5 0 0 X", {"0.1 0.2 0.3"}, 2},
        {"P 1 21/c 1", "0 0.3 0 DT", {"0.1 0.2 0.3"}, 2},
        {"I m m m", "0.3 0 0 DT", {"0.1 0.2 0.3", "0 0.2 0.3"}, 3},
        {"P 6", "0.333333 0.333333 0 K", {"0.1 0.2 0.3", "0.3333 0.6667 0.1"}, 4},
        {"P n m a", "0.3 0 0 SM", {"0.1 0.25 0.3", "0.1 0.2 0.3"}, 4},
        {"P 2 3", "0.5 0 0 X", {"0.1 0.2 0.3", "0.2 0.2 0.2"}, 4},
        {"F d -3 m", "0 1 0 X", {"0.1 0.1 0.3"}, 2},
        {"I a -3", "0.5 0.5 0.5 P", {"0.1 0.2 0.3"}, 2},
    };
    for (const Computed_Case& c : cases) {
        read_input(input_lines(c));
        ASSERT_FALSE(mod_symtrove::err_symtrove) << c.group << mod_symtrove::err_symtrove_mess;
        EXPECT_EQ(sv::nsites, c.sites) << c.group;
        const std::vector<std::string> block = block_of_held_irreps();
        const std::vector<Site_Result> computed = analysis_of_sites();

        std::vector<std::string> lines = input_lines(c);
        lines.insert(lines.end(), block.begin(), block.end());
        read_input(lines);
        ASSERT_FALSE(mod_symtrove::err_symtrove) << c.group << mod_symtrove::err_symtrove_mess;
        const std::vector<Site_Result> given = analysis_of_sites();
        ASSERT_EQ(given.size(), computed.size()) << c.group;
        for (std::size_t s = 0; s < given.size(); ++s)
            EXPECT_EQ(site_difference(computed[s], given[s]), "") << c.group << " site " << s + 1;
    }
    zorb_math_general::set_epsg_default();
}

}  // namespace
