/*
 * Reads the input into one string and writes the outputs through a stream buffer over a plain
 * descriptor. Characters sent to an output's stream gather in memory until the buffer fills, is
 * flushed or is closed; write_buffered then hands them to write_all. open_outputs has to come
 * before the first character is written, because it empties the files it has opened. Failures
 * travel as false or nullopt, and on the stream as its bad state.
 */
#include "symtrove/program/run_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "symtrove/program/symtrove_state.hpp"

namespace mod_symtrove {

namespace {

// A call interrupted by a signal is made again.
template <class Call>
auto retried(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR) result = call();
    return result;
}

// The system may take only part of the data in one call, so the loop goes on from where the last
// write ended. With size 0 it succeeds without any call.
bool write_all(int descriptor, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = retried([&] { return ::write(descriptor, data, size); });
        // A result of 0 counts as failure too, since repeating it could loop without end.
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Call it right after the failing system call, while errno still holds the reason. It returns
// false so that callers can pass its result straight on.
bool not_created(const std::string& name) {
    set_err_symtrove(" => Error creating the output file " + name + ": " + std::strerror(errno));
    return false;
}

// The name leads to that file (through links too).
bool names_file(const std::string& name, const struct stat& file) {
    struct stat s {};
    return ::stat(name.c_str(), &s) == 0 && s.st_dev == file.st_dev && s.st_ino == file.st_ino;
}

// Opens the output without emptying what an earlier run wrote into it.
bool open_keeping(Output_File& file, const std::optional<struct stat>& input) {
    if (input && names_file(file.name, *input)) {
        set_err_symtrove(" => The output file would replace the input file: " + file.name);
        return false;
    }
    struct stat link {};
    // This must be asked before the open, which creates the file. lstat looks at the name itself,
    // so a link leading nowhere counts as existing and is not removed later.
    file.made = ::lstat(file.name.c_str(), &link) != 0 && errno == ENOENT;
    return file.buffer.open(file.name) ? true : not_created(file.name);
}

}  // namespace

bool is_regular_file(const std::string& name) {
    struct stat s {};
    return ::stat(name.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

std::optional<std::string> file_content(const std::string& name) {
    const int descriptor = retried([&] { return ::open(name.c_str(), O_RDONLY | O_CLOEXEC); });
    if (descriptor < 0) return std::nullopt;
    struct stat s {};
    // One byte beyond the size, so that the end of the file is met without
    // growing the text.
    const bool sized = ::fstat(descriptor, &s) == 0 && s.st_size > 0;
    std::string text(sized ? static_cast<std::size_t>(s.st_size) + 1 : 4096, '\0');
    std::size_t held = 0;
    ssize_t got = 0;
    do {
        // A full text has to grow first: a read of 0 bytes returns 0 and would pass for the end of
        // the file. Without a known size the text goes from 4096 to 8192 and so on.
        if (held == text.size()) text.resize(2 * text.size());
        got = retried([&] { return ::read(descriptor, text.data() + held, text.size() - held); });
        if (got > 0) held += static_cast<std::size_t>(got);
    } while (got > 0);
    // Closing can overwrite errno, which the caller needs from the failed read.
    const int why = errno;
    ::close(descriptor);
    if (got < 0) {
        errno = why;
        return std::nullopt;
    }
    text.resize(held);
    return text;
}

Output_Buffer::Output_Buffer() : buffer_(std::make_unique_for_overwrite<char[]>(size)) {
    setp(buffer_.get(), buffer_.get() + size);
}

Output_Buffer::~Output_Buffer() { close(); }

bool Output_Buffer::open(const std::string& name) {
    // With O_APPEND each write lands at the current end of the file, so after empty_file the next
    // one starts at 0 and leaves no gap.
    descriptor_ =
        retried([&] { return ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666); });
    return is_open();
}

bool Output_Buffer::empty_file() {
    // As opening with truncation would: a device or a pipe has nothing to empty.
    struct stat s {};
    if (::fstat(descriptor_, &s) != 0) return false;
    return !S_ISREG(s.st_mode) || retried([&] { return ::ftruncate(descriptor_, 0); }) == 0;
}

bool Output_Buffer::close() {
    if (!is_open()) return true;
    // The descriptor is closed even when this write fails; both results are kept and joined at the
    // end. A second close, as from the destructor, finds no open descriptor and returns true.
    const bool written = write_buffered();
    const bool closed = ::close(descriptor_) == 0;
    descriptor_ = -1;
    return written && closed;
}

bool Output_Buffer::write_buffered() {
    const bool written = write_all(descriptor_, pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // The buffer starts afresh even after a failed write, so the characters it held are dropped,
    // not tried again.
    setp(buffer_.get(), buffer_.get() + size);
    return written;
}

Output_Buffer::int_type Output_Buffer::overflow(int_type c) {
    if (!is_open() || !write_buffered()) return traits_type::eof();
    // Called with eof there is no character to store, and not_eof gives a value that means
    // success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int Output_Buffer::sync() { return is_open() && write_buffered() ? 0 : -1; }

void Output_File::close() {
    if (!buffer.close()) unit.setstate(std::ios::badbit);
}

bool open_outputs(std::span<Output_File> files, const std::string& input_name) {
    std::optional<struct stat> input(std::in_place);
    // An input that cannot be examined has no identity to compare, so the outputs are then opened
    // without that test.
    if (::stat(input_name.c_str(), &*input) != 0) input.reset();
    bool opened = true;
    // After the first failure the remaining outputs are not even opened, and the next loop passes
    // over them.
    for (Output_File& f : files) opened = opened && open_keeping(f, input);
    for (Output_File& f : files) {
        if (!f.buffer.is_open()) continue;
        if (!opened) {
            f.buffer.close();
            if (f.made) ::unlink(f.name.c_str());
        } else if (!f.buffer.empty_file()) {
            opened = not_created(f.name);
        }
    }
    return opened;
}

}  // namespace mod_symtrove
