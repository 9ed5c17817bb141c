#pragma once
// The four ways a backup or rename of abc onto xyz meets the folder: over
// the refinement xyz or into a fresh name.
#include <string>

namespace velinor::testing {

struct TCopyScenario {
    bool OverExisting;
    bool Rename;
    std::string Name() const {
        return std::string(Rename ? "rename" : "backup") + (OverExisting ? " over xyz" : " into a fresh name");
    }
};
inline constexpr TCopyScenario CopyScenarios[] = {{true, false}, {true, true}, {false, false}, {false, true}};

}  // namespace velinor::testing
