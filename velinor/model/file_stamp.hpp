#pragma once
// What a reader notes of a file to tell that another program wrote it while
// it was read: its size and the times of its last modification and of its
// last status change, as the file system keeps them.
#include <cstdint>
#include <filesystem>

namespace velinor {

struct TFileStamp {
    bool Exists = false;  // false also when the file cannot be looked at
    std::uintmax_t Size = 0;
    std::int64_t Modified = 0;  // nanoseconds since 1970
    std::int64_t Changed = 0;

    bool operator==(const TFileStamp&) const = default;
};

// Never throws.
TFileStamp StampOf(const std::filesystem::path& file);

// The system clock in the unit of Modified.
std::int64_t SystemNanoseconds();

}  // namespace velinor
