/*
 * Takes a file's size and its modification and status-change times from stat, and gives the system
 * clock in the same nanoseconds.
 */
#include "velinor/model/file_stamp.hpp"

#include <sys/stat.h>

#include <chrono>

namespace velinor {

namespace {

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

TFileStamp StampOf(const std::filesystem::path& file) {
    struct stat status {};
    // Any failure gives the default stamp, so two failed looks compare equal.
    if (::stat(file.c_str(), &status) != 0) return {};
    return {true, static_cast<std::uintmax_t>(status.st_size), Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim)};
}

std::int64_t SystemNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace velinor
