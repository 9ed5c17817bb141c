// The files of a run: the input read whole whatever its size, and the
// outputs emptied in place, written through their buffers and checked to
// the end.
#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "run_folder.hpp"
#include "symtrove/program/program_driver.hpp"
#include "symtrove/program/run_files.hpp"
#include "symtrove/program/symtrove_state.hpp"

namespace {

namespace fs = std::filesystem;
using namespace mod_symtrove;

// Texts of sizes around the pieces that the reader and the buffer work in.
std::string text_of_size(std::size_t size) {
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
}

TEST(RunFiles, InputIsReadWholeWhateverItsSize) {
    Run_Folder folder;
    for (const std::size_t size : {0u, 1u, 95u, 4095u, 4096u, 4097u, 8193u, 300000u}) {
        const fs::path file = folder.write_file("in.qvl", text_of_size(size));
        const std::optional<std::string> text = file_content(file.string());
        ASSERT_TRUE(text) << size;
        EXPECT_EQ(*text, text_of_size(size)) << size;
    }
}

TEST(RunFiles, MissingInputGivesNothingAndItsReason) {
    Run_Folder folder;
    errno = 0;
    EXPECT_FALSE(file_content((folder / "none.qvl").string()));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(is_regular_file((folder / "none.qvl").string()));
    fs::create_directory(folder / "dir.qvl");
    EXPECT_FALSE(is_regular_file((folder / "dir.qvl").string()));
}

TEST(RunFiles, OutputsAreEmptiedAndWrittenWhole) {
    Run_Folder folder;
    const fs::path input = folder.write_file("run.qvl", "TITLE kept\n");
    folder.write_file("run.stv", text_of_size(20000));
    std::array<Output_File, 2> outputs{Output_File{(folder / "run.stv").string()},
                                       Output_File{(folder / "run.tvk").string()}};
    ASSERT_TRUE(open_outputs(outputs, input.string()));
    EXPECT_FALSE(outputs[0].made);
    EXPECT_TRUE(outputs[1].made);
    const std::string listing = text_of_size(10000);
    outputs[0].unit << listing;
    outputs[1].unit << "short\n";
    for (Output_File& f : outputs) f.close();
    EXPECT_TRUE(outputs[0].unit && outputs[1].unit);
    EXPECT_EQ(file_text(folder / "run.stv"), listing);
    EXPECT_EQ(file_text(folder / "run.tvk"), "short\n");
    EXPECT_EQ(file_text(input), "TITLE kept\n");
}

// A listing sent to a device is written there, as a file would be; a write
// that the disk refuses fails the run instead of ending it normally.
TEST(RunFiles, ListingOnADeviceIsWrittenOrReportedNotWritten) {
    const struct {
        const char* device;
        int status;
        const char* message;  // followed by the code
    } cases[] = {{"/dev/null", 0, " => Normal End ... Results in file: "},
                 {"/dev/full", 1, " => Error writing the output files of code: "}};
    for (const auto& c : cases) {
        Run_Folder folder;
        folder.write_file("run.qvl", "TITLE P-1\nSPGR P -1\nKVEC 0 0 0\nTROVE AXI\nATOM A A 0.1 0.2 0.3\n");
        fs::create_symlink(c.device, folder / "run.stv");
        std::istringstream in;
        std::ostringstream out;
        const std::string code = (folder / "run").string();
        const std::vector<std::string> args{code};
        EXPECT_EQ(symtrove_main(args, in, out), c.status) << c.device;
        EXPECT_NE(out.str().find(c.message + code), std::string::npos) << c.device << out.str();
        EXPECT_TRUE(fs::is_symlink(folder / "run.stv")) << c.device;
    }
}

}  // namespace
