// Runs one after the other in one process: each input gives the same
// listing, control-block file and terminal text as its first run, whatever
// ran before it (tables that keep their storage or grow from run to run must
// not carry anything over).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run_folder.hpp"
#include "symtrove/program/program_driver.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace {

struct Outputs {
    int status = 0;
    std::string out, stv, tvk;
};

Outputs run(const Run_Folder& folder, const std::string& code, const std::string& input) {
    folder.write_file(code + ".qvl", input);
    const std::vector<std::string> args = {(folder / code).string()};
    std::istringstream in;
    std::ostringstream out;
    Outputs o;
    o.status = mod_symtrove::symtrove_main(args, in, out);
    o.out = out.str();
    o.stv = file_text(folder / (code + ".stv"));
    o.tvk = file_text(folder / (code + ".tvk"));
    return o;
}

struct Input {
    std::string code, text;
};

// A 48-element little group with irreps up to dimension 3, a small group at
// a zone-boundary point, complex irreps, an irrep of dimension 8 given in the
// input, and a general k with the identity alone.
const Input inputs[] = {
    {"fm3m_gamma", "SPGR F m -3 m\nKVEC 0 0 0 GM\nTROVE AXI\nATOM A1 A 0 0 0\nATOM A3 A 0.25 0.25 0.25\n"},
    {"p4mm_x", "SPGR P 4 m m\nKVEC 0.5 0 0 X\nATOM Ti Ti 0.5 0.5 0.48\nATOM O O 0.5 0 0.5\n"},
    {"p4_gamma", "SPGR P 4\nKVEC 0 0 0 GM\nTROVE AXI\nATOM Mn Mn 0 0 0.25\n"},
    // P 4 at a general k: the real form of dimension 8 that joins the star of k with that of -k (data/symtrove-tables).
    {"p4_block", file_text(std::filesystem::path(TEST_DATA_DIR) / "symtrove-tables" / "c04_P4_kgen_PIR" / "input.qvl")},
    {"fm3m_general", "SPGR F m -3 m\nKVEC 0.123 0.271 0.377 GP\nATOM A4 A 0.23 0 0\n"},
};

TEST(Repeated_Runs, EachInputGivesItsFirstListingsAgain) {
    pir_data_module::data_read = false;
    const Run_Folder folder;
    std::vector<Outputs> first;
    for (const Input& input : inputs) first.push_back(run(folder, input.code, input.text));
    for (int round = 0; round < 2; ++round) {
        // Forwards, then backwards: every input follows a different one than before.
        for (std::size_t n = 0; n < std::size(inputs); ++n) {
            const std::size_t i = round == 0 ? n : std::size(inputs) - 1 - n;
            const Outputs again = run(folder, inputs[i].code, inputs[i].text);
            SCOPED_TRACE(inputs[i].code + ", round " + std::to_string(round + 1));
            EXPECT_EQ(again.status, first[i].status);
            EXPECT_EQ(again.out, first[i].out);
            EXPECT_TRUE(again.stv == first[i].stv) << "the listing differs";
            EXPECT_TRUE(again.tvk == first[i].tvk) << "the control-block file differs";
        }
    }
    for (std::size_t i = 0; i < std::size(inputs); ++i) EXPECT_EQ(first[i].status, 0) << inputs[i].code << first[i].out;
}

}  // namespace
