#pragma once
// What the backup and rename tests share: the clean-up table as built at
// start, and the four ways a backup or rename of abc onto xyz meets the
// folder: over the refinement xyz or into a fresh name; and a run in a child
// process, to be killed on the way.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "velinor/mainwindow/cleanup_table.hpp"

namespace velinor::testing {

inline TSuppFilesGroups FullTable() {
    TSuppFilesGroups table;
    BuildCleanUpTable(table);
    return table;
}

struct TCopyScenario {
    bool OverExisting;
    bool Rename;
    std::string Name() const {
        return std::string(Rename ? "rename" : "backup") + (OverExisting ? " over xyz" : " into a fresh name");
    }
};
inline constexpr TCopyScenario CopyScenarios[] = {{true, false}, {true, true}, {false, false}, {false, true}};

// Runs body in a child process and tells how it ended: its exit code, or
// minus the signal that ended it.
inline int InChild(const std::function<void()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

}  // namespace velinor::testing
