// Runs that ask the PIR table for P-1 at Gamma when the table is malformed:
// the run stops with the reader's message naming the table, the line and the
// record, the input file stays as it was and no listing is written, where a
// table read as good gave a block without GM1+ or with a stray record.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>

#include "run_folder.hpp"
#include "symtrove/program/program_driver.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace {

namespace fs = std::filesystem;

// The malformed tables lie beside the representation library's test table.
const fs::path table_data = fs::path(PIR_TEST_TABLE).parent_path();

TEST(PirTableFaults, MalformedTableStopsTheRunAndLeavesTheInput) {
    // Where each table's fault lies: GM1+ is record 10 on lines 4 to 9, GM1- follows.
    // A header one value short continues onto the next line, and the groups out of
    // step fail at line 8, read as the header of a record 1.
    const std::pair<const char*, const char*> cases[] = {
        {"pir_header_one_short.txt", "line 8: record 1: "},
        {"pir_unclosed_quote.txt", "line 4: record 10: "},
        {"pir_record_outside_group.txt", "line 4: record 9: "},
        {"pir_group_999.txt", "line 4: record 10: "},
        {"pir_kcount_0.txt", "line 4: record 10: "},
        {"pir_kcount_negative.txt", "line 4: record 10: "},
        {"pir_pmkcount_0.txt", "line 4: record 10: "},
        {"pir_duplicate_record.txt", "line 10: record 10: "},
        {"pir_operator_scale_0.txt", "line 8: record 10: "},
    };
    const std::string input = "SPGR P -1\nFULL_GROUP_IR\nKVEC 0 0 0 GM\nATOM Fe Fe 0.1 0.2 0.3\n";
    for (const auto& [file, place] : cases) {
        Run_Folder folder;
        const fs::path table = folder / "Databases" / "PIR_data.txt";
        fs::create_directories(table.parent_path());
        fs::copy_file(table_data / file, table);
        const fs::path qvl = folder.write_file("run.qvl", input);
        pir_data_module::data_read = false;
        setenv("TARVIK", folder.path().c_str(), 1);
        std::istringstream in;
        std::ostringstream out;
        const int status = mod_symtrove::symtrove_main(std::vector<std::string>{(folder / "run").string()}, in, out);
        unsetenv("TARVIK");
        EXPECT_EQ(status, 1) << file;
        EXPECT_NE(out.str().find(" => " + table.string() + ", " + place), std::string::npos) << out.str();
        EXPECT_EQ(file_text(qvl), input) << file;
        EXPECT_FALSE(fs::exists(folder / "run.stv")) << file;
    }
}

}  // namespace
