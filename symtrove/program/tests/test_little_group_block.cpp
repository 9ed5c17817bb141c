// A LITTLE_GROUP block against the little group G_k of k in the group of
// the SPGR line: one operator for each rotation of G_k, each an operator of
// the group up to a lattice translation (centring included), or the run is
// refused naming the fault and the setting built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "run_folder.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace {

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
    {"CentringCopiesListed", "SPGR I m m m\nKVEC 0 0 0 GM\n" + general_atom + identity_irrep_block(with_centring_copies(immm)),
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

}  // namespace
