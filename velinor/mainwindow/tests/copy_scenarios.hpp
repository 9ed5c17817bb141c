#pragma once
// What the backup and rename tests share: the clean-up table as built at
// start, and the four ways a backup or rename of abc onto xyz meets the
// folder: over the refinement xyz or into a fresh name.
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

}  // namespace velinor::testing
