#pragma once
// A folder that the code under test cannot list, as another user's folder of
// mode 700 is to its user, or cannot write in, as a read-only configuration
// folder: the folder gets mode 000 or 555, and the body runs with its
// permissions checked as for an ordinary user, also as the superuser.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "write_failures.hpp"

namespace velinor::testing {

// What the folders are made to deny: the mode that denies it, and the probe
// that tells whether it is still allowed.
struct TFolderDenial {
    const char* Doing;  // "list", "write in"
    ::mode_t Mode;
    bool (*StillAllowed)(const std::filesystem::path& folder);
};

inline const TFolderDenial ListingDenied{"list", 0000, [](const std::filesystem::path& folder) {
                                             std::error_code error;
                                             const std::filesystem::directory_iterator probe(folder, error);
                                             return !error;
                                         }};
inline const TFolderDenial WritingDenied{"write in", 0555, [](const std::filesystem::path& folder) {
                                             const std::filesystem::path probe = folder / ".write-probe";
                                             const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
                                             if (fd < 0) return false;
                                             ::close(fd);
                                             ::unlink(probe.c_str());
                                             return true;
                                         }};

// Makes folders (new names, or folders made before, in folders that the test
// owns) deny what denial says and runs body; they get mode 700 back
// afterwards, so that they can be removed. Why body could not be run so;
// nothing once it has run.
inline std::optional<std::string> RunWhereFoldersAreDenied(const std::vector<std::filesystem::path>& folders,
                                                           const TFolderDenial& denial,
                                                           const std::function<void()>& body) {
    for (const std::filesystem::path& folder : folders) {
        std::filesystem::create_directory(folder);
        ::chmod(folder.c_str(), denial.Mode);
    }
    std::optional<std::string> skipped;
    {
        const TOrdinaryPermissions ordinary;
        for (const std::filesystem::path& folder : folders)
            if (denial.StillAllowed(folder))
                skipped = fmt::format("this user can still {} a folder of its own with mode {:03o}", denial.Doing,
                                      denial.Mode);
        if (!skipped) body();
    }
    for (const std::filesystem::path& folder : folders) ::chmod(folder.c_str(), 0700);
    return skipped;
}

}  // namespace velinor::testing

// Runs the body (the arguments after folders) where folders deny what denial
// says; skips the test saying why where they cannot be made to.
#define EXPECT_WHERE_FOLDERS_ARE_DENIED(folders, denial, ...)                                                  \
    do {                                                                                                       \
        if (const std::optional<std::string> deniedSkip =                                                     \
                ::velinor::testing::RunWhereFoldersAreDenied(folders, denial, __VA_ARGS__))                    \
            GTEST_SKIP() << *deniedSkip;                                                                       \
    } while (false)
#define EXPECT_WHERE_FOLDERS_CANNOT_BE_LISTED(folders, ...) \
    EXPECT_WHERE_FOLDERS_ARE_DENIED(folders, ::velinor::testing::ListingDenied, __VA_ARGS__)
