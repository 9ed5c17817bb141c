// A temporary folder for runs of the program: input files written into it,
// the outputs read back, and the PIR test table laid out as the refinement
// suite's Databases/PIR_data.txt.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/mathematics/tests/temp_folder.hpp"
#include "symtrove/program/program_driver.hpp"

inline std::string file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string joined_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A run of the program on an input file: its exit status and what it wrote
// on the terminal.
struct Program_Run {
    int status = 0;
    std::string out;
};

// Writes the input into the folder as CODE.qvl and runs the program on it.
inline Program_Run run_program(const std::filesystem::path& folder, const std::string& code, const std::string& input) {
    std::ofstream(folder / (code + ".qvl")) << input;
    std::istringstream in;
    std::ostringstream out;
    const int status = mod_symtrove::symtrove_main(std::vector<std::string>{(folder / code).string()}, in, out);
    return {status, out.str()};
}

class Run_Folder : public TempFolder {
public:
    Run_Folder() : TempFolder("symtrove") {}

    // The folder to name in TARVIK.
    std::filesystem::path with_pir_table() const {
        std::filesystem::create_directories(path() / "Databases");
        std::filesystem::copy_file(PIR_TEST_TABLE,
                                   path() / "Databases" / "PIR_data.txt", std::filesystem::copy_options::skip_existing);
        return path();
    }
};
