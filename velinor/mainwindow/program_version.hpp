#pragma once
// The program's own version, as the update check, the "-version" option and
// the about window state it.
#include <string>

namespace velinor {

// "%d.%d.%d build %d" of 0, 9, 4 and 1.
std::string FileVersionInfoStr();

}  // namespace velinor
