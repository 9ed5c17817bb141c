#pragma once
// A folder that the code under test cannot list, as another user's folder of
// mode 700 is to its user. The superuser lists every folder, so as root the
// body runs in a child process that has become the unprivileged user nobody,
// and the folder is root's with mode 700; as any other user it runs in a
// child of the same user, and the folder has mode 000. The body's failures
// are printed by the child and make its exit code 1.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velinor::testing {

inline constexpr uid_t NobodyId = 65534;

struct TUnlistableRun {
    std::optional<std::string> Skipped;  // why the body could not be run so
    int ExitCode = 0;                    // 0: the body saw no failure
};

// Makes folders (new names, or folders made before, in folders that the test
// owns) unlistable and runs body; they get mode 700 back afterwards, so that
// they can be removed.
inline TUnlistableRun RunWhereFoldersCannotBeListed(const std::vector<std::filesystem::path>& folders,
                                                    const std::function<void()>& body) {
    const bool root = ::geteuid() == 0;
    for (const std::filesystem::path& folder : folders) {
        std::filesystem::create_directory(folder);
        // As root the parent must let nobody through to the folder itself.
        if (root) ::chmod(folder.parent_path().c_str(), 0755);
        ::chmod(folder.c_str(), root ? 0700 : 0000);
    }
    constexpr int cannotChangeUser = 77, canStillList = 78;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0))
            ::_exit(cannotChangeUser);
        for (const std::filesystem::path& folder : folders) {
            std::error_code error;
            const std::filesystem::directory_iterator probe(folder, error);
            if (!error) ::_exit(canStillList);
        }
        body();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    for (const std::filesystem::path& folder : folders) ::chmod(folder.c_str(), 0700);
    TUnlistableRun run;
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (run.ExitCode == cannotChangeUser)
        run.Skipped = "the superuser's child could not become the user nobody";
    else if (run.ExitCode == canStillList)
        run.Skipped = root ? "the user nobody can still list a folder of root's with mode 700"
                           : "this user can still list a folder of its own with mode 000";
    return run;
}

}  // namespace velinor::testing

// Runs the body (the arguments after folders) where folders cannot be listed;
// skips the test saying why where neither way works, and fails it when the
// body saw a failure.
#define EXPECT_WHERE_FOLDERS_CANNOT_BE_LISTED(folders, ...)                                        \
    do {                                                                                            \
        const ::velinor::testing::TUnlistableRun unlistableRun =                                    \
            ::velinor::testing::RunWhereFoldersCannotBeListed(folders, __VA_ARGS__);                \
        if (unlistableRun.Skipped) GTEST_SKIP() << *unlistableRun.Skipped;                          \
        EXPECT_EQ(unlistableRun.ExitCode, 0) << "the run that cannot list the folder failed (above)"; \
    } while (false)
