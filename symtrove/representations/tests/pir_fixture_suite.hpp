#pragma once
// The fixture table laid out as the refinement suite holds the real one,
// <folder>/Databases/PIR_data.txt, with TARVIK naming the folder, for the life
// of the object; the PIR module state and TARVIK are put back afterwards.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "orbilab/mathematics/tests/temp_folder.hpp"
#include "symtrove/representations/pir_tables.hpp"

// The operator lines of the P-1 block of an even and an odd irrep (inversion
// +1 and -1), as the fixture's records at Gamma and X give them.
inline std::string p_minus_1_operator_lines(const std::string& even, const std::string& odd) {
    return "SG_SYMM: x,y,z\n"
           "IRREPR#1(" + even + "):    1\n"
           "IRREPR#2(" + odd + "):    1\n"
           "SG_SYMM: -x,-y,-z\n"
           "IRREPR#1(" + even + "):    1\n"
           "IRREPR#2(" + odd + "):   -1\n";
}

class Pir_Fixture_Suite {
public:
    Pir_Fixture_Suite() {
        if (const char* value = std::getenv("TARVIK")) saved_tarvik_ = value;
        std::filesystem::create_directories(folder_ / "Databases");
        std::filesystem::copy_file(TEST_DATA_DIR "/pir_fixture.txt", folder_ / "Databases" / "PIR_data.txt");
        setenv("TARVIK", folder_.path().c_str(), 1);
    }
    ~Pir_Fixture_Suite() {
        if (saved_tarvik_)
            setenv("TARVIK", saved_tarvik_->c_str(), 1);
        else
            unsetenv("TARVIK");
        pir_data_module::pir_table() = saved_table_;
        pir_data_module::data_read = saved_read_;
    }
    Pir_Fixture_Suite(const Pir_Fixture_Suite&) = delete;
    Pir_Fixture_Suite& operator=(const Pir_Fixture_Suite&) = delete;

    const std::filesystem::path& folder() const { return folder_.path(); }
    // The directory of the table, ending in "/".
    std::string databases() const { return (folder_ / "Databases").string() + "/"; }

private:
    TempFolder folder_{"pir-suite"};
    std::optional<std::string> saved_tarvik_;
    std::vector<pir_data_module::Pir_Record> saved_table_ = pir_data_module::pir_table();
    bool saved_read_ = pir_data_module::data_read;
};
