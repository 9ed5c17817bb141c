#pragma once
// The files of one run, through the system's own calls: the input file read
// whole, and the two outputs (the listing and the control-block file), each
// kept open on one descriptor from its first opening to the end of the run.
// A run is short and most of its cost is starting up: the files take as few
// calls and as little memory as they can.

#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>

namespace mod_symtrove {

// A regular file (or a link to one) of that name exists.
bool is_regular_file(const std::string& name);

// The whole content of the named file; nullopt with errno set when it cannot
// be opened or read.
std::optional<std::string> file_content(const std::string& name);

// The buffer of an output file: every write to the file is checked, and one
// that fails (a full disk) fails the stream.
class Output_Buffer : public std::streambuf {
 public:
    Output_Buffer();
    ~Output_Buffer() override;
    Output_Buffer(const Output_Buffer&) = delete;
    Output_Buffer& operator=(const Output_Buffer&) = delete;

    // Opens for writing at the end, creating the file when there is none.
    bool open(const std::string& name);
    bool is_open() const { return descriptor_ >= 0; }
    // Empties the open file, written so far or by an earlier run; a device
    // stays as it is.
    bool empty_file();
    // Writes what is buffered and closes; false when a write or the close failed.
    bool close();

 protected:
    int_type overflow(int_type c) override;
    int sync() override;

 private:
    bool write_buffered();

    static constexpr std::size_t size = 4096;
    std::unique_ptr<char[]> buffer_;
    int descriptor_ = -1;
};

// An output of the run, CODE.stv or CODE.tvk.
struct Output_File {
    explicit Output_File(std::string file_name) : name(std::move(file_name)) {}
    std::string name;
    Output_Buffer buffer;
    std::ostream unit{&buffer};
    bool made = false;  // by this run: no earlier file of that name

    // Closes the file; the stream fails when the file is not written whole.
    void close();
};

// Opens every output without emptying it, and empties them only once all of
// them could be opened, so that one that cannot be created leaves the others
// as they were (one made by this run is removed again). An output that is
// the input file itself is refused: it would destroy the input. False with
// err_symtrove set when an output cannot be opened.
bool open_outputs(std::span<Output_File> files, const std::string& input_name);

}  // namespace mod_symtrove
