// The multiplication law of the representations held, on representations
// that keep it: the irreps of the little group by Zak's method (which an
// independent analysis confirms), every block that the PIR look-up writes
// from the test table, the blocks of an independent library for stars of
// several arms, and a block induced by hand. The blocks that break it are
// rows of the table of bad inputs (test_bad_inputs.cpp).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "run_folder.hpp"
#include "symtrove/program/input_reading.hpp"
#include "symtrove/program/program_driver.hpp"
#include "symtrove/program/representation_law.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/representations/karep_tables.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace {

namespace fs = std::filesystem;
namespace kp = karep_proc;

Program_Run run_in(const fs::path& folder, const std::string& input) { return run_program(folder, "run", input); }

// The irreps of G_k that read_sym computes for the group and k.
void compute_irreps(int group, const std::string& k) {
    mod_symtrove::reset_analysis_state();
    mod_symtrove::read_sym({fmt::format("SPGR {}", group), "KVEC " + k});
}

// Every group at the high-symmetry points of the primitive and centred
// lattices, on a line and at a general k: D(g1) D(g2) = exp(2 pi i k.t)
// D(g3) holds for every pair, with the sign of Zak's method.
TEST(RepresentationLaw, IrrepsOfTheLittleGroupKeepIt) {
    const std::vector<std::string> points = {
        "0 0 0 GM",     "0.5 0 0 X",   "0 0.5 0 Y",    "0 0 0.5 Z",   "0.5 0.5 0 M", "0.5 0 0.5 U",
        "0 0.5 0.5 T",  "0.5 0.5 0.5 R", "0 0 1 H",    "1 0 0 H",     "0 1 0 Y",     "0.3333 0.3333 0 K",
        "0.3333 0.3333 0.5 H", "0 0 0.3 LD", "0.11 0.23 0.37 GP"};
    int checked = 0;
    for (int group = 1; group <= 230; ++group)
        for (const std::string& k : points) {
            compute_irreps(group, k);
            ASSERT_FALSE(mod_symtrove::err_symtrove) << group << " " << k << mod_symtrove::err_symtrove_mess;
            EXPECT_EQ(mod_symtrove::multiplication_law_fault(), "") << group << " at " << k;
            ++checked;
        }
    EXPECT_EQ(checked, 230 * 15);
}

// P 6_1 on the line (0,0,0.3): the screw taken six times is the translation
// (0,0,1), of factor exp(2 pi i 0.3); the conjugate matrices, irreps of -k,
// give it the factor exp(-2 pi i 0.3) instead.
TEST(RepresentationLaw, ConjugateIrrepsOfALineBreakIt) {
    compute_irreps(169, "0 0 0.3 LD");
    ASSERT_EQ(mod_symtrove::multiplication_law_fault(), "");
    for (int nu = 0; nu < kp::nreps; ++nu)
        for (int g = 0; g < kp::ngk; ++g) kp::repi(0, 0, nu, g) = -kp::repi(0, 0, nu, g);
    EXPECT_EQ(mod_symtrove::multiplication_law_fault().rfind(
                  " => The representation block is no representation: irrep 1 breaks the multiplication law", 0),
              0u);
}

// Each group and k of the PIR test table, both kinds of request: the block
// the look-up writes is taken and the run ends normally.
TEST(RepresentationLaw, EveryBlockOfThePirTestTableKeepsIt) {
    const Run_Folder folder;
    setenv("TARVIK", folder.with_pir_table().c_str(), 1);
    const std::vector<std::pair<std::string, std::string>> records = {
        {"P -1", "0 0 0 GM"}, {"P -1", "0.5 0 0 X"}, {"P 2", "0 0 0 GM"},    {"P 2", "0 0.3 0 LD"},
        {"P 21", "0 0 0 GM"}, {"P 21", "0 0.5 0 Y"}, {"C 2/m", "0 0 0 GM"}, {"C 2/m", "0 1 0 Y"}};
    for (const auto& [group, k] : records)
        for (const std::string request : {"FULL_GROUP_IR", "EXTENDED_LITTLE_GROUP"}) {
            pir_data_module::data_read = false;
            const Program_Run r = run_in(folder.path(), "SPGR " + group + "\nKVEC " + k + "\n" + request +
                                                           "\nTROVE AXI\nATOM Fe Fe 0.1 0.2 0.3\n");
            EXPECT_EQ(r.status, 0) << group << " at " << k << " " << request << r.out;
            EXPECT_NE(file_text(folder / "run.qvl").find("IRREPR#1("), std::string::npos) << group << " at " << k;
        }
    unsetenv("TARVIK");
}

// P 21 at k = (0.3,0.2,0): the screw carries k to (-0.3,0.2,0), not to -k,
// so the star has two arms and G_k is the lattice alone. Induced from it,
// D(g)ij = exp(2 pi i k.L) where s_i^-1 g s_j = {E|L} (s_1 = 1, s_2 the
// screw): D(screw) = [[0, exp(2 pi i 0.2)], [1, 0]], whose square is
// exp(2 pi i 0.2) = exp(2 pi i k.(0,1,0)) on both arms.
TEST(RepresentationLaw, BlockInducedOnTwoArmsKeepsIt) {
    const Run_Folder folder;
    const Program_Run r = run_in(folder.path(),
                                "SPGR P 21\nKVEC 0.3 0.2 0 GP\nFULL_GROUP_IR 2 1 -2\n"
                                "SG_SYMM: x,y,z\nIRREPR#1(GP1): 1 0 0 1\nPHASES:       0 0 0 0\n"
                                "SG_SYMM: -x,y+1/2,-z\nIRREPR#1(GP1): 0 1 1 0\nPHASES:       0 0.2 0 0\n"
                                "TROVE AXI\nATOM Fe Fe 0.1 0.2 0.3\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(" => Normal End"), std::string::npos) << r.out;
}

// The blocks of the reference set for stars of 1 to 6 arms, made with an
// independent library of irreps (data/symtrove-tables):
// symmorphic and non-symmorphic groups, full groups and extended little
// groups, real, complex and physically irreducible forms. A block refused
// for not telling its part at k has passed the law.
TEST(RepresentationLaw, BlocksOfTheReferenceSetKeepIt) {
    const fs::path reference = fs::path(TEST_DATA_DIR) / "symtrove-tables";
    int cases = 0;
    for (const auto& entry : fs::directory_iterator(reference)) {
        if (!fs::is_regular_file(entry.path() / "input.qvl")) continue;
        const Run_Folder folder;
        const Program_Run r = run_in(folder.path(), file_text(entry.path() / "input.qvl"));
        if (r.out.find("cannot be told") == std::string::npos) {
            EXPECT_EQ(r.status, 0) << entry.path().filename() << r.out;
        }
        EXPECT_EQ(r.out.find("is no representation"), std::string::npos) << entry.path().filename() << r.out;
        ++cases;
    }
    EXPECT_EQ(cases, 33);
}

}  // namespace
