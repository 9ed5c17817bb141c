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

// A plan's text as the writer before the digest wrote it: the earlier
// header, and no digest line before the end mark. The lines after the end
// mark stay; that writer recorded no file moved aside.
inline std::string PreviousPlanForm(std::string text) {
    const std::string header = "velinor copy plan 2\n";
    if (!text.starts_with(header)) return {};
    text.replace(0, header.size(), "velinor copy plan 1\n");
    const std::size_t digest = text.find("\ndigest ");
    if (digest == std::string::npos) return {};
    text.erase(digest + 1, text.find('\n', digest + 1) - digest);
    return text;
}

// A plan's text as the writer before this one wrote it: with its digest, but
// no record of a file put in place.
inline std::string LastBuildPlanForm(std::string text) {
    for (std::size_t at = text.find("\nplaced "); at != std::string::npos; at = text.find("\nplaced ", at))
        text.erase(at + 1, text.find('\n', at + 1) - at);
    return text;
}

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
