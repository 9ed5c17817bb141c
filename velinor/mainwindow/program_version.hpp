#pragma once
// The program's own version, as the update check, the "-version" option and
// the about window state it.
#include <array>
#include <cstdint>
#include <string>

namespace velinor {

// Major, minor, release and build.
inline constexpr std::array<std::uint16_t, 4> ProgramVersionNumbers{0, 9, 4, 1};

// "%d.%d.%d build %d" of the four numbers.
std::string FileVersionInfoStr();

}  // namespace velinor
