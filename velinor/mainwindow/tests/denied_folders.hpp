#pragma once
// A folder that the code under test cannot list, as another user's folder of
// mode 700 is to its user, or cannot write in, as a read-only configuration
// folder. The superuser may do both in every folder, so as root the body runs
// in a child process that has become the unprivileged user nobody, and the
// folder is root's with mode 700 or 755; as any other user it runs in a child
// of the same user, and the folder has mode 000 or 555. The body's failures
// are printed by the child and make its exit code 1.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velinor::testing {

inline constexpr uid_t NobodyId = 65534;

struct TDeniedRun {
    std::optional<std::string> Skipped;  // why the body could not be run so
    int ExitCode = 0;                    // 0: the body saw no failure
};

// What the folders are made to deny: the mode of a folder of root's that the
// user nobody is denied by, the mode of the user's own folder that denies it
// to the user, and the probe that tells whether it is still allowed.
struct TFolderDenial {
    const char* Doing;  // "list", "write in"
    ::mode_t RootMode, OwnMode;
    bool (*StillAllowed)(const std::filesystem::path& folder);
};

inline const TFolderDenial ListingDenied{"list", 0700, 0000, [](const std::filesystem::path& folder) {
                                             std::error_code error;
                                             const std::filesystem::directory_iterator probe(folder, error);
                                             return !error;
                                         }};
inline const TFolderDenial WritingDenied{"write in", 0755, 0555, [](const std::filesystem::path& folder) {
                                             const std::filesystem::path probe = folder / ".write-probe";
                                             const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
                                             if (fd < 0) return false;
                                             ::close(fd);
                                             ::unlink(probe.c_str());
                                             return true;
                                         }};

// Makes folders (new names, or folders made before, in folders that the test
// owns) deny what denial says and runs body; they get mode 700 back
// afterwards, so that they can be removed.
inline TDeniedRun RunWhereFoldersAreDenied(const std::vector<std::filesystem::path>& folders,
                                           const TFolderDenial& denial, const std::function<void()>& body) {
    const bool root = ::geteuid() == 0;
    for (const std::filesystem::path& folder : folders) {
        std::filesystem::create_directory(folder);
        // As root the parent must let nobody through to the folder itself.
        if (root) ::chmod(folder.parent_path().c_str(), 0755);
        ::chmod(folder.c_str(), root ? denial.RootMode : denial.OwnMode);
    }
    constexpr int cannotChangeUser = 77, stillAllowed = 78;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0))
            ::_exit(cannotChangeUser);
        for (const std::filesystem::path& folder : folders)
            if (denial.StillAllowed(folder)) ::_exit(stillAllowed);
        body();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    for (const std::filesystem::path& folder : folders) ::chmod(folder.c_str(), 0700);
    TDeniedRun run;
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (run.ExitCode == cannotChangeUser)
        run.Skipped = "the superuser's child could not become the user nobody";
    else if (run.ExitCode == stillAllowed)
        run.Skipped = root ? fmt::format("the user nobody can still {} a folder of root's with mode {:o}",
                                         denial.Doing, denial.RootMode)
                           : fmt::format("this user can still {} a folder of its own with mode {:03o}", denial.Doing,
                                         denial.OwnMode);
    return run;
}

inline TDeniedRun RunWhereFoldersCannotBeListed(const std::vector<std::filesystem::path>& folders,
                                                const std::function<void()>& body) {
    return RunWhereFoldersAreDenied(folders, ListingDenied, body);
}

}  // namespace velinor::testing

// Runs the body (the arguments after folders) where folders deny what denial
// says; skips the test saying why where neither way works, and fails it when
// the body saw a failure.
#define EXPECT_WHERE_FOLDERS_ARE_DENIED(folders, denial, ...)                               \
    do {                                                                                    \
        const ::velinor::testing::TDeniedRun deniedRun =                                    \
            ::velinor::testing::RunWhereFoldersAreDenied(folders, denial, __VA_ARGS__);     \
        if (deniedRun.Skipped) GTEST_SKIP() << *deniedRun.Skipped;                          \
        EXPECT_EQ(deniedRun.ExitCode, 0) << "the run in the denied folders failed (above)"; \
    } while (false)
#define EXPECT_WHERE_FOLDERS_CANNOT_BE_LISTED(folders, ...) \
    EXPECT_WHERE_FOLDERS_ARE_DENIED(folders, ::velinor::testing::ListingDenied, __VA_ARGS__)
